/*
 * Checks how a text report takes in items, pages and settings, before anything is rendered. Two
 * components write into one report: the one it was opened through supplies the page format and the
 * default font, while column bounds, column pitch, accents, colour and event handlers belong to
 * the component that is called. Errors go to that component's error event if it has one; otherwise
 * some show a box and a bad position stays silent. The later tests cover settings given as text or
 * by ordinal, and the conversion between font sets and pitches.
 */
#include "platform/report/text_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace report {
namespace {

// The certificate window's pair: the report is opened through the first.
class TextReportTest : public ::testing::Test {
 protected:
  // The two components get different values on purpose, so that a test can see whose setting was
  // used. The report is left closed; each test opens it when it needs to.
  TextReportTest() {
    first.SetLinesPerPage(44);
    first.SetColumnsPerLine(136);
    first.SetDefaultPitch(Pitch::Cpi17);
    first.SetAccentuation(Accents::SemAcento);
    second.SetLinesPerPage(50);
    second.SetColumnsPerLine(92);
    second.SetDefaultPitch(Pitch::Cpi10);
    second.SetPrinter(PrinterModel::HP);
  }

  // The handler belongs to this one component; errors raised through the other still go their own
  // way.
  void ListenToErrors(TextReportComponent& c) {
    c.on_error = [this](const std::string& text) { events.push_back(text); };
  }
  // Counts over all pages, so an item that landed on the wrong page is still noticed.
  size_t ItemCount() const {
    size_t n = 0;
    for (const TextReportPage& page : report.Pages()) n += page.size();
    return n;
  }

  std::vector<std::string> boxes;   // what the error box showed
  std::vector<std::string> events;  // what the error events got
  // Must stand after the lists its callback writes to and before the components built on it.
  TextReport report{[this](const std::string& text) { boxes.push_back(text); }};
  TextReportComponent first{report, "RDprint1"};
  TextReportComponent second{report, "RDprint2"};
};

TEST_F(TextReportTest, PositionsOutsideTheFormAreRefusedThroughTheErrorEventOnly) {
  struct Row {
    int columns;
    int line, column;
    bool printed;
  } rows[] = {
      {136, 10, 137, false}, {155, 10, 137, true},  {136, 10, 136, true},  {136, 0, 10, false},
      {136, 1000, 10, false}, {136, 999, 10, true}, {136, 45, 10, true},   {136, 1, 1, true},
      {136, 10, 0, false},   {136, -3, 10, false},  {136, 10, 1000, false}, {999, 10, 999, true},
      {999, 10, 1000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.columns << " columns, line " << row.line << ", column " << row.column);
    for (bool with_event : {true, false}) {
      // Opening again drops the pages of the round before, so the item count below covers this one
      // print.
      report.Open(first);
      first.SetColumnsPerLine(row.columns);
      // Clears the handler left by the previous row, or the round without an event would still
      // have one.
      first.on_error = nullptr;
      if (with_event) ListenToErrors(first);
      events.clear();
      EXPECT_EQ(first.Print(row.line, row.column, "X", kFontPitch17), row.printed);
      EXPECT_EQ(ItemCount(), row.printed ? 1u : 0u);
      std::vector<std::string> expected;
      if (!row.printed && with_event)
        expected.push_back("Erro #09 - (POSIÇÃO INVÁLIDA) Linha " + std::to_string(row.line) + ", Coluna " +
                           std::to_string(row.column));
      EXPECT_EQ(events, expected);
      EXPECT_TRUE(boxes.empty());
    }
  }
}

// A font set that names a pitch is kept as it stands. One without a pitch gets the default pitch
// and default style of the component the report was opened through: 8 becomes 8 with 17 per inch
// and bold, even when printed through the second component, whose own defaults are 10 per inch and
// italic.
TEST_F(TextReportTest, AnItemKeepsWhatWasPrintedAndItsResolvedFontSet) {
  report.Open(first);
  first.SetDefaultStyle(kFontBold);
  second.SetDefaultStyle(kFontItalic);
  first.SetFontColor(kNavy);
  struct Row {
    TextReportComponent* through;
    FontSet set;
    FontSet resolved;
  } rows[] = {
      {&first, 64, 64},                            // its own pitch, the default's attributes not added
      {&first, 8, 8 | kFontPitch17 | kFontBold},   // the report's default pitch and style added
      {&first, 0, kFontPitch17 | kFontBold},       // empty: the default set
      {&first, 16, 16},
      {&first, 128 | 1, 128 | 1},
      {&second, 8, 8 | kFontPitch17 | kFontBold},  // the opening component's default, not its own
      {&second, 64, 64},
      {&second, 512, 512 | kFontPitch17 | kFontBold},  // not an attribute: kept, and no pitch
  };
  int line = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.through->Name() << " set " << row.set);
    ++line;
    ASSERT_TRUE(row.through->Print(line, 5, "ABC", row.set));
    // The item just printed is the last one on the last page.
    const TextReportItem& item = report.Pages().back().back();
    EXPECT_EQ(item.line, line);
    EXPECT_EQ(item.column, 5);
    EXPECT_EQ(item.text, "ABC");
    EXPECT_EQ(item.font_set, row.resolved);
    EXPECT_EQ(item.component, row.through);
    // Unlike the font, the pitch that columns are measured in comes from the component that
    // printed, so the second's items carry 10 per inch here.
    EXPECT_EQ(item.column_pitch, row.through->DefaultPitch());
    EXPECT_EQ(item.accents, row.through->Accentuation());
    EXPECT_EQ(item.color, row.through == &first ? kNavy : kBlack);
  }
  // A colour passed with the call takes the place of the component's own.
  ASSERT_TRUE(second.Print(20, 1, "red", 64, Color{200, 0, 0}));
  EXPECT_EQ(report.Pages().back().back().color, (Color{200, 0, 0}));
  ASSERT_TRUE(second.PrintDefaultFont(21, 1, "dflt"));
  EXPECT_EQ(report.Pages().back().back().font_set, kFontPitch17 | kFontBold);
  EXPECT_EQ(report.Pages().size(), 1u);
  EXPECT_TRUE(boxes.empty());
}

