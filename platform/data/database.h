// Database component and the registry that resolves database names.
//
// A Database carries the name queries use ("Data_Base"), parameter lines
// ("SERVER NAME=...", "USER NAME=...", "PASSWORD=..."), and one connection:
// either a host's handle attached with SetHandle (no AfterConnect: attaching
// is not connecting, and the host keeps owning the handle) or one of its own
// opened from its parameters by Open (AfterConnect runs on it; when
// AfterConnect throws, the connection is dropped and the error goes on).
// Parameters cannot change while connected.
//
// The registry belongs to the library (its application object holds one);
// each Database registers itself in the registry given at construction, and
// queries find their database there by name, without regard to case. The
// registry must outlive its databases or be destroyed after them; either
// order is safe.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/connection.h"
#include "platform/data/string_list.h"

namespace data {

class Database;
class DataSet;
class Query;

class DatabaseRegistry {
 public:
  DatabaseRegistry() = default;
  ~DatabaseRegistry();
  DatabaseRegistry(const DatabaseRegistry&) = delete;
  DatabaseRegistry& operator=(const DatabaseRegistry&) = delete;

  Database* Find(std::string_view database_name) const;
  // EDatabaseError "Database 'X' not found" when no component has that name.
  Database& Get(std::string_view database_name) const;
  int Count() const { return static_cast<int>(databases_.size()); }
  Database& operator[](int index) const { return *databases_.at(index); }

 private:
  friend class Database;
  std::vector<Database*> databases_;
};

class Database {
 public:
  // Opens a connection of its own from the parameter lines.
  using Connector = std::function<std::unique_ptr<Connection>(const StringList& params)>;

  explicit Database(DatabaseRegistry& registry);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& DatabaseName() const { return database_name_; }
  void SetDatabaseName(std::string name);  // not while connected
  const std::string& AliasName() const { return alias_name_; }
  void SetAliasName(std::string v) { alias_name_ = std::move(v); }
  const std::string& DriverName() const { return driver_name_; }
  void SetDriverName(std::string v) { driver_name_ = std::move(v); }
  const std::string& SessionName() const { return session_name_; }
  void SetSessionName(std::string v) { session_name_ = std::move(v); }
  bool LoginPrompt = false;  // kept for the forms; this layer never prompts

  StringList& Params() { return params_; }
  const StringList& Params() const { return params_; }

  bool Connected() const { return connection_ != nullptr; }
  void SetConnected(bool c) { c ? Open() : Close(); }
  // Connects from the parameters (nothing when connected), then AfterConnect.
  void Open();
  // Closes its datasets and lets the connection go (an attached handle is
  // only detached).
  void Close();
  // Attaches a host's handle (closing first); nullptr detaches.
  void SetHandle(PGconn* handle);
  PGconn* Handle() const;
  // Attaches a connection made elsewhere (a scripted one in tests), as
  // SetHandle does: no AfterConnect.
  void AttachConnection(std::unique_ptr<Connection> connection);
  // Replaces how Open connects (default: a database session for service
  // "SERVER NAME" as user "USER NAME" with "PASSWORD").
  void SetConnector(Connector connector) { connector_ = std::move(connector); }

  std::function<void(Database&)> AfterConnect;

  void CloseDataSets();
  int DataSetCount() const;  // the open datasets on this database
  DataSet& DataSets(int index) const;

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

  // The connection; EDatabaseError when not connected.
  Connection& GetConnection() const;

 private:
  friend class Query;
  friend class DatabaseRegistry;
  void AddUser(Query* q);
  void RemoveUser(Query* q);
  std::vector<Query*> Users() const;
  void CheckClosed() const;
  [[noreturn]] void Error(std::string_view message) const;

  DatabaseRegistry* registry_;
  std::string name_;
  std::string database_name_;
  std::string alias_name_;
  std::string driver_name_;
  std::string session_name_;
  StringList params_;
  std::unique_ptr<Connection> connection_;
  Connector connector_;
  // Queries on this database (pinned to it or open on it). A worker thread
  // may open its own queries on the shared database while the main thread
  // waits, so the list is guarded.
  mutable std::mutex users_mutex_;
  std::vector<Query*> users_;
};

}  // namespace data
