// Connection: what a Database component needs from a database session —
// run one Oracle-dialect statement with named binds and hand back its
// result, and the transaction verbs. The real one runs on db::Session
// (session_connection.h); ScriptedConnection answers from a test's script.
#pragma once
#include <cstdint>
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
  int64_t rows_affected = 0;
  // Values the statement assigned to binds (blocks' ":X := ..." and INTO :X).
  std::vector<std::pair<std::string, rtl::Variant>> out_values;
};

class Connection {
 public:
  virtual ~Connection() = default;
  // Throws rtl::EDatabaseError (or a type derived from it) on failure.
  virtual StatementResult Execute(std::string_view sql, const std::vector<Bind>& binds) = 0;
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
