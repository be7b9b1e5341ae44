/*
 * Converts between key codes, their names and packed short-cuts, and gives the character a key
 * types. The name table and the rules in KeyName serve both directions: ShortCutToText writes
 * those names, and TextToShortCut tries KeyName on one code after another until a name matches, so
 * a changed name also changes what can be read back.
 */
#include "platform/ui/keys.h"

#include "platform/rtl/format.h"

#include <vector>

#include "platform/rtl/text.h"

namespace ui {
namespace {

struct Named {
  uint16_t key;
  const char* name;
};

const Named kNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},  {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},   {VK_END, "End"},      {VK_HOME, "Home"},   {VK_LEFT, "Left"},
    {VK_UP, "Up"},       {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},
    {VK_MULTIPLY, "Num *"}, {VK_ADD, "Num +"}, {VK_SUBTRACT, "Num -"}, {VK_DECIMAL, "Num ."}, {VK_DIVIDE, "Num /"},
};

}  // namespace

// The key sits in the low byte and the modifiers in the high bits: Ctrl with 'S' (0x53) gives
// 0x4053. Mouse button bits in shift are ignored.
ShortCut MakeShortCut(uint16_t key, ShiftState shift) {
  ShortCut sc = key & 0xFF;
  if (shift & ssShift) sc |= scShift;
  if (shift & ssCtrl) sc |= scCtrl;
  if (shift & ssAlt) sc |= scAlt;
  return sc;
}

std::string KeyName(uint16_t key) {
  for (const Named& n : kNames)
    if (n.key == key) return n.name;
  // The range runs on to F24, code 135: 135 - 112 + 1 = 24.
  if (key >= VK_F1 && key <= VK_F12 + 12) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return "Num " + std::to_string(key - VK_NUMPAD0);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key == 0) return "";
  return "#" + std::to_string(key);
}

std::string ShortCutToText(ShortCut sc) {
  if (sc == scNone) return "";
  std::string out;
  if (sc & scShift) out += "Shift+";
  if (sc & scCtrl) out += "Ctrl+";
  if (sc & scAlt) out += "Alt+";
  return out + KeyName(sc & 0xFF);
}

ShiftState TakeShiftPrefixes(std::string_view& text) {
  ShiftState shift = 0;
  for (;;) {
    bool found = false;
    // Passes repeat until one takes nothing, so Alt+Shift+F4 loses Alt+ in the first and Shift+ in
    // the second. The text must be longer than the prefix, so a bare Ctrl+ is left whole.
    for (auto [prefix, bit] : {std::pair<std::string_view, ShiftState>{"Shift+", ssShift}, {"Ctrl+", ssCtrl}, {"Alt+", ssAlt}}) {
      if (text.size() > prefix.size() && rtl::SameText(text.substr(0, prefix.size()), prefix)) {
        shift |= bit;
        text.remove_prefix(prefix.size());
        found = true;
      }
    }
    if (!found) break;
  }
  return shift;
}

ShortCut TextToShortCut(std::string_view text) {
  std::string_view rest = text;
  const ShortCut mods = MakeShortCut(0, TakeShiftPrefixes(rest));
  for (int key = 1; key < 256; ++key) {
    std::string name = KeyName(static_cast<uint16_t>(key));
    // A name starting with # stands for a code that has no name, such as #16, and is not read
    // back.
    if (!name.empty() && name[0] != '#' && rtl::SameText(name, rest)) return static_cast<ShortCut>(mods | key);
  }
  if (rtl::SameText(rest, "Escape")) return mods | VK_ESCAPE;
  if (rtl::SameText(rest, "Return")) return mods | VK_RETURN;
  if (rtl::SameText(rest, "Insert")) return mods | VK_INSERT;
  if (rtl::SameText(rest, "Delete")) return mods | VK_DELETE;
  return scNone;
}

char32_t CharOfKey(uint16_t key, ShiftState shift) {
  if (shift & (ssCtrl | ssAlt)) return 0;
  switch (key) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DIVIDE: return '/';
    // A plain char may be negative; the cast keeps it from widening to a huge code.
    case VK_DECIMAL: return static_cast<unsigned char>(rtl::DefaultFormatSettings().decimal_separator);
    default: break;
  }
  if (key >= 'A' && key <= 'Z') return (shift & ssShift) ? key : key + 32;
  if (key >= '0' && key <= '9') return key;
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return '0' + (key - VK_NUMPAD0);
  return 0;
}

}  // namespace ui
