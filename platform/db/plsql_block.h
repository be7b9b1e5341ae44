// Anonymous PL/SQL blocks, parsed into statements the session runs one by one.
//
// The session runs a block inside a savepoint, statement by statement, and
// keeps the values of binds, locals and loop records on the client. Every SQL
// piece of a block is a TranslatedSql whose params name what it reads: binds
// by name ("EMPRESA"), locals as "@NAME", fields of a FOR loop's record as
// "@REC.FIELD" (upper case), and "SQL%ROWCOUNT" for the row count of the last
// DML statement the block ran.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/oracle_translate.h"

namespace db {

struct BlockStatement {
  enum class Kind { Sql, Assign, If, Commit, Rollback, Raise, RaiseApplicationError, Null, ForLoop };
  Kind kind = Kind::Null;

  // Sql: a translated statement (DML, SELECT ... INTO, a procedure call as
  // SELECT fn(...), DML ... RETURNING ... INTO). ForLoop: the loop's query.
  // RaiseApplicationError: "SELECT <code>, <message>" translated; Oracle's
  // message is "ORA-<code without sign>: <message>" (ORA-20001: text).
  TranslatedSql sql;
  // SELECT ... INTO and RETURNING ... INTO targets, in order: bind names
  // ("OUT") or locals ("@NAME"). The statement's first row feeds them; a SELECT
  // INTO that finds no row is Oracle's "ORA-01403: no data found", more than
  // one row "ORA-01422: exact fetch returns more than requested number of rows".
  std::vector<std::string> into;

  // Assign: target is "NAME" for a bind (:NAME), "@NAME" for a local,
  // "pkg:schema.package.variable" (lower case) for a package variable.
  // ForLoop: the record name ("REG"); each row sets "@REG.<COLUMN>" for every
  // column of the query (column names upper-cased).
  std::string target;
  TranslatedSql value;  // Assign: "SELECT <expr>" translated

  // If: conditions[i] ("SELECT <condition>", a boolean; null counts as false)
  // guards branches[i]; an ELSE branch has a condition with empty text.
  // ForLoop: branches[0] is the loop body, run once per row.
  std::vector<TranslatedSql> conditions;
  std::vector<std::vector<BlockStatement>> branches;
};

// DECLARE name type [:= default].
struct BlockLocal {
  std::string name;             // upper case
  std::string type;             // as written, upper-cased ("NUMBER", "VARCHAR2(100)")
  TranslatedSql default_value;  // "SELECT <expr>" translated; empty text when none
};

struct Block {
  std::vector<BlockLocal> locals;
  std::vector<BlockStatement> body;
  std::vector<BlockStatement> handler;  // EXCEPTION WHEN OTHERS THEN ...; empty when none
  bool has_handler = false;
};

// True for text that starts (after blanks and comments) with BEGIN or DECLARE.
bool IsAnonymousBlock(std::string_view oracle_sql);

// Parses a block: BEGIN ... [EXCEPTION WHEN OTHERS THEN ...] END; with an
// optional DECLARE section. Cached per text for the life of the library; safe
// to call from several threads. Throws db::SqlError on anything it cannot
// parse (the message names the statement).
const Block& ParseBlock(std::string_view oracle_sql);

}  // namespace db
