/*
 * Buffers typed cells and column widths in memory, then replays them through libxlsxwriter when
 * Save() is called. Positions and sheet names are checked as they come in, so a bad one throws at
 * the call that gave it, not at save time. Save() keeps the first cell error, still closes the
 * book, and only then throws. It does not empty the buffers.
 */
#include "platform/report/spreadsheet.h"

#include <xlsxwriter.h>

#include <cstdio>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace report {

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

void CheckCell(int row, int col) {
  // Positions count from 0, so the last cell accepted is row 1048575, column 16383.
  if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxCols)
    throw rtl::Exception("Cell (" + std::to_string(row) + ", " + std::to_string(col) + ") is outside the sheet");
}

void Check(lxw_error error, const std::string& path) {
  if (error != LXW_NO_ERROR) throw rtl::Exception("Cannot write " + path + ": " + lxw_strerror(error));
}

}  // namespace

void Worksheet::Put(int row, int col, decltype(Cell::value) value) {
  CheckCell(row, col);
  // A cell written twice is stored twice; the later value wins because Save() writes them in this
  // order.
  cells_.push_back({row, col, std::move(value)});
}

void Worksheet::WriteNumber(int row, int col, double value) { Put(row, col, value); }
void Worksheet::WriteInteger(int row, int col, int64_t value) { Put(row, col, value); }
void Worksheet::WriteDate(int row, int col, rtl::DateTime value) { Put(row, col, value); }
void Worksheet::WriteText(int row, int col, std::string_view value) { Put(row, col, std::string(value)); }

void Worksheet::SetColumnWidth(int col, double characters) {
  // Row 0 is always valid, so this tests the column alone.
  CheckCell(0, col);
  widths_.emplace_back(col, characters);
}

Workbook::Workbook(std::string path) : path_(std::move(path)) {}
Workbook::~Workbook() = default;

Worksheet& Workbook::AddWorksheet(std::string name) {
  // Always throws; the reference return type only lets callers write it as a return statement.
  auto refuse = [&name](const char* why) -> Worksheet& {
    throw rtl::Exception("Invalid sheet name '" + name + "': " + why);
  };
  // Counts characters, not bytes: 30 letters plus "ç" is 31 here, though it takes 32 bytes in
  // UTF-8.
  size_t length = rtl::Length(name);
  if (length == 0 || length > 31) return refuse("it must have 1 to 31 characters");
  if (name.find_first_of("[]:*?/\\") != std::string::npos) return refuse("it holds one of []:*?/\\");
  if (name.front() == '\'' || name.back() == '\'') return refuse("it starts or ends with an apostrophe");
  for (const auto& sheet : sheets_)
    if (rtl::AnsiUpperCase(sheet->Name()) == rtl::AnsiUpperCase(name)) return refuse("the workbook has it already");
  // Each sheet has its own allocation, so references handed out earlier stay valid when the vector
  // grows.
  sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(std::move(name))));
  return *sheets_.back();
}

Worksheet* Workbook::FindWorksheet(std::string_view name) {
  // Matches case exactly, unlike the duplicate check in AddWorksheet. The workbook keeps ownership
  // of the result.
  for (const auto& sheet : sheets_)
    if (sheet->Name() == name) return sheet.get();
  return nullptr;
}

void Workbook::Save() {
  lxw_workbook* book = workbook_new(path_.c_str());
  if (!book) throw rtl::Exception("Cannot write " + path_ + ": out of memory");
  // Both formats belong to the book, serve all its sheets and are freed with it.
  lxw_format* date_format = workbook_add_format(book);
  format_set_num_format(date_format, "dd/mm/yyyy");
  lxw_format* date_time_format = workbook_add_format(book);
  format_set_num_format(date_time_format, "dd/mm/yyyy hh:mm:ss");

  lxw_error error = LXW_NO_ERROR;
  if (sheets_.empty() && !workbook_add_worksheet(book, nullptr)) error = LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (const auto& sheet : sheets_) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet->Name().c_str());
    if (!ws) {
      error = LXW_ERROR_SHEETNAME_ALREADY_USED;
      break;
    }
    for (const auto& [col, width] : sheet->widths_)
      worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width, nullptr);
    for (const auto& cell : sheet->cells_) {
      auto row = static_cast<lxw_row_t>(cell.row);
      auto col = static_cast<lxw_col_t>(cell.col);
      lxw_error e = LXW_NO_ERROR;
      if (auto* d = std::get_if<double>(&cell.value)) {
        e = worksheet_write_number(ws, row, col, *d, nullptr);
      } else if (auto* i = std::get_if<int64_t>(&cell.value)) {
        // The format stores numbers as doubles, so integers are exact up to 2^53.
        e = worksheet_write_number(ws, row, col, static_cast<double>(*i), nullptr);
      } else if (auto* t = std::get_if<rtl::DateTime>(&cell.value)) {
        int y, m, d, h, n, s, ms;
        rtl::DecodeDate(*t, y, m, d);
        rtl::DecodeTime(*t, h, n, s, ms);
        // A value at exactly midnight counts as a plain date.
        bool has_time = h || n || s || ms;
        if (y < 1900) {
          e = worksheet_write_string(ws, row, col,
                                     rtl::FormatDateTime(has_time ? "dd/mm/yyyy hh:nn:ss" : "dd/mm/yyyy", *t).c_str(),
                                     nullptr);
        } else {
          // Milliseconds become a fraction: 5 s and 250 ms give 5.25.
          lxw_datetime dt{y, m, d, h, n, s + ms / 1000.0};
          e = worksheet_write_datetime(ws, row, col, &dt, has_time ? date_time_format : date_format);
        }
      } else {
        e = worksheet_write_string(ws, row, col, std::get<std::string>(cell.value).c_str(), nullptr);
      }
      if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
    }
  }
  lxw_error closed = workbook_close(book);  // frees the workbook in every case
  // When closing succeeded despite a cell error, the file would open normally and look complete,
  // so it is removed.
  if (error != LXW_NO_ERROR && closed == LXW_NO_ERROR) std::remove(path_.c_str());  // cells are missing
  Check(error != LXW_NO_ERROR ? error : closed, path_);
}

}  // namespace report
