// The three outputs of a text report: text pages, PDF and ESC/P bytes.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/report/document.h"
#include "platform/report/render.h"
#include "platform/report/text_report.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace report {

namespace {

// Code page 850, bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kCp850High{{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
}};

// The letters of U+00C0..U+017F without their marks; '?' where none is left.
constexpr std::string_view kWithoutMarks =
    "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKk?LlLlLl?"
    "?LlNnNnNn???OoOoOo??RrRrRrSsSsSsSsTtTt??UuUuUuUuUuUuWwYyYZzZzZz?";

// The code page 850 byte of a code point, 0 when the page lacks it.
unsigned char Cp850Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  // Built once on first use: the table turned round, so Latin-1 needs no search. An entry left at
  // 0 means the page lacks that character. U+00E9 stands third in the list, at index 2, so its
  // byte is 0x82.
  static const std::array<unsigned char, 256> latin1 = [] {
    std::array<unsigned char, 256> t{};
    for (size_t i = 0; i < kCp850High.size(); ++i)
      if (kCp850High[i] < 0x100) t[kCp850High[i]] = static_cast<unsigned char>(0x80 + i);
    return t;
  }();
  if (cp < 0x100) return latin1[cp];
  for (size_t i = 0; i < kCp850High.size(); ++i)
    if (kCp850High[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }
bool IsCombiningMark(char32_t cp) { return cp >= 0x300 && cp < 0x370; }

// One character of what the printer gets, as a code point; 0 for none
// (a combining mark, dropped with the accents).
char32_t PrintedChar(char32_t cp, Accents accents) {
  if (cp == rtl::kNotUtf8) return '?';
  // Must come before the ASCII test, which would let an ESC byte through to the printer.
  if (IsControl(cp)) return ' ';
  if (cp < 0x80) return cp;
  // A letter written as base plus mark, such as e and U+0301, keeps its base and takes one column,
  // under either setting of accents.
  if (IsCombiningMark(cp)) return 0;
  if (accents == Accents::SemAcento) {
    // The table starts at U+00C0, so U+00E3 looks up index 35 and finds 'a'.
    if (cp >= 0xC0 && cp < 0x180) return static_cast<unsigned char>(kWithoutMarks[cp - 0xC0]);
    if (cp == 0xAA) return 'a';
    if (cp == 0xBA) return 'o';
    if (cp == 0xA0) return ' ';
    return '?';
  }
  // Cp850Byte has a nonzero byte for whatever is returned here, which AppendPrinted relies on when
  // it sends the byte unchecked.
  return Cp850Byte(cp) ? cp : U'?';
}

// A character as the screen shows it: controls as blanks, the rest as typed.
char32_t ShownChar(char32_t cp) {
  if (cp == rtl::kNotUtf8) return '?';
  return IsControl(cp) ? U' ' : cp;
}

bool PlainAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x7F) return false;
  return true;
}

// The characters of `text` as they take columns.
void Cells(std::string_view text, bool as_printed, Accents accents, std::u32string& out) {
  out.clear();
  for (size_t i = 0, len = 0; i < text.size(); i += len) {
    char32_t cp = rtl::DecodeChar(text, i, len);
    cp = as_printed ? PrintedChar(cp, accents) : ShownChar(cp);
    if (cp) out.push_back(cp);
  }
}

int LastLine(const TextReportPage& page, const TextPageFormat& format) {
  int last = format.lines_per_page;
  for (const TextReportItem& item : page) last = std::max(last, item.line);
  return last;
}

// The items of a page in line order, printing order kept within a line.
void ByLine(const TextReportPage& page, std::vector<const TextReportItem*>& out) {
  out.clear();
  out.reserve(page.size());
  for (const TextReportItem& item : page) out.push_back(&item);
  auto line_order = [](const TextReportItem* a, const TextReportItem* b) { return a->line < b->line; };
  // The sort must be stable: where items of one line overlap, AppendLine lets the later print win.
  // Pages written top to bottom are already in order and skip the sort.
  if (!std::is_sorted(out.begin(), out.end(), line_order)) std::stable_sort(out.begin(), out.end(), line_order);
}

