// Text entry controls: edit, memo, numeric edit, spin edit, date edit and
// combo box.
//
// Typing (Form::UserText, UserKey) goes through KeyPress and KeyDown: a
// printable character replaces the selection, Backspace and Delete remove,
// Home, End, Left and Right move the caret (with Shift they select), Ctrl+C,
// Ctrl+X and Ctrl+V use the application's clipboard. Positions count
// characters. Text set by code fires OnChange as well as typing does.
//
// Hooks for controls that edit data (the data-aware descendants): CanEdit
// is asked before every change a person makes and may refuse it (or put a
// dataset into edit first); UserChanged runs after such a change;
// ValidateExit (WinControl) runs when the focus leaves and may throw to keep
// it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "platform/ui/control.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/string_list.h"

namespace ui {

enum class CharCase : uint8_t { Normal, Upper, Lower };

class CustomEdit : public WinControl {
 public:
  explicit CustomEdit(Component* owner);
  std::string_view ClassName() const override { return "CustomEdit"; }

  Property<std::string> Text{this, "Text"};
  Property<bool> ReadOnly{this, "ReadOnly", false};
  Property<int> MaxLength{this, "MaxLength", 0};  // characters; 0 for no limit (typing only)
  Property<char32_t> PasswordChar{this, "PasswordChar", 0};
  Property<ui::CharCase> CharCase{this, "CharCase", ui::CharCase::Normal};  // applies to set text too
  Property<bool> AutoSelect{this, "AutoSelect", true};  // select all when the focus arrives
  bool Modified = false;  // set by typing; cleared by code
  NotifyEvent OnChange;
  // Asked before any paste (keys, context menu, code); false refuses it.
  std::function<bool(Component* sender)> OnPaste;

  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void SetSelStart(int pos);  // clears the selection
  void SetSelLength(int length);
  std::string SelText() const;
  void SetSelText(std::string_view text);  // replaces the selection, as code (no CanEdit)
  void SelectAll();
  void ClearSelection();  // deletes the selected text
  void Clear() { Text = ""; }

  // What the screen shows: the password character in place of each one.
  virtual std::string DisplayText() const;

  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyDown(uint16_t& key, ShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void DoEnter() override;
  bool UserClick() override;  // caret to the end, no select-all

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  std::optional<std::string> GetTextProperty(std::string_view property) const override;

 protected:
  void PropertyChanged(std::string_view name) override;
  virtual bool CanEdit() { return !ReadOnly; }
  virtual void UserChanged() {}
  // The character to insert for a typed one, or 0 to refuse it.
  virtual char32_t FilterChar(char32_t ch) { return ch; }
  // Inserts typed text at the selection, within MaxLength; false when refused.
  virtual bool InsertTyped(std::u32string_view s);
  virtual bool DeleteTyped(bool forward);
  // After Text changed (case applied), before OnChange.
  virtual void TextChanged() {}

 private:
  std::u32string Chars() const;
  void SetChars(const std::u32string& chars, int caret);

  int sel_start_ = 0;
  int sel_length_ = 0;
  bool caret_at_start_ = false;  // Shift+arrows move the start of the selection
};

class Edit : public CustomEdit {
 public:
  explicit Edit(Component* owner) : CustomEdit(owner) {}
  std::string_view ClassName() const override { return "Edit"; }
};

// An edit typed through EditMask (edit_mask.h). With a mask, Text is the
// edit text: one character per position, literals in place, a space where
// nothing was typed ("  /  /    " for an empty "!99/99/9999;1; "); text set
// by code is laid out through the mask. Typing overwrites position by
// position, passing over literals; a character the position refuses is
// dropped; Backspace and Delete empty positions. Leaving the edit after
// typing with a required position empty throws rtl::EConvertError and keeps
// the focus. Without a mask it is a plain edit.
class MaskEdit : public CustomEdit {
 public:
  explicit MaskEdit(Component* owner) : CustomEdit(owner) {}
  std::string_view ClassName() const override { return "MaskEdit"; }

