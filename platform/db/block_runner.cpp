#include "platform/db/block_runner.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <map>

#include "platform/rtl/text.h"

namespace db {

namespace {

const char* const kOpenSavepoint = "SAVEPOINT morvo_block";
const char* const kCloseSavepoint = "RELEASE SAVEPOINT morvo_block";
const char* const kUndoSavepoint = "ROLLBACK TO SAVEPOINT morvo_block; RELEASE SAVEPOINT morvo_block";

bool IsDml(StatementKind k) {
  return k == StatementKind::Insert || k == StatementKind::Update || k == StatementKind::Delete ||
         k == StatementKind::Merge;
}

bool Truthy(const rtl::Variant& v) {
  if (v.IsNullOrEmpty()) return false;
  if (v.Type() == rtl::VarType::Boolean) return v.AsBoolean();
  if (v.IsNumeric()) return v.AsDouble() != 0;
  return false;
}

const TranslatedSql& SetConfigSql() {
  static const TranslatedSql t = [] {
    TranslatedSql s;
    s.text = "SELECT pg_catalog.set_config($1::text, coalesce($2::text, ''), false)";
    s.params = {"NAME", "VALUE"};
    s.kind = StatementKind::Select;
    s.returns_rows = true;
    return s;
  }();
  return t;
}

class Runner {
 public:
  Runner(BlockHost& host, const Block& block, Params& params) : host_(host), block_(block), params_(params) {}

  int64_t Run() {
    Open();
    try {
      for (const BlockLocal& l : block_.locals) locals_["@" + l.name] = Scalar(l.default_value);
      try {
        // Without a handler the body's last statement may carry the release.
        RunList(block_.body, !block_.has_handler);
      } catch (const ConnectionError&) {
        throw;
      } catch (const rtl::EAbort&) {
        throw;
      } catch (const rtl::Exception&) {
        if (!block_.has_handler) throw;
        // WHEN OTHERS: the failing statement undid itself; the work before
        // it stays unless the handler raises.
        error_ = std::current_exception();
        RunList(block_.handler);
      }
    } catch (...) {
      Abort();
      throw;
    }
    Close();
    return rowcount_;
  }

 private:
  enum class Bracket { None, Own, Savepoint };

  void Open() {
    if (host_.ServerInTransaction()) {
      // Sent with the block's first statement: one round trip less.
      pending_ = kOpenSavepoint;
      bracket_ = Bracket::Savepoint;
    } else {
      host_.Control("BEGIN");
      bracket_ = Bracket::Own;
    }
  }

  void Close() {
    Bracket b = bracket_;
    bracket_ = Bracket::None;
    // A block that sent nothing opened no savepoint.
    if (pending_) b = Bracket::None;
    pending_ = nullptr;
    if (b == Bracket::Own) host_.Control("COMMIT");
    else if (b == Bracket::Savepoint) host_.Control(kCloseSavepoint);
  }

  void Abort() {
    Bracket b = bracket_;
    bracket_ = Bracket::None;
    if (pending_) b = Bracket::None;
    pending_ = nullptr;
    if (b == Bracket::None || !host_.Connected()) return;
    try {
      host_.Control(b == Bracket::Own ? "ROLLBACK" : kUndoSavepoint);
    } catch (const rtl::Exception&) {
      // The original error says more than this one.
    }
  }

  // COMMIT or ROLLBACK inside the block ends the whole transaction. The
  // rest of the block runs in a new one: the client's own when it had
  // started one (so it stays in a transaction), else the block's.
  void EndTransaction(bool commit) {
    const bool client = host_.ClientTransaction();
    bracket_ = Bracket::None;
    pending_ = nullptr;  // the transaction ends: a savepoint not sent is moot
    try {
      if (client) {
        host_.Control(commit ? "COMMIT; BEGIN; SAVEPOINT morvo_block" : "ROLLBACK; BEGIN; SAVEPOINT morvo_block");
        bracket_ = Bracket::Savepoint;
      } else {
        host_.Control(commit ? "COMMIT; BEGIN" : "ROLLBACK; BEGIN");
        bracket_ = Bracket::Own;
      }
    } catch (const rtl::Exception&) {
      // A failed COMMIT rolled back; the client's transaction goes on.
      if (client && host_.Connected() && !host_.ServerInTransaction()) {
        host_.Control("BEGIN");
      }
      throw;
    }
  }

  // A statement of the block, with the block's savepoint when it is still
  // to go, and its release when this is the block's last statement (`last`).
  Result Send(const TranslatedSql& sql, const std::vector<rtl::Variant>& values, bool last = false) {
    const char* before = pending_;
    const char* after = last && bracket_ == Bracket::Savepoint ? kCloseSavepoint : nullptr;
    if (!before && !after) return host_.Run(sql, values);
    pending_ = nullptr;  // from here on Abort undoes to it
    Result r = host_.RunWith(before, sql, values, after);
    if (after) bracket_ = Bracket::None;  // released with it
    return r;
  }

  // `last`: the list ends the block, so its last statement ends it too.
  void RunList(const std::vector<BlockStatement>& list, bool last = false) {
    for (size_t i = 0; i < list.size(); ++i) RunOne(list[i], last && i + 1 == list.size());
  }

