/*
 * Checks DataSetRowSource directly against a three-record dataset, with no form or grid between
 * them. Tests change the dataset or the row source and compare what the other then shows; scrolls
 * and notified reveal whether a call moved the dataset or told listeners.
 */
#include "platform/ui/db_row_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/db_test_support.h"

namespace ui {
namespace {

using data::DataSetState;
using data::FieldType;
using rtl::Variant;

class RowSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Load(ds, {{"ID", FieldType::Integer}, {"NOME", FieldType::String, 20}, {"PESO", FieldType::Float}},
                  {{Variant(1), Variant("Ana"), Variant(10.5)},
                   {Variant(2), Variant("Bruno"), Variant(20.0)},
                   {Variant(3), Variant("Carla"), Variant::Null()}});
    ds.FieldByName("PESO").SetDisplayFormat("0.000");
    ds.AfterScroll = [this](data::DataSet&) { ++scrolls; };
    source.SetDataSet(&ds);
    rows.SetDataSource(&source);
    rows.AddListener([this] { ++notified; });
  }

  // Reads through Value row by row, so one list mixes the current record's live field with the
  // other rows' copied ones.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int r = 0; r < rows.RowCount(); ++r) out.push_back(rows.Value(r, "NOME").AsString());
    return out;
  }

  data::MemDataSet ds;
  data::DataSource source;
  DataSetRowSource rows;
  int scrolls = 0;
  int notified = 0;
};

TEST_F(RowSourceTest, EveryRowReadsWithoutMovingTheDataset) {
  // Set before the first read, when the copy takes over its handlers. Rows 1 and 2 come from the
  // copy, so their brackets show that the handler reached it. A null weight displays as empty
  // text, not as a formatted zero.
  ds.FieldByName("NOME").OnGetText = [](data::Field& f, std::string& text, bool) { text = "<" + f.AsString() + ">"; };
  struct Case {
    int row;
    const char* field;
    const char* display;
  };
  const Case cases[] = {
      {0, "NOME", "<Ana>"},   {1, "nome", "<Bruno>"}, {2, "NOME", "<Carla>"},
      {0, "PESO", "10,500"},  {1, "PESO", "20,000"},  {2, "PESO", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.field);
    EXPECT_EQ(rows.DisplayText(c.row, c.field), c.display);
  }
  EXPECT_EQ(rows.Value(1, "ID"), Variant(2));
  EXPECT_TRUE(rows.Value(2, "PESO").IsNull());
  EXPECT_EQ(rows.RowCount(), 3);
  EXPECT_EQ(rows.CurrentRow(), 0);
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(scrolls, 0) << "reading rows never scrolls the dataset";
  EXPECT_THROW(rows.Value(0, "NADA"), rtl::Exception);

  ASSERT_NE(rows.FieldAt(2, "NOME"), nullptr);
  EXPECT_EQ(rows.FieldAt(2, "NOME")->AsString(), "Carla");
  EXPECT_EQ(rows.RowView(0), &ds) << "the current row is the dataset itself";
  EXPECT_EQ(rows.RowView(3), nullptr);
}

// The edit is visible in its own row alone, and Cancel brings "Bruno" back. An insert at row 1
// pushes "Bruno" and "Carla" down to rows 2 and 3 although neither has moved among the posted
// records, so the list reads the same before and after Post.
TEST_F(RowSourceTest, WhileEditingTheCurrentRowShowsTheEditAndTheOthersThePostedRows) {
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Bia");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Bia", "Carla"}));
  ds.Cancel();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Bruno", "Carla"}));

  ds.Insert();  // before row 1
  ASSERT_EQ(rows.RowCount(), 4);
  EXPECT_EQ(rows.CurrentRow(), 1);
  ds.FieldByName("NOME").SetAsString("Nova");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Nova", "Bruno", "Carla"}));
  ds.Post();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Nova", "Bruno", "Carla"}));
}

// The first Edit copies "Ana", "Bruno" and "Carla". After the post and the delete that copy is out
// of date, and it cannot be renewed once the last Edit has begun. Row 0 would then still read
// "Ana" instead of "Alice".
TEST_F(RowSourceTest, RowsPostedJustBeforeAnEditAreTheOnesReadDuringIt) {
  // Nothing reads the rows between the post and the next edit: the copy is
  // taken as the dataset leaves browsing.
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Alice");
  ds.Post();
  ds.Last();
  ds.Delete();
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Beto");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Alice", "Beto"}));
}

