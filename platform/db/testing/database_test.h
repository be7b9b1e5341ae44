// Test fixture for code that needs the real database: each test starts from
// a database as morvo_template has it, reachable by a service name of its
// own. The test process clones one database at its first test; when a test
// ends, its sessions are ended and the tables and sequences it changed are
// put back, and a test that changed the schema leaves its database dropped,
// so the next one clones anew. The database is dropped when the process ends.
//
//   class MyTest : public db::testing::DatabaseTest {};
//   TEST_F(MyTest, Something) {
//     Exec("INSERT INTO morvo.config_morvo DEFAULT VALUES");   // set-up as morvo_admin
//     db::Result r = Host().Execute("SELECT USER FROM DUAL");  // as MORVO_TESTE
//   }
//
// The private server must be running with the template loaded
// (scripts/db-server start && scripts/db-load morvo_template; make test does
// both); otherwise SetUp fails saying so. Secrets come from the var folder:
// $MORVO_VAR_DIR, else $MORVO_SOURCE_DIR/var (ctest sets MORVO_SOURCE_DIR),
// else <repo>/var.
//
// SetUp points PGSERVICEFILE at a service file of the test's own (the
// project's services plus the test database), so code under test opens
// sessions by server name as it would in production. PGSERVICEFILE is
// process-wide: one test at a time per process, as gtest runs them.
// Database names are unique per process, so ctest -j runs are safe; the
// first SetUp also drops the databases of test processes that died before
// dropping theirs.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/connection_params.h"
#include "platform/db/session.h"

typedef struct pg_conn PGconn;

namespace db::testing {

// The var folder as described above (no trailing '/').
std::string VarDir();

struct HandleCloser {
  void operator()(PGconn* c) const;
};
using Handle = std::unique_ptr<PGconn, HandleCloser>;

class DatabaseTest : public ::testing::Test {
 protected:
  // The two test users of the reference database.
  static constexpr const char* kUser = "MORVO_TESTE";
  static constexpr const char* kUser2 = "MORVO_TESTE2";
  static constexpr const char* kRole = "MORVO_USER";

  void SetUp() override;
  void TearDown() override;

  // The test database's name, which is also its service (server) name.
  const std::string& ServerName() const { return database_; }
  const std::string& ServiceFile() const { return service_file_; }

  // Runs PostgreSQL text as it stands (several statements allowed) as
  // morvo_admin on the test database, for set-up. Throws db::ServerError.
  void Exec(std::string_view postgres_sql);
  // First cell of a PostgreSQL query as text ("" for no row or null).
  std::string Scalar(std::string_view postgres_sql);

  // The admin's session on the test database.
  Session& Admin();
  // MORVO_TESTE's session with the application role enabled, opened at
  // first use and kept for the test.
  Session& Host();
  // A new session of `user` on the test database; with the application role
  // enabled, as the system's sessions have it, unless `with_role` is false.
  std::unique_ptr<Session> Connect(const std::string& user = kUser, bool with_role = true);
  // A raw libpq connection of `user`, as a host program opens it (with the
  // role enabled unless `with_role` is false).
  Handle OpenHandle(const std::string& user = kUser, bool with_role = true);

  ConnectionParams ParamsFor(const std::string& user) const;
  std::string Password(const std::string& user) const;
  std::string RolePassword() const;

 private:
  std::string var_dir_;
  std::string admin_password_;
  std::map<std::string, std::string> users_;
  std::string role_password_;
  std::string database_;
  std::string service_file_;
  std::string old_service_file_;
  bool had_service_file_ = false;
  std::unique_ptr<Session> admin_;
  std::unique_ptr<Session> host_;
};

}  // namespace db::testing