  void RunOne(const BlockStatement& s, bool last = false) {
    using K = BlockStatement::Kind;
    switch (s.kind) {
      case K::Null:
        return;
      case K::Sql:
        RunSql(s, last);
        return;
      case K::Assign:
        AssignTarget(s.target, Scalar(s.value));
        return;
      case K::If:
        for (size_t i = 0; i < s.conditions.size() && i < s.branches.size(); ++i) {
          if (s.conditions[i].text.empty() || Truthy(Scalar(s.conditions[i]))) {
            RunList(s.branches[i], last);
            return;
          }
        }
        return;
      case K::Commit:
        EndTransaction(true);
        return;
      case K::Rollback:
        EndTransaction(false);
        return;
      case K::Raise:
        if (error_) std::rethrow_exception(error_);
        throw ServerError("ORA-06510: PL/SQL: unhandled user-defined exception", "P0001");
      case K::RaiseApplicationError:
        RaiseApplicationError(s);
        return;
      case K::ForLoop:
        RunLoop(s, last);
        return;
    }
  }

  void RunSql(const BlockStatement& s, bool last) {
    // Targets may be package variables, set by statements of their own.
    const bool sets = !s.into.empty() || !s.sql.returning_into.empty();
    Result r = Send(s.sql, Values(s.sql), last && !sets);
    const bool select_into = s.sql.kind == StatementKind::Select && !s.into.empty();
    if (IsDml(s.sql.kind)) rowcount_ = r.rows_affected;
    const std::vector<std::string>& targets = !s.into.empty() ? s.into : s.sql.returning_into;
    if (targets.empty()) return;
    if (r.rows.size() > 1)
      throw ServerError("ORA-01422: exact fetch returns more than requested number of rows", "P0003");
    if (select_into) {
      if (r.rows.empty()) throw ServerError("ORA-01403: no data found", "P0002");
      rowcount_ = 1;
    }
    if (!r.rows.empty() && r.rows[0].size() < targets.size())
      throw ServerError("ORA-00947: not enough values", "42601");
    for (size_t i = 0; i < targets.size(); ++i)
      AssignTarget(targets[i], r.rows.empty() ? rtl::Variant::Null() : r.rows[0][i]);
  }

  void RunLoop(const BlockStatement& s, bool last) {
    Result r = Send(s.sql, Values(s.sql));
    const std::string prefix = "@" + rtl::UpperCase(s.target) + ".";
    for (size_t k = 0; k < r.rows.size(); ++k) {
      const auto& row = r.rows[k];
      for (size_t c = 0; c < r.columns.size(); ++c) locals_[prefix + rtl::UpperCase(r.columns[c].name)] = row[c];
      if (!s.branches.empty()) RunList(s.branches[0], last && k + 1 == r.rows.size());
    }
  }

  void RaiseApplicationError(const BlockStatement& s) {
    Result r = Send(s.sql, Values(s.sql));
    if (r.rows.empty() || r.rows[0].size() < 2)
      throw ServerError("ORA-21000: error number argument to raise_application_error is out of range", "P0001");
    const rtl::Variant& code = r.rows[0][0];
    const rtl::Variant& text = r.rows[0][1];
    int64_t n = code.IsNullOrEmpty() ? 0 : static_cast<int64_t>(std::llround(code.AsDouble()));
    if (n < 0) n = -n;
    throw ServerError(fmt::format("ORA-{:05}: {}", n, text.AsString()), "P0001");
  }

  // First column of the first row; null when there is none.
  rtl::Variant Scalar(const TranslatedSql& t) {
    if (t.text.empty()) return rtl::Variant::Null();
    Result r = Send(t, Values(t));
    if (r.rows.empty() || r.rows[0].empty()) return rtl::Variant::Null();
    return r.rows[0][0];
  }

  std::vector<rtl::Variant> Values(const TranslatedSql& t) {
    std::vector<rtl::Variant> v;
    v.reserve(t.params.size());
    for (const std::string& name : t.params) v.push_back(Lookup(name));
    return v;
  }

  rtl::Variant Lookup(const std::string& name) {
    if (name == "SQL%ROWCOUNT") return rtl::Variant(rowcount_);
    if (!name.empty() && name[0] == '@') {
      auto it = locals_.find(name);
      if (it == locals_.end())
        throw ServerError(fmt::format("PLS-00201: identifier '{}' must be declared", name.substr(1)), "42703");
      return it->second;
    }
    if (auto w = written_.find(name); w != written_.end()) return w->second;
    const Param* p = params_.Find(name);
    if (!p) throw ServerError("ORA-01008: not all variables bound", "07001");
    return p->direction == ParamDirection::Output ? rtl::Variant::Null() : p->value;
  }

  void AssignTarget(const std::string& target, rtl::Variant v) {
    if (target.rfind("pkg:", 0) == 0) {
      Send(SetConfigSql(), {rtl::Variant(target.substr(4)), rtl::Variant(CanonicalText(v))});
    } else if (!target.empty() && target[0] == '@') {
      locals_[target] = std::move(v);
    } else {
      // An out-bind reads back what the block gave it.
      written_[target] = v;
      params_.Assign(target, std::move(v));
    }
  }

  BlockHost& host_;
  const Block& block_;
  Params& params_;
  std::map<std::string, rtl::Variant> locals_;   // "@NAME", "@REC.FIELD"
  std::map<std::string, rtl::Variant> written_;  // binds the block assigned
  int64_t rowcount_ = 0;
  Bracket bracket_ = Bracket::None;
  const char* pending_ = nullptr;  // the savepoint, until the first statement takes it
  std::exception_ptr error_;  // the error the handler is handling
};

}  // namespace

int64_t RunBlock(BlockHost& host, const Block& block, Params& params) {
  Runner runner(host, block, params);
  return runner.Run();
}

}  // namespace db
