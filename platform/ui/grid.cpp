/*
 * Keeps a grid's columns, current cell, text editor and selected rows over a RowSource that holds
 * the data. Clicks and keys end in MoveRow or in an assignment to SelectedIndex, and both commit
 * an open editor before moving on. Committed text goes to the source at once, but is posted only
 * when the row changes or ValidateExit runs. Drawing a cell produces a CellAppearance, with the
 * canvas colours shared between DrawCell, the draw handler and DefaultDrawColumnCell.
 */
#include "platform/ui/grid.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/utf.h"

namespace ui {
namespace {

// "Columns[2].Title.Caption" -> 2
int ColumnIndexOf(std::string_view property) { return IndexedProperty(property, "Columns[", "].Title.Caption"); }

}  // namespace

// The properties belong to the grid and their names carry no index, so a notice such as
// "Columns.Width" says that some column changed, not which one.
GridColumn::GridColumn(DataGrid* grid)
    : FieldName(grid, "Columns.FieldName"),
      TitleCaption(grid, "Columns.Title.Caption"),
      Width(grid, "Columns.Width", 64),
      Visible(grid, "Columns.Visible", true),
      ReadOnly(grid, "Columns.ReadOnly", false),
      Color(grid, "Columns.Color", colors::Window),
      Alignment(grid, "Columns.Alignment", ui::Alignment::Left),
      TitleAlignment(grid, "Columns.Title.Alignment", ui::Alignment::Left),
      grid_(grid) {}

// Finds the column by address, so the answer follows its present place; -1 when the grid does not
// hold it.
int GridColumn::Index() const {
  for (int i = 0; i < grid_->ColumnCount(); ++i)
    if (&grid_->Columns(i) == this) return i;
  return -1;
}

bool BookmarkList::Contains(std::string_view bookmark) const {
  return std::find(items_.begin(), items_.end(), bookmark) != items_.end();
}

bool BookmarkList::CurrentRowSelected() const {
  RowSource* s = grid_->Source();
  return s && s->CurrentRow() >= 0 && Contains(s->Bookmark(s->CurrentRow()));
}

// Adds or removes the current row's bookmark, never storing it twice. Does nothing without a
// source or a current row.
void BookmarkList::SetCurrentRowSelected(bool selected) {
  RowSource* s = grid_->Source();
  if (!s || s->CurrentRow() < 0) return;
  const std::string b = s->Bookmark(s->CurrentRow());
  auto it = std::find(items_.begin(), items_.end(), b);
  if (selected && it == items_.end()) items_.push_back(b);
  if (!selected && it != items_.end()) items_.erase(it);
}

void BookmarkList::Clear() { items_.clear(); }

// Drops bookmarks the source can no longer find; without a source, all of them.
void BookmarkList::Refresh() {
  RowSource* s = grid_->Source();
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [&](const std::string& b) { return !s || s->RowOfBookmark(b) < 0; }),
               items_.end());
}

DataGrid::DataGrid(Component* owner) : WinControl(owner) { TabStop.SetSilently(true); }

// Detaches the listener, which captures this grid and must not be called after it is gone.
DataGrid::~DataGrid() { SetSource(nullptr); }

GridColumn& DataGrid::AddColumn(std::string field_name, std::string title, int width) {
  columns_.push_back(std::make_unique<GridColumn>(this));
  // The column is held by unique_ptr, so this reference survives later additions and ends only
  // when the column is removed, as by ClearColumns.
  GridColumn& c = *columns_.back();
  c.FieldName.SetSilently(std::move(field_name));
  // An empty title falls back to the field name, so FieldName has to be set first.
  c.TitleCaption.SetSilently(title.empty() ? c.FieldName() : std::move(title));
  c.Width.SetSilently(width);
  PropertyChanged("Columns");
  return c;
}

GridColumn* DataGrid::FindColumn(std::string_view field_name) const {
  for (const auto& c : columns_)
    if (rtl::SameText(c->FieldName(), field_name)) return c.get();
  return nullptr;
}

