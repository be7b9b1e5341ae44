// Plain appearance values: colours, fonts, alignment, anchors, cursors.
// Nothing is drawn; a renderer reads these through property notifications.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/property.h"

namespace ui {

// 0xRRGGBB, or a system colour (bit 31 set) that a renderer resolves.
using Color = uint32_t;
namespace colors {
constexpr Color Black = 0x000000;
constexpr Color White = 0xFFFFFF;
constexpr Color Red = 0xFF0000;
constexpr Color Green = 0x008000;
constexpr Color Lime = 0x00FF00;
constexpr Color Blue = 0x0000FF;
constexpr Color Navy = 0x000080;
constexpr Color Yellow = 0xFFFF00;
constexpr Color Maroon = 0x800000;
constexpr Color Gray = 0x808080;
constexpr Color Silver = 0xC0C0C0;
constexpr Color Window = 0x80000005;
constexpr Color WindowText = 0x80000008;
constexpr Color BtnFace = 0x8000000F;
constexpr Color Highlight = 0x8000000D;
constexpr Color HighlightText = 0x8000000E;
constexpr Color InfoBk = 0x80000018;
constexpr Color Menu = 0x80000004;
constexpr Color Default = 0x20000000;  // "whatever the control draws by default"
}  // namespace colors

enum class FontStyle : uint8_t { None = 0, Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
inline FontStyle operator|(FontStyle a, FontStyle b) {
  return static_cast<FontStyle>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
inline bool Has(FontStyle set, FontStyle bit) { return (static_cast<uint8_t>(set) & static_cast<uint8_t>(bit)) != 0; }

class Component;

// A control's font: each part is a property of the control ("Font.Size").
class Font {
 public:
  explicit Font(Component* owner)
      : Name(owner, "Font.Name", "Tahoma"),
        Size(owner, "Font.Size", 8),
        Color(owner, "Font.Color", colors::WindowText),
        Style(owner, "Font.Style", FontStyle::None) {}
  Property<std::string> Name;
  Property<int> Size;  // points
  Property<ui::Color> Color;
  Property<FontStyle> Style;
};

enum class Align : uint8_t { None, Top, Bottom, Left, Right, Client };

using Anchors = uint8_t;
constexpr Anchors akLeft = 1;
constexpr Anchors akTop = 2;
constexpr Anchors akRight = 4;
constexpr Anchors akBottom = 8;

enum class Alignment : uint8_t { Left, Right, Center };

enum class Cursor : uint8_t { Default, Arrow, HourGlass, SQLWait, Hand, IBeam };

}  // namespace ui