// Whether `text` shows as it stands (valid UTF-8 without controls or
// combining marks; as printed, plain ASCII only), and how many characters.
bool ShowsAsItStands(std::string_view text, bool as_printed, size_t& chars) {
  chars = 0;
  for (size_t i = 0, len = 1; i < text.size(); i += len, ++chars) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    len = 1;
    if (b >= 0x20 && b < 0x7F) continue;
    // A byte below 0x80 here is a control or DEL, which must become a blank; a printed text
    // outside ASCII needs PrintedChar. Both go through Cells instead.
    if (b < 0x80 || as_printed) return false;
    const char32_t cp = rtl::DecodeChar(text, i, len);
    if (cp == rtl::kNotUtf8 || IsControl(cp) || IsCombiningMark(cp)) return false;
  }
  return true;
}

// One line of a text page from its items, appended to `out`. Items that
// stand apart in column order are copied as they are; else the line is
// laid out character by character, a later item overwriting.
void AppendLine(const TextReportItem* const* first, const TextReportItem* const* last, const TextPageFormat& format,
                bool as_printed, std::string& out, std::u32string& cells, std::u32string& scratch) {
  // Remembered so that a failed first attempt can be undone and the trimming below stops short of
  // earlier lines, which share `out`.
  const size_t start = out.size();
  size_t column = 0, chars = 0;
  bool apart = true;
  for (auto it = first; it != last && apart; ++it) {
    const size_t at = PageColumn(**it, format) - 1;
    // `at` equal to `column` still counts as apart, since `column` is the first free one. An item
    // printed left of an earlier one ends this attempt even when the two do not overlap.
    apart = at >= column && ShowsAsItStands((*it)->text, as_printed, chars);
    if (!apart) break;
    out.append(at - column, ' ');
    out += (*it)->text;
    column = at + chars;
  }
  if (!apart) {
    // `ABCDE` at column 1 and then `xy` at column 3 gives `ABxyE` in this pass.
    out.resize(start);
    cells.clear();
    for (auto it = first; it != last; ++it) {
      Cells((*it)->text, as_printed, (*it)->accents, scratch);
      const size_t at = PageColumn(**it, format) - 1;
      if (cells.size() < at + scratch.size()) cells.resize(at + scratch.size(), U' ');
      std::copy(scratch.begin(), scratch.end(), cells.begin() + static_cast<long>(at));
    }
    for (char32_t cp : cells) rtl::AppendChar(cp, out);
  }
  size_t end = out.size();
  while (end > start && out[end - 1] == ' ') --end;
  out.resize(end);
}

// ----------------------------------------------------------------- ESC/P

constexpr char kEsc = '\x1B';

struct PrinterState {
  Pitch pitch = Pitch::Cpi10;  // after ESC @
  FontSet attributes = 0;
  FontSet font_set = 0;  // the set that gave them; 0 before the first
};

void AppendPitch(Pitch pitch, std::string& out) {
  const bool elite = pitch == Pitch::Cpi12 || pitch == Pitch::Cpi20;
  const bool condensed = pitch == Pitch::Cpi17 || pitch == Pitch::Cpi20;
  // All three switches are sent each time, so the outcome does not depend on the pitch before.
  // Going from 5 to 20 per inch sends ESC M, SI and ESC W 0.
  out += kEsc;
  out += elite ? 'M' : 'P';
  out += condensed ? '\x0F' : '\x12';
  out += kEsc;
  out += 'W';
  out += pitch == Pitch::Cpi5 ? '\x01' : '\x00';
}

void AppendAttributes(FontSet from, FontSet to, std::string& out) {
  struct Switch {
    FontSet bit;
    const char* on;
    const char* off;
  };
  // The literals are split because E, F, 4 and 5 are hex digits and would be read as part of
  // `\x1B`.
  static constexpr Switch kSwitches[] = {{kFontBold, "\x1B" "E", "\x1B" "F"},
                                         {kFontItalic, "\x1B" "4", "\x1B" "5"},
                                         {kFontUnderline, "\x1B-\x01", "\x1B-\x00"},
                                         {kFontDoubleStrike, "\x1B" "G", "\x1B" "H"}};
  for (const Switch& s : kSwitches) {
    if ((from & s.bit) == (to & s.bit)) continue;
    const char* code = (to & s.bit) ? s.on : s.off;
    // The length is given because the code for underline off ends in a zero byte, which a C string
    // append would drop.
    out.append(code, s.bit == kFontUnderline ? 3 : 2);
  }
}