void DataGrid::ClearColumns() {
  // The text is dropped, not written, because its column is about to disappear.
  CancelEditor();
  columns_.clear();
  SelectedIndex.SetSilently(0);
  last_selected_ = 0;
  PropertyChanged("Columns");
}

void DataGrid::SetSource(RowSource* source) {
  if (source_ == source) return;
  CancelEditor();
  // The old source may have been destroyed before the grid. The token answers that without
  // touching source_.
  if (source_ && *source_alive_) source_->RemoveListener(listener_);
  source_ = source;
  source_alive_ = source ? source->AliveToken() : nullptr;
  listener_ = 0;
  if (source_) listener_ = source_->AddListener([this] { PropertyChanged("Rows"); });
  // Bookmarks mean something only to the source that issued them.
  selected_rows_.Clear();
  PropertyChanged("Source");
}

GridColumn* DataGrid::SelectedColumn() const {
  return SelectedIndex >= 0 && SelectedIndex < ColumnCount() ? &Columns(SelectedIndex) : nullptr;
}

std::string DataGrid::SelectedField() const {
  GridColumn* c = SelectedColumn();
  return c ? c->FieldName() : std::string();
}

int DataGrid::Row() const { return source_ ? source_->CurrentRow() : -1; }

void DataGrid::PostPending() {
  if (pending_post_ && source_) {
    // Cleared before the call, so that code reached from Post cannot post the same change again.
    pending_post_ = false;
    source_->Post();
  }
}

// Commits first, since that may mark the row as needing a post, then posts only if the row really
// changes. With 5 rows, Page Down on row 3 asks for 13 and lands on 4; pressed again it stays on 4
// and posts nothing.
void DataGrid::MoveRow(int row) {
  if (!source_ || source_->RowCount() == 0) return;
  CommitEditor();
  row = std::clamp(row, 0, source_->RowCount() - 1);
  if (row != source_->CurrentRow()) PostPending();
  source_->SetCurrentRow(row);
}

void DataGrid::SetRow(int row) { MoveRow(row); }

void DataGrid::PropertyChanged(std::string_view name) {
  if (name == "SelectedIndex") {
    // Brings the index into range: with 3 columns, 7 becomes 2 and -1 becomes 0. Without columns 0
    // is accepted.
    if (SelectedIndex < 0 || SelectedIndex >= std::max(ColumnCount(), 1))
      SelectedIndex.SetSilently(std::clamp(SelectedIndex(), 0, std::max(ColumnCount() - 1, 0)));
    // An assignment that ends on the same column raises no exit or enter event.
    if (SelectedIndex != last_selected_) {
      // SelectedIndex has already changed here, but the editor remembers its own column, so the
      // text still goes to the old one.
      CommitEditor();
      last_selected_ = SelectedIndex;
      WinControl::PropertyChanged(name);
      // The exit handler may free the grid; the Ref shows whether the enter event can still run.
      Ref<DataGrid> self(this);
      if (OnColExit) OnColExit(this);
      if (self && OnColEnter) OnColEnter(this);
      return;
    }
  }
  WinControl::PropertyChanged(name);
}

CellAppearance DataGrid::DrawCell(int row, int column) {
  CellAppearance result;
  if (column < 0 || column >= ColumnCount()) return result;
  GridColumn& col = Columns(column);
  GridDrawState state = 0;
  const bool current_row = row == Row();
  if (current_row && (column == SelectedIndex || (Options & dgRowSelect))) state |= gdSelected;
  if (Focused()) state |= gdFocused;
  const bool highlight = (state & gdSelected) && ((state & gdFocused) || (Options & dgAlwaysShowSelection));
  // Colours are set before the handler runs, so it can change them and then call
  // DefaultDrawColumnCell.
  canvas_.brush_color = highlight ? colors::Highlight : col.Color();
  canvas_.font_color = highlight ? colors::HighlightText : Font.Color();
  drawing_ = &result;
  drawing_row_ = row;
  if (source_) source_->SetDrawingRow(row);
  // Resets the drawing state on every way out, including an exception from the handler.
  struct Done {
    DataGrid* g;
    ~Done() {
      if (g->source_) g->source_->SetDrawingRow(-1);
      g->drawing_ = nullptr;
      g->drawing_row_ = -1;
    }
  } done{this};
  Rect rect;
  if (OnDrawColumnCell)
    OnDrawColumnCell(this, rect, column, col, state);
  else
    DefaultDrawColumnCell(rect, column, col, state);
  // A handler that skipped the default drawing still has its colours reported, with the text left
  // empty.
  if (!result.drawn) {
    result.font_color = canvas_.font_color;
    result.brush_color = canvas_.brush_color;
  }
  return result;
}

