// The devices that draw a prepared Document: page images for the preview
// window, PNG files and PDF files. PDF pages carry real text (searchable,
// copyable), in the fonts of fonts.h.
//
// Errors (a page that does not exist, a file that cannot be written) throw
// rtl::Exception naming the page or file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/report/document.h"
#include "platform/report/picture.h"

namespace report {

// Screen resolution: zoom 1 draws 96 pixels per inch.
constexpr double kScreenDpi = 96.0;

// One page in memory: 32-bit pixels 0xAARRGGBB (premultiplied alpha, as
// cairo's ARGB32), rows `stride` bytes apart, top down. Pages are drawn on
// white, so every pixel is opaque.
struct PageImage {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<uint8_t> data;
  uint32_t Pixel(int x, int y) const;
};

// The size in pixels a page takes at `zoom` (1 = 96 dpi).
void PagePixelSize(const Page& page, double zoom, int& width, int& height);

// `index` is 0-based; zoom must be above 0.
PageImage RenderPage(const Document& doc, int index, double zoom);
void WritePagePng(const Document& doc, int index, const std::string& path, double zoom = 1.0);

// The rectangle of `image` from (left, top), `width` by `height` pixels,
// as a picture of black and white pixels only (0xFF000000, 0xFFFFFFFF): a
// pixel darker than a light grey is black, so a one-pixel
// rule drawn across two pixel rows keeps both. Parts of the rectangle outside the
// image are white; so are pixels beyond `copy_width` or `copy_height` of
// the rectangle, which lets a crop sit at its own scale in a larger white
// picture (-1: the whole rectangle).
Picture MonochromePicture(const PageImage& image, int left, int top, int width, int height, int copy_width = -1,
                          int copy_height = -1);

// All pages, each at its own size; `first`..`last` (0-based, inclusive)
// restrict them, -1 meaning the ends. No page to write throws.
void WritePdf(const Document& doc, const std::string& path, int first = -1, int last = -1);

}  // namespace report
