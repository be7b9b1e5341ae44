/*
 * Drives the window and its lookups against local servers and a database session, and checks the
 * requests sent, the rows written and the texts shown. The fixture writes a settings file that
 * points the library at a server; a test can call Servico again midway, since the settings are
 * read anew for each call. CepPeer answers from one address list and logs what it receives, while
 * other servers supply faults and silence. The window is modal, so operator scripts are registered
 * before Pesquisa and run while it is open.
 */
#include "shipping/U_CEP.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/U_Erro.h"
#include "core/core_test_support.h"
#include "core/library.h"
#include "core/settings.h"
#include "platform/net/testing/https_server.h"
#include "platform/ui/keys.h"
#include "shipping/postal/WS_CEP.h"
#include "shipping/postal/testing/cep_peer.h"

namespace {

using shipping::testing::CepPeer;

constexpr const char* kHash = "H4sh-Segredo-0001";
// 127 characters, more than the city table takes; the failure test relies on that insert being
// refused.
const std::string kCidadeLonga = "CIDADE " + std::string(120, 'X');

// The three Campinas streets stand out of order (3, 1, 2), so a list that had been sorted would
// not match the expected one. The first two entries share a city, which lets a test add a postal
// code without adding a city.
std::vector<shipping::testing::EnderecoCep> Enderecos() {
  return {{"01001000", "3550308", "PRAÇA DA SÉ", "SP", "SÃO PAULO", "SÉ"},
          {"01002000", "3550308", "RUA DIREITA", "SP", "SÃO PAULO", "SÉ"},
          {"13010003", "3509502", "RUA BARÃO DE JAGUARA 3", "SP", "CAMPINAS", "CENTRO"},
          {"13010001", "3509502", "RUA BARÃO DE JAGUARA 1", "SP", "CAMPINAS", "CENTRO"},
          {"13010002", "3509502", "RUA BARÃO DE JAGUARA 2", "SP", "CAMPINAS", "CENTRO"},
          {"99000000", "4300000", "RUA LONGA", "RS", kCidadeLonga, "CENTRO"}};
}

std::string Envelope(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
         body + "</soap:Body></soap:Envelope>";
}

class CepTest : public core::testing::HostSessionTest {
 protected:
  // One server serves the whole suite, so SetUp clears its log to keep a test from finding an
  // earlier test's requests.
  static void SetUpTestSuite() { peer = new CepPeer(Enderecos()); }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }

  // The order matters: the base class's settings are read before the copy is written and the
  // environment variable is pointed at it, and the window is created last, with service and
  // settings in place.
  void SetUp() override {
    HostSessionTest::SetUp();
    Sync();
    HostExec("COMMIT");
    std::ifstream in(SettingsFile());
    std::stringstream s;
    s << in.rdbuf();
    base_settings_ = s.str();
    // Beside the library's own: a settings file in a folder others may write is refused.
    settings_ = SettingsFile() + ".cep_" + std::to_string(getpid());
    RegistraWS_CEP();
    Servico(peer->Url(), peer->CaFile());
    peer->ClearLog();
    F_CEP = ui::Create<TF_CEP>(&library->App());
  }
  // The window goes first, while the session its queries use is still there.
  void TearDown() override {
    if (F_CEP) F_CEP->Free();
    F_CEP = nullptr;
    std::remove(settings_.c_str());
    net::Registries().Clear();
    HostSessionTest::TearDown();
  }

