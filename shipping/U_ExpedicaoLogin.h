// TF_ExpedicaoLogin: asks the operator's password again before shipping
// starts, when the configuration says so. The load-list window creates it
// through the application object into F_ExpedicaoLogin, shows it modally,
// reads Conectou and releases it.
//
// Leaving a filled-in Senha (Enter moves on, as in the base) checks the
// password; Esc is Cancela.
#pragma once

#include <string>
#include <string_view>

#include "shipping/C_DialogoSenha.h"

class TF_ExpedicaoLogin : public TDialogoSenha {
 public:
  explicit TF_ExpedicaoLogin(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ExpedicaoLogin"; }

  std::string Current_User;  // the shared session's user after a check; "" after a refusal
  int Codigo_User = 0;       // that user's id on the server

  // Usuario := the shared session's user; the focus in Senha; Conectou false.
  virtual void FormShow(ui::Component* sender);
  virtual void SenhaExit(ui::Component* sender);  // a filled-in password clicks B_OK
  virtual void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // The check of the approval dialog.
  void B_OKClick(ui::Component* sender) override;
};

extern ui::Ref<TF_ExpedicaoLogin> F_ExpedicaoLogin;
