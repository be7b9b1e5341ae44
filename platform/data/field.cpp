/*
 * Converts between a dataset field's stored variant and typed values or text. The field keeps no
 * value of its own: reads go through Value and writes through Write, both of which hand over to
 * the owning DataSet. The typed setters pass work to one another until one of them builds a
 * variant suited to the field type, so range checks, rounding and truncation each sit in one
 * place. Display text, change flags and the link to a lookup dataset are handled here too, and
 * changes to format or visibility are announced to the owner while it is active.
 */
#include "platform/data/field.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/data/dataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace data {
namespace {

// Unknown counts as textual, so a field with no settled type stores strings as given instead of
// trying to parse them.
bool IsTextual(FieldType t) { return IsStringType(t) || IsBlobType(t) || t == FieldType::Unknown; }

// Gives the inclusive bounds that the integer setters test before narrowing. Types without their
// own case get the widest pair.
void RangeLimits(FieldType t, double& lo, double& hi) {
  switch (t) {
    case FieldType::Smallint: lo = INT16_MIN; hi = INT16_MAX; break;
    case FieldType::Word: lo = 0; hi = UINT16_MAX; break;
    case FieldType::Integer: case FieldType::AutoInc: lo = INT32_MIN; hi = INT32_MAX; break;
    default: lo = -9.2233720368547758e18; hi = 9.2233720368547758e18; break;
  }
}

}  // namespace

Field::Field(DataSet& owner, std::string name, FieldType type, int size, FieldKind kind)
    : owner_(&owner), name_(std::move(name)), type_(type), kind_(kind), size_(size) {}

// The lookup dataset holds a registration for this field, which must be withdrawn before the
// field's memory goes away.
Field::~Field() {
  if (lookup_dataset_) lookup_dataset_->RemoveLookupUser(this);
}

const rtl::Variant& Field::Value() const {
  // While validating_ is set, the getters see the value it points at instead of the one held by
  // the dataset.
  if (validating_) return *validating_;
  return owner_->GetFieldValue(*this);
}

void Field::Write(rtl::Variant v) { owner_->SetFieldValue(*this, std::move(v)); }

// Picks a route by the variant's type first and the field's type second. Null has to be handled
// first, since the later branches convert the content.
void Field::SetValue(const rtl::Variant& v) {
  if (v.IsNullOrEmpty()) {
    Write(rtl::Variant::Null());
    return;
  }
  // Text for a non-textual field is parsed, so the string "12" reaches an integer field as the
  // number 12.
  if (v.IsString() && !IsTextual(type_)) {
    SetAsString(v.AsString());
    return;
  }
  // Fractional variants are rounded instead of cut off, so 2.7 becomes 3. SetAsLargeInt then
  // applies the range check.
  if (IsIntegerType(type_) && v.IsNumeric()) {
    SetAsLargeInt(v.Type() == rtl::VarType::Double || v.Type() == rtl::VarType::Single ||
                          v.Type() == rtl::VarType::Currency
                      ? rtl::Round(v.AsDouble())
                      : v.AsInt64());
    return;
  }
  // Going through SetAsString applies the field's size limit to values that were not strings as
  // well.
  if (IsStringType(type_)) {
    SetAsString(v.AsString());
    return;
  }
  Write(ValueForFieldType(v, type_));
}

std::string Field::AsString() const {
  const rtl::Variant& v = Value();
  if (v.IsNullOrEmpty()) return std::string();
  if (IsDateTimeType(type_)) {
    rtl::DateTime d = v.AsDateTime();
    if (type_ == FieldType::Date) return rtl::DateToStr(d);
    if (type_ == FieldType::Time) return rtl::TimeToStr(d);
    return rtl::DateTimeToStr(d);
  }
  return v.AsString();
}

int32_t Field::AsInteger() const {
  const rtl::Variant& v = Value();
  if (v.IsNullOrEmpty()) return 0;
  if (v.IsString()) return static_cast<int32_t>(rtl::StrToInt(v.AsString()));
  if (v.Type() == rtl::VarType::Double || v.Type() == rtl::VarType::Single) {
    // Rounds in 64 bits so that the range can be tested before the cast to 32 bits.
    int64_t i = rtl::Round(v.AsDouble());
    if (i < INT32_MIN || i > INT32_MAX) return v.AsInteger();  // refuses as the variant does
    return static_cast<int32_t>(i);
  }
  return v.AsInteger();
}

int64_t Field::AsLargeInt() const {
  const rtl::Variant& v = Value();
  if (v.IsNullOrEmpty()) return 0;
  if (v.IsString()) return rtl::StrToInt(v.AsString());
  if (v.Type() == rtl::VarType::Double || v.Type() == rtl::VarType::Single) return rtl::Round(v.AsDouble());
  return v.AsInt64();
}

