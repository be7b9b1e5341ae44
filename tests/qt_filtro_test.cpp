// The criteria filter dialog on screen, over a list query of the test
// database, driven with Qt's own key and mouse events.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "forms/base/SqlTexto.h"
#include "forms/base/U_FiltroGlobal2.h"
#include "tests/qt_windows_test_support.h"

namespace {

using Linhas = std::vector<std::string>;

// Gives each test a fresh TESTE_LOTE table, an open list query over it and a filter dialog. With
// TIPO_MAX at 2 the list holds lots 1 to 4; lot 5, of type 3, stays out, which is why the tests
// count four rows for an unfiltered list.
class FiltroNaTela : public qt_windows_testing::QtWindowsTest {
 protected:
  void SetUp() override {
    QtWindowsTest::SetUp();
    Exec(R"(
      CREATE TABLE morvo.teste_lote (codigo numeric(9) PRIMARY KEY, nome varchar(30), data date, tipo numeric(2));
      GRANT SELECT ON morvo.teste_lote TO "MORVO_USER";
      INSERT INTO morvo.teste_lote VALUES
        (1, 'Costela', '2024-03-01', 1), (2, 'Picanha', '2024-03-05', 1), (3, 'Acem', '2024-03-10', 2),
        (4, 'Cupim', NULL, 2), (5, 'Fraldinha', '2024-04-01', 3);)");
    lista.SetDatabase(&Database1());
    lista.SQL().Assign(antes);
    // The parameter exists only once the SQL is assigned, and needs its value before Open runs the
    // query.
    lista.ParamByName("TIPO_MAX").SetAsInteger(2);
    lista.Open();
    filtro = ui::Create<TF_FiltroGlobal2>(&library->App());
  }
  // Undoes SetUp in reverse: the dialog goes first, then the list is closed, both before the base
  // fixture's own teardown.
  void TearDown() override {
    ui::Component::Free(filtro.get());
    lista.Close();
    QtWindowsTest::TearDown();
  }

