// The text of a result cell where results are written out and compared:
// dates "YYYY-MM-DD HH24:MI:SS", Boolean "true"/"false", currency and floats
// in their shortest form with '.', integers in full, text and bytes as they
// are, null and empty as the caller's null text.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/variant.h"

namespace db {

std::string CellText(const rtl::Variant& v, std::string_view null_text);

}  // namespace db
