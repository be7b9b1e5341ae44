// The grid pack's table views: columns with captions, sort orders, groups
// and footer summaries over a RowSource, shown by a GridControl.
//
// Columns are components of the window (found by name), each attached to
// one view. The view's rows, as shown (Rows), follow the group columns
// (GroupIndex from 0, outermost first), then the sort columns (SortIndex
// order) and then the source's order; group rows start collapsed until
// ExpandAll or SetExpanded. Values compare as numbers, dates or texts
// (case ignored), nulls first.
//
// The focused record is the source's current row.
//
// A header click runs OnColumnHeaderClick first; then, with ColumnSorting,
// the column's order turns ascending, or the other way when it was sorted,
// and the other columns lose theirs (with Shift they keep them).
//
// A tick column (CheckBox) shows CheckedValue / UncheckedValue as a box; a
// click on it writes the other value and, with ImmediatePost, posts the row
// at once.
//
// Footer summaries count the non-null values, or sum, average, or take the
// least or greatest of the numbers, over every record; FooterFormat is an
// rtl::FormatFloat picture ("0 registros").
//
// BeginUpdate/EndUpdate hold the view's change notifications until the
// last EndUpdate.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/control.h"
#include "platform/ui/row_source.h"

namespace ui {

class TableView;
class GridControl;

enum class SortOrder : uint8_t { None, Ascending, Descending };
enum class SummaryKind : uint8_t { None, Count, Sum, Average, Min, Max };

class TableViewColumn : public Component {
 public:
  explicit TableViewColumn(Component* owner);
  ~TableViewColumn() override;
  std::string_view ClassName() const override { return "TableViewColumn"; }

  TableView* View() const { return view_.get(); }
  void SetView(TableView* view);  // appends it to the view's columns
  int Index() const;              // among the view's columns; -1 when none

  Property<std::string> Caption{this, "Caption"};
  Property<std::string> FieldName{this, "FieldName"};
  Property<bool> Visible{this, "Visible", true};
  Property<int> Width{this, "Width", 64};
  Property<ui::SortOrder> SortOrder{this, "SortOrder", ui::SortOrder::None};
  Property<int> SortIndex{this, "SortIndex", -1};
  Property<int> GroupIndex{this, "GroupIndex", -1};
  Property<int> BandIndex{this, "BandIndex", 0};  // in a banded view
  Property<bool> Editing{this, "Editing", true};
  Property<bool> CheckBox{this, "CheckBox", false};
  Property<bool> ImmediatePost{this, "ImmediatePost", false};
  rtl::Variant CheckedValue = rtl::Variant(true);
  rtl::Variant UncheckedValue = rtl::Variant(false);
  // Whether a tick column's value shows as ticked: equal to CheckedValue,
  // numbers by value and Booleans by truth, whatever their variant types.
  bool IsChecked(const rtl::Variant& value) const;
  Property<SummaryKind> FooterKind{this, "FooterKind", SummaryKind::None};
  Property<std::string> FooterFormat{this, "FooterFormat"};

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  std::optional<std::string> GetTextProperty(std::string_view property) const override;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  Ref<TableView> view_;
};

struct ViewRow {
  bool group = false;
  int level = 0;         // 0 outermost
  int record = -1;       // the source row of a data row
  TableViewColumn* column = nullptr;  // the group column of a group row
  rtl::Variant value;    // the group value of a group row
  bool expanded = false;
  int records = 0;       // records inside a group row
};

// The look of one cell, as OnCustomDrawCell leaves it.
struct CellStyle {
  ui::Color font_color = colors::WindowText;
  ui::Color brush_color = colors::Window;
  bool bold = false;
  std::string text;
};

class TableView : public Component {
 public:
  explicit TableView(Component* owner);
  ~TableView() override;
  std::string_view ClassName() const override { return "TableView"; }

  void SetSource(RowSource* source);  // must outlive the view or be unset first
  RowSource* Source() const { return source_; }
  GridControl* Control() const { return control_.get(); }

  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TableViewColumn* Columns(int index) const { return columns_.at(static_cast<size_t>(index)); }
  TableViewColumn* FindColumn(std::string_view field_name) const;
  // Visible columns in the order shown.
  virtual std::vector<TableViewColumn*> VisibleColumns() const;

