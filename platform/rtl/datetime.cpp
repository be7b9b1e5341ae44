/*
 * Converts between day-count values and calendar fields, and formats and parses them as text.
 * Encoding checks the fields, counts days from the civil date and attaches the time as a fraction;
 * decoding goes through Split, which rounds to a whole millisecond before taking the value apart.
 * Formatting walks a picture letter by letter and calls itself for the formats held in the
 * settings. Parsing runs a Scanner over the input and hands the numbers to the same encoders, so
 * text and arguments meet the same range checks. The current time, and the year that completes a
 * short date, come from DefaultClock().
 */
#include "platform/rtl/datetime.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace rtl {
namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kEpochFromUnix = -25569;  // 1899-12-30 in days from 1970-01-01

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last, and grouped in eras of 400 years
  // or 146097 days. 1970-01-01 becomes year 1969, era 4, year 369 of the era and day 306 of that
  // year; these add up to 719468, so the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far, so that dividing by 365 gives the year of the era.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Splits at millisecond precision: whole days toward zero, and the time of
// day from the fraction's magnitude, so the day and time always agree.
void Split(DateTime dt, int64_t& days, int64_t& ms_of_day) {
  double v = dt.value;
  // The bound keeps the product within about 2.6e14, which fits int64 and leaves a double able to
  // hold each whole millisecond. Day 2958465, 9999-12-31, lies inside it.
  if (!std::isfinite(v) || std::fabs(v) > 3.0e6) throw EConvertError("Invalid date value");
  int64_t total = std::llround(v * static_cast<double>(kMsPerDay));
  // -1.25 gives -108000000: day -1 and 21600000 ms, which is 06:00.
  days = total / kMsPerDay;
  ms_of_day = (total < 0 ? -total : total) % kMsPerDay;
}

int64_t CurrentYear() {
  int y, m, d;
  DecodeDate(DefaultClock().Now(), y, m, d);
  return y;
}

// A small cursor for the date and time parsers.
struct Scanner {
  std::string_view s;
  size_t i = 0;
  void Blanks() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  bool Number(int& value, int& digits) {
    Blanks();
    value = 0;
    digits = 0;
    // Stopping at nine digits keeps the value inside an int; further digits stay unread. The digit
    // count is reported because short years and second fractions are judged by it.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 9) {
      value = value * 10 + (s[i] - '0');
      ++i;
      ++digits;
    }
    return digits > 0;
  }
  // Blanks are skipped first, so spaces may stand before a separator, and they stay consumed on a
  // mismatch.
  bool Char(char c) {
    Blanks();
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    Blanks();
    return i >= s.size();
  }
};

// The order of day, month and year, from the short date format's letters.
enum class Order { DMY, MDY, YMD };

Order DateOrder() {
  for (char c : DefaultFormatSettings().short_date_format) {
    if (c == 'd' || c == 'D') return Order::DMY;
    if (c == 'm' || c == 'M') return Order::MDY;
    if (c == 'y' || c == 'Y') return Order::YMD;
  }
  return Order::DMY;
}

bool ScanDate(Scanner& sc, DateTime& out) {
  const FormatSettings& fs = DefaultFormatSettings();
  int n1, n2, n3, l1, l2, l3 = 0;
  if (!sc.Number(n1, l1) || !sc.Char(fs.date_separator) || !sc.Number(n2, l2)) return false;
  bool has_year = false;
  if (sc.Char(fs.date_separator)) {
    if (!sc.Number(n3, l3)) return false;
    has_year = true;
  }
  int y, m, d, year_len;
  Order order = DateOrder();
  if (!has_year) {
    // The length of 4 bypasses the short-year window below. 29 February without a year is accepted
    // only when the current year is a leap year.
    y = static_cast<int>(CurrentYear());
    year_len = 4;
    if (order == Order::DMY) { d = n1; m = n2; }
    else { m = n1; d = n2; }
  } else if (order == Order::DMY) {
    d = n1; m = n2; y = n3; year_len = l3;
  } else if (order == Order::MDY) {
    m = n1; d = n2; y = n3; year_len = l3;
  } else {
    y = n1; m = n2; d = n3; year_len = l1;
  }
  if (year_len <= 2) {
    // With a window of 30 in 2025 the base is 1995, so 94 moves from 1994 to 2094 while 95 stays
    // 1995. A window of 0 keeps the current century and never shifts.
    int64_t base = CurrentYear() - fs.two_digit_year_century_window;
    int64_t full = y + base / 100 * 100;
    if (fs.two_digit_year_century_window > 0 && full < base) full += 100;
    y = static_cast<int>(full);
  }
  return TryEncodeDate(y, m, d, out);
}

