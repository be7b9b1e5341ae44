// The reception list window, which the host opens through
// Ex_F_Recepcao_Produto: made by each call into `F_Recepcao_Produto`, owned
// by the library's application object. This is the window as the host
// protocol needs it: the exit button closes it, and the password dialog
// reports a successful check in `vLoginConectou`. The list itself comes with
// the window's own work.
#pragma once

#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TF_Recepcao_Produto : public ui::Form {
 public:
  explicit TF_Recepcao_Produto(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Recepcao_Produto"; }

  ui::Button* B_Sair;

  // Set by the password dialog when the typed password was right.
  bool vLoginConectou = false;

  void B_SairClick(ui::Component* sender);
};

extern ui::Ref<TF_Recepcao_Produto> F_Recepcao_Produto;
