// Data-aware controls: edit, memo, text, check box, radio group, combo box,
// lookup combo box, date edit, numeric edit, and the control grid that
// repeats a panel of them per record.
//
// Each shows one field (DataField) of the current record of a data source
// (DataSource) and follows it: scrolls, the dataset opening and closing,
// another control's write, a field set by code. Any number of controls, on
// any number of forms, may share one data source.
//
// Text shown: the field's display text (its OnGetText or DisplayFormat); a
// focused edit whose field can be changed shows the edit text instead.
//
// Changing: a person's typing or choice first puts a browsing dataset into
// edit through the data source (its AutoEdit); the change is refused when
// AutoEdit is off and the dataset browses, when the dataset or field cannot
// be changed (a read-only query, a calculated field), or when the control is
// ReadOnly. What the control holds reaches the field when the focus leaves
// it, or when the dataset posts (it asks its controls to write first). A
// value the field refuses throws there: leaving the control then keeps the
// focus in it. The lookup combo box writes its key at once, when chosen.
//
// Lifetimes: a control and its data source may go in either order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/rtl/variant.h"
#include "platform/ui/db_row_source.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"

namespace ui {

// What every data-aware control of one field has: the source, the field's
// name and the link between them.
class FieldControl {
 public:
  data::DataSource* DataSource() const { return link_.Source(); }
  void SetDataSource(data::DataSource* source) { link_.SetSource(source); }
  const std::string& DataField() const { return link_.FieldName(); }
  void SetDataField(std::string name) { link_.SetFieldName(std::move(name)); }
  // The field shown; null when the dataset is closed or has no such field.
  data::Field* Field() const { return link_.GetField(); }
  // A person's change would be taken now (after AutoEdit, when it applies).
  bool CanModify() const;

 protected:
  FieldControl() = default;
  ~FieldControl() = default;
  FieldControl(const FieldControl&) = delete;
  FieldControl& operator=(const FieldControl&) = delete;
  // Starts the change of a person: ReadOnly, CanModify, then AutoEdit.
  bool BeginChange(bool read_only);

  data::FieldDataLink link_;
};

// The edits: the text comes from the field and goes back to it as text.
template <class EditClass>
class DBEditBase : public EditClass, public FieldControl {
 public:
  explicit DBEditBase(Component* owner);

  void DoEnter() override;
  void ValidateExit() override;
  void KeyPress(char32_t& key) override;  // Esc drops what was typed
  // The text shown for `f` while unfocused (a renderer painting the panel
  // of another record reads it).
  std::string TextFor(const data::Field& f) const { return FieldText(f, false); }

 protected:
  void PropertyChanged(std::string_view name) override;
  bool CanEdit() override;
  void TextChanged() override;
  // The field as the control shows it; `editing`: focused, for changing.
  virtual std::string FieldText(const data::Field& f, bool editing) const;
  virtual void WriteField(data::Field& f);
  // Before the field's text is loaded (null: no field).
  virtual void FollowField(const data::Field*) {}
  void ShowField();

 private:
  bool showing_ = false;  // the text is being loaded from the field
  bool focused_ = false;
};

// A string field's size limits the typing (unless MaxLength is set). The
// field's EditMask is the edit's mask: its text is typed through it, the
// value kept as the mask says, and a text with no position filled writes an
// empty text.
class DBEdit : public DBEditBase<MaskEdit> {
 public:
  explicit DBEdit(Component* owner) : DBEditBase<MaskEdit>(owner) {}
  std::string_view ClassName() const override { return "DBEdit"; }

 protected:
  std::string FieldText(const data::Field& f, bool editing) const override;
  void WriteField(data::Field& f) override;
  void FollowField(const data::Field* f) override;
};

class DBMemo : public DBEditBase<Memo> {
 public:
  explicit DBMemo(Component* owner) : DBEditBase<Memo>(owner) {}
  std::string_view ClassName() const override { return "DBMemo"; }
};

// The field's date in DisplayFormat; an empty text writes null. A text that
// is not a date is refused when the focus leaves and when the dataset posts.
class DBDateEdit : public DBEditBase<DateEdit> {
 public:
  explicit DBDateEdit(Component* owner) : DBEditBase<DateEdit>(owner) {}
  std::string_view ClassName() const override { return "DBDateEdit"; }

 protected:
  std::string FieldText(const data::Field& f, bool editing) const override;
  void WriteField(data::Field& f) override;
};

// The field's number with Decimals places (DisplayFormat while unfocused);
// an empty text writes null.
class DBNumEdit : public DBEditBase<NumEdit> {
 public:
  explicit DBNumEdit(Component* owner) : DBEditBase<NumEdit>(owner) {}
  std::string_view ClassName() const override { return "DBNumEdit"; }

 protected:
  std::string FieldText(const data::Field& f, bool editing) const override;
  void WriteField(data::Field& f) override;
};

// The field's display text as the caption.
class DBText : public Label, public FieldControl {
 public:
  explicit DBText(Component* owner);
  std::string_view ClassName() const override { return "DBText"; }
};

// The controls of a choice (check box, radio group, combo box): a person's
// choice marks the field changed, and leaving the control writes it.
template <class ChoiceClass>
class DBChoiceBase : public ChoiceClass, public FieldControl {
 public:
  explicit DBChoiceBase(Component* owner);
  Property<bool> ReadOnly{this, "ReadOnly", false};
  void ValidateExit() override;

