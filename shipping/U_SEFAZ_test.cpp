/*
 * Checks the taxpayer registry query end to end: a fixture seeds the database, points the
 * company's gateway settings at a local HTTPS server and creates the form. A test gives the server
 * an answer for a CNPJ, runs ConsultaCNPJ or the dialog, then compares the result code,
 * XMLCadastro, the labels, the cache rows and the requests received. Answers are kept per CNPJ and
 * state, so a test that needs a fresh request changes one of them or empties the cache table. For
 * the dialog, the operator's script must be queued before the call, which returns only once the
 * window closes. The tests outside the fixture call the static text and answer routines without a
 * database.
 */
#include "shipping/U_SEFAZ.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/core_test_support.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_CEP.h"
#include "shipping/postal/WS_CEP.h"
#include "shipping/postal/testing/cep_peer.h"
#include "shipping/sefaz_test_support.h"

namespace {

using shipping::testing::Cadastro;
using shipping::testing::ConfiguracaoSefaz;
using shipping::testing::GatewaySefaz;
using shipping::testing::kSenhaGateway;
using shipping::testing::RespostaCadastro;

// The same number as the seeded customer's '11.222.333/0001-44', without punctuation, so the
// lookup for status 112 has to find that customer from the bare digits.
constexpr const char* kCnpj = "11222333000144";

// Builds the expected Authorization value independently of the client. Three bytes form a 24-bit
// group that is cut into four 6-bit indexes; bytes beyond the end count as zero and their
// characters become '='. For "a" (0x61) the group is 0x610000, its indexes start with 24 and 16,
// and the result is "YQ==".
std::string Base64(const std::string& s) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string r;
  for (size_t i = 0; i < s.size(); i += 3) {
    // The casts matter where char is signed: a byte of 0x80 or more would be sign-extended and
    // overwrite the bits of its neighbours.
    const unsigned n = (static_cast<unsigned char>(s[i]) << 16) |
                       (i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) << 8 : 0) |
                       (i + 2 < s.size() ? static_cast<unsigned char>(s[i + 2]) : 0);
    r += k[(n >> 18) & 63];
    r += k[(n >> 12) & 63];
    r += i + 1 < s.size() ? k[(n >> 6) & 63] : '=';
    r += i + 2 < s.size() ? k[n & 63] : '=';
  }
  return r;
}

class Sefaz : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    // The company's CNPJ differs from the customer's, so a request that swaps the asking and the
    // queried number is noticed. The two cities share one municipality code in different states,
    // so a lookup that ignores the state can return the wrong one.
    Exec(R"(
      INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES
        (1, 'Frigorífico Morvo Ltda', '99.888.777/0001-66');
      INSERT INTO morvo_fin.cliente (codigo_cliente, razao_social, cgc, uf, tipo_pessoa, inscricao_estadual)
        VALUES (1001, 'Supermercados Boa Compra Ltda', '11.222.333/0001-44', 'SP', 'J', '110.042.490.114');
      INSERT INTO morvo_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) VALUES
        (1, 1, 'SÃO PAULO', 'SP', 3550308), (2, 2, 'OUTRA DO RIO', 'RJ', 3550308);)");
    // The port comes from the running server, so the settings row can only be written now.
    Gateway(gateway.Servidor().Port(), "GRUPO 1");
    WriteRows(ConnectionRows(""));
    Sync();
    HostExec("COMMIT");
    configuracao = std::make_unique<ConfiguracaoSefaz>(SettingsFile(), gateway.Servidor().CaFile(), 5000);
    F_SEFAZ = ui::Create<TF_SEFAZ>(&library->App());
  }
  // The form is freed while the library application that owns it still exists; the base class's
  // TearDown therefore comes last.
  void TearDown() override {
    if (F_SEFAZ) F_SEFAZ->Free();
    F_SEFAZ = nullptr;
    configuracao.reset();
    net::Registries().Clear();
    HostSessionTest::TearDown();
  }
  // Replaces the settings row instead of adding one, so company 1 has a single gateway at a time.
  // The texts are pasted into the statement, so the arguments must not contain a single quote.
  void Gateway(int porta, const std::string& grupo, const std::string& host = "https://127.0.0.1") {
    Exec("DELETE FROM morvo_nfe.parametros");
    Exec("INSERT INTO morvo_nfe.parametros VALUES (1, '" + host + "', " + std::to_string(porta) + ", '" + grupo +
         "', 'edoc', '" + kSenhaGateway + "')");
  }
  int Consulta(const std::string& cnpj = kCnpj, const std::string& uf = "SP") {
    return F_SEFAZ->ConsultaCNPJ(1, cnpj, uf);
  }
  int Cache() { return std::stoi(Scalar("SELECT count(*) FROM morvo.cache_cadastro")); }

  // Declared before configuracao: members are destroyed in reverse order, so the server outlives
  // the settings that name its port and CA file.
  GatewaySefaz gateway;
  std::unique_ptr<ConfiguracaoSefaz> configuracao;
};