// Pages are shared and bounds are not: column 93 is refused by the second component with its 92
// columns and accepted by the first with 136. A new page asked for by either one is the current
// page for both.
TEST_F(TextReportTest, TheSecondComponentWritesIntoTheReportTheFirstOpened) {
  report.Open(first);
  ASSERT_TRUE(first.Print(1, 1, "one", 64));
  ASSERT_TRUE(second.Print(2, 92, "two", 64));
  EXPECT_FALSE(second.Print(2, 93, "three", 64));  // the second's own bound
  EXPECT_TRUE(first.Print(2, 93, "three", 64));
  EXPECT_EQ(second.NewPage(), 2);
  ASSERT_TRUE(second.Print(1, 1, "four", 16));
  ASSERT_EQ(report.Pages().size(), 2u);
  EXPECT_EQ(report.Pages()[0].size(), 3u);
  EXPECT_EQ(report.Pages()[0][1].component, &second);
  EXPECT_EQ(report.Pages()[1][0].text, "four");
  EXPECT_EQ(report.OpenedThrough(), &first);
  // The second component's 50 lines, 92 columns and 10 per inch have no effect on the format while
  // the first is the opener.
  EXPECT_EQ(report.Format().lines_per_page, 44);
  EXPECT_EQ(report.Format().columns_per_line, 136);
  EXPECT_EQ(report.Format().default_pitch, Pitch::Cpi17);
}

// Success without an item: the caller need not test for empty text, and the pages hold no empty
// items.
TEST_F(TextReportTest, AnEmptyTextIsAcceptedAndAddsNothing) {
  report.Open(first);
  EXPECT_TRUE(first.Print(3, 3, "", 64));
  EXPECT_TRUE(first.PrintDefaultFont(3, 3, ""));
  EXPECT_EQ(ItemCount(), 0u);
}

// Even an exact repeat is stored as an item of its own. Which one shows where they overlap is left
// to the rendering.
TEST_F(TextReportTest, OverlappingItemsAreAllKept) {
  report.Open(first);
  ASSERT_TRUE(first.Print(5, 10, "ABCDEF", 64));
  ASSERT_TRUE(first.Print(5, 12, "xy", 64));
  ASSERT_TRUE(first.Print(5, 10, "ABCDEF", 64));
  EXPECT_EQ(ItemCount(), 3u);
}

