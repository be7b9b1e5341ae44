/*
 * Turns one variant into text by switching on its type, with the same caller-supplied string for
 * Null and Empty.
 */
#include "platform/db/cell_text.h"

#include <fmt/format.h>

namespace db {

std::string CellText(const rtl::Variant& v, std::string_view null_text) {
  using rtl::VarType;
  switch (v.Type()) {
    case VarType::Null:
    case VarType::Empty:
      return std::string(null_text);
    case VarType::Date: {
      int y, m, d, h, n, s, ms;
      rtl::DecodeDate(v.AsDateTime(), y, m, d);
      rtl::DecodeTime(v.AsDateTime(), h, n, s, ms);
      // Milliseconds are decoded but not written, so two times within the same second give equal
      // text.
      return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, h, n, s);
    }
    case VarType::Boolean:
      return v.AsBoolean() ? "true" : "false";
    case VarType::Currency:
      return v.AsCurrency().ToString();
    case VarType::Single:
    case VarType::Double:
      return fmt::format("{}", v.AsDouble());
    default:
      if (v.IsOrdinal()) return std::to_string(v.AsInt64());
      return v.AsString();
  }
}

}  // namespace db
