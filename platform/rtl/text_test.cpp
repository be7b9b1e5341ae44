/*
 * Checks the text routines mostly through tables of input and expected output, run in a loop that
 * puts the row's input in the failure trace. The expectations are non-fatal, so one bad row
 * doesn't hide the rest. Accented letters, symbols and emoji make byte counts differ from
 * character counts, and hex escapes supply malformed or single-byte text that a UTF-8 literal
 * couldn't hold. The tests share no state and can run in any order.
 */
#include "platform/rtl/text.h"

#include <gtest/gtest.h>

namespace rtl {
namespace {

TEST(Text, LengthCountsCharacters) {
  struct Row {
    const char* s;
    size_t length;
  };
  // "ação" is six bytes but four characters, so counting bytes would fail. In the last row E2
  // lacks its third byte and 82 can't start a sequence, hence two.
  const Row rows[] = {{"ação", 4}, {"JOSÉ", 4}, {"", 0}, {"€", 1}, {"😀x", 2},
                      {"a\xff", 2},          // a stray byte counts as one
                      {"\xc3", 1},           // a cut sequence too
                      {"\xe2\x82", 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.s);
    EXPECT_EQ(Length(r.s), r.length);
  }
}

TEST(Text, CopyIsOneBasedOnCharacters) {
  struct Row {
    const char* s;
    long index, count;
    const char* expected;
  };
  // Covers an index of zero or below, which counts from 1, an index just past the end, and counts
  // that are zero, negative or longer than the rest.
  const Row rows[] = {
      {"ação", 1, 2, "aç"}, {"ação", 2, 2, "çã"}, {"ação", 3, 10, "ão"}, {"ação", 4, 1, "o"},
      {"ação", 0, 2, "aç"}, {"ação", -5, 1, "a"}, {"ação", 5, 1, ""},    {"ação", 2, 0, ""},
      {"ação", 2, -1, ""},  {"JOSÉ", 4, 1, "É"},  {"JOSÉ", 1, 3, "JOS"}, {"", 1, 1, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.s << ' ' << r.index << ' ' << r.count);
    EXPECT_EQ(Copy(r.s, r.index, r.count), r.expected);
  }
}

TEST(Text, PosIsOneBasedOnCharacters) {
  struct Row {
    const char* sub;
    const char* s;
    size_t pos;
  };
  // The row for "çãoo" matches up to the end of the text and then runs out, so it must give 0 and
  // not a partial match.
  const Row rows[] = {{"ão", "ação", 3}, {"ç", "ação", 2}, {"É", "JOSÉ", 4}, {"a", "ação", 1},
                      {"x", "ação", 0},  {"", "ação", 0},  {"ação", "ação", 1}, {"çãoo", "ação", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.sub << " in " << r.s);
    EXPECT_EQ(Pos(r.sub, r.s), r.pos);
  }
}

TEST(Text, TrimStripsControlsAndBlanksOnly) {
  EXPECT_EQ(Trim("  ação \t\r\n"), "ação");
  EXPECT_EQ(TrimLeft("  ação  "), "ação  ");
  EXPECT_EQ(TrimRight("  ação  "), "  ação");
  EXPECT_EQ(Trim(" \t "), "");
  EXPECT_EQ(Trim("\xc2\xa0x\xc2\xa0"), "\xc2\xa0x\xc2\xa0");  // no-break space is not <= ' '
}

TEST(Text, CaseMapping) {
  struct Row {
    const char* s;
    const char* upper;       // UpperCase: ASCII only
    const char* ansi_upper;  // AnsiUpperCase
    const char* ansi_lower;  // AnsiLowerCase
  };
  // 'ß', '×', '÷' and 'µ' must come through unchanged, and "ÿŸ" crosses from Latin-1 to Latin
  // Extended-A in both directions.
  const Row rows[] = {
      {"ação", "AçãO", "AÇÃO", "ação"},
      {"JOSÉ", "JOSÉ", "JOSÉ", "josé"},
      {"josé", "JOSé", "JOSÉ", "josé"},
      {"Straße", "STRAßE", "STRAßE", "straße"},
      {"ÿŸ", "ÿŸ", "ŸŸ", "ÿÿ"},
      {"œŒšŠžŽ", "œŒšŠžŽ", "ŒŒŠŠŽŽ", "œœššžž"},
      {"łŁ", "łŁ", "ŁŁ", "łł"},
      {"×÷µ", "×÷µ", "×÷µ", "×÷µ"},
      {"a1-Z", "A1-Z", "A1-Z", "a1-z"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.s);
    EXPECT_EQ(UpperCase(r.s), r.upper);
    EXPECT_EQ(AnsiUpperCase(r.s), r.ansi_upper);
    EXPECT_EQ(AnsiLowerCase(r.s), r.ansi_lower);
  }
  // Only the ASCII letters change, so 'É' stays a capital beside small letters.
  EXPECT_EQ(LowerCase("JOSÉ"), "josÉ");
}

TEST(Text, StringReplace) {
  struct Row {
    const char* s;
    const char* old;
    const char* nw;
    int flags;
    const char* expected;
  };
  // "aaa" shows that replaced text isn't searched again. The "Ação" rows differ only in
  // rfIgnoreCase, and the "AÇÃO ação" row matches accented letters in both cases.
  const Row rows[] = {
      {"a-b-c", "-", "+", 0, "a+b-c"},
      {"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
      {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},
      {"abc", "B", "x", 0, "abc"},
      {"abc", "B", "x", rfIgnoreCase, "axc"},
      {"AÇÃO ação", "ação", "x", rfReplaceAll | rfIgnoreCase, "x x"},
      {"Ação", "ÇÃ", "x", rfIgnoreCase, "Axo"},
      {"Ação", "ÇÃ", "x", 0, "Ação"},
      {"abc", "", "x", rfReplaceAll, "abc"},
      {"'a''b'", "''", "'", rfReplaceAll, "'a'b'"},
      {"", "a", "b", rfReplaceAll, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.s << " / " << r.old << " / " << r.flags);
    EXPECT_EQ(StringReplace(r.s, r.old, r.nw, r.flags), r.expected);
  }
}

TEST(Text, Cp1252) {
  struct Row {
    const char* utf8;
    const char* cp1252;
  };
  // Each pair is checked in both directions. U+0081 is one of the code points that the table maps
  // to the byte of the same number.
  const Row both_ways[] = {
      {"ação", "a\xe7\xe3o"}, {"€", "\x80"}, {"“x”", "\x93x\x94"}, {"Š", "\x8a"},
      {"Ÿ", "\x9f"},          {"…", "\x85"}, {"ÿ", "\xff"},        {"\xc2\x81", "\x81"},
  };
  for (const auto& r : both_ways) {
    SCOPED_TRACE(r.utf8);
    EXPECT_EQ(Utf8ToCp1252(r.utf8), r.cp1252);
    EXPECT_EQ(Cp1252ToUtf8(r.cp1252), r.utf8);
  }
  // These go one way only, since '?' doesn't tell what it replaced. U+0080 is refused although it
  // fits in a byte, because byte 0x80 stands for the euro sign.
  const Row to_cp1252[] = {{"日本", "??"}, {"😀", "?"}, {"a\xff", "a?"}, {"\xc2\x80", "?"}, {"ő", "?"}};
  for (const auto& r : to_cp1252) {
    SCOPED_TRACE(r.utf8);
    EXPECT_EQ(Utf8ToCp1252(r.utf8), r.cp1252);
  }
  // Every byte survives the round trip.
  std::string all;
  // Built byte by byte in a std::string, so the zero byte is part of the text; a C string would
  // end there.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Text, Utf16) {
  EXPECT_EQ(Utf8ToUtf16("ação"), u"ação");
  EXPECT_EQ(Utf8ToUtf16("😀"), std::u16string(u"\xd83d\xde00"));
  EXPECT_EQ(Utf16ToUtf8(u"\xd83d\xde00"), "😀");
  EXPECT_EQ(Utf16ToUtf8(u"JOSÉ"), "JOSÉ");
  EXPECT_EQ(Utf8ToUtf16("a\xff"), u"a\xfffd");
  EXPECT_EQ(Utf8ToUtf16("\xed\xa0\x80"), u"\xfffd\xfffd\xfffd");  // an encoded surrogate is invalid
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xd800')), "\xef\xbf\xbd");
  // The literal is split because 'a' is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"\xdc00" u"a")), "\xef\xbf\xbd" "a");
}

TEST(Text, QuotedStrAndSameText) {
  EXPECT_EQ(QuotedStr("abc"), "'abc'");
  EXPECT_EQ(QuotedStr("d'Ávila"), "'d''Ávila'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_TRUE(SameText("abc", "ABC"));
  // Only ASCII letters are folded, so the two forms of 'é' differ here, although AnsiUpperCase
  // maps one to the other.
  EXPECT_FALSE(SameText("é", "É"));
  EXPECT_FALSE(SameText("ab", "abc"));
}

TEST(Text, SplitLines) {
  struct Row {
    const char* s;
    std::vector<std::string> lines;
  };
  // An empty text has no lines, while a lone break gives one empty line. "\n\r" counts as two
  // breaks, because only CR followed by LF is joined.
  const Row rows[] = {
      {"a\r\nb\nc", {"a", "b", "c"}}, {"a\n", {"a"}},       {"", {}},      {"a\n\nb", {"a", "", "b"}},
      {"a\rb", {"a", "b"}},           {"\n", {""}},         {"x", {"x"}},  {"a\r\n\r\n", {"a", ""}},
      {"a\r", {"a"}},                 {"\r\r\n", {"", ""}},   {"a\n\rb", {"a", "", "b"}},
      {"a\rb\rc\nd", {"a", "b", "c", "d"}}, {"\r\n", {""}},  {"ab\r\ncd\r", {"ab", "cd"}},
      {"\n\r\n\r", {"", "", ""}},
  };
  for (const auto& r : rows) {
    // PrintToString escapes control characters, so the breaks in the failing row can be read in
    // the trace.
    SCOPED_TRACE(::testing::PrintToString(std::string(r.s)));
    EXPECT_EQ(SplitLines(r.s), r.lines);
  }
}

}  // namespace
}  // namespace rtl
