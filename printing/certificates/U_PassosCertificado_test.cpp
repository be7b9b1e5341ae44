// The shared steps over the certificate window: pure ones on the fake
// window, the database ones on the real server.
#include "printing/certificates/U_PassosCertificado.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/print_window.h"
#include "platform/rtl/exceptions.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"

namespace {

using printing_testing::JanelaCertificadoFake;

// The ties show which way rounding goes. 0.125 is exact in binary, so half to even would give 0,12
// where 0,13 is wanted, and the negative rows mirror the positive ones. The width counts sign,
// dots and comma: "1.234,500" has nine characters, so a width of 15 puts six blanks in front.
TEST(PassosCertificado, WeightsAndQuantitiesRoundHalfAwayFromZero) {
  struct Row {
    double valor;
    bool peso;
    int largura;
    std::string texto;
  } rows[] = {
      {1234.5, true, 15, "      1.234,500"}, {0.0005, true, 6, " 0,001"}, {-0.0005, true, 6, "-0,001"},
      {0.125, false, 5, " 0,13"},           {-0.125, false, 5, "-0,13"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.valor);
    EXPECT_EQ(r.peso ? FormataPeso(r.valor, r.largura) : FormataQuantidade(r.valor, r.largura), r.texto);
  }
}

TEST(PassosCertificado, EditOrColumnUnderBothTests) {
  JanelaCertificadoFake j;
  j.relatorio.linhas.push_back({{"DESTINO", "Curitiba - PR"}});
  struct Row {
    const char* edit;
    TesteEdit teste;
    std::string valor;
  } rows[] = {
      {"", TesteEdit::NaoEmBranco, "Curitiba - PR"}, {"", TesteEdit::NaoVazio, "Curitiba - PR"},
      {"  ", TesteEdit::NaoEmBranco, "Curitiba - PR"}, {"  ", TesteEdit::NaoVazio, "  "},
      {" X ", TesteEdit::NaoEmBranco, " X "},          {" X ", TesteEdit::NaoVazio, " X "},
  };
  // The test mode decides whether the edit counts as filled, not what is returned: " X " comes
  // back with its blanks under both modes. Two blanks are the one input on which the modes part,
  // going to the column under NaoEmBranco and to the edit under NaoVazio.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string("'") + r.edit + "' " + (r.teste == TesteEdit::NaoVazio ? "not empty" : "not blank"));
    j.destino.texto = r.edit;
    EXPECT_EQ(ValorEditOuColuna(j, j.destino, "DESTINO", r.teste), r.valor);
  }
  // DIVERSOS gives way to a typed value only.
  j.destino.texto = "";
  j.ImprimeDiversos = true;
  EXPECT_EQ(ValorDiversos(j, j.destino, "kept"), "DIVERSOS");
  // One blank is enough to displace DIVERSOS, because ValorDiversos looks at the text as typed and
  // does not trim it.
  j.destino.texto = " ";
  EXPECT_EQ(ValorDiversos(j, j.destino, "kept"), " ");
  j.destino.texto = "";
  j.ImprimeDiversos = false;
  EXPECT_EQ(ValorDiversos(j, j.destino, "kept"), "kept");
}

// The lengths sit on each side of the limits n and 2n: 126 characters fill one piece, 127 open a
// second one holding a single character. Text past 3n is dropped, so 383 characters still give
// three pieces of 126 and lose the last five. The filler has no blanks, so trimming cannot shorten
// a piece here.
TEST(PassosCertificado, FixedPiecesAtTheLimits) {
  const int n = 126;
  struct Row {
    int tamanho;
    std::vector<int> pecas;  // length of each printed piece; -1 not printed
  } rows[] = {
      {0, {-1, -1, -1}},      {1, {1, -1, -1}},       {n, {n, -1, -1}},       {n + 1, {n, 1, -1}},
      {2 * n, {n, n, -1}},    {2 * n + 1, {n, n, 1}}, {3 * n + 5, {n, n, n}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tamanho);
    const auto pecas = PecasFixas(std::string(static_cast<size_t>(r.tamanho), 'o'), n);
    ASSERT_EQ(pecas.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // An absent piece maps to -1 so that it cannot be confused with a piece that is present but
      // empty, which would have size 0.
      EXPECT_EQ(pecas[i] ? static_cast<int>(pecas[i]->size()) : -1, r.pecas[i]);
    }
  }
  // A blank-only observation prints nothing; pieces are trimmed, breaks become blanks.
  EXPECT_FALSE(PecasFixas("   ", n)[0]);
  // CR and LF are replaced one by one, so a Windows line break inside a piece leaves two blanks,
  // while the outer blanks are trimmed away.
  EXPECT_EQ(*PecasFixas(" a\r\nb ", n)[0], "a  b");
}

