// TFilter: the older OK/Cancel dialog, base of the shipping library's
// re-login, plate, manual-shipping, approval and password dialogs.
//
// B_OK and B_Cancela both only close the dialog, which on a modal run ends
// it with Cancel: a descendant that accepts sets ModalResult to OK in its own
// handler. Key preview is on; Enter moves the focus to the next control, but
// a data grid goes to its next column (the first after the last) and a memo
// keeps the key for a new line.
//
// Handlers are virtual; a descendant's override calls the base's first.
#pragma once

#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TFilter : public ui::Form {
 public:
  explicit TFilter(ui::Component* owner);
  std::string_view ClassName() const override { return "TFilter"; }

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;

  virtual void B_OKClick(ui::Component* sender);
  virtual void B_CancelaClick(ui::Component* sender);
  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
};
