/*
 * Implements the text entry controls as layers over one Text property. Keys reach KeyDown and
 * KeyPress, which call the virtual InsertTyped and DeleteTyped; these ask CanEdit, write Text, set
 * the caret and then call UserChanged. Writing Text, by a person or by code, leads to
 * PropertyChanged, which applies the case, trims the selection and calls TextChanged before
 * OnChange. Descendants change single steps: filtering characters, overwriting mask positions, or
 * mirroring the text into lines. The combo box stands apart and keeps ItemIndex and Text in step
 * itself.
 */
#include "platform/ui/edits.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/utf.h"

namespace ui {
namespace {

std::string ApplyCase(ui::CharCase c, std::string_view s) {
  switch (c) {
    case ui::CharCase::Upper: return rtl::AnsiUpperCase(s);
    case ui::CharCase::Lower: return rtl::AnsiLowerCase(s);
    case ui::CharCase::Normal: break;
  }
  return std::string(s);
}

char DecimalSeparator() { return rtl::DefaultFormatSettings().decimal_separator; }

}  // namespace

// --- CustomEdit -------------------------------------------------------------

CustomEdit::CustomEdit(Component* owner) : WinControl(owner) { TabStop.SetSilently(true); }

std::u32string CustomEdit::Chars() const { return ToChars(Text()); }

// The text must go in before the caret, because SetSelStart clamps to the current length: after
// adding a character to the end of "abc", caret 4 would be cut to 3 if it were set first. OnChange
// handlers run during the assignment, so they still see the earlier caret.
void CustomEdit::SetChars(const std::u32string& chars, int caret) {
  Text = FromChars(chars);
  SetSelStart(caret);
}

void CustomEdit::PropertyChanged(std::string_view name) {
  if (name == "Text") {
    std::string cased = ApplyCase(CharCase, Text());
    // Stored silently so that the change of case does not start a second round of notices for one
    // edit.
    if (cased != Text()) Text.SetSilently(cased);
    const int len = static_cast<int>(Chars().size());
    // The start is limited first because the room for the length depends on it. With start 4 and
    // length 3, a new text of 5 characters leaves start 4 and length 1.
    sel_start_ = std::min(sel_start_, len);
    sel_length_ = std::min(sel_length_, len - sel_start_);
    TextChanged();
    WinControl::PropertyChanged(name);
    if (OnChange) OnChange(this);
    return;
  }
  // Only text already present needs rewriting here; later text gets its case in the branch above.
  if (name == "CharCase") Text = ApplyCase(CharCase, Text());
  WinControl::PropertyChanged(name);
}

void CustomEdit::SetSelStart(int pos) {
  const int len = static_cast<int>(Chars().size());
  sel_start_ = std::clamp(pos, 0, len);
  sel_length_ = 0;
  caret_at_start_ = false;
}

void CustomEdit::SetSelLength(int length) {
  const int len = static_cast<int>(Chars().size());
  sel_length_ = std::clamp(length, 0, len - sel_start_);
}

std::string CustomEdit::SelText() const {
  std::u32string c = Chars();
  return FromChars(c.substr(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_)));
}

// MaxLength is not applied and Modified is left alone, unlike in InsertTyped. The caret ends up
// behind the inserted text.
void CustomEdit::SetSelText(std::string_view text) {
  std::u32string c = Chars();
  std::u32string ins = ToChars(ApplyCase(CharCase, text));
  c.replace(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_), ins);
  SetChars(c, sel_start_ + static_cast<int>(ins.size()));
}

void CustomEdit::SelectAll() {
  caret_at_start_ = false;
  sel_start_ = 0;
  sel_length_ = static_cast<int>(Chars().size());
}

void CustomEdit::ClearSelection() {
  if (sel_length_ > 0) SetSelText("");
}

