/*
 * Measures and draws text with Pango on cairo, in millimetres. One Pango layout is reused for
 * everything: Height, Width and Draw each call Setup first, which replaces font, attributes,
 * width, alignment and text, so nothing carries over from the previous call. Sharing Setup also
 * keeps measured sizes in step with what is drawn.
 */
#include "platform/report/text_layout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/report/fonts.h"

namespace report {

struct TextLayout::Pango {
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
};

// Without a cairo context from the caller it makes its own on a 1x1 image, which is enough for
// measuring. A context passed in stays the caller's and must outlive this object.
TextLayout::TextLayout(cairo_t* cr) : cr_(cr), own_cr_(cr == nullptr), pango_(new Pango) {
  if (own_cr_) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cr_ = cairo_create(surface);
    // The cairo context holds its own reference to the surface, so this one can go.
    cairo_surface_destroy(surface);
  }
  // The default font map belongs to Pango and must not be released here.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  pango_->context = pango_font_map_create_context(map);
  pango_cairo_update_context(cr_, pango_->context);
  // Font sizes are points; user space is millimetres, so 25.4 units an inch.
  pango_cairo_context_set_resolution(pango_->context, 25.4);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting would fit metrics and shapes to the device's pixel grid, so sizes measured on one
  // surface could differ on another.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(pango_->context, options);
  cairo_font_options_destroy(options);
  // Rounding to whole user units would mean whole millimetres.
  pango_context_set_round_glyph_positions(pango_->context, FALSE);
  pango_->layout = pango_layout_new(pango_->context);
}

TextLayout::~TextLayout() {
  g_object_unref(pango_->layout);
  g_object_unref(pango_->context);
  delete pango_;
  if (own_cr_) cairo_destroy(cr_);
}

void TextLayout::Setup(const Font& font, const std::string& text, double width, bool wrap, Align align) {
  PangoFontDescription* desc = pango_font_description_new();
  std::string family = DrawingFamily(font.name);
  pango_font_description_set_family(desc, family.c_str());
  pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Pango takes whole 1/1024ths of a point; adding 0.5 rounds to nearest, so 7.7 points (7884.8)
  // becomes 7885.
  pango_font_description_set_size(desc, static_cast<int>(font.size * PANGO_SCALE + 0.5));
  pango_layout_set_font_description(pango_->layout, desc);
  pango_font_description_free(desc);

  // A new list each time, even an empty one, clears the underline or strikeout of the previous
  // text. Inserting hands each attribute over to the list.
  PangoAttrList* attrs = pango_attr_list_new();
  if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(pango_->layout, attrs);
  pango_attr_list_unref(attrs);

  if (wrap && width > 0) {
    pango_layout_set_width(pango_->layout, static_cast<int>(width * PANGO_SCALE));
    // Breaks between words, and inside a word only when it does not fit on a line by itself.
    pango_layout_set_wrap(pango_->layout, PANGO_WRAP_WORD_CHAR);
  } else {
    // No width means no wrapping, but also no box for Pango to align a single line in; Draw shifts
    // such text itself.
    pango_layout_set_width(pango_->layout, -1);
  }
  pango_layout_set_alignment(pango_->layout, align == Align::Center  ? PANGO_ALIGN_CENTER
                                             : align == Align::Right ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_LEFT);
  pango_layout_set_text(pango_->layout, text.data(), static_cast<int>(text.size()));
}

double TextLayout::Height(const Font& font, const std::string& text, double width, bool wrap) {
  // An empty text still takes a line, as an empty memo line does.
  Setup(font, text.empty() ? std::string(" ") : text, width, wrap, Align::Left);
  PangoRectangle logical;
  // The logical rectangle covers full line height and spaces, where the ink rectangle would cover
  // only the marks drawn.
  pango_layout_get_extents(pango_->layout, nullptr, &logical);
  return static_cast<double>(logical.height) / PANGO_SCALE;
}

double TextLayout::Width(const Font& font, const std::string& text) {
  Setup(font, text, 0, false, Align::Left);
  PangoRectangle logical;
  pango_layout_get_extents(pango_->layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

void TextLayout::Draw(const TextItem& item) {
  const Rect& box = item.box;
  cairo_save(cr_);
  cairo_rectangle(cr_, box.left, box.top, box.width, box.height);
  // Limits background and text alike to the box; the restore at the end lifts it.
  cairo_clip(cr_);
  if (!item.transparent) {
    cairo_set_source_rgb(cr_, item.background.r / 255.0, item.background.g / 255.0, item.background.b / 255.0);
    cairo_paint(cr_);
  }
  if (!item.text.empty()) {
    Setup(item.font, item.text, box.width, item.word_wrap, item.alignment);
    double x = box.left;
    // With left 10, box width 40 and text width 24, centred text starts at 18 and right-aligned at
    // 26. Text wider than the box gets a negative shift, so centring clips both ends and right
    // alignment clips the start.
    if (!item.word_wrap) {
      PangoRectangle logical;
      pango_layout_get_extents(pango_->layout, nullptr, &logical);
      double w = static_cast<double>(logical.width) / PANGO_SCALE;
      if (item.alignment == Align::Center) x += (box.width - w) / 2;
      if (item.alignment == Align::Right) x += box.width - w;
    }
    cairo_set_source_rgb(cr_, item.font.color.r / 255.0, item.font.color.g / 255.0, item.font.color.b / 255.0);
    cairo_move_to(cr_, x, box.top);
    // The Pango context must take up the current cairo transformation, and the layout must then be
    // told, or it would draw from results cached for the earlier state.
    pango_cairo_update_context(cr_, pango_->context);
    pango_layout_context_changed(pango_->layout);
    pango_cairo_show_layout(cr_, pango_->layout);
  }
  cairo_restore(cr_);
}

}  // namespace report
