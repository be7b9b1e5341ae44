// Keys as the system's handlers see them: virtual key codes, the shift
// state, short-cuts, and the event signatures of keyboard and notify events.
//
// Event handlers are plain std::function values: read one to keep it, assign
// nullptr to clear it, assign the kept value to restore it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

class Component;

// Virtual key codes (the values the old programs compare with).
constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_TAB = 9;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_SHIFT = 16;
constexpr uint16_t VK_CONTROL = 17;
constexpr uint16_t VK_MENU = 18;  // Alt
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;
constexpr uint16_t VK_PRIOR = 33;  // Page Up
constexpr uint16_t VK_NEXT = 34;   // Page Down
constexpr uint16_t VK_END = 35;
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;
constexpr uint16_t VK_INSERT = 45;
constexpr uint16_t VK_DELETE = 46;
constexpr uint16_t VK_NUMPAD0 = 96;  // .. VK_NUMPAD0 + 9
constexpr uint16_t VK_MULTIPLY = 106;
constexpr uint16_t VK_ADD = 107;
constexpr uint16_t VK_SUBTRACT = 109;
constexpr uint16_t VK_DECIMAL = 110;
constexpr uint16_t VK_DIVIDE = 111;
constexpr uint16_t VK_F1 = 112;
constexpr uint16_t VK_F2 = 113;
constexpr uint16_t VK_F3 = 114;
constexpr uint16_t VK_F4 = 115;
constexpr uint16_t VK_F5 = 116;
constexpr uint16_t VK_F6 = 117;
constexpr uint16_t VK_F7 = 118;
constexpr uint16_t VK_F8 = 119;
constexpr uint16_t VK_F9 = 120;
constexpr uint16_t VK_F10 = 121;
constexpr uint16_t VK_F11 = 122;
constexpr uint16_t VK_F12 = 123;
// Letters and digits are their upper-case ASCII codes: 'A' .. 'Z', '0' .. '9'.

using ShiftState = uint8_t;
constexpr ShiftState ssShift = 1;
constexpr ShiftState ssAlt = 2;
constexpr ShiftState ssCtrl = 4;
constexpr ShiftState ssLeft = 8;  // mouse buttons, for click events
constexpr ShiftState ssRight = 16;
constexpr ShiftState ssDouble = 32;

// A short-cut is a key code with modifier bits, as menu items keep it.
using ShortCut = uint16_t;
constexpr ShortCut scShift = 0x2000;
constexpr ShortCut scCtrl = 0x4000;
constexpr ShortCut scAlt = 0x8000;
constexpr ShortCut scNone = 0;

ShortCut MakeShortCut(uint16_t key, ShiftState shift);

// The character a key down types when nothing else turns it into text
// (letters by the shift state, digits, keypad digits and operators, Enter,
// Esc, Backspace, Tab, Space); 0 for none and with Ctrl or Alt held.
char32_t CharOfKey(uint16_t key, ShiftState shift);
// "Esc", "Enter", "Ins", "Ctrl+Del", "Alt+F4", "Shift+Ctrl+R", "F3"; "" for none.
std::string ShortCutToText(ShortCut);
// The reverse, ignoring ASCII case; scNone for text it cannot read.
ShortCut TextToShortCut(std::string_view);
// Takes the "Shift+", "Ctrl+", "Alt+" in front of a key's text off `text`
// (any order, ASCII case ignored); the shift state they name.
ShiftState TakeShiftPrefixes(std::string_view& text);
// The key's name alone ("Enter", "F3", "A").
std::string KeyName(uint16_t key);

using NotifyEvent = std::function<void(Component* sender)>;
// Setting key to 0 stops the key from going further.
using KeyEvent = std::function<void(Component* sender, uint16_t& key, ShiftState shift)>;
// Setting key to 0 swallows the character.
using KeyPressEvent = std::function<void(Component* sender, char32_t& key)>;

}  // namespace ui
