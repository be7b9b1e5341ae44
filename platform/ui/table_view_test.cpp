/*
 * Exercises the table views on a shown form with a grid and a four-record memory source. The
 * fixture builds them anew for each test and turns Rows() into short texts, so that order,
 * grouping and expansion can be compared as lists. Tests act through the User calls and form keys,
 * then check the rows, the source's values and posts, and the order of the handlers' calls.
 */
#include "platform/ui/table_view.h"

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

class TableViewTest : public testing::UiTest {
 protected:
  void SetUp() override {
    const struct {
      int pallet;
      const char* produto;
      double peso;
      int marcado;
    } data[] = {{3, "costela", 20.5, 0}, {1, "Picanha", 10, 1}, {2, "acém", 7.25, 0}, {1, "Alcatra", 12, 0}};
    // Records are numbered in this order: 0 costela, 1 Picanha, 2 acém, 3 Alcatra. Two share
    // pallet 1, which gives the grouping test a group of two.
    for (const auto& d : data)
      rows.AddRow({rtl::Variant(d.pallet), rtl::Variant(d.produto), rtl::Variant(d.peso), rtl::Variant(d.marcado)});
    form = Create<Form>(&app);
    form->SetName("F_View");
    // Gives the focus somewhere to be other than the grid.
    before = New<Edit>(form, "E_Before", form);
    grid = New<GridControl>(form, "cxGrid1", form);
    view = New<TableView>(form, "cxGridTV");
    grid->SetView(view);
    view->SetSource(&rows);
    pallet = AddColumn("cxGridTVPallet", "PALLET", "Pallet");
    produto = AddColumn("cxGridTVProduto", "PRODUTO", "Produto");
    peso = AddColumn("cxGridTVPeso", "PESO", "Peso");
    marcado = AddColumn("cxGridTVMarcado", "MARCADO", "");
    marcado->CheckBox = true;
    // The field holds integers, so the Boolean defaults are replaced and a click writes 1 or 0.
    marcado->CheckedValue = rtl::Variant(1);
    marcado->UncheckedValue = rtl::Variant(0);
    form->Show();
  }
  TableViewColumn* AddColumn(const char* name, const char* field, const char* caption) {
    auto* c = New<TableViewColumn>(form, name);
    c->FieldName = field;
    c->Caption = caption;
    c->SetView(view);
    return c;
  }
  // Renders each shown row, indented two spaces per level. "[1 (2)+]" is a collapsed group of
  // value 1 with two records, and "-" marks an expanded one; data rows show their PRODUTO.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const ViewRow& r : view->Rows()) {
      if (r.group)
        out.push_back(std::string(static_cast<size_t>(r.level) * 2, ' ') + "[" + r.value.AsString() + " (" +
                      std::to_string(r.records) + ")" + (r.expanded ? "-" : "+") + "]");
      else
        out.push_back(std::string(static_cast<size_t>(r.level) * 2, ' ') + rows.Value(r.record, "PRODUTO").AsString());
    }
    return out;
  }

  MemoryRowSource rows{{"PALLET", "PRODUTO", "PESO", "MARCADO"}};
  Form* form;
  Edit* before;
  GridControl* grid;
  TableView* view;
  TableViewColumn *pallet, *produto, *peso, *marcado;
};

