// Spreadsheet files (.xlsx) with typed cells, written through libxlsxwriter.
// Cells are kept in memory and the file is written by Save(), so a failed
// export leaves no half-written workbook behind from this writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rtl/datetime.h"

namespace report {

class Worksheet {
 public:
  const std::string& Name() const { return name_; }

  // Rows and columns count from 0; a cell written twice keeps the last value.
  // Throws rtl::Exception outside the format's 1048576 rows and 16384 columns.
  void WriteNumber(int row, int col, double value);
  void WriteInteger(int row, int col, int64_t value);
  // A date cell ("dd/mm/yyyy", with "hh:mm:ss" when it has a time of day).
  // Dates before 1900, which the format cannot hold, are written as text.
  void WriteDate(int row, int col, rtl::DateTime value);
  void WriteText(int row, int col, std::string_view value);
  void SetColumnWidth(int col, double characters);

 private:
  friend class Workbook;
  explicit Worksheet(std::string name) : name_(std::move(name)) {}
  struct Cell {
    int row, col;
    std::variant<double, int64_t, rtl::DateTime, std::string> value;
  };
  void Put(int row, int col, decltype(Cell::value) value);

  std::string name_;
  std::vector<Cell> cells_;
  std::vector<std::pair<int, double>> widths_;
};

class Workbook {
 public:
  explicit Workbook(std::string path);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // Sheet names: 1 to 31 characters, none of []:*?/\, not starting or
  // ending with an apostrophe, unique regardless of case. Throws
  // rtl::Exception naming the sheet otherwise. The first sheet added is the
  // first in the file (a workbook without sheets gets one named "Sheet1").
  Worksheet& AddWorksheet(std::string name);
  Worksheet* FindWorksheet(std::string_view name);
  const std::string& Path() const { return path_; }

  // Writes the file; throws rtl::Exception "Cannot write <path>: <reason>".
  void Save();

 private:
  std::string path_;
  std::vector<std::unique_ptr<Worksheet>> sheets_;
};

}  // namespace report