TEST(PassosCertificado, ConsecutiveAndPaddedPieces) {
  std::string texto = std::string(10, 'a') + " \nb";
  // The cut is counted before trimming. The first 11 characters are the ten letters and a blank,
  // which trimming removes; the line feed stays behind, opens the next piece and is trimmed there.
  EXPECT_EQ(PecaConsecutiva(texto, 11), std::string(10, 'a'));
  EXPECT_EQ(PecaConsecutiva(texto, 11), "b");
  EXPECT_EQ(texto, "");
  texto = "ab ";
  // The blank typed after "ab" stays and counts towards the width, so two asterisks complete the
  // five characters, not three.
  EXPECT_EQ(PecaPreenchida(texto, 5), "ab **");
  EXPECT_EQ(texto, "");
}

// The memo of the host's window at 10 characters: hard breaks and word
// wraps, the text cut after the kept lines.
TEST(PassosCertificado, AMemoKeepsItsFirstLinesAndTheirText) {
  struct Row {
    const char* nome;
    std::string texto;
    int n;
    std::string fica;
  } rows[] = {
      {"word wraps", "AAAA BBBB CCCC DDDD EEEE", 2, "AAAA BBBB CCCC DDDD"},
      {"a word longer than a line", "ABCDEFGHIJKLMN OP QR", 1, "ABCDEFGHIJ"},
      {"hard breaks", "A\r\nB\r\nC", 2, "A\r\nB"},
      {"bare line feeds", "A\nB\nC", 2, "A\nB"},
      {"an empty line kept", "A\r\n\r\nC", 2, "A\r\n"},
      {"a wrap, then a break", "AAAA BBBB CC\r\nD", 2, "AAAA BBBB CC"},
      {"as many lines as kept", "A\r\nB", 2, "A\r\nB"},
      {"fewer lines, blanks kept", "  A  ", 10, "  A  "},
      {"nothing to keep", "", 3, ""},
  };
  // What is kept depends on where the cut falls. A soft wrap adds no characters to the text, so
  // the first row loses just the blank after DDDD. In "A\r\n\r\nC" with two lines kept, the first
  // break must survive because it is what makes the empty second line exist, and the second break
  // goes.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.nome);
    host::WrappedMemo memo(10);
    memo.SetText(r.texto.c_str());
    MantemLinhas(memo, r.n);
    EXPECT_EQ(std::string(memo.Text()), r.fica);
    // The lines are counted again after the cut, since the shortened text is wrapped anew and must
    // not spread over more lines than were asked for.
    EXPECT_LE(memo.Lines().Count(), r.n);
  }
}

// With only blanks in the sources the text must come out empty, without even the "OBS: " prefix;
// otherwise the layouts' loop would print a line of padding. Inside variant B a CR LF pair becomes
// one blank, unlike in PecasFixas, where it leaves two.
TEST(PassosCertificado, VariantBNeverPrintsAnEmptyLine) {
  JanelaCertificadoFake j;
  struct Row {
    std::string geral, memo, db_memo;
    JuncaoB juncao;
    std::string texto;
  } rows[] = {
      {"", "", "", JuncaoB::SemSeparador, ""},
      {"  ", "\r\n", " ", JuncaoB::Branco, ""},
      {"GERAL", "CORPO\r\nDUAS", "PEDIDO", JuncaoB::SemSeparador, "OBS: GERALCORPO DUASPEDIDO"},
      {"GERAL", "CORPO", "PEDIDO", JuncaoB::Branco, "OBS: GERAL CORPO PEDIDO"},
      {"GERAL", " CORPO ", "PEDIDO", JuncaoB::SoMemo, "OBS: CORPO"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.texto);
    j.obs_geral.texto = r.geral;
    j.memo.Define(r.memo);
    j.db_memo.Define(r.db_memo);
    std::string texto = MontaObservacao(j, VarianteObservacao::B, r.juncao);
    EXPECT_EQ(texto, r.texto);
    // The layouts' loop: while text remains, one padded line.
    std::vector<std::string> linhas;
    while (!texto.empty()) linhas.push_back(PecaPreenchida(texto, 10));
    // The count is the length divided by ten, rounded up. "OBS: GERALCORPO DUASPEDIDO" has 26
    // characters, so it takes three lines, the last with six characters of text and four
    // asterisks. An empty text gives zero lines.
    EXPECT_EQ(linhas.size(), (r.texto.size() + 9) / 10);
    for (const std::string& l : linhas) EXPECT_EQ(l.size(), 10u);
  }
}

