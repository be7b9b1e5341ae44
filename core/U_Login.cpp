#include "core/U_Login.h"

#include <exception>

#include "core/U_DataModule_Library.h"
#include "core/U_Morvo.h"
#include "core/VerificaSenha.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/driver.h"
#include "platform/ui/keys.h"

ui::Ref<TF_Login> F_Login;
std::function<bool*()> LoginConectouRecepcao;

TF_Login::TF_Login(ui::Component* owner)
    : TCF_Login(owner), Database_Login(registry_), Q_ServerName(core::Databases()) {
  SetName("F_Login");
  Caption = "Login";

  Database_Login.SetName("Database_Login");
  Database_Login.SetDatabaseName("Database_Login");
  Database_Login.SetAliasName(core::kDataBase);
  Database_Login.SetSessionName("Default");
  Database_Login.LoginPrompt = false;

  Q_ServerName.SetDatabaseName(core::kDataBase);
  Q_ServerName.SQL().SetText("select * from dual");

  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnActivate = [this](ui::Component* s) { FormActivate(s); };
  OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { FormKeyDown(s, key, shift); };
}

TF_Login::~TF_Login() {
  Q_ServerName.Close();
  Database_Login.Close();
}

void TF_Login::FormShow(ui::Component*) { MrResult = kNaoDecidido; }

void TF_Login::FormActivate(ui::Component*) {
  Edit1->Text = UsuarioAtual();
  Edit2->SetFocus();
}

void TF_Login::FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_RETURN) B_OkClick(sender);
  if (key == ui::VK_ESCAPE) B_CancelClick(sender);
}

void TF_Login::MarcaRecepcao(bool conectou_recepcao) {
  if (!LoginConectouRecepcao) return;
  if (bool* v = LoginConectouRecepcao()) *v = conectou_recepcao;
}

void TF_Login::B_OkClick(ui::Component*) {
  Q_ServerName.Close();
  Q_ServerName.Open();

  const bool aceito = VerificaSenha(Database_Login, Edit1->Text(), Edit2->Text());

  if (aceito) {
    MrResult = kAceito;
    conectou = true;
    current_user = Edit1->Text();
    MarcaRecepcao(true);

    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().SetText("select user_id from all_users where username = :usuario");
    q.ParamByName("usuario").SetAsString(current_user);
    q.Open();
    codigo_user = q.IsEmpty() ? 0 : q.FieldByName("user_id").AsInteger();
    q.Close();

    Close();
    return;
  }

  MarcaRecepcao(false);
  MrResult = kRecusado;
  conectou = false;
  current_user.clear();
  ui::MessageDlg("Senha e usuário não combinam !", ui::MsgDlgType::Error, ui::mbOK);
  Edit2->SetFocus();
}

void TF_Login::B_CancelClick(ui::Component*) {
  MrResult = kCancelado;
  Database_Login.Close();
  MarcaRecepcao(false);
  Close();
}

bool TF_Login::Permissao(std::string_view coluna) {
  if (!F_Login) return false;
  // The column is one of the two names below, never a user's text.
  return FuncionarioPermite(coluna, F_Login->Edit1->Text());
}

bool TF_Login::Usuario_Liberado() { return Permissao("LIBERAR_EXPEDICAO"); }

bool TF_Login::permiteClienteDevRomaneio() { return Permissao("PERMITE_CLIENTE_DEV_ROMANEIO"); }
