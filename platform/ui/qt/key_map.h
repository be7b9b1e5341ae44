// What a key a person presses on a Qt window means to the window layer.
//
// A key with a virtual key code goes in whole (Form::UserKey: key down, its
// character, key up) when the character it types is the one the window
// layer makes of that key. A character the layer cannot make of a key code
// (punctuation, accented letters, a shifted digit, caps lock) goes in as
// typed text (Form::UserText), so the handlers see its key press but no key
// down. Keys with Ctrl or Alt always go in as keys (short-cuts,
// accelerators). Bare modifier keys go in too, as the original runtime
// sent them.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>
#include <string>

#include "platform/ui/keys.h"

namespace ui::qt {

struct KeyInput {
  uint16_t key = 0;          // 0: no key (text only, or nothing)
  ui::ShiftState shift = 0;
  std::string text;          // UTF-8, when it goes in as typed text
  bool Empty() const { return key == 0 && text.empty(); }
};

// The virtual key code of a Qt key (0 when the layer has none).
uint16_t VirtualKey(int qt_key, Qt::KeyboardModifiers modifiers);
ui::ShiftState ShiftOf(Qt::KeyboardModifiers modifiers);

KeyInput TranslateKey(int qt_key, Qt::KeyboardModifiers modifiers, const QString& text);

}  // namespace ui::qt
