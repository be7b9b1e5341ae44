/*
 * Provides the in-memory objects a printing plug-in reads from and prints through. RowsQuery acts
 * as a dataset over rows handed to SetRows, with a cursor and a current column; WrappedMemo keeps
 * a text and its wrapped lines in step; ReportComponentAdapter passes print calls on to a report
 * component. StandAloneWindow ties them together and finds its edits and component by name, which
 * is how the request reader reaches them.
 */
#include "host/print_window.h"

#include <stdexcept>

#include "platform/rtl/text.h"

namespace host {

// ------------------------------------------------------------------ queries

RowsQuery::RowsQuery(std::vector<std::string> columns, std::vector<std::vector<rtl::Variant>> rows) {
  SetRows(std::move(columns), std::move(rows));
}

// Replaces the data, opens the query and rewinds it. Each row needs a value for each column,
// because Current indexes without a check.
void RowsQuery::SetRows(std::vector<std::string> columns, std::vector<std::vector<rtl::Variant>> rows) {
  columns_ = std::move(columns);
  rows_ = std::move(rows);
  active_ = true;
  First();
}

void RowsQuery::Open() {
  active_ = true;
  First();
}

void RowsQuery::Close() { active_ = false; }

void RowsQuery::First() {
  row_ = 0;
  eof_ = rows_.empty();
}

// Past the end the last row stays current, as a dataset keeps it.
void RowsQuery::Next() {
  // With two rows, the first call moves row_ from 0 to 1; the second sets eof_ and leaves row_ at
  // 1. Adding to row_ rather than subtracting from the size keeps the test right for no rows.
  if (row_ + 1 < rows_.size()) {
    ++row_;
  } else {
    eof_ = true;
  }
}

// A closed query reads as finished, so a loop that runs until Eof does nothing on it.
bool RowsQuery::Eof() const { return !active_ || eof_ || rows_.empty(); }

int32_t RowsQuery::RecordCount() const { return active_ ? static_cast<int32_t>(rows_.size()) : 0; }

// The query is its own field: this sets column_ and returns the same object, so a reference kept
// from an earlier call reads the newly chosen column. If names repeat, the last match wins. A
// closed or empty query throws even when the column exists.
Field& RowsQuery::FieldByName(const char* name) {
  const std::string wanted = name ? name : "";
  column_ = -1;
  for (size_t i = 0; i < columns_.size(); ++i)
    if (rtl::SameText(columns_[i], wanted)) column_ = static_cast<int>(i);
  if (column_ < 0) throw std::runtime_error("Field '" + wanted + "' not found");
  if (!active_) throw std::runtime_error("Cannot read field '" + wanted + "' of a closed dataset");
  if (row_ >= rows_.size()) throw std::runtime_error("Cannot read field '" + wanted + "': no current record");
  return *this;
}

void RowsQuery::SetSQLText(const char* sql) {
  if (active_) throw std::runtime_error("Cannot change the statement of an open dataset");
  sql_ = sql ? sql : "";
}

// A bookmark is the row's index from 0. Jumping clears eof_, so reading can go on after the end
// was reached.
void RowsQuery::GotoBookmark(int64_t mark) {
  if (!active_ || mark < 0 || static_cast<size_t>(mark) >= rows_.size())
    throw std::runtime_error("Record not found");
  row_ = static_cast<size_t>(mark);
  eof_ = false;
}

// Valid only after FieldByName has succeeded, which sets the column and checks the row.
const rtl::Variant& RowsQuery::Current() const { return rows_[row_][static_cast<size_t>(column_)]; }
bool RowsQuery::IsNull() const { return Current().IsNullOrEmpty(); }
const char* RowsQuery::AsString() const {
  // The copy in text_ keeps the returned pointer alive until the next AsString on this query,
  // whichever column that reads.
  text_ = IsNull() ? "" : Current().AsString();
  return text_.c_str();
}
double RowsQuery::AsFloat() const { return IsNull() ? 0 : Current().AsDouble(); }
int32_t RowsQuery::AsInteger() const { return IsNull() ? 0 : Current().AsInteger(); }
double RowsQuery::AsDateTime() const { return IsNull() ? 0 : Current().AsDateTime().value; }

// --------------------------------------------------------------------- memo

void WrappedMemo::SetText(const char* text) {
  text_ = text ? text : "";
  Wrap();
}

void WrappedMemo::SetWidth(int width) {
  // A width of 0 would make Wrap cut empty pieces forever, as the rest would never get shorter.
  if (width < 1) throw std::invalid_argument("a memo's width is 1 or more");
  width_ = width;
  Wrap();
}

const char* WrappedMemo::Get(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= lines_.size())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  // The pointer lasts until the text or width changes, since Wrap rebuilds the lines.
  return lines_[static_cast<size_t>(index)].c_str();
}