// The memo's outer blanks tell the variants apart. A trims the memo before joining, leaving one
// blank between the parts; A2 and C trim just the joined text, so the memo's own trailing blank
// adds to the separator. M and G return their source untouched.
TEST(PassosCertificado, ObservationVariants) {
  JanelaCertificadoFake j;
  j.memo.Define(" MEMO ");
  j.relatorio.linhas.push_back({{"OBSERVACAO_CERTIFICADO", "DO PEDIDO "}});
  j.pedidos.linhas.push_back({{"OBSERVACAO_CERTIFICADO", "DA GRADE"}});
  EXPECT_EQ(MontaObservacao(j, VarianteObservacao::A), "MEMO DO PEDIDO");
  EXPECT_EQ(MontaObservacao(j, VarianteObservacao::A2), "MEMO  DO PEDIDO");
  EXPECT_EQ(MontaObservacao(j, VarianteObservacao::C), "MEMO  DA GRADE");
  EXPECT_EQ(MontaObservacao(j, VarianteObservacao::M), " MEMO ");
  EXPECT_EQ(MontaObservacao(j, VarianteObservacao::G), "DO PEDIDO ");
}

// Alignment and cutting count characters, not bytes: CHAPECÓ is seven characters, so 23 blanks
// bring it to 30, or 22 once the comma is added. A name longer than the width is left whole when
// aligned; Relatorio20 alone shortens it, and keeps the blank that falls on the twentieth
// character.
TEST(PassosCertificado, PlaceSourcesAndDateForms) {
  JanelaCertificadoFake j;
  j.relatorio.linhas.push_back({{"CIDADE", "SÃO MIGUEL DO OESTE DE SANTA CATARINA"}});
  j.empresa.linhas[0]["CIDADE"] = "CHAPECÓ";
  struct Row {
    OrigemLocal origem;
    std::string local;
  } rows[] = {
      {OrigemLocal::EmpresaAlinhada30, std::string(23, ' ') + "CHAPECÓ"},
      {OrigemLocal::EmpresaVirgulaAlinhada30, std::string(22, ' ') + "CHAPECÓ,"},
      {OrigemLocal::RelatorioAlinhado24, "SÃO MIGUEL DO OESTE DE SANTA CATARINA"},
      {OrigemLocal::RelatorioVirgulaAlinhado24, "SÃO MIGUEL DO OESTE DE SANTA CATARINA,"},
      {OrigemLocal::Relatorio20, "SÃO MIGUEL DO OESTE "},
      {OrigemLocal::Empresa, "CHAPECÓ"},
      {OrigemLocal::Relatorio, "SÃO MIGUEL DO OESTE DE SANTA CATARINA"},
      {OrigemLocal::Nenhum, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.local);
    EXPECT_EQ(LocalDocumento(j, r.origem), r.local);
  }
  const rtl::DateTime data = rtl::EncodeDate(2025, 3, 7);
  // The place has a position here but its origin gives no text, and that must print nothing rather
  // than an empty item.
  ImprimeLocalData(j, j.rd1, OrigemLocal::Nenhum, {Posicao{1, 1}, {2, 2}, {3, 3}, {4, 4}}, data, 16, false);
  EXPECT_EQ(j.rd1.Texto(1, 1, 1), "<none>");
  EXPECT_EQ(j.rd1.Texto(1, 2, 2), "07");
  EXPECT_EQ(j.rd1.Texto(1, 3, 3), "Março");
  EXPECT_EQ(j.rd1.Texto(1, 4, 4), "25");
  EXPECT_EQ(j.rd1.Em(1, 4, 4)[0].fonte, 16);
  EXPECT_EQ(LocalData(j, OrigemLocal::Nenhum, data, true).ano, "2025");
}

