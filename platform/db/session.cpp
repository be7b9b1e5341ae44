#include "platform/db/session.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "platform/db/block_runner.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/plsql_block.h"
#include "platform/db/sql_lexer.h"
#include "platform/rtl/text.h"

namespace db {

namespace {

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

constexpr size_t kMaxPrepared = 256;
// Statements of a batch that go out in one pipeline: each nests in the
// savepoint of the one before, and the server pays for the depth (past some
// tens of levels more than a round trip saves: 1,000 inserts are fastest in
// parts of about 64).
constexpr size_t kBatchPart = 64;
// libpq holds a pipeline's commands until 64 KB are queued: a part's go out
// every so many statements, so that the server starts on them while the rest
// are queued.
constexpr size_t kBatchFlush = 16;
constexpr const char* kStatementSavepoint = "SAVEPOINT morvo_stmt";
constexpr const char* kStatementRelease = "RELEASE SAVEPOINT morvo_stmt";
constexpr const char* kStatementUndo = "ROLLBACK TO SAVEPOINT morvo_stmt; RELEASE SAVEPOINT morvo_stmt";

// What the translated SQL expects of a session (database/005_dialect.sql and
// the orafce names), sent with the connection request so it costs no round trip.
constexpr const char* kSessionOptions =
    "-c search_path=\"$user\",public,oracle,pg_catalog -c DateStyle=ISO,DMY "
    "-c morvo.nls_date_format=DD/MM/YYYY -c morvo.nls_numeric_characters=,.";

std::string TrimMessage(const char* m) {
  std::string s = m ? m : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string Field(const PGresult* r, int code) {
  const char* f = PQresultErrorField(r, code);
  return f ? f : "";
}

bool IsOk(const PGresult* r) {
  if (!r) return false;
  ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

void IgnoreNotice(void*, const char*) {}

bool UsesPreparedStatement(const TranslatedSql& t) {
  switch (t.kind) {
    case StatementKind::Select:
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
    case StatementKind::Merge:
      return true;
    default:
      return !t.params.empty();
  }
}

}  // namespace

// ---------------------------------------------------------------------------

ServerError::ServerError(std::string message, std::string sqlstate, std::string constraint,
                         std::string detail)
    : rtl::EDatabaseError(std::move(message)),
      sqlstate_(std::move(sqlstate)),
      constraint_(std::move(constraint)),
      detail_(std::move(detail)) {}

int Result::ColumnIndex(std::string_view name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (rtl::SameText(columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

const rtl::Variant& Result::Value(size_t row, std::string_view column) const {
  int i = ColumnIndex(column);
  if (i < 0) throw rtl::EDatabaseError(fmt::format("Column '{}' not found", column));
  if (row >= rows.size()) throw rtl::EDatabaseError(fmt::format("Row {} not found", row));
  return rows[row][static_cast<size_t>(i)];
}

// ---------------------------------------------------------------------------

class Session::BlockHostImpl : public BlockHost {
 public:
  explicit BlockHostImpl(Session& s) : s_(s) {}
  Result Run(const TranslatedSql& sql, const std::vector<rtl::Variant>& values) override {
    return s_.RunStatement(sql, values);
  }
  Result RunWith(const char* before, const TranslatedSql& sql, const std::vector<rtl::Variant>& values,
                 const char* after) override {
    return s_.RunStatement(sql, values, nullptr, before, after);
  }
  void Control(const char* sql) override { s_.Control(sql); }
  bool ServerInTransaction() override {
    PGTransactionStatusType st = PQtransactionStatus(s_.conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR;
  }
  bool ClientTransaction() override { return s_.client_transaction_.load(); }
  bool Connected() override { return s_.Connected(); }

 private:
  Session& s_;
};

Session::Session(PGconn* conn, bool owned) : conn_(conn), owned_(owned) {
  // Names of our prepared statements must not meet those of another session
  // on the same handle (both plug-ins may adopt the host's).
  std::random_device rd;
  uint64_t token = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  name_prefix_ = fmt::format("morvo_{:016x}_", token);
  savepoint_name_ = name_prefix_ + "sp";
  release_name_ = name_prefix_ + "release";
}

std::unique_ptr<Session> Session::Open(const ConnectionParams& p) {
  LibpqKeywords kw(p, kSessionOptions);
  PGconn* c = PQconnectdbParams(kw.Keywords(), kw.Values(), 0);
  if (!c) throw ConnectionError("Out of memory opening a database connection", "08001");
  if (PQstatus(c) != CONNECTION_OK) {
    std::string msg = TrimMessage(PQerrorMessage(c));
    PQfinish(c);
    bool refused = msg.find("password authentication failed") != std::string::npos;
    throw ConnectionError(msg.empty() ? "Could not connect to the database server" : msg,
                          refused ? "28P01" : "08001");
  }
  PQsetNoticeProcessor(c, IgnoreNotice, nullptr);
  return std::unique_ptr<Session>(new Session(c, true));
}

std::unique_ptr<Session> Session::Adopt(PGconn* conn) {
  if (!conn) throw rtl::EDatabaseError("No database handle to attach");
  return std::unique_ptr<Session>(new Session(conn, false));
}

Session::~Session() {
  if (owned_) {
    PQfinish(conn_);
    return;
  }
  // The owner's connection lives on: take our prepared statements away.
  if ((prepared_.empty() && !savepoints_prepared_) || lost_ || PQstatus(conn_) != CONNECTION_OK ||
      PQpipelineStatus(conn_) != PQ_PIPELINE_OFF)
    return;
  PGTransactionStatusType st = PQtransactionStatus(conn_);
  if (st != PQTRANS_IDLE && st != PQTRANS_INTRANS) return;
  std::string sql;
  for (const auto& [key, p] : prepared_) sql += "DEALLOCATE " + p.name + ";";
  if (savepoints_prepared_) sql += "DEALLOCATE " + savepoint_name_ + ";DEALLOCATE " + release_name_ + ";";
  PQclear(PQexec(conn_, sql.c_str()));
}

bool Session::Connected() const { return !lost_ && PQstatus(conn_) == CONNECTION_OK; }

// ---------------------------------------------------------------------------
// Errors

void Session::CheckUsable() {
  if (lost_ || PQstatus(conn_) != CONNECTION_OK) {
    lost_ = true;
    client_transaction_ = false;
    throw ConnectionError("The connection to the database server was lost", "08003");
  }
  // Result parsing reads ISO dates; an adopted handle may have been set otherwise.
  const char* style = PQparameterStatus(conn_, "DateStyle");
  if (style && std::strncmp(style, "ISO", 3) != 0) Control("SET DateStyle = ISO");
}

void Session::ThrowConnectionLost() {
  lost_ = true;
  client_transaction_ = false;
  std::string msg = TrimMessage(PQerrorMessage(conn_));
  throw ConnectionError(msg.empty() ? "The connection to the database server was lost" : msg, "08006");
}

void Session::ThrowFrom(const PGresult* r) {
  if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectionLost();
  if (!r) throw rtl::EDatabaseError(TrimMessage(PQerrorMessage(conn_)));
  std::string msg = Field(r, PG_DIAG_MESSAGE_PRIMARY);
  if (msg.empty()) msg = TrimMessage(PQresultErrorMessage(r));
  if (msg.empty()) msg = TrimMessage(PQerrorMessage(conn_));
  throw ServerError(std::move(msg), Field(r, PG_DIAG_SQLSTATE), Field(r, PG_DIAG_CONSTRAINT_NAME),
                    Field(r, PG_DIAG_MESSAGE_DETAIL));
}

bool Session::ServerInTransaction() const { return PQtransactionStatus(conn_) == PQTRANS_INTRANS; }

void Session::Control(const char* sql) {
  ResultPtr r(PQexec(conn_, sql));
  if (!IsOk(r.get())) ThrowFrom(r.get());
}

void Session::Begin() {
  if (!savepoints_prepared_) return Control("BEGIN");
  // Our savepoint statements may have gone behind our back (DEALLOCATE ALL):
  // inside the transaction a missing one would spoil it, so the same round
  // trip asks which are still there, and what is not gets prepared anew.
  const std::string names = "'" + savepoint_name_ + "','" + release_name_ + "'";
  const std::string sql = "BEGIN;SELECT name FROM pg_prepared_statements WHERE name IN (" + names + ")";
  ResultPtr r(PQexec(conn_, sql.c_str()));
  if (!IsOk(r.get())) ThrowFrom(r.get());
  if (PQntuples(r.get()) == 2) return;
  for (int i = 0; i < PQntuples(r.get()); ++i) Control(("DEALLOCATE " + std::string(PQgetvalue(r.get(), i, 0))).c_str());
  savepoints_prepared_ = false;
}

// ---------------------------------------------------------------------------
// Pipelines: the commands of one step (savepoint, statement, release) go out
// together and their results come back in one round trip.

namespace {

class Pipeline {
 public:
  explicit Pipeline(PGconn* c) : c_(c) {}
  ~Pipeline() {
    if (entered_) PQexitPipelineMode(c_);
  }

  // Each returns the command's place among the results, or -1 when it could
  // not be sent.
  int Query(const char* sql) {
    return Sent(Enter() && PQsendQueryParams(c_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1);
  }
  int Prepare(const std::string& name, const std::string& sql, const std::vector<Oid>& types) {
    return Sent(Enter() &&
                PQsendPrepare(c_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data()) == 1);
  }
  int Describe(const std::string& name) { return Sent(Enter() && PQsendDescribePrepared(c_, name.c_str()) == 1); }
  int Exec(const std::string& name, const std::vector<const char*>& values, const std::vector<int>& lengths,
           const std::vector<int>& formats) {
    return Sent(Enter() && PQsendQueryPrepared(c_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                               lengths.data(), formats.data(), 0) == 1);
  }
  int Exec(const std::string& name) {
    return Sent(Enter() && PQsendQueryPrepared(c_, name.c_str(), 0, nullptr, nullptr, nullptr, 0) == 1);
  }

  // Sends what is queued. A connection broken meanwhile shows in Finish,
  // which still reads what the server answered before it.
  void Flush() { PQflush(c_); }

  // Ends the commands sent so far and sends them, without waiting.
  bool Sync() {
    if (!synced_) synced_ = PQpipelineSync(c_) == 1;
    return synced_;
  }

  // Syncs (unless Sync did) and collects one result per command, in order
  // (null when the connection broke before it answered). False when the
  // connection broke; `out` then holds the results that came before.
  bool Finish(std::vector<ResultPtr>& out) {
    if (!Sync()) return false;
    out.reserve(out.size() + static_cast<size_t>(n_));
    for (int i = 0; i < n_; ++i) {
      ResultPtr first;
      while (PGresult* r = PQgetResult(c_)) {
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {  // never before all commands answered
          PQclear(r);
          return false;
        }
        if (!first) first.reset(r);
        else PQclear(r);
      }
      if (!first && PQstatus(c_) != CONNECTION_OK) return false;
      out.push_back(std::move(first));
    }
    for (int nulls = 0;;) {
      PGresult* r = PQgetResult(c_);
      if (!r) {
        // Only the sync is left; anything else means the exchange broke.
        if (PQstatus(c_) != CONNECTION_OK || ++nulls > 1) return false;
        continue;
      }
      bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
      PQclear(r);
      if (sync) break;
    }
    entered_ = !(PQexitPipelineMode(c_) == 1);
    return true;
  }

 private:
  bool Enter() {
    if (!entered_) entered_ = PQenterPipelineMode(c_) == 1;
    return entered_;
  }
  int Sent(bool ok) { return ok ? n_++ : -1; }

  PGconn* c_;
  bool entered_ = false;
  bool synced_ = false;
  int n_ = 0;
};

// The command did not run: it failed, or an earlier failure aborted it.
bool Failed(const std::vector<ResultPtr>& results, int i) { return !IsOk(results[static_cast<size_t>(i)].get()); }

// The place of the first command result that failed, or -1.
int FirstError(const std::vector<ResultPtr>& results) {
  for (size_t i = 0; i < results.size(); ++i)
    if (results[i] && PQresultStatus(results[i].get()) == PGRES_FATAL_ERROR) return static_cast<int>(i);
  return -1;
}

int64_t RowsAffected(const PGresult* r) {
  const char* affected = PQcmdTuples(const_cast<PGresult*>(r));
  return affected && *affected ? std::stoll(affected) : PQntuples(r);
}

// A prepared statement that went away under us (DEALLOCATE ALL, DISCARD) or
// whose tables changed shape: prepared again, once.
bool IsStalePrepared(const PGresult* r) {
  const std::string state = Field(r, PG_DIAG_SQLSTATE);
  return state == "26000" ||
         (state == "0A000" && Field(r, PG_DIAG_MESSAGE_PRIMARY).find("cached plan") != std::string::npos);
}

// The statement savepoint and its release are prepared statements of the
// session, prepared in the first exchange that needs them: sends the
// prepares when they are not made yet. False when they could not be sent.
bool SendSavepointPrepares(Pipeline& pipe, const std::string& open, const std::string& release, bool& prepared) {
  if (prepared) return true;
  static const std::vector<Oid> none;
  if (pipe.Prepare(open, kStatementSavepoint, none) < 0 || pipe.Prepare(release, kStatementRelease, none) < 0)
    return false;
  prepared = true;
  return true;
}

void PassValues(const std::vector<BindValue>& binds, std::vector<const char*>& values, std::vector<int>& lengths,
                std::vector<int>& formats) {
  values.clear();
  lengths.clear();
  formats.clear();
  values.reserve(binds.size());
  lengths.reserve(binds.size());
  formats.reserve(binds.size());
  for (const BindValue& b : binds) {
    values.push_back(b.text ? b.text->data() : nullptr);
    lengths.push_back(b.text ? static_cast<int>(b.text->size()) : 0);
    formats.push_back(b.binary ? 1 : 0);
  }
}

// How many times `n` copies of `unit`, then `tail`.
std::string Repeated(const char* unit, size_t n, const char* tail) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += unit;
  return s + tail;
}

}  // namespace

// ---------------------------------------------------------------------------
// Statements

Result Session::Execute(std::string_view oracle_sql, Params&& params) { return Execute(oracle_sql, params); }

Result Session::Execute(std::string_view oracle_sql, Params& params) {
  std::lock_guard lock(mutex_);
  return ExecuteLocked(oracle_sql, params, nullptr);
}

Result Session::Execute(std::string_view oracle_sql, Params& params, CellTypes cells) {
  std::lock_guard lock(mutex_);
  return ExecuteLocked(oracle_sql, params, cells);
}

Result Session::ExecuteLocked(std::string_view oracle_sql, Params& params, CellTypes cells) {
  CheckUsable();
  const TranslatedSql& t = TranslateOracle(oracle_sql);
  switch (t.kind) {
    case StatementKind::Block: {
      const Block& block = ParseBlock(oracle_sql);
      BlockHostImpl host(*this);
      Result r;
      r.rows_affected = RunBlock(host, block, params);
      return r;
    }
    case StatementKind::SetRole:
      SetRoleLocked(oracle_sql, t);
      return {};
    case StatementKind::Commit:
    case StatementKind::Rollback:
      EndTransactionLocked(t.kind == StatementKind::Commit, client_transaction_);
      return {};
    default:
      break;
  }
  std::vector<rtl::Variant> values;
  values.reserve(t.params.size());
  for (const std::string& name : t.params) {
    const Param* p = params.Find(name);
    if (!p) throw ServerError("ORA-01008: not all variables bound", "07001");
    values.push_back(p->direction == ParamDirection::Output ? rtl::Variant::Null() : p->value);
  }
  // Out-binds take the values as the session reads them.
  Result r = RunStatement(t, values, t.returning_into.empty() ? cells : nullptr);
  if (!t.returning_into.empty()) {
    if (r.rows.size() > 1)
      throw ServerError("ORA-01422: exact fetch returns more than requested number of rows", "P0003");
    for (size_t i = 0; i < t.returning_into.size(); ++i)
      params.Assign(t.returning_into[i], r.rows.empty() || i >= r.rows[0].size() ? rtl::Variant::Null()
                                                                                  : r.rows[0][i]);
    r.columns.clear();
    r.rows.clear();
  }
  return r;
}

Result Session::RunStatement(const TranslatedSql& sql, const std::vector<rtl::Variant>& values, CellTypes cells,
                             const char* before, const char* after) {
  bool retry = false;
  Result r = RunStatementOnce(sql, values, cells, retry, before, after);
  if (retry) {
    retry = false;
    // `before` ran in the first exchange.
    r = RunStatementOnce(sql, values, cells, retry, nullptr, after);
  }
  return r;
}

Result Session::RunStatementOnce(const TranslatedSql& sql, const std::vector<rtl::Variant>& values,
                                 CellTypes cells, bool& retry, const char* before, const char* after) {
  if (values.size() != sql.params.size())
    throw rtl::EDatabaseError("Internal error: parameter count does not match the statement");
  const bool savepoint = ServerInTransaction();
  Prepared* prep = nullptr;
  std::string key;
  // A statement met for the first time whose binds all carry their types
  // needs nothing of the server's answer to its prepare: it is prepared and
  // run in one round trip.
  std::string fresh;
  std::vector<Oid> fresh_types;
  std::vector<BindValue> binds;
  std::vector<const char*> pvalues;
  std::vector<int> lengths, formats;
  if (UsesPreparedStatement(sql)) {
    binds.reserve(values.size());
    for (const rtl::Variant& v : values) binds.push_back(ToBind(v));
    const bool typed = std::none_of(binds.begin(), binds.end(), [](const BindValue& b) { return b.type == 0; });
    auto known = prepared_.end();
    if (typed) {
      key = PreparedKey(sql, binds);
      known = prepared_.find(key);
    }
    if (typed && known == prepared_.end()) {
      fresh = NewPreparedName(savepoint);
      for (const BindValue& b : binds) fresh_types.push_back(b.type);
    } else if (typed) {
      lru_.splice(lru_.begin(), lru_, known->second.lru);
      prep = &known->second;
    } else {
      prep = &PreparedFor(sql, binds, savepoint, key);
    }
    if (prep) {
      for (size_t i = 0; i < binds.size() && i < prep->param_classes.size(); ++i)
        binds[i] = AdaptTextBind(std::move(binds[i]), prep->param_classes[i]);
    }
    PassValues(binds, pvalues, lengths, formats);
  }

  Pipeline pipe(conn_);
  int first = -1, open = -1, main = -1, parse = -1, describe = -1;
  bool sent = !before || (first = pipe.Query(before)) >= 0;
  sent = sent && (!savepoint || (SendSavepointPrepares(pipe, savepoint_name_, release_name_, savepoints_prepared_) &&
                                 (open = pipe.Exec(savepoint_name_)) >= 0));
  if (!fresh.empty())
    sent = sent && (parse = pipe.Prepare(fresh, sql.text, fresh_types)) >= 0 &&
           (describe = pipe.Describe(fresh)) >= 0 && (main = pipe.Exec(fresh, pvalues, lengths, formats)) >= 0;
  else
    sent = sent &&
           (main = prep ? pipe.Exec(prep->name, pvalues, lengths, formats) : pipe.Query(sql.text.c_str())) >= 0;
  sent = sent && (!savepoint || pipe.Exec(release_name_) >= 0);
  int last = -1;
  sent = sent && (!after || (last = pipe.Query(after)) >= 0);
  std::vector<ResultPtr> results;
  if (!sent || !pipe.Finish(results)) ThrowConnectionLost();
  const int err = FirstError(results);
  // The statement exists once its prepare went through: kept when it was
  // described too, else given up (after the error's undo, as both may ask
  // the server).
  const bool keep = !fresh.empty() && (err < 0 || err > describe);
  const bool give_up = !fresh.empty() && err > parse && err <= describe;
  if (err < 0 && keep) KeepPrepared(key, fresh, results[static_cast<size_t>(describe)].get());
  if (err >= 0) {
    if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectionLost();
    const PGresult* e = results[static_cast<size_t>(err)].get();
    if (err == first || err == last) ThrowFrom(e);  // nothing after `before` ran; `after` is the caller's
    // Our savepoint statements are gone (DEALLOCATE ALL behind our back):
    // prepared again next time.
    if (savepoint && (err < open || (err == open && Field(e, PG_DIAG_SQLSTATE) == "26000")))
      savepoints_prepared_ = false;
    if (savepoint && err > open) Control(kStatementUndo);
    if (keep) KeepPrepared(key, fresh, results[static_cast<size_t>(describe)].get());
    if (give_up) PQclear(PQexec(conn_, ("DEALLOCATE " + fresh).c_str()));
    if (prep && err == main && IsStalePrepared(e)) {
      ForgetPrepared(key, Field(e, PG_DIAG_SQLSTATE) != "26000");
      retry = true;
      return {};
    }
    ThrowFrom(e);
  }
  return MakeResult(results[static_cast<size_t>(main)].get(), sql, cells);
}

std::string Session::PreparedKey(const TranslatedSql& sql, const std::vector<BindValue>& binds) {
  std::string key;
  key.reserve(sql.text.size() + 1 + 11 * binds.size());  // a type's digits and its comma
  key += sql.text;
  key += '\x1f';
  for (const BindValue& b : binds) {
    key += std::to_string(b.type);
    key += ',';
  }
  return key;
}

Session::Prepared& Session::PreparedFor(const TranslatedSql& sql, std::vector<BindValue>& binds, bool savepoint,
                                        std::string& key) {
  key = PreparedKey(sql, binds);
  auto it = prepared_.find(key);
  if (it == prepared_.end()) return PrepareLocked(key, sql.text, binds, savepoint);
  lru_.splice(lru_.begin(), lru_, it->second.lru);
  return it->second;
}

void Session::ForgetPrepared(const std::string& key, bool deallocate) {
  auto it = prepared_.find(key);
  if (it == prepared_.end()) return;
  if (deallocate) PQclear(PQexec(conn_, ("DEALLOCATE " + it->second.name).c_str()));
  lru_.erase(it->second.lru);
  prepared_.erase(it);
}

std::string Session::NewPreparedName(bool savepoint) {
  if (prepared_.size() >= kMaxPrepared) {
    const std::string old_key = lru_.back();
    auto old = prepared_.find(old_key);
    std::string sql = "DEALLOCATE " + old->second.name;
    if (savepoint) sql = std::string(kStatementSavepoint) + ";" + sql + ";" + kStatementRelease;
    ResultPtr r(PQexec(conn_, sql.c_str()));
    if (!IsOk(r.get())) {
      if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectionLost();
      if (savepoint) Control(kStatementUndo);
    }
    lru_.pop_back();
    prepared_.erase(old);
  }
  return name_prefix_ + std::to_string(++next_statement_);
}

Session::Prepared& Session::KeepPrepared(const std::string& key, std::string name, const PGresult* desc) {
  Prepared p;
  p.name = std::move(name);
  for (int i = 0; i < PQnparams(desc); ++i) p.param_classes.push_back(ClassOfParam(PQparamtype(desc, i)));
  lru_.push_front(key);
  p.lru = lru_.begin();
  return prepared_.emplace(key, std::move(p)).first->second;
}

Session::Prepared& Session::PrepareLocked(const std::string& key, const std::string& text,
                                          const std::vector<BindValue>& binds, bool savepoint) {
  std::string name = NewPreparedName(savepoint);
  std::vector<Oid> types;
  types.reserve(binds.size());
  for (const BindValue& b : binds) types.push_back(b.type);

  std::vector<ResultPtr> results;
  int describe = -1;
  for (int attempt = 0;; ++attempt) {
    Pipeline pipe(conn_);
    results.clear();
    int open = -1, parse = -1;
    bool sent = !savepoint || (SendSavepointPrepares(pipe, savepoint_name_, release_name_, savepoints_prepared_) &&
                               (open = pipe.Exec(savepoint_name_)) >= 0);
    sent = sent && (parse = pipe.Prepare(name, text, types)) >= 0 && (describe = pipe.Describe(name)) >= 0;
    sent = sent && (!savepoint || pipe.Exec(release_name_) >= 0);
    if (!sent || !pipe.Finish(results)) ThrowConnectionLost();
    const int err = FirstError(results);
    if (err < 0) break;
    if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectionLost();
    const PGresult* e = results[static_cast<size_t>(err)].get();
    // Our savepoint statements are gone (DEALLOCATE ALL behind our back):
    // prepared again next time.
    if (savepoint && (err < open || (err == open && Field(e, PG_DIAG_SQLSTATE) == "26000")))
      savepoints_prepared_ = false;
    if (savepoint && err > open) Control(kStatementUndo);
    // A statement whose Parse failed does not exist; one whose Describe
    // failed does, and would block the name.
    if (err == describe) PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
    // Nothing tells the server the type of an untyped bind (":X IS NULL"):
    // Oracle takes such a bind as text, and so do we.
    const bool untyped = std::find(types.begin(), types.end(), 0u) != types.end();
    const std::string state = Field(e, PG_DIAG_SQLSTATE);
    if (attempt == 0 && err == parse && untyped && (state == "42P18" || state == "42P08")) {
      for (Oid& t : types)
        if (t == 0) t = pg_type::kText;
      continue;
    }
    ThrowFrom(e);
  }
  return KeepPrepared(key, std::move(name), results[static_cast<size_t>(describe)].get());
}

TypeClass Session::ClassOfParam(Oid type) {
  constexpr Oid kFirstUserOid = 16384;
  if (type < kFirstUserOid) return ClassOf(type);
  auto it = domain_classes_.find(type);
  if (it != domain_classes_.end()) return it->second;
  // A domain (oracle.date is one) binds as its base type.
  Oid base = type;
  for (int depth = 0; depth < 8 && base >= kFirstUserOid; ++depth) {
    std::string oid = std::to_string(base);
    const char* values[] = {oid.c_str()};
    ResultPtr r(PQexecParams(conn_, "SELECT typbasetype FROM pg_catalog.pg_type WHERE oid = $1::oid AND typtype = 'd'",
                             1, nullptr, values, nullptr, nullptr, 0));
    if (!IsOk(r.get())) ThrowFrom(r.get());
    if (PQntuples(r.get()) == 0) break;
    base = static_cast<Oid>(std::stoul(PQgetvalue(r.get(), 0, 0)));
  }
  TypeClass c = base >= kFirstUserOid ? TypeClass::Text : ClassOf(base);
  domain_classes_.emplace(type, c);
  return c;
}

Result Session::MakeResult(const PGresult* r, const TranslatedSql& sql, CellTypes cells) {
  Result res;
  const int nf = PQnfields(r);
  const size_t columns = static_cast<size_t>(nf);
  res.columns.reserve(columns);
  std::vector<CellReader> readers;
  readers.reserve(columns);
  std::vector<rtl::VarType> asked;
  asked.reserve(columns);
  for (int f = 0; f < nf; ++f) {
    Column c;
    c.name = PQfname(r, f);
    if (std::find(sql.quoted_columns.begin(), sql.quoted_columns.end(), c.name) == sql.quoted_columns.end())
      c.name = rtl::UpperCase(c.name);
    c.type = PQftype(r, f);
    c.typmod = PQfmod(r, f);
    asked.push_back(cells ? cells(c.type, c.typmod) : rtl::VarType::Empty);
    readers.emplace_back(c.type, c.typmod, asked.back());
    res.columns.push_back(std::move(c));
  }
  const int nt = PQntuples(r);
  // One value, as the caller keeps it, made straight in its place in the
  // rows (emplace_back of this converts with no Variant in between); only an
  // empty value can be null.
  struct Cell {
    const PGresult* r;
    const CellReader& read;
    int t, f;
    operator rtl::Variant() const {
      const int length = PQgetlength(r, t, f);
      if (length == 0 && PQgetisnull(r, t, f)) return rtl::Variant::Null();
      return read(std::string_view(PQgetvalue(r, t, f), static_cast<size_t>(length)));
    }
  };
  if (cells) {
    res.cells.reserve(static_cast<size_t>(nt) * columns);
    // Checked while each value is at hand, so the caller need not look at
    // them all again.
    bool as_asked = true;
    for (int t = 0; t < nt; ++t)
      for (int f = 0; f < nf; ++f) {
        const rtl::Variant& v = res.cells.emplace_back(Cell{r, readers[static_cast<size_t>(f)], t, f});
        as_asked &= v.Type() == asked[static_cast<size_t>(f)] || v.IsNull();
      }
    res.cells_as_asked = as_asked;
  } else {
    res.rows.resize(static_cast<size_t>(nt));
    for (int t = 0; t < nt; ++t) {
      std::vector<rtl::Variant>& row = res.rows[static_cast<size_t>(t)];
      row.reserve(columns);
      for (int f = 0; f < nf; ++f) row.emplace_back(Cell{r, readers[static_cast<size_t>(f)], t, f});
    }
  }
  res.rows_affected = RowsAffected(r);
  return res;
}

// ---------------------------------------------------------------------------
// Batches: every statement in a savepoint nested in the one before, so that
// a failure found only when the results are read can still undo what came
// after it; the savepoints end together in a second round trip.

bool Session::ExecuteBatch(const std::vector<BatchStatement>& statements, const RowCheck& check,
                           BatchOutcome& outcome) {
  std::lock_guard lock(mutex_);
  CheckUsable();
  outcome = BatchOutcome{};
  if (statements.size() < 2 || PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) return false;
  const PGTransactionStatusType st = PQtransactionStatus(conn_);
  if (st != PQTRANS_IDLE && st != PQTRANS_INTRANS) return false;
  return RunBatchLocked(statements, check, outcome);
}

bool Session::RunBatchLocked(const std::vector<BatchStatement>& statements, const RowCheck& check,
                             BatchOutcome& outcome) {
  const size_t n = statements.size();
  // What each statement sends, worked out before anything runs: anything the
  // pipeline cannot carry sends the whole batch the ordinary way.
  struct Item {
    const TranslatedSql* sql = nullptr;
    size_t params = 0;             // where its params start in `sources`
    bool bound = false;
    std::vector<BindValue> binds;  // as ToBind makes them, before adapting
  };
  std::vector<Item> items(n);
  std::vector<const Param*> sources;  // each statement's params as its text names them; null: an out-bind
  for (size_t i = 0; i < n; ++i) {
    Item& it = items[i];
    try {
      it.sql = i > 0 && statements[i].sql == statements[i - 1].sql ? items[i - 1].sql
                                                                    : &TranslateOracle(statements[i].sql);
    } catch (const rtl::EDatabaseError&) {
      return false;
    }
    const TranslatedSql& t = *it.sql;
    const bool dml = t.kind == StatementKind::Insert || t.kind == StatementKind::Update ||
                     t.kind == StatementKind::Delete || t.kind == StatementKind::Merge;
    if (!dml || !t.returning_into.empty() || !statements[i].params) return false;
    it.params = sources.size();
    for (const std::string& name : t.params) {
      const Param* p = statements[i].params->Find(name);
      if (!p) return false;
      sources.push_back(p->direction == ParamDirection::Output ? nullptr : p);
    }
  }
  // The binds of a statement, made when its part is near: while the server
  // runs the part before, or on the way out.
  auto bind = [&](size_t i) {
    Item& it = items[i];
    if (it.bound) return;
    it.binds.clear();
    it.binds.reserve(it.sql->params.size());
    for (size_t k = 0; k < it.sql->params.size(); ++k) {
      const Param* p = sources[it.params + k];
      it.binds.push_back(ToBind(p ? p->value : rtl::Variant::Null()));
    }
    it.bound = true;
  };
  auto same_types = [](const std::vector<BindValue>& a, const std::vector<BindValue>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const BindValue& x, const BindValue& y) { return x.type == y.type; });
  };
  // Each kind (text and bind types) keeps a prepared statement: they must all
  // fit at once. The values' own types set the bind types, so while those
  // make few enough kinds the binds need not be made yet to count them.
  auto fit = [&](auto same) {
    std::vector<size_t> kinds;  // a statement of each
    for (size_t i = 0; i < n; ++i) {
      if (i > 0 && same(i, i - 1)) continue;
      if (std::find_if(kinds.begin(), kinds.end(), [&](size_t k) { return same(i, k); }) != kinds.end()) continue;
      if (kinds.size() >= kMaxPrepared / 4) return false;
      kinds.push_back(i);
    }
    return true;
  };
  const bool fits = fit([&](size_t i, size_t j) {
    if (items[i].sql != items[j].sql) return false;
    for (size_t k = 0; k < items[i].sql->params.size(); ++k) {
      const Param* a = sources[items[i].params + k];
      const Param* b = sources[items[j].params + k];
      if ((a ? a->value.Type() : rtl::VarType::Null) != (b ? b->value.Type() : rtl::VarType::Null)) return false;
    }
    return true;
  });
  if (!fits) {
    for (size_t i = 0; i < n; ++i) bind(i);
    if (!fit([&](size_t i, size_t j) {
          return items[i].sql == items[j].sql && same_types(items[i].binds, items[j].binds);
        }))
      return false;
  }

  std::vector<char> retried(n, 0);
  auto error_of = [&](const PGresult* r) {
    try {
      ThrowFrom(r);
    } catch (...) {
      return std::current_exception();
    }
  };
  while (outcome.done < n) {
    const size_t first = outcome.done;
    // Outside a transaction the batch is one of its own, committed at the end.
    const bool own = PQtransactionStatus(conn_) == PQTRANS_IDLE;

    // Prepared statements and binds; a statement that cannot be prepared or
    // bound fails in its place, once the ones before it have run.
    struct Ready {
      Prepared* prep;
      size_t key;  // its prepared statement's key in `keys`
      std::vector<BindValue> binds;
    };
    std::vector<Ready> ready;
    std::vector<std::string> keys;
    ready.reserve(std::min(n - first, kBatchPart));
    std::exception_ptr stop;
    for (size_t i = first; i < n && ready.size() < kBatchPart; ++i) {
      Item& it = items[i];
      try {
        bind(i);
        it.bound = false;  // its binds go to the part
        Ready r{nullptr, 0, std::move(it.binds)};
        if (!ready.empty() && it.sql == items[i - 1].sql && same_types(r.binds, ready.back().binds)) {
          r.prep = ready.back().prep;
          r.key = ready.back().key;
        } else {
          r.key = keys.size();
          r.prep = &PreparedFor(*it.sql, r.binds, !own, keys.emplace_back());
        }
        for (size_t k = 0; k < r.binds.size() && k < r.prep->param_classes.size(); ++k)
          r.binds[k] = AdaptTextBind(std::move(r.binds[k]), r.prep->param_classes[k]);
        ready.push_back(std::move(r));
      } catch (const ConnectionError&) {
        outcome.done = i;
        outcome.error = std::current_exception();
        return true;
      } catch (...) {
        stop = std::current_exception();
        break;
      }
    }
    const size_t m = ready.size();
    if (m == 0) {
      outcome.error = stop;
      return true;
    }

    Pipeline pipe(conn_);
    std::vector<int> open(m, -1), exec(m, -1);
    std::vector<const char*> pvalues;
    std::vector<int> lengths, formats;
    const bool had_savepoints = savepoints_prepared_;
    bool sent = SendSavepointPrepares(pipe, savepoint_name_, release_name_, savepoints_prepared_);
    const int outer = sent ? pipe.Query(own ? "BEGIN" : "SAVEPOINT morvo_batch") : -1;
    sent = outer >= 0;
    for (size_t j = 0; sent && j < m; ++j) {
      PassValues(ready[j].binds, pvalues, lengths, formats);
      sent = (open[j] = pipe.Exec(savepoint_name_)) >= 0 &&
             (exec[j] = pipe.Exec(ready[j].prep->name, pvalues, lengths, formats)) >= 0;
      if (sent && (j + 1) % kBatchFlush == 0) pipe.Flush();
    }
    if (sent && pipe.Sync()) {
      // The next part's binds, made while the server runs this one; one
      // that cannot be made is tried again, and fails, in its place.
      try {
        for (size_t i = first + m; i < n && i < first + m + kBatchPart; ++i) bind(i);
      } catch (...) {
      }
    }
    std::vector<ResultPtr> results;
    if (!sent || !pipe.Finish(results)) {
      // The server ended the transaction with the connection: nothing stays.
      // The statement blamed is the first that did not answer.
      size_t answered = 0;
      while (answered < m && exec[answered] >= 0 && static_cast<size_t>(exec[answered]) < results.size() &&
             !Failed(results, exec[answered]))
        ++answered;
      outcome.done = first + answered;
      try {
        ThrowConnectionLost();
      } catch (...) {
        outcome.error = std::current_exception();
      }
      return true;
    }

    // Read the results in order up to the first failure.
    std::exception_ptr failure;
    size_t keep = m;           // statements of this part that stay
    size_t blamed = m;         // the statement that failed
    bool undo_all = false;     // the batch's own level failed
    bool stale = false;        // the failure was a prepared statement gone stale
    bool gone = false;         // ... and it no longer exists
    if (outer > 0 && FirstError(results) >= 0 && FirstError(results) < outer) {
      // The savepoint statements could not be prepared: nothing ran.
      savepoints_prepared_ = had_savepoints;
      failure = error_of(results[static_cast<size_t>(FirstError(results))].get());
      keep = 0;
      undo_all = true;
    } else if (Failed(results, outer)) {
      failure = error_of(results[static_cast<size_t>(outer)].get());
      keep = 0;
      undo_all = true;
    } else {
      for (size_t j = 0; j < m; ++j) {
        if (Failed(results, open[j])) {
          // The savepoint failed inside the level of the statement before,
          // which goes with it.
          const PGresult* r = results[static_cast<size_t>(open[j])].get();
          if (r && Field(r, PG_DIAG_SQLSTATE) == "26000") savepoints_prepared_ = false;
          failure = error_of(r);
          keep = j == 0 ? 0 : j - 1;
          undo_all = j == 0;
          break;
        }
        const PGresult* r = results[static_cast<size_t>(exec[j])].get();
        if (Failed(results, exec[j])) {
          stale = IsStalePrepared(r) && !retried[first + j];
          gone = Field(r, PG_DIAG_SQLSTATE) == "26000";
          failure = error_of(r);
          keep = j;
          break;
        }
        try {
          check(first + j, RowsAffected(r));
        } catch (...) {
          failure = std::current_exception();
          keep = j + 1;  // it ran, and stays as it ran
          blamed = j;
          break;
        }
      }
    }

    // End the savepoints: undo what does not stay, keep the rest.
    std::string end;
    if (!failure) {
      end = own ? "COMMIT" : "RELEASE SAVEPOINT morvo_batch";
    } else if (undo_all) {
      end = own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT morvo_batch; RELEASE SAVEPOINT morvo_batch";
    } else {
      size_t levels = 0;  // statement savepoints that exist, from the first
      while (levels < m && !Failed(results, open[levels])) ++levels;
      end = Repeated("ROLLBACK TO SAVEPOINT morvo_stmt; RELEASE SAVEPOINT morvo_stmt; ", levels - keep,
                     own ? "COMMIT" : "RELEASE SAVEPOINT morvo_batch");
    }
    if (blamed == m) blamed = keep;
    try {
      Control(end.c_str());
    } catch (const ConnectionError&) {
      outcome.done = first + blamed;
      outcome.error = std::current_exception();
      return true;
    } catch (...) {
      // The transaction could not keep them (a failed commit): none stays.
      outcome.done = first;
      outcome.error = std::current_exception();
      return true;
    }

    outcome.done = first + blamed;
    if (stale) {
      retried[outcome.done] = 1;
      ForgetPrepared(keys[ready[keep].key], !gone);
      continue;
    }
    if (failure || stop) {
      outcome.error = failure ? failure : stop;
      return true;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Roles and transactions

void Session::SetRoleLocked(std::string_view oracle_sql, const TranslatedSql& set) {
  // The translation took it, so it names a role and its password.
  const SetRoleRequest req = ParseSetRole(oracle_sql).value();
  static const TranslatedSql enable = [] {
    TranslatedSql t;
    t.text = "SELECT morvo.habilita_papel($1::text, $2::text)";
    t.params = {"ROLE", "PASSWORD"};
    t.kind = StatementKind::Select;
    t.returns_rows = true;
    return t;
  }();
  // The server lends the role only until the transaction ends: check, SET
  // ROLE and end in one transaction (the client's, when one is open).
  const bool own = PQtransactionStatus(conn_) == PQTRANS_IDLE;
  if (own) Begin();
  try {
    Result r = RunStatement(enable, {rtl::Variant(req.role), rtl::Variant(req.password)});
    bool ok = !r.rows.empty() && !r.rows[0].empty() && r.rows[0][0].Type() == rtl::VarType::Boolean &&
              r.rows[0][0].AsBoolean();
    if (!ok) throw ServerError(fmt::format("ORA-01979: missing or invalid password for role '{}'", req.role), "28P01");
    RunStatement(set, {});
    if (own) Control("COMMIT");
  } catch (...) {
    if (own && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
      ResultPtr undo(PQexec(conn_, "ROLLBACK"));
    }
    throw;
  }
}

void Session::StartTransaction() {
  std::lock_guard lock(mutex_);
  CheckUsable();
  if (client_transaction_) throw rtl::EDatabaseError("A transaction is already active");
  // An adopted handle may already be inside its owner's transaction: that
  // one becomes ours, as it would be on Oracle.
  if (PQtransactionStatus(conn_) == PQTRANS_IDLE) Begin();
  client_transaction_ = true;
}

void Session::Commit() {
  std::lock_guard lock(mutex_);
  CheckUsable();
  client_transaction_ = false;
  EndTransactionLocked(true, false);
}

void Session::Rollback() {
  std::lock_guard lock(mutex_);
  client_transaction_ = false;
  // A lost connection took its transaction with it.
  if (lost_ || PQstatus(conn_) != CONNECTION_OK) return;
  EndTransactionLocked(false, false);
}

void Session::EndTransactionLocked(bool commit, bool restart) {
  PGTransactionStatusType st = PQtransactionStatus(conn_);
  bool rolled_back = false;
  if (st == PQTRANS_INTRANS || st == PQTRANS_INERROR) {
    ResultPtr r(PQexec(conn_, commit ? "COMMIT" : "ROLLBACK"));
    if (!IsOk(r.get())) {
      if (restart && PQstatus(conn_) == CONNECTION_OK) Begin();
      ThrowFrom(r.get());
    }
    // COMMIT of a transaction that had failed rolls it back instead.
    rolled_back = commit && std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0;
  }
  if (restart) Begin();
  if (rolled_back) throw ServerError("ORA-02091: transaction rolled back", "40000");
}

}  // namespace db