  // The library's settings with the service at `url`.
  void Servico(const std::string& url, const std::string& ca, int timeout_ms = 5000) {
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before its mode is set and the variable names it. trunc discards the settings of an earlier
    // call.
    std::ofstream(settings_, std::ios::trunc)
        << base_settings_ << "\n[cep]\nHOST=" << url << "\nHASH_AUT=" << kHash
        << "\nINFO=Frigorífico Teste\nCA_BUNDLE=" << ca << "\nTIMEOUT_MS=" << timeout_ms << "\n";
    chmod(settings_.c_str(), 0600);
    setenv(core::kSettingsVariable, settings_.c_str(), 1);
  }
  // The first cell of a query on the library's session, where its
  // uncommitted rows are.
  std::string Valor(const std::string& sql) {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().SetText(sql);
    q.Open();
    std::string v = q.IsEmpty() ? "" : q.Fields(0).AsString();
    q.Close();
    return v;
  }
  int Cidades() { return std::stoi(Valor("SELECT COUNT(*) FROM MORVO_FIN.CIDADE")); }
  int Ceps() { return std::stoi(Valor("SELECT COUNT(*) FROM MORVO_FIN.CEP")); }
  TF_CEP& Janela() { return *F_CEP; }

  static CepPeer* peer;
  std::string base_settings_;
  std::string settings_;
};

CepPeer* CepTest::peer = nullptr;

TEST_F(CepTest, ACepIsLookedUpAndItsCityAndPostalCodeAreStoredOnce) {
  ASSERT_EQ(Janela().Consulta("01001-000"), TF_CEP::kEncontrado);
  const std::string log = peer->Log();
  EXPECT_NE(log.find("SOAPAction: \"urn:U_Kelvor-IKelvorCep#ConsultaCep\""), std::string::npos) << log;
  EXPECT_NE(log.find("<cep xsi:type=\"xsd:string\">01001000</cep>"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string("<pHashAut xsi:type=\"xsd:string\">") + kHash + "</pHashAut>"), std::string::npos);
  EXPECT_NE(log.find("<pInfo xsi:type=\"xsd:string\">Frigorífico Teste</pInfo>"), std::string::npos);

  const TDadosCEP& d = Janela().Dados;
  EXPECT_EQ(d.CEP, "01001-000");
  EXPECT_EQ(d.CodigoMunicipio, "3550308");
  EXPECT_EQ(d.Endereco, "PRAÇA DA SÉ");
  EXPECT_EQ(d.UF, "SP");
  EXPECT_EQ(d.Municipio, "SÃO PAULO");
  EXPECT_EQ(d.Bairro, "SÉ");
  EXPECT_GT(d.IDCidade, 0);
  // Cast to an integer because to_string on a double would add decimals, as in "1.000000".
  const std::string id = std::to_string(static_cast<long long>(d.IDCidade));
  // The id came from the sequence. The same value must stand after the second lookup, which shows
  // that no number was drawn for a city already stored.
  EXPECT_EQ(Scalar("SELECT last_value FROM morvo_fin.sq_cidade"), id);
  // Read on the library's session, as nothing has been committed. The id appears twice because a
  // new city's CODIGO is its id.
  EXPECT_EQ(Valor("SELECT ID_CIDADE || '|' || CODIGO || '|' || DESCRICAO || '|' || UF || '|' || CODIGO_MUNICIPIO_IBGE "
                  "FROM MORVO_FIN.CIDADE"),
            id + "|" + id + "|SÃO PAULO|SP|3550308");
  EXPECT_EQ(Valor("SELECT CEP || '|' || LOGRADOURO || '|' || CODIGO_CIDADE || '|' || BAIRRO FROM MORVO_FIN.CEP"),
            "01001-000|PRAÇA DA SÉ|" + id + "|SÉ");

  // Again: nothing new.
  ASSERT_EQ(Janela().Consulta("01001-000"), TF_CEP::kEncontrado);
  EXPECT_EQ(Cidades(), 1);
  EXPECT_EQ(Ceps(), 1);
  EXPECT_EQ(Scalar("SELECT last_value FROM morvo_fin.sq_cidade"), id);

  // Another CEP of the same city: only its postal code.
  ASSERT_EQ(Janela().Consulta("01002-000"), TF_CEP::kEncontrado);
  EXPECT_EQ(Janela().Dados.IDCidade, d.IDCidade);
  EXPECT_EQ(Cidades(), 1);
  EXPECT_EQ(Ceps(), 2);
  EXPECT_EQ(Valor("SELECT CODIGO_CIDADE FROM MORVO_FIN.CEP WHERE CEP = '01002-000'"), id);
}

