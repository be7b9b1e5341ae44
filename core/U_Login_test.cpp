/*
 * Drives the password dialog against a real server, as the operator would, and checks what it
 * leaves behind for its callers. Each test scripts the keys and clicks, shows F_Login modally,
 * then reads the outcome fields, the reception flag and the state of the check session. The cases
 * run from accepted and refused passwords through cancelling and a missing reception window to the
 * permission queries. The fixture owns the flag and the parent window, and sets the two globals,
 * F_Login and LoginConectouRecepcao, that each test relies on.
 */
#include "core/U_Login.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/core_test_support.h"
#include "platform/rtl/text.h"
#include "platform/ui/keys.h"

namespace {

using core::testing::HostSessionTest;

constexpr const char* kRecusa = "Senha e usuário não combinam !";

// Stands for the reception list window: the dialog reports to its field.
struct Recepcao {
  bool vLoginConectou = false;
};

class LoginTest : public HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    WriteRows(ConnectionRows(""));
    Sync();
    // Looks at recepcao on each call, so a test can drop the object later and the dialog then gets
    // null.
    LoginConectouRecepcao = [this]() -> bool* { return recepcao ? &recepcao->vLoginConectou : nullptr; };
    janela = ui::Create<core::testing::TF_Janela>(&library->App());
    F_Login = ui::Create<TF_Login>(janela.get());
  }
  void TearDown() override {
    // The callback holds this fixture's address and the global outlives the fixture, so it is
    // cleared first.
    LoginConectouRecepcao = nullptr;
    F_Login = nullptr;
    if (janela) janela->Free();  // with its dialogs, while the data module is there
    HostSessionTest::TearDown();
  }

  TF_Login& Dialogo() { return *F_Login; }
  // The parameter lines change only with the host's handle away.
  void ServidorCompartilhado(const std::string& server) {
    // The host's open handle is put back afterwards, so the shared session goes on working
    // whatever server the line names. The check session copies the line and opens a connection of
    // its own, so it alone meets the new name.
    Database1().SetHandle(nullptr);
    Database1().Params().SetValue("SERVER NAME", server);
    Database1().SetHandle(handle.get());
  }
  std::string Senha(const std::string& user = kUser) { return Password(user); }
  int IdDoUsuario(const std::string& user) {
    // Read straight from the server's roles, by another road than the dialog's query on all_users,
    // so the two can be compared.
    return std::stoi(Scalar("SELECT oid FROM pg_roles WHERE rolname = '" + user + "'"));
  }

  std::unique_ptr<Recepcao> recepcao = std::make_unique<Recepcao>();
  ui::Ref<core::testing::TF_Janela> janela;
};

TEST_F(LoginTest, TheFormItsEditsAndItsKeys) {
  TF_Login& f = Dialogo();
  EXPECT_EQ(f.Caption(), "Login");
  EXPECT_EQ(f.Label1->Caption(), "Digite o nome e a Senha do Usuário");
  EXPECT_EQ(f.Label2->Caption(), "Usuário");
  EXPECT_EQ(f.Label3->Caption(), "Senha");
  EXPECT_EQ(f.Ok1->Caption(), "&Ok");
  EXPECT_EQ(f.Cancel1->Caption(), "&Cancel");
  EXPECT_EQ(f.Ok1->ShortCut(), ui::MakeShortCut(ui::VK_RETURN, 0));
  EXPECT_EQ(f.Cancel1->ShortCut(), ui::MakeShortCut(ui::VK_ESCAPE, 0));
  EXPECT_EQ(f.GetPopupMenu(), f.PopupMenu1);
  EXPECT_EQ(f.Database_Login.AliasName(), "Data_Base");
  EXPECT_FALSE(f.Database_Login.LoginPrompt);
  // The check session is no database the system's queries could name.
  EXPECT_EQ(library->Databases().Find("Database_Login"), nullptr);
  EXPECT_EQ(f.MrResult, TF_Login::kNaoDecidido);
}

TEST_F(LoginTest, ACorrectPasswordIsAcceptedAndTheCheckSessionEnds) {
  const std::string senha = Senha();
  driver->OnForm("F_Login", [&](ui::Operator& op) {
    EXPECT_EQ(op.Find<ui::Edit>("Edit1").Text(), "MORVO_TESTE");
    EXPECT_TRUE(op.Find<ui::Edit>("Edit2").Focused());
    // Typed without naming an edit: the keys go to the one with the focus, which must be Edit2.
    op.Type(senha);
    // One asterisk for each character, so the mask has the password's length.
    EXPECT_EQ(op.Find<ui::Edit>("Edit2").DisplayText(), std::string(senha.size(), '*'));
    op.Press(ui::VK_RETURN);
  });
  Dialogo().Edit1->Enabled = false;  // as the callers do
  Dialogo().ShowModal();
  driver->Finish();

  EXPECT_EQ(Dialogo().MrResult, TF_Login::kAceito);
  EXPECT_TRUE(Dialogo().conectou);
  EXPECT_TRUE(recepcao->vLoginConectou);
  EXPECT_EQ(Dialogo().current_user, "MORVO_TESTE");
  EXPECT_EQ(Dialogo().codigo_user, IdDoUsuario(kUser));
  // These hold after success as well: the check session is closed and its password line emptied,
  // though the check passed.
  EXPECT_FALSE(Dialogo().Database_Login.Connected());
  EXPECT_EQ(Dialogo().Database_Login.Params().Value("PASSWORD"), "");
  EXPECT_FALSE(Dialogo().Visible());
}

