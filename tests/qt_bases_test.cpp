// The base windows on screen: a small descendant of each, built the way the
// system's windows are, opened through the Qt renderer on the host's session
// and driven with Qt's own key and mouse events. The rules the bases keep
// headless must hold through the renderer, and what reaches the database
// must be what the operator saved. A picture of each window lands beside
// the test's build files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/base/C_Consult_Form5.h"
#include "forms/base/C_Relatorio_Default5.h"
#include "forms/base/C_DetailGrid5.h"
#include "forms/base/C_EntryGrid5.h"
#include "forms/base/C_Filter5.h"
#include "forms/base/C_Print_Form5.h"
#include "forms/base/C_Single_Form5.h"
#include "forms/base/DataSetReportSource.h"
#include "forms/base/U_Preview.h"
#include "forms/base/U_RelatorioExportar.h"
#include "forms/base/testing/lista_caixas.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/report/file_opener.h"
#include "platform/report/report.h"
#include "platform/report/report_test_util.h"
#include "platform/report/testing/lsan_suppressions.h"
#include "platform/report/testing/xlsx_reader.h"
#include "platform/rtl/text.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_source.h"
#include "tests/qt_windows_test_support.h"

namespace {

// A field and the label that focuses it, made in that order as the windows
// make them.
template <class T>
T* Campo(ui::Form* f, ui::Label*& rotulo, const char* nome_rotulo, const char* legenda, const char* nome) {
  // The label goes back through the reference parameter and the field as the return value, so one
  // call fills two members of a window, such as L_Nome and E_Nome.
  rotulo = ui::New<ui::Label>(f, nome_rotulo, f);
  rotulo->Caption = legenda;
  T* campo = ui::New<T>(f, nome, f);
  rotulo->SetFocusControl(campo);
  return campo;
}

using qt_windows_testing::QtWindowsTest;
using rtl::Variant;
using ui::Component;

using qt_windows_testing::Caixa;

// Answers the message box in front with the button of that caption.
void Responde(const char* texto, const QString& botao) {
  // The assertion below returns from this helper alone. The step that called it still runs on, so
  // a missing box is reported but does not stop that step.
  QMessageBox* box = Caixa();
  ASSERT_NE(box, nullptr) << "no message box: " << texto;
  // A wrong text is recorded without returning, so the button is still clicked and the modal box
  // does not stay open and hold up the test.
  EXPECT_EQ(box->text().toStdString(), texto);
  for (QAbstractButton* b : box->buttons()) {
    // The caption is compared whole, with the ampersand that marks its shortcut: "&No" matches a
    // button that "No" would miss.
    if (b->text() != botao) continue;
    QTest::mouseClick(b, Qt::LeftButton);
    // The click may already have ended the box, so the loop stops here instead of going on to its
    // other buttons.
    return;
  }
  // Reached when no caption matched; the box is then still open.
  ADD_FAILURE() << "no button " << botao.toStdString() << " on " << texto;
}

// The window in front as the model has it.
template <class F>
F* NaFrente(ui::Application& app) {
  // Null means either that no form is active or that the one in front is of another type, so
  // callers assert on the result before using it.
  return dynamic_cast<F*>(app.ActiveForm());
}

class BasesNaTela : public QtWindowsTest {
 protected:
  // A click on the title of a grid's column, where Qt draws it.
  void ClicaTitulo(const ui::Control& grade, int coluna) {
    // The cast gives null when the grid is not drawn by a QTableView, and the assertion then names
    // the grid.
    auto* view = qobject_cast<QTableView*>(Widget(grade));
    ASSERT_NE(view, nullptr) << grade.Name();
    QHeaderView* titulos = view->horizontalHeader();
    // A header view takes its mouse events on its viewport, so the click goes there, in viewport
    // coordinates that follow any scrolling. Ten pixels in from the section's left edge keeps
    // clear of the border, where a press would start a resize.
    QTest::mouseClick(titulos->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(titulos->sectionViewportPosition(coluna) + 10, titulos->height() / 2));
  }
};

// --- the plain window ----------------------------------------------------------

// A plain window as the system writes them: fields, a memo, a grid, and
// its own exit step that calls the base's.
class TF_CaixasSimples : public TF_Single_Form5 {
 public:
  // The names given to the row source are the ones AddColumn uses below, and the rows list their
  // values in the same order: 1, "Costela", 12.5.
  explicit TF_CaixasSimples(Component* owner) : TF_Single_Form5(owner), itens({"CODIGO", "DESCRICAO", "PESO"}) {
    SetName("F_CaixasSimples");
    Caption = "Caixas";
    E_Codigo = Campo<ui::Edit>(this, L_Codigo, "L_Codigo", "Código", "E_Codigo");
    E_Nome = Campo<ui::Edit>(this, L_Nome, "L_Nome", "Nome", "E_Nome");
    M_Obs = Campo<ui::Memo>(this, L_Obs, "L_Obs", "Observação", "M_Obs");
    G_Itens = ui::New<ui::DataGrid>(this, "G_Itens", this);
    G_Itens->AddColumn("CODIGO", "Código", 60);
    G_Itens->AddColumn("DESCRICAO", "Descrição", 160);
    G_Itens->AddColumn("PESO", "Peso", 70);
    // The grid is given the address of the member, not rows of its own, and the two rows are added
    // after that, so it has to follow the source's changes.
    G_Itens->SetSource(&itens);
    itens.AddRow({Variant(1), Variant("Costela"), Variant(12.5)});
    itens.AddRow({Variant(2), Variant("Picanha"), Variant(1.25)});
    SetActiveControl(E_Codigo);
  }
  void B_SairClick(Component* s) override {
    // The entry is logged before the base's step runs, so the log shows how often this override
    // was reached even though the base closes the window.
    log.push_back("sair");
    TF_Single_Form5::B_SairClick(s);
  }

