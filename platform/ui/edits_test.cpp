/*
 * Plays an operator's keystrokes into the edit controls of a test form and checks text, displayed
 * text, events and focus. Input goes through the form's UserKey and UserText, so it takes the same
 * route as real keys, while direct assignments stand for what code does; several tests compare the
 * two. The second edit of the fixture, `other`, is where the focus goes to make a control run its
 * exit step, which is where incomplete or invalid input gets refused or corrected. Form, controls
 * and clipboard keep their state within a test, so later steps build on earlier ones.
 */
#include "platform/ui/edits.h"

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

class EditsTest : public testing::UiTest {
 protected:
  void SetUp() override {
    form = Create<Form>(&app);
    form->SetName("F_Edits");
    // Created first, so it is the first tab stop: a Tab from here reaches the control a test adds
    // next.
    other = New<Edit>(form, "E_Other", form);
  }
  // Puts a new control on the form and gives it the focus. The form has to be shown first, because
  // SetFocus throws while the window is hidden.
  template <class T>
  T* Add(const char* name) {
    T* c = New<T>(form, name, form);
    if (!form->Visible) form->Show();
    c->SetFocus();
    return c;
  }
  Form* form;
  Edit* other;
};

TEST_F(EditsTest, TypingFollowsTheEditRules) {
  struct Row {
    const char* start;
    int max_length;
    CharCase char_case;
    bool read_only;
    std::vector<uint16_t> keys_before;  // pressed before typing
    const char* typed;
    const char* expected;
  };
  // The keys run after the Tab has selected the whole text, so an End or Home first drops that
  // selection. With "abc", End and Left put the caret before the c, and the backspace then removes
  // the b, leaving "ac".
  const Row rows[] = {
      {"", 0, CharCase::Normal, false, {}, "ação", "ação"},
      {"abc", 0, CharCase::Normal, false, {}, "x", "x"},                  // focus by Tab selects all
      {"abc", 0, CharCase::Normal, false, {VK_END}, "d", "abcd"},
      {"abc", 0, CharCase::Normal, false, {VK_HOME, VK_RIGHT}, "X", "aXbc"},
      {"abc", 0, CharCase::Normal, false, {VK_END, VK_LEFT}, "\b", "ac"},
      {"abc", 0, CharCase::Normal, false, {VK_HOME, VK_DELETE}, "", "bc"},
      {"", 3, CharCase::Normal, false, {}, "12345", "123"},               // characters, not bytes
      {"", 3, CharCase::Normal, false, {}, "ééé€", "ééé"},
      {"", 0, CharCase::Upper, false, {}, "joão", "JOÃO"},
      {"", 0, CharCase::Lower, false, {}, "ÁGUA", "água"},
      {"abc", 0, CharCase::Normal, true, {VK_END}, "d\b", "abc"},
  };
  for (const Row& r : rows) {
    // Names the row in a failure message, since the rows share the same checks.
    SCOPED_TRACE(std::string(r.start) + " + " + r.typed);
    auto* e = New<Edit>(form, "", form);
    e->Text = r.start;
    e->MaxLength = r.max_length;
    e->CharCase = r.char_case;
    e->ReadOnly = r.read_only;
    if (!form->Visible) form->Show();
    // Freeing the edit of the row before left nothing focused, so the start position is set again;
    // the Tab must come from here to land on the new edit with its text selected.
    other->SetFocus();
    form->UserKey(VK_TAB);
    // Stops the test at once, as the keys below would otherwise go to some other control.
    ASSERT_TRUE(e->Focused());
    for (uint16_t k : r.keys_before) form->UserKey(k);
    form->UserText(r.typed);
    EXPECT_EQ(e->Text(), r.expected);
    // Modified must be set just when the operator's input changed the text. The start text came
    // from code and does not count, and the read-only row stays unmodified.
    EXPECT_EQ(e->Modified, std::string(r.start) != r.expected);
    // Without this the next row's Tab would stop at this edit instead of the new one.
    e->Free();
  }
}