TEST_F(CepTest, WhatIsSentAndWhatANotFoundCepGives) {
  struct Caso {
    const char* dado;
    const char* enviado;
    int resultado;
  };
  const Caso casos[] = {
      {"01001000", "01001000", TF_CEP::kEncontrado},       // no dash: as given
      {"0100-1000", "0100-1000", TF_CEP::kNaoEncontrado},  // a dash elsewhere stays
      {"99999-999", "99999999", TF_CEP::kNaoEncontrado},
      {"", "", TF_CEP::kNaoEncontrado},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dado);
    // Emptied so that the text searched for below can come from this case's request alone.
    peer->ClearLog();
    // Plays the part of an earlier lookup's result: a code not found must leave the name empty,
    // not this value.
    Janela().Dados.Municipio = "ANTES";
    EXPECT_EQ(Janela().Consulta(c.dado), c.resultado);
    EXPECT_NE(peer->Log().find(std::string("<cep xsi:type=\"xsd:string\">") + c.enviado + "</cep>"), std::string::npos)
        << peer->Log();
    if (c.resultado == TF_CEP::kNaoEncontrado) {
      EXPECT_EQ(Janela().Dados.Municipio, "");
      EXPECT_EQ(Janela().Dados.IDCidade, 0);
    }
  }
}

TEST_F(CepTest, EveryFailureGivesNineAndWritesNothing) {
  struct Caso {
    const char* nome;
    net::testing::ServerReply resposta;
  };
  // Built outside the table because cut_short is set by name afterwards. The envelope's text is
  // itself complete.
  net::testing::ServerReply cortada{200,
                                    "",
                                    {},
                                    Envelope("<m:ConsultaCepResponse xmlns:m=\"urn:U_Kelvor-IKelvorCep\">"
                                             "<return><item><cep>01001000</cep></item></return>"
                                             "</m:ConsultaCepResponse>")};
  cortada.cut_short = true;
  const Caso casos[] = {
      {"fault",
       {500,
        "",
        {},
        Envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Falha interna"
                 "</faultstring></soap:Fault>")}},
      {"not XML", {200, "", {}, "<html><body>Erro no proxy</body>"}},
      {"HTTP 500", {500, "", {}, ""}},
      {"cut short", cortada},
  };
  net::testing::HttpsServer servidor;
  Servico(servidor.Url(), servidor.CaFile());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    servidor.SetHandler([&](const net::testing::ServerRequest&) { return c.resposta; });
    EXPECT_EQ(Janela().Consulta("01001-000"), TF_CEP::kFalha);
    EXPECT_EQ(Cidades(), 0);
    EXPECT_EQ(Ceps(), 0);
  }
  // One request for each case: a failed lookup is not tried again.
  EXPECT_EQ(servidor.Requests().size(), std::size(casos));

  net::testing::SilentServer mudo;
  // 300 ms in place of the default 5000 keeps the wait for a server that does not answer short.
  Servico(mudo.Url(), servidor.CaFile(), 300);
  EXPECT_EQ(Janela().Consulta("01001-000"), TF_CEP::kFalha);

  Servico("http://127.0.0.1:1", "");  // not https: refused before anything is sent
  EXPECT_EQ(Janela().Consulta("01001-000"), TF_CEP::kFalha);

  // The service answers, the city cannot be written.
  Servico(peer->Url(), peer->CaFile());
  EXPECT_EQ(Janela().Consulta("99000-000"), TF_CEP::kFalha);
  // The name shows that the service's answer was read, so the failure came after it, in the table
  // write.
  EXPECT_EQ(Janela().Dados.Municipio, kCidadeLonga);
  EXPECT_EQ(Cidades(), 0);
  EXPECT_EQ(Ceps(), 0);
  // The session goes on.
  EXPECT_EQ(Janela().Consulta("01001-000"), TF_CEP::kEncontrado);
}