  ui::MemoryRowSource itens;
  ui::Label* L_Codigo;
  ui::Edit* E_Codigo;
  ui::Label* L_Nome;
  ui::Edit* E_Nome;
  ui::Label* L_Obs;
  ui::Memo* M_Obs;
  ui::DataGrid* G_Itens;
  std::vector<std::string> log;
};

// The steps are handed over before ShowModal, because that call returns only once a step has
// closed the window. What follows it can therefore check the end state, and Free comes last
// because the checks still read the form.
TEST_F(BasesNaTela, PlainWindowEnterMovesOnTheMemoTakesALineTheGridWrapsAndEscLeaves) {
  auto* f = ui::Create<TF_CaixasSimples>(&library->App());
  Steps({[&] {
           EXPECT_TRUE(QtFocusOn(*f->E_Codigo));
           Type(*f, "15");
           Press(*f, Qt::Key_Return);
           EXPECT_EQ(f->E_Codigo->Text(), "15");
           EXPECT_EQ(f->ActiveControl(), f->E_Nome);
           Type(*f, "Costela");
           Press(*f, Qt::Key_Return);
           EXPECT_EQ(f->ActiveControl(), f->M_Obs);
           Type(*f, "primeira");
           Press(*f, Qt::Key_Return);  // a memo keeps Enter for a new line
           Type(*f, "segunda");
         },
         [&] {
           EXPECT_EQ(f->ActiveControl(), f->M_Obs);
           EXPECT_TRUE(QtFocusOn(*f->M_Obs));
           ASSERT_EQ(f->M_Obs->Lines().Count(), 2);
           EXPECT_EQ(f->M_Obs->Lines()[1], "segunda");
           Shot(*f, "qt_windows_single");
           Press(*f, Qt::Key_Tab);
           EXPECT_EQ(f->ActiveControl(), f->G_Itens);
           // Three columns have the indexes 0 to 2. Enter goes from the first to 1, then to 2, and
           // from the last column back to 0.
           for (int esperado : {1, 2, 0}) {
             Press(*f, Qt::Key_Return);
             EXPECT_EQ(f->G_Itens->SelectedIndex(), esperado);
           }
           EXPECT_EQ(f->ActiveControl(), f->G_Itens) << "Enter stays in the grid";
           Press(*f, Qt::Key_Escape);
         }});
  f->ShowModal();
  // Exactly one entry: Esc must leave through the overridden exit step, and must do so once.
  EXPECT_EQ(f->log, std::vector<std::string>{"sair"});
  EXPECT_FALSE(f->Visible());
  f->Free();
}

// --- the OK/Cancel dialog -----------------------------------------------------------

class TD_Periodo : public TFilter5 {
 public:
  // Enter is expected to follow the order in which the fields are made here: E_Inicio, then M_Obs,
  // then E_Fim.
  explicit TD_Periodo(Component* owner) : TFilter5(owner) {
    SetName("D_Periodo");
    Caption = "Período";
    E_Inicio = Campo<ui::Edit>(this, L_Inicio, "L_Inicio", "Início", "E_Inicio");
    M_Obs = Campo<ui::Memo>(this, L_Obs, "L_Obs", "Observação", "M_Obs");
    E_Fim = Campo<ui::Edit>(this, L_Fim, "L_Fim", "Fim", "E_Fim");
    // The handler records the text as it stands when the focus leaves, which lets the test tell
    // that the entry was finished before ShowModal returned.
    E_Fim->OnExit = [this](Component*) { log.push_back("exit E_Fim " + E_Fim->Text()); };
    SetActiveControl(E_Inicio);
  }
  ui::Label* L_Inicio;
  ui::Edit* E_Inicio;
  ui::Label* L_Obs;
  ui::Memo* M_Obs;
  ui::Label* L_Fim;
  ui::Edit* E_Fim;
  std::vector<std::string> log;
};

// Both endings run the same entry and differ only in the button clicked, so cancelling is held to
// the same rule as confirming: the field being typed in gets its exit event.
TEST_F(BasesNaTela, DialogEnterLeavesTheMemoAndItsButtonsEndItAfterTheEntry) {
  struct Caso {
    const char* nome;
    bool ok;
    int resultado;
  } casos[] = {{"ok", true, ui::mrOk}, {"cancela", false, ui::mrCancel}};
  // Each case builds and frees its own dialog, so the log and the typed text start empty again.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto* d = ui::Create<TD_Periodo>(&library->App());
    Steps({[&] {
             EXPECT_TRUE(QtFocusOn(*d->E_Inicio));
             Type(*d, "01/03/2024");
             Press(*d, Qt::Key_Return);
             EXPECT_EQ(d->ActiveControl(), d->M_Obs);
             Type(*d, "nota");
             Press(*d, Qt::Key_Return);  // in this dialog a memo hands Enter on
             EXPECT_EQ(d->ActiveControl(), d->E_Fim);
             // One line shows that Enter moved the focus without also leaving a line break in the
             // memo.
             EXPECT_EQ(d->M_Obs->Lines().Count(), 1);
             Type(*d, "31/03/2024");
             // The two cases look the same at this point, so one picture is enough.
             if (c.ok) Shot(*d, "qt_windows_filter");
           },
           [&] { Click(c.ok ? *d->SpeedButton2 : *d->SpeedButton1); }});
    // The button names do not tell which is which: SpeedButton2 has to end the dialog with mrOk
    // and SpeedButton1 with mrCancel.
    EXPECT_EQ(d->ShowModal(), c.resultado);
    // The whole log is compared, so an exit event that is missing, repeated or fired before the
    // date was complete fails here.
    EXPECT_EQ(d->log, std::vector<std::string>{"exit E_Fim 31/03/2024"}) << "the entry ends before the dialog";
    EXPECT_EQ(d->M_Obs->Text(), "nota");
    d->Free();
  }
}

