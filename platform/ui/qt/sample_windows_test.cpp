// Sample windows built the way the system's windows are, opened through the
// Qt driver and driven with Qt's own input events: the model's rules must
// hold as they do under the scripted driver. Each writes a screenshot into
// the build folder.
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/grid.h"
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
  explicit TF_Base(Component* owner) : Form(owner) {
    SetName("F_Base");
    Caption = "<Inserir um Título>";
    Position = FormPosition::ScreenCenter;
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
    Sair1->ShortCut = VK_ESCAPE;
    PopupMenu1->Add(Sair1);
    SetPopupMenu(PopupMenu1);
    B_Sair->OnClick = [this](Component*) { Close(); };
    Sair1->OnClick = [this](Component*) { Close(); };
    OnKeyPress = [this](Component*, char32_t& key) { FormKeyPress(key); };
  }
  std::string_view ClassName() const override { return "TF_Base"; }

  // Enter: a grid goes to its next column (wrapping), a memo keeps the key,
  // anything else hands the focus on.
  void FormKeyPress(char32_t& key) {
    if (key != '\r') return;
    WinControl* active = ActiveControl();
    if (!active || dynamic_cast<Memo*>(active)) return;
    key = 0;
    if (auto* grid = dynamic_cast<DataGrid*>(active)) {
      grid->SelectedIndex = grid->SelectedIndex < grid->ColumnCount() - 1 ? grid->SelectedIndex + 1 : 0;
      return;
    }
    SelectNext(active, true, true);
  }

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
    B_OK->ModalResult = mrOk;
    B_Cancelar = New<Button>(this, "B_Cancelar", this);
    B_Cancelar->Caption = "Cancelar";
    B_Cancelar->Cancel = true;
    B_Cancelar->ModalResult = mrCancel;

    for (WinControl* c : std::vector<WinControl*>{E_Codigo, E_Nome, E_Data, M_Obs, DBG_Itens}) {
      c->OnEnter = [this](Component* s) { log.push_back("enter " + s->Name()); };
      c->OnExit = [this](Component* s) { log.push_back("exit " + s->Name()); };
    }
    // A name is required before the focus goes on.
    E_Nome->OnExit = [this](Component* s) {
      if (E_Nome->Text().empty()) rtl::Abort();
      log.push_back("exit " + s->Name());
    };
    DBG_Itens->OnTitleClick = [this](GridColumn& c) { log.push_back("title " + c.FieldName()); };
    B_Novo->OnClick = [this](Component*) { log.push_back("novo"); };
  }
  std::string_view ClassName() const override { return "TF_Cadastro"; }

  MemoryRowSource itens;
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

QRect Geo(QWidget* w) { return w ? QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()) : QRect(); }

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
          EXPECT_LT(e.top(), l.center().y());
          EXPECT_GT(e.bottom(), l.center().y());
          EXPECT_EQ(e.left(), Geo(WidgetOf(*f->E_Codigo)).left());
        }
        EXPECT_GT(Geo(WidgetOf(*f->E_Codigo)).top(), Geo(WidgetOf(*f->Panel_ToolBar)).bottom());
        EXPECT_EQ(f->ActiveControl(), f->E_Codigo);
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
        EXPECT_EQ(f->ActiveControl(), f->E_Nome);
        Click(*f->E_Data);
        EXPECT_EQ(f->ActiveControl(), f->E_Nome);
        EXPECT_TRUE(QtFocusOn(*f->E_Nome));
        Type(*f, QString::fromUtf8("Ana Conceição"));
        EXPECT_EQ(f->E_Nome->Text(), "Ana Conceição");
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*f->E_Nome))->text(), QString::fromUtf8("Ana Conceição"));
        Press(*f, Qt::Key_Home);
        Press(*f, Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*f->E_Nome))->selectedText(), QString::fromUtf8("Ana Conceição"));
        Press(*f, Qt::Key_Return);
        EXPECT_EQ(f->ActiveControl(), f->E_Data);
        EXPECT_TRUE(QtFocusOn(*f->E_Data));
      },
      [&] {
        // An accelerator of a label goes to its field.
        Press(*f, Qt::Key_O, Qt::AltModifier);
        EXPECT_EQ(f->ActiveControl(), f->M_Obs);
        Type(*f, "linha 1");
        Press(*f, Qt::Key_Return);  // the memo keeps Enter
        Type(*f, "linha 2");
        EXPECT_EQ(f->M_Obs->Text(), "linha 1\r\nlinha 2");
        auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(*f->M_Obs));
        EXPECT_EQ(memo->toPlainText(), "linha 1\nlinha 2");
        EXPECT_EQ(memo->textCursor().position(), memo->toPlainText().size());
      },
      [&] {
        // The grid: a click on a cell, Enter through the columns, a title.
        auto* view = static_cast<QTableView*>(WidgetOf(*f->DBG_Itens));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Descrição"));
        EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Picanha");
        Click(view->viewport(), view->visualRect(view->model()->index(2, 1)).center());
        EXPECT_EQ(f->ActiveControl(), f->DBG_Itens);
        EXPECT_EQ(f->DBG_Itens->Row(), 2);
        EXPECT_EQ(f->DBG_Itens->SelectedIndex(), 1);
        EXPECT_TRUE(QtFocusOn(*f->DBG_Itens));
        EXPECT_EQ(view->currentIndex().row(), 2);
        Press(*f, Qt::Key_Return);
        EXPECT_EQ(f->DBG_Itens->SelectedIndex(), 2);
        Press(*f, Qt::Key_Return);
        EXPECT_EQ(f->DBG_Itens->SelectedIndex(), 0);
        Press(*f, Qt::Key_Up);
        EXPECT_EQ(f->DBG_Itens->Row(), 1);
        QHeaderView* titles = view->horizontalHeader();
        Click(titles->viewport(), QPoint(titles->sectionViewportPosition(0) + 10, titles->height() / 2));
        Shot(*f, "cadastro");
      },
      [&] {
        // A tool button takes no focus; Esc reaches the window's menu.
        Click(*f->B_Novo);
        EXPECT_EQ(f->ActiveControl(), f->DBG_Itens);
        Press(*f, Qt::Key_Escape);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(f->log, (std::vector<std::string>{"enter E_Codigo", "exit E_Codigo", "enter E_Nome", "exit E_Nome",
                                              "enter E_Data", "exit E_Data", "enter M_Obs", "exit M_Obs",
                                              "enter DBG_Itens", "title CODIGO", "novo"}));
  EXPECT_EQ(WindowOf(*f), nullptr);
  f->Free();
}

}  // namespace
}  // namespace ui::qt
