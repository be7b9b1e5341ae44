/*
 * Builds reports in code, runs them with Prepare() and checks the Document that comes back: which
 * texts each page holds, in what order, and where their boxes sit in millimetres. Bands are filled
 * through Place(), AddLabel() and AddField(), and results are read through FindText(),
 * CountText(), PageTexts() and TextsOn(), so most expectations come from margins, band heights and
 * row counts. The two fixtures set up a report in SetUp(), and a test changes it before calling
 * Prepare(). A few tests go on to render pages or write PDF and PNG files, which are read back
 * with command line tools. The printing time is fixed by replacing the default clock while a
 * ListingTest exists.
 */
#include "platform/report/report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/report/render.h"
#include "platform/report/report_test_util.h"
#include "platform/report/testing/lsan_suppressions.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"


namespace report {
namespace {

using testing::CountText;
using testing::FindText;
using testing::PageTexts;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Position and size are in millimetres from the band's top left corner. The band owns the new
// printable through a unique_ptr, so the returned reference stays valid while more printables are
// added, and ends with Remove() or with the band.
template <class T>
T& Place(Band& band, double left, double top, double width, double height) {
  T& p = band.Add<T>();
  p.left = left, p.top = top, p.width = width, p.height = height;
  return p;
}

Label& AddLabel(Band& band, const std::string& caption, double left, double top, double width = 30) {
  // The height is fixed at 5 mm, so a row of labels or fields fills a 5 mm band exactly and leaves
  // no slack that would blur the position checks.
  Label& l = Place<Label>(band, left, top, width, 5);
  l.caption = caption;
  return l;
}

// The band stores just the field's name here; the name is looked up when the report runs, so a
// wrong one shows up in Prepare() and not in this call.
DataText& AddField(Band& band, const std::string& field, double left, double top, double width = 30,
                   const std::string& format = "") {
  DataText& d = Place<DataText>(band, left, top, width, 5);
  d.field = field;
  d.display_format = format;
  return d;
}

// Every text item of the document that sits below `top` on `page`.
std::vector<const TextItem*> TextsOn(const Page& page) {
  // The texts come in item order, wherever they sit on the page. The pointers lead into
  // page.items, so the Document must outlive them and stay unchanged.
  std::vector<const TextItem*> out;
  for (const Item& item : page.items)
    if (auto* t = std::get_if<TextItem>(&item)) out.push_back(t);
  return out;
}

// Holds the default clock at 15/03/2024 14:30:05 for as long as the object lives, so a printed
// time can be compared as text. The clock is set for the whole program, so two of these must not
// overlap.
class VirtualTime {
 public:
  VirtualTime() : clock_(rtl::EncodeDateTime(2024, 3, 15, 14, 30, 5)) { rtl::SetDefaultClock(&clock_); }
  // The body of the destructor runs before clock_ is destroyed, so the default clock does not
  // point at a dead object.
  ~VirtualTime() { rtl::SetDefaultClock(nullptr); }

 private:
  rtl::VirtualClock clock_;
};

// A listing of received boxes grouped by product: title, column header,
// group header and footer with sums, details with a memo, summary, and a
// page footer with the page of pages and the time of printing.
class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two groups of 30 rows: boxes 1 to 30 are product A, 31 to 60 product B, and each box weighs
    // half its number. Box 4 alone has a long note of 40 + 1 + 200 = 241 characters; its 200
    // letters in a row have no space to wrap at, so the memo must also break inside a word.
    for (int i = 0; i < 60; ++i) {
      std::string product = i < 30 ? "A" : "B";
      std::string obs = i == 3 ? std::string(40, 'x') + " " + std::string(200, 'y') : "ok";
      rows_.AddRow({product, rtl::Variant(int32_t{i + 1}), rtl::Variant(0.5 * (i + 1)), obs});
    }
    report_.title = "Recepção de Produtos";
    report_.source = &rows_;
    AddLabel(report_.Title(), "Recepção de Produtos", 0, 0, 100).font.size = 14;
    report_.Title().height = 15;
    Band& header = report_.ColumnHeader();
    header.height = 6;
    AddLabel(header, "Caixa", 0, 0);
    AddLabel(header, "Peso", 35, 0);
    AddLabel(header, "Observação", 70, 0);

    Group& group = report_.AddGroup("PRODUTO");
    group.Header().height = 6;
    AddLabel(group.Header(), "Produto :", 0, 0, 20);
    AddField(group.Header(), "PRODUTO", 20, 0, 20);
    group.Footer().height = 6;
    AddLabel(group.Footer(), "Total do Produto:", 0, 0, 35);
    AddField(group.Footer(), "PRODUTO", 35, 0, 10).name = "footer_product";
    // The kind stays at its default, which adds up the field. With reset_group set the sum starts
    // again for each product. The pointer stays good because the report keeps its groups on the
    // heap, so adding another group does not move this one.
    CalcText& sum = Place<CalcText>(group.Footer(), 50, 0, 30, 5);
    sum.field = "PESO";
    sum.display_format = "#,##0.000";
    sum.reset_group = &group;
    // A count needs no field, as it counts rows and not values.
    CalcText& count = Place<CalcText>(group.Footer(), 85, 0, 20, 5);
    count.kind = CalcKind::Count;
    count.reset_group = &group;

