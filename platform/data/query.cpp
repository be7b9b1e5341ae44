/*
 * Runs one SQL statement on a database and turns its result into the rows of a dataset cursor. A
 * change of the text first closes the query, then joins the lines again and rebuilds the params.
 * Opening and ExecSQL share Run, which connects, binds, executes and stores out-values; opening
 * then converts the cells its fields cannot keep as they came. While a cursor is open, open_on_
 * decides the database, ahead of pinned_ and the registry name. Databases and update objects point
 * back at the query, so both sides of a link change together.
 */
#include "platform/data/query.h"

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/database.h"
#include "platform/data/sql_params.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/text.h"

namespace data {
namespace {

// Whether a value from the server already has the variant type the field
// keeps, so loading 10,000 rows converts only what needs it.
bool Holds(const rtl::Variant& v, FieldType t) {
  using rtl::VarType;
  switch (v.Type()) {
    case VarType::Null: return true;
    case VarType::String: return IsStringType(t) || IsBlobType(t);
    case VarType::Smallint: return t == FieldType::Smallint;
    case VarType::Integer: return t == FieldType::Integer || t == FieldType::AutoInc;
    case VarType::Int64: return t == FieldType::Largeint;
    case VarType::Double: return t == FieldType::Float || t == FieldType::Currency;
    case VarType::Currency: return IsExactType(t);
    case VarType::Date: return t == FieldType::DateTime || t == FieldType::TimeStamp;
    case VarType::Boolean: return t == FieldType::Boolean;
    default: return false;
  }
}

// The parameter names of the statement texts met lately: screens and
// lookups set the same few texts again and again. Not thread_local: that
// would keep the library mapped after the host unloads it.
using Names = std::shared_ptr<const std::vector<std::string>>;
// The lock is not held while parsing, so two threads may parse the same text; emplace keeps the
// entry that came first. Emptying the map at 256 texts does not disturb callers, whose shared_ptr
// keeps their vector alive.
Names ParamsOfText(const std::string& text) {
  static std::mutex lock;
  static std::unordered_map<std::string, Names> seen;
  {
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = seen.find(text); it != seen.end()) return it->second;
  }
  auto names = std::make_shared<const std::vector<std::string>>(ParseSqlParams(text));
  std::lock_guard<std::mutex> hold(lock);
  if (seen.size() >= 256) seen.clear();
  seen.emplace(text, names);
  return names;
}

// Only blanks and control characters, as Trim would leave nothing.
bool Blank(std::string_view s) {
  // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed and count
  // as blank.
  for (char c : s)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

}  // namespace

Query::Query() {
  params_.SetOwnerName(&Name());
  // Runs before the lines change. Until SqlChanged has run, text_known_ is false and Run and
  // Prepare join the lines themselves instead of using the old text_.
  sql_.OnChanging = [this] {
    Close();
    prepared_ = false;
    text_known_ = false;
  };
  sql_.OnChange = [this] { SqlChanged(); };
}

Query::Query(DatabaseRegistry& registry) : Query() { registry_ = &registry; }

Query::Query(Database& database) : Query() { SetDatabase(&database); }

Query::~Query() {
  // Called here because virtual calls from the base destructor would no longer reach Query's
  // overrides.
  Destroying();
  if (update_object_ && update_object_->dataset_ == this) update_object_->dataset_ = nullptr;
  if (pinned_) pinned_->RemoveUser(this);
}

void Query::SqlChanged() {
  text_ = sql_.Text();
  text_known_ = true;
  params_.Rebuild(*ParamsOfText(text_));
}

const std::string& Query::DatabaseName() const { return pinned_ ? pinned_->DatabaseName() : database_name_; }

void Query::SetDatabaseName(std::string name) {
  if (name == database_name_) return;
  Close();
  prepared_ = false;
  database_name_ = std::move(name);
}

void Query::SetDatabase(Database* database) {
  if (database == pinned_) return;
  Close();
  prepared_ = false;
  if (pinned_) pinned_->RemoveUser(this);
  pinned_ = database;
  if (pinned_) pinned_->AddUser(this);
}

Database* Query::GetDatabase() const {
  if (open_on_) return open_on_;
  if (pinned_) return pinned_;
  return registry_ ? registry_->Find(database_name_) : nullptr;
}

// Close comes first, while open_on_ still names the database the cursor belongs to.
void Query::DatabaseGone(Database* db) {
  if (open_on_ == db) {
    Close();
    open_on_ = nullptr;
  }
  if (pinned_ == db) pinned_ = nullptr;
}

Database& Query::Connect() {
  Database* db = GetDatabase();
  if (!db) Error(fmt::format("Database '{}' not found", DatabaseName()));
  db->Open();
  return *db;
}

void Query::Use(Database* db) {
  open_on_ = db;
  db->AddUser(this);
}

std::vector<Bind> Query::Binds() const {
  std::vector<Bind> binds;
  binds.reserve(params_.Count());
  for (int i = 0; i < params_.Count(); ++i) {
    const Param& p = params_[i];
    // Output and Result params need no value and are sent as Null; the others are refused while
    // unbound, even if a type is set.
    bool out_only = p.Direction() == ParamDirection::Output || p.Direction() == ParamDirection::Result;
    if (!p.Bound() && !out_only) Error(fmt::format("No value for parameter '{}'", p.Name()));
    binds.push_back(Bind{p.Name(), out_only ? rtl::Variant::Null() : p.BindValue(), p.DataType(), p.Direction()});
  }
  return binds;
}

StatementResult Query::Run() {
  std::string joined;  // the lines while a change is still on its way
  // Both branches are lvalues, so the text is not copied again; joined is declared outside to
  // outlive the reference.
  const std::string& text = text_known_ ? text_ : (joined = sql_.Text());
  if (Blank(text)) Error("No SQL statement available");
  Database& db = Connect();
  std::vector<Bind> binds = Binds();
  StatementResult result = db.GetConnection().Execute(text, binds);
  for (const auto& [name, value] : result.out_values)
    if (Param* p = params_.FindParam(name); p && p->Direction() != ParamDirection::Input) {
      p->SetValue(value);
      if (value.IsNullOrEmpty()) p->Clear();
    }
  return result;
}

void Query::Prepare() {
  std::string joined;
  const std::string& text = text_known_ ? text_ : (joined = sql_.Text());
  if (Blank(text)) Error("No SQL statement available");
  Connect().GetConnection().Prepare(text);
  prepared_ = true;
}

void Query::ExecSQL() {
  if (Active()) Error("Cannot perform this operation on an open dataset");
  StatementResult r = Run();
  rows_affected_ = r.rows_affected;
}

void Query::OpenCursor(Cursor& cursor) {
  Database& db = Connect();
  // Set before Run, so that the Connect inside Run resolves to this same database.
  Use(&db);
  StatementResult r = Run();
  rows_affected_ = r.rows_affected;
  if (!r.has_rows) Error("Error creating cursor handle");
  cursor.columns.reserve(r.columns.size());
  for (auto& c : r.columns) {
    ColumnType t = ColumnTypeFromServer(c.type_oid, c.type_modifier);
    cursor.columns.push_back(ColumnDesc{std::move(c.name), t.type, t.size, t.precision});
  }
  // The session reads the values into these types already; anything else
  // (a scripted result, a type it does not read so) is converted here.
  std::vector<rtl::VarType> held;
  held.reserve(cursor.columns.size());
  for (const ColumnDesc& c : cursor.columns) held.push_back(HeldType(c.type));
  auto fix = [&](rtl::Variant& v, size_t i) {
    const rtl::VarType t = v.Type();
    // The cheap comparison with the column's usual type comes first; Holds is asked only for other
    // types, such as a String in a Blob column.
    if (t != held[i] && t != rtl::VarType::Null && !Holds(v, cursor.columns[i].type))
      v = ValueForFieldType(v, cursor.columns[i].type);
  };
  for (auto& row : r.rows)
    for (size_t i = 0; i < row.size() && i < cursor.columns.size(); ++i) fix(row[i], i);
  const size_t width = cursor.columns.size();
  // The cells lie row after row: with 3 columns, cells 3 to 5 are the second row. A width of 0
  // would keep the loop from advancing.
  if (width > 0 && !r.cells_held)
    for (size_t at = 0; at + width <= r.cells.size(); at += width)
      for (size_t i = 0; i < width; ++i) fix(r.cells[at + i], i);
  cursor.cells = std::move(r.cells);
  cursor.rows = std::move(r.rows);
}

void Query::CloseCursor() {
  // A pinned database keeps the query as its user after the cursor closes.
  if (open_on_ && open_on_ != pinned_) open_on_->RemoveUser(this);
  open_on_ = nullptr;
}

bool Query::CursorCanModify() const {
  return CachedUpdates() && (update_object_ != nullptr || static_cast<bool>(OnUpdateRecord));
}

void Query::ApplyRecord(UpdateKind kind) {
  if (!update_object_) DataSet::ApplyRecord(kind);
  update_object_->Apply(kind);
}

// Returning false leaves the changes to be applied one by one. On true, applied is the index of
// the change that stopped the batch, or the number of changes when all went through, and error
// holds what was raised.
bool Query::ApplyTogether(const std::vector<UpdateKind>& kinds, const std::function<void(size_t)>& select,
                          size_t& applied, std::exception_ptr& error) {
  if (!update_object_) return false;
  std::vector<BatchStatement> statements;
  statements.reserve(kinds.size());
  std::vector<size_t> change;  // the change each statement applies
  std::vector<char> one_row;
  UpdateSql::StatementPlan plans[3];  // by kind
  try {
    for (size_t i = 0; i < kinds.size(); ++i) {
      select(i);
      BatchStatement s;
      bool one = false;
      // Changes without a statement are skipped, so positions differ: if change 1 of 0, 1, 2 is
      // skipped, change holds {0, 2}, and one statement done gives applied = 2.
      if (!update_object_->StatementFor(kinds[i], plans[static_cast<int>(kinds[i])], s.sql, s.binds, one))
        continue;
      statements.push_back(std::move(s));
      change.push_back(i);
      one_row.push_back(one);
    }
  } catch (const rtl::EDatabaseError&) {
    return false;  // raised again in its place, one by one
  }
  if (statements.size() < 2) return false;
  BatchOutcome outcome;
  auto check = [&](size_t s, int64_t rows) {
    if (one_row[s] && rows != 1) throw rtl::EDatabaseError("Update failed");
  };
  if (!Connect().GetConnection().ExecuteBatch(statements, check, outcome)) return false;
  applied = outcome.done < change.size() ? change[outcome.done] : kinds.size();
  error = outcome.error;
  return true;
}

void Query::SetUpdateObject(UpdateSql* update) {
  if (update == update_object_) return;
  if (update_object_ && update_object_->dataset_ == this) update_object_->dataset_ = nullptr;
  update_object_ = update;
  if (update) {
    // An update object serves one query, so the query that had it loses it here.
    if (update->dataset_ && update->dataset_ != this) update->dataset_->update_object_ = nullptr;
    update->dataset_ = this;
  }
}

}  // namespace data
