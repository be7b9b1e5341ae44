// The host protocol on the real server: the session hand-over, the language,
// the exception handler, the after-connect work of a connection of the
// library's own, and the clock check of a window entry point.
#include "core/host_protocol.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/U_DataModule_Library.h"
#include "core/U_Erro.h"
#include "core/U_Morvo.h"
#include "core/core_test_support.h"
#include "platform/data/query.h"
#include "platform/db/session.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/script_file_driver.h"
#include "platform/ui/translation.h"

namespace core {
namespace {

using testing::TF_Janela;

ui::Ref<TF_Janela> F_Janela;

class DBSyncTest : public testing::HostSessionTest {};

TEST_F(DBSyncTest, SessionRowsBecomeTheParameterLinesInTheirOrderAndAreDeleted) {
  WriteRows({{"*BDE*SERVER NAME", "svc", 4},
             {"*BDE*USER NAME", "MORVO_TESTE", 1},
             {"*BDE*PASSWORD", "segredo", 2},
             {"*BDE*LANGUAGE", "1", 3},
             {"*BDE*DEFAULT COMPANY*BDE*", "7", 5},  // "*BDE*" twice: the name between
             {"OUTRO", "fica", 6}});
  Sync();
  EXPECT_EQ(Database1().Params().Lines(),
            (std::vector<std::string>{"USER NAME=MORVO_TESTE", "PASSWORD=segredo", "LANGUAGE=1", "SERVER NAME=svc",
                                      "DEFAULT COMPANY=7"}));
  EXPECT_TRUE(Database1().Connected());
  EXPECT_EQ(Database1().Handle(), handle.get());
  // Deleted on the host's session, inside the host's transaction; the library
  // committed nothing, the host's commit does.
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo.morvo_session"), "1");
  EXPECT_EQ(PQtransactionStatus(handle.get()), PQTRANS_INTRANS);
  HostExec("COMMIT");
  EXPECT_EQ(HostScalar("SELECT string_agg(name, ',') FROM morvo.morvo_session"), "OUTRO");
  // The rows are the host session's own: no other session sees them.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.morvo_session"), "0");
}

// Runs PostgreSQL text on a connection of its own; "" or the server's message.
std::string RunOn(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  std::string msg = ok ? "" : PQresultErrorMessage(r);
  PQclear(r);
  return msg;
}

TEST_F(DBSyncTest, RowsOtherSessionsPlantAreNotTheHosts) {
  // A plant user without the role, and a session that has it.
  db::testing::Handle plain = OpenHandle(kUser2, false);
  db::testing::Handle other = OpenHandle(kUser2);
  for (PGconn* c : {plain.get(), other.get()}) {
    EXPECT_EQ(RunOn(c,
                    "INSERT INTO morvo.morvo_session VALUES ('*BDE*USER NAME', 'intruso', 0), "
                    "('*BDE*PASSWORD', 'plantada', 0)"),
              "");
    EXPECT_EQ(RunOn(c, "DELETE FROM morvo.morvo_session"), "");  // and cannot take the host's away
    EXPECT_EQ(RunOn(c, "INSERT INTO morvo.morvo_session VALUES ('*BDE*USER NAME', 'intruso', 0)"), "");
  }
  WriteRows({{"*BDE*USER NAME", "MORVO_TESTE", 1}, {"*BDE*LANGUAGE", "2", 2}});
  Sync();
  HostExec("COMMIT");
  EXPECT_EQ(Database1().Params().Lines(), (std::vector<std::string>{"USER NAME=MORVO_TESTE", "LANGUAGE=2"}));
}

TEST_F(DBSyncTest, RowsWrittenBeforeTheRoleIsSetAreReadWithIt) {
  db::testing::Handle h = OpenHandle(kUser, false);
  EXPECT_EQ(RunOn(h.get(), "INSERT INTO morvo.morvo_session VALUES ('*BDE*LANGUAGE', '3', 1)"), "");
  db::Session::Adopt(h.get())->Execute("SET ROLE MORVO_USER IDENTIFIED BY " + RolePassword());
  DBSync(h.get());
  EXPECT_EQ(Database1().Params().Lines(), (std::vector<std::string>{"LANGUAGE=3"}));
  EXPECT_EQ(RunOn(h.get(), "SELECT 1 FROM morvo.morvo_session"), "");
  Sync();  // the library lets go of h before it closes
}

TEST_F(DBSyncTest, ALockAnotherSessionHoldsEndsInTheTimeOutsError) {
  db::testing::Handle plain = OpenHandle(kUser2, false);
  ASSERT_EQ(RunOn(plain.get(), "BEGIN; LOCK morvo.morvo_session IN ACCESS EXCLUSIVE MODE"), "");
  WriteRows({});  // the host's transaction, with no rows yet
  try {
    Sync();
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "the session parameters could not be read: another session holds a lock on morvo.morvo_session "
                 "(waited 5 s)");
  }
  // The host's transaction goes on, with its own wait setting back.
  EXPECT_EQ(PQtransactionStatus(handle.get()), PQTRANS_INTRANS);
  EXPECT_EQ(HostScalar("SELECT current_setting('lock_timeout')"), "0");
  HostExec("ROLLBACK");
  ASSERT_EQ(RunOn(plain.get(), "ROLLBACK"), "");
  // Once the lock is gone the hand-over is as before.
  WriteRows({{"*BDE*LANGUAGE", "3", 1}});
  Sync();
  HostExec("COMMIT");
  EXPECT_EQ(Database1().Params().Lines(), (std::vector<std::string>{"LANGUAGE=3"}));
}

// True when some file under `dir` (skipping other databases' folders) holds `text`.
bool FoundInFiles(const std::filesystem::path& dir, const std::string& text, const std::string& own_db) {
  namespace fs = std::filesystem;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied);
       it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().parent_path().filename() == "base" && it->path().filename() != own_db) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    std::ifstream f(it->path(), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (data.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(DBSyncTest, TheHandedOverPasswordReachesNoFileOfTheServer) {
  const std::string marca = "Senha" + std::to_string(getpid()) + "x" + std::to_string(time(nullptr));
  const std::string controle = "Controle" + std::to_string(time(nullptr)) + "y" + std::to_string(getpid());
  WriteRows({{"*BDE*USER NAME", "MORVO_TESTE", 1}, {"*BDE*PASSWORD", marca, 2}});
  Sync();
  HostExec("COMMIT");
  EXPECT_EQ(Database1().Params().Value("PASSWORD"), marca);
  // A value written to a table of the system does reach the files: the search works.
  Exec("CREATE TABLE morvo.controle (t text); INSERT INTO morvo.controle VALUES ('" + controle + "')");
  Exec("CHECKPOINT");
  const std::string data = db::testing::VarDir() + "/pgdata";
  const std::string oid = Scalar("SELECT oid FROM pg_database WHERE datname = current_database()");
  EXPECT_TRUE(FoundInFiles(data, controle, oid));
  EXPECT_FALSE(FoundInFiles(data, marca, oid));
}

TEST_F(DBSyncTest, WithoutRowsTheListIsEmptyAndASecondCallRepeatsEveryStep) {
  WriteRows({{"*BDE*LANGUAGE", "2", 1}});
  Sync();
  EXPECT_EQ(Database1().Params().Value("LANGUAGE"), "2");
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 2);
  Sync();
  EXPECT_EQ(Database1().Params().Count(), 0);
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
  EXPECT_TRUE(Database1().Connected());
  EXPECT_THROW(DBSync(nullptr), rtl::EDatabaseError);
}

TEST_F(DBSyncTest, LanguageSwitchesTheTranslatedWindows) {
  // A base window's language component, bound to the library's dispatcher.
  auto* janela = ui::Create<ui::Form>(&App());
  auto* siLang = ui::New<ui::TextTable>(janela, "siLang_F_Print_Form5");
  siLang->AddText("", "Caption", {"Relatorio", "Reporte", "Report"});
  siLang->SetDispatcher(DataModule_Library->siLangDispatcher_Main);
  const std::vector<std::pair<std::vector<HostSessionTest::Row>, const char*>> rows = {
      {{{"*BDE*LANGUAGE", "2", 1}}, "Reporte"},
      {{{"*BDE*LANGUAGE", "3", 1}}, "Report"},
      {{{"*BDE*LANGUAGE", "x", 1}}, "Relatorio"},
      {{{"*BDE*LANGUAGE", "2", 1}}, "Reporte"},
      {{}, "Relatorio"},  // no LANGUAGE line
      {{{"*BDE*LANGUAGE", "9", 1}}, "Relatorio"},
  };
  for (const auto& [session_rows, caption] : rows) {
    SCOPED_TRACE(caption);
    WriteRows(session_rows);
    Sync();
    HostExec("COMMIT");
    EXPECT_EQ(janela->Caption(), caption);
  }
  janela->Free();
}

TEST_F(DBSyncTest, UnhandledExceptionsGoToTheErrorWindowOnceSynced) {
  auto fail = [] { throw rtl::Exception("ORA-20001: falhou"); };
  driver->ExpectMessage(ui::MsgDlgType::Error, "ORA-20001: falhou.");  // the runtime's own box
  App().Dispatch(nullptr, fail);
  Sync();
  std::string exibida;
  driver->OnForm("F_Erro", [&](ui::Operator& op) {
    exibida = op.Find<ui::Memo>("Memo1").Text();
    op.Press(ui::VK_RETURN);
  });
  App().Dispatch(nullptr, fail);
  EXPECT_EQ(exibida, "falhou");  // the database's text of the raw message
  driver->Finish();
}

// A connection of the library's own from the host's parameters.
class AfterConnectTest : public testing::HostSessionTest {
 protected:
  void Connect(const std::string& company) {
    WriteRows(ConnectionRows(company));
    Sync();
    HostExec("COMMIT");
    Database1().SetHandle(nullptr);
    Database1().Open();
  }
  std::string Value(const std::string& sql) {
    data::Query q(Databases());
    q.SetDatabaseName("Data_Base");
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsString();
  }
};

TEST_F(AfterConnectTest, SetsTheRoleTheLanguageSettingsAndTheCompany) {
  struct Row {
    const char* company;
    const char* set;
  };
  for (const Row& row : {Row{"2", "2"}, Row{"", "1"}, Row{"abc", "1"}, Row{"3,0", "3"}}) {
    SCOPED_TRACE(row.company);
    Connect(row.company);
    EXPECT_NE(Database1().Handle(), handle.get());
    EXPECT_EQ(Value("SELECT current_user FROM DUAL"), "MORVO_USER");
    EXPECT_EQ(Value("SELECT USER FROM DUAL"), "MORVO_TESTE");
    EXPECT_EQ(Value("SELECT current_setting('morvo.nls_numeric_characters') FROM DUAL"), ",.");
    // Set explicitly, not the package's default for a session without one.
    EXPECT_EQ(Value("SELECT current_setting('morvo.empresa', true) FROM DUAL"), row.set);
    EXPECT_EQ(EmpresaAtual().AsInteger(), std::stoi(row.set));
    Database1().Close();
  }
}

TEST_F(AfterConnectTest, AWrongRolePasswordFailsTheConnectionWithoutShowingIt) {
  const std::string dir = ::testing::TempDir() + "core_role_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/settings.ini") << "[database]\nROLE_PASSWORD=ERRADA1234\n";
  chmod((dir + "/settings.ini").c_str(), 0600);
  setenv("MORVO_SETTINGS", (dir + "/settings.ini").c_str(), 1);
  try {
    Connect("1");
    FAIL() << "connected";
  } catch (const db::ServerError& e) {
    EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("ERRADA1234"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(Database1().Connected());
  std::filesystem::remove_all(dir);
}

// The clock check of a window entry point, with the local clock moved.
class ExibeFormularioTest : public testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    Sync();
  }
  void TearDown() override {
    F_Janela = nullptr;
    HostSessionTest::TearDown();
  }
  // Opens F_Janela with the local clock `offset` days from the server's; the
  // script closes it when it shows and answers the warning when that shows.
  // SYSDATE counts whole seconds: a run in which the server's clock ticked
  // on is repeated, so the clocks are apart by exactly `offset`.
  std::string Open(double offset, bool modal) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (F_Janela) F_Janela->Free();
      ui::ScriptFileDriver script(App(), "message ok\nform F_Janela\n  click B_Sair\nend\n", "teste");
      const rtl::DateTime servidor = DataHoraServidor();
      clock.SetNow(servidor + offset);
      AbreJanela(F_Janela, modal);
      if (DataHoraServidor() == servidor) {
        App().SetDriver(driver.get());
        return script.Transcript();
      }
    }
    ADD_FAILURE() << "the server's clock never stood still for one call";
    return "";
  }
};

