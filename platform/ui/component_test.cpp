/*
 * Checks how components are owned, named, watched and freed, using bare components where those
 * suffice and real forms and controls where parents or the application matter. Logged writes its
 * name to a shared log as its destructor starts, which makes the order of destruction visible.
 * Forms are created with the fixture's application as owner and left to it, while bare roots live
 * on the stack or are freed by the test. The parsing of indexed property names is tested from a
 * table, without a fixture.
 */
#include "platform/ui/component.h"

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

// Holds a reference to the log, so the vector has to be declared before the components and outlive
// them.
class Logged : public Component {
 public:
  Logged(Component* owner, std::string name, std::vector<std::string>& log) : Component(owner), log_(log) {
    SetName(name);
  }
  ~Logged() override { log_.push_back(Name()); }

 private:
  std::vector<std::string>& log_;
};

class ComponentTest : public testing::UiTest {};

TEST_F(ComponentTest, OwnerFreesOwnedInReverseCreationOrder) {
  std::vector<std::string> log;
  auto* root = new Logged(nullptr, "Root", log);
  new Logged(root, "First", log);
  auto* second = new Logged(root, "Second", log);
  new Logged(second, "Inner", log);
  new Logged(root, "Third", log);
  // Only direct children count; Inner belongs to Second.
  EXPECT_EQ(root->ComponentCount(), 3);
  EXPECT_EQ(root->Components(1), second);
  // Root empties its list from the back: Third, then Second, which frees Inner on its way out, and
  // First last.
  root->Free();
  // Each destructor logs before its base frees what it owns.
  EXPECT_EQ(log, (std::vector<std::string>{"Root", "Third", "Second", "Inner", "First"}));
}

TEST_F(ComponentTest, FreeingOneTakesItOffItsOwner) {
  std::vector<std::string> log;
  // An object on the stack can be a root because no owner will delete it; its destructor still
  // frees B.
  Logged root(nullptr, "Root", log);
  auto* a = new Logged(&root, "A", log);
  new Logged(&root, "B", log);
  a->Free();
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.FindComponent("A"), nullptr);
  EXPECT_EQ(root.FindComponent("b")->Name(), "B");  // ASCII case ignored
}

