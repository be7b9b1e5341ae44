// What a band prints. Printables are plain data that the report engine
// reads when the band prints; positions and sizes are millimetres from the
// band's top-left corner. A band owns its printables.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/report/document.h"
#include "platform/report/row_source.h"
#include "platform/report/style.h"

namespace report {

class Group;
class Report;

class Printable {
 public:
  virtual ~Printable();

  std::string name;
  double left = 0, top = 0, width = 20, height = 5;
  bool visible = true;
  int tag = 0;  // free for the report's code (the logo rule marks a loaded logo with it)
  Frame frame;
  // Runs every time the printable is about to print, before it is measured;
  // clearing `print` leaves it out this once. It may change the printable.
  std::function<void(Printable&, bool& print)> before_print;
  // A printable of the same band above this one: when it grows (a memo that
  // stretches, a sub-report), this one moves down by as much.
  Printable* shift_relative_to = nullptr;

  Rect Box() const { return {left, top, width, height}; }

 protected:
  Printable() = default;
};

class TextPrintable : public Printable {
 public:
  Font font;
  Align alignment = Align::Left;
  bool word_wrap = false;
  // The width follows the text on one line, anchored at the side the
  // alignment names (left edge, centre or right edge).
  bool auto_size = false;
  bool transparent = true;
  Color background = kWhite;
};

class Label : public TextPrintable {
 public:
  std::string caption;
};

// A field of the current row. Without a display format it prints the
// source's display text; with one, numbers go through rtl::FormatFloat and
// dates through rtl::FormatDateTime, null prints nothing and other values
// their text.
class DataText : public TextPrintable {
 public:
  std::string field;
  std::string display_format;
  RowSource* source = nullptr;  // nullptr: the rows of the band's report
};

// Text over several lines that wraps at the box's width. With `stretch` the
// box grows to hold it all (never shrinking below its height) and the band
// grows with it. The text is `lines`, or the field's text when `field` is set.
class Memo : public TextPrintable {
 public:
  Memo() { word_wrap = true; }
  std::string lines;
  std::string field;
  RowSource* source = nullptr;
  bool stretch = true;
};

enum class SystemDataKind {
  Date,        // the run's date, display format or the short date format
  Time,        // the run's time, display format or the long time format
  DateTime,    // both, display format or short date + " " + long time
  PageNumber,  // display format as a number picture, or plain
  PageCount,
  PageOfPages,  // display format with {page} and {pages}; "Página {page} de {pages}" by default
  ReportTitle,
};

// Values of the run itself. `text` goes in front of the value. The date and
// time are read once when the run starts.
class SystemData : public TextPrintable {
 public:
  SystemDataKind kind = SystemDataKind::PageNumber;
  std::string text;
  std::string display_format;
};

enum class CalcKind { Sum, Count, Average, Minimum, Maximum };

// A running aggregate of a field over the detail rows of its report,
// started again when `reset_group` begins a new group (nullptr: over the
// whole run). Null values are skipped; Count counts the rows. With no rows
// Sum and Count print 0 and the others nothing.
class CalcText : public TextPrintable {
 public:
  std::string field;
  CalcKind kind = CalcKind::Sum;
  std::string display_format;
  Group* reset_group = nullptr;
  RowSource* source = nullptr;
};

class Image : public Printable {
 public:
  std::shared_ptr<const Picture> picture;  // nothing drawn when empty
  PictureFit fit = PictureFit::Stretch;
  // Decodes PNG, BMP or JPEG bytes (a logo blob); throws rtl::Exception and
  // keeps the old picture when they are not a picture.
  void LoadFromBytes(std::string_view bytes);
  void Clear() { picture.reset(); }
};

enum class ShapeType { Rectangle, RoundRect, Ellipse, HorizontalLine, VerticalLine };

// Lines run through the middle of the box.
class Shape : public Printable {
 public:
  ShapeType type = ShapeType::Rectangle;
  Pen pen;
  bool filled = false;
  Color fill = kWhite;
};

// A straight line from the box's top-left to its bottom-right corner; a
// width or height of 0 gives a vertical or horizontal line.
class Line : public Printable {
 public:
  Pen pen;
};

// A child report laid out inside the band: its title, column header,
// groups, detail, sub-details and summary print from this printable's top,
// within its left and width, continuing on new pages as needed (its column
// header printing again at the top of each). Its page bands and page setup
// are not used. The band grows to hold it.
class SubReport : public Printable {
 public:
  SubReport();
  ~SubReport() override;
  Report& report() { return *report_; }
  const Report& report() const { return *report_; }

 private:
  std::unique_ptr<Report> report_;
};

}  // namespace report