// A new window starts with zero degrees, time and copies, which suppresses the conditional items,
// while the unconditional forms still print their zeros.
TEST(PassosCertificado, ConditionalItemsAndDocumentType) {
  JanelaCertificadoFake j;
  EXPECT_FALSE(TextoGraus(j, true));
  EXPECT_EQ(*TextoGraus(j, false), "0 GRAUS");
  EXPECT_FALSE(TextoHoraLacre(j, true));
  EXPECT_FALSE(TextoVias(j, true));
  EXPECT_EQ(*TextoVias(j, false), "00");
  j.vias.valor = 2;
  EXPECT_EQ(*TextoVias(j, true), "02");
  for (const auto& [indice, tipo] : {std::pair{0, "G"}, std::pair{1, "C"}, std::pair{2, "C"}}) {
    j.documento.indice = indice;
    EXPECT_EQ(TipoDocumentoLote(j), tipo);
  }
}

class PassosServidor : public printing_testing::CertificadoServidorTest {
 protected:
  // A null pointer writes SQL NULL, not a quoted empty text, so that the cases without a method
  // run with the setting unset.
  void Configura(const char* calculo) {
    Exec(std::string("UPDATE morvo.config_morvo SET calculo_faturamento = ") +
         (calculo ? "'" + std::string(calculo) + "'" : "NULL"));
  }
  void Consignatario(const std::string& c, const std::string& d) {
    j.relatorio.linhas.push_back({{"CONSIGNATARIO", c}, {"DESTINO", d}});
  }
};

