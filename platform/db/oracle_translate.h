// Oracle-to-PostgreSQL translation of the system's SQL text.
//
// The system writes its SQL in Oracle's dialect; this unit turns one
// statement into PostgreSQL 15 + orafce text that the session runs with
// libpq. It is pure text work over the tokens of sql_lexer.h: no server, no
// regular expressions over raw SQL. Comments stay where they were.
//
// The translated text relies on the helper objects of database/005_dialect.sql
// (schema morvo_sql, the operator |~| for Oracle's null-tolerant ||, date
// arithmetic in days) and on the database's search_path
// ("$user", public, oracle, pg_catalog) and C collation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class StatementKind { Select, Insert, Update, Delete, Merge, Block, SetRole, Commit, Rollback, Ddl, Other };

struct TranslatedSql {
  std::string text;                 // PostgreSQL text; binds became $1..$n
  std::vector<std::string> params;  // params[i] names $(i+1): the bind name upper-cased without ':'
                                    // (":1" -> "1"); a name used several times is one $n.
                                    // Inside blocks: locals are "@NAME", loop record fields
                                    // "@REC.FIELD", the row count "SQL%ROWCOUNT".
  StatementKind kind = StatementKind::Other;
  bool returns_rows = false;        // a SELECT, or RETURNING without INTO
  std::vector<std::string> quoted_columns;  // select-list names written "Quoted" (not all upper
                                    // case) as PostgreSQL reports them; the session keeps their
                                    // case and upper-cases every other column name.
  std::vector<std::string> returning_into;  // DML with "RETURNING x INTO :a, :b": the text ends
                                    // in "RETURNING x" and these name the targets (as in params)
                                    // that take the values of the first row returned.
};

// Translates one Oracle statement. A trailing ';' is dropped, except in an
// anonymous block (kind Block: `text` is the block as written and `params`
// lists the binds the block uses; run it through ParseBlock). DDL (CREATE,
// ALTER, DROP, TRUNCATE, GRANT...) passes through as written: it is the
// administrator's PostgreSQL. COMMIT and ROLLBACK come back as such.
//
// The result is cached per text for the life of the library and the reference
// stays valid for that long; safe to call from several threads. SET ROLE text
// is cached under the role alone, never under a text holding the password,
// and its `text` is `SET ROLE "X"`.
//
// Throws db::SqlError when the text cannot be tokenized (unterminated string,
// quoted name or comment), has unbalanced parentheses, or uses ROWNUM in a
// form that has no PostgreSQL equivalent here.
const TranslatedSql& TranslateOracle(std::string_view oracle_sql);

// SET ROLE x IDENTIFIED BY pw. `role` is the name as the server knows it
// (unquoted names upper-cased, quoted ones as written); `password` as written
// (quotes removed). nullopt for any other text, including SET ROLE without
// IDENTIFIED BY.
struct SetRoleRequest {
  std::string role;
  std::string password;
};
std::optional<SetRoleRequest> ParseSetRole(std::string_view oracle_sql);

// Strict pattern for identifiers that come from configuration (procedure
// names): [A-Za-z_][A-Za-z0-9_$#]* with up to two more '.'-separated parts
// of the same form (schema.package.routine). Nothing else: no blanks, quotes,
// parentheses or comments.
bool IsSafeQualifiedName(std::string_view name);

// Translation with local names (used by the block parser): unqualified words
// that match `locals` (upper-case names) become params "@NAME", and
// REC.FIELD for a record in `records` becomes "@REC.FIELD". SQL%ROWCOUNT,
// SQL%FOUND and SQL%NOTFOUND become the param "SQL%ROWCOUNT". Not cached.
TranslatedSql TranslateOracleWithLocals(std::string_view oracle_sql,
                                        const std::vector<std::string>& locals,
                                        const std::vector<std::string>& records);

// The same translation without the direct path that plain queries take:
// for tests that hold the two to the same result.
TranslatedSql TranslateOracleGeneral(std::string_view oracle_sql);

}  // namespace db