// --- the query window ----------------------------------------------------------------

class BasesNoBanco : public BasesNaTela {
 protected:
  // The rows go in as 2, 1, 3, 4, so a list that reads 1, 2, 3, 4 was sorted and did not merely
  // keep the order of insertion. The grant is needed because the table is new and MORVO_USER has
  // no rights on it until they are given.
  void SetUp() override {
    BasesNaTela::SetUp();
    Exec(R"(
      CREATE TABLE morvo.teste_caixa (codigo numeric(9) PRIMARY KEY, nome varchar(30));
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.teste_caixa TO "MORVO_USER";
      INSERT INTO morvo.teste_caixa VALUES (2, 'Picanha'), (1, 'Costela'), (3, 'Acem'), (4, 'Cupim');)");
  }
  // Reads the table itself, not a window's dataset, so it shows what was really stored. Ordering
  // by code makes the string stable enough to compare whole, as in "1=Costela,2=Picanha".
  std::string Nomes() {
    return Scalar("SELECT string_agg(codigo || '=' || nome, ',' ORDER BY codigo) FROM morvo.teste_caixa");
  }
  // Walks the dataset the window itself uses, so the cursor moves and ends on the first row, not
  // where it stood before. An empty dataset gives an empty vector.
  static std::vector<std::string> Coluna(data::DataSet& q, const char* campo) {
    std::vector<std::string> v;
    for (q.First(); !q.Eof(); q.Next()) v.push_back(q.FieldByName(campo).AsString());
    q.First();
    return v;
  }
};

// A query window: the name typed above the grid is looked for by the find
// button; the grid's titles order the rows.
class TF_ConsultaCaixas : public TF_Consult_Form5 {
 public:
  explicit TF_ConsultaCaixas(Component* owner) : TF_Consult_Form5(owner), Q_Caixas(core::Databases()) {
    SetName("F_ConsultaCaixas");
    Caption = "Consulta de Caixas";
    Q_Caixas.SetDatabaseName(core::kDataBase);
    Q_Caixas.SQL().Add("SELECT CODIGO, NOME FROM MORVO.TESTE_CAIXA");
    Q_Caixas.SQL().Add("WHERE UPPER(NOME) LIKE :NOME");
    DS_Caixas.SetDataSet(&Q_Caixas);
    E_Nome = Campo<ui::Edit>(this, L_Nome, "L_Nome", "Nome", "E_Nome");
    G_Caixas = ui::New<ui::DBGrid>(this, "G_Caixas", this);
    G_Caixas->SetDataSource(&DS_Caixas);
    G_Caixas->AddColumn("CODIGO", "Código", 60);
    G_Caixas->AddColumn("NOME", "Nome", 200);
    G_Caixas->OnTitleClick = [this](ui::GridColumn& c) { CliqueTitulo(c); };
    SetActiveControl(E_Nome);
  }
  // The data source lets go of the query before the query closes, while both members still exist.
  // After this body the members go in reverse order of declaration, DS_Caixas before Q_Caixas.
  ~TF_ConsultaCaixas() override {
    DS_Caixas.SetDataSet(nullptr);
    Q_Caixas.Close();
  }
  void B_LocalizaClick(Component* s) override {
    TF_Consult_Form5::B_LocalizaClick(s);
    // The query may still be open from an earlier search. Closing it first makes Open run the
    // statement again with the new name.
    Q_Caixas.Close();
    // The typed text is raised to capitals to match UPPER(NOME), and the percent sign makes it a
    // prefix: "c" becomes "C%" and finds Costela and Cupim. An empty field gives "%" alone, which
    // matches any name.
    Q_Caixas.ParamByName("NOME").SetValue(Variant(rtl::AnsiUpperCase(E_Nome->Text()) + "%"));
    Q_Caixas.Open();
  }
  data::Query Q_Caixas;
  data::DataSource DS_Caixas;
  ui::Label* L_Nome;
  ui::Edit* E_Nome;
  ui::DBGrid* G_Caixas;
};

