// TF_Global_Form5: the root of the plain windows. A centred window with a
// single border and, at the top, the white tool panel whose tool bar the
// descendants fill with their buttons. It has no code of its own.
#pragma once

#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TF_Global_Form5 : public ui::Form {
 public:
  explicit TF_Global_Form5(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Global_Form5"; }

  ui::Panel* Panel_ToolBar;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
};
