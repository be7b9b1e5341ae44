// The Tranzo, Tranzo-para and Ferlinx certificates: each page's band over
// tables of runs, the frames' items, components and fonts, the page set-up
// and the emission dates, on the real server.
#include "printing/certificates/U_CertificadoTranzo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"
#include "printing/testing/janela_media_fake.h"

namespace {

using printing_testing::Confere;
using printing_testing::JanelaMedia;
using printing_testing::Repete;

using Rotina = void (*)(TF_CertificadoInspecao*&);

// Runs the three routines on a window that records what is printed, and describes a page as one
// letter per line: P a product, * the fill line, o observation text, T the "Temp.:" line, g the
// degrees line alone, C "CONTINUA..." and a dot for nothing.
class Tranzo : public printing_testing::CertificadoServidorTest {
 protected:
  void SetUp() override {
    CertificadoServidorTest::SetUp();
    // Differs from the sender in the report rows, so a test can tell whether a frame took the name
    // from Q_Empresa or from Q_Relatorio.
    m.empresa.linhas[0]["NOME_EMPRESA"] = "EMPRESA DA JANELA";
    // Observacao writes into this row by index, so it has to exist before a test calls it.
    m.pedidos.linhas.push_back({{"OBSERVACAO_CERTIFICADO", ""}});
  }
  void Roda(Rotina rotina) {
    // The routines take a reference to a pointer, so a named variable is needed; it lives for the
    // whole call.
    TF_CertificadoInspecao* variavel = &m;
    rotina(variavel);
  }
  void Limpa() {
    m.relatorio.linhas.clear();
    m.NovaImpressao();
  }
  // Sets both sources of the observation together, so that no text of an earlier case stays in the
  // other one.
  void Observacao(const std::string& memo, const std::string& pedido) {
    m.memo.Define(memo);
    m.pedidos.linhas[0]["OBSERVACAO_CERTIFICADO"] = pedido;
  }
  // The band of a page over two columns: what either holds.
  std::string Banda(int pagina, int de, int ate, int coluna, int outra) {
    // The first column wins and the second fills its dots: "P." over ".*" gives "P*". The Ferlinx
    // needs this, since its products start in column 4 and its fill line in column 3. Both strings
    // cover the same lines, so they have equal length.
    const std::string a = m.Corpo(pagina, de, ate, coluna), b = m.Corpo(pagina, de, ate, outra);
    std::string out = a;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] == '.') out[i] = b[i];
    return out;
  }
  // Counts on both components, since the Tranzo-para prints its band through RDprint2 and the
  // others through RDprint1. A text printed twice on a page gives 2 and fails the case.
  int Continuas(int pagina) {
    int n = 0;
    for (const auto* rd : {&m.l1, &m.l2})
      for (const auto& i : rd->impressoes) n += i.pagina == pagina && i.texto == "CONTINUA...";
    return n;
  }

  // paginas and continua run in parallel, one entry per expected page; Corre indexes both by page
  // number, so their lengths must agree.
  struct Caso {
    const char* nome;
    int linhas;
    std::string memo, pedido;
    std::vector<std::string> paginas;
    std::vector<int> continua;  // line of "CONTINUA..." on each page, 0 none
  };
  // Runs each case on a fresh print and compares lines de to ate of every page. The last argument
  // is the column where the form puts "CONTINUA...".
  void Corre(Rotina rotina, const std::vector<Caso>& casos, int de, int ate, int coluna, int outra,
             int coluna_continua) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      Limpa();
      m.Linhas(c.linhas);
      Observacao(c.memo, c.pedido);
      Roda(rotina);
      // Has to stop the test on a wrong page count, because the loop below indexes the expected
      // pages by the actual number.
      ASSERT_EQ(m.paginas, static_cast<int>(c.paginas.size()));
      for (int p = 1; p <= m.paginas; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Banda(p, de, ate, coluna, outra), c.paginas[static_cast<size_t>(p - 1)]);
        const int continua = c.continua[static_cast<size_t>(p - 1)];
        // Checked even where 0 is expected, so a continuation text on the last page is caught as
        // well.
        EXPECT_EQ(Continuas(p), continua ? 1 : 0);
        if (continua) EXPECT_EQ(m.Texto(p, continua, coluna_continua), "CONTINUA...");
      }
    }
  }

  JanelaMedia m;
};

