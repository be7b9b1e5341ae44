/*
 * Converts, measures, searches and edits strings held as UTF-8. Code that counts, maps or converts
 * UTF-8 characters steps through the text with DecodeChar, adding the len it reports to the byte
 * index, and AppendChar does the encoding on the way out. Trimming, ASCII case, quoting and line
 * splitting work on single bytes instead, which is sound because a byte below 0x80 never occurs
 * inside a multi-byte sequence. The functions share no mutable state, so they can be called in any
 * order.
 */
#include "platform/rtl/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace rtl {

// The caller must pass i < s.size(), since the first byte is read unchecked. len is set to 1
// before any return, so a loop that adds len to its index moves on even over bad input.
char32_t DecodeChar(std::string_view s, size_t i, size_t& len) {
  auto b = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b < 0x80) return b;
  size_t need;
  char32_t cp, min;
  // min is the smallest code point that needs this many bytes. It exposes overlong forms: C0 80
  // decodes to 0, which is below 0x80 and so is refused.
  if ((b & 0xE0) == 0xC0) { need = 1; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { need = 2; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { need = 3; cp = b & 0x07; min = 0x10000; }
  else return kNotUtf8;
  // i + need is the index of the last byte of the sequence, so reaching s.size() means the text is
  // cut short.
  if (i + need >= s.size()) return kNotUtf8;
  for (size_t k = 1; k <= need; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return kNotUtf8;
    // Each continuation byte adds six low bits: C3 A7 starts as 3, then (3 << 6) | 0x27 gives
    // 0xE7, which is 'ç'.
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kNotUtf8;
  // len grows only after every check has passed. A failed sequence therefore uses up just its
  // first byte, and the bytes after it are decoded afresh.
  len = need + 1;
  return cp;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0, len = 0; i < s.size(); i += len)
    if (DecodeChar(s, i, len) == kNotUtf8) return false;
  return true;
}

std::string ValidUtf8(std::string_view s) {
  std::string out;
  // A starting size only: each bad byte grows to the three bytes of U+FFFD, so the result can be
  // longer than s.
  out.reserve(s.size());
  for (size_t i = 0, len = 0; i < s.size(); i += len) {
    if (DecodeChar(s, i, len) == kNotUtf8)
      AppendChar(0xFFFD, out);
    else
      out.append(s.substr(i, len));
  }
  return out;
}

// Does no validation of cp, so callers replace kNotUtf8 and lone surrogates first. The ranges give
// one to four bytes: 0x20AC splits into 2, 0x02 and 0x2C, written as E2 82 AC.
void AppendChar(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// Byte offset of the character with 0-based index n (s.size() past the end).
size_t ByteOffset(std::string_view s, size_t n) {
  size_t i = 0;
  // Stopping at s.size() keeps the result a valid argument for substr, which throws only beyond
  // the end.
  while (n > 0 && i < s.size()) {
    size_t len;
    DecodeChar(s, i, len);
    i += len;
    --n;
  }
  return i;
}

// Case pairs of Latin-1 and Latin Extended-A. Every pair has the same UTF-8
// length, which StringReplace relies on.
char32_t UpperOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xE0) return c;
  // 0xF7 is the division sign; subtracting 32 would turn it into 0xD7, the multiplication sign.
  if (c <= 0xFE) return c == 0xF7 ? c : c - 32;
  // The capital of 'ÿ' lies outside Latin-1, so the fixed distance of 32 doesn't apply.
  if (c == 0xFF) return 0x178;
  if (c < 0x100 || c > 0x17E) return c;
  if (c == 0x131) return c;  // dotless i has no plain capital here
  // In these two ranges capitals are even and small letters odd: 0x153 becomes 0x152.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return (c % 2 == 1) ? c - 1 : c;
  // Here the parity is reversed, capitals being odd: 0x142 becomes 0x141.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
    return (c % 2 == 0) ? c - 1 : c;
  return c;
}

char32_t LowerOf(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
  if (c == 0x178) return 0xFF;
  if (c < 0x100 || c > 0x17E) return c;
  // Without this exit the even/odd rule below would turn 0x130 into 0x131, the dotless i.
  if (c == 0x130) return c;  // dotted capital I has no plain small letter here
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return (c % 2 == 0) ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
    return (c % 2 == 1) ? c + 1 : c;
  return c;
}

// Written in place into a text of the original's length (a case pair has
// the same UTF-8 length, and ASCII maps to ASCII), grown only when a mapped
// character is longer than its original.
template <class F>
std::string MapChars(std::string_view s, F f) {
  std::string out(s.size(), '\0');
  size_t o = 0;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      // ASCII that maps to ASCII skips decoding and the temporary string. If f gave a longer
      // character, the general path below would handle it.
      const char32_t m = f(b);
      if (m < 0x80) {
        out[o++] = static_cast<char>(m);
        ++i;
        continue;
      }
    }
    size_t len;
    const char32_t cp = DecodeChar(s, i, len);
    if (cp == kNotUtf8) {
      // An undecodable byte is copied as it is and never reaches f, so kNotUtf8 is not mapped as
      // if it were a character.
      out[o++] = s[i];
    } else {
      std::string c;
      AppendChar(f(cp), c);
      // The new size also leaves one byte for each input byte still unread, which the unchecked
      // out[o++] writes depend on.
      if (o + c.size() > out.size()) out.resize(o + c.size() + (s.size() - i - len));
      out.replace(o, c.size(), c);
      o += c.size();
    }
    i += len;
  }
  // Cuts off unused space, in case f returned shorter characters.
  out.resize(o);
  return out;
}

// Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 control of
// the same number, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    size_t len;
    DecodeChar(s, i, len);
    i += len;
  }
  return n;
}

std::string Copy(std::string_view s, long index, long count) {
  // Clamping comes before the cast below; otherwise index - 1 could be negative and turn into a
  // huge size_t.
  if (index < 1) index = 1;
  if (count <= 0) return {};
  // Two walks turn characters into bytes. For "ação", 2, 2 the first skips one byte, and the
  // second measures 'ç' and 'ã' as four bytes of the rest.
  size_t begin = ByteOffset(s, static_cast<size_t>(index - 1));
  std::string_view rest = s.substr(begin);
  return std::string(rest.substr(0, ByteOffset(rest, static_cast<size_t>(count))));
}

size_t Pos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  size_t at = s.find(sub);
  if (at == std::string_view::npos) return 0;
  // The search gives a byte offset, so the characters before it are counted: "ão" is at byte 3 of
  // "ação", after two characters, which gives 3.
  return Length(s.substr(0, at)) + 1;
}

// The unsigned cast matters where char is signed: bytes from 0x80 up would be negative, compare as
// <= ' ' and be stripped from accented letters.
std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
  // The end is trimmed first and then bounds i, so an all-blank text gives n = 0 and an empty
  // result.
  size_t i = 0, n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  while (i < n && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return std::string(s.substr(i, n - i));
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Lambdas, so that the mapping is inlined in the loop.
std::string AnsiUpperCase(std::string_view s) {
  return MapChars(s, [](char32_t c) { return UpperOf(c); });
}
std::string AnsiLowerCase(std::string_view s) {
  return MapChars(s, [](char32_t c) { return LowerOf(c); });
}

std::string StringReplace(std::string_view s, std::string_view old, std::string_view nw, int flags) {
  // An empty needle matches everywhere without moving from forward, so with rfReplaceAll the loop
  // below would not end.
  if (old.empty()) return std::string(s);
  // Case folding keeps byte lengths, so offsets found in the folded copies
  // are offsets in the originals.
  std::string fs, fo;
  std::string_view hay = s, needle = old;
  if (flags & rfIgnoreCase) {
    fs = AnsiUpperCase(s);
    fo = AnsiUpperCase(old);
    hay = fs;
    needle = fo;
  }
  std::string out;
  size_t from = 0;
  while (from <= hay.size()) {
    size_t at = hay.find(needle, from);
    if (at == std::string_view::npos) break;
    // Copied from s, not from the folded hay, so text outside the matches keeps its case.
    out.append(s.substr(from, at - from));
    out.append(nw);
    // The search resumes after the match in the source, so inserted text is never searched again:
    // "aaa" with "a" to "aa" ends at six letters.
    from = at + needle.size();
    if (!(flags & rfReplaceAll)) break;
  }
  out.append(s.substr(std::min(from, s.size())));
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len;
    char32_t cp = DecodeChar(s, i, len);
    i += len;
    // These code points have the same number in Windows-1252. The ones between need the table,
    // where U+20AC at index 0 gives byte 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    if (cp != kNotUtf8) {
      for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == cp) mapped = static_cast<char>(0x80 + k);
    }
    out += mapped;
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char ch : s) {
    auto b = static_cast<unsigned char>(ch);
    char32_t cp = b;
    if (b >= 0x80 && b <= 0x9F) cp = kCp1252High[b - 0x80];
    AppendChar(cp, out);
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len;
    char32_t cp = DecodeChar(s, i, len);
    i += len;
    if (cp == kNotUtf8) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // Leaves 20 bits, ten for each surrogate: U+1F600 gives 0xF600, then 0xD83D and 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // The bound is tested before s[i + 1] is read. A high surrogate at the end or without a low
    // one falls to the next branch and becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendChar(c, out);
  }
  return out;
}

std::string QuotedStr(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> lines;
  const size_t n = s.size();
  // The next of each break at or after `from`, or n; each found again only
  // once passed, so the text is read once.
  auto next = [&](char c, size_t from) {
    const void* p = std::memchr(s.data() + from, c, n - from);
    return p ? static_cast<size_t>(static_cast<const char*>(p) - s.data()) : n;
  };
  size_t start = 0, lf = next('\n', 0), cr = next('\r', 0);
  while (start < n) {
    // A position equal to n means no such break remains and is never below start, so it isn't
    // searched for again.
    if (lf < start) lf = next('\n', start);
    if (cr < start) cr = next('\r', start);
    size_t end = std::min(lf, cr);
    if (end == n) {
      lines.emplace_back(s.substr(start));
      break;
    }
    lines.emplace_back(s.substr(start, end - start));
    // Takes CR and LF as one break. In "\r\r\n" the first CR ends a line alone and the second
    // pairs with the LF, giving two empty lines.
    if (end == cr && end + 1 < n && s[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

bool SameText(std::string_view a, std::string_view b) {
  // Folding ASCII letters never changes the byte count, so texts of different sizes cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace rtl
