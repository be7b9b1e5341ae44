/*
 * GoogleTest cases that pin how values cross between Variant and PostgreSQL text, and how
 * parameter names and libpq keywords are formed. On the way out a Variant goes through ToBind and,
 * if it is untyped text, through AdaptTextBind once a target class is known. On the way back a
 * cell goes through FromText, or through FromTextAs when the caller names the type it keeps, with
 * FromText's value as the fallback. Several cases are tables walked by one loop, where
 * SCOPED_TRACE names the failing row. The cases share no variables, so they do not depend on the
 * order they run in.
 */
#include "platform/db/values.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>

#include "platform/db/params.h"
#include "platform/db/session.h"

namespace db {
namespace {

// A dot can only group thousands here. The first group has one to three digits and later ones
// exactly three, so "1.234.567" passes while "1234.567", "1.234.56" and ".123" are refused, and
// "12.5" is an error rather than twelve and a half. The digits are kept as written: "5," becomes
// "5." and ",5" becomes ".5" with no zero added, and the exponent letter comes out in lower case.
TEST(OracleNumberText, ReadsAsUnderCommaDecimalSettings) {
  struct Row {
    const char* in;
    const char* out;  // nullptr: refused
  } rows[] = {
      {"12", "12"},           {"12,5", "12.5"},          {"-0,25", "-0.25"},       {",5", ".5"},
      {"5,", "5."},           {" 7 ", "7"},              {"+3", "3"},              {"1.234,5", "1234.5"},
      {"1.234.567", "1234567"}, {"1,5E-10", "1.5e-10"},  {"2e3", "2e3"},
      {"12.5", nullptr},      {"1.23", nullptr},         {"1234.567", nullptr},    {".123", nullptr},
      {"1.234.56", nullptr},  {"1..234", nullptr},       {"abc", nullptr},         {"12x", nullptr},
      {"", nullptr},          {",", nullptr},            {"-", nullptr},           {"1e", nullptr},
      {"1,2,3", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    std::optional<std::string> got = ParseOracleNumber(r.in);
    if (r.out) {
      // ASSERT leaves the test at once, so the next line never dereferences an empty optional. The
      // price is that the rows after a failing one are not tried.
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, r.out);
    } else {
      // The streamed dereference is evaluated only when the expectation fails, which is exactly
      // when got holds a value.
      EXPECT_FALSE(got.has_value()) << *got;
    }
  }
}

// The time may be missing, and so may its seconds, which then read as zero, but an hour alone is
// refused. Days are checked against the calendar: 29/02 passes in 2024, a leap year, and fails in
// 2026. Blanks at the ends and a doubled blank before the time are accepted, while a trailing
// letter or a two-digit year is not.
TEST(OracleDateText, ReadsDayMonthYearWithOptionalTime) {
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"05/03/2026", "2026-03-05 00:00:00"},
      {"5/3/2026", "2026-03-05 00:00:00"},
      {"29/02/2024 23:59:59", "2024-02-29 23:59:59"},
      {"01/02/2026 08:30", "2026-02-01 08:30:00"},
      {" 01/02/2026  8:30:05 ", "2026-02-01 08:30:05"},
      {"29/02/2026", nullptr},
      {"32/01/2026", nullptr},
      {"01/13/2026", nullptr},
      {"01/02/26", nullptr},
      {"2026-03-05", nullptr},
      {"01/02/2026 24:00", nullptr},
      {"01/02/2026 10:60", nullptr},
      {"01/02/2026 10", nullptr},
      {"01/02/2026x", nullptr},
      {"", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    std::optional<std::string> got = ParseOracleDate(r.in);
    if (r.out) {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, r.out);
    } else {
      EXPECT_FALSE(got.has_value()) << *got;
    }
  }
}

