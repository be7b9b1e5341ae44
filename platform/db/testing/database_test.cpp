#include "platform/db/testing/database_test.h"

#include <fmt/format.h>
#include <libpq-fe.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace db::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAdmin = "morvo_admin";
constexpr const char* kTemplate = "morvo_template";
constexpr const char* kHowToStart =
    "run `scripts/db-server start && scripts/db-load morvo_template` (or `make test`)";

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// KEY=value lines of one section ("" for the lines before any section).
std::map<std::string, std::string> IniSection(const std::string& text, const std::string& section) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      continue;
    }
    size_t eq = line.find('=');
    if (current == section && eq != std::string::npos) out[Trim(line.substr(0, eq))] = line.substr(eq + 1);
  }
  return out;
}

std::string RepoFromThisFile() {
  // platform/db/testing/database_test.cpp -> the repository root.
  return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path().string();
}

std::string UniqueSuffix() {
  std::random_device rd;
  return fmt::format("{}_{:08x}", static_cast<long>(getpid()), rd());
}

Handle ConnectRaw(const std::string& service, const std::string& user, const std::string& password,
               std::string& error) {
  const char* keys[] = {"service", "user", "password", "passfile", "client_encoding", nullptr};
  const char* values[] = {service.c_str(), user.c_str(), password.c_str(), "/dev/null", "UTF8", nullptr};
  Handle h(PQconnectdbParams(keys, values, 0));
  if (!h || PQstatus(h.get()) != CONNECTION_OK) {
    error = h ? PQerrorMessage(h.get()) : "out of memory";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return nullptr;
  }
  PQsetNoticeProcessor(h.get(), [](void*, const char*) {}, nullptr);
  return h;
}

std::string QuoteIdent(const std::string& name) { return "\"" + name + "\""; }

// Databases of test processes that were killed before their tear-down
// (a time-out, a crash): test_<pid>_... of a process that is gone.
void DropLeftovers(PGconn* c) {
  PGresult* r = PQexec(c, "SELECT datname FROM pg_catalog.pg_database WHERE datname ~ '^test_[0-9]+_[0-9a-f]{8}$'");
  std::vector<std::string> gone;
  for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i) {
    std::string name = PQgetvalue(r, i, 0);
    long pid = std::strtol(name.c_str() + 5, nullptr, 10);
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) gone.push_back(name);
  }
  PQclear(r);
  for (const std::string& name : gone)
    PQclear(PQexec(c, fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", QuoteIdent(name)).c_str()));
}

}  // namespace

void HandleCloser::operator()(PGconn* c) const { PQfinish(c); }

std::string VarDir() {
  if (const char* v = std::getenv("MORVO_VAR_DIR"); v && *v) return fs::absolute(v).lexically_normal().string();
  if (const char* s = std::getenv("MORVO_SOURCE_DIR"); s && *s) return (fs::path(s) / "var").lexically_normal().string();
  return (fs::path(RepoFromThisFile()) / "var").lexically_normal().string();
}

