/*
 * Drives DBGrid and the dataset-bound table views as an operator would, over one in-memory list of
 * four receptions, then checks what reached the dataset. The fixture wires the list through a data
 * source to controls on a form; a test sets options and handlers, runs a script while the form is
 * modal, and inspects the list during and after it. Rows and columns count from 0 here, while
 * RecNo and ID_RECEPCAO count from 1.
 */
#include "platform/ui/db_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/db_test_support.h"

namespace ui {
namespace {

using data::DataSetState;
using data::FieldType;
using rtl::Variant;

// A reception list as the list windows show it.
class DataGridTest : public testing::UiTest {
 protected:
  // Records 1 and 4 have no closing date, and of the closed ones just record 2 is printed, so the
  // drawing tests meet all the colours. AfterScroll is attached after the load, so scrolls counts
  // from the finished list onwards.
  void SetUp() override {
    const Variant closed(rtl::EncodeDateTime(2024, 3, 1, 17, 30, 0));
    testing::Load(list,
                  {{"ID_RECEPCAO", FieldType::Integer},
                   {"SITUACAO", FieldType::String, 20},
                   {"DATA_ENCERRAMENTO", FieldType::DateTime},
                   {"IMPRESSO", FieldType::Integer},
                   {"PESO", FieldType::Float}},
                  {{Variant(1), Variant("Aberta"), Variant::Null(), Variant(0), Variant(10.5)},
                   {Variant(2), Variant("Encerrada"), closed, Variant(1), Variant(20.0)},
                   {Variant(3), Variant("Encerrada"), closed, Variant(0), Variant::Null()},
                   {Variant(4), Variant("Aberta"), Variant::Null(), Variant(0), Variant(1.25)}});
    list.AfterScroll = [this](data::DataSet&) { ++scrolls; };
    source.SetDataSet(&list);
    form = Create<testing::TF_DataForm>(&app, "F_Lista");
    busca = New<Edit>(form, "E_Busca", form);
    grid = New<DBGrid>(form, "DBGrid1", form);
    grid->AddColumn("ID_RECEPCAO", "Código");
    grid->AddColumn("SITUACAO", "Situação", 120);
    grid->AddColumn("PESO", "Peso");
    grid->SetDataSource(&source);
  }

  void TearDown() override { testing::FreeForms(app); }

  // Runs the form modally with the script, which closes it at the end.
  void Run(std::function<void(Operator&)> script) { testing::RunModal(driver, *form, std::move(script)); }
  std::string Situacao() const { return list.FieldByName("SITUACAO").AsString(); }

