// The administration shell's reading of a script and writing of results.
//
// A script is a text of statements in the system's dialect. ';' ends a
// statement, outside strings, quoted names and comments. A statement that
// starts with BEGIN or DECLARE is an anonymous block: its ';' belong to it,
// and a line holding only '/' ends it (so does the end of the script). A
// line holding only '/' also ends any other statement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/session.h"
#include "platform/rtl/variant.h"

namespace morvo_sql {

struct Statement {
  std::string text;  // without the ending ';' (a block keeps its "END;")
  int line = 0;      // line of the script where it starts (1-based)
};

// Statements of a script; empty ones and ones of comments only are left out.
std::vector<Statement> SplitScript(std::string_view script);

// One cell as the shell prints it: null as empty; numbers in their shortest
// form with '.'; dates "YYYY-MM-DD HH24:MI:SS"; Boolean "true"/"false";
// bytes as "\x" and hexadecimal digits; text with '\', tab, line feed and
// carriage return written \\ \t \n \r so a row stays one line.
std::string FormatCell(const rtl::Variant& v);

// A header line of column names, then one line per row, cells separated by
// tabs. Empty for a result without columns.
std::string FormatResult(const db::Result& r);

}  // namespace morvo_sql
