// Sample windows built the way the system's windows are, opened through the
// Qt driver and driven with Qt's own input events: the model's rules must
// hold as they do under the scripted driver. Each writes a screenshot into
// the build folder.
#include <QAbstractItemView>
#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/grid.h"
#include "platform/ui/list_box.h"
#include "platform/ui/menus.h"
#include "platform/ui/qt/qt_test_support.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

namespace ui::qt {
namespace {

using testing::QtUiTest;

// The base: a white tool panel with the tool bar and its exit button, Esc
// on the window's pop-up menu, a status bar, key preview and Enter moving on.
class TF_Base : public Form {
 public:
  // The base is built completely before a derived constructor runs, so TF_Cadastro can put its own
  // button on ToolBar1. The first argument of New is the owner and the third the parent that holds
  // the control; the pop-up menu and its item get no parent.
  explicit TF_Base(Component* owner) : Form(owner) {
    SetName("F_Base");
    Caption = "<Inserir um Título>";
    Position = FormPosition::ScreenCenter;
    // The form sees a typed character before the focused control does, which is what lets
    // FormKeyPress take Enter away from an edit or a grid.
    KeyPreview = true;
    Panel_ToolBar = New<Panel>(this, "Panel_ToolBar", this);
    Panel_ToolBar->Align = ui::Align::Top;
    Panel_ToolBar->Height = 42;
    Panel_ToolBar->BevelOuter = BevelCut::None;
    Panel_ToolBar->Color = colors::White;
    ToolBar1 = New<ToolBar>(this, "ToolBar1", Panel_ToolBar);
    ToolBar1->Height = 38;
    ToolBar1->ButtonWidth = 64;
    ToolBar1->ButtonHeight = 34;
    ToolBar1->ShowCaptions = true;
    B_Sair = New<ToolButton>(this, "B_Sair", ToolBar1);
    B_Sair->Caption = "&Sair";
    StatusBar1 = New<StatusBar>(this, "StatusBar1", this);
    StatusBar1->AddPanel().Text = "F2 - Pesquisa";
    StatusBar1->Panels(0).Width = 120;
    StatusBar1->AddPanel().Text = "Usuário: ANA";
    PopupMenu1 = New<PopupMenu>(this, "PopupMenu1");
    Sair1 = New<MenuItem>(this, "Sair1");
    Sair1->Caption = "&Sair";
    // The item is never clicked in these tests: Esc fires it as a shortcut and its handler calls
    // Close(), which is how the tests end the windows derived from this class.
    Sair1->ShortCut = VK_ESCAPE;
    PopupMenu1->Add(Sair1);
    // The menu has to be attached to the form, since the shortcut of Sair1 is reached through the
    // window's pop-up menu.
    SetPopupMenu(PopupMenu1);
    B_Sair->OnClick = [this](Component*) { Close(); };
    Sair1->OnClick = [this](Component*) { Close(); };
    OnKeyPress = [this](Component*, char32_t& key) { FormKeyPress(key); };
  }
  std::string_view ClassName() const override { return "TF_Base"; }

  // Enter: a grid goes to its next column (wrapping), a memo keeps the key,
  // anything else hands the focus on.
  void FormKeyPress(char32_t& key) {
    // Enter arrives as a carriage return; other characters pass on unchanged to the focused
    // control.
    if (key != '\r') return;
    WinControl* active = ActiveControl();
    // Returning before the key is cleared lets a memo turn Enter into a line break. It must stay
    // ahead of the next line, or memos could hold one line only.
    if (!active || dynamic_cast<Memo*>(active)) return;
    // Clearing the key swallows it, so that the control does not handle the same Enter again after
    // the form has moved the column or the focus.
    key = 0;
    if (auto* grid = dynamic_cast<DataGrid*>(active)) {
      // With three columns, index 1 goes to 2, and 2 is not below ColumnCount() - 1 = 2, so it
      // goes back to 0. The focus stays in the grid.
      grid->SelectedIndex = grid->SelectedIndex < grid->ColumnCount() - 1 ? grid->SelectedIndex + 1 : 0;
      return;
    }
    // The move runs the OnExit handler of the control being left, which can refuse it, as E_Nome
    // does in TF_Cadastro.
    SelectNext(active, true, true);
  }

