/*
 * Tests printing from a small Document to the queue. PrintDocument first runs against a spooler
 * that records what it receives, which shows the page range, the title fallback and the removal of
 * the file. CupsSpooler is then tried on servers that do not answer and on a test scheduler, where
 * the finished job can be read back.
 */
#include "platform/report/printer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io/printing.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/report/report.h"
#include "platform/report/report_test_util.h"
#include "platform/rtl/exceptions.h"

namespace report {
namespace {

using ::testing::StartsWith;
using ::testing::ThrowsMessage;

// Each page carries its own number, counted from 1, so the extracted text tells which pages were
// written: page index 1 reads "página 2".
Document ThreePages() {
  Document doc;
  doc.title = "Relação";
  for (int i = 0; i < 3; ++i) {
    Page page;
    TextItem text;
    text.box = {10, 10, 100, 10};
    text.text = "página " + std::to_string(i + 1);
    page.items.push_back(text);
    doc.pages.push_back(page);
  }
  return doc;
}

// Looks at the submitted file while it still exists.
class RecordingSpooler : public PrintSpooler {
 public:
  // The PDF has to be read in here, because PrintDocument removes it as soon as Submit is done.
  int Submit(const std::string& printer, const std::string& file, const std::string& title, int copies) override {
    this->printer = printer;
    this->file = file;
    this->title = title;
    this->copies = copies;
    pages = testing::PdfPageCount(file);
    text = testing::RunTool("pdftotext '" + file + "' -");
    // Refuses only after recording, so a test still learns the path of the file that was refused.
    if (!refuse.empty()) throw rtl::Exception(refuse);
    return 42;
  }
  std::string printer, file, title, text, refuse;
  int copies = 0, pages = 0;
};

TEST(PrintDocument, SubmitsThePagesAsAPdfAndRemovesIt) {
  struct Row {
    PrintJob job;
    int pages;
    const char* title;
    const char* text;
  };
  // An empty job takes every default. With first_page = 2 and last_page left at -1, the range runs
  // to the end, which of three pages leaves only the third.
  const Row table[] = {
      {{}, 3, "Relação", "página 1"},
      {{.printer = "Expedicao", .title = "Etiquetas", .copies = 2}, 3, "Etiquetas", "página 3"},
      {{.first_page = 1, .last_page = 1}, 1, "Relação", "página 2"},
      {{.first_page = 2}, 1, "Relação", "página 3"},
  };
  Document doc = ThreePages();
  for (const Row& row : table) {
    SCOPED_TRACE(row.pages);
    RecordingSpooler spooler;
    EXPECT_EQ(PrintDocument(doc, row.job, spooler), 42);
    EXPECT_EQ(spooler.printer, row.job.printer);
    EXPECT_EQ(spooler.title, row.title);
    EXPECT_EQ(spooler.copies, row.job.copies);
    EXPECT_EQ(spooler.pages, row.pages);
    EXPECT_NE(spooler.text.find(row.text), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(spooler.file));
  }
}

TEST(PrintDocument, RefusalsReachTheCallerAndLeaveNoFile) {
  RecordingSpooler spooler;
  spooler.refuse = "Printer 'x' not found";
  EXPECT_THROW(PrintDocument(ThreePages(), {}, spooler), rtl::Exception);
  // Without a recorded path the next check would prove nothing, since an empty path does not exist
  // either.
  EXPECT_FALSE(spooler.file.empty());
  EXPECT_FALSE(std::filesystem::exists(spooler.file));
  // An empty document and zero copies are turned down before the spooler is called.
  EXPECT_THROW(PrintDocument(Document{}, {}, spooler), rtl::Exception);
  EXPECT_THROW(PrintDocument(ThreePages(), {.copies = 0}, spooler), rtl::Exception);
}

// The PDF is never created, so the expected message also shows that the connection fails before
// the missing file matters.
TEST(CupsSpooler, AServerThatIsNotRunningGivesAClearError) {
  testing::ScratchDir dir;
  std::string socket = dir.File("cups.sock");
  std::string pdf = dir.File("x.pdf");
  struct Row {
    std::string server;
  };
  // A local socket nobody listens on, and a loopback port that refuses.
  for (const Row& row : {Row{socket}, Row{"127.0.0.1:9"}}) {
    SCOPED_TRACE(row.server);
    CupsSpooler spooler(row.server);
    EXPECT_THAT([&] { spooler.Submit("Expedicao", pdf, "teste", 1); },
                ThrowsMessage<rtl::Exception>(StartsWith("Cannot reach the print server " + row.server + ": ")));
  }
}

TEST(CupsSpooler, ThePdfReachesTheNamedOrTheDefaultQueue) {
  io::testing::CupsScheduler cups;
  cups.AddQueue("Escritorio", true);
  cups.AddQueue("Expedicao");
  CupsSpooler spooler(cups.Server());
  struct Row {
    PrintJob job;
    const char* queue;
  };
  // The first job names no printer and must land in the default queue, "Escritorio"; the second
  // names its queue but no title, so it is listed under the document's title.
  for (const Row& row : {Row{{.title = "Etiquetas"}, "Escritorio"}, Row{{.printer = "Expedicao"}, "Expedicao"}}) {
    SCOPED_TRACE(row.queue);
    EXPECT_GT(PrintDocument(ThreePages(), row.job, spooler), 0);
    EXPECT_THAT(cups.Printed(row.queue), StartsWith("%PDF-"));
  }
  EXPECT_EQ(cups.Jobs("Escritorio").at(0).name, "Etiquetas");
  EXPECT_EQ(cups.Jobs("Expedicao").at(0).name, "Relação");
  // The spooler's own exception type passes through PrintDocument unchanged.
  EXPECT_THAT([&] { PrintDocument(ThreePages(), {.printer = "Nenhuma"}, spooler); },
              ThrowsMessage<io::PrintError>(StartsWith("Printer 'Nenhuma' not found")));
}

}  // namespace
}  // namespace report
