// Bind names of an Oracle statement, read the way the dataset layer needs
// them: outside quoted strings, quoted names and comments.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace data {

// Names of the ":NAME" binds in order of first use; a name used again (in
// any case) is listed once, as first written. ":1" gives "1"; ':"a b"' gives
// "a b". "::" and ":=" are no binds. An unterminated string or comment ends
// the scan quietly: the server reports the text's fault when it runs.
std::vector<std::string> ParseSqlParams(std::string_view sql);

// True when the text holds nothing but comments, blanks and semicolons: such a
// statement is a placeholder that runs nothing.
bool IsOnlyComments(std::string_view sql);

// The first word outside comments, upper-cased ("SELECT", "BEGIN", ...).
std::string FirstKeyword(std::string_view sql);

}  // namespace data
