/*
 * Checks the three renderings of a text report: plain text pages, printer command bytes and a PDF.
 * The tests print items through two components that share one report, then hand the report's pages
 * and format to a renderer. The byte stream is compared literally in one test, and in another is
 * read back and held against the text pages; the PDF is measured with the external tools pdfinfo
 * and pdftotext. The two components differ in pitch and accent handling, so a component's own
 * settings can be told from those of the report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/report/report_test_util.h"
#include "platform/report/testing/escp_reader.h"
#include "platform/report/text_report.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace report {
namespace {

// Puts a newline between entries and none at the end, so a blank entry still counts as a line:
// four empty strings give three newlines. The address test singles out the first entry, because
// out is still empty after a blank first line too.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() && &line == lines.begin() ? "" : "\n") + line;
  return out;
}

class TextReportOutputTest : public ::testing::Test {
 protected:
  // The report is opened through the first component, so its settings give the page format. They
  // may still change after Open: the byte test sets 44 lines later and finds 44 in the output.
  TextReportOutputTest() {
    first.SetLinesPerPage(4);
    first.SetColumnsPerLine(136);
    first.SetDefaultPitch(Pitch::Cpi17);
    first.SetAccentuation(Accents::SemAcento);
    second.SetColumnsPerLine(92);
    second.SetDefaultPitch(Pitch::Cpi10);
    second.SetAccentuation(Accents::Transliterate);
    report.Open(first);
  }
  std::vector<std::string> Text(bool as_printed = false) const {
    return TextPages(report.Pages(), report.Format(), as_printed);
  }

  // Comes before the report, whose error callback appends to it.
  std::vector<std::string> boxes;
  // Has to precede the two components, which take it in their constructors.
  TextReport report{[this](const std::string& text) { boxes.push_back(text); }};
  TextReportComponent first{report, "RDprint1"};
  TextReportComponent second{report, "RDprint2"};
};

// Within one component the item's own pitch does not shift anything here: a character takes one
// column whether it is printed at 5 or at 17 per inch.
TEST_F(TextReportOutputTest, TextPagesPutLineNAtLineNOneCharacterPerColumn) {
  first.Print(2, 5, "ABCDEF", 64);
  first.Print(2, 7, "xy", 16);         // a later item overwrites, whatever its pitch
  first.Print(1, 3, "Ação", 256);      // characters, not bytes
  // "Ação" fills columns 3 to 6, so this replaces its last letter and leaves "  AçãXY".
  first.Print(1, 6, "XY", 64);         // overlapping by one character
  first.Print(3, 1, "çççç", 64);
  first.Print(3, 2, "ab", 64);          // overlapping, with accents
  first.Print(4, 1, "tail   ", 64);    // no blanks at a line's end
  first.NewPage();
  first.Print(6, 2, "below the form", 64);
  // The literal is split because the d would otherwise be taken as one more digit of the hex
  // escape.
  first.Print(1, 2, "c\xC2\x85" "d", 64);  // controls take their column as blanks
  first.Print(2, 1, "a\tb\x1B" "c", 64);
  first.NewPage();
  // The third page has no items and still yields its four blank lines.
  EXPECT_EQ(Text(), (std::vector<std::string>{Lines({"  AçãXY", "    ABxyEF", "çabç", "tail"}),
                                              Lines({" c d", "a b c", "", "", "", " below the form"}), Lines({"", "", "", ""})}));
}

// A column is measured in the default pitch of the component that printed it, not in the pitch of
// the item's font. The X has font set 64, 17 per inch, yet its column counts at 10 per inch: 50 /
// 10 = 5 inches, and 5 * 17 = 85 columns stand before it.
TEST_F(TextReportOutputTest, TextPagesPlaceAnotherComponentsColumnsWhereThePrinterDoes) {
  // Column 51 at 10 per inch is 5 inches in: column 86 at 17 per inch.
  second.Print(1, 51, "X", 64);
  second.Print(2, 1, "Y", 64);
  first.Print(3, 86, "Z", 64);
  const std::vector<std::string> pages = Text();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], Lines({std::string(85, ' ') + "X", "Y", std::string(85, ' ') + "Z", ""}));
  EXPECT_EQ(PageColumn(report.Pages()[0][0], report.Format()), 86);
  // Positions are in sixtieths of an inch, so 5 inches make 300 for both items, though one was
  // given as column 51 and the other as column 86.
  EXPECT_EQ(HorizontalPosition(report.Pages()[0][0]), 300);
  EXPECT_EQ(HorizontalPosition(report.Pages()[0][2]), 300);
}

// A character that the chosen form cannot express becomes a question mark, and a control becomes a
// blank, so neither moves the text after it. Combining marks are dropped in both modes.
TEST_F(TextReportOutputTest, PrintedTextDropsMarksOrKeepsCodePage850) {
  struct Row {
    const char* text;
    const char* without_marks;
    const char* code_page_850;
  } rows[] = {
      {"PLAIN text 123", "PLAIN text 123", "PLAIN text 123"},
      {"Ação São Paulo", "Acao Sao Paulo", "Ação São Paulo"},
      {"CONSIGNATÁRIO Nº 7ª", "CONSIGNATARIO No 7a", "CONSIGNATÁRIO Nº 7ª"},
      {"Ñandú Øre Łódź", "Nandu Ore Lodz", "Ñandú Øre ?ód?"},
      {"€ 5 – 2°", "? 5 ? 2?", "? 5 ? 2°"},
      {"e\xCC\x81", "e", "e"},                  // a combining mark goes with the accents
      {"a\x1B" "b\r\n", "a b  ", "a b  "},      // no text can send a printer command
      {"bad \xFF byte", "bad ? byte", "bad ? byte"},
      {"\xC2\x85", " ", " "},                   // a C1 control
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(PrintedText(row.text, Accents::SemAcento), row.without_marks);
    EXPECT_EQ(PrintedText(row.text, Accents::Transliterate), row.code_page_850);
    // Both modes must give the same number of characters, or the choice of accents would shift
    // columns.
    EXPECT_EQ(rtl::Length(PrintedText(row.text, Accents::SemAcento)),
              rtl::Length(PrintedText(row.text, Accents::Transliterate)));
  }
}

// Accent handling belongs to the item's component, so one page can mix both kinds. Without
// as_printed the text stays as it was given, the euro sign included.
TEST_F(TextReportOutputTest, TextPagesAsPrintedFollowEachItemsAccents) {
  first.Print(1, 1, "Inspeção", 64);
  second.Print(2, 1, "Inspeção €", 64);
  EXPECT_EQ(Text(true)[0], Lines({"Inspecao", "Inspeção ?", "", ""}));
  EXPECT_EQ(Text(false)[0], Lines({"Inspeção", "Inspeção €", "", ""}));
}

// Style commands are sent when something changes, and the state carries over from item to item and
// across pages. D at 10 per inch needs no pitch command, and C repeats none because AB has already
// set 17 per inch.
TEST_F(TextReportOutputTest, EscPBytesOfAPage) {
  first.SetLinesPerPage(44);
  first.Print(3, 11, "AB", 64);       // 17 per inch: the default after the reset is pica
  first.Print(3, 1, "C", 64 | 1);     // same line, further left: positions are absolute
  first.Print(1, 2, "D", 16 | 4);     // an earlier line goes first
  second.Print(5, 2, "ç", 64);        // code page 850
  first.NewPage();
  first.Print(2, 1, "E", 256);
  // Pieces holding zero bytes carry an explicit length, since a plain literal would end at the
  // first zero. The head resets the printer, sets six lines per inch and a 44-line page (0x2C),
  // then assigns and selects code page 850. ESC $ takes sixtieths of an inch, low byte first:
  // column 11 at 17 per inch is 10 / 17 * 60 = 35.3, sent as 35 (0x23). Five per inch is sent as
  // 10 per inch with double width on.
  const std::string expected = std::string("\x1B@\x1B" "2\x1B" "C\x2C") + std::string("\x1B(t\x03\x00\x01\x03\x00", 8) +
                               std::string("\x1Bt\x01", 3) +
                               // line 1: column 2 at 17 per inch is 3.53/60 inch
                               std::string("\x1B$\x04\x00\x1B-\x01" "D", 8) +
                               // line 3
                               std::string("\n\n\x1B$\x23\x00\x1BP\x0F\x1BW\x00\x1B-\x00" "AB", 17) +
                               std::string("\x1B$\x00\x00\x1B" "EC", 7) +
                               // line 5, the second's column 2 at 10 per inch
                               std::string("\n\n\x1B$\x06\x00\x1B" "F\x87", 9) + "\f" +
                               std::string("\n\x1B$\x00\x00\x1BP\x12\x1BW\x01" "E", 12) + "\f";
  EXPECT_EQ(EscPBytes(report.Pages(), report.Format()), expected);
}

// Sends a dense, mixed report through the printer bytes and back, so that a wrong position, pitch
// or attribute anywhere shows up as a difference.
TEST_F(TextReportOutputTest, EscPBytesReadBackToTheTextPagesAsPrinted) {
  first.SetLinesPerPage(44);
  first.SetEnumeratedSetting(1, 1);
  first.SetDefaultStyle(kFontItalic);
  const FontSet sets[] = {64, 16, 8, 0, 128 | 2, 32 | 8, 256, 64 | 1 | 4, 16 | 1 | 2 | 4 | 8};
  int n = 0;
  for (int page = 0; page < 3; ++page) {
    if (page) first.NewPage();
    // The last line of this loop is 46, two past the 44-line form, so items below the form are
    // covered on each page.
    for (int line = 1; line <= 46; line += 3) {
      for (int k = 0; k < 4; ++k, ++n) {
        TextReportComponent& c = n % 5 == 0 ? second : first;
        const std::string text = n % 3 ? "ITEM " + std::to_string(n) : "Inspeção Nº " + std::to_string(n);
        // The multiplier scatters columns over 1 to 85, so items jump left as well as right.
        // Column 85 is still inside the second component's 92, so no print is refused.
        ASSERT_TRUE(c.Print(line, 1 + (n * 37) % 85, text, sets[n % std::size(sets)]));
      }
    }
  }
  first.Print(999, 3, "far below", 64);
  // Sent raw, these characters would reset the printer and eject the page. The page count and the
  // comparison below would then fail.
  second.Print(999, 60, "no \x1B@ command\x7F\x0C", 64);
  const std::string bytes = EscPBytes(report.Pages(), report.Format());
  const testing::EscPDocument read = testing::ReadEscP(bytes, Pitch::Cpi17);
  EXPECT_TRUE(read.reset);
  EXPECT_TRUE(read.code_page_850);
  EXPECT_EQ(read.format.lines_per_page, 44);
  EXPECT_EQ(read.format.line_spacing, LineSpacing::Lpi8);
  ASSERT_EQ(read.pages.size(), 3u);
  // What was read back has already been through the accent handling, hence the comparison with the
  // as-printed text.
  EXPECT_EQ(TextPages(read.pages, report.Format()), Text(true));

  // The items in the order sent: by line, printing order within a line.
  auto in_order_sent = [](TextReportPage items) {
    // The sort must be stable: items on one line keep their printing order, which is the order
    // they are sent in.
    std::stable_sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.line < b.line; });
    return items;
  };
  // Pitch and attributes as printed, item by item.
  std::vector<FontSet> sent, got;
  for (size_t p = 0; p < read.pages.size(); ++p) {
    // Reduced to one pitch and the attributes, the parts of a font set that can be recovered from
    // the bytes.
    for (const TextReportItem& item : in_order_sent(report.Pages()[p]))
      sent.push_back(PitchValue(PitchOf(item.font_set, Pitch::Cpi17)) | (item.font_set & kFontAttributes));
    for (const TextReportItem& item : read.pages[p]) got.push_back(item.font_set);
  }
  EXPECT_EQ(got, sent);

  // The first component drops the marks: none of its bytes is above 127.
  size_t i = 0, high_from_first = 0, high_from_second = 0;
  for (const TextReportPage& page : report.Pages()) {
    for (const TextReportItem& item : in_order_sent(page)) {
      // The raw texts form one flat list over all pages, so the index runs on from page to page in
      // the order sent.
      for (unsigned char b : read.raw_texts.at(i)) (item.component == &first ? high_from_first : high_from_second) += b > 127;
      ++i;
    }
  }
  EXPECT_EQ(high_from_first, 0u);
  // Guards the check above against passing merely because no accented text was sent at all.
  EXPECT_GT(high_from_second, 0u);
}

// The first page's size in points, from pdfinfo.
std::pair<double, double> PdfPageSize(const std::string& pdf) {
  const std::string info = testing::RunTool("pdfinfo '" + pdf + "'");
  std::smatch m;
  // Without a match the size is negative, so a comparison with an expected size fails instead of
  // reading an empty match.
  if (!std::regex_search(info, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) return {-1, -1};
  return {std::stod(m[1]), std::stod(m[2])};
}

// Words of a PDF page with their boxes in points, from pdftotext -bbox.
struct PdfWord {
  double x_min, y_min, x_max, y_max;
  std::string text;
};

std::vector<std::vector<PdfWord>> PdfWords(const std::string& pdf, const testing::ScratchDir& dir) {
  const std::string html = dir.File("words.html");
  testing::RunTool("pdftotext -bbox '" + pdf + "' '" + html + "'");
  std::ifstream in(html);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<PdfWord>> pages;
  // Matches either the start of a page or a whole word, so one pass in document order is enough to
  // assign words to pages.
  const std::regex tag(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
    if ((*it)[0].str() == "<page ") {
      pages.emplace_back();
    } else {
      // Relies on a page tag having come before the first word; otherwise there is no last page to
      // add to.
      pages.back().push_back(
          {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    }
  }
  return pages;
}

// Columns turn into inches by the component's default pitch, while the width of the text follows
// the item's own font. Column 35 of the first component starts at 34 / 17 = 2 inches, and column
// 41 of the second at 40 / 10 = 4.
TEST_F(TextReportOutputTest, PdfTextStandsAtEachItemsPlaceAndPitch) {
  first.SetLinesPerPage(44);
  first.Print(1, 1, "TOPLEFT", 64);
  first.Print(10, 35, "PITCH10", 16);       // 2 inches in, 10 per inch
  first.Print(10, 103, "PITCH20", 128);     // 6 inches in
  first.Print(20, 18, "DEFAULT", 8);        // 1 inch in, the default 17 per inch
  second.Print(30, 41, "SECOND", 32);       // 4 inches in, 12 per inch
  first.Print(40, 1, "Inspeção", 64 | 1);
  first.NewPage();
  first.Print(2, 1, "PAGE2", 256);
  const testing::ScratchDir dir;
  const std::string pdf = dir.File("report.pdf");
  WriteTextReportPdf(report.Pages(), report.Format(), pdf);
  EXPECT_EQ(testing::PdfPageCount(pdf), 2);
  EXPECT_NEAR(PdfPageSize(pdf).first, 576, 0.01);  // 136 columns at 17 per inch
  EXPECT_NEAR(PdfPageSize(pdf).second, 528, 0.01);  // 44 lines at 6 per inch

  const std::vector<std::vector<PdfWord>> pages = PdfWords(pdf, dir);
  ASSERT_EQ(pages.size(), 2u);
  // Each text is a single word, because pdftotext reports boxes word by word. "Inspeção" is
  // expected with its marks although the first component drops them in print.
  struct Row {
    const char* text;
    double x_inch;
    int line;
    double per_inch;
  } rows[] = {{"TOPLEFT", 0, 1, 17},   {"PITCH10", 2, 10, 10}, {"PITCH20", 6, 10, 20},
              {"DEFAULT", 1, 20, 17},  {"SECOND", 4, 30, 12},  {"Inspeção", 0, 40, 17}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    auto word = std::find_if(pages[0].begin(), pages[0].end(), [&](const PdfWord& w) { return w.text == row.text; });
    ASSERT_NE(word, pages[0].end());
    EXPECT_NEAR(word->x_min, row.x_inch * 72, 0.6);
    // Seven letters at 17 per inch should span 7 * 72 / 17 = 29.6 points.
    EXPECT_NEAR(word->x_max - word->x_min, rtl::Length(row.text) * 72 / row.per_inch, 0.6);
    // The line's baseline is four fifths down the line (12 points at 6 per inch).
    EXPECT_LT(word->y_min, (row.line - 1 + 0.8) * 12);
    EXPECT_GT(word->y_max, (row.line - 1 + 0.8) * 12);
    // Together with the two checks above this ties the word to its line: the box straddles the
    // baseline and starts less than one line above the line's top.
    EXPECT_GT(word->y_min, (row.line - 2) * 12);
  }
  ASSERT_EQ(pages[1].size(), 1u);
  EXPECT_EQ(pages[1][0].text, "PAGE2");
  EXPECT_NEAR(pages[1][0].x_max - pages[1][0].x_min, 5 * 72 / 5.0, 0.6);
}

TEST_F(TextReportOutputTest, PdfPagesGrowToHoldItemsBeyondTheForm) {
  first.SetColumnsPerLine(17);  // one inch
  // Column 17 is the last one allowed. The bound applies to where a text starts, so the rest may
  // run past the form.
  first.Print(2, 17, "WIDE TEXT", 64);
  first.Print(999, 1, "LOW", 64);
  const testing::ScratchDir dir;
  const std::string pdf = dir.File("grown.pdf");
  WriteTextReportPdf(report.Pages(), report.Format(), pdf);
  const std::string text = testing::RunTool("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("WIDE TEXT"), std::string::npos);
  EXPECT_NE(text.find("LOW"), std::string::npos);
  // 999 lines of 12 points each.
  EXPECT_NEAR(PdfPageSize(pdf).second, 11988, 0.01);
  // Column 17 begins at 16 / 17 inch, which is 56 sixtieths after rounding. Nine characters more
  // end near 105 points, well past the 72 of the form.
  EXPECT_GT(PdfPageSize(pdf).first, (56 / 60.0 + 9 / 17.0) * 72);  // the text's end
}

TEST_F(TextReportOutputTest, PdfWithoutPagesOrWithoutAPlaceToWriteIsRefused) {
  EXPECT_THROW(WriteTextReportPdf({}, report.Format(), "/tmp/never.pdf"), rtl::Exception);
  // With an item on the page, the refusal that follows can only come from the path.
  first.Print(1, 1, "x", 64);
  EXPECT_THROW(WriteTextReportPdf(report.Pages(), report.Format(), "/nonexistent/folder/x.pdf"), rtl::Exception);
}

}  // namespace
}  // namespace report
