// The full-page engine through the Gelvado certificates on the real server:
// each page's body lines and frame totals over a table of runs, the frame's
// row, the two layouts, Pellor's differences, stamping and the empty order.
#include "printing/certificates/U_CertificadoGelvado.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"

namespace {

using printing_testing::RelatorioGravado;

class Gelvado : public printing_testing::CertificadoServidorTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, because the orders below are added to what it prepares.
    // Order 501 is the edible one; 502 and 503 must both lead to the inedible layout.
    CertificadoServidorTest::SetUp();
    Pedido(501, 1001, {kComestivel});
    Pedido(502, 1002, {kNaoComestivel});
    Pedido(503, 1002, {13});
  }

  // The body lines of a page, at the product column 8.
  static std::string Corpo(const RelatorioGravado& r, int pagina, int primeira, int linhas) {
    // One letter stands for one body line: P for a product, x for filler, o for observation text,
    // e for a reserved line left without text. The page strings below are written in this code.
    return CertificadoServidorTest::Corpo(r, pagina, primeira, linhas, 8);
  }
};

std::string Rep(int n, char c) { return std::string(static_cast<size_t>(n), c); }

// A page has N = 18 body lines, and the first row's observation reserves b of them, at 120
// characters a line. So 121 characters give b = 2, and 16 products fit above them.
TEST_F(Gelvado, PagesOfARunByRowsAndObservations) {
  struct Caso {
    const char* nome;
    int linhas;
    int primeira, ultima;  // observation lengths of the first and the last row
    std::vector<std::string> paginas;
  };
  // Each page string adds up to 18. With 34 rows and b = 2, page 1 takes 16 products, page 2 takes
  // the other 18 and has no line left, so the observation goes to a third page without products.
  // With b = 1 and a last observation of 300 characters, the text needs three lines but gets one a
  // page, which stretches 20 rows to four pages.
  const Caso casos[] = {
      {"N rows, no observation", 18, 0, 0, {Rep(18, 'P')}},
      {"fewer than N rows, no observation", 3, 0, 0, {Rep(3, 'P') + Rep(15, 'x')}},
      {"N - b rows and b lines", 16, 121, 0, {Rep(16, 'P') + "oo"}},
      {"fewer than N - b rows", 3, 121, 121, {Rep(3, 'P') + Rep(13, 'x') + "oo"}},
      {"more than N - b rows", 20, 121, 121, {Rep(16, 'P') + "oo", Rep(4, 'P') + Rep(12, 'x') + "oo"}},
      {"last page full of rows", 34, 121, 121, {Rep(16, 'P') + "oo", Rep(18, 'P'), Rep(16, 'x') + "oo"}},
      {"1 character", 1, 1, 1, {"P" + Rep(16, 'x') + "o"}},
      {"120 characters", 1, 120, 120, {"P" + Rep(16, 'x') + "o"}},
      {"121 characters", 1, 121, 121, {"P" + Rep(15, 'x') + "oo"}},
      {"960 characters", 1, 960, 960, {"P" + Rep(9, 'x') + Rep(8, 'o')}},
      {"first row's observation, none on the last", 3, 121, 0, {Rep(3, 'P') + Rep(13, 'x') + "ee"}},
      {"last row's longer than b",
       20,
       10,
       300,
       {Rep(17, 'P') + "o", Rep(3, 'P') + Rep(14, 'x') + "o", Rep(17, 'x') + "o", Rep(17, 'x') + "o"}},
      // No line reserved: the text gets the lines it needs.
      {"only the last row's, 130 characters", 3, 0, 130, {Rep(3, 'P') + Rep(13, 'x') + "oo"}},
      {"over the bands, 1000 characters", 1, 1000, 1000, {"P" + Rep(8, 'x') + Rep(9, 'o')}},
      {"over the bands on 12 rows", 12, 1000, 1000, {Rep(9, 'P') + Rep(9, 'o'), Rep(3, 'P') + Rep(6, 'x') + Rep(9, 'o')}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one window, so rows, recorded prints and the page number are reset;
    // otherwise the page count checked below would include the earlier cases.
    j.relatorio.linhas.clear();
    j.rd1.impressoes.clear();
    j.rd1.pagina = 1;
    Linhas(c.linhas, Rep(c.primeira, 'a'), Rep(c.ultima, 'z'));
    Imprime(ImprimeCertificadoGelvado);
    // The page count is asserted first, since the loop below goes by the expected pages and would
    // say nothing of an extra one.
    ASSERT_EQ(j.rd1.pagina, static_cast<int>(c.paginas.size()));
    for (size_t p = 0; p < c.paginas.size(); ++p) {
      const int pagina = static_cast<int>(p) + 1;
      SCOPED_TRACE(pagina);
      EXPECT_EQ(Corpo(j.rd1, pagina, 16, 18), c.paginas[p]);
      // Nothing above the body nor between it and the frame.
      for (const auto& i : j.rd1.impressoes)
        if (i.pagina == pagina) EXPECT_TRUE((i.linha >= 16 && i.linha <= 33) || i.linha >= 35) << i.linha;
      // Each frame carries its own page's totals.
      const int produtos = static_cast<int>(std::count(c.paginas[p].begin(), c.paginas[p].end(), 'P'));
      // A product row counts as quantity 1 and weighs 100.5, so a page with 16 products must total
      // 16 and 1608, and a page without products must total zero.
      EXPECT_EQ(j.rd1.Texto(pagina, 35, 103), FormataQuantidade(produtos, 10));
      EXPECT_EQ(j.rd1.Texto(pagina, 35, 80), FormataPeso(100.5 * produtos, 15));
      EXPECT_EQ(j.rd1.Texto(pagina, 50, 150), "2024");
    }
  }
}

// The memo's text comes before the row's observation, joined by one space. The line break becomes
// two spaces and the outer blanks go, which leaves 14 characters; with the joining space that is
// 15, so 105 of the 130 letters fill the first line to 120 and 25 go to the next.
TEST_F(Gelvado, ObservationLinesAreCutTrimmedAndWithoutLineBreaks) {
  j.memo.Define("  MEMO\r\nDO CORPO  ");
  Linhas(1, std::string(130, 'a'), "");
  Imprime(ImprimeCertificadoGelvado);
  EXPECT_EQ(j.rd1.Texto(1, 32, 8), "MEMO  DO CORPO " + std::string(105, 'a'));
  EXPECT_EQ(j.rd1.Texto(1, 33, 8), std::string(25, 'a'));
}

TEST_F(Gelvado, AFrameReadsTheNextPagesFirstRowAtABreakAndTheLastRowAfterTheLoop) {
  Linhas(20, "", "");
  // Index 18 is the 19th row, the first one that does not fit on page 1. Its plate and invoice
  // must show in page 1's frame, while page 2's frame takes those of row 20.
  j.relatorio.linhas[18]["PLACAS"] = "PAG2";
  Imprime(ImprimeCertificadoGelvado);
  EXPECT_EQ(j.rd1.Texto(1, 35, 30), "NF19");
  EXPECT_EQ(j.rd1.Texto(1, 43, 36), "ROD: PAG2");
  EXPECT_EQ(j.rd1.Texto(2, 35, 30), "NF20");
  EXPECT_EQ(j.rd1.Texto(2, 43, 36), "ROD: ABC1D23/XYZ9876");
}

TEST_F(Gelvado, FrameItemsFromEditsColumnsAndTheFirstRow) {
  Linhas(2, "", "");
  // Only the second row gets another consignee, so the check at row 39 tells which row the frame
  // reads.
  j.relatorio.linhas[1]["CONSIGNATARIO"] = "OUTRO CLIENTE";
  j.vias.valor = 3;
  // Times are fractions of a day, so 0.5 must print as 12:00:00.
  j.hora_lacre.hora = 0.5;
  j.grau1.texto = "-18";
  j.data_emissao.data = 45383;  // 2024-04-01
  Imprime(ImprimeCertificadoGelvado);
  struct Item {
    int linha, coluna;
    std::string texto;
  };
  const Item itens[] = {
      {35, 60, "0"},
      {35, 122, "-18 GRAUS"},
      {37, 37, "Chapecó - SC"},
      {37, 106, "Frigorífico Morvo Ltda"},
      {39, 37, "MORVO"},
      {39, 106, "Supermercados Boa Compra Ltda"},  // the first row's
      {41, 49, "SIF - 1234"},
      {41, 106, "Frigorífico Morvo Ltda"},
      {43, 106, "Curitiba - PR"},
      {45, 49, "12:00:00"},
      {45, 106, "L-77"},
      {47, 99, "03"},
      {50, 64, std::string(18, ' ') + "CHAPECÓ - SC"},
      {50, 101, "01"},
      {50, 115, "Abril"},
      {50, 150, "2024"},
  };
  for (const Item& i : itens) {
    SCOPED_TRACE(std::to_string(i.linha) + "," + std::to_string(i.coluna));
    EXPECT_EQ(j.rd1.Texto(1, i.linha, i.coluna), i.texto);
  }
}

TEST_F(Gelvado, FrameRulesOfTheEditsAndTheTransferSplit) {
  struct Caso {
    const char* nome;
    std::function<void(printing_testing::JanelaCertificadoFake&)> prepara;
    int linha, coluna;
    std::string texto;
  };
  using J = printing_testing::JanelaCertificadoFake;
  const Caso casos[] = {
      {"degrees 0 prints nothing", [](J&) {}, 35, 122, "<none>"},
      {"empty degrees prints", [](J& w) { w.grau1.texto = ""; }, 35, 122, " GRAUS"},
      {"no sealing time", [](J&) {}, 45, 49, "<none>"},
      {"no copies", [](J&) {}, 47, 99, "<none>"},
      {"blank consignee edit printed as typed", [](J& w) { w.consignatario.texto = "  "; }, 39, 106, "  "},
      {"DIVERSOS",
       [](J& w) {
         w.ImprimeDiversos = w.DiversosVerificado = true;
       },
       43, 106, "DIVERSOS"},
      {"typed destination beats DIVERSOS",
       [](J& w) {
         w.ImprimeDiversos = w.DiversosVerificado = true;
         w.destino.texto = " ";
       },
       43, 106, " "},
      {"typed invoices", [](J& w) { w.notas.texto = "1 a 3"; }, 35, 30, "1 a 3"},
      {"origin column", [](J& w) { w.relatorio.linhas[0]["ESTABELECIMENTO_ORIGEM"] = "EST 9"; }, 41, 49, "EST 9"},
      {"typed S.I.F.", [](J& w) { w.edt_sif.texto = "777"; }, 41, 49, "SIF - 777"},
      {"blank S.I.F. edit", [](J& w) { w.edt_sif.texto = "  "; }, 41, 49, "SIF - 1234"},
      {"split origin",
       [](J& w) {
         w.desdobramento.marcado = true;
         w.origem.texto = "";
       },
       41, 49, ""},
      {"split shipper",
       [](J& w) {
         w.desdobramento.marcado = true;
         w.embarcador_split.texto = "EMB";
       },
       41, 106, "EMB"},
      {"typed shipper", [](J& w) { w.embarcador.texto = "EMB TYPED"; }, 41, 106, "EMB TYPED"},
      {"split shipping point",
       [](J& w) {
         w.desdobramento.marcado = true;
         w.ponto.texto = "PONTO";
       },
       37, 37, "PONTO"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh window for each case, so that an edit or flag set by one case cannot reach the next.
    j = printing_testing::JanelaCertificadoFake();
    Linhas(1, "", "");
    c.prepara(j);
    Imprime(ImprimeCertificadoGelvado);
    EXPECT_EQ(j.rd1.Texto(1, c.linha, c.coluna), c.texto);
  }
}

TEST_F(Gelvado, AnInedibleFirstOrderPrintsTheInedibleLayout) {
  // Each run fits on one page, so the page number needs no reset between the two orders.
  for (int pedido : {502, 503}) {
    SCOPED_TRACE(pedido);
    j.relatorio.linhas.clear();
    j.rd1.impressoes.clear();
    Linhas(3, "", "", pedido);
    Imprime(ImprimeCertificadoGelvado);
    // The inedible body is 14 lines from row 19: three products and 11 of filler. Row 18, still
    // body in the edible layout, must stay blank here.
    EXPECT_EQ(Corpo(j.rd1, 1, 19, 14), Rep(3, 'P') + Rep(11, 'x'));
    EXPECT_EQ(j.rd1.Texto(1, 19, 78), FormataPeso(100.5, 15));
    EXPECT_EQ(j.rd1.Texto(1, 19, 100), FormataQuantidade(1, 10));
    EXPECT_EQ(j.rd1.Texto(1, 19, 119), "CAIXAS");
    EXPECT_EQ(j.rd1.Texto(1, 34, 30), "NF3");
    EXPECT_EQ(j.rd1.Texto(1, 47, 95), "<none>");
    EXPECT_EQ(j.rd1.Texto(1, 49, 150), "2024");
    EXPECT_EQ(j.rd1.Texto(1, 18, 8), "<none>");
  }
}

TEST_F(Gelvado, PellorPrintsTheEdibleDocumentForAnyOrderAndTodayWithoutADate) {
  std::vector<printing_testing::Impressao> comestivel;
  // Order 501 has to run first: its prints are kept as the reference which the inedible order 502
  // must match one by one.
  for (int pedido : {501, 502}) {
    SCOPED_TRACE(pedido);
    j.relatorio.linhas.clear();
    j.rd1.impressoes.clear();
    Linhas(3, "obs", "obs", pedido);
    // Both orders get the same product number, so that the order is what differs between the two
    // runs.
    for (auto& l : j.relatorio.linhas) l["SEQUENCIAL_PRODUTO"] = "11";
    Imprime(ImprimeCertificadoGelvadoPellor);
    EXPECT_EQ(Corpo(j.rd1, 1, 16, 18), Rep(3, 'P') + Rep(14, 'x') + "o");
    // The virtual clock's day, 2024-03-01, not the row's emission date.
    EXPECT_EQ(j.rd1.Texto(1, 50, 101), "01");
    EXPECT_EQ(j.rd1.Texto(1, 50, 115), "Março");
    if (pedido == 501) {
      comestivel = j.rd1.impressoes;
    } else {
      // Equal sizes are asserted before the loop, which indexes both lists by the reference's
      // length.
      ASSERT_EQ(j.rd1.impressoes.size(), comestivel.size());
      for (size_t i = 0; i < comestivel.size(); ++i) {
        EXPECT_EQ(j.rd1.impressoes[i].linha, comestivel[i].linha);
        EXPECT_EQ(j.rd1.impressoes[i].coluna, comestivel[i].coluna);
        EXPECT_EQ(j.rd1.impressoes[i].texto, comestivel[i].texto);
      }
    }
  }
  // A typed date comes before today's. The rows left are those of order 502, so this also finds
  // the month at the edible layout's row 50.
  j.data_emissao.data = 45383;
  j.rd1.impressoes.clear();
  Imprime(ImprimeCertificadoGelvadoPellor);
  EXPECT_EQ(j.rd1.Texto(1, 50, 115), "Abril");
}

TEST_F(Gelvado, StampsEachRowsBatchesUnderTheCompanysSifWithTheDocument) {
  struct Caso {
    int indice;
    const char* tipo;
  };
  // Index 0 must stamp G, and both 1 and 2 must stamp C. The number moves with the index, so index
  // 1 gives "501111:C:4712", which a stamp left from index 0 could not match.
  for (const Caso& c : {Caso{0, "G"}, Caso{1, "C"}, Caso{2, "C"}}) {
    SCOPED_TRACE(c.indice);
    // Stamps stay in the database between cases, so they are cleared before each one.
    Exec("UPDATE morvo_pcp.lote_entrada SET tipo_documento = NULL, numero_documento = NULL");
    j.relatorio.linhas.clear();
    j.documento.indice = c.indice;
    j.NumeroDocumento = 4711 + c.indice;
    Linha(501, kComestivel, "PRODUTO 1");
    // The second row belongs to another order, of the other kind: stamping goes by each row's own
    // order, although the first one picks the layout.
    Linha(502, kNaoComestivel, "PRODUTO 2");
    for (auto p : {ImprimeCertificadoGelvado, ImprimeCertificadoGelvadoPellor}) {
      Imprime(p);
      const std::string n = std::to_string(4711 + c.indice);
      EXPECT_EQ(Carimbos(), (std::vector<std::string>{"501111:" + std::string(c.tipo) + ":" + n,
                                                      "502121:" + std::string(c.tipo) + ":" + n}));
    }
  }
}

TEST_F(Gelvado, ARolledBackRunLeavesNoStamp) {
  Linha(501, kComestivel, "PRODUTO 1");
  // The run stamps inside the transaction opened here and does not commit it. The stamp is
  // therefore visible before the rollback and gone after it, so whoever calls the print decides
  // whether stamps stay.
  HostExec("BEGIN");
  Imprime(ImprimeCertificadoGelvado);
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE tipo_documento IS NOT NULL"), "1");
  HostExec("ROLLBACK");
  EXPECT_TRUE(Carimbos().empty());
}

TEST_F(Gelvado, AnOrderWithoutInvoicedProductsShowsTheBoxAndAbortsSilently) {
  // The order exists but gets no products, which is what the run must refuse.
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente) VALUES (600, 1, 1001)");
  Linha(600, kComestivel, "PRODUTO 1");
  // The expected box is registered before the run that shows it.
  driver->ExpectMessage(ui::MsgDlgType::Error, "Não há produtos para imprimir!");
  // EAbort is the silent exception: the user has already seen the box. The checks after it show
  // that the run stopped before printing, changing page or stamping.
  EXPECT_THROW(Imprime(ImprimeCertificadoGelvado), rtl::EAbort);
  driver->Finish();
  EXPECT_TRUE(j.rd1.impressoes.empty());
  EXPECT_EQ(j.rd1.pagina, 1);
  EXPECT_TRUE(Carimbos().empty());
}

TEST_F(Gelvado, AMissingColumnReachesTheCaller) {
  Linha(501, kComestivel, "PRODUTO 1");
  // One column is taken out of an otherwise printable row, so the missing column is what makes the
  // run throw. The check accepts any standard exception, not one given type.
  j.relatorio.linhas[0].erase("NATUREZA_VOLUME");
  EXPECT_THROW(Imprime(ImprimeCertificadoGelvado), std::exception);
}

}  // namespace
