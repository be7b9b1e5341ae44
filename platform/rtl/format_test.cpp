/*
 * Checks number formatting, parsing and rounding against tables of literal results. Apart from the
 * NumberSettings test, the cases expect the default settings, with ',' for decimals and '.' for
 * thousands, so a test that alters the shared settings must restore them or the others fail.
 * Parsing rows go through both the Try form and the throwing form, and the tables lean on ties,
 * range limits and malformed text, where a small change in the digit handling shows first.
 */
#include "platform/rtl/format.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace rtl {
namespace {

// A picture, the value put through it and the exact text expected.
struct PictureCase {
  const char* picture;
  double value;
  const char* expected;
};

TEST(FormatFloat, Pictures) {
  // Several rows fix rules that are easy to lose. Digits beyond the places go to the first
  // placeholder ("00" with 123), while literals between placeholders stay in position ("00-00"
  // with 1234 gives "12-34"). '#' may leave nothing at all, even for zero. The automatic minus
  // goes before a leading literal, as in "-R$ 1.234,50". 999.9996 carries into a new digit and so
  // also gains a thousands separator.
  const PictureCase cases[] = {
      {"#,##0.000", 1234567.5, "1.234.567,500"},
      {"#,##0.000", 0, "0,000"},
      {"#,##0.000", -1234.5678, "-1.234,568"},
      {"#,##0.000", 999.9996, "1.000,000"},
      {",0.000", 1234.5, "1.234,500"},
      {"#,###,###,##0.00", 1234567890.125, "1.234.567.890,13"},
      {"##,##0", 12.4, "12"},
      {"0.000 Kg", 12.3456, "12,346 Kg"},
      {"0.000 Kg", 0, "0,000 Kg"},
      {"#####0.00", 0.5, "0,50"},
      {"#####0.00", 1234567.891, "1234567,89"},
      {"######0.00", -3.14159, "-3,14"},
      {"###0.000", 7, "7,000"},
      {"#000.0", 5.25, "005,3"},
      {"00", 5, "05"},
      {"00", 123, "123"},
      {"000000", 42, "000042"},
      {"00-00", 1234, "12-34"},
      {"#", 0, ""},
      {"#", 12, "12"},
      {"#.##", 0.5, ",5"},
      {"0.##", 5, "5"},
      {"0.##", 5.1, "5,1"},
      {"0.0", 9.96, "10,0"},
      {"\"R$ \"#,##0.00", 1234.5, "R$ 1.234,50"},
      {"R$ #,##0.00", -1234.5, "-R$ 1.234,50"},
      {"'Total: '0", 7, "Total: 7"},
      {"'a;b' 0", 7, "a;b 7"},
      {"0.00;(0.00)", -5, "(5,00)"},
      {"0.00;(0.00);zero", 0, "zero"},
      {"0.00;(0.00);zero", 3, "3,00"},
      {"0.00;;'nada'", 0, "nada"},
      {"0.00;;'nada'", -2, "-2,00"},
      {"#,0.000;-#,0.000 -", -1234.5, "-1.234,500 -"},
      // A value that rounds to zero takes the zero section and never shows "-0".
      {"0.00;(0.00);'nada'", -0.001, "nada"},
      {"0.00", -0.001, "0,00"},
      {"0", -0.4, "0"},
      // Rounding happens on the 15-digit decimal form, half away from zero.
      {"0.00", 2.675, "2,68"},
      {"0.00", 1.005, "1,01"},
      {"0.00", 0.125, "0,13"},
      {"0.000", 12.3445, "12,345"},
      {"0.00", -2.675, "-2,68"},
      {"", 12.5, "12,5"},
      {"0.00", 1e20, "1E20"},
      {"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const auto& c : cases) {
    // The value is part of the trace because many rows share a picture.
    SCOPED_TRACE(::testing::Message() << '"' << c.picture << "\" " << c.value);
    EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected);
  }
}

// Round is the runtime's banker's rounding; FormatFloat rounds half away
// from zero. Code that mixes the two sees different results on ties.
TEST(Rounding, RoundIsHalfEvenFormatFloatIsHalfAway) {
  // One value with both roundings side by side: the integer from Round and the text from
  // FormatFloat.
  struct Row {
    double value;
    int64_t round;
    const char* format;
  };
  // The ties differ only where the even neighbour is the one nearer zero: 2.5 gives 2 and "3", but
  // 1.5 gives 2 both ways. 2.4999 and 2.5001 are no ties, so both methods agree on them.
  const Row rows[] = {
      {0.5, 0, "1"},   {1.5, 2, "2"},   {2.5, 2, "3"},   {3.5, 4, "4"},   {-0.5, 0, "-1"},
      {-1.5, -2, "-2"}, {-2.5, -2, "-3"}, {2.4999, 2, "2"}, {2.5001, 3, "3"}, {-7.0, -7, "-7"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(Round(r.value), r.round);
    EXPECT_EQ(FormatFloat("0", r.value), r.format);
  }
}

TEST(Rounding, RoundRefusesWhatHasNoInteger) {
  EXPECT_THROW(Round(std::nan("")), Exception);
  // int64_t ends near 9.22e18, so 1e19 is past it on either side, while -9.2e18 below still fits.
  EXPECT_THROW(Round(1e19), Exception);
  EXPECT_THROW(Round(-1e19), Exception);
  EXPECT_EQ(Round(-9.2e18), -9200000000000000000);
}

TEST(Rounding, RoundToIsHalfAwayOnTheDecimalForm) {
  struct Row {
    double value;
    int digits;
    double expected;
  };
  // 1.005 is stored slightly below its decimal value, so rounding the binary number would give 1;
  // its 15-digit form is exactly 1.005 and gives 1.01. A negative digit count rounds left of the
  // point: 1250 at -2 keeps "12", sees the 5 and becomes 1300. 99.995 carries through every 9 to
  // reach 100.
  const Row rows[] = {
      {1.005, 2, 1.01}, {1.234, 2, 1.23},  {-1.235, 2, -1.24}, {2.5, 0, 3},      {-2.5, 0, -3},
      {1250, -2, 1300}, {1249, -2, 1200},  {0.0004, 3, 0},     {12.3456, 3, 12.346}, {99.995, 2, 100},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.value << " at " << r.digits);
    // Exact comparison is right here: the result is parsed from decimal digits, so it is the same
    // double as the literal.
    EXPECT_EQ(RoundTo(r.value, r.digits), r.expected);
  }
}

TEST(FloatToStr, ShortestOfFifteenDigits) {
  struct Row {
    double value;
    const char* expected;
  };
  // 0.1 + 0.2 differs from 0.3 only past the fifteenth digit, so it prints as "0,3". The rows also
  // stand on both sides of each switch to exponent form: 999999999999999 against 1e15, and 0.0001
  // against 0.00001. Negative zero loses its sign.
  const Row rows[] = {
      {12.5, "12,5"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {100, "100"},
      {-0.5, "-0,5"},
      {123456.789, "123456,789"},
      {999999999999999.0, "999999999999999"},
      {-999999999999999.0, "-999999999999999"},
      {41, "41"},
      {-42, "-42"},
      {1e15, "1E15"},
      {-1e15, "-1E15"},
      {1e20, "1E20"},
      {-1.5e-7, "-1,5E-7"},
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {0, "0"},
      {-0.0, "0"},
      {std::numeric_limits<double>::infinity(), "INF"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.expected);
    EXPECT_EQ(FloatToStr(r.value), r.expected);
  }
}

// Tests that change the library's settings put them back.
class NumberSettings : public ::testing::Test {
 protected:
  void TearDown() override { DefaultFormatSettings() = saved_; }
  // Copied when the fixture is constructed, before the test body changes anything.
  FormatSettings saved_ = DefaultFormatSettings();
};

TEST_F(NumberSettings, SeparatorsComeFromTheSettings) {
  // Giving the struct a constructor or a private field would stop it being an aggregate, and this
  // line makes that a compile error.
  static_assert(std::is_aggregate_v<FormatSettings>, "callers set fields by designated initializers");
  DefaultFormatSettings().decimal_separator = '.';
  DefaultFormatSettings().thousand_separator = ',';
  EXPECT_EQ(FloatToStr(12.5), "12.5");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
  EXPECT_EQ(StrToFloat("12.5"), 12.5);
  double v;
  // Only the current separator is accepted; the default comma is no longer understood once the
  // setting is '.'.
  EXPECT_FALSE(TryStrToFloat("12,5", v));
}

TEST(StrToFloat, AcceptsTheSettingsForm) {
  struct Row {
    const char* text;
    bool ok;
    double value;
  };
  // Digits may be missing on one side of the separator but not on both, so ",5" and "5," pass and
  // "," fails. Thousands separators are refused even when well placed, so text from a grouped
  // picture cannot be read back. "1e999" is well formed but too large for a double.
  const Row rows[] = {
      {"12,5", true, 12.5},  {" 12,5 ", true, 12.5}, {"-3", true, -3},      {"+3", true, 3},
      {",5", true, 0.5},     {"5,", true, 5},        {"1e3", true, 1000},   {"1,5E-2", true, 0.015},
      {"12.5", false, 0},    {"1.234,5", false, 0},  {"", false, 0},        {"   ", false, 0},
      {"abc", false, 0},     {"1e", false, 0},       {"--1", false, 0},     {",", false, 0},
      {"12,5x", false, 0},   {"1e999", false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // No accepted row expects -1, so a success that forgot to store its result would be noticed.
    double v = -1;
    EXPECT_EQ(TryStrToFloat(r.text, v), r.ok);
    if (r.ok) {
      EXPECT_EQ(v, r.value);
      EXPECT_EQ(StrToFloat(r.text), r.value);
    } else {
      EXPECT_EQ(StrToFloatDef(r.text, 7.25), 7.25);
      EXPECT_THROW(StrToFloat(r.text), EConvertError);
    }
  }
}

TEST(StrToFloat, ErrorNamesTheText) {
  try {
    StrToFloat("12.5");
    // Reached only if nothing was thrown; the try block is there so that the message can be read.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12.5' is not a valid floating point value");
  }
}

TEST(StrToInt, DecimalAndHex) {
  struct Row {
    const char* text;
    bool ok;
    int64_t value;
  };
  // Blanks are allowed in front but not behind, unlike in StrToFloat. A leading zero does not mean
  // octal, so "007" is 7. The two int64_t limits pass and one above the maximum fails, and a sign
  // or '$' without digits is no number.
  const Row rows[] = {
      {"12", true, 12},
      {" 12", true, 12},
      {"-7", true, -7},
      {"+7", true, 7},
      {"007", true, 7},
      {"$FF", true, 255},
      {"0x10", true, 16},
      {"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", false, 0},
      {"12 ", false, 0},
      {"1,5", false, 0},
      {"1.000", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"abc", false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    int64_t v = -1;
    EXPECT_EQ(TryStrToInt(r.text, v), r.ok);
    // The default of -99 is no row's value, so a fallback cannot be mistaken for a parsed number.
    EXPECT_EQ(StrToIntDef(r.text, -99), r.ok ? r.value : -99);
    if (r.ok) EXPECT_EQ(v, r.value);
    else EXPECT_THROW(StrToInt(r.text), EConvertError);
  }
}

TEST(StrToInt, ErrorNamesTheText) {
  try {
    StrToInt("1,5");
    FAIL();
  } catch (const EConvertError& e) {
    // The message quotes the text exactly as it was passed in.
    EXPECT_EQ(e.Message(), "'1,5' is not a valid integer value");
  }
}

}  // namespace
}  // namespace rtl
