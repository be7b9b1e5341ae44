// TF_Single_Form: the older plain window with a "Sair" button, base of the
// load-list window, the shipping station and its side windows.
//
// Esc is the short-cut of Sair1 on the window's pop-up menu, which clicks
// B_Sair. Key preview is on, so FormKeyPress sees Enter before the
// controls: a data grid goes to its next column (the first after the last)
// and still gets the key; any other control, memos included, swallows it
// and hands the focus on in tab order.
//
// Handlers are virtual; a descendant's override calls the base's first.
#pragma once

#include <string_view>

#include "platform/ui/menus.h"
#include "shipping/C_Global_Form.h"

class TF_Single_Form : public TF_Global_Form {
 public:
  explicit TF_Single_Form(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Single_Form"; }

  ui::SpeedButton* B_Sair;
  ui::PopupMenu* PopupMenu3;
  ui::MenuItem* Sair1;

  // Lets what waits in the application's queue run first.
  virtual void FormCreate(ui::Component* sender);
  // Empty: the inherited steps of descendants.
  virtual void FormShow(ui::Component* sender);
  virtual void FormDestroy(ui::Component* sender);
  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  // The inherited close, then the window closes once more.
  void B_SairClick(ui::Component* sender) override;
  virtual void Sair1Click(ui::Component* sender);  // clicks B_Sair
};
