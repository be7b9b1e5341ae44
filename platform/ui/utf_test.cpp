#include "platform/ui/utf.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// Whatever bytes an edit holds come back unchanged after editing by
// characters, and every valid character counts as one.
TEST(Utf, CharactersAndBackKeepEveryByte) {
  struct Row {
    std::string utf8;
    size_t chars;
  };
  const Row rows[] = {
      {"", 0},
      {"abc", 3},
      {"ação", 4},
      {"peso € 10", 9},
      {"\xF0\x9F\x90\x84", 1},  // outside the 16-bit plane
      {"a\xE7o", 3},            // a Windows-1252 byte
      {"\xC3", 1},              // a sequence cut short
      {"\xC0\xAF", 2},          // an overlong '/'
      {"\xED\xB2\x80", 3},      // an encoded surrogate: three raw bytes
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.utf8);
    const std::u32string chars = ToChars(r.utf8);
    EXPECT_EQ(chars.size(), r.chars);
    EXPECT_EQ(FromChars(chars), r.utf8);
  }
  EXPECT_EQ(ToChars("ç"), U"ç");
}

}  // namespace
}  // namespace ui
