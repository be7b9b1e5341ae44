/*
 * Checks variants through tables of rows, each holding a value and what it should report, convert
 * to or refuse. One loop per table runs the same checks on each row, so a new case usually needs
 * only a new row. The tables cover tags and kinds, text, numbers, dates and currency, refusals,
 * strict equality and the converting comparison. Expected texts use a decimal comma and day-first
 * dates, so they depend on the default format settings, which the last test changes and its
 * fixture puts back.
 */
#include "platform/rtl/variant.h"

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace rtl {
namespace {

TEST(Variant, TypeTagsNamesAndKinds) {
  struct Row {
    Variant v;
    VarType type;
    const char* name;
    // Kinds overlap in one way only: an ordinal is also numeric, while a string is neither.
    bool numeric, ordinal, string;
  };
  // The rows also pin overload choice. A plain 5 must pick the int32_t constructor, and "x" the
  // const char* one; without that constructor the pointer would convert to bool and give a
  // Boolean. The LongWord value lies above the int32_t range, so a signed 32-bit detour would
  // show.
  const Row rows[] = {
      {Variant(), VarType::Empty, "Empty", false, false, false},
      {Variant::Null(), VarType::Null, "Null", false, false, false},
      {Variant(true), VarType::Boolean, "Boolean", true, true, false},
      {Variant(int32_t{5}), VarType::Integer, "Integer", true, true, false},
      {Variant(5), VarType::Integer, "Integer", true, true, false},
      {Variant(int64_t{5}), VarType::Int64, "Int64", true, true, false},
      {Variant(1.5), VarType::Double, "Double", true, false, false},
      {Variant(Currency::FromScaled(15000)), VarType::Currency, "Currency", true, false, false},
      {Variant(DateTime{45351}), VarType::Date, "Date", false, false, false},
      {Variant("x"), VarType::UString, "UnicodeString", false, false, true},
      {Variant(std::string("x")), VarType::UString, "UnicodeString", false, false, true},
      {Variant::AnsiString("x"), VarType::String, "String", false, false, true},
      {Variant::OleStr("x"), VarType::OleStr, "OleStr", false, false, true},
      {Variant::Smallint(-3), VarType::Smallint, "Smallint", true, true, false},
      {Variant::Single(1.5f), VarType::Single, "Single", true, false, false},
      {Variant::ShortInt(-3), VarType::ShortInt, "ShortInt", true, true, false},
      {Variant::Byte(200), VarType::Byte, "Byte", true, true, false},
      {Variant::Word(60000), VarType::Word, "Word", true, true, false},
      {Variant::LongWord(4000000000u), VarType::LongWord, "LongWord", true, true, false},
  };
  for (const auto& r : rows) {
    // Names the row in a failure message, since the assertions share the same source lines for the
    // whole table.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.v.Type(), r.type);
    // The name comes back as std::string, so this compares characters and not pointers.
    EXPECT_EQ(VarTypeName(r.v.Type()), r.name);
    EXPECT_EQ(r.v.IsNumeric(), r.numeric);
    EXPECT_EQ(r.v.IsOrdinal(), r.ordinal);
    EXPECT_EQ(r.v.IsString(), r.string);
    // The expectation is worked out from the tag, so the row needs no columns for Null and Empty.
    EXPECT_EQ(r.v.IsNull(), r.type == VarType::Null);
    EXPECT_EQ(r.v.IsEmpty(), r.type == VarType::Empty);
    EXPECT_EQ(r.v.IsNullOrEmpty(), r.type == VarType::Null || r.type == VarType::Empty);
  }
}

TEST(Variant, TextForms) {
  struct Row {
    Variant v;
    const char* text;
  };
  // 0.1 + 0.2 is 0.30000000000000004 as a double, so "0,3" shows that the text form drops the
  // trailing noise. The scaled -1 is the smallest currency step and checks sign and leading zeros.
  // A date at midnight prints without a time.
  const Row rows[] = {
      {Variant(), ""},
      {Variant::Null(), ""},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(12.5), "12,5"},
      {Variant(0.1 + 0.2), "0,3"},
      {Variant(42), "42"},
      {Variant(int64_t{-5}), "-5"},
      {Variant(Currency::FromDouble(12.5)), "12,5"},
      {Variant(Currency::FromScaled(-1)), "-0,0001"},
      {Variant(EncodeDate(2024, 3, 5)), "05/03/2024"},
      {Variant(EncodeDateTime(2024, 3, 5, 14, 7, 9)), "05/03/2024 14:07:09"},
      {Variant::Single(0.1f), "0,1"},
      {Variant("ação"), "ação"},
      {Variant::LongWord(4000000000u), "4000000000"},
      {Variant::Byte(255), "255"},
      {Variant::ShortInt(-128), "-128"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(r.v.AsString(), r.text);
  }
}

TEST(Variant, NumericConversions) {
  struct Row {
    Variant v;
    double as_double;
    // Compared with both AsInt64 and AsInteger, so a row's value has to fit in 32 bits.
    int64_t as_int;
    bool as_bool;
  };
  // Ties appear on both sides of an even number, as text, double and currency: 2.5 gives 2 but 3.5
  // gives 4, and -2.5 gives -2. Currency 1.2345 is stored as 12345, which splits into 1 and a
  // remainder of 2345, and so rounds down to 1. The value 0.4 becomes integer 0 yet is true as a
  // Boolean.
  const Row rows[] = {
      {Variant(), 0, 0, false},
      {Variant("12,5"), 12.5, 12, true},  // banker's: 12.5 -> 12
      {Variant("13,5"), 13.5, 14, true},
      {Variant(" 7 "), 7, 7, true},
      {Variant("0"), 0, 0, false},
      {Variant("True"), -1, -1, true},
      {Variant("false"), 0, 0, false},
      {Variant(2.5), 2.5, 2, true},
      {Variant(3.5), 3.5, 4, true},
      {Variant(-2.5), -2.5, -2, true},
      {Variant(0.4), 0.4, 0, true},
      {Variant(true), -1, -1, true},
      {Variant(false), 0, 0, false},
      {Variant(3), 3, 3, true},
      {Variant::Word(65535), 65535, 65535, true},
      {Variant(Currency::FromDouble(1.2345)), 1.2345, 1, true},
      {Variant(Currency::FromDouble(2.5)), 2.5, 2, true},
      {Variant(Currency::FromDouble(3.5)), 3.5, 4, true},
      {Variant(Currency::FromDouble(-3.5)), -3.5, -4, true},
      {Variant(DateTime{45351.75}), 45351.75, 45352, true},
      {Variant::AnsiString("-3"), -3, -3, true},
  };
  for (const auto& r : rows) {
    // The type is part of the trace because text alone is ambiguous: the double 2.5 and the
    // currency 2.5 both print as "2,5".
    SCOPED_TRACE(::testing::Message() << VarTypeName(r.v.Type()) << ' ' << r.v.AsString());
    EXPECT_EQ(r.v.AsDouble(), r.as_double);
    EXPECT_EQ(r.v.AsInt64(), r.as_int);
    EXPECT_EQ(r.v.AsInteger(), r.as_int);
    EXPECT_EQ(r.v.AsBoolean(), r.as_bool);
  }
}

TEST(Variant, DateAndCurrencyConversions) {
  EXPECT_EQ(Variant("05/03/2024").AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(Variant("05/03/2024 14:07").AsDateTime(), EncodeDateTime(2024, 3, 5, 14, 7, 0));
  EXPECT_EQ(Variant(45351.5).AsDateTime().value, 45351.5);
  // Day 2 being 1 January 1900 puts day 0 at 30 December 1899.
  EXPECT_EQ(Variant(2).AsDateTime(), EncodeDate(1900, 1, 1));
  // Empty gives day 0, whereas Null is refused in the next test.
  EXPECT_EQ(Variant().AsDateTime().value, 0);

  struct Row {
    Variant v;
    int64_t scaled;
  };
  // 0.03125 and 0.09375 are 1/32 and 3/32, exact in binary, so scaling yields true ties: 312.5
  // goes to the even 312 and 937.5 to the even 938. A decimal such as 0.00005 has no exact double
  // and would not test the tie rule.
  const Row rows[] = {
      {Variant("12,3456"), 123456},
      {Variant(3), 30000},
      {Variant(true), -10000},
      {Variant(0.03125), 312},  // exact ties round half to even
      {Variant(0.09375), 938},
      {Variant(-0.03125), -312},
      {Variant(), 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.v.AsString());
    EXPECT_EQ(r.v.AsCurrency().Scaled(), r.scaled);
  }
}

TEST(Variant, RefusedConversions) {
  struct Row {
    Variant v;
    std::function<void(const Variant&)> convert;
    const char* message;
  };
  // The results are dropped because only the exception matters. Each lambda fixes the target type
  // that the message must name.
  auto as_int = [](const Variant& v) { v.AsInteger(); };
  auto as_int64 = [](const Variant& v) { v.AsInt64(); };
  auto as_double = [](const Variant& v) { v.AsDouble(); };
  auto as_bool = [](const Variant& v) { v.AsBoolean(); };
  auto as_date = [](const Variant& v) { v.AsDateTime(); };
  auto as_curr = [](const Variant& v) { v.AsCurrency(); };
  // The Null to Integer row checks that AsInteger replaces the Int64 named by the inner
  // conversion. 3e9 passes the 64-bit limit and fails only the 32-bit range, while 1e300 already
  // fails the first. Empty text is refused, unlike an Empty variant, which converts to 0. "12.5"
  // fails because the separator is a comma.
  const Row rows[] = {
      {Variant::Null(), as_int, "Could not convert variant of type (Null) into type (Integer)"},
      {Variant::Null(), as_int64, "Could not convert variant of type (Null) into type (Int64)"},
      {Variant::Null(), as_double, "Could not convert variant of type (Null) into type (Double)"},
      {Variant::Null(), as_bool, "Could not convert variant of type (Null) into type (Boolean)"},
      {Variant::Null(), as_date, "Could not convert variant of type (Null) into type (Date)"},
      {Variant::Null(), as_curr, "Could not convert variant of type (Null) into type (Currency)"},
      {Variant("abc"), as_int, "Could not convert variant of type (UnicodeString) into type (Integer)"},
      {Variant("abc"), as_double, "Could not convert variant of type (UnicodeString) into type (Double)"},
      {Variant("12.5"), as_double, "Could not convert variant of type (UnicodeString) into type (Double)"},
      {Variant("abc"), as_bool, "Could not convert variant of type (UnicodeString) into type (Boolean)"},
      {Variant("abc"), as_date, "Could not convert variant of type (UnicodeString) into type (Date)"},
      {Variant(""), as_int, "Could not convert variant of type (UnicodeString) into type (Integer)"},
      {Variant::AnsiString("x"), as_int, "Could not convert variant of type (String) into type (Integer)"},
      {Variant::OleStr("x"), as_curr, "Could not convert variant of type (OleStr) into type (Currency)"},
      {Variant(true), as_date, "Could not convert variant of type (Boolean) into type (Date)"},
      {Variant(int64_t{5000000000}), as_int, "Could not convert variant of type (Int64) into type (Integer)"},
      {Variant(3e9), as_int, "Could not convert variant of type (Double) into type (Integer)"},
      {Variant(1e300), as_int64, "Could not convert variant of type (Double) into type (Int64)"},
      {Variant(1e300), as_curr, "Could not convert variant of type (Double) into type (Currency)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.message);
    try {
      r.convert(r.v);
      // Reached only if nothing was thrown. It records a failure without stopping, so the
      // remaining rows still run.
      ADD_FAILURE() << "converted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), r.message);
    }
  }
}

TEST(Variant, EqualityNeedsTheSameTypeAndValue) {
  EXPECT_EQ(Variant(5), Variant(5));
  // Same number but different tags, which is enough to differ here; VarEquals treats this pair as
  // equal.
  EXPECT_FALSE(Variant(5) == Variant(int64_t{5}));
  EXPECT_FALSE(Variant(5) == Variant(6));
  // Both constructors produce the UString tag, so only the text decides.
  EXPECT_EQ(Variant("a"), Variant(std::string("a")));
  EXPECT_FALSE(Variant("a") == Variant::AnsiString("a"));
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_FALSE(Variant() == Variant::Null());
  EXPECT_EQ(Variant(1.5), Variant(1.5));
  // Both keep 1.5 in the same double member, so the tag alone tells them apart.
  EXPECT_FALSE(Variant(1.5) == Variant(DateTime{1.5}));
}

TEST(Variant, TheRuntimesEqualityConvertsBetweenKinds) {
  struct Caso {
    Variant a, b;
    bool igual;
  };
  // True equals -1 and not 1, because beside a number it converts to -1. The half day in 45000.5
  // must survive, which shows that a date and an integer meet as doubles and not as rounded
  // integers. Empty matches both 0 and "", yet Null matches neither Empty nor 0.
  const std::vector<Caso> casos = {
      {Variant(5), Variant(int64_t{5}), true},
      {Variant(5), Variant(5.0), true},
      {Variant::Byte(5), Variant::Smallint(6), false},
      {Variant(5), Variant("5"), true},
      {Variant("05"), Variant(5.0), true},
      {Variant("a"), Variant::AnsiString("a"), true},
      {Variant("a"), Variant("A"), false},
      {Variant(true), Variant(-1), true},
      {Variant(true), Variant(1), false},
      {Variant(false), Variant(0), true},
      {Variant(true), Variant("True"), true},
      {Variant(false), Variant("true"), false},
      {Variant(DateTime{45000.0}), Variant(45000), true},
      {Variant(DateTime{45000.5}), Variant(45000), false},
      {Variant(Currency::FromDouble(2.5)), Variant(2.5), true},
      {Variant(), Variant(), true},
      {Variant(), Variant(0), true},
      {Variant(), Variant(""), true},
      {Variant(), Variant("x"), false},
      {Variant::Null(), Variant::Null(), true},
      {Variant::Null(), Variant(), false},
      {Variant::Null(), Variant(0), false},
      {Variant(""), Variant::Null(), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << VarTypeName(c.a.Type()) << " " << c.a.AsString() << " / "
                                      << VarTypeName(c.b.Type()) << " " << c.b.AsString());
    EXPECT_EQ(VarEquals(c.a, c.b), c.igual);
    // Runs the pair swapped, since VarEquals picks its branch by looking at which side holds the
    // text or the Empty.
    EXPECT_EQ(VarEquals(c.b, c.a), c.igual);
  }
  // Values that cannot be compared.
  for (const auto& [a, b] : std::vector<std::pair<Variant, Variant>>{
           {Variant(5), Variant("cinco")}, {Variant(true), Variant("sim")}, {Variant(DateTime{1.0}), Variant("x")}}) {
    // The three pairs reach three different readings of the text: as a number, as a Boolean and as
    // a date.
    EXPECT_THROW(VarEquals(a, b), EConvertError);
    EXPECT_THROW(VarEquals(b, a), EConvertError);
  }
}

class VariantSettings : public ::testing::Test {
 protected:
  // Runs after the test body even when an expectation failed, so later tests get the old settings
  // back.
  void TearDown() override { DefaultFormatSettings() = saved_; }
  // Copied when the fixture is built, before the body runs. It must be a copy, because a reference
  // would follow the change made by the test.
  FormatSettings saved_ = DefaultFormatSettings();
};

TEST_F(VariantSettings, DecimalSeparatorFollowsTheSettings) {
  // Writes through the returned reference into settings shared with the conversions, so it takes
  // effect for the calls below at once.
  DefaultFormatSettings().decimal_separator = '.';
  EXPECT_EQ(Variant("12.5").AsDouble(), 12.5);
  // The comma is not kept as a fallback once the separator is a point.
  EXPECT_THROW(Variant("12,5").AsDouble(), EConvertError);
  EXPECT_EQ(Variant(12.5).AsString(), "12.5");
  EXPECT_EQ(Variant(Currency::FromDouble(1.25)).AsString(), "1.25");
}

}  // namespace
}  // namespace rtl
