// TF_Login_Aprovacao: approves the closing of a load list and the reversal
// of that closing by the password of the user who approves. The caller
// creates it into F_Login_Aprovacao, shows it modally, reads Conectou and
// the text of Usuario (the approving user), and releases it.
//
// Enter is OK and Esc is Cancela (the base's Enter-as-Tab is off).
#pragma once

#include <string>
#include <string_view>

#include "shipping/C_DialogoSenha.h"

class TF_Login_Aprovacao : public TDialogoSenha {
 public:
  explicit TF_Login_Aprovacao(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Login_Aprovacao"; }

  std::string Current_User;  // the shared session's user after a check; "" after a refusal
  int Codigo_User = 0;       // that user's id on the server

  // Usuario := the shared session's user; the focus in Senha; Conectou false.
  virtual void FormShow(ui::Component* sender);
  virtual void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // The check; accepted: Current_User, Codigo_User, and the dialog closes.
  void B_OKClick(ui::Component* sender) override;
  void BitBtn3Click(ui::Component* sender);  // the same check; bound to nothing
};

// The OK of the approval dialogs on `dialogo`: the check; accepted, the
// shared session's user and id go to `usuario` and `codigo` and the dialog
// closes; refused, `usuario` is emptied and the dialog stays open.
void VerificaAprovacao(TDialogoSenha& dialogo, std::string& usuario, int& codigo);

extern ui::Ref<TF_Login_Aprovacao> F_Login_Aprovacao;