void DataGrid::DefaultDrawColumnCell(const Rect&, int, GridColumn& column, GridDrawState) {
  // Has an effect only during DrawCell. The colours are copied at this moment, so a handler must
  // change them before calling.
  if (!drawing_) return;
  drawing_->font_color = canvas_.font_color;
  drawing_->brush_color = canvas_.brush_color;
  drawing_->drawn = true;
  if (source_ && drawing_row_ >= 0 && drawing_row_ < source_->RowCount() && !column.FieldName().empty())
    drawing_->text = source_->DisplayText(drawing_row_, column.FieldName());
}

bool DataGrid::CanEditCell(int row, GridColumn& column) {
  return !ReadOnly && (Options & dgEditing) && !column.ReadOnly && source_ && row >= 0 &&
         source_->CanModify(column.FieldName());
}

// Needs a source, which CanEditCell checked when the edit began.
void DataGrid::WriteCell(int row, GridColumn& column, const std::string& text) {
  source_->SetValue(row, column.FieldName(), rtl::Variant(text));
  pending_post_ = true;
}

void DataGrid::CommitEditor() {
  if (!editing_) return;
  // The edit is closed before writing, so a notice raised by SetValue that comes back here finds
  // nothing to commit.
  editing_ = false;
  const int row = editor_row_, col = editor_column_;
  std::string text = std::move(editor_text_);
  editor_text_.clear();
  if (col >= 0 && col < ColumnCount()) WriteCell(row, Columns(col), text);
}

void DataGrid::CancelEditor() {
  editing_ = false;
  editor_text_.clear();
}

// The starting column is not tested: from -1 with step 1 finds the first visible column, from
// ColumnCount() with step -1 the last.
int DataGrid::NextVisibleColumn(int from, int step) const {
  for (int i = from + step; i >= 0 && i < ColumnCount(); i += step)
    if (Columns(i).Visible) return i;
  return -1;
}

bool DataGrid::UserCellClick(int row, int column, ShiftState shift) {
  if (!Showing() || !EnabledInTree() || !source_ || row < 0 || row >= source_->RowCount() || column < 0 ||
      column >= ColumnCount())
    return false;
  Ref<DataGrid> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && !Focused() && CanFocus()) SetFocus();
    // SetFocus can fail or run handlers that free the grid; either way the click goes no further.
    if (!self || !Focused()) return;
    MoveRow(row);
    SelectedIndex = column;
    if (Options & dgMultiSelect) {
      // MoveRow has made the clicked row current. Ctrl toggles it and keeps the others, while a
      // plain click leaves it as the only one selected.
      if (shift & ssCtrl) {
        selected_rows_.SetCurrentRowSelected(!selected_rows_.CurrentRowSelected());
      } else {
        selected_rows_.Clear();
        selected_rows_.SetCurrentRowSelected(true);
      }
    }
    if (self && OnCellClick) OnCellClick(Columns(column));
    if (self) Click();
  });
  return true;
}

// True means the click was delivered, even if dgTitleClick is off and no handler ran.
bool DataGrid::UserTitleClick(int column) {
  if (!Showing() || !EnabledInTree() || column < 0 || column >= ColumnCount()) return false;
  Ref<DataGrid> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self && !Focused() && CanFocus()) SetFocus();
    if (!self || !Focused()) return;
    if ((Options & dgTitleClick) && OnTitleClick) OnTitleClick(Columns(column));
  });
  return true;
}