bool ScanTime(Scanner& sc, DateTime& out) {
  const FormatSettings& fs = DefaultFormatSettings();
  int h, n, s = 0, ms = 0, len;
  if (!sc.Number(h, len) || !sc.Char(fs.time_separator) || !sc.Number(n, len)) return false;
  if (sc.Char(fs.time_separator)) {
    if (!sc.Number(s, len)) return false;
    // The point must follow the seconds directly, as blanks are not skipped before this test.
    if (sc.i < sc.s.size() && (sc.s[sc.i] == '.' || sc.s[sc.i] == fs.decimal_separator)) {
      ++sc.i;
      int frac;
      if (!sc.Number(frac, len) || len > 3) return false;
      // .5 is 500 ms, .05 is 50 and .005 is 5; the digit count restores the leading zeros that the
      // number loses.
      ms = len == 1 ? frac * 100 : len == 2 ? frac * 10 : frac;
    }
  }
  return TryEncodeTime(h, n, s, ms, out);
}

DateTime Combine(DateTime date, DateTime time) {
  // Expects a whole day and a time in [0, 1). Day -1 with 06:00 gives -1.25; adding would give
  // -0.75, which reads as 18:00 on the epoch day.
  return DateTime{date.value >= 0 ? date.value + time.value : date.value - time.value};
}

void AppendNumber(std::string& out, int64_t v, int width) { out += fmt::format("{:0{}}", v, width); }