TEST_F(EditsTest, MaskEditTypesPositionByPosition) {
  struct Row {
    const char* mask;
    const char* start;
    std::vector<uint16_t> keys_before;  // pressed before typing
    const char* typed;
    const char* text;
    const char* shown;
  };
  // A mask has three parts split by semicolons: the positions, whether the literals are kept, and
  // the character shown for a blank. In the row with Home, Right, Right and Delete the caret
  // stands at the slash, so the Delete passes over it and blanks the 1 of "12", giving "19/
  // 2/2026". With three backspaces from the same place, two blank the 9 and the 1 and the third
  // finds nothing left.
  const Row rows[] = {
      {"!99/99/9999;1; ", "", {}, "19122026", "19/12/2026", "19/12/2026"},
      {"!99/99/9999;1; ", "", {}, "1/", "1 /  /    ", "1 /  /    "},   // a typed literal steps over it
      {"!99/99/9999;1; ", "", {}, "1a9", "19/  /    ", "19/  /    "},  // a letter is dropped
      {"!99/99/9999;1; ", "19/12/2026", {VK_END}, "\b\b", "19/12/20  ", "19/12/20  "},
      {"!99/99/9999;1; ", "19/12/2026", {VK_HOME, VK_RIGHT, VK_RIGHT}, "\b\b\b", "  /12/2026", "  /12/2026"},
      {"!99/99/9999;1; ", "19/12/2026", {VK_HOME, VK_RIGHT, VK_RIGHT, VK_DELETE}, "", "19/ 2/2026", "19/ 2/2026"},
      {"!99/99/9999;1; ", "19/12/2026", {}, "0", "0 /  /    ", "0 /  /    "},  // all selected by Tab
      {"LLL 0A00;1;_", "", {}, "abc1d23", "abc 1d23", "abc 1d23"},
      {"LLL 0A00;1;_", "", {}, "ab", "ab      ", "ab_ ____"},
      {"LLL 0A00;1;_", "", {}, "abc1d234", "abc 1d23", "abc 1d23"},  // nothing past the end
      {">LLL 0A00;1;_", "", {}, "abc1d23", "ABC 1D23", "ABC 1D23"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.mask) + ": " + r.start + " + " + r.typed);
    auto* e = New<MaskEdit>(form, "", form);
    e->EditMask = r.mask;
    e->Text = r.start;
    if (!form->Visible) form->Show();
    other->SetFocus();
    form->UserKey(VK_TAB);
    ASSERT_TRUE(e->Focused());
    // Home and End also drop the selection made by the Tab; the row without keys shows that typing
    // over the selection blanks the whole mask.
    for (uint16_t k : r.keys_before) form->UserKey(k);
    std::string typed = r.typed;
    form->UserText(typed);
    // Text holds blanks as spaces while DisplayText shows the mask's blank character: "ab" gives
    // "ab" and six spaces here, but "ab_ ____" on screen.
    EXPECT_EQ(e->Text(), r.text);
    EXPECT_EQ(e->DisplayText(), r.shown);
    e->Free();
  }
}

TEST_F(EditsTest, MaskEditLaysOutCodeTextAndRefusesAnIncompleteExit) {
  auto* e = Add<MaskEdit>("ME_Placa");
  e->EditMask = "LLL 0A00;1;_";
  // Seven open positions plus the literal space make eight characters even when nothing is
  // entered, so emptiness has to be asked with IsBlank and not by comparing with "".
  EXPECT_EQ(e->Text(), "        ");
  EXPECT_EQ(e->DisplayText(), "___ ____");
  EXPECT_TRUE(e->IsBlank());
  // The assigned text has no literal; the control lays the seven characters into the open
  // positions and puts the space in itself.
  e->Text = "ABC1D23";
  EXPECT_EQ(e->Text(), "ABC 1D23");
  EXPECT_FALSE(e->IsBlank());
  // With 0 as the second part the literal is left out of MaskedValue, though it stays in the text,
  // as the last check on Text shows.
  e->EditMask = "LLL 0A00;0;_";
  EXPECT_EQ(e->MaskedValue(), "ABC1D23");

  // Code may leave it incomplete; a person's typing may not.
  e->Text = "AB";
  // Leaving with the "AB" set by code raises nothing.
  other->SetFocus();
  e->SetFocus();
  // One typed character is enough to make the exit check apply, so the next attempt to leave
  // throws and the focus stays.
  form->UserText("X");
  EXPECT_THROW(other->SetFocus(), rtl::EConvertError);
  EXPECT_TRUE(e->Focused());
  // Fills the remaining six open positions, after which the exit passes.
  form->UserText("BC1D23");
  other->SetFocus();
  EXPECT_FALSE(e->Focused());
  EXPECT_EQ(e->MaskedValue(), "XBC1D23");

  e->EditMask = "";  // a plain edit again: the text stays
  EXPECT_EQ(e->Text(), "XBC 1D23");
  EXPECT_FALSE(e->IsMasked());
}