TEST_F(Tranzo, TranzoPagesByRowsAndObservation) {
  const std::vector<Caso> casos = {
      {"10 rows, empty memo", 10, "", "", {Repete(10, 'P') + "T"}, {0}},
      {"10 rows and a memo with lines", 10, "M", "", {Repete(10, 'P') + ".", "oT" + Repete(9, '.')}, {24, 0}},
      {"11 rows", 11, "", "", {Repete(10, 'P') + ".", "P*T" + Repete(8, '.')}, {24, 0}},
      {"126 characters", 1, "", Repete(126, 'a'), {"P*oT" + Repete(7, '.')}, {0}},
      {"128 characters", 1, "", Repete(128, 'a'), {"P*ooT" + Repete(6, '.')}, {0}},
      // One character left gets a line of its own.
      {"127 characters", 1, "", Repete(127, 'a'), {"P*ooT" + Repete(6, '.')}, {0}},
      {"1 character", 1, "", "a", {"P*oT" + Repete(7, '.')}, {0}},
      {"1,300 characters over two pages",
       1,
       "MEMO",
       Repete(1295, 'a'),
       {"P*" + Repete(8, 'o') + ".", "oooT" + Repete(7, '.')},
       {15, 0}},
      {"no rows", 0, "ABC", "", {"oT" + Repete(9, '.')}, {0}},
  };
  // One column is enough here: products, fill line, observation and temperature all start in
  // column 6.
  Corre(ImprimeCertificadoTranzo, casos, 15, 25, 6, 6, 124);
}

TEST_F(Tranzo, TranzoTotalsOnlyInTheFinalFrameAndLinesOfTheObservation) {
  m.Linhas(11);
  Observacao(" MEMO\r\nDO CORPO ", Repete(128, 'b'));
  Roda(ImprimeCertificadoTranzo);
  ASSERT_EQ(m.paginas, 2);
  EXPECT_EQ(m.Texto(1, 25, 68), "<none>");
  EXPECT_EQ(m.Texto(1, 25, 92), "<none>");
  // Page 2 holds the eleventh row alone, so its totals are one row's 100.5 and 1, not the sums of
  // the run.
  EXPECT_EQ(m.Texto(2, 25, 68), FormataPeso(100.5, 15));
  EXPECT_EQ(m.Texto(2, 25, 92), FormataQuantidade(1, 10));
  // The pieces are joined, then trimmed as a whole.
  EXPECT_EQ(m.Texto(2, 17, 6), "MEMO  DO CORPO  " + Repete(110, 'b'));
  // The memo part takes 16 characters of the first line, leaving room for 110 of the 128 letters;
  // the other 18 come here.
  EXPECT_EQ(m.Texto(2, 18, 6), Repete(18, 'b'));
  EXPECT_EQ(m.Texto(2, 19, 6), "Temp.: 0 GRAUS");
  EXPECT_EQ(m.l1.Em(2, 16, 6)[0].texto, Repete(73, '*'));
  EXPECT_EQ(m.l1.Em(2, 16, 6)[0].fonte, 16);
}

TEST_F(Tranzo, TranzoParaPagesByRowsAndObservation) {
  const std::vector<Caso> casos = {
      {"14 rows, no observation", 14, "", "", {Repete(14, 'P') + "T."}, {0}},
      {"1 character", 1, "", "a", {"P*oT" + Repete(12, '.')}, {0}},
      {"253 characters", 1, "", Repete(253, 'a'), {"P*ooogT" + Repete(9, '.')}, {0}},
      {"254 characters", 1, "", Repete(254, 'a'), {"P*ooogT" + Repete(9, '.')}, {0}},
      {"beyond 378 characters", 1, "", Repete(500, 'a'), {"P*ooogT" + Repete(9, '.')}, {0}},
      {"a full page before the third line",
       11,
       "",
       Repete(300, 'a'),
       {Repete(11, 'P') + "*oo..", "ogT" + Repete(13, '.')},
       {25, 0}},
  };
  Corre(ImprimeCertificadoTranzoPara, casos, 15, 30, 4, 4, 122);
  // What two pieces of 126 leave of 300 characters.
  EXPECT_EQ(m.Texto(2, 15, 4), Repete(48, 'a'));
}