  data::MemDataSet list;
  data::DataSource source;
  testing::TF_DataForm* form;
  Edit* busca;
  DBGrid* grid;
  int scrolls = 0;
};

// Text typed after the first Enter goes into column 1, and the second Enter takes it to the field
// on leaving that column. The wrap from column 2 to 0 keeps the row, so the record stays in edit
// until Down moves off it.
TEST_F(DataGridTest, EnterMovesToTheNextColumnAndWrapsAndATypedCellReachesItsField) {
  Run([&](Operator& op) {
    op.Focus("DBGrid1");
    std::vector<int> columns;
    for (int i = 0; i < 4; ++i) {
      op.Press(VK_RETURN);
      columns.push_back(grid->SelectedIndex);
      if (i == 0) op.Type("Fechada");  // into "Situação"
    }
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(grid->Row(), 0) << "Enter stays on the row";
    EXPECT_EQ(list.State(), DataSetState::Edit);
    EXPECT_EQ(Situacao(), "Fechada") << "written as the column was left";
    op.Press(VK_DOWN);
    EXPECT_EQ(list.State(), DataSetState::Browse) << "the move posted it";
    EXPECT_EQ(list.RecNo(), 2);
    EXPECT_EQ(grid->DrawCell(0, 1).text, "Fechada");
  });
}

// Tries six refusals, one at a time, on the cell of record 2 that holds "Encerrada". The editor
// must stay closed, the dataset browsing and the value unchanged.
TEST_F(DataGridTest, AReadOnlyGridRefusesEdits) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"read-only grid", [&] { grid->ReadOnly = true; }, [&] { grid->ReadOnly = false; }},
      {"read-only column", [&] { grid->Columns(1).ReadOnly = true; }, [&] { grid->Columns(1).ReadOnly = false; }},
      {"no editing", [&] { grid->Options = grid->Options & ~dgEditing; },
       [&] { grid->Options = grid->Options | dgEditing; }},
      {"read-only field", [&] { list.FieldByName("SITUACAO").SetReadOnly(true); },
       [&] { list.FieldByName("SITUACAO").SetReadOnly(false); }},
      {"read-only dataset", [&] { list.ReadOnly = true; }, [&] { list.ReadOnly = false; }},
      {"AutoEdit off", [&] { source.AutoEdit = false; }, [&] { source.AutoEdit = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    Run([&](Operator& op) {
      op.PickCell("DBGrid1", 1, 1);
      op.Type("Fechada");
      EXPECT_FALSE(grid->Editing());
      op.Press(VK_RETURN);
      EXPECT_EQ(list.State(), DataSetState::Browse);
    });
    // Undone before the next case starts; otherwise a later refusal could come from an earlier
    // setting.
    c.undo();
    EXPECT_EQ(Situacao(), "Encerrada");
  }
  // The same grid takes the edit once nothing refuses it.
  Run([&](Operator& op) {
    op.PickCell("DBGrid1", 1, 1);
    op.Type("Fechada");
    EXPECT_TRUE(grid->Editing());
    op.Press(VK_RETURN);
  });
  EXPECT_EQ(Situacao(), "Fechada");
}

// Two of the three clicks are reported: clearing dgTitleClick silences the last. The index is a
// grid column, not a field position, so title 2 gives PESO, the dataset's fifth field.
TEST_F(DataGridTest, ATitleClickReportsTheColumnsField) {
  std::vector<std::string> clicked;
  grid->OnTitleClick = [&](GridColumn& column) { clicked.push_back(grid->FieldOf(column)->FieldName()); };
  Run([&](Operator& op) {
    op.ClickTitle("DBGrid1", 1);
    op.ClickTitle("DBGrid1", 2);
    grid->Options = grid->Options & ~dgTitleClick;
    op.ClickTitle("DBGrid1", 0);
  });
  EXPECT_EQ(clicked, (std::vector<std::string>{"SITUACAO", "PESO"}));
}

TEST_F(DataGridTest, TheDrawCallbackColoursEachRowByItsOwnFields) {
  // The reception list's rule: the focused cell white, closed and printed
  // green, open blue, closed and not printed black.
  grid->OnDrawColumnCell = [&](Component*, const Rect& rect, int col, GridColumn& column, GridDrawState state) {
    // The order of the tests decides the colour. The focused cell comes first because its record,
    // closed and printed, would otherwise turn it green. DrawingField is needed because the list
    // itself stays on record 2 while other rows are painted.
    if ((state & gdSelected) && (state & gdFocused))
      grid->Canvas().font_color = colors::White;
    else if (grid->DrawingField("DATA_ENCERRAMENTO")->IsNull())
      grid->Canvas().font_color = colors::Blue;
    else if (grid->DrawingField("IMPRESSO")->AsInteger() == 1)
      grid->Canvas().font_color = colors::Green;
    else
      grid->Canvas().font_color = colors::Black;
    grid->DefaultDrawColumnCell(rect, col, column, state);
  };
  list.SetRecNo(2);
  // Taken after SetRecNo, so that this deliberate move is not counted against the painting.
  const int scrolled = scrolls;
  struct Row {
    int row, column;
    Color font;
    const char* text;
  };
  const Row rows[] = {
      {0, 1, colors::Blue, "Aberta"},  {1, 1, colors::Green, "Encerrada"},  {2, 1, colors::Black, "Encerrada"},
      {3, 2, colors::Blue, "1,25"},    {1, 0, colors::White, "2"},  // the selected cell of the focused grid
  };
  Run([&](Operator& op) {
    op.Focus("DBGrid1");
    for (const Row& r : rows) {
      SCOPED_TRACE(r.row);
      CellAppearance cell = grid->DrawCell(r.row, r.column);
      EXPECT_EQ(cell.font_color, r.font);
      EXPECT_EQ(cell.text, r.text);
    }
  });
  EXPECT_EQ(scrolls, scrolled) << "painting never moves the dataset";
  EXPECT_EQ(list.FieldByName("ID_RECEPCAO").AsInteger(), 2);
  EXPECT_EQ(grid->DrawingDataSet(), &list) << "outside painting, the dataset itself";
}

// PickRow starts the selection with row 0, the Ctrl clicks add rows 2 and 3, and the last one
// takes row 0 out again. That leaves the records with IDs 3 and 4.
TEST_F(DataGridTest, MultiSelectKeepsTheChosenRowsAsBookmarks) {
  grid->Options = grid->Options | dgMultiSelect;
  Run([&](Operator& op) {
    op.PickRow("DBGrid1", 0);
    grid->UserCellClick(2, 0, ssCtrl);
    grid->UserCellClick(3, 0, ssCtrl);
    grid->UserCellClick(0, 0, ssCtrl);  // off again
  });
  std::vector<int> ids;
  for (data::Bookmark b : grid->SelectedBookmarks()) {
    list.GotoBookmark(b);
    ids.push_back(list.FieldByName("ID_RECEPCAO").AsInteger());
  }
  EXPECT_EQ(ids, (std::vector<int>{3, 4}));
}

// The pick moves the dataset before the double click, so the handler can read the current record:
// row 2 gives ID 3. Afterwards First and Next on the dataset move the grid's row in turn.
TEST_F(DataGridTest, DoubleClickActsOnThePickedRecordAndTheGridFollowsTheDataset) {
  std::vector<int> opened;
  grid->OnDblClick = [&](Component*) { opened.push_back(list.FieldByName("ID_RECEPCAO").AsInteger()); };
  Run([&](Operator& op) {
    op.PickRow("DBGrid1", 2);
    op.DoubleClick("DBGrid1");
  });
  EXPECT_EQ(opened, (std::vector<int>{3}));
  list.First();
  EXPECT_EQ(grid->Row(), 0);
  list.Next();
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_TRUE(grid->SetSelectedField("peso"));
  EXPECT_EQ(grid->SelectedIndex, 2);
  EXPECT_EQ(grid->SelectedDataField(), &list.FieldByName("PESO"));
  EXPECT_FALSE(grid->SetSelectedField("NADA"));
}

// Text still in the cell editor has two ways out. A Post from code collects it before posting,
// while moving the focus away writes it to the field and leaves the record in edit.
TEST_F(DataGridTest, APostByCodeTakesTheCellBeingTypedAndLeavingCancelsAnEmptyInsert) {
  Run([&](Operator& op) {
    op.PickCell("DBGrid1", 0, 1);
    op.Type("Fechada");
    list.Post();  // a save button that never takes the focus
    EXPECT_EQ(Situacao(), "Fechada");
    EXPECT_FALSE(grid->Editing());
    list.Append();
    op.Focus("E_Busca");
    EXPECT_EQ(list.State(), DataSetState::Browse);
    EXPECT_EQ(list.RecordCount(), 4) << "an insert left untouched is cancelled";
    op.PickCell("DBGrid1", 3, 1);
    op.Type("Nova");
    op.Focus("E_Busca");
    EXPECT_EQ(list.State(), DataSetState::Edit) << "leaving writes the cell but posts nothing";
    EXPECT_EQ(Situacao(), "Nova");
  });
}

// Puts a table view on the form that already holds the DBGrid, both on the same source. The base
// SetUp must run first because it fills the list and creates the form. The tests number columns in
// the order they are added here, so IMPRESSO is column 3 for Tick.
class TableViewOverDataTest : public DataGridTest {
 protected:
  void SetUp() override {
    DataGridTest::SetUp();
    control = New<GridControl>(form, "cxGrid1", form);
    view = New<DBTableView>(form, "cxGridTV");
    control->SetView(view);
    view->SetDataSource(&source);
    codigo = AddColumn("cxGridTVCodigo", "ID_RECEPCAO", "Código");
    situacao = AddColumn("cxGridTVSituacao", "SITUACAO", "Situação");
    peso = AddColumn("cxGridTVPeso", "PESO", "Peso");
    impresso = AddColumn("cxGridTVImpresso", "IMPRESSO", "");
    impresso->CheckBox = true;
    impresso->ImmediatePost = true;
    impresso->CheckedValue = Variant(1);
    impresso->UncheckedValue = Variant(0);
  }
  TableViewColumn* AddColumn(const char* name, const char* field, const char* caption) {
    auto* c = New<TableViewColumn>(form, name);
    c->FieldName = field;
    c->Caption = caption;
    c->SetView(view);
    return c;
  }
  std::vector<int> Shown() const {
    std::vector<int> ids;
    for (const ViewRow& r : view->Rows()) ids.push_back(r.record);
    return ids;
  }

