/*
 * Maps PostgreSQL columns to field types and converts values into the variant type each field type
 * holds. A column's OID and modifier go through ColumnTypeFromServer to decide its type; its
 * values then go through ValueForFieldType, which tries the server's own text forms before the
 * library's conversions and throws through CannotHold when number text cannot be read or a number
 * does not fit. HeldType gives the outcome of that conversion as a type alone, so the two switches
 * must change together.
 */
#include "platform/data/field_type.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace data {

std::string FieldTypeName(FieldType t) {
  // Indexed by the enum's ordinal, so the names must stay in the enum's order: Largeint is 25 and
  // takes the entry at index 25. A value cast from an integer outside 0 to 37 gives "Unknown".
  static const char* const kNames[] = {
      "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date",
      "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle",
      "DBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString", "Largeint", "ADT", "Array", "Reference",
      "DataSet", "OraBlob", "OraClob", "Variant", "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd"};
  int i = static_cast<int>(t);
  if (i < 0 || i >= static_cast<int>(std::size(kNames))) return "Unknown";
  return kNames[i];
}

bool IsStringType(FieldType t) {
  return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString || t == FieldType::Guid;
}

bool IsIntegerType(FieldType t) {
  return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word || t == FieldType::AutoInc ||
         t == FieldType::Largeint;
}

bool IsFloatType(FieldType t) { return t == FieldType::Float || t == FieldType::Currency; }

bool IsExactType(FieldType t) { return t == FieldType::BCD || t == FieldType::FMTBcd; }

bool IsDateTimeType(FieldType t) {
  return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime || t == FieldType::TimeStamp;
}

// Text blobs such as Memo and OraClob count too; ParadoxOle and DBaseOle do not.
bool IsBlobType(FieldType t) {
  switch (t) {
    case FieldType::Blob: case FieldType::Memo: case FieldType::Graphic: case FieldType::FmtMemo:
    case FieldType::TypedBinary: case FieldType::OraBlob: case FieldType::OraClob: case FieldType::Bytes:
    case FieldType::VarBytes:
      return true;
    default:
      return false;
  }
}

namespace {

// PostgreSQL type OIDs (pg_type.dat); fixed since the first releases.
enum : uint32_t {
  kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26,
  kFloat4 = 700, kFloat8 = 701, kMoney = 790, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
  kTimestamp = 1114, kTimestamptz = 1184, kTimetz = 1266, kNumeric = 1700, kUuid = 2950,
};

// PostgreSQL adds this header length to the declared length, or to the packed precision and scale,
// in a type modifier.
constexpr int32_t kVarHeader = 4;

// varchar(40) arrives with modifier 44 and gives size 40; -1, meaning no declared length, gives 0.
ColumnType Text(int32_t typmod) { return {FieldType::String, typmod >= kVarHeader ? typmod - kVarHeader : 0, 0}; }

}  // namespace

ColumnType ColumnTypeFromServer(uint32_t oid, int32_t typmod) {
  switch (oid) {
    case kBool: return {FieldType::Boolean, 0, 0};
    case kBytea: return {FieldType::Blob, 0, 0};
    case kInt8: return {FieldType::Float, 0, 0};
    case kInt2: return {FieldType::Smallint, 0, 0};
    case kInt4: case kOid: return {FieldType::Integer, 0, 0};
    case kFloat4: case kFloat8: return {FieldType::Float, 0, 0};
    case kMoney: return {FieldType::Currency, 0, 0};
    case kDate: return {FieldType::Date, 0, 0};
    case kTime: case kTimetz: return {FieldType::Time, 0, 0};
    case kTimestamp: case kTimestamptz: return {FieldType::DateTime, 0, 0};
    // The text form of a uuid is 32 hex digits and 4 hyphens.
    case kUuid: return {FieldType::String, 36, 0};
    case kChar: return {FieldType::String, 1, 0};
    case kName: return {FieldType::String, 63, 0};
    case kNumeric: {
      if (typmod < kVarHeader) return {FieldType::Float, 0, 0};
      // Once the header is taken off, precision sits in the upper 16 bits and scale in the lower:
      // numeric(12,3) arrives as 786439, and 786435 splits into 12 and 3.
      int precision = ((typmod - kVarHeader) >> 16) & 0xFFFF;
      int scale = (typmod - kVarHeader) & 0xFFFF;
      // Nine digits reach 999999999, which fits in 32 bits; ten may not, so numeric(10,0) becomes
      // Float.
      if (scale == 0 && precision <= 9) return {FieldType::Integer, 0, precision};
      return {FieldType::Float, 0, precision};
    }
    case kText: case kVarchar: case kBpchar:
    default:
      return Text(typmod);
  }
}

