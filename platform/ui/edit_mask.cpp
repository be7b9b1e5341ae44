/*
 * Parses a mask into slots, one per position of the edit text, and converts between values and
 * that text. Fit lays a value over the slots, with Accept testing and casing each character; Shown
 * and Value then derive the screen text and the kept value. Those two, Complete and Blank expect
 * text already aligned with the slots, where a space marks an empty position.
 */
#include "platform/ui/edit_mask.h"

#include <cwctype>

#include "platform/rtl/text.h"
#include "platform/ui/utf.h"

namespace ui {
namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool IsLetter(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
  // The two codes excluded above 0xC0 are the multiplication and division signs. The rest up to
  // 0xFF count as letters even if the C locale's iswalpha denies them.
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  return std::iswalpha(static_cast<wint_t>(c)) != 0 || c <= 0xFF;
}

char32_t Cased(char32_t c, bool upper) {
  const std::string s = FromChar(c);
  const std::u32string r = ToChars(upper ? rtl::AnsiUpperCase(s) : rtl::AnsiLowerCase(s));
  // A slot holds one character, so a conversion that yields several keeps the original.
  return r.size() == 1 ? r[0] : c;
}

}  // namespace

EditMaskSpec::EditMaskSpec(std::string_view mask) {
  const std::u32string m = ToChars(mask);
  size_t i = 0;
  Case current = Case::Keep;
  for (; i < m.size(); ++i) {
    const char32_t c = m[i];
    if (c == U';') break;
    if (c == U'!' && slots_.empty()) continue;
    // Taking the next character here lets an escaped semicolon be a literal instead of ending the
    // body. A backslash at the very end has nothing to escape and becomes a literal itself.
    if (c == U'\\' && i + 1 < m.size()) {
      slots_.push_back({Kind::Literal, false, Case::Keep, m[++i]});
      continue;
    }
    // Has to come before the single "<" test, which would otherwise switch to lower case.
    if (c == U'<' && i + 1 < m.size() && m[i + 1] == U'>') {
      current = Case::Keep;
      ++i;
      continue;
    }
    if (c == U'>' || c == U'<') {
      current = c == U'>' ? Case::Upper : Case::Lower;
      continue;
    }
    Slot s{Kind::Literal, false, current, c};
    switch (c) {
      case U'L': s = {Kind::Letter, true, current, 0}; break;
      case U'l': s = {Kind::Letter, false, current, 0}; break;
      case U'A': s = {Kind::AlphaNum, true, current, 0}; break;
      case U'a': s = {Kind::AlphaNum, false, current, 0}; break;
      case U'C': s = {Kind::Any, true, current, 0}; break;
      case U'c': s = {Kind::Any, false, current, 0}; break;
      case U'0': s = {Kind::Digit, true, current, 0}; break;
      case U'9': s = {Kind::Digit, false, current, 0}; break;
      case U'#': s = {Kind::DigitOrSign, false, current, 0}; break;
      default: break;
    }
    slots_.push_back(s);
  }
  if (i >= m.size()) return;
  const std::u32string rest = m.substr(i + 1);
  const size_t semi = rest.find(U';');
  // With "99/99;0;*" this is "0", so literals are dropped, and the blank becomes "*". Without a
  // second semicolon it is the whole rest and the blank keeps its default.
  const std::u32string keep = rest.substr(0, semi);
  keep_literals_ = keep != U"0";
  if (semi != std::u32string::npos && semi + 1 < rest.size()) blank_ = rest[semi + 1];
}

bool EditMaskSpec::IsLiteral(int pos) const {
  // Positions outside the mask count as literals, which lets Accept refuse them before it indexes
  // the slots.
  return pos < 0 || pos >= Length() || slots_[static_cast<size_t>(pos)].kind == Kind::Literal;
}

char32_t EditMaskSpec::Accept(int pos, char32_t ch) const {
  if (IsLiteral(pos) || ch < 32) return 0;
  const Slot& s = slots_[static_cast<size_t>(pos)];
  bool ok = false;
  switch (s.kind) {
    case Kind::Letter: ok = IsLetter(ch); break;
    case Kind::AlphaNum: ok = IsLetter(ch) || IsDigit(ch); break;
    case Kind::Any: ok = true; break;
    case Kind::Digit: ok = IsDigit(ch); break;
    case Kind::DigitOrSign: ok = IsDigit(ch) || ch == U'+' || ch == U'-'; break;
    case Kind::Literal: break;
  }
  if (!ok) return 0;
  if (s.char_case == Case::Keep) return ch;
  return Cased(ch, s.char_case == Case::Upper);
}

std::u32string EditMaskSpec::Fit(std::u32string_view value) const {
  std::u32string out;
  size_t j = 0;
  for (int pos = 0; pos < Length(); ++pos) {
    const Slot& s = slots_[static_cast<size_t>(pos)];
    if (s.kind == Kind::Literal) {
      out.push_back(s.literal);
      // Makes the literal optional in the value: "0103" and "01/03" both fit "99/99" as "01/03".
      if (j < value.size() && value[j] == s.literal) ++j;
      continue;
    }
    // A refused character is still used up and leaves its position empty, so "A1" through "00"
    // gives a space and then 1.
    const char32_t c = j < value.size() ? Accept(pos, value[j++]) : 0;
    out.push_back(c ? c : U' ');
  }
  return out;
}

std::u32string EditMaskSpec::Shown(std::u32string_view edit_text) const {
  std::u32string out(edit_text);
  for (int pos = 0; pos < Length() && pos < static_cast<int>(out.size()); ++pos)
    if (!IsLiteral(pos) && out[static_cast<size_t>(pos)] == U' ') out[static_cast<size_t>(pos)] = blank_;
  return out;
}

std::u32string EditMaskSpec::Value(std::u32string_view edit_text) const {
  if (keep_literals_) return std::u32string(edit_text);
  std::u32string out;
  for (int pos = 0; pos < Length() && pos < static_cast<int>(edit_text.size()); ++pos)
    if (!IsLiteral(pos)) out.push_back(edit_text[static_cast<size_t>(pos)]);
  return out;
}

bool EditMaskSpec::Complete(std::u32string_view edit_text) const {
  for (int pos = 0; pos < Length(); ++pos) {
    const Slot& s = slots_[static_cast<size_t>(pos)];
    // Text shorter than the mask counts as unfilled here.
    if (s.required && (pos >= static_cast<int>(edit_text.size()) || edit_text[static_cast<size_t>(pos)] == U' '))
      return false;
  }
  return true;
}

bool EditMaskSpec::Blank(std::u32string_view edit_text) const {
  for (int pos = 0; pos < Length() && pos < static_cast<int>(edit_text.size()); ++pos)
    if (!IsLiteral(pos) && edit_text[static_cast<size_t>(pos)] != U' ') return false;
  return true;
}

std::string FormatMaskText(std::string_view mask, std::string_view value) {
  const EditMaskSpec spec(mask);
  // A mask without positions would lay out to nothing and lose the value, so it is returned as it
  // came.
  if (spec.Empty()) return std::string(value);
  return FromChars(spec.Value(spec.Fit(ToChars(value))));
}

}  // namespace ui
