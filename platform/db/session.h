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
  int64_t rows_affected = 0;  // DML: rows changed; SELECT: rows returned

  // Index of a column by name (ASCII case-insensitive), or -1.
  int ColumnIndex(std::string_view name) const;
  // rows[row][ColumnIndex(column)]; throws rtl::EDatabaseError naming an
  // unknown column.
  const rtl::Variant& Value(size_t row, std::string_view column) const;
};

class Session {
 public:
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
  Result ExecuteLocked(std::string_view oracle_sql, Params& params);
  void SetRoleLocked(std::string_view oracle_sql, const TranslatedSql& set);
  void EndTransactionLocked(bool commit, bool restart);
  Result RunStatement(const TranslatedSql& sql, const std::vector<rtl::Variant>& values);
  Result RunStatementOnce(const TranslatedSql& sql, const std::vector<rtl::Variant>& values,
                          bool& retry);
  Prepared& PrepareLocked(const std::string& key, const std::string& text,
                          const std::vector<BindValue>& binds, bool savepoint);
  TypeClass ClassOfParam(Oid type);
  Result MakeResult(const PGresult* r, const TranslatedSql& sql);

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
};

}  // namespace db