TEST_F(Sefaz, TheRequestCarriesItsPathQueryHeadersAndCredentialsAndTheAnswerIsRead) {
  // A space, "&", "=" and a non-ASCII letter in the group show that the query string is escaped
  // while the header carries the same text as written.
  Gateway(gateway.Servidor().Port(), "GRUPO 1&x=ü");
  Cadastro c;
  c.xLgr = "RUA D&apos;ÁGUA";
  gateway.Responde(kCnpj, RespostaCadastro("111", "Consulta cadastro com uma ocorrencia", {c}));
  ASSERT_EQ(Consulta(), TF_SEFAZ::kAtivo);

  const auto pedidos = gateway.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  const auto& p = pedidos[0];
  EXPECT_EQ(p.method, "GET");
  // Each reserved byte is escaped on its own: the space gives %20, "&" %26, "=" %3D, and "ü", two
  // bytes in UTF-8, %C3%BC. An unescaped "&" would have ended the group and started a parameter
  // named x.
  EXPECT_EQ(p.path,
            "/ManagerAPIWeb/nfe/conscad?grupo=GRUPO%201%26x%3D%C3%BC&cnpj=99.888.777%2F0001-66"
            "&CNPJConsCad=11222333000144&UF=SP");
  EXPECT_EQ(p.Header("encode"), "true");
  EXPECT_EQ(p.Header("cnpj"), "99.888.777/0001-66");
  EXPECT_EQ(p.Header("grupo"), "GRUPO 1&x=ü");
  EXPECT_EQ(p.Header("Authorization"), "Basic " + Base64(std::string("edoc:") + kSenhaGateway));

  const TXMLCadastro& x = F_SEFAZ->XMLCadastro;
  EXPECT_EQ(x.SituacaoRetorno, "111");
  EXPECT_EQ(x.MotivoRetorno, "Consulta cadastro com uma ocorrencia");
  EXPECT_EQ(x.SituacaoCadastro, "1");
  EXPECT_EQ(x.Nome, "SUPERMERCADOS BOA COMPRA LTDA");
  EXPECT_EQ(x.IE, "110042490114");
  EXPECT_EQ(x.Endereco, "RUA D'ÁGUA");
  EXPECT_EQ(x.Cidade, "SAO PAULO");
  EXPECT_EQ(x.CEP, "01001-000");
  EXPECT_EQ(x.RegimeApuracao, "NORMAL - REGIME PERIODICO DE APURACAO");
  EXPECT_EQ(x.CNAE, "4711302");
  EXPECT_EQ(F_SEFAZ->L_nome->Caption(), "SUPERMERCADOS BOA COMPRA LTDA");
  // Street, number, district and city are joined by spaces, and the state follows after a dash.
  EXPECT_EQ(F_SEFAZ->R_endereco1->Caption(), "RUA D'ÁGUA 100 CENTRO SAO PAULO-SP");
  EXPECT_EQ(F_SEFAZ->L_cep->Caption(), "01001-000");
  EXPECT_EQ(F_SEFAZ->LProgresso->Caption(), "Retorno: 111 - Consulta cadastro com uma ocorrencia");

  // Not active.
  c.cSit = "0";
  // Another CNPJ, because the active answer for kCnpj in SP is already kept and would be returned
  // instead of this one.
  gateway.Responde("55666777000188", RespostaCadastro("111", "Uma ocorrencia", {c}, "55666777000188"));
  EXPECT_EQ(Consulta("55666777000188"), TF_SEFAZ::kInativo);
}