TEST_F(TableViewTest, HeaderClicksSortAndTellTheHandlerFirst) {
  std::vector<std::string> log;
  // Logs the order as it stands during the call, which shows that the handler runs before the sort
  // changes.
  view->OnColumnHeaderClick = [&](TableView*, TableViewColumn* c) {
    log.push_back(c->FieldName() + (c->SortOrder == SortOrder::Ascending ? " was asc" : " was not asc"));
  };
  EXPECT_EQ(Shown(), (std::vector<std::string>{"costela", "Picanha", "acém", "Alcatra"}));
  view->UserHeaderClick(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"acém", "Alcatra", "costela", "Picanha"}));  // case ignored
  view->UserHeaderClick(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Picanha", "costela", "Alcatra", "acém"}));
  view->UserHeaderClick(0);  // another column replaces the order
  EXPECT_EQ(produto->SortOrder, SortOrder::None);
  // Picanha precedes Alcatra within pallet 1 because the product order is gone and ties keep the
  // source's order, record 1 before 3.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Picanha", "Alcatra", "acém", "costela"}));
  view->UserHeaderClick(2, ssShift);  // Shift adds a second key
  // Weights 10 and 12 leave pallet 1 as it was, so it is the SortIndex below that proves the
  // second key.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Picanha", "Alcatra", "acém", "costela"}));
  EXPECT_EQ(peso->SortIndex, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"PRODUTO was not asc", "PRODUTO was asc", "PALLET was not asc",
                                           "PESO was not asc"}));
  EXPECT_TRUE(grid->Focused());
  view->ColumnSorting = false;
  view->UserHeaderClick(1);
  EXPECT_EQ(produto->SortOrder, SortOrder::None);
}

TEST_F(TableViewTest, GroupedRowsStartCollapsedAndExpandAll) {
  pallet->GroupIndex = 0;
  produto->SortOrder = SortOrder::Ascending;
  EXPECT_EQ(Shown(), (std::vector<std::string>{"[1 (2)+]", "[2 (1)+]", "[3 (1)+]"}));
  view->ExpandAll();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"[1 (2)-]", "  Alcatra", "  Picanha", "[2 (1)-]", "  acém", "[3 (1)-]",
                                               "  costela"}));
  // Row 3 is the group of pallet 2; closing it hides acém, and seven rows become six.
  view->SetExpanded(3, false);
  EXPECT_EQ(Shown().size(), 6u);
  view->CollapseAll();
  view->UserRowDblClick(0);  // a double click opens a group
  EXPECT_EQ(Shown(), (std::vector<std::string>{"[1 (2)-]", "  Alcatra", "  Picanha", "[2 (1)+]", "[3 (1)+]"}));
  // Products are sorted within the group, so its first record is Alcatra, number 3, not the
  // earlier Picanha.
  EXPECT_EQ(view->FocusedRecordIndex(), 3);  // the group's first record
}

TEST_F(TableViewTest, FooterSummariesUseTheirDisplayFormat) {
  struct Row {
    SummaryKind kind;
    const char* format;
    const char* expected;
  };
  // The weights 20.5, 10, 7.25 and 12 add up to 49.75; divided by 4 that is 12.4375, shown as
  // 12,44. The greatest, 20.5, rounds to 21 under the picture "0".
  const Row cases[] = {
      {SummaryKind::Count, "0 registros", "4 registros"},
      {SummaryKind::Sum, "#,##0.000", "49,750"},
      {SummaryKind::Average, "0.00", "12,44"},
      {SummaryKind::Min, "", "7,25"},
      {SummaryKind::Max, "0", "21"},
      {SummaryKind::None, "0", ""},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.expected);
    peso->FooterKind = c.kind;
    peso->FooterFormat = c.format;
    EXPECT_EQ(view->FooterText(*peso), c.expected);
  }
  rows.SetValue(0, "PESO", rtl::Variant::Null());
  peso->FooterKind = SummaryKind::Count;
  peso->FooterFormat = "";
  EXPECT_EQ(view->FooterText(*peso), "3");  // nulls are not counted
}

TEST_F(TableViewTest, TickColumnWritesTheOtherValueAndPostsAtOnce) {
  marcado->ImmediatePost = true;
  // Nothing is sorted, so row and record numbers agree; visible column 3 is MARCADO.
  EXPECT_TRUE(view->UserTickClick(0, 3));
  EXPECT_EQ(rows.Value(0, "MARCADO").AsInteger(), 1);
  EXPECT_EQ(rows.PostCount(), 1);
  view->UserTickClick(1, 3);
  EXPECT_EQ(rows.Value(1, "MARCADO").AsInteger(), 0);
  // Refused before the focus moves, so record 1 stays focused for the Space key that follows.
  EXPECT_FALSE(view->UserTickClick(0, 1));  // not a tick column
  form->UserKey(VK_SPACE);                 // Space on the focused row
  EXPECT_EQ(rows.Value(1, "MARCADO").AsInteger(), 1);
  marcado->ImmediatePost = false;
  view->Editing = false;
  view->UserTickClick(2, 3);
  EXPECT_EQ(rows.Value(2, "MARCADO").AsInteger(), 0);
  // Two clicks and the Space key posted; the click on the read-only view wrote and posted nothing.
  EXPECT_EQ(rows.PostCount(), 3);
}

