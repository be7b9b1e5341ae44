// An amount of money as the slips and their text report write it.
#pragma once

#include <string>

#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"

namespace gbformato {

inline std::string Valor(rtl::Currency v) { return rtl::FormatFloat("#,##0.00", v.ToDouble()); }

}  // namespace gbformato
