// The Durmela transit guide: its pages over a table of runs, the frame's
// items, the page set-up it leaves, the memo and the DIVERSOS decision after
// a run that ends well and after one that fails, its date on the real server.
#include "printing/guides/U_GuiaTransitoDurmela.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"
#include "printing/testing/janela_guia_media_fake.h"

namespace {

using printing_testing::Confere;
using printing_testing::Repete;


// Runs the guide against the fake window m and compares what m.l2 recorded. The server is needed
// for the billing date, which SetUp pins to 7 November 2023 so that the expected dates do not
// depend on the day of the run.
class GuiaDurmela : public printing_testing::CertificadoServidorTest {
 protected:
  void SetUp() override {
    CertificadoServidorTest::SetUp();
    // The company's billing date.
    Exec("CREATE OR REPLACE FUNCTION morvo_ven.pkg_nota_saida__data_faturamento(p_codigo_empresa numeric) "
         "RETURNS oracle.date LANGUAGE plpgsql AS $$ BEGIN RETURN DATE '2023-11-07'; END $$");
  }
  // The guide takes the window pointer by reference, so it needs a named variable rather than &m.
  void Roda() {
    TF_CertificadoInspecao* variavel = &m;
    ImprimeGuiaTransitoDurmela(variavel);
  }
  // Resets the rows, prints, page count, DIVERSOS flags and memo only. The edits, the sealing
  // time, the typed date and the report's options carry over to the next run in the same test.
  void Limpa() {
    m.relatorio.linhas.clear();
    m.l2.impressoes.clear();
    m.paginas = 1;
    m.ImprimeDiversos = m.DiversosVerificado = false;
    m.memo_janela.Define("");
  }
  // Gives each row 2 volumes, so 3 rows total 6, and a town longer than the 20 characters the
  // frame prints, so that the cut shows.
  void Linhas(int n) {
    m.Linhas(n);
    for (auto& l : m.relatorio.linhas) {
      l["NUMERO_VOLUMES"] = "2";
      l["EMBALAGEM"] = "CX";
      l["CIDADE"] = "Chapecó - Santa Catarina - Brasil";
    }
  }
  // One character for each band line: P a product, * the fill line, O an observation line beside
  // "OBS:", t a further observation line, . nothing.
  std::string Faixa(int pagina) { return m.Faixa(pagina, 19, 19, 4, 8, 2, 78); }

