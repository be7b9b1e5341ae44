// UTF-8 to code points and back, for the editing controls (positions count
// characters). Bytes that are not valid UTF-8 pass as single characters.
#pragma once

#include <string>
#include <string_view>

namespace ui {

std::u32string ToChars(std::string_view utf8);
std::string FromChars(std::u32string_view chars);
std::string FromChar(char32_t ch);

}  // namespace ui
