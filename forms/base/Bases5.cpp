/*
 * Free-standing builders and helpers that keep no state of their own. The builders create a
 * component under the form's ownership, set its properties and hand back a plain pointer.
 * CriaPainelFerramentas has to run before CriaBotao, which takes its size from the tool bar it is
 * given. For the keyboard, EnterAvanca picks the rule by the type of the active control and leaves
 * grids to ProximaColuna.
 */
#include "forms/base/Bases5.h"

#include "platform/ui/application.h"
#include "platform/ui/edits.h"

// With `altura` 40 the panel is 52 high: the strip (4), the tool bar (44) and the bottom line (2)
// take 50 of it. A change to one of these heights has to be weighed against that sum.
PainelFerramentas CriaPainelFerramentas(ui::Form* form, int largura, int altura) {
  PainelFerramentas p{};
  p.Panel_ToolBar = ui::New<ui::Panel>(form, "Panel_ToolBar", form);
  p.Panel_ToolBar->Align = ui::Align::Top;
  p.Panel_ToolBar->Height = altura + 12;
  p.Panel_ToolBar->BevelOuter = ui::BevelCut::None;
  p.Panel_ToolBar->Color = ui::colors::White;

  p.Bevel_Panel = ui::New<ui::Bevel>(form, "Bevel_Panel", p.Panel_ToolBar);
  p.Bevel_Panel->Align = ui::Align::Bottom;
  p.Bevel_Panel->Height = 2;
  p.Bevel_Panel->Shape = ui::BevelShape::BottomLine;

  p.Panel_TopToolBar = ui::New<ui::Panel>(form, "Panel_TopToolBar", p.Panel_ToolBar);
  p.Panel_TopToolBar->Align = ui::Align::Top;
  p.Panel_TopToolBar->Height = 4;
  p.Panel_TopToolBar->BevelOuter = ui::BevelCut::None;
  p.Panel_TopToolBar->Color = ui::colors::White;

  p.ToolBar1 = ui::New<ui::ToolBar>(form, "ToolBar1", p.Panel_ToolBar);
  p.ToolBar1->Align = ui::Align::Top;
  p.ToolBar1->Height = altura + 4;
  p.ToolBar1->ButtonWidth = largura;
  p.ToolBar1->ButtonHeight = altura;
  p.ToolBar1->ShowCaptions = true;
  p.ToolBar1->Color = ui::colors::White;
  return p;
}

ui::SpeedButton* CriaBotao(ui::Form* form, std::string_view nome, ui::ToolBar* barra, std::string_view titulo,
                           std::string_view dica) {
  auto* b = ui::New<ui::SpeedButton>(form, nome, barra);
  b->Width = barra->ButtonWidth.Get();
  b->Height = barra->ButtonHeight.Get();
  b->Flat = true;
  b->Layout = ui::ButtonLayout::GlyphTop;
  b->Caption = std::string(titulo);
  b->Hint = std::string(dica);
  // An empty `dica` turns the hint off for this button.
  b->ShowHint = !dica.empty();
  return b;
}

ui::MenuItem* CriaItem(ui::Form* form, ui::PopupMenu* menu, std::string_view nome, std::string_view titulo,
                       ui::ShortCut atalho) {
  auto* item = ui::New<ui::MenuItem>(form, nome);
  item->Caption = std::string(titulo);
  item->ShortCut = atalho;
  menu->Add(item);
  return item;
}

// Keeps the application found here, so the destructor resets the cursor on the same one. `depois_`
// is not read from the screen: with nested objects, the inner one already ends the hourglass.
Ampulheta::Ampulheta(ui::Cursor depois) : app_(ui::Application::Current()), depois_(depois) {
  app_.Cursor = ui::Cursor::HourGlass;
}

Ampulheta::~Ampulheta() { app_.Cursor = depois_; }

void ProximaColuna(ui::DataGrid& grade) {
  // With three columns the index goes 0, 1, 2, 0. A grid without columns fails the test (0 is not
  // below -1) and gets 0.
  if (grade.SelectedIndex < grade.ColumnCount() - 1)
    grade.SelectedIndex = grade.SelectedIndex + 1;
  else
    grade.SelectedIndex = 0;
}

void EnterAvanca(ui::Form& janela, char32_t& key, bool memo_quebra_linha) {
  if (key != '\r') return;
  ui::WinControl* ativo = janela.ActiveControl();
  if (auto* grade = dynamic_cast<ui::DataGrid*>(ativo)) {
    // The key keeps its value here, unlike the last branch, which zeroes it.
    ProximaColuna(*grade);
    return;
  }
  if (memo_quebra_linha && dynamic_cast<ui::Memo*>(ativo)) return;
  key = 0;
  janela.SelectNext(ativo, true, true);
}

ui::LanguageDispatcher* DispatcherDaBiblioteca() {
  ui::Application* app = ui::Application::CurrentOrNull();
  if (!app) return nullptr;
  // Looked up by name on the application that owns the data module: the
  // core that makes the data module builds on these windows, not the other
  // way round.
  ui::Component* dm = app->FindComponent("DataModule_Library");
  // A component of that name but of another type gives null as well.
  return dm ? dynamic_cast<ui::LanguageDispatcher*>(dm->FindComponent("siLangDispatcher_Main")) : nullptr;
}