// Smallint and Byte widen to int4, but LongWord needs int8, since 4000000000 is above int4's
// 2147483647. 9007199254740993 is 2^53 + 1, which no double can hold, so the row fails if Int64
// ever passes through one. A Single must print its own shortest form, "0.1", not the longer digits
// it shows once widened to double. Currency counts ten-thousandths, so 123450 is 12.345 with the
// trailing zero dropped. Milliseconds appear as three digits, and only when they are not zero.
TEST(BindValues, NumbersDatesAndBooleansTravelTypedTextDoesNot) {
  struct Row {
    rtl::Variant v;
    Oid type;
    const char* text;  // nullptr: null
  } rows[] = {
      {rtl::Variant(int32_t{42}), pg_type::kInt4, "42"},
      {rtl::Variant::Smallint(-3), pg_type::kInt4, "-3"},
      {rtl::Variant::Byte(200), pg_type::kInt4, "200"},
      {rtl::Variant(int64_t{9007199254740993}), pg_type::kInt8, "9007199254740993"},
      {rtl::Variant::LongWord(4000000000u), pg_type::kInt8, "4000000000"},
      {rtl::Variant(12.5), pg_type::kNumeric, "12.5"},
      {rtl::Variant(0.1), pg_type::kNumeric, "0.1"},
      {rtl::Variant(1e20), pg_type::kNumeric, "1e+20"},
      // Whole numbers: the integer below 10^15, the shortest form from there.
      {rtl::Variant(7001.0), pg_type::kNumeric, "7001"},
      {rtl::Variant(-42.0), pg_type::kNumeric, "-42"},
      {rtl::Variant(0.0), pg_type::kNumeric, "0"},
      {rtl::Variant(-0.0), pg_type::kNumeric, "-0"},
      {rtl::Variant(999999999999999.0), pg_type::kNumeric, "999999999999999"},
      {rtl::Variant(1e15), pg_type::kNumeric, "1000000000000000"},
      {rtl::Variant(1e16), pg_type::kNumeric, "1e+16"},
      {rtl::Variant(-2.5), pg_type::kNumeric, "-2.5"},
      {rtl::Variant::Single(0.1f), pg_type::kNumeric, "0.1"},
      {rtl::Variant(rtl::Currency::FromScaled(123450)), pg_type::kNumeric, "12.345"},
      {rtl::Variant(rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9)), pg_type::kTimestamp, "2026-03-05 14:07:09"},
      {rtl::Variant(rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9, 250)), pg_type::kTimestamp,
       "2026-03-05 14:07:09.250"},
      {rtl::Variant(rtl::EncodeDate(1899, 12, 29)), pg_type::kTimestamp, "1899-12-29 00:00:00"},
      {rtl::Variant(rtl::EncodeDateTime(1, 1, 1, 0, 0, 0, 5)), pg_type::kTimestamp, "0001-01-01 00:00:00.005"},
      {rtl::Variant(rtl::EncodeDateTime(9999, 12, 31, 23, 59, 59, 999)), pg_type::kTimestamp,
       "9999-12-31 23:59:59.999"},
      {rtl::Variant(rtl::EncodeDateTime(2026, 10, 9, 9, 30, 0, 40)), pg_type::kTimestamp, "2026-10-09 09:30:00.040"},
      {rtl::Variant(true), pg_type::kBool, "true"},
      {rtl::Variant("texto"), 0, "texto"},
      {rtl::Variant::AnsiString("ansi"), 0, "ansi"},
      {rtl::Variant(""), 0, nullptr},
      {rtl::Variant::Null(), 0, nullptr},
      {rtl::Variant(), 0, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(rtl::VarTypeName(r.v.Type()) + " " + r.v.AsString());
    BindValue b = ToBind(r.v);
    EXPECT_EQ(b.type, r.type);
    if (r.text) {
      ASSERT_TRUE(b.text.has_value());
      EXPECT_EQ(*b.text, r.text);
    } else {
      EXPECT_FALSE(b.text.has_value());
    }
  }
}

