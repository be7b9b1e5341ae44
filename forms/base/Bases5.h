// What the plain windows (TF_Global_Form5 and below) and the OK/Cancel
// dialog (TFilter5) share without sharing a class: the white tool panel at
// the top, its tool-bar buttons, the pop-up menus' items, the hourglass of
// their queries, the grid's Enter step and the language dispatcher their
// text tables follow.
#pragma once

#include <string_view>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/translation.h"

// The white tool panel: Panel_ToolBar at the top of `form`, its bottom line
// Bevel_Panel, the upper strip Panel_TopToolBar and the tool bar ToolBar1
// whose buttons are `largura` by `altura`. The components are the form's.
struct PainelFerramentas {
  ui::Panel* Panel_ToolBar;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
};
PainelFerramentas CriaPainelFerramentas(ui::Form* form, int largura, int altura);

// A button of ToolBar1, the size of the bar's buttons, picture above the
// caption.
ui::SpeedButton* CriaBotao(ui::Form* form, std::string_view nome, ui::ToolBar* barra, std::string_view titulo,
                           std::string_view dica);

// An item of `menu` owned by `form`, with its caption and short-cut.
ui::MenuItem* CriaItem(ui::Form* form, ui::PopupMenu* menu, std::string_view nome, std::string_view titulo,
                       ui::ShortCut atalho = ui::scNone);

// The hourglass on the current application's screen while an object lives;
// `depois` goes back however the work ends (the normal cursor unless the
// caller keeps the one it found).
class Ampulheta {
 public:
  explicit Ampulheta(ui::Cursor depois = ui::Cursor::Default);
  ~Ampulheta();
  Ampulheta(const Ampulheta&) = delete;
  Ampulheta& operator=(const Ampulheta&) = delete;

 private:
  ui::Application& app_;
  ui::Cursor depois_;
};

// Enter in a data grid: the next column, the first one after the last.
void ProximaColuna(ui::DataGrid& grade);

// The Enter rule of the windows: in a data grid the next column; in a memo a
// new line when `memo_quebra_linha` (the key is left alone); elsewhere the
// key is swallowed and the focus moves to the next control.
void EnterAvanca(ui::Form& janela, char32_t& key, bool memo_quebra_linha);

// The language dispatcher of the library: siLangDispatcher_Main of the data
// module DataModule_Library that the current application owns; null while
// there is none, and the windows then keep their Portuguese texts.
ui::LanguageDispatcher* DispatcherDaBiblioteca();