TEST_F(Sefaz, AGatewayThatCannotBeAskedGivesNotConsultedAndNeverTheExemption) {
  net::testing::HttpsServer rogue({}, net::testing::ServerCertificate::Rogue);
  net::testing::SilentServer mudo;
  // The body claims status 111, so a client that read it despite the 500 would not leave
  // SituacaoRetorno empty as expected below.
  net::testing::HttpsServer quebrado([](const net::testing::ServerRequest&) {
    net::testing::ServerReply r;
    r.status = 500;
    r.body = "<cStat>111</cStat>";
    return r;
  });
  struct Caso {
    const char* nome;
    int porta;
  };
  const Caso casos[] = {{"a certificate the CA did not sign", rogue.Port()},
                        {"a server that never answers", mudo.Port()},
                        {"nobody listening", net::testing::RefusedPort()},
                        {"an error status", quebrado.Port()}};
  // The old settings object goes first. With a plain assignment the new one would be built before
  // the old one's destructor ran, and that destructor could undo the new settings. The short
  // time-out of 300 keeps the silent server from holding up the test.
  configuracao.reset();
  configuracao = std::make_unique<ConfiguracaoSefaz>(SettingsFile(), gateway.Servidor().CaFile(), 300);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Gateway(c.porta, "G1");
    EXPECT_EQ(Consulta(), TF_SEFAZ::kNaoConsultado);
    EXPECT_EQ(F_SEFAZ->XMLCadastro.SituacaoRetorno, "");
    EXPECT_NE(F_SEFAZ->XMLCadastro.MotivoRetorno, "");
    EXPECT_EQ(F_SEFAZ->XMLCadastro.MotivoRetorno.find(kSenhaGateway), std::string::npos);
    EXPECT_EQ(F_SEFAZ->LProgresso->Caption().find(kSenhaGateway), std::string::npos);
    // A failure must leave no row, or the next workstation would get it back for a day instead of
    // asking again. It also lets every case here use the same CNPJ and state.
    EXPECT_EQ(Cache(), 0);
  }
  // The connection is refused during the TLS handshake, before any header is sent, so the
  // credentials never reach a server whose certificate does not verify.
  EXPECT_TRUE(rogue.Requests().empty());
}

TEST_F(Sefaz, TheGatewayIsAskedOverHttpsOnly) {
  gateway.Responde(kCnpj, RespostaCadastro("259", "Rejeicao: CNPJ da consulta nao cadastrado", {}));
  SCOPED_TRACE("a host without a scheme is reached over https");
  Gateway(gateway.Servidor().Port(), "G1", "127.0.0.1");
  EXPECT_EQ(Consulta(), TF_SEFAZ::kOutraResposta);
  const size_t pedidos = gateway.Servidor().Requests().size();
  EXPECT_EQ(pedidos, 1u);

  SCOPED_TRACE("a plain-http address is never asked");
  Gateway(gateway.Servidor().Port(), "G1", "http://127.0.0.1");
  // A CNPJ not asked before, so no kept answer can stand in for the request that must be refused.
  EXPECT_EQ(Consulta("55666777000188"), TF_SEFAZ::kNaoConsultado);
  EXPECT_NE(F_SEFAZ->XMLCadastro.MotivoRetorno.find("HTTPS"), std::string::npos);
  // The total is unchanged from the first half: the refusal happens before anything reaches the
  // server.
  EXPECT_EQ(gateway.Servidor().Requests().size(), pedidos);
}