// ToBind leaves text at type 0, and AdaptTextBind rewrites it by the target class: "12,5" stays as
// it is for Text, whereas a Numeric target turns "1.234,5" into "1234.5".
TEST(BindValues, UntypedTextFollowsTheTypeTheServerInferred) {
  EXPECT_EQ(*AdaptTextBind(ToBind(rtl::Variant("1.234,5")), TypeClass::Numeric).text, "1234.5");
  EXPECT_EQ(*AdaptTextBind(ToBind(rtl::Variant("31/01/2026 10:00:00")), TypeClass::Timestamp).text,
            "2026-01-31 10:00:00");
  EXPECT_EQ(*AdaptTextBind(ToBind(rtl::Variant("12,5")), TypeClass::Text).text, "12,5");
  // The length is given because the first byte is zero; built from the bare literal, the string
  // would end there and be empty.
  BindValue bytes = AdaptTextBind(ToBind(rtl::Variant::AnsiString(std::string("\0\x89", 2))), TypeClass::Bytea);
  EXPECT_TRUE(bytes.binary);
  EXPECT_EQ(*bytes.text, std::string("\0\x89", 2));
  // Typed binds and nulls are left alone.
  EXPECT_EQ(*AdaptTextBind(ToBind(rtl::Variant(int32_t{5})), TypeClass::Timestamp).text, "5");
  // ToBind has already turned the empty text into null, so there is nothing to parse. If it
  // arrived as "" instead, the number reading would refuse it with ORA-01722.
  EXPECT_FALSE(AdaptTextBind(ToBind(rtl::Variant("")), TypeClass::Numeric).text.has_value());

  // A try block is used instead of EXPECT_THROW so that both the message and the SQLSTATE can be
  // checked. Comparing the whole message also proves that the bound text is not repeated in it.
  try {
    AdaptTextBind(ToBind(rtl::Variant("senha123x")), TypeClass::Numeric);
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_STREQ(e.what(), "ORA-01722: invalid number");
    // 22P02 is PostgreSQL's own code for an invalid text representation, so callers that test the
    // SQLSTATE see the same one as for a refusal by the server.
    EXPECT_EQ(e.SqlState(), "22P02");
  }
  // ISO order is refused even though it is the form the server itself writes, because bound text
  // is read day first, with slashes.
  try {
    AdaptTextBind(ToBind(rtl::Variant("2026-01-31")), TypeClass::Date);
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_STREQ(e.what(), "ORA-01861: literal does not match format string");
  }
}

