// The shipping library's three password dialogs on the real server: the
// password is checked by a session of its own under the typed user.
#include "shipping/C_DialogoSenha.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/text.h"
#include "platform/ui/keys.h"
#include "shipping/U_ExpedicaoLogin.h"
#include "shipping/U_Login_Aprovacao.h"
#include "shipping/U_Verifica_Senha.h"
#include "shipping/shipping_test_support.h"

namespace {

using ui::Operator;

// One text for each kind of refusal, so the user cannot tell a wrong password from an unknown user
// or a server out of reach.
constexpr const char* kRecusa = "Senha e usuário não combinam !";

// One dialog: how it is made, its window's name, and what it reports.
struct Dialogo {
  const char* nome;
  std::function<TDialogoSenha*(ui::Component*)> cria;
  bool identifica;  // it reports the shared session's user and id
};

// The base class has no reported user, so the two dialogs that have one are found by their type.
// TF_Verifica_Senha falls through to the empty text, as it does to 0 in CodigoDe.
std::string UsuarioDe(TDialogoSenha& d) {
  if (auto* a = dynamic_cast<TF_Login_Aprovacao*>(&d)) return a->Current_User;
  if (auto* e = dynamic_cast<TF_ExpedicaoLogin*>(&d)) return e->Current_User;
  return "";
}

int CodigoDe(TDialogoSenha& d) {
  if (auto* a = dynamic_cast<TF_Login_Aprovacao*>(&d)) return a->Codigo_User;
  if (auto* e = dynamic_cast<TF_ExpedicaoLogin*>(&d)) return e->Codigo_User;
  return 0;
}

// The list that most tests here run through, so that the shared behaviour is proved on each dialog
// and not just on one. `identifica` is true exactly for the types that UsuarioDe and CodigoDe
// know.
const std::vector<Dialogo>& Dialogos() {
  static const std::vector<Dialogo> d = {
      {"F_Login_Aprovacao", [](ui::Component* o) -> TDialogoSenha* { return ui::Create<TF_Login_Aprovacao>(o); }, true},
      {"F_Verifica_Senha", [](ui::Component* o) -> TDialogoSenha* { return ui::Create<TF_Verifica_Senha>(o); }, false},
      {"F_ExpedicaoLogin", [](ui::Component* o) -> TDialogoSenha* { return ui::Create<TF_ExpedicaoLogin>(o); }, true},
  };
  return d;
}

class DialogosDeSenha : public shipping::testing::ExpedicaoNoServidor {
 protected:
  void SetUp() override {
    ExpedicaoNoServidor::SetUp();
    janela = ui::Create<core::testing::TF_Janela>(&library->App());
  }
  void TearDown() override {
    // The window belongs to the library's App, so it goes before the base fixture cleans up.
    // Dialogs still owned by it, after a test that stopped early, go with it.
    if (janela) janela->Free();
    ExpedicaoNoServidor::TearDown();
  }
  // The parameter lines change only with the host's handle away.
  void ServidorCompartilhado(const std::string& server) {
    Database1().SetHandle(nullptr);
    Database1().Params().SetValue("SERVER NAME", server);
    Database1().SetHandle(handle.get());
  }
  // The server's own id of the role, which is what the dialogs report as Codigo_User.
  int IdDoUsuario(const std::string& user) {
    return std::stoi(Scalar("SELECT oid FROM pg_roles WHERE rolname = '" + user + "'"));
  }
  // Types the password into Senha, focused at showing or not, and confirms
  // it with Enter.
  static void Confirma(Operator& op, const std::string& senha) {
    op.Type("Senha", senha);
    op.Press(ui::VK_RETURN);
  }