TEST_F(TableViewTest, FocusedRecordFollowsClicksAndKeysAndUpdatesWaitForEndUpdate) {
  std::vector<std::string> changes;
  view->OnFocusedRecordChanged = [&](TableView*, int from, int to) {
    changes.push_back(std::to_string(from) + ">" + std::to_string(to));
  };
  produto->SortOrder = SortOrder::Ascending;  // rows shown: acém(2) Alcatra(3) costela(0) Picanha(1)
  // Row 1 is record 3, and the two Down keys go on to records 0 and 1, which gives the first three
  // changes expected below.
  view->UserRowClick(1);
  form->UserKey(VK_DOWN);
  form->UserKey(VK_DOWN);
  EXPECT_EQ(view->FocusedRecordIndex(), 1);
  EXPECT_EQ(view->FocusedRowIndex(), 3);
  int notices = 0;
  const int listener = view->AddChangeListener([&](Component&, std::string_view) { ++notices; });
  // During the hold the focus goes from 1 to 2 to 0, and only "1>0" is reported at the end.
  view->BeginUpdate();
  view->SetFocusedRecordIndex(2);
  view->SetFocusedRecordIndex(0);
  peso->SortOrder = SortOrder::Descending;
  EXPECT_EQ(notices, 0);
  view->EndUpdate();
  EXPECT_EQ(changes, (std::vector<std::string>{"0>3", "3>0", "0>1", "1>0"}));
  EXPECT_GT(notices, 0);
  view->RemoveChangeListener(listener);
}

TEST_F(TableViewTest, ClicksNeedTheGridToTakeTheFocus) {
  before->SetFocus();
  // Aborting the exit step keeps the focus in the edit. The click still returns true, as it was
  // dispatched, but the focused record stays at 0.
  before->OnExit = [](Component*) { rtl::Abort(); };
  EXPECT_TRUE(view->UserRowClick(2));
  EXPECT_TRUE(before->Focused());
  EXPECT_EQ(view->FocusedRecordIndex(), 0);
  // A disabled grid makes Run refuse the click outright, hence false.
  grid->Enabled = false;
  EXPECT_FALSE(view->UserRowClick(2));
}

TEST_F(TableViewTest, BandedViewShowsColumnsByBand) {
  auto* banded = New<BandedTableView>(form, "cxGridBandTV");
  banded->SetSource(&rows);
  banded->AddBand("Produto");
  banded->AddBand("Pesagem");
  auto add = [&](const char* name, const char* field, int band) {
    auto* c = New<TableViewColumn>(form, name);
    c->FieldName = field;
    c->BandIndex = band;
    c->SetView(banded);
    return c;
  };
  // Attached out of band order, so the list below shows that bands come first and the attached
  // order counts only within a band.
  add("B_Peso", "PESO", 1);
  add("B_Produto", "PRODUTO", 0);
  add("B_Pallet", "PALLET", 1);
  auto names = [&] {
    std::vector<std::string> out;
    for (TableViewColumn* c : banded->VisibleColumns()) out.push_back(c->FieldName());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"PRODUTO", "PESO", "PALLET"}));
  banded->SetBandVisible(0, false);
  EXPECT_EQ(names(), (std::vector<std::string>{"PESO", "PALLET"}));
  form->FindComponent("B_Peso")->Free();  // a freed column leaves its view
  EXPECT_EQ(names(), (std::vector<std::string>{"PALLET"}));
}

}  // namespace
}  // namespace ui