std::string CustomEdit::DisplayText() const {
  if (PasswordChar() == 0) return Text();
  // One mark per character, not per byte, so an accented letter in UTF-8 still shows as a single
  // mark.
  return FromChars(std::u32string(Chars().size(), PasswordChar()));
}

void CustomEdit::CopyToClipboard() {
  // A password stays where it is.
  if (PasswordChar() != 0 || sel_length_ == 0) return;
  Application::Current().Clipboard().SetAsText(SelText());
}

void CustomEdit::CutToClipboard() {
  // CanEdit is asked before the clipboard is touched, so a refused cut leaves the clipboard as it
  // was. DeleteTyped asks again, so an override must stand being called twice for one cut.
  if (PasswordChar() != 0 || sel_length_ == 0 || !CanEdit()) return;
  Application::Current().Clipboard().SetAsText(SelText());
  DeleteTyped(false);
}

void CustomEdit::PasteFromClipboard() {
  Clipboard& cb = Application::Current().Clipboard();
  if (!cb.HasText()) return;
  if (OnPaste && !OnPaste(this)) return;
  std::u32string s;
  for (char32_t c : ToChars(cb.AsText()))
    if (c >= 32) s.push_back(c);
  InsertTyped(s);
}

// Selected characters count as free room, since they are replaced. With MaxLength 5 and two of the
// four characters in "abcd" selected, room is 5 - (4 - 2) = 3, so "wxyz" is cut to "wxy". Modified
// is set before the text so that OnChange handlers already see it.
bool CustomEdit::InsertTyped(std::u32string_view typed) {
  if (!CanEdit()) return false;
  std::u32string s = ToChars(ApplyCase(CharCase, FromChars(typed)));
  std::u32string c = Chars();
  if (MaxLength > 0) {
    const int room = MaxLength - (static_cast<int>(c.size()) - sel_length_);
    if (room <= 0) return false;
    if (static_cast<int>(s.size()) > room) s.resize(static_cast<size_t>(room));
  }
  c.replace(static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_), s);
  Modified = true;
  SetChars(c, sel_start_ + static_cast<int>(s.size()));
  UserChanged();
  return true;
}

// With no selection, one character next to the caret goes: Backspace at caret 3 erases index 2,
// Delete erases index 3. Having nothing to delete returns before CanEdit is asked, so Backspace at
// the start cannot put a dataset into edit.
bool CustomEdit::DeleteTyped(bool forward) {
  std::u32string c = Chars();
  int from = sel_start_, count = sel_length_;
  if (count == 0) {
    if (forward) {
      if (from >= static_cast<int>(c.size())) return false;
      count = 1;
    } else {
      if (from == 0) return false;
      from -= 1;
      count = 1;
    }
  }
  if (!CanEdit()) return false;
  c.erase(static_cast<size_t>(from), static_cast<size_t>(count));
  Modified = true;
  SetChars(c, from);
  UserChanged();
  return true;
}

