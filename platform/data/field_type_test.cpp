/*
 * Checks the ordinals of the field types, the typing of server columns and the conversion of
 * values. The last two run a table of cases through one function, so a new mapping is covered by
 * adding a row; values and errors that a type comparison cannot show are asserted after the table.
 */
#include "platform/data/field_type.h"

#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace data {
namespace {

// Packs a numeric modifier as PostgreSQL does, the inverse of the unpacking in
// ColumnTypeFromServer: Numeric(9, 0) is 589824 + 4 = 589828. The scale must stay below 65536 or
// it would spill into the precision.
constexpr int32_t Numeric(int precision, int scale) { return ((precision << 16) | scale) + 4; }

// Code stores these numbers, so a failure here means the enum was reordered, not that the expected
// number is out of date. The name check ties the name table to the same order.
TEST(FieldType, OrdinalsAreTheOriginalRuntimes) {
  EXPECT_EQ(static_cast<int>(FieldType::String), 1);
  EXPECT_EQ(static_cast<int>(FieldType::Float), 6);
  EXPECT_EQ(static_cast<int>(FieldType::BCD), 8);
  EXPECT_EQ(static_cast<int>(FieldType::DateTime), 11);
  EXPECT_EQ(static_cast<int>(FieldType::Blob), 15);
  EXPECT_EQ(static_cast<int>(FieldType::Graphic), 17);
  EXPECT_EQ(static_cast<int>(FieldType::Largeint), 25);
  EXPECT_EQ(FieldTypeName(FieldType::Largeint), "Largeint");
}

TEST(ColumnTypeFromServer, TypesColumnsAsTheOracleDriverDid) {
  struct Case {
    const char* what;
    uint32_t oid;
    int32_t typmod;
    FieldType type;
    int size;
  };
  // The numeric rows sit on both sides of the nine-digit limit, and the sized string rows include
  // the 4-byte header, so 44 must give 40. The last row uses an OID the switch does not list.
  const Case cases[] = {
      {"NUMBER(9)", 1700, Numeric(9, 0), FieldType::Integer, 0},
      {"NUMBER(10)", 1700, Numeric(10, 0), FieldType::Float, 0},
      {"NUMBER(12,3)", 1700, Numeric(12, 3), FieldType::Float, 0},
      {"NUMBER", 1700, -1, FieldType::Float, 0},
      {"count(*) is bigint", 20, -1, FieldType::Float, 0},
      {"integer", 23, -1, FieldType::Integer, 0},
      {"smallint", 21, -1, FieldType::Smallint, 0},
      {"double", 701, -1, FieldType::Float, 0},
      {"VARCHAR2(40)", 1043, 44, FieldType::String, 40},
      {"CHAR(2)", 1042, 6, FieldType::String, 2},
      {"text expression", 25, -1, FieldType::String, 0},
      {"oracle.date is timestamp(0)", 1114, 0, FieldType::DateTime, 0},
      {"date", 1082, -1, FieldType::Date, 0},
      {"time", 1083, -1, FieldType::Time, 0},
      {"bytea", 17, -1, FieldType::Blob, 0},
      {"boolean", 16, -1, FieldType::Boolean, 0},
      {"unknown type", 99999, -1, FieldType::String, 0},
  };
  for (const auto& c : cases) {
    // Names the failing row, since the checks below are the same for each one.
    SCOPED_TRACE(c.what);
    ColumnType t = ColumnTypeFromServer(c.oid, c.typmod);
    EXPECT_EQ(t.type, c.type);
    EXPECT_EQ(t.size, c.size);
  }
}

TEST(ValueForFieldType, HoldsEachTypeAsTheFieldDoes) {
  using rtl::Variant;
  using rtl::VarType;
  struct Case {
    const char* what;
    Variant in;
    FieldType type;
    VarType out;
  };
  // The empty row expects Null, not Integer: a null value does not take the field's type.
  const Case cases[] = {
      {"int64 count into float", Variant(int64_t{3}), FieldType::Float, VarType::Double},
      {"int64 into integer", Variant(int64_t{7}), FieldType::Integer, VarType::Integer},
      {"double into smallint", Variant(2.0), FieldType::Smallint, VarType::Smallint},
      {"currency into float", Variant(rtl::Currency::FromScaled(125000)), FieldType::Float, VarType::Double},
      {"double into BCD", Variant(12.5), FieldType::BCD, VarType::Currency},
      {"text into string", Variant("abc"), FieldType::String, VarType::String},
      {"server number text", Variant("12.5"), FieldType::Float, VarType::Double},
      {"server date text", Variant("2024-03-01 10:20:30"), FieldType::DateTime, VarType::Date},
      {"server boolean text", Variant("t"), FieldType::Boolean, VarType::Boolean},
      {"empty", Variant(), FieldType::Integer, VarType::Null},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ValueForFieldType(c.in, c.type).Type(), c.out);
  }
  // The table compares types only; this and the next check that the number and the time of day
  // survive parsing.
  EXPECT_DOUBLE_EQ(ValueForFieldType(Variant("12.5"), FieldType::Float).AsDouble(), 12.5);
  EXPECT_EQ(ValueForFieldType(Variant("2024-03-01 10:20:30"), FieldType::DateTime).AsDateTime(),
            rtl::EncodeDateTime(2024, 3, 1, 10, 20, 30));
  EXPECT_EQ(ValueForFieldType(Variant(rtl::EncodeDateTime(2024, 3, 1, 10, 20, 30)), FieldType::Date).AsDateTime(),
            rtl::EncodeDate(2024, 3, 1));
  // 70000 is past the Smallint limit of 32767; "abc" fails as a number before the range check is
  // reached.
  EXPECT_THROW(ValueForFieldType(Variant(int64_t{70000}), FieldType::Smallint), rtl::EConvertError);
  EXPECT_THROW(ValueForFieldType(Variant("abc"), FieldType::Integer), rtl::EConvertError);
}

}  // namespace
}  // namespace data
