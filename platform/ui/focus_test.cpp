/*
 * Checks how a form moves the focus between its controls and to whom it gives a key. The fixture
 * builds a window with a known tab order and has its controls write their enter and exit events to
 * a shared log, so a test can compare whole sequences. Most tests show the form, move the focus by
 * code or by key, and look at the active control's name; those that need special properties set
 * them before the form is shown. The last test stands apart and checks the conversion between
 * shortcuts and their text.
 */
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

// A window of three groups:  E1  [G1: A B]  E2  [G2: C]  and a button.
class FocusTest : public testing::UiTest {
 protected:
  // The order of creation is the tab order. The fields A, B and C belong to the form as owner but
  // sit inside a group as parent, and it is the parent that decides tab order and group events.
  // The form stays hidden, so a test can still change properties before the first focus is chosen.
  void SetUp() override {
    form = Create<Form>(&app);
    form->SetName("F_Focus");
    e1 = New<Edit>(form, "E1", form);
    g1 = New<GroupBox>(form, "G1", form);
    a = New<Edit>(form, "A", g1);
    b = New<Edit>(form, "B", g1);
    e2 = New<Edit>(form, "E2", form);
    g2 = New<GroupBox>(form, "G2", form);
    c = New<Edit>(form, "C", g2);
    ok = New<Button>(form, "B_OK", form);
    for (WinControl* w : std::vector<WinControl*>{e1, g1, a, b, e2, g2, c, ok}) {
      // Groups report too, so the log shows the order between a field and its container. A test
      // that sets its own OnExit takes that control out of the log.
      w->OnEnter = [this](Component* s) { log.push_back("enter " + s->Name()); };
      w->OnExit = [this](Component* s) { log.push_back("exit " + s->Name()); };
    }
  }
  // A dash stands for a form with no active control.
  std::string Active() const { return form->ActiveControl() ? form->ActiveControl()->Name() : "-"; }
  // Presses Tab n times and notes the active control after each press, so the result is the path
  // and not just its end.
  std::vector<std::string> Tabs(int n, ShiftState shift = 0) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      form->UserKey(VK_TAB, shift);
      out.push_back(Active());
    }
    return out;
  }

  Form* form;
  Edit *e1, *a, *b, *e2, *c;
  GroupBox *g1, *g2;
  Button* ok;
  std::vector<std::string> log;
};

TEST_F(FocusTest, ShowFocusesTheFirstTabStopAndTabWalksTheOrderWrapping) {
  form->Show();
  EXPECT_EQ(Active(), "E1");
  // The groups are passed through without being stops themselves, so five presses reach the last
  // control and the sixth wraps to E1.
  EXPECT_EQ(Tabs(6), (std::vector<std::string>{"A", "B", "E2", "C", "B_OK", "E1"}));
  EXPECT_EQ(Tabs(2, ssShift), (std::vector<std::string>{"B_OK", "C"}));
}

TEST_F(FocusTest, TabSkipsWhatCannotTakeTheFocusAndFollowsTabOrder) {
  // Three ways to fall out of the tab order: disabled itself, inside a hidden parent, or with
  // TabStop off. E1, A and B_OK remain.
  b->Enabled = false;
  g2->Visible = false;
  e2->TabStop = false;
  // Moving the button to the front pushes the others back by one, so E1 goes from 0 to 1.
  ok->TabOrder = 0;  // first among the window's own controls
  EXPECT_EQ(ok->TabOrder, 0);
  EXPECT_EQ(e1->TabOrder, 1);
  form->Show();
  EXPECT_EQ(Active(), "B_OK");
  EXPECT_EQ(Tabs(3), (std::vector<std::string>{"E1", "A", "B_OK"}));
}

TEST_F(FocusTest, MovingTheFocusExitsAndEntersTheGroupsBetween) {
  form->Show();
  // Drops the entry for E1 that showing the form wrote.
  log.clear();
  b->SetFocus();
  c->SetFocus();
  a->SetFocus();
  // Leaving runs from the inside out and entering from the outside in: B before G1 on the way out,
  // G2 before C on the way in.
  EXPECT_EQ(log, (std::vector<std::string>{"exit E1", "enter G1", "enter B", "exit B", "exit G1", "enter G2", "enter C",
                                           "exit C", "exit G2", "enter G1", "enter A"}));
  log.clear();
  b->SetFocus();  // within the group: only the fields
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B"}));
}