bool CustomEdit::WantsKey(uint16_t key, ShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void CustomEdit::KeyDown(uint16_t& key, ShiftState shift) {
  const int len = static_cast<int>(Chars().size());
  // The caret is the end of the selection that moves, and the anchor in move() is the other, fixed
  // end. From caret 2, Shift+Left gives start 1, length 1 and caret_at_start_ true; Shift+Right
  // then moves that start back to 2 and the selection is empty again.
  const int caret = caret_at_start_ ? sel_start_ : sel_start_ + sel_length_;
  auto move = [&](int to) {
    to = std::clamp(to, 0, len);
    if (shift & ssShift) {
      const int anchor = caret_at_start_ ? sel_start_ + sel_length_ : sel_start_;
      sel_start_ = std::min(anchor, to);
      sel_length_ = std::abs(anchor - to);
      caret_at_start_ = to < anchor;
    } else {
      sel_start_ = to;
      sel_length_ = 0;
      caret_at_start_ = false;
    }
  };
  // Ctrl combinations end here, whether or not they match, so Ctrl+Home does not move the caret.
  if (shift & ssCtrl) {
    if (key == 'C' || key == VK_INSERT) CopyToClipboard();
    if (key == 'X') CutToClipboard();
    if (key == 'V') PasteFromClipboard();
    return;
  }
  // Left or Right without Shift first collapses a selection to its edge: with characters 2 to 5
  // selected, Left goes to 2 and Right to 5, not one further.
  const bool collapse = sel_length_ > 0 && !(shift & ssShift);
  switch (key) {
    case VK_DELETE:
      if (shift & ssShift)
        CutToClipboard();
      else
        DeleteTyped(true);
      break;
    case VK_INSERT:
      if (shift & ssShift) PasteFromClipboard();
      break;
    case VK_HOME: move(0); break;
    case VK_END: move(len); break;
    case VK_LEFT: move(collapse ? sel_start_ : caret - 1); break;
    case VK_RIGHT: move(collapse ? sel_start_ + sel_length_ : caret + 1); break;
    default: break;
  }
}

void CustomEdit::KeyPress(char32_t& key) {
  // Backspace arrives as character 8, while Delete arrives as a key in KeyDown. Other control
  // characters are ignored here, so a descendant that wants Enter or Tab must take them before
  // calling this.
  if (key == 8) {
    DeleteTyped(false);
    return;
  }
  if (key < 32 || key == 127) return;
  if (char32_t c = FilterChar(key)) InsertTyped(std::u32string(1, c));
}

void CustomEdit::DoEnter() {
  if (AutoSelect) SelectAll();
  WinControl::DoEnter();
}

bool CustomEdit::UserClick() {
  if (!Showing() || !EnabledInTree()) return false;
  Ref<Control> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && CanFocus()) SetFocus();
    // Taking the focus can run handlers that destroy the edit, so self is tested again before a
    // member is touched. If the focus was refused, the caret stays put but Click still runs.
    if (!self) return;
    if (Focused()) SetSelStart(static_cast<int>(Chars().size()));
    Click();
  });
  return true;
}

bool CustomEdit::SetTextProperty(std::string_view property, const std::string& value) {
  if (property == "Text") {
    Text = value;
    return true;
  }
  return WinControl::SetTextProperty(property, value);
}

std::optional<std::string> CustomEdit::GetTextProperty(std::string_view property) const {
  if (property == "Text") return Text();
  return WinControl::GetTextProperty(property);
}

// --- Memo -------------------------------------------------------------------

Memo::Memo(Component* owner) : CustomEdit(owner) {
  AutoSelect.SetSilently(false);
  // Lines and Text mirror each other, and syncing_ stops the echo: a change in the lines writes
  // Text, whose TextChanged then returns at once. Lines "a" and "b" give "a\r\nb".
  lines_.OnChange = [this] {
    if (syncing_) return;
    syncing_ = true;
    std::string text;
    for (int i = 0; i < lines_.Count(); ++i) text += (i ? "\r\n" : "") + lines_[i];
    try {
      Text = text;
    } catch (...) {
      // An OnChange handler may throw out of the assignment. If the flag stayed set, later changes
      // would no longer be copied in either direction.
      syncing_ = false;
      throw;
    }
    syncing_ = false;
  };
}

void Memo::TextChanged() {
  if (syncing_) return;
  syncing_ = true;
  lines_.Assign(rtl::SplitLines(Text()));
  syncing_ = false;
}

bool Memo::WantsKey(uint16_t key, ShiftState shift) const {
  if (key == VK_RETURN) return WantReturns;
  // Ctrl+Tab is not claimed even when WantTabs is on.
  if (key == VK_TAB) return WantTabs && !(shift & ssCtrl);
  return CustomEdit::WantsKey(key, shift);
}

