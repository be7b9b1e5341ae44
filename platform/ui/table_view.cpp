/*
 * Turns the records of a RowSource into the sorted, grouped list of rows that a grid shows, and
 * turns clicks and keys into moves and edits on that source. Rows() builds the list afresh on each
 * call, so a row number holds only until the data, the sorting or the groups change, while a
 * record number is the source's own. Clicks pass through Run, which brings the focus to the grid
 * before it acts. Changes come back through the source's listener to SourceChanged, and column
 * changes through the column's link to its view. BeginUpdate and EndUpdate fold both kinds into
 * one notice.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"

namespace ui {
namespace {

// Three-way order used by the row sort and by the Min and Max footers. Two empty values tie, and
// one empty value goes first. Numbers and dates meet as doubles; other pairs compare as
// upper-cased text, so "acém" comes before "Alcatra" because C precedes L.
int CompareValues(const rtl::Variant& a, const rtl::Variant& b) {
  const bool an = a.IsNullOrEmpty(), bn = b.IsNullOrEmpty();
  if (an || bn) return an == bn ? 0 : an ? -1 : 1;
  if ((a.IsNumeric() || a.Type() == rtl::VarType::Date) && (b.IsNumeric() || b.Type() == rtl::VarType::Date)) {
    const double x = a.AsDouble(), y = b.AsDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const std::string x = rtl::AnsiUpperCase(a.AsString()), y = rtl::AnsiUpperCase(b.AsString());
  return x < y ? -1 : x > y ? 1 : 0;
}

bool SameLoosely(const rtl::Variant& a, const rtl::Variant& b) {
  if (a == b) return true;
  // An empty value can match only through the == above, never through a conversion to zero, false
  // or blank text.
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return false;
  if (a.IsNumeric() && b.IsNumeric()) return a.AsDouble() == b.AsDouble();
  if (a.Type() == rtl::VarType::Boolean || b.Type() == rtl::VarType::Boolean) {
    // A value that cannot be read as a Boolean counts as different instead of throwing out of
    // IsChecked.
    try {
      return a.AsBoolean() == b.AsBoolean();
    } catch (...) {
      return false;
    }
  }
  return a.AsString() == b.AsString();
}

}  // namespace

bool TableViewColumn::IsChecked(const rtl::Variant& value) const { return SameLoosely(value, CheckedValue); }

// --- TableViewColumn --------------------------------------------------------

TableViewColumn::TableViewColumn(Component* owner) : Component(owner) {}

// The view lists its columns by bare pointer, so a column has to take itself out before it goes.
TableViewColumn::~TableViewColumn() {
  if (TableView* v = view_.get()) v->ColumnDetached(this);
}

// Leaves the old view before joining the new one; null only detaches. The early return keeps a
// column from being appended twice to the same view. view_ is set before ColumnAttached, so
// listeners to that notice already see the new View().
void TableViewColumn::SetView(TableView* view) {
  if (view_.get() == view) return;
  if (TableView* old = view_.get()) old->ColumnDetached(this);
  view_ = view;
  if (view) view->ColumnAttached(this);
}

int TableViewColumn::Index() const {
  TableView* v = view_.get();
  if (!v) return -1;
  for (int i = 0; i < v->ColumnCount(); ++i)
    if (v->Columns(i) == this) return i;
  return -1;
}

// A change to a column is also a change to its view, which reports it as "Columns" or holds it
// during an update.
void TableViewColumn::PropertyChanged(std::string_view name) {
  Component::PropertyChanged(name);
  if (TableView* v = view_.get()) v->PropertyChanged("Columns");
}

bool TableViewColumn::SetTextProperty(std::string_view property, const std::string& value) {
  if (property == "Caption") {
    Caption = value;
    return true;
  }
  return false;
}

std::optional<std::string> TableViewColumn::GetTextProperty(std::string_view property) const {
  if (property == "Caption") return Caption();
  return std::nullopt;
}

// --- TableView --------------------------------------------------------------

TableView::TableView(Component* owner) : Component(owner) {}

// Takes back the listener, whose lambda holds this view's address.
TableView::~TableView() { SetSource(nullptr); }

void TableView::SetSource(RowSource* source) {
  if (source_ == source) return;
  // The view shares ownership of the token, so it can still be read after the source has gone, and
  // a dead source is not called.
  if (source_ && *source_alive_) source_->RemoveListener(listener_);
  source_ = source;
  source_alive_ = source ? source->AliveToken() : nullptr;
  listener_ = source_ ? source_->AddListener([this] { SourceChanged(); }) : 0;
  // The new source's current row becomes the starting point, so a change of source is not itself
  // reported as a move of the focused record.
  last_focused_ = FocusedRecordIndex();
  PropertyChanged("Source");
}

// When two columns show the same field, the one attached first is found.
TableViewColumn* TableView::FindColumn(std::string_view field_name) const {
  for (TableViewColumn* c : columns_)
    if (rtl::SameText(c->FieldName(), field_name)) return c;
  return nullptr;
}

std::vector<TableViewColumn*> TableView::VisibleColumns() const {
  std::vector<TableViewColumn*> out;
  for (TableViewColumn* c : columns_)
    if (c->Visible) out.push_back(c);
  return out;
}

void TableView::ColumnAttached(TableViewColumn* c) {
  columns_.push_back(c);
  PropertyChanged("Columns");
}

void TableView::ColumnDetached(TableViewColumn* c) {
  columns_.erase(std::remove(columns_.begin(), columns_.end(), c), columns_.end());
  // A view being destroyed drops the column without telling its listeners.
  if (!Destroying()) PropertyChanged("Columns");
}

// While updates are held the property name is lost and only the flag remains; EndUpdate then
// answers with "Rows", whatever had changed.
void TableView::PropertyChanged(std::string_view name) {
  if (update_count_ > 0) {
    changed_while_updating_ = true;
    return;
  }
  Component::PropertyChanged(name);
}

void TableView::SourceChanged() {
  // last_focused_ stays as it was during a hold, so several moves end up as one: 1 to 2 to 0 is
  // reported as 1 to 0.
  if (update_count_ > 0) {
    changed_while_updating_ = true;
    return;
  }
  const int now = FocusedRecordIndex();
  if (now != last_focused_) {
    const int previous = last_focused_;
    // Stored before the handler runs: if the handler moves the focus again, the nested call starts
    // from the right record and reports only the further move.
    last_focused_ = now;
    if (OnFocusedRecordChanged) OnFocusedRecordChanged(this, previous, now);
  }
  PropertyChanged("Rows");
}

void TableView::BeginUpdate() { ++update_count_; }

void TableView::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count cannot go below zero.
  if (update_count_ == 0) return;
  if (--update_count_ > 0 || !changed_while_updating_) return;
  // Cleared first, because the handlers that SourceChanged runs may open a new hold and set it
  // again.
  changed_while_updating_ = false;
  SourceChanged();
}

// Names a group by the values on its path from level 0 down to `level`, each closed by \x1f, so
// that "1","23" and "12","3" give different keys. `groups` must be in GroupIndex order and longer
// than `level`. As the key is made of values, not row numbers, a group keeps its expanded state
// when rows are sorted anew.
std::string TableView::GroupKey(int record, int level, const std::vector<TableViewColumn*>& groups) const {
  std::string key;
  for (int l = 0; l <= level; ++l) key += source_->Value(record, groups[static_cast<size_t>(l)]->FieldName()).AsString() + '\x1f';
  return key;
}

// Sorts record numbers, not records: group columns first, then sort columns. One pass over that
// order then emits a group row wherever a group key changes, and the data rows whose groups are
// all open.
std::vector<ViewRow> TableView::Rows() const {
  std::vector<ViewRow> rows;
  if (!source_) return rows;
  std::vector<TableViewColumn*> groups, sorts;
  for (TableViewColumn* c : columns_) {
    // A grouped column is a key through its GroupIndex alone; its SortOrder matters only for the
    // direction below.
    if (c->GroupIndex >= 0)
      groups.push_back(c);
    else if (c->SortOrder != ui::SortOrder::None)
      sorts.push_back(c);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](TableViewColumn* a, TableViewColumn* b) { return a->GroupIndex < b->GroupIndex; });
  // A sorted column without a SortIndex ranks after the numbered ones; the stable sort keeps
  // several such columns in the order they were attached.
  auto sort_rank = [](TableViewColumn* c) { return c->SortIndex < 0 ? 1 << 30 : c->SortIndex(); };
  std::stable_sort(sorts.begin(), sorts.end(),
                   [&](TableViewColumn* a, TableViewColumn* b) { return sort_rank(a) < sort_rank(b); });
  std::vector<TableViewColumn*> keys = groups;
  keys.insert(keys.end(), sorts.begin(), sorts.end());

  std::vector<int> order(static_cast<size_t>(source_->RowCount()));
  std::iota(order.begin(), order.end(), 0);
  // Being stable, the sort leaves records that tie on every key in the source's order. A
  // descending key reverses the whole comparison, so its empty values come last.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (TableViewColumn* c : keys) {
      int r = CompareValues(source_->Value(a, c->FieldName()), source_->Value(b, c->FieldName()));
      if (c->SortOrder == ui::SortOrder::Descending) r = -r;
      if (r != 0) return r < 0;
    }
    return false;
  });

  if (groups.empty()) {
    for (int r : order) rows.push_back(ViewRow{false, 0, r, nullptr, rtl::Variant(), false, 0});
    return rows;
  }
  // Counted before any row is emitted, since a group row carries its total ahead of its records.
  // Each record counts once per level.
  std::map<std::string, int> counts;
  for (int r : order)
    for (size_t l = 0; l < groups.size(); ++l) ++counts[GroupKey(r, static_cast<int>(l), groups)];
  auto is_expanded = [&](const std::string& key) {
    // The sets hold the exceptions to the current default: closed groups after ExpandAll, open
    // ones otherwise.
    return expand_all_ ? collapsed_.count(key) == 0 : expanded_.count(key) != 0;
  };
  // The key last met at each level. Real keys end in \x1f, so none equals the empty start value
  // and the first record opens a group at every level.
  std::vector<std::string> open(groups.size());
  for (int r : order) {
    bool shown = true;  // every enclosing group is expanded
    for (size_t l = 0; l < groups.size(); ++l) {
      const std::string key = GroupKey(r, static_cast<int>(l), groups);
      if (key != open[l]) {
        open[l] = key;
        for (size_t deeper = l + 1; deeper < groups.size(); ++deeper) open[deeper].clear();
        // The group row takes the number of its first record in sorted order, which is the record
        // focused when the group row is chosen.
        if (shown)
          rows.push_back(ViewRow{true, static_cast<int>(l), r, groups[l], source_->Value(r, groups[l]->FieldName()),
                                 is_expanded(key), counts[key]});
      }
      // Updated after the group row is emitted: a closed group still shows its own row but hides
      // the levels and records inside it.
      shown = shown && is_expanded(key);
    }
    if (shown) rows.push_back(ViewRow{false, static_cast<int>(groups.size()), r, nullptr, rtl::Variant(), false, 0});
  }
  return rows;
}

// The view keeps no focus of its own; a move is reported when the source's listener runs
// SourceChanged.
void TableView::SetFocusedRecordIndex(int record) {
  if (source_) source_->SetCurrentRow(record);
}

// Group rows also carry a record number, so they are skipped here to find the data row itself.
int TableView::FocusedRowIndex() const {
  const int focused = FocusedRecordIndex();
  std::vector<ViewRow> rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].group && rows[i].record == focused) return static_cast<int>(i);
  return -1;
}

void TableView::SetFocusedRowIndex(int row) {
  std::vector<ViewRow> rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  SetFocusedRecordIndex(rows[static_cast<size_t>(row)].record);
}

// Changes the default and forgets the exceptions, so groups that appear later start expanded too.
void TableView::ExpandAll() {
  expand_all_ = true;
  expanded_.clear();
  collapsed_.clear();
  PropertyChanged("Rows");
}

void TableView::CollapseAll() {
  expand_all_ = false;
  expanded_.clear();
  collapsed_.clear();
  PropertyChanged("Rows");
}

void TableView::SetExpanded(int row, bool expanded) {
  std::vector<ViewRow> rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size()) || !rows[static_cast<size_t>(row)].group) return;
  const ViewRow& r = rows[static_cast<size_t>(row)];
  // The group columns must be ordered just as Rows orders them, or the key would not match the one
  // looked up there.
  std::vector<TableViewColumn*> groups;
  for (TableViewColumn* c : columns_)
    if (c->GroupIndex >= 0) groups.push_back(c);
  std::stable_sort(groups.begin(), groups.end(),
                   [](TableViewColumn* a, TableViewColumn* b) { return a->GroupIndex < b->GroupIndex; });
  const std::string key = GroupKey(r.record, r.level, groups);
  // Only a departure from the default is stored: after ExpandAll, closing the group of value 2
  // inserts "2\x1f" into collapsed_, and opening it again erases that key.
  if (expand_all_) {
    if (expanded)
      collapsed_.erase(key);
    else
      collapsed_.insert(key);
  } else {
    if (expanded)
      expanded_.insert(key);
    else
      expanded_.erase(key);
  }
  PropertyChanged("Rows");
}

// Runs over every record of the source, including those inside collapsed groups.
rtl::Variant TableView::FooterValue(const TableViewColumn& column) const {
  if (!source_ || column.FooterKind == SummaryKind::None) return rtl::Variant::Null();
  int count = 0;
  double sum = 0;
  rtl::Variant best = rtl::Variant::Null();
  for (int r = 0; r < source_->RowCount(); ++r) {
    rtl::Variant v = source_->Value(r, column.FieldName());
    // Skipped before counting, so an average divides by the filled values only.
    if (v.IsNullOrEmpty()) continue;
    ++count;
    switch (column.FooterKind()) {
      case SummaryKind::Sum:
      case SummaryKind::Average: sum += v.AsDouble(); break;
      case SummaryKind::Min:
        // best is null until the first filled value, which is therefore taken without a
        // comparison.
        if (best.IsNull() || CompareValues(v, best) < 0) best = v;
        break;
      case SummaryKind::Max:
        if (best.IsNull() || CompareValues(v, best) > 0) best = v;
        break;
      default: break;
    }
  }
  switch (column.FooterKind()) {
    case SummaryKind::Count: return rtl::Variant(static_cast<int32_t>(count));
    // With no filled value a sum or average is null and shows as blank, whereas a count gives 0.
    case SummaryKind::Sum: return count ? rtl::Variant(sum) : rtl::Variant::Null();
    case SummaryKind::Average: return count ? rtl::Variant(sum / count) : rtl::Variant::Null();
    default: return best;
  }
}

std::string TableView::FooterText(const TableViewColumn& column) const {
  rtl::Variant v = FooterValue(column);
  if (v.IsNullOrEmpty()) return "";
  // The picture applies to numbers only; a least or greatest text is shown as it stands.
  if (!column.FooterFormat().empty() && v.IsNumeric()) return rtl::FormatFloat(column.FooterFormat(), v.AsDouble());
  return v.AsString();
}

CellStyle TableView::DrawCell(int record, TableViewColumn& column) {
  CellStyle style;
  if (!source_ || record < 0 || record >= source_->RowCount()) return style;
  // The source knows which record is being drawn while the display text and the handler are worked
  // out.
  source_->SetDrawingRow(record);
  // Resets the drawing row on every way out, also when the handler throws, and on the same source
  // even if the handler gives the view another one.
  struct Done {
    RowSource* s;
    ~Done() { s->SetDrawingRow(-1); }
  } done{source_};
  if (!column.FieldName().empty()) style.text = source_->DisplayText(record, column.FieldName());
  // Runs last, so the handler can replace the text or supply one for a column without a field.
  if (OnCustomDrawCell) OnCustomDrawCell(this, record, &column, style);
  return style;
}

bool TableView::CanEditCell(int record, TableViewColumn& column) {
  return Editing && column.Editing && source_ && record >= 0 && source_->CanModify(column.FieldName());
}

// Common path of the clicks. False means the grid is hidden or disabled; true means the input was
// dispatched, not that fn ran, since the focus may have stayed elsewhere. fn refers to its
// caller's locals, so it has to run before Run returns.
bool TableView::Run(const std::function<void()>& fn) {
  GridControl* g = control_.get();
  if (g && (!g->Showing() || !g->EnabledInTree())) return false;
  // Moving the focus runs other controls' handlers, which may free this view; fn is then skipped.
  Ref<TableView> self(this);
  Application::Current().Dispatch(g ? static_cast<Component*>(g) : this, [&] {
    if (g && !g->Focused() && g->CanFocus()) g->SetFocus();
    if (g && !g->Focused()) return;  // an exit step kept the focus elsewhere
    if (self) fn();
  });
  return true;
}

bool TableView::UserHeaderClick(int column, ShiftState shift) {
  std::vector<TableViewColumn*> visible = VisibleColumns();
  if (column < 0 || column >= static_cast<int>(visible.size())) return false;
  TableViewColumn* c = visible[static_cast<size_t>(column)];
  // The click handler may free the column, so it is checked again before c is used for sorting.
  Ref<TableViewColumn> col(c);
  return Run([&] {
    if (OnColumnHeaderClick) OnColumnHeaderClick(this, c);
    if (!col || !ColumnSorting) return;
    // Read after the handler, so an order set there counts. Clicks alternate between ascending and
    // descending and do not lead back to None.
    const ui::SortOrder next =
        c->SortOrder == ui::SortOrder::Ascending ? ui::SortOrder::Descending : ui::SortOrder::Ascending;
    // Each assignment below would otherwise send its own notice.
    BeginUpdate();
    int top = -1;
    // Covers hidden and grouped columns as well, so a plain click also turns a descending group
    // back to ascending.
    for (TableViewColumn* other : columns_) {
      if (other == c) continue;
      if (shift & ssShift) {
        top = std::max(top, other->SortIndex());
      } else {
        other->SortOrder = ui::SortOrder::None;
        other->SortIndex = -1;
      }
    }
    // With Shift a new key goes after the highest one, so beside a column at 0 it gets 1, and a
    // column already numbered keeps its place and only changes direction. Without Shift it becomes
    // the sole key, 0.
    if (!(shift & ssShift) || c->SortIndex < 0) c->SortIndex = (shift & ssShift) ? top + 1 : 0;
    c->SortOrder = next;
    EndUpdate();
  });
}

bool TableView::UserRowClick(int row, int column) {
  std::vector<ViewRow> rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  std::vector<TableViewColumn*> visible = VisibleColumns();
  // A column number outside the visible ones, such as the default -1, reaches OnCellClick as null.
  TableViewColumn* c = column >= 0 && column < static_cast<int>(visible.size()) ? visible[static_cast<size_t>(column)] : nullptr;
  // A copy, because moving the focus can run handlers that change the rows.
  const ViewRow r = rows[static_cast<size_t>(row)];
  return Run([&] {
    SetFocusedRecordIndex(r.record);
    if (!r.group && OnCellClick) OnCellClick(this, r.record, c);
  });
}

bool TableView::UserRowDblClick(int row) {
  std::vector<ViewRow> rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return false;
  const ViewRow r = rows[static_cast<size_t>(row)];
  // A double click includes the single click, so the row is focused before its group toggles or
  // OnDblClick runs.
  if (!UserRowClick(row)) return false;
  return Run([&] {
    if (r.group)
      SetExpanded(row, !r.expanded);
    else if (OnDblClick)
      OnDblClick(this);
  });
}

bool TableView::UserTickClick(int row, int column) {
  std::vector<ViewRow> rows = Rows();
  std::vector<TableViewColumn*> visible = VisibleColumns();
  if (row < 0 || row >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(row)].group) return false;
  if (column < 0 || column >= static_cast<int>(visible.size()) || !visible[static_cast<size_t>(column)]->CheckBox)
    return false;
  const int record = rows[static_cast<size_t>(row)].record;
  TableViewColumn* c = visible[static_cast<size_t>(column)];
  return Run([&] {
    SetFocusedRecordIndex(record);
    // Checked after the focus has moved, so a click on a read-only tick still selects its record
    // and still returns true.
    if (!CanEditCell(record, *c)) return;
    const bool on = c->IsChecked(source_->Value(record, c->FieldName()));
    // Whatever does not match CheckedValue counts as unticked, so the first click on a null writes
    // CheckedValue.
    source_->SetValue(record, c->FieldName(), on ? c->UncheckedValue : c->CheckedValue);
    if (c->ImmediatePost) source_->Post();
  });
}

// --- BandedTableView --------------------------------------------------------

int BandedTableView::AddBand(std::string caption) {
  // Bands are only ever appended, so the returned index stays valid as a BandIndex.
  bands_.push_back(Band{std::move(caption), true});
  PropertyChanged("Bands");
  return BandCount() - 1;
}

void BandedTableView::SetBandVisible(int index, bool visible) {
  // An index out of range throws from at() before any notice is sent.
  Bands(index).visible = visible;
  PropertyChanged("Bands");
}

// Goes band by band and keeps the attached order within each: PESO in band 1, PRODUTO in 0 and
// PALLET in 1 come out as PRODUTO, PESO, PALLET.
std::vector<TableViewColumn*> BandedTableView::VisibleColumns() const {
  std::vector<TableViewColumn*> all = TableView::VisibleColumns(), out;
  // A view without bands is treated as having one visible band, so its columns still show.
  const int bands = std::max(static_cast<int>(bands_.size()), 1);
  for (int b = 0; b < bands; ++b) {
    if (b < static_cast<int>(bands_.size()) && !bands_[static_cast<size_t>(b)].visible) continue;
    // A BandIndex outside the range falls into the nearest band: 5 among two bands means band 1.
    for (TableViewColumn* c : all)
      if (std::clamp(c->BandIndex(), 0, bands - 1) == b) out.push_back(c);
  }
  return out;
}

// --- GridControl ------------------------------------------------------------

GridControl::GridControl(Component* owner) : WinControl(owner) { TabStop.SetSilently(true); }

GridControl::~GridControl() {
  if (TableView* v = view_.get()) v->control_ = nullptr;
}

// Keeps both ends of the link in step: the old view forgets this grid, and the new one learns
// which control to focus in Run.
void GridControl::SetView(TableView* view) {
  if (TableView* old = view_.get()) old->control_ = nullptr;
  view_ = view;
  if (view) view->control_ = this;
  PropertyChanged("View");
}

bool GridControl::WantsKey(uint16_t key, ShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void GridControl::KeyDown(uint16_t& key, ShiftState shift) {
  TableView* v = view_.get();
  // With Ctrl or Alt held the key is left unconsumed.
  if (!v || (shift & (ssCtrl | ssAlt))) return;
  std::vector<ViewRow> rows = v->Rows();
  if (rows.empty()) return;
  int at = v->FocusedRowIndex();
  if (key == VK_UP || key == VK_DOWN) {
    // Steps over rows as shown, group rows included, and stops at both ends: Down on the last of
    // four rows gives 4, clamped to 3. With no focused row (-1) either key goes to row 0.
    at = std::clamp(at < 0 ? 0 : at + (key == VK_DOWN ? 1 : -1), 0, static_cast<int>(rows.size()) - 1);
    v->SetFocusedRowIndex(at);
    key = 0;
  }
}

void GridControl::KeyPress(char32_t& key) {
  TableView* v = view_.get();
  if (!v || key != ' ') return;
  const int record = v->FocusedRecordIndex();
  for (TableViewColumn* c : v->VisibleColumns()) {
    if (!c->CheckBox) continue;
    // A record of 0 or more also means there is a source, as FocusedRecordIndex gives -1 without
    // one.
    if (record >= 0 && v->CanEditCell(record, *c)) {
      RowSource* s = v->Source();
      const bool on = c->IsChecked(s->Value(record, c->FieldName()));
      s->SetValue(record, c->FieldName(), on ? c->UncheckedValue : c->CheckedValue);
      if (c->ImmediatePost) s->Post();
    }
    // Only the first visible tick column is considered; if it cannot be edited, Space does not
    // move on to another.
    return;
  }
}

}  // namespace ui
