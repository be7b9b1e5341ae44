/*
 * Checks how EditMaskSpec lays a value out and judges it. The first two tests are tables of rows:
 * Fit turns the row's value into edit text, and that same edit text is then handed to Shown and
 * Value, or to Complete and Blank. An error in Fit can therefore show up in the later checks of a
 * row too. The last test covers masks with parts left out and the empty mask.
 */
#include "platform/ui/edit_mask.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/utf.h"

namespace ui {
namespace {

TEST(EditMaskTest, ValuesAreLaidOutAndKeptAsTheMaskSays) {
  struct Row {
    const char* mask;
    const char* value;
    const char* edit_text;  // one character per position
    const char* shown;
    const char* kept;
  };
  const Row rows[] = {
      {"!99/99/9999;1; ", "", "  /  /    ", "  /  /    ", "  /  /    "},
      {"!99/99/9999;1; ", "19/12/2026", "19/12/2026", "19/12/2026", "19/12/2026"},
      {"!99/99/9999;1; ", "19122026", "19/12/2026", "19/12/2026", "19/12/2026"},
      {"LLL 0A00;1;_", "", "    ", "___ ____", "        "},
      {"LLL 0A00;1;_", "ABC 1D23", "ABC 1D23", "ABC 1D23", "ABC 1D23"},
      {"LLL 0A00;1;_", "ABC1D23", "ABC 1D23", "ABC 1D23", "ABC 1D23"},
      {"LLL 0A00;1;_", "AB1 XD23", "AB   D23", "AB_ _D23", "AB   D23"},  // wrong kinds stay empty
      {"LLL 0A00;0;_", "ABC 1D23", "ABC 1D23", "ABC 1D23", "ABC1D23"},
      {">LLL-0000", "abc-1234", "ABC-1234", "ABC-1234", "ABC-1234"},
      {"<LL>LL<>LL", "AAaaAa", "aaAAAa", "aaAAAa", "aaAAAa"},
      {"\\L00;0;*", "L12", "L12", "L12", "12"},
      {"\\L00;0;*", "", "L  ", "L**", "  "},
      {"####;1;_", "-1+2", "-1+2", "-1+2", "-1+2"},
      {"ccC;1;_", "ã$%", "ã$%", "ã$%", "ã$%"},
      {"llaa9;1;_", "çÉ1x9", "çÉ1x9", "çÉ1x9", "çÉ1x9"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.mask) + " <- " + r.value);
    const EditMaskSpec spec(r.mask);
    const std::u32string edit = spec.Fit(ToChars(r.value));
    const std::string expected_edit = r.edit_text;
    // Trailing empty positions are spaces in the edit text.
    std::u32string want = ToChars(expected_edit);
    // Lets a row write a shorter edit text than the mask has positions: the four spaces given for
    // the empty "LLL 0A00" are widened to its eight.
    want.resize(static_cast<size_t>(spec.Length()), U' ');
    EXPECT_EQ(FromChars(edit), FromChars(want));
    EXPECT_EQ(FromChars(spec.Shown(edit)), r.shown);
    EXPECT_EQ(FromChars(spec.Value(edit)), r.kept);
    // FormatMaskText takes the raw value in one call, so it must agree with Fit followed by Value.
    EXPECT_EQ(FormatMaskText(r.mask, r.value), r.kept);
  }
}

TEST(EditMaskTest, RequiredPositionsDecideCompleteness) {
  struct Row {
    const char* mask;
    const char* value;
    bool complete;
    bool blank;
  };
  // Complete and blank are independent: an empty date is both, because 9 is an optional digit,
  // while an empty "LLL 0A00" is blank but not complete.
  const Row rows[] = {
      {"!99/99/9999;1; ", "", true, true},  // nothing required
      {"!99/99/9999;1; ", "1/", true, false},
      {"LLL 0A00;1;_", "", false, true},
      {"LLL 0A00;1;_", "ABC 1D2", false, false},
      {"LLL 0A00;1;_", "ABC 1D23", true, false},
      {"Ll;1;_", "A", true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.mask) + " <- " + r.value);
    const EditMaskSpec spec(r.mask);
    const std::u32string edit = spec.Fit(ToChars(r.value));
    EXPECT_EQ(spec.Complete(edit), r.complete);
    EXPECT_EQ(spec.Blank(edit), r.blank);
  }
}

TEST(EditMaskTest, TheLastPartsAreOptional) {
  const EditMaskSpec plain("00-00");
  EXPECT_TRUE(plain.KeepsLiterals());
  EXPECT_EQ(plain.Blank(), U'_');
  const EditMaskSpec date("!99/99/9999;1; ");
  EXPECT_EQ(date.Length(), 10);
  EXPECT_EQ(date.Blank(), U' ');
  EXPECT_TRUE(EditMaskSpec("").Empty());
  // Without a mask the value comes back unchanged.
  EXPECT_EQ(FormatMaskText("", "abc"), "abc");
}

}  // namespace
}  // namespace ui
