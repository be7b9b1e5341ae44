// The Plumette-beef transit guide on the real server: key 0 from the grid's
// selection, each page's band and totals over a table of runs, the frame's
// items, the observation's pieces from a memo that wraps at 72 characters,
// and what the guide leaves in the window.
#include "printing/guides/U_GuiaTransitoPlumette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devices/Rotinas.h"
#include "host/print_window.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "printing/certificates/U_ConsultaRelatorio.h"
#include "printing/certificates/U_PassosImpressao.h"
#include "printing/testing/certificado_servidor_test.h"
#include "printing/testing/janela_guia_media_fake.h"
#include "printing/testing/pedidos_medios_test.h"

namespace {

using printing_testing::Confere;
using printing_testing::Repete;

// The window's memo wraps its text at 72 characters, as the host's does.
class JanelaPlumette : public printing_testing::JanelaGuiaMedia {
 public:
  host::WrappedMemo memo_largo{72};
  // The guide reaches this memo through its window pointer. The wrap matters because Observacao
  // uses one printed row for each memo line, so another width would change every page expected
  // below.
  host::Memo& Memo1() override { return memo_largo; }
};

class Base : public printing_testing::CertificadoServidorTest {
 protected:
  // GoogleTest builds a new fixture for each TEST_F, so the memo, the edits and the selection do
  // not carry over between tests. They do carry over between two runs inside one test.
  JanelaPlumette m;
};

class GuiaPlumette : public printing_testing::PedidosMedios<Base> {
 protected:
  void Roda() {
    // The guide takes the pointer by non-const reference, which cannot bind to the temporary &m,
    // so a named variable is needed.
    TF_CertificadoInspecao* variavel = &m;
    ImprimeGuiaTransitoPlumette(variavel);
  }
  // Called before a further run in the same test, so that its pages are counted from one again.
  void Limpa() {
    m.NovaImpressao();
    m.servidor->Close();
  }
  // Each page's band, lines 12 to 26.
  std::vector<std::string> Faixas() {
    // One string for each page, one character for each of its 15 lines. In the expected strings P
    // is a product row, * the fill line, O the label OBS: with text, o the label alone, t text
    // alone and a dot an empty line.
    std::vector<std::string> out;
    for (int p = 1; p <= m.paginas; ++p) out.push_back(m.Faixa(p, 12, 15, 5, 9, 5, 74));
    return out;
  }
  // The memo's text as the guide rewrites it.
  static std::string Reescrito(const std::string& texto) { return rtl::Trim(texto) + ReplicarTexto(" X", 2016); }
};

TEST_F(GuiaPlumette, Key0IsTheGridsSelectionBeforeTheStatement) {
  Pedido(1, 1001, 500, 1, "");
  // The false leaves this order out of the grid's selection, so 9002 must not appear among the
  // invoices below.
  Pedido(2, 1001, 500, 1, "", false);
  Pedido(3, 1001, 500, 1, "");
  Pedido(4, 1001, 500, 1, "");
  // What the host wrote before is not what the guide prints.
  GravaClausulaIn(0, rtl::Variant(2.0));
  Roda();
  EXPECT_EQ(Chave0(), "1,3,4");
  // Three selected orders with one product each still need three pages, because every change of
  // invoice starts a new one.
  ASSERT_EQ(m.paginas, 3);
  EXPECT_EQ(m.Texto(1, 27, 18), "9001");
  EXPECT_EQ(m.Texto(2, 27, 18), "9003");
  EXPECT_EQ(m.Texto(3, 27, 18), "9004");
  // The query keeps the rebuilt statement, past its last row.
  const std::string sql = m.Q_Relatorio().SQLText();
  // TrocaNota compares a row only with the invoice just before it, so the rows of one invoice must
  // come together. Without this order an invoice could be split over several groups of pages.
  EXPECT_NE(sql.find("ORDER BY X.NOTAS, X.CODIGO_PRODUTO"), std::string::npos) << sql;
  EXPECT_EQ(sql.find("QTDE_ITEM_NOTA"), std::string::npos) << sql;
  EXPECT_TRUE(m.Q_Relatorio().Eof());
}

TEST_F(GuiaPlumette, PagesByInvoicesRowsAndMemo) {
  const std::string memo = "CARGA LACRADA";
  struct Caso {
    const char* nome;
    std::vector<int> produtos;  // one order, one invoice each
    std::string memo;
    std::vector<std::string> paginas;
    std::vector<int> totais;  // products on each page's frame
  };
  // Each band string adds up to 15. With two products and a memo, 2 rows, the fill line and 5
  // pieces use 8 lines; the 7 dots are the memo's five empty lines and two unused ones. With nine
  // products, 9 + 1 + 5 fills the page exactly, so the five empty memo lines fall on page 2, where
  // the label is printed again without text. Between two invoices there is no fill line, since it
  // follows the last product of the whole run.
  const Caso casos[] = {
      {"empty memo: the fill line after the last product", {3}, "", {"PPP*" + Repete(11, '.')}, {3}},
      {"15 products, empty memo: one full page", {15}, "", {Repete(15, 'P')}, {15}},
      {"15 products and a memo: OBS: from line 12 of a new page",
       {15},
       memo,
       {Repete(15, 'P'), "O" + Repete(4, 't') + Repete(10, '.')},
       {15, 0}},
      {"14 products and a memo: the fill line on 26, the memo on a new page",
       {14},
       memo,
       {Repete(14, 'P') + "*", "O" + Repete(4, 't') + Repete(10, '.')},
       {14, 0}},
      {"five pieces, then five empty lines of the memo",
       {2},
       memo,
       {"PP*O" + Repete(4, 't') + Repete(7, '.')},
       {2}},
      {"the memo's empty lines cross a page", {9}, memo, {Repete(9, 'P') + "*O" + Repete(4, 't'), "o" + Repete(14, '.')}, {9, 0}},
      {"16 products: the 16th on a new page", {16}, "", {Repete(15, 'P'), "P*" + Repete(13, '.')}, {15, 1}},
      {"two invoices, each on pages of its own", {2, 3}, "", {"PP" + Repete(13, '.'), "PPP*" + Repete(11, '.')}, {2, 3}},
      {"a memo of blanks prints its fill", {1}, "   ", {"P*O" + Repete(4, 't') + Repete(8, '.')}, {1}},
  };
  // Keeps counting across the cases, so no order number is used twice in the same test.
  int proximo = 1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Marks and grid rows of the previous case are dropped, otherwise its orders would still be
    // selected and printed with the new ones.
    m.grade.marcas.clear();
    m.pedidos.linhas.clear();
    for (int produtos : c.produtos) Pedido(proximo++, 1001, 500, produtos, "");
    Limpa();
    m.memo_largo.SetText(c.memo.c_str());
    Roda();
    EXPECT_EQ(Faixas(), c.paginas);
    // ASSERT rather than EXPECT, because the loop below indexes totais by page and must not run
    // past its end.
    ASSERT_EQ(m.paginas, static_cast<int>(c.totais.size()));
    for (int p = 1; p <= m.paginas; ++p) {
      SCOPED_TRACE(p);
      const int n = c.totais[static_cast<size_t>(p - 1)];
      // Each product weighs 100.5 and counts as one, so n products give both totals. They restart
      // on every page: 16 products show 15 on the first frame and 1 on the second, and a page with
      // only the memo shows zero.
      EXPECT_EQ(m.Texto(p, 27, 76), FormataPeso(100.5 * n, 15));
      EXPECT_EQ(m.Texto(p, 27, 96), FormataQuantidade(n, 9));
      EXPECT_EQ(m.Texto(p, 31, 28), "CARIMBO OFICIAL");
    }
    EXPECT_TRUE(m.l1.impressoes.empty());
    // No "CONTINUA..." anywhere.
    for (const auto& i : m.l2.impressoes) EXPECT_EQ(i.texto.find("CONTINUA"), std::string::npos) << i.pagina;
  }
}