  ui::Ref<core::testing::TF_Janela> janela;
};

TEST_F(DialogosDeSenha, TheFormsTheirEditsAndTheirCheckDatabases) {
  for (const Dialogo& d : Dialogos()) {
    SCOPED_TRACE(d.nome);
    TDialogoSenha* f = d.cria(janela.get());
    EXPECT_EQ(f->Caption(), "Login");
    EXPECT_EQ(f->BorderIcons(), ui::biSystemMenu);
    EXPECT_EQ(f->Label1->Caption(), "Digite o nome do usuário e a senha");
    EXPECT_EQ(f->Usuario->CharCase(), ui::CharCase::Upper);
    EXPECT_EQ(f->Senha->CharCase(), ui::CharCase::Lower);
    EXPECT_EQ(f->Senha->PasswordChar(), U'*');
    EXPECT_EQ(f->Database_Login.AliasName(), "Data_Base");
    EXPECT_FALSE(f->Database_Login.LoginPrompt);
    // The check database registers in the dialog's own registry, so a search by its name among the
    // library's databases must find nothing.
    EXPECT_EQ(library->Databases().Find(f->Database_Login.DatabaseName()), nullptr);
    f->Free();
  }
  auto* v = ui::Create<TF_Verifica_Senha>(janela.get());
  EXPECT_EQ(v->Database_Login.DatabaseName(), "Database_Senha");
  EXPECT_NE(v->Query1.SQL().Text().find("/*PRG #4760*/"), std::string::npos);
  EXPECT_FALSE(v->encerra_item);
  v->Free();
  auto* e = ui::Create<TF_ExpedicaoLogin>(janela.get());
  EXPECT_EQ(e->Label2->Caption(), "&Usuário");
  EXPECT_EQ(e->Label3->Caption(), "&Senha");
  e->Free();
}

TEST_F(DialogosDeSenha, TheRightPasswordTypedInCapitalsIsCheckedInLowerCase) {
  const std::string senha = Password(kUser);
  // If the password had no letters, its capitals would be the same text and the test would prove
  // nothing about the change to lower case.
  ASSERT_NE(rtl::UpperCase(senha), senha);
  for (const Dialogo& d : Dialogos()) {
    SCOPED_TRACE(d.nome);
    TDialogoSenha* f = d.cria(janela.get());
    driver->OnForm(d.nome, [&](Operator& op) {
      // The user name is already filled in when the dialog shows, so typing the password is
      // enough.
      EXPECT_EQ(op.Find<ui::Edit>("Usuario").Text(), "MORVO_TESTE");
      EXPECT_FALSE(f->Conectou);
      Confirma(op, rtl::UpperCase(senha));
      // The capitals typed were turned to lower case in the edit itself, so this text is also what
      // the check receives.
      EXPECT_EQ(op.Find<ui::Edit>("Senha").Text(), senha);
    });
    f->ShowModal();
    driver->Finish();
    EXPECT_TRUE(f->Conectou);
    EXPECT_FALSE(f->Visible());
    // Nothing of the check outlives it: the session is closed and the password is gone from the
    // connection's parameters.
    EXPECT_FALSE(f->Database_Login.Connected());
    EXPECT_EQ(f->Database_Login.Params().Value("PASSWORD"), "");
    if (d.identifica) {
      EXPECT_EQ(UsuarioDe(*f), "MORVO_TESTE");
      EXPECT_EQ(CodigoDe(*f), IdDoUsuario(kUser));
    }
    // The transcript shows the mask, never the password.
    const std::string transcript = driver->Transcript();
    EXPECT_EQ(transcript.find(senha), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find(rtl::UpperCase(senha)), std::string::npos) << transcript;
    f->Free();
  }
}

TEST_F(DialogosDeSenha, AnotherUserIsCheckedAsThatUserOnItsOwnSession) {
  for (const Dialogo& d : Dialogos()) {
    SCOPED_TRACE(d.nome);
    TDialogoSenha* f = d.cria(janela.get());
    driver->OnForm(d.nome, [&](Operator& op) {
      // Typed in small letters; the edit turns them into capitals, which is how the name is read
      // back below.
      op.Type("Usuario", "morvo_teste2");
      Confirma(op, Password(kUser2));
    });
    f->ShowModal();
    driver->Finish();
    EXPECT_TRUE(f->Conectou);
    EXPECT_EQ(f->Usuario->Text(), kUser2);
    // What is reported is the shared session's user, still the host's.
    if (d.identifica) EXPECT_EQ(UsuarioDe(*f), "MORVO_TESTE");
    f->Free();
  }
}

TEST_F(DialogosDeSenha, AWrongPasswordKeepsTheDialogOpenThenTheRightOneCloses) {
  for (const Dialogo& d : Dialogos()) {
    SCOPED_TRACE(d.nome);
    TDialogoSenha* f = d.cria(janela.get());
    driver->ExpectMessage(ui::MsgDlgType::Error, kRecusa);
    driver->OnForm(d.nome, [&](Operator& op) {
      Confirma(op, "errada");
      EXPECT_TRUE(op.Window().ModalRunning());
      EXPECT_FALSE(f->Conectou);
      EXPECT_TRUE(f->Senha->Focused());
      // The user is reported only after a check has passed; a refused one leaves the field empty.
      EXPECT_EQ(UsuarioDe(*f), "");
      // Still the same showing: a refusal does not end the modal loop, so a second try needs no
      // new dialog.
      Confirma(op, Password(kUser));
    });
    f->ShowModal();
    driver->Finish();
    EXPECT_TRUE(f->Conectou);
    f->Free();
  }
}

TEST_F(DialogosDeSenha, AnUnreachableServerOrAnUnknownUserReadsAsAWrongPassword) {
  struct Caso {
    const char* caso;
    std::string usuario;
    // Empty leaves the shared session's server name as it is.
    std::string server;
  };
  for (const Caso& c :
       std::vector<Caso>{{"unknown user", "NINGUEM", ""}, {"server out of reach", kUser, "servidor_inexistente"}}) {
    for (const Dialogo& d : Dialogos()) {
      SCOPED_TRACE(std::string(c.caso) + " " + d.nome);
      // Done before the dialog is made. The check takes its server from the shared session's
      // parameters, so a name that does not exist there makes the check fail while the fixture's
      // own connection goes on working.
      if (!c.server.empty()) ServidorCompartilhado(c.server);
      TDialogoSenha* f = d.cria(janela.get());
      driver->ExpectMessage(ui::MsgDlgType::Error, kRecusa);
      driver->OnForm(d.nome, [&](Operator& op) {
        op.Type("Usuario", c.usuario);
        // This is the right password of kUser, so in the second case the server name is the only
        // thing that can cause the refusal.
        Confirma(op, Password(kUser));
        EXPECT_TRUE(op.Window().ModalRunning());
        EXPECT_FALSE(f->Conectou);
        op.Press(ui::VK_ESCAPE);
      });
      f->ShowModal();
      driver->Finish();
      EXPECT_FALSE(f->Conectou);
      f->Free();
      // Put back within the loop, so that the next dialog starts from the real server name.
      if (!c.server.empty()) ServidorCompartilhado(ServerName());
    }
  }
}

TEST_F(DialogosDeSenha, EscLeavesConectouFalse) {
  for (const Dialogo& d : Dialogos()) {
    SCOPED_TRACE(d.nome);
    TDialogoSenha* f = d.cria(janela.get());
    // A first use that passed: the next showing starts over.
    driver->OnForm(d.nome, [&](Operator& op) { Confirma(op, Password(kUser)); });
    f->ShowModal();
    // Conectou has to be true at this point, or the false expected at the end would not show that
    // the second showing cleared it.
    ASSERT_TRUE(f->Conectou);
    driver->OnForm(d.nome, [&](Operator& op) {
      // Typed but not confirmed: Esc leaves without a check, so no error message is expected.
      op.Type("Senha", "qualquer");
      op.Press(ui::VK_ESCAPE);
    });
    EXPECT_EQ(f->ShowModal(), ui::mrCancel);
    driver->Finish();
    EXPECT_FALSE(f->Conectou);
    f->Free();
  }
}

TEST_F(DialogosDeSenha, TheUserFieldKeys) {
  auto* v = ui::Create<TF_Verifica_Senha>(janela.get());
  driver->OnForm("F_Verifica_Senha", [&](Operator& op) {
    op.Focus("Usuario");
    // Enter in Usuario only moves on to Senha. It does not confirm, so no refusal appears although
    // no password has been typed; in Senha the same key runs the check.
    op.Press(ui::VK_RETURN);
    EXPECT_TRUE(v->Senha->Focused());
    op.Focus("Usuario");
    op.Press(ui::VK_ESCAPE);
  });
  EXPECT_EQ(v->ShowModal(), ui::mrCancel);
  driver->Finish();
  EXPECT_FALSE(v->Conectou);
  v->Free();
}

TEST_F(DialogosDeSenha, UsuarioLiberadoReadsTheRightTheOperationNeeds) {
  // Ana may release a load but not close an item, Rui the reverse, and Lia has a null in place of
  // the second right.
  Exec(
      "INSERT INTO morvo_rh.funcionario (id_funcionario, nome, username, liberar_expedicao, "
      "encerrar_item_expedicao) VALUES (1, 'Ana', 'MORVO_TESTE', 1, 0), (2, 'Rui', 'MORVO_TESTE2', 0, 1), "
      "(3, 'Lia', 'SEM_DIREITO', 1, NULL)");
  struct Caso {
    const char* usuario;
    bool encerra_item;
    bool liberado;
  };
  auto* v = ui::Create<TF_Verifica_Senha>(janela.get());
  // encerra_item chooses the column that counts. For MORVO_TESTE, false reads liberar_expedicao,
  // 1, and gives true, while true reads encerrar_item_expedicao, 0, and gives false. A null right
  // counts as none, and a user without an employee row is refused for both operations.
  for (const Caso& c : std::vector<Caso>{{"MORVO_TESTE", false, true},
                                         {"MORVO_TESTE", true, false},
                                         {"MORVO_TESTE2", false, false},
                                         {"MORVO_TESTE2", true, true},
                                         {"SEM_DIREITO", true, false},
                                         {"SEM_FUNCIONARIO", false, false},
                                         {"SEM_FUNCIONARIO", true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.usuario << " " << c.encerra_item);
    // The dialog is never shown here: Usuario_Liberado works from the user name and the switch,
    // without a password check.
    v->Usuario->Text = c.usuario;
    v->encerra_item = c.encerra_item;
    EXPECT_EQ(v->Usuario_Liberado(), c.liberado);
  }
  // Comes last, since the cases above need to read the table. A query that fails must throw and
  // not pass for a user without the right.
  Exec("REVOKE SELECT ON morvo_rh.funcionario FROM \"MORVO_USER\"");
  EXPECT_THROW(v->Usuario_Liberado(), std::exception);
  v->Free();
}

}  // namespace
