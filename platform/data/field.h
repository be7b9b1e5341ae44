// Field: one column of a dataset's current record, with its presentation
// and events.
//
// Fields belong to their dataset. A dataset without field definitions makes
// its fields when it opens and frees them when it closes, so a Field& from
// one opening is not valid in the next; persistent fields (added with
// DataSet::AddField and its kin before opening) live as long as the dataset
// and keep their properties across openings.
//
// Reading a field of a closed or empty dataset gives Null. Writing needs the
// dataset in edit or insert state ("Dataset not in edit or insert mode").
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/data/field_type.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"

namespace data {

class DataSet;

enum class FieldKind { Data = 0, Calculated = 1, Lookup = 2, InternalCalc = 3, Aggregate = 4 };

class Field {
 public:
  Field(DataSet& owner, std::string name, FieldType type, int size, FieldKind kind);
  ~Field();
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  DataSet& Owner() const { return *owner_; }
  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  FieldKind Kind() const { return kind_; }
  bool Calculated() const { return kind_ == FieldKind::Calculated || kind_ == FieldKind::InternalCalc; }
  bool IsLookup() const { return kind_ == FieldKind::Lookup; }
  bool IsBlob() const { return IsBlobType(type_); }
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  int Precision() const { return precision_; }
  void SetPrecision(int p) { precision_ = p; }
  int Index() const { return index_; }  // position among the dataset's fields
  int FieldNo() const { return kind_ == FieldKind::Data ? slot_ + 1 : -1; }

  // Value of the current record (the edit buffer while editing).
  const rtl::Variant& Value() const;
  // Converted to the field's type first; Null and Empty clear. Runs
  // OnValidate (which sees the new value and may throw to refuse it), stores
  // it, then runs OnChange and tells the data sources.
  void SetValue(const rtl::Variant& v);
  bool IsNull() const { return Value().IsNullOrEmpty(); }
  void Clear() { SetValue(rtl::Variant::Null()); }

  // Null reads as "", 0, 0.0, day 0 and false.
  std::string AsString() const;
  int32_t AsInteger() const;
  int64_t AsLargeInt() const;
  double AsFloat() const;
  rtl::Currency AsCurrency() const;
  rtl::DateTime AsDateTime() const;
  bool AsBoolean() const;
  // Text conversions use the library's format settings; an empty text
  // clears a number or date field. Strings are cut to Size characters.
  void SetAsString(std::string_view v);
  void SetAsInteger(int32_t v);
  void SetAsLargeInt(int64_t v);
  void SetAsFloat(double v);
  void SetAsCurrency(rtl::Currency v);
  void SetAsDateTime(rtl::DateTime v);
  void SetAsBoolean(bool v);

  // The value as the record was read (Null for a record inserted since), and
  // the value it has now. With cached updates the old value stays the read
  // one until the updates are committed.
  rtl::Variant OldValue() const;
  rtl::Variant NewValue() const;
  // Blob fields: written since the edit began.
  bool Modified() const;
  void SetModified(bool m);

  // Edit text and display text: OnGetText when set, else the value as text
  // (the display text through DisplayFormat for numbers and dates).
  std::string Text() const { return GetText(false); }
  std::string DisplayText() const { return GetText(true); }
  // OnSetText when set, else SetAsString.
  void SetText(std::string_view text);

  const std::string& DisplayLabel() const { return display_label_.empty() ? name_ : display_label_; }
  void SetDisplayLabel(std::string v) { display_label_ = std::move(v); }
  const std::string& DisplayName() const { return DisplayLabel(); }
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(std::string v);
  const std::string& EditMask() const { return edit_mask_; }
  void SetEditMask(std::string v) { edit_mask_ = std::move(v); }
  bool Required() const { return required_; }
  void SetRequired(bool v) { required_ = v; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool v) { read_only_ = v; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  // Whether a write would be accepted now (dataset editable, field not read-only).
  bool CanModify() const;
  // Asks the data-aware control showing this field to take the focus.
  void FocusControl();

  // Lookup fields: the value of LookupResultField in the row of
  // LookupDataSet whose LookupKeyFields equal this record's KeyFields
  // (names separated by ';'). Null while that dataset is closed or has no
  // such row. The lookup dataset must outlive this field or be cleared.
  const std::string& KeyFields() const { return key_fields_; }
  void SetKeyFields(std::string v) { key_fields_ = std::move(v); }
  DataSet* LookupDataSet() const { return lookup_dataset_; }
  void SetLookupDataSet(DataSet* ds);
  const std::string& LookupKeyFields() const { return lookup_key_fields_; }
  void SetLookupKeyFields(std::string v) { lookup_key_fields_ = std::move(v); }
  const std::string& LookupResultField() const { return lookup_result_field_; }
  void SetLookupResultField(std::string v) { lookup_result_field_ = std::move(v); }

  std::function<void(Field&)> OnValidate;
  std::function<void(Field&)> OnChange;
  std::function<void(Field&, std::string& text, bool display_text)> OnGetText;
  std::function<void(Field&, std::string_view text)> OnSetText;

 private:
  friend class DataSet;
  std::string GetText(bool display) const;
  std::string ValueText(bool display) const;
  void Write(rtl::Variant v);

  DataSet* owner_;
  std::string name_;
  FieldType type_;
  FieldKind kind_;
  int size_;
  int precision_ = 0;
  int index_ = -1;
  int slot_ = -1;  // data fields: value position in the record; others: position among the calculated values
  std::string display_label_;
  std::string display_format_;
  std::string edit_mask_;
  bool required_ = false;
  bool read_only_ = false;
  bool visible_ = true;
  std::string key_fields_;
  DataSet* lookup_dataset_ = nullptr;
  std::string lookup_key_fields_;
  std::string lookup_result_field_;
  const rtl::Variant* validating_ = nullptr;  // the new value while OnValidate runs
};

}  // namespace data
