// The user's rights in the maintenance windows, read from the database's
// morvo package: each right is forbidden when its value is 1 (a user
// without a row of rights may do everything).
#pragma once

namespace data {
class Database;
}

struct DireitosUsuario {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};

// One query on `database` (null: "Data_Base" of the lookups' registry). An
// error of the query goes on to the caller.
DireitosUsuario LeDireitosUsuario(data::Database* database);
