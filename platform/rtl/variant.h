// Variant: a tagged value with the type tags of the original runtime, and
// its conversions. Every string kind holds UTF-8 text; the tag only records
// which kind it was (8-bit, UTF-16, OLE).
//
// Conversions follow the original runtime: Empty converts to 0 / "" / false;
// Null has text "" but refuses every other conversion; numeric strings
// convert with the settings' decimal separator; Boolean True is -1 as a
// number; doubles become integers by banker's rounding. A refused conversion
// throws EConvertError "Could not convert variant of type (X) into type (Y)".
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

namespace rtl {

enum class VarType : uint16_t {
  Empty = 0x0000,
  Null = 0x0001,
  Smallint = 0x0002,
  Integer = 0x0003,
  Single = 0x0004,
  Double = 0x0005,
  Currency = 0x0006,
  Date = 0x0007,
  OleStr = 0x0008,
  Boolean = 0x000B,
  ShortInt = 0x0010,
  Byte = 0x0011,
  Word = 0x0012,
  LongWord = 0x0013,
  Int64 = 0x0014,
  String = 0x0100,
  UString = 0x0102,
};

class Variant {
 public:
  // The small ones inline: datasets make and test thousands of them a row.
  Variant() = default;  // Empty
  static Variant Null() {
    Variant v;
    v.type_ = VarType::Null;
    return v;
  }

  Variant(bool b) : type_(VarType::Boolean), int_(b ? 1 : 0) {}
  Variant(int32_t i) : type_(VarType::Integer), int_(i) {}
  Variant(int64_t i) : type_(VarType::Int64), int_(i) {}
  Variant(double d) : type_(VarType::Double), real_(d) {}
  Variant(Currency);
  Variant(DateTime d) : type_(VarType::Date), real_(d.value) {}
  Variant(std::string s) : type_(VarType::UString), text_(std::move(s)) {}
  Variant(const char*);  // UString

  static Variant Smallint(int16_t);
  static Variant Single(float);
  static Variant ShortInt(int8_t);
  static Variant Byte(uint8_t);
  static Variant Word(uint16_t);
  static Variant LongWord(uint32_t);
  static Variant AnsiString(std::string);  // String
  // The same from bytes, copied straight into place (result cells).
  static Variant AnsiString(const char* data, size_t size) { return Variant(VarType::String, data, size); }
  static Variant OleStr(std::string);

  VarType Type() const { return type_; }
  bool IsNull() const { return type_ == VarType::Null; }  // Null only
  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsNullOrEmpty() const { return IsNull() || IsEmpty(); }
  bool IsNumeric() const;  // ordinal or Single, Double, Currency
  bool IsOrdinal() const;  // the integer kinds and Boolean
  bool IsString() const {
    return type_ == VarType::String || type_ == VarType::UString || type_ == VarType::OleStr;
  }

  // Null and Empty give ""; numbers through FloatToStr / IntToStr with the
  // settings' separator (Single at 7 digits); Date as DateTimeToStr;
  // Boolean "True" / "False".
  std::string AsString() const { return IsString() ? text_ : ConvertedString(); }
  int64_t AsInt64() const;
  // Also refuses values outside 32 bits.
  int32_t AsInteger() const { return type_ == VarType::Integer ? static_cast<int32_t>(int_) : ConvertedInteger(); }
  double AsDouble() const { return type_ == VarType::Double ? real_ : ConvertedDouble(); }
  // Numbers: not zero; strings: "True"/"False" in any case, or a number.
  bool AsBoolean() const;
  // Numbers as days; strings through StrToDateTime. Boolean is refused.
  DateTime AsDateTime() const { return type_ == VarType::Date ? DateTime{real_} : ConvertedDateTime(); }
  Currency AsCurrency() const;

  bool operator==(const Variant&) const;  // same type and value

 private:
  // The conversions from the other types (the As... above read their own
  // type in place).
  std::string ConvertedString() const;
  int32_t ConvertedInteger() const;
  double ConvertedDouble() const;
  DateTime ConvertedDateTime() const;
  Variant(VarType type, const char* data, size_t size) : type_(type), text_(data, size) {}

  VarType type_ = VarType::Empty;
  union {
    int64_t int_ = 0;  // ordinals, Boolean (0/1), Currency (scaled)
    double real_;      // Single, Double, Date
  };
  std::string text_;   // string kinds
};

// The runtime's variant "=" (not operator==, which asks for the same type):
// Null equals only Null; texts compare exactly (case counts); Empty is ""
// beside a text and 0 beside anything else; beside a Boolean a text is read
// as a Boolean, beside a date as a date, beside any other number as a
// number; numbers compare by value whatever their kinds (Boolean True is
// -1, a date its day number). A text that does not convert throws
// EConvertError: such values cannot be compared.
bool VarEquals(const Variant& a, const Variant& b);

// "Empty", "Null", "Smallint", "Integer", "Single", "Double", "Currency",
// "Date", "OleStr", "Boolean", "ShortInt", "Byte", "Word", "LongWord",
// "Int64", "String", "UnicodeString".
std::string VarTypeName(VarType);

}  // namespace rtl