constexpr double kHora = 1.0 / 24, kMinuto = kHora / 60;
const char* const kAviso = "message warning \"Data/hora do servidor é muito diferente do computador local.\" [OK] -> OK\n";
const char* const kMostrada =
    "show modal F_Janela \"Janela\" (TF_Janela)\n  click B_Sair\nend modal F_Janela: Cancel\n";

TEST_F(ExibeFormularioTest, ModalRefusedBeyondThreeHoursEitherWayAndFreedUnshown) {
  struct Row {
    double offset;
    const char* transcript;
  };
  const Row rows[] = {
      {-(3 * kHora + kMinuto), kAviso},  // the server 3 h 1 min ahead
      {+(3 * kHora + kMinuto), kAviso},  // the server 3 h 1 min behind
      {-(3 * kHora + 5.0 / 86400), kAviso},  // a few seconds more
      {-3 * kHora, kMostrada},           // exactly three hours pass
      {+3 * kHora, kMostrada},
      {0, kMostrada},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offset / kHora);
    EXPECT_EQ(Open(row.offset, true), row.transcript);
    EXPECT_FALSE(F_Janela);  // freed, the global cleared
  }
}

TEST_F(ExibeFormularioTest, ModelessNeverRefusesAndTheWindowStays) {
  EXPECT_EQ(Open(-(5 * kHora), false), "show F_Janela \"Janela\" (TF_Janela)\n");
  ASSERT_TRUE(F_Janela);
  EXPECT_TRUE(F_Janela->Visible);
  EXPECT_EQ(F_Janela->Owner(), &App());
}

TEST_F(ExibeFormularioTest, AModelessCallAsksTheServerToo) {
  Database1().SetHandle(nullptr);  // no session, and no parameters to open one
  EXPECT_THROW(AbreJanela(F_Janela, false), rtl::EDatabaseError);
  ASSERT_TRUE(F_Janela);
  EXPECT_FALSE(F_Janela->Visible);
}

TEST_F(ExibeFormularioTest, AWindowThatCannotBeShownIsFreedAndTheErrorGoesOn) {
  ui::NoDriver none;
  App().SetDriver(&none);
  clock.SetNow(DataHoraServidor());
  EXPECT_THROW(AbreJanela(F_Janela, true), ui::DriverFailure);
  EXPECT_FALSE(F_Janela);
  App().SetDriver(driver.get());
}

}  // namespace
}  // namespace core