TEST_F(GuiaPlumette, TheObservationsPiecesByPositionAndTheMemoItLeaves) {
  Pedido(1, 1001, 500, 2, "");
  m.memo_largo.SetText("  CARGA\r\nLACRADA  ");
  Roda();
  // The text as the memo keeps it: the hard line "CARGA" and its break,
  // then lines of 71 characters, each wrap taking a blank, to the tenth.
  const std::string texto = Reescrito("CARGA\r\nLACRADA");
  // The first line takes 7 characters with its break, eight wrapped lines take 72 with the blank
  // lost at the wrap, and the tenth has 71: 7 + 576 + 71 = 654. The five pieces cover 630 of them,
  // so the last 24 stay in the memo but are not printed.
  EXPECT_EQ(std::string(m.memo_largo.Text()), texto.substr(0, 7 + 8 * 72 + 71));
  EXPECT_EQ(m.memo_largo.Lines().Count(), 10);
  Confere(m, {
                 {1, 14, 5, Repete(74, '*'), 16},
                 {1, 15, 5, "OBS:"},
                 // The line break among the first piece becomes blanks.
                 {1, 15, 9, "CARGA  " + rtl::Trim(texto.substr(7, 119)), 16},
                 {1, 16, 9, rtl::Trim(texto.substr(126, 126)), 16},
                 {1, 17, 9, rtl::Trim(texto.substr(252, 126)), 16},
                 {1, 18, 9, rtl::Trim(texto.substr(378, 126)), 16},
                 {1, 19, 9, rtl::Trim(texto.substr(504, 126)), 16},
                 {1, 16, 5, "<none>"},
                 {1, 20, 9, "<none>"},
             });
}

