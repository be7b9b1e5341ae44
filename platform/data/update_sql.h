// UpdateSql: the insert, modify and delete statements through which a
// cached-updates query applies its changes.
//
// Params name the dataset's fields: ":X" takes the field's new value,
// ":OLD_X" the value it was read with. A statement that holds only comments
// is a placeholder and runs nothing (a cache that never reaches the server);
// an empty one refuses ("No SQL statement available"). An insert, update or
// delete that touches other than exactly one row fails with "Update
// failed", so a change that found no row is never taken for applied.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/query.h"
#include "platform/data/string_list.h"

namespace data {

class UpdateSql {
 public:
  UpdateSql();
  ~UpdateSql();
  UpdateSql(const UpdateSql&) = delete;
  UpdateSql& operator=(const UpdateSql&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  StringList& InsertSQL() { return SQL(UpdateKind::Insert); }
  StringList& ModifySQL() { return SQL(UpdateKind::Modify); }
  StringList& DeleteSQL() { return SQL(UpdateKind::Delete); }
  StringList& SQL(UpdateKind kind) { return QueryFor(kind).SQL(); }
  // The query that runs the statement of that kind (its params can be set
  // by hand before ExecSQL).
  Query& QueryFor(UpdateKind kind);
  // The dataset whose UpdateObject this is.
  Query* GetDataSet() const { return dataset_; }

  void SetParams(UpdateKind kind);  // from the dataset's current (or applying) record
  void ExecSQL(UpdateKind kind);

  // What a kind's text and params say, worked out by StatementFor on its
  // first record and kept for the rest of a batch: nothing changes the texts
  // or the dataset's fields between its records.
  struct StatementPlan {
    bool known = false;
    bool run = false;  // false: comments only
    bool one_row = false;
    std::string sql;
    std::vector<std::pair<Param*, Field*>> sources;  // each param's field
    std::vector<char> old;                           // ... read as it was read (":OLD_X")
  };
  // What Apply(kind) would run for the current (or applying) record: the
  // text and binds, and whether it must touch exactly one row. False when
  // it runs nothing (comments only).
  bool StatementFor(UpdateKind kind, StatementPlan& plan, std::string& sql, std::vector<Bind>& binds,
                    bool& one_row);
  void Apply(UpdateKind kind) {
    SetParams(kind);
    ExecSQL(kind);
  }

 private:
  friend class Query;
  void FindSources(UpdateKind kind, StatementPlan& plan);
  static void AssignSources(const StatementPlan& plan);
  std::string name_;
  Query* dataset_ = nullptr;
  std::unique_ptr<Query> queries_[3];
};

}  // namespace data
