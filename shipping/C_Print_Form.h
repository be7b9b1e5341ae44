// TF_Print_Form: the shipping library's older base of report-parameter
// windows (the shipping report derives from it).
//
// "&Visualiza" and "&Imprime" run what the descendant bound to them (by
// overriding B_VisualizaClick / B_ImprimeClick or binding OnClick in its
// constructor) behind the report windows' guard, set up when the window is
// made (GuardaBotoesRelatorio): the focus leaves the active control first,
// and while one of the two handlers runs further clicks do nothing. When
// the window shows, both buttons take the answer of the permission routine
// RetornaUm for "print" on the window's name.
//
// The pop-up menu's items are bound to nothing here. Key preview is on:
// Enter in a data grid goes to its next column (the first after the last);
// elsewhere it is swallowed and the focus moves on. Handlers are virtual; a
// descendant's override calls the base's first.
#pragma once

#include <string_view>

#include "forms/base/C_Print_Form5.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

class TF_Print_Form : public ui::Form {
 public:
  explicit TF_Print_Form(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Print_Form"; }

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::SpeedButton* B_Visualiza;
  ui::SpeedButton* B_Imprime;
  ui::ToolButton* ToolButton7;  // divider
  ui::SpeedButton* B_Sair;
  ui::PrintDialog* PrintDialog1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Visualiza1;
  ui::MenuItem* Imprime1;
  ui::MenuItem* N1;
  ui::MenuItem* Sair1;

  virtual void FormCreate(ui::Component* sender);
  virtual void FormShow(ui::Component* sender);
  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  // Empty: the descendants' reports.
  virtual void B_VisualizaClick(ui::Component* sender);
  virtual void B_ImprimeClick(ui::Component* sender);
  virtual void B_SairClick(ui::Component* sender);
  // Runs the printer dialog; no button of the base is bound to it.
  virtual void B_ConfiguraClick(ui::Component* sender);

  bool BotaoClicado() const { return guarda_.BotaoClicado; }

 private:
  GuardaBotoesRelatorio guarda_;
};
