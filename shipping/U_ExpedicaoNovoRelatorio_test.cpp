/*
 * Drives the shipping report window against a seeded demo database and checks the pages it
 * renders, down to text positions and shading. The fixture adds orders to the demo's load lists,
 * opens the report over a chosen list, and copies the rendered document out of the preview before
 * closing it. Forms and messages are scripted on the driver before the click that opens them,
 * because that click returns only once they are closed. The expected totals and positions are
 * worked out from the seeded rows, so changing a quantity, weight or status there shifts them.
 */
#include "shipping/U_ExpedicaoNovoRelatorio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "forms/base/U_Preview.h"
#include "forms/base/relatorios_test_support.h"
#include "platform/report/render.h"
#include "platform/report/report_test_util.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/C_PesquisaMultiplaSelecao.h"
#include "shipping/expedicao_test_support.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ui::MsgDlgType;

// Load list 107 of the demo with orders of its own: order 2001 (loading
// order 1) with four lines, 2002 of the same customer and loading order
// with an observation, 2003 at loading order 3; 102 and 109 one line each.
class RelatorioExpedicao : public shipping::testing::ExpedicaoDemo {
 protected:
  // The base runs first because the orders below hang on load lists of its demo. Quantities are
  // chosen so that each rule leaves its own trace in the totals: type 'P' counts kilograms (100 kg
  // of an 18 kg box), type 'U' counts units (4 boxes of 10 kg make 40 kg). Item 20013 is already
  // shipped with 14.5 kg recorded instead of the nominal 3 x 5 = 15, and order 2004 is cancelled
  // with 9 units that must not show up.
  void SetUp() override {
    ExpedicaoDemo::SetUp();
    Exec(R"(
      INSERT INTO morvo_mat.familia VALUES (1, 'BOVINOS'), (2, 'SUINOS');
      INSERT INTO morvo_mat.grupo VALUES (11, 1, 'CORTES NOBRES'), (21, 2, 'COSTELAS');
      INSERT INTO morvo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo, tipo_material)
        VALUES (1, 'Bovino', 1, 11, 'P'), (2, 'Suino', 2, 21, 'P');
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido, especie_volume,
                                     codigo_material) VALUES
        (201, '201', 'Linha A1', 18, 'CX', 1), (202, '202', 'Linha A2', 10, 'CX', 2),
        (203, '203', 'Linha A3', 5, 'PC', 1), (204, '204', 'Linha A4', 20, 'CX', 1),
        (205, '205', 'Linha B1', 10, 'CX', 2), (206, '206', 'Linha C1', 10, 'CX', 1);
      INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, sequencial_romaneio,
                                    codigo_cliente, codigo_representante, situacao, ordem_carregamento, observacao)
        VALUES (2001, 1, 'P2001', 107, 1001, 1, 'A', 1, NULL),
               (2002, 1, 'P2002', 107, 1001, 1, 'A', 1, 'Entregar na doca 2' || chr(13) || chr(10) || 'ligar'),
               (2003, 1, 'P2003', 107, 1003, 2, 'A', 3, NULL),
               (2004, 1, 'P2004', 107, 1003, 2, 'C', 2, NULL),
               (2011, 1, 'P2011', 102, 1002, 2, 'A', 1, NULL),
               (2021, 1, 'P2021', 109, 1001, 2, 'A', 1, NULL);
      INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, sequencial_produto,
                                         tipo_unidade_medida, quantidade, quantidade_expedido, quantidade_peso,
                                         expedido, modo_embarque) VALUES
        (20011, 2001, '201', 201, 'P', 100, 0, 0, 0, 'L'),
        (20012, 2001, '202', 202, 'U', 4, 0, 0, 0, 'B'),
        (20013, 2001, '203', 203, 'U', 3, 3, 14.5, 1, 'L'),
        (20014, 2001, '204', 204, 'P', 40, 0, 0, 0, 'L'),
        (20021, 2002, '205', 205, 'U', 2, 0, 0, 0, 'L'),
        (20031, 2003, '206', 206, 'U', 1, 0, 0, 0, 'L'),
        (20041, 2004, '206', 206, 'U', 9, 0, 0, 0, 'L'),
        (20111, 2011, '201', 201, 'U', 1, 0, 0, 0, 'L'),
        (20211, 2021, '202', 202, 'U', 1, 0, 0, 0, 'L');
      INSERT INTO morvo_pec.qualidade_carcaca VALUES (1, 'EXTRA');
      INSERT INTO morvo_pec.classificacao_pesagem VALUES (1, 'NOVILHA');
      INSERT INTO morvo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, data_inicial,
                                                data_final, quantidade, criterio, numero_lote,
                                                id_qualidade_carcaca, id_classificacao_pesagem) VALUES
        (1, 20011, DATE '2024-03-01', DATE '2024-03-05', 6, 'P', NULL, NULL, NULL),
        (2, 20012, NULL, NULL, 4, 'C', NULL, 1, 1),
        (3, 20013, NULL, NULL, 3, 'L', 'LOTE-77', NULL, NULL);)");
    // Rows of an open transaction stay invisible to other sessions, so the data is committed
    // before a window queries it.
    HostExec("COMMIT");
  }
  // The report window has no owner, so the fixture frees it, and does so before the base's
  // teardown because the report reads the load-list window. The reference is already null where
  // the load-list window opened and released the report itself, hence the test.
  void TearDown() override {
    if (F_ExpedicaoNovoRelatorio) ui::Component::Free(F_ExpedicaoNovoRelatorio.get());
    ExpedicaoDemo::TearDown();
  }

  // The report window over `clausula`, with the load-list window behind it.
  TF_ExpedicaoNovoRelatorio* Relatorio(const std::string& clausula) {
    // The selection is read from the load-list window on each run, not when the report is created,
    // so a test may change `clausula_in` between two runs of the same window.
    Janela()->clausula_in = clausula;
    F_ExpedicaoNovoRelatorio = ui::Create<TF_ExpedicaoNovoRelatorio>(nullptr);
    return F_ExpedicaoNovoRelatorio.get();
  }
  // Runs "&Visualiza" and keeps what the preview shows.
  report::Document Visualiza(TF_ExpedicaoNovoRelatorio* r) {
    // The handler fills this local by reference while B_VisualizaClick is still running, so it is
    // complete by the return below.
    report::Document doc;
    driver->OnForm("F_Preview", [&doc](ui::Operator& op) {
      auto& preview = static_cast<TF_Preview&>(op.Window());
      // Pages exist only after preparation, so an unprepared viewer is rendered first. The
      // document is then copied before B_Sair closes the window that holds it.
      if (!preview.ppViewer1->Prepared()) preview.ppViewer1->PrintToScreen();
      doc = preview.ppViewer1->Document();
      op.Click("B_Sair");
    });
    r->B_VisualizaClick(r->B_Visualiza);
    return doc;
  }

  static const report::TextItem* Texto(const report::Page& page, const std::string& texto) {
    return report::testing::FindText(page, texto);
  }
  // A filled shape lies behind the text's line.
  static bool Sombreado(const report::Page& page, const std::string& texto) {
    // Shading is judged by height alone, at the text's vertical middle: a text from 50 to 54 has
    // its middle at 52, so a filled shape from 49 to 55 covers it. The middle is used because the
    // shape of a neighbouring line may touch the text's edge. A text that is not found counts as
    // not shaded.
    const report::TextItem* t = Texto(page, texto);
    if (!t) return false;
    const double meio = t->box.top + t->box.height / 2;
    for (const report::Item& item : page.items)
      if (auto* s = std::get_if<report::ShapeItem>(&item);
          s && s->filled && s->box.top <= meio && meio <= s->box.Bottom())
        return true;
    return false;
  }
  static std::vector<std::string> Textos(const report::Page& page) { return report::testing::PageTexts(page); }
  // Counts only items whose whole text equals `texto`; a longer text containing it does not count.
  static int Conta(const report::Page& page, const std::string& texto) {
    int n = 0;
    for (const std::string& t : Textos(page)) n += t == texto;
    return n;
  }
};