TEST_F(Tranzo, TranzoParaTheSpecialShipperOnlyBeforeTheThirdLineAndTotalsInEveryFrame) {
  // Eleven rows, a fill line and two pieces make 14 lines, so the page test that breaks is the one
  // for the third piece.
  m.Linhas(11);
  Observacao("", Repete(300, 'a'));
  Roda(ImprimeCertificadoTranzoPara);
  ASSERT_EQ(m.paginas, 2);
  EXPECT_EQ(m.Texto(1, 34, 88), "1234 - EMPRESA DA JANELA");
  // The final frame is back to the kept shipper, because the flag is lowered again right after
  // that page test.
  EXPECT_EQ(m.Texto(2, 34, 88), "1234 - Frigorífico Morvo Ltda");
  EXPECT_EQ(m.Texto(1, 30, 66), FormataPeso(11 * 100.5, 15));
  EXPECT_EQ(m.Texto(1, 30, 85), FormataQuantidade(11, 10));
  // Page 2 has observation lines but no product row, so its totals stay at the zero set by the
  // break.
  EXPECT_EQ(m.Texto(2, 30, 66), FormataPeso(0, 15));
  // A page closed by more than 14 rows keeps the kept shipper.
  Limpa();
  // Now the fifteenth row causes the break. The three pieces then fit on page 2, so the flag is
  // never up while a frame prints.
  m.Linhas(15);
  Observacao("", Repete(300, 'a'));
  Roda(ImprimeCertificadoTranzoPara);
  EXPECT_EQ(m.Texto(1, 34, 88), "1234 - Frigorífico Morvo Ltda");
}

TEST_F(Tranzo, FerlinxPagesByRowsAndObservation) {
  const std::vector<Caso> casos = {
      {"10 rows, no observation", 10, "", "", {Repete(10, 'P') + "."}, {0}},
      {"11 rows", 11, "", "", {Repete(10, 'P') + "C", "P*" + Repete(9, '.')}, {22, 0}},
      {"173 characters", 1, "", Repete(173, 'a'), {"P*ooo" + Repete(6, '.')}, {0}},
      {"beyond 258 characters", 1, "", Repete(400, 'a'), {"P*ooo" + Repete(6, '.')}, {0}},
      {"no rows", 0, "", "OBS", {"o" + Repete(10, '.')}, {0}},
  };
  Corre(ImprimeCertificadoFerlinx, casos, 12, 22, 4, 3, 4);
  Limpa();
  m.Linhas(1);
  Observacao("", Repete(400, 'a'));
  Roda(ImprimeCertificadoFerlinx);
  // Row on 12, fill line on 13, pieces on 14, 15 and 16: the third is still a full 86 characters,
  // and the remaining 142 of the 400 are dropped.
  EXPECT_EQ(m.Texto(1, 16, 4), Repete(86, 'a'));
  EXPECT_EQ(m.l1.Em(1, 13, 3)[0].texto, Repete(90, '*'));
}

