// A database session: one PostgreSQL connection that runs the system's
// Oracle-dialect SQL (translated by oracle_translate.h) with Oracle's
// transaction behaviour.
//
// - Autocommit: each statement commits on its own, unless the client started
//   a transaction (StartTransaction). A started transaction stays started
//   until the client commits or rolls back, even when a block or a COMMIT
//   statement commits inside it: a new transaction begins at once.
// - Statement atomicity: inside a transaction a failing statement undoes
//   only itself (a savepoint around it, sent with it in one round trip); the
//   transaction goes on.
// - Anonymous blocks (BEGIN ... END;) run statement by statement on the
//   client inside a savepoint (or a transaction of their own), so a block
//   that fails leaves nothing behind.
// - SET ROLE x IDENTIFIED BY pw: the server-side morvo.habilita_papel checks
//   the password and lends the role for the transaction in which SET ROLE
//   runs (database/150_role_password.sql); the password reaches the server
//   only as a bound parameter and appears in no error text.
// - Errors are ServerError with the server's own message and SQLSTATE; a
//   lost connection is a ConnectionError, at once and on every later call
//   (no silent reconnect).
//
// Threads: one session may be used from several threads that take turns;
// calls are serialised by an internal mutex held for the call's duration.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/connection_params.h"
#include "platform/db/params.h"
#include "platform/db/values.h"
#include "platform/rtl/exceptions.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace db {

struct TranslatedSql;

// An error the server reported (or one Oracle would have reported, raised by
// the session itself: "ORA-01403: no data found", "ORA-20001: ...").
// Message(): the primary message text ("duplicate key value violates unique
// constraint \"x_pkey\"").
class ServerError : public rtl::EDatabaseError {
 public:
  ServerError(std::string message, std::string sqlstate, std::string constraint = {},
              std::string detail = {});
  const std::string& SqlState() const { return sqlstate_; }
  const std::string& Constraint() const { return constraint_; }  // may be empty
  const std::string& Detail() const { return detail_; }          // may be empty

 private:
  std::string sqlstate_;
  std::string constraint_;
  std::string detail_;
};

// The connection could not be opened (SQLSTATE 08001, 28P01 for a refused
// password) or was lost (08006, then 08003 on later calls).
class ConnectionError : public ServerError {
 public:
  using ServerError::ServerError;
};

struct Column {
  std::string name;  // upper case, unless quoted in the select list
  Oid type = 0;      // PostgreSQL type OID (a domain shows as its base type)
  int typmod = -1;   // numeric: ((precision << 16) | scale) + 4; varchar: length + 4
};

struct Result {
  std::vector<Column> columns;
  std::vector<std::vector<rtl::Variant>> rows;
  // Execute with cell types: the rows' values in one block instead, row
  // after row, columns.size() each (rows stays empty).
  std::vector<rtl::Variant> cells;
  // Every one of `cells` is null or of the type asked for its column.
  bool cells_as_asked = false;
  int64_t rows_affected = 0;  // DML: rows changed; SELECT: rows returned

  // Index of a column by name (ASCII case-insensitive), or -1.
  int ColumnIndex(std::string_view name) const;
  // rows[row][ColumnIndex(column)]; throws rtl::EDatabaseError naming an
  // unknown column.
  const rtl::Variant& Value(size_t row, std::string_view column) const;
};

// One statement of a batch (Session::ExecuteBatch) and the binds it reads.
struct BatchStatement {
  std::string_view sql;
  const Params* params = nullptr;
};

// What a batch did: `error` is what failed statement `done` (null when
// every statement ran); the statements before it ran and stay applied.
struct BatchOutcome {
  size_t done = 0;
  std::exception_ptr error;
};

class Session {
 public:
  // The Variant type a caller keeps a result column's values in (see
  // FromTextAs), from the column's type and modifier; Empty for FromText's.
  using CellTypes = rtl::VarType (*)(Oid type, int typmod);
  // Sees each statement's row count, in order; what it throws fails that
  // statement.
  using RowCheck = std::function<void(size_t index, int64_t rows_affected)>;

  // Connects to the service `p.server` as `p.user`. The new session gets
  // the dialect's settings (search_path, DateStyle, national-language
  // settings). Throws ConnectionError; its message is libpq's, which never
  // holds the password.
  static std::unique_ptr<Session> Open(const ConnectionParams& p);
  // Works on a handle someone else opened and keeps owning: never closed
  // here. Nothing runs on it now; the session settings stay the owner's.
  static std::unique_ptr<Session> Adopt(PGconn* conn);

  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  PGconn* Handle() const { return conn_; }
  bool OwnsHandle() const { return owned_; }
  bool Connected() const;

