// DataGrid: rows of a RowSource in columns, one current row (the source's)
// and one selected column.
//
// Columns name the source's fields (FieldName) and carry their title, width,
// visibility and read-only flag. A data-aware grid is a DataGrid whose
// source follows a data source; nothing here knows datasets.
//
// Keys: Up, Down, PgUp, PgDn move the current row; Left, Right, Home, End
// the selected column; Tab and Shift+Tab (with dgTabs) the column, going on
// to the next or previous row at the ends. With dgEditing and a writable
// column and source, typing fills the cell's editor; Enter, a move or the
// focus leaving writes it through RowSource::SetValue; Esc drops it.
//
// Painting is a question the grid answers: DrawCell(row, column) runs
// OnDrawColumnCell with that row as DrawingRow(), the way painting would,
// and reports the colours and text the cell ends with. A handler changes
// Canvas() colours and calls DefaultDrawColumnCell to draw the text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/row_source.h"

namespace ui {

class DataGrid;

class GridColumn {
 public:
  explicit GridColumn(DataGrid* grid);
  Property<std::string> FieldName;
  Property<std::string> TitleCaption;  // "Title.Caption"
  Property<int> Width;
  Property<bool> Visible;
  Property<bool> ReadOnly;
  Property<ui::Color> Color;
  Property<ui::Alignment> Alignment;
  Property<ui::Alignment> TitleAlignment;  // "Title.Alignment"
  DataGrid& Grid() const { return *grid_; }
  int Index() const;

 private:
  DataGrid* grid_;
};

using GridOptions = unsigned;
constexpr GridOptions dgEditing = 1u << 0;
constexpr GridOptions dgTitles = 1u << 1;
constexpr GridOptions dgIndicator = 1u << 2;
constexpr GridOptions dgColumnResize = 1u << 3;
constexpr GridOptions dgColLines = 1u << 4;
constexpr GridOptions dgRowLines = 1u << 5;
constexpr GridOptions dgTabs = 1u << 6;
constexpr GridOptions dgRowSelect = 1u << 7;
constexpr GridOptions dgAlwaysShowSelection = 1u << 8;
constexpr GridOptions dgConfirmDelete = 1u << 9;
constexpr GridOptions dgCancelOnExit = 1u << 10;
constexpr GridOptions dgMultiSelect = 1u << 11;
constexpr GridOptions dgTitleClick = 1u << 12;

using GridDrawState = uint8_t;
constexpr GridDrawState gdSelected = 1;  // the selected cell (or row, with dgRowSelect)
constexpr GridDrawState gdFocused = 2;   // ... of the focused grid
constexpr GridDrawState gdFixed = 4;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The colours a cell is painted with.
struct GridCanvas {
  ui::Color font_color = colors::WindowText;
  ui::Color brush_color = colors::Window;
};

struct CellAppearance {
  ui::Color font_color = colors::WindowText;
  ui::Color brush_color = colors::Window;
  std::string text;
  bool drawn = false;  // the default drawing ran (else the handler drew it all)
};

// Rows chosen with Ctrl+click in a multi-select grid, kept as bookmarks.
class BookmarkList {
 public:
  explicit BookmarkList(DataGrid* grid) : grid_(grid) {}
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  bool Contains(std::string_view bookmark) const;
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool selected);
  void Clear();
  // Drops bookmarks whose rows are gone.
  void Refresh();

 private:
  DataGrid* grid_;
  std::vector<std::string> items_;
};

class DataGrid : public WinControl {
 public:
  explicit DataGrid(Component* owner);
  ~DataGrid() override;
  std::string_view ClassName() const override { return "DataGrid"; }

  GridColumn& AddColumn(std::string field_name, std::string title = "", int width = 64);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  GridColumn& Columns(int index) const { return *columns_.at(static_cast<size_t>(index)); }
  GridColumn* FindColumn(std::string_view field_name) const;
  void ClearColumns();

  // The source must outlive the grid or be unset first.
  void SetSource(RowSource* source);
  RowSource* Source() const { return source_; }

  Property<bool> ReadOnly{this, "ReadOnly", false};
  Property<GridOptions> Options{this, "Options",
                                dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                                    dgTabs | dgConfirmDelete | dgCancelOnExit | dgTitleClick};
  // The selected column (an index of Columns); changing it fires OnColExit
  // then OnColEnter.
  Property<int> SelectedIndex{this, "SelectedIndex", 0};
  GridColumn* SelectedColumn() const;
  std::string SelectedField() const;

  int Row() const;  // the source's current row; -1 when none
  void SetRow(int row);
  BookmarkList& SelectedRows() { return selected_rows_; }

  std::function<void(GridColumn& column)> OnTitleClick;
  std::function<void(GridColumn& column)> OnCellClick;
  NotifyEvent OnColEnter;
  NotifyEvent OnColExit;
  std::function<void(Component* sender, const Rect& rect, int data_col, GridColumn& column, GridDrawState state)>
      OnDrawColumnCell;

  CellAppearance DrawCell(int row, int column);
  int DrawingRow() const { return drawing_row_; }
  GridCanvas& Canvas() { return canvas_; }
  void DefaultDrawColumnCell(const Rect& rect, int data_col, GridColumn& column, GridDrawState state);

  // The cell editor: its text while a person types into the selected cell.
  bool Editing() const { return editing_; }
  const std::string& EditorText() const { return editor_text_; }

  // Operator input. A click makes the row current and selects the column;
  // with dgMultiSelect, Ctrl+click toggles the row's selection and a plain
  // click clears it. A title click runs OnTitleClick when dgTitleClick.
  bool UserCellClick(int row, int column, ShiftState shift = 0);
  bool UserTitleClick(int column);

  bool WantsKey(uint16_t key, ShiftState shift) const override;
  void KeyDown(uint16_t& key, ShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void ValidateExit() override;

  bool SetTextProperty(std::string_view property, const std::string& value) override;
  std::optional<std::string> GetTextProperty(std::string_view property) const override;

 protected:
  void PropertyChanged(std::string_view name) override;
  // Asked before a person's change of a cell; false refuses it.
  virtual bool CanEditCell(int row, GridColumn& column);
  // Writes the editor's text into the cell (RowSource::SetValue).
  virtual void WriteCell(int row, GridColumn& column, const std::string& text);
  // Writes what the cell editor holds (WriteCell), or drops it.
  void CommitEditor();
  void CancelEditor();

 private:
  friend class GridColumn;
  void PostPending();
  void MoveRow(int row);
  int NextVisibleColumn(int from, int step) const;

  std::vector<std::unique_ptr<GridColumn>> columns_;
  RowSource* source_ = nullptr;
  std::shared_ptr<bool> source_alive_;
  int listener_ = 0;
  BookmarkList selected_rows_{this};
  GridCanvas canvas_;
  CellAppearance* drawing_ = nullptr;
  int drawing_row_ = -1;
  bool editing_ = false;
  std::string editor_text_;
  int editor_row_ = -1;
  int editor_column_ = -1;
  bool pending_post_ = false;
  int last_selected_ = 0;
};

}  // namespace ui