TEST_F(Sefaz, NoGatewaySettingsAndOtherAnswersGiveMinusOne) {
  gateway.Responde(kCnpj, RespostaCadastro("259", "Rejeicao: CNPJ da consulta nao cadastrado", {}));
  EXPECT_EQ(Consulta(), TF_SEFAZ::kOutraResposta);
  EXPECT_EQ(F_SEFAZ->XMLCadastro.SituacaoRetorno, "259");

  Exec("DELETE FROM morvo_nfe.parametros");
  // Without a settings row the result is also -1, so only the reason tells it from a gateway's
  // refusal. The empty status shows that the 259 of the previous call does not linger in
  // XMLCadastro.
  EXPECT_EQ(Consulta(), TF_SEFAZ::kOutraResposta);
  EXPECT_EQ(F_SEFAZ->XMLCadastro.SituacaoRetorno, "");
  EXPECT_EQ(F_SEFAZ->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");
  EXPECT_EQ(gateway.Pedidos().size(), 1u);
}

TEST_F(Sefaz, AnExceptionOfTheGatewayGivesAnEmptyStatusAndAReasonWithoutSeparators) {
  // The exception marks, the bars and the semicolons are all dropped, which leaves the plain
  // sentence expected below.
  gateway.Responde(kCnpj, "EspdManNFeException|Falha na consulta; tente novamente|exception;");
  EXPECT_EQ(Consulta(), TF_SEFAZ::kOutraResposta);
  const TXMLCadastro& x = F_SEFAZ->XMLCadastro;
  EXPECT_EQ(x.SituacaoRetorno, "");
  EXPECT_EQ(x.MotivoRetorno, "Falha na consulta tente novamente");
  EXPECT_EQ(x.MotivoRetorno.find_first_of("|;"), std::string::npos);
  EXPECT_EQ(Cache(), 0);
  // "EXCEPTION" in capitals is the other mark.
  gateway.Responde(kCnpj, "<cStat>999</cStat>EXCEPTION | erro interno");
  Exec("DELETE FROM morvo.cache_cadastro");
  EXPECT_EQ(Consulta(), TF_SEFAZ::kOutraResposta);
  // The status tag is not read once the mark is found; the whole text becomes the reason. Removing
  // "EXCEPTION" and "|" from "EXCEPTION | erro" leaves the two spaces that stood around the bar.
  EXPECT_EQ(F_SEFAZ->XMLCadastro.MotivoRetorno, "<cStat>999</cStat>  erro interno");
}

TEST_F(Sefaz, SeveralRegistrationsInTheStateAreDecidedByTheCustomersOwn) {
  Cadastro inativo;
  inativo.cSit = "0";
  inativo.IE = "220000000001";
  inativo.xNome = "FILIAL ANTIGA";
  Cadastro ativo;  // the customer's own, 110.042.490.114
  // The inactive registration comes first and is neither active nor the customer's, so the search
  // must go past it to the second.
  const std::string xml = RespostaCadastro("112", "Consulta cadastro com mais de uma ocorrencia", {inativo, ativo});
  gateway.Responde(kCnpj, xml);
  EXPECT_EQ(Consulta(), TF_SEFAZ::kAtivo);
  EXPECT_EQ(F_SEFAZ->XMLCadastro.IE, "110042490114");
  EXPECT_EQ(F_SEFAZ->XMLCadastro.Nome, "SUPERMERCADOS BOA COMPRA LTDA");
  EXPECT_EQ(F_SEFAZ->XMLCadastro.CEP, "01001-000");

  // The first, inactive registration is the customer's: it decides.
  Exec("UPDATE morvo_fin.cliente SET inscricao_estadual = '0220000000001'");
  EXPECT_EQ(Consulta(), TF_SEFAZ::kInativo);
  EXPECT_EQ(F_SEFAZ->XMLCadastro.IE, "220000000001");
  EXPECT_EQ(F_SEFAZ->XMLCadastro.Nome, "FILIAL ANTIGA");

  // None active and none the customer's: the last decides; none at all: active.
  Exec("UPDATE morvo_fin.cliente SET inscricao_estadual = NULL");
  ativo.cSit = "0";
  // The earlier 112 answer for this CNPJ and state would otherwise be reused and the new one never
  // fetched.
  Exec("DELETE FROM morvo.cache_cadastro");
  gateway.Responde(kCnpj, RespostaCadastro("112", "Mais de uma", {ativo, inativo}));
  EXPECT_EQ(Consulta(), TF_SEFAZ::kInativo);
  Exec("DELETE FROM morvo.cache_cadastro");
  gateway.Responde(kCnpj, RespostaCadastro("112", "Mais de uma", {}));
  EXPECT_EQ(Consulta(), TF_SEFAZ::kAtivo);
}

TEST_F(Sefaz, AnAnswerIsReusedForADayAndALongOneIsNotKept) {
  gateway.Responde(kCnpj, RespostaCadastro("111", "Uma", {Cadastro{}}));
  EXPECT_EQ(Consulta(), TF_SEFAZ::kAtivo);
  // Less than a day later: the kept answer.
  AdiantaRelogio(23);
  EXPECT_EQ(Consulta(), TF_SEFAZ::kAtivo);
  EXPECT_EQ(gateway.PedidosDe(kCnpj), 1);
  // What is kept is the answer's own text under CNPJ and state, not the result, so a reused answer
  // is read and judged again.
  EXPECT_EQ(Scalar("SELECT cnpj || ' ' || uf || ' ' || (xml LIKE '%<cStat>111</cStat>%') FROM morvo.cache_cadastro"),
            std::string(kCnpj) + " SP true");
  // Another state is another query.
  EXPECT_EQ(Consulta(kCnpj, "RJ"), TF_SEFAZ::kAtivo);
  // The server picks its answer by CNPJ alone, so the second request shows that the state is part
  // of the cache key.
  EXPECT_EQ(gateway.PedidosDe(kCnpj), 2);
  EXPECT_EQ(Cache(), 2);

  // A day old: asked again; rows two days old go when the new one is kept.
  Exec("UPDATE morvo.cache_cadastro SET data = data - 1 - 1.0/24");
  // The MG row is dated at midnight two days back, old enough to be removed when the next answer
  // is stored.
  Exec(
      "INSERT INTO morvo.cache_cadastro (cnpj, uf, xml, data) VALUES ('1', 'MG', '<cStat>111</cStat>', "
      "date_trunc('day', localtimestamp) - interval '2 days')");
  EXPECT_EQ(Consulta(), TF_SEFAZ::kAtivo);
  EXPECT_EQ(gateway.PedidosDe(kCnpj), 3);
  // SP was replaced, not added twice, and MG is gone. RJ, too old to be reused, is still there
  // because it has not reached the age for removal.
  EXPECT_EQ(Scalar("SELECT string_agg(uf, ',' ORDER BY uf) FROM morvo.cache_cadastro"), "RJ,SP");

  // Over 4000 characters: never kept, so every query asks.
  Cadastro longo;
  // The name alone fills the 4000 characters, so the tags around it push the answer over the
  // limit.
  longo.xNome = std::string(4000, 'N');
  gateway.Responde("55666777000188", RespostaCadastro("111", "Uma", {longo}, "55666777000188"));
  EXPECT_EQ(Consulta("55666777000188"), TF_SEFAZ::kAtivo);
  EXPECT_EQ(Consulta("55666777000188"), TF_SEFAZ::kAtivo);
  EXPECT_EQ(gateway.PedidosDe("55666777000188"), 2);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.cache_cadastro WHERE cnpj = '55666777000188'"), "0");
  // A kept text without status counts for nothing.
  Exec("UPDATE morvo.cache_cadastro SET xml = '<cStat></cStat>', data = localtimestamp");
  EXPECT_EQ(Consulta(), TF_SEFAZ::kAtivo);
  // Three requests before and one now. The row's date is fresh, so only the missing status can
  // have made the query ask again.
  EXPECT_EQ(gateway.PedidosDe(kCnpj), 4);
}

TEST_F(Sefaz, NamesAndAddressesAreDecodedAndTheCityComesFromItsCodeInTheState) {
  Cadastro c;
  // References in decimal, in hexadecimal and by name all decode. "&bogus;" names nothing and
  // "&#0;" gives no usable character, so both stay as written.
  c.xNome = "A &amp; B COM&#201;RCIO &Eacute;&#xc9; &bogus; &#0;";
  c.xBairro = "S&Atilde;O JO&Atilde;O";
  // A dash counts as no city name, so the city is looked up by cMun and the state.
  c.xMun = "-";
  gateway.Responde(kCnpj, RespostaCadastro("111", "Uma", {c}));
  EXPECT_EQ(Consulta(), TF_SEFAZ::kAtivo);
  EXPECT_EQ(F_SEFAZ->XMLCadastro.Nome, "A & B COMÉRCIO ÉÉ &bogus; &#0;");
  EXPECT_EQ(F_SEFAZ->XMLCadastro.Bairro, "SÃO JOÃO");
  EXPECT_EQ(F_SEFAZ->XMLCadastro.Cidade, "SÃO PAULO");  // not RJ's city of the same code

  // Codes and states are values, never SQL text.
  c.xMun = "";
  // As bound values neither text equals a code or a state in the table, so no city is found and
  // the field stays empty.
  c.cMun = "3550308' OR '1' = '1";
  c.UF = "XX' OR uf = 'RJ";
  gateway.Responde("55666777000188", RespostaCadastro("111", "Uma", {c}, "55666777000188"));
  EXPECT_EQ(Consulta("55666777000188"), TF_SEFAZ::kAtivo);
  EXPECT_EQ(F_SEFAZ->XMLCadastro.Cidade, "");
  // A lookup that failed would have put its error text here; the gateway's own reason shows that
  // the lookup ran and found nothing.
  EXPECT_EQ(F_SEFAZ->XMLCadastro.MotivoRetorno, "Uma");
}

TEST(SefazTextos, GetValueTagFindStringAndTheTextRoutines) {
  struct Caso {
    const char* tag;
    const char* xml;
    const char* valor;
  };
  // The first pair wins when a tag repeats. A missing end tag, or an end tag ahead of its start,
  // gives an empty text, and blanks inside the element are kept.
  const Caso casos[] = {{"cStat", "<a><cStat>111</cStat><cStat>2</cStat></a>", "111"},
                        {"cStat", "<cStat>111", ""},
                        {"cStat", "</cStat>x<cStat>", ""},
                        {"xMun", "<xMun></xMun>", ""},
                        {"IE", "<CNPJ>1</CNPJ><IE> 12 </IE>", " 12 "}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(TF_SEFAZ::GetValueTag(c.tag, c.xml), c.valor);
  }
  EXPECT_TRUE(TF_SEFAZ::FindString("EXCEPTION", "x EXCEPTION y"));
  EXPECT_FALSE(TF_SEFAZ::FindString("EXCEPTION", "x Exception y"));
  // The "é" is escaped byte by byte (C3, A9), while the four unreserved marks at the end pass
  // through.
  EXPECT_EQ(CodificaParametroUrl("a b&c=d/é~-._"), "a%20b%26c%3Dd%2F%C3%A9~-._");
  // Decoding is done once: "&amp;amp;" becomes "&amp;" and is not decoded again. The "&" at the
  // end starts no reference and stays.
  EXPECT_EQ(DecodificaEntidadesHtml("&lt;&gt;&quot;&amp;amp;&ccedil;&yuml;&#65;&#x42;&"), "<>\"&amp;çÿAB&");
}

// The answer read without the database: the lookups are given.
TEST(SefazResposta, TheCepOfARegistrationIsItsDigitsWhateverTheAnswerHolds) {
  TF_SEFAZ::TBaseCadastro base;
  // Both lookups are set because calling an empty std::function throws. The empty registration
  // means that no entry is taken as the customer's own.
  base.Cidade = [](const std::string&, const std::string&) { return std::string("SÃO PAULO"); };
  base.InscricaoCliente = [] { return std::string(); };
  struct Caso {
    const char* status;
    const char* cep;
    const char* esperado;
  };
  // The digits are taken out first and the dash goes after the fifth. "0100±000" holds seven
  // digits, 0100000, and gives 01000-00. Cutting the raw text after five bytes would split the
  // two-byte "±", which the UTF-8 check below would catch.
  const Caso casos[] = {{"111", "01001000", "01001-000"},
                        {"112", "01001000", "01001-000"},
                        {"111", "01001-000", "01001-000"},
                        {"112", "01001-000", "01001-000"},
                        // Two bytes of one character where the dash goes.
                        {"111", "0100±000", "01000-00"},
                        {"112", "0100±000", "01000-00"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.status) + " " + c.cep);
    Cadastro cadastro;
    cadastro.CEP = c.cep;
    const TXMLCadastro lido = TF_SEFAZ::LeRespostaCadastro(RespostaCadastro(c.status, "M", {cadastro}), base);
    // Statuses 111 and 112 are decided along different paths, so each CEP is tried with both.
    const TF_SEFAZ::TRespostaCadastro r = TF_SEFAZ::AvaliaCadastro(lido, base);
    EXPECT_EQ(r.Resultado, TF_SEFAZ::kAtivo);
    EXPECT_EQ(r.Cadastro.CEP, c.esperado);
    ASSERT_TRUE(r.Mostrado);
    EXPECT_EQ(r.Mostrado->CEP, c.esperado);
    EXPECT_TRUE(rtl::IsValidUtf8(r.Cadastro.CEP));
  }
}

