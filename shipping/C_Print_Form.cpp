/*
 * Builds a report window in code and leaves its two report actions empty for a descendant to fill.
 * The constructor creates the controls and ties the form and button events to virtual handlers;
 * the creation event then hands the two report buttons to guarda_, so their OnClick must be in
 * place by that time. Each showing sets both buttons again from the print permission.
 */
#include "shipping/C_Print_Form.h"

#include "core/U_Morvo.h"
#include "forms/base/Bases5.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"
#include "shipping/C_Global_Form.h"

TF_Print_Form::TF_Print_Form(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Print_Form");
  Caption = "Relatorio";
  BorderStyle = ui::BorderStyle::Single;
  BorderIcons = ui::biSystemMenu;
  Position = ui::FormPosition::ScreenCenter;
  KeyPreview = true;
  // One helper makes the four parts; ToolBar1 has to be set before the buttons below, which are
  // created on it.
  const PainelFerramentas p = PainelAntigo(this, 70, 26);
  Panel_ToolBar = p.Panel_ToolBar;
  Panel_TopToolBar = p.Panel_TopToolBar;
  ToolBar1 = p.ToolBar1;
  Bevel_Panel = p.Bevel_Panel;

  B_Visualiza = CriaBotao(this, "B_Visualiza", ToolBar1, "&Visualiza", "Exibe o relatório no vídeo");
  B_Imprime = CriaBotao(this, "B_Imprime", ToolBar1, "&Imprime", "Imprime o relatório");
  ToolButton7 = ui::New<ui::ToolButton>(this, "ToolButton7", ToolBar1);
  ToolButton7->Style = ui::ToolButtonStyle::Divider;
  B_Sair = CriaBotao(this, "B_Sair", ToolBar1, "&Sair", "Fecha a tela");
  PrintDialog1 = ui::New<ui::PrintDialog>(this, "PrintDialog1");

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Visualiza1 = CriaItem(this, PopupMenu1, "Visualiza1", "&Visualiza", ui::MakeShortCut('L', ui::ssCtrl));
  Imprime1 = CriaItem(this, PopupMenu1, "Imprime1", "&Imprime", ui::MakeShortCut('P', ui::ssCtrl));
  N1 = CriaItem(this, PopupMenu1, "N1", "-");
  Sair1 = CriaItem(this, PopupMenu1, "Sair1", "&Sair", ui::VK_ESCAPE);
  SetPopupMenu(PopupMenu1);

  // Each lambda calls a virtual method when the event fires, not now, so a descendant's override
  // is reached although the base constructor does the binding.
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  B_Visualiza->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };
  B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
}

void TF_Print_Form::FormCreate(ui::Component*) {
  // Pending messages are handled first, before the guard takes over the buttons.
  ui::Application::Current().ProcessMessages();
  // The handlers bound by now are the descendant's: they run behind the guard.
  guarda_.Instala(*this, *B_Visualiza, *B_Imprime);
}

void TF_Print_Form::FormShow(ui::Component*) {
  // One right governs both buttons: without "print" the preview is withheld too. Name() is read at
  // the showing, so a descendant that sets its own name is asked about under that name.
  B_Imprime->Enabled = RetornaUm("print", Name());
  B_Visualiza->Enabled = RetornaUm("print", Name());
}

void TF_Print_Form::FormKeyPress(ui::Component*, char32_t& key) { EnterAvanca(*this, key, false); }

void TF_Print_Form::B_VisualizaClick(ui::Component*) {}

void TF_Print_Form::B_ImprimeClick(ui::Component*) {}

void TF_Print_Form::B_SairClick(ui::Component*) { Close(); }

void TF_Print_Form::B_ConfiguraClick(ui::Component*) { PrintDialog1->Execute(); }