// The title click is the last act of its step and its effect is checked in the next one. The test
// moves from a narrowed search to a full one, so the order is checked both with two rows and with
// four.
TEST_F(BasesNoBanco, QueryWindowFindsWhatWasTypedAndTitleClicksReorderIt) {
  auto* f = ui::Create<TF_ConsultaCaixas>(&library->App());
  Steps({[&] {
           EXPECT_TRUE(QtFocusOn(*f->E_Nome));
           Type(*f, "c");
           Click(*f->B_Localiza);
           ASSERT_TRUE(f->Q_Caixas.Active());
           EXPECT_EQ(Coluna(f->Q_Caixas, "NOME"), (std::vector<std::string>{"Costela", "Cupim"}));
           ClicaTitulo(*f->G_Caixas, 1);
         },
         [&] {
           // The same two rows must come back: reordering rewrites the statement, and the value
           // already given to :NOME has to survive that.
           EXPECT_EQ(Coluna(f->Q_Caixas, "NOME"), (std::vector<std::string>{"Costela", "Cupim"}));
           EXPECT_EQ(f->Q_Caixas.SQL().Lines().back(), "ORDER BY \"NOME\"");
           // An empty name finds every box; then the codes give the order.
           Click(*f->E_Nome);
           // End puts the caret after the "c" wherever the click left it, so a single Backspace
           // empties the field.
           Press(*f, Qt::Key_End);
           Press(*f, Qt::Key_Backspace);
           EXPECT_EQ(f->E_Nome->Text(), "");
           Click(*f->B_Localiza);
           ClicaTitulo(*f->G_Caixas, 0);
         },
         [&] {
           EXPECT_EQ(Coluna(f->Q_Caixas, "CODIGO"), (std::vector<std::string>{"1", "2", "3", "4"}));
           ClicaTitulo(*f->G_Caixas, 1);
         },
         [&] {
           EXPECT_EQ(Coluna(f->Q_Caixas, "NOME"), (std::vector<std::string>{"Acem", "Costela", "Cupim", "Picanha"}));
           // The window wrote two lines of SQL, and five are expected after three title clicks.
           // Reordering therefore adds three lines once, and later clicks must not pile up more.
           EXPECT_EQ(f->Q_Caixas.SQL().Count(), 5) << "a second title replaces only the order";
           Shot(*f, "qt_windows_consulta");
           Press(*f, Qt::Key_Escape);
         }});
  f->ShowModal();
  EXPECT_FALSE(f->Visible());
  f->Free();
}

// --- the list window and the record editor -------------------------------------------

class TF_EditorCaixa : public TF_DetailGrid5 {
 public:
  // The editor has no query of its own: both fields are bound to the data source handed in. Under
  // the list that means typing here changes the list's own record, which is why the tests look at
  // MainTable's state while the editor is open.
  TF_EditorCaixa(Component* owner, data::DataSource* fonte) : TF_DetailGrid5(owner) {
    SetName("F_EditorCaixa");
    Caption = "Caixa";
    E_Codigo = Campo<ui::DBEdit>(this, L_Codigo, "L_Codigo", "Código", "E_Codigo");
    E_Codigo->SetDataSource(fonte);
    E_Codigo->SetDataField("CODIGO");
    E_Nome = Campo<ui::DBEdit>(this, L_Nome, "L_Nome", "Nome", "E_Nome");
    E_Nome->SetDataSource(fonte);
    E_Nome->SetDataField("NOME");
    SetActiveControl(E_Codigo);
  }
  ui::Label* L_Codigo;
  ui::DBEdit* E_Codigo;
  ui::Label* L_Nome;
  ui::DBEdit* E_Nome;
};

// The base is told the editor's type and the table's name and supplies what the tests drive:
// MainTable, Editor, G_Lista and the buttons.
class TF_ListaCaixas : public forms_base_testing::ListaCaixas<TF_EditorCaixa> {
 public:
  explicit TF_ListaCaixas(Component* owner) : ListaCaixas(owner, "MORVO.TESTE_CAIXA") {}
};

