// Text measuring and drawing with pango, shared by the engine (which
// measures) and the devices (which draw), so both break lines alike.
// Internal to the report layer. User space is millimetres; hinting and
// glyph-position rounding are off so sizes do not depend on the device.
#pragma once

#include <string>

#include "platform/report/document.h"

typedef struct _cairo cairo_t;

namespace report {

class TextLayout {
 public:
  // Draws on `cr`, whose user space must be millimetres; nullptr measures only.
  explicit TextLayout(cairo_t* cr = nullptr);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Height of the text, wrapped at `width` when `wrap`.
  double Height(const Font& font, const std::string& text, double width, bool wrap);
  double Width(const Font& font, const std::string& text);
  void Draw(const TextItem& item);

 private:
  void Setup(const Font& font, const std::string& text, double width, bool wrap, Align align);

  cairo_t* cr_;
  bool own_cr_;
  struct Pango;
  Pango* pango_;
};

}  // namespace report
