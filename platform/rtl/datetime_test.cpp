/*
 * Pins down the date serial: a double whose whole part counts days from 30 December 1899 and whose
 * fraction is the time of day. The first tests run fixed tables through the encode and decode
 * functions, and need no clock. Those built on the DateSettings fixture format and parse text,
 * which also depends on the process-wide format settings and the default clock. The fixture
 * therefore installs a virtual clock before each test, then takes it out and puts the settings
 * back afterwards.
 */
#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace rtl {
namespace {

// One calendar day and its serial; the refusal test fills in only the day and leaves the serial at
// 0.
struct DateCase {
  int y, m, d;
  double serial;
};

// Each row is checked in both directions. 28 February 1900 is 60 and 1 March is 61, so 1900 has no
// leap day, while 29 February 2000 takes 36585 and pushes 1 March to 36586. The last two rows are
// the ends of the accepted range, years 1 and 9999.
TEST(DateTime, EncodeAndDecodeAroundTheEpochAndLeapDays) {
  const DateCase cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 29, -1},     {1899, 12, 31, 1},   {1900, 1, 1, 2},
      {1900, 2, 28, 60},     {1900, 3, 1, 61},       {2000, 2, 29, 36585}, {2000, 3, 1, 36586},
      {2024, 2, 29, 45351},  {2100, 2, 28, 73109},   {2100, 3, 1, 73110}, {1, 1, 1, -693593},
      {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.y << '-' << c.m << '-' << c.d);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d).value, c.serial);
    int y, m, d;
    DecodeDate(DateTime{c.serial}, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
}

// A day that does not exist must be refused, not rolled over into the next month. Both forms are
// held to the same rows: one throws, the other returns false. Years 0 and 10000 lie just outside
// the range.
TEST(DateTime, EncodeRefusesDaysThatDoNotExist) {
  const DateCase cases[] = {
      {1900, 2, 29, 0}, {2100, 2, 29, 0}, {2023, 2, 29, 0}, {2024, 2, 30, 0}, {2024, 4, 31, 0},
      {2024, 13, 1, 0}, {2024, 0, 1, 0},  {2024, 1, 0, 0},  {0, 1, 1, 0},     {10000, 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.y << '-' << c.m << '-' << c.d);
    EXPECT_THROW(EncodeDate(c.y, c.m, c.d), EConvertError);
    DateTime out{123};
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out));
  }
}

// Century years are leap only when 400 divides them, hence 2000 and 2400 against 1900 and 2100.
TEST(DateTime, LeapYearsAndMonthLengths) {
  struct Row {
    int y;
    bool leap;
    int feb;
  };
  const Row rows[] = {{2000, true, 29}, {1900, false, 28}, {2024, true, 29},
                      {2100, false, 28}, {2023, false, 28}, {2400, true, 29}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.y);
    EXPECT_EQ(IsLeapYear(r.y), r.leap);
    EXPECT_EQ(DaysInMonth(r.y, 2), r.feb);
  }
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  // A month outside 1 to 12 gives 0 days instead of an exception, so a caller can treat every day
  // of it as out of range.
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

// Before the epoch the whole part is the day and the fraction's magnitude
// is still the time of day.
TEST(DateTime, TimeOfDayOnBothSidesOfTheEpoch) {
  // A serial and the date and time parts it must decode to; n holds the minutes, since m is the
  // month.
  struct Row {
    double value;
    int y, m, d, h, n, s, ms;
  };
  // -1.25 is day -1 plus a quarter of a day, so 06:00 on the 29th, not 18:00 on the 28th as plain
  // subtraction would give. -0.5 has a whole part of zero and so falls on the epoch day at noon,
  // the same moment as 0.5. Half a second is 0.5 / 86400 of a day, which must come back as 500 ms.
  const Row rows[] = {
      {-1.25, 1899, 12, 29, 6, 0, 0, 0},    {-1.75, 1899, 12, 29, 18, 0, 0, 0},
      {-0.5, 1899, 12, 30, 12, 0, 0, 0},    {2.5, 1900, 1, 1, 12, 0, 0, 0},
      {0.75, 1899, 12, 30, 18, 0, 0, 0},    {45351.0 + 0.5 / 86400, 2024, 2, 29, 0, 0, 0, 500},
      // Decoding rounds to the millisecond first, so the day moves with it.
      {0.9999999999, 1899, 12, 31, 0, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.value);
    int y, m, d, h, n, s, ms;
    DecodeDate(DateTime{r.value}, y, m, d);
    DecodeTime(DateTime{r.value}, h, n, s, ms);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(m, r.m);
    EXPECT_EQ(d, r.d);
    EXPECT_EQ(h, r.h);
    EXPECT_EQ(n, r.n);
    EXPECT_EQ(s, r.s);
    EXPECT_EQ(ms, r.ms);
  }
  // Encoding before the epoch moves the fraction away from zero: day -1 at 06:00 is -1 - 0.25 =
  // -1.25. On the epoch day itself the result is the positive 0.5, although -0.5 decodes to the
  // same time.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0).value, -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 12, 0, 0).value, 0.5);
  EXPECT_EQ(EncodeDateTime(2024, 2, 29, 18, 0, 0).value, 45351.75);
  EXPECT_EQ(DateOf(DateTime{-1.25}).value, -1);
  // The time part comes back positive even from a negative serial, so it can be used as a time by
  // itself.
  EXPECT_EQ(TimeOf(DateTime{-1.25}).value, 0.25);
  EXPECT_EQ(DateOf(DateTime{45351.75}).value, 45351);
  EXPECT_EQ(TimeOf(DateTime{45351.75}).value, 0.75);
}

