#include "platform/db/connection_params.h"

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"

namespace db {

namespace {

bool IsReserved(const std::string& key) {
  return key == "password" || key == "service" || key == "user" || key == "dbname" ||
         key == "passfile";
}

}  // namespace

std::string ConnectionParams::Describe() const {
  std::string s = fmt::format("server={} user={}", server, user);
  for (const auto& [k, v] : options) {
    if (IsReserved(k)) continue;
    s += fmt::format(" {}={}", k, v);
  }
  return s;
}

LibpqKeywords::LibpqKeywords(const ConnectionParams& p, const std::string& session_options) {
  std::string options = session_options;
  for (const auto& [k, v] : p.options) {
    if (IsReserved(k))
      throw rtl::EDatabaseError(fmt::format("Connection option '{}' is not allowed here", k));
    if (k == "options") {
      if (!options.empty()) options += ' ';
      options += v;
      continue;
    }
    pairs_.emplace_back(k, v);
  }
  pairs_.emplace_back("service", p.server);
  pairs_.emplace_back("user", p.user);
  // The password given is the only one tried: never PGPASSWORD (a value is
  // set) nor a password file (libpq reads one when the value is empty).
  pairs_.emplace_back("password", p.password);
  pairs_.emplace_back("passfile", "/dev/null");
  if (!options.empty()) pairs_.emplace_back("options", options);
  pairs_.emplace_back("client_encoding", "UTF8");
  // A server that does not answer is an error, not a wait without end.
  bool timeout = false;
  for (const auto& kv : pairs_) timeout = timeout || kv.first == "connect_timeout";
  if (!timeout) pairs_.emplace_back("connect_timeout", "15");
  for (const auto& [k, v] : pairs_) {
    keywords_.push_back(k.c_str());
    values_.push_back(v.c_str());
  }
  keywords_.push_back(nullptr);
  values_.push_back(nullptr);
}

}  // namespace db
