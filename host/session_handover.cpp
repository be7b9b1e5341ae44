#include "host/session_handover.h"

#include <libpq-fe.h>

#include <stdexcept>
#include <string>

#include "host/plugin_library.h"

namespace host {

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
    std::string msg = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    throw std::runtime_error("cannot connect to " + options.service + " as " + options.user +
                             ": " + msg);
  }
}

HostSession::~HostSession() {
  if (conn_ != nullptr) PQfinish(conn_);
}

void HostSession::Exec(const char* sql) {
  PGresult* r = PQexec(conn_, sql);
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  std::string msg = ok ? "" : PQresultErrorMessage(r);
  PQclear(r);
  if (!ok) throw std::runtime_error(msg);
}

void HostSession::WriteHandoverRows() {
  Exec("BEGIN");
  int order = 0;
  for (const auto& [name, value] : HandoverParameters(options_)) {
    std::string n = "*BDE*" + name;
    std::string ord = std::to_string(++order);
    const char* params[] = {n.c_str(), value.c_str(), ord.c_str()};
    PGresult* r = PQexecParams(
        conn_, "INSERT INTO morvo.morvo_session (name, c_value, n_value) VALUES ($1, $2, $3)", 3,
        nullptr, params, nullptr, nullptr, 0);
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string msg = ok ? "" : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) {
      Rollback();
      throw std::runtime_error("cannot write the session parameters: " + msg);
    }
  }
}

void HostSession::Commit() {
  if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Exec("COMMIT");
}

void HostSession::Rollback() {
  if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Exec("ROLLBACK");
}

void HandOver(HostSession& session, const PluginLibrary& plugin) {
  session.WriteHandoverRows();
  try {
    plugin.DBSync(session.handle());
  } catch (...) {
    session.Rollback();
    throw;
  }
  session.Commit();
}

}  // namespace host