double Field::AsFloat() const {
  const rtl::Variant& v = Value();
  if (v.IsNullOrEmpty()) return 0;
  if (v.IsString()) return rtl::StrToFloat(v.AsString());
  return v.AsDouble();
}

rtl::Currency Field::AsCurrency() const {
  const rtl::Variant& v = Value();
  if (v.IsNullOrEmpty()) return rtl::Currency();
  if (v.IsString()) return rtl::Currency::FromDouble(rtl::StrToFloat(v.AsString()));
  return v.AsCurrency();
}

rtl::DateTime Field::AsDateTime() const {
  const rtl::Variant& v = Value();
  if (v.IsNullOrEmpty()) return rtl::DateTime{};
  if (v.IsString()) return rtl::StrToDateTime(v.AsString());
  return v.AsDateTime();
}

bool Field::AsBoolean() const {
  const rtl::Variant& v = Value();
  if (v.IsNullOrEmpty()) return false;
  return v.AsBoolean();
}

// Textual fields take the text as it is; others trim and parse it, then call the matching typed
// setter. Those setters call back here for string and blob fields, which the first branch
// finishes, so the calls cannot go round in circles.
void Field::SetAsString(std::string_view text) {
  if (IsTextual(type_)) {
    std::string s(text);
    // A size of 0 or less means no limit, and blobs are exempt. With size 5, "abcdefg" is stored
    // as "abcde" without an error.
    if (size_ > 0 && !IsBlobType(type_) && rtl::Length(s) > static_cast<size_t>(size_)) s = rtl::Copy(s, 1, size_);
    Write(rtl::Variant::AnsiString(std::move(s)));
    return;
  }
  std::string t = rtl::Trim(text);
  // Blank input clears a non-textual field to null. It also keeps an empty string from reaching
  // the boolean test below, where it would match as a zero-length prefix.
  if (t.empty()) {
    Write(rtl::Variant::Null());
    return;
  }
  if (IsIntegerType(type_)) {
    int64_t i;
    if (!rtl::TryStrToInt(t, i))
      throw rtl::EConvertError(fmt::format("'{}' is not a valid integer value for field '{}'", text, DisplayName()));
    SetAsLargeInt(i);
  } else if (IsFloatType(type_) || IsExactType(type_)) {
    double d;
    if (!rtl::TryStrToFloat(t, d))
      throw rtl::EConvertError(
          fmt::format("'{}' is not a valid floating point value for field '{}'", text, DisplayName()));
    SetAsFloat(d);
  } else if (IsDateTimeType(type_)) {
    if (type_ == FieldType::Date)
      SetAsDateTime(rtl::StrToDate(t));
    else if (type_ == FieldType::Time)
      SetAsDateTime(rtl::StrToTime(t));
    else
      SetAsDateTime(rtl::StrToDateTime(t));
  } else if (type_ == FieldType::Boolean) {
    // Accepts any leading part of the two words, ignoring case: "t" has length 1 and is compared
    // with "T". Longer text such as "Trues" fails because the copied word stops at "True".
    size_t n = rtl::Length(t);
    if (rtl::SameText(t, rtl::Copy("False", 1, static_cast<long>(n))))
      SetAsBoolean(false);
    else if (rtl::SameText(t, rtl::Copy("True", 1, static_cast<long>(n))))
      SetAsBoolean(true);
    else
      throw rtl::EConvertError(fmt::format("'{}' is not a valid boolean value for field '{}'", text, DisplayName()));
  } else {
    Write(ValueForFieldType(rtl::Variant(std::string(text)), type_));
  }
}

void Field::SetAsInteger(int32_t v) { SetAsLargeInt(v); }

void Field::SetAsLargeInt(int64_t v) {
  if (IsIntegerType(type_)) {
    double lo, hi;
    RangeLimits(type_, lo, hi);
    // Must come before the narrowing casts below: 40000 in a Smallint field throws here, where the
    // cast alone would wrap it to -25536.
    if (v < lo || v > hi)
      throw rtl::EDatabaseError(fmt::format("{} is not a valid value for field '{}'. The allowed range is {} to {}", v,
                                            DisplayName(), static_cast<int64_t>(lo), static_cast<int64_t>(hi)));
    switch (type_) {
      case FieldType::Smallint: Write(rtl::Variant::Smallint(static_cast<int16_t>(v))); return;
      case FieldType::Word: Write(rtl::Variant::Word(static_cast<uint16_t>(v))); return;
      case FieldType::Largeint: Write(rtl::Variant(v)); return;
      default: Write(rtl::Variant(static_cast<int32_t>(v))); return;
    }
  }
  if (IsStringType(type_) || IsBlobType(type_)) {
    SetAsString(rtl::IntToStr(v));
    return;
  }
  Write(ValueForFieldType(rtl::Variant(v), type_));
}