// Each case starts from A and X as comparison values, with B and Y as the first row's. Without
// METODO_C, a row B, Y differs in both, and two orders make it DIVERSOS. Under METODO_C the
// comparison values become B and Y before the comparison, so the same row no longer differs.
TEST_F(PassosServidor, VerificaDiversosDecidesOnceAtTheFirstCall) {
  struct Caso {
    const char* nome;
    const char* calculo;
    int pedidos;
    std::vector<std::pair<std::string, std::string>> linhas;  // from the call's row on
    bool diversos;
  };
  const Caso casos[] = {
      {"both differ", nullptr, 2, {{"B", "Y"}}, true},
      {"same destination", nullptr, 2, {{"B", "X"}}, false},
      {"same consignee", nullptr, 2, {{"A", "Y"}}, false},
      {"one order", nullptr, 1, {{"B", "Y"}}, false},
      {"decided at the first call", nullptr, 2, {{"A", "X"}, {"B", "Y"}}, false},
      {"METODO_C compares the first row's", "METODO_C", 2, {{"B", "Y"}}, false},
      {"METODO_C, decided at the first call", "METODO_C", 2, {{"B", "Y"}, {"P", "Q"}}, false},
      {"one row", nullptr, 2, {{"A", "X"}}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Configura(c.calculo);
    // The window is replaced for each case because DiversosVerificado would otherwise carry over
    // and block the next decision.
    j = JanelaCertificadoFake();
    j.QuantidadePedidos = c.pedidos;
    j.ConsignatarioInicial("A");
    j.DestinoInicial("X");
    j.ConsignatarioPrimeiraLinha("B");
    j.DestinoPrimeiraLinha("Y");
    for (const auto& [cons, dest] : c.linhas) Consignatario(cons, dest);
    j.relatorio.First();
    for (size_t i = 0; i < c.linhas.size(); ++i) {
      VerificaDiversos(j);
      EXPECT_EQ(j.cons_atual, c.linhas[i].first);
      EXPECT_EQ(j.dest_atual, c.linhas[i].second);
      j.relatorio.Next();
      // METODO_C copies the first row's values on every call.
      j.ConsignatarioPrimeiraLinha(c.calculo ? "P" : "B");
    }
    EXPECT_TRUE(j.DiversosVerificado);
    EXPECT_EQ(j.ImprimeDiversos, c.diversos);
    // With two rows the second call must have copied P, although the decision was already taken.
    // With one row P is set after the last call, so B remains.
    if (c.calculo) EXPECT_EQ(j.cons_inicial, c.linhas.size() > 1 ? "P" : "B");
  }
}

TEST_F(PassosServidor, EdibilityOfOneOrderOrOfTheKeyList) {
  Pedido(501, 1001, {kComestivel});
  Pedido(502, 1002, {kNaoComestivel, 13});
  Linha(502, kNaoComestivel, "FARINHA");
  EXPECT_EQ(VerificaComestivel(j, EscopoComestivel::Pedido), 0);
  j.relatorio.linhas[0]["SEQUENCIAL_PEDIDO"] = "501";
  EXPECT_EQ(VerificaComestivel(j, EscopoComestivel::Pedido), 1);
  // Order 502 is filed under key 1 and must stay out of the result, leaving 501 to decide it.
  HostExec("INSERT INTO morvo.clausula_in (chave, numero) VALUES (0, 501), (1, 502)");
  EXPECT_EQ(VerificaComestivel(j, EscopoComestivel::Pedidos, "/*PRG#8641*/"), 1);
  HostExec("DELETE FROM morvo.clausula_in");
  driver->ExpectMessage(ui::MsgDlgType::Error, "Não há produtos para imprimir!");
  EXPECT_THROW(VerificaComestivel(j, EscopoComestivel::Pedidos), rtl::EAbort);
  driver->Finish();
}

TEST_F(PassosServidor, StampingTheKeyListsOrdersOnlyUnderTheCompanysSif) {
  Pedido(501, 1001, {kComestivel});
  Pedido(502, 1002, {kNaoComestivel});
  Pedido(503, 1002, {kNaoComestivel});
  j.NumeroDocumento = 88;
  j.documento.indice = 0;
  CarimbaLotesPedidos(j, "/*PRG# 6111*/");  // no rows: nothing
  EXPECT_TRUE(Carimbos().empty());
  Linha(501, kComestivel, "PICANHA");
  // Order 503 has no row in Q_Relatorio and is still stamped, since the orders come from key 0;
  // the row added above merely makes the query non-empty. Order 502, under key 1, must keep its
  // batches unstamped.
  HostExec("INSERT INTO morvo.clausula_in (chave, numero) VALUES (0, 501), (0, 503), (1, 502)");
  CarimbaLotesPedidos(j, "/*PRG# 6111*/");
  EXPECT_EQ(Carimbos(), (std::vector<std::string>{"501111:G:88", "503121:G:88"}));
}

// PostgreSQL refuses further statements in a transaction after an error until it is rolled back,
// at least to a savepoint. The failing lookup therefore runs between two stampings inside one open
// transaction: the first stamp must still be there, and the second must succeed and commit.
TEST_F(PassosServidor, BillingDateFallsBackToTodayAndKeepsTheTransaction) {
  Pedido(501, 1001, {kComestivel});
  Linha(501, kComestivel, "PICANHA");
  j.NumeroDocumento = 5;
  // The function fails for company 99.
  Exec("CREATE OR REPLACE FUNCTION morvo_ven.pkg_nota_saida__data_faturamento(p_codigo_empresa numeric) "
       "RETURNS oracle.date LANGUAGE plpgsql AS $$ BEGIN IF p_codigo_empresa = 99 THEN RAISE EXCEPTION 'fora'; "
       "END IF; RETURN (SELECT max(data_emissao) FROM morvo_mat.nota_saida WHERE codigo_empresa = p_codigo_empresa); "
       "END $$");
  HostExec("BEGIN");
  CarimbaLotesLinha(j, "/*PRG# 6111*/");
  EXPECT_EQ(DataFaturamento(j).value, rtl::EncodeDate(2024, 2, 20).value);
  // No invoice of the company: null, so today (the virtual clock's day).
  j.relatorio.linhas[0]["CODIGO_EMPRESA"] = "2";
  EXPECT_EQ(DataFaturamento(j).value, rtl::EncodeDate(2024, 3, 1).value);
  // A failing function: today, the earlier stamp and the transaction stay.
  j.relatorio.linhas[0]["CODIGO_EMPRESA"] = "99";
  EXPECT_EQ(DataFaturamento(j).value, rtl::EncodeDate(2024, 3, 1).value);
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE numero_documento = 5"), "1");
  j.documento.indice = 0;
  CarimbaLotesLinha(j, "/*PRG# 6111*/");
  HostExec("COMMIT");
  EXPECT_EQ(Carimbos(), std::vector<std::string>{"501111:G:5"});
  // A typed date wins without asking.
  j.data_emissao.data = 45000;
  // The row still names company 99, whose lookup fails and would give today, so 45000 can only
  // have come from the edit.
  EXPECT_EQ(DataFaturamento(j).value, 45000);
}

TEST_F(PassosServidor, LegalNameOfCompanyThree) { EXPECT_EQ(RazaoSocialEmpresa3(), "Terceira Empresa Ltda"); }

}  // namespace