  // Runs one statement or block of Oracle-dialect text. Binds are read from
  // `params` by name; out-binds (SELECT/RETURNING ... INTO, assignments in a
  // block) are written back to it. A block returns no rows; rows_affected is
  // its last DML statement's count.
  Result Execute(std::string_view oracle_sql, Params& params);
  Result Execute(std::string_view oracle_sql, Params&& params = Params());
  // The same, with the rows' values read straight into the types `cells`
  // names for their columns, in one block (Result::cells).
  Result Execute(std::string_view oracle_sql, Params& params, CellTypes cells);

  // Runs INSERT, UPDATE, DELETE and MERGE statements in order in one
  // exchange with the server (libpq's pipeline), each in a statement
  // savepoint, with the effect of Execute called for each in turn and
  // `check` called after each: at the first statement that fails, the ones
  // before it stay applied, a statement the server refused undoes only
  // itself, one that `check` refused stays as it ran, and none after it
  // runs. Outside a started transaction the statements that stay are
  // committed together, in parts of a few hundred. A lost connection ends the
  // batch with a ConnectionError in `outcome`, `done` at the first statement
  // that did not answer; nothing of it stays. Returns false, having run
  // nothing, when they cannot go together (fewer than two; a block, a
  // RETURNING ... INTO or any other kind of statement; a failed
  // transaction): the caller runs them one by one.
  bool ExecuteBatch(const std::vector<BatchStatement>& statements, const RowCheck& check, BatchOutcome& outcome);

  // Throws rtl::EDatabaseError when a started transaction is still open.
  void StartTransaction();
  // Ends the transaction open on the connection (started here, or the
  // adopted handle's owner's, as Oracle's COMMIT would); nothing to do when
  // none is open. Commit throws when the server had to roll back instead.
  void Commit();
  void Rollback();
  bool InTransaction() const { return client_transaction_.load(); }

 private:
  class BlockHostImpl;
  friend class BlockHostImpl;

  struct Prepared {
    std::string name;
    std::vector<TypeClass> param_classes;
    std::list<std::string>::iterator lru;
  };

  Session(PGconn* conn, bool owned);

  void CheckUsable();
  [[noreturn]] void ThrowConnectionLost();
  [[noreturn]] void ThrowFrom(const PGresult* r);
  bool ServerInTransaction() const;  // a transaction block is open and usable
  void Control(const char* sql);     // transaction-control text, one simple query
  void Begin();                      // BEGIN, with our savepoint statements checked
  Result ExecuteLocked(std::string_view oracle_sql, Params& params, CellTypes cells);
  void SetRoleLocked(std::string_view oracle_sql, const TranslatedSql& set);
  void EndTransactionLocked(bool commit, bool restart);
  // `before`, `after`: transaction-control texts sent first and last in the
  // same exchange.
  Result RunStatement(const TranslatedSql& sql, const std::vector<rtl::Variant>& values,
                      CellTypes cells = nullptr, const char* before = nullptr, const char* after = nullptr);
  Result RunStatementOnce(const TranslatedSql& sql, const std::vector<rtl::Variant>& values,
                          CellTypes cells, bool& retry, const char* before, const char* after);
  Prepared& PrepareLocked(const std::string& key, const std::string& text,
                          const std::vector<BindValue>& binds, bool savepoint);
  // Room for one more prepared statement (the least recently used one
  // deallocated when the cache is full), and the new statement's name.
  std::string NewPreparedName(bool savepoint);
  // A statement prepared under `name`, its parameters as `desc` describes them.
  Prepared& KeepPrepared(const std::string& key, std::string name, const PGresult* desc);
  static std::string PreparedKey(const TranslatedSql& sql, const std::vector<BindValue>& binds);
  // The prepared statement for `sql` with these binds' types (its key in
  // `key`), made when missing.
  Prepared& PreparedFor(const TranslatedSql& sql, std::vector<BindValue>& binds, bool savepoint,
                        std::string& key);
  void ForgetPrepared(const std::string& key, bool deallocate);
  bool RunBatchLocked(const std::vector<BatchStatement>& statements, const RowCheck& check,
                      BatchOutcome& outcome);
  TypeClass ClassOfParam(Oid type);
  Result MakeResult(const PGresult* r, const TranslatedSql& sql, CellTypes cells = nullptr);

  PGconn* conn_ = nullptr;
  bool owned_ = false;
  std::mutex mutex_;
  std::atomic<bool> client_transaction_{false};
  bool lost_ = false;
  std::string name_prefix_;  // prepared statement names, unique per session
  uint64_t next_statement_ = 0;
  std::unordered_map<std::string, Prepared> prepared_;
  std::list<std::string> lru_;  // keys of prepared_, most recent first
  std::unordered_map<Oid, TypeClass> domain_classes_;
  std::string savepoint_name_, release_name_;  // the statement savepoint and its release,
  bool savepoints_prepared_ = false;           // prepared statements once the server has them
};

}  // namespace db
