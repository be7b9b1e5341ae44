/*
 * Turns an INI request file into the state of a print window, in two phases. ReadStandAloneRequest
 * and ReadCertificateRequest first walk the sections and collect parsed values in locals; a bad
 * section, key or value throws there, with its place in the text. CheckSettings is the last step
 * that judges the input, and after it the collected values are written to the window in one run.
 * The helpers share a Refuse function, built once per file, that makes the exception for the
 * caller to throw. A new key has to keep this split: parse and refuse in the loop, assign after
 * CheckSettings.
 */
#include "host/print_request_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/print_certificate_window.h"
#include "host/print_window.h"
#include "platform/rtl/datetime.h"
#include "platform/io/ini_file.h"
#include "platform/rtl/text.h"

namespace host {

// Checks the characters by hand before the stream sees them, so exponents, inner blanks and a
// second separator are refused. A separator needs a digit before it and some character after it:
// "1234,5" becomes 1234.5, while "12.", ",5" and "1.234,5" give false. `value` is untouched when
// this check fails.
bool ParseRequestNumber(const std::string& text, double& value) {
  std::string s = rtl::Trim(text);
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  size_t digits = 0, separators = 0;
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9') {
      ++digits;
    } else if ((s[k] == '.' || s[k] == ',') && separators == 0 && digits > 0 && k + 1 < s.size()) {
      ++separators;
      s[k] = '.';
    } else {
      return false;
    }
  }
  // Fifteen decimal digits survive the trip through a double, so a longer number is refused rather
  // than rounded. An empty text or a lone sign also ends here, with no digits.
  if (digits == 0 || digits > 15) return false;
  std::istringstream in(s);
  // The separator is '.' by now, and the classic locale reads it as the decimal point whatever the
  // program's global locale is.
  in.imbue(std::locale::classic());
  in >> value;
  return !in.fail();
}

namespace {

// Derives from std::runtime_error, so a caller that catches std::exception gets the message
// without knowing this file-local type.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && rtl::SameText(s.substr(0, prefix.size()), prefix);
}

// The key=value lines of a section as pairs, values as read.
std::vector<std::pair<std::string, std::string>> Entries(const io::IniFile& ini, const std::string& section) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& key : ini.ReadSection(section)) out.emplace_back(key, ini.ReadString(section, key, ""));
  return out;
}

using Refuse = std::function<Refusal(const std::string& where, const std::string& why)>;

// Returns the exception instead of throwing it, so `throw` stands visibly at each point of
// refusal. The path is captured by value and outlives the argument. An empty `where` drops out
// with its colon: refuse("", "not a regular file") for a.ini reads "request a.ini: not a regular
// file".
Refuse Refuser(const std::string& path) {
  return [path](const std::string& where, const std::string& why) {
    return Refusal("request " + path + ": " + (where.empty() ? "" : where + ": ") + why);
  };
}

void CheckReadable(const std::string& path, const Refuse& refuse) {
  std::ifstream probe(path, std::ios::binary);
  // The stream does not promise to set errno on a failed open; ENOENT stands in so the message has
  // a reason.
  if (!probe) throw refuse("", std::strerror(errno ? errno : ENOENT));
  struct stat st {};
  // On POSIX systems a directory may open as a stream, so a successful open alone does not prove
  // there is a file to read.
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw refuse("", "not a regular file");
}

// Memo1's keys of [Window]: Memo1.Width and its numbered hard lines.
struct MemoRead {
  int width;
  // Line number and text in the order the keys were read; Text sorts them.
  std::vector<std::pair<int, std::string>> lines;

