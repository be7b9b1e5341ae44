#include "platform/report/row_source.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"

namespace report {
namespace {

TEST(MemoryRowSource, NavigatesAsADatasetDoes) {
  MemoryRowSource rows({"ID", "Nome"});
  rows.AddRow({1, "um"});
  rows.AddRow({2, "dois"});
  rows.First();
  EXPECT_FALSE(rows.Eof());
  EXPECT_EQ(rows.Value("id").AsInteger(), 1);
  rows.Next();
  EXPECT_EQ(rows.Text("NOME"), "dois");
  // Past the last row: Eof, and the last row stays current.
  rows.Next();
  EXPECT_TRUE(rows.Eof());
  EXPECT_EQ(rows.Value("ID").AsInteger(), 2);
  // Back from there moves to the row before it.
  rows.Prior();
  EXPECT_FALSE(rows.Eof());
  EXPECT_EQ(rows.Value("ID").AsInteger(), 1);
  rows.Prior();
  EXPECT_EQ(rows.Value("ID").AsInteger(), 1);
}

TEST(MemoryRowSource, EmptySourcesAndBadRowsOrFields) {
  MemoryRowSource rows({"A"});
  rows.First();
  EXPECT_TRUE(rows.Eof());
  EXPECT_TRUE(rows.Value("A").IsNull());
  EXPECT_THROW(rows.Value("B"), rtl::Exception);
  EXPECT_THROW(rows.AddRow({1, 2}), rtl::Exception);
  EXPECT_EQ(rows.RowCount(), 0u);
}

}  // namespace
}  // namespace report
