/*
 * Holds a named database's connection, the registry that finds databases by name, and the list of
 * queries using each one. Open gets a connection from connector_ or ConnectSession, and statements
 * and transactions then reach it through GetConnection. Queries whose open_on_ is this database
 * count as its open datasets and are closed before the connection goes. users_mutex_ guards only
 * the user list.
 */
#include "platform/data/database.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/data/query.h"
#include "platform/data/session_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace data {

DatabaseRegistry::~DatabaseRegistry() {
  // Clears the back pointers, so a database that outlives the registry skips its erase there.
  for (Database* d : databases_) d->registry_ = nullptr;
}

Database* DatabaseRegistry::Find(std::string_view name) const {
  std::string key = rtl::AnsiUpperCase(name);
  for (Database* d : databases_)
    if (rtl::AnsiUpperCase(d->DatabaseName()) == key) return d;
  return nullptr;
}

Database& DatabaseRegistry::Get(std::string_view name) const {
  if (Database* d = Find(name)) return *d;
  throw rtl::EDatabaseError(fmt::format("Database '{}' not found", name));
}

Database::Database(DatabaseRegistry& registry) : registry_(&registry) {
  registry_->databases_.push_back(this);
  // CheckClosed throws while connected, which rejects parameter changes on an open database.
  params_.OnChanging = [this] { CheckClosed(); };
}

Database::~Database() {
  try {
    Close();
  } catch (...) {
    // A failing close must not escape a destructor; the connection goes anyway.
  }
  // Still needed when closing a dataset threw before Close reached its own reset.
  connection_.reset();
  for (Query* q : Users()) q->DatabaseGone(this);
  if (registry_) std::erase(registry_->databases_, this);
}

void Database::Error(std::string_view message) const { throw NamedError(name_, message); }

void Database::CheckClosed() const {
  if (Connected()) Error("Cannot perform this operation on an open database");
}

void Database::SetDatabaseName(std::string name) {
  if (name == database_name_) return;
  CheckClosed();
  database_name_ = std::move(name);
}

void Database::Open() {
  if (Connected()) return;
  std::unique_ptr<Connection> c = connector_ ? connector_(params_) : ConnectSession(params_);
  if (!c) Error("Could not connect");
  // Set before AfterConnect, so the handler can already run statements. If it throws, datasets it
  // opened are closed while the connection still exists, then the connection is dropped.
  connection_ = std::move(c);
  if (AfterConnect) {
    try {
      AfterConnect(*this);
    } catch (...) {
      CloseDataSets();
      connection_.reset();
      throw;
    }
  }
}

void Database::Close() {
  if (!Connected()) return;
  CloseDataSets();
  connection_.reset();
}

void Database::SetHandle(PGconn* handle) {
  // Runs for a null handle too, so SetHandle(nullptr) simply closes.
  Close();
  if (handle) connection_ = AttachSession(handle);
}

PGconn* Database::Handle() const { return connection_ ? connection_->Handle() : nullptr; }

void Database::AttachConnection(std::unique_ptr<Connection> connection) {
  Close();
  connection_ = std::move(connection);
}

void Database::AddUser(Query* q) {
  std::lock_guard<std::mutex> lock(users_mutex_);
  if (std::find(users_.begin(), users_.end(), q) == users_.end()) users_.push_back(q);
}

void Database::RemoveUser(Query* q) {
  std::lock_guard<std::mutex> lock(users_mutex_);
  std::erase(users_, q);
}

std::vector<Query*> Database::Users() const {
  std::lock_guard<std::mutex> lock(users_mutex_);
  // Returns a copy so callers loop without the lock; a query calling RemoveUser from inside such a
  // loop would otherwise deadlock on the non-recursive mutex.
  return users_;
}

void Database::CloseDataSets() {
  for (Query* q : Users())
    if (q->open_on_ == this) q->Close();
}

int Database::DataSetCount() const {
  auto users = Users();
  return static_cast<int>(std::count_if(users.begin(), users.end(), [this](Query* q) { return q->open_on_ == this; }));
}

DataSet& Database::DataSets(int index) const {
  for (Query* q : Users())
    if (q->open_on_ == this && index-- == 0) return *q;
  throw rtl::Exception("List index out of bounds");
}

Connection& Database::GetConnection() const {
  if (!connection_) Error("Cannot perform this operation on a closed database");
  return *connection_;
}

void Database::StartTransaction() { GetConnection().StartTransaction(); }
void Database::Commit() { GetConnection().Commit(); }
void Database::Rollback() { GetConnection().Rollback(); }
// Answers false on a closed database, where the three verbs above throw.
bool Database::InTransaction() const { return connection_ && connection_->InTransaction(); }

}  // namespace data
