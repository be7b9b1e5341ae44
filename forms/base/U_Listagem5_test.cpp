/*
 * Builds listings from a data grid, a plain view and a banded view over one small in-memory
 * dataset and checks them at several depths: the printables placed in the bands, the prepared
 * pages, the text of a written PDF and the preview window. The fixture makes a new grid and
 * listing for each test. A test adds its columns first and calls CriaRelatorio afterwards, because
 * the columns are read once, during that call. What is changed on the report later, such as its
 * title, still counts until Prepare or Preview is called.
 */
#include "forms/base/U_Listagem5.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/base/U_Preview.h"
#include "forms/base/relatorios_test_support.h"
#include "platform/data/data_source.h"
#include "platform/report/render.h"
#include "platform/report/report_test_util.h"
#include "platform/ui/db_grid.h"

namespace {

using relatorios::testing::Carrega;
using report::PixelsToMm;
using rtl::Variant;
using FT = data::FieldType;

// Captions of the band's labels from left to right, since the layout adds them in that order.
// Printables of other types are skipped.
std::vector<std::string> Titulos(const report::Band& band) {
  std::vector<std::string> t;
  for (const auto& p : band.Printables())
    if (auto* l = dynamic_cast<const report::Label*>(p.get())) t.push_back(l->caption);
  return t;
}

std::vector<std::string> CamposDaBanda(const report::Band& band) {
  std::vector<std::string> c;
  for (const auto& p : band.Printables())
    if (auto* d = dynamic_cast<const report::DataText*>(p.get())) c.push_back(d->field);
  return c;
}

// The dataset and data source are members, so they outlive the listing that reads them, as the
// listing requires.
class Listagem5Test : public relatorios::testing::RelatorioTest {
 protected:
  // Seven fields of different types, so one dataset serves the alignment, width and text tests.
  // The values of a row differ from each other, which lets a test tell by a text such as "L2" or
  // "segunda" whether a certain column was printed.
  void SetUp() override {
    Carrega(ds,
            {{"CODIGO", FT::Integer}, {"PRODUTO", FT::String, 40}, {"PESO", FT::Float}, {"DATA", FT::DateTime},
             {"LOTE", FT::String, 10}, {"OBS", FT::String, 60}, {"CAIXAS", FT::Smallint}},
            {{Variant(101), Variant("Costela Bovina"), Variant(12.5), Variant(rtl::EncodeDate(2024, 3, 1)),
              Variant("L1"), Variant("primeira"), Variant::Smallint(4)},
             {Variant(102), Variant("Picanha"), Variant(1.25), Variant(rtl::EncodeDate(2024, 3, 2)), Variant("L2"),
              Variant("segunda"), Variant::Smallint(1)}});
    fonte.SetDataSet(&ds);
    janela = ui::New<ui::Form>(&app, "F_Lista");
    Grid = ui::New<ui::DBGrid>(janela, "Grid", janela);
    Grid->SetDataSource(&fonte);
    listagem = ui::Create<TF_Listagem5>(&app);
  }
  // Only the listing and the window are freed here; the grid was created with the window as its
  // owner.
  void TearDown() override {
    listagem->Free();
    janela->Free();
  }
  // The T_ prefix keeps a title apart from its field name, so a test that mixed up the two would
  // fail.
  void Colunas(const std::vector<std::pair<const char*, int>>& colunas) {
    for (auto [campo, largura] : colunas) Grid->AddColumn(campo, std::string("T_") + campo, largura);
  }
  double Esquerda(const report::Printable* p) const { return p->left; }

