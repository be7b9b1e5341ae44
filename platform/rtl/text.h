// Text routines on UTF-8 strings. Positions and lengths count characters
// (code points), 1-based as in the original runtime. A byte that is not part
// of a valid UTF-8 sequence counts as one character and is kept as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// One character of s at byte i: its code point, and its byte count in len.
// A byte that does not start a valid sequence gives kNotUtf8 with len 1.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
char32_t DecodeChar(std::string_view s, size_t i, size_t& len);
void AppendChar(char32_t cp, std::string& out);  // cp as UTF-8
bool IsValidUtf8(std::string_view);
// s with every byte that starts no valid sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);

size_t Length(std::string_view);
// Characters index..index+count-1; index below 1 counts from 1; past the end
// or count <= 0 gives "".
std::string Copy(std::string_view s, long index, long count);
size_t Pos(std::string_view sub, std::string_view s);  // 0 when absent or sub empty

std::string Trim(std::string_view);  // strips chars <= ' ' at both ends
std::string TrimLeft(std::string_view);
std::string TrimRight(std::string_view);

std::string UpperCase(std::string_view);  // ASCII letters only
std::string LowerCase(std::string_view);
// Accent-aware: Latin-1 and Latin Extended-A letters ("ação" -> "AÇÃO");
// 'ß' and letters without a single-letter capital stay as they are.
std::string AnsiUpperCase(std::string_view);
std::string AnsiLowerCase(std::string_view);

enum ReplaceFlags { rfReplaceAll = 1, rfIgnoreCase = 2 };
// First occurrence only unless rfReplaceAll; rfIgnoreCase compares as
// AnsiUpperCase does. An empty `old` leaves s unchanged.
std::string StringReplace(std::string_view s, std::string_view old, std::string_view nw, int flags);

// Characters outside Windows-1252 become '?'.
std::string Utf8ToCp1252(std::string_view);
std::string Cp1252ToUtf8(std::string_view);
// Invalid input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view);
std::string Utf16ToUtf8(std::u16string_view);

std::string QuotedStr(std::string_view);  // 'x' with inner quotes doubled
// Breaks at CRLF, LF or a lone CR; a final line break adds no empty line.
std::vector<std::string> SplitLines(std::string_view);
bool SameText(std::string_view, std::string_view);  // ASCII case-insensitive

}  // namespace rtl