TEST_F(ComponentTest, NamesAreIdentifiersUniqueInTheOwner) {
  Component root(nullptr);
  auto* a = New<Component>(&root, "Edit1");
  struct Row {
    const char* name;
    bool ok;
  };
  // The last two rows clash with the component made above, one of them only when case is ignored.
  const Row rows[] = {{"Edit2", true}, {"_x9", true}, {"", true}, {"9a", false}, {"a b", false},
                      {"ação", false}, {"EDIT1", false}, {"Edit1", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Component* c = new Component(&root);
    if (r.ok)
      EXPECT_NO_THROW(c->SetName(r.name));
    else
      EXPECT_THROW(c->SetName(r.name), rtl::Exception);
    // Freed in each round, so an accepted name does not stay taken for later rows.
    c->Free();
  }
  EXPECT_NO_THROW(a->SetName("Edit1"));  // its own name again
  Component other(nullptr);
  auto* dup = New<Component>(&other, "Edit1");
  EXPECT_THROW(root.InsertComponent(dup), rtl::Exception);
  // The refusal comes before the component leaves its first owner.
  EXPECT_EQ(dup->Owner(), &other);
}

TEST_F(ComponentTest, SecondWindowOfANameGetsANumber) {
  auto* a = Create<Form>(&app);
  a->SetName("F_Pesquisa");
  auto* b = Create<Form>(&app);
  b->SetName("F_Pesquisa");
  auto* c = Create<Form>(&app);
  c->SetName("F_Pesquisa");
  // Forms take a number where a plain component would throw: the second finds the bare name taken,
  // the third finds _1 taken too.
  EXPECT_EQ(b->Name(), "F_Pesquisa_1");
  EXPECT_EQ(c->Name(), "F_Pesquisa_2");
  EXPECT_EQ(app.FindForm("f_pesquisa_1"), b);
}

TEST_F(ComponentTest, DeepSearchFindsTheControlsOfAFrame) {
  auto* form = Create<Form>(&app);
  // The form owns the frame and the frame owns the button, so a direct search of the form misses
  // the button. ParentForm climbs the parents instead, from button to frame to form.
  auto* frame = New<Frame>(form, "F_Frame1", form);
  auto* button = New<Button>(frame, "btnEncerrarPallet", frame);
  EXPECT_EQ(form->FindComponent("btnEncerrarPallet"), nullptr);
  EXPECT_EQ(form->FindComponentDeep("btnEncerrarPallet"), button);
  EXPECT_EQ(button->ParentForm(), form);
}

TEST_F(ComponentTest, RefReadsNullOnceTheComponentIsGone) {
  auto* form = Create<Form>(&app);
  auto* edit = New<Edit>(form, "E1", form);
  // The Ref shares the component's alive flag, which outlives the component, so reading it after
  // Free does not touch freed memory.
  Ref<Edit> ref(edit);
  EXPECT_EQ(ref.get(), edit);
  edit->Free();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(ref);
}

TEST_F(ComponentTest, PropertiesNotifyChangesOnly) {
  auto* form = Create<Form>(&app);
  auto* edit = New<Edit>(form, "E1", form);
  std::vector<std::string> local, global;
  int id = edit->AddChangeListener([&](Component&, std::string_view p) { local.emplace_back(p); });
  // This listener hears of changes in other components too, hence the filter on edit.
  app.AddGlobalChangeListener([&](Component& c, std::string_view p) {
    if (&c == edit) global.push_back(c.Name() + "." + std::string(p));
  });
  edit->Left = 10;
  edit->Left = 10;  // same value: nothing
  // A nested property reports to the edit under its full path, "Font.Size".
  edit->Font.Size = 12;
  edit->Text = "abc";
  edit->Visible = false;
  EXPECT_EQ(local, (std::vector<std::string>{"Left", "Font.Size", "Text", "Visible"}));
  EXPECT_EQ(global, (std::vector<std::string>{"E1.Left", "E1.Font.Size", "E1.Text", "E1.Visible"}));
  edit->RemoveChangeListener(id);
  edit->Top = 5;
  EXPECT_EQ(local.size(), 4u);
  EXPECT_EQ(edit->Left, 10);
  EXPECT_TRUE(edit->Text == "abc");
}

TEST_F(ComponentTest, EventHandlersAreValuesThatCanBeKeptClearedAndRestored) {
  auto* form = Create<Form>(&app);
  auto* button = New<Button>(form, "B_Grava", form);
  int clicks = 0;
  button->OnClick = [&](Component*) { ++clicks; };
  // Copied before the property is cleared; the copy keeps the handler alive on its own.
  NotifyEvent kept = button->OnClick;
  button->OnClick = nullptr;
  button->Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->OnClick);
  button->OnClick = kept;
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ComponentTest, WindowedControlFreesItsChildren) {
  auto* form = Create<Form>(&app);
  auto* panel = New<Panel>(form, "P", form);
  // The form owns the edit but the panel is its parent. Freeing the panel deletes the edit as a
  // child, and the edit's destructor also takes it off the form, so the count falls from 2 to 0.
  New<Edit>(form, "E", panel);
  EXPECT_EQ(form->ComponentCount(), 2);
  panel->Free();
  EXPECT_EQ(form->ComponentCount(), 0);  // the edit went with its parent
}

TEST(IndexedPropertyTest, ReadsTheIndexOfANameOfThatShapeOnly) {
  // The rows giving -1 cover an empty, negative or non-numeric index, a missing or different
  // suffix, and a prefix in other case, which counts here although component names ignore it.
  const struct {
    const char* property;
    const char* prefix;
    const char* suffix;
    int expected;
  } rows[] = {
      {"Items[3]", "Items[", "]", 3},
      {"Items[0]", "Items[", "]", 0},
      {"Columns[12].Title.Caption", "Columns[", "].Title.Caption", 12},
      {"Panels[1].Text", "Panels[", "].Text", 1},
      {"Items[]", "Items[", "]", -1},
      {"Items[-1]", "Items[", "]", -1},
      {"Items[x]", "Items[", "]", -1},
      {"Items[2", "Items[", "]", -1},
      {"items[2]", "Items[", "]", -1},
      {"Columns[2].Title", "Columns[", "].Title.Caption", -1},
      {"Items", "Items[", "]", -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.property);
    EXPECT_EQ(IndexedProperty(r.property, r.prefix, r.suffix), r.expected);
  }
}

}  // namespace
}  // namespace ui