void DatabaseTest::SetUp() {
  var_dir_ = VarDir();
  std::string services, users, settings;
  if (!ReadFile(var_dir_ + "/pg_service.conf", services) || !ReadFile(var_dir_ + "/admin-password", admin_password_))
    GTEST_FAIL() << "No database server set up in " << var_dir_ << ": " << kHowToStart;
  admin_password_ = Trim(admin_password_);
  if (!ReadFile(var_dir_ + "/users.ini", users) || !ReadFile(var_dir_ + "/settings.ini", settings))
    GTEST_FAIL() << "No test users in " << var_dir_ << " (users.ini, settings.ini): " << kHowToStart;
  users_ = IniSection(users, "");
  role_password_ = IniSection(settings, "database")["ROLE_PASSWORD"];

  auto postgres = IniSection(services, "postgres");
  if (postgres["host"].empty())
    GTEST_FAIL() << "No [postgres] service in " << var_dir_ << "/pg_service.conf: " << kHowToStart;

  // A service file of our own: the project's services plus the test database.
  database_ = "test_" + UniqueSuffix();
  temp_dir_ = (fs::temp_directory_path() / ("morvo-" + database_)).string();
  fs::create_directories(temp_dir_);
  service_file_ = temp_dir_ + "/pg_service.conf";
  {
    std::ofstream out(service_file_, std::ios::binary);
    out << services;
    if (!services.empty() && services.back() != '\n') out << '\n';
    out << fmt::format("[{}]\nhost={}\nport={}\ndbname={}\n", database_, postgres["host"],
                       postgres["port"].empty() ? "5432" : postgres["port"], database_);
  }
  if (const char* old = std::getenv("PGSERVICEFILE")) {
    had_service_file_ = true;
    old_service_file_ = old;
  }
  setenv("PGSERVICEFILE", service_file_.c_str(), 1);

  std::string error;
  maintenance_ = ConnectRaw("postgres", kAdmin, admin_password_, error);
  if (!maintenance_) GTEST_FAIL() << "Database server not reachable (" << error << "): " << kHowToStart;

  DropLeftovers(maintenance_.get());

  // Cloning waits for nobody, but a template being reloaded right now is
  // briefly in use or missing: try again for a while. The files are copied
  // rather than written through the WAL block by block (the default): a
  // third less of the server's CPU per test on the fsync-less test cluster,
  // where the checkpoint that copying asks for writes nearly nothing.
  const std::string create =
      fmt::format("CREATE DATABASE {} TEMPLATE {} STRATEGY FILE_COPY", QuoteIdent(database_), kTemplate);
  for (int attempt = 0;; ++attempt) {
    PGresult* r = PQexec(maintenance_.get(), create.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    std::string st = state ? state : "";
    std::string msg = ok ? "" : Trim(PQresultErrorMessage(r));
    PQclear(r);
    if (ok) break;
    const bool busy = st == "55006" || st == "3D000";
    if (!busy || attempt >= 100) {
      database_.clear();
      GTEST_FAIL() << "Cannot create the test database from " << kTemplate << " (" << msg << "): " << kHowToStart;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  try {
    admin_ = Session::Open(ParamsFor(kAdmin));
  } catch (const std::exception& e) {
    GTEST_FAIL() << "Cannot open the admin session on " << database_ << ": " << e.what();
  }
}

void DatabaseTest::TearDown() {
  host_.reset();
  admin_.reset();
  if (maintenance_ && !database_.empty()) {
    const std::string drop = fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", QuoteIdent(database_));
    PGresult* r = PQexec(maintenance_.get(), drop.c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
      ADD_FAILURE() << "Cannot drop " << database_ << ": " << PQresultErrorMessage(r);
    PQclear(r);
  }
  maintenance_.reset();
  if (!temp_dir_.empty()) {
    std::error_code ec;
    fs::remove_all(temp_dir_, ec);
  }
  if (had_service_file_) setenv("PGSERVICEFILE", old_service_file_.c_str(), 1);
  else unsetenv("PGSERVICEFILE");
}

void DatabaseTest::Exec(std::string_view postgres_sql) {
  std::string sql(postgres_sql);
  PGresult* r = PQexec(Admin().Handle(), sql.c_str());
  const ExecStatusType st = PQresultStatus(r);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    const char* field = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    // Copied before the result is freed: the field points into it.
    const std::string state = field ? field : "";
    std::string msg = Trim(PQresultErrorMessage(r));
    PQclear(r);
    throw ServerError("Set-up failed: " + msg, state);
  }
  PQclear(r);
}

std::string DatabaseTest::Scalar(std::string_view postgres_sql) {
  std::string sql(postgres_sql);
  PGresult* r = PQexec(Admin().Handle(), sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    std::string msg = Trim(PQresultErrorMessage(r));
    PQclear(r);
    throw ServerError("Query failed: " + msg, "");
  }
  std::string v = PQntuples(r) > 0 && PQnfields(r) > 0 && !PQgetisnull(r, 0, 0) ? PQgetvalue(r, 0, 0) : "";
  PQclear(r);
  return v;
}

Session& DatabaseTest::Admin() {
  if (!admin_) throw rtl::EDatabaseError("The test database was not set up");
  return *admin_;
}

Session& DatabaseTest::Host() {
  if (!host_) host_ = Connect(kUser);
  return *host_;
}

std::unique_ptr<Session> DatabaseTest::Connect(const std::string& user, bool with_role) {
  std::unique_ptr<Session> s = Session::Open(ParamsFor(user));
  if (with_role) s->Execute(std::string("SET ROLE ") + kRole + " IDENTIFIED BY " + role_password_);
  return s;
}

Handle DatabaseTest::OpenHandle(const std::string& user, bool with_role) {
  std::string error;
  Handle h = ConnectRaw(database_, user, Password(user), error);
  if (!h) throw ConnectionError(error, "08001");
  if (with_role)
    Session::Adopt(h.get())->Execute(std::string("SET ROLE ") + kRole + " IDENTIFIED BY " + role_password_);
  return h;
}

ConnectionParams DatabaseTest::ParamsFor(const std::string& user) const {
  ConnectionParams p;
  p.server = database_;
  p.user = user;
  p.password = Password(user);
  return p;
}

std::string DatabaseTest::Password(const std::string& user) const {
  if (user == kAdmin) return admin_password_;
  auto it = users_.find(user);
  if (it == users_.end()) throw rtl::EDatabaseError("No password for " + user + " in users.ini");
  return it->second;
}

std::string DatabaseTest::RolePassword() const { return role_password_; }

}  // namespace db::testing
