// Conversions between rtl::Variant and PostgreSQL's text forms, for binds
// and for result cells. Pure functions, no server: the session calls them.
//
// Binds: numbers, dates and booleans travel typed; text (and null) travels
// untyped (OID 0) so the server infers the column's type, and once the
// prepared statement says what it inferred, text bound to a number or a date
// is read as Oracle would under the session's national-language settings:
// "1.234,5" is 1234.5, "31/01/2024 10:30:00" a date. Empty text is null.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/variant.h"

namespace db {

using Oid = unsigned int;

// Built-in type OIDs the session deals with.
namespace pg_type {
constexpr Oid kBool = 16, kBytea = 17, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23,
              kText = 25, kOid = 26, kFloat4 = 700, kFloat8 = 701, kUnknown = 705,
              kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
              kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700;
}

// How a value of a type is read and written.
enum class TypeClass { Text, Integer, BigInt, Numeric, Float, Bool, Timestamp, Date, Time, Bytea };

// The class of a built-in type OID (domains must be resolved to their base
// type first); anything unknown reads as Text.
TypeClass ClassOf(Oid type);

// A bind as it goes to the server: its type (0 lets the server infer it) and
// its text, or nullopt for null.
struct BindValue {
  Oid type = 0;
  std::optional<std::string> text;
  bool binary = false;  // bytes sent as they are (bytea)
};

// The typed form of a value: Integer kinds as int4 (Int64, LongWord as int8),
// Single/Double/Currency as numeric, Date as timestamp, Boolean as bool;
// strings untyped with their text (empty text is null); Null and Empty null.
BindValue ToBind(const rtl::Variant& v);

// Text of an untyped bind once the server has said which type it takes:
// numbers and dates under the Oracle reading above, bytea as raw bytes.
// Throws db::ServerError "ORA-01722: invalid number" or "ORA-01861: literal
// does not match format string" for text that is not one; the message never
// repeats the text.
BindValue AdaptTextBind(BindValue bind, TypeClass target);

// Oracle number text under NLS_NUMERIC_CHARACTERS ",.": optional blanks and
// sign, digits with '.' grouping thousands (groups of three only), ',' for
// the decimals, optional exponent. Returns PostgreSQL numeric text or nullopt.
std::optional<std::string> ParseOracleNumber(std::string_view text);

// "dd/mm/yyyy[ hh24:mi[:ss]]" (one or two digits for day, month, hour;
// four for the year) to "yyyy-mm-dd hh:mi:ss", or nullopt.
std::optional<std::string> ParseOracleDate(std::string_view text);

// A result cell in PostgreSQL's text output (DateStyle ISO) to a Variant:
// int2/int4 Integer; int8 and oid Int64; numeric with scale 0 (typmod, up to
// 18 digits) Int64, with scale 1..4 (up to 14 integer digits) Currency, else
// Double; float Double; bool Boolean; timestamp, date, time (and oracle.date)
// Date; bytea String with the raw bytes; everything else UString.
// Throws rtl::EConvertError on text the type never produces.
rtl::Variant FromText(std::string_view text, Oid type, int typmod);

// A result cell read straight into the Variant type the caller keeps it in,
// with no value of FromText's type in between: text as String or UString;
// a number of any numeric type as Smallint, Integer or Int64 (when its text
// is a whole number in range), Double or Currency; a timestamp or date as
// Date; a boolean as Boolean. Empty, and every pair not listed, gives
// FromText's value, which the caller converts itself.
rtl::Variant FromTextAs(std::string_view text, Oid type, int typmod, rtl::VarType want);

// FromTextAs for the cells of one column: the type and the wanted kind are
// looked at once, not once a cell.
class CellReader {
 public:
  CellReader(Oid type, int typmod, rtl::VarType want);
  rtl::Variant operator()(std::string_view text) const;

 private:
  enum class Read : unsigned char { Plain, String, Bytes, UString, Smallint, Integer, Int64, Double, Currency,
                                    Date, Boolean };
  Oid type_;
  int typmod_;
  Read read_ = Read::Plain;
};

// Canonical text of a value as the server reads it, for values that must
// travel as text (session settings): numbers with '.', dates ISO,
// Boolean "true"/"false", null as "".
std::string CanonicalText(const rtl::Variant& v);

}  // namespace db
