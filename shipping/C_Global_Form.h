// TF_Global_Form: the root of the shipping library's older plain windows. A
// centred window with a single border and the white tool panel at the top,
// whose tool bar the descendants fill.
#pragma once

#include <string_view>

#include "forms/base/Bases5.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TF_Global_Form : public ui::Form {
 public:
  explicit TF_Global_Form(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Global_Form"; }

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;

  // Closes the window; no button of this base is bound to it.
  virtual void B_SairClick(ui::Component* sender);
};

// The older generation's tool panel on `form`: 37 pixels high, a 5-pixel
// white strip at the top, a 3-pixel line at the bottom, buttons `largura` by
// `altura`.
PainelFerramentas PainelAntigo(ui::Form* form, int largura, int altura);
