// The 12-row medium certificates on the real server: each page's band and
// frame over a table of runs, the frame's items and row, the three members'
// differences, the rebuilt statement's invoices and Plumette's blocks.
#include "printing/certificates/U_CertificadoKestrova.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"
#include "printing/testing/janela_media_fake.h"
#include "printing/testing/pedidos_medios_test.h"

namespace {

using printing_testing::Confere;
using printing_testing::JanelaMedia;

using printing_testing::Repete;

// Drives the routines with a fake window, m, whose two report components record what is printed,
// page by page. m lives for one test, so a test that runs several cases has to clear the recorded
// prints, and where needed the rows and page counter, between them.
class Kestrova : public printing_testing::CertificadoServidorTest {
 protected:
  void Roda(void (*rotina)(TF_CertificadoInspecao*&)) {
    TF_CertificadoInspecao* variavel = &m;
    rotina(variavel);
  }
  // The run's consignee and destination as the host compares them.
  void Inicial(int pedidos = 1) {
    m.QuantidadePedidos = pedidos;
    m.cons_inicial = "Supermercados Boa Compra Ltda";
    m.dest_inicial = "Curitiba - PR";
  }
  // Each page's band (lines 11 to 23) at column 9.
  std::vector<std::string> Bandas() {
    std::vector<std::string> out;
    for (int p = 1; p <= m.paginas; ++p) out.push_back(m.Corpo(p, 11, 23, 9));
    return out;
  }

