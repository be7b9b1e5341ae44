#include "platform/ui/utf.h"

#include "platform/rtl/text.h"

namespace ui {

namespace {
// A byte that is not valid UTF-8 stands as a character of a private range,
// so that FromChars gives the byte back.
constexpr char32_t kRawByte = 0xDC00;
}  // namespace

std::u32string ToChars(std::string_view s) {
  std::u32string out;
  for (size_t i = 0, len = 0; i < s.size(); i += len) {
    const char32_t cp = rtl::DecodeChar(s, i, len);
    out.push_back(cp == rtl::kNotUtf8 ? kRawByte + static_cast<unsigned char>(s[i]) : cp);
  }
  return out;
}

std::string FromChar(char32_t cp) {
  std::string out;
  if (cp >= kRawByte + 0x80 && cp <= kRawByte + 0xFF)
    out.push_back(static_cast<char>(cp - kRawByte));
  else
    rtl::AppendChar(cp, out);
  return out;
}

std::string FromChars(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) out += FromChar(c);
  return out;
}

}  // namespace ui