    Band& detail = report_.Detail();
    detail.height = 5;
    AddField(detail, "CAIXA", 0, 0, 30);
    AddField(detail, "PESO", 35, 0, 30, "#,##0.000").alignment = Align::Right;
    Memo& memo = Place<Memo>(detail, 70, 0, 60, 5);
    memo.field = "OBS";
    memo.name = "obs";

    report_.Summary().height = 8;
    AddLabel(report_.Summary(), "Total Geral:", 0, 0);
    // Without a reset_group the sum runs over the whole report, so it ends at 232.5 + 682.5 = 915.
    CalcText& total = Place<CalcText>(report_.Summary(), 50, 0, 30, 5);
    total.field = "PESO";
    total.display_format = "#,##0.000";

    Band& footer = report_.PageFooter();
    footer.height = 8;
    SystemData& pages = Place<SystemData>(footer, 150, 1, 40, 5);
    pages.kind = SystemDataKind::PageOfPages;
    SystemData& printed = Place<SystemData>(footer, 0, 1, 80, 5);
    printed.kind = SystemDataKind::DateTime;
    printed.text = "Emissão: ";
  }

  // Members are destroyed in reverse order: the report goes first, then the rows it points to,
  // then the clock. Keep the report last so that its source outlives it.
  VirtualTime time_;
  MemoryRowSource rows_{{"PRODUTO", "CAIXA", "PESO", "OBS"}};
  Report report_;
};

// The text "Página 1 de 2" on the first page needs the page count, which is known once the whole
// report has been laid out.
TEST_F(ListingTest, PagesCarryPageOfPagesAndTheFooterSitsAtTheBottom) {
  Document doc = report_.Prepare();
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.title, "Recepção de Produtos");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Page& page = doc.pages[i];
    EXPECT_EQ(page.width, 210);
    EXPECT_EQ(page.height, 297);
    const TextItem* number = FindText(page, "Página " + std::to_string(i + 1) + " de 2");
    ASSERT_NE(number, nullptr);
    // The bottom margin of 10 and the footer's 8 put the footer band at 279 mm; the text sits 1 mm
    // lower in it, at 280.
    EXPECT_DOUBLE_EQ(number->box.top, 297 - 10 - 8 + 1);
    ASSERT_NE(FindText(page, "Emissão: 15/03/2024 14:30:05"), nullptr);
    // The column header repeats on every page; nothing runs into the footer.
    EXPECT_NE(FindText(page, "Observação"), nullptr);
    // Texts from 279 mm down belong to the page footer and are skipped. Those above must end by
    // 279, with 1e-9 allowed for rounding in the sums of heights.
    for (const TextItem* t : TextsOn(page))
      if (t->box.top < 279) {
        EXPECT_LE(t->box.Bottom(), 279 + 1e-9) << t->text;
      }
  }
  // The title prints once on the first page and the summary once after the last row, so each must
  // be found on one page and be absent from the other.
  EXPECT_NE(FindText(doc.pages[0], "Recepção de Produtos"), nullptr);
  EXPECT_EQ(FindText(doc.pages[1], "Recepção de Produtos"), nullptr);
  EXPECT_EQ(FindText(doc.pages[0], "Total Geral:"), nullptr);
  EXPECT_NE(FindText(doc.pages[1], "Total Geral:"), nullptr);
}

TEST_F(ListingTest, GroupFootersSumTheirRowsAndShowTheGroupsLastRow) {
  Document doc = report_.Prepare();
  // 0.5 * (1 + ... + 30) and 0.5 * (31 + ... + 60); the total of both.
  EXPECT_EQ(CountText(doc, "232,500"), 1);
  EXPECT_EQ(CountText(doc, "682,500"), 1);
  EXPECT_EQ(CountText(doc, "915,000"), 1);
  // CountText() compares whole texts, so the weight of box 60, printed as "30,000", does not count
  // here.
  EXPECT_EQ(CountText(doc, "30"), 2 + 1);  // both counts, and box 30's detail
  // Header and footer of each group print its product, not the next group's.
  EXPECT_EQ(CountText(doc, "A"), 2);
  EXPECT_EQ(CountText(doc, "B"), 2);
  // Group B's footer follows its last detail (box 60) and precedes the summary.
  const Page& last = doc.pages.back();
  const TextItem* box60 = FindText(last, "60");
  const TextItem* footer = FindText(last, "Total do Produto:");
  const TextItem* summary = FindText(last, "Total Geral:");
  ASSERT_TRUE(box60 && footer && summary);
  EXPECT_LT(box60->box.top, footer->box.top);
  EXPECT_LT(footer->box.top, summary->box.top);
}

