/*
 * Adapts a db::Session to the Connection interface by translating binds on the way in and results
 * on the way out. Both execution paths build their parameters through ParamsOf; a single statement
 * then has its columns, rows and written-back parameters gathered into a StatementResult, while a
 * batch passes back only its progress and error. Transaction verbs go straight to the session, so
 * the adapter holds no transaction state of its own.
 */
#include "platform/data/session_connection.h"

#include "platform/db/session.h"
#include "platform/rtl/text.h"

namespace data {
namespace {

// Result values go straight into the types their fields keep.
rtl::VarType FieldCells(db::Oid type, int typmod) {
  return HeldType(ColumnTypeFromServer(type, typmod).type);
}

db::Params ParamsOf(const std::vector<Bind>& binds) {
  db::Params params;
  for (const auto& b : binds) {
    // An output or result bind is declared by name only; whatever value the caller left in it is
    // not passed on.
    if (b.direction == ParamDirection::Output || b.direction == ParamDirection::Result)
      params.SetOutput(b.name);
    else
      params.Set(b.name, b.value);
  }
  return params;
}

class SessionConnection : public Connection {
 public:
  explicit SessionConnection(std::unique_ptr<db::Session> s) : session_(std::move(s)) {}

  StatementResult Execute(std::string_view sql, const std::vector<Bind>& binds) override {
    db::Params params = ParamsOf(binds);
    db::Result r = session_->Execute(sql, params, FieldCells);
    StatementResult out;
    out.has_rows = !r.columns.empty();
    out.columns.reserve(r.columns.size());
    for (auto& c : r.columns) out.columns.push_back(ResultColumn{std::move(c.name), c.type, c.typmod});
    out.rows = std::move(r.rows);
    out.cells = std::move(r.cells);
    out.cells_held = r.cells_as_asked;  // asked for by FieldCells
    out.rows_affected = r.rows_affected;
    // What the statement wrote: out-binds, and in-binds it assigned.
    for (const auto& [name, p] : params) {
      bool sent = false, same = false;
      for (size_t i = 0; i < binds.size(); ++i)
        if (db::Params::IsNamed(binds[i].name, name)) {
          const Bind& b = binds[i];
          sent = b.direction != ParamDirection::Output && b.direction != ParamDirection::Result;
          // An in-bind counts as unchanged when both sides are null or empty, or when both hold
          // equal values: 5 sent and 5 held afterwards is left out, 5 sent and 7 held is reported.
          // Null against an empty string is no change.
          same = sent && b.value.IsNullOrEmpty() == p.value.IsNullOrEmpty() &&
                 (b.value.IsNullOrEmpty() || b.value == p.value);
          break;
        }
      // An output bind never sets `same`, so it is reported even when its value is null.
      if (!same) out.out_values.emplace_back(name, p.value);
    }
    return out;
  }

  bool ExecuteBatch(const std::vector<BatchStatement>& statements, const RowCheck& check,
                    BatchOutcome& outcome) override {
    std::vector<db::Params> params;
    // The batch keeps pointers into `params`; without this reserve a growing vector would move its
    // elements and leave the earlier pointers dangling.
    params.reserve(statements.size());
    std::vector<db::BatchStatement> batch;
    batch.reserve(statements.size());
    for (const BatchStatement& s : statements) {
      params.push_back(ParamsOf(s.binds));
      batch.push_back(db::BatchStatement{s.sql, &params.back()});
    }
    db::BatchOutcome out;
    if (!session_->ExecuteBatch(batch, check, out)) return false;
    outcome.done = out.done;
    outcome.error = out.error;
    return true;
  }

  void StartTransaction() override { session_->StartTransaction(); }
  void Commit() override { session_->Commit(); }
  void Rollback() override { session_->Rollback(); }
  bool InTransaction() const override { return session_->InTransaction(); }
  PGconn* Handle() const override { return session_->Handle(); }

 private:
  std::unique_ptr<db::Session> session_;
};

}  // namespace

std::unique_ptr<Connection> AttachSession(PGconn* handle) {
  return std::make_unique<SessionConnection>(db::Session::Adopt(handle));
}

std::unique_ptr<Connection> ConnectSession(const StringList& params) {
  db::ConnectionParams p;
  p.server = params.Value("SERVER NAME");
  // Oracle reads an unquoted user name in capitals; the users are created so.
  p.user = rtl::UpperCase(params.Value("USER NAME"));
  p.password = params.Value("PASSWORD");
  return std::make_unique<SessionConnection>(db::Session::Open(p));
}

}  // namespace data