bool DataGrid::WantsKey(uint16_t key, ShiftState shift) const {
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) return true;
  if (key == VK_TAB) return (Options & dgTabs) && !(shift & ssCtrl);
  // Kept only while editing; otherwise Enter and Esc go on to the form's default and cancel
  // buttons.
  if (key == VK_RETURN || key == VK_ESCAPE) return editing_;
  return false;
}

void DataGrid::KeyDown(uint16_t& key, ShiftState shift) {
  if (shift & (ssCtrl | ssAlt)) return;
  const int row = Row();
  switch (key) {
    case VK_UP: MoveRow(row - 1); key = 0; break;
    case VK_DOWN: MoveRow(row + 1); key = 0; break;
    case VK_PRIOR: MoveRow(row - 10); key = 0; break;
    case VK_NEXT: MoveRow(row + 10); key = 0; break;
    case VK_LEFT:
    case VK_RIGHT: {
      int next = NextVisibleColumn(SelectedIndex, key == VK_RIGHT ? 1 : -1);
      if (next >= 0) SelectedIndex = next;
      key = 0;
      break;
    }
    case VK_HOME:
    case VK_END: {
      int next = key == VK_HOME ? NextVisibleColumn(-1, 1) : NextVisibleColumn(ColumnCount(), -1);
      if (next >= 0) SelectedIndex = next;
      key = 0;
      break;
    }
    // Past the last visible column Tab goes to the first one of the next row, and Shift+Tab does
    // the reverse. With 3 visible columns, Tab on row 1, column 2 leads to row 2, column 0. At
    // either end of the grid the cell stays, but the key is still consumed.
    case VK_TAB: {
      const int step = (shift & ssShift) ? -1 : 1;
      int next = NextVisibleColumn(SelectedIndex, step);
      if (next >= 0) {
        SelectedIndex = next;
      } else if (source_ && row + step >= 0 && row + step < source_->RowCount()) {
        MoveRow(row + step);
        next = step > 0 ? NextVisibleColumn(-1, 1) : NextVisibleColumn(ColumnCount(), -1);
        if (next >= 0) SelectedIndex = next;
      }
      key = 0;
      break;
    }
    default: break;
  }
}

void DataGrid::KeyPress(char32_t& key) {
  if (key == '\r') {
    CommitEditor();
    return;
  }
  if (key == 27) {
    CancelEditor();
    return;
  }
  GridColumn* col = SelectedColumn();
  if (!col) return;
  if (key == 8) {
    if (editing_) {
      // Removes a whole character, not one byte of the encoded text.
      std::u32string c = ToChars(editor_text_);
      if (!c.empty()) c.pop_back();
      editor_text_ = FromChars(c);
    }
    return;
  }
  if (key < 32 || key == 127) return;
  // The first character opens the editor with empty text, so typing replaces the cell's value: "7"
  // typed over "12" gives "7".
  if (!editing_) {
    if (!CanEditCell(Row(), *col)) return;
    editing_ = true;
    editor_row_ = Row();
    editor_column_ = SelectedIndex;
    editor_text_.clear();
  }
  editor_text_ += FromChar(key);
}

void DataGrid::ValidateExit() {
  // Commit comes first because it sets the flag that PostPending looks at; in the other order the
  // last edit would stay unposted.
  CommitEditor();
  PostPending();
}

bool DataGrid::SetTextProperty(std::string_view property, const std::string& value) {
  // An index outside the present columns falls through to the base class.
  if (int i = ColumnIndexOf(property); i >= 0 && i < ColumnCount()) {
    Columns(i).TitleCaption = value;
    return true;
  }
  return WinControl::SetTextProperty(property, value);
}

std::optional<std::string> DataGrid::GetTextProperty(std::string_view property) const {
  if (int i = ColumnIndexOf(property); i >= 0 && i < ColumnCount()) return Columns(i).TitleCaption();
  return WinControl::GetTextProperty(property);
}

}  // namespace ui