// For numeric cells the column's typmod picks the type, not the look of the text: "123" under
// numeric(10) is Int64, while "3" with typmod -1 is Double. With scale 2, "12.50" becomes Currency
// 125000 in ten-thousandths; scale 6 is more than Currency's four decimals can carry, so that row
// is Double.
TEST(ResultValues, ServerTextBecomesTheRuntimesTypes) {
  // PostgreSQL packs a numeric's typmod as precision in the high 16 bits and scale in the low 16,
  // plus 4. For numeric(12,2) that is 12 * 65536 + 2 + 4 = 786438; taking off the 4 gives both
  // parts back.
  constexpr int kNumeric10 = (10 << 16) + 4;
  constexpr int kNumeric12_2 = ((12 << 16) | 2) + 4;
  constexpr int kNumeric20_6 = ((20 << 16) | 6) + 4;
  // Nineteen digits can exceed the Int64 maximum of 9223372036854775807, so this precision falls
  // to Double even for a value that would fit.
  constexpr int kNumeric19 = (19 << 16) + 4;
  struct Row {
    const char* text;
    Oid type;
    int typmod;
    rtl::Variant expected;
  } rows[] = {
      {"42", pg_type::kInt4, -1, rtl::Variant(int32_t{42})},
      {"-7", pg_type::kInt2, -1, rtl::Variant(int32_t{-7})},
      {"9007199254740993", pg_type::kInt8, -1, rtl::Variant(int64_t{9007199254740993})},
      {"123", pg_type::kNumeric, kNumeric10, rtl::Variant(int64_t{123})},
      {"1234567890123456789", pg_type::kNumeric, kNumeric19, rtl::Variant(1234567890123456789.0)},
      {"12.50", pg_type::kNumeric, kNumeric12_2, rtl::Variant(rtl::Currency::FromScaled(125000))},
      {"-0.05", pg_type::kNumeric, kNumeric12_2, rtl::Variant(rtl::Currency::FromScaled(-500))},
      {"1.123456", pg_type::kNumeric, kNumeric20_6, rtl::Variant(1.123456)},
      {"2.5", pg_type::kNumeric, -1, rtl::Variant(2.5)},
      {"3", pg_type::kNumeric, -1, rtl::Variant(3.0)},
      {"NaN", pg_type::kNumeric, -1, rtl::Variant(std::nan(""))},
      {"0.1", pg_type::kFloat8, -1, rtl::Variant(0.1)},
      {"t", pg_type::kBool, -1, rtl::Variant(true)},
      {"f", pg_type::kBool, -1, rtl::Variant(false)},
      {"2026-03-05 14:07:09", pg_type::kTimestamp, 0, rtl::Variant(rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9))},
      {"2026-03-05 14:07:09.5", pg_type::kTimestamp, -1,
       rtl::Variant(rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9, 500))},
      {"2026-03-05 14:07:09.123+00", pg_type::kTimestamptz, -1,
       rtl::Variant(rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9, 123))},
      {"2026-03-05", pg_type::kDate, -1, rtl::Variant(rtl::EncodeDate(2026, 3, 5))},
      {"1899-12-29 06:00:00", pg_type::kTimestamp, 0, rtl::Variant(rtl::EncodeDateTime(1899, 12, 29, 6, 0, 0))},
      {"06:30:00", pg_type::kTime, -1, rtl::Variant(rtl::EncodeTime(6, 30, 0, 0))},
      {"\\x00414243", pg_type::kBytea, -1, rtl::Variant::AnsiString(std::string("\0ABC", 4))},
      {"ação", pg_type::kVarchar, 14, rtl::Variant("ação")},
      {"(0,1)", pg_type::kText, -1, rtl::Variant("(0,1)")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    rtl::Variant got = FromText(r.text, r.type, r.typmod);
    EXPECT_EQ(got.Type(), r.expected.Type()) << rtl::VarTypeName(got.Type());
    // NaN is not equal to itself, so that row needs its own check. Testing the type first means
    // AsDouble is called here only on a Double.
    if (r.expected.Type() == rtl::VarType::Double && std::isnan(r.expected.AsDouble()))
      EXPECT_TRUE(std::isnan(got.AsDouble()));
    else
      EXPECT_TRUE(got == r.expected) << got.AsString() << " vs " << r.expected.AsString();
  }
  EXPECT_THROW(FromText("abc", pg_type::kInt4, -1), rtl::EConvertError);
  // PostgreSQL can print infinity for a timestamp, yet it is refused just like malformed text, so
  // a caller must expect the exception on such a column.
  EXPECT_THROW(FromText("infinity", pg_type::kTimestamp, -1), rtl::EConvertError);
}