void Field::SetAsFloat(double v) {
  if (IsIntegerType(type_)) {
    double lo, hi;
    RangeLimits(type_, lo, hi);
    // The half-unit margin lets through values that round back into range, such as 32767.4 for
    // Smallint, and SetAsLargeInt checks the rounded result again. NaN needs the isfinite test
    // because it compares false with both bounds.
    if (!std::isfinite(v) || v < lo - 0.5 || v > hi + 0.5)
      throw rtl::EDatabaseError(fmt::format("{} is not a valid value for field '{}'. The allowed range is {} to {}",
                                            rtl::FloatToStr(v), DisplayName(), static_cast<int64_t>(lo),
                                            static_cast<int64_t>(hi)));
    SetAsLargeInt(rtl::Round(v));
    return;
  }
  if (IsStringType(type_) || IsBlobType(type_)) {
    SetAsString(rtl::FloatToStr(v));
    return;
  }
  if (IsDateTimeType(type_)) {
    SetAsDateTime(rtl::DateTime{v});
    return;
  }
  Write(ValueForFieldType(rtl::Variant(v), type_));
}

void Field::SetAsCurrency(rtl::Currency v) {
  // Exact types take the currency value directly, avoiding a trip through double.
  if (IsExactType(type_)) {
    Write(rtl::Variant(v));
    return;
  }
  SetAsFloat(v.ToDouble());
}

void Field::SetAsDateTime(rtl::DateTime v) {
  if (IsStringType(type_) || IsBlobType(type_)) {
    SetAsString(type_ == FieldType::Date ? rtl::DateToStr(v) : rtl::DateTimeToStr(v));
    return;
  }
  Write(ValueForFieldType(rtl::Variant(v), type_));
}

void Field::SetAsBoolean(bool v) {
  if (IsStringType(type_)) {
    SetAsString(v ? "True" : "False");
    return;
  }
  Write(ValueForFieldType(rtl::Variant(v), type_));
}

rtl::Variant Field::OldValue() const { return owner_->GetOldValue(*this); }
rtl::Variant Field::NewValue() const { return owner_->GetNewValue(*this); }

bool Field::Modified() const {
  // The flags are indexed by slot_ and belong to the dataset. Fields that are not of kind Data, or
  // whose slot lies outside the vector, report false, and SetModified ignores them.
  if (kind_ != FieldKind::Data || slot_ < 0 || static_cast<size_t>(slot_) >= owner_->blob_modified_.size())
    return false;
  return owner_->blob_modified_[slot_];
}

void Field::SetModified(bool m) {
  if (kind_ != FieldKind::Data || slot_ < 0 || static_cast<size_t>(slot_) >= owner_->blob_modified_.size()) return;
  owner_->blob_modified_[slot_] = m;
}

// For numbers the display format applies whether or not display is set; for dates and times it
// applies just when display is true, and otherwise AsString supplies the text.
std::string Field::ValueText(bool display) const {
  const rtl::Variant& v = Value();
  if (v.IsNullOrEmpty()) return std::string();
  if (IsIntegerType(type_) || IsFloatType(type_) || IsExactType(type_)) {
    // The edit text also follows the display format, as the original did
    // without an edit format.
    if (!display_format_.empty()) return rtl::FormatFloat(display_format_, v.AsDouble());
    return v.AsString();
  }
  if (IsDateTimeType(type_) && display && !display_format_.empty())
    return rtl::FormatDateTime(display_format_, v.AsDateTime());
  return AsString();
}

std::string Field::GetText(bool display) const {
  // A handler replaces the default text entirely: if it leaves the string alone, the result is
  // empty. Calling GetText from inside the handler would enter it again.
  if (!OnGetText) return ValueText(display);
  std::string text;
  OnGetText(const_cast<Field&>(*this), text, display);
  return text;
}

void Field::SetText(std::string_view text) {
  // With a handler attached nothing is written here, so storing the value is up to the handler.
  if (OnSetText)
    OnSetText(*this, text);
  else
    SetAsString(text);
}

void Field::SetDisplayFormat(std::string v) {
  display_format_ = std::move(v);
  if (owner_->Active()) owner_->Notify(DataEvent::LayoutChange);
}

void Field::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  if (owner_->Active()) owner_->Notify(DataEvent::LayoutChange);
}

bool Field::CanModify() const {
  if (read_only_ || !owner_->CanModify()) return false;
  return kind_ == FieldKind::Data;
}

void Field::FocusControl() { owner_->Notify(DataEvent::FocusControl, this); }

void Field::SetLookupDataSet(DataSet* ds) {
  // Setting the same dataset again must not register the field twice. Otherwise the old link is
  // dropped before the new one is made, and null just unlinks.
  if (ds == lookup_dataset_) return;
  if (lookup_dataset_) lookup_dataset_->RemoveLookupUser(this);
  lookup_dataset_ = ds;
  if (ds) ds->AddLookupUser(this);
}

}  // namespace data