// The picture walker, after the original runtime's: letters are read in
// runs, a run of m right after an h means minutes.
void AppendFormat(std::string& out, std::string_view p, DateTime dt, int depth) {
  const FormatSettings& fs = DefaultFormatSettings();
  if (depth > 2) return;  // a format that names itself
  int64_t days, ms_of_day;
  Split(dt, days, ms_of_day);
  int y, mo, d;
  CivilFromDays(days + kEpochFromUnix, y, mo, d);
  int h = static_cast<int>(ms_of_day / 3600000), n = static_cast<int>(ms_of_day / 60000 % 60),
      s = static_cast<int>(ms_of_day / 1000 % 60), ms = static_cast<int>(ms_of_day % 1000);
  // The added 7 keeps the remainder non-negative before the epoch: day -1 gives 12 % 7 = 5, a
  // Friday.
  int dow = static_cast<int>(((days % 7) + 7 + 6) % 7);  // 0 = Sunday; the epoch was a Saturday

  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  auto starts_ci = [&](size_t i, std::string_view w) {
    if (p.size() - i < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if (upper(p[i + k]) != upper(w[k])) return false;
    return true;
  };
  // Twelve-hour clock when an am/pm marker follows the hour before the next hour.
  auto twelve_hour_after = [&](size_t i) {
    // Quoted text is skipped, so an a inside a literal is not taken for a marker. Another h ends
    // the search, and the first unquoted a settles it.
    char quote = 0;
    for (; i < p.size(); ++i) {
      char c = p[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == 'h' || c == 'H') {
        return false;
      } else if (c == 'a' || c == 'A') {
        return starts_ci(i, "am/pm") || starts_ci(i, "a/p") || starts_ci(i, "ampm");
      }
    }
    return false;
  };

  char last = 0;
  size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    char token = upper(c);
    if (token >= 'A' && token <= 'Z') {
      // Separators and quoted text leave last alone, so the mm in h:mm means minutes. The token is
      // then stored as N, so a later m is a month again.
      if (token == 'M' && last == 'H') token = 'N';
      last = token;
    }
    size_t count = 1;
    // Compares with the character itself, not the token, so mm read as minutes is still counted as
    // a run of m.
    auto run = [&] {
      while (i + count < p.size() && upper(p[i + count]) == upper(c)) ++count;
    };
    switch (token) {
      case 'Y':
        run();
        if (count <= 2) AppendNumber(out, y % 100, 2);
        else AppendNumber(out, y, 4);
        break;
      case 'M':
        run();
        if (count <= 2) AppendNumber(out, mo, static_cast<int>(count));
        else if (count == 3) out += fs.short_month_names[mo - 1];
        else out += fs.long_month_names[mo - 1];
        break;
      case 'D':
        run();
        if (count <= 2) AppendNumber(out, d, static_cast<int>(count));
        else if (count == 3) out += fs.short_day_names[dow];
        else if (count == 4) out += fs.long_day_names[dow];
        else if (count == 5) AppendFormat(out, fs.short_date_format, dt, depth + 1);
        else AppendFormat(out, fs.long_date_format, dt, depth + 1);
        break;
      case 'H': {
        run();
        int hh = h;
        if (twelve_hour_after(i + count)) {
          // 0 becomes 12 and 13 becomes 1, while 12 stays as it is.
          if (hh == 0) hh = 12;
          else if (hh > 12) hh -= 12;
        }
        AppendNumber(out, hh, count >= 2 ? 2 : 1);
        break;
      }
      case 'N':
        run();
        AppendNumber(out, n, count >= 2 ? 2 : 1);
        break;
      case 'S':
        run();
        AppendNumber(out, s, count >= 2 ? 2 : 1);
        break;
      case 'Z':
        run();
        // 5 ms is written as 5 for z or zz and as 005 for zzz.
        AppendNumber(out, ms, count <= 2 ? 1 : 3);
        break;
      case 'T':
        run();
        AppendFormat(out, count == 1 ? fs.short_time_format : fs.long_time_format, dt, depth + 1);
        break;
      case 'C':
        // No run is taken here, so each c in cc expands on its own.
        AppendFormat(out, fs.short_date_format, dt, depth + 1);
        // As the original runtime: milliseconds alone do not bring the time in.
        if (ms_of_day >= 1000) {
          out += ' ';
          AppendFormat(out, fs.long_time_format, dt, depth + 1);
        }
        break;
      case 'A':
        if (starts_ci(i, "am/pm")) {
          // The marker's first letter sets the case of the result; ampm takes its text from the
          // settings instead.
          bool lower = p[i] == 'a';
          out += h < 12 ? (lower ? "am" : "AM") : (lower ? "pm" : "PM");
          count = 5;
        } else if (starts_ci(i, "a/p")) {
          bool lower = p[i] == 'a';
          out += h < 12 ? (lower ? "a" : "A") : (lower ? "p" : "P");
          count = 3;
        } else if (starts_ci(i, "ampm")) {
          out += h < 12 ? fs.time_am_string : fs.time_pm_string;
          count = 4;
        } else {
          out += c;
        }
        break;
      case '/':
        out += fs.date_separator;
        break;
      case ':':
        out += fs.time_separator;
        break;
      case '\'':
      case '"': {
        size_t end = p.find(c, i + 1);
        // An unclosed quote runs to the end of the picture; i then lands one past the end, which
        // stops the loop.
        if (end == std::string_view::npos) end = p.size();
        out.append(p.substr(i + 1, end - i - 1));
        count = end - i + 1;
        break;
      }
      default:
        out += c;
        break;
    }
    i += count;
  }
}

}  // namespace

bool IsLeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool TryEncodeDate(int y, int m, int d, DateTime& out) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
  // 1899-12-30 gives 0 and 1970-01-01 gives 25569. out is left alone when the date is rejected.
  out = DateTime{static_cast<double>(DaysFromCivil(y, m, d) - kEpochFromUnix)};
  return true;
}

