/*
 * Asks for the current user's password and lets the approval check decide. Events only press the
 * dialog's buttons, so typing and clicking end in the same B_OKClick.
 */
#include "shipping/U_ExpedicaoLogin.h"

#include "core/U_Morvo.h"
#include "platform/ui/keys.h"
#include "shipping/U_Login_Aprovacao.h"

ui::Ref<TF_ExpedicaoLogin> F_ExpedicaoLogin;

TF_ExpedicaoLogin::TF_ExpedicaoLogin(ui::Component* owner)
    : TDialogoSenha(owner, "Database_Login", "&Usuário", "&Senha") {
  SetName("F_ExpedicaoLogin");
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { FormKeyDown(s, key, shift); };
  Senha->OnExit = [this](ui::Component* s) { SenhaExit(s); };
}

void TF_ExpedicaoLogin::FormShow(ui::Component*) {
  Usuario->Text = UsuarioAtual();
  Senha->SetFocus();
  // Cleared on each showing, so Conectou never carries over an earlier success.
  Conectou = false;
}

void TF_ExpedicaoLogin::SenhaExit(ui::Component*) {
  // An empty password is left without any check.
  if (!Senha->Text().empty()) B_OK->Click();
}

void TF_ExpedicaoLogin::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_ESCAPE) B_Cancela->Click();
}

void TF_ExpedicaoLogin::B_OKClick(ui::Component*) { VerificaAprovacao(*this, Current_User, Codigo_User); }