TEST_F(GuiaPlumette, FrameItems) {
  Pedido(1, 1001, 500, 2, "");
  // No WHERE clause, so both products get the number that appears in the establishment and seal
  // lines of the frame.
  Exec("UPDATE morvo_ven.produto SET sif = 4321");
  m.serie.texto = "A1";
  m.grau1.texto = "-18";
  // A DateTime counts in days, so 0.25 is six in the morning.
  m.hora_lacre.hora = 0.25;
  m.vias.valor = 3;
  Roda();
  const rtl::DateTime hoje = rtl::Date();
  // Two products of 100.5 give the total 201 and the quantity 2. The copies value 3 is printed
  // with two digits as 03.
  Confere(m, {
                 {1, 12, 5, "PRODUTO 101"},
                 {1, 12, 76, FormataPeso(100.5, 15)},
                 {1, 12, 96, FormataQuantidade(1, 9)},
                 {1, 12, 115, "CAIXAS"},
                 {1, 27, 18, "9001"},
                 {1, 27, 58, "A1"},
                 {1, 27, 76, FormataPeso(201, 15)},
                 {1, 27, 96, FormataQuantidade(2, 9)},
                 {1, 27, 122, "-18 GRAUS"},
                 {1, 29, 28, "Chapecó - SC"},
                 {1, 29, 84, "Frigorífico Morvo Ltda"},
                 {1, 31, 28, "CARIMBO OFICIAL"},
                 {1, 31, 84, "Supermercados Boa Compra Ltda"},
                 {1, 32, 35, "S.I.F 4321"},
                 {1, 32, 86, "Frigorífico Morvo Ltda"},
                 {1, 34, 33, "TRUCK - ABC1D23 PLACA: ABC1D23"},
                 {1, 34, 84, "Curitiba - PR"},
                 {1, 34, 86, "<none>"},
                 {1, 35, 35, rtl::TimeToStr(rtl::DateTime{0.25})},
                 {1, 35, 84, "L-77 / S.I.F 4321"},
                 {1, 37, 74, "03"},
                 {1, 39, 72, "<none>"},
                 {1, 39, 98, rtl::FormatDateTime("dd", hoje), 16},
                 {1, 39, 110, NomeMes(static_cast<uint8_t>(DecodificarDataHora(hoje).Mes)), 16},
                 {1, 39, 128, rtl::FormatDateTime("yyyy", hoje), 16},
             });
  // The company's establishment of origin wins; a zero time and no copies
  // still print.
  Exec("UPDATE morvo_fis.empresa SET estabelecimento_origem = 'EST 77' WHERE codigo_empresa = 1");
  Limpa();
  m.hora_lacre.hora = 0;
  m.vias.valor = 0;
  Roda();
  Confere(m, {{1, 32, 35, "EST 77"}, {1, 35, 35, rtl::TimeToStr(rtl::DateTime{0})}, {1, 37, 74, "00"}});
}

// The frame of page 1 is drawn when the query has already reached the second order. Invoice 9001
// and its weight of 201 come from what the guide kept, while vehicle, destination and seal come
// from the row of 9002. On page 2 the weight is 3 * 100.5 = 301.5, without the first invoice's
// share.
TEST_F(GuiaPlumette, TwoInvoicesFrameTheFirstWithTheNextRowsTransport) {
  Pedido(1, 1001, 500, 2, "");
  Pedido(2, 1002, 501, 3, "");
  Roda();
  ASSERT_EQ(m.paginas, 2);
  Confere(m, {
                 {1, 27, 18, "9001"},
                 {1, 27, 76, FormataPeso(201, 15)},
                 {1, 34, 33, "CARRETA - DEF4G56 PLACA: DEF4G56"},
                 {1, 34, 84, "Londrina - PR"},
                 {1, 35, 84, "L-88 / S.I.F "},
                 {2, 12, 5, "PRODUTO 101"},
                 {2, 27, 18, "9002"},
                 {2, 27, 76, FormataPeso(301.5, 15)},
                 {2, 34, 84, "Londrina - PR"},
             });
}