// Walks the dataset from first to last and leaves it at its end, so a caller that needs a
// particular row has to choose one afterwards.
std::vector<std::string> Linhas(TF_CEP& f) {
  std::vector<std::string> linhas;
  f.CDS.First();
  while (!f.CDS.Eof()) {
    linhas.push_back(f.CDS.FieldByName("Cep").AsString() + "|" + f.CDS.FieldByName("Endereco").AsString() + "|" +
                     f.CDS.FieldByName("Bairro").AsString() + "|" + f.CDS.FieldByName("Municipio").AsString() + "|" +
                     f.CDS.FieldByName("Uf").AsString());
    f.CDS.Next();
  }
  return linhas;
}

TEST_F(CepTest, TheWindowAndItsShortCuts) {
  TF_CEP& f = Janela();
  EXPECT_EQ(f.Caption(), "Pesquisa CEP");
  EXPECT_EQ(f.spnLimite->Value(), 30);
  EXPECT_EQ(f.lblLimite->Caption(), "Limitar ao máximo");
  EXPECT_EQ(f.B_OK->Caption(), "&OK");
  EXPECT_EQ(f.B_Cancela->Caption(), "&Cancela");
  EXPECT_EQ(f.B_Localiza->Caption(), "&Localizar");
  EXPECT_EQ(f.Pesquisar1->ShortCut(), ui::MakeShortCut(ui::VK_F3, 0));
  EXPECT_EQ(f.OK1->ShortCut(), ui::MakeShortCut(ui::VK_RETURN, 0));
  EXPECT_EQ(f.Cancela1->ShortCut(), ui::MakeShortCut(ui::VK_ESCAPE, 0));
  std::vector<std::string> titulos;
  for (int i = 0; i < f.cxGrid1DBTableView1->ColumnCount(); ++i)
    titulos.push_back(f.cxGrid1DBTableView1->Columns(i)->Caption());
  EXPECT_EQ(titulos, (std::vector<std::string>{"CEP", "Endereco", "Bairro", "Municipio", "UF"}));
  EXPECT_FALSE(f.cxGrid1DBTableView1->Editing());
}

TEST_F(CepTest, TheSearchListsTheAnswerInItsOrderAndOkLooksUpTheChosenRow) {
  // Registered before Pesquisa, which blocks until the window closes.
  driver->OnForm("F_CEP", [&](ui::Operator& op) {
    op.Type("edtMunic", "campinas");
    EXPECT_EQ(op.Find<ui::Edit>("edtMunic").Text(), "CAMPINAS");
    op.Type("edtUf", "sp");
    op.Type("edtEnd", "barão");
    op.Type("spnLimite", "2");
    op.Click("B_Localiza");
    // The limit of 2 cuts the three matches to the first two as the service lists them, streets 3
    // and 1.
    EXPECT_EQ(Linhas(Janela()), (std::vector<std::string>{"13010-003|RUA BARÃO DE JAGUARA 3|CENTRO|CAMPINAS|SP",
                                                          "13010-001|RUA BARÃO DE JAGUARA 1|CENTRO|CAMPINAS|SP"}));
    EXPECT_TRUE(op.Find<ui::GridControl>("cxGrid1").Focused());
    // Index 1 is the second row, 13010-001. Linhas had left the dataset at its end.
    op.PickRow("cxGrid1", 1);
    op.Click("B_OK");
  });
  EXPECT_EQ(Janela().Pesquisa(), TF_CEP::kEncontrado);
  driver->Finish();
  EXPECT_EQ(Janela().Dados.CEP, "13010-001");
  EXPECT_EQ(Valor("SELECT CEP FROM MORVO_FIN.CEP"), "13010-001");
  const std::string log = peer->Log();
  EXPECT_NE(log.find("SOAPAction: \"urn:U_Kelvor-IKelvorCep#ConsultaEndereco\""), std::string::npos);
  EXPECT_NE(log.find("<limit xsi:type=\"xsd:int\">2</limit>"), std::string::npos) << log;
  EXPECT_NE(log.find("<endereco xsi:type=\"xsd:string\">BARÃO</endereco>"), std::string::npos) << log;
  EXPECT_NE(log.find("<uf xsi:type=\"xsd:string\">SP</uf>"), std::string::npos) << log;

  // By the keys: F3 searches, Enter takes the row, Esc cancels.
  driver->OnForm("F_CEP", [&](ui::Operator& op) {
    op.Type("edtMunic", "são paulo");
    // The window keeps what the last search typed.
    for (const char* campo : {"edtEnd", "edtUf"}) {
      op.Type(campo, "");
      op.Press(ui::VK_DELETE);
    }
    op.Press(ui::VK_F3);
    // Both São Paulo streets: the limit of 2 from the first script is still in the window and just
    // suffices.
    EXPECT_EQ(Janela().CDS.RecordCount(), 2);
    op.Press(ui::VK_RETURN);
  });
  EXPECT_EQ(Janela().Pesquisa(), TF_CEP::kEncontrado);
  // No row was picked, so Enter takes the first, where the search leaves the dataset.
  EXPECT_EQ(Janela().Dados.CEP, "01001-000");
  driver->OnForm("F_CEP", [&](ui::Operator& op) { op.Press(ui::VK_ESCAPE); });
  EXPECT_EQ(Janela().Pesquisa(), TF_CEP::kCancelado);
  driver->OnForm("F_CEP", [&](ui::Operator& op) { op.Click("B_Cancela"); });
  EXPECT_EQ(Janela().Pesquisa(), TF_CEP::kCancelado);
  driver->Finish();
}

