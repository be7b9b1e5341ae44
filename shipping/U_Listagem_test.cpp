// The older report bases: the listing's layout over column widths, the
// logo read once per report, nothing for an empty dataset, and the report
// window's guard, permission and Enter rules.
#include "shipping/U_Listagem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/base/C_Relatorio_Default5.h"
#include "forms/base/relatorios_test_support.h"
#include "platform/data/data_source.h"
#include "platform/report/picture.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "shipping/C_Print_Form.h"

namespace {

using relatorios::testing::Carrega;
using report::PixelsToMm;
using rtl::Variant;
using FT = data::FieldType;

// Feeds a one-row dataset through fonte into Grid. The tests add the columns they need and build
// listagem from that grid.
class ListagemTest : public relatorios::testing::RelatorioTest {
 protected:
  void SetUp() override {
    Carrega(ds, {{"A", FT::Integer}, {"B", FT::String, 20}, {"C", FT::String, 20}, {"D", FT::String, 20}},
            {{Variant(1), Variant("um"), Variant("x"), Variant("y")}});
    fonte.SetDataSet(&ds);
    janela = ui::New<ui::Form>(&app, "F_Lista");
    Grid = ui::New<ui::DBGrid>(janela, "Grid", janela);
    Grid->SetDataSource(&fonte);
    listagem = ui::Create<TF_Listagem>(&app);
    // Counts how often the logo is asked for and answers with a single pixel, so no real image is
    // needed.
    DefineFonteLogotipo([this]() -> std::shared_ptr<const report::Picture> {
      ++leituras;
      return std::make_shared<report::Picture>(1, 1, std::vector<uint32_t>{0xFF00FF00});
    });
  }
  void TearDown() override {
    // The logo source captures this fixture and must be withdrawn before it goes. The listing is
    // freed ahead of the window with its grid, and ds, being a member, outlives both.
    DefineFonteLogotipo(nullptr);
    listagem->Free();
    janela->Free();
  }

  data::MemDataSet ds;
  data::DataSource fonte;
  ui::Form* janela;
  ui::DBGrid* Grid;
  TF_Listagem* listagem;
  int leituras = 0;
};

// Names the fields on a band in the order they were placed; printables that are not data texts are
// passed over.
std::vector<std::string> Campos(const report::Band& band) {
  std::vector<std::string> c;
  for (const auto& p : band.Printables())
    if (auto* d = dynamic_cast<const report::DataText*>(p.get())) c.push_back(d->field);
  return c;
}

TEST_F(ListagemTest, ColumnsThatFitKeepPortraitTooWideTurnsLandscapeOnceStillTooWideLeavesOut) {
  // Portrait holds 718 pixels, landscape 1047; columns stand 10 apart from 1.
  struct Caso {
    const char* nome;
    std::vector<int> larguras;  // columns A, B, C, D in order
    bool paisagem;
    std::vector<std::string> campos;
  };
  // A column fits when its right edge stays on the page. The first case ends at
  // 1+100+10+200+10+300+10+80 = 711, within 718. Two of 400 end at 811, which needs landscape. Two
  // of 500 end at 1011, so a third of 300 would run from 1021 to 1321 and is dropped. It takes up
  // no room: the column of 20 starts at 1021 and ends at 1041, within 1047.
  const Caso casos[] = {
      {"all fit on portrait", {100, 200, 300, 80}, false, {"A", "B", "C", "D"}},
      {"the second passes portrait", {400, 400}, true, {"A", "B"}},
      {"the last ones pass landscape", {500, 500, 300, 300}, true, {"A", "B"}},
      {"a narrow column after a dropped one still fits", {500, 500, 300, 20}, true, {"A", "B", "D"}},
  };
  const char* nomes[] = {"A", "B", "C", "D"};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Orientation and footer position stay with a report once changed, so each case starts from a
    // fresh listing.
    listagem->Free();
    listagem = ui::Create<TF_Listagem>(&app);
    Grid->ClearColumns();
    for (size_t i = 0; i < c.larguras.size(); ++i)
      Grid->AddColumn(nomes[i], std::string("T_") + nomes[i], c.larguras[i]);
    // Read before building, as the change to landscape moves the footer. The shift must be 328
    // pixels just once, also where several columns pass the page.
    const double rodape = listagem->QRLabel5->left;
    listagem->CriaRelatorio(*Grid);
    EXPECT_EQ(listagem->QuickRep1.page.orientation,
              c.paisagem ? report::Orientation::Landscape : report::Orientation::Portrait);
    EXPECT_DOUBLE_EQ(listagem->QRLabel5->left, rodape + (c.paisagem ? PixelsToMm(328) : 0));
    EXPECT_EQ(Campos(*listagem->DetailBand1), c.campos);
    EXPECT_EQ(listagem->ColumnHeaderBand1->Printables().size(), c.campos.size());
  }
}

