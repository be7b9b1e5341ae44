// Params of a statement: named values bound when the statement runs.
//
// A param is typed by the first As... setter or by the variant given to
// SetValue (when it has no type yet). A param that was never given a value
// refuses to run ("No value for parameter 'X'"); Clear() or a Null value
// binds SQL NULL.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/field_type.h"
#include "platform/rtl/variant.h"

namespace data {

class Field;

enum class ParamDirection { Unknown, Input, Output, InputOutput, Result };

class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return type_; }
  void SetDataType(FieldType t) { type_ = t; }
  ParamDirection Direction() const { return direction_; }
  void SetDirection(ParamDirection d) { direction_ = d; }
  bool Bound() const { return bound_; }
  void SetBound(bool b) { bound_ = b; }

  const rtl::Variant& Value() const { return value_; }
  void SetValue(const rtl::Variant& v);
  bool IsNull() const { return value_.IsNullOrEmpty(); }
  void Clear();  // Null, keeping the type; counts as a value

  std::string AsString() const;  // "" when null
  int32_t AsInteger() const;     // 0 when null
  double AsFloat() const;
  rtl::DateTime AsDateTime() const;
  bool AsBoolean() const;
  void SetAsString(std::string v);
  void SetAsInteger(int32_t v);
  void SetAsSmallInt(int16_t v);
  void SetAsLargeInt(int64_t v);
  void SetAsFloat(double v);
  void SetAsCurrency(rtl::Currency v);
  void SetAsDateTime(rtl::DateTime v);
  void SetAsDate(rtl::DateTime v);
  void SetAsTime(rtl::DateTime v);
  void SetAsBoolean(bool v);
  void SetAsBlob(std::string bytes);
  void SetAsMemo(std::string text);

  // Type and value from a field (the update statements' :X and :OLD_X).
  void AssignFieldValue(const Field& field, const rtl::Variant& value);
  void Assign(const Param& other);  // everything but the name

  // The value converted to the param's type, as it is bound. Throws
  // EConvertError when it cannot be.
  rtl::Variant BindValue() const;

 private:
  void Set(FieldType t, rtl::Variant v);

  std::string name_;
  FieldType type_ = FieldType::Unknown;
  ParamDirection direction_ = ParamDirection::Unknown;
  rtl::Variant value_ = rtl::Variant::Null();
  bool bound_ = false;
};

class Params {
 public:
  Params() = default;
  Params(const Params&) = delete;
  Params& operator=(const Params&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  Param& operator[](int index);  // throws rtl::Exception out of range
  const Param& operator[](int index) const;
  Param* FindParam(std::string_view name);  // case-insensitive; nullptr when absent
  // Throws EDatabaseError "Parameter 'X' not found" (prefixed by the owner's name).
  Param& ParamByName(std::string_view name);

  // Replaces the list with params of these names, keeping the type and value
  // of every old param whose name matches.
  void Rebuild(const std::vector<std::string>& names);
  void Clear() { items_.clear(); }
  Param& Add(std::string name);
  // Copies type and value from the params of `other` that have the same names.
  void AssignValues(const Params& other);

  // Names the owner in error messages ("Q_Dados: Parameter 'X' not found").
  void SetOwnerName(const std::string* name) { owner_name_ = name; }

 private:
  std::vector<std::unique_ptr<Param>> items_;
  const std::string* owner_name_ = nullptr;
};

FieldType FieldTypeForVariant(rtl::VarType);

}  // namespace data