void Memo::KeyPress(char32_t& key) {
  if (key == '\r') {
    // Goes straight to InsertTyped because CustomEdit::KeyPress drops characters below 32. The
    // break is two characters, so it also takes two caret positions.
    if (WantReturns) InsertTyped(U"\r\n");
    return;
  }
  if (key == '\t') {
    if (WantTabs) InsertTyped(U"\t");
    return;
  }
  CustomEdit::KeyPress(key);
}

// Skips CustomEdit::DoEnter, so setting AutoSelect to true has no effect on a memo.
void Memo::DoEnter() { WinControl::DoEnter(); }

// --- RichEdit ---------------------------------------------------------------

RichEdit::RichEdit(Component* owner) : Memo(owner) { ReadOnly.SetSilently(true); }

// Keeps colors_ parallel to the lines. With two lines present, colors_ is brought to two entries
// and the new colour becomes the third; adding_ then keeps TextChanged from resetting them when
// the line arrives.
void RichEdit::AddLine(std::string_view text, ui::Color color) {
  // The colour goes in first: the text's change notice must find it.
  colors_.resize(static_cast<size_t>(Lines().Count()), colors::Default);
  colors_.push_back(color);
  adding_ = true;
  try {
    Lines().Add(std::string(text));
  } catch (...) {
    adding_ = false;
    // Matching the real line count works whether the exception came before or after the line was
    // stored: the new colour is dropped or kept accordingly.
    colors_.resize(static_cast<size_t>(Lines().Count()), colors::Default);
    throw;
  }
  adding_ = false;
}

ui::Color RichEdit::LineColor(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= colors_.size()) return colors::Default;
  return colors_[static_cast<size_t>(index)];
}

void RichEdit::TextChanged() {
  // The base call comes first so that Lines() already holds the new text when the colours are
  // counted. A change from outside AddLine resets the colours of the earlier lines too.
  Memo::TextChanged();
  if (!adding_) colors_.assign(static_cast<size_t>(Lines().Count()), colors::Default);
}

// --- NumEdit ----------------------------------------------------------------

NumEdit::NumEdit(Component* owner) : CustomEdit(owner) {}

double NumEdit::Value() const { return rtl::StrToFloatDef(rtl::Trim(Text()), 0); }

void NumEdit::SetValue(double v) {
  std::string picture = "0";
  // Two decimals build the picture "0.00"; zero or fewer leave "0", which has no separator.
  if (Decimals > 0) picture += "." + std::string(static_cast<size_t>(Decimals()), '0');
  Text = rtl::FormatFloat(picture, v);
}

std::string NumEdit::DisplayText() const {
  if (Focused() || DisplayFormat().empty() || rtl::Trim(Text()).empty()) return CustomEdit::DisplayText();
  return rtl::FormatFloat(DisplayFormat(), Value());
}

char32_t NumEdit::FilterChar(char32_t ch) {
  if (ch >= '0' && ch <= '9') return ch;
  std::u32string c = ToChars(Text());
  // The text as it will be without the selection, so a separator or minus sign about to be
  // replaced does not block a new one.
  std::u32string rest = c.substr(0, static_cast<size_t>(SelStart())) + c.substr(static_cast<size_t>(SelStart() + SelLength()));
  if (ch == '.' || ch == ',') {
    // The cast through unsigned char keeps a separator above 127 from turning into a huge value by
    // sign extension.
    const char32_t sep = static_cast<unsigned char>(DecimalSeparator());
    if (Decimals <= 0 || rest.find(sep) != std::u32string::npos) return 0;
    return sep;
  }
  if (ch == '-' && AllowNegative && SelStart() == 0 && rest.find(U'-') == std::u32string::npos) return ch;
  return 0;
}

// --- SpinEdit ---------------------------------------------------------------

SpinEdit::SpinEdit(Component* owner) : CustomEdit(owner) { Text.SetSilently("0"); }