  data::MemDataSet ds;
  data::DataSource fonte;
  ui::Form* janela;
  ui::DBGrid* Grid;
  TF_Listagem5* listagem;
};

TEST_F(Listagem5Test, AWideGridTurnsTheListingLandscapeOnceAndLeavesOutWhatStillDoesNotFit) {
  // Portrait holds 718 pixels, landscape 1047. The fourth column ends at
  // 831 and turns the page; the fifth ends beyond the landscape page and is
  // left out; the sixth, narrower, takes its place; the seventh is left out.
  Colunas({{"CODIGO", 200}, {"PRODUTO", 200}, {"PESO", 200}, {"DATA", 200}, {"LOTE", 210}, {"OBS", 150},
           {"CAIXAS", 400}});
  // Taken before CriaRelatorio, which moves the footer; the distance can only be checked against
  // these old positions.
  const double rodape[] = {listagem->QRLabel5->left, listagem->QRSysData1->left, listagem->QRLabel6->left,
                           listagem->QRSysData2->left};
  listagem->CriaRelatorio(*Grid);

  EXPECT_EQ(listagem->QuickRep1.page.orientation, report::Orientation::Landscape);
  EXPECT_EQ(Titulos(*listagem->ColumnHeaderBand1),
            (std::vector<std::string>{"T_CODIGO", "T_PRODUTO", "T_PESO", "T_DATA", "T_OBS"}));
  EXPECT_EQ(CamposDaBanda(*listagem->DetailBand1), (std::vector<std::string>{"CODIGO", "PRODUTO", "PESO", "DATA", "OBS"}));
  // Entry i of both bands belongs to the same column, because a column that does not fit is taken
  // out of both. OBS is therefore entry 4 although it is the sixth column of the grid.
  const auto& titulos = listagem->ColumnHeaderBand1->Printables();
  const auto& dados = listagem->DetailBand1->Printables();
  // Left edges in pixels: 1, then the width of 200 and the gap of 10 each time. LOTE would have
  // run from 841 to 1051 and is dropped, so OBS starts at the same 841 and ends at 991. CAIXAS
  // would then end at 1401.
  const double esperado[] = {1, 211, 421, 631, 841};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(titulos[i]->left, PixelsToMm(esperado[i]), 1e-9);
    EXPECT_DOUBLE_EQ(dados[i]->left, titulos[i]->left);
    EXPECT_DOUBLE_EQ(dados[i]->width, titulos[i]->width);
  }
  // 150 is the width of OBS; 210 here would mean that LOTE had kept its place.
  EXPECT_NEAR(titulos[4]->width, PixelsToMm(150), 1e-9);
  // The footer moved once, by 328 pixels.
  const report::Printable* movidos[] = {listagem->QRLabel5, listagem->QRSysData1, listagem->QRLabel6,
                                        listagem->QRSysData2};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(movidos[i]->name);
    EXPECT_NEAR(movidos[i]->left, rodape[i] + PixelsToMm(328), 1e-9);
    EXPECT_LE(movidos[i]->left + movidos[i]->width, listagem->QuickRep1.PrintableWidth());
  }

  report::Document doc = listagem->QuickRep1.Prepare();
  ASSERT_EQ(doc.pages.size(), 1u);
  // 297 mm is the long side of A4, so the prepared page was turned as well as the page setup.
  EXPECT_DOUBLE_EQ(doc.pages[0].width, 297);
  // "segunda" is the OBS value and "L2" the LOTE value of the second row: the column that took the
  // free place is printed and the dropped one is not.
  EXPECT_TRUE(report::testing::FindText(doc.pages[0], "T_OBS"));
  EXPECT_TRUE(report::testing::FindText(doc.pages[0], "segunda"));
  EXPECT_FALSE(report::testing::FindText(doc.pages[0], "L2"));
}

// The columns end at 65, 375 and 465 pixels, all within a portrait page, so neither the page nor
// the footer may change.
TEST_F(Listagem5Test, AGridThatFitsStaysPortrait) {
  Colunas({{"CODIGO", 64}, {"PRODUTO", 300}, {"PESO", 80}});
  const double rodape = listagem->QRSysData2->left;
  listagem->CriaRelatorio(*Grid);
  EXPECT_EQ(listagem->QuickRep1.page.orientation, report::Orientation::Portrait);
  EXPECT_EQ(CamposDaBanda(*listagem->DetailBand1).size(), 3u);
  EXPECT_DOUBLE_EQ(listagem->QRSysData2->left, rodape);
}

// The data grid ignores Visible when it builds a listing, unlike the banded view, whose hidden
// columns are left out.
TEST_F(Listagem5Test, TheDataGridListsHiddenColumnsToo) {
  Colunas({{"CODIGO", 64}, {"PRODUTO", 64}});
  Grid->Columns(1).Visible = false;
  listagem->CriaRelatorio(*Grid);
  EXPECT_EQ(CamposDaBanda(*listagem->DetailBand1), (std::vector<std::string>{"CODIGO", "PRODUTO"}));
}