TEST_F(RelatorioExpedicao, TheSelectionIsReadAsNumbersOnly) {
  struct Caso {
    const char* clausula;
    std::vector<double> numeros;
    bool recusa;
  };
  // Order is kept as given, and the blank before 102 is dropped. An empty text means no load
  // lists, but an empty entry between two commas is refused, and so is 1.5: the result holds
  // doubles, yet only whole numbers are accepted. Whole numbers of this size are exact in a
  // double, so the vectors can be compared with plain equality.
  for (const Caso& c : {Caso{"", {}, false}, Caso{"107", {107}, false}, Caso{"109,107, 102", {109, 107, 102}, false},
                        Caso{"107) OR (1=1", {}, true}, Caso{"107,,102", {}, true}, Caso{"1.5", {}, true}}) {
    SCOPED_TRACE(c.clausula);
    if (c.recusa) {
      EXPECT_THROW(TF_ExpedicaoNovoRelatorio::RomaneiosSelecionados(c.clausula), rtl::Exception);
    } else {
      EXPECT_EQ(TF_ExpedicaoNovoRelatorio::RomaneiosSelecionados(c.clausula), c.numeros);
    }
  }
}

TEST_F(RelatorioExpedicao, AnEmptySelectionGivesAnEmptyReportAndTextIsRefused) {
  TF_ExpedicaoNovoRelatorio* r = Relatorio("");
  EXPECT_TRUE(Visualiza(r).pages.empty());
  F_ExpedicaoNovo->clausula_in = "107 OR 1=1";
  // No preview is scripted for this second run, since the exception leaves the click before one
  // would open.
  EXPECT_THROW(r->B_VisualizaClick(r->B_Visualiza), rtl::Exception);
  driver->Finish();
}

