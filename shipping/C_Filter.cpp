/*
 * Builds the older OK and Cancel dialog and routes its buttons and key presses to virtual
 * handlers, so a descendant changes what they do by overriding them.
 */
#include "shipping/C_Filter.h"

#include "forms/base/Bases5.h"
#include "shipping/C_Global_Form.h"

TFilter::TFilter(ui::Component* owner) : ui::Form(owner) {
  SetName("Filter");
  Caption = "Filter";
  BorderStyle = ui::BorderStyle::Single;
  Position = ui::FormPosition::ScreenCenter;
  // Lets the form see a key before the focused control does; FormKeyPress needs that to turn Enter
  // into a move.
  KeyPreview = true;
  const PainelFerramentas p = PainelAntigo(this, 67, 25);
  Panel_ToolBar = p.Panel_ToolBar;
  Panel_TopToolBar = p.Panel_TopToolBar;
  ToolBar1 = p.ToolBar1;
  Bevel_Panel = p.Bevel_Panel;
  B_OK = CriaBotao(this, "B_OK", ToolBar1, "&OK", "");
  B_Cancela = CriaBotao(this, "B_Cancela", ToolBar1, "&Cancela", "");

  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  B_Cancela->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
}

void TFilter::B_OKClick(ui::Component*) { Close(); }

void TFilter::B_CancelaClick(ui::Component*) { Close(); }

void TFilter::FormKeyPress(ui::Component*, char32_t& key) { EnterAvanca(*this, key, true); }
