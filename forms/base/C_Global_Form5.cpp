/*
 * Sets the plain window's frame and position, and keeps the parts made by CriaPainelFerramentas in
 * public members for the descendants to build on.
 */
#include "forms/base/C_Global_Form5.h"

#include "forms/base/Bases5.h"

TF_Global_Form5::TF_Global_Form5(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Global_Form5");
  Caption = "<Inserir um Título>";
  BorderStyle = ui::BorderStyle::Single;
  Position = ui::FormPosition::ScreenCenter;
  const PainelFerramentas p = CriaPainelFerramentas(this, 70, 26);
  Panel_ToolBar = p.Panel_ToolBar;
  Bevel_Panel = p.Bevel_Panel;
  Panel_TopToolBar = p.Panel_TopToolBar;
  ToolBar1 = p.ToolBar1;
}