TEST(DateTime, EncodeTimeRefusesOutOfRange) {
  // Each row breaks one field by the smallest step past its limit: hour, minute, second,
  // millisecond, then a negative hour.
  const int bad[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
  for (const auto& b : bad) {
    SCOPED_TRACE(::testing::Message() << b[0] << ':' << b[1] << ':' << b[2] << '.' << b[3]);
    EXPECT_THROW(EncodeTime(b[0], b[1], b[2], b[3]), EConvertError);
  }
  // The last millisecond of the day is 86399999 of 86400000, still below 1, so it cannot spill
  // into the next day.
  EXPECT_EQ(EncodeTime(23, 59, 59, 999).value, 86399999.0 / 86400000.0);
}

// Days of the week run from 1 for Sunday to 7 for Saturday. The epoch is a Saturday, and the day
// before it has serial -1 and must give 6, which a plain remainder of a negative number would not.
TEST(DateTime, DayOfWeekAndArithmetic) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 29)), 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 2, 29)), 5);   // Thursday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);    // Sunday
  DateTime d = EncodeDate(2024, 2, 28) + 1;
  EXPECT_EQ(d, EncodeDate(2024, 2, 29));
  // Subtracting two dates gives days: 29 here, because February 2024 is a leap month.
  EXPECT_EQ(EncodeDate(2024, 3, 1) - EncodeDate(2024, 2, 1), 29);
  EXPECT_LT(EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 2));
}

class DateSettings : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultClock(&clock_); }
  // The clock is a member of the fixture and dies with it, so its pointer must be withdrawn here,
  // before a later test could read the time through it.
  void TearDown() override {
    SetDefaultClock(nullptr);
    DefaultFormatSettings() = saved_;
  }
  // Copied while the fixture is being constructed, before the test body can change the settings.
  FormatSettings saved_ = DefaultFormatSettings();
  // The fixed start makes 2025 the current year, which the rows with short or absent years below
  // depend on.
  VirtualClock clock_{EncodeDateTime(2025, 6, 15, 10, 0, 0)};
};

TEST_F(DateSettings, FormatDateTimePictures) {
  // Day, month, minute and second are single digits, so padded and unpadded pictures give
  // different text; 45 ms does the same for z and zzz.
  const DateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  struct Row {
    const char* picture;
    const char* expected;
  };
  const Row rows[] = {
      {"dd/mm/yyyy", "05/03/2024"},
      {"d/m/yy", "5/3/24"},
      {"DD/MM/YYYY", "05/03/2024"},
      {"hh:nn:ss", "14:07:09"},
      {"dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
      {"h:n:s", "14:7:9"},
      {"h:nn:ss", "14:07:09"},
      {"zzz", "045"},
      {"z", "45"},
      {"d", "5"},
      {"m", "3"},
      {"mm", "03"},
      {"mmm", "mar"},
      {"mmmm", "março"},
      {"yy", "24"},
      {"yyyy", "2024"},
      {"ddd", "ter"},
      {"dddd", "terça-feira"},
      {"yyyymmdd", "20240305"},
      {"YYMMDD", "240305"},
      {"DDMMYY_HH_NN_SS", "050324_14_07_09"},
      // m right after an hour means minutes
      {"dd/mm/yyyy hh:mm", "05/03/2024 14:07"},
      {"hh:mm:ss", "14:07:09"},
      {"yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
      {"hh:nn am/pm", "02:07 pm"},
      {"h AM/PM", "2 PM"},
      {"h a/p", "2 p"},
      {"'Data: 'dd/mm", "Data: 05/03"},
      {"\"h\" hh", "h 14"},
      {"dd 'de' mmmm 'de' yyyy", "05 de março de 2024"},
      {"c", "05/03/2024 14:07:09"},
      {"", "05/03/2024 14:07:09"},
      {"ddddd", "05/03/2024"},
      {"dddddd", "terça-feira, 5 de março de 2024"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.picture);
    EXPECT_EQ(FormatDateTime(r.picture, t), r.expected);
  }
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5)), "05/03/2024");
  // Half a second past midnight still prints as a bare date, while a whole second brings the time
  // in.
  EXPECT_EQ(FormatDateTime("c", EncodeDateTime(2024, 3, 5, 0, 0, 0, 500)), "05/03/2024");
  EXPECT_EQ(FormatDateTime("c", EncodeDateTime(2024, 3, 5, 0, 0, 1)), "05/03/2024 00:00:01");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", EncodeTime(0, 30, 0, 0)), "12:30 am");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", DateTime{-1.25}), "29/12/1899 06:00");
  EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2024, 12, 1)), "dezembro");
  EXPECT_EQ(DateToStr(t), "05/03/2024");
  EXPECT_EQ(TimeToStr(t), "14:07:09");
  EXPECT_EQ(DateTimeToStr(t), "05/03/2024 14:07:09");

  // The slash and colon in a picture stand for the separators in the settings, so the same picture
  // now prints '-' and '.'. TearDown undoes the change.
  DefaultFormatSettings().date_separator = '-';
  DefaultFormatSettings().time_separator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", t), "05-03-2024 14.07");
}

