#include "host/print_request_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/print_window.h"
#include "platform/io/ini_file.h"
#include "platform/rtl/text.h"

namespace host {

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
  if (digits == 0 || digits > 15) return false;
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> value;
  return !in.fail();
}

namespace {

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

}  // namespace

void ReadStandAloneRequest(const std::string& path, StandAloneWindow& window) {
  auto refuse = [&](const std::string& where, const std::string& why) -> Refusal {
    return Refusal("request " + path + ": " + (where.empty() ? "" : where + ": ") + why);
  };
  {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) throw refuse("", std::strerror(errno ? errno : ENOENT));
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) throw refuse("", "not a regular file");
  }
  const io::IniFile ini(path);

  // Everything is read into these first, so a refusal leaves the window as it was.
  std::vector<std::pair<Edit*, std::string>> edits;
  std::vector<std::string> memo_lines;
  int memo_width = window.Memo1().Width();
  std::vector<std::vector<rtl::Variant>> products;
  std::vector<std::pair<report::TextReportComponent*, std::pair<std::string, std::string>>> settings;

  for (const std::string& section : ini.ReadSections()) {
    const std::string where = "[" + section + "]";
    if (rtl::SameText(section, "Window")) {
      std::vector<std::pair<int, std::string>> lines;
      for (const auto& [key, value] : Entries(ini, section)) {
        const std::string at = where + " " + key;
        if (Edit* e = window.EditNamed(key)) {
          edits.emplace_back(e, value);
        } else if (rtl::SameText(key, "Memo1.Width")) {
          double w = 0;
          if (!ParseRequestNumber(value, w) || w != static_cast<int>(w) || w < 1 || w > 999)
            throw refuse(at, "\"" + value + "\" is not a width from 1 to 999");
          memo_width = static_cast<int>(w);
        } else if (StartsWithNoCase(key, "Memo1.")) {
          double n = 0;
          const std::string number = key.substr(6);
          if (!ParseRequestNumber(number, n) || n != static_cast<int>(n) || n < 1 ||
              number.find_first_not_of("0123456789") != std::string::npos)
            throw refuse(at, "a line of Memo1 is numbered from 1 (Memo1.1, Memo1.2, ...)");
          lines.emplace_back(static_cast<int>(n), value);
        } else {
          throw refuse(at, "the window has no edit or memo of that name");
        }
      }
      std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].first != static_cast<int>(i) + 1)
          throw refuse(where, "Memo1's lines must run from Memo1.1 without a gap (Memo1." +
                                  std::to_string(i + 1) + " is missing)");
        memo_lines.push_back(lines[i].second);
      }
    } else if (StartsWithNoCase(section, "Product ")) {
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
      products.push_back({rtl::Variant(descricao), rtl::Variant(peso), rtl::Variant(volume), rtl::Variant(natureza)});
    } else if (report::TextReportComponent* c = window.ComponentNamed(section)) {
      for (auto& [key, value] : Entries(ini, section)) settings.push_back({c, {key, value}});
    } else {
      throw refuse(where, "unknown section (Window, Product N or a report component)");
    }
  }

  // The component settings are checked on a scratch copy first.
  report::TextReport scratch([](const std::string&) {});
  for (const auto& [component, setting] : settings) {
    report::TextReportComponent copy(scratch, component->Name());
    try {
      copy.SetSetting(setting.first, setting.second);
    } catch (const std::exception& e) {
      throw refuse("[" + component->Name() + "] " + setting.first, e.what());
    }
  }

  for (auto& [edit, value] : edits) edit->SetText(value.c_str());
  std::string text;
  for (size_t i = 0; i < memo_lines.size(); ++i) text += (i ? "\r\n" : "") + memo_lines[i];
  window.Memo1().SetWidth(memo_width);
  window.Memo1().SetText(text.c_str());
  window.Q_Certificado_Avulsa().SetRows({"DESCRICAO", "PESO", "VOLUME", "NATUREZA"}, std::move(products));
  for (const auto& [component, setting] : settings) component->SetSetting(setting.first, setting.second);
}

}  // namespace host