// The wanted type decides only when the text fits it. "123" under numeric(9) is Integer when asked
// for as Integer, but Int64 when the wish is Empty. "99999" is over Smallint's 32767 and "12.5" is
// not whole, so both come back as the column's own type, with no error.
TEST(ResultValues, CellsReadStraightIntoTheTypeTheCallerKeeps) {
  constexpr int kNumeric9 = (9 << 16) + 4;
  constexpr int kNumeric12_3 = ((12 << 16) | 3) + 4;
  constexpr int kNumeric15 = (15 << 16) + 4;
  using rtl::VarType;
  struct Row {
    const char* text;
    Oid type;
    int typmod;
    VarType want;
    rtl::Variant expected;  // what FromText gives when the pair does not convert
  } rows[] = {
      {"123", pg_type::kNumeric, kNumeric9, VarType::Integer, rtl::Variant(int32_t{123})},
      {"123456789012345", pg_type::kNumeric, kNumeric15, VarType::Double, rtl::Variant(123456789012345.0)},
      {"1.125", pg_type::kNumeric, kNumeric12_3, VarType::Double, rtl::Variant(1.125)},
      {"2.5", pg_type::kNumeric, -1, VarType::Double, rtl::Variant(2.5)},
      {"NaN", pg_type::kNumeric, -1, VarType::Double, rtl::Variant(std::nan(""))},
      {"-7", pg_type::kInt2, -1, VarType::Smallint, rtl::Variant::Smallint(-7)},
      {"9007199254740993", pg_type::kInt8, -1, VarType::Int64, rtl::Variant(int64_t{9007199254740993})},
      {"12.50", pg_type::kNumeric, ((12 << 16) | 2) + 4, VarType::Currency,
       rtl::Variant(rtl::Currency::FromScaled(125000))},
      {"Produto 1", pg_type::kVarchar, 44, VarType::String, rtl::Variant::AnsiString("Produto 1")},
      {"\\x4142", pg_type::kBytea, -1, VarType::String, rtl::Variant::AnsiString("AB")},
      {"2024-01-01 00:01:00", pg_type::kTimestamp, -1, VarType::Date,
       rtl::Variant(rtl::EncodeDateTime(2024, 1, 1, 0, 1, 0))},
      {"t", pg_type::kBool, -1, VarType::Boolean, rtl::Variant(true)},
      // Pairs that do not convert on the way come as FromText reads them.
      {"12.5", pg_type::kNumeric, -1, VarType::Integer, rtl::Variant(12.5)},
      {"99999", pg_type::kInt4, -1, VarType::Smallint, rtl::Variant(int32_t{99999})},
      {"abc", pg_type::kText, -1, VarType::Double, rtl::Variant("abc")},
      {"123", pg_type::kNumeric, kNumeric9, VarType::Empty, rtl::Variant(int64_t{123})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    rtl::Variant got = FromTextAs(r.text, r.type, r.typmod, r.want);
    // The type tells a direct reading from the fallback, so a caller of FromTextAs has to look at
    // it before relying on the type it asked for.
    EXPECT_EQ(got.Type(), r.expected.Type()) << rtl::VarTypeName(got.Type());
    if (r.expected.Type() == VarType::Double && std::isnan(r.expected.AsDouble()))
      EXPECT_TRUE(std::isnan(got.AsDouble()));
    else
      EXPECT_TRUE(got == r.expected) << got.AsString() << " vs " << r.expected.AsString();
  }
}

// Numbers read as Double take a short way for plain decimals of up to 15
// digits; every text must give from_chars' double to the bit, or the same
// error, on both sides of that way's limits.
TEST(ResultValues, ShortDecimalsReadAsDoubleExactlyAsFromChars) {
  // With scale 3, FromText would give Currency, so getting a Double also shows that the wanted
  // type was followed.
  constexpr int kNumeric12_3 = ((12 << 16) | 3) + 4;
  // from_chars stops at the first character it cannot use and still reports success, so the end
  // pointer must be compared too; otherwise "1.2.3" would count as 1.2.
  auto reference = [](const std::string& text, double& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
  };
  // A failed ASSERT inside this lambda returns from the lambda only, so the remaining texts are
  // still checked.
  auto check = [&](const std::string& text) {
    SCOPED_TRACE(text);
    double want = 0;
    ASSERT_TRUE(reference(text, want));
    for (Oid type : {pg_type::kNumeric, pg_type::kFloat8}) {
      rtl::Variant got = FromTextAs(text, type, type == pg_type::kNumeric ? kNumeric12_3 : -1, rtl::VarType::Double);
      ASSERT_EQ(got.Type(), rtl::VarType::Double);
      const double d = got.AsDouble();
      // Comparing bytes tells -0 from 0, which == treats as equal.
      EXPECT_EQ(std::memcmp(&d, &want, sizeof d), 0) << d << " vs " << want;
    }
  };
  // The texts sit on both sides of the 15-digit limit: "999999999999999" is on it and
  // "1234567890123456" just past it. "9007199254740993" lies halfway between two doubles, so it
  // shows any rounding slip, and "5e-324" rounds to the smallest positive double.
  for (const char* text : {"0", "-0", "0.000", "-0.000", "1.125", "-1.125", "0.1", "0.3", "2.675", "1.005",
                           "123456789012.345", "999999999999999", "99999999999999.9", "0.000000000000001",
                           "9007199254740993", "1234567890123456", "12345678901234567890123", "1.7976931348623157",
                           "00000000000001.5", "5e-324", "1e22", "1.5E+20", "7.", ".5", "-.5"})
    check(text);
  // Every text of a few thousand random decimals, 1 to 17 digits, the point anywhere.
  std::mt19937_64 gen(20240101);
  for (int i = 0; i < 5000; ++i) {
    const int digits = 1 + static_cast<int>(gen() % 17);
    std::string text = gen() % 4 == 0 ? "-" : "";
    std::string number = std::to_string(gen() % 100000000000000000ull);
    // substr stops at the end of the string, so a random number shorter than the wanted length is
    // used whole.
    number = number.substr(0, static_cast<size_t>(digits));
    // The point falls at 0 to size - 1, and 0 means no point, so there is a digit on both sides of
    // it: "12345" with 2 gives "12.345".
    const size_t point = gen() % number.size();
    if (point > 0) number.insert(point, ".");
    check(text + number);
  }
  // A leading plus or blank is refused outright, while "1 ", "1e" and "0x10" start with a valid
  // number and fail on what is left over. "1,5" fails too: the comma is a decimal sign only in
  // bound text, not in cells.
  for (const char* text : {"", "-", "+1", "1.2.3", "1,5", " 1", "1 ", "0x10", "1e"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(FromTextAs(text, pg_type::kNumeric, -1, rtl::VarType::Double), rtl::EConvertError);
  }
  rtl::Variant nan = FromTextAs("NaN", pg_type::kNumeric, -1, rtl::VarType::Double);
  EXPECT_TRUE(std::isnan(nan.AsDouble()));
  // -HUGE_VAL is negative infinity for IEEE doubles, so the server's word for it is a value here,
  // unlike a timestamp's infinity.
  EXPECT_EQ(FromTextAs("-Infinity", pg_type::kFloat8, -1, rtl::VarType::Double).AsDouble(), -HUGE_VAL);
}

// A timestamp in the server's usual form is read eight characters at a
// time; it must give what the character-by-character reading gives (the
// same text with a zero fraction takes that way), and refuse what it
// refuses, whichever character is wrong.
TEST(ResultValues, TimestampsReadInOneGoAsCharacterByCharacter) {
  // The samples cover a leap day, both ends of the year range 1 to 9999, and the days around
  // 1899-12-30, including a time of day on the 29th.
  const char* texts[] = {"2024-01-01 00:01:00", "2024-02-29 23:59:59", "1899-12-30 00:00:00",
                         "1899-12-29 06:00:00", "0001-01-01 00:00:01", "9999-12-31 23:59:59",
                         "1970-06-15 12:30:45", "2000-10-09 19:08:07"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    for (Oid type : {pg_type::kTimestamp, pg_type::kTimestamptz}) {
      rtl::Variant fast = FromTextAs(text, type, -1, rtl::VarType::Date);
      rtl::Variant slow = FromTextAs(std::string(text) + ".0", type, -1, rtl::VarType::Date);
      ASSERT_EQ(fast.Type(), rtl::VarType::Date);
      EXPECT_TRUE(fast == slow) << fast.AsDateTime().value << " vs " << slow.AsDateTime().value;
      EXPECT_TRUE(FromText(text, type, -1) == fast);
    }
  }
  // The fraction is read as milliseconds, so ".250" is 250.
  EXPECT_TRUE(FromTextAs("2024-01-31 10:00:00.250", pg_type::kTimestamp, 3, rtl::VarType::Date) ==
              rtl::Variant(rtl::EncodeDateTime(2024, 1, 31, 10, 0, 0, 250)));
  // Every digit replaced by something else; the separators too.
  const std::string good = "2024-07-18 13:45:56";
  for (size_t at = 0; at < good.size(); ++at) {
    // '/' and ':' are the ASCII neighbours of '0' and '9', so a digit range that is off by one
    // would let them through. The bytes from 0x80 up have the top bit set, which matters when
    // eight characters are tested as one word and one byte's result could spill into the next.
    for (char c : {'/', ':', '-', ' ', 'a', char{'9' + 1}, '\x7f', '\x80', '\xff'}) {
      std::string text = good;
      // Putting back the character already there, such as '-' at 4, would leave a valid text, and
      // the expected exception would not come.
      if (text[at] == c) continue;
      text[at] = c;
      SCOPED_TRACE(::testing::Message() << "at " << at << ": " << text);
      const bool separator = at == 4 || at == 7 || at == 10 || at == 13 || at == 16;
      // Another separator reads as the slower way reads it: the day alone
      // when the blank before the time is something else, else refused.
      if (separator) {
        if (at == 10) {
          EXPECT_TRUE(FromTextAs(text, pg_type::kTimestamp, -1, rtl::VarType::Date) ==
                      rtl::Variant(rtl::EncodeDate(2024, 7, 18)));
        } else {
          EXPECT_THROW(FromTextAs(text, pg_type::kTimestamp, -1, rtl::VarType::Date), rtl::EConvertError);
        }
        // Separators have had their own check, and the one at 10 does not throw, so they must not
        // reach the expectation for digits below.
        continue;
      }
      EXPECT_THROW(FromTextAs(text, pg_type::kTimestamp, -1, rtl::VarType::Date), rtl::EConvertError);
    }
  }
  // These have the right shape and nothing but digits where digits belong, so only the calendar
  // check can refuse them: February 30, months 13 and 0, and year 0.
  for (const char* text : {"2024-02-30 00:00:00", "2024-13-01 00:00:00", "2024-00-10 00:00:00", "0000-01-01 00:00:00"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(FromTextAs(text, pg_type::kTimestamp, -1, rtl::VarType::Date), rtl::EConvertError);
  }
}

// Text cells are copied straight into their values: short and long ones,
// empty ones, and bytes that are not ASCII.
TEST(ResultValues, TextCellsCopiedWhole) {
  // Fifteen and sixteen characters lie on either side of what libstdc++'s std::string keeps
  // without allocating. The last text is given its length so that the zero byte inside it is part
  // of the cell.
  const std::string texts[] = {"", "a", std::string(15, 'x'), std::string(16, 'y'), std::string(200, 'z'),
                               "Produto 1 ação", std::string("a\0b", 3)};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    rtl::Variant got = FromTextAs(text, pg_type::kVarchar, -1, rtl::VarType::String);
    // An empty cell stays a String with no characters; only on the way out, in ToBind, does empty
    // text turn into null.
    EXPECT_EQ(got.Type(), rtl::VarType::String);
    EXPECT_EQ(got.AsString(), text);
    EXPECT_TRUE(got == rtl::Variant::AnsiString(text));
  }
}

// Names are normalised both when stored and when looked up, so ":Chave" is found as "CHAVE" or
// ":chave". Get on a missing name gives Null instead of throwing, so a misspelt name looks like a
// null value; Has tells the two apart.
TEST(Params, NamesAreUpperCaseWithoutTheColon) {
  Params p{{":Chave", rtl::Variant(int32_t{1})}, {"dados", rtl::Variant("x")}};
  EXPECT_TRUE(p.Has("CHAVE"));
  EXPECT_TRUE(p.Has(":chave"));
  EXPECT_EQ(p.Get("DADOS").AsString(), "x");
  EXPECT_TRUE(p.Get("AUSENTE").IsNull());

  // ID was not in the list, so SetOutput adds it. Assign then changes only the value of a name it
  // finds, leaving ID an Output and CHAVE an Input, whereas a name it has to create, such as NOVO,
  // starts as an Output.
  p.SetOutput(":id");
  EXPECT_EQ(p.Find("ID")->direction, ParamDirection::Output);
  p.Assign("ID", rtl::Variant(int64_t{7}));
  EXPECT_EQ(p.Find("ID")->direction, ParamDirection::Output);
  EXPECT_EQ(p.Get("ID").AsInt64(), 7);
  p.Assign("NOVO", rtl::Variant("y"));
  EXPECT_EQ(p.Find("NOVO")->direction, ParamDirection::Output);
  p.Assign("chave", rtl::Variant(int32_t{2}));
  EXPECT_EQ(p.Find("CHAVE")->direction, ParamDirection::Input);
}

// A name found as written only when normalising would leave it so.
TEST(Params, FoundByAnyFormOfTheName) {
  Params p{{"NOME_LONGO_DO_PARAMETRO", rtl::Variant(int32_t{1})}};
  // The two flags are independent: "NOME_LONGO" is in normal form but absent, while the lower-case
  // name is present but not in normal form. An unclosed quote is neither, and the empty name
  // counts as normal.
  struct Row {
    const char* name;
    bool normal, found;
  } rows[] = {
      {"NOME_LONGO_DO_PARAMETRO", true, true},  {"nome_longo_do_parametro", false, true},
      {":NOME_LONGO_DO_PARAMETRO", false, true}, {"\"NOME_LONGO_DO_PARAMETRO\"", false, true},
      {"Nome_Longo_Do_Parametro", false, true}, {":nome_longo_do_parametro", false, true},
      {"NOME_LONGO_DO_PARAMETRO1", true, false}, {"NOME_LONGO", true, false},
      {"\"NOME", false, false},                  {"", true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Params::IsNormal(r.name), r.normal);
    // A lookup that skips Normalize for a normal name is right only while Normalize would return
    // that name unchanged.
    if (r.normal) EXPECT_EQ(Params::Normalize(r.name), r.name);
    EXPECT_EQ(p.Has(r.name), r.found);
    // The list holds a single name, so IsNamed against that name must agree with Has on every row.
    EXPECT_EQ(Params::IsNamed(r.name, "NOME_LONGO_DO_PARAMETRO"), r.found);
  }
}

// Describe gives the server, the user and the extra settings, which makes its text fit for
// messages, while LibpqKeywords must still hand the password on to libpq.
TEST(ConnectionParams, DescribeLeavesThePasswordOut) {
  ConnectionParams p{"morvo", "MORVO_TESTE", "s3gr3d0", {{"connect_timeout", "5"}}};
  EXPECT_EQ(p.Describe(), "server=morvo user=MORVO_TESTE connect_timeout=5");
  LibpqKeywords kw(p, "-c a=b");
  bool saw_password = false, saw_options = false;
  // Keywords and Values are parallel arrays ended by a null keyword, the form PQconnectdbParams
  // takes, so one index serves both.
  for (size_t i = 0; kw.Keywords()[i]; ++i) {
    std::string k = kw.Keywords()[i], v = kw.Values()[i];
    if (k == "password") saw_password = v == "s3gr3d0";
    if (k == "options") saw_options = v == "-c a=b";
    // With no dbname given, libpq picks the database by its own rules.
    EXPECT_NE(k, "dbname");
  }
  EXPECT_TRUE(saw_password);
  EXPECT_TRUE(saw_options);
  // With no extra settings a connect_timeout is still supplied, so a default takes the place of
  // the caller's.
  LibpqKeywords defaults(ConnectionParams{"morvo", "u", "p", {}}, "");
  bool saw_timeout = false;
  for (size_t i = 0; defaults.Keywords()[i]; ++i)
    saw_timeout = saw_timeout || std::string(defaults.Keywords()[i]) == "connect_timeout";
  EXPECT_TRUE(saw_timeout);
  // An extra setting named password is refused in the constructor, so it cannot compete with the
  // password field.
  ConnectionParams bad{"morvo", "u", "p", {{"password", "other"}}};
  EXPECT_THROW(LibpqKeywords(bad, ""), rtl::EDatabaseError);
}

}  // namespace
}  // namespace db
