/*
 * Draws the pages of a Document with cairo, using millimetres as units. RenderSurface prepares a
 * white image scaled for the screen and WritePdf a PDF surface scaled to points; both then call
 * DrawPage, so images and PDFs show the same items in the same order. RenderPage and WritePagePng
 * take their surface from RenderSurface and must destroy it. Drawing can throw, so both callers of
 * DrawPage release their cairo objects before passing the exception on.
 */
#include "platform/report/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "platform/report/text_layout.h"
#include "platform/rtl/exceptions.h"

namespace report {

namespace {

void SetColor(cairo_t* cr, Color c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

// Dash lengths are multiples of the pen width, so the pattern keeps its proportions: a 0.5 mm
// dashed pen gets 1.5 mm on and 0.75 mm off. A width of 0 or less becomes one pixel's worth of
// millimetres, as cairo would draw nothing for a zero width.
void SetPen(cairo_t* cr, const Pen& pen) {
  SetColor(cr, pen.color);
  double w = pen.width > 0 ? pen.width : PixelsToMm(1);
  cairo_set_line_width(cr, w);
  const double dash[] = {3 * w, 1.5 * w};
  const double dot[] = {w, w};
  const double dash_dot[] = {3 * w, w, w, w};
  switch (pen.style) {
    case LineStyle::Solid: cairo_set_dash(cr, nullptr, 0, 0); break;
    case LineStyle::Dash: cairo_set_dash(cr, dash, 2, 0); break;
    case LineStyle::Dot: cairo_set_dash(cr, dot, 2, 0); break;
    case LineStyle::DashDot: cairo_set_dash(cr, dash_dot, 4, 0); break;
  }
}

void DrawPicture(cairo_t* cr, const PictureItem& item) {
  const Picture& pic = *item.picture;
  if (pic.Width() == 0 || pic.Height() == 0 || item.box.width <= 0 || item.box.height <= 0) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.Width(), pic.Height());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw rtl::Exception("Cannot draw a picture of " + std::to_string(pic.Width()) + "x" + std::to_string(pic.Height()));
  }
  // cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards. Rows
  // are copied one at a time because the surface's stride may be longer than width * 4 bytes.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < pic.Height(); ++y)
    std::memcpy(data + static_cast<size_t>(y) * stride, pic.Pixels().data() + static_cast<size_t>(y) * pic.Width(),
                static_cast<size_t>(pic.Width()) * 4);
  cairo_surface_mark_dirty(surface);

