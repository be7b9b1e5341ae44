// TFilter5: the OK/Cancel dialog, base of the system's small dialogs. It
// stands alone under ui::Form, with the same white tool panel as the plain
// windows holding SpeedButton2 "&OK" and SpeedButton1 "&Cancela".
//
// Both buttons first take the focus away from the active control (so that
// its entry is finished; a refusal there keeps the dialog open), then end
// the dialog with OK or Cancel. Enter, seen first through key preview,
// moves the focus on from every control but a data grid, memos included,
// and ignores an error of that move; a data grid goes to its next column,
// the first after the last.
//
// Handlers are virtual; a descendant's override calls the base's first.
#pragma once

#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/translation.h"

class TFilter5 : public ui::Form {
 public:
  explicit TFilter5(ui::Component* owner);
  std::string_view ClassName() const override { return "TFilter5"; }

  ui::Panel* Panel_ToolBar;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* SpeedButton2;
  ui::SpeedButton* SpeedButton1;
  ui::TextTable* siLang_Filter5;

  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  virtual void SpeedButton2Click(ui::Component* sender);  // OK
  virtual void SpeedButton1Click(ui::Component* sender);  // Cancel

  // Puts the texts of the dispatcher's language in, then the create event.
  void AfterConstruction() override;

 private:
  bool idioma_ligado_ = false;
};