// Responde compares the whole text, so this must match the box to the letter.
constexpr const char* kGravar = "Dados alterados. Deseja gravar o registro?";

TEST_F(BasesNoBanco, ListOrdersByTitleAndItsEditorSavesANewRecordTypedWithEnter) {
  auto* lista = ui::Create<TF_ListaCaixas>(&library->App());
  // The editor exists as soon as the list does, before either is shown. The reference is good
  // until lista->Free().
  TF_EditorCaixa& e = *lista->Editor;
  Steps({[&] {
           EXPECT_EQ(Coluna(lista->MainTable, "CODIGO"), (std::vector<std::string>{"1", "2", "3", "4"}));
           EXPECT_TRUE(lista->B_Altera->Enabled());
           EXPECT_TRUE(lista->B_Exclui->Enabled());
           ClicaTitulo(*lista->G_Lista, 1);
         },
         [&] {
           EXPECT_EQ(Coluna(lista->MainTable, "NOME"), (std::vector<std::string>{"Acem", "Costela", "Cupim", "Picanha"}));
           EXPECT_EQ(lista->MainTable.SQL().Lines().back(), "ORDER BY \"NOME\"");
           Shot(*lista, "qt_windows_lista");
           Click(*lista->B_Novo);
         },
         [&] {
           ASSERT_EQ(NaFrente<TF_EditorCaixa>(library->App()), &e);
           // The list's own table is in insert state, because the new record is typed straight
           // into it through the editor's fields.
           EXPECT_EQ(lista->MainTable.State(), data::DataSetState::Insert);
           EXPECT_TRUE(QtFocusOn(*e.E_Codigo));
           Type(e, "5");
           Press(e, Qt::Key_Return);
           EXPECT_EQ(e.ActiveControl(), e.E_Nome);
           Type(e, "Fraldinha");
           Shot(e, "qt_windows_editor");
           Click(*e.B_Grava);
         },
         [&] {
           EXPECT_FALSE(e.Visible());
           // Asked of the table, so the new record has really been written; the next check makes
           // sure that nothing is still held back in the dataset.
           EXPECT_EQ(Nomes(), "1=Costela,2=Picanha,3=Acem,4=Cupim,5=Fraldinha");
           EXPECT_FALSE(lista->MainTable.UpdatesPending());
           Click(*lista->B_Sair);
         }});
  lista->ShowModal();
  // A save that left its transaction open would keep the row from other sessions, so the window
  // must have finished it by the time it closes.
  EXPECT_FALSE(Database1().InTransaction());
  lista->Free();
}

// Code 1 is renamed from Costela to Maminha and Esc is pressed; the answer decides whether the
// editor closes, what the table holds and what the list shows. Cancel keeps the editor open, so
// that case needs a second Esc and a second answer.
TEST_F(BasesNoBanco, EscInTheEditorAsksAndTheAnswerDecides) {
  struct Caso {
    const char* nome;
    QString resposta;
    bool fecha;
    const char* banco;
    const char* na_lista;  // the list's current row afterwards
  } casos[] = {
      {"nao descarta", "&No", true, "1=Costela,2=Picanha,3=Acem,4=Cupim", "Costela"},
      {"cancela fica", "Cancel", false, "1=Costela,2=Picanha,3=Acem,4=Cupim", "Costela"},
      {"sim grava", "&Yes", true, "1=Maminha,2=Picanha,3=Acem,4=Cupim", "Maminha"},
  };
  // The table is not refilled between passes, so the order of the cases matters. The two that must
  // leave Costela in place come first, and the one that saves Maminha comes last.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto* lista = ui::Create<TF_ListaCaixas>(&library->App());
    TF_EditorCaixa& e = *lista->Editor;
    Steps({[&] { Click(*lista->B_Altera); },
           [&] {
             ASSERT_EQ(NaFrente<TF_EditorCaixa>(library->App()), &e);
             // The list opens on its first row, code 1, and the editor shows that record without
             // any search.
             EXPECT_EQ(e.E_Nome->Text(), "Costela");
             Press(e, Qt::Key_Return);
             EXPECT_EQ(e.ActiveControl(), e.E_Nome);
             Type(e, "Maminha");  // the arriving focus selected the old name
             EXPECT_EQ(e.E_Nome->Text(), "Maminha");
             Press(e, Qt::Key_Escape);
           },
           [&] { Responde(kGravar, c.resposta); },
           [&] {
             EXPECT_EQ(e.Visible(), !c.fecha);
             EXPECT_EQ(Nomes(), c.banco);
             // Only the Cancel case gets here with the editor still open. The record must still be
             // in edit state with the typed name, and Esc must raise the question again.
             if (!c.fecha) {
               EXPECT_EQ(lista->MainTable.State(), data::DataSetState::Edit);
               EXPECT_EQ(e.E_Nome->Text(), "Maminha") << "the typed name stays";
               Press(e, Qt::Key_Escape);
             }
           },
           [&] {
             // This step runs in all three cases but has a box to answer only after Cancel. The No
             // given here throws the change away, which is why that case too expects Costela.
             if (!c.fecha) Responde(kGravar, "&No");
           },
           [&] {
             EXPECT_FALSE(e.Visible());
             EXPECT_FALSE(lista->MainTable.UpdatesPending());
             EXPECT_EQ(lista->MainTable.FieldByName("NOME").AsString(), c.na_lista);
             // Here the list is closed with Alt+F4 instead of its exit button, so that way out is
             // covered as well.
             Press(*lista, Qt::Key_F4, Qt::AltModifier);
           }});
    lista->ShowModal();
    // Checked once more after the list has closed, since leaving it must not write a change that
    // was refused.
    EXPECT_EQ(Nomes(), c.banco);
    EXPECT_FALSE(Database1().InTransaction());
    lista->Free();
  }
}