  Property<bool> ColumnSorting{this, "ColumnSorting", true};
  Property<bool> Editing{this, "Editing", true};
  Property<bool> ShowFooter{this, "ShowFooter", false};
  Property<bool> ShowGroupByBox{this, "ShowGroupByBox", true};

  std::vector<ViewRow> Rows() const;
  int RecordCount() const { return source_ ? source_->RowCount() : 0; }
  int FocusedRecordIndex() const { return source_ ? source_->CurrentRow() : -1; }
  void SetFocusedRecordIndex(int record);
  int FocusedRowIndex() const;  // in Rows(); -1 when the record is inside a collapsed group
  void SetFocusedRowIndex(int row);  // a group row focuses its first record

  void ExpandAll();
  void CollapseAll();
  void SetExpanded(int row, bool expanded);  // row of Rows(), a group row

  rtl::Variant FooterValue(const TableViewColumn& column) const;
  std::string FooterText(const TableViewColumn& column) const;

  CellStyle DrawCell(int record, TableViewColumn& column);

  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return update_count_ > 0; }

  std::function<void(TableView* view, TableViewColumn* column)> OnColumnHeaderClick;
  std::function<void(TableView* view, int previous_record, int focused_record)> OnFocusedRecordChanged;
  std::function<void(TableView* view, int record, TableViewColumn* column)> OnCellClick;
  NotifyEvent OnDblClick;
  std::function<void(TableView* view, int record, TableViewColumn* column, CellStyle& style)> OnCustomDrawCell;

  // Operator input; `column` counts the visible columns.
  bool UserHeaderClick(int column, ShiftState shift = 0);
  bool UserRowClick(int row, int column = -1);
  bool UserRowDblClick(int row);
  bool UserTickClick(int row, int column);

 protected:
  void PropertyChanged(std::string_view name) override;
  virtual bool CanEditCell(int record, TableViewColumn& column);

 private:
  friend class TableViewColumn;
  friend class GridControl;
  void ColumnAttached(TableViewColumn* c);
  void ColumnDetached(TableViewColumn* c);
  void SourceChanged();
  std::string GroupKey(int record, int level, const std::vector<TableViewColumn*>& groups) const;
  bool Run(const std::function<void()>& fn);

  RowSource* source_ = nullptr;
  std::shared_ptr<bool> source_alive_;
  int listener_ = 0;
  int last_focused_ = -1;
  std::vector<TableViewColumn*> columns_;
  Ref<GridControl> control_;
  std::set<std::string> expanded_;
  std::set<std::string> collapsed_;
  bool expand_all_ = false;
  int update_count_ = 0;
  bool changed_while_updating_ = false;
};

struct Band {
  std::string caption;
  bool visible = true;
};

// A table view whose columns stand under bands; VisibleColumns follows the
// bands' order.
class BandedTableView : public TableView {
 public:
  explicit BandedTableView(Component* owner) : TableView(owner) {}
  std::string_view ClassName() const override { return "BandedTableView"; }
  int AddBand(std::string caption);
  int BandCount() const { return static_cast<int>(bands_.size()); }
  Band& Bands(int index) { return bands_.at(static_cast<size_t>(index)); }
  void SetBandVisible(int index, bool visible);
  std::vector<TableViewColumn*> VisibleColumns() const override;

 private:
  std::vector<Band> bands_;
};

// The control that shows a view and takes the focus and keys for it: Up and
// Down move the focused row; Space toggles a tick column's cell when the
// view has one focused (the first tick column among the visible ones).
class GridControl : public WinControl {
 public:
  explicit GridControl(Component* owner);
  ~GridControl() override;
  std::string_view ClassName() const override { return "GridControl"; }

  TableView* View() const { return view_.get(); }
  void SetView(TableView* view);

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyDown(uint16_t& key, ShiftState shift) override;
  void KeyPress(char32_t& key) override;

 private:
  Ref<TableView> view_;
};

}  // namespace ui
