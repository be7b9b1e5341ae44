/*
 * Drives a DataGrid over a three-row in-memory source inside a shown form, and checks what reaches
 * the grid, the source and the event handlers. Keys and text go in through the form, so those
 * tests depend on the grid holding the focus, while clicks call the grid directly. Results are
 * read back from the grid, from the source or from a log the handlers fill. The last test
 * exercises the row source alone.
 */
#include "platform/ui/grid.h"

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

class GridTest : public testing::UiTest {
 protected:
  void SetUp() override {
    // Only row 1 has a closing date, which is how the drawing test tells a closed row from an open
    // one.
    rows.AddRow({rtl::Variant(10), rtl::Variant("Aberta"), rtl::Variant::Null()});
    rows.AddRow({rtl::Variant(11), rtl::Variant("Encerrada"), rtl::Variant("01/03/2024")});
    rows.AddRow({rtl::Variant(12), rtl::Variant("Aberta"), rtl::Variant::Null()});
    form = Create<Form>(&app);
    form->SetName("F_Grid");
    before = New<Edit>(form, "E_Before", form);
    grid = New<DataGrid>(form, "DBGrid1", form);
    grid->AddColumn("ID", "Código");
    grid->AddColumn("SITUACAO", "Situação", 120);
    grid->AddColumn("DATA_ENCERRAMENTO", "Data Encerramento");
    grid->SetSource(&rows);
    form->Show();
    grid->SetFocus();
  }
  MemoryRowSource rows{{"ID", "SITUACAO", "DATA_ENCERRAMENTO"}};
  Form* form;
  Edit* before;
  DataGrid* grid;
};

TEST_F(GridTest, KeysMoveTheCurrentRowAndTheSelectedColumn) {
  struct Step {
    uint16_t key;
    ShiftState shift;
    int row, column;
  };
  // Each step starts where the one before left off, so the order matters. The start is row 0,
  // column 0; Tab at row 2, column 2 has nowhere to go and leaves both the cell and the focus as
  // they were.
  const Step steps[] = {
      {VK_DOWN, 0, 1, 0},  {VK_DOWN, 0, 2, 0},   {VK_DOWN, 0, 2, 0},        // the last row stays
      {VK_RIGHT, 0, 2, 1}, {VK_END, 0, 2, 2},    {VK_RIGHT, 0, 2, 2},
      {VK_TAB, 0, 2, 2},   {VK_HOME, 0, 2, 0},   {VK_TAB, ssShift, 1, 2},  // back to the previous row's end
      {VK_PRIOR, 0, 0, 2}, {VK_TAB, 0, 1, 0},  // on to the next row's first column
  };
  grid->Columns(1).Visible = true;
  for (const Step& s : steps) {
    SCOPED_TRACE(KeyName(s.key));
    form->UserKey(s.key, s.shift);
    EXPECT_EQ(grid->Row(), s.row);
    EXPECT_EQ(grid->SelectedIndex, s.column);
    EXPECT_TRUE(grid->Focused());
  }
}

TEST_F(GridTest, TabSkipsHiddenColumnsAndLeavesTheGridAtTheLastCellWithoutTabs) {
  grid->Columns(1).Visible = false;
  form->UserKey(VK_TAB);
  EXPECT_EQ(grid->SelectedIndex, 2);
  // Clearing the one bit keeps the other options. Tab then moves the focus to the edit, even
  // though there are rows below the current one.
  grid->Options = grid->Options & ~dgTabs;
  form->UserKey(VK_TAB);
  EXPECT_TRUE(before->Focused());
}

TEST_F(GridTest, ColumnChangesFireColExitThenColEnter) {
  std::vector<std::string> log;
  grid->OnColExit = [&](Component*) { log.push_back("exit"); };
  // Reading the selected field here shows that the index has already changed when OnColEnter runs.
  grid->OnColEnter = [&](Component*) { log.push_back("enter " + grid->SelectedField()); };
  grid->SelectedIndex = 2;
  grid->SelectedIndex = 2;
  grid->SelectedIndex = 9;  // clamped to the last column: no change
  EXPECT_EQ(log, (std::vector<std::string>{"exit", "enter DATA_ENCERRAMENTO"}));
  EXPECT_EQ(grid->SelectedIndex, 2);
}