// The dialog road: the state chosen, the query, the address confirmed.
TEST_F(Sefaz, TheDialogShowsTheRegistryAddressAndAsksAgainOnAnotherAnswer) {
  Cadastro c;
  // With no CEP there is nothing to look up at the postal-code service, which this test does not
  // register.
  c.CEP = "";
  gateway.Responde(kCnpj, RespostaCadastro("111", "Uma", {c}));
  driver->OnForm("F_SEFAZ", [](ui::Operator& op) {
    EXPECT_EQ(op.Find<ui::Label>("LTipoDocumento").Caption(), "CNPJ");
    EXPECT_EQ(op.Find<ui::Edit>("edDocumento").Text(), kCnpj);
    EXPECT_FALSE(op.Find<ui::Panel>("Panel1").Visible());
    op.Select("cmbUF", 25);  // SP
    op.Click("cxButton1");
    EXPECT_TRUE(op.Find<ui::Panel>("Panel1").Visible());
    EXPECT_EQ(op.Find<ui::RadioButton>("R_endereco1").Caption(), "RUA DAS FLORES 100 CENTRO SAO PAULO-SP");
    op.Click("b_confirmar");
  });
  // Confirming the registry's address of an active registration returns 0, the same value as
  // kAtivo.
  EXPECT_EQ(F_SEFAZ->ConsultaNovoCNPJ(1, kCnpj), 0);
  EXPECT_EQ(F_SEFAZ->XMLCadastro.Endereco, "RUA DAS FLORES");

  // Another answer: asked again; No closes the dialog.
  ui::Component::Free(F_SEFAZ.get());
  F_SEFAZ = ui::Create<TF_SEFAZ>(&library->App());
  gateway.Responde(kCnpj, RespostaCadastro("259", "Rejeicao: CNPJ nao cadastrado", {}));
  // AC has not been asked for this CNPJ, so the new 259 answer is fetched. The script does not
  // close the window: the No to the question expected below does, and the call then returns the
  // query's -1.
  driver->OnForm("F_SEFAZ", [](ui::Operator& op) {
    op.Select("cmbUF", 0);  // AC
    op.Click("cxButton1");
  });
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja efetuar nova consulta?", ui::mrNo);
  EXPECT_EQ(F_SEFAZ->ConsultaNovoCNPJ(1, kCnpj), -1);
  driver->Finish();
  EXPECT_EQ(shipping::testing::ParametroDaConsulta(gateway.Pedidos().back().path, "UF"), "AC");
}

