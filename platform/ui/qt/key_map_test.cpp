/*
 * Runs TranslateKey over a table of key presses and compares all three fields of the result. The
 * rows cover both ways out, a key with its shift state or plain text, and the empty result for a
 * key with no code and no text. ShiftOf and VirtualKey are exercised only through that call.
 */
#include "platform/ui/qt/key_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui::qt {
namespace {

TEST(KeyMap, TranslatesWhatAPersonPresses) {
  struct Row {
    const char* name;
    int qt_key;
    Qt::KeyboardModifiers mods;
    // What Qt delivers with the press, control characters included: Enter brings "\r", which must
    // not come out as text.
    QString text;
    uint16_t key;
    // Stays 0 in rows that end as text, even with Shift held: the "!" row passes ShiftModifier and
    // expects 0, since only the key path fills this field.
    ShiftState shift;
    std::string text_out;
  };
  // Some rows differ in one input to pin a rule: Key_Minus gives VK_SUBTRACT with KeypadModifier
  // and the text "-" without it.
  const std::vector<Row> rows = {
      {"a letter", Qt::Key_A, Qt::NoModifier, "a", 'A', 0, ""},
      {"a capital with Shift", Qt::Key_A, Qt::ShiftModifier, "A", 'A', ssShift, ""},
      {"a capital by caps lock types the letter", Qt::Key_A, Qt::NoModifier, "A", 0, 0, "A"},
      {"a digit", Qt::Key_7, Qt::NoModifier, "7", '7', 0, ""},
      {"a keypad digit", Qt::Key_7, Qt::KeypadModifier, "7", VK_NUMPAD0 + 7, 0, ""},
      {"a shifted digit types its sign", Qt::Key_Exclam, Qt::ShiftModifier, "!", 0, 0, "!"},
      {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", VK_RETURN, 0, ""},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", VK_RETURN, 0, ""},
      {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b", VK_ESCAPE, 0, ""},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", VK_TAB, 0, ""},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", VK_TAB, ssShift, ""},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", VK_BACK, 0, ""},
      {"Space", Qt::Key_Space, Qt::NoModifier, " ", VK_SPACE, 0, ""},
      {"F3", Qt::Key_F3, Qt::NoModifier, "", VK_F3, 0, ""},
      {"Alt+F4", Qt::Key_F4, Qt::AltModifier, "", VK_F4, ssAlt, ""},
      {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, "", VK_DELETE, ssCtrl, ""},
      {"Ctrl+C keeps the key", Qt::Key_C, Qt::ControlModifier, "\x03", 'C', ssCtrl, ""},
      {"an accelerator keeps the key", Qt::Key_S, Qt::AltModifier, "s", 'S', ssAlt, ""},
      {"arrows and pages", Qt::Key_PageDown, Qt::NoModifier, "", VK_NEXT, 0, ""},
      {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, "-", VK_SUBTRACT, 0, ""},
      {"the other minus types it", Qt::Key_Minus, Qt::NoModifier, "-", 0, 0, "-"},
      {"keypad point gives the decimal key", Qt::Key_Comma, Qt::KeypadModifier, ",", VK_DECIMAL, 0, ""},
      {"a slash", Qt::Key_Slash, Qt::NoModifier, "/", 0, 0, "/"},
      {"an accented letter", Qt::Key_Ccedilla, Qt::NoModifier, QString::fromUtf8("ç"), 0, 0, "ç"},
      {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, "", VK_SHIFT, ssShift, ""},
      {"a key the layer does not know", Qt::Key_Launch0, Qt::NoModifier, "", 0, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    KeyInput in = TranslateKey(r.qt_key, r.mods, r.text);
    // EXPECT lets the remaining fields and rows run after a mismatch, and the trace above names
    // the row.
    EXPECT_EQ(in.key, r.key);
    EXPECT_EQ(in.shift, r.shift);
    EXPECT_EQ(in.text, r.text_out);
  }
}

}  // namespace
}  // namespace ui::qt