int SpinEdit::Clamp(int v) const {
  if (MaxValue() == MinValue()) return v;
  // std::clamp needs its low bound first, so the limits are ordered here: MinValue 10 with
  // MaxValue 1 still limits to the range 1 to 10.
  return std::clamp(v, std::min(MinValue(), MaxValue()), std::max(MinValue(), MaxValue()));
}

// The number is returned as typed, without the limits: with MaxValue 100, "500" reads as 500 until
// a step or ValidateExit corrects it.
int SpinEdit::Value() const {
  int64_t v = 0;
  if (!rtl::TryStrToInt(rtl::Trim(Text()), v)) return MinValue;
  return static_cast<int>(v);
}

void SpinEdit::SetValue(int v) { Text = rtl::IntToStr(Clamp(v)); }

bool SpinEdit::WantsKey(uint16_t key, ShiftState shift) const { return CustomEdit::WantsKey(key, shift); }

void SpinEdit::Step(int direction) {
  if (direction == 0 || !CanEdit()) return;
  // SetValue applies the limits, so a step that overshoots stops at the edge: 9 with Increment 3
  // and MaxValue 10 becomes 10.
  SetValue(Value() + (direction > 0 ? Increment() : -Increment()));
  Modified = true;
  UserChanged();
}

bool SpinEdit::UserStep(int direction) {
  if (!Showing() || !EnabledInTree()) return false;
  Ref<Control> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && !Focused() && CanFocus()) SetFocus();
    if (self && Focused()) Step(direction);
  });
  return true;
}

void SpinEdit::KeyDown(uint16_t& key, ShiftState shift) {
  if ((key == VK_UP || key == VK_DOWN) && !(shift & (ssCtrl | ssAlt))) {
    Step(key == VK_UP ? 1 : -1);
    key = 0;
    return;
  }
  CustomEdit::KeyDown(key, shift);
}

void SpinEdit::ValidateExit() {
  const std::string want = rtl::IntToStr(Clamp(Value()));
  // Text is rewritten only when it differs, which spares a needless OnChange. "007" becomes "7",
  // and text that is no number becomes MinValue, held within the limits.
  if (rtl::Trim(Text()) != want) Text = want;
}

char32_t SpinEdit::FilterChar(char32_t ch) {
  if (ch >= '0' && ch <= '9') return ch;
  if (ch == '-' && SelStart() == 0) return ch;
  return 0;
}

// --- DateEdit ---------------------------------------------------------------

DateEdit::DateEdit(Component* owner) : CustomEdit(owner) {}

bool DateEdit::IsEmpty() const { return rtl::Trim(Text()).empty(); }

rtl::DateTime DateEdit::Date() const {
  if (IsEmpty()) return rtl::DateTime{0};
  return rtl::StrToDateTime(rtl::Trim(Text()));
}

void DateEdit::SetDate(rtl::DateTime d) { Text = rtl::FormatDateTime(DisplayFormat(), d); }

// Text that is not a date gives Null here, where Date() would throw, so callers can read a
// half-typed date.
rtl::Variant DateEdit::Value() const {
  rtl::DateTime d;
  if (IsEmpty() || !rtl::TryStrToDateTime(rtl::Trim(Text()), d)) return rtl::Variant::Null();
  return rtl::Variant(d);
}

void DateEdit::SetValue(const rtl::Variant& v) {
  if (v.IsNullOrEmpty())
    Text = "";
  else
    SetDate(v.AsDateTime());
}

rtl::DateTime DateEdit::CalendarDate() const {
  const rtl::Variant v = Value();
  return v.IsNull() ? rtl::Date() : rtl::DateOf(v.AsDateTime());
}

bool DateEdit::UserDropDown() {
  if (!Showing() || !EnabledInTree()) return false;
  Ref<Control> self(this);
  bool open = false;
  Application::Current().Dispatch(this, [&] {
    if (self && !Focused() && CanFocus()) SetFocus();
    open = self && Focused() && !ReadOnly;
  });
  return open;
}

