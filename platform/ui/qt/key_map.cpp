/*
 * Turns one Qt key press into either a virtual key with its shift state or a piece of text, never
 * both. TranslateKey gets the shift flags from ShiftOf and the code from VirtualKey, then weighs
 * them against the text Qt sent. The key wins when Ctrl or Alt is down, when no printable
 * character came, or when CharOfKey gives that same character; otherwise the text goes out alone.
 */
#include "platform/ui/qt/key_map.h"

#include <QList>


namespace ui::qt {

ui::ShiftState ShiftOf(Qt::KeyboardModifiers m) {
  ui::ShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  return s;
}

uint16_t VirtualKey(int k, Qt::KeyboardModifiers m) {
  const bool keypad = m & Qt::KeypadModifier;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<uint16_t>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9)
    return static_cast<uint16_t>(keypad ? VK_NUMPAD0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: break;
  }
  // Signs have a code only on the keypad: its minus gives VK_SUBTRACT, while the main one gives 0
  // and ends up as text.
  if (!keypad) return 0;
  switch (k) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK_DECIMAL;
    default: return 0;
  }
}

KeyInput TranslateKey(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text) {
  KeyInput in;
  ui::ShiftState shift = ShiftOf(modifiers);
  uint16_t vk = VirtualKey(qt_key, modifiers);
  // Shift+Tab arrives as its own key, with or without the Shift flag.
  if (qt_key == Qt::Key_Backtab) shift |= ssShift;
  char32_t typed = 0;
  if (!text.isEmpty()) {
    const char32_t c = text.toUcs4().value(0);
    // Control characters count as nothing typed, so Enter with "\r" or Ctrl+C with "\x03" is
    // judged by its key alone.
    if (c >= 0x20 && c != 0x7F) typed = c;
  }
  if (vk != 0) {
    // Caps lock with Key_A types "A" while ssShift is not set; that differs from what CharOfKey
    // makes of the key, so the text is sent.
    if ((shift & (ssCtrl | ssAlt)) || typed == 0 || typed == ui::CharOfKey(vk, shift)) {
      in.key = vk;
      in.shift = shift;
      return in;
    }
  }
  if (typed != 0) in.text = text.toStdString();
  return in;
}

}  // namespace ui::qt
