// The grids over a data source: DBGrid (a DataGrid whose columns are bound
// to fields) and the grid pack's table views (DBTableView, and its banded
// kind), each reading its rows through a DataSetRowSource of its own.
//
// The current row is the dataset's record: picking a row, the arrows and a
// tick scroll the dataset (posting a pending edit first). Typing into a cell
// of a writable column puts the dataset into edit through the data source
// (AutoEdit) and the cell's text reaches the field as the field's text when
// the cell is left (another column, another row, the focus leaving) or when
// the dataset posts. A read-only grid or view, a read-only column or field,
// and a dataset that cannot be changed refuse typing and ticks.
//
// Painting code (OnDrawColumnCell, OnCustomDrawCell) reads the row being
// painted through DrawingField / DrawingDataSet; the dataset itself keeps
// showing its current record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/db_row_source.h"
#include "platform/ui/grid.h"
#include "platform/ui/table_view.h"

namespace ui {

// Leaving the grid writes the cell editor into the field but posts nothing
// (the record stays in edit, as the grid left it); with dgCancelOnExit a
// record inserted and left untouched is cancelled. With dgMultiSelect the
// selected rows are kept as the dataset's bookmarks.
class DBGrid : public DataGrid {
 public:
  explicit DBGrid(Component* owner);
  ~DBGrid() override;
  std::string_view ClassName() const override { return "DBGrid"; }

  data::DataSource* DataSource() const { return rows_.DataSource(); }
  void SetDataSource(data::DataSource* source) { rows_.SetDataSource(source); }
  data::DataSet* GetDataSet() const { return rows_.GetDataSet(); }

  // The dataset's field of a column; null when the dataset is closed or
  // has no such field.
  data::Field* FieldOf(const GridColumn& column) const { return rows_.FieldOf(column.FieldName()); }
  data::Field* SelectedDataField() const;
  // Selects the first visible column of that field; false when none.
  bool SetSelectedField(std::string_view field_name);

  // While a cell is painted: the field as it reads on the row being
  // painted; otherwise the dataset's field. Null when there is no such field.
  data::Field* DrawingField(std::string_view name);
  data::DataSet* DrawingDataSet();

  // The multi-selected rows, as bookmarks of the dataset.
  std::vector<data::Bookmark> SelectedBookmarks();

  void ValidateExit() override;

 protected:
  bool CanEditCell(int row, GridColumn& column) override;
  void WriteCell(int row, GridColumn& column, const std::string& text) override;

 private:
  DataSetRowSource rows_;
};

// The field `name` as it reads on the row being painted, else the dataset's.
data::Field* FieldOnDrawingRow(DataSetRowSource& rows, std::string_view name);

// A table view (of either kind) over a data source: the view's DataController.
template <class View>
class DataBoundView : public View {
 public:
  explicit DataBoundView(Component* owner) : View(owner) { this->SetSource(&rows_); }
  ~DataBoundView() override { this->SetSource(nullptr); }

  data::DataSource* DataSource() const { return rows_.DataSource(); }
  void SetDataSource(data::DataSource* source) { rows_.SetDataSource(source); }
  data::DataSet* GetDataSet() const { return rows_.GetDataSet(); }
  data::Field* FieldOf(const TableViewColumn& column) const { return rows_.FieldOf(column.FieldName()); }
  // While a cell is painted: the field on the row being painted.
  data::Field* DrawingField(std::string_view name) { return FieldOnDrawingRow(rows_, name); }

 private:
  DataSetRowSource rows_;
};

class DBTableView : public DataBoundView<TableView> {
 public:
  using DataBoundView::DataBoundView;
  std::string_view ClassName() const override { return "DBTableView"; }
};

class DBBandedTableView : public DataBoundView<BandedTableView> {
 public:
  using DataBoundView::DataBoundView;
  std::string_view ClassName() const override { return "DBBandedTableView"; }
};

}  // namespace ui