// Closing stops further writing but leaves the pages in place for rendering, so items and page
// count are the same after the refused calls as before.
TEST_F(TextReportTest, AClosedReportShowsOneBoxPerPrintAndPerNewPage) {
  const std::string print_error = "Erro #06 - (IMP/IMPF) Relatório não foi aberto...";
  const std::string page_error = "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...";
  for (bool was_open : {false, true}) {
    SCOPED_TRACE(was_open ? "closed after writing" : "never opened");
    boxes.clear();
    if (was_open) {
      report.Open(first);
      ASSERT_TRUE(first.Print(1, 1, "kept", 64));
      report.Close();
    }
    // Taken after Close, so it is 1 for the written report and 0 for the one never opened.
    const size_t before = ItemCount();
    EXPECT_FALSE(first.Print(1, 1, "a", 64));
    EXPECT_FALSE(second.PrintDefaultFont(2, 1, "b"));
    EXPECT_EQ(first.NewPage(), -1);
    EXPECT_EQ(second.NewPage(), -1);
    EXPECT_FALSE(first.Print(3, 1, "c", 8));
    EXPECT_FALSE(first.Print(0, 1, "d", 64));  // the position comes first: no box
    // Five boxes for six calls, in the order of the calls: the last print has a bad position,
    // which never shows a box.
    EXPECT_EQ(boxes, (std::vector<std::string>{print_error, print_error, page_error, page_error, print_error}));
    EXPECT_EQ(ItemCount(), before);
    EXPECT_EQ(report.Pages().size(), was_open ? 1u : 0u);
    EXPECT_EQ(report.PageCount(), was_open ? 1 : 0);
    EXPECT_FALSE(report.IsOpen());
  }
  // With an error event the event gets them and no box shows.
  boxes.clear();
  ListenToErrors(second);
  EXPECT_FALSE(second.Print(1, 1, "a", 64));
  EXPECT_EQ(second.NewPage(), -1);
  // The report is still closed, yet the error is the one for the position, because that is checked
  // first.
  EXPECT_FALSE(second.Print(1, 93, "a", 64));
  EXPECT_EQ(events, (std::vector<std::string>{print_error, page_error, "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1, Coluna 93"}));
  EXPECT_TRUE(boxes.empty());
}

// The first event gets the current count while the old page is still the last one, so a footer
// printed there lands on that page. The second gets the new number once the new page exists, so a
// header lands on the new page. Printing from inside either event is allowed.
TEST_F(TextReportTest, ANewPageFiresTheComponentsEventsAroundTheCount) {
  std::vector<std::string> log;
  first.on_before_new_page = [&](int count) {
    log.push_back("before " + std::to_string(count));
    first.Print(44, 1, "foot", 64);
  };
  first.on_new_page = [&](int page) {
    log.push_back("new " + std::to_string(page));
    first.Print(1, 1, "head " + std::to_string(page), 64);
  };
  report.Open(first);
  EXPECT_EQ(report.PageCount(), 1);
  // Opening made page 1 without firing either event: the log starts with this call.
  EXPECT_EQ(first.NewPage(), 2);
  // Events follow the component that asks for the page. Page 2 therefore gets no footer and page 3
  // no header, though the first component has handlers for both.
  EXPECT_EQ(second.NewPage(), 3);  // the second has no events
  EXPECT_EQ(first.NewPage(), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"before 1", "new 2", "before 3", "new 4"}));
  ASSERT_EQ(report.Pages().size(), 4u);
  EXPECT_EQ(report.Pages()[0][0].text, "foot");
  EXPECT_EQ(report.Pages()[1][0].text, "head 2");
  // The footer is the only item here; it came from the first component's next call.
  EXPECT_TRUE(report.Pages()[2].size() == 1 && report.Pages()[2][0].text == "foot");
  EXPECT_EQ(report.Pages()[3][0].text, "head 4");
  EXPECT_EQ(report.PageCount(), 4);

  // Opening again starts afresh, through the other component.
  report.Open(second);
  EXPECT_EQ(report.PageCount(), 1);
  ASSERT_EQ(report.Pages().size(), 1u);
  EXPECT_TRUE(report.Pages()[0].empty());
  EXPECT_EQ(report.Format().columns_per_line, 92);
}