void AppendPrinted(std::string_view text, Accents accents, std::string& out) {
  for (size_t i = 0; i < text.size();) {
    // Runs of plain characters are copied whole. Subtracting as unsigned makes bytes below 0x20
    // wrap to huge numbers, so one comparison accepts 0x20 to 0x7E only.
    size_t plain = i;
    while (plain < text.size() && static_cast<unsigned char>(text[plain]) - 0x20u < 0x5Fu) ++plain;
    out.append(text.data() + i, plain - i);
    if (plain == text.size()) break;
    size_t len;
    if (char32_t cp = PrintedChar(rtl::DecodeChar(text, plain, len), accents))
      out += static_cast<char>(Cp850Byte(cp));
    i = plain + len;
  }
}

}  // namespace

// Characters per inch as whole numbers, for rounding without floating point.
int WholePerInch(Pitch pitch) { return static_cast<int>(CharactersPerInch(pitch)); }

int HorizontalPosition(const TextReportItem& item) {
  const int per_inch = WholePerInch(item.column_pitch);
  // Column 6 at 17 per inch is (5 * 120 + 17) / 34 = 18, from 17.6 sixtieths. The other pitches
  // divide 60 evenly, so 17 is the only one that rounds.
  return ((item.column - 1) * 120 + per_inch) / (2 * per_inch);  // rounded
}

int PageColumn(const TextReportItem& item, const TextPageFormat& format) {
  if (item.column_pitch == format.default_pitch) return item.column;
  // The 60 is half the divisor, for rounding. Column 11 at 10 per inch lies at 60, which on a page
  // at 17 per inch gives (60 * 17 * 2 + 60) / 120 + 1 = 18.
  return (HorizontalPosition(item) * WholePerInch(format.default_pitch) * 2 + 60) / 120 + 1;
}

std::string PrintedText(std::string_view text, Accents accents) {
  if (PlainAscii(text)) return std::string(text);
  std::string out;
  for (size_t i = 0, len = 0; i < text.size(); i += len)
    if (char32_t cp = PrintedChar(rtl::DecodeChar(text, i, len), accents)) rtl::AppendChar(cp, out);
  return out;
}

std::vector<std::string> TextPages(const std::vector<TextReportPage>& pages, const TextPageFormat& format,
                                   bool as_printed) {
  std::vector<std::string> out;
  out.reserve(pages.size());
  std::vector<const TextReportItem*> items;
  std::u32string cells, scratch;
  size_t size_before = 0;
  for (const TextReportPage& page : pages) {
    ByLine(page, items);
    const int last = LastLine(page, format);
    std::string& text = out.emplace_back();
    text.reserve(size_before + 64);
    auto it = items.begin();
    for (int n = 1; n <= last; ++n) {
      // `it` only moves forward, which works because the items are sorted and LastLine reaches the
      // lowest of them.
      auto end = it;
      while (end != items.end() && (*end)->line == n) ++end;
      if (it != end) AppendLine(&*it, &*it + (end - it), format, as_printed, text, cells, scratch);
      if (n < last) text += '\n';
      it = end;
    }
    size_before = text.size();
  }
  return out;
}

