/*
 * Converts a tagged value to text, numbers, booleans, dates and currency, and compares such
 * values. Each conversion switches on the tag, which also says where the value lives: int_ for
 * ordinals and scaled currency, real_ for floating kinds and dates, text_ for strings. The inline
 * accessors in the header return their own type directly and call the Converted methods for the
 * rest. Conversions with no answer end in Refuse, and VarEquals builds on the same conversions, so
 * its errors come from there too.
 */
#include "platform/rtl/variant.h"

#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace rtl {
namespace {

// Being noreturn lets a case end in this call without a break or return, and lets callers treat
// their variables as set afterwards.
[[noreturn]] void Refuse(VarType from, VarType to) {
  throw EConvertError(
      fmt::format("Could not convert variant of type ({}) into type ({})", VarTypeName(from), VarTypeName(to)));
}

bool IsIntegerKind(VarType t) {
  switch (t) {
    case VarType::Smallint: case VarType::Integer: case VarType::ShortInt: case VarType::Byte:
    case VarType::Word: case VarType::LongWord: case VarType::Int64:
      return true;
    default:
      return false;
  }
}

// Boolean text as the original runtime reads it: its own words, any case.
bool TryBoolText(std::string_view s, bool& out) {
  // Surrounding blanks are dropped, so " true " counts. On failure out is left unset and callers
  // must not read it.
  std::string t = Trim(s);
  if (SameText(t, "True")) { out = true; return true; }
  if (SameText(t, "False")) { out = false; return true; }
  return false;
}

}  // namespace

// Keeps the amount as an integer count of ten-thousandths: 2.5 is stored as 25000.
Variant::Variant(Currency c) : type_(VarType::Currency), int_(c.Scaled()) {}
// A null pointer becomes empty text, since std::string may not be built from null.
Variant::Variant(const char* s) : type_(VarType::UString), text_(s ? s : "") {}

// These factories let a public constructor fill the right storage and then replace only the tag.
// The braces pick the overload and reject a narrowing conversion.
Variant Variant::Smallint(int16_t i) { Variant v(int32_t{i}); v.type_ = VarType::Smallint; return v; }
// Widening is exact but exposes the float's error: 0.1f is held as about 0.10000000149.
Variant Variant::Single(float f) { Variant v(static_cast<double>(f)); v.type_ = VarType::Single; return v; }
Variant Variant::ShortInt(int8_t i) { Variant v(int32_t{i}); v.type_ = VarType::ShortInt; return v; }
Variant Variant::Byte(uint8_t i) { Variant v(int32_t{i}); v.type_ = VarType::Byte; return v; }
Variant Variant::Word(uint16_t i) { Variant v(int32_t{i}); v.type_ = VarType::Word; return v; }
// Goes through 64 bits because 4000000000 does not fit int32_t and must stay positive.
Variant Variant::LongWord(uint32_t i) { Variant v(int64_t{i}); v.type_ = VarType::LongWord; return v; }
Variant Variant::AnsiString(std::string s) { Variant v(std::move(s)); v.type_ = VarType::String; return v; }
Variant Variant::OleStr(std::string s) { Variant v(std::move(s)); v.type_ = VarType::OleStr; return v; }


bool Variant::IsOrdinal() const { return IsIntegerKind(type_) || type_ == VarType::Boolean; }

// Date is left out although it is stored as a double.
bool Variant::IsNumeric() const {
  return IsOrdinal() || type_ == VarType::Single || type_ == VarType::Double || type_ == VarType::Currency;
}


std::string Variant::ConvertedString() const {
  switch (type_) {
    case VarType::Empty:
    case VarType::Null:
      return {};
    case VarType::Boolean:
      return int_ ? "True" : "False";
    case VarType::Single:
      // Seven digits turn the widened 0.1f back into 0.1 instead of showing its binary error.
      return FloatToStrGeneral(real_, 7);  // the digits a float really has
    case VarType::Double:
      return FloatToStr(real_);
    case VarType::Currency: {
      std::string s = Currency::FromScaled(int_).ToString();
      // ToString writes a point, so a scaled value of -1 goes from "-0.0001" to "-0,0001" when the
      // settings use a comma.
      for (char& c : s)
        if (c == '.') c = DefaultFormatSettings().decimal_separator;
      return s;
    }
    case VarType::Date:
      return DateTimeToStr(DateTime{real_});
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr:
      return text_;
    default:
      return IntToStr(int_);
  }
}

