// morvo-sql: runs a script of statements in the system's dialect on a named
// server, as a client of the system would, and prints what they return.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/db/session.h"
#include "tools/morvo-sql/script.h"

// The project's folder, whose var/ holds the private server's service file.
extern const char* const MORVO_SOURCE_DIR;

namespace {

constexpr const char* kHelp =
    "usage: morvo-sql --server NAME --user USER < script.sql\n"
    "\n"
    "Runs the statements of the script (read from standard input) on the server NAME (a\n"
    "service of the libpq service file: PGSERVICEFILE, else the project's var/pg_service.conf)\n"
    "as USER. The password is read from the environment variable MORVO_SQL_PASSWORD.\n"
    "\n"
    "Statements are in the system's (Oracle) dialect. ';' ends a statement, outside strings\n"
    "and comments; an anonymous block (BEGIN or DECLARE ... END;) ends with a line holding\n"
    "only '/'. Each statement commits on its own, as a client of the system does; a block\n"
    "commits at its end, or where it says COMMIT.\n"
    "\n"
    "Each result is printed as a line of column names and one line per row, separated by\n"
    "tabs (results after the first are preceded by an empty line): null as empty, numbers\n"
    "with '.' as decimal point, dates as YYYY-MM-DD HH24:MI:SS, bytes as \\x and hex digits,\n"
    "and \\ tab, line feed and carriage return inside text as \\\\ \\t \\n \\r. Statements\n"
    "that return no rows print nothing.\n"
    "\n"
    "The first error stops the script: its message goes to standard error and the exit\n"
    "status is 1 (2 for a wrong command line).\n";

// Returns the status instead of exiting, so main can hand it straight back. The problem is printed
// above the help text.
int Usage(const char* problem) {
  std::fprintf(stderr, "morvo-sql: %s\n\n%s", problem, kHelp);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string server, user;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    // An option that is the last word has no value, so it falls through and is reported as an
    // unexpected argument.
    if ((a == "--server" || a == "--user") && i + 1 < argc) {
      (a == "--server" ? server : user) = argv[++i];
      continue;
    }
    return Usage(("unexpected argument: " + std::string(a)).c_str());
  }
  // Also refuses an option given with an empty value.
  if (server.empty() || user.empty()) return Usage("--server and --user are required");

  const char* pw = std::getenv("MORVO_SQL_PASSWORD");
  if (!pw) return Usage("MORVO_SQL_PASSWORD is not set");
  // pw points into the environment, so the password must be copied into params before the variable
  // is removed.
  db::ConnectionParams params{server, user, pw, {}};
  // The password stays in this process only.
  unsetenv("MORVO_SQL_PASSWORD");

  // A PGSERVICEFILE already set is left alone. Otherwise a non-empty MORVO_VAR_DIR takes the place
  // of the project's var: /srv/v gives /srv/v/pg_service.conf. This must come before the session
  // is opened, since libpq looks the variable up when it connects.
  if (!std::getenv("PGSERVICEFILE")) {
    const char* var = std::getenv("MORVO_VAR_DIR");
    std::string file = (var && *var ? std::string(var) : std::string(MORVO_SOURCE_DIR) + "/var") + "/pg_service.conf";
    setenv("PGSERVICEFILE", file.c_str(), 1);
  }

  // The extra parentheses round the first argument keep this from being parsed as a function
  // declaration. The script is read to its end before the connection is made.
  std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::vector<morvo_sql::Statement> statements = morvo_sql::SplitScript(script);

  // Declared outside the try block because the statements below run on it.
  std::unique_ptr<db::Session> session;
  try {
    session = db::Session::Open(params);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvo-sql: %s\n", e.what());
    return 1;
  }
  // The session is open by now; params must not be used for another connection after this.
  params.password.assign(params.password.size(), '\0');

  // Set by the first result printed, so statements without rows bring no empty line between
  // results.
  bool printed = false;
  for (const morvo_sql::Statement& s : statements) {
    try {
      db::Result r = session->Execute(s.text);
      std::string out = morvo_sql::FormatResult(r);
      // Empty means the statement returns no rows by its nature. A query that finds none still
      // gives its line of column names.
      if (out.empty()) continue;
      if (printed) std::fputs("\n", stdout);
      std::fputs(out.c_str(), stdout);
      printed = true;
    } catch (const std::exception& e) {
      // Puts out the earlier results before the message, so the order holds when both streams go
      // to the same place.
      std::fflush(stdout);
      // The statement's text is not repeated: it may carry a password.
      std::fprintf(stderr, "morvo-sql: line %d: %s\n", s.line, e.what());
      // Ends the script here; what earlier statements committed stays.
      return 1;
    }
  }
  return 0;
}
