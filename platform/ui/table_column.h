// A column the user reads but does not edit, the common case of the lookup
// and report grids.
#pragma once

#include <string>

#include "platform/ui/table_view.h"

namespace ui {

// Creates the column `name` (owned by `owner`) showing `field` under `caption`
// in `band` of `view`, appended after the view's columns.
TableViewColumn* AddReadOnlyColumn(Component* owner, TableView* view, const std::string& name, const std::string& field,
                                   const std::string& caption, int width, int band = 0);

}  // namespace ui