TEST_F(FocusTest, AnExitStepThatThrowsKeepsTheFocus) {
  form->Show();
  e1->OnExit = [](Component*) { throw rtl::Exception("Código inválido"); };
  // Called from code, the error reaches the caller; it does not go to the application's handler.
  EXPECT_THROW(e2->SetFocus(), rtl::Exception);
  EXPECT_EQ(Active(), "E1");
  std::vector<std::string> handled;
  app.OnException = [&](Component*, const std::exception& e) { handled.push_back(e.what()); };
  form->UserKey(VK_TAB);  // the operator's Tab: the error reaches the handler
  EXPECT_EQ(Active(), "E1");
  EXPECT_EQ(handled, (std::vector<std::string>{"Código inválido"}));
  // An abort stops the move just as an error does, but silently: the list of handled errors still
  // has one entry afterwards.
  e1->OnExit = [](Component*) { rtl::Abort(); };
  EXPECT_TRUE(ok->UserClick());  // the click never lands
  EXPECT_EQ(Active(), "E1");
  EXPECT_EQ(handled.size(), 1u);
}

TEST_F(FocusTest, AnExitStepThatMovesTheFocusWins) {
  form->Show();
  // The inner move ends first, and the outer one to E2 must notice that and give up; otherwise the
  // focus would land on E2 after all.
  e1->OnExit = [this](Component*) { c->SetFocus(); };
  e2->SetFocus();
  EXPECT_EQ(Active(), "C");
}

TEST_F(FocusTest, HiddenOrDisabledFocusIsDroppedAndCannotBeSet) {
  form->Show();
  e2->SetFocus();
  e2->Visible = false;
  // The focus is dropped and not passed on to a neighbour.
  EXPECT_EQ(Active(), "-");
  EXPECT_THROW(e2->SetFocus(), rtl::Exception);
  b->SetFocus();
  g1->Enabled = false;  // a disabled group takes its fields along
  EXPECT_EQ(Active(), "-");
  EXPECT_FALSE(a->CanFocus());
  c->SetFocus();
  // Freeing the focused control must also clear the form's pointer to it.
  c->Free();
  EXPECT_EQ(Active(), "-");
}

TEST_F(FocusTest, HiddenFormRecordsTheActiveControlAndEntersItOnShow) {
  // On a hidden form this only notes the wish: Active() names the control, but nothing is entered
  // and no event runs.
  form->SetActiveControl(e2);
  EXPECT_EQ(Active(), "E2");
  EXPECT_FALSE(e2->Focused());
  EXPECT_THROW(e1->SetFocus(), rtl::Exception);  // not on a hidden window
  log.clear();
  // The noted control is entered in place of the first tab stop, E1.
  form->Show();
  EXPECT_EQ(log, (std::vector<std::string>{"enter E2"}));
  EXPECT_TRUE(e2->Focused());
  form->SetActiveControl(nullptr);  // takes the focus away: the entry ends
  EXPECT_EQ(log.back(), "exit E2");
  EXPECT_EQ(Active(), "-");
}

TEST_F(FocusTest, ShowHandlerThatFocusesDoesNotEnterTwice) {
  // Runs before the form picks a focus of its own. The form must see that one was set, or the log
  // would hold a second move.
  form->OnShow = [this](Component*) { b->SetFocus(); };
  form->Show();
  EXPECT_EQ(log, (std::vector<std::string>{"enter G1", "enter B"}));
}

TEST_F(FocusTest, ArrowsMoveAmongSiblingsFromAButton) {
  auto* ok2 = New<Button>(form, "B_OK2", form);
  form->Show();
  // B_OK2 was created right after B_OK, which makes the two neighbours for the arrow keys.
  ok->SetFocus();
  form->UserKey(VK_RIGHT);
  EXPECT_EQ(Active(), "B_OK2");
  form->UserKey(VK_LEFT);
  EXPECT_EQ(Active(), "B_OK");
  a->SetFocus();
  form->UserKey(VK_RIGHT);  // an edit keeps its arrows
  EXPECT_EQ(Active(), "A");
  (void)ok2;
}

TEST_F(FocusTest, EnterClicksTheFocusedOrDefaultButtonEscTheCancelOne) {
  auto* cancel = New<Button>(form, "B_Cancel", form);
  ok->Default = true;
  cancel->Cancel = true;
  std::vector<std::string> clicks;
  ok->OnClick = [&](Component*) { clicks.push_back("ok"); };
  cancel->OnClick = [&](Component*) { clicks.push_back("cancel"); };
  std::vector<std::string> chars;
  e1->OnKeyPress = [&](Component*, char32_t& k) { chars.push_back(std::to_string(int(k))); };
  form->Show();
  // Four clicks follow: Enter in the edit presses the default button, Esc the cancel one, and the
  // focused cancel button then takes both Enter and the space bar.
  form->UserKey(VK_RETURN);  // in an edit: the default button
  form->UserKey(VK_ESCAPE);
  cancel->SetFocus();
  form->UserKey(VK_RETURN);  // a focused button takes Enter itself
  form->UserKey(' ');
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel", "cancel", "cancel"}));
  EXPECT_TRUE(chars.empty());  // the buttons took the keys: no characters reached the edit
  // With no button to take them, Enter and Esc go on to the edit and arrive there as the
  // characters 13 and 27.
  ok->Default = false;
  cancel->Cancel = false;
  e1->SetFocus();
  form->UserKey(VK_RETURN);
  form->UserKey(VK_ESCAPE);
  EXPECT_EQ(chars, (std::vector<std::string>{"13", "27"}));
}