void WrappedMemo::Wrap() {
  lines_.clear();
  const long width = width_;
  for (const std::string& hard : rtl::SplitLines(text_)) {
    std::string rest = hard;
    while (static_cast<long>(rtl::Length(rest)) > width) {
      // The last blank that lets the line hold `width` characters ends it.
      long cut = 0;
      // Starts one past the width, because a blank there is dropped and leaves a full line. At
      // width 5, "AB CDE F" finds its blank at 3 and gives "AB" and "CDE F", while "ABCDE F" finds
      // it at 6 and gives "ABCDE" and "F".
      for (long i = width + 1; i >= 1; --i)
        if (rtl::Copy(rest, i, 1) == " ") {
          cut = i;
          break;
        }
      // A blank in first place would give an empty line, so it counts as no blank and the text is
      // cut at the width: "ABCDEFG" at 5 gives "ABCDE" and "FG".
      if (cut > 1) {
        lines_.push_back(rtl::Copy(rest, 1, cut - 1));
        rest = rtl::Copy(rest, cut + 1, static_cast<long>(rest.size()));
      } else {
        lines_.push_back(rtl::Copy(rest, 1, width));
        rest = rtl::Copy(rest, width + 1, static_cast<long>(rest.size()));
      }
    }
    lines_.push_back(rest);
  }
}

// ---------------------------------------------------------- report component

namespace {
std::optional<report::Color> ColorOf(int32_t cor) {
  // The "no colour" value is tested before the bytes are split. Otherwise the lowest byte comes
  // first: 0x00FF8000 gives 0x00, 0x80, 0xFF, and the top byte is ignored.
  if (cor == kCorNenhuma) return std::nullopt;
  const auto u = static_cast<uint32_t>(cor);
  return report::Color{static_cast<uint8_t>(u & 0xFF), static_cast<uint8_t>((u >> 8) & 0xFF),
                       static_cast<uint8_t>((u >> 16) & 0xFF)};
}
}  // namespace

bool ReportComponentAdapter::ImpF(int32_t linha, int32_t coluna, const char* texto, uint16_t fonte, int32_t cor) {
  return c_.Print(linha, coluna, texto ? texto : "", fonte, ColorOf(cor));
}

bool ReportComponentAdapter::Imp(int32_t linha, int32_t coluna, const char* texto, int32_t cor) {
  return c_.PrintDefaultFont(linha, coluna, texto ? texto : "", ColorOf(cor));
}

// Starting values only; a PrintJob sets the entry's page over them and then applies the request's
// settings.
void SetUpRDprint1(report::TextReportComponent& c) {
  c.SetLinesPerPage(44);
  c.SetColumnsPerLine(136);
  c.SetDefaultPitch(report::Pitch::Cpi17);
  c.SetDefaultStyle(0);
  c.SetPrinter(report::PrinterModel::Epson);
  c.SetPort("LPT1");
  c.SetAccentuation(report::Accents::SemAcento);
  c.SetPreview(true);
}

// ------------------------------------------------------------------- window

StandAloneWindow::StandAloneWindow(report::ErrorBox error_box)
    : products_({"DESCRICAO", "PESO", "VOLUME", "NATUREZA"}, {}),
      report_(std::move(error_box)),
      rdprint1_(report_, "RDprint1") {
  SetUpRDprint1(rdprint1_);
}

Edit* StandAloneWindow::EditNamed(const std::string& name) {
  struct Entry {
    const char* name;
    TextEdit StandAloneWindow::*edit;
  };
  // Pointers to members let one shared table serve all windows; `this` picks the actual edit at
  // the match.
  static constexpr Entry kEdits[] = {
      {"Edit2", &StandAloneWindow::edit2_},   {"Edit3", &StandAloneWindow::edit3_},
      {"Edit4", &StandAloneWindow::edit4_},   {"Edit5", &StandAloneWindow::edit5_},
      {"Edit6", &StandAloneWindow::edit6_},   {"Edit7", &StandAloneWindow::edit7_},
      {"Edit8", &StandAloneWindow::edit8_},   {"Edit9", &StandAloneWindow::edit9_},
      {"Edit10", &StandAloneWindow::edit10_}, {"Edit11", &StandAloneWindow::edit11_},
      {"Edit12", &StandAloneWindow::edit12_}, {"Edit13", &StandAloneWindow::edit13_},
      {"Edit14", &StandAloneWindow::edit14_}, {"Edit15", &StandAloneWindow::edit15_},
  };
  for (const Entry& e : kEdits)
    if (rtl::SameText(name, e.name)) return &(this->*e.edit);
  return nullptr;
}

// Null for another name is what makes the request reader refuse the section as unknown.
report::TextReportComponent* StandAloneWindow::ComponentNamed(const std::string& name) {
  return rtl::SameText(name, "RDprint1") ? &rdprint1_ : nullptr;
}

}  // namespace host
