// Query: a dataset over one Oracle-dialect statement.
//
// The SQL is a list of lines; changing it closes the query and reads the
// params again from the text, keeping the values of params whose names stay.
// The query finds its database by name in the registry it was made with (or
// is pinned to one database), and connects that database when it is closed.
//
// Editing needs cached updates and either an update object or an
// OnUpdateRecord handler; otherwise the query is read-only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/param.h"
#include "platform/data/string_list.h"

namespace data {

class Database;
class DatabaseRegistry;
class UpdateSql;

class Query : public DataSet {
 public:
  Query();  // no database until SetDatabase
  explicit Query(DatabaseRegistry& registry);
  explicit Query(Database& database);
  ~Query() override;

  StringList& SQL() { return sql_; }
  const StringList& SQL() const { return sql_; }

  const std::string& DatabaseName() const;
  void SetDatabaseName(std::string name);  // closes the query
  // Pins the query to one database (nullptr: back to the name).
  void SetDatabase(Database* database);
  // The database the query runs on now; nullptr when the name resolves to none.
  Database* GetDatabase() const;

  data::Params& Params() { return params_; }
  const data::Params& Params() const { return params_; }
  Param& ParamByName(std::string_view name) { return params_.ParamByName(name); }
  int ParamCount() const { return params_.Count(); }

  void Prepare();
  void UnPrepare() { prepared_ = false; }
  bool Prepared() const { return prepared_; }
  // Runs a statement that returns no rows; only on a closed query.
  void ExecSQL();
  int64_t RowsAffected() const { return rows_affected_; }

  UpdateSql* UpdateObject() const { return update_object_; }
  void SetUpdateObject(UpdateSql* update);

 protected:
  void OpenCursor(Cursor& cursor) override;
  void CloseCursor() override;
  bool CursorCanModify() const override;
  void ApplyRecord(UpdateKind kind) override;
  bool ApplyTogether(const std::vector<UpdateKind>& kinds, const std::function<void(size_t)>& select,
                     size_t& applied, std::exception_ptr& error) override;

 private:
  friend class Database;
  friend class UpdateSql;
  void SqlChanged();
  Database& Connect();
  StatementResult Run();
  // The binds of the params as Run sends them; refuses a param without a value.
  std::vector<Bind> Binds() const;
  void DatabaseGone(Database* db);
  void Use(Database* db);

  StringList sql_;
  std::string text_;  // the lines joined, while text_known_
  bool text_known_ = false;
  data::Params params_;
  DatabaseRegistry* registry_ = nullptr;
  std::string database_name_;
  Database* pinned_ = nullptr;
  Database* open_on_ = nullptr;  // the database of the open cursor
  bool prepared_ = false;
  int64_t rows_affected_ = 0;
  UpdateSql* update_object_ = nullptr;
};

}  // namespace data
