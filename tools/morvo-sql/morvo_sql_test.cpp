/*
 * Tests the SQL shell at two levels. SplitScript and FormatCell are called directly with tables of
 * inputs and expected results, while the MorvoSqlTest cases run the built program as a child
 * process against the test database. For those, Shell passes the script and the password in and
 * brings back the exit status and both output streams; the tests compare these and, where data was
 * written, look in the database through the fixture's own connection. Most scripts that touch the
 * system's tables must first enable the application role, which WithRole adds as a line at their
 * head.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/testing/database_test.h"
#include "tools/morvo-sql/script.h"

// The shell this build made (CMakeLists.txt beside).
extern const char* const MORVO_SQL_BINARY;

namespace morvo_sql {
namespace {

TEST(SplitScript, SemicolonsOutsideStringsAndCommentsEndStatements) {
  // The expected texts lose the ';' that ends a plain statement, while a block keeps the one after
  // END. A '/' counts only when alone on its line and outside a string, and BEGINNER shows that a
  // block needs BEGIN as a whole word.
  struct Row {
    const char* script;
    std::vector<std::string> statements;
  } rows[] = {
      {"SELECT 1 FROM DUAL;", {"SELECT 1 FROM DUAL"}},
      {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL", {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
      {"SELECT 'a;b' FROM DUAL;", {"SELECT 'a;b' FROM DUAL"}},
      {"SELECT 'it''s;' FROM DUAL;", {"SELECT 'it''s;' FROM DUAL"}},
      {"SELECT 1 \"A;B\" FROM DUAL;", {"SELECT 1 \"A;B\" FROM DUAL"}},
      {"SELECT 1 -- a; b\nFROM DUAL;", {"SELECT 1 -- a; b\nFROM DUAL"}},
      {"SELECT /* ; */ 1 FROM DUAL;", {"SELECT /* ; */ 1 FROM DUAL"}},
      {";;  ;\n-- only a comment\n", {}},
      {"SELECT 1 FROM DUAL\n/\nSELECT 2 FROM DUAL\n", {"SELECT 1 FROM DUAL", "SELECT 2 FROM DUAL"}},
      {"BEGIN\n  X;\n  Y;\nEND;\n/\nSELECT 1 FROM DUAL;", {"BEGIN\n  X;\n  Y;\nEND;", "SELECT 1 FROM DUAL"}},
      {"declare v number; begin v := 1; end;\n  /  \n", {"declare v number; begin v := 1; end;"}},
      {"-- lead\nBEGIN NULL; END;", {"-- lead\nBEGIN NULL; END;"}},
      {"BEGIN\nNULL;\nEND;\n/", {"BEGIN\nNULL;\nEND;"}},
      {"BEGIN\n  x := '\n/\n';\nEND;\n/", {"BEGIN\n  x := '\n/\n';\nEND;"}},
      {"SELECT a/b FROM t;", {"SELECT a/b FROM t"}},
      {"BEGINNER;", {"BEGINNER"}},
  };
  for (const Row& r : rows) {
    // Names the script in a failure's message, as all rows share the same checks.
    SCOPED_TRACE(r.script);
    std::vector<Statement> got = SplitScript(r.script);
    // ASSERT rather than EXPECT, because the loop below indexes the expected list by the size of
    // the actual one.
    ASSERT_EQ(got.size(), r.statements.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].text, r.statements[i]);
  }
  std::vector<Statement> lines = SplitScript("SELECT 1 FROM DUAL;\n\n-- x\nBEGIN\nNULL;\nEND;\n/\n  SELECT\n2 FROM DUAL;");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].line, 1);
  EXPECT_EQ(lines[1].line, 4);
  EXPECT_EQ(lines[2].line, 8);
}