// The row deleted is the list's current one, code 1. The same button is pressed twice, so a
// refusal must leave the list ready to ask again.
TEST_F(BasesNoBanco, DeleteAsksFirstAndYesTakesTheRowAway) {
  auto* lista = ui::Create<TF_ListaCaixas>(&library->App());
  Steps({[&] { Click(*lista->B_Exclui); },
         [&] { Responde("Deseja excluir registro?", "&No"); },
         [&] {
           EXPECT_EQ(Nomes(), "1=Costela,2=Picanha,3=Acem,4=Cupim");
           Click(*lista->B_Exclui);
         },
         [&] { Responde("Deseja excluir registro?", "&Yes"); },
         [&] {
           EXPECT_EQ(Nomes(), "2=Picanha,3=Acem,4=Cupim");
           // The dataset has to agree with the table: four rows less the deleted one leaves three.
           EXPECT_EQ(lista->MainTable.RecordCount(), 3);
           Click(*lista->B_Sair);
         }});
  lista->ShowModal();
  lista->Free();
}

// The preview opens over the list, so for a while two modal windows are nested; closing the inner
// one must bring the list back to the front.
TEST_F(BasesNoBanco, ListPrintShowsTheGridsListingInThePreview) {
  auto* lista = ui::Create<TF_ListaCaixas>(&library->App());
  Steps({[&] { Click(*lista->B_Print); },
         [&] {
           auto* p = NaFrente<TF_Preview>(library->App());
           ASSERT_NE(p, nullptr);
           EXPECT_TRUE(p->Modal());
           EXPECT_GE(p->ppViewer1->PageCount(), 1);
           // Its save button stands on the tool bar as the others do: the
           // picture above the caption, as high as its neighbours.
           auto* v = dynamic_cast<TF_VisualizaRelatorio*>(p);
           // The save button is reached through TF_VisualizaRelatorio, so the preview has to be of
           // that more specific type as well.
           ASSERT_NE(v, nullptr);
           auto* salvar = qobject_cast<QToolButton*>(Widget(*v->B_Salvar));
           auto* sair = qobject_cast<QToolButton*>(Widget(*v->B_Sair));
           ASSERT_TRUE(salvar && sair);
           EXPECT_FALSE(salvar->icon().isNull());
           // The save button is measured against its neighbour B_Sair and not against fixed
           // pixels, so the checks hold whatever size the style gives the tool bar.
           EXPECT_EQ(salvar->toolButtonStyle(), sair->toolButtonStyle());
           EXPECT_EQ(salvar->geometry().top(), sair->geometry().top());
           EXPECT_EQ(salvar->geometry().height(), sair->geometry().height());
           Shot(*p, "qt_windows_listagem");
           Press(*p, Qt::Key_Escape);
         },
         [&] {
           EXPECT_EQ(NaFrente<TF_ListaCaixas>(library->App()), lista);
           Click(*lista->B_Sair);
         }});
  lista->ShowModal();
  lista->Free();
}

// --- the report-parameter window and its export window ---------------------------------

