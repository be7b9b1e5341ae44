// Which installed font draws a design font name. Reports were designed with
// Windows fonts; where a free font with the same metrics exists we draw with
// it, so text keeps its widths and line breaks. The substitutes live in one
// table in fonts.cpp; any other name goes to fontconfig as it stands.
#pragma once

#include <string>
#include <string_view>

namespace report {

// The family handed to the text engine: "Arial" -> "Liberation Sans",
// "Times New Roman" -> "Liberation Serif", "Courier New" -> "Liberation Mono";
// names outside the table come back unchanged. Case-insensitive.
std::string DrawingFamily(std::string_view design_name);

// The family fontconfig actually picks for a design name (after the table),
// for checks and diagnostics; "" when fontconfig cannot start.
std::string MatchedFamily(std::string_view design_name, bool bold = false, bool italic = false);

}  // namespace report