TEST_F(ListingTest, AMemoThatGrowsPushesTheNextRowDown) {
  Document doc = report_.Prepare();
  const Page& page = doc.pages[0];
  const TextItem* memo = nullptr;
  // Only the note of box 4 is longer than 100 characters; captions, numbers and "ok" are far
  // shorter.
  for (const TextItem* t : TextsOn(page))
    if (t->text.size() > 100) memo = t;
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->word_wrap);
  EXPECT_GT(memo->box.height, 8);  // several lines at 10 pt in 60 mm
  // FindText() matches the whole text, so "4" is the box number and not a part of "14" or of a
  // weight such as "4,000".
  const TextItem* row4 = FindText(page, "4");
  const TextItem* row5 = FindText(page, "5");
  ASSERT_TRUE(row4 && row5);
  EXPECT_DOUBLE_EQ(row4->box.top, memo->box.top);
  // Band and memo are both designed 5 mm high with no space below the memo, so the next row starts
  // exactly where the grown memo ends.
  EXPECT_NEAR(row5->box.top, memo->box.Bottom(), 1e-9);
  // Rows with a one-line memo keep the band's height.
  const TextItem* row6 = FindText(page, "6");
  ASSERT_NE(row6, nullptr);
  EXPECT_DOUBLE_EQ(row6->box.top - row5->box.top, 5);
}

