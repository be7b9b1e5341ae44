// Drawing attributes shared by the report model and its output pages:
// colours, fonts, pens, alignment and frame edges. Lengths are millimetres
// unless a name says otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace report {

// Millimetres from other units: layout pixels at 96 per inch (the unit of
// forms designed on screen) and typographic points.
constexpr double kMmPerInch = 25.4;
constexpr double PixelsToMm(double px) { return px * kMmPerInch / 96.0; }
constexpr double PointsToMm(double pt) { return pt * kMmPerInch / 72.0; }
constexpr double MmToPoints(double mm) { return mm * 72.0 / kMmPerInch; }

struct Color {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};
constexpr Color kBlack{0, 0, 0};
constexpr Color kWhite{255, 255, 255};
constexpr Color kNavy{0, 0, 128};

struct Font {
  std::string name = "Arial";  // the design name; see fonts.h for what draws it
  double size = 10;            // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  Color color = kBlack;
};

enum class LineStyle { Solid, Dash, Dot, DashDot };

struct Pen {
  double width = PixelsToMm(1);
  Color color = kBlack;
  LineStyle style = LineStyle::Solid;
};

enum class Align { Left, Center, Right };

// Edges drawn around a printable's box; empty pictures showing one edge are
// how forms draw their rules.
struct Frame {
  bool left = false, top = false, right = false, bottom = false;
  Pen pen;
  bool Any() const { return left || top || right || bottom; }
};

}  // namespace report