TEST_F(FocusTest, AltAcceleratorsClickOrFocus) {
  auto* label = New<Label>(form, "L_C", form);
  label->Caption = "&Código";
  // A label cannot hold the focus, so its accelerator hands it to this control.
  label->SetFocusControl(c);
  auto* speed = New<SpeedButton>(form, "SB_Busca", form);
  speed->Caption = "&Busca";
  ok->Caption = "&OK";
  int speed_clicks = 0, ok_clicks = 0;
  speed->OnClick = [&](Component*) { ++speed_clicks; };
  ok->OnClick = [&](Component*) { ++ok_clicks; };
  form->Show();
  form->UserKey('C', ssAlt);
  EXPECT_EQ(Active(), "C");
  form->UserKey('B', ssAlt);
  EXPECT_EQ(speed_clicks, 1);
  EXPECT_EQ(Active(), "C");  // a speed button never takes the focus
  form->UserKey('O', ssAlt);
  EXPECT_EQ(ok_clicks, 1);
  // A normal button takes the focus along with the click, in contrast to the speed button.
  EXPECT_EQ(Active(), "B_OK");
  speed->Enabled = false;
  form->UserKey('B', ssAlt);
  EXPECT_EQ(speed_clicks, 1);
}

TEST_F(FocusTest, DisabledMenuItemLetsTheShortCutGoOutwards) {
  auto* inner = New<PopupMenu>(form, "PM_Inner");
  auto* outer = New<PopupMenu>(form, "PM_Outer");
  auto* i1 = New<MenuItem>(form, "Inner1");
  auto* o1 = New<MenuItem>(form, "Outer1");
  i1->ShortCut = TextToShortCut("Ctrl+S");
  o1->ShortCut = TextToShortCut("Ctrl+S");
  inner->Add(i1);
  outer->Add(o1);
  a->SetPopupMenu(inner);
  form->SetPopupMenu(outer);
  std::vector<std::string> clicks;
  i1->OnClick = [&](Component* s) { clicks.push_back(s->Name()); };
  o1->OnClick = [&](Component* s) { clicks.push_back(s->Name()); };
  form->Show();
  a->SetFocus();
  // The search starts at the focused control and goes outwards to the form, so the inner menu wins
  // while its item is enabled. The third press finds both items disabled and clicks nothing.
  form->UserKey('S', ssCtrl);
  i1->Enabled = false;
  form->UserKey('S', ssCtrl);
  o1->Enabled = false;
  form->UserKey('S', ssCtrl);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Inner1", "Outer1"}));
}

TEST_F(FocusTest, FormWithoutFocusedControlGetsTheKeys) {
  std::vector<std::string> got;
  form->OnKeyDown = [&](Component*, uint16_t& k, ShiftState) { got.push_back("down " + KeyName(k)); };
  form->OnKeyPress = [&](Component*, char32_t& k) { got.push_back("press " + std::string(1, char(k))); };
  form->Show();
  // With no active control the form itself becomes the receiver. The key code is the capital X,
  // but without Shift the character is "x".
  form->SetActiveControl(nullptr);
  form->UserKey('X');
  EXPECT_EQ(got, (std::vector<std::string>{"down X", "press x"}));
}

TEST(ShortCutText, ReadsAndWritesTheUsualNames) {
  struct Row {
    const char* text;
    ShortCut sc;
  };
  const Row rows[] = {
      {"Esc", VK_ESCAPE},
      {"Enter", VK_RETURN},
      {"Ins", VK_INSERT},
      {"Ctrl+Del", static_cast<ShortCut>(scCtrl | VK_DELETE)},
      {"Alt+Enter", static_cast<ShortCut>(scAlt | VK_RETURN)},
      {"Alt+F4", static_cast<ShortCut>(scAlt | VK_F4)},
      {"Ctrl+F", static_cast<ShortCut>(scCtrl | 'F')},
      {"Shift+Ctrl+R", static_cast<ShortCut>(scShift | scCtrl | 'R')},
      {"F3", VK_F3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // Each row is checked in both directions, so its text has to be the exact spelling that is
    // written, such as Shift before Ctrl.
    EXPECT_EQ(ShortCutToText(r.sc), r.text);
    EXPECT_EQ(TextToShortCut(r.text), r.sc);
  }
  // Reading is more lenient than writing: lower case and the long name "Escape" are accepted,
  // while a missing or unknown key gives scNone.
  EXPECT_EQ(TextToShortCut("ctrl+s"), scCtrl | 'S');
  EXPECT_EQ(TextToShortCut("Escape"), VK_ESCAPE);
  EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
  EXPECT_EQ(TextToShortCut("Bogus"), scNone);
  EXPECT_EQ(MakeShortCut(VK_DELETE, ssCtrl), scCtrl | VK_DELETE);
}

}  // namespace
}  // namespace ui