int64_t Variant::AsInt64() const {
  auto rounded = [&](double d) {
    // The limit sits just under 2^63, about 9.223e18, beyond which the result would not fit.
    // Writing the test negated also refuses NaN, for which every ordered comparison is false.
    if (!(std::fabs(d) < 9.2e18)) Refuse(type_, VarType::Int64);
    return Round(d);
  };
  switch (type_) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
      Refuse(type_, VarType::Int64);
    case VarType::Boolean:
      return int_ ? -1 : 0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      return rounded(real_);
    case VarType::Currency: {
      // Banker's rounding of the exact amount, as for doubles.
      int64_t q = int_ / 10000, r = int_ % 10000;
      // Division truncates toward zero and the remainder keeps the sign, so each sign has its own
      // line. 25000 gives q 2, r 5000 and stays 2; 35000 gives q 3 and becomes 4; -35000 gives q
      // -3, r -5000 and becomes -4.
      if (r > 5000 || (r == 5000 && q % 2 != 0)) ++q;
      if (r < -5000 || (r == -5000 && q % 2 != 0)) --q;
      return q;
    }
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr: {
      int64_t i;
      // Integers are tried first because a double holds only 53 bits and would lose digits of long
      // ones. "12,5" fails here, parses as 12.5 and rounds to 12; the Boolean words come last.
      if (TryStrToInt(text_, i)) return i;
      double d;
      if (TryStrToFloat(text_, d) && std::fabs(d) < 9.2e18) return Round(d);
      bool b;
      if (TryBoolText(text_, b)) return b ? -1 : 0;
      Refuse(type_, VarType::Int64);
    }
    default:
      return int_;
  }
}

int32_t Variant::ConvertedInteger() const {
  int64_t v;
  // Catches the Int64 refusal only to raise it again with Integer as the target, the type the
  // caller asked for.
  try {
    v = AsInt64();
  } catch (const EConvertError&) {
    Refuse(type_, VarType::Integer);
  }
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    Refuse(type_, VarType::Integer);
  return static_cast<int32_t>(v);
}

double Variant::ConvertedDouble() const {
  switch (type_) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
      Refuse(type_, VarType::Double);
    case VarType::Boolean:
      return int_ ? -1.0 : 0.0;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      return real_;
    case VarType::Currency:
      return Currency::FromScaled(int_).ToDouble();
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr: {
      double d;
      if (TryStrToFloat(text_, d)) return d;
      bool b;
      if (TryBoolText(text_, b)) return b ? -1.0 : 0.0;
      Refuse(type_, VarType::Double);
    }
    default:
      // Above 2^53 in magnitude, neighbouring integers can give the same double.
      return static_cast<double>(int_);
  }
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case VarType::Empty:
      return false;
    case VarType::Null:
      Refuse(type_, VarType::Boolean);
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      // Tests the value unrounded, so 0.4 is true although AsInt64 gives 0 for it.
      return real_ != 0;
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr: {
      bool b;
      if (TryBoolText(text_, b)) return b;
      double d;
      if (TryStrToFloat(text_, d)) return d != 0;
      Refuse(type_, VarType::Boolean);
    }
    default:
      // Currency lands here too, and its scaled form makes even 0.0001 true.
      return int_ != 0;
  }
}

DateTime Variant::ConvertedDateTime() const {
  switch (type_) {
    case VarType::Empty:
      return DateTime{};
    case VarType::Null:
    case VarType::Boolean:
      Refuse(type_, VarType::Date);
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      return DateTime{real_};
    case VarType::Currency:
      return DateTime{Currency::FromScaled(int_).ToDouble()};
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr: {
      DateTime dt;
      // Text is read only as a date; there is no second attempt to read it as a day number.
      if (TryStrToDateTime(text_, dt)) return dt;
      Refuse(type_, VarType::Date);
    }
    default:
      return DateTime{static_cast<double>(int_)};
  }
}