  // The list's SQL before any filter. The kClausulaWhere and kClausulaOrderBy lines mark where the
  // dialog puts its text: accepted conditions land between them. The inner query has a WHERE and a
  // parameter of its own, which filtering must leave alone. The tests of refused and cancelled
  // filters compare the SQL with this whole value.
  const Linhas antes{"SELECT CODIGO, NOME, DATA FROM",
                     "(SELECT * FROM MORVO.TESTE_LOTE WHERE TIPO <= :TIPO_MAX) L",
                     std::string(kClausulaWhere), std::string(kClausulaOrderBy), "ORDER BY CODIGO DESC"};
  data::Query lista;
  ui::Ref<TF_FiltroGlobal2> filtro;
};

// Picks `item` in the open list of a combo box (a click on the box opened
// it a step before), as a person does.
void Escolhe(QWidget* combo_widget, const QString& item) {
  auto* combo = qobject_cast<QComboBox*>(combo_widget);
  // A failed ASSERT here leaves only this function; the step that called it carries on.
  ASSERT_NE(combo, nullptr);
  QAbstractItemView* lista = combo->view();
  ASSERT_TRUE(lista->isVisible()) << "the list opened";
  // findText gives -1 for an item that isn't in the list.
  const int i = combo->findText(item);
  ASSERT_GE(i, 0) << item.toStdString();
  // An item may reach past a narrow list's edge.
  const QRect r = lista->visualRect(combo->model()->index(i, 0)).intersected(lista->viewport()->rect());
  ASSERT_FALSE(r.isEmpty());
  // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
  // view around it.
  QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_FALSE(lista->isVisible()) << "the list closed";
}

using qt_windows_testing::Caixa;

TEST_F(FiltroNaTela, CriteriaTypedWithEnterBecomeTheListsCondition) {
  TF_FiltroGlobal2& f = *filtro;
  data::MemDataSet& c = f.Q_Criterio;
  // The steps are set up before Filtro is called, because Filtro shows the dialog modally and
  // returns only when it has closed. A click that opens a combo box ends its step, so that the
  // list is on screen when the next step picks from it.
  Steps({[&] {
           EXPECT_TRUE(f.Modal());
           Click(*f.nbInsert);
           EXPECT_EQ(c.State(), data::DataSetState::Insert);
           // A new criterion starts out as E, CODIGO, IGUAL; the later checks count on these
           // defaults, as the second criterion typed never chooses a field or an operator.
           EXPECT_EQ(c.FieldByName("CONECTOR").AsString(), "E");
           EXPECT_EQ(c.FieldByName("CAMPO").AsString(), "CODIGO");
           EXPECT_EQ(c.FieldByName("OPERADOR").AsString(), "IGUAL");
           Click(*f.DBComboBox1);
         },
         [&] { Escolhe(Widget(*f.DBComboBox1), "NOME"); },
         [&] {
           EXPECT_EQ(f.ActiveControl(), f.DBComboBox1);
           EXPECT_EQ(f.DBComboBox1->Text(), "NOME");
           Press(f, Qt::Key_Return);
           EXPECT_EQ(f.ActiveControl(), f.DBComboBox2);
           Type(f, "I");  // the next word with that letter after IGUAL
           EXPECT_EQ(f.DBComboBox2->Text(), "INICIADO");
           Press(f, Qt::Key_Return);
           EXPECT_EQ(f.ActiveControl(), f.DBEdit1);
           Type(f, "C");
           Press(f, Qt::Key_Return);
           EXPECT_EQ(f.ActiveControl(), f.DBEdit2);
           EXPECT_TRUE(f.DBEdit2->ReadOnly()) << "only ENTRE takes a second value";
           EXPECT_EQ(c.FieldByName("CAMPO").AsString(), "NOME");
           EXPECT_EQ(c.FieldByName("OPERADOR").AsString(), "INICIADO");
           EXPECT_EQ(c.FieldByName("VALOR1").AsString(), "C");
         },
         [&] {
           // The navigator inserts before the current row: the new one is
           // the first criterion, the one typed above the second.
           Click(*f.nbInsert);
           EXPECT_EQ(c.State(), data::DataSetState::Insert);
           EXPECT_EQ(f.DBCtrlGrid1->Record(), 0);
           Click(*f.DBEdit1);
           Type(f, "3");
         },
         [&] {
           // A click on the second panel, where its connector is painted.
           QWidget* grade = Widget(*f.DBCtrlGrid1);
           ASSERT_NE(grade, nullptr);
           // The panels share the grid's height equally, so the second one starts at y = painel.
           // In a grid 200 high with 2 rows that is 100, and the combo box's Left and Top count
           // from there; the extra 10 lands inside the box.
           const int painel = grade->height() / f.DBCtrlGrid1->RowCount();
           QTest::mouseClick(grade, Qt::LeftButton, Qt::NoModifier,
                             QPoint(f.DBComboBox3->Left + 10, painel + f.DBComboBox3->Top + 10));
           // The click has to move the grid to the NOME row first, or OU would be chosen for the
           // CODIGO criterion.
           EXPECT_EQ(f.DBCtrlGrid1->Record(), 1);
           EXPECT_EQ(c.FieldByName("CAMPO").AsString(), "NOME");
           Click(*f.DBComboBox3);
         },
         [&] { Escolhe(Widget(*f.DBComboBox3), "OU"); },
         [&] {
           EXPECT_EQ(f.DBComboBox3->Text(), "OU");
           Shot(f, "qt_windows_filtro");
           Click(*f.B_OK);
         }});
  f.Filtro(lista);
  EXPECT_TRUE(f.OK);
  EXPECT_FALSE(f.Visible());
  // The first criterion's connector is not written; the second's OU becomes OR. IGUAL gives = and
  // INICIADO gives LIKE, each with a parameter numbered by its row.
  EXPECT_EQ(lista.SQL().Lines(),
            (Linhas{"SELECT CODIGO, NOME, DATA FROM", "(SELECT * FROM MORVO.TESTE_LOTE WHERE TIPO <= :TIPO_MAX) L",
                    std::string(kClausulaWhere), "WHERE ", "  \"CODIGO\" = :CRITERIO_1",
                    "OR  \"NOME\" LIKE :CRITERIO_2", std::string(kClausulaOrderBy), "ORDER BY CODIGO DESC"}));
  std::vector<int> codigos;
  for (lista.First(); !lista.Eof(); lista.Next()) codigos.push_back(lista.FieldByName("CODIGO").AsInteger());
  // Code 3 is Acem; names starting with C are Costela (1) and Cupim (4). ORDER BY CODIGO DESC
  // makes that 4, 3, 1. Joined by E instead, the two criteria would match no row.
  EXPECT_EQ(codigos, (std::vector<int>{4, 3, 1}));
  EXPECT_EQ(lista.ParamByName("TIPO_MAX").AsInteger(), 2);
}

TEST_F(FiltroNaTela, ARejectedConditionOrABadDateShowsTheErrorAndChangesNothing) {
  struct Caso {
    const char* nome;
    const char* campo;
    const char* valor;
    const char* mensagem;
  };
  // Each case has one criterion, with the operator left at IGUAL. The second value is a real day
  // written in another format; the third has the right format but names a day that doesn't exist.
  const Caso casos[] = {
      // The test query finds it: the database takes no text for a number.
      {"text against a number column", "CODIGO", "abc", "Erro no Critério de Seleção!"},
      {"not a date", "DATA", "2024-03-01", "Data Inválida!\n\rFormato válido : DD/MM/AAAA"},
      {"no such day", "DATA", "31/02/2024", "Data Inválida!\n\rFormato válido : DD/MM/AAAA"},
  };
  TF_FiltroGlobal2& f = *filtro;
  // One dialog serves all the cases and keeps its criteria between calls, so each round empties
  // them first; otherwise the count of 1 below would fail from the second case on.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    while (!f.Q_Criterio.IsEmpty()) f.Q_Criterio.Delete();
    Steps({[&] {
             Click(*f.nbInsert);
             Click(*f.DBComboBox1);
           },
           [&] { Escolhe(Widget(*f.DBComboBox1), c.campo); },
           [&] {
             Click(*f.DBEdit1);
             Type(f, c.valor);
             Click(*f.B_OK);
           },
           [&] {
             // The click on B_OK opened a modal message box, and this step runs while it is up.
             // Return answers it; no step closes the dialog itself, so Filtro has to come back on
             // its own with OK false.
             QMessageBox* caixa = Caixa();
             ASSERT_NE(caixa, nullptr);
             EXPECT_EQ(caixa->text().toStdString(), c.mensagem);
             EXPECT_EQ(caixa->icon(), QMessageBox::Critical);
             QTest::keyClick(caixa, Qt::Key_Return);
           }});
    f.Filtro(lista);
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(lista.SQL().Lines(), antes);
    EXPECT_TRUE(lista.Active());
    EXPECT_EQ(lista.RecordCount(), 4);
    // The dialog keeps what was typed, for the next try.
    ASSERT_EQ(f.Q_Criterio.RecordCount(), 1);
    EXPECT_EQ(f.Q_Criterio.FieldByName("CAMPO").AsString(), c.campo);
    EXPECT_EQ(f.Q_Criterio.FieldByName("VALOR1").AsString(), c.valor);
  }
}

TEST_F(FiltroNaTela, CancelOrTheCloseBoxChangesNothing) {
  struct Caso {
    const char* nome;
    bool caixa_fechar;  // the window's close box, else a click on B_Cancela
  };
  // Both ways out must give the same result: OK false and the list untouched.
  const Caso casos[] = {{"Cancela", false}, {"the window's close box", true}};
  TF_FiltroGlobal2& f = *filtro;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    while (!f.Q_Criterio.IsEmpty()) f.Q_Criterio.Delete();
    Steps({[&] {
             Click(*f.nbInsert);
             Click(*f.DBEdit1);
             Type(f, "1");
             Press(f, Qt::Key_Return);
           },
           [&] {
             if (c.caixa_fechar)
               qt->WindowOf(f)->close();
             else
               Click(*f.B_Cancela);
           }});
    f.Filtro(lista);
    EXPECT_FALSE(f.OK);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(lista.SQL().Lines(), antes);
    // The criterion typed was CODIGO IGUAL 1, which would have left one row; four rows show it was
    // never applied.
    EXPECT_EQ(lista.RecordCount(), 4);
  }
}

}  // namespace