  // False when the key is not one of Memo1's.
  bool Take(const std::string& key, const std::string& value, const std::string& at, const Refuse& refuse) {
    // Has to come before the prefix test below, which would take "Width" for a line number and
    // refuse it.
    if (rtl::SameText(key, "Memo1.Width")) {
      double w = 0;
      if (!ParseRequestNumber(value, w) || w != static_cast<int>(w) || w < 1 || w > 999)
        throw refuse(at, "\"" + value + "\" is not a width from 1 to 999");
      width = static_cast<int>(w);
      return true;
    }
    if (!StartsWithNoCase(key, "Memo1.")) return false;
    double n = 0;
    const std::string number = key.substr(6);
    if (!ParseRequestNumber(number, n) || n != static_cast<int>(n) || n < 1 ||
        number.find_first_not_of("0123456789") != std::string::npos)
      throw refuse(at, "a line of Memo1 is numbered from 1 (Memo1.1, Memo1.2, ...)");
    lines.emplace_back(static_cast<int>(n), value);
    return true;
  }
  // The memo's text, its lines joined by CR LF.
  std::string Text(const std::string& where, const Refuse& refuse) {
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      // After the sort, entry i must carry number i + 1, which catches gaps and repeats alike: 1,
      // 3 fails at i = 1 with Memo1.2 missing, and 1, 2, 2 fails at i = 2 with Memo1.3 missing. No
      // lines at all give an empty text.
      if (lines[i].first != static_cast<int>(i) + 1)
        throw refuse(where, "Memo1's lines must run from Memo1.1 without a gap (Memo1." + std::to_string(i + 1) +
                                " is missing)");
      text += (i ? "\r\n" : "") + lines[i].second;
    }
    return text;
  }
};

// The component settings, checked on a scratch copy first.
void CheckSettings(const std::vector<std::pair<report::TextReportComponent*, std::pair<std::string, std::string>>>& settings,
                   const Refuse& refuse) {
  report::TextReport scratch([](const std::string&) {});
  for (const auto& [component, setting] : settings) {
    // A fresh component per setting means a value is judged alone, not together with the others of
    // its section. The real component stays untouched.
    report::TextReportComponent copy(scratch, component->Name());
    try {
      copy.SetSetting(setting.first, setting.second);
    } catch (const std::exception& e) {
      throw refuse("[" + component->Name() + "] " + setting.first, e.what());
    }
  }
}

}  // namespace

// The memo text and the product rows are replaced even when the file has none: no Memo1 lines
// empties the memo, and no product sections leaves the query without rows. Edits and component
// settings change just where the file names them.
void ReadStandAloneRequest(const std::string& path, StandAloneWindow& window) {
  const Refuse refuse = Refuser(path);
  CheckReadable(path, refuse);
  const io::IniFile ini(path);

  // Everything is read into these first, so a refusal leaves the window as it was.
  std::vector<std::pair<Edit*, std::string>> edits;
  // Starts from the window's current width, so a file without Memo1.Width keeps it.
  MemoRead memo{window.Memo1().Width(), {}};
  std::string memo_text;
  std::vector<std::vector<rtl::Variant>> products;
  std::vector<std::pair<report::TextReportComponent*, std::pair<std::string, std::string>>> settings;

  for (const std::string& section : ini.ReadSections()) {
    const std::string where = "[" + section + "]";
    if (rtl::SameText(section, "Window")) {
      for (const auto& [key, value] : Entries(ini, section)) {
        const std::string at = where + " " + key;
        // A key is tried as an edit, then as a memo key. Take gives false just for keys outside
        // "Memo1.", so the refusal below is for names neither of them knows.
        if (Edit* e = window.EditNamed(key)) {
          edits.emplace_back(e, value);
        } else if (!memo.Take(key, value, at, refuse)) {
          throw refuse(at, "the window has no edit or memo of that name");
        }
      }
      memo_text = memo.Text(where, refuse);
    } else if (StartsWithNoCase(section, "Product ")) {
      // A key left out of the section leaves its empty text or 0 in the row.
      std::string descricao, natureza;
      double peso = 0, volume = 0;
      for (const auto& [key, value] : Entries(ini, section)) {
        const std::string at = where + " " + key;
        if (rtl::SameText(key, "DESCRICAO")) {
          descricao = value;
        } else if (rtl::SameText(key, "NATUREZA")) {
          natureza = value;
        } else if (rtl::SameText(key, "PESO") || rtl::SameText(key, "VOLUME")) {
          double v = 0;
          if (!ParseRequestNumber(value, v)) throw refuse(at, "\"" + value + "\" is not a number");
          (rtl::SameText(key, "PESO") ? peso : volume) = v;
        } else {
          throw refuse(at, "a product line has DESCRICAO, PESO, VOLUME and NATUREZA");
        }
      }
      // The values stand in the order of the column names passed to SetRows below; the two lists
      // have to change together.
      products.push_back({rtl::Variant(descricao), rtl::Variant(peso), rtl::Variant(volume), rtl::Variant(natureza)});
    } else if (report::TextReportComponent* c = window.ComponentNamed(section)) {
      for (auto& [key, value] : Entries(ini, section)) settings.push_back({c, {key, value}});
    } else {
      throw refuse(where, "unknown section (Window, Product N or a report component)");
    }
  }

  CheckSettings(settings, refuse);

  for (auto& [edit, value] : edits) edit->SetText(value.c_str());
  window.Memo1().SetWidth(memo.width);
  window.Memo1().SetText(memo_text.c_str());
  // SetRows also opens the query and puts it on its first row.
  window.Q_Certificado_Avulsa().SetRows({"DESCRICAO", "PESO", "VOLUME", "NATUREZA"}, std::move(products));
  for (const auto& [component, setting] : settings) component->SetSetting(setting.first, setting.second);
}

}  // namespace host