  Property<std::string> EditMask{this, "EditMask"};

  bool IsMasked() const { return !spec_.Empty(); }
  // Text as the mask keeps it (literals left out when the mask says so).
  std::string MaskedValue() const;
  // Nothing typed in any position (or an empty text without a mask).
  bool IsBlank() const;
  std::string DisplayText() const override;  // blanks in the empty positions
  void ValidateExit() override;

 protected:
  void PropertyChanged(std::string_view name) override;
  bool InsertTyped(std::u32string_view s) override;
  bool DeleteTyped(bool forward) override;

 private:
  void Put(std::u32string chars, int caret);
  EditMaskSpec spec_;
};

// Text = Lines joined by CRLF (no final line break).
class Memo : public CustomEdit {
 public:
  explicit Memo(Component* owner);
  std::string_view ClassName() const override { return "Memo"; }

  StringList& Lines() { return lines_; }
  const StringList& Lines() const { return lines_; }
  Property<bool> WantReturns{this, "WantReturns", true};  // Enter starts a new line
  Property<bool> WantTabs{this, "WantTabs", false};
  Property<bool> WordWrap{this, "WordWrap", true};
  Property<ui::BorderStyle> BorderStyle{this, "BorderStyle", ui::BorderStyle::Single};

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyPress(char32_t& key) override;
  void DoEnter() override;  // never selects all

 protected:
  void TextChanged() override;

 private:
  StringList lines_;
  bool syncing_ = false;
};

// A read-only memo of coloured lines: the result tables of long checks,
// written by code line by line (AddLine) while the check runs. Each line has
// one colour; a line that came any other way (Lines, Text) has
// colors::Default, the font's. ScrollBars only says which bars the screen
// shows.
enum class ScrollStyle : uint8_t { None, Horizontal, Vertical, Both };

class RichEdit : public Memo {
 public:
  explicit RichEdit(Component* owner);
  std::string_view ClassName() const override { return "RichEdit"; }

  Property<ScrollStyle> ScrollBars{this, "ScrollBars", ScrollStyle::None};

  // Appends `text` as a new last line in `color`.
  void AddLine(std::string_view text, ui::Color color);
  // The colour of line `index` (0 from the top); colors::Default for a line
  // without one or an index out of range.
  ui::Color LineColor(int index) const;

 protected:
  void TextChanged() override;

 private:
  std::vector<ui::Color> colors_;
  bool adding_ = false;
};

// Numbers typed with the library's decimal separator ('.' and ',' both read
// as it). Value() of an empty or unreadable text is 0.
class NumEdit : public CustomEdit {
 public:
  explicit NumEdit(Component* owner);
  std::string_view ClassName() const override { return "NumEdit"; }

  Property<int> Decimals{this, "Decimals", 2};
  Property<bool> AllowNegative{this, "AllowNegative", true};
  // Numbers stand to the right, as on the old screens, unless told otherwise.
  Property<ui::Alignment> Alignment{this, "Alignment", ui::Alignment::Right};
  // rtl::FormatFloat picture of the text shown while the control has no
  // focus; "" shows the typed text.
  Property<std::string> DisplayFormat{this, "DisplayFormat"};

  double Value() const;
  void SetValue(double v);  // text with Decimals places
  std::string DisplayText() const override;

 protected:
  char32_t FilterChar(char32_t ch) override;
};

// Whole numbers between MinValue and MaxValue (no limit when they are
// equal); Up and Down step by Increment; leaving the control puts the text
// back within the limits.
class SpinEdit : public CustomEdit {
 public:
  explicit SpinEdit(Component* owner);
  std::string_view ClassName() const override { return "SpinEdit"; }

  Property<int> MinValue{this, "MinValue", 0};
  Property<int> MaxValue{this, "MaxValue", 0};
  Property<int> Increment{this, "Increment", 1};

