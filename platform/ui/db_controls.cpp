/*
 * Ties edits, choice controls, a lookup combo and a record grid to the current record of a
 * dataset. Data comes in through the link's OnDataChange, which loads the field into the control,
 * mostly under a flag so that loading is not taken for a change. It goes back in steps: CanEdit
 * asks BeginChange to put the dataset into edit, the change marks the link modified, and
 * ValidateExit calls UpdateRecord, which reaches the field through OnUpdateData. The lookup combo
 * skips the last steps and sets the field as soon as a row is chosen. The lookup combo and the
 * grid also listen to a row source for the rows they list.
 */
#include "platform/ui/db_controls.h"

#include <algorithm>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/utf.h"

namespace ui {
namespace {

// Sets a flag for the length of a scope (and clears it on the way out).
class Flag {
 public:
  explicit Flag(bool& f) : f_(f) { f_ = true; }
  // Clears the flag instead of restoring its earlier value, so with two of these on the same bool
  // the inner one's end lifts the outer one's guard as well.
  ~Flag() { f_ = false; }
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;

 private:
  bool& f_;
};

// The ';'-separated texts of a check box's value.
std::vector<std::string> Choices(std::string_view values) {
  // The result holds at least one text, which callers of front() rely on. "S; Y;" gives "S", "Y"
  // and an empty text, because a trailing ';' still opens a last piece.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = values.find(';', start);
    out.push_back(rtl::Trim(values.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// Ignores case. The listed texts are trimmed by Choices but `text` is not, so " y" does not match
// "Y" while "y" does.
bool MatchesOneOf(std::string_view values, std::string_view text) {
  const std::string t = rtl::AnsiUpperCase(text);
  for (const std::string& v : Choices(values))
    if (rtl::AnsiUpperCase(v) == t) return true;
  return false;
}

// Keys of a lookup compare as numbers when both are, else as text.
bool SameKey(const rtl::Variant& a, const rtl::Variant& b) {
  // A null key equals nothing, not even another null, so a lookup on null finds no row.
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return false;
  if (a.IsNumeric() && b.IsNumeric()) return a.AsDouble() == b.AsDouble();
  return a.AsString() == b.AsString();
}

// Gives the focus to a control that a field asks for (a required field left empty).
bool TakeFocus(WinControl& c) {
  // SetFocus throws for a control that cannot take the focus, so that is asked first. The answer
  // is read back from Focused because the exit and enter steps run handlers that may move the
  // focus again.
  if (!c.CanFocus()) return false;
  c.SetFocus();
  return c.Focused();
}

}  // namespace

// --- FieldControl -----------------------------------------------------------

bool FieldControl::CanModify() const {
  // Only tells whether a change would be accepted; the dataset's state stays as it is. A browsing
  // dataset passes when its source has AutoEdit on.
  const data::Field* f = link_.GetField();
  if (link_.ReadOnly || !f || !f->CanModify()) return false;
  return link_.Editing() || (link_.Source() && link_.Source()->AutoEdit);
}

// Edit comes last in the chain, so a read-only control or a field that cannot be changed never
// puts the dataset into edit.
bool FieldControl::BeginChange(bool read_only) { return !read_only && CanModify() && link_.Edit(); }

// --- DBEditBase -------------------------------------------------------------

template <class EditClass>
DBEditBase<EditClass>::DBEditBase(Component* owner) : EditClass(owner) {
  // WriteField and FieldText are virtual and are reached only when the link calls back, so the
  // derived edit's versions run. OnUpdateData dereferences Field() and so needs a field to be
  // there.
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] { WriteField(*Field()); };
  link_.OnFocusControl = [this] { return TakeFocus(*this); };
}

template <class EditClass>
std::string DBEditBase<EditClass>::FieldText(const data::Field& f, bool editing) const {
  return editing ? f.Text() : f.DisplayText();
}

template <class EditClass>
void DBEditBase<EditClass>::WriteField(data::Field& f) {
  f.SetText(this->Text());
}

template <class EditClass>
void DBEditBase<EditClass>::ShowField() {
  data::Field* f = Field();
  // Comes before the text is worked out and assigned, so that a mask taken from the field is
  // already in place when the text arrives.
  FollowField(f);
  const std::string text = f ? FieldText(*f, focused_ && link_.CanModify()) : std::string();
  // Fills MaxLength only while it is 0, so a limit set on the control wins over the field's size.
  if (f && data::IsStringType(f->DataType()) && f->Size() > 0 && this->MaxLength == 0) this->MaxLength = f->Size();
  // Held while Text is assigned: TextChanged would otherwise mark the link modified, and merely
  // showing a record being edited would count as typing.
  Flag showing(showing_);
  this->Text = text;
  this->Modified = false;
}

template <class EditClass>
void DBEditBase<EditClass>::PropertyChanged(std::string_view name) {
  // The link keeps its own copy of ReadOnly, which CanModify reads.
  if (name == "ReadOnly") link_.ReadOnly = this->ReadOnly;
  EditClass::PropertyChanged(name);
}

template <class EditClass>
bool DBEditBase<EditClass>::CanEdit() {
  return BeginChange(this->ReadOnly);
}

template <class EditClass>
void DBEditBase<EditClass>::TextChanged() {
  EditClass::TextChanged();
  // Text set by code while editing is written too, as typing is.
  if (!showing_ && link_.Editing()) link_.SetModified();
}

template <class EditClass>
void DBEditBase<EditClass>::DoEnter() {
  // Set before ShowField, which picks the edit text over the display text by it. A link already
  // modified is not reloaded, since that would overwrite text not yet written to the field.
  focused_ = true;
  if (!link_.Modified()) ShowField();
  EditClass::DoEnter();
}

template <class EditClass>
void DBEditBase<EditClass>::ValidateExit() {
  EditClass::ValidateExit();
  try {
    // Writes the typed text through OnUpdateData. If the field refuses it, the text is selected
    // for retyping and the exception goes on, which keeps the focus here; focused_ then stays true
    // and the text is not reloaded.
    link_.UpdateRecord();
  } catch (...) {
    this->SelectAll();
    throw;
  }
  // Cleared before ShowField so that the display text replaces the edit text once the value is
  // written.
  focused_ = false;
  ShowField();
}

template <class EditClass>
void DBEditBase<EditClass>::KeyPress(char32_t& key) {
  // Esc: the pending change is dropped in the link, the text selected, and the key zeroed without
  // passing it to the base class.
  if (key == 27) {
    link_.Reset();
    this->SelectAll();
    key = 0;
    return;
  }
  EditClass::KeyPress(key);
}

// The template's members are defined only in this source file, so an edit built on another base
// class needs its own line here or it will not link.
template class DBEditBase<MaskEdit>;
template class DBEditBase<Memo>;
template class DBEditBase<DateEdit>;
template class DBEditBase<NumEdit>;

std::string DBEdit::FieldText(const data::Field& f, bool editing) const {
  const std::string text = DBEditBase<MaskEdit>::FieldText(f, editing);
  // A panel painted for another record shows the text as the edit would.
  if (f.EditMask().empty() || text.empty()) return text;
  const EditMaskSpec spec(f.EditMask());
  // Fits the text to the field's own mask, not to the control's EditMask, which belongs to the
  // record now shown.
  return FromChars(spec.Fit(ToChars(text)));
}

// A mask with no position filled writes an empty text, so its literal characters do not end up in
// the field.
void DBEdit::WriteField(data::Field& f) { f.SetText(IsBlank() ? std::string() : MaskedValue()); }

void DBEdit::FollowField(const data::Field* f) { EditMask = f ? f->EditMask() : std::string(); }

std::string DBDateEdit::FieldText(const data::Field& f, bool) const {
  return f.IsNull() ? std::string() : rtl::FormatDateTime(DisplayFormat(), f.AsDateTime());
}

void DBDateEdit::WriteField(data::Field& f) {
  if (IsEmpty())
    f.Clear();
  else
    f.SetAsDateTime(Date());  // throws for a text that is not a date
}

std::string DBNumEdit::FieldText(const data::Field& f, bool) const {
  if (f.IsNull()) return std::string();
  // Decimals 2 gives the picture "0.00", and Decimals 0 gives "0" with no point.
  std::string picture = "0";
  if (Decimals > 0) picture += "." + std::string(static_cast<size_t>(Decimals()), '0');
  return rtl::FormatFloat(picture, f.AsFloat());
}

void DBNumEdit::WriteField(data::Field& f) {
  // Trimmed first, so a text of blanks alone clears the field instead of being parsed as a number.
  const std::string t = rtl::Trim(Text());
  if (t.empty())
    f.Clear();
  else
    f.SetAsFloat(rtl::StrToFloat(t));
}

// --- DBText -----------------------------------------------------------------

DBText::DBText(Component* owner) : Label(owner) {
  link_.OnDataChange = [this] {
    data::Field* f = Field();
    Caption = f ? f->DisplayText() : std::string();
  };
}

// --- DBChoiceBase -----------------------------------------------------------

template <class ChoiceClass>
DBChoiceBase<ChoiceClass>::DBChoiceBase(Component* owner) : ChoiceClass(owner) {
  link_.OnFocusControl = [this] { return TakeFocus(*this); };
}

template <class ChoiceClass>
void DBChoiceBase<ChoiceClass>::PropertyChanged(std::string_view name) {
  if (name == "ReadOnly") link_.ReadOnly = ReadOnly;
  ChoiceClass::PropertyChanged(name);
}

template <class ChoiceClass>
bool DBChoiceBase<ChoiceClass>::CanEdit() {
  return BeginChange(ReadOnly);
}

template <class ChoiceClass>
void DBChoiceBase<ChoiceClass>::UserChanged() {
  // Only marks the change. The value reaches the field when ValidateExit runs UpdateRecord, or
  // earlier if the dataset posts.
  link_.SetModified();
}

template <class ChoiceClass>
void DBChoiceBase<ChoiceClass>::ValidateExit() {
  ChoiceClass::ValidateExit();
  link_.UpdateRecord();
}

template class DBChoiceBase<CheckBox>;
template class DBChoiceBase<RadioGroup>;
template class DBChoiceBase<ComboBox>;

// --- DBCheckBox -------------------------------------------------------------

DBCheckBox::DBCheckBox(Component* owner) : DBChoiceBase<CheckBox>(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  // Of several texts the first is written: with ValueChecked "S;Y" a field holding "y" shows
  // checked, but checking the box writes "S".
  link_.OnUpdateData = [this] {
    data::Field& f = *Field();
    if (State == CheckState::Grayed)
      f.Clear();
    else if (f.DataType() == data::FieldType::Boolean)
      f.SetAsBoolean(Checked);
    else
      f.SetText(Choices(Checked ? ValueChecked() : ValueUnchecked()).front());
  };
}

void DBCheckBox::ShowField() {
  const CheckState s = StateFor(Field());
  Flag showing(showing_);
  State = s;
}

// Null and unknown text differ: null is grayed only with AllowGrayed, while a text in neither list
// is grayed regardless. The checked list is tried first, so a text found in both shows checked.
CheckState DBCheckBox::StateFor(const data::Field* f) const {
  CheckState s = CheckState::Unchecked;
  if (!f || f->IsNull()) {
    s = AllowGrayed ? CheckState::Grayed : CheckState::Unchecked;
  } else if (f->DataType() == data::FieldType::Boolean) {
    s = f->AsBoolean() ? CheckState::Checked : CheckState::Unchecked;
  } else {
    const std::string text = f->Text();
    s = MatchesOneOf(ValueChecked(), text)     ? CheckState::Checked
        : MatchesOneOf(ValueUnchecked(), text) ? CheckState::Unchecked
                                               : CheckState::Grayed;
  }
  return s;
}

void DBCheckBox::PropertyChanged(std::string_view name) {
  DBChoiceBase<CheckBox>::PropertyChanged(name);
  // The same field text may map to another state under the new lists, so the state is worked out
  // again.
  if ((name == "ValueChecked" || name == "ValueUnchecked") && !showing_) ShowField();
}

// --- DBRadioGroup -----------------------------------------------------------

DBRadioGroup::DBRadioGroup(Component* owner) : DBChoiceBase<RadioGroup>(owner) {
  values_.OnChange = [this] { ShowField(); };
  // The items' own notice does not pass through PropertyChanged here.
  AddChangeListener([this](Component&, std::string_view name) {
    if (name == "Items" && !showing_) ShowField();
  });
  link_.OnDataChange = [this] { ShowField(); };
  link_.OnUpdateData = [this] {
    // No button chosen writes null, not an empty text.
    if (ItemIndex >= 0)
      Field()->SetText(ButtonValue(ItemIndex));
    else
      Field()->Clear();
  };
}

// With Items "Yes", "No" and Values "Y", button 0 stands for "Y" and button 1 for "No", as Values
// has nothing at 1. An index outside both lists gives an empty text.
std::string DBRadioGroup::ButtonValue(int index) const {
  if (index >= 0 && index < values_.Count() && !values_[index].empty()) return values_[index];
  if (index >= 0 && index < Items().Count()) return Items()[index];
  return std::string();
}

// The match is exact, case included, and the first of several equal buttons wins.
int DBRadioGroup::IndexFor(const data::Field* f) const {
  if (!f) return -1;
  const std::string text = f->Text();
  for (int i = 0; i < Items().Count(); ++i)
    if (ButtonValue(i) == text) return i;
  return -1;
}

void DBRadioGroup::ShowField() {
  const int index = IndexFor(Field());
  Flag showing(showing_);
  ItemIndex = index;
}

// --- DBComboBox -------------------------------------------------------------

DBComboBox::DBComboBox(Component* owner) : DBChoiceBase<ComboBox>(owner) {
  link_.OnDataChange = [this] { ShowField(); };
  // New items or another style may take (or refuse) the field's text now.
  AddChangeListener([this](Component&, std::string_view name) {
    if ((name == "Items" || name == "Style") && !showing_) ShowField();
  });
  link_.OnUpdateData = [this] { Field()->SetText(Text()); };
}

void DBComboBox::ShowField() {
  data::Field* f = Field();
  const std::string text = f ? f->Text() : std::string();
  const int item = Items().IndexOf(text);
  Flag showing(showing_);
  // This style can show only an item of the list, so a field text that is not among them leaves
  // nothing chosen.
  if (Style == ComboStyle::DropDownList) {
    ItemIndex = item;
    return;
  }
  Text = text;
  // The item is chosen only when it equals the text exactly, so choosing it cannot swap the
  // field's text for a different spelling.
  if (item >= 0 && item != ItemIndex && Items()[item] == text) ItemIndex = item;
}

// --- DBLookupComboBox -------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(Component* owner) : ComboBox(owner) {
  Style.SetSilently(ComboStyle::DropDownList);
  list_.SetReadOnly(true);
  list_listener_ = list_.AddListener([this] {
    // A list that opens moves to the key; one that only moves is left alone.
    const bool opened = list_.Active() && !list_active_;
    list_active_ = list_.Active();
    if (!loading_) LoadList(opened);
  });
  link_.OnDataChange = [this] {
    data::Field* f = Field();
    ShowKey(f ? f->Value() : rtl::Variant::Null(), true);
  };
  link_.OnFocusControl = [this] { return TakeFocus(*this); };
}

// Removed while the members still exist: keys_ is destroyed before list_, and a notice in between
// would run LoadList on it.
DBLookupComboBox::~DBLookupComboBox() { list_.RemoveListener(list_listener_); }

void DBLookupComboBox::SetListSource(data::DataSource* source) {
  list_.SetDataSource(source);  // its listener loads the choices
}

std::string DBLookupComboBox::ListFieldName() const {
  return Choices(ListField()).front();
}

// The choices, from the list's rows; then the key shown again.
void DBLookupComboBox::LoadList(bool locate) {
  // Built aside as two parallel lists, where index r is the list's row r, the choice and its key.
  // If the list is closed or either field is missing, both stay empty and the combo has no
  // choices.
  std::vector<std::string> texts;
  std::vector<rtl::Variant> keys;
  const std::string list_name = ListFieldName();
  if (list_.Active() && !KeyField().empty() && !list_name.empty() && list_.FieldOf(KeyField()) &&
      list_.FieldOf(list_name)) {
    for (int r = 0; r < list_.RowCount(); ++r) {
      keys.push_back(list_.Value(r, KeyField()));
      texts.push_back(list_.DisplayText(r, list_name));
    }
  }
  {
    // The block ends before ShowKey, which raises the same flag for itself. keys_ is replaced
    // ahead of the items, so a notice from Assign already finds the new keys.
    Flag loading(loading_);
    keys_ = std::move(keys);
    Items().Assign(std::move(texts));
  }
  data::Field* f = Field();
  // Without a field the present key_ is kept, so a key set before the list opened is shown once
  // its rows arrive.
  ShowKey(f ? f->Value() : key_, locate);
}

void DBLookupComboBox::ShowKey(const rtl::Variant& key, bool locate) {
  key_ = key.IsEmpty() ? rtl::Variant::Null() : key;
  const int index = IndexOfKey(key_);
  Flag loading(loading_);
  // A new key moves the list's dataset to its row, where code reads the
  // chosen row; the list moving by itself leaves the key alone.
  const int at = list_.CurrentRow();
  // Moves the list only when its current row does not already hold the key. With keys 10, 20, 30
  // and the list on row 0, key 30 calls Locate; on row 2 it does not. If two rows share a key, a
  // list standing on the second stays there. loading_ keeps the move from coming back as a reload.
  if (locate && index >= 0 && (at < 0 || at >= static_cast<int>(keys_.size()) || !SameKey(keys_[at], key_))) {
    if (data::DataSet* ds = list_.GetDataSet()) ds->Locate(KeyField(), key_);
  }
  ItemIndex = index;
}

int DBLookupComboBox::IndexOfKey(const rtl::Variant& key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (SameKey(keys_[i], key)) return static_cast<int>(i);
  return -1;
}

void DBLookupComboBox::SetKeyValue(const rtl::Variant& key) {
  // A DataField name alone is enough to refuse the key, even while the dataset is closed and there
  // is no field yet.
  if (Field() || !DataField().empty()) return;
  ShowKey(key, true);
}

void DBLookupComboBox::PropertyChanged(std::string_view name) {
  if (name == "ReadOnly") link_.ReadOnly = ReadOnly;
  ComboBox::PropertyChanged(name);
  // Either property may be set first: until both are known LoadList leaves the choices empty.
  if (name == "KeyField" || name == "ListField") LoadList(true);
}

bool DBLookupComboBox::CanEdit() {
  // With neither a source nor a field name the combo stands alone and only ReadOnly counts. With
  // just one of them there is no field, so BeginChange refuses.
  if (!DataSource() && DataField().empty()) return !ReadOnly;
  return BeginChange(ReadOnly);
}

void DBLookupComboBox::UserChanged() {
  if (ItemIndex < 0 || ItemIndex >= static_cast<int>(keys_.size())) return;
  // Copied, not referenced: setting the field can run other code, and a reload of keys_ would
  // leave a reference dangling.
  const rtl::Variant key = keys_[static_cast<size_t>(ItemIndex)];
  if (data::Field* f = Field())
    f->SetValue(key);  // the field's change shows the key back here
  else
    ShowKey(key, true);
}

// --- DBCtrlGrid -------------------------------------------------------------

DBCtrlGrid::DBCtrlGrid(Component* owner) : WinControl(owner) {
  TabStop.SetSilently(true);
  listener_ = rows_.AddListener([this] { Follow(); });
}

DBCtrlGrid::~DBCtrlGrid() { rows_.RemoveListener(listener_); }

namespace {

void GiveSource(WinControl& parent, data::DataSource* source) {
  for (Control* c : parent.Children()) {
    // Two separate tests, since a data-aware edit is both a FieldControl and a WinControl that may
    // hold children.
    if (auto* fc = dynamic_cast<FieldControl*>(c)) fc->SetDataSource(source);
    if (auto* w = dynamic_cast<WinControl*>(c)) GiveSource(*w, source);
  }
}

}  // namespace

void DBCtrlGrid::SetDataSource(data::DataSource* source) {
  rows_.SetDataSource(source);
  GiveSource(*this, source);
}

// Keeps the current record's panel among those shown.
void DBCtrlGrid::Follow() {
  const int rec = Record();
  // top_ moves no further than needed. With 3 rows, 1 column and top_ 0, record 5 makes top_ 3 and
  // shows 3 to 5; going back to record 1 makes it 1. The max calls keep at least one panel when a
  // count is 0 or less.
  const int shown = std::max(1, RowCount() * std::max(1, ColCount()));
  if (rec < 0)
    top_ = 0;
  else if (rec < top_)
    top_ = rec;
  else if (rec >= top_ + shown)
    top_ = rec - shown + 1;
  // Called on each notice from the rows, even when top_ stays as it was.
  PropertyChanged("Rows");
}

bool DBCtrlGrid::UserPickRecord(int record) {
  if (!Showing() || !EnabledInTree() || record < 0 || record >= RecordCount()) return false;
  // Handlers run by the focus change may free the grid, so it is checked through this reference
  // before its members are used again.
  Ref<DBCtrlGrid> self(this);
  Application::Current().Dispatch(this, [&] {
    // The control of the panel that has the focus keeps it on the new
    // record; leaving it first writes its field.
    Form* f = ParentForm();
    // ContainsControl also answers true for the grid itself, hence the separate test against
    // `this`.
    Ref<WinControl> inside(f && f->ActiveControl() && f->ActiveControl() != this &&
                                   ContainsControl(f->ActiveControl())
                               ? f->ActiveControl()
                               : nullptr);
    // Must come before the row moves: leaving the inner control writes its text, which belongs to
    // the old record. If that throws, the row stays and the focus remains in the control.
    if (!Focused() && CanFocus()) SetFocus();
    // If the grid did not end up with the focus, the record is not changed; UserPickRecord still
    // answers true, as the click was dispatched.
    if (!self || !Focused()) return;
    rows_.SetCurrentRow(record);
    if (inside && inside->CanFocus()) inside->SetFocus();
  });
  return true;
}

bool DBCtrlGrid::WantsKey(uint16_t key, ShiftState) const { return key == VK_UP || key == VK_DOWN; }

void DBCtrlGrid::KeyDown(uint16_t& key, ShiftState shift) {
  // Combinations with Ctrl or Alt are left untouched, with the key not zeroed.
  if (shift & (ssCtrl | ssAlt)) return;
  const int rec = Record();
  const int page = std::max(1, RowCount() * std::max(1, ColCount()));
  int to = rec;
  switch (key) {
    case VK_UP: to = rec - 1; break;
    case VK_DOWN: to = rec + 1; break;
    case VK_PRIOR: to = rec - page; break;
    case VK_NEXT: to = rec + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = RecordCount() - 1; break;
    default: return;
  }
  key = 0;
  // With 10 records and a page of 3, PgDn on record 8 aims at 11 and lands on 9. The count is
  // tested first because clamp needs its upper bound not below the lower, and an empty list would
  // give -1.
  if (RecordCount() > 0) rows_.SetCurrentRow(std::clamp(to, 0, RecordCount() - 1));
}

}  // namespace ui