 protected:
  void PropertyChanged(std::string_view name) override;
  bool CanEdit() override;
  void UserChanged() override;

  bool showing_ = false;  // the choice is being loaded from the field
};

// Checked when the field holds one of the ';'-separated ValueChecked texts
// (case ignored; a Boolean field: when true), unchecked for ValueUnchecked,
// grayed for anything else and for null (unchecked for null unless
// AllowGrayed). Writes the first of the texts, true/false to a Boolean
// field, and null when grayed.
class DBCheckBox : public DBChoiceBase<CheckBox> {
 public:
  explicit DBCheckBox(Component* owner);
  std::string_view ClassName() const override { return "DBCheckBox"; }
  Property<std::string> ValueChecked{this, "ValueChecked", "True"};
  Property<std::string> ValueUnchecked{this, "ValueUnchecked", "False"};
  // The state shown for `f` (null: no field).
  CheckState StateFor(const data::Field* f) const;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  void ShowField();
};

// Choice i stands for Values[i], or for Items[i] when Values has no text
// there; the field's text picks the choice (none when no choice has it).
class DBRadioGroup : public DBChoiceBase<RadioGroup> {
 public:
  explicit DBRadioGroup(Component* owner);
  std::string_view ClassName() const override { return "DBRadioGroup"; }
  StringList& Values() { return values_; }
  const StringList& Values() const { return values_; }
  std::string ButtonValue(int index) const;
  // The choice shown for `f` (-1: none; null: no field).
  int IndexFor(const data::Field* f) const;

 private:
  void ShowField();
  StringList values_;
};

// The field's text as the combo's text (an item of the list, with
// DropDownList); writes the text.
class DBComboBox : public DBChoiceBase<ComboBox> {
 public:
  explicit DBComboBox(Component* owner);
  std::string_view ClassName() const override { return "DBComboBox"; }

 private:
  void ShowField();
};

// Choices are the rows of ListSource's dataset, shown by ListField (the
// first of ';'-separated names) and standing for their KeyField value.
// KeyValue is the field's value when a DataSource and DataField are set,
// else a value of its own. Whenever KeyValue changes the list's dataset is
// moved to the row with that key (code reads the chosen row there; the list
// moving by itself leaves the key alone) and the text becomes that row's
// list field; a key no row has shows nothing. A
// person's choice writes the key into the field at once (AutoEdit first),
// then OnCloseUp runs.
class DBLookupComboBox : public ComboBox, public FieldControl {
 public:
  explicit DBLookupComboBox(Component* owner);
  ~DBLookupComboBox() override;
  std::string_view ClassName() const override { return "DBLookupComboBox"; }

  data::DataSource* ListSource() const { return list_.DataSource(); }
  void SetListSource(data::DataSource* source);
  Property<std::string> KeyField{this, "KeyField"};
  Property<std::string> ListField{this, "ListField"};
  Property<bool> ReadOnly{this, "ReadOnly", false};

  rtl::Variant KeyValue() const { return key_; }
  // Without a field: chooses the row of that key (Null: none). With one:
  // ignored, the field decides.
  void SetKeyValue(const rtl::Variant& key);
  // The list row of each choice's key, in order.
  const std::vector<rtl::Variant>& Keys() const { return keys_; }
  // The choice that stands for `key`; -1 when none.
  int IndexOfKey(const rtl::Variant& key) const;

 protected:
  void PropertyChanged(std::string_view name) override;
  bool CanEdit() override;
  void UserChanged() override;

 private:
  void LoadList(bool locate);
  void ShowKey(const rtl::Variant& key, bool locate);
  std::string ListFieldName() const;

  DataSetRowSource list_;
  int list_listener_ = 0;
  bool list_active_ = false;
  std::vector<rtl::Variant> keys_;
  rtl::Variant key_ = rtl::Variant::Null();
  bool loading_ = false;
};

// A panel shown once per record, RowCount at a time: the data-aware
// controls inside it show the current record, and a renderer paints the
// other panels from RecordView. Setting DataSource gives it to every
// data-aware control inside at that moment. Picking a panel (or Up, Down,
// PgUp, PgDn, Home, End while the grid has the focus) moves the dataset.
class DBCtrlGrid : public WinControl {
 public:
  explicit DBCtrlGrid(Component* owner);
  ~DBCtrlGrid() override;
  std::string_view ClassName() const override { return "DBCtrlGrid"; }

  data::DataSource* DataSource() const { return rows_.DataSource(); }
  void SetDataSource(data::DataSource* source);
  Property<int> RowCount{this, "RowCount", 3};
  Property<int> ColCount{this, "ColCount", 1};

  int RecordCount() const { return rows_.RowCount(); }
  int Record() const { return rows_.CurrentRow(); }  // -1 when none
  // The first record shown and the current record's panel among those shown.
  int TopRecord() const { return top_; }
  int PanelIndex() const { return Record() < 0 ? -1 : Record() - top_; }
  // A dataset positioned on `record` for painting its panel; null when none.
  data::DataSet* RecordView(int record) { return rows_.RowView(record); }

  // Operator input: a click on the panel of `record`.
  bool UserPickRecord(int record);

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyDown(uint16_t& key, ShiftState shift) override;

 private:
  void Follow();
  DataSetRowSource rows_;
  int listener_ = 0;
  int top_ = 0;
};

}  // namespace ui