TEST_F(EditsTest, CodeSetsTextThroughCharCaseAndOnChangeSeesEveryChange) {
  auto* e = Add<Edit>("E1");
  std::vector<std::string> changes;
  // Records the text as the handler sees it, which proves that the upper-casing is done before
  // OnChange runs.
  e->OnChange = [&](Component*) { changes.push_back(e->Text()); };
  e->CharCase = CharCase::Upper;
  e->Text = "placa abc1234";
  // OnChange fires for code and operator alike; Modified is what tells the two apart.
  EXPECT_FALSE(e->Modified);
  form->UserText("5");  // text set by code leaves the caret at the start
  // Two entries only: switching CharCase on an empty text raised no event.
  EXPECT_EQ(changes, (std::vector<std::string>{"PLACA ABC1234", "5PLACA ABC1234"}));
  EXPECT_TRUE(e->Modified);
}

TEST_F(EditsTest, PasswordShowsItsCharacterAndNeverReachesTheClipboard) {
  auto* e = Add<Edit>("E_Senha");
  e->PasswordChar = U'*';
  form->UserText("segredo");
  EXPECT_EQ(e->Text(), "segredo");
  EXPECT_EQ(e->DisplayText(), "*******");
  // Selects the text so that Ctrl+C has something it could copy; the empty clipboard is then due
  // to the password character and not to a missing selection.
  e->SelectAll();
  form->UserKey('C', ssCtrl);
  EXPECT_FALSE(app.Clipboard().HasText());
}

TEST_F(EditsTest, ClipboardCopiesCutsAndPastes) {
  auto* e = Add<Edit>("E1");
  form->UserText("lote 42");
  form->UserKey(VK_HOME);
  // Four steps to the right with Shift extend the selection from the start over "lote".
  form->UserKey(VK_RIGHT, ssShift);
  form->UserKey(VK_RIGHT, ssShift);
  form->UserKey(VK_RIGHT, ssShift);
  form->UserKey(VK_RIGHT, ssShift);
  EXPECT_EQ(e->SelText(), "lote");
  form->UserKey('X', ssCtrl);
  EXPECT_EQ(e->Text(), " 42");
  EXPECT_EQ(app.Clipboard().AsText(), "lote");
  form->UserKey(VK_END);
  // The caret stands at the end, so the cut word goes behind " 42".
  form->UserKey('V', ssCtrl);
  EXPECT_EQ(e->Text(), " 42lote");
  // The CR and the LF are both dropped and the rest joined, so "ab" is what gets inserted.
  app.Clipboard().SetAsText("a\r\nb");
  form->UserKey(VK_INSERT, ssShift);  // line breaks do not enter a one-line field
  EXPECT_EQ(e->Text(), " 42loteab");
}

TEST_F(EditsTest, APasteHandlerCanRefuseEveryPaste) {
  auto* e = Add<Edit>("E1");
  int perguntas = 0;
  // Answering false refuses the paste. The counter shows that Ctrl+V, Shift+Insert and a call from
  // code each ask the handler once.
  e->OnPaste = [&](Component* sender) {
    EXPECT_EQ(sender, e);
    ++perguntas;
    return false;
  };
  app.Clipboard().SetAsText("123");
  form->UserKey('V', ssCtrl);
  form->UserKey(VK_INSERT, ssShift);
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), "");
  EXPECT_EQ(perguntas, 3);
  e->OnPaste = [](Component*) { return true; };
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), "123");
}