// Six columns of 40 pixels end at 291, so none is dropped and index i means the same column in the
// table and in all four bands. SEM_CAMPO names no field of the dataset; it still gets a title and
// a value, both left-aligned.
TEST_F(Listagem5Test, NumbersAreRightAlignedAndTheGridPacksViewsAlsoTextAndDateTime) {
  struct Linha {
    const char* campo;
    bool direita_grade;  // data grid
    bool direita_view;   // grid-pack views
  };
  const Linha tabela[] = {
      {"CODIGO", true, true},   // integer
      {"CAIXAS", true, true},   // small integer
      {"PESO", true, true},     // float
      {"PRODUTO", false, true}, // string
      {"DATA", false, true},    // date and time
      {"SEM_CAMPO", false, false},
  };
  for (const Linha& l : tabela) Grid->AddColumn(l.campo, l.campo, 40);
  listagem->CriaRelatorio(*Grid);

  auto* controle = ui::New<ui::GridControl>(janela, "cxGrid1", janela);
  auto* view = ui::New<ui::DBTableView>(janela, "cxGridTV");
  controle->SetView(view);
  view->SetDataSource(&fonte);
  for (const Linha& l : tabela) {
    auto* c = ui::New<ui::TableViewColumn>(janela, std::string("cx") + l.campo);
    c->FieldName = l.campo;
    c->Caption = l.campo;
    c->Width = 40;
    c->SetView(view);
  }
  // The view needs a listing of its own: the layout adds to what the bands already hold, so a
  // second build on the first listing would shift every index.
  auto* outra = ui::Create<TF_Listagem5>(&app);
  outra->CriaRelatorio(*view);

  for (size_t i = 0; i < std::size(tabela); ++i) {
    SCOPED_TRACE(tabela[i].campo);
    // Titles and values are both text printables, so one cast serves the header and the detail
    // band.
    auto alinhamento = [i](TF_Listagem5*, report::Band* b) {
      return static_cast<const report::TextPrintable&>(*b->Printables()[i]).alignment;
    };
    const report::Align grade = tabela[i].direita_grade ? report::Align::Right : report::Align::Left;
    const report::Align pacote = tabela[i].direita_view ? report::Align::Right : report::Align::Left;
    EXPECT_EQ(alinhamento(listagem, listagem->ColumnHeaderBand1), grade);
    EXPECT_EQ(alinhamento(listagem, listagem->DetailBand1), grade);
    EXPECT_EQ(alinhamento(outra, outra->ColumnHeaderBand1), pacote);
    EXPECT_EQ(alinhamento(outra, outra->DetailBand1), pacote);
    const auto& titulo = static_cast<const report::Label&>(*listagem->ColumnHeaderBand1->Printables()[i]);
    EXPECT_TRUE(titulo.font.bold);
    EXPECT_FALSE(titulo.auto_size);
    EXPECT_TRUE(titulo.transparent);
  }
  outra->Free();
}

// The columns are created in the order PESO, CODIGO, LOTE, PRODUTO, but PESO sits in the second
// band. The listing must follow the bands, so CODIGO and PRODUTO come first, and LOTE is missing
// because it is hidden.
TEST_F(Listagem5Test, TheBandedViewListsItsVisibleColumnsInBandOrder) {
  auto* controle = ui::New<ui::GridControl>(janela, "cxGrid2", janela);
  auto* view = ui::New<ui::DBBandedTableView>(janela, "cxGridBandTV");
  controle->SetView(view);
  view->AddBand("Produto");
  view->AddBand("Pesagem");
  view->SetDataSource(&fonte);
  auto coluna = [&](const char* nome, const char* campo, int banda, bool visivel) {
    auto* c = ui::New<ui::TableViewColumn>(janela, nome);
    c->FieldName = campo;
    c->Caption = std::string("C_") + campo;
    c->BandIndex = banda;
    c->Visible = visivel;
    c->SetView(view);
  };
  coluna("cxPeso", "PESO", 1, true);
  coluna("cxCodigo", "CODIGO", 0, true);
  coluna("cxLote", "LOTE", 0, false);
  coluna("cxProduto", "PRODUTO", 0, true);
  listagem->CriaRelatorio(*view);
  EXPECT_EQ(CamposDaBanda(*listagem->DetailBand1), (std::vector<std::string>{"CODIGO", "PRODUTO", "PESO"}));
  EXPECT_EQ(Titulos(*listagem->ColumnHeaderBand1), (std::vector<std::string>{"C_CODIGO", "C_PRODUTO", "C_PESO"}));
}

// The grid keeps its column and loses only its data source, so the empty bands come from the
// missing dataset and not from an empty column list. The report's source stays null too.
TEST_F(Listagem5Test, AGridWithoutADatasetBuildsNothing) {
  Colunas({{"CODIGO", 64}});
  Grid->SetDataSource(nullptr);
  listagem->CriaRelatorio(*Grid);
  EXPECT_TRUE(listagem->ColumnHeaderBand1->Printables().empty());
  EXPECT_TRUE(listagem->DetailBand1->Printables().empty());
  EXPECT_EQ(listagem->QuickRep1.source, nullptr);
}