void WriteTextReportPdf(const std::vector<TextReportPage>& pages, const TextPageFormat& format,
                        const std::string& path) {
  // Liberation Mono's advance is 1229/2048 of its size.
  constexpr double kAdvancePerEm = 1229.0 / 2048.0, kAscentPerEm = 0.833, kHeightPerEm = 1.133;
  const double line_height = kMmPerInch / LinesPerInch(format.line_spacing);
  Document doc;
  std::u32string cells;
  for (const TextReportPage& page : pages) {
    Page& out = doc.pages.emplace_back();
    out.width = format.columns_per_line * kMmPerInch / CharactersPerInch(format.default_pitch);
    out.height = LastLine(page, format) * line_height;
    for (const TextReportItem& item : page) {
      const double per_inch = CharactersPerInch(PitchOf(item.font_set, format.default_pitch));
      TextItem text;
      text.font.name = "Courier New";
      // Makes one advance equal 1/per_inch: about 12 points at 10 per inch and 24 at 5.
      text.font.size = 72.0 / (per_inch * kAdvancePerEm);
      text.font.bold = item.font_set & (kFontBold | kFontDoubleStrike);
      text.font.italic = item.font_set & kFontItalic;
      text.font.underline = item.font_set & kFontUnderline;
      text.font.color = item.color;
      Cells(item.text, false, item.accents, cells);
      for (char32_t cp : cells) rtl::AppendChar(cp, text.text);
      // Baselines sit at four fifths of the line, whatever the pitch.
      const double size_mm = PointsToMm(text.font.size);
      text.box.left = HorizontalPosition(item) * kMmPerInch / 60.0;
      // Items of different pitch share the baseline of their line, so the top is found by going up
      // from it by the font's ascent; a large font therefore starts above the line's own top.
      text.box.top = (item.line - 1 + 0.8) * line_height - kAscentPerEm * size_mm;
      // One character wider than the text, which leaves room if the drawn width comes out slightly
      // above the computed one.
      text.box.width = (static_cast<double>(cells.size()) + 1) * kMmPerInch / per_inch;
      text.box.height = std::max(line_height, kHeightPerEm * size_mm);
      out.width = std::max(out.width, text.box.Right());
      out.items.emplace_back(std::move(text));
    }
  }
  if (doc.pages.empty()) throw rtl::Exception("The text report has no pages to write to " + path);
  WritePdf(doc, path);
}

std::string EscPBytes(const std::vector<TextReportPage>& pages, const TextPageFormat& format) {
  std::string out;
  out += "\x1B@";
  out += kEsc;
  out += format.line_spacing == LineSpacing::Lpi8 ? '0' : '2';
  out += "\x1B" "C";
  out += static_cast<char>(format.lines_per_page);
  // Code page 850 into the first table, and that table in use.
  out.append("\x1B(t\x03\x00\x01\x03\x00", 8);
  out.append("\x1Bt\x01", 3);
  // Lives across pages, since a form feed leaves pitch and attributes as they are.
  PrinterState state;
  std::vector<const TextReportItem*> items;
  for (const TextReportPage& page : pages) {
    ByLine(page, items);
    // Room for the page's texts and their commands, growing as a string does.
    size_t need = out.size() + 8;
    for (const TextReportItem* item : items) need += item->text.size() + 16;
    // Reserving just `need` on each page could copy the whole output once per page; at least
    // doubling keeps the copying in proportion to the size.
    if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
    int line = 1;
    for (const TextReportItem* item : items) {
      if (item->line > line) out.append(static_cast<size_t>(item->line - line), '\n');
      line = item->line;
      const int at = HorizontalPosition(*item);
      // Low byte first. Column 136 at 17 per inch is position 476, or 0x01DC, sent as DC 01. The
      // position is absolute, so the width of the text before does not matter.
      const char position[] = {kEsc, '$', static_cast<char>(at & 0xFF), static_cast<char>(at >> 8)};
      out.append(position, sizeof position);
      if (item->font_set != state.font_set) {
        const Pitch pitch = PitchOf(item->font_set, format.default_pitch);
        // Different sets can share a pitch: 64 and 65 both print at 17 per inch, and only bold is
        // sent.
        if (pitch != state.pitch) AppendPitch(pitch, out);
        const FontSet attributes = item->font_set & kFontAttributes;
        AppendAttributes(state.attributes, attributes, out);
        state = {pitch, attributes, item->font_set};
      }
      AppendPrinted(item->text, item->accents, out);
    }
    // Sent for a page without items too, so a blank page still feeds a form.
    out += '\f';
  }
  return out;
}

}  // namespace report