namespace host {

namespace {

// A whole number from `lo` to `hi`, or a refusal naming the key.
int64_t WholeNumber(const std::string& value, int64_t lo, int64_t hi, const std::string& at, const Refuse& refuse) {
  double v = 0;
  // The cast drops a fraction, so comparing back refuses 1.5 and accepts "12,0". At most 15 digits
  // pass ParseRequestNumber, and those fit an int64_t.
  if (!ParseRequestNumber(value, v) || v != static_cast<double>(static_cast<int64_t>(v)) || v < static_cast<double>(lo) ||
      v > static_cast<double>(hi))
    throw refuse(at, "\"" + value + "\" is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return static_cast<int64_t>(v);
}

}  // namespace

// `request` is replaced whole at the end, so a field the file leaves out takes the default of a
// fresh CertificateRequest, not what the caller had in it.
void ReadCertificateRequest(const std::string& path, CertificateWindow& window, CertificateRequest& request) {
  const Refuse refuse = Refuser(path);
  CheckReadable(path, refuse);
  const io::IniFile ini(path);

  std::vector<std::pair<Edit*, std::string>> edits;
  MemoRead memo{window.Memo1().Width(), {}};
  std::string memo_text;
  std::vector<std::pair<report::TextReportComponent*, std::pair<std::string, std::string>>> settings;
  CertificateRequest r;
  // Records that the key was seen, so the check after the loop need not infer it from the number
  // stored.
  bool romaneio = false;
  // These start from the window's present values because they are assigned back unconditionally at
  // the end; a key the file omits therefore changes nothing.
  int32_t documento = window.AdrockRadioGroup1().index;
  std::string vias = window.edVias().Text();
  bool check1 = window.CheckBox1().checked, check2 = window.CheckBox2().checked;
  double hora = window.AdrockDateTimeEdit3().time, data = window.edit_data_emissao().date;

  constexpr int64_t kInt32 = 2147483647;
  for (const std::string& section : ini.ReadSections()) {
    const std::string where = "[" + section + "]";
    if (rtl::SameText(section, "Window")) {
      for (const auto& [key, value] : Entries(ini, section)) {
        const std::string at = where + " " + key;
        if (Edit* e = window.EditNamed(key)) {
          edits.emplace_back(e, value);
        } else if (rtl::SameText(key, "edVias")) {
          double v = 0;
          if (!ParseRequestNumber(value, v)) throw refuse(at, "\"" + value + "\" is not a number");
          // Kept as typed, since edVias holds text; the parsed number serves just as a check.
          vias = value;
        } else if (rtl::SameText(key, "CheckBox1") || rtl::SameText(key, "CheckBox2")) {
          (rtl::SameText(key, "CheckBox1") ? check1 : check2) = WholeNumber(value, 0, 1, at, refuse) == 1;
        } else if (rtl::SameText(key, "AdrockDateTimeEdit3")) {
          rtl::DateTime t{};
          if (!rtl::TryStrToTime(rtl::Trim(value), t)) throw refuse(at, "\"" + value + "\" is not a time (HH:MM)");
          hora = t.value;
        } else if (rtl::SameText(key, "edit_data_emissao")) {
          rtl::DateTime d{};
          // A blank date is accepted: the parse is skipped and `data` takes the value of the
          // untouched DateTime.
          if (!rtl::Trim(value).empty() && !rtl::TryStrToDate(rtl::Trim(value), d))
            throw refuse(at, "\"" + value + "\" is not a date (DD/MM/YYYY)");
          data = d.value;
        } else if (!memo.Take(key, value, at, refuse)) {
          throw refuse(at, "the window has no edit, memo, check box or date of that name");
        }
      }
      memo_text = memo.Text(where, refuse);
    } else if (rtl::SameText(section, "Request")) {
      for (const auto& [key, value] : Entries(ini, section)) {
        const std::string at = where + " " + key;
        if (rtl::SameText(key, "Romaneio")) {
          r.romaneio = WholeNumber(value, 1, 9999999999, at, refuse);
          romaneio = true;
        } else if (rtl::SameText(key, "Pedidos")) {
          // A second Pedidos key replaces the list instead of adding to it.
          r.pedidos.clear();
          std::string rest = value;
          for (size_t comma; !rest.empty(); rest = comma == std::string::npos ? "" : rest.substr(comma + 1)) {
            comma = rest.find(',');
            // For "501,502" the first pass finds the comma at 3, stores 501 and leaves "502"; the
            // second finds none, stores 502 and ends the loop. A trailing comma is harmless, but
            // "501,,502" yields an empty piece, which WholeNumber refuses.
            r.pedidos.push_back(WholeNumber(rest.substr(0, comma), 1, 999999999999, at, refuse));
          }
        } else if (rtl::SameText(key, "Documento")) {
          // Ends in the window's radio group, unlike the other keys of this section, which go into
          // `r`.
          documento = static_cast<int32_t>(WholeNumber(value, 0, 2, at, refuse));
        } else if (rtl::SameText(key, "NumeroDocumento")) {
          r.numero_documento = static_cast<int32_t>(WholeNumber(value, 0, kInt32, at, refuse));
        } else if (rtl::SameText(key, "DeslocamentoColuna")) {
          r.deslocamento_coluna = static_cast<int32_t>(WholeNumber(value, -999, 999, at, refuse));
        } else if (rtl::SameText(key, "VarianteFormulario")) {
          r.variante_formulario = static_cast<int32_t>(WholeNumber(value, -kInt32, kInt32, at, refuse));
        } else {
          throw refuse(at, "a request has Romaneio, Pedidos, Documento, NumeroDocumento, DeslocamentoColuna and "
                           "VarianteFormulario");
        }
      }
    } else if (report::TextReportComponent* c = window.ComponentNamed(section)) {
      for (auto& [key, value] : Entries(ini, section)) settings.push_back({c, {key, value}});
    } else {
      throw refuse(where, "unknown section (Window, Request or a report component)");
    }
  }
  if (!romaneio) throw refuse("[Request] Romaneio", "the load list is missing");
  // A missing Pedidos key and an empty value both end here.
  if (r.pedidos.empty()) throw refuse("[Request] Pedidos", "choose the orders to print (Pedidos=n,m,...)");
  CheckSettings(settings, refuse);

  for (auto& [edit, value] : edits) edit->SetText(value.c_str());
  window.edVias().SetText(vias.c_str());
  window.CheckBox1().checked = check1;
  window.CheckBox2().checked = check2;
  window.AdrockDateTimeEdit3().time = hora;
  window.edit_data_emissao().date = data;
  window.AdrockRadioGroup1().index = documento;
  window.Memo1().SetWidth(memo.width);
  window.Memo1().SetText(memo_text.c_str());
  for (const auto& [component, setting] : settings) component->SetSetting(setting.first, setting.second);
  request = std::move(r);
}

}  // namespace host