TEST_F(GridTest, DrawCallbackColoursCellsFromTheRowBeingPainted) {
  grid->OnDrawColumnCell = [&](Component*, const Rect& r, int data_col, GridColumn& column, GridDrawState state) {
    // The row being painted can differ from the current one, here row 1, so the value is looked up
    // by DrawingRow.
    const bool closed = !rows.Value(grid->DrawingRow(), "DATA_ENCERRAMENTO").IsNull();
    if ((state & gdSelected) && (state & gdFocused))
      grid->Canvas().font_color = colors::White;
    else
      grid->Canvas().font_color = closed ? colors::Green : colors::Blue;
    grid->DefaultDrawColumnCell(r, data_col, column, state);
  };
  grid->SetRow(1);
  struct Row {
    int row, column;
    Color font;
    const char* text;
  };
  // Row 0 has no date and gives blue. Cell 1,1 is in the current row, but the selected column is
  // 0, so it keeps the closed green; only 1,0 is both selected and focused.
  const Row cells[] = {{0, 1, colors::Blue, "Aberta"}, {1, 1, colors::Green, "Encerrada"}, {1, 0, colors::White, "11"}};
  for (const Row& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    CellAppearance a = grid->DrawCell(c.row, c.column);
    EXPECT_EQ(a.font_color, c.font);
    EXPECT_EQ(a.text, c.text);
    EXPECT_TRUE(a.drawn);
  }
  EXPECT_EQ(grid->DrawingRow(), -1);
  EXPECT_EQ(grid->DrawCell(1, 0).brush_color, colors::Highlight);
  before->SetFocus();  // not focused: the selected cell is not highlighted
  EXPECT_EQ(grid->DrawCell(1, 0).brush_color, colors::Window);
}

TEST_F(GridTest, MultiSelectKeepsBookmarksOfTheChosenRows) {
  grid->Options = grid->Options | dgMultiSelect;
  // A plain click also chooses its row, so the Ctrl+click on row 2 brings the count to 2.
  grid->UserCellClick(0, 0);
  grid->UserCellClick(2, 0, ssCtrl);
  EXPECT_EQ(grid->SelectedRows().Count(), 2);
  grid->UserCellClick(0, 0, ssCtrl);  // toggles off
  EXPECT_EQ(grid->SelectedRows().Count(), 1);
  EXPECT_EQ(rows.RowOfBookmark(grid->SelectedRows().Items(0)), 2);
  rows.DeleteRow(0);  // the bookmark follows its row
  EXPECT_EQ(rows.RowOfBookmark(grid->SelectedRows().Items(0)), 1);
  // This removes the chosen row, now at 1; Refresh then drops its bookmark.
  rows.DeleteRow(1);
  grid->SelectedRows().Refresh();
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  grid->UserCellClick(0, 1);
  EXPECT_TRUE(grid->SelectedRows().CurrentRowSelected());
}

TEST_F(GridTest, TitleClickAndDoubleClickReachTheirHandlers) {
  std::vector<std::string> log;
  grid->OnTitleClick = [&](GridColumn& c) { log.push_back("title " + c.FieldName()); };
  grid->OnDblClick = [&](Component*) { log.push_back("double " + std::to_string(grid->Row())); };
  grid->OnCellClick = [&](GridColumn& c) { log.push_back("cell " + c.FieldName()); };
  grid->UserTitleClick(1);
  grid->UserCellClick(2, 0);
  // The double click is given no row: the cell click just before made row 2 current, hence the 2
  // in the log.
  grid->UserDblClick();
  grid->Options = grid->Options & ~dgTitleClick;
  grid->UserTitleClick(0);
  EXPECT_EQ(log, (std::vector<std::string>{"title SITUACAO", "cell ID", "double 2"}));
}

