/*
 * Keeps a copy of each statement with its binds and hands the statement to a replaceable handler,
 * whose answer becomes the result, so callers run with no server behind them. The transaction
 * verbs change only one flag and a log of words. Statements and verbs go into two separate lists,
 * so their order relative to each other is not kept.
 */
#include "platform/data/scripted_connection.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace data {

rtl::Variant ScriptedConnection::Call::Value(std::string_view name) const {
  for (const auto& b : binds)
    if (rtl::SameText(b.name, name)) return b.value;
  return rtl::Variant::Null();
}

StatementResult ScriptedConnection::Execute(std::string_view sql, const std::vector<Bind>& binds) {
  // Recorded before the handler runs, so a statement whose handler throws still appears in
  // Calls().
  calls_.push_back(Call{std::string(sql), binds});
  if (!handler_) return StatementResult{};
  return handler_(sql, binds);
}

void ScriptedConnection::StartTransaction() {
  if (in_transaction_) throw rtl::EDatabaseError("A transaction is already active");
  in_transaction_ = true;
  transaction_log_.push_back("START");
}

void ScriptedConnection::Commit() {
  in_transaction_ = false;
  transaction_log_.push_back("COMMIT");
}

void ScriptedConnection::Rollback() {
  in_transaction_ = false;
  transaction_log_.push_back("ROLLBACK");
}

StatementResult ScriptedConnection::Rows(std::vector<ResultColumn> columns,
                                         std::vector<std::vector<rtl::Variant>> rows) {
  StatementResult r;
  r.has_rows = true;
  r.columns = std::move(columns);
  r.rows = std::move(rows);
  r.rows_affected = static_cast<int64_t>(r.rows.size());
  return r;
}

StatementResult ScriptedConnection::Affected(int64_t rows) {
  StatementResult r;
  r.rows_affected = rows;
  return r;
}

}  // namespace data