TEST_F(Tranzo, TranzoFrameItemsAndComponents) {
  m.Linhas(2);
  // Set on the second row alone, so finding it in the frame proves that the final frame reads the
  // last row.
  m.relatorio.linhas[1]["PLACA_VEICULO"] = "ULTIMA";
  // The blanks around the text must go: the Tranzo trims a filled consignee edit.
  m.consignatario.texto = "  CONS EDIT  ";
  m.embarcador.texto = "EMB EDIT";
  m.vias.valor = 2;
  // Times are fractions of a day, so this is six in the morning; a zero would leave the item out.
  m.hora_lacre.hora = 0.25;
  m.grau1.texto = "5";
  Roda(ImprimeCertificadoTranzo);
  Confere(m, {
                 {1, 15, 6, "PRODUTO 1"},
                 {1, 15, 68, FormataPeso(100.5, 15)},
                 {1, 15, 92, FormataQuantidade(1, 10)},
                 {1, 15, 110, "CAIXAS"},
                 {1, 25, 22, "9001"},
                 {1, 25, 52, "0"},
                 {1, 25, 68, FormataPeso(201, 15)},
                 {1, 27, 90, "1234 - Frigorífico Morvo Ltda"},
                 {1, 28, 90, "CONS EDIT"},
                 {1, 28, 28, "MORVO - S.I.F.: 1234"},
                 {1, 29, 35, "EST 1234"},
                 {1, 29, 90, "1234 - EMB EDIT"},
                 {1, 30, 52, "ULTIMA"},
                 {1, 30, 90, "Curitiba - PR"},
                 {1, 31, 35, rtl::TimeToStr(rtl::DateTime{0.25})},
                 {1, 31, 90, "L-77"},
                 {1, 33, 71, "02", 0},
                 {1, 35, 54, "Chapecó - SC", 16},
                 {1, 35, 92, "20", 16},
                 {1, 35, 102, "Fevereiro", 16},
                 {1, 35, 132, "24", 16},
                 {1, 17, 6, Repete(73, '*'), 16},
                 {1, 18, 6, "Temp.: 5 GRAUS"},
             });
  // Without the transfer split nothing goes through RDprint2.
  EXPECT_TRUE(m.l2.impressoes.empty());
  EXPECT_EQ(m.l2.opcoes, (std::vector<std::pair<int, int>>{{2, 3}}));
  EXPECT_EQ(m.l1.padrao, 1);
}

TEST_F(Tranzo, TranzoTransferSplitInEveryFrame) {
  // One row more than the band, so both the frame of a break and the final frame are checked.
  m.Linhas(11);
  m.desdobramento.marcado = true;
  // Longer than the item allows: its first 21 characters end exactly after "COM".
  m.ponto.texto = "PONTO DE EMBARQUE COM MAIS DE 21";
  m.marca.texto = "MARCA SPLIT";
  // Left empty on purpose: with the split marked, the empty edit is printed as it is and the row's
  // "EST 1234" does not come back.
  m.origem.texto = "";
  m.remetente_split.texto = "REM SPLIT";
  m.embarcador_split.texto = "EMB SPLIT";
  m.hora_lacre.hora = 0;
  m.vias.valor = 0;
  Roda(ImprimeCertificadoTranzo);
  ASSERT_EQ(m.paginas, 2);
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(m.Texto(p, 35, 54), "PONTO DE EMBARQUE COM");
    EXPECT_EQ(m.Texto(p, 28, 28), "MARCA SPLIT");
    EXPECT_EQ(m.Texto(p, 29, 35), "");
    EXPECT_EQ(m.Texto(p, 27, 90), "REM SPLIT");
    // The shipper's edit goes through RDprint2.
    ASSERT_EQ(m.l2.Em(p, 29, 90).size(), 1u);
    EXPECT_EQ(m.l2.Em(p, 29, 90)[0].texto, "EMB SPLIT");
    EXPECT_TRUE(m.l1.Em(p, 29, 90).empty());
    // Zero time and no copies print nothing.
    EXPECT_EQ(m.Texto(p, 31, 35), "<none>");
    EXPECT_EQ(m.Texto(p, 33, 71), "<none>");
  }
}