// Title and data alignment are set apart: the first column has only its title to the right, the
// last only its data centred. Each must reach its own band without affecting the other.
TEST_F(ListagemTest, OnlyVisibleColumnsEachAlignedAsItsTitleAndItsColumn) {
  Grid->AddColumn("A", "Código", 60).TitleAlignment = ui::Alignment::Right;
  Grid->AddColumn("B", "Nome", 100).Visible = false;
  Grid->AddColumn("C", "Obs", 100).Alignment = ui::Alignment::Center;
  listagem->CriaRelatorio(*Grid);
  const auto& titulos = listagem->ColumnHeaderBand1->Printables();
  const auto& dados = listagem->DetailBand1->Printables();
  ASSERT_EQ(titulos.size(), 2u);
  ASSERT_EQ(dados.size(), 2u);
  auto* t0 = dynamic_cast<report::Label*>(titulos[0].get());
  auto* t1 = dynamic_cast<report::Label*>(titulos[1].get());
  auto* d0 = dynamic_cast<report::DataText*>(dados[0].get());
  auto* d1 = dynamic_cast<report::DataText*>(dados[1].get());
  EXPECT_EQ(t0->caption, "Código");
  EXPECT_TRUE(t0->font.bold);
  EXPECT_EQ(t0->alignment, report::Align::Right);
  EXPECT_EQ(d0->alignment, report::Align::Left);
  EXPECT_EQ(t1->caption, "Obs");
  EXPECT_EQ(t1->alignment, report::Align::Left);
  EXPECT_EQ(d1->alignment, report::Align::Center);
  EXPECT_DOUBLE_EQ(t0->left, PixelsToMm(1));
  // The hidden column leaves no gap. The third column starts at 71, right after the first; had the
  // hidden one kept its 100 pixels and spacing, it would start at 181.
  EXPECT_DOUBLE_EQ(t1->left, PixelsToMm(1 + 60 + 10));
  EXPECT_DOUBLE_EQ(d1->left, t1->left);
}

// Prepares the same report twice and expects a single call to the logo source, so the picture is
// kept between runs.
TEST_F(ListagemTest, TwoPrintsReadTheLogoOnceAndAnEmptyDatasetPrintsNothing) {
  Grid->AddColumn("B", "Nome", 100);
  listagem->CriaRelatorio(*Grid);
  EXPECT_EQ(listagem->QuickRep1.Prepare().pages.size(), 1u);
  EXPECT_EQ(listagem->QuickRep1.Prepare().pages.size(), 1u);
  EXPECT_EQ(leituras, 1);
  EXPECT_EQ(listagem->QRImage1->tag, 1);
  EXPECT_EQ(listagem->QRLabel4->caption, "Morvo - Sistemas Corporativos");
  EXPECT_EQ(listagem->QRLabel6->caption, "Página:");

  // Preparing has moved through the dataset, so the cursor is put back on the only row before it
  // is deleted.
  ds.First();
  ds.Delete();
  EXPECT_TRUE(listagem->QuickRep1.Prepare().pages.empty());

  // This grid never gets a data source, which is the case where CriaRelatorio returns early. A new
  // listing is used because the first already has printables.
  auto* sem_grade = ui::New<ui::DBGrid>(janela, "SemFonte", janela);
  auto* outra = ui::Create<TF_Listagem>(&app);
  outra->CriaRelatorio(*sem_grade);  // no dataset: nothing built
  EXPECT_TRUE(outra->DetailBand1->Printables().empty());
  outra->Free();
}