TEST_F(DateSettings, StrToDateReadsTheShortDateForm) {
  struct Row {
    const char* text;
    bool ok;
    DateTime expected;
  };
  // With the clock in 2025 and a window of 50, two-digit years run from 1975 to 2074: 75 becomes
  // 1975 and 74 becomes 2074. A text without a year takes the clock's year, and a time after the
  // date is kept in the result.
  const Row rows[] = {
      {"05/03/2024", true, EncodeDate(2024, 3, 5)},
      {"5/3/2024", true, EncodeDate(2024, 3, 5)},
      {" 05/03/2024 ", true, EncodeDate(2024, 3, 5)},
      {"29/02/2024", true, EncodeDate(2024, 2, 29)},
      // Two-digit years: the 50 years before this year (2025) start the window.
      {"05/03/24", true, EncodeDate(2024, 3, 5)},
      {"05/03/74", true, EncodeDate(2074, 3, 5)},
      {"05/03/75", true, EncodeDate(1975, 3, 5)},
      {"05/03/99", true, EncodeDate(1999, 3, 5)},
      {"05/03", true, EncodeDate(2025, 3, 5)},
      {"05/03/1900", true, EncodeDate(1900, 3, 5)},
      {"05/03/2024 10:30", true, EncodeDateTime(2024, 3, 5, 10, 30, 0)},
      {"29/02/2023", false, {}},
      {"31/04/2024", false, {}},
      {"00/01/2024", false, {}},
      {"2024-03-05", false, {}},
      {"05.03.2024", false, {}},
      {"05/03/2024x", false, {}},
      {"05/", false, {}},
      {"", false, {}},
      {"ab/cd/efgh", false, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    DateTime out;
    // A wrong verdict ends the test here, before an unset result is compared.
    ASSERT_EQ(TryStrToDate(r.text, out), r.ok);
    if (r.ok) {
      EXPECT_EQ(out, r.expected);
      EXPECT_EQ(StrToDate(r.text), r.expected);
    } else {
      EXPECT_THROW(StrToDate(r.text), EConvertError);
    }
  }
  try {
    StrToDate("29/02/2023");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'29/02/2023' is not a valid date");
  }
}

TEST_F(DateSettings, StrToDateTimeAndStrToTime) {
  struct Row {
    const char* text;
    bool ok;
    DateTime expected;
  };
  // A time by itself gives a serial below 1, with no date added. The seconds may be left out but
  // the minutes may not, so "14" after a date fails.
  const Row rows[] = {
      {"05/03/2024 14:07", true, EncodeDateTime(2024, 3, 5, 14, 7, 0)},
      {"05/03/2024 14:07:09", true, EncodeDateTime(2024, 3, 5, 14, 7, 9)},
      {"05/03/2024", true, EncodeDate(2024, 3, 5)},
      {"14:07", true, EncodeTime(14, 7, 0, 0)},
      {"14:07:09.5", true, EncodeTime(14, 7, 9, 500)},
      {"05/03/2024 25:00", false, {}},
      {"05/03/2024 14", false, {}},
      {"14:60", false, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    DateTime out;
    ASSERT_EQ(TryStrToDateTime(r.text, out), r.ok);
    if (r.ok) EXPECT_EQ(out, r.expected);
    else EXPECT_THROW(StrToDateTime(r.text), EConvertError);
  }
  EXPECT_EQ(StrToTime("08:15:30").value, EncodeTime(8, 15, 30, 0).value);
  EXPECT_THROW(StrToTime("05/03/2024"), EConvertError);
}

TEST_F(DateSettings, NowAndDateComeFromTheDefaultClock) {
  EXPECT_EQ(Now(), EncodeDateTime(2025, 6, 15, 10, 0, 0));
  EXPECT_EQ(Date(), EncodeDate(2025, 6, 15));
  // 15 hours in milliseconds carries 10:00 to 01:00 on the 16th, so Date must read the clock
  // afresh on every call.
  clock_.Advance(15 * 3600 * 1000);
  EXPECT_EQ(Date(), EncodeDate(2025, 6, 16));
}

}  // namespace
}  // namespace rtl