TEST_F(ListingTest, PdfHoldsTheTextsAndAPngPageIsProduced) {
  Document doc = report_.Prepare();
  // The folder and its files are removed when dir goes out of scope, also when an ASSERT leaves
  // the test early.
  testing::ScratchDir dir;
  std::string pdf = dir.File("listagem.pdf");
  WritePdf(doc, pdf);
  // The PDF is read back with pdftotext, a separate reader, so the check covers the file itself
  // and also that accented letters can be extracted as text.
  std::string text = testing::RunTool("pdftotext -layout '" + pdf + "' -");
  for (const char* expected : {"Recepção de Produtos", "Produto :", "Total do Produto:", "232,500", "Página 1 de 2",
                               "Página 2 de 2", "Total Geral:", "915,000", "Emissão: 15/03/2024 14:30:05"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_EQ(testing::PdfPageCount(pdf), 2);

  std::string png = dir.File("page1.png");
  WritePagePng(doc, 0, png);
  PageImage image = RenderPage(doc, 0, 1.0);
  // At scale 1 a page has 96 pixels per inch: 210 / 25.4 * 96 = 793.7, giving 794, and 297 / 25.4
  // * 96 = 1122.5, giving 1123.
  EXPECT_EQ(image.width, 794);
  EXPECT_EQ(image.height, 1123);
  ASSERT_TRUE(std::filesystem::exists(png));
  std::string head = testing::RunTool("head -c 8 '" + png + "'");
  // These eight bytes are the PNG signature. They contain no zero byte, so comparing with a plain
  // string literal covers the full length.
  EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
  // The title is drawn: dark pixels inside its box, white far from any text.
  int dark = 0;
  // The 10 mm margins are about 38 pixels, so this box starts at the title's top left corner. A
  // pixel counts as dark when its lowest byte is under 128, which leaves out the faint edges of
  // smoothed letters.
  for (int y = 38; y < 60; ++y)
    for (int x = 38; x < 300; ++x)
      if ((image.Pixel(x, y) & 0xFF) < 128) ++dark;
  EXPECT_GT(dark, 50);
  // Pixel 780 is about 206 mm from the left, inside the right margin, which starts at 200 mm.
  EXPECT_EQ(image.Pixel(780, 500), 0xFFFFFFFFu);
}

TEST_F(ListingTest, LandscapeSwapsThePageSides) {
  report_.page.orientation = Orientation::Landscape;
  // The printable width follows the orientation at once, before any run: 297 less two margins of
  // 10 mm.
  EXPECT_DOUBLE_EQ(report_.PrintableWidth(), 297 - 20);
  Document doc = report_.Prepare();
  ASSERT_FALSE(doc.pages.empty());
  EXPECT_EQ(doc.pages[0].width, 297);
  EXPECT_EQ(doc.pages[0].height, 210);
  // Fewer rows fit: the footer moves up to the shorter page's bottom.
  EXPECT_GT(doc.pages.size(), 2u);
  const TextItem* number = FindText(doc.pages[0], "Página 1 de " + std::to_string(doc.pages.size()));
  ASSERT_NE(number, nullptr);
  EXPECT_DOUBLE_EQ(number->box.top, 210 - 10 - 8 + 1);

  PageImage image = RenderPage(doc, 0, 0.5);
  EXPECT_GT(image.width, image.height);
  testing::ScratchDir dir;
  WritePdf(doc, dir.File("l.pdf"));
  // PDF sizes are in points of 1/72 inch: 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72 = 595.276,
  // with the long side first for landscape.
  EXPECT_NE(testing::RunTool("pdfinfo '" + dir.File("l.pdf") + "'").find("841.89 x 595.276 pts"), std::string::npos);
}

TEST(ReportEmpty, PrintIfEmptyDecidesBetweenNoPagesAndOne) {
  struct Row {
    bool print_if_empty;
    size_t pages;
  };
  for (Row row : {Row{false, 0}, Row{true, 1}}) {
    SCOPED_TRACE(row.print_if_empty);
    MemoryRowSource rows({"PESO"});
    Report report;
    report.source = &rows;
    report.print_if_empty = row.print_if_empty;
    AddLabel(report.Title(), "Título", 0, 0);
    AddField(report.Detail(), "PESO", 0, 0);
    AddLabel(report.Summary(), "Total Geral:", 0, 0);
    CalcText& sum = Place<CalcText>(report.Summary(), 40, 0, 20, 5);
    sum.field = "PESO";
    sum.display_format = "0.00";
    int after = 0;
    report.after_print = [&after](Report&) { ++after; };
    Document doc = report.Prepare();
    ASSERT_EQ(doc.pages.size(), row.pages);
    // after_print runs once in both cases, even when the run gives no pages.
    EXPECT_EQ(after, 1);
    if (row.pages) {
      // The list is exact, so the detail must leave no text at all, not even an empty one, and the
      // sum over no rows prints as zero.
      EXPECT_EQ(PageTexts(doc.pages[0]), (std::vector<std::string>{"Título", "Total Geral:", "0,00"}));
    }
  }
}

TEST(ReportGroups, AGroupOnANewPageBreaksBeforeEachGroupButTheFirst) {
  MemoryRowSource rows({"ROMANEIO", "ITEM"});
  // The values 10, 10, 20, 30 make three groups and so three pages. The first group already begins
  // the body of page 1, below the page header; breaking before it as well would give a fourth page
  // with nothing but the header.
  for (auto [romaneio, item] : {std::pair{10, 1}, {10, 2}, {20, 3}, {30, 4}}) rows.AddRow({romaneio, item});
  Report report;
  report.source = &rows;
  AddLabel(report.PageHeader(), "Cabeçalho", 0, 0);
  Group& group = report.AddGroup("ROMANEIO");
  group.new_page = true;
  AddField(group.Header(), "ROMANEIO", 0, 0);
  AddField(report.Detail(), "ITEM", 0, 0);
  Document doc = report.Prepare();
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(PageTexts(doc.pages[0]), (std::vector<std::string>{"Cabeçalho", "10", "1", "2"}));
  EXPECT_EQ(PageTexts(doc.pages[1]), (std::vector<std::string>{"Cabeçalho", "20", "3"}));
  EXPECT_EQ(PageTexts(doc.pages[2]), (std::vector<std::string>{"Cabeçalho", "30", "4"}));
}

TEST(ReportEvents, BeforePrintHidesABandOrAPrintableThisTimeOnly) {
  MemoryRowSource rows({"CAIXA", "PLACA"});
  for (int i = 1; i <= 4; ++i) rows.AddRow({rtl::Variant(int32_t{i}), i == 2 ? "" : "ABC1234"});
  Report report;
  report.source = &rows;
  Band& detail = report.Detail();
  detail.height = 5;
  AddField(detail, "CAIXA", 0, 0);
  Label& plate = AddLabel(detail, "Placa Veículo :", 40, 0);
  // The events read the source while it stands on the row being printed. Row 2 has no plate, so
  // its label is left out while the band and its box number still print.
  plate.before_print = [&rows](Printable&, bool& print) { print = !rows.Value("PLACA").AsString().empty(); };
  int label_events = 0;
  // Clearing print for row 3 drops the whole band, including the label that row 3's plate would
  // have allowed.
  detail.before_print = [&rows](Band&, bool& print) { print = rows.Value("CAIXA").AsInteger() != 3; };
  AddLabel(report.Summary(), "fim", 0, 0).before_print = [&label_events](Printable&, bool&) { ++label_events; };

  Document doc = report.Prepare();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(PageTexts(doc.pages[0]),
            (std::vector<std::string>{"1", "Placa Veículo :", "2", "4", "Placa Veículo :", "fim"}));
  // A hidden band takes no room: row 4 follows row 2 directly.
  EXPECT_DOUBLE_EQ(FindText(doc.pages[0], "4")->box.top - FindText(doc.pages[0], "2")->box.top, 5);
  // The summary prints once, so its label's event must run exactly once, with no extra call for
  // measuring.
  EXPECT_EQ(label_events, 1);
}

TEST(ReportEvents, ReportEventsRunAroundTheRunAndLoadALogoOnce) {
  Report report;
  Image& logo = Place<Image>(report.PageHeader(), 0, 0, 30, 10);
  int loads = 0;
  report.before_print = [&](Report&) {
    // The tag marks the logo as loaded. It is kept in the printable, which survives from one run
    // to the next, so the second Prepare() finds 1 and skips the load.
    if (logo.visible && logo.tag == 0) {
      logo.tag = 1;
      ++loads;
    }
  };
  report.Prepare();
  report.Prepare();
  EXPECT_EQ(loads, 1);
}

TEST(ReportEvents, ErrorsOfEventsPropagateAndTheReportRunsAgain) {
  MemoryRowSource rows({"X"});
  rows.AddRow({1});
  Report report;
  report.source = &rows;
  bool fail = true;
  report.Detail().before_print = [&fail](Band&, bool&) {
    if (fail) throw rtl::Exception("boom");
  };
  // The exception leaves the run in the middle of the first row. The next Prepare() must start
  // again from that row and give its one page.
  EXPECT_THROW(report.Prepare(), rtl::Exception);
  fail = false;
  EXPECT_EQ(report.Prepare().pages.size(), 1u);
}

TEST(ReportData, DisplayFormatsApplyByValueType) {
  struct Row {
    rtl::Variant value;
    std::string format;
    std::string expected;
  };
  // In a format the comma asks for thousands separators and the dot marks the decimals, but the
  // output uses the Brazilian signs: 1234.5 becomes "1.234,500". A part after a semicolon applies
  // to negative numbers and brings its own signs, so -2 prints as "-2,000 -" with no extra minus.
  // In dates mm is the month and nn the minutes. Text passes through a numeric format unchanged,
  // and an empty format gives the plain value.
  const Row table[] = {
      {rtl::Variant(1234.5), "#,##0.000", "1.234,500"},
      {rtl::Variant(-2.0), "#,0.000;-#,0.000 -", "-2,000 -"},
      {rtl::Variant(int32_t{7}), "00", "07"},
      {rtl::Variant(rtl::EncodeDate(2024, 2, 29)), "dd/mm/yyyy", "29/02/2024"},
      {rtl::Variant(rtl::EncodeDateTime(2024, 2, 29, 8, 5, 0)), "hh:nn", "08:05"},
      {rtl::Variant::Null(), "#,##0.00", ""},
      {rtl::Variant("texto"), "#,##0.00", "texto"},
      {rtl::Variant(12.5), "", "12,5"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.expected);
    MemoryRowSource rows({"V"});
    rows.AddRow({row.value});
    Report report;
    report.source = &rows;
    AddField(report.Detail(), "V", 0, 0, 40, row.format);
    Document doc = report.Prepare();
    ASSERT_EQ(doc.pages.size(), 1u);
    // A null value still leaves one text item, with an empty text, so the expected list has one
    // entry for that row too.
    EXPECT_EQ(PageTexts(doc.pages[0]), std::vector<std::string>{row.expected});
  }
}

TEST(ReportData, AnUnknownFieldIsAnError) {
  MemoryRowSource rows({"A"});
  rows.AddRow({1});
  Report report;
  report.source = &rows;
  AddField(report.Detail(), "NAO_EXISTE", 0, 0);
  // The matcher needs something to call, hence the lambda; it checks both the exception's type and
  // its exact message.
  EXPECT_THAT([&] { report.Prepare(); }, ThrowsMessage<rtl::Exception>(StrEq("Field 'NAO_EXISTE' not found")));
}

TEST(ReportSubDetail, RepeatsOverItsRowsAfterEachDetailOrPrintsOnceWithoutThem) {
  MemoryRowSource master({"N"});
  master.AddRow({"m1"});
  master.AddRow({"m2"});
  MemoryRowSource items({"I"});
  items.AddRow({"i1"});
  items.AddRow({"i2"});
  Report report;
  report.source = &master;
  AddField(report.Detail(), "N", 0, 0);
  // This band reads its field from items, which must start from its first row again for each
  // master row; without that, m2 would be followed by no items.
  Band& sub = report.AddSubDetail(&items);
  AddField(sub, "I", 10, 0);
  // Without rows of its own this band prints once per master row and reads "N" from the report's
  // source, still on the same row after the items have run.
  Band& once = report.AddSubDetail(nullptr);
  AddField(once, "N", 20, 0).display_format = "";
  Document doc = report.Prepare();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(PageTexts(doc.pages[0]),
            (std::vector<std::string>{"m1", "i1", "i2", "m1", "m2", "i1", "i2", "m2"}));
}

TEST(ReportSubDetail, AReportWithoutRowsPrintsEachBandOnceAndBreaksBandsThatDoNotFit) {
  // A slip: a title band and three taller bands, together more than a page.
  Report report;
  // The margins are given as left, top, right and bottom. With none at the bottom, the bands may
  // use the page down to its edge.
  report.page.margins = {PixelsToMm(38), PixelsToMm(19), 0, 0};
  report.Title().height = PixelsToMm(187);
  AddLabel(report.Title(), "Comprovante de Entrega", 0, 0);
  Band& recibo = report.AddSubDetail(nullptr);
  recibo.height = PixelsToMm(367);
  AddLabel(recibo, "Recibo do Pagador", 0, 0);
  Band& registro = report.AddSubDetail(nullptr);
  registro.height = PixelsToMm(339);
  AddLabel(registro, "Ficha de Registro", 0, 0);
  report.Summary().height = PixelsToMm(378);
  AddLabel(report.Summary(), "Ficha de Compensação", 0, 0);
  Document doc = report.Prepare();
  // In pixels the first three bands end at 19 + 187 + 367 + 339 = 912 of about 1123. The summary's
  // 378 would reach 1290, so it moves whole to page 2 and starts at the top margin.
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(PageTexts(doc.pages[0]),
            (std::vector<std::string>{"Comprovante de Entrega", "Recibo do Pagador", "Ficha de Registro"}));
  EXPECT_EQ(PageTexts(doc.pages[1]), std::vector<std::string>{"Ficha de Compensação"});
  EXPECT_NEAR(FindText(doc.pages[1], "Ficha de Compensação")->box.top, PixelsToMm(19), 1e-9);
  EXPECT_NEAR(FindText(doc.pages[0], "Recibo do Pagador")->box.left, PixelsToMm(38), 1e-9);
}

// A group footer with a sub-report over the group's items, refilled by the
// footer's event, in four columns, with a total that moves below it.
class SubReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    products_.AddRow({"P1"});
    products_.AddRow({"P2"});
    for (int i = 1; i <= 6; ++i) items_p1_.AddRow({rtl::Variant(1.0 * i)});
    items_p2_.AddRow({rtl::Variant(9.0)});
    report_.source = &products_;
    Group& group = report_.AddGroup("PRODUTO");
    AddField(group.Header(), "PRODUTO", 0, 0);
    group.Header().height = 6;
    Band& footer = group.Footer();
    footer.height = 20;
    // The sub-report takes 2 to 7 mm of the 20 mm footer, leaving 13 below it. The label at 10 is
    // 3 mm under its box; both distances must hold after the box grows.
    sub_ = &Place<SubReport>(footer, 10, 2, 160, 5);
    Report& child = sub_->report();
    // Four columns share the sub-report's 160 mm, so each is 40 mm wide and has room for the 35 mm
    // field.
    child.columns = 4;
    child.Detail().height = 5;
    AddField(child.Detail(), "PESO", 0, 0, 35, "#,0.000");
    total_ = &AddLabel(footer, "Total do Produto:", 0, 10);
    total_->shift_relative_to = sub_;
    // Picks the child's rows just before the footer prints, early enough for the sub-report to be
    // laid out with them. It reads the product of the group that is ending; the product of the
    // next row would give P1's footer the items of P2.
    footer.before_print = [this](Band&, bool&) {
      sub_->report().source = products_.Value("PRODUTO").AsString() == "P1" ? &items_p1_ : &items_p2_;
    };
  }

  MemoryRowSource products_{{"PRODUTO"}};
  MemoryRowSource items_p1_{{"PESO"}};
  MemoryRowSource items_p2_{{"PESO"}};
  Report report_;
  SubReport* sub_ = nullptr;
  Label* total_ = nullptr;
};

