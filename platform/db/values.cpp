/*
 * Turns runtime variants into the text sent to the database server, and the server's result text
 * back into variants. Going out, ToBind picks a parameter type and its text, and AdaptTextBind
 * later rewrites untyped text once the class of its target is known. Coming in, FromText chooses a
 * parser by the class ClassOf gives the column's type, while CellReader tries a reader for a
 * wanted type first and falls back on FromText. Server text that can't be read raises
 * EConvertError through Refuse; number or date text that doesn't parse yields nullopt, which
 * AdaptTextBind turns into a ServerError.
 */
#include "platform/db/values.h"

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/db/session.h"
#include "platform/rtl/exceptions.h"

namespace db {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string DoubleText(double d) {
  // fmt would write these as nan and inf; the spellings here are the ones ParseNumeric reads back.
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  // Keys and counts are whole numbers: written as integers, which is what
  // the shortest form of one below 10^15 is (-0 keeps its sign there).
  if (d == std::trunc(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d)))
    return std::to_string(static_cast<int64_t>(d));
  // The shortest text that reads back as the same double: 0.1 gives "0.1".
  return fmt::format("{}", d);
}

std::string DateTimeText(rtl::DateTime dt) {
  int y, m, d, h, n, s, ms;
  rtl::DecodeDate(dt, y, m, d);
  rtl::DecodeTime(dt, h, n, s, ms);
  // put writes a fixed number of digits and drops higher ones, so year 10000 would come out as
  // 0000; such years and negative ones go to fmt below.
  if (y >= 0 && y <= 9999) {
    // "YYYY-MM-DD HH:MM:SS[.mmm]" by hand: the usual bind of a date.
    char out[24];
    // Fills the field from its last digit backwards, which gives the leading zeros: 7 in width 2
    // becomes "07".
    auto put = [&out](size_t at, int v, int width) {
      for (int i = width - 1; i >= 0; --i, v /= 10) out[at + static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
    };
    put(0, y, 4);
    out[4] = '-';
    put(5, m, 2);
    out[7] = '-';
    put(8, d, 2);
    out[10] = ' ';
    put(11, h, 2);
    out[13] = ':';
    put(14, n, 2);
    out[16] = ':';
    put(17, s, 2);
    // Whole seconds take 19 characters; with milliseconds it is 23, which still fits in out.
    if (!ms) return std::string(out, 19);
    out[19] = '.';
    put(20, ms, 3);
    return std::string(out, 23);
  }
  if (ms) return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", y, m, d, h, n, s, ms);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, h, n, s);
}

// Being noreturn, it lets the parsers use their values straight after a failed check has called
// it.
[[noreturn]] void Refuse(std::string_view what) {
  throw rtl::EConvertError(fmt::format("Unexpected {} text from the database server", what));
}

// Reads n digits at s[pos..]; false when they are not all digits.
bool ReadFixed(std::string_view s, size_t pos, size_t n, int& out) {
  // The length check comes before any character is read; when it fails, out is left unset.
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (!IsAsciiDigit(s[i])) return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// Reads 1..max digits; returns how many were read.
size_t ReadDigits(std::string_view s, size_t pos, size_t max, int& out) {
  size_t i = pos;
  out = 0;
  while (i < s.size() && i - pos < max && IsAsciiDigit(s[i])) out = out * 10 + (s[i++] - '0');
  // 0 means no digit stood at pos. A digit beyond max is left in place, for the caller to trip
  // over at its next separator.
  return i - pos;
}

// "hh:mm:ss[.ffffff]" starting at pos; the fraction of a day.
double ParseIsoTime(std::string_view s, size_t pos, size_t& end) {
  int h, n, sec;
  // Each length check stands before the index it protects, so the order of these conditions
  // matters. The hour's range is not checked here.
  if (!ReadFixed(s, pos, 2, h) || s.size() <= pos + 2 || s[pos + 2] != ':' ||
      !ReadFixed(s, pos + 3, 2, n) || s.size() <= pos + 5 || s[pos + 5] != ':' ||
      !ReadFixed(s, pos + 6, 2, sec))
    Refuse("time");
  size_t i = pos + 8;
  double frac = 0;
  if (i < s.size() && s[i] == '.') {
    double scale = 0.1;
    // Each further digit weighs a tenth of the one before: ".125" adds 0.1, 0.02 and 0.005.
    for (++i; i < s.size() && IsAsciiDigit(s[i]); ++i, scale /= 10) frac += (s[i] - '0') * scale;
  }
  // Reading stops at the first character that is no digit, so an offset such as "+02" is left
  // unread.
  end = i;
  // Milliseconds, as the runtime keeps them; 24:00:00 is a valid time there.
  int ms = static_cast<int>(std::lround(frac * 1000));
  // Adding milliseconds to the total lets a rounded-up fraction carry: .9996 gives 1000 ms, the
  // next full second. 06:00:00 gives 21600000 / 86400000 = 0.25.
  return ((h * 3600.0 + n * 60.0 + sec) * 1000.0 + ms) / 86400000.0;
}

rtl::DateTime ParseIsoDateTime(std::string_view s) {
  // The server's usual form, "yyyy-mm-dd hh:mi:ss", read in one go, eight
  // characters at a time: the same value as below.
  if (std::endian::native == std::endian::little && s.size() == 19 && s[4] == '-' && s[7] == '-' &&
      s[10] == ' ' && s[13] == ':' && s[16] == ':') {
    // 0x76 is chosen so that a byte of 9 becomes 0x7F and a byte of 10 becomes 0x80: only values
    // above nine reach the high bit.
    constexpr uint64_t kZeros = 0x3030303030303030, kHigh = 0x8080808080808080, kOverNine = 0x7676767676767676;
    // "yyyy-mm-", "dd hh:mi" and "hh:mi:ss", their separators made '0'.
    uint64_t w[3];
    std::memcpy(&w[0], s.data(), 8);
    std::memcpy(&w[1], s.data() + 8, 8);
    // Starts at 11, overlapping the second word, because eight bytes from 16 would run past the 19
    // characters.
    std::memcpy(&w[2], s.data() + 11, 8);
    // On a little-endian machine the character at offset k is byte k counted from the low end, so
    // these masks hit offsets 4 and 7, and the next two hit 2 and 5.
    w[0] = (w[0] & ~0xFF0000FF00000000) | 0x3000003000000000;
    w[1] = (w[1] & ~0x0000FF0000FF0000) | 0x0000300000300000;
    w[2] = (w[2] & ~0x0000FF0000FF0000) | 0x0000300000300000;
    uint64_t bad = 0;
    for (uint64_t& v : w) {
      v -= kZeros;  // each byte its digit; a byte that was no digit gets its high bit, here or below
      // Or-ing v itself catches bytes below '0', which wrapped round to a large value, and those
      // too large for the addition to show. A borrow or carry can spoil neighbouring bytes, but
      // only when a bad byte has already set its own high bit.
      bad |= (v + kOverNine) | v;
      // With digits only, no byte exceeds 99, so nothing spills into the next. "2024-05-" gives 20
      // at byte 0, 24 at byte 2 and 5 at byte 5.
      v = v * 10 + (v >> 8);  // byte k: the two-digit number at k
    }
    auto at = [&w](int word, int byte) { return static_cast<int>((w[word] >> (8 * byte)) & 0xFF); };
    rtl::DateTime day;
    // A non-digit or an impossible date doesn't fail here; it falls through to the slower parse,
    // which does the refusing.
    if ((bad & kHigh) == 0 && rtl::TryEncodeDate(at(0, 0) * 100 + at(0, 2), at(0, 5), at(1, 0), day)) {
      // Same order of operations as ParseIsoTime, so both routes give the same double. Byte 3 of
      // the second word is the hour and byte 6 the minute; byte 6 of the third is the second.
      const double time = (at(1, 3) * 3600.0 + at(1, 6) * 60.0 + at(2, 6)) * 1000.0 / 86400000.0;
      // Day -2 at 06:00 becomes -2.25, not -1.75.
      return rtl::DateTime{day.value >= 0 ? day.value + time : day.value - time};
    }
  }
  int y, m, d;
  // Tested first so that the message says the date is infinite instead of merely unexpected.
  if (s == "infinity" || s == "-infinity") Refuse("date (infinite)");
  // The year is exactly four digits. The size test must come before s[4] and s[7] are read.
  if (!ReadFixed(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !ReadFixed(s, 5, 2, m) ||
      s[7] != '-' || !ReadFixed(s, 8, 2, d))
    Refuse("date");
  rtl::DateTime day;
  if (!rtl::TryEncodeDate(y, m, d, day)) Refuse("date");
  double time = 0;
  // A bare "yyyy-mm-dd" skips this and stands for midnight.
  if (s.size() > 10 && s[10] == ' ') {
    size_t end = 0;
    time = ParseIsoTime(s, 11, end);
  }
  // Dates before the epoch keep the time of day as the fraction's size.
  return rtl::DateTime{day.value >= 0 ? day.value + time : day.value - time};
}

// The declared precision and scale decide the kind of variant: a whole number of up to 18 digits
// gives an int64, one to four decimals give Currency, and the rest, or a typmod of -1, gives a
// double. Text that doesn't fit its exact form also ends up as a double, if it reads as one.
rtl::Variant ParseNumeric(std::string_view s, int typmod) {
  if (typmod >= 4) {
    // PostgreSQL packs a numeric's typmod as precision * 65536 + scale + 4: numeric(10,2) has
    // 655366, which unpacks to 10 and 2.
    int precision = ((typmod - 4) >> 16) & 0xffff;
    int scale = (typmod - 4) & 0xffff;
    // 18 digits always fit in an int64; 19 might not. The limit of 14 integer digits below has the
    // same reason, since scaling by 10000 adds four more.
    if (scale == 0 && precision <= 18) {
      int64_t v = 0;
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      if (ec == std::errc() && p == s.data() + s.size()) return rtl::Variant(v);
    } else if (scale >= 1 && scale <= 4 && precision - scale <= 14) {
      // Exact: integer part and up to four decimals, scaled by 10000.
      bool neg = !s.empty() && s.front() == '-';
      // The sign is taken off and put back at the end, because the integer part of "-0.05" is 0
      // and could not carry it.
      std::string_view t = neg ? s.substr(1) : s;
      size_t dot = t.find('.');
      std::string_view ip = t.substr(0, dot);
      std::string_view fp = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
      int64_t whole = 0;
      auto [p, ec] = std::from_chars(ip.data(), ip.data() + ip.size(), whole);
      if (ec == std::errc() && p == ip.data() + ip.size() && fp.size() <= 4) {
        int64_t frac = 0;
        // Runs four times whatever the length, padding with zeros: "12.5" gives frac 5000 and
        // scaled 125000.
        for (size_t i = 0; i < 4; ++i) {
          frac *= 10;
          if (i < fp.size()) {
            if (!IsAsciiDigit(fp[i])) Refuse("number");
            frac += fp[i] - '0';
          }
        }
        int64_t scaled = whole * 10000 + frac;
        return rtl::Variant(rtl::Currency::FromScaled(neg ? -scaled : scaled));
      }
    }
  }
  if (s == "NaN") return rtl::Variant(std::nan(""));
  if (s == "Infinity") return rtl::Variant(HUGE_VAL);
  if (s == "-Infinity") return rtl::Variant(-HUGE_VAL);
  double d = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // Trailing characters count as failure too, not just text that starts badly.
  if (ec != std::errc() || p != s.data() + s.size()) Refuse("number");
  return rtl::Variant(d);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads both bytea output forms, told apart by the leading \x: "\x4142" gives "AB".
std::string DecodeBytea(std::string_view s) {
  std::string out;
  if (s.size() >= 2 && s[0] == '\\' && s[1] == 'x') {
    out.reserve((s.size() - 2) / 2);
    for (size_t i = 2; i + 1 < s.size(); i += 2) {
      int hi = HexValue(s[i]), lo = HexValue(s[i + 1]);
      if (hi < 0 || lo < 0) Refuse("bytea");
      out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
  }
  // The old escape format: \\ and \ooo.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out.push_back(s[i]);
    } else if (i + 1 < s.size() && s[i + 1] == '\\') {
      out.push_back('\\');
      ++i;
    } else {
      // A backslash not followed by another needs exactly three octal digits: \101 is 65, "A".
      int v = 0;
      for (size_t k = 1; k <= 3; ++k) {
        if (i + k >= s.size() || s[i + k] < '0' || s[i + k] > '7') Refuse("bytea");
        v = v * 8 + (s[i + k] - '0');
      }
      out.push_back(static_cast<char>(v));
      // The loop's own ++i steps over the fourth character of the escape.
      i += 3;
    }
  }
  return out;
}

}  // namespace

TypeClass ClassOf(Oid type) {
  using namespace pg_type;
  switch (type) {
    case kInt2:
    case kInt4:
      return TypeClass::Integer;
    case kInt8:
    case kOid:
      return TypeClass::BigInt;
    case kNumeric:
      return TypeClass::Numeric;
    case kFloat4:
    case kFloat8:
      return TypeClass::Float;
    case kBool:
      return TypeClass::Bool;
    case kTimestamp:
    case kTimestamptz:
      return TypeClass::Timestamp;
    case kDate:
      return TypeClass::Date;
    case kTime:
      return TypeClass::Time;
    case kBytea:
      return TypeClass::Bytea;
    // Types without a class of their own travel as plain text.
    default:
      return TypeClass::Text;
  }
}

BindValue ToBind(const rtl::Variant& v) {
  using rtl::VarType;
  BindValue b;
  switch (v.Type()) {
    case VarType::Empty:
    case VarType::Null:
      // No text means SQL null.
      return b;
    case VarType::Boolean:
      b.type = pg_type::kBool;
      b.text = v.AsBoolean() ? "true" : "false";
      return b;
    case VarType::Smallint:
    case VarType::Integer:
    case VarType::ShortInt:
    case VarType::Byte:
    case VarType::Word:
      b.type = pg_type::kInt4;
      b.text = std::to_string(v.AsInt64());
      return b;
    // An unsigned 32-bit value can exceed int4's 2147483647, so it is bound as int8.
    case VarType::LongWord:
    case VarType::Int64:
      b.type = pg_type::kInt8;
      b.text = std::to_string(v.AsInt64());
      return b;
    case VarType::Single:
      b.type = pg_type::kNumeric;
      // Formatting as float keeps the short form: 0.1f gives "0.1", where its double value would
      // show digits of float error.
      b.text = std::isfinite(v.AsDouble()) ? fmt::format("{}", static_cast<float>(v.AsDouble()))
                                           : DoubleText(v.AsDouble());
      return b;
    case VarType::Double:
      b.type = pg_type::kNumeric;
      b.text = DoubleText(v.AsDouble());
      return b;
    case VarType::Currency:
      b.type = pg_type::kNumeric;
      b.text = v.AsCurrency().ToString();
      return b;
    case VarType::Date:
      // Bound as a timestamp because the value may hold a time of day, which a date type would
      // drop.
      b.type = pg_type::kTimestamp;
      b.text = DateTimeText(v.AsDateTime());
      return b;
    case VarType::OleStr:
    case VarType::String:
    case VarType::UString: {
      // The type is left unset, which is what allows AdaptTextBind to convert the text afterwards.
      std::string s = v.AsString();
      if (!s.empty()) b.text = std::move(s);  // Oracle: empty text is null
      return b;
    }
  }
  return b;
}

// Touches only binds with text but no type; nulls and typed values pass unchanged. Text for a
// number or date target is rewritten from the local notation, so "1.234,5" goes out as "1234.5";
// bool, time and text targets get it as it stands.
BindValue AdaptTextBind(BindValue bind, TypeClass target) {
  if (bind.type != 0 || !bind.text) return bind;
  switch (target) {
    case TypeClass::Integer:
    case TypeClass::BigInt:
    case TypeClass::Numeric:
    case TypeClass::Float: {
      std::optional<std::string> n = ParseOracleNumber(*bind.text);
      if (!n) throw ServerError("ORA-01722: invalid number", "22P02");
      bind.text = std::move(n);
      return bind;
    }
    case TypeClass::Timestamp:
    case TypeClass::Date: {
      std::optional<std::string> d = ParseOracleDate(*bind.text);
      if (!d) throw ServerError("ORA-01861: literal does not match format string", "22007");
      bind.text = std::move(d);
      return bind;
    }
    case TypeClass::Bytea:
      // The content is not escaped or altered, only marked as binary.
      bind.binary = true;
      return bind;
    default:
      return bind;
  }
}

// Accepts '.' between thousands and ',' before decimals, and returns the number with a '.' decimal
// point and no grouping: "+1.234,56" gives "1234.56". Returns nullopt when the text is empty or
// any part of it doesn't fit.
std::optional<std::string> ParseOracleNumber(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  std::string out;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out.push_back('-');
    ++i;
  }
  // Integer part: digits, '.' between groups of exactly three.
  size_t start = i, group = 0, groups = 0;
  bool grouped = false;
  for (; i < s.size(); ++i) {
    if (IsAsciiDigit(s[i])) {
      out.push_back(s[i]);
      ++group;
    } else if (s[i] == '.') {
      // The first group has one to three digits and later ones exactly three, so "1234.567" and
      // "1.23.456" are refused.
      if ((groups == 0 && (group == 0 || group > 3)) || (groups > 0 && group != 3)) return std::nullopt;
      grouped = true;
      ++groups;
      group = 0;
    } else {
      break;
    }
  }
  // Checks the last group, which no '.' follows: "1.5" is refused, not read as one and a half.
  if (grouped && group != 3) return std::nullopt;
  bool int_digits = i > start;
  bool frac_digits = false;
  if (i < s.size() && s[i] == ',') {
    out.push_back('.');
    for (++i; i < s.size() && IsAsciiDigit(s[i]); ++i) {
      out.push_back(s[i]);
      frac_digits = true;
    }
  }
  // One side of the comma is enough, so ",5" passes as ".5", but a lone sign or comma doesn't.
  if (!int_digits && !frac_digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.push_back(s[i++]);
    size_t e = i;
    for (; i < s.size() && IsAsciiDigit(s[i]); ++i) out.push_back(s[i]);
    if (i == e) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return out;
}

// Reads day/month/year with an optional time, whose seconds are optional too: "5/3/2024 7:05"
// gives "2024-03-05 07:05:00". Day, month and hour may have one digit; minutes and seconds need
// two.
std::optional<std::string> ParseOracleDate(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  int d, m, y, h = 0, n = 0, sec = 0;
  size_t i = 0, k;
  if ((k = ReadDigits(s, i, 2, d)) == 0) return std::nullopt;
  i += k;
  if (i >= s.size() || s[i++] != '/') return std::nullopt;
  if ((k = ReadDigits(s, i, 2, m)) == 0) return std::nullopt;
  i += k;
  if (i >= s.size() || s[i++] != '/') return std::nullopt;
  // Two-digit years are refused, so no century is ever assumed. A fifth digit fails the blank
  // check below.
  if (ReadDigits(s, i, 4, y) != 4) return std::nullopt;
  i += 4;
  if (i < s.size()) {
    if (s[i] != ' ') return std::nullopt;
    while (i < s.size() && s[i] == ' ') ++i;
    if ((k = ReadDigits(s, i, 2, h)) == 0) return std::nullopt;
    i += k;
    if (i >= s.size() || s[i++] != ':') return std::nullopt;
    if (ReadDigits(s, i, 2, n) != 2) return std::nullopt;
    i += 2;
    if (i < s.size()) {
      if (s[i++] != ':') return std::nullopt;
      if (ReadDigits(s, i, 2, sec) != 2) return std::nullopt;
      i += 2;
    }
    if (i != s.size()) return std::nullopt;
  }
  rtl::DateTime check;
  // The encoded date is thrown away; the call serves to reject days such as 31/2/2024.
  if (!rtl::TryEncodeDate(y, m, d, check) || h > 23 || n > 59 || sec > 59) return std::nullopt;
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, h, n, sec);
}

rtl::Variant FromText(std::string_view s, Oid type, int typmod) {
  switch (ClassOf(type)) {
    case TypeClass::Integer: {
      int32_t v = 0;
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      if (ec != std::errc() || p != s.data() + s.size()) Refuse("integer");
      return rtl::Variant(v);
    }
    case TypeClass::BigInt: {
      int64_t v = 0;
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      if (ec != std::errc() || p != s.data() + s.size()) Refuse("integer");
      return rtl::Variant(v);
    }
    case TypeClass::Numeric:
      return ParseNumeric(s, typmod);
    case TypeClass::Float:
      // The typmod of -1 keeps floats out of the exact integer and Currency forms.
      return ParseNumeric(s, -1);
    case TypeClass::Bool:
      return rtl::Variant(s == "t" || s == "true");
    case TypeClass::Timestamp:
    case TypeClass::Date:
      // timestamptz carries its offset after the time; the value is the
      // session's local time, which is what the runtime shows.
      return rtl::Variant(ParseIsoDateTime(s));
    case TypeClass::Time: {
      size_t end = 0;
      // A time alone is just the fraction of a day, with day part 0 unless it is 24:00:00.
      return rtl::Variant(rtl::DateTime{ParseIsoTime(s, 0, end)});
    }
    case TypeClass::Bytea:
      return rtl::Variant::AnsiString(DecodeBytea(s));
    case TypeClass::Text:
      break;
  }
  return rtl::Variant(std::string(s));
}

namespace {

template <class Int>
bool ReadWhole(std::string_view s, Int& out) {
  // Fails on overflow as well as on leftovers: "70000" doesn't fit an int16, and "1.5" stops at
  // the point.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// "[-]digits[.digits]" with at most 15 digits in all, as the server writes
// most numerics: the digits as a whole number are exact in a double, and so
// is the power of ten, so one division rounds as from_chars does. False for
// anything else (exponents, NaN, longer numbers), which from_chars reads.
bool ReadShortDecimal(std::string_view s, double& out) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  const bool neg = !s.empty() && s[0] == '-';
  if (neg) i = 1;
  uint64_t m = 0;
  size_t digits = 0, point = 0;
  for (; i < s.size(); ++i) {
    // Unsigned arithmetic turns characters below '0' into large values, so one comparison rejects
    // both sides.
    const unsigned v = static_cast<unsigned char>(s[i]) - unsigned{'0'};
    if (v > 9) break;
    // m may wrap on very long input; that does no harm, as the digit limit below discards the
    // result.
    m = m * 10 + v;
    ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && s[i] == '.') {
    const size_t whole = digits;
    for (++i; i < s.size(); ++i) {
      const unsigned v = static_cast<unsigned char>(s[i]) - unsigned{'0'};
      if (v > 9) break;
      m = m * 10 + v;
      ++digits;
    }
    point = digits - whole;
    if (point == 0) return false;
  }
  // The limit also keeps point within the table, whose last index is 15.
  if (i != s.size() || digits > 15) return false;
  // "12.50" gives m = 1250 and point = 2, so 1250 / 100 = 12.5.
  const double v = static_cast<double>(m) / kPow10[point];
  out = neg ? -v : v;
  return true;
}

bool IsNumberClass(TypeClass c) {
  return c == TypeClass::Integer || c == TypeClass::BigInt || c == TypeClass::Numeric || c == TypeClass::Float;
}

}  // namespace

// Settles the pairing of column type and wanted type once, so that reading a cell needs only a
// switch. Pairs that don't match leave read_ at its initial value.
CellReader::CellReader(Oid type, int typmod, rtl::VarType want) : type_(type), typmod_(typmod) {
  using rtl::VarType;
  const TypeClass c = ClassOf(type);
  const bool number = IsNumberClass(c);
  switch (want) {
    case VarType::String:
      if (c == TypeClass::Text) read_ = Read::String;
      if (c == TypeClass::Bytea) read_ = Read::Bytes;
      break;
    case VarType::UString:
      if (c == TypeClass::Text) read_ = Read::UString;
      break;
    // Any number class will do here, numeric included, since operator() checks whether each text
    // really is a whole number in range.
    case VarType::Smallint: if (number) read_ = Read::Smallint; break;
    case VarType::Integer: if (number) read_ = Read::Integer; break;
    case VarType::Int64: if (number) read_ = Read::Int64; break;
    case VarType::Double: if (number) read_ = Read::Double; break;
    case VarType::Currency: if (c == TypeClass::Numeric) read_ = Read::Currency; break;
    case VarType::Date:
      if (c == TypeClass::Timestamp || c == TypeClass::Date) read_ = Read::Date;
      break;
    case VarType::Boolean: if (c == TypeClass::Bool) read_ = Read::Boolean; break;
    default: break;
  }
}

// The wanted type is a preference, not a promise: a cell whose text doesn't fit it breaks out of
// the switch and is read by its column type. "42.5" wanted as Integer from a numeric column thus
// keeps its decimals.
rtl::Variant CellReader::operator()(std::string_view s) const {
  switch (read_) {
    case Read::String: return rtl::Variant::AnsiString(s.data(), s.size());
    case Read::Bytes: return rtl::Variant::AnsiString(DecodeBytea(s));
    case Read::UString: return rtl::Variant(std::string(s));
    case Read::Smallint:
      if (int16_t v; ReadWhole(s, v)) return rtl::Variant::Smallint(v);
      break;
    case Read::Integer:
      if (int32_t v; ReadWhole(s, v)) return rtl::Variant(v);
      break;
    case Read::Int64:
      if (int64_t v; ReadWhole(s, v)) return rtl::Variant(v);
      break;
    case Read::Double: {
      double d = 0;
      if (ReadShortDecimal(s, d)) return rtl::Variant(d);
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
      if (ec == std::errc() && p == s.data() + s.size()) return rtl::Variant(d);
      return rtl::Variant(ParseNumeric(s, -1).AsDouble());  // NaN, Infinity
    }
    case Read::Currency: {
      rtl::Variant v = ParseNumeric(s, typmod_);
      // ParseNumeric yields Currency only for one to four declared decimals; another kind of
      // result is dropped and the cell is read by FromText.
      if (v.Type() == rtl::VarType::Currency) return v;
      break;
    }
    case Read::Date: return rtl::Variant(ParseIsoDateTime(s));
    case Read::Boolean: return rtl::Variant(s == "t" || s == "true");
    case Read::Plain: break;
  }
  return FromText(s, type_, typmod_);
}

rtl::Variant FromTextAs(std::string_view s, Oid type, int typmod, rtl::VarType want) {
  // Sets up a reader for a single cell; for many cells of one column, keeping a CellReader avoids
  // repeating the choice.
  return CellReader(type, typmod, want)(s);
}

std::string CanonicalText(const rtl::Variant& v) {
  BindValue b = ToBind(v);
  // Null and the empty string both come out as "", so the result can't tell them apart.
  return b.text.value_or(std::string());
}

}  // namespace db