TEST_F(EditsTest, MemoLinesAndTextFollowEachOther) {
  auto* m = Add<Memo>("M1");
  m->Lines().Add("um");
  m->Lines().Add("dois");
  // Text has breaks only between lines, while Lines().Text() further down ends the last line with
  // one too. Code that compares the two must allow for that.
  EXPECT_EQ(m->Text(), "um\r\ndois");
  // A lone LF counts as a line break as well, and is read back as CR LF.
  m->Text = "a\nb\r\nc";
  EXPECT_EQ(m->Lines().Count(), 3);
  EXPECT_EQ(m->Lines()[2], "c");
  EXPECT_EQ(m->Lines().Text(), "a\r\nb\r\nc\r\n");
  m->Text = "";
  form->UserText("x\ry");
  EXPECT_EQ(m->Lines().Count(), 2);
  m->WantReturns = false;
  // With WantReturns off the Enter is not taken as text, so the z goes straight behind the y.
  form->UserText("\rz");  // no new line
  EXPECT_EQ(m->Text(), "x\r\nyz");
  // Makes the memo claim the Tab before the form uses it to move on; otherwise the focus would go
  // to `other`.
  m->WantTabs = true;
  form->UserKey(VK_TAB);
  EXPECT_TRUE(m->Focused());
  EXPECT_EQ(m->Text(), "x\r\nyz\t");
}

TEST_F(EditsTest, RichEditKeepsEachAddedLinesColourAndTakesNoTyping) {
  auto* r = Add<RichEdit>("R1");
  // Read-only without being told so: text comes in by code, which is why the typed "x" below adds
  // nothing.
  EXPECT_TRUE(r->ReadOnly());
  r->AddLine("+---+", colors::Black);
  r->AddLine("| 1 | BLOQUEADO |", colors::Red);
  r->AddLine("| 2 | HABILITADO |", colors::Green);
  EXPECT_EQ(r->Text(), "+---+\r\n| 1 | BLOQUEADO |\r\n| 2 | HABILITADO |");
  EXPECT_EQ(r->LineColor(0), colors::Black);
  EXPECT_EQ(r->LineColor(1), colors::Red);
  EXPECT_EQ(r->LineColor(2), colors::Green);
  // An index outside the lines, above or below, answers the default colour and does not throw.
  EXPECT_EQ(r->LineColor(3), colors::Default);
  EXPECT_EQ(r->LineColor(-1), colors::Default);
  form->UserText("x");
  EXPECT_EQ(r->Lines().Count(), 3);
  // A line that came otherwise has the font's colour; the others keep theirs.
  r->Lines().Add("plain");
  // "plain" took index 3 without a colour of its own, so this line must get index 4: colours
  // follow line numbers, not the count of AddLine calls.
  r->AddLine("again", colors::Red);
  EXPECT_EQ(r->LineColor(3), colors::Default);
  EXPECT_EQ(r->LineColor(4), colors::Red);
  // Text set by code drops every colour.
  r->Text = "a\r\nb";
  EXPECT_EQ(r->LineColor(0), colors::Default);
  r->Lines().Clear();
  // After the Clear the first line goes in without an empty line before it, and colours count from
  // 0 again.
  r->AddLine("first", colors::Green);
  EXPECT_EQ(r->Text(), "first");
  EXPECT_EQ(r->LineColor(0), colors::Green);
}

TEST_F(EditsTest, NumEditTakesNumbersWithTheDecimalSeparator) {
  auto* n = Add<NumEdit>("N1");
  struct Row {
    const char* typed;
    const char* text;
    double value;
  };
  // A typed point becomes the decimal comma, a second separator is dropped, so "1,2,3" reads
  // "1,23", and a minus is taken only in front, so "7-" leaves "7".
  const Row rows[] = {
      {"12,5", "12,5", 12.5}, {"12.5", "12,5", 12.5}, {"1,2,3", "1,23", 1.23}, {"-7", "-7", -7},
      {"7-", "7", 7},         {"abc", "", 0},         {"0,001", "0,001", 0.001},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    // Clears the row before, since typing would otherwise add to its text.
    n->Text = "";
    form->UserText(r.typed);
    EXPECT_EQ(n->Text(), r.text);
    EXPECT_DOUBLE_EQ(n->Value(), r.value);
  }
  // SetValue pads to this many places, so 2.5 is written as "2,500".
  n->Decimals = 3;
  n->SetValue(2.5);
  EXPECT_EQ(n->Text(), "2,500");
  // The pattern is written with a comma for thousands and a point for decimals, whatever
  // separators the output uses: the result is "1.234,500 Kg". It applies only while the field is
  // not focused.
  n->DisplayFormat = "#,##0.000 Kg";
  n->SetValue(1234.5);
  EXPECT_EQ(n->DisplayText(), "1234,500");  // focused: the text as typed
  other->SetFocus();
  EXPECT_EQ(n->DisplayText(), "1.234,500 Kg");
}