  GridControl* control;
  DBTableView* view;
  TableViewColumn* codigo;
  TableViewColumn* situacao;
  TableViewColumn* peso;
  TableViewColumn* impresso;
};

// The null weight adds nothing to 10.5 + 20 + 1.25 = 31.75, yet its record counts. The loop adds
// 1246 records of weight 1, giving 1250 records and 1277.75. Format strings group with a comma and
// mark decimals with a point; the texts show the two swapped.
TEST_F(TableViewOverDataTest, FooterSummariesCountAndSumEveryRecord) {
  codigo->FooterKind = SummaryKind::Count;
  codigo->FooterFormat = "Total:,0";
  peso->FooterKind = SummaryKind::Sum;
  peso->FooterFormat = ",0.000";
  EXPECT_EQ(view->FooterText(*codigo), "Total:4");
  EXPECT_EQ(view->FooterText(*peso), "31,750");
  list.Last();
  list.DisableControls();  // as a loading loop does
  for (int i = 5; i <= 1250; ++i) {
    list.Append();
    list.FieldByName("ID_RECEPCAO").SetAsInteger(i);
    list.FieldByName("PESO").SetAsFloat(1);
    list.Post();
  }
  list.EnableControls();
  EXPECT_EQ(view->FooterText(*codigo), "Total:1.250");
  EXPECT_EQ(view->FooterText(*peso), "1.277,750");
  list.First();
  list.Delete();
  EXPECT_EQ(view->FooterText(*codigo), "Total:1.249");
}

TEST_F(TableViewOverDataTest, AHeaderClickReportsTheColumnAndSortsTheViewOnly) {
  // As the list base orders its query: DESC when the column was ascending.
  std::vector<std::string> orders;
  // The handler sees the SortOrder from before the click takes effect: the first click on PESO
  // finds it not ascending and records ASC, the second finds it ascending and records DESC.
  view->OnColumnHeaderClick = [&](TableView*, TableViewColumn* c) {
    orders.push_back(view->FieldOf(*c)->FieldName() + (c->SortOrder == SortOrder::Ascending ? " DESC" : " ASC"));
  };
  Run([&](Operator& op) {
    // Ascending weights are null, 1.25, 10.5 and 20, held by record indexes 2, 3, 0 and 1.
    op.ClickTitle("cxGrid1", 2);
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 0, 1})) << "nulls first";
    op.ClickTitle("cxGrid1", 2);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 0, 3, 2}));
    op.ClickTitle("cxGrid1", 1);
  });
  EXPECT_EQ(orders, (std::vector<std::string>{"PESO ASC", "PESO DESC", "SITUACAO ASC"}));
  EXPECT_EQ(list.RecNo(), 1) << "the dataset keeps its order and its record";
}

