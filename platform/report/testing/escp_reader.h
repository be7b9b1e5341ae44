// Reads the ESC/P bytes of a text report back into pages of items, as a
// printer would place them, for tests: the commands EscPBytes writes and
// nothing else (any other command throws, so a stray byte shows). Columns
// come back in the page's default pitch, which the bytes do not carry.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/text_report.h"
#include "platform/rtl/text.h"

namespace report::testing {

struct EscPDocument {
  TextPageFormat format;                // lines per page and spacing as sent
  std::vector<TextReportPage> pages;    // texts decoded from code page 850
  std::vector<std::string> raw_texts;   // every item's bytes as sent, in order
  bool reset = false;                   // ESC @ came first
  bool code_page_850 = false;           // ESC ( t assigned it and ESC t 1 chose it
};

namespace escp_detail {

inline char32_t FromCp850(unsigned char b) {
  static const std::u32string high =
      U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
      U"ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";
  return b < 0x80 ? b : high.at(b - 0x80);
}

}  // namespace escp_detail

// `default_pitch` is the unit of the columns to give back.
inline EscPDocument ReadEscP(std::string_view bytes, Pitch default_pitch) {
  EscPDocument doc;
  doc.format.default_pitch = default_pitch;
  doc.pages.emplace_back();
  bool elite = false, condensed = false, wide = false, table_850 = false;
  FontSet attributes = 0;
  int line = 1;
  TextReportItem* run = nullptr;
  std::string* raw = nullptr;
  auto need = [&](size_t at, size_t n) {
    if (at + n > bytes.size()) throw std::runtime_error("ESC/P command cut short at byte " + std::to_string(at));
  };
  auto pitch = [&] {
    if (wide) return Pitch::Cpi5;
    if (condensed) return elite ? Pitch::Cpi20 : Pitch::Cpi17;
    return elite ? Pitch::Cpi12 : Pitch::Cpi10;
  };
  auto refresh = [&] {
    if (run && raw->empty()) run->font_set = static_cast<FontSet>(PitchValue(pitch()) | attributes);
    else run = nullptr;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      need(i, 2);
      const char c = bytes[++i];
      switch (c) {
        case '@':
          if (i == 1) doc.reset = true;
          elite = condensed = wide = false, attributes = 0;
          break;
        case '2': doc.format.line_spacing = LineSpacing::Lpi6; break;
        case '0': doc.format.line_spacing = LineSpacing::Lpi8; break;
        case 'C':
          need(i, 2);
          doc.format.lines_per_page = static_cast<unsigned char>(bytes[++i]);
          if (doc.format.lines_per_page == 0) throw std::runtime_error("ESC C 0 (page length in inches)");
          break;
        case '(': {
          need(i, 4);
          if (bytes[i + 1] != 't') throw std::runtime_error(std::string("ESC ( ") + bytes[i + 1]);
          const size_t n = static_cast<unsigned char>(bytes[i + 2]) + 256u * static_cast<unsigned char>(bytes[i + 3]);
          need(i, 4 + n);
          table_850 = n == 3 && bytes.substr(i + 4, 3) == std::string_view("\x01\x03\x00", 3);
          i += 3 + n;
          break;
        }
        case 't':
          need(i, 2);
          doc.code_page_850 = table_850 && bytes[++i] == 1;
          break;
        case '$': {
          need(i, 3);
          const int at = static_cast<unsigned char>(bytes[i + 1]) + 256 * static_cast<unsigned char>(bytes[i + 2]);
          i += 2;
          TextReportItem item;
          item.line = line;
          item.column = static_cast<int>(std::lround(at * CharactersPerInch(default_pitch) / 60.0)) + 1;
          item.column_pitch = default_pitch;
          doc.pages.back().push_back(item);
          run = &doc.pages.back().back();
          raw = &doc.raw_texts.emplace_back();
          refresh();
          break;
        }
        case 'P': elite = false, refresh(); break;
        case 'M': elite = true, refresh(); break;
        case 'W':
          need(i, 2);
          wide = bytes[++i] == 1, refresh();
          break;
        case 'E': attributes |= kFontBold, refresh(); break;
        case 'F': attributes &= ~kFontBold, refresh(); break;
        case '4': attributes |= kFontItalic, refresh(); break;
        case '5': attributes &= ~kFontItalic, refresh(); break;
        case 'G': attributes |= kFontDoubleStrike, refresh(); break;
        case 'H': attributes &= ~kFontDoubleStrike, refresh(); break;
        case '-':
          need(i, 2);
          if (bytes[++i] == 1) attributes |= kFontUnderline;
          else attributes &= ~kFontUnderline;
          refresh();
          break;
        default: throw std::runtime_error(std::string("Unexpected ESC ") + c + " at byte " + std::to_string(i));
      }
    } else if (b == 0x0F) {
      condensed = true, refresh();
    } else if (b == 0x12) {
      condensed = false, refresh();
    } else if (b == '\n') {
      ++line, run = nullptr;
    } else if (b == '\f') {
      line = 1, run = nullptr;
      doc.pages.emplace_back();
    } else if (b < 0x20 || b == 0x7F) {
      throw std::runtime_error("Unexpected control byte " + std::to_string(b) + " at byte " + std::to_string(i));
    } else {
      if (!run) throw std::runtime_error("Text without a position at byte " + std::to_string(i));
      raw->push_back(static_cast<char>(b));
      rtl::AppendChar(escp_detail::FromCp850(b), run->text);
    }
  }
  // The form feed that ends the last page opens none.
  if (!doc.pages.empty() && doc.pages.back().empty()) doc.pages.pop_back();
  return doc;
}

}  // namespace report::testing