class TF_RelCaixas : public TF_Print_Form5 {
 public:
  explicit TF_RelCaixas(Component* owner) : TF_Print_Form5(owner), Q_Caixas(core::Databases()) {
    SetName("F_RelCaixas");
    Caption = "Relatório de Caixas";
    Q_Caixas.SetDatabaseName(core::kDataBase);
    Q_Caixas.SQL().Add("SELECT CODIGO, NOME FROM MORVO.TESTE_CAIXA ORDER BY CODIGO");
    // The report reads through a chain: the query feeds fonte, and relatorio holds a pointer to
    // fonte. The detail band prints the NOME of the row it is on.
    fonte.SetDataSet(&Q_Caixas);
    relatorio.source = &fonte;
    relatorio.Detail().Add<report::DataText>().field = "NOME";
    E_Inicio = Campo<ui::Edit>(this, L_Periodo, "L_Periodo", "Período", "E_Inicio");
    L_A = ui::New<ui::Label>(this, "L_A", this);
    L_A->Caption = "a";
    E_Fim = ui::New<ui::Edit>(this, "E_Fim", this);
    B_Exportar->Visible = true;
    B_Exportar->OnClick = [this](Component*) {
      // The query is opened before the export window is called, so both it and the report are
      // handed a dataset that already has its rows.
      Q_Caixas.Open();
      exportar_relatorio(&Q_Caixas, &relatorio, 0);
    };
    SetActiveControl(E_Inicio);
  }
  // The source is detached before the query closes. The members then go in reverse order, so the
  // report is destroyed before the fonte it points to.
  ~TF_RelCaixas() override {
    fonte.SetDataSet(nullptr);
    Q_Caixas.Close();
  }
  void B_VisualizaClick(Component* s) override {
    TF_Print_Form5::B_VisualizaClick(s);
    // Closing and reopening makes a repeated preview read the table again and start from fresh
    // rows.
    Q_Caixas.Close();
    Q_Caixas.Open();
    Preview(s, &relatorio);
  }
  data::Query Q_Caixas;
  DataSetReportSource fonte;
  report::Report relatorio;
  ui::Label* L_Periodo;
  ui::Edit* E_Inicio;
  ui::Label* L_A;
  ui::Edit* E_Fim;
};

// The message expected when the export is started with an empty path.
constexpr const char* kSemCaminho = "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!";

// The two dates are typed but play no part in the query, which has no parameters. What is tested
// is the way through the fields and that the click on B_Visualiza ends the entry before the
// preview appears.
TEST_F(BasesNoBanco, ReportWindowPreviewsWithEnterBetweenItsFields) {
  auto* f = ui::Create<TF_RelCaixas>(&library->App());
  Steps({[&] {
           EXPECT_TRUE(QtFocusOn(*f->E_Inicio));
           EXPECT_FALSE(f->B_Envia->Visible());
           Type(*f, "01/03/2024");
           Press(*f, Qt::Key_Return);
           EXPECT_EQ(f->ActiveControl(), f->E_Fim);
           Type(*f, "31/03/2024");
           Shot(*f, "qt_windows_relatorio");
           Click(*f->B_Visualiza);
         },
         [&] {
           auto* p = NaFrente<TF_Preview>(library->App());
           ASSERT_NE(p, nullptr);
           EXPECT_GE(p->ppViewer1->PageCount(), 1);
           EXPECT_EQ(f->ActiveControl(), nullptr) << "the click finished the entry first";
           Click(*p->B_Sair);
         },
         [&] {
           EXPECT_EQ(NaFrente<TF_RelCaixas>(library->App()), f);
           Click(*f->B_Sair);
         }});
  f->ShowModal();
  EXPECT_FALSE(f->Visible());
  f->Free();
}

