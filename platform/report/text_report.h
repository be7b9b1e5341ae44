// Dot-matrix text reports: a document written as texts at a line and a
// column of a pre-printed form, page by page, through report components, and
// put out as text pages (preview, tests), as a PDF (through the cairo device
// of render.h) or as ESC/P printer bytes for a port or a raw print queue.
//
// One TextReport holds the report state of its owner (a window): open or
// not, the page count and the pages written so far. Every component of that
// owner writes into the same state, so a text printed through one component
// lands in the report that another opened. Each component adds its own page
// settings (the report's page is that of the component it was opened
// through), its columns-per-line bound, font colour and events.
//
// Positions are 1-based: line 1 is the form's first line, column 1 its first
// column. A column is counted in the printing component's default pitch; an
// item's own pitch only sets how wide its characters are. Lines are counted in
// the page's line spacing. An item's place across the form is its column in
// its component's default pitch rounded to 1/60 inch (the printer's unit); the
// text pages put it at the page's column nearest to that place, so an item of
// a component with another default pitch lands where the printer puts it.
//
// Pitches. A component's default pitch is given by its ordinal; a font set
// is a 16-bit set whose pitch values stand for these characters per inch:
//
//   ordinal   set value   characters per inch   ESC/P
//      0         256              5             ESC P + ESC W 1 (double-wide pica)
//      1          16             10             ESC P (pica)
//      2          32             12             ESC M (elite)
//      3          64             17             ESC P + SI (condensed pica, 17.14)
//      4         128             20             ESC M + SI (condensed elite)
//
// The forms' geometry asks for this: the layouts print most of their text in
// set 64 on forms of 136 columns at 17 per inch, up to 126 characters from
// column 6, and their fill lines in set 16 as wide as those texts.
// The attribute values are 1 bold, 2 italic, 4 underline, 8 double-strike;
// the other bits are kept in the item and ignored in output. When a set holds
// several pitch values the highest bit wins.
//
// Threads: one thread at a time per TextReport and its components (the
// owner's user-interface thread). Nothing here keeps process-wide state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/style.h"

namespace report {

class TextReport;
class TextReportComponent;

// ---------------------------------------------------------------- settings

using FontSet = uint16_t;
constexpr FontSet kFontBold = 1;
constexpr FontSet kFontItalic = 2;
constexpr FontSet kFontUnderline = 4;
constexpr FontSet kFontDoubleStrike = 8;
constexpr FontSet kFontAttributes = 1 | 2 | 4 | 8;
constexpr FontSet kFontPitch10 = 16;
constexpr FontSet kFontPitch12 = 32;
constexpr FontSet kFontPitch17 = 64;
constexpr FontSet kFontPitch20 = 128;
constexpr FontSet kFontPitch5 = 256;
constexpr FontSet kFontPitches = 16 | 32 | 64 | 128 | 256;

// The default pitch of a component, by its ordinal (table above).
enum class Pitch : int { Cpi5 = 0, Cpi10 = 1, Cpi12 = 2, Cpi17 = 3, Cpi20 = 4 };

double CharactersPerInch(Pitch pitch);  // 5, 10, 12, 17 or 20
FontSet PitchValue(Pitch pitch);        // 256, 16, 32, 64 or 128
// The pitch a font set prints in: its highest pitch bit; `fallback` when it
// holds none.
Pitch PitchOf(FontSet set, Pitch fallback);

// The first enumerated page setting: line spacing, ordinal 0 six lines per
// inch (ESC 2), ordinal 1 eight lines per inch (ESC 0).
enum class LineSpacing : int { Lpi6 = 0, Lpi8 = 1 };
double LinesPerInch(LineSpacing spacing);  // 6 or 8

// What becomes of letters outside ASCII in the printer's bytes:
// SemAcento drops the marks ("Ação" prints "Acao"); Transliterate sends
// them in code page 850. Either way a character the printer cannot take
// prints as '?', so every character still takes one column.
enum class Accents { SemAcento, Transliterate };

// The printer model; the bytes are ESC/P for both (the forms printers of
// either make take ESC/P), the model is kept for the owner to show.
enum class PrinterModel { Epson, HP };

// The page that output draws: the settings of the component that opened
// the report, read when the output is made.
struct TextPageFormat {
  int lines_per_page = 66;
  int columns_per_line = 80;
  Pitch default_pitch = Pitch::Cpi10;  // the unit of the page's width
  LineSpacing line_spacing = LineSpacing::Lpi6;
};

// ------------------------------------------------------------------- pages

struct TextReportItem {
  int line = 1;
  int column = 1;      // in `column_pitch`
  std::string text;    // as passed to the print (UTF-8); never empty
  FontSet font_set = kFontPitch10;  // resolved: always holds a pitch value
  Color color = kBlack;             // resolved: never "none"
  const TextReportComponent* component = nullptr;  // the one printed through
  Pitch column_pitch = Pitch::Cpi10;  // that component's default pitch then
  Accents accents = Accents::Transliterate;  // that component's accents then
};

// Items in the order they were printed; overlapping items are all kept.
using TextReportPage = std::vector<TextReportItem>;

// -------------------------------------------------------------- the state

// Shows an error in a message box with an OK button; given by the owner.
using ErrorBox = std::function<void(const std::string& text)>;

class TextReport {
 public:
  // `error_box` receives the errors of a closed report (#06, #04) from
  // components without an error event; it must not be empty
  // (std::invalid_argument).
  explicit TextReport(ErrorBox error_box);
  TextReport(const TextReport&) = delete;
  TextReport& operator=(const TextReport&) = delete;