TEST_F(SubReportTest, ChildRowsFillColumnsAndTheTotalMovesBelowThem) {
  Document doc = report_.Prepare();
  ASSERT_EQ(doc.pages.size(), 1u);
  const Page& page = doc.pages[0];
  EXPECT_EQ(PageTexts(page), (std::vector<std::string>{"P1", "1,000", "2,000", "3,000", "4,000", "5,000", "6,000",
                                                       "Total do Produto:", "P2", "9,000", "Total do Produto:"}));
  const TextItem* w1 = FindText(page, "1,000");
  const TextItem* w4 = FindText(page, "4,000");
  const TextItem* w5 = FindText(page, "5,000");
  ASSERT_TRUE(w1 && w4 && w5);
  const double left = 10 + 10;  // margin + sub-report
  // Rows run across first: items 1 to 4 fill the first line, and 5 and 6 start a second one 5 mm
  // lower at the left edge.
  EXPECT_DOUBLE_EQ(w1->box.left, left);
  EXPECT_DOUBLE_EQ(w4->box.left, left + 3 * 40);
  EXPECT_DOUBLE_EQ(w4->box.top, w1->box.top);
  EXPECT_DOUBLE_EQ(w5->box.left, left);
  EXPECT_DOUBLE_EQ(w5->box.top, w1->box.top + 5);
  // Group P1: footer at 16, sub-report from 18, two rows to 28; the total
  // keeps its 3 mm below the sub-report's box.
  EXPECT_DOUBLE_EQ(w1->box.top, 10 + 6 + 2);
  std::vector<const TextItem*> totals;
  for (const TextItem* t : TextsOn(page))
    if (t->text == "Total do Produto:") totals.push_back(t);
  ASSERT_EQ(totals.size(), 2u);
  EXPECT_DOUBLE_EQ(totals[0]->box.top, 28 + 3);
  // The footer keeps the 13 mm its design has below the sub-report.
  EXPECT_DOUBLE_EQ(FindText(page, "P2")->box.top, 28 + 13);
}

