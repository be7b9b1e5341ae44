/*
 * Converts numbers to text and back, and rounds them. Formatting and RoundTo first turn the double
 * into a string of decimal digits (Decimal) and round on those digits, so ties are decided by the
 * decimal value a user sees and not by its binary form. FormatFloat chooses a section of the
 * picture, scans it into items, rounds to its decimals and lets Layout place the digits. Output
 * and float parsing read their separators from the one shared settings object, so a change there
 * affects later calls in both directions.
 */
#include "platform/rtl/format.h"

#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"

namespace rtl {
namespace {

// A finite value as 0.d1d2d3... x 10^exponent, the way the original runtime
// holds a number while formatting it. No trailing zeros; zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  // Counts the digits before the point: 12.5 is "125" with exponent 2, and 0.05 is "5" with
  // exponent -1.
  int exponent = 0;
};

// Needs a finite value and a precision of at least 1. A zero comes back without digits but may
// still carry a negative sign, so callers test the digits before writing '-'.
Decimal ToDecimal(double v, int precision) {
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  std::string e = fmt::format("{:.{}e}", std::fabs(v), precision - 1);
  size_t epos = e.find('e');
  for (size_t i = 0; i < epos; ++i)
    if (e[i] != '.') d.digits += e[i];
  // Scientific form has one digit before the point and Decimal has none, hence the added 1: 12.5
  // prints as 1.25e+01 and gets exponent 2.
  d.exponent = std::stoi(e.substr(epos + 1)) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `decimals` places after the point (negative: stops before it),
// rounding half away from zero on the digits.
void RoundDecimal(Decimal& d, int decimals) {
  // The number of leading digits that survive. For 2.675 at two decimals it is 1 + 2 = 3, the
  // first dropped digit is 5, and 267 becomes 268.
  long keep = static_cast<long>(d.exponent) + decimals;
  if (keep >= static_cast<long>(d.digits.size())) return;
  // The value is below a tenth of the last kept place, so it can only round to zero. With exactly
  // 0 digits kept the code must go on, since 0.5 at no decimals still rounds up to 1.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    long i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // Every kept digit was a 9, so the number grows by one place: 9.96 at one decimal keeps
      // "99", turns to "00", then to "100" with exponent 2, which is 10.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

std::string NonFinite(double v) {
  // NaN must be tested first, because it fails v < 0 and would come out as "INF".
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

std::string GeneralFormat(double v, int precision) {
  if (!std::isfinite(v)) return NonFinite(v);
  Decimal d = ToDecimal(v, precision);
  if (d.digits.empty()) return "0";
  const char sep = DefaultFormatSettings().decimal_separator;
  std::string out = d.negative ? "-" : "";
  // The exponent here is one more than the printed one. At precision 15, 1e15 has exponent 16 and
  // prints as 1E15; 0.0001 has exponent -3 and stays plain, while 0.00001 has -4 and becomes 1E-5.
  if (d.exponent > precision || d.exponent < -3) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += sep;
      out.append(d.digits, 1);
    }
    out += fmt::format("E{}", d.exponent - 1);
    return out;
  }
  if (d.exponent <= 0) {
    out += '0';
    out += sep;
    out.append(-d.exponent, '0');
    out += d.digits;
    return out;
  }
  std::string digits = d.digits;
  // Trailing zeros were trimmed in ToDecimal, so a whole number such as 1200 arrives as "12" and
  // needs them back.
  if (static_cast<int>(digits.size()) < d.exponent) digits.append(d.exponent - digits.size(), '0');
  out.append(digits, 0, d.exponent);
  if (static_cast<int>(digits.size()) > d.exponent) {
    out += sep;
    out.append(digits, d.exponent);
  }
  return out;
}

// One section of a FormatFloat picture, cut into what the layout walks.
struct Item {
  enum Kind { Literal, IntDigit, Point, FracDigit } kind;
  char placeholder = 0;  // '0' or '#'
  std::string text;
};

struct Section {
  std::vector<Item> items;
  bool thousands = false;
  int int_places = 0;
  int frac_places = 0;
  int min_int = 0;   // integer digits always shown
  int min_frac = 0;  // decimals always shown
};

// Cuts the picture at semicolons outside quotes. The pieces are views into the picture, so its
// text must outlive them.
std::vector<std::string_view> SplitSections(std::string_view picture) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest is added even when empty, so there is always a first section to fall back on.
  out.push_back(picture.substr(start));
  return out;
}

Section ScanSection(std::string_view s) {
  Section sec;
  bool after_point = false;
  int first_int_zero = -1;
  // Neighbouring literal characters are joined into one item.
  auto literal = [&](std::string_view t) {
    if (!sec.items.empty() && sec.items.back().kind == Item::Literal)
      sec.items.back().text += t;
    else
      sec.items.push_back({Item::Literal, 0, std::string(t)});
  };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      size_t end = s.find(c, i + 1);
      // An unclosed quote takes the rest of the section as literal text.
      if (end == std::string_view::npos) end = s.size();
      literal(s.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '0' || c == '#') {
      if (after_point) {
        sec.items.push_back({Item::FracDigit, c, {}});
        ++sec.frac_places;
        // The last '0' sets the minimum, so a '#' before it is also always shown: "0.0#" needs one
        // decimal, "0.#0" needs two.
        if (c == '0') sec.min_frac = sec.frac_places;
      } else {
        if (c == '0' && first_int_zero < 0) first_int_zero = sec.int_places;
        sec.items.push_back({Item::IntDigit, c, {}});
        ++sec.int_places;
      }
    } else if (c == '.' && !after_point) {
      after_point = true;
      sec.items.push_back({Item::Point, 0, {}});
    } else if (c == ',') {
      // A comma prints nothing where it stands; it only turns grouping on for the whole section.
      sec.thousands = true;
    } else {
      literal(s.substr(i, 1));
    }
  }
  // From the first '0' on, every integer place is always shown: "#,##0" has 4 places with the zero
  // at index 3, so at least 1 digit, while "#000" gives 3.
  if (first_int_zero >= 0) sec.min_int = sec.int_places - first_int_zero;
  return sec;
}