TEST(FormatCell, ShortestNumbersIsoDatesAndEscapedText) {
  struct Row {
    rtl::Variant v;
    const char* out;
  } rows[] = {
      {rtl::Variant::Null(), ""},
      {rtl::Variant(int64_t{12}), "12"},
      {rtl::Variant(int32_t{-3}), "-3"},
      {rtl::Variant(2.5), "2.5"},
      {rtl::Variant(3.0), "3"},
      {rtl::Variant(0.1 + 0.2), "0.30000000000000004"},
      {rtl::Variant(rtl::Currency::FromScaled(125000)), "12.5"},
      {rtl::Variant(rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9)), "2026-03-05 14:07:09"},
      {rtl::Variant(rtl::EncodeDate(2026, 3, 5)), "2026-03-05 00:00:00"},
      {rtl::Variant(true), "true"},
      {rtl::Variant("ação"), "ação"},
      {rtl::Variant("a\tb\nc\\d"), "a\\tb\\nc\\\\d"},
      {rtl::Variant::AnsiString(std::string("\0A", 2)), "\\x0041"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.out);
    EXPECT_EQ(FormatCell(r.v), r.out);
  }
}

// The built shell against the test's database.
class MorvoSqlTest : public db::testing::DatabaseTest {
 protected:
  // status stays -1 when the program did not exit normally, for instance when a signal ended it.
  struct Run {
    int status = -1;
    std::string out, err;
  };

  // Runs the program through the system's command shell with its three streams redirected to files
  // beside the service file. The files have fixed names, so each call replaces those of the one
  // before.
  Run Shell(const std::string& script, const std::string& user, const std::string& password,
            const std::string& extra_args = "") {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(ServiceFile()).parent_path();
    // The temporary stream is closed at the end of this statement, so the script is fully written
    // before the command reads it.
    std::ofstream(dir / "script.sql") << script;
    // The child inherits it from this process's environment, which keeps the password off the
    // command line. It is removed again after the run.
    setenv("MORVO_SQL_PASSWORD", password.c_str(), 1);
    // The parts are joined without quoting, so none may hold blanks or characters special to the
    // command shell. The exception is extra_args, where blanks separate several arguments.
    std::string cmd = std::string(MORVO_SQL_BINARY) + " --server " + ServerName() + " --user " + user + " " +
                      extra_args + " < " + (dir / "script.sql").string() + " > " + (dir / "out.txt").string() +
                      " 2> " + (dir / "err.txt").string();
    int rc = std::system(cmd.c_str());
    unsetenv("MORVO_SQL_PASSWORD");
    Run r;
    // std::system returns a wait status, not the exit code, which has to be taken out of it.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Read(dir / "out.txt");
    r.err = Read(dir / "err.txt");
    return r;
  }

  // A script that first enables the application role, as a client of the system does.
  std::string WithRole(const std::string& script) const {
    return "SET ROLE MORVO_USER IDENTIFIED BY " + RolePassword() + ";\n" + script;
  }

  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(MorvoSqlTest, RunsStatementsAndBlocksAndPrintsRows) {
  // The last query has no ';', and the end of the script ends it. It also finds no rows, which
  // must still print its column name.
  const std::string script = R"(-- key list 7
DELETE MORVO.CLAUSULA_IN WHERE CHAVE = 7;
INSERT INTO MORVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, 1);
BEGIN
  INSERT INTO MORVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, 2.5);
  INSERT INTO MORVO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (7, 'a;b');
END;
/
SELECT NUMERO, CARACTER FROM MORVO.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY NUMERO;
SELECT USER, TO_DATE('05/03/2026 14:07:09', 'DD/MM/YYYY HH24:MI:SS') D, NULL N FROM DUAL;
SELECT NUMERO FROM MORVO.CLAUSULA_IN WHERE CHAVE = 8
)";
  Run r = Shell(WithRole(script), kUser, Password(kUser));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The row holding a;b has a null NUMERO, which sorts last in ascending order. Its line therefore
  // starts with a tab.
  EXPECT_EQ(r.out,
            "NUMERO\tCARACTER\n"
            "1\t\n"
            "2.5\t\n"
            "\ta;b\n"
            "\n"
            "USER\tD\tN\n"
            "MORVO_TESTE\t2026-03-05 14:07:09\t\n"
            "\n"
            "NUMERO\n");
  // Each statement committed.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.clausula_in WHERE chave = 7"), "3");
}

