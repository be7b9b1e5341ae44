// ScriptedConnection: a Connection that answers from a handler, for tests
// of the dataset layer and of the layers above that need no server. It
// records every statement with its binds and every transaction verb.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/data/connection.h"

namespace data {

class ScriptedConnection : public Connection {
 public:
  using Handler = std::function<StatementResult(std::string_view sql, const std::vector<Bind>& binds)>;

  struct Call {
    std::string sql;
    std::vector<Bind> binds;
    // The bind of that name (ASCII case-insensitive); Null when absent.
    rtl::Variant Value(std::string_view name) const;
  };

  explicit ScriptedConnection(Handler handler = {}) : handler_(std::move(handler)) {}

  StatementResult Execute(std::string_view sql, const std::vector<Bind>& binds) override;
  // Refuses a second StartTransaction, as the real session does.
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return in_transaction_; }

  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  const std::vector<Call>& Calls() const { return calls_; }
  // "START", "COMMIT", "ROLLBACK" in the order they came.
  const std::vector<std::string>& TransactionLog() const { return transaction_log_; }

  // A result set of these columns and rows.
  static StatementResult Rows(std::vector<ResultColumn> columns, std::vector<std::vector<rtl::Variant>> rows);
  static StatementResult Affected(int64_t rows);

 private:
  Handler handler_;
  std::vector<Call> calls_;
  std::vector<std::string> transaction_log_;
  bool in_transaction_ = false;
};

}  // namespace data
