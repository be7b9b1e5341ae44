// The lines of a memo and the items of list controls are the runtime's own
// line lists, the same the datasets keep their SQL in, so that code can move
// text between them. A control keeps its list's OnChange for itself.
#pragma once

#include "platform/data/string_list.h"

namespace ui {

using StringList = data::StringList;

}  // namespace ui
