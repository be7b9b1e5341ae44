/*
 * Computes the boxes of a container's children and the size that container would like to have.
 * Arrange first lets ArrangeAligned cut the edge children out of a shrinking rectangle, then hands
 * the rest either to Flow, when WantsFlow finds no positions, or to the anchor arithmetic. Flow
 * gets its sequence from OrderFlow, which joins labels to fields. Preferred makes the same choice
 * and runs the same Flow without an output, so measuring and placing follow one set of rules.
 * Boxes are matched to items by index throughout.
 */
#include "platform/ui/qt/layout.h"

#include <algorithm>
#include <numeric>

namespace ui::qt {
namespace {

// Width and height fall back separately: a model of 200x0 with a natural size of 121x21 gives
// 200x21. With auto_size the model's size is ignored altogether.
Size SizeOf(const LayoutItem& it) {
  if (it.auto_size) return it.natural;
  return Size{it.model.w > 0 ? it.model.w : it.natural.w, it.model.h > 0 ? it.model.h : it.natural.h};
}

bool Free(const LayoutItem& it) { return it.visible && it.align == ui::Align::None; }

struct Rect {
  int x, y, w, h;
};

// The aligned children's boxes; leaves in `rest` what they do not take.
void ArrangeAligned(const std::vector<LayoutItem>& items, Rect& rest, std::vector<Box>& out) {
  std::vector<size_t> order(items.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Each call cuts its group off `rest` and leaves less for the next, so the order of the calls
  // below decides who gets the corners: tops and bottoms span the full width, left and right only
  // the height between them.
  auto take = [&](ui::Align align, auto before) {
    std::vector<size_t> group;
    for (size_t i : order)
      if (items[i].visible && items[i].align == align) group.push_back(i);
    std::stable_sort(group.begin(), group.end(), before);
    for (size_t i : group) {
      const Size s = SizeOf(items[i]);
      switch (align) {
        case ui::Align::Top: {
          // A child gets no more than what remains: two tops of 80 in a height of 100 become 80
          // and 20, and a third would get 0.
          const int h = std::min(s.h, std::max(rest.h, 0));
          out[i] = Box{rest.x, rest.y, rest.w, h};
          rest.y += h;
          rest.h -= h;
          break;
        }
        case ui::Align::Bottom: {
          const int h = std::min(s.h, std::max(rest.h, 0));
          out[i] = Box{rest.x, rest.y + rest.h - h, rest.w, h};
          rest.h -= h;
          break;
        }
        case ui::Align::Left: {
          const int w = std::min(s.w, std::max(rest.w, 0));
          out[i] = Box{rest.x, rest.y, w, rest.h};
          rest.x += w;
          rest.w -= w;
          break;
        }
        case ui::Align::Right: {
          const int w = std::min(s.w, std::max(rest.w, 0));
          out[i] = Box{rest.x + rest.w - w, rest.y, w, rest.h};
          rest.w -= w;
          break;
        }
        default: out[i] = Box{rest.x, rest.y, std::max(rest.w, 0), std::max(rest.h, 0)}; break;
      }
    }
  };
  // Ties keep the creation order for top and left; for bottom and right the
  // later child goes nearer the edge, as the original runtime placed them.
  take(ui::Align::Top, [&](size_t a, size_t b) { return items[a].model.y < items[b].model.y; });
  take(ui::Align::Bottom, [&](size_t a, size_t b) {
    const int ea = items[a].model.y + items[a].model.h, eb = items[b].model.y + items[b].model.h;
    return ea != eb ? ea > eb : a > b;
  });
  take(ui::Align::Left, [&](size_t a, size_t b) { return items[a].model.x < items[b].model.x; });
  take(ui::Align::Right, [&](size_t a, size_t b) {
    const int ea = items[a].model.x + items[a].model.w, eb = items[b].model.x + items[b].model.w;
    return ea != eb ? ea > eb : a > b;
  });
  // Client children do not shrink `rest`, so several of them get the same box.
  take(ui::Align::Client, [](size_t, size_t) { return false; });
}

// The order the free items flow in, each label next to its field: a label
// that names its field goes just before it; one that does not takes the
// field right after it unless that field has a label of its own.
struct FlowOrder {
  std::vector<size_t> order;
  std::vector<bool> paired;  // per item: a label beside its field
};

FlowOrder OrderFlow(const std::vector<LayoutItem>& items) {
  const size_t n = items.size();
  auto free_field = [&](int j) {
    return j >= 0 && static_cast<size_t>(j) < n && Free(items[static_cast<size_t>(j)]) &&
           items[static_cast<size_t>(j)].kind == FlowKind::Field;
  };
  // For each field, the index of the label beside it, -1 for none. Labels that name a field claim
  // it first, and when two name the same one the lower index wins; the other is then treated like
  // a label that names nothing.
  std::vector<int> label_of(n, -1);
  for (size_t i = 0; i < n; ++i)
    if (Free(items[i]) && items[i].kind == FlowKind::Label && free_field(items[i].buddy) &&
        label_of[static_cast<size_t>(items[i].buddy)] < 0)
      label_of[static_cast<size_t>(items[i].buddy)] = static_cast<int>(i);
  FlowOrder f;
  f.paired.assign(n, false);
  for (size_t j = 0; j < n; ++j)
    if (label_of[j] >= 0) f.paired[static_cast<size_t>(label_of[j])] = true;
  std::vector<size_t> rest;  // free items, named labels left out
  for (size_t i = 0; i < n; ++i)
    if (Free(items[i]) && !f.paired[i]) rest.push_back(i);
  // Neighbours are judged in `rest`, where named labels are already gone, so a label can reach a
  // field that had such labels in between.
  for (size_t k = 0; k + 1 < rest.size(); ++k) {
    const size_t i = rest[k], j = rest[k + 1];
    if (items[i].kind == FlowKind::Label && items[j].kind == FlowKind::Field && label_of[j] < 0) {
      label_of[j] = static_cast<int>(i);
      f.paired[i] = true;
    }
  }
  for (size_t i : rest) {
    if (items[i].kind == FlowKind::Label && f.paired[i]) continue;  // goes with its field
    if (label_of[i] >= 0) f.order.push_back(static_cast<size_t>(label_of[i]));
    f.order.push_back(i);
  }
  return f;
}

// Rows from the top of `area`; returns the extent used (from area's corner).
Size Flow(const std::vector<LayoutItem>& items, int area_x, int area_y, std::vector<Box>* out) {
  const FlowOrder f = OrderFlow(items);

  // The column where fields stand: past the widest label beside one.
  int label_w = 0;
  for (size_t i : f.order)
    if (items[i].kind == FlowKind::Label && f.paired[i]) label_w = std::max(label_w, SizeOf(items[i]).w);
  // One column for the whole container: labels 40 and 70 wide put it at 8 + 70 + 8 = 86. Unpaired
  // labels do not count, so a long one on its own row does not push the fields right.
  const int field_x = kFlowMargin + label_w + kFlowGapX;

  int y = kFlowMargin;
  int x = kFlowMargin;
  int row_h = 0;
  bool open = false;
  bool beside_label = false;  // the open row holds a label waiting for its field
  bool button_row = false;    // the open row is a row of buttons
  int extent_w = 0;
  std::vector<size_t> row;  // the items of the open row
  Size used{0, 0};
  int row_y = kFlowMargin;
  auto close_row = [&] {
    if (!open) return;
    // A label stands level with the first line of the field beside it.
    if (out) {
      for (size_t k = 0; k + 1 < row.size(); ++k) {
        if (items[row[k]].kind != FlowKind::Label) continue;
        Box& label = (*out)[row[k]];
        const int field_h = (*out)[row[k + 1]].h;
        // A label 13 high beside a field of 21 drops by (21 - 13) / 2 = 4; beside one of 89 the
        // height of 21 is used instead, so it stays near the top.
        const int line_h = field_h <= 25 ? field_h : 21;
        label.y = area_y + row_y + std::max(0, (line_h - label.h) / 2);
      }
    }
    y += row_h + kFlowGapY;
    row_y = y;
    x = kFlowMargin;
    row_h = 0;
    row.clear();
    open = false;
    beside_label = false;
    button_row = false;
  };
  auto place = [&](size_t i, int at_x) {
    const Size s = SizeOf(items[i]);
    if (out) (*out)[i] = Box{area_x + at_x, area_y + y, s.w, s.h};
    row.push_back(i);
    open = true;
    row_h = std::max(row_h, s.h);
    x = at_x + s.w + kFlowGapX;
    extent_w = std::max(extent_w, at_x + s.w);
  };
  for (size_t i : f.order) {
    const FlowKind kind = items[i].kind;
    switch (kind) {
      case FlowKind::Label:
        close_row();
        place(i, kFlowMargin);
        beside_label = f.paired[i];
        break;
      case FlowKind::Field:
        if (beside_label) {
          place(i, std::max(x, field_x));
          beside_label = false;
        } else if (open && button_row) {
          place(i, x);  // among buttons, as a page number between arrows
        } else {
          close_row();
          place(i, kFlowMargin);
        }
        break;
      case FlowKind::Button:
        if (!(open && button_row)) {
          close_row();
          // Set after close_row, which clears the flag and puts x back to the margin for the first
          // button.
          button_row = true;
        }
        place(i, x);
        break;
      case FlowKind::Block: close_row(); place(i, kFlowMargin); break;
    }
  }
  // Taken before close_row, which adds the gap below the row. That call is still needed to level a
  // label in the last row.
  const int bottom = open ? y + row_h : y - kFlowGapY;
  close_row();
  used.w = f.order.empty() ? 0 : extent_w + kFlowMargin;
  used.h = f.order.empty() ? 0 : bottom + kFlowMargin;
  return used;
}

}  // namespace

bool WantsFlow(const std::vector<LayoutItem>& items) {
  bool any = false;
  for (const LayoutItem& it : items) {
    if (!Free(it)) continue;
    if (it.model.x != 0 || it.model.y != 0) return false;
    any = true;
  }
  // No free child at all gives false, so a container of aligned children alone takes the position
  // branch in Arrange and Preferred.
  return any;
}

std::vector<Box> Arrange(const std::vector<LayoutItem>& items, Size bounds, Insets insets, Size designed) {
  std::vector<Box> out(items.size());
  Rect rest{insets.left, insets.top, bounds.w - insets.left - insets.right, bounds.h - insets.top - insets.bottom};
  ArrangeAligned(items, rest, out);

  if (WantsFlow(items)) {
    Flow(items, rest.x, rest.y, &out);
  } else {
    // Growth over the designed size: 260x230 against 200x200 gives dx 60 and dy 30. A box anchored
    // left and right goes from 50 to 110 wide, while one with neither moves by 30, half of dx.
    const int dx = designed.w > 0 ? bounds.w - designed.w : 0;
    const int dy = designed.h > 0 ? bounds.h - designed.h : 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const LayoutItem& it = items[i];
      if (it.align != ui::Align::None && it.visible) continue;
      const Size s = SizeOf(it);
      Box b{it.model.x, it.model.y, s.w, s.h};
      if (it.visible) {
        const bool l = it.anchors & akLeft, r = it.anchors & akRight;
        const bool t = it.anchors & akTop, bt = it.anchors & akBottom;
        if (l && r)
          b.w = std::max(0, b.w + dx);
        else if (r)
          b.x += dx;
        else if (!l)
          b.x += dx / 2;
        if (t && bt)
          b.h = std::max(0, b.h + dy);
        else if (bt)
          b.y += dy;
        else if (!t)
          b.y += dy / 2;
      }
      out[i] = b;
    }
  }
  return out;
}

Size Preferred(const std::vector<LayoutItem>& items, Insets insets) {
  int top = 0, side = 0, edge_w = 0, edge_h = 0, client_w = 0, client_h = 0;
  for (const LayoutItem& it : items) {
    if (!it.visible) continue;
    const Size s = SizeOf(it);
    switch (it.align) {
      case ui::Align::Top:
      case ui::Align::Bottom:
        top += s.h;
        edge_w = std::max(edge_w, s.w);
        break;
      case ui::Align::Left:
      case ui::Align::Right:
        side += s.w;
        edge_h = std::max(edge_h, s.h);
        break;
      case ui::Align::Client:
        client_w = std::max(client_w, s.w);
        client_h = std::max(client_h, s.h);
        break;
      case ui::Align::None: break;
    }
  }
  int w, h;
  if (WantsFlow(items)) {
    const Size f = Flow(items, 0, 0, nullptr);
    w = side + std::max(f.w, client_w);
    h = top + std::max({f.h, client_h, edge_h});
  } else {
    w = side + client_w;
    h = top + std::max(client_h, edge_h);
    for (const LayoutItem& it : items) {
      if (!Free(it)) continue;
      const Size s = SizeOf(it);
      // Model positions count from the container's corner, so the insets come off here and go back
      // on in the return. A child at x 200, 50 wide, asks for 200 + 50 + 8 = 258 in total.
      w = std::max(w, it.model.x + s.w + kFlowMargin - insets.left - insets.right);
      h = std::max(h, it.model.y + s.h + kFlowMargin - insets.top - insets.bottom);
    }
  }
  // The widest top or bottom child spans the full width, so it is compared with the sum, not added
  // to it.
  w = std::max(w, edge_w);
  return Size{w + insets.left + insets.right, h + insets.top + insets.bottom};
}

}  // namespace ui::qt