  const Rect& box = item.box;
  double natural_w = PixelsToMm(pic.Width()), natural_h = PixelsToMm(pic.Height());
  double w = natural_w, h = natural_h, x = box.left, y = box.top;
  switch (item.fit) {
    case PictureFit::Stretch: w = box.width, h = box.height; break;
    case PictureFit::Proportional: {
      // The smaller ratio makes the whole picture fit. A natural size of 20 x 20 mm in a 40 x 20
      // box gives min(2, 1) = 1, so it stays 20 x 20 and moves 10 mm right to sit centred.
      double scale = std::min(box.width / natural_w, box.height / natural_h);
      w = natural_w * scale, h = natural_h * scale;
      x += (box.width - w) / 2, y += (box.height - h) / 2;
      break;
    }
    // A picture larger than the box gets a negative offset here, and the clip below then cuts both
    // sides equally.
    case PictureFit::Center: x += (box.width - w) / 2, y += (box.height - h) / 2; break;
    case PictureFit::TopLeft: break;
  }
  cairo_save(cr);
  cairo_rectangle(cr, box.left, box.top, box.width, box.height);
  cairo_clip(cr);
  // The second clip narrows the first to the picture's own rectangle. Without it the padded edge
  // pixels would be painted over the rest of the box when the picture does not fill it.
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / pic.Width(), h / pic.Height());
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Edge pixels spread to the box's edge instead of fading into nothing.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

void DrawShape(cairo_t* cr, const ShapeItem& s) {
  const Rect& b = s.box;
  cairo_new_path(cr);
  switch (s.kind) {
    case ShapeKind::Rectangle: cairo_rectangle(cr, b.left, b.top, b.width, b.height); break;
    case ShapeKind::RoundRect: {
      // The corner radius is an eighth of the shorter side: a 40 x 16 mm box gets 2 mm. cairo_arc
      // joins each corner to the previous one with a straight line, which draws the sides.
      double r = std::min(b.width, b.height) / 8;
      cairo_new_sub_path(cr);
      cairo_arc(cr, b.Right() - r, b.top + r, r, -M_PI / 2, 0);
      cairo_arc(cr, b.Right() - r, b.Bottom() - r, r, 0, M_PI / 2);
      cairo_arc(cr, b.left + r, b.Bottom() - r, r, M_PI / 2, M_PI);
      cairo_arc(cr, b.left + r, b.top + r, r, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
      break;
    }
    case ShapeKind::Ellipse:
      // Scaling by zero would put the cairo context in an error state and spoil everything drawn
      // after it.
      if (b.width <= 0 || b.height <= 0) return;
      cairo_save(cr);
      cairo_translate(cr, b.left + b.width / 2, b.top + b.height / 2);
      cairo_scale(cr, b.width / 2, b.height / 2);
      // A unit circle stretched by the matrix. The matrix is restored before stroking, while the
      // path stays, so the outline keeps an even width all round.
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      break;
  }
  if (s.filled) {
    SetColor(cr, s.fill);
    // Keeps the path for the outline, which is stroked after the fill and so lies on top of it.
    cairo_fill_preserve(cr);
  }
  if (s.outlined) {
    SetPen(cr, s.pen);
    cairo_stroke(cr);
  }
  // Drops the path of a shape without an outline; otherwise the next line's stroke would include
  // it.
  cairo_new_path(cr);
}

// `cr` has millimetres as user units.
void DrawPage(cairo_t* cr, const Page& page) {
  TextLayout text(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  for (const Item& item : page.items) {
    if (auto* t = std::get_if<TextItem>(&item)) {
      text.Draw(*t);
    } else if (auto* l = std::get_if<LineItem>(&item)) {
      SetPen(cr, l->pen);
      cairo_move_to(cr, l->x1, l->y1);
      cairo_line_to(cr, l->x2, l->y2);
      cairo_stroke(cr);
    } else if (auto* s = std::get_if<ShapeItem>(&item)) {
      DrawShape(cr, *s);
    } else if (auto* p = std::get_if<PictureItem>(&item)) {
      if (p->picture) DrawPicture(cr, *p);
    }
  }
}

// Indexes count from 0 but the message counts from 1: index 3 of three pages reports that page 4
// does not exist.
const Page& PageAt(const Document& doc, int index) {
  if (index < 0 || index >= static_cast<int>(doc.pages.size()))
    throw rtl::Exception("Page " + std::to_string(index + 1) + " does not exist (the report has " +
                         std::to_string(doc.pages.size()) + ")");
  return doc.pages[index];
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* RenderSurface(const Document& doc, int index, double zoom) {
  const Page& page = PageAt(doc, index);
  // Written as a negation so that NaN is refused too.
  if (!(zoom > 0)) throw rtl::Exception("Invalid zoom");
  int width, height;
  PagePixelSize(page, zoom, width, height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw rtl::Exception("Cannot create a page image of " + std::to_string(width) + "x" + std::to_string(height));
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  double scale = zoom * kScreenDpi / kMmPerInch;
  cairo_scale(cr, scale, scale);
  try {
    DrawPage(cr, page);
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

}  // namespace

// Does not check x and y; the caller keeps them inside the image. The copy through memcpy avoids
// reading a uint32_t through a byte pointer.
uint32_t PageImage::Pixel(int x, int y) const {
  uint32_t v;
  std::memcpy(&v, data.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
  return v;
}

// Rounds to the nearest pixel, with at least 1 each way: a page 210 mm wide at zoom 1 takes 210 *
// 96 / 25.4 = 793.7, so 794 pixels.
void PagePixelSize(const Page& page, double zoom, int& width, int& height) {
  double scale = zoom * kScreenDpi / kMmPerInch;
  width = std::max(1, static_cast<int>(std::lround(page.width * scale)));
  height = std::max(1, static_cast<int>(std::lround(page.height * scale)));
}

PageImage RenderPage(const Document& doc, int index, double zoom) {
  cairo_surface_t* surface = RenderSurface(doc, index, zoom);
  PageImage image;
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  image.stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Copies whole rows including any padding, which is why the stride is kept with the data.
  image.data.assign(data, data + static_cast<size_t>(image.stride) * image.height);
  cairo_surface_destroy(surface);
  return image;
}

Picture MonochromePicture(const PageImage& image, int left, int top, int width, int height, int copy_width,
                          int copy_height) {
  if (width < 0 || height < 0) throw rtl::Exception("Invalid picture size");
  if (copy_width < 0 || copy_width > width) copy_width = width;
  if (copy_height < 0 || copy_height > height) copy_height = height;
  constexpr uint32_t kBlackPixel = 0xFF000000u, kWhitePixel = 0xFFFFFFFFu;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, kWhitePixel);
  for (int y = 0; y < copy_height; ++y) {
    const int sy = top + y;
    if (sy < 0 || sy >= image.height) continue;
    for (int x = 0; x < copy_width; ++x) {
      const int sx = left + x;
      if (sx < 0 || sx >= image.width) continue;
      const uint32_t p = image.Pixel(sx, sy);
      // Rec. 601 luma of an opaque pixel.
      const unsigned luma = (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF)) / 1000;
      // The weights add up to 1000, so a grey keeps its own value: 159 turns black and 160 stays
      // white. A black rule spread evenly over two rows leaves each near 128, so both turn black.
      if (luma < 160) pixels[static_cast<size_t>(y) * width + x] = kBlackPixel;
    }
  }
  return Picture(width, height, std::move(pixels));
}

void WritePagePng(const Document& doc, int index, const std::string& path, double zoom) {
  cairo_surface_t* surface = RenderSurface(doc, index, zoom);
  cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw rtl::Exception("Cannot write " + path + ": " + cairo_status_to_string(status));
}

void WritePdf(const Document& doc, const std::string& path, int first, int last) {
  int count = static_cast<int>(doc.pages.size());
  if (first < 0) first = 0;
  // A last page beyond the end is cut back to the end. An empty document gives last = -1 and first
  // = 0, which the next check refuses.
  if (last < 0 || last >= count) last = count - 1;
  if (first > last) throw rtl::Exception("No pages to write to " + path);
  double w = MmToPoints(doc.pages[first].width), h = MmToPoints(doc.pages[first].height);
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), w, h);
  cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw rtl::Exception("Cannot write " + path + ": " + cairo_status_to_string(status));
  }
  if (!doc.title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Morvo");
  cairo_t* cr = cairo_create(surface);
  try {
    for (int i = first; i <= last; ++i) {
      const Page& page = doc.pages[i];
      // The size must be set before anything is drawn on the page. The save and restore around the
      // drawing keep the scale from multiplying page after page.
      cairo_pdf_surface_set_size(surface, MmToPoints(page.width), MmToPoints(page.height));
      cairo_save(cr);
      cairo_scale(cr, 72.0 / kMmPerInch, 72.0 / kMmPerInch);
      DrawPage(cr, page);
      cairo_restore(cr);
      cairo_show_page(cr);
    }
  } catch (...) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    throw;
  }
  // The context's status has to be read before it is destroyed. Finishing the surface writes out
  // what remains, so a failed write may show only in the surface status checked afterwards.
  status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw rtl::Exception("Cannot write " + path + ": " + cairo_status_to_string(status));
}

}  // namespace report
