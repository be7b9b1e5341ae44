// Runs an anonymous block (plsql_block.h) statement by statement on a
// session. Internal to the session layer: Session::Execute calls it with its
// lock held.
//
// The block runs inside a savepoint when a transaction is open, else in a
// transaction of its own; a failure that no handler takes undoes the
// block's work since it began (or since a COMMIT inside it) and is raised
// again. COMMIT and ROLLBACK inside the block end the whole transaction, as
// in Oracle; when the client had started it, a new one begins at once.
// Binds, locals, loop records and SQL%ROWCOUNT live on the client; package
// variables are session settings (set_config with the variable's dotted
// name, "morvo.pkg_x.var").
#pragma once

#include <cstdint>
#include <vector>

#include "platform/db/params.h"
#include "platform/db/plsql_block.h"
#include "platform/db/session.h"

namespace db {

// What a block needs of its session.
class BlockHost {
 public:
  virtual ~BlockHost() = default;
  // One statement with statement-level atomicity; values[i] binds $(i+1).
  virtual Result Run(const TranslatedSql& sql, const std::vector<rtl::Variant>& values) = 0;
  // The same between the transaction-control texts `before` and `after`
  // (one command each, either null), in one exchange where the host can;
  // either failing fails the call, and `after` runs only when the statement
  // did.
  virtual Result RunWith(const char* before, const TranslatedSql& sql, const std::vector<rtl::Variant>& values,
                         const char* after) {
    if (before) Control(before);
    Result r = Run(sql, values);
    if (after) Control(after);
    return r;
  }
  // Transaction-control text (BEGIN, SAVEPOINT ..., COMMIT) in one round trip.
  virtual void Control(const char* sql) = 0;
  virtual bool ServerInTransaction() = 0;  // a transaction block is open
  virtual bool ClientTransaction() = 0;    // the client started it
  virtual bool Connected() = 0;
};

// Runs `block`; binds are read from and written to `params`. Returns the row
// count of the last DML statement (SQL%ROWCOUNT at the end).
int64_t RunBlock(BlockHost& host, const Block& block, Params& params);

}  // namespace db
