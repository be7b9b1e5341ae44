/*
 * Builds the login form that the password dialogs share and checks what is typed there against the
 * server. The constructor names the check database after the descendant's `base` but gives it the
 * alias of the library's own database. Verifica then passes that database and the two typed texts
 * to VerificaSenha, keeps the answer in Conectou and returns it, so that the descendant can decide
 * whether to close.
 */
#include "shipping/C_DialogoSenha.h"

#include <string>

#include "core/VerificaSenha.h"
#include "core/library.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"

TDialogoSenha::TDialogoSenha(ui::Component* owner, std::string_view base, std::string_view usuario,
                             std::string_view senha)
    : TFilter(owner), Database_Login(registry_) {
  Caption = "Login";
  BorderIcons = ui::biSystemMenu;

  Image1 = ui::New<ui::Image>(this, "Image1");
  Image1->SetParent(this);
  Label1 = ui::New<ui::Label>(this, "Label1");
  Label1->SetParent(this);
  Label1->Caption = "Digite o nome do usuário e a senha";
  Label2 = ui::New<ui::Label>(this, "Label2");
  Label2->SetParent(this);
  Label2->Caption = std::string(usuario);
  Label3 = ui::New<ui::Label>(this, "Label3");
  Label3->SetParent(this);
  Label3->Caption = std::string(senha);

  Usuario = ui::New<ui::Edit>(this, "Usuario", this);
  Usuario->TabOrder = 0;
  Usuario->CharCase = ui::CharCase::Upper;
  Senha = ui::New<ui::Edit>(this, "Senha", this);
  Senha->TabOrder = 1;
  Senha->CharCase = ui::CharCase::Lower;
  Senha->PasswordChar = U'*';
  // Ties each label to its edit, so that the accelerator in a caption such as "&Senha" moves the
  // focus there.
  Label2->SetFocusControl(Usuario);
  Label3->SetFocusControl(Senha);

  Database_Login.SetName("Database_Login");
  Database_Login.SetDatabaseName(std::string(base));
  Database_Login.SetAliasName(core::kDataBase);
  // The user and password come from the edits, so the database must not ask for them itself.
  Database_Login.LoginPrompt = false;

  Usuario->OnExit = [this](ui::Component* s) { UsuarioExit(s); };
}

TDialogoSenha::~TDialogoSenha() { Database_Login.Close(); }

void TDialogoSenha::UsuarioExit(ui::Component*) { Usuario->Text = rtl::UpperCase(Usuario->Text()); }

bool TDialogoSenha::Verifica() {
  Conectou = VerificaSenha(Database_Login, Usuario->Text(), Senha->Text());
  if (!Conectou) {
    ui::MessageDlg("Senha e usuário não combinam !", ui::MsgDlgType::Error, ui::mbOK);
    Senha->SetFocus();
  }
  return Conectou;
}