TEST_F(GridTest, TypingIntoAnEditableCellWritesItAndPostsWhenTheRowChanges) {
  grid->SelectedIndex = 1;
  form->UserText("Nova");
  EXPECT_TRUE(grid->Editing());
  EXPECT_EQ(grid->EditorText(), "Nova");
  EXPECT_EQ(rows.Value(0, "SITUACAO").AsString(), "Aberta");  // not yet written
  form->UserKey(VK_RETURN);
  EXPECT_EQ(rows.Value(0, "SITUACAO").AsString(), "Nova");
  EXPECT_EQ(rows.PostCount(), 0);
  form->UserKey(VK_DOWN);
  EXPECT_EQ(rows.PostCount(), 1);
  // The current row is now 1. Dropped text never reaches the source and adds no post, so the final
  // count is 2.
  form->UserText("x");
  form->UserKey(VK_ESCAPE);  // drops the editor
  EXPECT_EQ(rows.Value(1, "SITUACAO").AsString(), "Encerrada");
  form->UserText("Outra");
  before->SetFocus();  // leaving writes and posts
  EXPECT_EQ(rows.Value(1, "SITUACAO").AsString(), "Outra");
  EXPECT_EQ(rows.PostCount(), 2);
}

TEST_F(GridTest, ReadOnlyGridsColumnsAndSourcesRefuseTyping) {
  struct Row {
    bool grid_read_only, column_read_only, source_read_only, editing_option;
  };
  // Each case sets up just one obstacle, and the loop assigns all four settings every time so that
  // none carries over.
  const Row cases[] = {{true, false, false, true}, {false, true, false, true}, {false, false, true, true},
                       {false, false, false, false}};
  for (const Row& c : cases) {
    grid->ReadOnly = c.grid_read_only;
    grid->Columns(1).ReadOnly = c.column_read_only;
    rows.SetReadOnly(c.source_read_only);
    grid->Options = c.editing_option ? (grid->Options | dgEditing) : (grid->Options & ~dgEditing);
    grid->SelectedIndex = 1;
    // The Enter after the letter would write an accepted edit, so the unchanged value proves the
    // refusal.
    form->UserText("z\r");
    EXPECT_FALSE(grid->Editing());
    EXPECT_EQ(rows.Value(0, "SITUACAO").AsString(), "Aberta");
  }
}

TEST_F(GridTest, TitlesTranslateByColumnIndex) {
  EXPECT_TRUE(grid->SetTextProperty("Columns[1].Title.Caption", "Situación"));
  EXPECT_EQ(grid->Columns(1).TitleCaption(), "Situación");
  EXPECT_FALSE(grid->SetTextProperty("Columns[7].Title.Caption", "x"));
  EXPECT_EQ(grid->GetTextProperty("Columns[0].Title.Caption"), "Código");
}

// A source with no rows answers null for a known field, but once it has a row, a row number out of
// range throws. The first row added becomes current, and field names match without regard to case.
TEST(MemoryRowSource, RefusesRowsOfTheWrongShapeAndUnknownFields) {
  MemoryRowSource s({"A", "B"});
  EXPECT_THROW(s.AddRow({rtl::Variant(1)}), rtl::Exception);
  EXPECT_EQ(s.CurrentRow(), -1);
  EXPECT_TRUE(s.Value(0, "a").IsNull());  // empty: null
  s.AddRow({rtl::Variant(1), rtl::Variant(2)});
  EXPECT_EQ(s.CurrentRow(), 0);
  EXPECT_EQ(s.Value(0, "b").AsInteger(), 2);
  EXPECT_THROW(s.Value(0, "C"), rtl::Exception);
  EXPECT_THROW(s.Value(5, "A"), rtl::Exception);
  s.SetReadOnly(true);
  EXPECT_THROW(s.SetValue(0, "A", rtl::Variant(3)), rtl::Exception);
}

}  // namespace
}  // namespace ui
