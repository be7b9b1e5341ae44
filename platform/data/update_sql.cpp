/*
 * Fills the parameters of the insert, modify and delete statements from a dataset's fields and
 * runs them, with one Query per kind. There are two paths: SetParams followed by ExecSQL runs the
 * statement here, while StatementFor hands text and binds to its caller. Both match parameters to
 * fields through FindSources and copy values through AssignSources.
 */
#include "platform/data/update_sql.h"

#include "platform/data/database.h"
#include "platform/data/sql_params.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace data {

UpdateSql::UpdateSql() = default;

UpdateSql::~UpdateSql() {
  // The dataset may already point to another update object, which must stay attached.
  if (dataset_ && dataset_->update_object_ == this) dataset_->update_object_ = nullptr;
}

Query& UpdateSql::QueryFor(UpdateKind kind) {
  auto& q = queries_[static_cast<int>(kind)];
  if (!q) q = std::make_unique<Query>();
  return *q;
}

void UpdateSql::FindSources(UpdateKind kind, StatementPlan& plan) {
  if (!dataset_) throw NamedError(name_, "No dataset");
  data::Params& params = QueryFor(kind).Params();
  plan.sources.clear();
  plan.old.clear();
  for (int i = 0; i < params.Count(); ++i) {
    Param& p = params[i];
    std::string name = p.Name();
    // The length test leaves a parameter named just "OLD_" as a plain name; "OLD_PRICE" looks up
    // PRICE.
    bool old = name.size() > 4 && rtl::SameText(name.substr(0, 4), "OLD_");
    if (old) name = name.substr(4);
    Field* f = dataset_->FindField(name);
    // A parameter that matches no field keeps the value it has, such as one set by hand.
    if (!f) continue;
    plan.sources.emplace_back(&p, f);
    plan.old.push_back(old);
  }
}

void UpdateSql::AssignSources(const StatementPlan& plan) {
  for (size_t i = 0; i < plan.sources.size(); ++i) {
    auto [p, f] = plan.sources[i];
    if (plan.old[i]) {
      p->AssignFieldValue(*f, f->OldValue());
    } else {
      rtl::Variant v = f->NewValue();
      // Empty means no new value, so the old one is sent; a Null new value is not Empty and goes
      // through as null.
      if (v.IsEmpty()) v = f->OldValue();
      p->AssignFieldValue(*f, v);
    }
  }
}

void UpdateSql::SetParams(UpdateKind kind) {
  StatementPlan plan;
  FindSources(kind, plan);
  AssignSources(plan);
}

namespace {

// An insert, update or delete that touches other than one row failed.
bool MustTouchOneRow(std::string_view sql) {
  std::string verb = FirstKeyword(sql);
  return verb == "INSERT" || verb == "UPDATE" || verb == "DELETE";
}

}  // namespace

void UpdateSql::ExecSQL(UpdateKind kind) {
  Query& q = QueryFor(kind);
  std::string text = q.SQL().Text();
  if (rtl::Trim(text).empty()) throw NamedError(name_, "No SQL statement available");
  if (IsOnlyComments(text)) return;
  if (dataset_) q.SetDatabase(dataset_->GetDatabase());
  q.ExecSQL();
  if (MustTouchOneRow(text) && q.RowsAffected() != 1) throw rtl::EDatabaseError("Update failed");
}

bool UpdateSql::StatementFor(UpdateKind kind, StatementPlan& plan, std::string& sql, std::vector<Bind>& binds,
                             bool& one_row) {
  Query& q = QueryFor(kind);
  if (!plan.known) {
    plan.sql = q.SQL().Text();
    if (rtl::Trim(plan.sql).empty()) throw NamedError(name_, "No SQL statement available");
    plan.run = !IsOnlyComments(plan.sql);
    if (plan.run) {
      FindSources(kind, plan);
      plan.one_row = MustTouchOneRow(plan.sql);
    }
    // Set last, so an exception above leaves the plan unknown and the next call works it out
    // again.
    plan.known = true;
  }
  if (!plan.run) return false;
  AssignSources(plan);
  // The plan's sources point into this query's parameters, so the binds must be read after
  // AssignSources to carry this record's values.
  binds = q.Binds();
  sql = plan.sql;
  one_row = plan.one_row;
  return true;
}

}  // namespace data
