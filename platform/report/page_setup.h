// Paper, orientation and margins of a report page.
#pragma once

namespace report {

struct PaperSize {
  double width = 210;   // millimetres, portrait
  double height = 297;
};
constexpr PaperSize kA4{210, 297};
constexpr PaperSize kLetter{215.9, 279.4};
constexpr PaperSize kLegal{215.9, 355.6};

enum class Orientation { Portrait, Landscape };

struct Margins {
  double left = 10, top = 10, right = 10, bottom = 10;  // millimetres
};

struct PageSetup {
  PaperSize paper = kA4;
  Orientation orientation = Orientation::Portrait;
  Margins margins;

  // Page dimensions as printed: landscape swaps the paper's sides.
  double Width() const { return orientation == Orientation::Portrait ? paper.width : paper.height; }
  double Height() const { return orientation == Orientation::Portrait ? paper.height : paper.width; }
  // Room between the margins.
  double PrintableWidth() const { return Width() - margins.left - margins.right; }
  double PrintableHeight() const { return Height() - margins.top - margins.bottom; }
};

}  // namespace report
