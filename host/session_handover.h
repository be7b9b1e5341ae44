// The host's side of the session hand-over: its own database session and the
// connection parameters it leaves for a plug-in in morvo.morvo_session.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/plugin_api.h"

namespace host {

class PluginLibrary;

struct SessionOptions {
  std::string service;   // "SERVER NAME": a libpq service name
  std::string user;
  std::string password;  // never logged or shown
  std::string language = "1";
  std::string company = "1";
  // The application role's password; empty: ROLE_PASSWORD of [database] in
  // the settings file MORVO_SETTINGS names (checked as the plug-ins check it).
  std::string role_password;
};

// ROLE_PASSWORD of [database] in the settings file; throws
// std::runtime_error when there is none or the file is refused.
std::string RolePasswordSetting();

// The parameter lines in the order the host writes them (N_VALUE 1, 2, ...).
std::vector<std::pair<std::string, std::string>> HandoverParameters(const SessionOptions& o);

class HostSession {
 public:
  // Connects and enables the application role, as the management system's
  // own session has it; throws std::runtime_error with the reason on failure.
  explicit HostSession(const SessionOptions& options);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  PGconn* handle() const { return conn_; }

  // Opens a transaction and writes the "*BDE*" rows inside it. The plug-in
  // reads and deletes them on this same session; the rows are the session's
  // own and never reach the server's files. A lock another session holds on
  // the hand-over ends the wait after a few seconds with an error.
  void WriteHandoverRows();
  // Overwrites the password the session keeps for the hand-over.
  void ForgetPassword();
  // A transaction for a plug-in's call (a printing entry point's stamps).
  void Begin();
  void Commit();
  void Rollback();

 private:
  void Exec(const char* sql);
  void EnableRole(std::string password);
  SessionOptions options_;
  PGconn* conn_ = nullptr;
};

// Hands `session` to the loaded plug-in: writes the rows, calls DBSync (the
// plug-in reads and deletes them on the session) and commits. When DBSync
// fails the transaction rolls back, so the rows, which hold the password,
// never outlive a failed hand-over; the error goes on (a rollback that fails
// too, the connection being lost, does not replace it).
void HandOver(HostSession& session, const PluginLibrary& plugin);

}  // namespace host