// Names match without regard to case, and blanks around a number are ignored. Enumerated values
// can be given by name or by ordinal: "S12cpp" is 12 per inch and "4" is 20 per inch.
TEST_F(TextReportTest, SettingsByNameAndByOrdinal) {
  struct Row {
    const char* name;
    const char* value;
    std::function<bool(const TextReportComponent&)> holds;
  } rows[] = {
      {"TamanhoQteLinhas", "68", [](auto& c) { return c.LinesPerPage() == 68; }},
      {"tamanhoqtecolunas", " 155 ", [](auto& c) { return c.ColumnsPerLine() == 155; }},
      {"FonteTamanhoPadrao", "S12cpp", [](auto& c) { return c.DefaultPitch() == Pitch::Cpi12; }},
      {"FonteTamanhoPadrao", "s05CPP", [](auto& c) { return c.DefaultPitch() == Pitch::Cpi5; }},
      {"FonteTamanhoPadrao", "4", [](auto& c) { return c.DefaultPitch() == Pitch::Cpi20; }},
      {"FonteEstiloPadrao", "9", [](auto& c) { return c.DefaultStyle() == 9; }},
      {"FonteEstiloPadrao", "", [](auto& c) { return c.DefaultStyle() == 0; }},
      {"Impressora", "hp", [](auto& c) { return c.Printer() == PrinterModel::HP; }},
      {"Impressora", "Epson", [](auto& c) { return c.Printer() == PrinterModel::Epson; }},
      {"PortaComunicacao", "COM2", [](auto& c) { return c.Port() == "COM2"; }},
      {"Acentuacao", "Transliterate", [](auto& c) { return c.Accentuation() == Accents::Transliterate; }},
      {"Acentuacao", "semacento", [](auto& c) { return c.Accentuation() == Accents::SemAcento; }},
      {"Preview", "false", [](auto& c) { return !c.Preview(); }},
      {"Preview", "1", [](auto& c) { return c.Preview(); }},
      {"LinhasPorPolegada", "8", [](auto& c) { return c.Spacing() == LineSpacing::Lpi8; }},
      {"LinhasPorPolegada", "0", [](auto& c) { return c.Spacing() == LineSpacing::Lpi6; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.name << "=" << row.value);
    // The rows work on the same component one after another, so each check looks only at the
    // setting its row has just changed.
    first.SetSetting(row.name, row.value);
    EXPECT_TRUE(row.holds(first));
  }

  struct Bad {
    const char* name;
    const char* value;
    const char* message;
  } bad[] = {
      {"TamanhoQteLinhas", "0", "Invalid value \"0\" for the text report setting TamanhoQteLinhas"},
      {"TamanhoQteLinhas", "128", "Invalid value \"128\" for the text report setting TamanhoQteLinhas"},
      {"TamanhoQteLinhas", "4x", "Invalid value \"4x\" for the text report setting TamanhoQteLinhas"},
      {"TamanhoQteColunas", "1000", "Invalid value \"1000\" for the text report setting TamanhoQteColunas"},
      {"FonteTamanhoPadrao", "S15cpp", "Invalid value \"S15cpp\" for the text report setting FonteTamanhoPadrao"},
      {"FonteTamanhoPadrao", "5", "Invalid value \"5\" for the text report setting FonteTamanhoPadrao"},
      {"FonteEstiloPadrao", "16", "Invalid value \"16\" for the text report setting FonteEstiloPadrao"},
      {"Impressora", "Canon", "Invalid value \"Canon\" for the text report setting Impressora"},
      {"Acentuacao", "Normal", "Invalid value \"Normal\" for the text report setting Acentuacao"},
      {"Preview", "yes", "Invalid value \"yes\" for the text report setting Preview"},
      {"LinhasPorPolegada", "7", "Invalid value \"7\" for the text report setting LinhasPorPolegada"},
      {"Margem", "1", "Unknown text report setting Margem"},
  };
  // A copy made before the refused values, to show that a throw leaves the earlier settings in
  // force.
  const TextPageFormat before = first.Format();
  for (const Bad& row : bad) {
    SCOPED_TRACE(::testing::Message() << row.name << "=" << row.value);
    try {
      first.SetSetting(row.name, row.value);
      // Reached only if no exception came, which would otherwise pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
      // The message quotes the value as given, so the user can find it. An unknown name has a
      // message of its own.
      EXPECT_EQ(e.Message(), row.message);
    }
  }
  EXPECT_EQ(first.Format().lines_per_page, before.lines_per_page);
  EXPECT_EQ(first.Format().columns_per_line, before.columns_per_line);
  EXPECT_EQ(first.DefaultStyle(), 0);

  // The layouts' page set-up: the first enumerated setting is the line
  // spacing, the second the default pitch.
  first.SetEnumeratedSetting(1, 1);
  first.SetEnumeratedSetting(2, 4);
  EXPECT_EQ(first.Spacing(), LineSpacing::Lpi8);
  EXPECT_EQ(first.DefaultPitch(), Pitch::Cpi20);
  // Ordinals 1, 3 and 4 stand for 10, 17 and 20 per inch; they are not the font set's bit values,
  // where 10 per inch is 16.
  first.SetEnumeratedSetting(2, 1);
  EXPECT_EQ(first.DefaultPitch(), Pitch::Cpi10);
  first.SetEnumeratedSetting(2, 3);
  EXPECT_EQ(first.DefaultPitch(), Pitch::Cpi17);
  // The first number chooses the setting and counts from 1, so 0 and 3 choose nothing. The others
  // are ordinals just outside the range of a valid setting.
  for (auto [which, ordinal] : {std::pair{1, 2}, {1, -1}, {2, 5}, {3, 0}, {0, 1}}) {
    SCOPED_TRACE(::testing::Message() << which << ":" << ordinal);
    EXPECT_THROW(first.SetEnumeratedSetting(which, ordinal), rtl::Exception);
  }
  // The refused calls have left the last accepted values alone.
  EXPECT_EQ(first.Spacing(), LineSpacing::Lpi8);
  EXPECT_EQ(first.DefaultPitch(), Pitch::Cpi17);
}

// Each pitch has one bit in a font set, and attributes beside it do not disturb the lookup.
TEST(TextReportPitches, SetValuesAndOrdinals) {
  struct Row {
    Pitch pitch;
    FontSet value;
    double per_inch;
  } rows[] = {{Pitch::Cpi5, 256, 5}, {Pitch::Cpi10, 16, 10}, {Pitch::Cpi12, 32, 12}, {Pitch::Cpi17, 64, 17},
              {Pitch::Cpi20, 128, 20}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(PitchValue(row.pitch), row.value);
    EXPECT_EQ(CharactersPerInch(row.pitch), row.per_inch);
    EXPECT_EQ(PitchOf(row.value | kFontBold, Pitch::Cpi10), row.pitch);
  }
  // With no pitch bit in the set, the second argument is the answer.
  EXPECT_EQ(PitchOf(8, Pitch::Cpi17), Pitch::Cpi17);
  EXPECT_EQ(PitchOf(16 | 64, Pitch::Cpi10), Pitch::Cpi17);   // the highest bit
  // The highest bit wins, not the densest pitch: 256 outranks 16 and gives 5 per inch.
  EXPECT_EQ(PitchOf(16 | 256, Pitch::Cpi10), Pitch::Cpi5);
  // A report needs a box callback, since errors go there when a component has no event of its own.
  EXPECT_THROW(TextReport(ErrorBox{}), std::invalid_argument);
  TextReport one([](const std::string&) {}), other([](const std::string&) {});
  TextReportComponent of_other(other, "RDprint1");
  // A component can open only the report it was built on. The refusal leaves this report closed.
  EXPECT_THROW(one.Open(of_other), std::invalid_argument);
  EXPECT_FALSE(one.IsOpen());
}

}  // namespace
}  // namespace report