TEST_F(RelatorioExpedicao, ItemsByOrderWithShadingLoadingOrdersAndSummary) {
  TF_ExpedicaoNovoRelatorio* r = Relatorio("107");
  const report::Document doc = Visualiza(r);
  driver->Finish();
  ASSERT_EQ(doc.pages.size(), 1u);
  const report::Page& p = doc.pages[0];
  EXPECT_TRUE(Texto(p, "Expedição - Romaneio: 107"));
  EXPECT_TRUE(Texto(p, "Empresa: (01) Frigorífico Morvo Ltda"));
  EXPECT_TRUE(Texto(p, "< Todas > "));
  EXPECT_TRUE(Texto(p, "< Todos > "));
  EXPECT_TRUE(Texto(p, "Página 1 de 1"));
  EXPECT_TRUE(Texto(p, "QUORVINE Software"));
  EXPECT_TRUE(Texto(p, "MORVO_TESTE"));

  // Order 2001's four lines: 1 and 3 shaded; the next order starts shaded.
  struct Linha {
    const char* descricao;
    bool sombreada;
  };
  // Linha C1 is the line that proves the shading restarts. It is the sixth line printed, so
  // alternation running through the whole page would leave it unshaded, whereas Linha B1, the
  // fifth, would be shaded either way.
  for (const Linha& l : {Linha{"Linha A1", true}, Linha{"Linha A2", false}, Linha{"Linha A3", true},
                         Linha{"Linha A4", false}, Linha{"Linha B1", true}, Linha{"Linha C1", true}}) {
    SCOPED_TRACE(l.descricao);
    EXPECT_EQ(Sombreado(p, l.descricao), l.sombreada);
  }
  // Loading order 1 with its customer once for both orders; 3 is the door.
  EXPECT_EQ(Conta(p, "1 - FUNDO"), 1);
  EXPECT_EQ(Conta(p, "3 - PORTA"), 1);
  EXPECT_EQ(Conta(p, "Boa Compra"), 1);
  EXPECT_EQ(Conta(p, "Campo Verde"), 1);
  EXPECT_EQ(Conta(p, "2 - PORTA"), 0);  // the cancelled order prints nothing
  EXPECT_TRUE(Texto(p, "(S/LEITOR)"));
  // 100 kg of an 18 kg box, not shipped: 6 boxes in the list, 5.56 in the summary.
  const report::TextItem* a1 = Texto(p, "Linha A1");
  // Stops the test here if the line is absent, since its position is needed next. A bare "6" could
  // stand anywhere on the page, so it counts only when its top lies within half a millimetre of
  // this line's top.
  ASSERT_TRUE(a1);
  bool seis = false;
  for (const report::Item& item : p.items)
    if (auto* t = std::get_if<report::TextItem>(&item); t && t->text == "6" && std::abs(t->box.top - a1->box.top) < 0.5)
      seis = true;
  EXPECT_TRUE(seis);
  EXPECT_TRUE(Texto(p, "5,56"));
  // The observation without its carriage return; no handwriting lines unticked.
  EXPECT_TRUE(Texto(p, "Entregar na doca 2\nligar"));
  EXPECT_FALSE(Texto(p, "Hora Chegada:     _____:_____:_____"));
  // No criteria unless asked for.
  EXPECT_FALSE(Texto(p, "Critérios de Expedição"));
  // Summary: boxes (A1 5.56, A2 4, A4 2, B1 2, C1 1 = 14.56) and pieces (A3 3).
  EXPECT_TRUE(Texto(p, "Total Caixas"));
  EXPECT_TRUE(Texto(p, "Total Peças"));
  // The cancelled order would show here: its 9 boxes of 10 kg would raise the totals to 26.56 and
  // 314.5 kg. Using the nominal weight of the shipped pieces, 15 kg, would give 225 kg.
  EXPECT_TRUE(Texto(p, "17,56"));
  // 100 + 40 + 40 + 20 + 10 kg in boxes, 14.5 kg in pieces.
  EXPECT_TRUE(Texto(p, "224,500"));
}

