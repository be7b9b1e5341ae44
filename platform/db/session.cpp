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
  if (prepared_.empty() || lost_ || PQstatus(conn_) != CONNECTION_OK ||
      PQpipelineStatus(conn_) != PQ_PIPELINE_OFF)
    return;
  PGTransactionStatusType st = PQtransactionStatus(conn_);
  if (st != PQTRANS_IDLE && st != PQTRANS_INTRANS) return;
  std::string sql;
  for (const auto& [key, p] : prepared_) sql += "DEALLOCATE " + p.name + ";";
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

  bool Query(const char* sql) {
    return Enter() && PQsendQueryParams(c_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 && ++n_;
  }
  bool Prepare(const std::string& name, const std::string& sql, const std::vector<Oid>& types) {
    return Enter() &&
           PQsendPrepare(c_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data()) == 1 &&
           ++n_;
  }
  bool Describe(const std::string& name) {
    return Enter() && PQsendDescribePrepared(c_, name.c_str()) == 1 && ++n_;
  }
  bool Exec(const std::string& name, const std::vector<const char*>& values, const std::vector<int>& lengths,
            const std::vector<int>& formats) {
    return Enter() &&
           PQsendQueryPrepared(c_, name.c_str(), static_cast<int>(values.size()), values.data(), lengths.data(),
                               formats.data(), 0) == 1 &&
           ++n_;
  }

  // Syncs and collects one result per command (null when the connection
  // broke before it answered). False when the connection broke.
  bool Finish(std::vector<ResultPtr>& out) {
    if (PQpipelineSync(c_) != 1) return false;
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
  PGconn* c_;
  bool entered_ = false;
  int n_ = 0;
};

// The first command result that failed, or null.
const PGresult* FirstError(const std::vector<ResultPtr>& results) {
  for (const ResultPtr& r : results)
    if (r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) return r.get();
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Statements

Result Session::Execute(std::string_view oracle_sql, Params&& params) { return Execute(oracle_sql, params); }

Result Session::Execute(std::string_view oracle_sql, Params& params) {
  std::lock_guard lock(mutex_);
  return ExecuteLocked(oracle_sql, params);
}

Result Session::ExecuteLocked(std::string_view oracle_sql, Params& params) {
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
  Result r = RunStatement(t, values);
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

Result Session::RunStatement(const TranslatedSql& sql, const std::vector<rtl::Variant>& values) {
  bool retry = false;
  Result r = RunStatementOnce(sql, values, retry);
  if (retry) {
    retry = false;
    r = RunStatementOnce(sql, values, retry);
  }
  return r;
}

Result Session::RunStatementOnce(const TranslatedSql& sql, const std::vector<rtl::Variant>& values,
                                 bool& retry) {
  if (values.size() != sql.params.size())
    throw rtl::EDatabaseError("Internal error: parameter count does not match the statement");
  const bool savepoint = ServerInTransaction();
  std::vector<ResultPtr> results;

  if (!UsesPreparedStatement(sql)) {
    Pipeline pipe(conn_);
    bool sent = (!savepoint || pipe.Query(kStatementSavepoint)) && pipe.Query(sql.text.c_str()) &&
                (!savepoint || pipe.Query(kStatementRelease));
    if (!sent || !pipe.Finish(results)) ThrowConnectionLost();
    if (const PGresult* err = FirstError(results)) {
      if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectionLost();
      if (savepoint && err != results[0].get()) Control(kStatementUndo);
      ThrowFrom(err);
    }
    return MakeResult(results[savepoint ? 1 : 0].get(), sql);
  }

  std::vector<BindValue> binds;
  binds.reserve(values.size());
  std::string key = sql.text;
  key += '\x1f';
  for (const rtl::Variant& v : values) {
    binds.push_back(ToBind(v));
    key += std::to_string(binds.back().type);
    key += ',';
  }
  auto it = prepared_.find(key);
  Prepared* prep;
  if (it == prepared_.end()) {
    prep = &PrepareLocked(key, sql.text, binds, savepoint);
  } else {
    prep = &it->second;
    lru_.splice(lru_.begin(), lru_, prep->lru);
  }
  for (size_t i = 0; i < binds.size() && i < prep->param_classes.size(); ++i)
    binds[i] = AdaptTextBind(std::move(binds[i]), prep->param_classes[i]);

  std::vector<const char*> pvalues;
  std::vector<int> lengths, formats;
  for (const BindValue& b : binds) {
    pvalues.push_back(b.text ? b.text->data() : nullptr);
    lengths.push_back(b.text ? static_cast<int>(b.text->size()) : 0);
    formats.push_back(b.binary ? 1 : 0);
  }
  Pipeline pipe(conn_);
  bool sent = (!savepoint || pipe.Query(kStatementSavepoint)) && pipe.Exec(prep->name, pvalues, lengths, formats) &&
              (!savepoint || pipe.Query(kStatementRelease));
  if (!sent || !pipe.Finish(results)) ThrowConnectionLost();
  const size_t main = savepoint ? 1 : 0;
  if (const PGresult* err = FirstError(results)) {
    if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectionLost();
    if (savepoint && err != results[0].get()) Control(kStatementUndo);
    std::string state = Field(err, PG_DIAG_SQLSTATE);
    std::string message = Field(err, PG_DIAG_MESSAGE_PRIMARY);
    // The statement went away under us (DEALLOCATE ALL, DISCARD) or its
    // tables changed shape: prepare it again, once.
    if (state == "26000" || (state == "0A000" && message.find("cached plan") != std::string::npos)) {
      if (state == "0A000") PQclear(PQexec(conn_, ("DEALLOCATE " + prep->name).c_str()));
      lru_.erase(prep->lru);
      prepared_.erase(key);
      retry = true;
      return {};
    }
    ThrowFrom(err);
  }
  return MakeResult(results[main].get(), sql);
}

Session::Prepared& Session::PrepareLocked(const std::string& key, const std::string& text,
                                          const std::vector<BindValue>& binds, bool savepoint) {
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

  std::string name = name_prefix_ + std::to_string(++next_statement_);
  std::vector<Oid> types;
  types.reserve(binds.size());
  for (const BindValue& b : binds) types.push_back(b.type);

  std::vector<ResultPtr> results;
  for (int attempt = 0;; ++attempt) {
    Pipeline pipe(conn_);
    results.clear();
    bool sent = (!savepoint || pipe.Query(kStatementSavepoint)) && pipe.Prepare(name, text, types) &&
                pipe.Describe(name) && (!savepoint || pipe.Query(kStatementRelease));
    if (!sent || !pipe.Finish(results)) ThrowConnectionLost();
    const PGresult* err = FirstError(results);
    if (!err) break;
    if (PQstatus(conn_) != CONNECTION_OK) ThrowConnectionLost();
    const size_t index = static_cast<size_t>(std::find_if(results.begin(), results.end(),
                                                          [&](const ResultPtr& r) { return r.get() == err; }) -
                                             results.begin());
    if (savepoint && index != 0) Control(kStatementUndo);
    // A statement whose Parse failed does not exist; one whose Describe
    // failed does, and would block the name.
    if (index == (savepoint ? 2u : 1u)) PQclear(PQexec(conn_, ("DEALLOCATE " + name).c_str()));
    // Nothing tells the server the type of an untyped bind (":X IS NULL"):
    // Oracle takes such a bind as text, and so do we.
    const bool untyped = std::find(types.begin(), types.end(), 0u) != types.end();
    const std::string state = Field(err, PG_DIAG_SQLSTATE);
    if (attempt == 0 && untyped && (state == "42P18" || state == "42P08")) {
      for (Oid& t : types)
        if (t == 0) t = pg_type::kText;
      continue;
    }
    ThrowFrom(err);
  }
  const PGresult* desc = results[savepoint ? 2 : 1].get();
  Prepared p;
  p.name = std::move(name);
  for (int i = 0; i < PQnparams(desc); ++i) p.param_classes.push_back(ClassOfParam(PQparamtype(desc, i)));
  lru_.push_front(key);
  p.lru = lru_.begin();
  return prepared_.emplace(key, std::move(p)).first->second;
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

Result Session::MakeResult(const PGresult* r, const TranslatedSql& sql) {
  Result res;
  const int nf = PQnfields(r);
  res.columns.reserve(static_cast<size_t>(nf));
  for (int f = 0; f < nf; ++f) {
    Column c;
    c.name = PQfname(r, f);
    if (std::find(sql.quoted_columns.begin(), sql.quoted_columns.end(), c.name) == sql.quoted_columns.end())
      c.name = rtl::UpperCase(c.name);
    c.type = PQftype(r, f);
    c.typmod = PQfmod(r, f);
    res.columns.push_back(std::move(c));
  }
  const int nt = PQntuples(r);
  res.rows.reserve(static_cast<size_t>(nt));
  for (int t = 0; t < nt; ++t) {
    std::vector<rtl::Variant> row;
    row.reserve(static_cast<size_t>(nf));
    for (int f = 0; f < nf; ++f) {
      if (PQgetisnull(r, t, f)) {
        row.push_back(rtl::Variant::Null());
      } else {
        std::string_view text(PQgetvalue(r, t, f), static_cast<size_t>(PQgetlength(r, t, f)));
        row.push_back(FromText(text, res.columns[static_cast<size_t>(f)].type, res.columns[static_cast<size_t>(f)].typmod));
      }
    }
    res.rows.push_back(std::move(row));
  }
  const char* affected = PQcmdTuples(const_cast<PGresult*>(r));
  res.rows_affected = affected && *affected ? std::stoll(affected) : nt;
  return res;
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
  if (own) Control("BEGIN");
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
  if (PQtransactionStatus(conn_) == PQTRANS_IDLE) Control("BEGIN");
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
      if (restart && PQstatus(conn_) == CONNECTION_OK) Control("BEGIN");
      ThrowFrom(r.get());
    }
    // COMMIT of a transaction that had failed rolls it back instead.
    rolled_back = commit && std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0;
  }
  if (restart) Control("BEGIN");
  if (rolled_back) throw ServerError("ORA-02091: transaction rolled back", "40000");
}

}  // namespace db