  JanelaMedia m;
};

TEST_F(Kestrova, PagesOfARunByRowsAndMemo) {
  // 400 characters: three pieces of 126 and 22 left over, which must not be printed.
  const std::string longo = Repete(126, 'a') + Repete(126, 'b') + Repete(126, 'c') + Repete(22, 'd');
  struct Caso {
    const char* nome;
    int linhas;
    std::string memo;
    std::vector<std::string> paginas;  // the band, lines 11 to 23
    std::vector<int> continua;         // line of "CONTINUA..." on each page, 0 none
  };
  const Caso casos[] = {
      {"12 rows, empty memo", 12, "", {Repete(12, 'P') + "."}, {0}},
      {"12 rows and a memo line", 12, "LINHA", {Repete(12, 'P') + ".", "o" + Repete(12, '.')}, {22, 0}},
      {"13 rows", 13, "", {Repete(12, 'P') + ".", "P*" + Repete(11, '.')}, {22, 0}},
      {"no rows: the memo from row 11", 0, "ABC", {"o" + Repete(12, '.')}, {0}},
      // A one-character memo prints; 253 characters give three lines.
      {"1 character", 2, "A", {"PP*o" + Repete(9, '.')}, {0}},
      {"253 characters", 1, Repete(253, 'a'), {"P*ooo" + Repete(8, '.')}, {0}},
      {"254 characters", 1, Repete(254, 'a'), {"P*ooo" + Repete(8, '.')}, {0}},
      {"beyond 378 characters", 1, longo, {"P*ooo" + Repete(8, '.')}, {0}},
      {"a memo of blanks", 2, "   ", {"PP*" + Repete(10, '.')}, {0}},
      {"11 rows, fill on 22, the memo on a new page",
       11,
       longo,
       {Repete(11, 'P') + "*.", "ooo" + Repete(10, '.')},
       {21, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    m.relatorio.linhas.clear();
    m.l1.impressoes.clear();
    m.l2.impressoes.clear();
    m.paginas = 1;
    m.Linhas(c.linhas);
    m.memo.Define(c.memo);
    Roda(ImprimeCertificadoKestrova);
    EXPECT_EQ(Bandas(), c.paginas);
    ASSERT_EQ(m.paginas, static_cast<int>(c.continua.size()));
    EXPECT_TRUE(m.l1.impressoes.empty());
    for (int p = 1; p <= m.paginas; ++p) {
      SCOPED_TRACE(p);
      const int continua = c.continua[static_cast<size_t>(p - 1)];
      EXPECT_EQ(m.l2.Em(p, continua, 124).size(), continua ? 1u : 0u);
      int achados = 0;
      for (const auto& i : m.l2.impressoes) achados += i.pagina == p && i.texto == "CONTINUA...";
      EXPECT_EQ(achados, continua ? 1 : 0);
      // Each frame carries its own page's totals.
      const auto& banda = c.paginas[static_cast<size_t>(p - 1)];
      // A test row weighs 100.5 with quantity 1, so the number of P characters gives the page's
      // expected totals: 12 rows make 1206 and 12.
      const int produtos = static_cast<int>(std::count(banda.begin(), banda.end(), 'P'));
      EXPECT_EQ(m.Texto(p, 24, 76), FormataPeso(100.5 * produtos, 15));
      EXPECT_EQ(m.Texto(p, 24, 97), FormataQuantidade(produtos, 10));
    }
  }
}

TEST_F(Kestrova, MemoLinesAreCutTrimmedAndWithoutLineBreaks) {
  m.Linhas(1);
  // 16 characters stand before the run of a's, so the first 126 hold 110 of them and the second
  // piece the other 20. The cut comes before the trimming: the leading blank counts in the 126
  // although it is not printed. The line break turns into two blanks.
  m.memo.Define(" MEMO\r\nDO CORPO " + Repete(130, 'a'));
  Roda(ImprimeCertificadoKestrova);
  EXPECT_EQ(m.Texto(1, 13, 9), "MEMO  DO CORPO " + Repete(110, 'a'));
  EXPECT_EQ(m.Texto(1, 14, 9), Repete(20, 'a'));
  EXPECT_EQ(m.l2.Em(1, 12, 9)[0].fonte, 16);
  EXPECT_EQ(m.l2.Em(1, 12, 9)[0].texto, Repete(73, '*'));
  EXPECT_EQ(m.l2.Em(1, 13, 9)[0].fonte, 64);
}

TEST_F(Kestrova, FrameItems) {
  m.Linhas(2);
  // The second row differs on purpose: the consignee is read once, before the rows are printed, so
  // the frame must keep the first row's.
  m.relatorio.linhas[1]["CONSIGNATARIO"] = "OUTRO CLIENTE";
  m.serie.texto = "2";
  Inicial();
  Roda(ImprimeCertificadoKestrova);
  const rtl::DateTime hoje = rtl::Date();
  Confere(m, {
                 {1, 11, 9, "PRODUTO 1"},
                 {1, 11, 76, FormataPeso(100.5, 15)},
                 {1, 11, 97, FormataQuantidade(1, 10)},
                 {1, 11, 110, "CAIXAS"},
                 {1, 24, 22, "9001"},
                 {1, 24, 52, "2"},
                 {1, 24, 76, FormataPeso(201, 15)},
                 {1, 24, 97, FormataQuantidade(2, 10)},
                 {1, 24, 116, "0 GRAUS"},  // whatever edGrau1 holds
                 {1, 26, 86, "Frigorífico Morvo Ltda"},
                 {1, 27, 86, "Supermercados Boa Compra Ltda"},  // the first row's
                 {1, 28, 86, "Morvo Embarques"},
                 {1, 28, 30, "<none>"},
                 {1, 29, 29, "TRUCK PLACA: ABC1D23"},
                 {1, 29, 86, "Curitiba - PR"},
                 {1, 30, 30, rtl::TimeToStr(rtl::DateTime{0})},  // also when zero
                 {1, 30, 86, "L-77"},
                 {1, 31, 61, "00"},
                 {1, 34, 76, rtl::FormatDateTime("dd", hoje), 16},
                 {1, 34, 86, NomeMes(static_cast<uint8_t>(DecodificarDataHora(hoje).Mes)), 16},
                 {1, 34, 126, rtl::FormatDateTime("yy", hoje), 16},
             });
}

// The rule needs the sender in capitals: the name then comes from company 3, and is empty when
// that company is missing, while lower case prints the row's own values. The split's edits win
// over the rule, because DadosDesdobramento gets the computed name merely as the value to use
// without a split.
TEST_F(Kestrova, SenderAndShipperBySorbelimAndTheTransferSplit) {
  struct Caso {
    const char* nome;
    std::string remetente;
    bool empresa3, split;
    std::string sender, shipper;
  } casos[] = {
      {"other sender", "Frigorífico Morvo Ltda", true, false, "Frigorífico Morvo Ltda", "Morvo Embarques"},
      {"SORBELIM", "SORBELIM", true, false, "Terceira Empresa Ltda", "FRIGORIFICO KESTROVA LTDA"},
      {"SORBELIM without company 3", "SORBELIM", false, false, "", "FRIGORIFICO KESTROVA LTDA"},
      {"sorbelim in lower case", "sorbelim", true, false, "sorbelim", "Morvo Embarques"},
      {"the split's edits", "SORBELIM", true, true, "REM SPLIT", "EMB SPLIT"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The deletion lasts for the cases after it, so a case that needs company 3 has to stand
    // before this one.
    if (!c.empresa3) Exec("DELETE FROM morvo_fis.empresa WHERE codigo_empresa = 3");
    m.relatorio.linhas.clear();
    m.l2.impressoes.clear();
    m.Linhas(1);
    m.relatorio.linhas[0]["REMETENTE"] = c.remetente;
    m.desdobramento.marcado = c.split;
    m.remetente_split.texto = "REM SPLIT";
    m.embarcador_split.texto = "EMB SPLIT";
    Roda(ImprimeCertificadoKestrova);
    EXPECT_EQ(m.Texto(1, 26, 86), c.sender);
    EXPECT_EQ(m.Texto(1, 28, 86), c.shipper);
  }
}

TEST_F(Kestrova, DiversosInEveryFrameAndTheNextPagesFirstRowAtABreak) {
  m.Linhas(13);
  for (int i = 1; i < 13; ++i) {
    m.relatorio.linhas[static_cast<size_t>(i)]["CONSIGNATARIO"] = "OUTRO";
    m.relatorio.linhas[static_cast<size_t>(i)]["DESTINO"] = "Lages - SC";
  }
  m.relatorio.linhas[12]["MEIO_TRANSPORTE"] = "PAG2";
  m.relatorio.linhas[12]["NOTAS"] = "9013";
  struct Caso {
    int pedidos;
    std::string consignatario, destino1, destino2;
  } casos[] = {{2, "DIVERSOS", "DIVERSOS", "DIVERSOS"},
               {1, "Supermercados Boa Compra Ltda", "Lages - SC", "Lages - SC"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pedidos);
    m.l2.impressoes.clear();
    m.paginas = 1;
    // The flags live in the window and would carry DIVERSOS over into the second case.
    m.ImprimeDiversos = m.DiversosVerificado = false;
    Inicial(c.pedidos);
    Roda(ImprimeCertificadoKestrova);
    ASSERT_EQ(m.paginas, 2);
    for (int p = 1; p <= 2; ++p) EXPECT_EQ(m.Texto(p, 27, 86), c.consignatario) << p;
    // With one order, page 1 shows Lages rather than the first row's Curitiba: Next has already
    // moved the query to row 13 when the full page is closed. The consignee was stored at the
    // start and stays.
    EXPECT_EQ(m.Texto(1, 29, 86), c.destino1);
    EXPECT_EQ(m.Texto(2, 29, 86), c.destino2);
  }
  // A full band's frame reads the first row of the next page.
  EXPECT_EQ(m.Texto(1, 29, 29), "PAG2");
  EXPECT_EQ(m.Texto(1, 24, 22), "9013");
}

// The rebuilt statement's layouts on the server's orders.
class MedioServidor : public printing_testing::PedidosMedios<Kestrova> {
 protected:
  // All the 'y' printed on a page at column 9.
  int Letras(int pagina, char c) {
    int n = 0;
    for (int l = 11; l <= 23; ++l) {
      const std::string t = m.Texto(pagina, l, 9);
      n += static_cast<int>(std::count(t.begin(), t.end(), c));
    }
    return n;
  }
};

TEST_F(MedioServidor, KestrovaNorteRewritesKey0FromTheSelectedOrders) {
  // Pedido takes the order number first, as fourth argument the number of product rows, and then
  // the observation; a final false leaves the order unselected. Order n gets invoice 9000 + n.
  Pedido(1, 1001, 500, 1, "");
  Pedido(2, 1001, 500, 1, "", false);
  Pedido(3, 1001, 500, 1, "");
  Pedido(4, 1001, 500, 1, "");
  GravaClausulaIn(0, rtl::Variant(99.0));
  Inicial(3);
  Roda(ImprimeCertificadoKestrovaNorte);
  EXPECT_EQ(Chave0(), "1,3,4");
  // One invoice a page, of exactly those orders.
  ASSERT_EQ(m.paginas, 3);
  EXPECT_EQ(m.Texto(1, 24, 22), "9001");
  EXPECT_EQ(m.Texto(2, 24, 22), "9003");
  EXPECT_EQ(m.Texto(3, 24, 22), "9004");
}

// Produtos notices a new invoice only after Next has moved to its first row, which explains the
// mix in the first frame: number and totals were kept in fields, the rest is read from the query.
TEST_F(MedioServidor, KestrovaNorteStartsEachInvoiceOnAPageOfItsOwn) {
  Pedido(1, 1001, 500, 2, "");
  Pedido(2, 1002, 501, 3, "");
  Inicial(2);
  Roda(ImprimeCertificadoKestrovaNorte);
  ASSERT_EQ(m.paginas, 2);
  // The fill line follows the last row only.
  EXPECT_EQ(Bandas(), (std::vector<std::string>{"PP" + Repete(11, '.'), "PPP*" + Repete(9, '.')}));
  // The first frame: its own invoice, the next invoice's transport,
  // destination and seal; its own page's totals at column 96.
  Confere(m, {
                 {1, 24, 22, "9001"},
                 {1, 29, 29, "CARRETA - DEF4G56 PLACA: DEF4G56"},
                 {1, 29, 86, "Londrina - PR"},
                 {1, 30, 86, "L-88"},
                 {1, 24, 76, FormataPeso(201, 15)},
                 {1, 24, 96, FormataQuantidade(2, 10)},
                 {1, 24, 97, "<none>"},
                 {1, 26, 86, "Frigorífico Morvo Ltda"},
                 {1, 27, 86, "Supermercados Boa Compra Ltda"},
                 {1, 28, 86, "EMPRESA DA JANELA"},
                 {1, 28, 30, "<none>"},
                 {2, 11, 9, "PRODUTO 101"},
                 {2, 11, 97, FormataQuantidade(1, 10)},
                 {2, 24, 22, "9002"},
                 {2, 24, 76, FormataPeso(301.5, 15)},
                 {2, 24, 96, FormataQuantidade(3, 10)},
                 {2, 29, 86, "Londrina - PR"},
             });
}

// Twelve rows fill the band, so the memo turns the page in FimMemo; only that break passes the
// flag for the second shipper at column 30. The last frame goes without it.
TEST_F(MedioServidor, KestrovaNorteFullLastPageWithAMemoPrintsTheShipperTwice) {
  Pedido(1, 1001, 500, 12, "");
  m.memo.Define("LINHA");
  Inicial();
  Roda(ImprimeCertificadoKestrovaNorte);
  ASSERT_EQ(m.paginas, 2);
  EXPECT_EQ(m.Texto(1, 22, 124), "CONTINUA...");
  EXPECT_EQ(m.Texto(1, 28, 30), "EMPRESA DA JANELA");
  EXPECT_EQ(m.Texto(1, 28, 86), "EMPRESA DA JANELA");
  EXPECT_EQ(m.Texto(2, 11, 9), "LINHA");
  EXPECT_EQ(m.Texto(2, 28, 30), "<none>");
}

// With no selected order the key is written empty and the query has no rows: the loop in Produtos
// is skipped, no fill line is printed since linha_ has not moved, and the frame still closes the
// page with totals of 0.
TEST_F(MedioServidor, KestrovaNorteWithoutASelectionPrintsTheMemoAndAnEmptyFrame) {
  Pedido(1, 1001, 500, 2, "", false);
  GravaClausulaIn(0, rtl::Variant(1.0));
  m.memo.Define("LINHA");
  Roda(ImprimeCertificadoKestrovaNorte);
  EXPECT_EQ(Chave0(), "");
  EXPECT_EQ(Bandas(), (std::vector<std::string>{"o" + Repete(12, '.')}));
  EXPECT_EQ(m.Texto(1, 24, 76), FormataPeso(0, 15));
  EXPECT_EQ(m.Texto(1, 24, 22), "");
}

TEST_F(MedioServidor, ADatabaseErrorReachesTheCallerBeforeAnyPrint) {
  Pedido(1, 1001, 500, 2, "");
  Exec("DROP TABLE morvo_ven.composicao_certificado");
  for (auto rotina : {ImprimeCertificadoKestrovaNorte, ImprimeCertificadoPlumette}) {
    EXPECT_THROW(Roda(rotina), std::exception);
    EXPECT_TRUE(m.l1.impressoes.empty());
    EXPECT_TRUE(m.l2.impressoes.empty());
  }
}

TEST_F(MedioServidor, PlumetteBlocksCarryTheirOwnInvoicesObservation) {
  Pedido(1, 1001, 500, 4, "OBS P1");
  Pedido(2, 1002, 500, 3, "OBS P2");
  // Plumette does not store the selected orders itself, as Kestrova-norte does, so ChaveDoHost is
  // called before the run.
  ChaveDoHost();
  Roda(ImprimeCertificadoPlumette);
  ASSERT_EQ(m.paginas, 2);
  // Stars, "Obs:" and "OBS P1" make 136 characters, thus two lines. Four products, two block lines
  // and six lines of X fill the 12 rows; on page 2 it is 3 + 2 + 7.
  EXPECT_EQ(Bandas(), (std::vector<std::string>{"PPPP*o" + Repete(6, 'X') + ".", "PPP*o" + Repete(7, 'X') + "."}));
  EXPECT_EQ(m.Texto(1, 16, 9), "Obs:OBS P1" + Repete(116, 'X'));
  EXPECT_EQ(m.Texto(2, 15, 9), "Obs:OBS P2" + Repete(116, 'X'));
  // The block goes through RDprint1, the products through RDprint2.
  EXPECT_EQ(m.l1.Em(1, 15, 9).size(), 1u);
  EXPECT_EQ(m.l2.Em(1, 15, 9).size(), 0u);
  EXPECT_EQ(m.l2.Em(1, 14, 9).size(), 1u);
  EXPECT_EQ(m.Texto(1, 24, 22), "9001");
  EXPECT_EQ(m.Texto(2, 24, 22), "9002");
}

TEST_F(MedioServidor, PlumetteBlockOnEveryPageOfALongInvoice) {
  Pedido(1, 1001, 500, 15, "OBS P1");
  ChaveDoHost();
  Roda(ImprimeCertificadoPlumette);
  ASSERT_EQ(m.paginas, 2);
  // Two rows are kept for the block, so page 1 stops after 10 products and the eleventh turns the
  // page. The last five are followed by the block once more, since the invoice's count of 15 is
  // reached.
  EXPECT_EQ(Bandas(),
            (std::vector<std::string>{Repete(10, 'P') + "*o.", Repete(5, 'P') + "*o" + Repete(5, 'X') + "."}));
  EXPECT_EQ(m.Texto(1, 23, 124), "CONTINUA...");
  EXPECT_EQ(m.Texto(1, 24, 22), "9001");
  EXPECT_EQ(m.Texto(1, 24, 76), FormataPeso(1005, 15));
  EXPECT_EQ(m.Texto(2, 24, 76), FormataPeso(502.5, 15));
  EXPECT_EQ(m.Texto(2, 24, 97), FormataQuantidade(5, 10));
}

TEST_F(MedioServidor, PlumetteBlockLongerThanTheRowsLeftGoesOnOnANewPage) {
  Pedido(1, 1001, 500, 3, "OBS P1");
  Pedido(2, 1002, 500, 3, Repete(1500, 'y'));
  ChaveDoHost();
  Roda(ImprimeCertificadoPlumette);
  ASSERT_EQ(m.paginas, 3);
  // The second block has 126 + 4 + 1500 = 1630 characters, 13 lines. Nine fit under the three
  // products and four go to page 3, the last of them filled up with X.
  EXPECT_EQ(Bandas(), (std::vector<std::string>{"PPP*o" + Repete(7, 'X') + ".", "PPP*" + Repete(8, 'o') + ".",
                                                "oooo" + Repete(8, 'X') + "."}));
  EXPECT_EQ(m.Texto(2, 23, 124), "CONTINUA...");
  EXPECT_EQ(m.Texto(3, 23, 124), "<none>");
  // Every character of the observation, none over the frame.
  EXPECT_EQ(Letras(2, 'y') + Letras(3, 'y'), 1500);
  for (const auto& i : m.l1.impressoes) EXPECT_LE(i.linha, 22) << i.pagina;
  EXPECT_EQ(m.Texto(3, 24, 76), FormataPeso(0, 15));
}

TEST_F(MedioServidor, PlumetteLastSingleCharacterOfABlockGoesOnANewPage) {
  // The second block is 126 * 2 + 1 characters where two lines are kept.
  Pedido(1, 1001, 500, 3, "OBS P1");
  Pedido(2, 1002, 500, 10, Repete(123, 'y'));
  ChaveDoHost();
  Roda(ImprimeCertificadoPlumette);
  ASSERT_EQ(m.paginas, 3);
  EXPECT_EQ(Bandas()[1], Repete(10, 'P') + "*o.");
  EXPECT_EQ(m.Texto(2, 23, 124), "CONTINUA...");
  // The kept rows come from the first block, 136 characters and so 2. In the second block the line
  // of stars and "Obs:" with 122 y use them up, which leaves one y for page 3.
  EXPECT_EQ(m.Texto(3, 11, 9), "y" + Repete(125, 'X'));
  EXPECT_EQ(Bandas()[2], "o" + Repete(11, 'X') + ".");
  EXPECT_EQ(Letras(2, 'y') + Letras(3, 'y'), 123);
}

TEST_F(MedioServidor, PlumetteWithoutAnyObservationPrintsOneStarLine) {
  Pedido(1, 1001, 500, 2, "");
  ChaveDoHost();
  Roda(ImprimeCertificadoPlumette);
  EXPECT_EQ(Bandas(), (std::vector<std::string>{"PP*" + Repete(10, '.')}));
  // Without an observation on the first row, 0 rows are kept and no block is printed; FimPlumette
  // then adds the star line through RDprint2.
  ASSERT_EQ(m.l2.Em(1, 13, 9).size(), 1u);
  EXPECT_EQ(m.l2.Em(1, 13, 9)[0].texto, Repete(126, '*'));
  EXPECT_EQ(m.l2.Em(1, 13, 9)[0].fonte, 64);
  EXPECT_TRUE(m.l1.impressoes.empty());
}

// A blank edit gives way to the query's column, but a filled one is printed as typed, the leading
// blank of " EDIT CONS" included. Under the Sorbelim rule sender and shipper ignore their edits;
// the consignee is still read by the usual test.
TEST_F(MedioServidor, PlumetteEditsAndTheSorbelimRule) {
  Pedido(1, 1001, 500, 1, "");
  ChaveDoHost();
  struct Caso {
    const char* nome;
    std::string razao, remetente, embarcador, consignatario;
    std::string sender, shipper, consignee;
  } casos[] = {
      {"the edits", "Frigorífico Morvo Ltda", "EDIT REM", "EDIT EMB", " EDIT CONS", "EDIT REM", "EDIT EMB",
       " EDIT CONS"},
      {"blank edits", "Frigorífico Morvo Ltda", "  ", "", " ", "Frigorífico Morvo Ltda", "Frigorífico Morvo Ltda",
       "Supermercados Boa Compra Ltda"},
      {"SORBELIM ignores the edits", "SORBELIM", "EDIT REM", "EDIT EMB", "", "Terceira Empresa Ltda",
       "FRIGORIFICO KESTROVA LTDA", "Supermercados Boa Compra Ltda"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("UPDATE morvo_fis.empresa SET razao_social = '" + c.razao + "' WHERE codigo_empresa = 1");
    m.l2.impressoes.clear();
    m.remetente.texto = c.remetente;
    m.embarcador.texto = c.embarcador;
    m.consignatario.texto = c.consignatario;
    m.servidor->Close();
    Roda(ImprimeCertificadoPlumette);
    EXPECT_EQ(m.Texto(1, 26, 86), c.sender);
    EXPECT_EQ(m.Texto(1, 28, 86), c.shipper);
    EXPECT_EQ(m.Texto(1, 27, 86), c.consignee);
  }
}

TEST_F(MedioServidor, PlumettePrintsTheTypedDateElseTheServersDate) {
  Pedido(1, 1001, 500, 1, "");
  ChaveDoHost();
  // The first run finds no typed date and so prints the server's; the other two variants take
  // rtl::Date() instead.
  Roda(ImprimeCertificadoPlumette);
  const rtl::DateTime servidor = DataHoraServidor();
  EXPECT_EQ(m.Texto(1, 34, 76), rtl::FormatDateTime("dd", servidor));
  EXPECT_EQ(m.Texto(1, 34, 126), rtl::FormatDateTime("yy", servidor));
  m.l2.impressoes.clear();
  m.servidor->Close();
  m.data_emissao.data = rtl::EncodeDate(2023, 7, 9).value;
  Roda(ImprimeCertificadoPlumette);
  EXPECT_EQ(m.Texto(1, 34, 76), "09");
  EXPECT_EQ(m.Texto(1, 34, 86), "Julho");
  EXPECT_EQ(m.Texto(1, 34, 126), "23");
}

}  // namespace
