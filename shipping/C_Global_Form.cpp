/*
 * Gives a window its caption, border and position, then takes a ready tool panel from PainelAntigo
 * and keeps its parts in the form's own fields for descendants to use.
 */
#include "shipping/C_Global_Form.h"

#include "forms/base/Bases5.h"

PainelFerramentas PainelAntigo(ui::Form* form, int largura, int altura) {
  PainelFerramentas p = CriaPainelFerramentas(form, largura, altura);
  // Set after creation, these heights replace the panel's own.
  p.Panel_ToolBar->Height = 37;
  p.Panel_TopToolBar->Height = 5;
  p.Bevel_Panel->Height = 3;
  return p;
}

TF_Global_Form::TF_Global_Form(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Global_Form");
  Caption = "<Inserir um Título>";
  BorderStyle = ui::BorderStyle::Single;
  Position = ui::FormPosition::ScreenCenter;
  const PainelFerramentas p = PainelAntigo(this, 70, 26);
  Panel_ToolBar = p.Panel_ToolBar;
  Panel_TopToolBar = p.Panel_TopToolBar;
  ToolBar1 = p.ToolBar1;
  Bevel_Panel = p.Bevel_Panel;
}

void TF_Global_Form::B_SairClick(ui::Component*) { Close(); }
