// Reads the cells of a written .xlsx back for tests: the sheet's XML and its
// shared strings, through unzip. Enough of the format for the files our
// spreadsheet writer makes, not a general reader.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/report_test_util.h"

namespace report::testing {

struct XlsxCell {
  std::string type;   // the t attribute: "s" a shared string, "" a number
  std::string value;  // for shared strings the string itself
  int style = 0;      // the s attribute (dates carry a date style)
};

namespace xlsx_detail {

inline std::string Unescape(std::string s) {
  for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::strlen(from), to);
  }
  return s;
}

// The attributes and body of the next element `open`...`close` from `at`.
inline bool NextElement(const std::string& xml, size_t& at, const std::string& open, const std::string& close,
                        std::string& attrs, std::string& body) {
  size_t start = xml.find(open, at);
  if (start == std::string::npos) return false;
  size_t gt = xml.find('>', start);
  attrs = xml.substr(start + open.size(), gt - start - open.size());
  if (!attrs.empty() && attrs.back() == '/') {
    body.clear();
    at = gt + 1;
    return true;
  }
  size_t end = xml.find(close, gt);
  body = xml.substr(gt + 1, end - gt - 1);
  at = end + close.size();
  return true;
}

inline std::string Attribute(const std::string& attrs, const std::string& name) {
  size_t at = attrs.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  at += name.size() + 3;
  return attrs.substr(at, attrs.find('"', at) - at);
}

inline std::string Between(const std::string& body, const std::string& open, const std::string& close) {
  size_t start = body.find(open);
  if (start == std::string::npos) return "";
  start = body.find('>', start) + 1;
  return body.substr(start, body.find(close, start) - start);
}

}  // namespace xlsx_detail

// Cells by reference ("A1", "C12") of sheet number `sheet` (from 1).
inline std::map<std::string, XlsxCell> ReadXlsxSheet(const std::string& xlsx, int sheet = 1) {
  using namespace xlsx_detail;
  std::string shared_xml = RunTool("unzip -p '" + xlsx + "' xl/sharedStrings.xml 2>/dev/null");
  std::vector<std::string> shared;
  std::string attrs, body;
  for (size_t at = 0; NextElement(shared_xml, at, "<si", "</si>", attrs, body);)
    shared.push_back(Unescape(Between(body, "<t", "</t>")));
  std::string sheet_xml =
      RunTool("unzip -p '" + xlsx + "' xl/worksheets/sheet" + std::to_string(sheet) + ".xml 2>/dev/null");
  std::map<std::string, XlsxCell> cells;
  for (size_t at = 0; NextElement(sheet_xml, at, "<c ", "</c>", attrs, body);) {
    attrs = " " + attrs;
    XlsxCell cell;
    cell.type = Attribute(attrs, "t");
    std::string style = Attribute(attrs, "s");
    cell.style = style.empty() ? 0 : std::stoi(style);
    cell.value = Between(body, "<v", "</v>");
    if (cell.type == "s") cell.value = shared.at(std::stoul(cell.value));
    cells[Attribute(attrs, "r")] = cell;
  }
  return cells;
}

// The widths set on columns, by 0-based column, in characters.
inline std::map<int, double> ReadXlsxColumnWidths(const std::string& xlsx, int sheet = 1) {
  using namespace xlsx_detail;
  std::string sheet_xml =
      RunTool("unzip -p '" + xlsx + "' xl/worksheets/sheet" + std::to_string(sheet) + ".xml 2>/dev/null");
  std::map<int, double> widths;
  std::string attrs, body;
  for (size_t at = 0; NextElement(sheet_xml, at, "<col ", "</col>", attrs, body);) {
    attrs = " " + attrs;
    const int min = std::stoi(Attribute(attrs, "min"));
    const int max = std::stoi(Attribute(attrs, "max"));
    const double width = std::stod(Attribute(attrs, "width"));
    for (int c = min; c <= max; ++c) widths[c - 1] = width;
  }
  return widths;
}

// The name of sheet number `sheet` (from 1) in the workbook.
inline std::string ReadXlsxSheetName(const std::string& xlsx, int sheet = 1) {
  using namespace xlsx_detail;
  std::string workbook = RunTool("unzip -p '" + xlsx + "' xl/workbook.xml 2>/dev/null");
  std::string attrs, body;
  int n = 0;
  for (size_t at = 0; NextElement(workbook, at, "<sheet ", "</sheet>", attrs, body);)
    if (++n == sheet) return Unescape(Attribute(" " + attrs, "name"));
  return "";
}

}  // namespace report::testing
