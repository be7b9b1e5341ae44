/*
 * Keeps the state of a text report and takes in the texts printed into it. A component checks each
 * print against its own columns per line, resolves the colour and font set, and appends an item to
 * the last page of the report it shares with other components. Open must come before any print or
 * new page, since it makes the first page and picks the component whose settings give the page
 * format and default font set. Settings arrive through typed setters or as name and text, and a
 * bad one throws before anything is stored.
 */
#include "platform/report/text_report.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <stdexcept>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace report {

namespace {

constexpr int kMaxPosition = 999;

struct PitchRow {
  Pitch pitch;
  FontSet value;
  double per_inch;
  std::string_view name;
};
// Indexed by ordinal through RowOf, so the rows must stay in the order of the Pitch enum.
constexpr std::array<PitchRow, 5> kPitches{{
    {Pitch::Cpi5, kFontPitch5, 5, "S05cpp"},
    {Pitch::Cpi10, kFontPitch10, 10, "S10cpp"},
    {Pitch::Cpi12, kFontPitch12, 12, "S12cpp"},
    {Pitch::Cpi17, kFontPitch17, 17, "S17cpp"},
    {Pitch::Cpi20, kFontPitch20, 20, "S20cpp"},
}};

const PitchRow& RowOf(Pitch pitch) { return kPitches[static_cast<size_t>(pitch)]; }

std::optional<int> ParseInt(std::string_view value) {
  int64_t n;
  // The range is tested on the 64-bit number, before the cast could cut it down to another
  // valid-looking int.
  if (!rtl::TryStrToInt(rtl::Trim(value), n) || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
  return static_cast<int>(n);
}

// Marked noreturn because callers go on to use a value, such as `*n`, that exists only when this
// was not called.
[[noreturn]] void BadSetting(std::string_view name, std::string_view value) {
  throw rtl::Exception(fmt::format("Invalid value \"{}\" for the text report setting {}", value, name));
}

}  // namespace

double CharactersPerInch(Pitch pitch) { return RowOf(pitch).per_inch; }
FontSet PitchValue(Pitch pitch) { return RowOf(pitch).value; }

Pitch PitchOf(FontSet set, Pitch fallback) {
  // By the highest pitch bit: 16 (bit 4) up to 256 (bit 8).
  static constexpr Pitch kByBit[] = {Pitch::Cpi10, Pitch::Cpi12, Pitch::Cpi17, Pitch::Cpi20, Pitch::Cpi5};
  // Masking first keeps attribute and unknown bits out of the index. Set 81 (64 + 16 + 1) leaves
  // 80, whose bit width is 7, so index 2 gives Cpi17.
  const unsigned pitches = set & kFontPitches;
  return pitches ? kByBit[std::bit_width(pitches) - 5] : fallback;
}

double LinesPerInch(LineSpacing spacing) { return spacing == LineSpacing::Lpi8 ? 8 : 6; }

// ------------------------------------------------------------------ report

TextReport::TextReport(ErrorBox error_box) : error_box_(std::move(error_box)) {
  if (!error_box_) throw std::invalid_argument("A text report needs an error box");
}

void TextReport::Open(TextReportComponent& through) {
  // Compared by address and before any change, so a refused component leaves the running report as
  // it was.
  if (&through.Report() != this) throw std::invalid_argument("A text report opens only through its own components");
  open_ = true;
  page_count_ = 1;
  pages_.assign(1, {});
  opened_through_ = &through;
}

// Only the flag changes; the opening component stays set, so Format and DefaultFontSet still
// answer for output made after closing.
void TextReport::Close() { open_ = false; }

FontSet TextReport::DefaultFontSet(const TextReportComponent& fallback) const {
  const TextReportComponent& c = opened_through_ ? *opened_through_ : fallback;
  // SetDefaultStyle refuses pitch bits, so the result holds exactly one pitch: Cpi17 with bold
  // gives 64 | 1 = 65.
  return PitchValue(c.DefaultPitch()) | c.DefaultStyle();
}

TextPageFormat TextReport::Format() const { return opened_through_ ? opened_through_->Format() : TextPageFormat{}; }

// --------------------------------------------------------------- component

TextReportComponent::TextReportComponent(TextReport& report, std::string name)
    : report_(report), name_(std::move(name)) {}

void TextReportComponent::SetLinesPerPage(int lines) {
  if (lines < 1 || lines > 127) BadSetting("TamanhoQteLinhas", std::to_string(lines));
  lines_per_page_ = lines;
}

void TextReportComponent::SetColumnsPerLine(int columns) {
  if (columns < 1 || columns > kMaxPosition) BadSetting("TamanhoQteColunas", std::to_string(columns));
  columns_per_line_ = columns;
}

void TextReportComponent::SetDefaultPitch(Pitch pitch) {
  // The unsigned cast turns a negative ordinal into a huge one, so one comparison covers both ends
  // and keeps RowOf inside its table.
  if (static_cast<unsigned>(pitch) >= kPitches.size())
    BadSetting("FonteTamanhoPadrao", std::to_string(static_cast<int>(pitch)));
  default_pitch_ = pitch;
}

void TextReportComponent::SetDefaultStyle(FontSet attributes) {
  if (attributes & ~kFontAttributes) BadSetting("FonteEstiloPadrao", std::to_string(attributes));
  default_style_ = attributes;
}

void TextReportComponent::SetEnumeratedSetting(int which, int ordinal) {
  if (which == 1) {
    if (ordinal < 0 || ordinal > 1) BadSetting("1", std::to_string(ordinal));
    line_spacing_ = static_cast<LineSpacing>(ordinal);
  } else if (which == 2) {
    if (ordinal < 0 || ordinal >= static_cast<int>(kPitches.size())) BadSetting("2", std::to_string(ordinal));
    default_pitch_ = static_cast<Pitch>(ordinal);
  } else {
    throw rtl::Exception(fmt::format("A text report component has no enumerated setting {}", which));
  }
}

void TextReportComponent::SetSetting(std::string_view name, std::string_view value) {
  const std::string word = rtl::Trim(value);
  auto is = [&](std::string_view n) { return rtl::SameText(name, n); };
  auto number = [&]() {
    std::optional<int> n = ParseInt(word);
    if (!n) BadSetting(name, value);
    return *n;
  };
  if (is("TamanhoQteLinhas")) {
    SetLinesPerPage(number());
  } else if (is("TamanhoQteColunas")) {
    SetColumnsPerLine(number());
  } else if (is("FonteTamanhoPadrao")) {
    for (const PitchRow& row : kPitches)
      if (rtl::SameText(word, row.name)) return SetDefaultPitch(row.pitch);
    std::optional<int> n = ParseInt(word);
    if (!n || *n < 0 || *n >= static_cast<int>(kPitches.size())) BadSetting(name, value);
    SetDefaultPitch(static_cast<Pitch>(*n));
  } else if (is("FonteEstiloPadrao")) {
    if (word.empty()) return SetDefaultStyle(0);
    int n = number();
    // Tested while still an int: 65537 cut to the 16 bits of a FontSet would become 1 and pass as
    // bold.
    if (n < 0 || (n & ~kFontAttributes)) BadSetting(name, value);
    SetDefaultStyle(static_cast<FontSet>(n));
  } else if (is("Impressora")) {
    if (rtl::SameText(word, "Epson")) SetPrinter(PrinterModel::Epson);
    else if (rtl::SameText(word, "HP")) SetPrinter(PrinterModel::HP);
    else BadSetting(name, value);
  } else if (is("PortaComunicacao")) {
    SetPort(word);
  } else if (is("Acentuacao")) {
    if (rtl::SameText(word, "SemAcento")) SetAccentuation(Accents::SemAcento);
    else if (rtl::SameText(word, "Transliterate")) SetAccentuation(Accents::Transliterate);
    else BadSetting(name, value);
  } else if (is("Preview")) {
    if (word == "1" || rtl::SameText(word, "true")) SetPreview(true);
    else if (word == "0" || rtl::SameText(word, "false")) SetPreview(false);
    else BadSetting(name, value);
  } else if (is("LinhasPorPolegada")) {
    if (word == "6") SetSpacing(LineSpacing::Lpi6);
    else if (word == "8") SetSpacing(LineSpacing::Lpi8);
    else if (word == "0" || word == "1") SetEnumeratedSetting(1, word[0] - '0');
    else BadSetting(name, value);
  } else {
    throw rtl::Exception(fmt::format("Unknown text report setting {}", name));
  }
}

TextPageFormat TextReportComponent::Format() const {
  return {lines_per_page_, columns_per_line_, default_pitch_, line_spacing_};
}

void TextReportComponent::ReportError(const std::string& text) const {
  if (on_error) on_error(text);
  else report_.ShowError(text);
}

bool TextReportComponent::Print(int line, int column, std::string_view text, FontSet set,
                                std::optional<Color> color) {
  const Color ink = color.value_or(font_color_);
  // Tested before the report's state, so a bad position on a closed report gives error 09, not 06.
  if (line > kMaxPosition || column > kMaxPosition || line < 1 || column < 1 || column > columns_per_line_) {
    if (on_error) on_error(fmt::format("Erro #09 - (POSIÇÃO INVÁLIDA) Linha {}, Coluna {}", line, column));
    return false;
  }
  // A set with no pitch takes over the default style as well as the pitch: underline (4) with a
  // default of 65 becomes 69, bold and underlined at 17 per inch.
  if (set == 0) set = report_.DefaultFontSet(*this);
  else if (!(set & kFontPitches)) set |= report_.DefaultFontSet(*this);
  if (!report_.open_) {
    ReportError("Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
    return false;
  }
  // An open report has at least one page, as Open puts one there, so back() is valid. The pitch
  // and accents are stored with the item, so later changes to the component leave printed texts
  // alone.
  if (!text.empty())
    report_.pages_.back().push_back(
        {line, column, std::string(text), set, ink, this, default_pitch_, accents_});
  return true;
}

bool TextReportComponent::PrintDefaultFont(int line, int column, std::string_view text,
                                           std::optional<Color> color) {
  return Print(line, column, text, report_.DefaultFontSet(*this), color);
}

int TextReportComponent::NewPage() {
  if (!report_.open_) {
    ReportError("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto...");
    return -1;
  }
  // Runs while the old page is still the last one, so a footer printed by the event lands there.
  if (on_before_new_page) on_before_new_page(report_.page_count_);
  ++report_.page_count_;
  // Pages of a document tend to hold alike many items.
  const size_t previous = report_.pages_.back().size();
  report_.pages_.emplace_back().reserve(previous);
  if (on_new_page) on_new_page(report_.page_count_);
  return report_.page_count_;
}

}  // namespace report
