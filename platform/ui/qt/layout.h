// Where the renderer puts the children of one container, in pixels of the
// container: no Qt here, so the rules are tested as tables.
//
// Aligned children take the edges of the align rectangle as the original
// runtime did: all top ones first (by Top, then creation order), then the
// bottom ones (lowest first), left (by Left), right (rightmost first), and
// the client ones share what is left. A top or bottom child keeps its
// height, a left or right one its width.
//
// The other children stand where the model puts them, the container's
// top-left corner being (0, 0); anchors move or stretch them by how much
// the container is larger than designed. A width or height of 0 takes the
// child's natural size, and so does the size of a label that sizes itself.
//
// A container whose free children all stand at (0, 0) has no positions at
// all (windows built by code): those children flow top to bottom in the
// space the aligned ones leave, buttons side by side (a field right after
// them too), and each label on one row with its field: the one it focuses when it names one, else the field
// right after it. The fields of a container stand in one column.
#pragma once

#include <vector>

#include "platform/ui/graphics.h"

namespace ui::qt {

struct Size {
  int w = 0;
  int h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Box {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
  friend bool operator==(const Box&, const Box&) = default;
};

// How a child takes part in the flow.
enum class FlowKind : uint8_t {
  Label,   // starts a row; the field after it stands beside it
  Field,   // beside the label before it, else a row of its own
  Button,  // beside the buttons just before it (and a field among them)
  Block,   // a row of its own (a grid, a panel)
};

struct LayoutItem {
  ui::Align align = ui::Align::None;
  ui::Anchors anchors = akLeft | akTop;
  Box model;              // Left, Top, Width, Height as the model holds them
  Size natural;           // the size when the model gives none
  bool auto_size = false;  // the natural size wins (a label that sizes itself)
  FlowKind kind = FlowKind::Field;
  bool visible = true;
  int buddy = -1;  // a label: the index of the field it focuses; -1 for none
};

// Space the container keeps for itself inside its bounds (a frame, a title).
struct Insets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

constexpr int kFlowMargin = 8;
constexpr int kFlowGapX = 8;
constexpr int kFlowGapY = 6;

// True when every visible free child stands at (0, 0).
bool WantsFlow(const std::vector<LayoutItem>& items);

// The boxes of `items`, in their order (hidden ones get their model box).
// `bounds` is the container's size now; `designed` its size in the model
// (0 where it has none: anchors then do nothing).
std::vector<Box> Arrange(const std::vector<LayoutItem>& items, Size bounds, Insets insets, Size designed);

// The size the container needs to show its children, for a container that
// has no size in the model.
Size Preferred(const std::vector<LayoutItem>& items, Insets insets);

}  // namespace ui::qt
