/*
 * Asks for a user and a password and tells, through Usuario_Liberado, whether that user holds the
 * shipping right in question. FormCreate clears encerra_item, so it has to be set after the form
 * is created; each showing fills in the current user and clears Conectou. OK reaches the base
 * class's handling only when Verifica succeeds.
 */
#include "shipping/U_Verifica_Senha.h"

#include "core/U_Morvo.h"
#include "core/VerificaSenha.h"
#include "core/library.h"
#include "platform/ui/keys.h"

ui::Ref<TF_Verifica_Senha> F_Verifica_Senha;

TF_Verifica_Senha::TF_Verifica_Senha(ui::Component* owner)
    : TDialogoSenha(owner, "Database_Senha", "Usuário", "Senha"), Query1(core::Databases()) {
  SetName("F_Verifica_Senha");
  Query1.SetDatabaseName(core::kDataBase);
  Query1.SQL().Add("SELECT * FROM DUAL /*PRG #4760*/");

  OnKeyPress = nullptr;
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  Usuario->OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { UsuarioKeyDown(s, key, shift); };
  Senha->OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { SenhaKeyDown(s, key, shift); };
}

TF_Verifica_Senha::~TF_Verifica_Senha() { Query1.Close(); }

void TF_Verifica_Senha::FormCreate(ui::Component*) { encerra_item = false; }

void TF_Verifica_Senha::FormShow(ui::Component*) {
  Usuario->Text = UsuarioAtual();
  Conectou = false;
}

void TF_Verifica_Senha::UsuarioKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_RETURN) Senha->SetFocus();
  if (key == ui::VK_ESCAPE) B_Cancela->Click();
}

void TF_Verifica_Senha::SenhaKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_RETURN) B_OK->Click();
  if (key == ui::VK_ESCAPE) B_Cancela->Click();
}

void TF_Verifica_Senha::B_OKClick(ui::Component* sender) {
  // The shared database answers before its parameters are copied.
  Query1.Close();
  // If opening raises, the click ends here and Verifica is never run.
  Query1.Open();
  if (Verifica()) TDialogoSenha::B_OKClick(sender);
}

void TF_Verifica_Senha::BitBtn2Click(ui::Component*) { Close(); }

bool TF_Verifica_Senha::Usuario_Liberado() {
  // The right is checked for the name in the field, which may differ from the current user that
  // FormShow filled in.
  return FuncionarioPermite(encerra_item ? "ENCERRAR_ITEM_EXPEDICAO" : "LIBERAR_EXPEDICAO", Usuario->Text(),
                            "/*PRG #4760*/");
}