bool DateEdit::UserPickDate(rtl::DateTime day) {
  if (!Showing() || !EnabledInTree()) return false;
  Ref<Control> self(this);
  Application::Current().Dispatch(this, [&] {
    if (!self || !CanEdit()) return;
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    rtl::DecodeDate(day, y, m, d);
    // A text that shows the time keeps it.
    if (const rtl::Variant held = Value(); !held.IsNull()) rtl::DecodeTime(held.AsDateTime(), h, n, s, ms);
    Modified = true;
    Text = rtl::FormatDateTime(DisplayFormat(), rtl::EncodeDateTime(y, m, d, h, n, s, ms));
    // The assignment runs OnChange, and a handler there may destroy the edit.
    if (!self) return;
    SelectAll();
    UserChanged();
  });
  return true;
}

void DateEdit::ValidateExit() {
  if (IsEmpty()) {
    // Text made only of spaces counts as empty and is cleared rather than reported as a bad date.
    if (!Text().empty()) Text = "";
    return;
  }
  rtl::DateTime d;
  const std::string t = rtl::Trim(Text());
  if (!rtl::TryStrToDateTime(t, d)) throw rtl::EConvertError("'" + t + "' is not a valid date");
  SetDate(d);
}

char32_t DateEdit::FilterChar(char32_t ch) {
  if ((ch >= '0' && ch <= '9') || ch == '/' || ch == ':' || ch == ' ') return ch;
  return 0;
}

// --- MaskEdit ---------------------------------------------------------------

std::string MaskEdit::MaskedValue() const {
  if (!IsMasked()) return Text();
  return FromChars(spec_.Value(ToChars(Text())));
}

bool MaskEdit::IsBlank() const { return IsMasked() ? spec_.Blank(ToChars(Text())) : Text().empty(); }

std::string MaskEdit::DisplayText() const {
  if (!IsMasked() || PasswordChar() != 0) return CustomEdit::DisplayText();
  return FromChars(spec_.Shown(ToChars(Text())));
}

void MaskEdit::ValidateExit() {
  CustomEdit::ValidateExit();
  // Checked only after typing, so an incomplete value set by code does not hold the focus when a
  // person merely passes through.
  if (IsMasked() && Modified && !spec_.Complete(ToChars(Text())))
    throw rtl::EConvertError("Invalid input value. Use escape key to abandon changes");
}

void MaskEdit::PropertyChanged(std::string_view name) {
  if (name == "EditMask") {
    // The new spec must be in place before Text is written, because that write comes back through
    // the Text branch and is fitted with spec_.
    spec_ = EditMaskSpec(EditMask());
    if (IsMasked()) Text = FromChars(spec_.Fit(ToChars(Text())));
  } else if (name == "Text" && IsMasked()) {
    const std::u32string chars = ToChars(Text());
    const std::u32string fitted = spec_.Fit(chars);
    // Fitting again comes back here with the edit text.
    if (fitted != chars) {
      // The nested notice does the rest of the work, so returning avoids a second OnChange. This
      // relies on Fit leaving already fitted text unchanged; otherwise the nesting would not end.
      Text = FromChars(fitted);
      return;
    }
  }
  CustomEdit::PropertyChanged(name);
}

void MaskEdit::Put(std::u32string chars, int caret) {
  Modified = true;
  Text = FromChars(chars);
  SetSelStart(caret);
  UserChanged();
}