TEST_F(CepTest, TheCredentialReachesNoErrorAndNoTranscript) {
  net::testing::HttpsServer servidor([](const net::testing::ServerRequest& q) {
    // A service that repeats what it got in its fault.
    const std::string eco = q.body.find(kHash) == std::string::npos ? "" : kHash;
    // The hash is echoed only if the request carried it, so the *** expected below also shows that
    // it was sent and came back in the error.
    return net::testing::ServerReply{
        500,
        "",
        {},
        Envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Hash recusado: " + eco +
                 "</faultstring></soap:Fault>")};
  });
  Servico(servidor.Url(), servidor.CaFile());
  std::string exibida;
  driver->OnForm("F_CEP", [&](ui::Operator& op) {
    op.Type("edtMunic", "campinas");
    op.Click("B_Localiza");
    op.Click("B_Cancela");
  });
  // The failed search brings up the error window while the first is still open; this script keeps
  // its text and closes it.
  driver->OnForm("F_Erro", [&](ui::Operator& op) {
    exibida = op.Find<ui::Memo>("Memo1").Text();
    op.Click("SpeedButton1");
  });
  EXPECT_EQ(Janela().Pesquisa(), TF_CEP::kCancelado);
  // This path answers with a code instead of raising, so the server sees a second request but no
  // error text is shown for it.
  EXPECT_EQ(Janela().Consulta("01001-000"), TF_CEP::kFalha);
  driver->Finish();

  // One search and one lookup. It is an ASSERT because the next line indexes the first request.
  ASSERT_EQ(servidor.Requests().size(), 2u);
  EXPECT_NE(servidor.Requests()[0].body.find(kHash), std::string::npos) << "the service does get it";
  // Three checks belong together: the service's words got through, the hash did not, and the mask
  // stands in its place.
  EXPECT_NE(exibida.find("Hash recusado"), std::string::npos) << exibida;
  EXPECT_EQ(exibida.find(kHash), std::string::npos) << exibida;
  EXPECT_NE(exibida.find("***"), std::string::npos) << exibida;
  EXPECT_EQ(F_Erro->MensagemTecnica().find(kHash), std::string::npos) << F_Erro->MensagemTecnica();
  EXPECT_EQ(driver->Transcript().find(kHash), std::string::npos) << driver->Transcript();
}

}  // namespace