TEST_F(RelatorioExpedicao, CriteriaColumnsFollowTheFirstCriterion) {
  TF_ExpedicaoNovoRelatorio* r = Relatorio("107");
  r->CheckBox1->Checked = true;
  r->ckbImprimeLinhasObservacao->Checked = true;
  const report::Document doc = Visualiza(r);
  driver->Finish();
  ASSERT_EQ(doc.pages.size(), 1u);
  const report::Page& p = doc.pages[0];
  // One heading for each of the three items that has a criterion, while the handwriting lines are
  // expected once on the page although three orders are printed.
  EXPECT_EQ(Conta(p, "Critérios de Expedição"), 3);
  EXPECT_EQ(Conta(p, "Hora Chegada:     _____:_____:_____"), 1);
  // The criteria of an item sit 10 mm in (the margin) plus their inches.
  auto esquerda = [&p](const std::string& texto) {
    std::vector<double> lados;
    for (const report::Item& item : p.items)
      if (auto* t = std::get_if<report::TextItem>(&item); t && t->text == texto) lados.push_back(t->box.left - 10);
    return lados;
  };
  auto pol = [](double polegadas) { return polegadas * 25.4; };
  // "P": dates, then the quantity; "C": quantity, class, quality; other: lot and quantity.
  EXPECT_EQ(esquerda("Data Inicial").size(), 1u);
  // Positions are given in inches and compared in millimetres: 0.0729 is about 1.85 mm, 1.1042
  // about 28.05 mm and 1.9063 about 48.42 mm. `at` throws when the text is missing, so the test
  // fails instead of reading past an empty list.
  EXPECT_NEAR(esquerda("Data Inicial").at(0), pol(0.0729), 0.01);
  EXPECT_NEAR(esquerda("Data Final").at(0), pol(1.1042), 0.01);
  EXPECT_NEAR(esquerda("Classificação").at(0), pol(1.1042), 0.01);
  EXPECT_NEAR(esquerda("Qualidade").at(0), pol(1.9063), 0.01);
  EXPECT_NEAR(esquerda("Número do Lote").at(0), pol(0.0729), 0.01);
  std::vector<double> quantidade = esquerda("Quantidade");
  // The three entries follow the item lines: A1 ('P') has its quantity in the third column after
  // two dates, A2 ('C') in the first, A3 ('L') in the second after the lot. The size is asserted
  // because the indexing below is unchecked.
  ASSERT_EQ(quantidade.size(), 3u);
  EXPECT_NEAR(quantidade[0], pol(1.9063), 0.01);
  EXPECT_NEAR(quantidade[1], pol(0.0729), 0.01);
  EXPECT_NEAR(quantidade[2], pol(1.1042), 0.01);
  EXPECT_TRUE(Texto(p, "01/03/2024"));
  EXPECT_TRUE(Texto(p, "NOVILHA"));
  EXPECT_TRUE(Texto(p, "EXTRA"));
  EXPECT_TRUE(Texto(p, "LOTE-77"));
}

