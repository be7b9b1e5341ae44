/*
 * Checks translation through real forms and controls: texts applied by a table, a language change
 * carried from the dispatcher to its tables, and grid texts read through a localizer. Each test
 * builds its components on the fixture's application, loads the texts, changes the language and
 * reads back captions or looked-up strings. GridText finds the localizer through that same
 * application, so in the last test the order of activation and lookup matters.
 */
#include "platform/ui/translation.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

class TranslationTest : public testing::UiTest {};

TEST_F(TranslationTest, TableAppliesTextsOfItsLanguageToNamedComponents) {
  auto* form = Create<Form>(&app);
  form->SetName("F_EntryGrid5");
  auto* novo = New<ToolButton>(form, "B_Novo", form);
  auto* menu = New<MenuItem>(form, "Novo1");
  auto* grid = New<DataGrid>(form, "DBGrid1", form);
  grid->AddColumn("ID", "Código");
  auto* rg = New<RadioGroup>(form, "rgTipo", form);
  rg->Items().SetText("Leitor\r\nBalança");
  rg->ItemIndex = 1;
  auto* table = New<TextTable>(form, "siLang_F_EntryGrid5");
  table->AddText("B_Novo", "Caption", {"&Novo", "&Nuevo", "&New"});
  table->AddText("Novo1", "Caption", {"&Novo", "&Nuevo", ""});  // no English: the first language's
  table->AddText("DBGrid1", "Columns[0].Title.Caption", {"Código", "Código", "Code"});
  table->AddText("rgTipo", "Items", {"Leitor\r\nBalança", "Lector\r\nBalanza", "Reader\r\nScale"});
  table->AddText("B_Sumiu", "Caption", {"a", "b", "c"});  // no such component: passed over
  table->AddText("", "Caption", {"Listagem", "Listado", "Listing"});
  table->AddString("IDS_0", {"Listagem ", "Listado", "Report"});
  // AddText only stores the rows; this call is what writes them into the components.
  table->SetActiveLanguage(3);
  EXPECT_EQ(novo->Caption(), "&New");
  EXPECT_EQ(menu->Caption(), "&Novo");
  EXPECT_EQ(grid->Columns(0).TitleCaption(), "Code");
  EXPECT_EQ(rg->Items()[1], "Scale");
  EXPECT_EQ(rg->ItemIndex, 1);  // the choice survives the new texts
  EXPECT_EQ(form->Caption(), "Listing");
  EXPECT_EQ(table->GetText("ids_0"), "Report");
  EXPECT_EQ(table->GetText("IDS_1"), "");
  table->SetActiveLanguage(0);  // below the range: the first
  EXPECT_EQ(novo->Caption(), "&Novo");
  EXPECT_EQ(table->GetTextOrDefault("IDS_0", "x"), "Listagem ");
}

TEST_F(TranslationTest, DispatcherReachesOnlyTablesStillAlive) {
  LanguageDispatcher dispatcher(&app);
  EXPECT_EQ(dispatcher.Languages(), (std::vector<std::string>{"Portuguese", "Spanish", "English"}));
  auto* a = Create<Form>(&app);
  auto* b = Create<Form>(&app);
  auto* ta = New<TextTable>(a, "T");
  auto* tb = New<TextTable>(b, "T");
  ta->AddText("", "Caption", {"A", "A es"});
  tb->AddText("", "Caption", {"B", "B es"});
  ta->SetDispatcher(&dispatcher);
  tb->SetDispatcher(&dispatcher);
  int changes = 0;
  dispatcher.OnChangeLanguage = [&](Component*) { ++changes; };
  // Freeing the form leaves the dispatcher's reference to tb empty, and the next language change
  // drops it before walking the tables.
  b->Free();
  dispatcher.SetActiveLanguage(2);
  EXPECT_EQ(a->Caption(), "A es");
  EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
  ta->SetDispatcher(nullptr);  // unbound: stays as it is
  dispatcher.SetActiveLanguage(1);
  EXPECT_EQ(a->Caption(), "A es");
  dispatcher.SetActiveLanguage(-3);
  EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
  // SetActiveLanguage ran three times; the call with -3 counts too, although the language was
  // already 1.
  EXPECT_EQ(changes, 3);
}

TEST_F(TranslationTest, LocalizerReadsLanguagesFromItsFileAndClampsTheIndex) {
  // The process id keeps test runs going on at the same time from sharing one file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("traducao_" + std::to_string(getpid()) + ".ini")).string();
  // \xEA and \xF1 stand here as single bytes, which is not UTF-8, yet the names are expected back
  // as UTF-8, so this also covers the conversion on reading.
  std::ofstream(path) << "[Portugu\xEAs (Brasil)]\r\nGridNoDataInfoText=<Nenhum dado>\r\nDateEditToday=Hoje\r\n"
                         "[Espa\xF1ol]\r\nGridNoDataInfoText=<Sin datos>\r\n";
  GridLocalizer loc(&app);
  EXPECT_EQ(GridText(grid_text::kNoData), "<No data to display>");
  loc.LoadFromFile(path);
  // The texts are in memory by now, so the file can go; its path serves below as the missing one.
  std::filesystem::remove(path);
  EXPECT_EQ(loc.Languages(), (std::vector<std::string>{"Português (Brasil)", "Español"}));
  loc.SetLanguageIndex(1);
  loc.SetActive(true);
  EXPECT_EQ(app.Localizer(), &loc);
  EXPECT_EQ(GridText(grid_text::kNoData), "<Sin datos>");
  EXPECT_EQ(GridText(grid_text::kDateToday), "Today");  // not in that language: built in
  // Two languages make 1 the last index, so 5 is clamped to it.
  loc.SetLanguageIndex(5);
  EXPECT_EQ(loc.LanguageIndex(), 1);
  loc.SetLanguageIndex(0);
  EXPECT_EQ(GridText(grid_text::kDateToday), "Hoje");
  loc.SetActive(false);
  EXPECT_EQ(GridText(grid_text::kNoData), "<No data to display>");

  GridLocalizer missing(&app);
  missing.LoadFromFile(path);  // gone: nothing loaded, no error
  EXPECT_TRUE(missing.Languages().empty());
  // With no languages both bounds are 0, so 1 becomes 0.
  missing.SetLanguageIndex(1);
  EXPECT_EQ(missing.LanguageIndex(), 0);
}

}  // namespace
}  // namespace ui