TEST_F(LoginTest, AnotherUserIsCheckedAsThatUser) {
  const std::string senha = Senha(kUser2);
  // Edit1 stays enabled here, so another name can be typed over the current user's. The button is
  // clicked instead of pressing Enter, which covers the other way to confirm.
  driver->OnForm("F_Login", [&](ui::Operator& op) {
    op.Type("Edit1", kUser2);
    op.Type("Edit2", senha);
    op.Click("SpeedButton2");
  });
  Dialogo().ShowModal();
  driver->Finish();
  EXPECT_EQ(Dialogo().MrResult, TF_Login::kAceito);
  EXPECT_EQ(Dialogo().current_user, kUser2);
  EXPECT_EQ(Dialogo().codigo_user, IdDoUsuario(kUser2));
  // The shared session is still the host's.
  EXPECT_EQ(UsuarioAtual(), "MORVO_TESTE");
}

// The second row uses a password that is valid for the other user, so it shows that name and
// password are checked as a pair. The last row has the right password and an unknown server, and
// must look no different to the operator.
TEST_F(LoginTest, EveryRefusalEndsInTheSameMessageAndTheDialogStaysOpen) {
  struct Row {
    const char* caso;
    std::string user;
    std::string senha;
    std::string server;  // "" keeps the shared database's
  };
  const std::vector<Row> rows = {
      {"wrong password", kUser, Senha() + "x", ""},
      {"another user's password", kUser, Senha(kUser2), ""},
      {"unknown user", "NINGUEM", Senha(), ""},
      {"empty password", kUser, "", ""},
      {"server out of reach", kUser, Senha(), "servidor_inexistente"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caso);
    if (!row.server.empty()) ServidorCompartilhado(row.server);
    // Set to true first, so that finding false later proves the dialog wrote it.
    recepcao->vLoginConectou = true;
    driver->ExpectMessage(ui::MsgDlgType::Error, kRecusa);
    driver->OnForm("F_Login", [&](ui::Operator& op) {
      op.Type("Edit1", row.user);
      op.Type("Edit2", row.senha);
      // Typing an empty text would leave the previous row's password in the edit, so the selected
      // text is deleted instead.
      if (row.senha.empty()) op.Press(ui::VK_DELETE);  // the last try's text is selected
      ASSERT_EQ(op.Find<ui::Edit>("Edit2").Text(), row.senha);
      op.Press(ui::VK_RETURN);
      EXPECT_TRUE(op.Window().ModalRunning());
      // The outcome is checked inside the script, because the Esc below replaces kRecusado with
      // kCancelado.
      EXPECT_EQ(Dialogo().MrResult, TF_Login::kRecusado);
      EXPECT_FALSE(Dialogo().conectou);
      EXPECT_EQ(Dialogo().current_user, "");
      EXPECT_FALSE(recepcao->vLoginConectou);
      EXPECT_TRUE(op.Find<ui::Edit>("Edit2").Focused());
      EXPECT_FALSE(Dialogo().Database_Login.Connected());
      op.Press(ui::VK_ESCAPE);
    });
    Dialogo().ShowModal();
    driver->Finish();
    // Puts the real server name back before the next row copies the lines.
    if (!row.server.empty()) ServidorCompartilhado(ServerName());
  }
}

// Both tries happen in one showing. The second password must replace "errada" rather than follow
// it, or the server would refuse the joined text.
TEST_F(LoginTest, AWrongPasswordThenTheRightOne) {
  const std::string senha = Senha();
  driver->ExpectMessage(ui::MsgDlgType::Error, kRecusa);
  driver->OnForm("F_Login", [&](ui::Operator& op) {
    op.Type("Edit2", "errada");
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(Dialogo().MrResult, TF_Login::kRecusado);
    op.Type("Edit2", senha);
    op.Press(ui::VK_RETURN);
  });
  Dialogo().ShowModal();
  driver->Finish();
  EXPECT_EQ(Dialogo().MrResult, TF_Login::kAceito);
  EXPECT_TRUE(Dialogo().conectou);
  EXPECT_TRUE(recepcao->vLoginConectou);
  EXPECT_EQ(Dialogo().codigo_user, IdDoUsuario(kUser));
}