// One export window is used three times: with no path, for a PDF and for a spreadsheet. That also
// shows that neither the refusal nor a finished export closes it.
TEST_F(BasesNoBanco, ExportWindowSavesPdfAndSpreadsheetAsChosen) {
  report::testing::ScratchDir pasta;
  const std::string pdf = pasta.File("caixas");
  const std::string xlsx = pasta.File("caixas.xlsx");
  auto* f = ui::Create<TF_RelCaixas>(&library->App());
  // Filled in by the second step, since the export window does not exist before the click. The
  // steps share it by reference, so it has to live until ShowModal returns.
  TF_RelatorioExportar* e = nullptr;
  report::FakeFileOpener abridor;
  Steps({[&] { Click(*f->B_Exportar); },
         [&] {
           e = NaFrente<TF_RelatorioExportar>(library->App());
           ASSERT_NE(e, nullptr);
           // Put in place before the first export, so a request to open a file would be recorded
           // in abridor.opened.
           e->F_Print_Form5->AbridorArquivos = &abridor;
           EXPECT_EQ(e->cxComboFormaExportar->Text(), "Excel");
           EXPECT_TRUE(QtFocusOn(*e->caminho));
           // The file button stands beside the path, the format below it.
           const QRect campo = Widget(*e->caminho)->geometry();
           const QRect botao = Widget(*e->b_arquivo)->geometry();
           const QRect forma = Widget(*e->cxComboFormaExportar)->geometry();
           // QRect's right() is the last pixel inside, left plus width minus one. A field at 10
           // that is 100 wide ends at 109, and a button starting at 110 passes.
           EXPECT_GE(botao.left(), campo.right());
           EXPECT_LT(botao.top(), campo.bottom());
           EXPECT_GT(forma.top(), campo.bottom());
           EXPECT_LE(botao.right(), Widget(*e->caminho)->parentWidget()->width());
           Shot(*e, "qt_windows_exportar");
           Click(*e->B_Localiza);  // no path yet
         },
         [&] { Responde(kSemCaminho, "OK"); },
         [&] {
           EXPECT_EQ(e->ActiveControl(), e->caminho);
           EXPECT_TRUE(QtFocusOn(*e->caminho));
           // The path is typed without an extension. The export must add ".pdf" itself, so the
           // later step looks for that file and makes sure none has the bare name.
           Type(*e, pdf);
           Press(*e, Qt::Key_Return);
           EXPECT_EQ(e->ActiveControl(), e->cxComboFormaExportar);
           Press(*e, Qt::Key_Down);
           EXPECT_EQ(e->cxComboFormaExportar->Text(), "PDF");
           Click(*e->B_Localiza);
         },
         [&] { Responde("Relatório exportado com sucesso", "OK"); },
         [&] {
           EXPECT_TRUE(std::filesystem::exists(pdf + ".pdf"));
           EXPECT_FALSE(std::filesystem::exists(pdf));
           // The quotes keep a path with spaces in one piece, and the final dash sends the
           // extracted text to standard output, where it can be searched for a box's name.
           const std::string texto = report::testing::RunTool("pdftotext -layout '" + pdf + ".pdf' -");
           EXPECT_NE(texto.find("Picanha"), std::string::npos) << texto;
           Click(*e->cxComboFormaExportar);
           Press(*e, Qt::Key_Up);
           EXPECT_EQ(e->cxComboFormaExportar->Text(), "Excel");
           Click(*e->caminho);
           Press(*e, Qt::Key_End);
           // One Backspace for each byte of the path as typed. The check after the loop would fail
           // if the export had written the name with its extension back into the field, because
           // four characters would be left.
           for (size_t i = 0; i < pdf.size(); ++i) Press(*e, Qt::Key_Backspace);
           EXPECT_EQ(e->caminho->Text(), "");
           Type(*e, xlsx);
           Click(*e->B_Localiza);
         },
         [&] { Responde("Exportação concluída! \nDeseja visualizar a planilha?", "&No"); },
         [&] {
           // The answer was No, so the opener must not have been called, and the PDF export before
           // it must not have called it either.
           EXPECT_TRUE(abridor.opened.empty());
           Press(*e, Qt::Key_Escape);
         },
         [&] {
           EXPECT_EQ(NaFrente<TF_RelCaixas>(library->App()), f);
           Click(*f->B_Sair);
         }});
  f->ShowModal();
  f->Free();
  // Row 1 holds the field names and the boxes follow in code order from row 2. B2 is therefore the
  // name of code 1, and the fourth box, code 4, stands in A5.
  auto cells = report::testing::ReadXlsxSheet(xlsx);
  EXPECT_EQ(cells["A1"].value, "CODIGO");
  EXPECT_EQ(cells["B1"].value, "NOME");
  EXPECT_EQ(cells["B2"].value, "Costela");
  EXPECT_EQ(cells["A5"].value, "4");
}

// Choosing a file only fills in the path. Leaving with Esc afterwards must not create it, so the
// folder has to be empty at the end.
TEST_F(BasesNoBanco, ExportWindowTakesTheChosenFileAndLeftWithEscWritesNothing) {
  report::testing::ScratchDir pasta;
  auto* f = ui::Create<TF_RelCaixas>(&library->App());
  TF_RelatorioExportar* e = nullptr;
  Steps({[&] { Click(*f->B_Exportar); },
         [&] {
           e = NaFrente<TF_RelatorioExportar>(library->App());
           ASSERT_NE(e, nullptr);
           Click(*e->b_arquivo);
         },
         [&] {
           // The file dialog is Qt's own and not one of the application's forms, so it is looked
           // up through QApplication and not through NaFrente.
           auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
           ASSERT_NE(d, nullptr);
           // This is the object name Qt gives the name field of its own file dialog. A native
           // dialog of the desktop would have no such child, and the assertion below would fail.
           auto* nome = d->findChild<QLineEdit*>("fileNameEdit");
           ASSERT_NE(nome, nullptr);
           QTest::keyClicks(nome, QString::fromStdString(pasta.File("nada")));
           QTest::keyClick(nome, Qt::Key_Return);
         },
         [&] {
           // "nada" was typed without an extension and has to come back as "nada.xlsx".
           EXPECT_EQ(e->caminho->Text(), pasta.File("nada.xlsx")) << "the dialog's default extension";
           EXPECT_TRUE(QtFocusOn(*e->caminho));
           Press(*e, Qt::Key_Escape);
         },
         [&] {
           EXPECT_EQ(NaFrente<TF_RelCaixas>(library->App()), f);
           Click(*f->B_Sair);
         }});
  f->ShowModal();
  f->Free();
  // Read after both windows are gone, so a file written while they were closing would be caught
  // too.
  EXPECT_TRUE(std::filesystem::is_empty(pasta.Path()));
}

}  // namespace