// Overwrites positions instead of inserting, so the length stays that of the mask. In an empty
// date mask, pasting "19/12" at 0 fills 0 and 1, steps over the slash at 2 and fills 3 and 4;
// "1912" gives the same. The caret then passes the next slash and lands on 6. A refused character
// does not advance the position, so the next one is tried there.
bool MaskEdit::InsertTyped(std::u32string_view typed) {
  if (!IsMasked()) return CustomEdit::InsertTyped(typed);
  if (!CanEdit()) return false;
  std::u32string c = ToChars(Text());
  int pos = SelStart();
  bool changed = false;
  for (int i = pos; i < pos + SelLength(); ++i)
    if (!spec_.IsLiteral(i) && c[static_cast<size_t>(i)] != U' ') c[static_cast<size_t>(i)] = U' ', changed = true;
  for (char32_t ch : typed) {
    // A typed literal steps over the same literal.
    if (pos < spec_.Length() && spec_.IsLiteral(pos) && c[static_cast<size_t>(pos)] == ch) {
      ++pos;
      continue;
    }
    while (pos < spec_.Length() && spec_.IsLiteral(pos)) ++pos;
    if (pos >= spec_.Length()) break;
    if (char32_t a = spec_.Accept(pos, ch)) {
      c[static_cast<size_t>(pos++)] = a;
      changed = true;
    }
  }
  // When nothing was accepted and the caret did not move, Modified and UserChanged stay untouched.
  if (!changed && pos == SelStart()) return false;
  while (pos < spec_.Length() && spec_.IsLiteral(pos)) ++pos;
  Put(std::move(c), pos);
  return true;
}

// Empties positions without shifting the rest. In "19/12/2026", Backspace at caret 3 passes the
// slash and clears position 1, leaving the caret there; Delete at caret 2 clears position 3 and
// the caret stays at 2.
bool MaskEdit::DeleteTyped(bool forward) {
  if (!IsMasked()) return CustomEdit::DeleteTyped(forward);
  std::u32string c = ToChars(Text());
  int from = SelStart(), to = SelStart() + SelLength();
  if (from == to) {
    if (forward) {
      while (from < spec_.Length() && spec_.IsLiteral(from)) ++from;
      if (from >= spec_.Length()) return false;
      to = from + 1;
    } else {
      --from;
      while (from >= 0 && spec_.IsLiteral(from)) --from;
      if (from < 0) return false;
      to = from + 1;
    }
  }
  if (!CanEdit()) return false;
  for (int i = from; i < to; ++i)
    if (!spec_.IsLiteral(i)) c[static_cast<size_t>(i)] = U' ';
  Put(std::move(c), forward && SelLength() == 0 ? SelStart() : from);
  return true;
}

// --- ComboBox ---------------------------------------------------------------

ComboBox::ComboBox(Component* owner) : WinControl(owner) {
  TabStop.SetSilently(true);
  items_.OnChange = [this] {
    // A list that shrank below the chosen index loses its choice, and for DropDownList the
    // ItemIndex notice then clears Text too.
    if (ItemIndex >= items_.Count()) ItemIndex = -1;
    WinControl::PropertyChanged("Items");
  };
}

void ComboBox::PropertyChanged(std::string_view name) {
  // Setting one property sets the other, and syncing_ keeps that second notice from writing back.
  // Index -1 clears the text only for DropDownList; a DropDown keeps what was typed. Text that
  // matches no item gives index -1.
  if (name == "ItemIndex" && !syncing_) {
    syncing_ = true;
    if (ItemIndex < -1 || ItemIndex >= items_.Count()) ItemIndex.SetSilently(-1);
    if (ItemIndex >= 0)
      Text = items_[ItemIndex];
    else if (Style == ComboStyle::DropDownList)
      Text = "";
    syncing_ = false;
  } else if (name == "Text" && !syncing_) {
    syncing_ = true;
    std::string cased = ApplyCase(CharCase, Text());
    if (cased != Text()) Text.SetSilently(cased);
    const int i = items_.IndexOf(Text());
    if (Style == ComboStyle::DropDownList && i < 0 && !Text().empty()) Text.SetSilently("");
    ItemIndex = i;
    syncing_ = false;
  }
  WinControl::PropertyChanged(name);
}