TEST_F(SubReportTest, ALongChildContinuesOnTheNextPageBelowItsColumnHeader) {
  // P2 now has 301 items: 76 lines of four, or 380 mm. A page body runs from 10 to 281 mm, so the
  // child cannot fit on one page and must be split inside the footer.
  for (int i = 0; i < 300; ++i) items_p2_.AddRow({rtl::Variant(100.0 + i)});
  sub_->report().ColumnHeader().height = 5;
  AddLabel(sub_->report().ColumnHeader(), "Pesos", 0, 0);
  AddLabel(report_.PageFooter(), "rodapé", 0, 0);
  report_.PageFooter().height = 6;
  Document doc = report_.Prepare();
  ASSERT_EQ(doc.pages.size(), 2u);
  for (const Page& page : doc.pages) {
    EXPECT_NE(FindText(page, "Pesos"), nullptr);
    const TextItem* footer = FindText(page, "rodapé");
    ASSERT_NE(footer, nullptr);
    EXPECT_DOUBLE_EQ(footer->box.top, 297 - 10 - 6);
    for (const TextItem* t : TextsOn(page))
      if (t != footer) {
        EXPECT_LE(t->box.Bottom(), 297 - 10 - 6 + 1e-9) << t->text;
      }
  }
  // The second page starts with the child's header, then its rows.
  std::vector<std::string> second = PageTexts(doc.pages[1]);
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(second[0], "Pesos");
  // The total is a label of the footer, not of the child, so it prints once per group although
  // P2's footer spans two pages; P2's comes after the last items, on page 2.
  EXPECT_EQ(CountText(doc, "Total do Produto:"), 2);
  EXPECT_NE(FindText(doc.pages[1], "Total do Produto:"), nullptr);
}