TEST_F(Tranzo, TranzoParaFrameItemsAndComponents) {
  m.Linhas(1);
  // Fills the sender's edit alone; the shipper has an edit of its own and must keep the value from
  // the row.
  m.remetente.texto = "REM EDIT";
  // A day and month of one digit show the forms: the day prints as "09", the month by name and, on
  // this form, the year with four digits.
  m.data_emissao.data = rtl::EncodeDate(2023, 7, 9).value;
  Roda(ImprimeCertificadoTranzoPara);
  Confere(m, {
                 {1, 15, 4, "PRODUTO 1"},
                 {1, 15, 66, FormataPeso(100.5, 15)},
                 {1, 15, 85, FormataQuantidade(1, 10)},
                 {1, 15, 108, "CAIXAS"},
                 {1, 30, 23, "9001"},
                 {1, 30, 53, "0"},
                 {1, 30, 66, FormataPeso(100.5, 15)},
                 {1, 30, 85, FormataQuantidade(1, 10)},
                 {1, 32, 88, "1234 - REM EDIT"},
                 {1, 33, 88, "Supermercados Boa Compra Ltda"},
                 {1, 34, 36, "EST 1234"},
                 {1, 34, 88, "1234 - Frigorífico Morvo Ltda"},
                 {1, 35, 50, "ABC1D23"},
                 {1, 35, 88, "Curitiba - PR"},
                 {1, 36, 35, "<none>"},
                 {1, 36, 88, "L-77"},
                 {1, 40, 75, "09", 16},
                 {1, 40, 98, "Julho", 16},
                 {1, 40, 125, "2023", 16},
             });
  // The sender alone through RDprint1.
  ASSERT_EQ(m.l1.impressoes.size(), 1u);
  EXPECT_EQ(m.l1.impressoes[0].linha, 32);
  EXPECT_EQ(m.l2.opcoes, (std::vector<std::pair<int, int>>{{2, 3}}));
}

TEST_F(Tranzo, FerlinxFrameItemsInTheDefaultFont) {
  m.Linhas(1);
  // 68 characters, of which the Ferlinx layout prints 50: "PRODUTO " and 42 letters.
  m.relatorio.linhas[0]["DESCRICAO"] = "PRODUTO " + Repete(60, 'd');
  m.relatorio.linhas[0]["PONTO_EMBARQUE"] = "PONTO DE EMBARQUE COM MAIS DE 21";
  // Expected with its blanks, since this form does not trim the consignee.
  m.consignatario.texto = " CONS ";
  // The frame tests the value but prints the text, so both have to be set.
  m.vias.valor = 3;
  m.vias.texto = "3";
  m.hora_lacre.hora = 0.5;
  m.data_emissao.data = rtl::EncodeDate(2023, 7, 9).value;
  Roda(ImprimeCertificadoFerlinx);
  Confere(m, {
                 {1, 12, 4, "PRODUTO " + Repete(42, 'd')},
                 {1, 12, 55, FormataPeso(100.5, 10), 0},
                 {1, 12, 66, FormataQuantidade(1, 7), 0},
                 {1, 12, 78, "CAIXAS", 0},
                 {1, 24, 12, "9001", 0},
                 {1, 24, 45, "0", 0},
                 {1, 24, 75, "0 GRAUS", 0},
                 {1, 26, 18, "Frigorífico Morvo Ltda", 0},
                 {1, 26, 56, " CONS ", 0},
                 {1, 27, 17, "FERLINX - SIF 1234", 0},
                 {1, 28, 23, "FERLINX", 0},
                 {1, 28, 56, "EMPRESA DA JANELA", 0},
                 {1, 29, 18, "ABC1D23", 0},
                 {1, 29, 53, "Curitiba - PR", 0},
                 {1, 30, 24, rtl::TimeToStr(rtl::DateTime{0.5}), 0},
                 {1, 31, 13, "L-77", 0},
                 {1, 32, 55, "3", 0},
                 {1, 34, 47, "PONTO DE EMBARQUE COM"},
                 {1, 34, 66, "09", 0},
                 {1, 34, 71, "Julho", 0},
                 {1, 34, 89, "23", 0},
             });
  EXPECT_TRUE(m.l2.impressoes.empty());
  EXPECT_EQ(m.l1.linhas, 44);
  EXPECT_EQ(m.l1.colunas, 94);
  EXPECT_EQ(m.l1.opcoes, (std::vector<std::pair<int, int>>{{2, 1}}));
  // No totals anywhere; copies of 0 print nothing.
  for (const auto& i : m.l1.impressoes) EXPECT_NE(i.texto, FormataPeso(100.5, 15));
  // A second run for the case of no copies, again with value and text set to agree.
  Limpa();
  m.Linhas(1);
  m.vias.valor = 0;
  m.vias.texto = "0";
  Roda(ImprimeCertificadoFerlinx);
  EXPECT_EQ(m.Texto(1, 32, 55), "<none>");
}