// Shows both sides of the stop: the insert before the error stays committed, and the one after it
// is never run.
TEST_F(MorvoSqlTest, StopsAtTheFirstErrorWithTheServersMessage) {
  Run r = Shell(WithRole("INSERT INTO MORVO.CLAUSULA_IN (CHAVE) VALUES (1);\n"
                         "SELECT NAO_EXISTE FROM MORVO.CLAUSULA_IN;\n"
                         "INSERT INTO MORVO.CLAUSULA_IN (CHAVE) VALUES (2);\n"),
                kUser, Password(kUser));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 3:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nao_existe"), std::string::npos) << r.err;
  // Only key 1 is there; a 2 would mean the script went on after the error.
  EXPECT_EQ(Scalar("SELECT string_agg(chave::text, ',') FROM morvo.clausula_in"), "1");
}

// A plant user's own shell without the role's password reaches nothing of the system.
TEST_F(MorvoSqlTest, WithoutTheRoleNothingOfTheSystemAnswers) {
  struct Case {
    const char* statement;
    const char* error;
  };
  // The first two try the tables without the role. The others try to get the role with a wrong
  // password and with none.
  const Case cases[] = {
      {"SELECT COUNT(*) FROM MORVO.CLAUSULA_IN;", "permission denied for table clausula_in"},
      {"DELETE MORVO_MAT.INTEGRACAO_API;", "permission denied for schema morvo_mat"},
      {"SET ROLE MORVO_USER IDENTIFIED BY ERRADA;", "ORA-01979: missing or invalid password for role 'MORVO_USER'"},
      {"SET ROLE \"MORVO_USER\";", "SET ROLE not valid: expected SET ROLE name IDENTIFIED BY password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // Each statement runs in a process and session of its own, without WithRole, so no case can
    // profit from another.
    Run r = Shell(c.statement, kUser2, Password(kUser2));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

TEST_F(MorvoSqlTest, PasswordsShowNowhere) {
  // Differs from the real password in its first character, whatever that is.
  const std::string wrong_role =
      std::string(1, RolePassword()[0] == 'X' ? 'Y' : 'X') + RolePassword().substr(1);
  // The right password comes first and the wrong one last, so one run covers both a role change
  // that succeeds and one that fails.
  Run r = Shell("SET ROLE MORVO_USER IDENTIFIED BY " + RolePassword() + ";\n" +
                    "SELECT CURRENT_USER U FROM DUAL;\n" + "SET ROLE MORVO_USER IDENTIFIED BY " + wrong_role + ";\n",
                kUser, Password(kUser));
  EXPECT_EQ(r.status, 1);
  // CURRENT_USER names the role, which proves that the first SET ROLE took effect.
  EXPECT_EQ(r.out, "U\nMORVO_USER\n");
  EXPECT_NE(r.err.find("ORA-01979"), std::string::npos) << r.err;
  // The passwords, right and wrong, must be missing from the results as well as from the messages.
  for (const std::string& secret : {RolePassword(), wrong_role, Password(kUser)}) {
    EXPECT_EQ(r.out.find(secret), std::string::npos);
    EXPECT_EQ(r.err.find(secret), std::string::npos);
  }

  const std::string wrong = Password(kUser) + "x";
  // Here the login itself fails, so no statement runs and the output stays empty.
  r = Shell("SELECT 1 FROM DUAL;", kUser, wrong);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("password authentication failed"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(wrong), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(MorvoSqlTest, CommandLine) {
  // Shell puts --help after valid --server and --user options, and it must still print the help
  // and succeed.
  Run r = Shell("", kUser, Password(kUser), "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("MORVO_SQL_PASSWORD"), std::string::npos);
  // There is no option for a password: the word is refused as a wrong command line, with status 2.
  r = Shell("", kUser, Password(kUser), "--password x");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace morvo_sql
