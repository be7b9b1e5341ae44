/*
 * Tests Arrange, WantsFlow and Preferred on small hand-built containers. Aligned, At and Flowing
 * build the children, one for each way a child can be placed: on an edge, at a position with
 * anchors, or in the flow. Arrange's boxes are turned to text and compared index by index with
 * strings such as "8,12 40x13", while Preferred's sizes are compared directly. Hidden children,
 * named labels and some natural sizes are set by hand afterwards, where the builders have no
 * parameter for them.
 */
#include "platform/ui/qt/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui::qt {
namespace {

// Size comes before position here, the reverse of At, so the last two numbers of
// Aligned(ui::Align::Top, 0, 10, 0, 50) are x and y. They only serve to order children on the same
// edge, and a width of 0 does no harm to a top, which takes the full width.
LayoutItem Aligned(ui::Align a, int w, int h, int x = 0, int y = 0) {
  LayoutItem it;
  it.align = a;
  it.model = Box{x, y, w, h};
  return it;
}

LayoutItem At(int x, int y, int w, int h, ui::Anchors anchors = akLeft | akTop) {
  LayoutItem it;
  it.model = Box{x, y, w, h};
  it.anchors = anchors;
  return it;
}

// Leaves the model all zero, which makes WantsFlow accept the child and SizeOf use the natural
// size given here.
LayoutItem Flowing(FlowKind kind, int w, int h) {
  LayoutItem it;
  it.kind = kind;
  it.natural = Size{w, h};
  it.auto_size = kind == FlowKind::Label;
  return it;
}

std::string Text(const Box& b) {
  return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h);
}

struct Case {
  const char* name;
  std::vector<LayoutItem> items;
  Size bounds;
  Insets insets;
  Size designed;
  // One string for each item, in item order and not in the order of placing: the top child listed
  // last in the left and right case has its box last too, though it is placed first.
  std::vector<std::string> expected;
};