TEST_F(EditsTest, SpinEditStepsAndStaysWithinItsLimits) {
  auto* s = Add<SpinEdit>("SpinGancheira");
  s->MinValue = 1;
  s->MaxValue = 9999;
  s->SetValue(1);
  form->UserKey(VK_UP);
  form->UserKey(VK_UP);
  EXPECT_EQ(s->Value(), 3);
  form->UserKey(VK_DOWN);
  EXPECT_EQ(s->Value(), 2);
  // A value set by code is brought within the limits at once, here from 0 to 1, whereas typed
  // digits are left alone until the exit.
  s->SetValue(0);
  EXPECT_EQ(s->Text(), "1");
  s->Text = "";
  form->UserText("123456");
  EXPECT_EQ(s->Value(), 123456);  // typed beyond the limit ...
  other->SetFocus();
  EXPECT_EQ(s->Text(), "9999");   // ... and brought back when left
}

TEST_F(EditsTest, DateEditRefusesToLeaveWithAWrongDate) {
  auto* d = Add<DateEdit>("cxDateEdit1");
  EXPECT_TRUE(d->IsEmpty());
  EXPECT_TRUE(d->Value().IsNull());
  // Read with the day first and completed on exit, so this is 1 February and becomes "01/02/2024".
  form->UserText("1/2/2024");
  other->SetFocus();
  EXPECT_EQ(d->Text(), "01/02/2024");
  EXPECT_EQ(d->Date(), rtl::EncodeDate(2024, 2, 1));
  d->SetFocus();
  form->UserText("31/02/2024");
  // SetFocus called by code hands the error to its caller. The Tab further down goes through the
  // application, so the same error ends in OnException.
  EXPECT_THROW(other->SetFocus(), rtl::EConvertError);
  EXPECT_TRUE(d->Focused());
  std::vector<std::string> errors;
  app.OnException = [&](Component*, const std::exception& e) { errors.push_back(e.what()); };
  form->UserKey(VK_TAB);
  EXPECT_TRUE(d->Focused());
  EXPECT_EQ(errors, (std::vector<std::string>{"'31/02/2024' is not a valid date"}));
  // An empty date is allowed to leave, so clearing the value is a way out of a refused exit.
  d->SetValue(rtl::Variant::Null());
  other->SetFocus();
  EXPECT_EQ(d->Text(), "");
}

TEST_F(EditsTest, SpinEditArrowsFocusThenStepAsTheKeysDo) {
  struct Row {
    const char* name;
    int start, min, max, increment;
    bool read_only;
    int direction;
    int expected;
  };
  // A row's direction is multiplied by the increment and then held within the limits: 8 plus 2
  // would be 10 and stops at 9. Equal limits switch the check off, so 100 plus 5 gives 105.
  const Row rows[] = {
      {"up", 3, 1, 9, 1, false, 1, 4},
      {"down by the increment", 5, 1, 9, 2, false, -1, 3},
      {"up stops at the maximum", 8, 1, 9, 2, false, 1, 9},
      {"down stops at the minimum", 1, 1, 9, 1, false, -1, 1},
      {"equal limits are none", 100, 0, 0, 5, false, 1, 105},
      {"read-only", 3, 1, 9, 1, true, 1, 3},
  };
  auto* s = New<SpinEdit>(form, "SpinGancheira", form);
  form->Show();
  int changes = 0;
  s->OnChange = [&](Component*) { ++changes; };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    s->ReadOnly = false;
    // The limits go before the value, because SetValue holds it within them: the 9 of the row
    // before would cut the start value 100 down.
    s->MinValue = r.min;
    s->MaxValue = r.max;
    s->Increment = r.increment;
    s->SetValue(r.start);
    s->ReadOnly = r.read_only;
    s->Modified = false;
    // Takes the focus away so that UserStep has to fetch it itself.
    other->SetFocus();
    // Reset after the set-up, so that only the step is counted.
    changes = 0;
    // True says that the arrow took the click, not that the value changed: the read-only row
    // answers true as well.
    EXPECT_TRUE(s->UserStep(r.direction));
    EXPECT_TRUE(s->Focused());
    EXPECT_EQ(s->Value(), r.expected);
    EXPECT_EQ(changes, r.start != r.expected ? 1 : 0);
    // Stricter on the event than on the flag: the row that stops at the minimum raises no
    // OnChange, yet the step marks the edit as modified.
    EXPECT_EQ(s->Modified, !r.read_only);
  }
}