Currency Variant::AsCurrency() const {
  auto from_double = [&](double d) {
    try {
      // An amount that Currency rejects is reported with this variant's own type in the message.
      return Currency::FromDouble(d);
    } catch (const EConvertError&) {
      Refuse(type_, VarType::Currency);
    }
  };
  switch (type_) {
    case VarType::Empty:
      return Currency();
    case VarType::Null:
      Refuse(type_, VarType::Currency);
    case VarType::Currency:
      return Currency::FromScaled(int_);
    case VarType::Boolean:
      // True is -1 here as well, which is -10000 once scaled.
      return Currency::FromScaled(int_ ? -10000 : 0);
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      return from_double(real_);
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr: {
      double d;
      // Only numeric text is accepted; the words True and False are refused, unlike in AsInt64 and
      // AsDouble.
      if (TryStrToFloat(text_, d)) return from_double(d);
      Refuse(type_, VarType::Currency);
    }
    default: {
      int64_t scaled;
      // Scaling overflows for integers above 922337203685477, so those are refused instead of
      // wrapping.
      if (__builtin_mul_overflow(int_, int64_t{10000}, &scaled)) Refuse(type_, VarType::Currency);
      return Currency::FromScaled(scaled);
    }
  }
}

bool Variant::operator==(const Variant& o) const {
  // With equal tags both sides use the same union member, so the cases below never read the
  // inactive one.
  if (type_ != o.type_) return false;
  switch (type_) {
    case VarType::Empty:
    case VarType::Null:
      return true;
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
      return real_ == o.real_;
    case VarType::String:
    case VarType::UString:
    case VarType::OleStr:
      return text_ == o.text_;
    default:
      return int_ == o.int_;
  }
}

bool VarEquals(const Variant& a, const Variant& b) {
  // Null is settled first because the numeric, Boolean and date conversions below would throw for
  // it.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  if (a.IsString() && b.IsString()) return a.AsString() == b.AsString();
  if (a.IsEmpty() || b.IsEmpty()) {
    const Variant& outro = a.IsEmpty() ? b : a;
    if (outro.IsEmpty()) return true;
    // Empty beside False or a zero date is therefore equal, as both convert to 0.
    return outro.IsString() ? outro.AsString().empty() : outro.AsDouble() == 0;
  }
  const bool texto = a.IsString() || b.IsString();
  // Two texts have already returned, so at most one side is text here. With no text at all this is
  // simply b.
  const Variant& valor = a.IsString() ? b : a;  // the one that is not a text, when one is
  // Boolean reading applies beside a text or another Boolean. True against the integer 1 skips
  // this and compares -1 with 1 below, giving false.
  if (valor.Type() == VarType::Boolean && (texto || (a.Type() == b.Type()))) return a.AsBoolean() == b.AsBoolean();
  if (texto && valor.Type() == VarType::Date) return a.AsDateTime() == b.AsDateTime();
  // Compared as integers, because two large Int64 values could become equal as doubles.
  if (a.IsOrdinal() && b.IsOrdinal()) return a.AsInt64() == b.AsInt64();
  return a.AsDouble() == b.AsDouble();
}

std::string VarTypeName(VarType t) {
  switch (t) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Smallint: return "Smallint";
    case VarType::Integer: return "Integer";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::OleStr: return "OleStr";
    case VarType::Boolean: return "Boolean";
    case VarType::ShortInt: return "ShortInt";
    case VarType::Byte: return "Byte";
    case VarType::Word: return "Word";
    case VarType::LongWord: return "LongWord";
    case VarType::Int64: return "Int64";
    case VarType::String: return "String";
    case VarType::UString: return "UnicodeString";
  }
  // Reached by a tag outside the enumeration: 0x0009 gives "$0009".
  return fmt::format("${:04X}", static_cast<unsigned>(t));
}

}  // namespace rtl