// Expects digits already rounded to the section's decimals, since any decimals beyond its places
// are not written.
std::string Layout(const Section& sec, const Decimal& d, bool minus) {
  const FormatSettings& fs = DefaultFormatSettings();
  std::string int_digits, frac_digits;
  if (d.exponent > 0) {
    int_digits = d.digits.substr(0, std::min<size_t>(d.digits.size(), d.exponent));
    if (static_cast<int>(int_digits.size()) < d.exponent) int_digits.append(d.exponent - int_digits.size(), '0');
    if (static_cast<int>(d.digits.size()) > d.exponent) frac_digits = d.digits.substr(d.exponent);
  } else if (!d.digits.empty()) {
    frac_digits = std::string(-d.exponent, '0') + d.digits;
  }
  if (static_cast<int>(int_digits.size()) < sec.min_int)
    int_digits.insert(0, sec.min_int - int_digits.size(), '0');
  if (static_cast<int>(frac_digits.size()) < sec.min_frac) frac_digits.append(sec.min_frac - frac_digits.size(), '0');

  const long len = static_cast<long>(int_digits.size());
  // How many more digits there are than places. For 123 in "00" it is 1, so the first placeholder
  // writes "12" and the second "3". When it is negative, the leading placeholders have no digit
  // and write nothing.
  const long offset = len - sec.int_places;
  std::string out = minus ? "-" : "";
  auto put_int = [&](long j) {
    out += int_digits[j];
    // Grouping counts the digits still to come, not the placeholders: in 1234 three are left after
    // the 1, so the separator goes there.
    long left = len - 1 - j;
    if (sec.thousands && left > 0 && left % 3 == 0) out += fs.thousand_separator;
  };
  long k = 0, m = 0;
  for (const Item& it : sec.items) {
    switch (it.kind) {
      case Item::Literal:
        out += it.text;
        break;
      case Item::IntDigit: {
        long last = k + offset;
        for (long j = (k == 0 ? 0 : last); j <= last; ++j)
          if (j >= 0) put_int(j);
        ++k;
        break;
      }
      case Item::Point:
        // Without integer places the whole part goes before the point.
        if (sec.int_places == 0)
          for (long j = 0; j < len; ++j) put_int(j);
        // No separator is written without decimals: 5 in "0.##" gives "5".
        if (!frac_digits.empty()) out += fs.decimal_separator;
        break;
      case Item::FracDigit:
        if (m < static_cast<long>(frac_digits.size())) out += frac_digits[m];
        ++m;
        break;
    }
  }
  return out;
}

// The result is written only on success, so a failed parse leaves the caller's variable as it was.
bool ParseInt(std::string_view s, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  uint64_t mag = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    // Tested before multiplying, because unsigned overflow would wrap silently and pass the limit
    // check below.
    if (mag > (UINT64_MAX - digit) / base) return false;
    mag = mag * base + digit;
  }
  // The negative side reaches one further, to 2^63, the size of the smallest int64_t.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (mag > limit) return false;
  // Negated while still unsigned, as 2^63 has no positive int64_t to negate.
  out = negative ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
  return true;
}

}  // namespace

