/*
 * Saves workbooks into scratch directories and reads the files back through unzip, so the checks
 * fall on what was really written and not on the buffered cells. Other tests cover what is refused
 * before saving and the error from a path that cannot be created.
 */
#include "platform/report/spreadsheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/report/report_test_util.h"
#include "platform/report/testing/xlsx_reader.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace report {
namespace {

using testing::ReadXlsxSheet;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;

TEST(Spreadsheet, HeaderInRowZeroAndTypedCellsFromRowOne) {
  testing::ScratchDir dir;
  std::string path = dir.File("recepcao.xlsx");
  Workbook book(path);
  Worksheet& sheet = book.AddWorksheet("Relatório");
  const char* header[] = {"Código", "Produto", "Peso", "Data", "Hora"};
  for (int col = 0; col < 5; ++col) sheet.WriteText(0, col, header[col]);
  // Too large for 32 bits, so a narrowing anywhere on the way would show.
  sheet.WriteInteger(1, 0, 1234567890123);
  // The angle brackets and ampersand must be escaped in the XML and come back unchanged.
  sheet.WriteText(1, 1, "Costela <dianteira> & cia");
  sheet.WriteNumber(1, 2, 12.345);
  sheet.WriteDate(1, 3, rtl::EncodeDate(2024, 3, 15));
  // Noon is half a day, which gives the .5 in the expected 45366.5.
  sheet.WriteDate(1, 4, rtl::EncodeDateTime(2024, 3, 15, 12, 0, 0));
  sheet.WriteInteger(2, 0, -7);
  // The last day before 1900, so it takes the text path and comes back as a shared string.
  sheet.WriteDate(2, 3, rtl::EncodeDate(1899, 12, 31));
  sheet.SetColumnWidth(1, 30);
  book.Save();
  ASSERT_TRUE(std::filesystem::exists(path));

  auto cells = ReadXlsxSheet(path);
  for (int col = 0; col < 5; ++col) {
    // Column 2 gives "C1"; one letter is enough for these five columns.
    std::string ref = std::string(1, static_cast<char>('A' + col)) + "1";
    SCOPED_TRACE(ref);
    EXPECT_EQ(cells[ref].type, "s");
    EXPECT_EQ(cells[ref].value, header[col]);
  }
  struct Row {
    const char* ref;
    const char* type;
    const char* value;
  };
  // Dates are stored as day serials, and 15 March 2024 is 45366. An empty type means a number.
  const Row table[] = {
      {"A2", "", "1234567890123"}, {"B2", "s", "Costela <dianteira> & cia"}, {"C2", "", "12.345"},
      {"D2", "", "45366"},         {"E2", "", "45366.5"},                    {"A3", "", "-7"},
      {"D3", "s", "31/12/1899"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.ref);
    // Needed before the lookups below, since operator[] would quietly insert an empty cell for a
    // missing reference.
    ASSERT_TRUE(cells.count(row.ref));
    EXPECT_EQ(cells[row.ref].type, row.type);
    EXPECT_EQ(cells[row.ref].value, row.value);
  }
  // Dates carry a date style, the one with a time another; numbers none.
  EXPECT_NE(cells["D2"].style, 0);
  EXPECT_NE(cells["E2"].style, 0);
  EXPECT_NE(cells["D2"].style, cells["E2"].style);
  EXPECT_EQ(cells["C2"].style, 0);
  // A cell holds only a style index, so the date patterns themselves are looked for in the styles
  // part.
  std::string styles = testing::RunTool("unzip -p '" + path + "' xl/styles.xml");
  EXPECT_NE(styles.find("formatCode=\"dd/mm/yyyy\""), std::string::npos);
  EXPECT_NE(styles.find("formatCode=\"dd/mm/yyyy hh:mm:ss\""), std::string::npos);
  std::string workbook = testing::RunTool("unzip -p '" + path + "' xl/workbook.xml");
  EXPECT_NE(workbook.find("name=\"Relatório\""), std::string::npos);
}

TEST(Spreadsheet, SheetsKeepTheirOrderAndNames) {
  testing::ScratchDir dir;
  std::string path = dir.File("dois.xlsx");
  Workbook book(path);
  book.AddWorksheet("Primeira").WriteText(0, 0, "um");
  book.AddWorksheet("Segunda").WriteText(0, 0, "dois");
  EXPECT_EQ(book.FindWorksheet("Segunda")->Name(), "Segunda");
  EXPECT_EQ(book.FindWorksheet("Terceira"), nullptr);
  book.Save();
  // Each sheet holds its own word, so swapped sheets would fail here.
  EXPECT_EQ(ReadXlsxSheet(path, 1)["A1"].value, "um");
  EXPECT_EQ(ReadXlsxSheet(path, 2)["A1"].value, "dois");
}

TEST(Spreadsheet, BadSheetNamesAndCellsAreRefused) {
  // Never saved, so no file of this name appears.
  Workbook book("unused.xlsx");
  book.AddWorksheet("Relatório");
  struct Row {
    std::string name;
    const char* why;
  };
  // 32 letters is one past the limit. The last name differs from the existing sheet only in case,
  // including the accented letter, so upper-casing must handle that too.
  const Row table[] = {
      {"", "it must have 1 to 31 characters"},
      {std::string(32, 'a'), "it must have 1 to 31 characters"},
      {"a/b", "it holds one of []:*?/\\"},
      {"[x]", "it holds one of []:*?/\\"},
      {"'x", "it starts or ends with an apostrophe"},
      {"RELATÓRIO", "the workbook has it already"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    try {
      book.AddWorksheet(row.name);
      // Records a failure without stopping, so the remaining names are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid sheet name '" + row.name + "': " + row.why);
    }
  }
  // 31 characters that take more bytes are still 31 characters.
  EXPECT_NO_THROW(book.AddWorksheet(std::string(30, 'a') + "ç"));
  Worksheet& sheet = *book.FindWorksheet("Relatório");
  // One step outside the sheet each time: before the first row, then the first row and the first
  // column past the end.
  EXPECT_THROW(sheet.WriteText(-1, 0, "x"), rtl::Exception);
  EXPECT_THROW(sheet.WriteNumber(1048576, 0, 1), rtl::Exception);
  EXPECT_THROW(sheet.WriteInteger(0, 16384, 1), rtl::Exception);
}

TEST(Spreadsheet, SavingWhereNoFileCanBeMadeSaysWhere) {
  testing::ScratchDir dir;
  // The "falta" directory is never created, so the file cannot be opened for writing.
  std::string path = dir.File("falta/pasta.xlsx");
  Workbook book(path);
  book.AddWorksheet("Relatório").WriteText(0, 0, "x");
  // Only the prefix is compared, because the reason after it is the library's own text.
  EXPECT_THAT([&] { book.Save(); }, ThrowsMessage<rtl::Exception>(StartsWith("Cannot write " + path + ": ")));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace report
