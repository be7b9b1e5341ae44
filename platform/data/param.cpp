/*
 * Keeps the values bound to a statement's named parameters and converts them to the form in which
 * they are sent. The SetAs... setters go through Set, which replaces type and value together and
 * marks the param bound, while SetValue takes a type from the variant if none is known yet.
 * BindValue converts at the end, so a value that does not suit its type is found when it is bound,
 * not when it is set. Params owns its items by pointer, so a reference to one survives Add but not
 * Rebuild or Clear.
 */
#include "platform/data/param.h"

#include <fmt/format.h>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace data {

// Unlisted variant types, Null among them, give Unknown, which leaves the param open to take its
// type from a later value. LongWord goes to Largeint because values above 2147483647 do not fit
// Integer.
FieldType FieldTypeForVariant(rtl::VarType t) {
  using rtl::VarType;
  switch (t) {
    case VarType::Smallint: case VarType::ShortInt: case VarType::Byte: return FieldType::Smallint;
    case VarType::Integer: return FieldType::Integer;
    case VarType::Word: return FieldType::Word;
    case VarType::LongWord: case VarType::Int64: return FieldType::Largeint;
    case VarType::Single: case VarType::Double: return FieldType::Float;
    case VarType::Currency: return FieldType::BCD;
    case VarType::Date: return FieldType::DateTime;
    case VarType::Boolean: return FieldType::Boolean;
    case VarType::String: case VarType::UString: case VarType::OleStr: return FieldType::String;
    default: return FieldType::Unknown;
  }
}

void Param::Set(FieldType t, rtl::Variant v) {
  type_ = t;
  value_ = std::move(v);
  bound_ = true;
}

// The first typed value fixes the type: after an Integer 5, a String "7" is stored as text under
// type Integer, and BindValue converts it.
void Param::SetValue(const rtl::Variant& v) {
  if (type_ == FieldType::Unknown) type_ = FieldTypeForVariant(v.Type());
  value_ = v.IsEmpty() ? rtl::Variant::Null() : v;
  bound_ = true;
}

void Param::Clear() {
  value_ = rtl::Variant::Null();
  bound_ = true;
}

// The getters convert the stored value and ignore type_, so they can differ from what BindValue
// sends.
std::string Param::AsString() const { return IsNull() ? std::string() : value_.AsString(); }
int32_t Param::AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
double Param::AsFloat() const { return IsNull() ? 0 : value_.AsDouble(); }
rtl::DateTime Param::AsDateTime() const { return IsNull() ? rtl::DateTime{} : value_.AsDateTime(); }
bool Param::AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }

void Param::SetAsString(std::string v) { Set(FieldType::String, rtl::Variant(std::move(v))); }
void Param::SetAsInteger(int32_t v) { Set(FieldType::Integer, rtl::Variant(v)); }
void Param::SetAsSmallInt(int16_t v) { Set(FieldType::Smallint, rtl::Variant::Smallint(v)); }
void Param::SetAsLargeInt(int64_t v) { Set(FieldType::Largeint, rtl::Variant(v)); }
void Param::SetAsFloat(double v) { Set(FieldType::Float, rtl::Variant(v)); }
void Param::SetAsCurrency(rtl::Currency v) { Set(FieldType::Currency, rtl::Variant(v)); }
void Param::SetAsDateTime(rtl::DateTime v) { Set(FieldType::DateTime, rtl::Variant(v)); }
void Param::SetAsDate(rtl::DateTime v) { Set(FieldType::Date, rtl::Variant(rtl::DateOf(v))); }
void Param::SetAsTime(rtl::DateTime v) { Set(FieldType::Time, rtl::Variant(rtl::TimeOf(v))); }
void Param::SetAsBoolean(bool v) { Set(FieldType::Boolean, rtl::Variant(v)); }
void Param::SetAsBlob(std::string bytes) { Set(FieldType::Blob, rtl::Variant::AnsiString(std::move(bytes))); }
void Param::SetAsMemo(std::string text) { Set(FieldType::Memo, rtl::Variant::AnsiString(std::move(text))); }

void Param::AssignFieldValue(const Field& field, const rtl::Variant& value) {
  FieldType t = field.DataType();
  // The original binds a field's value by the field's type, with Currency
  // fields (doubles) as currency and AutoInc as integers.
  if (t == FieldType::AutoInc) t = FieldType::Integer;
  type_ = t;
  value_ = value.IsNullOrEmpty() ? rtl::Variant::Null() : value;
  bound_ = true;
}

void Param::Assign(const Param& other) {
  type_ = other.type_;
  direction_ = other.direction_;
  value_ = other.value_;
  bound_ = other.bound_;
}

rtl::Variant Param::BindValue() const {
  if (IsNull()) return rtl::Variant::Null();
  switch (type_) {
    case FieldType::Unknown: case FieldType::Variant: return value_;
    case FieldType::String: case FieldType::FixedChar: case FieldType::WideString: case FieldType::Memo:
    case FieldType::FmtMemo: case FieldType::Guid: case FieldType::OraClob:
      // Text is sent as it stands; an Integer 5 in a String param becomes "5".
      return value_.IsString() ? value_ : rtl::Variant(value_.AsString());
    default:
      return ValueForFieldType(value_, type_);
  }
}

Param& Params::operator[](int index) {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  return *items_[index];
}

const Param& Params::operator[](int index) const {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  return *items_[index];
}

Param* Params::FindParam(std::string_view name) {
  // Add does not look for duplicates, so of two params with the same name the first is found.
  for (auto& p : items_)
    if (rtl::SameText(p->Name(), name)) return p.get();
  return nullptr;
}

Param& Params::ParamByName(std::string_view name) {
  if (Param* p = FindParam(name)) return *p;
  // The owner's name is read through the pointer at this moment, so the pointed-to string must
  // outlive the list.
  throw NamedError(owner_name_ ? *owner_name_ : std::string(), fmt::format("Parameter '{}' not found", name));
}

Param& Params::Add(std::string name) {
  items_.push_back(std::make_unique<Param>(std::move(name)));
  return *items_.back();
}

void Params::Rebuild(const std::vector<std::string>& names) {
  // The old params stay alive here while Add fills items_ with new ones, which copy their state
  // but take the spelling of the new text.
  std::vector<std::unique_ptr<Param>> old = std::move(items_);
  items_.clear();
  for (const auto& n : names) {
    Param& p = Add(n);
    for (const auto& o : old)
      if (rtl::SameText(o->Name(), n)) {
        p.Assign(*o);
        break;
      }
  }
}

// Direction and bound state come over too; a param with no namesake in other keeps what it has.
void Params::AssignValues(const Params& other) {
  for (auto& p : items_)
    for (const auto& o : other.items_)
      if (rtl::SameText(o->Name(), p->Name())) {
        p->Assign(*o);
        break;
      }
}

}  // namespace data