TEST_F(RelatorioExpedicao, FamiliesWithoutGroupsFilterTheItems) {
  TF_ExpedicaoNovoRelatorio* r = Relatorio("107");
  r->Show();
  // The code is put straight into the memo, without the lookup, so the run itself has to carry it
  // into key list 8. With the group memo blank, every group of family 1 stays in; A2 and B1 drop
  // out because their material belongs to family 2.
  r->MemoFamilia->Lines().Add("1");
  const report::Document doc = Visualiza(r);
  driver->Finish();
  ASSERT_EQ(doc.pages.size(), 1u);
  const report::Page& p = doc.pages[0];
  EXPECT_TRUE(Texto(p, "1 - BOVINOS"));
  EXPECT_TRUE(Texto(p, "< Todos > "));
  for (const char* fica : {"Linha A1", "Linha A3", "Linha A4", "Linha C1"}) EXPECT_TRUE(Texto(p, fica)) << fica;
  for (const char* sai : {"Linha A2", "Linha B1"}) EXPECT_FALSE(Texto(p, sai)) << sai;
  EXPECT_EQ(Scalar("SELECT string_agg(numero::text, ',') FROM morvo.clausula_in WHERE chave = 8"), "1");
}

TEST_F(RelatorioExpedicao, GroupsWithoutFamiliesAskForAFamilyAndOpenNoLookup) {
  TF_ExpedicaoNovoRelatorio* r = Relatorio("107");
  r->Show();
  driver->ExpectMessage(MsgDlgType::Warning, "Atenção! Informe a Família");
  r->btngrupo->Click();
  driver->Finish();
  // Leaving the family memo blank clears the groups too.
  r->MemoGrupo->Lines().Add("11");
  // Calls the exit handler directly with the family memo blank. Groups are chosen within families,
  // so the group typed above must not survive.
  r->MemoFamiliaExit(r->MemoFamilia);
  EXPECT_EQ(r->lblFamilia->Caption(), "< Todas > ");
  EXPECT_EQ(r->MemoGrupo->Lines().Count(), 0);
}

TEST_F(RelatorioExpedicao, ImprimirOnThreeLoadListsPrintsAPageEachAsPdf) {
  TF_ExpedicaoNovo* f = Janela();
  for (int romaneio : {102, 109, 107}) {
    int linha = 0;
    // The grid is clicked by row index, so the position of each load list is counted from the
    // first record. Running off the end means the demo lacks that load list, and the assertion
    // names it.
    for (f->Q_Romaneio.First(); !f->Q_Romaneio.Eof(); f->Q_Romaneio.Next(), ++linha)
      if (f->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger() == romaneio) break;
    ASSERT_FALSE(f->Q_Romaneio.Eof()) << romaneio;
    // Ctrl adds the row to the selection; a plain click would replace the rows picked before.
    f->DBGrid1->UserCellClick(linha, 0, ui::ssCtrl);
  }
  report::testing::ScratchDir pasta;
  const std::string pdf = pasta.File("expedicao.pdf");
  // Two modal windows are nested here. The preview's script is registered inside the report
  // window's, just before the click that opens it, and the PDF is written while the preview is
  // still open. The final B_Sair closes the report window, which lets b_imprimirClick return.
  driver->OnForm("F_ExpedicaoNovoRelatorio", [&](ui::Operator& op) {
    driver->OnForm("F_Preview", [&pdf](ui::Operator& preview) {
      auto& janela = static_cast<TF_Preview&>(preview.Window());
      if (!janela.ppViewer1->Prepared()) janela.ppViewer1->PrintToScreen();
      report::WritePdf(janela.ppViewer1->Document(), pdf);
      preview.Click("B_Sair");
    });
    op.Click("B_Visualiza");
    op.Click("B_Sair");
  });
  // Moves the dataset off the row found last, so the three pages have to come from the grid
  // selection and not from the current record.
  f->Q_Romaneio.First();
  f->b_imprimirClick(f->b_imprimir);
  driver->Finish();
  EXPECT_EQ(report::testing::PdfPageCount(pdf), 3);
  const std::string texto = relatorios::testing::TextoDoPdf(pdf);
  EXPECT_THAT(texto, HasSubstr("Expedição - Romaneio: 102"));
  EXPECT_THAT(texto, HasSubstr("Expedição - Romaneio: 107"));
  EXPECT_THAT(texto, HasSubstr("Expedição - Romaneio: 109"));
  EXPECT_THAT(texto, HasSubstr("3 - PORTA"));
  // The caller releases the report window after its modal run, which leaves the global reference
  // null.
  EXPECT_EQ(F_ExpedicaoNovoRelatorio.get(), nullptr);
}

