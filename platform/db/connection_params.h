// What a session needs to open a connection of its own: the server name
// (a libpq service name, as a TNS alias was), the user and the password, and
// optional extra libpq options.
//
// The password travels only in the keyword/value arrays handed to libpq;
// Describe() and every error text leave it out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace db {

struct ConnectionParams {
  std::string server;    // service name: "service=NAME" through PGSERVICEFILE
  std::string user;      // as the server knows it ("MORVO_TESTE": case kept)
  std::string password;
  // Extra libpq keywords ("connect_timeout" (15 s when not given),
  // "application_name", ...).
  // "password", "service", "user" and "dbname" here are refused: they belong
  // to the fields above.
  std::vector<std::pair<std::string, std::string>> options;

  // "server=NAME user=USER" plus the extra options, for messages and logs.
  std::string Describe() const;
};

// Keyword and value arrays for PQconnectdbParams (expand_dbname = 0, so a
// server name is never read as a connection string). The pointers point into
// the strings held here; keep the object alive while libpq uses them.
class LibpqKeywords {
 public:
  // `session_options` is the value of libpq's "options" keyword (server
  // settings for the new session); appended before any "options" of `p`.
  // Throws rtl::EDatabaseError when an extra option is one that is refused.
  LibpqKeywords(const ConnectionParams& p, const std::string& session_options);

  const char* const* Keywords() const { return keywords_.data(); }
  const char* const* Values() const { return values_.data(); }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::vector<const char*> keywords_;
  std::vector<const char*> values_;
};

}  // namespace db
