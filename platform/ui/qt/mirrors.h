// The built-in mirrors, by control kind (private to the renderer).
#pragma once

#include <memory>

#include "platform/ui/qt/mirror.h"

namespace ui::qt {

class Mirror;

// Each returns null for a control that is not of its kinds.
std::unique_ptr<Mirror> MakeGridMirror(Control& c);      // data grids, table views
std::unique_ptr<Mirror> MakeCtrlGridMirror(Control& c);  // the panels of a control grid
std::unique_ptr<Mirror> MakeInputMirror(Control& c);     // edits, buttons, choices, pages
std::unique_ptr<Mirror> MakeSwitchMirror(Control& c);    // switches, lamps, spin buttons
std::unique_ptr<Mirror> MakeBasicMirror(Control& c);     // everything else, plain ones last

inline std::unique_ptr<Mirror> MakeBuiltinMirror(Control& c) {
  if (auto m = MakeGridMirror(c)) return m;
  if (auto m = MakeInputMirror(c)) return m;
  if (auto m = MakeSwitchMirror(c)) return m;
  return MakeBasicMirror(c);
}

}  // namespace ui::qt
