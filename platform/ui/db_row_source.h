// DataSetRowSource: the rows of a data source's dataset, as the grids and
// table views read them (RowSource).
//
// The current row is the dataset's current record. Moving it scrolls the
// dataset (a pending edit is posted first, as scrolling does); writing a
// value puts the dataset into edit through the data source (AutoEdit) and
// Post posts it. The rows are the dataset's, in its order, the record being
// inserted included.
//
// The dataset only ever moves when a person or the code moves it, so its
// scroll events keep their meaning: the current row reads the fields
// themselves (the edit buffer while editing), and the other rows read a copy
// of the posted rows, taken while the dataset browses and renewed after
// every change of its rows (at the latest when it next leaves browsing, so
// that the copy holds the rows an edit started from). Calculated fields are
// worked out for every row when the copy is taken. A copy is one pass over
// every row, so code that changes many rows in a loop brackets it with
// DisableControls / EnableControls, as it would for any grid. RowView gives
// a dataset positioned on any row, for painting code that reads fields by
// name.
//
// Bookmarks are the dataset's (data::Bookmark as decimal text), taken from
// the current row; the other rows give "". A bookmark's row is the current
// one, or where that row was when it was last current (-1 when the bookmark
// is gone or its row was never current): nothing here moves the dataset to
// find out.
//
// The data source may go before this object (the link lets go); the dataset
// must stay open or closed through its own calls only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/row_source.h"

namespace ui {

class DataSetRowSource : public RowSource {
 public:
  DataSetRowSource();
  ~DataSetRowSource() override;

  data::DataSource* DataSource() const;
  void SetDataSource(data::DataSource* source);
  data::DataSet* GetDataSet() const;  // null without a source or dataset
  bool Active() const;                // linked to an open dataset

  // Refuses every write (a read-only grid); AutoEdit still applies otherwise.
  void SetReadOnly(bool read_only);
  bool ReadOnly() const;

  // The dataset's field of that name; null when there is none.
  data::Field* FieldOf(std::string_view name) const;
  // A dataset whose current record shows `row`: the dataset itself for the
  // current row, else the copy (owned here, valid until the rows change).
  // Null when there is no such row.
  data::DataSet* RowView(int row);
  // The field `name` as it reads on `row`; null when no row or field.
  data::Field* FieldAt(int row, std::string_view name);
  int DrawingRow() const { return drawing_row_; }

  // Puts the dataset into edit through the source; true when it is editing.
  bool Edit();

  int RowCount() const override;
  std::vector<std::string> FieldNames() const override;
  rtl::Variant Value(int row, std::string_view field) const override;
  std::string DisplayText(int row, std::string_view field) const override;
  int CurrentRow() const override;
  void SetCurrentRow(int row) override;
  bool CanModify(std::string_view field) const override;
  void SetValue(int row, std::string_view field, const rtl::Variant& value) override;
  void Post() override;
  void SetDrawingRow(int row) override { drawing_row_ = row; }
  std::string Bookmark(int row) const override;
  int RowOfBookmark(std::string_view bookmark) const override;

  // The dataset asks its controls to write what they hold (before a post).
  std::function<void()> OnUpdateData;

 private:
  class Link;
  friend class Link;
  void Changed(bool rows_changed);
  void LeavingBrowse();
  void RenewCopy() const;
  data::Field& FieldNamed(std::string_view name) const;
  // The copy's row for a row other than the current one; -1 when none.
  int CopyRow(int row) const;
  data::Field* CopyField(int row, std::string_view name) const;

  std::unique_ptr<Link> link_;
  mutable data::MemDataSet copy_;
  mutable bool stale_ = true;
  mutable bool copying_ = false;
  int drawing_row_ = -1;
  std::map<data::Bookmark, int> seen_;  // rows by bookmark, as they were when current
};

}  // namespace ui