TEST_F(EditsTest, SpinEditArrowStepsNothingWhenTheFocusCannotArrive) {
  auto* s = New<SpinEdit>(form, "SpinGancheira", form);
  form->Show();
  s->SetValue(3);
  other->SetFocus();
  // An aborted exit step keeps the focus on `other`. The arrow still counts as clicked, but must
  // not step a control that never got the focus.
  other->OnExit = [](Component*) { rtl::Abort(); };
  EXPECT_TRUE(s->UserStep(1));
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(s->Value(), 3);
  other->OnExit = nullptr;
  s->Enabled = false;
  // A disabled control, in contrast, answers false.
  EXPECT_FALSE(s->UserStep(1));
  EXPECT_EQ(s->Value(), 3);
}

TEST_F(EditsTest, DateEditCalendarOpensOnItsDateAndPicksAsTyping) {
  auto* d = New<DateEdit>(form, "cxDateEdit1", form);
  form->Show();
  other->SetFocus();
  EXPECT_EQ(d->CalendarDate(), rtl::EncodeDate(2024, 3, 1));  // today, when empty
  std::vector<std::string> changes;
  // Notes Modified from inside the handler, so the expected " typed" proves that the flag is set
  // before OnChange runs.
  d->OnChange = [&](Component*) { changes.push_back(d->Text() + (d->Modified ? " typed" : "")); };
  ASSERT_TRUE(d->UserDropDown());
  EXPECT_TRUE(d->Focused());
  EXPECT_TRUE(d->UserPickDate(rtl::EncodeDate(2024, 3, 15)));
  EXPECT_EQ(changes, std::vector<std::string>{"15/03/2024 typed"});
  EXPECT_EQ(d->CalendarDate(), rtl::EncodeDate(2024, 3, 15));
  // The ten characters of "15/03/2024" are selected after a pick, so typing on would replace the
  // date.
  EXPECT_EQ(d->SelLength(), 10);
  EXPECT_TRUE(d->UserPickDate(rtl::EncodeDate(2024, 3, 15)));  // the same day changes nothing
  EXPECT_EQ(changes.size(), 1u);

  d->DisplayFormat = "dd/mm/yyyy hh:nn";
  d->Text = "15/03/2024 06:30";
  // Only the date part is exchanged; the 06:30 is carried over from the text before.
  EXPECT_TRUE(d->UserPickDate(rtl::EncodeDate(2024, 4, 2)));
  EXPECT_EQ(d->Text(), "02/04/2024 06:30");  // the time stays

  d->ReadOnly = true;
  other->SetFocus();
  EXPECT_FALSE(d->UserDropDown());
  EXPECT_TRUE(d->Focused());  // it takes the focus all the same
  d->UserPickDate(rtl::EncodeDate(2024, 5, 1));
  EXPECT_EQ(d->Text(), "02/04/2024 06:30");

  // Code can put in a text that is no date, even on a read-only field, so the calendar needs a
  // date to fall back on.
  d->Text = "31/02/2024";
  EXPECT_EQ(d->CalendarDate(), rtl::EncodeDate(2024, 3, 1));  // not a date: today
}