  // Opens the report through `through`, which gives its page format and
  // default font set from now on: page count 1, one empty page. Opening an
  // open report starts it afresh. `through` must be a component of this
  // report (else std::invalid_argument) and live until the next Open or the
  // report's end.
  void Open(TextReportComponent& through);
  // Ends writing: prints and new pages fail as on a report never opened.
  // The pages stay readable until the next Open.
  void Close();

  bool IsOpen() const { return open_; }
  int PageCount() const { return page_count_; }  // 0 before the first Open
  const std::vector<TextReportPage>& Pages() const { return pages_; }
  // The component the report was last opened through; nullptr before.
  const TextReportComponent* OpenedThrough() const { return opened_through_; }

  // The report's default font set: the opening component's default pitch
  // value with its default style. Before any Open, that of `fallback`.
  FontSet DefaultFontSet(const TextReportComponent& fallback) const;
  // The opening component's page settings now (defaults before any Open).
  TextPageFormat Format() const;

 private:
  friend class TextReportComponent;
  void ShowError(const std::string& text) const { error_box_(text); }

  ErrorBox error_box_;
  bool open_ = false;
  int page_count_ = 0;
  std::vector<TextReportPage> pages_;
  const TextReportComponent* opened_through_ = nullptr;
};

// --------------------------------------------------------- the component

class TextReportComponent {
 public:
  // Writes into `report`, which must outlive the component.
  TextReportComponent(TextReport& report, std::string name);
  TextReportComponent(const TextReportComponent&) = delete;
  TextReportComponent& operator=(const TextReportComponent&) = delete;

  const std::string& Name() const { return name_; }
  TextReport& Report() const { return report_; }

  // Settings. The setters throw rtl::Exception naming the setting and the
  // value when it is out of range; nothing changes then.
  int LinesPerPage() const { return lines_per_page_; }  // TamanhoQteLinhas
  void SetLinesPerPage(int lines);                      // 1..127 (ESC C n)
  int ColumnsPerLine() const { return columns_per_line_; }  // TamanhoQteColunas
  void SetColumnsPerLine(int columns);                      // 1..999
  Pitch DefaultPitch() const { return default_pitch_; }  // FonteTamanhoPadrao
  void SetDefaultPitch(Pitch pitch);
  FontSet DefaultStyle() const { return default_style_; }  // FonteEstiloPadrao
  void SetDefaultStyle(FontSet attributes);                // attribute values only
  PrinterModel Printer() const { return printer_; }  // Impressora
  void SetPrinter(PrinterModel model) { printer_ = model; }
  const std::string& Port() const { return port_; }  // PortaComunicacao
  void SetPort(std::string port) { port_ = std::move(port); }
  Accents Accentuation() const { return accents_; }  // Acentuacao
  void SetAccentuation(Accents accents) { accents_ = accents; }
  bool Preview() const { return preview_; }
  void SetPreview(bool on) { preview_ = on; }
  LineSpacing Spacing() const { return line_spacing_; }
  void SetSpacing(LineSpacing spacing) { line_spacing_ = spacing; }
  Color FontColor() const { return font_color_; }
  void SetFontColor(Color color) { font_color_ = color; }

  // The two enumerated page settings by ordinal: `which` 1 is the line
  // spacing, 2 the default pitch. A bad `which` or ordinal throws
  // rtl::Exception and changes nothing.
  void SetEnumeratedSetting(int which, int ordinal);

  // A setting by its name and its value as text, for set-up files:
  // TamanhoQteLinhas, TamanhoQteColunas (integers); FonteTamanhoPadrao
  // (S05cpp, S10cpp, S12cpp, S17cpp, S20cpp or the ordinal); FonteEstiloPadrao
  // (a number of attribute values; empty is none); Impressora (Epson, HP);
  // PortaComunicacao (any text); Acentuacao (SemAcento, Transliterate);
  // Preview (1/0, true/false); LinhasPorPolegada (6, 8 or the ordinal).
  // Names and words match without regard to case. An unknown name or a
  // value that does not parse throws rtl::Exception saying which.
  void SetSetting(std::string_view name, std::string_view value);