namespace {

// The server's text form of numbers: '.' as the point, whatever the settings say.
bool ParseServerDouble(std::string_view s, double& out) {
  std::string t = rtl::Trim(s);
  // strtod stops at the end of an empty string at once, so without this test blank text would pass
  // as a number.
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  // The whole text must be consumed: "12,5" stops at the comma and is refused, which leaves it to
  // the caller's next attempt.
  return end && *end == '\0';
}

// Reads exactly n decimal digits from pos. ok is only ever cleared here, so a caller can run
// several reads on one flag and test it once; a short text or a non-digit clears it and yields 0.
int Digits(std::string_view s, size_t pos, size_t n, bool& ok) {
  int v = 0;
  if (pos + n > s.size()) { ok = false; return 0; }
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') { ok = false; return 0; }
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// "yyyy-mm-dd[ hh:nn:ss[.fff]]" or "hh:nn:ss".
bool ParseServerDateTime(std::string_view s, rtl::DateTime& out) {
  bool ok = true;
  size_t p = 0;
  rtl::DateTime date{0};
  // Without a date part, p stays 0 and date stays day 0, so "10:20:30" is read from the start as a
  // time alone.
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
    int y = Digits(s, 0, 4, ok), m = Digits(s, 5, 2, ok), d = Digits(s, 8, 2, ok);
    if (!ok || !rtl::TryEncodeDate(y, m, d, date)) return false;
    p = 10;
    while (p < s.size() && (s[p] == ' ' || s[p] == 'T')) ++p;
    if (p >= s.size()) { out = date; return true; }
  }
  if (s.size() < p + 8 || s[p + 2] != ':' || s[p + 5] != ':') return false;
  int h = Digits(s, p, 2, ok), n = Digits(s, p + 3, 2, ok), sec = Digits(s, p + 6, 2, ok);
  int ms = 0;
  size_t q = p + 8;
  if (q < s.size() && s[q] == '.') {
    // Each digit weighs a tenth of the one before, and integer division takes the weight to 0
    // after three digits: ".5" gives 500 and ".123456" gives 123.
    int scale = 100;
    for (++q; q < s.size() && s[q] >= '0' && s[q] <= '9'; ++q, scale /= 10) ms += (s[q] - '0') * scale;
  }
  rtl::DateTime time;
  if (!ok || !rtl::TryEncodeTime(h, n, sec, ms > 999 ? 999 : ms, time)) return false;
  // The time is the fraction of a day and counts by its magnitude even before day 0, so there it
  // is subtracted: day -2 at 06:00 is -2.25, not -1.75.
  out = rtl::DateTime{date.value + (date.value < 0 ? -time.value : time.value)};
  return true;
}

[[noreturn]] void CannotHold(const rtl::Variant& v, FieldType t) {
  throw rtl::EConvertError(fmt::format("Could not convert variant of type ({}) into type ({})",
                                       rtl::VarTypeName(v.Type()), FieldTypeName(t)));
}

double AsDouble(const rtl::Variant& v, FieldType t) {
  if (v.IsString()) {
    double d;
    // The server form comes first so that "12.5" reads the same under any format settings; only
    // text it refuses goes to TryStrToFloat.
    if (ParseServerDouble(v.AsString(), d)) return d;
    if (rtl::TryStrToFloat(v.AsString(), d)) return d;
    CannotHold(v, t);
  }
  return v.AsDouble();
}

int64_t AsInt64(const rtl::Variant& v, FieldType t) {
  if (v.IsString() || v.Type() == rtl::VarType::Double || v.Type() == rtl::VarType::Single ||
      v.Type() == rtl::VarType::Currency) {
    double d = AsDouble(v, t);
    // The limit lies just under 2^63, about 9.223e18, so the rounded result fits. The finite test
    // is needed because strtod accepts "nan", and a NaN would pass the comparison.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) CannotHold(v, t);
    return rtl::Round(d);
  }
  return v.AsInt64();
}

}  // namespace