TEST_F(EditsTest, DateEditDropDownOpensNothingWhenTheFocusCannotArrive) {
  auto* d = New<DateEdit>(form, "cxDateEdit1", form);
  form->Show();
  other->SetFocus();
  other->OnExit = [](Component*) { rtl::Abort(); };
  // Unlike the spin arrows, this answers false when the focus cannot arrive, because no calendar
  // opened.
  EXPECT_FALSE(d->UserDropDown());
  EXPECT_TRUE(other->Focused());
  other->OnExit = nullptr;
  d->Enabled = false;
  EXPECT_FALSE(d->UserDropDown());
  EXPECT_FALSE(d->UserPickDate(rtl::EncodeDate(2024, 5, 1)));
  EXPECT_EQ(d->Text(), "");
}

TEST_F(EditsTest, ComboBoxFixedListPicksItemsByLetterAndArrows) {
  auto* c = Add<ComboBox>("cbPortaImpressora");
  c->Style = ComboStyle::DropDownList;
  for (const char* p : {"TSPRN", "PRN", "LPT1", "LPT2", "COM1"}) c->Items().Add(p);
  std::vector<std::string> changes;
  c->OnChange = [&](Component*) { changes.push_back(c->Text()); };
  c->Text = "LPT2";  // code: no OnChange
  EXPECT_EQ(c->ItemIndex, 3);
  c->Text = "LPT9";  // not an item
  EXPECT_EQ(c->ItemIndex, -1);
  EXPECT_EQ(c->Text(), "");
  // A letter goes to the next item that starts with it, in either case: the first "l" finds LPT1,
  // the second LPT2. Down then reaches COM1, the last item, and the second Down raises no further
  // OnChange.
  form->UserText("l");
  form->UserText("l");
  form->UserKey(VK_DOWN);
  form->UserKey(VK_DOWN);  // at the end: stays
  EXPECT_EQ(changes, (std::vector<std::string>{"LPT1", "LPT2", "COM1"}));
  EXPECT_TRUE(c->UserSelect(0));
  EXPECT_EQ(c->Text(), "TSPRN");
  // Five items were added, so index 9 is refused.
  EXPECT_FALSE(c->UserSelect(9));
}

TEST_F(EditsTest, ComboBoxFreeTextFindsTheMatchingItem) {
  auto* c = Add<ComboBox>("ComboBox2");
  for (const char* p : {"Iniciado", "Finalizado", "Contendo"}) c->Items().Add(p);
  std::vector<std::string> events;
  c->OnChange = [&](Component*) { events.push_back("change " + c->Text()); };
  c->OnSelect = [&](Component*) { events.push_back("select"); };
  c->OnCloseUp = [&](Component*) { events.push_back("close up"); };
  // The start of an item's name is not enough; ItemIndex follows only when the whole text matches.
  form->UserText("conten");
  EXPECT_EQ(c->ItemIndex, -1);
  form->UserText("do");
  EXPECT_EQ(c->ItemIndex, 2);  // the text names an item
  events.clear();
  // A pick from the list raises the three events in this order, and the text is already the new
  // one at the first.
  c->UserSelect(1);
  EXPECT_EQ(events, (std::vector<std::string>{"change Finalizado", "select", "close up"}));
  c->Items().Clear();
  EXPECT_EQ(c->ItemIndex, -1);
}

// The script's `type` into a free-text combo replaces its text, as on an edit.
TEST_F(EditsTest, TypingIntoAComboReplacesItsText) {
  auto* c = Add<ComboBox>("cbPortaImpressora");
  for (const char* p : {"LPT1", "GENERIC"}) c->Items().Add(p);
  c->Text = "LPT1";
  // Moves the focus away, so that the typing command has to enter the combo as an operator would.
  other->SetFocus();
  Operator op = driver.Operate(*form);
  op.Type("cbPortaImpressora", "GENERIC");
  EXPECT_EQ(c->Text(), "GENERIC");
  EXPECT_EQ(c->ItemIndex, 1);
  // Typing on appends again.
  form->UserText("X");
  EXPECT_EQ(c->Text(), "GENERICX");
}

}  // namespace
}  // namespace ui