  int Value() const;  // MinValue when the text is not a number
  void SetValue(int v);

  // A person clicks the up (direction > 0) or down (< 0) arrow: the edit
  // takes the focus, then steps as Up and Down do. When the focus stays
  // where it was (an exit step refused it) nothing steps. False when the
  // edit is hidden or disabled.
  bool UserStep(int direction);

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyDown(uint16_t& key, ShiftState shift) override;
  void ValidateExit() override;

 protected:
  char32_t FilterChar(char32_t ch) override;

 private:
  int Clamp(int v) const;
  // By Increment within the limits, as a person's change; not when read-only.
  void Step(int direction);
};

// A date typed as dd/mm/yyyy (the library's short date format), or empty.
// Leaving the control with text that is not a date throws rtl::EConvertError
// and keeps the focus; a valid text is rewritten in the display format.
class DateEdit : public CustomEdit {
 public:
  explicit DateEdit(Component* owner);
  std::string_view ClassName() const override { return "DateEdit"; }

  Property<std::string> DisplayFormat{this, "DisplayFormat", "dd/mm/yyyy"};

  bool IsEmpty() const;
  rtl::DateTime Date() const;  // throws rtl::EConvertError when the text is not a date; 0 when empty
  void SetDate(rtl::DateTime d);
  rtl::Variant Value() const;  // Null when empty
  void SetValue(const rtl::Variant& v);  // Null or empty clears

  // The day a calendar opens on: the edit's date, today when the text is
  // empty or not a date.
  rtl::DateTime CalendarDate() const;
  // A person presses the drop-down button: the edit takes the focus. True
  // when the calendar may open (the focus arrived and the edit is not
  // read-only).
  bool UserDropDown();
  // A person picks `day` in the calendar: the text becomes that day in
  // DisplayFormat, at the time of day the edit held, as if typed (CanEdit
  // may refuse it; OnChange fires when the text changes). False when the
  // edit is hidden or disabled.
  bool UserPickDate(rtl::DateTime day);

  void ValidateExit() override;

 protected:
  char32_t FilterChar(char32_t ch) override;
};

enum class ComboStyle : uint8_t { DropDown, DropDownList };

// A list of items with a text: DropDown lets the text be typed freely,
// DropDownList only takes items (a typed letter picks the next item that
// starts with it). ItemIndex and Text follow each other. OnChange, OnSelect
// and OnCloseUp fire for a person's choices and typing, not for code.
class ComboBox : public WinControl {
 public:
  explicit ComboBox(Component* owner);
  std::string_view ClassName() const override { return "ComboBox"; }

  StringList& Items() { return items_; }
  const StringList& Items() const { return items_; }
  Property<int> ItemIndex{this, "ItemIndex", -1};
  Property<std::string> Text{this, "Text"};
  Property<ComboStyle> Style{this, "Style", ComboStyle::DropDown};
  Property<int> DropDownCount{this, "DropDownCount", 8};
  Property<ui::CharCase> CharCase{this, "CharCase", ui::CharCase::Normal};
  NotifyEvent OnChange;
  NotifyEvent OnSelect;
  NotifyEvent OnCloseUp;
  NotifyEvent OnDropDown;

  // A person opens the list and picks item `index`.
  bool UserSelect(int index);
  // Selects the whole free text: the next character typed (or a backspace)
  // replaces it, as in an edit.
  void SelectAll() { all_selected_ = true; }

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyDown(uint16_t& key, ShiftState shift) override;
  void KeyPress(char32_t& key) override;

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  std::optional<std::string> GetTextProperty(std::string_view property) const override;

 protected:
  void PropertyChanged(std::string_view name) override;
  virtual bool CanEdit() { return true; }
  virtual void UserChanged() {}

 private:
  void PickByUser(int index);

  bool all_selected_ = false;
  StringList items_;
  bool syncing_ = false;
};

}  // namespace ui
