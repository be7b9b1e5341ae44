// Connection: what a Database component needs from a database session —
// run one Oracle-dialect statement with named binds and hand back its
// result, and the transaction verbs. The real one runs on db::Session
// (session_connection.h); ScriptedConnection answers from a test's script.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/field_type.h"
#include "platform/data/param.h"
#include "platform/rtl/variant.h"

typedef struct pg_conn PGconn;

namespace data {

struct Bind {
  std::string name;   // as written in the text, without ':'
  rtl::Variant value;  // converted to `type`; Null binds SQL NULL
  FieldType type = FieldType::Unknown;
  ParamDirection direction = ParamDirection::Unknown;
};

struct ResultColumn {
  std::string name;        // as the server reports it (upper-case unless quoted)
  uint32_t type_oid = 0;   // PostgreSQL type
  int32_t type_modifier = -1;
};

struct StatementResult {
  bool has_rows = false;  // the statement produced a result set (maybe empty)
  std::vector<ResultColumn> columns;
  std::vector<std::vector<rtl::Variant>> rows;
  // Or the rows in one block, row after row, columns.size() values each.
  std::vector<rtl::Variant> cells;
  // Every one of `cells` is null or of its column's held type (HeldType).
  bool cells_held = false;
  int64_t rows_affected = 0;
  // Values the statement assigned to binds (blocks' ":X := ..." and INTO :X).
  std::vector<std::pair<std::string, rtl::Variant>> out_values;
};

// One statement of a batch (Connection::ExecuteBatch) with its binds.
struct BatchStatement {
  std::string sql;
  std::vector<Bind> binds;
};

// What a batch did: `error` is what failed statement `done` (null when
// every statement ran); the statements before it ran and stay applied.
struct BatchOutcome {
  size_t done = 0;
  std::exception_ptr error;
};

// Sees each statement's row count, in order; what it throws fails that
// statement.
using RowCheck = std::function<void(size_t index, int64_t rows_affected)>;

class Connection {
 public:
  virtual ~Connection() = default;
  // Throws rtl::EDatabaseError (or a type derived from it) on failure.
  virtual StatementResult Execute(std::string_view sql, const std::vector<Bind>& binds) = 0;
  // Runs statements that return no rows in one exchange with the server,
  // with the effect of Execute for each in turn and `check` after each: at
  // the first that fails, the ones before it stay applied, one the server
  // refused undoes only itself, one that `check` refused stays as it ran,
  // and none after it runs. A lost connection ends it with the connection
  // error in `outcome` (nothing of it stays). Returns false, having run
  // nothing, when they cannot go together (always, unless the connection
  // says otherwise): the caller runs them one by one.
  virtual bool ExecuteBatch(const std::vector<BatchStatement>& statements, const RowCheck& check,
                            BatchOutcome& outcome) {
    return false;
  }
  // Checks the statement without running it (nothing by default).
  virtual void Prepare(std::string_view sql) {}
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // The libpq connection underneath, when there is one.
  virtual PGconn* Handle() const { return nullptr; }
};

}  // namespace data
