/*
 * Opens the host's own database connection, enables the application role on it and passes the
 * connection parameters to a plug-in as rows of a table. HandOver fixes the order:
 * WriteHandoverRows opens a transaction and leaves it open, DBSync runs on the same connection,
 * which alone can see the uncommitted rows, and Commit ends it. A failure in the first two steps
 * rolls back and passes the first error on.
 */
#include "host/session_handover.h"

#include <libpq-fe.h>

#include <stdexcept>
#include <string>

#include "host/password_prompt.h"
#include "host/plugin_library.h"
#include "platform/db/session.h"
#include "platform/io/private_file.h"

namespace host {
namespace {

constexpr const char* kSettingsVariable = "MORVO_SETTINGS";
constexpr const char* kRole = "MORVO_USER";
// Long enough for a busy server, short enough for a person at the window.
constexpr const char* kHandoverLockTimeout = "SET LOCAL lock_timeout = '5s'";

// The session's own error text, or libpq's when the connection is gone.
std::string ErrorText(PGconn* conn, const PGresult* r) {
  std::string msg = r ? PQresultErrorMessage(r) : "";
  if (msg.empty()) msg = PQerrorMessage(conn);
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  if (msg.empty()) msg = "the connection to the database server was lost";
  return msg;
}

}  // namespace

std::string RolePasswordSetting() {
  const char* path = std::getenv(kSettingsVariable);
  if (!path || !*path)
    throw std::runtime_error(std::string(kSettingsVariable) +
                             " is not set: the host has no settings file to read the role password from");
  std::string pw;
  try {
    pw = io::ReadPrivateIni(path).ReadString("database", "ROLE_PASSWORD", "");
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what());
  }
  if (pw.empty())
    throw std::runtime_error(std::string("the settings file ") + path + " has no ROLE_PASSWORD in [database]");
  return pw;
}

std::vector<std::pair<std::string, std::string>> HandoverParameters(const SessionOptions& o) {
  return {
      {"SERVER NAME", o.service},  {"USER NAME", o.user},   {"PASSWORD", o.password},
      {"LANGUAGE", o.language},    {"DEFAULT COMPANY", o.company},
  };
}

HostSession::HostSession(const SessionOptions& options) : options_(options) {
  // The plug-ins read and write UTF-8 text on this session.
  const char* keys[] = {"service", "user", "password", "application_name", "client_encoding", nullptr};
  const char* values[] = {options.service.c_str(), options.user.c_str(), options.password.c_str(), "morvo-host",
                          "UTF8", nullptr};
  conn_ = PQconnectdbParams(keys, values, 0);
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message is copied first because its text belongs to the connection object, which must be
    // finished even though connecting failed.
    std::string msg = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    throw std::runtime_error("cannot connect to " + options.service + " as " + options.user +
                             ": " + msg);
  }
  // Wipes the member's copy alone; the caller's options still hold the role password that
  // EnableRole is given below.
  WipeSecret(options_.role_password);
  try {
    EnableRole(options.role_password.empty() ? RolePasswordSetting() : options.role_password);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the connection is closed here.
    PQfinish(conn_);
    conn_ = nullptr;
    throw;
  }
}

void HostSession::EnableRole(std::string password) {
  try {
    // IDENTIFIED BY is not PostgreSQL syntax for SET ROLE, so this goes through db::Session and
    // not through Exec, which sends its text as it is.
    db::Session::Adopt(conn_)->Execute(std::string("SET ROLE ") + kRole + " IDENTIFIED BY " + password);
  } catch (const std::exception& e) {
    WipeSecret(password);
    throw std::runtime_error("cannot enable the application role for " + options_.user + ": " + e.what());
  }
  WipeSecret(password);
}

// Call this after the last hand-over: a later WriteHandoverRows would no longer have the password
// to pass on.
void HostSession::ForgetPassword() { WipeSecret(options_.password); }

HostSession::~HostSession() {
  ForgetPassword();
  if (conn_ != nullptr) PQfinish(conn_);
}

void HostSession::Exec(const char* sql) {
  PGresult* r = PQexec(conn_, sql);
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  // The text is taken before PQclear frees the result it belongs to. PQexec may return null, which
  // counts as a failure here and makes ErrorText ask the connection.
  std::string msg = ok ? "" : ErrorText(conn_, r);
  PQclear(r);
  if (!ok) throw std::runtime_error(msg);
}

// A rollback after a failure: when it fails too (the connection is gone), the
// first error is the one to show.
static void QuietRollback(HostSession& session) {
  try {
    session.Rollback();
  } catch (const std::exception&) {
  }
}

void HostSession::WriteHandoverRows() {
  Exec("BEGIN");
  auto params = HandoverParameters(options_);
  try {
    // SET LOCAL needs the open transaction and lasts until it ends, so the limit is still in force
    // when DBSync starts.
    Exec(kHandoverLockTimeout);
    int order = 0;
    for (const auto& [name, value] : params) {
      // The rows run from "*BDE*SERVER NAME" with 1 to "*BDE*DEFAULT COMPANY" with 5.
      std::string n = "*BDE*" + name;
      std::string ord = std::to_string(++order);
      const char* values[] = {n.c_str(), value.c_str(), ord.c_str()};
      PGresult* r = PQexecParams(conn_, "INSERT INTO morvo.morvo_session (name, c_value, n_value) VALUES ($1, $2, $3)",
                                 3, nullptr, values, nullptr, nullptr, 0);
      bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      std::string msg = ok ? "" : ErrorText(conn_, r);
      // 55P03 is PostgreSQL's lock_not_available, raised when lock_timeout runs out. The pointer
      // belongs to the result, so it is compared before PQclear.
      const char* state = ok ? nullptr : PQresultErrorField(r, PG_DIAG_SQLSTATE);
      if (state && std::string(state) == "55P03")
        msg = "another session holds a lock on morvo.morvo_session (waited 5 s)";
      PQclear(r);
      if (!ok) throw std::runtime_error("cannot write the session parameters: " + msg);
    }
  } catch (...) {
    for (auto& p : params) WipeSecret(p.second);
    QuietRollback(*this);
    throw;
  }
  for (auto& p : params) WipeSecret(p.second);
}

void HostSession::Begin() { Exec("BEGIN"); }

void HostSession::Commit() {
  // When the transaction has already ended, nothing is sent. A lost connection reports an unknown
  // state, not idle, so the command is still tried and throws.
  if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Exec("COMMIT");
}

void HostSession::Rollback() {
  if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Exec("ROLLBACK");
}

void HandOver(HostSession& session, const PluginLibrary& plugin) {
  // Stays outside the try, since it rolls back by itself when writing a row fails.
  session.WriteHandoverRows();
  try {
    plugin.DBSync(session.handle());
  } catch (...) {
    QuietRollback(session);
    throw;
  }
  session.Commit();
}

}  // namespace host