TEST_F(GuiaPlumette, DiversosInEveryFrame) {
  Pedido(1, 1001, 500, 1, "");
  Pedido(2, 1002, 501, 3, "");
  m.QuantidadePedidos = 2;
  // These hold the first order's consignee and destination. The second order differs in both,
  // which turns the two frame items into DIVERSOS; for the destination that word goes to column
  // 86, so column 84 stays empty.
  m.cons_inicial = "Supermercados Boa Compra Ltda";
  m.dest_inicial = "Curitiba - PR";
  Roda();
  ASSERT_EQ(m.paginas, 2);
  // Decided after the first row, on the second order's row: every frame.
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    Confere(m, {{p, 31, 84, "DIVERSOS"}, {p, 34, 86, "DIVERSOS"}, {p, 34, 84, "<none>"}});
  }
}

TEST_F(GuiaPlumette, SenderAndShipperByTheSorbelimRule) {
  Pedido(1, 1001, 500, 1, "");
  struct Caso {
    const char* nome;
    std::string razao;
    bool empresa3;
    std::string sender, shipper;
  } casos[] = {
      {"another sender", "Frigorífico Morvo Ltda", true, "Frigorífico Morvo Ltda", "Frigorífico Morvo Ltda"},
      {"SORBELIM", "SORBELIM", true, "Terceira Empresa Ltda", "FRIGORIFICO KESTROVA LTDA"},
      {"SORBELIM without company 3", "SORBELIM", false, "", "FRIGORIFICO KESTROVA LTDA"},
  };
  // Both edits are filled to show that their text does not reach the frame: no expected value
  // below contains it.
  m.remetente.texto = "EDIT REM";
  m.embarcador.texto = "EDIT EMB";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("UPDATE morvo_fis.empresa SET razao_social = '" + c.razao + "' WHERE codigo_empresa = 1");
    // The deletion is not undone, so this case has to come last. The rule still applies without
    // company 3, which gives an empty sender instead of the column's value.
    if (!c.empresa3) Exec("DELETE FROM morvo_fis.empresa WHERE codigo_empresa = 3");
    Limpa();
    Roda();
    EXPECT_EQ(m.Texto(1, 29, 84), c.sender);
    EXPECT_EQ(m.Texto(1, 32, 86), c.shipper);
  }
}

TEST_F(GuiaPlumette, WithoutASelectionTheObservationAndAnEmptyFrame) {
  Pedido(1, 1001, 500, 2, "", false);
  GravaClausulaIn(0, rtl::Variant(1.0));
  m.memo_largo.SetText("CARGA LACRADA");
  Roda();
  // The value 1 written above is replaced by an empty key, so the old selection cannot print.
  EXPECT_EQ(Chave0(), "");
  ASSERT_EQ(m.paginas, 1);
  // With no product row there is no fill line either, and the observation starts on the band's
  // first line.
  EXPECT_EQ(Faixas(), (std::vector<std::string>{"O" + Repete(4, 't') + Repete(10, '.')}));
  Confere(m, {{1, 27, 76, FormataPeso(0, 15)}, {1, 27, 96, FormataQuantidade(0, 9)}, {1, 27, 18, ""}});
}

TEST_F(GuiaPlumette, AStatementErrorReachesTheCaller) {
  Pedido(1, 1001, 500, 2, "");
  // The rebuilt statement reads this table, so the run fails in RefazConsultaRelatorio. That comes
  // before any printing and before Observacao rewrites the memo, which is why the last two checks
  // expect an empty report and the memo as it was typed.
  Exec("DROP TABLE morvo_ven.composicao_certificado");
  m.memo_largo.SetText("CARGA");
  try {
    Roda();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    // The table's name in the message shows that the error is the statement's own and not some
    // other failure.
    EXPECT_NE(std::string(e.what()).find("composicao_certificado"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(m.l2.impressoes.empty());
  EXPECT_EQ(std::string(m.memo_largo.Text()), "CARGA");
}

}  // namespace
