/*
 * Checks a password by opening a brief database session under the typed name, and keeps the
 * outcome for the caller. B_OkClick copies the shared Database1's connection lines, puts the typed
 * name and password over them, notes whether the session opened and closes it before acting on the
 * answer. The outcome goes to MrResult, conectou and current_user, and through MarcaRecepcao to
 * the reception window. The user's id and the permission columns are read on the shared session,
 * so the library must be loaded first.
 */
#include "core/U_Login.h"

#include <exception>

#include "core/U_DataModule_Library.h"
#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/driver.h"
#include "platform/ui/keys.h"

ui::Ref<TF_Login> F_Login;
std::function<bool*()> LoginConectouRecepcao;

namespace {

data::Database& Database1() {
  if (!DataModule_Library) throw rtl::Exception("The library is not loaded");
  return DataModule_Library->Database1;
}

}  // namespace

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

// The same dialog can be shown again, so the last outcome must go first. conectou and current_user
// are not reset here and keep the values of the last check.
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
  // Two cases end without a report: no callback was set, or the callback gives null because the
  // window does not exist.
  if (!LoginConectouRecepcao) return;
  if (bool* v = LoginConectouRecepcao()) *v = conectou_recepcao;
}

void TF_Login::B_OkClick(ui::Component*) {
  // Stands outside the try below: a failure of the shared session goes to the caller as an error
  // and is not taken for a wrong password.
  Q_ServerName.Close();
  Q_ServerName.Open();

  const data::StringList& compartilhados = Database1().Params();
  try {
    Database_Login.Close();
    // Changes are made on the check session's own copy, with the session closed; Database1 keeps
    // its user and password.
    Database_Login.Params().Assign(compartilhados);
    Database_Login.Params().SetValue("SERVER NAME", compartilhados.Value("SERVER NAME"));
    Database_Login.Params().SetValue("USER NAME", Edit1->Text());
    Database_Login.Params().SetValue("PASSWORD", Edit2->Text());
    Database_Login.Open();
  } catch (const std::exception&) {
    // Refused or out of reach: the answer is whether the session is open.
  }
  // Must be read before the Close below, after which it would be false.
  const bool aceito = Database_Login.Connected();
  // Nothing uses the check session afterwards; neither it nor the typed
  // password outlives the check.
  Database_Login.Close();
  Database_Login.Params().SetValue("PASSWORD", "");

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
    // A user without a row in all_users is still accepted, with the id 0.
    codigo_user = q.IsEmpty() ? 0 : q.FieldByName("user_id").AsInteger();
    q.Close();

    Close();
    return;
  }

  // The outcome is recorded before the message, which waits for the operator.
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

// A column name cannot be bound as a parameter, so it is joined into the statement, while the user
// name is bound. The value 1 grants the permission; no row or another number refuses it.
bool TF_Login::Permissao(std::string_view coluna) {
  if (!F_Login) return false;
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  // The column is one of the two names above, never a user's text.
  q.SQL().SetText("SELECT " + std::string(coluna) + " FROM MORVO_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
  q.ParamByName("USUARIO").SetAsString(F_Login->Edit1->Text());
  q.Open();
  const bool permite = !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
  q.Close();
  return permite;
}

bool TF_Login::Usuario_Liberado() { return Permissao("LIBERAR_EXPEDICAO"); }

bool TF_Login::permiteClienteDevRomaneio() { return Permissao("PERMITE_CLIENTE_DEV_ROMANEIO"); }