TEST(Layout, ArrangesChildren) {
  const std::vector<Case> cases = {
      {"top, bottom and client",
       {Aligned(ui::Align::Top, 0, 41), Aligned(ui::Align::Bottom, 0, 19), Aligned(ui::Align::Client, 0, 0)},
       {400, 300},
       {},
       {},
       {"0,0 400x41", "0,281 400x19", "0,41 400x240"}},
      {"tops in creation order, the later bottom nearer the edge",
       {Aligned(ui::Align::Top, 0, 10), Aligned(ui::Align::Top, 0, 20), Aligned(ui::Align::Bottom, 0, 5),
        Aligned(ui::Align::Bottom, 0, 5)},
       {100, 100},
       {},
       {},
       {"0,0 100x10", "0,10 100x20", "0,90 100x5", "0,95 100x5"}},
      {"tops by their Top before creation order",
       {Aligned(ui::Align::Top, 0, 10, 0, 50), Aligned(ui::Align::Top, 0, 20, 0, 0)},
       {100, 100},
       {},
       {},
       {"0,20 100x10", "0,0 100x20"}},
      {"left and right share the middle with the client",
       {Aligned(ui::Align::Left, 30, 0), Aligned(ui::Align::Right, 20, 0), Aligned(ui::Align::Client, 0, 0),
        Aligned(ui::Align::Top, 0, 10)},
       {100, 60},
       {},
       {},
       {"0,10 30x50", "80,10 20x50", "30,10 50x50", "0,0 100x10"}},
      {"insets of a raised panel",
       {Aligned(ui::Align::Client, 0, 0)},
       {100, 50},
       {1, 1, 1, 1},
       {},
       {"1,1 98x48"}},
      {"aligned children never take more than there is",
       {Aligned(ui::Align::Top, 0, 80), Aligned(ui::Align::Top, 0, 80)},
       {50, 100},
       {},
       {},
       {"0,0 50x80", "0,80 50x20"}},
      {"anchors follow the growth over the designed size",
       {At(10, 10, 50, 20), At(10, 40, 50, 20, akLeft | akTop | akRight), At(100, 10, 40, 20, akRight | akTop),
        At(10, 70, 50, 20, akLeft | akBottom), At(10, 100, 50, 20, akLeft | akTop | akBottom), At(20, 20, 10, 10, 0)},
       {260, 230},
       {},
       {200, 200},
       {"10,10 50x20", "10,40 110x20", "160,10 40x20", "10,100 50x20", "10,100 50x50", "50,35 10x10"}},
      {"no designed size: anchors do nothing",
       {At(10, 40, 50, 20, akLeft | akTop | akRight)},
       {260, 230},
       {},
       {},
       {"10,40 50x20"}},
      {"zero sizes take the natural one",
       {[] {
          LayoutItem it = At(5, 6, 0, 0);
          it.natural = Size{121, 21};
          return it;
        }(),
        [] {
          LayoutItem it = At(5, 40, 200, 30);
          it.natural = Size{37, 13};
          it.auto_size = true;
          return it;
        }()},
       {300, 200},
       {},
       {},
       {"5,6 121x21", "5,40 37x13"}},
      {"flow: labels beside their fields in one column, buttons side by side",
       {Flowing(FlowKind::Label, 40, 13), Flowing(FlowKind::Field, 121, 21), Flowing(FlowKind::Label, 70, 13),
        Flowing(FlowKind::Field, 121, 21), Flowing(FlowKind::Block, 185, 89), Flowing(FlowKind::Button, 75, 25),
        Flowing(FlowKind::Button, 75, 25)},
       {400, 300},
       {},
       {},
       {"8,12 40x13", "86,8 121x21", "8,39 70x13", "86,35 121x21", "8,62 185x89", "8,157 75x25",
        "91,157 75x25"}},
      {"a button after a field starts a row; a field among buttons stays in theirs",
       {Flowing(FlowKind::Field, 121, 21), Flowing(FlowKind::Button, 23, 22), Flowing(FlowKind::Field, 40, 21),
        Flowing(FlowKind::Button, 23, 22)},
       {400, 300},
       {},
       {},
       {"8,8 121x21", "8,35 23x22", "39,35 40x21", "87,35 23x22"}},
      {"flow below a top panel, a tall field keeps its label on the first line",
       {Aligned(ui::Align::Top, 0, 41), Flowing(FlowKind::Label, 40, 13), Flowing(FlowKind::Field, 185, 89),
        Flowing(FlowKind::Field, 121, 21)},
       {400, 300},
       {},
       {},
       {"0,0 400x41", "8,53 40x13", "56,49 185x89", "8,144 121x21"}},
      {"labels made before their fields find the fields they focus",
       {Flowing(FlowKind::Label, 200, 13), [] {
          LayoutItem it = Flowing(FlowKind::Label, 40, 13);
          // Points past label 2 to field 3, so the flow runs 0, 1, 3, 2, 4. Label 0, 200 wide,
          // finds field 3 taken and stays alone, so the column is at 8 + 40 + 8 = 56.
          it.buddy = 3;
          return it;
        }(),
        [] {
          LayoutItem it = Flowing(FlowKind::Label, 30, 13);
          it.buddy = 4;
          return it;
        }(),
        Flowing(FlowKind::Field, 121, 21), Flowing(FlowKind::Field, 100, 21)},
       {400, 300},
       {},
       {},
       {"8,8 200x13", "8,31 40x13", "8,58 30x13", "56,27 121x21", "56,54 100x21"}},
      {"a label without a field of its own keeps to itself",
       {Flowing(FlowKind::Label, 60, 13), Flowing(FlowKind::Field, 121, 21), [] {
          LayoutItem it = Flowing(FlowKind::Label, 40, 13);
          // Field 1 goes to this label although label 0 stands right before it; label 0 then has a
          // row of its own, which puts field 1 at 8 + 13 + 6 = 27.
          it.buddy = 1;
          return it;
        }()},
       {400, 300},
       {},
       {},
       {"8,8 60x13", "56,27 121x21", "8,31 40x13"}},
      {"hidden children keep their box and stay out of the flow",
       {[] {
          LayoutItem it = Flowing(FlowKind::Field, 50, 20);
          // A shown field 20 high would push the next one to y 34; hidden, it leaves the first row
          // at 8.
          it.visible = false;
          return it;
        }(),
        Flowing(FlowKind::Field, 121, 21)},
       {400, 300},
       {},
       {},
       {"0,0 0x0", "8,8 121x21"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Box> boxes = Arrange(c.items, c.bounds, c.insets, c.designed);
    // Must hold before the loop, which indexes expected by the box number; a failed ASSERT leaves
    // the whole test, later cases included.
    ASSERT_EQ(boxes.size(), c.expected.size());
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(Text(boxes[i]), c.expected[i]) << "item " << i;
  }
}

TEST(Layout, FlowOnlyWhenNoFreeChildHasAPosition) {
  // The aligned child at y 30 does not count as positioned, since its y only orders it among the
  // tops.
  EXPECT_TRUE(WantsFlow({At(0, 0, 10, 10), At(0, 0, 0, 0), Aligned(ui::Align::Top, 0, 40, 0, 30)}));
  EXPECT_FALSE(WantsFlow({At(0, 0, 10, 10), At(0, 8, 10, 10)}));
  EXPECT_FALSE(WantsFlow({Aligned(ui::Align::Client, 0, 0)}));  // nothing to flow
  LayoutItem hidden = At(30, 30, 10, 10);
  // Hidden at 30,30: if it counted, the result would be false.
  hidden.visible = false;
  EXPECT_TRUE(WantsFlow({hidden, At(0, 0, 10, 10)}));
}

TEST(Layout, PreferredSizeHoldsTheChildren) {
  struct Row {
    const char* name;
    std::vector<LayoutItem> items;
    Insets insets;
    // Insets are included, so a container with nothing inside and 1 on each side still asks for
    // 2x2.
    Size expected;
  };
  const std::vector<Row> rows = {
      {"flow under a tool panel",
       {Aligned(ui::Align::Top, 0, 41), Flowing(FlowKind::Label, 40, 13), Flowing(FlowKind::Field, 121, 21)},
       {},
       {8 + 40 + 8 + 121 + 8, 41 + 8 + 21 + 8}},
      {"absolute positions plus a margin", {At(10, 20, 100, 30), At(200, 5, 50, 10)}, {}, {258, 58}},
      {"a client grid with its natural size under a bar",
       {Aligned(ui::Align::Top, 300, 30), [] {
          LayoutItem it = Aligned(ui::Align::Client, 0, 0);
          // Gives 320 + 2 + 2 = 324 wide, as the bar's 300 is less, and 30 + 120 + 16 + 2 = 168
          // high.
          it.natural = Size{320, 120};
          return it;
        }()},
       {2, 16, 2, 2},
       {324, 168}},
      {"nothing inside", {}, {1, 1, 1, 1}, {2, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Preferred(r.items, r.insets), r.expected);
  }
}

}  // namespace
}  // namespace ui::qt