// The registry's address against the postal-code service's, on the real
// service of the tests.
TEST_F(Sefaz, TheDialogOffersThePostalServicesAddressWhenItKnowsTheCep) {
  shipping::testing::CepPeer cep({{"01001000", "3550308", "PRAÇA DA SÉ", "SP", "SÃO PAULO", "SÉ"}});
  // The settings are written again because the postal service's address and CA file are known only
  // once its test server runs.
  configuracao.reset();
  configuracao = std::make_unique<ConfiguracaoSefaz>(
      SettingsFile(), gateway.Servidor().CaFile(), 5000,
      "[cep]\nHOST=" + cep.Url() + "\nHASH_AUT=h\nINFO=i\nCA_BUNDLE=" + cep.CaFile() + "\nTIMEOUT_MS=5000\n");
  RegistraWS_CEP();
  gateway.Responde(kCnpj, RespostaCadastro("111", "Uma", {Cadastro{}}));
  driver->OnForm("F_SEFAZ", [](ui::Operator& op) {
    op.Select("cmbUF", 25);
    op.Click("cxButton1");
    EXPECT_EQ(op.Find<ui::Label>("LProgresso").Caption(), "Escolha o endereço e clique em \"Confirmar\".");
    // "PRAÇA DA SÉ" is the street and the second "SÉ" the district; no number stands between them
    // because the postal service gives none.
    EXPECT_EQ(op.Find<ui::RadioButton>("R_endereco2").Caption(), "PRAÇA DA SÉ SÉ SÃO PAULO-SP");
    op.Click("R_endereco2");
    op.Click("b_confirmar");
  });
  EXPECT_EQ(F_SEFAZ->ConsultaNovoCNPJ(1, kCnpj), 0);
  const TXMLCadastro& x = F_SEFAZ->XMLCadastro;
  // Choosing the service's address replaces the whole registry address, so the registry's number
  // 100 is cleared and not attached to another street.
  EXPECT_EQ(x.Endereco + "|" + x.Numero + "|" + x.Bairro + "|" + x.Cidade + "|" + x.UF, "PRAÇA DA SÉ||SÉ|SÃO PAULO|SP");

  // A CEP the service does not know: the registry's address only.
  Cadastro outro;
  // The test's postal service holds only 01001000, so this CEP is not found.
  outro.CEP = "99999999";
  Exec("DELETE FROM morvo.cache_cadastro");
  gateway.Responde(kCnpj, RespostaCadastro("111", "Uma", {outro}));
  ui::Component::Free(F_SEFAZ.get());
  F_SEFAZ = ui::Create<TF_SEFAZ>(&library->App());
  driver->OnForm("F_SEFAZ", [](ui::Operator& op) {
    op.Select("cmbUF", 25);
    op.Click("cxButton1");
    EXPECT_EQ(op.Find<ui::RadioButton>("R_endereco2").Caption(), "CEP não encontrado!");
    EXPECT_FALSE(op.Find<ui::RadioButton>("R_endereco2").Enabled());
    op.Click("b_confirmar");
  });
  // Confirming after a failed CEP lookup returns 3, unlike the 0 of the earlier confirmations, and
  // the registry's address stays in XMLCadastro.
  EXPECT_EQ(F_SEFAZ->ConsultaNovoCNPJ(1, kCnpj), 3);
  EXPECT_EQ(F_SEFAZ->XMLCadastro.Endereco, "RUA DAS FLORES");
  driver->Finish();
}

}  // namespace