// Empty stands for no fixed type. Nulls are outside this mapping: ValueForFieldType gives Null
// whatever the field type.
rtl::VarType HeldType(FieldType t) {
  using rtl::VarType;
  switch (t) {
    case FieldType::Smallint: return VarType::Smallint;
    case FieldType::Integer: case FieldType::AutoInc: return VarType::Integer;
    case FieldType::Word: return VarType::Word;
    case FieldType::Largeint: return VarType::Int64;
    case FieldType::Float: case FieldType::Currency: return VarType::Double;
    case FieldType::BCD: case FieldType::FMTBcd: return VarType::Currency;
    case FieldType::Boolean: return VarType::Boolean;
    case FieldType::Date: case FieldType::Time: case FieldType::DateTime: case FieldType::TimeStamp:
      return VarType::Date;
    case FieldType::Unknown: case FieldType::Variant: return VarType::Empty;
    default: return VarType::String;
  }
}

rtl::Variant ValueForFieldType(const rtl::Variant& v, FieldType t) {
  using rtl::Variant;
  using rtl::VarType;
  if (v.IsNullOrEmpty()) return Variant::Null();
  switch (t) {
    case FieldType::Smallint: {
      int64_t i = AsInt64(v, t);
      // The range is checked on the 64-bit value before narrowing, since the cast would wrap:
      // 70000 would become 4464.
      if (i < INT16_MIN || i > INT16_MAX) CannotHold(v, t);
      return Variant::Smallint(static_cast<int16_t>(i));
    }
    case FieldType::Integer: case FieldType::AutoInc: {
      int64_t i = AsInt64(v, t);
      if (i < INT32_MIN || i > INT32_MAX) CannotHold(v, t);
      return Variant(static_cast<int32_t>(i));
    }
    case FieldType::Word: {
      int64_t i = AsInt64(v, t);
      if (i < 0 || i > UINT16_MAX) CannotHold(v, t);
      return Variant::Word(static_cast<uint16_t>(i));
    }
    case FieldType::Largeint:
      return Variant(AsInt64(v, t));
    case FieldType::Float: case FieldType::Currency:
      if (v.Type() == VarType::Double) return v;
      return Variant(AsDouble(v, t));
    case FieldType::BCD: case FieldType::FMTBcd:
      if (v.Type() == VarType::Currency) return v;
      return Variant(rtl::Currency::FromDouble(AsDouble(v, t)));
    case FieldType::Boolean:
      // The server writes booleans as t or f. Other text, including "T", falls to the variant's
      // own conversion.
      if (v.IsString()) {
        std::string s = rtl::Trim(v.AsString());
        if (s == "t" || s == "true") return Variant(true);
        if (s == "f" || s == "false") return Variant(false);
      }
      return Variant(v.AsBoolean());
    case FieldType::Date: case FieldType::Time: case FieldType::DateTime: case FieldType::TimeStamp: {
      rtl::DateTime d;
      if (v.IsString()) {
        // Text that is not in the server's form is left to the variant's own conversion.
        if (!ParseServerDateTime(rtl::Trim(v.AsString()), d)) d = v.AsDateTime();
      } else {
        d = v.AsDateTime();
      }
      // A Date field keeps the day alone, so 2024-03-01 10:20:30 is stored as 2024-03-01.
      if (t == FieldType::Date) d = rtl::DateOf(d);
      if (t == FieldType::Time) d = rtl::TimeOf(d);
      return Variant(d);
    }
    case FieldType::Unknown: case FieldType::Variant:
      return v;
    default:
      // Strings, memos and bytes.
      if (v.Type() == VarType::String) return v;
      return Variant::AnsiString(v.AsString());
  }
}

}  // namespace data