  printing_testing::JanelaGuiaMedia m;
};

// Checks where each page breaks and that the totals are those of the page, not of the run.
TEST_F(GuiaDurmela, PagesByRowsAndObservation) {
  struct Caso {
    const char* nome;
    int linhas;
    int memo_linhas;
    std::string pedido;
    std::vector<std::string> paginas;
  };
  // 19 rows fill the band, so no fill line is printed and a memo opens page 2. With 1 row and 20
  // memo lines, page 1 holds the product, the fill line and 17 memo lines; the other 3 go to page
  // 2, where "OBS:" is printed again.
  const std::vector<Caso> casos = {
      {"19 rows, empty memo, no order observation", 19, 0, "", {Repete(19, 'P')}},
      {"19 rows and a memo", 19, 2, "", {Repete(19, 'P'), "Ot" + Repete(17, '.')}},
      {"fewer rows", 3, 0, "", {"PPP*" + Repete(15, '.')}},
      {"18 rows and a memo: the fill line closes the page", 18, 1, "", {Repete(18, 'P') + "*", "O" + Repete(18, '.')}},
      {"no rows", 0, 2, "", {"Ot" + Repete(17, '.')}},
      {"an order observation alone", 1, 0, "ORDEM", {"P*O" + Repete(16, '.')}},
      {"memo lines over two pages", 1, 20, "", {"P*O" + Repete(16, 't'), "Ott" + Repete(16, '.')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Limpa();
    Linhas(c.linhas);
    std::string memo;
    // Breaks go between lines only. With no blanks or breaks at either end, the guide's final trim
    // changes nothing and the memo can be compared with this same text.
    for (int i = 1; i <= c.memo_linhas; ++i) memo += (i > 1 ? "\r\n" : "") + std::string("LINHA ") + std::to_string(i);
    m.memo_janela.Define(memo);
    if (!m.relatorio.linhas.empty()) m.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = c.pedido;
    Roda();
    // Stops here on a mismatch, since the loop below indexes paginas by page number.
    ASSERT_EQ(m.paginas, static_cast<int>(c.paginas.size()));
    for (int p = 1; p <= m.paginas; ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(Faixa(p), c.paginas[static_cast<size_t>(p - 1)]);
      // No case has more than 19 rows, so the products all fall on page 1 and later frames show
      // zero totals. For 3 rows, page 1 shows 301.5 and 6.
      const int produtos = p == 1 ? std::min(c.linhas, 19) : 0;
      EXPECT_EQ(m.Texto(p, 39, 73), FormataPeso(100.5 * produtos, 15));
      EXPECT_EQ(m.Texto(p, 39, 95), FormataQuantidade(2.0 * produtos, 10));
    }
    // The order's observation is gone from the memo after the call.
    EXPECT_EQ(m.memo_janela.texto, memo);
    EXPECT_EQ(m.l2.linhas, 68);
  }
}

// Two runs on one window: the first with blank or zero inputs beside filled ones, the second with
// a typed date and no seal.
TEST_F(GuiaDurmela, FrameItemsSetUpAndObservationText) {
  Linhas(2);
  // Differs from the first row to show that the closing frame takes its transport from the last
  // row.
  m.relatorio.linhas[1]["MEIO_TRANSPORTE"] = "ULTIMO";
  m.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = "DA ORDEM";
  m.memo_janela.Define("  NOTA DO CORPO  ");
  // An edit of blanks counts as empty, so the row's consignee is expected.
  m.consignatario.texto = " ";
  m.remetente.texto = "REM EDIT";
  m.serie.texto = "S";
  // A quarter of a day, 06:00.
  m.hora_lacre.hora = 0.25;
  m.vias.valor = 0;
  // An odd width set beforehand shows that the guide changes the line count but leaves the columns
  // alone.
  m.l2.colunas = 133;
  Roda();
  Confere(m, {
                 {1, 19, 4, "PRODUTO 1"},
                 {1, 19, 73, FormataPeso(100.5, 15)},
                 {1, 19, 95, FormataQuantidade(2, 9)},
                 {1, 19, 115, "CX"},
                 {1, 21, 2, Repete(78, '*'), 16},
                 {1, 22, 4, "OBS:"},
                 // The memo's text as typed, then the order's, trimmed as a whole.
                 {1, 22, 8, " " + JustificarTexto("NOTA DO CORPO   DA ORDEM", 74)},
                 {1, 39, 19, "9001"},
                 {1, 39, 56, "S"},
                 {1, 42, 23, "Chapecó - SC", 128},
                 {1, 42, 84, "REM EDIT", 128},
                 {1, 44, 23, "DURMELA", 128},
                 {1, 44, 88, "Supermercados Boa Compra Ltda", 128},
                 {1, 46, 33, "S.I.F.: 1357", 128},
                 {1, 46, 88, "Morvo Embarques", 128},
                 {1, 48, 26, "ULTIMO", 128},
                 {1, 48, 84, "Curitiba - PR", 128},
                 {1, 50, 23, rtl::TimeToStr(rtl::DateTime{0.25}), 128},
                 {1, 50, 84, "L-77 / S.I.F 1234", 128},
                 {1, 51, 71, "00"},
                 {1, 54, 66, rtl::Copy("Chapecó - Santa Catarina - Brasil", 1, 20)},
                 {1, 54, 97, "07"},
                 {1, 54, 107, NomeMes(11)},
                 {1, 54, 127, "2023"},
             });
  EXPECT_EQ(m.l2.linhas, 68);
  EXPECT_EQ(m.l2.colunas, 133);
  EXPECT_EQ(m.l2.opcoes, (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}}));
  EXPECT_EQ(m.memo_janela.texto, "NOTA DO CORPO");
  // A typed date wins; a zero sealing time and an empty seal number leave
  // their items blank.
  Limpa();
  Linhas(1);
  m.relatorio.linhas[0]["NUMERO_LACRE"] = "";
  m.hora_lacre.hora = 0;
  m.data_emissao.data = rtl::EncodeDate(2025, 7, 9).value;
  Roda();
  Confere(m, {{1, 50, 23, "<none>"}, {1, 50, 84, "<none>"}, {1, 54, 97, "09"}, {1, 54, 127, "2025"}});
}

// 21 rows put 19 on page 1 and 2 on page 2, so the second frame is drawn well after the decision.
TEST_F(GuiaDurmela, DiversosInLaterFramesAndClearedAfterTheRun) {
  // Two orders to different consignees and destinations: DIVERSOS from the
  // first decision on.
  Linhas(21);
  m.cons_inicial = "A";
  m.dest_inicial = "X";
  // Every row but the first departs from the initial consignee and destination.
  for (size_t i = 1; i < m.relatorio.linhas.size(); ++i) {
    m.relatorio.linhas[i]["CONSIGNATARIO"] = "B";
    m.relatorio.linhas[i]["DESTINO"] = "Y";
  }
  m.QuantidadePedidos = 2;
  Roda();
  ASSERT_EQ(m.paginas, 2);
  Confere(m, {{2, 44, 88, "DIVERSOS", 128}, {2, 48, 84, "DIVERSOS", 128}});
  EXPECT_FALSE(m.ImprimeDiversos);
  EXPECT_FALSE(m.DiversosVerificado);
}

// The run stops after the order's text has joined the memo, so the memo must come back without
// "ORDEM", though trimmed.
TEST_F(GuiaDurmela, AFailureRestoresTheMemoAndKeepsTheDecision) {
  Linhas(2);
  // The frame reads this column, so the run fails there, with the products already printed and
  // DIVERSOS already decided.
  for (auto& l : m.relatorio.linhas) l.erase("MEIO_TRANSPORTE");
  m.memo_janela.Define("  MEMO  ");
  m.relatorio.linhas[0]["OBSERVACAO_CERTIFICADO"] = "ORDEM";
  EXPECT_THROW(Roda(), std::exception);
  EXPECT_EQ(m.memo_janela.texto, "MEMO");
  EXPECT_TRUE(m.DiversosVerificado);
  EXPECT_EQ(m.l2.linhas, 68);
}

// The empty option list below shows that the key is read before the printer set-up, not just
// before the first print.
TEST_F(GuiaDurmela, WithoutItsPlantNumberPrintsNothing) {
  const printing_testing::ConfiguracaoSem sem(SettingsFile(), "SIF_DURMELA");
  setenv("MORVO_SETTINGS", sem.Arquivo().c_str(), 1);
  Linhas(1);
  try {
    Roda();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("SIF_DURMELA"), std::string::npos) << e.what();
  }
  // Reached whether or not the run threw, as the exception is caught above; otherwise later tests
  // would look for their settings in the reduced file.
  setenv("MORVO_SETTINGS", SettingsFile().c_str(), 1);
  EXPECT_TRUE(m.l2.impressoes.empty());
  EXPECT_TRUE(m.l2.opcoes.empty());
}

}  // namespace