TEST(ReportBands, FirstPageHeaderAndLastPageFooterCanBeLeftOut) {
  MemoryRowSource rows({"N"});
  // 100 rows of 5 mm need 500 mm, and a page has at most 277 between its margins, so there are two
  // pages. First and last page then differ, and each option can be seen to act on its own page.
  for (int i = 0; i < 100; ++i) rows.AddRow({rtl::Variant(int32_t{i})});
  Report report;
  report.source = &rows;
  report.page_header_on_first_page = false;
  report.page_footer_on_last_page = false;
  AddLabel(report.PageHeader(), "cabeçalho", 0, 0);
  AddLabel(report.PageFooter(), "rodapé", 0, 0);
  AddField(report.Detail(), "N", 0, 0);
  report.Detail().height = 5;
  Document doc = report.Prepare();
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(FindText(doc.pages[0], "cabeçalho"), nullptr);
  EXPECT_NE(FindText(doc.pages[0], "rodapé"), nullptr);
  EXPECT_NE(FindText(doc.pages[1], "cabeçalho"), nullptr);
  EXPECT_EQ(FindText(doc.pages[1], "rodapé"), nullptr);
}

TEST(ReportBands, RemovingAPrintableFreesItAndContentRightFollows) {
  Band band(BandKind::ColumnHeader);
  EXPECT_EQ(band.ContentRight(), 0);
  Label& a = AddLabel(band, "a", 1, 0, 20);
  Label& b = AddLabel(band, "b", 31, 0, 25);
  b.shift_relative_to = &a;
  b.name = "b";
  // The edge is the largest left + width: 1 + 20 = 21 for a and 31 + 25 = 56 for b.
  EXPECT_DOUBLE_EQ(band.ContentRight(), 56);
  band.Remove(&a);
  EXPECT_EQ(band.Printables().size(), 1u);
  // Remove() frees the label, so the reference a is dead from here on; b's pointer to it must be
  // cleared or the next layout would follow it.
  EXPECT_EQ(b.shift_relative_to, nullptr);
  EXPECT_EQ(band.Find("b"), &b);
  band.Remove(&b);
  EXPECT_EQ(band.ContentRight(), 0);
}

TEST(ReportText, AutoSizedLabelsAnchorAtTheirAlignedSide) {
  Report report;
  Label& left = AddLabel(report.Title(), "Pag.:", 10, 0, 50);
  left.auto_size = true;
  Label& right = AddLabel(report.Title(), "Pag.:", 10, 0, 50);
  right.auto_size = true;
  right.alignment = Align::Right;
  Document doc = report.Prepare();
  auto texts = TextsOn(doc.pages[0]);
  ASSERT_EQ(texts.size(), 2u);
  // The box shrinks to its text. Left-aligned it keeps its left edge at 10 + 10 = 20 mm;
  // right-aligned it keeps the right edge of the designed box, 10 + 10 + 50 = 70. The width
  // depends on the font, so it is checked against a loose range.
  EXPECT_DOUBLE_EQ(texts[0]->box.left, 20);
  EXPECT_GT(texts[0]->box.width, 5);
  EXPECT_LT(texts[0]->box.width, 15);
  EXPECT_DOUBLE_EQ(texts[1]->box.Right(), 70);
  EXPECT_DOUBLE_EQ(texts[1]->box.width, texts[0]->box.width);
}

}  // namespace
}  // namespace report