TEST_F(RelatorioExpedicao, FamiliesAndGroupsComeFromTheLookupsOfProductMaterials) {
  // Adds a third family whose only material is of type 'E', so that both lookups have something to
  // leave out: three families exist, but two are offered.
  Exec(R"(INSERT INTO morvo_mat.familia VALUES (3, 'EMBALAGENS');
          INSERT INTO morvo_mat.grupo VALUES (31, 3, 'CAIXAS');
          INSERT INTO morvo_mat.material (codigo_material, descricao, codigo_familia, codigo_grupo, tipo_material)
            VALUES (3, 'Caixa', 3, 31, 'E');)");
  HostExec("COMMIT");
  TF_ExpedicaoNovoRelatorio* r = Relatorio("107");
  r->Show();
  driver->OnForm("F_PesquisaMultiplaSelecao", [](ui::Operator& op) {
    auto& m = static_cast<TF_PesquisaMultiplaSelecao&>(op.Window());
    EXPECT_EQ(m.QueryConsulta.RecordCount(), 2);  // the packaging family has no product material
    op.Click("b_SelecionarTodos");
    op.Click("B_OK");
  });
  r->btnFamilia->Click();
  // Each code ends with its own line break, the last one included.
  EXPECT_EQ(r->MemoFamilia->Lines().Text(), "1\r\n2\r\n");
  driver->OnForm("F_PesquisaMultiplaSelecao", [](ui::Operator& op) {
    auto& m = static_cast<TF_PesquisaMultiplaSelecao&>(op.Window());
    EXPECT_EQ(m.QueryConsulta.RecordCount(), 2);  // the groups of families 1 and 2
    op.Click("b_SelecionarTodos");
    op.Click("B_OK");
  });
  r->btngrupo->Click();
  driver->Finish();
  EXPECT_EQ(r->MemoGrupo->Lines().Text(), "11\r\n21\r\n");
  // No report ran in this test, so list 8 was filled by the lookup buttons alone; the group lookup
  // needs it to offer only groups of the chosen families.
  EXPECT_EQ(Scalar("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM morvo.clausula_in WHERE chave = 8"),
            "1,2");
}

TEST_F(RelatorioExpedicao, ImprimeSendsTheReportToThePrinter) {
  TF_ExpedicaoNovoRelatorio* r = Relatorio("109,107");
  relatorios::testing::SpoolerDeTeste impressora;
  // Replaces the default CUPS destination, so the job stays within the test.
  r->Impressora = &impressora;
  // Both buttons share this handler, and the sender decides: with B_Imprime the report goes to the
  // spooler and no preview is scripted. Two load lists make one job of two pages, numbered across
  // the whole job, not one job each.
  r->B_VisualizaClick(r->B_Imprime);
  ASSERT_EQ(impressora.trabalhos.size(), 1u);
  EXPECT_EQ(impressora.trabalhos[0].paginas, 2);
  EXPECT_THAT(impressora.trabalhos[0].texto, HasSubstr("Expedição - Romaneio: 109"));
  EXPECT_THAT(impressora.trabalhos[0].texto, HasSubstr("Página 2 de 2"));
}

}  // namespace