  // The component's page settings now.
  TextPageFormat Format() const;

  // Events, each empty when not assigned.
  std::function<void(int page_count)> on_before_new_page;  // OnBeforeNewPage
  std::function<void(int page)> on_new_page;               // OnNewPage
  std::function<void(const std::string& text)> on_error;   // OnError

  // Print with a font set: the text's first character at `line`, `column`
  // of the current page. In this order: no colour means the font colour;
  // a line or column above 999, a line below 1, a column below 1 or above
  // the columns per line gives "Erro #09 - (POSIÇÃO INVÁLIDA) Linha %d,
  // Coluna %d" to on_error only (nothing when unassigned) and false; an
  // empty set becomes the report's default set and a set without a pitch
  // value gets the report's default set added; a closed report gives
  // "Erro #06 - (IMP/IMPF) Relatório não foi aberto..." to on_error, or to
  // the report's error box when unassigned, and false. Else a non-empty
  // text is added to the current page (an empty one adds nothing) and the
  // result is true. Line 999 is accepted whatever the lines per page.
  bool Print(int line, int column, std::string_view text, FontSet set, std::optional<Color> color = std::nullopt);
  // The same with the report's default font set.
  bool PrintDefaultFont(int line, int column, std::string_view text, std::optional<Color> color = std::nullopt);

  // New page: a closed report gives "Erro #04 - (NOVA PÁGINA) Relatório não
  // foi aberto..." (to on_error, else the error box) and -1. Else
  // on_before_new_page gets the page count, the count rises by one and a new
  // empty page starts, on_new_page gets the new page number, which is the
  // result. An event may print (into the page current at its call).
  int NewPage();

 private:
  void ReportError(const std::string& text) const;

  TextReport& report_;
  std::string name_;
  int lines_per_page_ = 66;
  int columns_per_line_ = 80;
  Pitch default_pitch_ = Pitch::Cpi10;
  FontSet default_style_ = 0;
  PrinterModel printer_ = PrinterModel::Epson;
  std::string port_ = "LPT1";
  Accents accents_ = Accents::Transliterate;
  bool preview_ = true;
  LineSpacing line_spacing_ = LineSpacing::Lpi6;
  Color font_color_ = kBlack;
};

// ------------------------------------------------------------------ output

// An item's place across the form in 1/60 inch from the first column, and
// the page's column nearest to it (1-based), as the text pages use it.
int HorizontalPosition(const TextReportItem& item);
int PageColumn(const TextReportItem& item, const TextPageFormat& format);

// What the printer makes of `text` under `accents`, as UTF-8: SemAcento
// drops the marks (letters without a plain form, and anything else outside
// ASCII, become '?'), Transliterate keeps what code page 850 holds and makes
// the rest '?'. Control characters become blanks either way, so every
// character keeps its column and no text can start a printer command.
std::string PrintedText(std::string_view text, Accents accents);

// One text per page, lines joined by '\n' (none after the last): line n of
// the form is line n of the text, at least `format.lines_per_page` lines and
// as many more as the lowest item needs; an item from its PageColumn on,
// one character per column whatever its pitch; blanks where nothing prints,
// none at a line's end; a later item overwrites an earlier one where they
// meet. `as_printed` passes each text through PrintedText with its item's
// accents, as the printer gets it; else control characters become blanks,
// bytes that are not UTF-8 '?', and the rest stays as typed.
std::vector<std::string> TextPages(const std::vector<TextReportPage>& pages, const TextPageFormat& format,
                                   bool as_printed = false);

// A PDF page per report page, the texts as the text pages show them (not
// as printed) in a monospaced font at each item's place (its
// HorizontalPosition, its line in the page's spacing) and in its own pitch,
// attributes and colour; overlapping items both show. Text at 5 per inch
// draws twice as tall, its font being twice the size. A page is the form's width (columns per line in the default
// pitch) and length, grown to hold any item beyond them. No pages, or a
// file that cannot be written, throws rtl::Exception.
void WriteTextReportPdf(const std::vector<TextReportPage>& pages, const TextPageFormat& format,
                        const std::string& path);

// The ESC/P bytes of the pages: reset (ESC @), line spacing, page length in
// lines (ESC C n), character table PC850 (ESC ( t, ESC t 1); then per page
// the items by line (printing order kept within a line): line feeds down to
// the item's line, its absolute position (ESC $, its HorizontalPosition), its
// pitch and attributes where they change, its text through PrintedText in
// one byte per character (code page 850); a form feed ends every page.
// Colours are not sent: the forms printers print in one.
std::string EscPBytes(const std::vector<TextReportPage>& pages, const TextPageFormat& format);

}  // namespace report