namespace report {
namespace {

// A band at the foot of its page sits on the bottom margin, above the page
// footer; one that no longer fits there goes to the foot of the next page.
TEST(ReportBands, ABandAtThePageFootSitsOnTheBottomMarginOrGoesToTheNextPage) {
  struct Caso {
    double antes;  // height of the band before it
    bool rodape;
    size_t paginas;
    double topo;  // of the foot band on the last page
  };
  // The band is 40 mm high and the bottom margin 5, so its top is at 297 - 5 - 40 = 252, or 242
  // above a 10 mm page footer. In the last case the title ends at 5 + 250 = 255, past 252, so the
  // band goes to page 2.
  for (Caso c : {Caso{50, false, 1, 297 - 5 - 40}, Caso{50, true, 1, 297 - 5 - 10 - 40},
                 Caso{250, false, 2, 297 - 5 - 40}}) {
    SCOPED_TRACE(c.antes);
    Report r;
    r.page.margins = {10, 5, 10, 5};
    Band& titulo = r.Title();
    titulo.height = c.antes;
    AddLabel(titulo, "antes", 0, 0);
    if (c.rodape) {
      r.PageFooter().height = 10;
      AddLabel(r.PageFooter(), "rodapé", 0, 0);
    }
    Band& pe = r.Summary();
    pe.height = 40;
    pe.at_page_foot = true;
    AddLabel(pe, "pé", 0, 0);
    Document doc = r.Prepare();
    ASSERT_EQ(doc.pages.size(), c.paginas);
    const TextItem* t = FindText(doc.pages.back(), "pé");
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->box.top, c.topo, 1e-6);
    EXPECT_NE(FindText(doc.pages.front(), "antes"), nullptr);
  }
}

TEST(ReportBands, BringToFrontAndSendToBackChangeTheDrawingOrder) {
  Band band(BandKind::Detail);
  Label& a = AddLabel(band, "a", 0, 0);
  Label& b = AddLabel(band, "b", 0, 0);
  Label& c = AddLabel(band, "c", 0, 0);
  auto ordem = [&band] {
    std::string s;
    // The cast holds because this band contains nothing but labels.
    for (const auto& p : band.Printables()) s += static_cast<const Label&>(*p).caption;
    return s;
  };
  band.BringToFront(&a);
  EXPECT_EQ(ordem(), "bca");
  band.SendToBack(&c);
  EXPECT_EQ(ordem(), "cba");
  band.BringToFront(&a);  // already in front
  // A null pointer matches no printable and leaves the order as it is.
  band.SendToBack(nullptr);
  EXPECT_EQ(ordem(), "cba");
  (void)b;
}

TEST(PageImages, AMonochromePictureCropsThePageAndKeepsOnlyBlackAndWhite) {
  Report r;
  // Without margins, a position of PixelsToMm(n) lands on pixel n when the page is drawn at scale
  // 1.
  r.page.margins = {0, 0, 0, 0};
  Band& t = r.Title();
  t.height = 50;
  Shape& s = Place<Shape>(t, PixelsToMm(10), PixelsToMm(10), PixelsToMm(20), PixelsToMm(20));
  s.filled = true;
  s.fill = Color{40, 40, 40};
  s.pen.color = Color{40, 40, 40};
  Shape& claro = Place<Shape>(t, PixelsToMm(40), PixelsToMm(10), PixelsToMm(20), PixelsToMm(20));
  claro.filled = true;
  claro.fill = Color{230, 230, 230};
  claro.pen.color = Color{230, 230, 230};
  const PageImage page = RenderPage(r.Prepare(), 0, 1.0);
  // The picture is 100 by 40 pixels, and its corner lies on page pixel (5, 5), of which a part of
  // 50 by 30 is copied. Picture pixel (15, 15) is therefore page pixel (20, 20), inside the dark
  // square, and (40, 15) is (45, 20), inside the light one.
  const Picture p = MonochromePicture(page, 5, 5, 100, 40, 50, 30);
  EXPECT_EQ(p.Width(), 100);
  EXPECT_EQ(p.Height(), 40);
  EXPECT_EQ(p.Pixel(15, 15), 0xFF000000u);  // the dark square, moved by the crop
  EXPECT_EQ(p.Pixel(40, 15), 0xFFFFFFFFu);  // the light one is white
  // ASSERT stops at the first wrong pixel, so a failure does not report up to 4000 of them.
  for (uint32_t px : p.Pixels()) ASSERT_TRUE(px == 0xFF000000u || px == 0xFFFFFFFFu);
  // Beyond the copied part and beyond the page: white.
  EXPECT_EQ(MonochromePicture(page, 5, 5, 100, 40, 10, 10).Pixel(15, 15), 0xFFFFFFFFu);
  // A corner at -20 moves the page into the picture: (0, 0) falls outside the page, while (35, 35)
  // is page pixel (15, 15), in the dark square.
  EXPECT_EQ(MonochromePicture(page, -20, -20, 40, 40).Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(MonochromePicture(page, -20, -20, 40, 40).Pixel(35, 35), 0xFF000000u);
}

}  // namespace
}  // namespace report