  // These are plain pointers to components that were made with the form as owner; the class does
  // not delete them, and they must not be used after the form is freed.
  Panel* Panel_ToolBar;
  ToolBar* ToolBar1;
  ToolButton* B_Sair;
  StatusBar* StatusBar1;
  PopupMenu* PopupMenu1;
  MenuItem* Sair1;
};

// A window built by code without positions: the renderer flows it.
class TF_Cadastro : public TF_Base {
 public:
  // The names given to itens are the field names that the grid columns and the draw handler below
  // look up, so a renamed field must change in these places together.
  explicit TF_Cadastro(Component* owner) : TF_Base(owner), itens({"CODIGO", "DESCRICAO", "QTDE"}) {
    SetName("F_Cadastro");
    Caption = "Cadastro de Clientes";
    B_Novo = New<ToolButton>(this, "B_Novo", ToolBar1);
    B_Novo->Caption = "&Novo";
    L_Codigo = New<Label>(this, "L_Codigo", this);
    L_Codigo->Caption = "&Código";
    E_Codigo = New<NumEdit>(this, "E_Codigo", this);
    E_Codigo->Decimals = 0;
    E_Codigo->Width = 80;
    // The link gives the label's accelerator a target: a label takes no focus itself, so Alt with
    // the marked letter lands on the linked field.
    L_Codigo->SetFocusControl(E_Codigo);
    L_Nome = New<Label>(this, "L_Nome", this);
    L_Nome->Caption = "Nome do cliente";
    E_Nome = New<Edit>(this, "E_Nome", this);
    E_Nome->Width = 250;
    L_Data = New<Label>(this, "L_Data", this);
    L_Data->Caption = "&Data";
    E_Data = New<DateEdit>(this, "E_Data", this);
    E_Data->Width = 90;
    L_Data->SetFocusControl(E_Data);
    L_Tipo = New<Label>(this, "L_Tipo", this);
    L_Tipo->Caption = "Tipo";
    CB_Tipo = New<ComboBox>(this, "CB_Tipo", this);
    CB_Tipo->Style = ComboStyle::DropDownList;
    CB_Tipo->Items().Add("Pessoa física");
    CB_Tipo->Items().Add("Pessoa jurídica");
    CB_Tipo->ItemIndex = 0;
    CK_Ativo = New<CheckBox>(this, "CK_Ativo", this);
    CK_Ativo->Caption = "&Ativo";
    L_Obs = New<Label>(this, "L_Obs", this);
    L_Obs->Caption = "&Observação";
    M_Obs = New<Memo>(this, "M_Obs", this);
    M_Obs->Width = 250;
    M_Obs->Height = 50;
    // B_OK marks the letter O as well. The test presses Alt+O from E_Data and expects this memo,
    // not the button, to answer.
    L_Obs->SetFocusControl(M_Obs);
    DBG_Itens = New<DataGrid>(this, "DBG_Itens", this);
    DBG_Itens->Width = 360;
    DBG_Itens->Height = 100;
    DBG_Itens->AddColumn("CODIGO", "Código", 60);
    DBG_Itens->AddColumn("DESCRICAO", "Descrição", 200);
    DBG_Itens->AddColumn("QTDE", "Qtde", 60).Alignment = ui::Alignment::Right;
    itens.AddRow({rtl::Variant(10), rtl::Variant("Costela"), rtl::Variant(3)});
    itens.AddRow({rtl::Variant(11), rtl::Variant("Picanha"), rtl::Variant(1)});
    itens.AddRow({rtl::Variant(12), rtl::Variant("Fraldinha"), rtl::Variant(7)});
    DBG_Itens->SetSource(&itens);
    B_OK = New<Button>(this, "B_OK", this);
    B_OK->Caption = "&OK";
    // A button with a modal result ends ShowModal with that value, without a click handler of its
    // own.
    B_OK->ModalResult = mrOk;
    B_Cancelar = New<Button>(this, "B_Cancelar", this);
    B_Cancelar->Caption = "Cancelar";
    B_Cancelar->Cancel = true;
    B_Cancelar->ModalResult = mrCancel;

    // The combo box, the check box and the buttons are left out, so a focus move through them
    // leaves no trace in the log. The sender supplies the name, which lets one pair of handlers
    // serve five controls.
    for (WinControl* c : std::vector<WinControl*>{E_Codigo, E_Nome, E_Data, M_Obs, DBG_Itens}) {
      c->OnEnter = [this](Component* s) { log.push_back("enter " + s->Name()); };
      c->OnExit = [this](Component* s) { log.push_back("exit " + s->Name()); };
    }
    // A name is required before the focus goes on.
    E_Nome->OnExit = [this](Component* s) {
      // This handler replaces the one the loop gave E_Nome, so it must be set after the loop and
      // write the log entry itself. Abort leaves before the entry is written: a refused exit is
      // not logged, and the focus stays.
      if (E_Nome->Text().empty()) rtl::Abort();
      log.push_back("exit " + s->Name());
    };
    DBG_Itens->OnTitleClick = [this](GridColumn& c) { log.push_back("title " + c.FieldName()); };
    // Large quantities stand out in yellow.
    DBG_Itens->OnDrawColumnCell = [this](Component*, const Rect& rect, int col, GridColumn& column, GridDrawState state) {
      // The test looks at the row and not at the column, so the whole row is tinted: quantities 3
      // and 1 stay plain, 7 turns yellow. The brush is set before the default drawing because that
      // is what paints with it.
      if (itens.Value(DBG_Itens->DrawingRow(), "QTDE").AsInteger() > 5) DBG_Itens->Canvas().brush_color = colors::Yellow;
      DBG_Itens->DefaultDrawColumnCell(rect, col, column, state);
    };
    B_Novo->OnClick = [this](Component*) { log.push_back("novo"); };
  }
  std::string_view ClassName() const override { return "TF_Cadastro"; }

