/*
 * Gives a test a PostgreSQL database in a known state. SetUp reads the server's settings files,
 * has the process-wide ProcessDatabase clone a template if there is no usable database yet, points
 * PGSERVICEFILE at a service file that names the clone, and opens the admin session. Create
 * records what the clone holds; TearDown closes the fixture's sessions and calls PutBack, which
 * compares the database with that record and restores what differs, or drops it so that the next
 * SetUp clones again. Exec, Scalar, Connect and OpenHandle work on the database between those two
 * calls.
 */
#include "platform/db/testing/database_test.h"

#include <fmt/format.h>
#include <libpq-fe.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <map>
#include <vector>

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
    // The split is at the first "=", so a value may hold more of them. The key is trimmed on both
    // sides, the value only at its end: "A = b=c" gives key "A" and value " b=c". A repeated key
    // keeps its last value.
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
  // The pid in decimal and eight hex digits, as in 4711_0a1b2c3d. DropLeftovers matches this shape
  // and reads the pid back, so the two must change together.
  return fmt::format("{}_{:08x}", static_cast<long>(getpid()), rd());
}

Handle ConnectRaw(const std::string& service, const std::string& user, const std::string& password,
               std::string& error) {
  // The two arrays run in parallel up to the null. /dev/null as passfile keeps a password file of
  // the user's from standing in for a missing password, and the service name is looked up through
  // PGSERVICEFILE when that is set.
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

// The admin's connection to a database the service file does not name yet.
Handle ConnectDirect(const std::string& host, const std::string& port, const std::string& database,
                     const std::string& password, std::string& error) {
  const std::string p = port.empty() ? "5432" : port;
  const char* keys[] = {"host", "port", "dbname", "user", "password", "passfile", "client_encoding", nullptr};
  const char* values[] = {host.c_str(), p.c_str(), database.c_str(), kAdmin, password.c_str(), "/dev/null", "UTF8",
                          nullptr};
  Handle h(PQconnectdbParams(keys, values, 0));
  if (!h || PQstatus(h.get()) != CONNECTION_OK) {
    error = h ? Trim(PQerrorMessage(h.get())) : "out of memory";
    return nullptr;
  }
  return h;
}

// Does not double quotes inside the name. The names passed here are test_<pid>_<hex>, built by
// Create or matched by the pattern in DropLeftovers, and hold none.
std::string QuoteIdent(const std::string& name) { return "\"" + name + "\""; }

// Databases of test processes that were killed before their tear-down
// (a time-out, a crash): test_<pid>_... of a process that is gone.
void DropLeftovers(PGconn* c) {
  PGresult* r = PQexec(c, "SELECT datname FROM pg_catalog.pg_database WHERE datname ~ '^test_[0-9]+_[0-9a-f]{8}$'");
  std::vector<std::string> gone;
  for (int i = 0; PQresultStatus(r) == PGRES_TUPLES_OK && i < PQntuples(r); ++i) {
    std::string name = PQgetvalue(r, i, 0);
    // 5 is the length of "test_", so test_4711_0a1b2c3d gives 4711. Signal 0 sends nothing and
    // asks only whether the process exists: ESRCH means it is gone, while EPERM means it runs
    // under another user, and its database is kept.
    long pid = std::strtol(name.c_str() + 5, nullptr, 10);
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) gone.push_back(name);
  }
  PQclear(r);
  for (const std::string& name : gone)
    PQclear(PQexec(c, fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", QuoteIdent(name)).c_str()));
}

// A result freed when it goes out of scope.
struct ResultCloser {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultCloser>;

// Returns null and fills `error` on failure; `error` is left alone on success. PQexec can return
// no result at all, which PQresultStatus reports as a fatal error with an empty message, hence the
// second look at the connection's own message.
Result Run(PGconn* c, const std::string& sql, std::string& error) {
  Result r(PQexec(c, sql.c_str()));
  const ExecStatusType st = PQresultStatus(r.get());
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    error = Trim(PQresultErrorMessage(r.get()));
    if (error.empty()) error = Trim(PQerrorMessage(c));
    return nullptr;
  }
  return r;
}

// The schema's fingerprint: row counts of the catalogs a DDL statement writes,
// and how many of their rows a transaction after $1 wrote. Temporary schemas
// stay out: the sessions' temporary tables come and go with them.
std::string CatalogFingerprint() {
  static const char* const kCatalogs[] = {
      "pg_class",     "pg_attribute", "pg_attrdef",     "pg_constraint", "pg_index",   "pg_trigger",
      "pg_policy",    "pg_rewrite",   "pg_proc",        "pg_type",       "pg_sequence", "pg_event_trigger",
      "pg_extension", "pg_default_acl", "pg_inherits",  "pg_aggregate",  "pg_operator", "pg_cast",
      "pg_enum",      "pg_description", "pg_largeobject_metadata", "pg_statistic_ext", "pg_language"};
  // Builds an expression, not a statement: Snapshot puts it first in its prepared query, where $1
  // is since_. Each catalog gives "rows/newer rows", say 412/0. The total shows rows that were
  // deleted, which leave no xmin behind, and the second number shows rows that were rewritten,
  // which leave the total alone: 412/1.
  std::string sql = "concat_ws(' '";
  auto add = [&](const std::string& from) {
    sql += fmt::format(", (SELECT count(*) || '/' || count(*) FILTER (WHERE xmin::text::bigint > $1) FROM {})", from);
  };
  for (const char* catalog : kCatalogs) add(fmt::format("pg_catalog.{}", catalog));
  add("pg_catalog.pg_namespace WHERE nspname !~ '^pg_(toast_)?temp_'");
  // pg_database and pg_db_role_setting are shared by the whole server, so they are narrowed to
  // this database; otherwise another test process creating its own would look like a schema change
  // here.
  add("pg_catalog.pg_database WHERE datname = current_database()");
  add("pg_catalog.pg_db_role_setting WHERE setdatabase = (SELECT oid FROM pg_catalog.pg_database WHERE datname = "
      "current_database())");
  return sql + ")";
}

// One database per test process: cloned from the template at the process's
// first test, and after each test put back to the template's state, which is
// far cheaper than a clone and a drop per test (each waits on a checkpoint).
// Putting back ends the test's sessions, empties the tables it wrote and
// reloads the few the template fills, and resets the sequences it moved. A
// test that changed the schema gets a fresh clone instead.
class ProcessDatabase {
 public:
  ~ProcessDatabase() {
    // A forked child that exits must not drop its parent's database, nor
    // speak on its parent's connections.
    if (owner_ != getpid()) {
      (void)maintenance_.release();
      (void)reset_.release();
      return;
    }
    Drop();
    if (!temp_dir_.empty()) {
      std::error_code ec;
      fs::remove_all(temp_dir_, ec);
    }
  }

  // An empty name_ means there is no database to use: before Create, after a failed clone, and
  // after Drop. After a fork the child holds the parent's name, which the pid comparison rejects.
  bool Ready() const { return !name_.empty() && owner_ == getpid(); }
  const std::string& Name() const { return name_; }
  const std::string& ServiceFile() const { return service_file_; }

  // `postgres` is taken by value, so operator[] may add missing keys to the copy. On success the
  // clone exists, reset_ is connected to it and its state is recorded; on failure name_ is empty,
  // so Ready stays false.
  bool Create(const std::string& services, std::map<std::string, std::string> postgres,
              const std::string& admin_password, std::string& error) {
    if (owner_ != getpid()) {
      // Inherited through fork: the parent's, not ours.
      (void)maintenance_.release();
      (void)reset_.release();
      name_.clear();
      temp_dir_.clear();
    }
    owner_ = getpid();
    if (!maintenance_ || PQstatus(maintenance_.get()) != CONNECTION_OK) {
      std::string why;
      maintenance_ = ConnectRaw("postgres", kAdmin, admin_password, why);
      if (!maintenance_) {
        error = "Database server not reachable (" + why + "): " + kHowToStart;
        return false;
      }
      DropLeftovers(maintenance_.get());
    }
    name_ = "test_" + UniqueSuffix();
    // A service file of our own: the project's services plus the test database.
    if (temp_dir_.empty()) {
      temp_dir_ = (fs::temp_directory_path() / ("morvo-" + name_)).string();
      fs::create_directories(temp_dir_);
      service_file_ = temp_dir_ + "/pg_service.conf";
    }
    {
      std::ofstream out(service_file_, std::ios::binary | std::ios::trunc);
      out << services;
      if (!services.empty() && services.back() != '\n') out << '\n';
      out << fmt::format("[{}]\nhost={}\nport={}\ndbname={}\n", name_, postgres["host"],
                         postgres["port"].empty() ? "5432" : postgres["port"], name_);
    }
    // Cloning waits for nobody, but a template being reloaded right now is
    // briefly in use or missing: try again for a while. The files are copied
    // rather than written through the WAL block by block (the default): a
    // third less of the server's CPU on the fsync-less test cluster, where
    // the checkpoint that copying asks for writes nearly nothing.
    const std::string create =
        fmt::format("CREATE DATABASE {} TEMPLATE {} STRATEGY FILE_COPY", QuoteIdent(name_), kTemplate);
    for (int attempt = 0;; ++attempt) {
      Result r(PQexec(maintenance_.get(), create.c_str()));
      if (PQresultStatus(r.get()) == PGRES_COMMAND_OK) break;
      const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
      const std::string st = state ? state : "";
      // The states for a template in use and a missing one; other errors end the loop at once.
      // Attempts 0 to 99 are followed by a 100 ms pause, so it gives up after some ten seconds of
      // waiting.
      const bool busy = st == "55006" || st == "3D000";
      if (!busy || attempt >= 100) {
        error = "Cannot create the test database from " + std::string(kTemplate) + " (" +
                Trim(PQresultErrorMessage(r.get())) + "): " + kHowToStart;
        name_.clear();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string why;
    reset_ = ConnectDirect(postgres["host"], postgres["port"], name_, admin_password, why);
    if (!reset_ || !Snapshot(why)) {
      error = "Cannot read the new test database " + name_ + ": " + why;
      Drop();
      return false;
    }
    return true;
  }

  // Puts the database back as the template had it, or drops it when that
  // cannot be done (the next test then clones a new one).
  bool PutBack(std::string& error) {
    if (!Ready()) return true;
    std::string why;
    bool schema_changed = false;
    // Sessions go first: one still running could write after the check or hold locks the TRUNCATE
    // waits for. A changed schema is not repaired; dropping the clone makes Ready false, and the
    // next SetUp creates another.
    if (EndSessions(why) && ResetData(schema_changed, why)) return true;
    if (schema_changed) {
      Drop();
      return true;
    }
    error = "Cannot put the test database " + name_ + " back (" + why + "); it is dropped";
    return Drop(error);
  }

 private:
  struct Table {
    std::string name;  // qualified and quoted
    long long size = 0;
    std::string rows;  // COPY text of the template's rows ("" for none)
    // Indexes in tables_ of the tables whose foreign keys point at this one; ResetData follows
    // them.
    std::vector<size_t> referenced_by;
  };

  // Records the clone's state and prepares the query that later compares against it. tables_,
  // filled_ and sequences_ fix the order of the items in that query, so position k of a returned
  // list belongs to entry k of the vector.
  bool Snapshot(std::string& why) {
    PGconn* c = reset_.get();
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    // Restoring writes through no trigger and checks no key: the rows are the template's.
    if (!Run(c, "SET session_replication_role = replica", why)) return false;
    tables_.clear();
    Result t = Run(c,
                   "SELECT c.oid, quote_ident(n.nspname) || '.' || quote_ident(c.relname), pg_relation_size(c.oid) "
                   "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                   "WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                   "AND n.nspname !~ '^pg_(toast|temp|toast_temp)' ORDER BY c.oid",
                   why);
    if (!t) return false;
    std::map<std::string, size_t> by_oid;
    // Lists of values as text; concat_ws takes at most 100 arguments.
    std::string sizes = "array_to_string(ARRAY[NULL::text";
    // Opening the array with NULL::text gives it a type when there are no tables, and
    // array_to_string skips the NULL: three tables give "8192,0,16384", with no leading comma. The
    // changed and sequences lists are built the same way.
    for (int i = 0; i < PQntuples(t.get()); ++i) {
      Table table;
      table.name = PQgetvalue(t.get(), i, 1);
      table.size = std::atoll(PQgetvalue(t.get(), i, 2));
      by_oid[PQgetvalue(t.get(), i, 0)] = tables_.size();
      sizes += fmt::format(", pg_relation_size({})::text", PQgetvalue(t.get(), i, 0));
      tables_.push_back(std::move(table));
    }
    Result fk = Run(c, "SELECT confrelid, conrelid FROM pg_catalog.pg_constraint WHERE contype = 'f'", why);
    if (!fk) return false;
    for (int i = 0; i < PQntuples(fk.get()); ++i) {
      auto to = by_oid.find(PQgetvalue(fk.get(), i, 0));
      auto from = by_oid.find(PQgetvalue(fk.get(), i, 1));
      if (to != by_oid.end() && from != by_oid.end()) tables_[to->second].referenced_by.push_back(from->second);
    }
    filled_.clear();
    // A filled table is written also when a row changed in place.
    std::string changed = "array_to_string(ARRAY[NULL::text";
    for (size_t i = 0; i < tables_.size(); ++i) {
      if (tables_[i].size == 0) continue;
      if (!CopyOut(tables_[i].name, tables_[i].rows, why)) return false;
      if (tables_[i].rows.empty()) continue;
      filled_.push_back(i);
      // For a template table of three rows this asks whether count(*) <> 3 or some row is newer
      // than $1, giving "1" or "0". If the test emptied the table, bool_or is NULL, but the count
      // already makes the OR true.
      changed += fmt::format(", (SELECT (count(*) <> {} OR bool_or(xmin::text::bigint > $1))::int::text FROM {})",
                             Lines(tables_[i].rows), tables_[i].name);
    }
    Result q = Run(c,
                   "SELECT quote_ident(schemaname) || '.' || quote_ident(sequencename) FROM pg_catalog.pg_sequences "
                   "ORDER BY 1",
                   why);
    if (!q) return false;
    sequences_.clear();
    std::string sequences = "array_to_string(ARRAY[NULL::text";
    for (int i = 0; i < PQntuples(q.get()); ++i) {
      sequences_.push_back(PQgetvalue(q.get(), i, 0));
      // Yields text such as "42 true", which ResetData splits at the blank to feed setval.
      sequences += fmt::format(", (SELECT last_value || ' ' || is_called FROM {})", sequences_.back());
    }
    // Everything a put-back looks at, in one round trip.
    const std::string check =
        fmt::format("SELECT {}, {}], ','), {}], ','), {}], ',')", CatalogFingerprint(), sizes, changed, sequences);
    // Columns in order: 0 the fingerprint, 1 table sizes, 2 changed flags of filled tables, 3
    // sequence values. The statement belongs to this connection, so a new clone with its new
    // reset_ prepares it again.
    Result prepared(PQprepare(c, "morvo_put_back", check.c_str(), 1, nullptr));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
      why = Trim(PQresultErrorMessage(prepared.get()));
      return false;
    }
    // since_ has to be set before Check, which passes it as $1.
    if (!MarkStart(why)) return false;
    Result now = Check(why);
    if (!now) return false;
    catalog_ = PQgetvalue(now.get(), 0, 0);
    sequence_values_ = Split(PQgetvalue(now.get(), 0, 3));
    return true;
  }

  Result Check(std::string& why) {
    const char* values[] = {since_.c_str()};
    Result r(PQexecPrepared(reset_.get(), "morvo_put_back", 1, values, nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
      why = Trim(PQresultErrorMessage(r.get()));
      return nullptr;
    }
    return r;
  }

  static std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    // Empty text gives an empty vector, which matches a database without sequences. Splitting at
    // commas works because the items are numbers, flags and pairs like "42 true", none of which
    // holds one.
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(item);
    return out;
  }

  bool CopyOut(const std::string& table, std::string& rows, std::string& why) {
    PGconn* c = reset_.get();
    Result r(PQexec(c, ("COPY " + table + " TO STDOUT").c_str()));
    if (PQresultStatus(r.get()) != PGRES_COPY_OUT) {
      why = Trim(PQresultErrorMessage(r.get()));
      return false;
    }
    rows.clear();
    char* buffer = nullptr;
    int n;
    // Blocks for each row and returns its length; -1 is the regular end and -2 an error. The
    // buffer is allocated by libpq per call and has to go back through PQfreemem.
    while ((n = PQgetCopyData(c, &buffer, 0)) > 0) {
      rows.append(buffer, static_cast<size_t>(n));
      PQfreemem(buffer);
    }
    Result end(PQgetResult(c));
    // Reads results until libpq returns null; until then the connection accepts no further
    // command.
    while (Result more{PQgetResult(c)}) {
    }
    if (n == -2 || PQresultStatus(end.get()) != PGRES_COMMAND_OK) {
      why = Trim(PQerrorMessage(c));
      return false;
    }
    return true;
  }

  bool CopyIn(const std::string& table, const std::string& rows, std::string& why) {
    PGconn* c = reset_.get();
    Result r(PQexec(c, ("COPY " + table + " FROM STDIN").c_str()));
    if (PQresultStatus(r.get()) != PGRES_COPY_IN) {
      why = Trim(PQresultErrorMessage(r.get()));
      return false;
    }
    // PQputCopyData takes an int, so the saved rows of one table must stay below 2 GiB. If sending
    // fails, the message given to PQputCopyEnd makes the server abandon the COPY instead of
    // keeping part of it.
    const bool sent = PQputCopyData(c, rows.data(), static_cast<int>(rows.size())) == 1;
    PQputCopyEnd(c, sent ? nullptr : "not sent");
    Result end(PQgetResult(c));
    while (Result more{PQgetResult(c)}) {
    }
    if (!sent || PQresultStatus(end.get()) != PGRES_COMMAND_OK) {
      why = Trim(PQerrorMessage(c));
      return false;
    }
    return true;
  }

  // Rows any later transaction writes have a newer xmin than this one's.
  bool MarkStart(std::string& why) {
    // txid_current assigns this transaction an id, so later writers get higher ones. It counts
    // past 32 bits while xmin does not; the remainder brings it to xmin's range: 4294967396
    // becomes 100.
    Result r = Run(reset_.get(), "SELECT txid_current() % 4294967296", why);
    if (!r) return false;
    since_ = PQgetvalue(r.get(), 0, 0);
    // Near the 32-bit wrap the comparison of xmin no longer holds.
    if (std::atoll(since_.c_str()) > 4000000000LL) return (why = "transaction ids near their wrap", false);
    return true;
  }

  // Ends every other session on the database and waits until they are gone:
  // a session of the test that outlives it could still write.
  bool EndSessions(std::string& why) {
    PGconn* c = reset_.get();
    if (!c || PQstatus(c) != CONNECTION_OK) return (why = "its connection is gone", false);
    const std::string others =
        "FROM pg_catalog.pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
        "AND backend_type = 'client backend'";
    for (int attempt = 0; attempt < 2000; ++attempt) {
      // The count is the number of other sessions found, whether or not they have left yet, so 0
      // means a pass saw none. With 5 ms pauses, 2000 passes wait at least ten seconds.
      Result r = Run(c, "SELECT count(pg_terminate_backend(pid)) " + others, why);
      if (!r) return false;
      if (std::string(PQgetvalue(r.get(), 0, 0)) == "0") return true;
      // The backends need a moment to leave; ask again shortly.
      if (!Run(c, "SELECT pg_sleep(0.005)", why)) return false;
    }
    return (why = "its sessions do not end", false);
  }

  bool ResetData(bool& schema_changed, std::string& why) {
    PGconn* c = reset_.get();
    Result now = Check(why);
    if (!now) return false;
    // Checked before any write, since the truncates and saved rows fit only the recorded tables
    // and columns. schema_changed tells PutBack that this is an expected reason for a drop, not an
    // error.
    if (catalog_ != PQgetvalue(now.get(), 0, 0)) {
      schema_changed = true;
      return (why = "the schema changed", false);
    }
    // Written tables: grown or shrunk, or a filled one changed in place.
    const std::vector<std::string> sizes = Split(PQgetvalue(now.get(), 0, 1));
    const std::vector<std::string> changed = Split(PQgetvalue(now.get(), 0, 2));
    const std::vector<std::string> values = Split(PQgetvalue(now.get(), 0, 3));
    if (sizes.size() != tables_.size() || changed.size() != filled_.size() || values.size() != sequences_.size())
      return (why = "a table or sequence went missing", false);
    // `dirty` keeps a table from being queued twice, which also ends the walk when foreign keys
    // form a cycle. `work` grows while it is walked, hence indexes and not iterators. If orders
    // references customers and customers changed, work goes from [customers] to [customers,
    // orders]: PostgreSQL refuses to truncate a table that is referenced by one outside the same
    // TRUNCATE.
    std::vector<bool> dirty(tables_.size(), false);
    std::vector<size_t> work;
    for (size_t i = 0; i < tables_.size(); ++i)
      if (std::atoll(sizes[i].c_str()) != tables_[i].size) dirty[i] = true, work.push_back(i);
    for (size_t k = 0; k < filled_.size(); ++k)
      if (changed[k] != "0" && !dirty[filled_[k]]) dirty[filled_[k]] = true, work.push_back(filled_[k]);
    // A table that references an emptied one is emptied with it.
    for (size_t k = 0; k < work.size(); ++k)
      for (size_t j : tables_[work[k]].referenced_by)
        if (!dirty[j]) dirty[j] = true, work.push_back(j);
    std::string setval;
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] == sequence_values_[i]) continue;
      // "last_value is_called", as the check reads them.
      const std::string& v = sequence_values_[i];
      // A recorded "42 true" becomes setval('public.s'::regclass, 42, true). Each piece starts
      // with ", ", and the first of these is cut off by substr(2) below.
      setval += fmt::format(", setval({}::regclass, {}, {})", Literal(sequences_[i]), v.substr(0, v.find(' ')),
                            v.substr(v.find(' ') + 1));
    }
    if (!work.empty() || !setval.empty()) {
      if (!Run(c, "BEGIN", why)) return false;
      bool ok = true;
      if (!work.empty()) {
        std::string truncate = "TRUNCATE ";
        for (size_t k = 0; k < work.size(); ++k) truncate += (k ? ", " : "") + tables_[work[k]].name;
        ok = Run(c, truncate, why) != nullptr;
        for (size_t k = 0; ok && k < work.size(); ++k)
          if (!tables_[work[k]].rows.empty()) ok = CopyIn(tables_[work[k]].name, tables_[work[k]].rows, why);
      }
      if (ok && !setval.empty()) ok = Run(c, "SELECT " + setval.substr(2), why) != nullptr;
      if (!ok) {
        std::string ignored;
        Run(c, "ROLLBACK", ignored);
        return false;
      }
      if (!Run(c, "COMMIT", why)) return false;
    }
    // The restored rows, and the pg_class rows that TRUNCATE rewrote, have an xmin above the old
    // mark. Moving the mark past them brings the newer-row counts back to the recorded ones;
    // otherwise the next test would be seen as having changed the schema.
    return MarkStart(why);
  }

  static std::string Literal(const std::string& text) {
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("''") : std::string(1, ch);
    return out + "'";
  }

  // COPY text writes a line break inside a value as \n, so line ends count rows.
  static size_t Lines(const std::string& rows) { return static_cast<size_t>(std::count(rows.begin(), rows.end(), '\n')); }

  bool Drop(std::string& error) {
    // Closes our own connection before the database goes; FORCE ends other sessions. name_ is
    // cleared also when the drop fails, so the next Create takes a new name; a database left
    // behind is picked up by DropLeftovers in a later process.
    reset_.reset();
    bool ok = true;
    if (maintenance_ && !name_.empty()) {
      const std::string drop = fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", QuoteIdent(name_));
      Result r(PQexec(maintenance_.get(), drop.c_str()));
      if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        error += (error.empty() ? "Cannot drop " + name_ + ": " : "; cannot drop it: ") +
                 Trim(PQresultErrorMessage(r.get()));
        ok = false;
      }
    }
    name_.clear();
    return ok;
  }
  void Drop() {
    std::string ignored;
    Drop(ignored);
  }

  pid_t owner_ = 0;
  std::string name_;
  std::string temp_dir_;
  std::string service_file_;
  Handle maintenance_;
  // Connected to the clone; carries the prepared check and the replica setting, so it must stay
  // open between tests.
  Handle reset_;
  std::vector<Table> tables_;
  std::vector<size_t> filled_;
  std::vector<std::string> sequences_;
  std::vector<std::string> sequence_values_;
  // Transaction id, as decimal text, above which a row counts as written since the last put-back.
  std::string since_;
  std::string catalog_;
};

