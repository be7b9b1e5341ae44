// Mirrors of the grids: a data grid and a grid control with its table view.
// Every cell shows what the model's painting answers (DrawCell): its text
// and colours, the selection's among them, so handlers that colour rows
// look the same as on the old screens. Qt selects and edits nothing; clicks
// and keys go to the model.
#include <QAbstractTableModel>
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <map>

#include "platform/ui/application.h"
#include "platform/ui/grid.h"
#include "platform/ui/qt/key_map.h"
#include "platform/ui/qt/mirrors.h"
#include "platform/ui/table_view.h"
#include "platform/ui/translation.h"

namespace ui::qt {
namespace {

// A grid's table as Qt reads it.
class CellModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // The mirror that owns the table fills these in. While one is unset, the table reads as empty
  // instead of calling an empty function.
  std::function<int()> rows;
  std::function<int()> columns;
  std::function<QVariant(int row, int column, int role)> cell;
  std::function<QVariant(Qt::Orientation, int section, int role)> header;

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() || !rows ? 0 : rows(); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() || !columns ? 0 : columns(); }
  QVariant data(const QModelIndex& index, int role) const override {
    return index.isValid() && cell ? cell(index.row(), index.column(), role) : QVariant();
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    return header ? header(o, section, role) : QVariant();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // Cells are enabled but neither selectable, editable nor checkable, so Qt changes nothing by
    // itself.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
  }
  // The mirror changes its rows and columns first and calls this afterwards. Qt then reads the
  // counts afresh and forgets its old indexes and current cell.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // For changes of content with the same rows and columns; unlike Reset it keeps the scroll
  // position and the current cell. An empty table has no first index to report, hence the tests.
  // The vertical header is included because the data grid draws its row marker there.
  void Repaint() {
    const int r = rowCount({}), c = columnCount({});
    if (r > 0 && c > 0) emit dataChanged(index(0, 0), index(r - 1, c - 1));
    if (r > 0) emit headerDataChanged(Qt::Vertical, 0, r - 1);
  }
};

// Makes a table that only displays. The model is a child of the view and is freed with it, so the
// caller's pointer is good for as long as the view. Header sections are not clickable for Qt, as
// the mirrors work out the section from the mouse position themselves.
QTableView* MakeTable(QWidget* parent, CellModel** model) {
  auto* view = new QTableView(parent);
  *model = new CellModel(view);
  view->setModel(*model);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setTabKeyNavigation(false);
  view->setWordWrap(false);
  view->setCornerButtonEnabled(false);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setSectionsClickable(false);
  view->horizontalHeader()->setSectionsMovable(false);
  view->horizontalHeader()->setStretchLastSection(false);
  view->verticalHeader()->setHighlightSections(false);
  view->verticalHeader()->setSectionsClickable(false);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  return view;
}

// Walks up from the widget that got the event. Header and table events arrive at an inner
// viewport, so comparing with the header alone would miss them. A null start gives false.
bool Inside(QWidget* at, QWidget* w) {
  for (; at; at = at->parentWidget())
    if (at == w) return true;
  return false;
}

// --- data grid --------------------------------------------------------------------

class DataGridMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    view_ = MakeTable(parent, &model_);
    // The row count is asked of the source each time and not stored, so Qt sees the current
    // number; without a grid or a source it is zero.
    model_->rows = [this] {
      DataGrid* g = Grid();
      return g && g->Source() ? g->Source()->RowCount() : 0;
    };
    model_->columns = [this] { return static_cast<int>(cols_.size()); };
    model_->cell = [this](int r, int c, int role) { return Cell(r, c, role); };
    model_->header = [this](Qt::Orientation o, int s, int role) { return Header(o, s, role); };
    SetWidget(view_);
  }
  // Rebuilds everything that depends on the columns. cols_ has to be filled before Reset, because
  // Qt asks for the column count through it, and the widths are set after Reset, when the sections
  // exist.
  void Update() override {
    DataGrid* g = Grid();
    if (!g) return;
    cols_.clear();
    for (int i = 0; i < g->ColumnCount(); ++i)
      if (g->Columns(i).Visible) cols_.push_back(i);
    cache_.clear();
    model_->Reset();
    const GridOptions o = g->Options;
    view_->horizontalHeader()->setVisible(o & dgTitles);
    view_->verticalHeader()->setVisible(o & dgIndicator);
    view_->verticalHeader()->setFixedWidth(14);
    // Qt's table has one switch for all its lines, so either option turns on both directions.
    view_->setShowGrid((o & (dgColLines | dgRowLines)) != 0);
    for (size_t i = 0; i < cols_.size(); ++i) view_->setColumnWidth(static_cast<int>(i), g->Columns(cols_[i]).Width);
    UpdateCommon(QPalette::Base, QPalette::Text);
    // A font 15 pixels high gives rows of 20 and a title row of 22.
    const int row_h = view_->fontMetrics().height() + 5;
    view_->verticalHeader()->setDefaultSectionSize(row_h);
    view_->horizontalHeader()->setFixedHeight(row_h + 2);
    // The default state has row and column -2, which match no real position, so the call below
    // repaints and scrolls to the current row.
    state_ = {};
    UpdateState();
  }
  // Compares what the cells depend on with what was last shown and returns early if nothing
  // differs, which keeps it cheap to call on every refresh. The editor's text is part of the
  // state, so each typed change is repainted.
  void UpdateState() override {
    DataGrid* g = Grid();
    if (!g) return;
    const State now{g->Row(), g->SelectedIndex, g->Focused(), g->Editing(), g->EditorText()};
    if (now == state_) return;
    const bool moved = now.row != state_.row || now.column != state_.column;
    state_ = now;
    // Painting may answer differently for the selected row or a focused grid, so the remembered
    // appearances are dropped before the repaint.
    cache_.clear();
    model_->Repaint();
    const int col = ViewColumn(g->SelectedIndex);
    // Scrolls only when the row or column moved; a change of focus or of the editor's text leaves
    // the user's scroll position alone. The row is checked against the present count.
    if (moved && now.row >= 0 && now.row < model_->rowCount({})) {
      // A hidden selected column has no view column and gives -1; the first column stands in for
      // it.
      const QModelIndex at = model_->index(now.row, std::max(col, 0));
      // NoUpdate moves the current index without selecting anything, as the selection's colours
      // come from the model's painting.
      view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
      view_->scrollTo(at);
    }
  }
  // Finds the part that was hit now, while the widgets still match the position, and hands the
  // model's reaction to the host as one input. The actions hold a Ref and test it when they run.
  // Buttons other than the left one are answered with true and cause no action.
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (e.button() != Qt::LeftButton) return true;
    DataGrid* g = Grid();
    if (!g) return true;
    Ref<DataGrid> grid(g);
    QHeaderView* titles = view_->horizontalHeader();
    QHeaderView* indicator = view_->verticalHeader();
    const QPoint pos = e.position().toPoint();
    std::function<void()> act;
    if (Inside(at, titles)) {
      const int section = titles->logicalIndexAt(pos);
      // Past the last title logicalIndexAt gives -1, and the column stays -1 so that the action
      // does nothing.
      const int column = section >= 0 && section < static_cast<int>(cols_.size()) ? cols_[static_cast<size_t>(section)] : -1;
      act = [grid, column] {
        if (grid && column >= 0) grid->UserTitleClick(column);
      };
    } else if (Inside(at, indicator)) {
      const int row = indicator->logicalIndexAt(pos);
      act = [grid, row] {
        // A click on the indicator changes the row only; the column is whichever is selected when
        // the action runs.
        if (grid && row >= 0) grid->UserCellClick(row, grid->SelectedIndex);
      };
    } else {
      // indexAt expects viewport coordinates, so a position from another widget is converted
      // first.
      const QModelIndex index = view_->indexAt(at == view_->viewport() ? pos : view_->viewport()->mapFrom(at, pos));
      const ShiftState shift = ShiftOf(e.modifiers());
      const int row = index.isValid() ? index.row() : -1;
      const int column = index.isValid() ? cols_[static_cast<size_t>(index.column())] : -1;
      act = [grid, row, column, shift] {
        if (!grid) return;
        // A press on the empty area beside or below the cells has no row and counts as a plain
        // click on the grid.
        if (row >= 0)
          grid->UserCellClick(row, column, shift);
        else
          grid->UserClick();
      };
    }
    Host().Input(act);
    return true;
  }
  bool MouseDoubleClick(QWidget* at, QMouseEvent& e) override {
    // Titles react to single presses only; double clicks elsewhere go the base class's way.
    if (Inside(at, view_->horizontalHeader())) return true;
    return Mirror::MouseDoubleClick(at, e);
  }
  Size Natural() const override { return Size{320, 120}; }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  struct State {
    // -2 keeps a fresh state apart from -1, the usual answer for no row.
    int row = -2;
    int column = -2;
    bool focused = false;
    bool editing = false;
    std::string editor;
    friend bool operator==(const State&, const State&) = default;
  };
  DataGrid* Grid() const { return dynamic_cast<DataGrid*>(GetControl()); }
  // The reverse of cols_: with cols_ holding 0 and 2, column 2 gives 1 and the hidden column 1
  // gives -1.
  int ViewColumn(int column) const {
    for (size_t i = 0; i < cols_.size(); ++i)
      if (cols_[i] == column) return static_cast<int>(i);
    return -1;
  }
  // Qt asks for text, background and foreground separately, so the answer is kept and the drawing
  // handlers run once per cell until the cache is cleared. A cell whose handler failed is kept
  // blank in the same way. The returned reference stays valid until Update or UpdateState clears
  // the map.
  const CellAppearance& Appearance(int row, int column) const {
    auto key = std::make_pair(row, column);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    CellAppearance a;
    DataGrid* g = Grid();
    // Painting runs the system's drawing handlers; a failing one leaves
    // the cell blank rather than breaking the paint.
    try {
      if (g && g->Source() && row < g->Source()->RowCount()) a = g->DrawCell(row, column);
    } catch (...) {
    }
    return cache_.emplace(key, std::move(a)).first->second;
  }
  QVariant Cell(int row, int view_column, int role) const {
    DataGrid* g = Grid();
    if (!g || view_column < 0 || view_column >= static_cast<int>(cols_.size())) return {};
    const int column = cols_[static_cast<size_t>(view_column)];
    switch (role) {
      case Qt::DisplayRole: {
        // The cell being edited shows the editor's text straight from the grid, past the cache.
        if (g->Editing() && row == g->Row() && column == g->SelectedIndex) return ToQString(g->EditorText());
        return ToQString(Appearance(row, column).text);
      }
      case Qt::BackgroundRole:
        return QBrush(ToQColor(Appearance(row, column).brush_color, QApplication::palette(), QPalette::Base));
      case Qt::ForegroundRole:
        return QBrush(ToQColor(Appearance(row, column).font_color, QApplication::palette(), QPalette::Text));
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(ToQtAlignment(g->Columns(column).Alignment) | Qt::AlignVCenter);
      default: return {};
    }
  }
  QVariant Header(Qt::Orientation o, int section, int role) const {
    DataGrid* g = Grid();
    if (!g || role != Qt::DisplayRole) return {};
    // Marks the current row in the indicator; the other rows get an empty string, since a null
    // answer would make Qt show nothing of its own either way but leave the type unclear.
    if (o == Qt::Vertical) return section == g->Row() ? QString::fromUtf8("\u25B6") : QString();
    if (section < 0 || section >= static_cast<int>(cols_.size())) return {};
    GridColumn& c = g->Columns(cols_[static_cast<size_t>(section)]);
    return ToQString(c.TitleCaption().empty() ? c.FieldName() : c.TitleCaption());
  }

  QTableView* view_ = nullptr;
  CellModel* model_ = nullptr;
  std::vector<int> cols_;
  // Keyed by row and model column, not view column. It is mutable because Qt reads cells through
  // const methods.
  mutable std::map<std::pair<int, int>, CellAppearance> cache_;
  State state_;
};