bool TryEncodeTime(int h, int n, int s, int ms, DateTime& out) {
  if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999) return false;
  // The largest time, 23:59:59.999, is 86399999 ms, so the fraction stays below 1 and cannot spill
  // into the next day.
  out = DateTime{static_cast<double>(((h * 60 + n) * 60 + s) * 1000 + ms) / kMsPerDay};
  return true;
}

DateTime EncodeDate(int y, int m, int d) {
  DateTime r;
  if (!TryEncodeDate(y, m, d, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

DateTime EncodeTime(int h, int n, int s, int ms) {
  DateTime r;
  if (!TryEncodeTime(h, n, s, ms, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

DateTime EncodeDateTime(int y, int m, int d, int h, int n, int s, int ms) {
  return Combine(EncodeDate(y, m, d), EncodeTime(h, n, s, ms));
}

void DecodeDate(DateTime dt, int& y, int& m, int& d) {
  int64_t days, ms;
  Split(dt, days, ms);
  CivilFromDays(days + kEpochFromUnix, y, m, d);
}

void DecodeTime(DateTime dt, int& h, int& n, int& s, int& ms) {
  int64_t days, t;
  Split(dt, days, t);
  h = static_cast<int>(t / 3600000);
  n = static_cast<int>(t / 60000 % 60);
  s = static_cast<int>(t / 1000 % 60);
  ms = static_cast<int>(t % 1000);
}

int DayOfWeek(DateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

DateTime DateOf(DateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  // -1.25 gives -1, the day it belongs to, where a floor would give -2.
  return DateTime{static_cast<double>(days)};
}

DateTime TimeOf(DateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  return DateTime{static_cast<double>(ms) / kMsPerDay};
}

std::string FormatDateTime(std::string_view picture, DateTime dt) {
  std::string out;
  AppendFormat(out, picture.empty() ? std::string_view("c") : picture, dt, 0);
  return out;
}

std::string DateToStr(DateTime dt) { return FormatDateTime(DefaultFormatSettings().short_date_format, dt); }
std::string TimeToStr(DateTime dt) { return FormatDateTime(DefaultFormatSettings().long_time_format, dt); }
std::string DateTimeToStr(DateTime dt) { return FormatDateTime("c", dt); }

bool TryStrToDate(std::string_view s, DateTime& out) {
  Scanner sc{s};
  DateTime date, time;
  if (!ScanDate(sc, date)) return false;
  // The time is optional, but whatever follows the date must be a complete time that reaches the
  // end of the text.
  if (sc.AtEnd()) {
    out = date;
    return true;
  }
  if (!ScanTime(sc, time) || !sc.AtEnd()) return false;
  out = Combine(date, time);
  return true;
}

DateTime StrToDate(std::string_view s) {
  DateTime r;
  if (!TryStrToDate(s, r)) throw EConvertError(fmt::format("'{}' is not a valid date", s));
  return r;
}

bool TryStrToTime(std::string_view s, DateTime& out) {
  Scanner sc{s};
  DateTime t;
  if (!ScanTime(sc, t) || !sc.AtEnd()) return false;
  out = t;
  return true;
}

DateTime StrToTime(std::string_view s) {
  DateTime r;
  if (!TryStrToTime(s, r)) throw EConvertError(fmt::format("'{}' is not a valid time", s));
  return r;
}

bool TryStrToDateTime(std::string_view s, DateTime& out) {
  // The second attempt starts again from the first character, which works because a failed first
  // one leaves out alone. A time on its own lands on day 0, 1899-12-30.
  return TryStrToDate(s, out) || TryStrToTime(s, out);
}

DateTime StrToDateTime(std::string_view s) {
  DateTime r;
  if (!TryStrToDateTime(s, r)) throw EConvertError(fmt::format("'{}' is not a valid date and time", s));
  return r;
}

DateTime Now() { return DefaultClock().Now(); }
DateTime Date() { return DateOf(DefaultClock().Now()); }

}  // namespace rtl