void ComboBox::PickByUser(int index) {
  if (index < 0 || index >= items_.Count() || !CanEdit()) return;
  // Compared before ItemIndex is assigned, since afterwards the two are equal. Picking the current
  // item again still runs UserChanged and OnSelect, but not OnChange.
  const bool changed = index != ItemIndex;
  ItemIndex = index;
  UserChanged();
  if (changed && OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
}

bool ComboBox::UserSelect(int index) {
  if (!Showing() || !EnabledInTree() || index < 0 || index >= items_.Count()) return false;
  Ref<ComboBox> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && CanFocus()) SetFocus();
    if (self && OnDropDown) OnDropDown(this);
    // PickByUser checks the index again, which matters because an OnDropDown handler may have
    // refilled the list.
    if (self) PickByUser(index);
    if (self && OnCloseUp) OnCloseUp(this);
  });
  return true;
}

bool ComboBox::WantsKey(uint16_t key, ShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void ComboBox::KeyDown(uint16_t& key, ShiftState shift) {
  if ((key == VK_DOWN || key == VK_UP) && !(shift & ssAlt)) {
    const int next = ItemIndex + (key == VK_DOWN ? 1 : -1);
    // From no choice (-1), Down picks item 0. At either end nothing is picked, but the key still
    // counts as used.
    if (next >= 0 && next < items_.Count()) PickByUser(next);
    key = 0;
  }
}

void ComboBox::KeyPress(char32_t& key) {
  if (Style == ComboStyle::DropDownList) {
    if (key < 32 || items_.Count() == 0) return;
    const std::string want = rtl::AnsiUpperCase(FromChar(key));
    for (int step = 1; step <= items_.Count(); ++step) {
      // The search starts behind the current item, wraps round and ends on the item itself: with
      // four items and index 2 it tries 3, 0, 1, 2. Repeating a letter therefore cycles through
      // its matches.
      const int i = (std::max(ItemIndex(), -1) + step) % items_.Count();
      std::u32string first = ToChars(items_[i]).substr(0, 1);
      if (rtl::AnsiUpperCase(FromChars(first)) == want) {
        PickByUser(i);
        return;
      }
    }
    return;
  }
  // Free text: typing goes at the end of what is there, or replaces it all
  // when it is selected.
  const bool replace = std::exchange(all_selected_, false);
  std::u32string c = replace ? std::u32string() : ToChars(Text());
  if (key == 8) {
    if ((c.empty() && !replace) || !CanEdit()) return;
    if (!c.empty()) c.pop_back();
  } else if (key >= 32 && key != 127) {
    if (!CanEdit()) return;
    c.push_back(key);
  } else {
    return;
  }
  Text = FromChars(c);
  UserChanged();
  if (OnChange) OnChange(this);
}

bool ComboBox::SetTextProperty(std::string_view property, const std::string& value) {
  if (property == "Text") {
    Text = value;
    return true;
  }
  if (property == "Items") {
    const int keep = ItemIndex;
    items_.SetText(value);
    // Replacing the items may have reset ItemIndex through items_.OnChange, so the earlier choice
    // is put back by position, not by text, if the new list reaches that far.
    if (keep < items_.Count()) ItemIndex = keep;
    return true;
  }
  if (int i = IndexedProperty(property, "Items[", "]"); i >= 0 && i < items_.Count()) {
    items_.Set(i, value);
    // The index stays the same when the chosen item is reworded, so no ItemIndex notice would
    // carry the new wording into Text.
    if (i == ItemIndex) Text = value;
    return true;
  }
  return WinControl::SetTextProperty(property, value);
}

std::optional<std::string> ComboBox::GetTextProperty(std::string_view property) const {
  if (property == "Text") return Text();
  if (property == "Items") return items_.Text();
  if (int i = IndexedProperty(property, "Items[", "]"); i >= 0 && i < items_.Count()) return items_[i];
  return WinControl::GetTextProperty(property);
}

}  // namespace ui
