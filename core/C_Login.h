// TCF_Login: the form of the password dialog, without its work: a picture,
// the caption line, the user and password edits and a pop-up menu whose
// items answer Enter and Esc. The OK and Cancel buttons of TFilter5 are
// bound to B_OkClick and B_CancelClick, which the dialog overrides; here they
// do nothing.
//
// Edit2 shows "*" for every character and turns letters into lower case as
// they are typed (and when set by code).
#pragma once

#include <string_view>

#include "forms/base/C_Filter5.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

class TCF_Login : public TFilter5 {
 public:
  explicit TCF_Login(ui::Component* owner);
  std::string_view ClassName() const override { return "TCF_Login"; }

  ui::Image* Image1;
  ui::Label* Label1;  // "Digite o nome e a Senha do Usuário"
  ui::Label* Label2;  // "Usuário"
  ui::Label* Label3;  // "Senha"
  ui::Edit* Edit1;    // user name
  ui::Edit* Edit2;    // password
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Ok1;      // Enter
  ui::MenuItem* Cancel1;  // Esc

  virtual void B_OkClick(ui::Component* sender);
  virtual void B_CancelClick(ui::Component* sender);
};