// A scroll by code, a pick and a key press all raise the same notice, with zero-based indexes:
// Last gives 0 to 3, the pick 3 to 1 and Down 1 to 2.
TEST_F(TableViewOverDataTest, TheFocusedRecordIsTheDatasetsRecord) {
  std::vector<std::pair<int, int>> moves;
  view->OnFocusedRecordChanged = [&](TableView*, int from, int to) { moves.emplace_back(from, to); };
  list.Last();
  EXPECT_EQ(view->FocusedRecordIndex(), 3);
  Run([&](Operator& op) {
    op.PickRow("cxGrid1", 1);
    op.Press(VK_DOWN);
  });
  EXPECT_EQ(list.RecNo(), 3);
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 3}, {3, 1}, {1, 2}}));
}

// With cached updates on, a posted change ends in Browse but stays pending, so UpdatesPending
// shows that the tick really was posted.
TEST_F(TableViewOverDataTest, ATickColumnPostsAtOnce) {
  list.SetCachedUpdates(true);
  Run([&](Operator& op) {
    op.Tick("cxGrid1", 2, 3);
    EXPECT_EQ(list.State(), DataSetState::Browse);
    EXPECT_EQ(list.RecNo(), 3);
    EXPECT_EQ(list.FieldByName("IMPRESSO").AsInteger(), 1);
    EXPECT_TRUE(list.UpdatesPending());
    op.Press(VK_SPACE);  // the focused record's tick box
    EXPECT_EQ(list.FieldByName("IMPRESSO").AsInteger(), 0);
    EXPECT_EQ(list.State(), DataSetState::Browse);
    view->Editing = false;
    // Record 3 holds 0 by now, so reading 1 shows that the list moved to record 2 and that the
    // tick changed nothing there.
    op.Tick("cxGrid1", 1, 3);
    EXPECT_EQ(list.FieldByName("IMPRESSO").AsInteger(), 1) << "row 1 as it was";
    EXPECT_EQ(list.State(), DataSetState::Browse);
  });
  list.CancelUpdates();
  EXPECT_EQ(view->DrawCell(2, *impresso).text, "0");
}

