#include "platform/report/fonts.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(Fonts, WindowsNamesDrawWithTheirMetricTwinsAndOthersPassThrough) {
  struct Row {
    const char* design;
    const char* family;
  };
  const Row table[] = {
      {"Arial", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"MS Sans Serif", "Liberation Sans"},
      {"DejaVu Serif", "DejaVu Serif"},
      {"", ""},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.design);
    EXPECT_EQ(DrawingFamily(row.design), row.family);
  }
}

TEST(Fonts, FontconfigFindsTheSubstitutesInstalled) {
  struct Row {
    const char* design;
    bool bold;
    const char* family;
  };
  for (Row row : {Row{"Arial", false, "Liberation Sans"}, Row{"Arial", true, "Liberation Sans"},
                  Row{"Times New Roman", false, "Liberation Serif"}, Row{"Courier New", true, "Liberation Mono"}}) {
    SCOPED_TRACE(row.design);
    EXPECT_EQ(MatchedFamily(row.design, row.bold), row.family);
  }
}

}  // namespace
}  // namespace report