// The first showing leaves MrResult at 6 and the reception flag at true, so the second one has old
// values to overcome: the script must find 0 at its start, and Esc must leave 2 and false.
TEST_F(LoginTest, EscCancelsAndEachShowStartsUndecided) {
  driver->OnForm("F_Login", [&](ui::Operator& op) {
    op.Type("Edit2", Senha());
    op.Press(ui::VK_RETURN);
  });
  Dialogo().ShowModal();
  ASSERT_EQ(Dialogo().MrResult, TF_Login::kAceito);

  driver->OnForm("F_Login", [&](ui::Operator& op) {
    EXPECT_EQ(Dialogo().MrResult, TF_Login::kNaoDecidido);
    op.Type("Edit2", "qualquer");
    // Esc runs no check, so the text typed above never reaches the server.
    op.Press(ui::VK_ESCAPE);
  });
  Dialogo().ShowModal();
  driver->Finish();
  EXPECT_EQ(Dialogo().MrResult, TF_Login::kCancelado);
  EXPECT_FALSE(recepcao->vLoginConectou);
  EXPECT_FALSE(Dialogo().Database_Login.Connected());
}

TEST_F(LoginTest, CapitalsTypedReachTheServerInLowerCase) {
  // The test users' passwords are lower case: typed in capitals they pass.
  const std::string senha = Senha();
  // A password without letters would be the same in capitals and the test would prove nothing.
  ASSERT_NE(rtl::UpperCase(senha), senha);
  driver->OnForm("F_Login", [&](ui::Operator& op) {
    op.Type("Edit2", rtl::UpperCase(senha));
    // The edit has already lowered the letters here, before Enter hands its text to the check.
    EXPECT_EQ(op.Find<ui::Edit>("Edit2").Text(), senha);
    op.Press(ui::VK_RETURN);
  });
  Dialogo().ShowModal();
  driver->Finish();
  EXPECT_EQ(Dialogo().MrResult, TF_Login::kAceito);
  EXPECT_TRUE(recepcao->vLoginConectou);
  // The transcript shows the password edit's mask, never what was typed.
  const std::string transcript = driver->Transcript();
  EXPECT_EQ(transcript.find(senha), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find(rtl::UpperCase(senha)), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(std::string(senha.size(), '*')), std::string::npos) << transcript;
}

TEST_F(LoginTest, WithoutTheReceptionWindowNothingIsReported) {
  // The callback stays set but now returns null, so there is no flag to write to; the check must
  // still succeed.
  recepcao.reset();
  driver->OnForm("F_Login", [&](ui::Operator& op) {
    op.Type("Edit2", Senha());
    op.Press(ui::VK_RETURN);
  });
  Dialogo().ShowModal();
  driver->Finish();
  EXPECT_EQ(Dialogo().MrResult, TF_Login::kAceito);
}

TEST_F(LoginTest, PermissionsOfTheUserInTheDialogHeldInFLogin) {
  // The two employees hold opposite permissions, so a mix-up of columns or of users would change
  // an answer. The third name below has no row at all.
  Exec(
      "INSERT INTO morvo_rh.funcionario (id_funcionario, nome, username, liberar_expedicao, "
      "permite_cliente_dev_romaneio) VALUES (1, 'Ana', 'MORVO_TESTE', 1, 0), (2, 'Rui', 'MORVO_TESTE2', 0, 1)");
  struct Row {
    const char* user;
    bool liberado;
    bool devolucao;
  };
  const std::vector<Row> rows = {
      {"MORVO_TESTE", true, false},
      {"MORVO_TESTE2", false, true},
      {"SEM_FUNCIONARIO", false, false},
  };
  // Asked of another dialog, the answer is still about F_Login's user.
  auto* outro = ui::Create<TF_Login>(janela.get());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.user);
    Dialogo().Edit1->Text = row.user;
    // The other dialog's own text stays on MORVO_TESTE, whose answers are true and false. In the
    // second row false and true are expected, which only F_Login's text can give.
    outro->Edit1->Text = "MORVO_TESTE";
    EXPECT_EQ(outro->Usuario_Liberado(), row.liberado);
    EXPECT_EQ(outro->permiteClienteDevRomaneio(), row.devolucao);
  }
  ui::Ref<TF_Login> guardado(F_Login.get());
  // With no dialog in F_Login the answer is false before a query is made. guardado keeps hold of
  // the dialog so that it can be put back.
  F_Login = nullptr;
  EXPECT_FALSE(outro->Usuario_Liberado());
  F_Login = guardado.get();
}

TEST_F(LoginTest, AFailingPermissionQueryThrows) {
  // Takes away the right to read the table, so the query fails when opened. The error must reach
  // the caller and not be turned into "not permitted".
  Exec("REVOKE SELECT ON morvo_rh.funcionario FROM \"MORVO_USER\"");
  Dialogo().Edit1->Text = "MORVO_TESTE";
  EXPECT_THROW(Dialogo().Usuario_Liberado(), std::exception);
}

}  // namespace