TEST_F(RowSourceTest, MovingTheCurrentRowScrollsAndPostsThePendingEdit) {
  rows.SetCurrentRow(2);
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(scrolls, 1);
  ds.Edit();
  ds.FieldByName("NOME").SetAsString("Cris");
  rows.SetCurrentRow(0);
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(ds.RecNo(), 1);
  // Row 2 is no longer current, so "Cris" here comes from a copy made after the move posted it.
  EXPECT_EQ(rows.Value(2, "NOME").AsString(), "Cris");
  rows.SetCurrentRow(0);
  EXPECT_EQ(scrolls, 2) << "the current row again moves nothing";

  // An inserted record left empty goes away; the pick still lands on the
  // row that was shown there.
  ds.Insert();
  ASSERT_EQ(rows.RowCount(), 4);
  rows.SetCurrentRow(2);  // "Bruno", below the new record
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Bruno");
  EXPECT_GT(notified, 0);
}

// A permitted write to row 1 first moves the dataset there, hence RecNo 2, and stays in edit until
// Post. A refused one throws before anything moves or enters edit.
TEST_F(RowSourceTest, WritesGoThroughAutoEditUnlessRefused) {
  EXPECT_TRUE(rows.CanModify("NOME"));
  rows.SetValue(1, "PESO", Variant(21.25));
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  EXPECT_EQ(ds.RecNo(), 2);
  rows.Post();
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_DOUBLE_EQ(ds.FieldByName("PESO").AsFloat(), 21.25);

  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case refusals[] = {
      {"AutoEdit off", [&] { source.AutoEdit = false; }},
      {"read-only source", [&] { rows.SetReadOnly(true); }},
      {"read-only field", [&] { ds.FieldByName("NOME").SetReadOnly(true); }},
      {"read-only dataset", [&] { ds.ReadOnly = true; }},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    c.arrange();
    EXPECT_FALSE(rows.CanModify("NOME"));
    EXPECT_THROW(rows.SetValue(0, "NOME", Variant("x")), rtl::Exception);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    // All four settings are restored whichever one the case changed, so the refusals stay
    // independent.
    source.AutoEdit = true;
    rows.SetReadOnly(false);
    ds.FieldByName("NOME").SetReadOnly(false);
    ds.ReadOnly = false;
  }
  // AutoEdit off still writes into a record already in edit.
  source.AutoEdit = false;
  ds.Edit();
  EXPECT_TRUE(rows.CanModify("NOME"));
}

// Row 2's position is noted while it is current, which is why its bookmark still finds it after
// the move to row 0. Once the record is deleted its bookmark is no longer valid and gives -1, as
// does text that is not a number.
TEST_F(RowSourceTest, BookmarksAreTheDatasetsAndFindTheirRows) {
  rows.SetCurrentRow(2);
  const std::string third = rows.Bookmark(2);
  EXPECT_EQ(third, std::to_string(ds.GetBookmark()));
  EXPECT_EQ(rows.Bookmark(0), "") << "only the current row's is known without moving";
  rows.SetCurrentRow(0);
  EXPECT_EQ(rows.RowOfBookmark(third), 2);
  EXPECT_EQ(rows.RowOfBookmark(rows.Bookmark(0)), 0);
  ds.GotoBookmark(std::stoull(third));
  EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Carla");
  ds.Delete();
  EXPECT_EQ(rows.RowOfBookmark(third), -1);
  EXPECT_EQ(rows.RowOfBookmark("x"), -1);
}

// Disabling the source hides the rows while the dataset stays open, and enabling it brings them
// back. On a closed dataset Value returns null before looking up the field, so even a known name
// is not needed.
TEST_F(RowSourceTest, AClosedDatasetOrDisabledSourceHasNoRows) {
  source.SetEnabled(false);
  EXPECT_EQ(rows.RowCount(), 0);
  EXPECT_EQ(rows.CurrentRow(), -1);
  source.SetEnabled(true);
  EXPECT_EQ(rows.RowCount(), 3);
  ds.Close();
  EXPECT_EQ(rows.RowCount(), 0);
  EXPECT_TRUE(rows.Value(0, "NOME").IsNull());
  EXPECT_TRUE(rows.FieldNames().empty());
  ds.Open();
  EXPECT_EQ(rows.RowCount(), 0) << "an in-memory dataset drops its rows when closed";
}

}  // namespace
}  // namespace ui
