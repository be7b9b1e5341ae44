/*
 * Pins down the rounding, text and overflow behaviour of the fixed-point amount, up to the edges
 * of int64, and the message and type behaviour of the exception classes.
 */
#include "platform/rtl/currency.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace rtl {
namespace {

TEST(Currency, FromDoubleRoundsHalfEvenAtFourPlaces) {
  struct Row {
    double value;
    int64_t scaled;
  };
  // 0.03125, 0.09375 and 0.15625 are exact in binary, so they are true ties: 312.5 goes to 312,
  // 937.5 to 938 and 1562.5 to 1562.
  const Row rows[] = {
      {12.5, 125000},    {0.0001, 1},      {1.23456, 12346}, {-1.23456, -12346},
      {0.03125, 312},    {0.09375, 938},   {-0.03125, -312}, {0.15625, 1562},
      {0, 0},            {922337203685477.0, 9223372036854770000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(Currency::FromDouble(r.value).Scaled(), r.scaled);
  }
  // 1e300 is still finite after scaling and fails the range test; the other two fail the finite
  // test.
  EXPECT_THROW(Currency::FromDouble(1e300), EConvertError);
  EXPECT_THROW(Currency::FromDouble(std::nan("")), EConvertError);
  EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::infinity()), EConvertError);
}

TEST(Currency, TextForm) {
  struct Row {
    int64_t scaled;
    const char* text;
  };
  // -1 needs zero padding to four places, and the int64 minimum has a magnitude that fits only an
  // unsigned integer.
  const Row rows[] = {
      {125000, "12.5"},
      {30000, "3"},
      {-1, "-0.0001"},
      {0, "0"},
      {-125000, "-12.5"},
      {std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
      {std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(Currency::FromScaled(r.scaled).ToString(), r.text);
  }
}

TEST(Currency, SumsAreExact) {
  Currency a = Currency::FromDouble(0.1), b = Currency::FromDouble(0.2);
  // 1000 + 2000 equals 3000 in ten-thousandths, while 0.1 + 0.2 differs from 0.3 in double.
  EXPECT_EQ(a + b, Currency::FromDouble(0.3));
  EXPECT_EQ((a + b) - a, b);
  EXPECT_LT(a, b);
  EXPECT_EQ(Currency::FromScaled(15000).ToDouble(), 1.5);
  Currency max = Currency::FromScaled(std::numeric_limits<int64_t>::max());
  EXPECT_THROW(max + Currency::FromScaled(1), EConvertError);
  EXPECT_THROW(Currency::FromScaled(std::numeric_limits<int64_t>::min()) - Currency::FromScaled(1), EConvertError);
}

TEST(Exceptions, MessagesAndTheSilentAbort) {
  Exception e("falhou");
  EXPECT_STREQ(e.what(), "falhou");
  e.SetMessage("outra");
  EXPECT_EQ(e.Message(), "outra");
  EXPECT_STREQ(e.what(), "outra");
  try {
    Abort();
  } catch (const Exception& a) {
    // Catching by reference keeps the thrown object's own type, so the cast can find EAbort behind
    // Exception.
    EXPECT_NE(dynamic_cast<const EAbort*>(&a), nullptr);
  }
  EXPECT_THROW(throw EDatabaseError("x"), std::exception);
}

}  // namespace
}  // namespace rtl