  MemoryRowSource itens;
  // Focus moves, title clicks and tool button clicks go into one list, so a test can compare their
  // order as well as their number.
  std::vector<std::string> log;
  ToolButton* B_Novo;
  Label* L_Codigo;
  NumEdit* E_Codigo;
  Label* L_Nome;
  Edit* E_Nome;
  Label* L_Data;
  DateEdit* E_Data;
  Label* L_Tipo;
  ComboBox* CB_Tipo;
  CheckBox* CK_Ativo;
  Label* L_Obs;
  Memo* M_Obs;
  DataGrid* DBG_Itens;
  Button* B_OK;
  Button* B_Cancelar;
};

class SampleWindowsTest : public QtUiTest {};

// Mapping to the window's coordinates makes widgets with different parents comparable. A null
// widget gives an empty rectangle instead of a crash, with left 0 and right -1.
QRect Geo(QWidget* w) { return w ? QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()) : QRect(); }

// The steps are only queued here and run inside ShowModal further down, so the locals they capture
// by reference are still alive. Splitting them into blocks gives the driver and Qt a turn to bring
// the focus into line between them.
TEST_F(SampleWindowsTest, CadastroKeepsTheFocusRulesUnderQtInput) {
  auto* f = Create<TF_Cadastro>(&app);
  Steps({
      [&] {
        // Labels stand beside their fields, the fields in one column.
        for (auto [label, field] : std::vector<std::pair<Label*, WinControl*>>{
                 {f->L_Codigo, f->E_Codigo}, {f->L_Nome, f->E_Nome}, {f->L_Data, f->E_Data}, {f->L_Obs, f->M_Obs}}) {
          SCOPED_TRACE(label->Name());
          const QRect l = Geo(WidgetOf(*label)), e = Geo(WidgetOf(*field));
          EXPECT_LT(l.right(), e.left());
          // Together with the next check, this puts the label's middle between the field's top and
          // bottom edges: for a field from 100 to 120, a label centred at 110 passes and one
          // centred at 125 fails.
          EXPECT_LT(e.top(), l.center().y());
          EXPECT_GT(e.bottom(), l.center().y());
          EXPECT_EQ(e.left(), Geo(WidgetOf(*f->E_Codigo)).left());
        }
        EXPECT_GT(Geo(WidgetOf(*f->E_Codigo)).top(), Geo(WidgetOf(*f->Panel_ToolBar)).bottom());
        EXPECT_EQ(f->ActiveControl(), f->E_Codigo);
        // The model and Qt each keep a focus of their own, so both are checked after a move; one
        // can be right while the other lags behind.
        EXPECT_TRUE(QtFocusOn(*f->E_Codigo));
        Type(*f, "12");
        EXPECT_EQ(f->E_Codigo->Text(), "12");
        Press(*f, Qt::Key_Return);
        EXPECT_EQ(f->ActiveControl(), f->E_Nome);
        EXPECT_TRUE(QtFocusOn(*f->E_Nome));
      },
      [&] {
        // An empty name keeps the focus, against Tab and against a click.
        Press(*f, Qt::Key_Tab);
        // Tab asks E_Nome to give up the focus, and its OnExit aborts because the text is empty.
        EXPECT_EQ(f->ActiveControl(), f->E_Nome);
        Click(*f->E_Data);
        EXPECT_EQ(f->ActiveControl(), f->E_Nome);
        // A mouse click makes Qt move its own focus, so the refusal has to be carried back to the
        // widget too, not just kept in the model.
        EXPECT_TRUE(QtFocusOn(*f->E_Nome));
        Type(*f, QString::fromUtf8("Ana Conceição"));
        EXPECT_EQ(f->E_Nome->Text(), "Ana Conceição");
        // The model's text and the widget's text are compared separately, which shows that the
        // accented letters survive the conversion between UTF-8 and QString.
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*f->E_Nome))->text(), QString::fromUtf8("Ana Conceição"));
        Press(*f, Qt::Key_Home);
        // Home puts the caret at 0 and Shift+End extends from there, so the selection is the full
        // name whatever the caret's place was before.
        Press(*f, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*f->E_Nome))->selectedText(), QString::fromUtf8("Ana Conceição"));
        Press(*f, Qt::Key_Return);
        EXPECT_EQ(f->ActiveControl(), f->E_Data);
        EXPECT_TRUE(QtFocusOn(*f->E_Data));
      },
      [&] {
        // An accelerator of a label goes to its field.
        Press(*f, Qt::Key_O, Qt::AltModifier);
        // The accelerator jumps over the combo box and the check box that stand between the two
        // fields. E_Data logs its exit, and the next entry is the memo's.
        EXPECT_EQ(f->ActiveControl(), f->M_Obs);
        Type(*f, "linha 1");
        Press(*f, Qt::Key_Return);  // the memo keeps Enter
        Type(*f, "linha 2");
        // The model separates lines with a carriage return and a line feed, Qt's document with a
        // line feed alone, so the same text is expected in two forms.
        EXPECT_EQ(f->M_Obs->Text(), "linha 1\r\nlinha 2");
        auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(*f->M_Obs));
        EXPECT_EQ(memo->toPlainText(), "linha 1\nlinha 2");
        // The caret must stand at the end, position 15 here (7 + 1 + 7 characters). Text written
        // back to the widget without keeping the caret would show up as a lower number.
        EXPECT_EQ(memo->textCursor().position(), memo->toPlainText().size());
      },
      [&] {
        // The grid: a click on a cell, Enter through the columns, a title.
        auto* view = static_cast<QTableView*>(WidgetOf(*f->DBG_Itens));
        // An ASSERT that fails inside a step leaves that step only; the later ones still run, so
        // the Esc at the end can still close the window.
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Descrição"));
        EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Picanha");
        // The yellow comes from the OnDrawColumnCell handler: row 2 holds quantity 7, and the
        // brush it sets is handed to Qt as the cell's background.
        EXPECT_EQ(view->model()->index(2, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
        // The alignment is a set of flags that may carry a vertical part too, so the mask picks
        // out the horizontal flag before comparing.
        EXPECT_EQ(view->model()->index(2, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
        // The rectangles of visualRect are relative to the viewport, so the click goes to the
        // viewport and not to the table widget, whose titles would shift the point.
        Click(view->viewport(), view->visualRect(view->model()->index(2, 1)).center());
        EXPECT_EQ(f->ActiveControl(), f->DBG_Itens);
        EXPECT_EQ(f->DBG_Itens->Row(), 2);
        EXPECT_EQ(f->DBG_Itens->SelectedIndex(), 1);
        EXPECT_TRUE(QtFocusOn(*f->DBG_Itens));
        EXPECT_EQ(view->currentIndex().row(), 2);
        Press(*f, Qt::Key_Return);
        // The click selected column 1; the first Enter leads to 2 and the second wraps to 0,
        // through FormKeyPress.
        EXPECT_EQ(f->DBG_Itens->SelectedIndex(), 2);
        Press(*f, Qt::Key_Return);
        EXPECT_EQ(f->DBG_Itens->SelectedIndex(), 0);
        Press(*f, Qt::Key_Up);
        EXPECT_EQ(f->DBG_Itens->Row(), 1);
        QHeaderView* titles = view->horizontalHeader();
        // The point lies 10 pixels inside the first title and at half its height, clear of the
        // section's edge, where a press would start a resize instead of a title click.
        Click(titles->viewport(), QPoint(titles->sectionViewportPosition(0) + 10, titles->height() / 2));
        Shot(*f, "cadastro");
      },
      [&] {
        // A tool button takes no focus; Esc reaches the window's menu.
        Click(*f->B_Novo);
        // As the grid stays the active control, the click on B_Novo adds "novo" to the log without
        // an "exit DBG_Itens" before it.
        EXPECT_EQ(f->ActiveControl(), f->DBG_Itens);
        Press(*f, Qt::Key_Escape);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  // E_Nome has a single exit entry although three attempts were made to leave it, because the two
  // refused ones aborted before logging. The grid has no exit entry: the window closes while it is
  // active.
  EXPECT_EQ(f->log, (std::vector<std::string>{"enter E_Codigo", "exit E_Codigo", "enter E_Nome", "exit E_Nome",
                                              "enter E_Data", "exit E_Data", "enter M_Obs", "exit M_Obs",
                                              "enter DBG_Itens", "title CODIGO", "novo"}));
  // The driver drops the Qt window when the modal run ends, while the form object lives on until
  // Free, which is why the log could still be read.
  EXPECT_EQ(WindowOf(*f), nullptr);
  f->Free();
}


// A query window at designed positions: a filter panel at the top and a
// table view filling the rest.
class TF_Consulta : public TF_Base {
 public:
  explicit TF_Consulta(Component* owner) : TF_Base(owner), rows({"CODIGO", "NOME", "VALOR", "ATIVO"}) {
    SetName("F_Consulta");
    Caption = "Consulta de Pedidos";
    Width = 600;
    Height = 380;
    Panel_Filtro = New<Panel>(this, "Panel_Filtro", this);
    // Both this panel and the base's tool panel align to the top; the tool panel was made first,
    // and the test expects this one directly below it.
    Panel_Filtro->Align = ui::Align::Top;
    Panel_Filtro->Height = 40;
    L_Busca = New<Label>(this, "L_Busca", Panel_Filtro);
    L_Busca->Caption = "&Pesquisar";
    // The positions are relative to the filter panel, not to the window.
    L_Busca->Left = 8;
    L_Busca->Top = 13;
    E_Busca = New<Edit>(this, "E_Busca", Panel_Filtro);
    E_Busca->Left = 80;
    E_Busca->Top = 9;
    E_Busca->Width = 200;
    E_Busca->Height = 21;
    L_Busca->SetFocusControl(E_Busca);
    B_Buscar = New<Button>(this, "B_Buscar", Panel_Filtro);
    B_Buscar->Caption = "&Buscar";
    B_Buscar->Left = 290;
    B_Buscar->Top = 7;
    B_Buscar->Width = 75;
    B_Buscar->Height = 25;
    Grid1 = New<GridControl>(this, "Grid1", this);
    Grid1->Align = ui::Align::Client;
    // The view is a component without a place of its own: it gets no parent here and appears on
    // screen through Grid1, once SetView joins the two.
    View1 = New<TableView>(this, "View1");
    View1->ShowFooter = true;
    // The order of the calls fixes the column numbers that the test uses: 0 code, 1 name, 2 value,
    // 3 tick box.
    auto column = [&](const char* name, const char* field, const char* caption, int width) {
      auto* c = New<TableViewColumn>(this, name);
      c->FieldName = field;
      c->Caption = caption;
      c->Width = width;
      c->SetView(View1.get());
      return c;
    };
    Col_Codigo = column("Col_Codigo", "CODIGO", "Código", 70);
    Col_Nome = column("Col_Nome", "NOME", "Nome", 220);
    Col_Valor = column("Col_Valor", "VALOR", "Valor", 100);
    // For the four rows below the sum is 1520.5 + 89.9 + 310 + 42.75 = 1963.15, shown with two
    // decimals.
    Col_Valor->FooterKind = SummaryKind::Sum;
    Col_Valor->FooterFormat = "#,##0.00";
    Col_Ativo = column("Col_Ativo", "ATIVO", "Ativo", 60);
    Col_Ativo->CheckBox = true;
    // The field holds a letter, not a boolean, so the column needs both values: one to decide what
    // is ticked, the other to write when the tick is taken away.
    Col_Ativo->CheckedValue = rtl::Variant("S");
    Col_Ativo->UncheckedValue = rtl::Variant("N");
    Col_Ativo->ImmediatePost = true;
    rows.AddRow({rtl::Variant(101), rtl::Variant("Frigorífico Boa Carne"), rtl::Variant(1520.5), rtl::Variant("S")});
    rows.AddRow({rtl::Variant(102), rtl::Variant("Açougue Central"), rtl::Variant(89.9), rtl::Variant("N")});
    rows.AddRow({rtl::Variant(103), rtl::Variant("Casa de Carnes Ypê"), rtl::Variant(310.0), rtl::Variant("S")});
    rows.AddRow({rtl::Variant(104), rtl::Variant("Mercado Bom Preço"), rtl::Variant(42.75), rtl::Variant("S")});
    View1->SetSource(&rows);
    Grid1->SetView(View1.get());
    // Inactive customers in red.
    View1->OnCustomDrawCell = [this](TableView*, int record, TableViewColumn*, CellStyle& style) {
      // The record number is the row's place in the source and not on the screen, so it can index
      // rows directly even when the view is sorted.
      if (rows.Value(record, "ATIVO").AsString() == "N") style.font_color = colors::Red;
    };
    View1->OnDblClick = [this](Component*) { log.push_back("dblclick " + std::to_string(View1->FocusedRecordIndex())); };
  }
  ~TF_Consulta() override {
    // The member rows is destroyed before the Form base is, so the view is detached first and is
    // not left pointing at a source that has gone. The check covers a view that no longer exists.
    if (View1) View1->SetSource(nullptr);
  }
  std::string_view ClassName() const override { return "TF_Consulta"; }

  MemoryRowSource rows;
  std::vector<std::string> log;
  Panel* Panel_Filtro;
  Label* L_Busca;
  Edit* E_Busca;
  Button* B_Buscar;
  GridControl* Grid1;
  Ref<TableView> View1;
  TableViewColumn* Col_Codigo;
  TableViewColumn* Col_Nome;
  TableViewColumn* Col_Valor;
  TableViewColumn* Col_Ativo;
};

TEST_F(SampleWindowsTest, ConsultaSortsPicksAndTicksThroughTheTableView) {
  auto* f = Create<TF_Consulta>(&app);
  // The table is looked up at each call, inside the running window, instead of being kept from
  // before ShowModal, when the steps are merely queued.
  auto table = [&] { return WidgetOf(*f->Grid1)->findChild<QTableView*>(); };
  auto cell = [&](int row, int column) { return table()->visualRect(table()->model()->index(row, column)).center(); };
  Steps({
      [&] {
        // Aligned panels as the model holds them, the designed positions inside.
        QWidget* filtro = WidgetOf(*f->Panel_Filtro);
        // In Qt a rectangle's bottom is top + height - 1, so neighbours that touch differ by one:
        // a panel 42 high at 0 ends at 41 and the next starts at 42.
        EXPECT_EQ(filtro->geometry().top(), WidgetOf(*f->Panel_ToolBar)->geometry().bottom() + 1);
        EXPECT_EQ(WidgetOf(*f->E_Busca)->geometry(), QRect(80, 9, 200, 21));
        EXPECT_EQ(WidgetOf(*f->Grid1)->geometry().top(), filtro->geometry().bottom() + 1);
        EXPECT_EQ(WidgetOf(*f->Grid1)->geometry().bottom() + 1, WidgetOf(*f->StatusBar1)->geometry().top());
        ASSERT_NE(table(), nullptr);
        EXPECT_EQ(table()->model()->rowCount(), 4);
        EXPECT_EQ(table()->model()->headerData(1, Qt::Horizontal).toString(), "Nome");
        EXPECT_EQ(table()->model()->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        EXPECT_EQ(table()->model()->index(1, 3).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_EQ(table()->model()->index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        QWidget* footer = WidgetOf(*f->Grid1)->findChild<QWidget*>("footer");
        ASSERT_NE(footer, nullptr);
        EXPECT_TRUE(footer->isVisible());
        // The footer is a widget apart from the table, found by its object name, and must join the
        // table's lower edge without a gap.
        EXPECT_EQ(footer->geometry().top(), table()->geometry().bottom() + 1);
        EXPECT_EQ(f->ActiveControl(), f->E_Busca);
        Click(table()->viewport(), cell(2, 1));
        EXPECT_EQ(f->ActiveControl(), f->Grid1);
        EXPECT_EQ(f->View1->FocusedRecordIndex(), 2);
        EXPECT_TRUE(QtFocusOn(*f->Grid1));
        Press(*f, Qt::Key_Down);
        EXPECT_EQ(f->View1->FocusedRecordIndex(), 3);
        Shot(*f, "consulta");
      },
      [&] {
        // A title click sorts, ascending then descending.
        QHeaderView* titles = table()->horizontalHeader();
        // The point is measured from the title's left edge and used for both clicks, so the arrow
        // that sorting adds at the end of the caption does not matter.
        const QPoint nome(titles->sectionViewportPosition(1) + 20, titles->height() / 2);
        Click(titles->viewport(), nome);
        EXPECT_EQ(f->Col_Nome->SortOrder(), SortOrder::Ascending);
        EXPECT_EQ(table()->model()->index(0, 1).data().toString(), QString::fromUtf8("Açougue Central"));
        EXPECT_TRUE(table()->model()->headerData(1, Qt::Horizontal).toString().endsWith(QString::fromUtf8("\u25B2")));
        Click(titles->viewport(), nome);
        EXPECT_EQ(f->Col_Nome->SortOrder(), SortOrder::Descending);
        EXPECT_EQ(table()->model()->index(0, 1).data().toString(), "Mercado Bom Preço");
      },
      [&] {
        // A tick box writes the other value and posts it at once.
        const int row = 3;  // "Açougue Central", last when descending
        // The steps that follow depend on this order: screen row 3 is source row 1, the one row
        // that still holds "N".
        EXPECT_EQ(table()->model()->index(row, 1).data().toString(), QString::fromUtf8("Açougue Central"));
        Click(table()->viewport(), cell(row, 3));
        // The click was on screen row 3, and the value is read at source index 1, so this also
        // proves that the view maps a sorted row back to its record.
        EXPECT_EQ(f->rows.Value(1, "ATIVO").AsString(), "S");
        EXPECT_EQ(f->rows.PostCount(), 1);
        EXPECT_EQ(table()->model()->index(row, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        // The first row on screen is "Mercado Bom Preço", record 3 of the source, hence "dblclick
        // 3". Column 0 is used because a click on column 3 would change a tick.
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell(0, 0));
        EXPECT_EQ(f->log, std::vector<std::string>{"dblclick 3"});
      },
      [&] {
        // Grouped by the tick column: group rows span the view.
        f->Col_Ativo->GroupIndex = 0;
        // The grouping was changed in the model by code, so the driver is told to bring the
        // widgets up to date before they are read.
        driver.Refresh();
        // The previous step turned the last "N" into "S", so the four records form one group, and
        // the closed group is a single row. Without that tick there would be two.
        ASSERT_EQ(table()->model()->rowCount(), 1);
        EXPECT_TRUE(table()->model()->index(0, 0).data().toString().contains("Ativo: S (4)"));
        EXPECT_EQ(table()->columnSpan(0, 0), 4);
        Press(*f, Qt::Key_Escape);
      },
  });
  // This window has no button with Cancel set: Esc reaches the base's Sair1, whose Close() makes
  // the result mrCancel.
  EXPECT_EQ(f->ShowModal(), mrCancel);
  f->Free();
}

TEST_F(SampleWindowsTest, BandsStandOverTheirColumns) {
  auto* f = Create<TF_Base>(&app);
  f->Caption = "Pedidos por cliente";
  f->Width = 520;
  f->Height = 260;
  MemoryRowSource rows({"CODIGO", "NOME", "VALOR"});
  rows.AddRow({rtl::Variant(1), rtl::Variant("Boa Carne"), rtl::Variant(10.5)});
  auto* grid = New<GridControl>(f, "Grid1", f);
  grid->Align = ui::Align::Client;
  auto* view = New<BandedTableView>(f, "View1");
  view->ShowGroupByBox = false;
  view->AddBand("Cliente");
  view->AddBand("Financeiro");
  int band = 0;
  // The tuples must share one type to stand in the braces, here two C strings and an int.
  for (auto [name, field, width] : {std::tuple{"Col_Codigo", "CODIGO", 70}, std::tuple{"Col_Nome", "NOME", 200},
                                    std::tuple{"Col_Valor", "VALOR", 90}}) {
    auto* c = New<TableViewColumn>(f, name);
    c->FieldName = field;
    c->Caption = field;
    c->Width = width;
    // Despite its name, band counts columns: 0 and 1 go under "Cliente" (band 0), and 2 goes under
    // "Financeiro" (band 1).
    c->BandIndex = band < 2 ? 0 : 1;
    c->SetView(view);
    ++band;
  }
  view->SetSource(&rows);
  grid->SetView(view);
  Steps({[&] {
    QWidget* bands = WidgetOf(*grid)->findChild<QWidget*>("bands");
    ASSERT_NE(bands, nullptr);
    EXPECT_TRUE(bands->isVisible());
    // The box is still there as a child widget when it is switched off, only hidden, so the check
    // is on its visibility and not on its absence.
    EXPECT_FALSE(WidgetOf(*grid)->findChild<QLabel*>("group_by_box")->isVisible());
    Shot(*f, "bandas");
    Press(*f, Qt::Key_Escape);
  }});
  EXPECT_EQ(f->ShowModal(), mrCancel);
  // The source is a local of this test, so the view lets go of it while both still exist.
  view->SetSource(nullptr);
  f->Free();
}

// A dialog of two pages: option boxes, a radio group and a combo box on
// the first, a memo filling the second.
class TF_Paginas : public Form {
 public:
  // The class derives from Form and not from TF_Base, so there is no menu that answers Esc and no
  // Enter handling; Esc works through the Cancel button alone.
  explicit TF_Paginas(Component* owner) : Form(owner) {
    SetName("F_Paginas");
    Caption = "Opções de Impressão";
    Width = 440;
    Height = 300;
    BorderStyle = ui::BorderStyle::Dialog;
    Position = FormPosition::ScreenCenter;
    Panel_Botoes = New<Panel>(this, "Panel_Botoes", this);
    Panel_Botoes->Align = ui::Align::Bottom;
    Panel_Botoes->Height = 41;
    Panel_Botoes->BevelOuter = BevelCut::None;
    B_OK = New<Button>(this, "B_OK", Panel_Botoes);
    B_OK->Caption = "&OK";
    B_OK->ModalResult = mrOk;
    Put(B_OK, 250, 8, 75, 25);
    B_Cancelar = New<Button>(this, "B_Cancelar", Panel_Botoes);
    B_Cancelar->Caption = "Cancelar";
    B_Cancelar->Cancel = true;
    B_Cancelar->ModalResult = mrCancel;
    Put(B_Cancelar, 334, 8, 75, 25);
    PC_Opcoes = New<PageControl>(this, "PC_Opcoes", this);
    // The pages take what the button panel at the bottom leaves free.
    PC_Opcoes->Align = ui::Align::Client;
    TS_Geral = New<TabSheet>(this, "TS_Geral", PC_Opcoes);
    TS_Geral->Caption = "&Geral";
    TS_Obs = New<TabSheet>(this, "TS_Obs", PC_Opcoes);
    TS_Obs->Caption = "O&bservações";
    GB_Envio = New<GroupBox>(this, "GB_Envio", TS_Geral);
    GB_Envio->Caption = "Envio";
    Put(GB_Envio, 8, 8, 190, 80);
    CK_Imprimir = New<CheckBox>(this, "CK_Imprimir", GB_Envio);
    CK_Imprimir->Caption = "&Imprimir";
    Put(CK_Imprimir, 12, 22, 150, 17);
    CK_Email = New<CheckBox>(this, "CK_Email", GB_Envio);
    CK_Email->Caption = "Enviar por &e-mail";
    CK_Email->Checked = true;
    Put(CK_Email, 12, 48, 150, 17);
    RG_Documento = New<RadioGroup>(this, "RG_Documento", TS_Geral);
    RG_Documento->Caption = "Documento";
    RG_Documento->Items().Add("Certificado sanitário");
    RG_Documento->Items().Add("Guia de trânsito");
    RG_Documento->Items().Add("Nota fiscal");
    // The index is set after the items are added, so it refers to an item that exists.
    RG_Documento->ItemIndex = 0;
    Put(RG_Documento, 208, 8, 200, 80);
    L_Impressora = New<Label>(this, "L_Impressora", TS_Geral);
    L_Impressora->Caption = "Im&pressora";
    Put(L_Impressora, 8, 106, 0, 0);
    CB_Impressora = New<ComboBox>(this, "CB_Impressora", TS_Geral);
    CB_Impressora->Style = ComboStyle::DropDownList;
    // No ItemIndex is set for this list, and the test expects the user's pick to be the one change
    // that reaches the log.
    CB_Impressora->Items().Add("Expedição");
    CB_Impressora->Items().Add("Escritório");
    Put(CB_Impressora, 80, 102, 200, 21);
    L_Impressora->SetFocusControl(CB_Impressora);
    M_Obs = New<Memo>(this, "M_Obs", TS_Obs);
    M_Obs->Align = ui::Align::Client;
    M_Obs->Lines().Add("Entregar pela manhã.");
    // The handler is asked before the page changes; setting allow to false keeps the current page.
    // The flag is read at each attempt, so a test can switch it while the window is open.
    PC_Opcoes->OnChanging = [this](Component*, bool& allow) { allow = !bloqueado; };
    CB_Impressora->OnChange = [this](Component*) { log.push_back("impressora " + CB_Impressora->Text()); };
  }
  static void Put(Control* c, int left, int top, int width, int height) {
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = height;
  }

  bool bloqueado = false;
  std::vector<std::string> log;
  Panel* Panel_Botoes;
  Button* B_OK;
  Button* B_Cancelar;
  PageControl* PC_Opcoes;
  TabSheet* TS_Geral;
  TabSheet* TS_Obs;
  GroupBox* GB_Envio;
  CheckBox* CK_Imprimir;
  CheckBox* CK_Email;
  RadioGroup* RG_Documento;
  Label* L_Impressora;
  ComboBox* CB_Impressora;
  Memo* M_Obs;
};

TEST_F(SampleWindowsTest, PaginasChangesPagesAndChoicesThroughTheModel) {
  auto* f = Create<TF_Paginas>(&app);
  auto tabs = [&] { return static_cast<QTabWidget*>(WidgetOf(*f->PC_Opcoes)); };
  // The rectangles are relative to the tab bar, so the clicks go to the bar and not to the
  // QTabWidget around it.
  auto tab = [&](int i) { return tabs()->tabBar()->tabRect(i).center(); };
  auto combo = [&] { return static_cast<QComboBox*>(WidgetOf(*f->CB_Impressora)); };
  Steps({
      [&] {
        EXPECT_EQ(tabs()->count(), 2);
        EXPECT_EQ(tabs()->tabText(1), QString::fromUtf8("O&bservações"));
        EXPECT_EQ(tabs()->currentWidget(), WidgetOf(*f->TS_Geral));
        EXPECT_EQ(WidgetOf(*f->CK_Imprimir)->parentWidget(), WidgetOf(*f->GB_Envio));
        Click(*f->CK_Imprimir);
        EXPECT_TRUE(f->CK_Imprimir->Checked());
        EXPECT_TRUE(static_cast<QCheckBox*>(WidgetOf(*f->CK_Imprimir))->isChecked());
        QRadioButton* guia = nullptr;
        // The button is picked by the item number stored on it and not by its place among the
        // children. A button without the property would read as 0, so looking for 1 cannot match
        // it by mistake.
        for (auto* r : WidgetOf(*f->RG_Documento)->findChildren<QRadioButton*>())
          if (r->property("morvo_item").toInt() == 1) guia = r;
        ASSERT_NE(guia, nullptr);
        Click(guia);
        EXPECT_EQ(f->RG_Documento->ItemIndex(), 1);
        EXPECT_TRUE(guia->isChecked());
        // The click opens the drop-down list, and the step ends here so that the next one finds
        // the list on screen.
        Click(combo());
        EXPECT_EQ(f->ActiveControl(), f->CB_Impressora);
      },
      [&] {
        QAbstractItemView* list = combo()->view();
        ASSERT_TRUE(list->isVisible());
        // The list is a pop-up with a viewport of its own, so the item is clicked there and not on
        // the combo box.
        Click(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
      },
      [&] {
        EXPECT_EQ(f->CB_Impressora->ItemIndex(), 1);
        EXPECT_EQ(f->log, std::vector<std::string>{"impressora Escritório"});
        EXPECT_EQ(combo()->currentText(), QString::fromUtf8("Escritório"));
        Shot(*f, "paginas");
        Click(tabs()->tabBar(), tab(1));
        EXPECT_EQ(f->PC_Opcoes->ActivePage(), f->TS_Obs);
        EXPECT_EQ(tabs()->currentWidget(), WidgetOf(*f->TS_Obs));
        EXPECT_EQ(static_cast<QPlainTextEdit*>(WidgetOf(*f->M_Obs))->toPlainText(), QString::fromUtf8("Entregar pela manhã."));
        // A refused change keeps the page, Qt's tab included.
        f->bloqueado = true;
        Click(tabs()->tabBar(), tab(0));
        EXPECT_EQ(f->PC_Opcoes->ActivePage(), f->TS_Obs);
        // A click makes Qt's tab bar switch by itself, so a refusal has to be carried back to the
        // widget, or the tab and the model's page would differ.
        EXPECT_EQ(tabs()->currentIndex(), 1);
        // The lock is lifted before Alt+G, because a page change by accelerator asks the same
        // handler.
        f->bloqueado = false;
        Press(*f, Qt::Key_G, Qt::AltModifier);
        EXPECT_EQ(f->PC_Opcoes->ActivePage(), f->TS_Geral);
        EXPECT_EQ(tabs()->currentIndex(), 0);
        Press(*f, Qt::Key_Escape);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  f->Free();
}

// Two lists: picking an item and a double click reach the model, a sorted
// list shows its items in its own order and the selection follows the keys.
class TF_Classifica : public Form {
 public:
  explicit TF_Classifica(Component* owner) : Form(owner) {
    SetName("F_Classifica");
    Caption = "Classificação";
    Width = 360;
    Height = 220;
    LB_Campos = New<ListBox>(this, "LB_Campos", this);
    // The three names are given out of order and come out as CODIGO, DATA, NOME, so the indexes
    // used below are places in the sorted list.
    LB_Campos->Sorted = true;
    LB_Campos->Items().Assign(std::vector<std::string>{"NOME", "CODIGO", "DATA"});
    testing::Place(LB_Campos, 8, 8, 150, 160);
    LB_Ordem = New<ListBox>(this, "LB_Ordem", this);
    testing::Place(LB_Ordem, 180, 8, 150, 160);
    B_Fechar = New<Button>(this, "B_Fechar", this);
    B_Fechar->Caption = "&Fechar";
    B_Fechar->Cancel = true;
    B_Fechar->ModalResult = mrCancel;
    testing::Place(B_Fechar, 255, 178, 75, 25);
    LB_Campos->OnDblClick = [this](Component*) {
      const int i = LB_Campos->ItemIndex();
      // A negative index means that no item is selected, and there is nothing to move.
      if (i < 0) return;
      // The text is read before the item is deleted, since deleting shifts the later items and i
      // would then mean another one. For NOME at index 2, the second list gets "NOME desc" and the
      // first keeps CODIGO and DATA.
      LB_Ordem->Items().Add(LB_Campos->Items()[i] + " desc");
      LB_Campos->Items().Delete(i);
    };
  }
  ListBox* LB_Campos;
  ListBox* LB_Ordem;
  Button* B_Fechar;
};

TEST_F(SampleWindowsTest, ClassificaPicksAndDoubleClicksListItemsThroughTheModel) {
  auto* f = Create<TF_Classifica>(&app);
  auto campos = [&] { return static_cast<QListWidget*>(WidgetOf(*f->LB_Campos)); };
  auto ordem = [&] { return static_cast<QListWidget*>(WidgetOf(*f->LB_Ordem)); };
  // An item's rectangle is relative to the list's viewport, the widget that the clicks below are
  // sent to.
  auto item = [&](QListWidget* l, int i) { return l->visualItemRect(l->item(i)).center(); };
  Steps({
      [&] {
        // The checks that follow read items 0 and 2 directly, and QListWidget gives a null item
        // for a row it does not have, so a wrong count must end the step.
        ASSERT_EQ(campos()->count(), 3);
        EXPECT_EQ(campos()->item(0)->text(), "CODIGO");
        EXPECT_EQ(campos()->item(2)->text(), "NOME");
        Click(campos()->viewport(), item(campos(), 1));
        EXPECT_EQ(f->LB_Campos->ItemIndex(), 1);
        EXPECT_EQ(f->ActiveControl(), f->LB_Campos);
        EXPECT_EQ(campos()->currentRow(), 1);
        Press(*f, Qt::Key_Down);
        // The arrow key moves the selection from DATA to NOME, and the model and the widget must
        // agree on it before the double click acts on that index.
        EXPECT_EQ(f->LB_Campos->ItemIndex(), 2);
        EXPECT_EQ(campos()->currentRow(), 2);
        QTest::mouseDClick(campos()->viewport(), Qt::LeftButton, Qt::NoModifier, item(campos(), 2));
      },
      [&] {
        // The result is read in a step of its own, after the handler has changed both lists, so
        // the widgets' counts can be checked along with the model's lines.
        EXPECT_EQ(f->LB_Campos->Items().Lines(), (std::vector<std::string>{"CODIGO", "DATA"}));
        EXPECT_EQ(f->LB_Ordem->Items().Lines(), std::vector<std::string>{"NOME desc"});
        ASSERT_EQ(ordem()->count(), 1);
        EXPECT_EQ(ordem()->item(0)->text(), "NOME desc");
        EXPECT_EQ(campos()->count(), 2);
        Shot(*f, "classifica");
        // Esc ends the window through B_Fechar, which has Cancel set.
        Press(*f, Qt::Key_Escape);
      },
  });
  f->ShowModal();
  f->Free();
}

}  // namespace
}  // namespace ui::qt
