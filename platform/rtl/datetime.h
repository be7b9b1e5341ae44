// DateTime: days since 1899-12-30 with the time of day as the fraction, the
// original runtime's date representation (also the variant Date's).
//
// Before the epoch the value is negative but the fraction is still the time
// of day: -1.25 is 1899-12-29 06:00 (whole part -1 is the day, |fraction| the
// time). Decoding first rounds to the millisecond, so 23:59:59.9996 decodes as
// the next day at 00:00:00.000, with date and time always agreeing.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace rtl {

struct DateTime {
  double value = 0;

  friend auto operator<=>(const DateTime&, const DateTime&) = default;
  friend bool operator==(const DateTime&, const DateTime&) = default;

  DateTime& operator+=(double days) { value += days; return *this; }
  DateTime& operator-=(double days) { value -= days; return *this; }
};

inline DateTime operator+(DateTime d, double days) { return DateTime{d.value + days}; }
inline DateTime operator+(double days, DateTime d) { return DateTime{d.value + days}; }
inline DateTime operator-(DateTime d, double days) { return DateTime{d.value - days}; }
inline double operator-(DateTime a, DateTime b) { return a.value - b.value; }  // in days

// Years 1..9999. Throw EConvertError on a date or time that does not exist.
DateTime EncodeDate(int y, int m, int d);
DateTime EncodeTime(int h, int n, int s, int ms);  // 0..23, 0..59, 0..59, 0..999
// Before the epoch the time is subtracted, so the fraction stays the time of day.
DateTime EncodeDateTime(int y, int m, int d, int h, int n, int s, int ms = 0);
bool TryEncodeDate(int y, int m, int d, DateTime& out);
bool TryEncodeTime(int h, int n, int s, int ms, DateTime& out);

void DecodeDate(DateTime, int& y, int& m, int& d);
void DecodeTime(DateTime, int& h, int& n, int& s, int& ms);
int DayOfWeek(DateTime);  // 1 = Sunday .. 7 = Saturday

bool IsLeapYear(int y);
int DaysInMonth(int y, int m);  // 0 for a month outside 1..12

DateTime DateOf(DateTime);  // the day at midnight
DateTime TimeOf(DateTime);  // the time of day, always in [0, 1)

// Pictures follow the original runtime, letters in either case:
//   d dd ddd dddd   day, two digits, short name, long name
//   ddddd dddddd    short date format, long date format
//   m mm mmm mmmm   month, two digits, short name, long name; m and mm
//                   mean minutes when the letter before them was an h
//   yy yyyy         year in two or four digits
//   h hh n nn s ss  hour, minute, second; z zzz milliseconds
//   am/pm a/p ampm  twelve-hour clock and its marker
//   c               short date, plus long time unless h:n:s is 00:00:00
//   t tt            short time, long time
//   /  :            the settings' date and time separators
//   '...' "..."     literal text; any other character is copied
// An empty picture means "c". Names come from DefaultFormatSettings().
std::string FormatDateTime(std::string_view picture, DateTime);
std::string DateToStr(DateTime);      // short date format
std::string TimeToStr(DateTime);      // long time format
std::string DateTimeToStr(DateTime);  // "c"

// Parse in the order of the short date format (day, month, year) with the
// date separator; day and month take one or two digits; a year of one or two
// digits falls in the window of the settings' two_digit_year_century_window
// years before the current year (50: 2025 reads "74" as 2074, "75" as 1975);
// without a year the current one is used. A time may follow after blanks.
// Throw EConvertError "'x' is not a valid date".
DateTime StrToDate(std::string_view);
bool TryStrToDate(std::string_view, DateTime&);
// Date, then "hh:nn[:ss[.zzz]]" (a date alone is accepted; a time alone too).
// Throws EConvertError "'x' is not a valid date and time".
DateTime StrToDateTime(std::string_view);
bool TryStrToDateTime(std::string_view, DateTime&);
// "hh:nn[:ss[.zzz]]". Throws EConvertError "'x' is not a valid time".
DateTime StrToTime(std::string_view);
bool TryStrToTime(std::string_view, DateTime&);

// Through DefaultClock(), so tests on a virtual clock see virtual dates.
DateTime Now();
DateTime Date();

}  // namespace rtl