TEST_F(Listagem5Test, TheListingsBaseKeepsItsTitleAndLeavesOutBothLines) {
  EXPECT_EQ(listagem->QuickRep1.title, "Visualização");
  EXPECT_EQ(listagem->QRLabel1->caption, "Título do Relatório");
  EXPECT_EQ(listagem->QRLabel1->alignment, report::Align::Right);
  EXPECT_TRUE(listagem->QuickRep1.print_if_empty);
  EXPECT_FALSE(listagem->QRShape1->visible);
  EXPECT_FALSE(listagem->QRShape2->visible);
  // A plain base report next to the listing shows that the two lines are hidden by the listing
  // alone and stay visible in its base.
  auto* base = ui::Create<TF_Relatorio_Default5>(&app);
  EXPECT_TRUE(base->QRShape1->visible);
  EXPECT_TRUE(base->QRShape2->visible);
  const report::PageSetup& p = base->QuickRep1.page;
  EXPECT_EQ(p.orientation, report::Orientation::Portrait);
  EXPECT_DOUBLE_EQ(p.paper.width, 210);
  EXPECT_DOUBLE_EQ(p.margins.left, 10);
  EXPECT_DOUBLE_EQ(p.margins.bottom, 10);
  // Printed even without rows: one page with the header and the footer.
  report::Document vazio = base->QuickRep1.Prepare();
  ASSERT_EQ(vazio.pages.size(), 1u);
  EXPECT_TRUE(report::testing::FindText(vazio.pages[0], "Título do Relatório"));
  EXPECT_TRUE(report::testing::FindText(vazio.pages[0], "Pag.:"));
  base->Free();
}

// Follows the data through to the file: 12.5 and 1.25 must appear with a decimal comma, as "12,5"
// and "1,25". The report's title is set after the columns are built and before Prepare, which puts
// it on the page.
TEST_F(Listagem5Test, TheListingsPdfHoldsItsTitlesAndRows) {
  Colunas({{"CODIGO", 64}, {"PRODUTO", 160}, {"PESO", 80}});
  listagem->CriaRelatorio(*Grid);
  listagem->QRLabel1->caption = "Listagem Produtos";
  const std::string pdf = pasta.File("listagem.pdf");
  report::WritePdf(listagem->QuickRep1.Prepare(), pdf);
  const std::string texto = relatorios::testing::TextoDoPdf(pdf);
  for (const char* esperado : {"Listagem Produtos", "T_CODIGO", "T_PRODUTO", "T_PESO", "101", "Costela Bovina",
                               "12,5", "102", "Picanha", "1,25", "Emissão:", "Pag.:"}) {
    SCOPED_TRACE(esperado);
    EXPECT_NE(texto.find(esperado), std::string::npos) << texto;
  }
}

// The file name and the steps for the window are registered first, because the preview opens,
// saves and is closed with Escape inside the call to Preview.
TEST_F(Listagem5Test, ThePreviewOpensMaximisedOnTheWholePageDrawsItAndSavesItAsPdf) {
  Colunas({{"CODIGO", 64}, {"PRODUTO", 160}});
  listagem->CriaRelatorio(*Grid);
  const std::string png = pasta.File("pagina1.png");
  const std::string pdf = pasta.File("salvo.pdf");
  driver.AnswerFile(pdf);
  driver.OnForm("F_Preview", [&](ui::Operator& op) {
    auto& p = static_cast<TF_VisualizaRelatorio&>(op.Window());
    EXPECT_EQ(p.SaveDialog1->DefaultExt(), "pdf");
    EXPECT_EQ(p.WindowState(), ui::WindowState::Maximized);
    EXPECT_EQ(p.AdrockComboBox1->Text(), "Página Inteira");
    EXPECT_EQ(p.ppViewer1->ZoomSetting(), ZoomType::WholePage);
    EXPECT_EQ(p.ppViewer1->PageCount(), 1);
    p.ppViewer1->WriteCurrentPagePng(png);
    op.Click("B_Salvar");
    op.Press(ui::VK_ESCAPE);
  });
  listagem->Preview();
  driver.Finish();
  // Picanha is in the second row, so the file saved from the preview holds the data and not just
  // the titles.
  EXPECT_NE(relatorios::testing::TextoDoPdf(pdf).find("Picanha"), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(png));
  // A PNG file starts with one byte that is not text, followed by the letters PNG, hence the three
  // characters from position 1.
  EXPECT_EQ(relatorios::testing::LeArquivo(png).substr(1, 3), "PNG");
  // Pending messages are run before the look-up, since a window released on closing can remain a
  // component of its owner until then.
  app.ProcessMessages();
  EXPECT_EQ(listagem->FindComponent("F_Preview"), nullptr);
}

}  // namespace
