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
};

// The parameter lines in the order the host writes them (N_VALUE 1, 2, ...).
std::vector<std::pair<std::string, std::string>> HandoverParameters(const SessionOptions& o);

class HostSession {
 public:
  // Connects; throws std::runtime_error with libpq's message on failure.
  explicit HostSession(const SessionOptions& options);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  PGconn* handle() const { return conn_; }

  // Opens a transaction and writes the "*BDE*" rows inside it. The plug-in
  // reads and deletes them on this same session; committing afterwards means
  // the rows, which hold the password, are never visible to another session.
  void WriteHandoverRows();
  void Commit();
  void Rollback();

 private:
  void Exec(const char* sql);
  SessionOptions options_;
  PGconn* conn_ = nullptr;
};

// Hands `session` to the loaded plug-in: writes the rows, calls DBSync (the
// plug-in reads and deletes them on the session) and commits. When DBSync
// fails the transaction rolls back, so the rows, which hold the password,
// never outlive a failed hand-over; the error goes on.
void HandOver(HostSession& session, const PluginLibrary& plugin);

}  // namespace host
