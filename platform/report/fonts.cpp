#include "platform/report/fonts.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <utility>

#include "platform/rtl/text.h"

namespace report {

namespace {

// Metric-compatible substitutes. The sans fonts of old dialogs have no such
// twin; they take the sans face the forms' Arial text also uses.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kSubstitutes{{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
}};

}  // namespace

std::string DrawingFamily(std::string_view design_name) {
  for (const auto& [from, to] : kSubstitutes)
    if (rtl::SameText(from, design_name)) return std::string(to);
  return std::string(design_name);
}

std::string MatchedFamily(std::string_view design_name, bool bold, bool italic) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return "";
  std::string family = DrawingFamily(design_name);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string matched;
  if (match) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      matched = reinterpret_cast<const char*>(name);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return matched;
}

}  // namespace report