// A report window whose preview clicks again while it runs.
class TF_RelatorioTeste : public TF_Print_Form {
 public:
  // Two edits, so that Enter in the first has a next field to move to.
  explicit TF_RelatorioTeste(ui::Component* owner) : TF_Print_Form(owner) {
    SetName("F_RelatorioTeste");
    E_Data = ui::New<ui::Edit>(this, "E_Data", this);
    E_Fim = ui::New<ui::Edit>(this, "E_Fim", this);
  }
  // Clicks both buttons again from inside a running preview. The guard has to swallow these
  // clicks, otherwise the preview would call itself and the print counter would rise.
  void B_VisualizaClick(ui::Component* s) override {
    ++previas;
    EXPECT_TRUE(BotaoClicado());
    EXPECT_EQ(ActiveControl(), nullptr);  // the pending entry was finished
    B_Visualiza->Click();                 // a second click while preparing
    B_Imprime->Click();
    // Thrown while the guard is still set, so the test can see whether it is cleared on the way
    // out.
    if (falha) throw rtl::Exception("sem impressora");
  }
  void B_ImprimeClick(ui::Component*) override { ++impressoes; }
  ui::Edit* E_Data;
  ui::Edit* E_Fim;
  int previas = 0;
  int impressoes = 0;
  bool falha = false;
};

// The counters show which clicks got through. The first preview gives previas 1 and leaves
// impressoes at 0 despite the nested click; printing alone then makes it 1. After the failing
// preview another print must make it 2, which a guard left set would prevent.
TEST_F(ListagemTest, TheReportWindowRunsOneReportAtATimeAndClearsTheGuardOnFailure) {
  auto* r = ui::Create<TF_RelatorioTeste>(&app);
  driver.OnForm("F_RelatorioTeste", [&](ui::Operator& op) {
    EXPECT_TRUE(r->B_Visualiza->Enabled());
    EXPECT_TRUE(r->B_Imprime->Enabled());
    // Leaves the edit active, so the check inside the preview that no control is active has
    // something to prove.
    op.Type("E_Data", "01/03/2024");
    op.Click("B_Visualiza");
    EXPECT_EQ(r->previas, 1);
    EXPECT_EQ(r->impressoes, 0);
    EXPECT_FALSE(r->BotaoClicado());
    op.Click("B_Imprime");
    EXPECT_EQ(r->impressoes, 1);

    r->falha = true;
    // The message box adds a full stop to the text that was thrown.
    driver.ExpectMessage(ui::MsgDlgType::Error, "sem impressora.");
    op.Click("B_Visualiza");
    EXPECT_FALSE(r->BotaoClicado());
    op.Click("B_Imprime");
    EXPECT_EQ(r->impressoes, 2);

    op.Focus("E_Data");
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(r->ActiveControl(), r->E_Fim);
    op.Click("B_Sair");
  });
  r->ShowModal();
  driver.Finish();
  // Closing does not destroy the window, so its properties can still be read until Free().
  EXPECT_EQ(r->Caption(), "Relatorio");
  EXPECT_EQ(r->B_Visualiza->Hint(), "Exibe o relatório no vídeo");
  EXPECT_EQ(r->Visualiza1->ShortCut(), ui::MakeShortCut('L', ui::ssCtrl));
  r->Free();
}

}  // namespace