ProcessDatabase& Shared() {
  // Created at the first call and destroyed at normal process exit, which drops the clone.
  static ProcessDatabase database;
  return database;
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

  ProcessDatabase& shared = Shared();
  if (!shared.Ready()) {
    std::string error;
    if (!shared.Create(services, postgres, admin_password_, error)) GTEST_FAIL() << error;
  }
  database_ = shared.Name();
  service_file_ = shared.ServiceFile();
  // The pointer from getenv may not survive setenv, so the old value is copied first. An unset
  // variable is told apart from an empty one, since TearDown must restore either.
  if (const char* old = std::getenv("PGSERVICEFILE")) {
    had_service_file_ = true;
    old_service_file_ = old;
  }
  setenv("PGSERVICEFILE", service_file_.c_str(), 1);
  try {
    admin_ = Session::Open(ParamsFor(kAdmin));
  } catch (const std::exception& e) {
    GTEST_FAIL() << "Cannot open the admin session on " << database_ << ": " << e.what();
  }
}

void DatabaseTest::TearDown() {
  // Closed before PutBack, whose EndSessions would otherwise terminate them from the server side.
  host_.reset();
  admin_.reset();
  if (!database_.empty()) {
    std::string error;
    if (!Shared().PutBack(error)) ADD_FAILURE() << error;
  }
  database_.clear();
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
  // No row, no column, NULL and an empty string all give "", so a caller cannot tell them apart.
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
  // The clone's name doubles as its service name, the section Create wrote; PGSERVICEFILE from
  // SetUp makes it resolvable.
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
