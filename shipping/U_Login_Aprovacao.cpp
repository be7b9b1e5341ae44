/*
 * Asks for a user name and password to approve something and keeps who approved in Current_User
 * and Codigo_User. Enter and Escape click the buttons, and B_OKClick hands the check to
 * VerificaAprovacao.
 */
#include "shipping/U_Login_Aprovacao.h"

#include "core/U_Morvo.h"
#include "platform/ui/keys.h"

ui::Ref<TF_Login_Aprovacao> F_Login_Aprovacao;

// A failed check empties usuario, leaves codigo unchanged and keeps the dialog open for another
// try, so callers should judge by usuario.
void VerificaAprovacao(TDialogoSenha& dialogo, std::string& usuario, int& codigo) {
  if (!dialogo.Verifica()) {
    usuario.clear();
    return;
  }
  usuario = UsuarioAtual();
  codigo = CodigoUsuarioAtual();
  dialogo.Close();
}

TF_Login_Aprovacao::TF_Login_Aprovacao(ui::Component* owner)
    : TDialogoSenha(owner, "Database_Login", "Usuário", "Senha") {
  SetName("F_Login_Aprovacao");
  OnKeyPress = nullptr;
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { FormKeyDown(s, key, shift); };
}

void TF_Login_Aprovacao::FormShow(ui::Component*) {
  Usuario->Text = UsuarioAtual();
  Senha->SetFocus();
  Conectou = false;
}

void TF_Login_Aprovacao::FormKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_RETURN) B_OK->Click();
  if (key == ui::VK_ESCAPE) B_Cancela->Click();
}

void TF_Login_Aprovacao::B_OKClick(ui::Component*) { VerificaAprovacao(*this, Current_User, Codigo_User); }

void TF_Login_Aprovacao::BitBtn3Click(ui::Component* sender) { B_OKClick(sender); }
