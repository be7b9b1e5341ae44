/*
 * Joins the cell editor of DataGrid to a dataset's fields, with rows_ standing between the two.
 * Painting reads the row being drawn, other reads the current record. An edit passes CanEditCell,
 * which puts the dataset into edit, and reaches the field through WriteCell; a post first commits
 * the open editor.
 */
#include "platform/ui/db_grid.h"

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace ui {

// A negative drawing row means that nothing is being painted.
data::Field* FieldOnDrawingRow(DataSetRowSource& rows, std::string_view name) {
  return rows.DrawingRow() >= 0 ? rows.FieldAt(rows.DrawingRow(), name) : rows.FieldOf(name);
}

// --- DBGrid -----------------------------------------------------------------

DBGrid::DBGrid(Component* owner) : DataGrid(owner) {
  SetSource(&rows_);
  // A post by code takes what the cell editor holds first.
  rows_.OnUpdateData = [this] { CommitEditor(); };
}

// rows_ is destroyed before the base class, which must not keep pointing at it.
DBGrid::~DBGrid() { SetSource(nullptr); }

data::Field* DBGrid::SelectedDataField() const {
  GridColumn* c = SelectedColumn();
  return c ? FieldOf(*c) : nullptr;
}

bool DBGrid::SetSelectedField(std::string_view field_name) {
  for (int i = 0; i < ColumnCount(); ++i) {
    if (Columns(i).Visible && rtl::SameText(Columns(i).FieldName(), field_name)) {
      SelectedIndex = i;
      return true;
    }
  }
  return false;
}

data::Field* DBGrid::DrawingField(std::string_view name) { return FieldOnDrawingRow(rows_, name); }

data::DataSet* DBGrid::DrawingDataSet() {
  return rows_.DrawingRow() >= 0 ? rows_.RowView(rows_.DrawingRow()) : rows_.GetDataSet();
}

std::vector<data::Bookmark> DBGrid::SelectedBookmarks() {
  std::vector<data::Bookmark> out;
  for (int i = 0; i < SelectedRows().Count(); ++i) {
    int64_t b = 0;
    if (rtl::TryStrToInt(SelectedRows().Items(i), b) && b > 0) out.push_back(static_cast<data::Bookmark>(b));
  }
  return out;
}

bool DBGrid::CanEditCell(int row, GridColumn& column) {
  // The base check comes first, so a cell it refuses never starts an edit.
  return DataGrid::CanEditCell(row, column) && rows_.Edit();
}

void DBGrid::WriteCell(int row, GridColumn& column, const std::string& text) {
  // Moves first, so that the edit and the text land on the cell's own record.
  rows_.SetCurrentRow(row);
  data::Field* f = FieldOf(column);
  if (!f || !rows_.Edit()) return;
  f->SetText(text);
}

void DBGrid::ValidateExit() {
  DataGrid::ValidateExit();
  data::DataSet* ds = GetDataSet();
  if ((Options & dgCancelOnExit) && ds && ds->State() == data::DataSetState::Insert && !ds->Modified()) ds->Cancel();
}

}  // namespace ui