// --- grid control and table view ------------------------------------------------

class FooterWidget : public QWidget {
 public:
  using QWidget::QWidget;
  QHeaderView* header = nullptr;
  // One entry per section, empty where a column has no summary, so that index and section number
  // agree.
  std::vector<QString> texts;
  int indent = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, 0, width(), 0);
    if (!header) return;
    for (size_t i = 0; i < texts.size(); ++i) {
      const int s = static_cast<int>(i);
      // The header's viewport position already takes scrolling into account, so the footer moves
      // along with the columns.
      const int x = indent + header->sectionViewportPosition(s);
      // A section at 100 that is 80 wide gives a box from 101 with width 78, leaving a pixel free
      // on each side.
      const QRect cell(x + 1, 2, header->sectionSize(s) - 2, height() - 4);
      if (texts[i].isEmpty()) continue;
      p.setPen(palette().color(QPalette::Mid));
      p.drawRect(cell.adjusted(0, 0, -1, -1));
      p.setPen(palette().color(QPalette::ButtonText));
      p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, texts[i]);
    }
  }
};

// The bands of a banded view, each over the columns it holds.
class BandWidget : public QWidget {
 public:
  using QWidget::QWidget;
  QHeaderView* header = nullptr;
  struct Band {
    QString caption;
    // Both ends are included and are positions among the visible columns. The band is drawn over
    // everything between them.
    int first, last;  // sections
  };
  std::vector<Band> bands;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (!header) return;
    for (const Band& b : bands) {
      const int x = header->sectionViewportPosition(b.first);
      // With sections at 100 and 180, the second 60 wide, the end is 240 and the box is 139 wide,
      // a pixel short of the next band.
      const int end = header->sectionViewportPosition(b.last) + header->sectionSize(b.last);
      const QRect cell(x, 0, end - x - 1, height() - 1);
      p.setPen(palette().color(QPalette::Mid));
      p.drawRect(cell);
      p.setPen(palette().color(QPalette::ButtonText));
      p.drawText(cell, Qt::AlignCenter, b.caption);
    }
  }
};

class GridControlMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    box_ = new QWidget(parent);
    auto* lay = new QVBoxLayout(box_);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    group_box_ = new QLabel(box_);
    group_box_->setObjectName("group_by_box");
    group_box_->setContentsMargins(6, 4, 6, 4);
    group_box_->setAutoFillBackground(true);
    view_ = MakeTable(box_, &model_);
    view_->verticalHeader()->hide();
    model_->rows = [this] { return static_cast<int>(rows_.size()); };
    model_->columns = [this] { return static_cast<int>(cols_.size()); };
    model_->cell = [this](int r, int c, int role) { return Cell(r, c, role); };
    model_->header = [this](Qt::Orientation o, int s, int role) { return Header(o, s, role); };
    bands_ = new BandWidget(box_);
    bands_->setObjectName("bands");
    bands_->header = view_->horizontalHeader();
    // A child of the viewport and outside the layout, so the message floats over the empty table.
    empty_ = new QLabel(view_->viewport());
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    footer_ = new FooterWidget(box_);
    footer_->setObjectName("footer");
    footer_->header = view_->horizontalHeader();
    lay->addWidget(group_box_);
    lay->addWidget(bands_);
    lay->addWidget(view_, 1);
    lay->addWidget(footer_);
    auto repaint_footer = [this] {
      footer_->update();
      bands_->update();
    };
    // Footer and bands read the header's positions while painting, and Qt does not repaint them
    // when a column is resized or the table scrolls.
    QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionResized, footer_, repaint_footer);
    QObject::connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, repaint_footer);
    SetWidget(box_);
  }
  // Takes a fresh copy of the view's rows and visible columns, then rebuilds table, group box,
  // bands and footer from it. Without a view the lists stay empty and the extra parts are hidden.
  // The copy must be complete before Reset, since Qt reads its counts from it.
  void Update() override {
    TableView* v = View();
    rows_.clear();
    cols_.clear();
    if (v) {
      rows_ = v->Rows();
      for (TableViewColumn* c : v->VisibleColumns()) cols_.emplace_back(c);
    }
    model_->Reset();
    // Spans belong to row numbers, so those of the old rows have to go before the new group rows
    // get theirs. With a single column there is nothing to join.
    view_->clearSpans();
    for (size_t r = 0; r < rows_.size(); ++r)
      if (rows_[r].group && cols_.size() > 1) view_->setSpan(static_cast<int>(r), 0, 1, static_cast<int>(cols_.size()));
    for (size_t i = 0; i < cols_.size(); ++i)
      if (cols_[i]) view_->setColumnWidth(static_cast<int>(i), cols_[i]->Width);
    UpdateCommon(QPalette::Base, QPalette::Text);
    const int row_h = view_->fontMetrics().height() + 5;
    view_->verticalHeader()->setDefaultSectionSize(row_h);
    view_->horizontalHeader()->setFixedHeight(row_h + 2);

    // The group-by box names the grouping columns, or says how to group.
    QStringList groups;
    if (v)
      for (int i = 0; i < v->ColumnCount(); ++i)
        if (v->Columns(i)->GroupIndex >= 0) groups << ToQString(v->Columns(i)->Caption);
    group_box_->setVisible(v && v->ShowGroupByBox);
    group_box_->setText(groups.isEmpty() ? ToQString(GridText(grid_text::kGroupByBox)) : groups.join("  \u203A  "));
    QPalette gp = group_box_->palette();
    gp.setColor(QPalette::Window, QApplication::palette().color(QPalette::Mid));
    gp.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::BrightText));
    group_box_->setPalette(gp);

    bands_->bands.clear();
    if (auto* banded = dynamic_cast<BandedTableView*>(v)) {
      for (int b = 0; b < banded->BandCount(); ++b) {
        int first = -1, last = -1;
        for (size_t i = 0; i < cols_.size(); ++i) {
          // Band numbers out of range go to the nearest band: with three bands, -1 counts as 0 and
          // 7 as 2. Without bands the loop does not run, so clamp never sees an upper bound of -1.
          if (!cols_[i] || std::clamp(cols_[i]->BandIndex(), 0, banded->BandCount() - 1) != b) continue;
          if (first < 0) first = static_cast<int>(i);
          last = static_cast<int>(i);
        }
        // A band without visible columns has no place over the header and is left out.
        if (first >= 0) bands_->bands.push_back({ToQString(banded->Bands(b).caption), first, last});
      }
    }
    bands_->setVisible(!bands_->bands.empty());
    bands_->setFixedHeight(row_h + 2);
    bands_->update();

    empty_->setText(ToQString(GridText(grid_text::kNoData)));
    empty_->setVisible(rows_.empty());
    empty_->setGeometry(0, 8, std::max(view_->viewport()->width(), 200), empty_->sizeHint().height());

    footer_->setVisible(v && v->ShowFooter);
    footer_->setFixedHeight(row_h + 4);
    footer_->texts.clear();
    // Columns without a summary still add an empty text, which keeps the later ones under their
    // own sections.
    for (const Ref<TableViewColumn>& c : cols_)
      footer_->texts.push_back(c && v && c->FooterKind != SummaryKind::None ? ToQString(v->FooterText(*c)) : QString());
    footer_->update();
    // Row -2 matches no row, so UpdateState repaints and scrolls to the focused row even if it is
    // the same as before.
    state_ = {-2, false};
    UpdateState();
  }
  void UpdateState() override {
    TableView* v = View();
    auto* g = dynamic_cast<GridControl*>(GetControl());
    if (!v || !g) return;
    const std::pair<int, bool> now{v->FocusedRowIndex(), g->Focused()};
    if (now == state_) return;
    const bool moved = now.first != state_.first;
    state_ = now;
    model_->Repaint();
    // The focused row counts group rows as well, as it is a position in rows_. Scrolling happens
    // only after a move, so a change of focus does not jump back to it.
    if (moved && now.first >= 0 && now.first < static_cast<int>(rows_.size())) {
      const QModelIndex at = model_->index(now.first, 0);
      view_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
      view_->scrollTo(at);
    }
  }
  // Sorts the press into header, cells or the rest, and passes the view positions among the
  // visible columns, without a translation such as the data grid needs. Rows and columns are read
  // at the time of the press; the view and the control are tested again when the action runs.
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (e.button() != Qt::LeftButton) return true;
    Ref<TableView> view(View());
    Ref<Control> self(GetControl());
    const QPoint pos = e.position().toPoint();
    const ShiftState shift = ShiftOf(e.modifiers());
    std::function<void()> act;
    if (Inside(at, view_->horizontalHeader())) {
      const int section = view_->horizontalHeader()->logicalIndexAt(pos);
      act = [view, section, shift] {
        if (view && section >= 0) view->UserHeaderClick(section, shift);
      };
    } else if (Inside(at, view_->viewport())) {
      const QModelIndex index = view_->indexAt(at == view_->viewport() ? pos : view_->viewport()->mapFrom(at, pos));
      const int row = index.isValid() ? index.row() : -1;
      const int column = index.isValid() ? index.column() : -1;
      // The row test comes first because it guards both lookups: a valid index has a row and a
      // column, an invalid one has -1 for both. Group rows have no tick box, even over a check box
      // column.
      const bool tick = row >= 0 && !rows_[static_cast<size_t>(row)].group && cols_[static_cast<size_t>(column)] &&
                        cols_[static_cast<size_t>(column)]->CheckBox;
      act = [view, self, row, column, tick] {
        if (!view) return;
        if (tick)
          view->UserTickClick(row, column);
        else if (row >= 0)
          view->UserRowClick(row, column);
        else if (self)
          self->UserClick();
      };
    } else {
      // The group box, the bands and the footer have no action of their own and count as a click
      // on the control.
      act = [self] {
        if (self) self->UserClick();
      };
    }
    Host().Input(act);
    return true;
  }
  bool MouseDoubleClick(QWidget* at, QMouseEvent& e) override {
    // Only a left double click on a row means something; on the header or the empty area it ends
    // here.
    if (e.button() != Qt::LeftButton || !Inside(at, view_->viewport())) return true;
    const QPoint pos = e.position().toPoint();
    const QModelIndex index = view_->indexAt(at == view_->viewport() ? pos : view_->viewport()->mapFrom(at, pos));
    if (!index.isValid()) return true;
    Ref<TableView> view(View());
    const int row = index.row();
    Host().Input([view, row] {
      if (view) view->UserRowDblClick(row);
    });
    return true;
  }
  Size Natural() const override { return Size{250, 200}; }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  TableView* View() const {
    auto* g = dynamic_cast<GridControl*>(GetControl());
    return g ? g->View() : nullptr;
  }
  // Answers for group rows first, then for records. rows_ and cols_ are the copies from the last
  // Update, so the indexes are checked against them and not against the view.
  QVariant Cell(int row, int column, int role) const {
    TableView* v = View();
    auto* g = dynamic_cast<GridControl*>(GetControl());
    if (!v || !g || row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 ||
        column >= static_cast<int>(cols_.size()))
      return {};
    const ViewRow& r = rows_[static_cast<size_t>(row)];
    TableViewColumn* c = cols_[static_cast<size_t>(column)].get();
    const bool focused_row = row == v->FocusedRowIndex();
    if (r.group) {
      switch (role) {
        case Qt::DisplayRole: {
          // The group row's first cell spans the whole width, so the others have no text.
          if (column != 0) return {};
          // An open group at level 1 with caption City, value Rome and 3 records reads "    ▾
          // City: Rome (3)", indented by four spaces per level.
          const QString caption = r.column ? ToQString(r.column->Caption) : QString();
          return QString(r.level * 4, ' ') + (r.expanded ? QString::fromUtf8("\u25BE ") : QString::fromUtf8("\u25B8 ")) +
                 caption + ": " + ToQString(r.value.AsString()) + QString(" (%1)").arg(r.records);
        }
        case Qt::BackgroundRole:
          return QBrush(focused_row && g->Focused() ? QApplication::palette().color(QPalette::Highlight)
                                                    : QApplication::palette().color(QPalette::Button));
        case Qt::ForegroundRole:
          return QBrush(QApplication::palette().color(focused_row && g->Focused() ? QPalette::HighlightedText
                                                                                  : QPalette::ButtonText));
        default: return {};
      }
    }
    if (!c) return {};
    CellStyle style;
    try {
      // Asked again for each role, without a cache. If painting throws, the style keeps the values
      // it had and the table goes on drawing.
      style = v->DrawCell(r.record, *c);
    } catch (...) {
    }
    // The focused row shows as selected unless painting chose its colours.
    const bool plain = style.brush_color == colors::Window && style.font_color == colors::WindowText;
    const QPalette pal = QApplication::palette();
    switch (role) {
      // A check box column shows its box alone, so its text is withheld.
      case Qt::DisplayRole: return c->CheckBox ? QVariant() : QVariant(ToQString(style.text));
      case Qt::CheckStateRole: {
        if (!c->CheckBox || !v->Source()) return {};
        rtl::Variant value;
        try {
          // If the read fails, the value stays empty and IsChecked decides what that means.
          value = v->Source()->Value(r.record, c->FieldName());
        } catch (...) {
        }
        return c->IsChecked(value) ? Qt::Checked : Qt::Unchecked;
      }
      case Qt::BackgroundRole:
        if (focused_row && plain)
          return QBrush(g->Focused() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Midlight));
        return QBrush(ToQColor(style.brush_color, pal, QPalette::Base));
      case Qt::ForegroundRole:
        if (focused_row && plain && g->Focused()) return QBrush(pal.color(QPalette::HighlightedText));
        return QBrush(ToQColor(style.font_color, pal, QPalette::Text));
      case Qt::FontRole: {
        if (!style.bold) return {};
        // Starts from the table's own font, so bold cells keep its family and size.
        QFont f = view_->font();
        f.setBold(true);
        return f;
      }
      default: return {};
    }
  }
  // Row headers are hidden, so only horizontal captions are answered. A sorted column gets an
  // arrow after its caption, up for ascending and down for descending.
  QVariant Header(Qt::Orientation o, int section, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= static_cast<int>(cols_.size()))
      return {};
    TableViewColumn* c = cols_[static_cast<size_t>(section)].get();
    if (!c) return {};
    QString text = ToQString(c->Caption);
    if (c->SortOrder == SortOrder::Ascending) text += QString::fromUtf8(" \u25B2");
    if (c->SortOrder == SortOrder::Descending) text += QString::fromUtf8(" \u25BC");
    return text;
  }

  QWidget* box_ = nullptr;
  QLabel* group_box_ = nullptr;
  QTableView* view_ = nullptr;
  CellModel* model_ = nullptr;
  QLabel* empty_ = nullptr;
  BandWidget* bands_ = nullptr;
  FooterWidget* footer_ = nullptr;
  // Qt's callbacks read these two lists, so any change to them must be followed by the model's
  // Reset.
  std::vector<ViewRow> rows_;
  std::vector<Ref<TableViewColumn>> cols_;
  std::pair<int, bool> state_{-2, false};
};

}  // namespace

// Tests the data grid first, then the grid control; whatever is neither goes to
// MakeCtrlGridMirror, whose answer is returned as it is.
std::unique_ptr<Mirror> MakeGridMirror(Control& c) {
  if (dynamic_cast<DataGrid*>(&c)) return std::make_unique<DataGridMirror>(c);
  if (dynamic_cast<GridControl*>(&c)) return std::make_unique<GridControlMirror>(c);
  return MakeCtrlGridMirror(c);
}

}  // namespace ui::qt