TEST_F(Tranzo, FerlinxDateFromTheInvoicingFunctionElseToday) {
  // An invoice for company 1 gives the database function a date to return, here 5 November.
  Exec(
      "INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, data_emissao) "
      "VALUES (1, 1, 1, DATE '2023-11-05')");
  m.Linhas(1);
  Roda(ImprimeCertificadoFerlinx);
  EXPECT_EQ(m.Texto(1, 34, 66), "05");
  EXPECT_EQ(m.Texto(1, 34, 71), "Novembro");
  // A function that raises: today's date, and the certificate goes on.
  Exec(
      "CREATE OR REPLACE FUNCTION morvo_ven.pkg_nota_saida__data_faturamento(p_codigo_empresa numeric) "
      "RETURNS oracle.date LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'sem faturamento'; END $$");
  Limpa();
  m.Linhas(1);
  Roda(ImprimeCertificadoFerlinx);
  // The frame must show the same day and two-digit year as the system date.
  const rtl::DateTime hoje = rtl::Date();
  EXPECT_EQ(m.Texto(1, 34, 66), rtl::FormatDateTime("dd", hoje));
  EXPECT_EQ(m.Texto(1, 34, 89), rtl::FormatDateTime("yy", hoje));
  // The product row shows that the run went on after the failed call.
  EXPECT_EQ(m.Texto(1, 12, 4), "PRODUTO 1");
}

TEST_F(Tranzo, DiversosInEveryFrameOfAllThree) {
  // Each row count is one more than the form's band, so each run has a break and a final frame; _l
  // and _c are the line and column of an item.
  struct Caso {
    const char* nome;
    Rotina rotina;
    int linhas;
    int consignatario_l, consignatario_c, destino_l, destino_c;
  } casos[] = {
      {"Tranzo", ImprimeCertificadoTranzo, 11, 28, 90, 30, 90},
      {"Tranzo-para", ImprimeCertificadoTranzoPara, 15, 33, 88, 35, 88},
      {"Ferlinx", ImprimeCertificadoFerlinx, 11, 26, 56, 29, 53},
  };
  for (const Caso& c : casos) {
    for (int pedidos : {1, 2}) {
      SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(pedidos));
      Limpa();
      m.Linhas(c.linhas);
      // Row 1 keeps the fixture's values and the later rows differ, so the difference is already
      // noticed after the second row, before the first page's frame.
      for (size_t i = 1; i < m.relatorio.linhas.size(); ++i) {
        m.relatorio.linhas[i]["CONSIGNATARIO"] = "OUTRO";
        m.relatorio.linhas[i]["DESTINO"] = "Lages - SC";
      }
      // The rows are the same in both rounds; the number of orders alone decides whether the
      // differences turn into "DIVERSOS".
      m.QuantidadePedidos = pedidos;
      m.cons_inicial = "Supermercados Boa Compra Ltda";
      m.dest_inicial = "Curitiba - PR";
      Roda(c.rotina);
      ASSERT_EQ(m.paginas, 2);
      for (int p = 1; p <= 2; ++p) {
        EXPECT_EQ(m.Texto(p, c.consignatario_l, c.consignatario_c),
                  pedidos == 2 ? "DIVERSOS" : "Supermercados Boa Compra Ltda");
        // With one order the destination follows the current row, and at the first break that is
        // already a later one, so page 1 shows "Lages - SC" too. The consignee above was kept from
        // row 1.
        EXPECT_EQ(m.Texto(p, c.destino_l, c.destino_c), pedidos == 2 ? "DIVERSOS" : "Lages - SC");
      }
    }
  }
}

}  // namespace
