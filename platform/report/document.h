// A prepared report: its pages as lists of positioned drawing items. The
// engine produces it; the devices (screen images, PNG, PDF, printer) draw
// it. Coordinates are millimetres from the page's top-left corner.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/report/picture.h"
#include "platform/report/style.h"

namespace report {

struct Rect {
  double left = 0, top = 0, width = 0, height = 0;
  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

struct TextItem {
  Rect box;
  std::string text;
  Font font;
  Align alignment = Align::Left;
  bool word_wrap = false;       // break lines at the box's width
  bool transparent = true;      // else the box is filled with `background` first
  Color background = kWhite;
};

struct LineItem {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Pen pen;
};

enum class ShapeKind { Rectangle, RoundRect, Ellipse };

struct ShapeItem {
  Rect box;
  ShapeKind kind = ShapeKind::Rectangle;
  Pen pen;
  bool filled = false;
  Color fill = kWhite;
  bool outlined = true;
};

enum class PictureFit {
  Stretch,       // fills the box
  Proportional,  // as large as fits, keeping its shape, centred
  Center,        // natural size (96 pixels per inch), centred, clipped
  TopLeft,       // natural size at the top-left corner, clipped
};

struct PictureItem {
  Rect box;
  std::shared_ptr<const Picture> picture;
  PictureFit fit = PictureFit::Stretch;
};

using Item = std::variant<TextItem, LineItem, ShapeItem, PictureItem>;

struct Page {
  double width = 210;   // millimetres
  double height = 297;
  std::vector<Item> items;  // drawn in order
};

struct Document {
  std::string title;  // the print job's and the preview's title
  std::vector<Page> pages;
};

}  // namespace report