FormatSettings& DefaultFormatSettings() {
  static FormatSettings settings;
  return settings;
}

std::string FormatFloat(std::string_view picture, double v) {
  if (!std::isfinite(v)) return NonFinite(v);
  if (picture.empty()) return FloatToStr(v);
  std::vector<std::string_view> sections = SplitSections(picture);
  // An empty section counts as absent: -2 in "0.00;;'nada'" uses the first section and gets its
  // minus sign.
  auto has = [&](size_t i) { return sections.size() > i && !sections[i].empty(); };
  size_t which = 0;
  if (v < 0 && has(1)) which = 1;
  else if (v == 0 && has(2)) which = 2;

  Section sec = ScanSection(sections[which]);
  Decimal d = ToDecimal(v, 15);
  // More than 18 integer digits.
  if (d.exponent > 18) return FloatToStr(v);
  RoundDecimal(d, sec.frac_places);
  // The section was picked before rounding, so a value that has just become zero moves to the zero
  // section: -0.001 leaves "(0.00)" for it.
  if (d.digits.empty() && which != 2 && has(2)) {
    which = 2;
    sec = ScanSection(sections[2]);
  }
  // The negative section supplies its own sign or brackets, so only the first one gets an
  // automatic minus.
  bool minus = which == 0 && v < 0 && !d.digits.empty();
  return Layout(sec, d, minus);
}

// NaN and infinities fail the size test, so they never reach the integer cast.
std::string FloatToStr(double v) {
  // A whole number of up to 15 digits is its digits (-0 included, as "0").
  if (std::fabs(v) < 1e15 && v == std::trunc(v)) return std::to_string(static_cast<int64_t>(v));
  return GeneralFormat(v, 15);
}

std::string FloatToStrGeneral(double v, int precision) {
  return GeneralFormat(v, precision < 1 ? 1 : precision > 15 ? 15 : precision);
}

std::string IntToStr(int64_t v) { return fmt::format("{}", v); }

bool TryStrToFloat(std::string_view s, double& out) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  const char sep = DefaultFormatSettings().decimal_separator;
  // Rebuilt with '.' as the point, the only one std::from_chars reads. The sign is kept out, since
  // from_chars refuses a leading '+'.
  std::string buf;
  size_t i = b;
  bool negative = false;
  if (i < e && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int digits = 0;
  bool point = false;
  for (; i < e; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      buf += c;
      ++digits;
    } else if (c == sep && !point) {
      buf += '.';
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < e && (s[i] == 'e' || s[i] == 'E')) {
    buf += 'e';
    ++i;
    if (i < e && (s[i] == '+' || s[i] == '-')) buf += s[i++];
    int exp_digits = 0;
    for (; i < e && s[i] >= '0' && s[i] <= '9'; ++i, ++exp_digits) buf += s[i];
    if (exp_digits == 0) return false;
  }
  if (i != e) return false;
  double value;
  auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), value);
  // Out-of-range text such as "1e999" is refused rather than returned as infinity.
  if (ec != std::errc() || ptr != buf.data() + buf.size() || !std::isfinite(value)) return false;
  out = negative ? -value : value;
  return true;
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError(fmt::format("'{}' is not a valid floating point value", s));
  return v;
}

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToInt(std::string_view s, int64_t& out) { return ParseInt(s, out); }

int64_t StrToInt(std::string_view s) {
  int64_t v;
  if (!ParseInt(s, v)) throw EConvertError(fmt::format("'{}' is not a valid integer value", s));
  return v;
}

int64_t StrToIntDef(std::string_view s, int64_t def) {
  int64_t v;
  return ParseInt(s, v) ? v : def;
}

int64_t Round(double v) {
  // nearbyint follows the current rounding mode, which is to-nearest-even.
  double r = std::nearbyint(v);
  // Written as a negated range so that NaN, which fails every comparison, also throws. The upper
  // bound is excluded because 2^63 does not fit, while -2^63 does.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    throw Exception("Invalid floating point operation");
  return static_cast<int64_t>(r);
}

double RoundTo(double v, int digits) {
  if (!std::isfinite(v)) return v;
  Decimal d = ToDecimal(v, 15);
  RoundDecimal(d, digits);
  // Returns a plain zero, so a small negative value does not become -0.
  if (d.digits.empty()) return 0.0;
  // Parsing the rounded digits gives the double nearest to them: 1.005 at two places becomes
  // "0.101e1", which reads as 1.01.
  std::string text = fmt::format("0.{}e{}", d.digits, d.exponent);
  double r = 0;
  std::from_chars(text.data(), text.data() + text.size(), r);
  return d.negative ? -r : r;
}

}  // namespace rtl