// The BeginUpdate calls nest, so the first EndUpdate releases nothing. Three moves and posts then
// collapse into one notice of each kind. The loop writes 0, 1 and 2 into records 2, 3 and 4, hence
// focused index 3 and "0" in row 1.
TEST_F(TableViewOverDataTest, BeginUpdateHoldsTheViewsNoticesUntilTheLastEndUpdate) {
  int focused = 0, changes = 0;
  view->OnFocusedRecordChanged = [&](TableView*, int, int) { ++focused; };
  const int listener = view->AddChangeListener([&](Component&, std::string_view) { ++changes; });
  view->BeginUpdate();
  view->BeginUpdate();
  list.DisableControls();
  for (int i = 0; i < 3; ++i) {
    list.Next();
    list.Edit();
    list.FieldByName("PESO").SetAsFloat(i);
    list.Post();
  }
  list.EnableControls();
  view->EndUpdate();
  EXPECT_EQ(focused + changes, 0);
  view->EndUpdate();
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(view->FocusedRecordIndex(), 3);
  EXPECT_EQ(view->DrawCell(1, *peso).text, "0");
  view->RemoveChangeListener(listener);
}

// DATA_ENCERRAMENTO has no column in this view, so DrawingField must reach the dataset's other
// fields. Row 1 has a closing date, so the handler leaves its default colour alone.
TEST_F(TableViewOverDataTest, CustomDrawReadsTheRowBeingDrawn) {
  view->OnCustomDrawCell = [&](TableView*, int, TableViewColumn*, CellStyle& style) {
    if (view->DrawingField("DATA_ENCERRAMENTO")->IsNull()) style.font_color = colors::Blue;
  };
  EXPECT_EQ(view->DrawCell(0, *situacao).font_color, colors::Blue);
  EXPECT_EQ(view->DrawCell(1, *situacao).font_color, colors::WindowText);
  EXPECT_EQ(view->DrawCell(3, *situacao).font_color, colors::Blue);
}

// Grouping makes a view row differ from a record index: view row 2 is record index 3, so the tick
// must change ID 4. IMPRESSO is added second, but band 0 stands before band 1, which makes it
// column 0.
TEST_F(DataGridTest, ABandedViewGroupsTheDatasetsRowsAndItsTickPostsTheRecordOfTheRow) {
  auto* control = New<GridControl>(form, "cxGrid2", form);
  auto* view = New<DBBandedTableView>(form, "cxGridBandTV");
  control->SetView(view);
  view->AddBand("");
  view->AddBand("Caixas");
  view->SetDataSource(&source);
  auto add = [&](const char* name, const char* field, int band) {
    auto* c = New<TableViewColumn>(form, name);
    c->FieldName = field;
    c->BandIndex = band;
    c->SetView(view);
    return c;
  };
  TableViewColumn* situacao = add("cxSituacao", "SITUACAO", 1);
  TableViewColumn* marcado = add("cxImpresso", "IMPRESSO", 0);
  add("cxCodigo", "ID_RECEPCAO", 1);
  marcado->CheckBox = true;
  marcado->ImmediatePost = true;
  marcado->CheckedValue = Variant(1);
  marcado->UncheckedValue = Variant(0);
  situacao->GroupIndex = 0;
  view->ExpandAll();
  // Aberta (1, 4), then Encerrada (2, 3): group rows and the records under them.
  std::vector<int> records;
  for (const ViewRow& r : view->Rows()) records.push_back(r.group ? -1 : r.record);
  EXPECT_EQ(records, (std::vector<int>{-1, 0, 3, -1, 1, 2}));
  Run([&](Operator& op) { op.Tick("cxGrid2", 2, 0); });  // the tick box is in the first band
  EXPECT_EQ(list.FieldByName("ID_RECEPCAO").AsInteger(), 4);
  EXPECT_EQ(list.FieldByName("IMPRESSO").AsInteger(), 1);
  EXPECT_EQ(list.State(), DataSetState::Browse);
}

}  // namespace
}  // namespace ui
