// What the shipping library's password dialogs (TF_Login_Aprovacao,
// TF_Verifica_Senha, TF_ExpedicaoLogin) share: the form with its user and
// password edits and the check database, and the password check of their OK
// button. The check opens a short session under the typed user through
// VerificaSenha; the password is never compared or kept.
//
// Usuario shows every letter in capitals; Senha shows "*" and turns every
// letter into lower case as it is typed (and when set by code).
//
// User-interface thread only; needs the loaded library and its data module.
#pragma once

#include <string_view>

#include "platform/data/database.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_Filter.h"

class TDialogoSenha : public TFilter {
  // Before Database_Login, which registers there: the check session stays
  // out of the library's database names.
  data::DatabaseRegistry registry_;

 public:
  std::string_view ClassName() const override { return "TDialogoSenha"; }

  ui::Image* Image1;
  ui::Label* Label1;  // "Digite o nome do usuário e a senha"
  ui::Label* Label2;
  ui::Label* Label3;
  ui::Edit* Usuario;
  ui::Edit* Senha;
  data::Database Database_Login;  // the check session only

  bool Conectou = false;  // the last check succeeded

  // The typed user name in capitals.
  virtual void UsuarioExit(ui::Component* sender);

  // Checks the typed password and sets Conectou. Refused (wrong password,
  // unknown user, server out of reach, all alike): the error "Senha e
  // usuário não combinam !" and the focus back in Senha.
  bool Verifica();

 protected:
  // `base`: the check database's name; `usuario`, `senha`: the captions of
  // the edits' labels.
  TDialogoSenha(ui::Component* owner, std::string_view base, std::string_view usuario, std::string_view senha);
  ~TDialogoSenha() override;
};
