// The criteria filter inside the loaded library, on the real server.
#include "forms/base/U_FiltroGlobal2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "forms/base/SqlTexto.h"
#include "platform/db/session.h"

namespace {

using Linhas = std::vector<std::string>;

// One row for Q_Criterio, its members in the order Poe writes them. Values are the text an
// operator would type, so a date is "01/03/2024" and a DENTRO list is "1, 2,3"; in the cases here
// valor2 is filled only for ENTRE.
struct Criterio {
  const char* conector;
  const char* campo;
  const char* operador;
  const char* valor1;
  const char* valor2;
};

// Gives each test an open list with both clause markers, a parameter of its own and a fresh filter
// form. TIPO_MAX is 2, so of the five rows O'Brien, with tipo 3, stays out and the unfiltered list
// reads 4, 3, 2, 1.
class FiltroNoServidor : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    Exec(R"(
      CREATE TABLE morvo.teste_lote (codigo numeric(9) PRIMARY KEY, nome varchar(30), data date, tipo numeric(2));
      GRANT SELECT ON morvo.teste_lote TO "MORVO_USER";
      INSERT INTO morvo.teste_lote VALUES
        (1, 'Costela', '2024-03-01', 1), (2, 'Picanha', '2024-03-05', 1), (3, 'Acem', '2024-03-10', 2),
        (4, 'Cupim', NULL, 2), (5, 'O''Brien', '2024-04-01', 3);)");
    WriteRows({{"*BDE*LANGUAGE", "1", 1}});
    Sync();
    HostExec("COMMIT");
    lista.SetDatabase(&Database1());
    lista.SQL().Assign(Linhas{"SELECT CODIGO, NOME, DATA FROM", "(SELECT * FROM MORVO.TESTE_LOTE WHERE TIPO <= :TIPO_MAX) L",
                              std::string(kClausulaWhere), std::string(kClausulaOrderBy), "ORDER BY CODIGO DESC"});
    lista.ParamByName("TIPO_MAX").SetAsInteger(2);
    lista.Open();
    f = ui::Create<TF_FiltroGlobal2>(&core::App());
  }
  // The list is closed before the base fixture's teardown, because lista is a member and would
  // otherwise still be open while the session it uses is taken down.
  void TearDown() override {
    f->Free();
    lista.Close();
    HostSessionTest::TearDown();
  }
  // Sets all five fields of each new row, so the cases don't depend on the defaults of an insert.
  // The rows keep the order given, which matters because the criteria are joined in that order.
  void Poe(const std::vector<Criterio>& criterios) {
    for (const Criterio& c : criterios) {
      f->Q_Criterio.Append();
      f->Q_Criterio.FieldByName("CONECTOR").SetAsString(c.conector);
      f->Q_Criterio.FieldByName("CAMPO").SetAsString(c.campo);
      f->Q_Criterio.FieldByName("OPERADOR").SetAsString(c.operador);
      f->Q_Criterio.FieldByName("VALOR1").SetAsString(c.valor1);
      f->Q_Criterio.FieldByName("VALOR2").SetAsString(c.valor2);
      f->Q_Criterio.Post();
    }
  }
  // The click has to be registered before Filtro is called, since the dialog opens and is answered
  // inside that call.
  void Confirma() {
    driver->OnForm("F_FiltroGlobal2", [](ui::Operator& op) { op.Click("B_OK"); });
    f->Filtro(lista);
  }
  // Reads from the first row to the end and keeps the order, so a comparison also shows that the
  // list's descending ORDER BY survived the filter.
  std::vector<int> Codigos() {
    std::vector<int> c;
    for (lista.First(); !lista.Eof(); lista.Next()) c.push_back(lista.FieldByName("CODIGO").AsInteger());
    return c;
  }
  data::Query lista;
  TF_FiltroGlobal2* f = nullptr;
};

// The cases share one form and one list, so each also shows that the condition before it was
// replaced and not added to. That is why the case without criteria comes last: it must remove the
// WHERE lines that INICIADO left.
TEST_F(FiltroNoServidor, CriteriaBecomeTheConditionBetweenTheMarkers) {
  struct Caso {
    const char* nome;
    std::vector<Criterio> criterios;
    Linhas condicao;  // the lines after "WHERE "
    std::vector<int> codigos;
  };
  // In the first case " 2 " counts as 2, so Costela (1) or codes above 2 (3, 4) give 4, 3, 1.
  // ENTRE includes both end dates. The quote case finds nothing because the only name with a quote
  // is O'Brien, outside TIPO_MAX; its point is the text, where the quote does not appear. INICIADO
  // with C matches 1 and 4, and the second criterion takes 4 away.
  const Caso casos[] = {
      {"two criteria with OU",
       {{"E", "NOME", "IGUAL", "Costela", ""}, {"OU", "CODIGO", "MAIOR", " 2 ", ""}},
       {"  \"NOME\" = :CRITERIO_1", "OR  \"CODIGO\" > :CRITERIO_2"},
       {4, 3, 1}},
      {"ENTRE on dates", {{"E", "DATA", "ENTRE", "01/03/2024", "05/03/2024"}},
       {"  \"DATA\" BETWEEN :CRITERIO_1 AND :CRITERIO_2"}, {2, 1}},
      {"DENTRO with three numbers", {{"E", "CODIGO", "DENTRO", "1, 2,3", ""}},
       {"  \"CODIGO\" IN (:CRITERIO_1, :CRITERIO_2, :CRITERIO_3)"}, {3, 2, 1}},
      {"NULO", {{"E", "DATA", "NULO", "", ""}}, {"  \"DATA\" IS NULL"}, {4}},
      {"CONTENDO with a quote stays a value", {{"E", "NOME", "CONTENDO", "'", ""}}, {"  \"NOME\" LIKE :CRITERIO_1"},
       {}},
      {"INICIADO, then E", {{"E", "NOME", "INICIADO", "C", ""}, {"E", "CODIGO", "DIFERENTE", "4", ""}},
       {"  \"NOME\" LIKE :CRITERIO_1", "AND  \"CODIGO\" <> :CRITERIO_2"}, {1}},
      {"no criteria: every row again", {}, {}, {4, 3, 2, 1}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    while (!f->Q_Criterio.IsEmpty()) f->Q_Criterio.Delete();
    Poe(c.criterios);
    Confirma();
    EXPECT_TRUE(f->OK);
    // The expected text is built from the list's own lines, so anything the filter changed outside
    // the space between the two markers would fail the comparison.
    Linhas esperado = {"SELECT CODIGO, NOME, DATA FROM", "(SELECT * FROM MORVO.TESTE_LOTE WHERE TIPO <= :TIPO_MAX) L"};
    if (!c.condicao.empty()) {
      esperado.push_back(std::string(kClausulaWhere));
      esperado.push_back("WHERE ");
      esperado.insert(esperado.end(), c.condicao.begin(), c.condicao.end());
    }
    esperado.push_back(std::string(kClausulaOrderBy));
    esperado.push_back("ORDER BY CODIGO DESC");
    EXPECT_EQ(lista.SQL().Lines(), esperado);
    EXPECT_TRUE(lista.Active());
    EXPECT_EQ(Codigos(), c.codigos);
    EXPECT_EQ(lista.ParamByName("TIPO_MAX").AsInteger(), 2) << "the list's own param kept";
    EXPECT_TRUE(f->ParametersValues.empty());
  }
  driver->Finish();
}

// The new text has no TIPO_MAX, so all five rows are candidates and codes 1 and 2 remain. Only the
// WHERE marker and the condition are added; no ORDER BY marker is expected.
TEST_F(FiltroNoServidor, AQueryWithoutMarkersGetsThemAtItsEnd) {
  lista.Close();
  lista.SQL().Assign(Linhas{"SELECT CODIGO, NOME, DATA FROM MORVO.TESTE_LOTE"});
  lista.Open();
  Poe({{"E", "CODIGO", "MENOR IGUAL", "2", ""}});
  Confirma();
  EXPECT_EQ(lista.SQL().Lines(), (Linhas{"SELECT CODIGO, NOME, DATA FROM MORVO.TESTE_LOTE", std::string(kClausulaWhere),
                                         "WHERE ", "  \"CODIGO\" <= :CRITERIO_1"}));
  EXPECT_EQ(lista.RecordCount(), 2);
  driver->Finish();
}

// The second case is a column name with quotes inside: pasted into the text it would read as two
// conditions, but it matches no field of the list. The last case puts the impossible day in the
// second value, so both values of ENTRE must be checked. The list is never changed, so one copy of
// its text serves all cases.
TEST_F(FiltroNoServidor, RejectedConditionsAndBadDatesChangeNothing) {
  struct Caso {
    const char* nome;
    Criterio criterio;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"text against a number column", {"E", "CODIGO", "IGUAL", "abc", ""}, "Erro no Critério de Seleção!"},
      {"a column the list does not have", {"E", "TIPO\" = 1 OR \"CODIGO", "IGUAL", "1", ""},
       "Erro no Critério de Seleção!"},
      {"not a date", {"E", "DATA", "IGUAL", "2024-03-01", ""}, "Data Inválida!\n\rFormato válido : DD/MM/AAAA"},
      {"no such day", {"E", "DATA", "ENTRE", "01/03/2024", "31/02/2024"},
       "Data Inválida!\n\rFormato válido : DD/MM/AAAA"},
  };
  Linhas antes = lista.SQL().Lines();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    while (!f->Q_Criterio.IsEmpty()) f->Q_Criterio.Delete();
    Poe({c.criterio});
    driver->ExpectMessage(ui::MsgDlgType::Error, c.mensagem);
    Confirma();
    EXPECT_FALSE(f->OK);
    EXPECT_EQ(lista.SQL().Lines(), antes);
    EXPECT_TRUE(lista.Active());
    EXPECT_EQ(lista.RecordCount(), 4);
  }
  driver->Finish();
}

// A backslash is an ordinary character of a value, as on Oracle.
TEST_F(FiltroNoServidor, ABackslashInAValueIsJustACharacter) {
  // The raw string keeps each backslash as it stands. Both rows have tipo 1 and are inserted after
  // the list was opened, so they show up only because the filter reopens it.
  Exec(R"(INSERT INTO morvo.teste_lote VALUES (6, 'Osso\Buco', NULL, 1), (7, 'Fim\', NULL, 1))");
  struct Caso {
    Criterio criterio;
    std::vector<int> codigos;
  };
  const Caso casos[] = {
      {{"E", "NOME", "CONTENDO", "\\", ""}, {7, 6}},
      {{"E", "NOME", "FINALIZADO", "\\", ""}, {7}},
      {{"E", "NOME", "INICIADO", "Osso\\B", ""}, {6}},
      {{"E", "NOME", "IGUAL", "Fim\\", ""}, {7}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.criterio.operador);
    while (!f->Q_Criterio.IsEmpty()) f->Q_Criterio.Delete();
    Poe({c.criterio});
    Confirma();
    EXPECT_TRUE(f->OK);
    EXPECT_EQ(Codigos(), c.codigos);
  }
  driver->Finish();
}

// The list's own open fails after the trial passed (a row the trial did not
// reach): the list comes back as it was, open, and the operator is told.
TEST_F(FiltroNoServidor, AListThatFailsToOpenWithTheConditionComesBackAsItWas) {
  const Linhas antes = lista.SQL().Lines();
  int falhas = 1;
  // Throws on the list's first open only: falhas is compared as 1 and then as 0, so the second
  // open, which brings the old list back, goes through.
  lista.BeforeOpen = [&](data::DataSet&) {
    if (falhas-- > 0) throw db::ServerError("division by zero", "22012");
  };
  Poe({{"E", "CODIGO", "MAIOR", "1", ""}});
  driver->ExpectMessage(ui::MsgDlgType::Error, "Erro no Critério de Seleção!");
  Confirma();
  EXPECT_FALSE(f->OK);
  EXPECT_EQ(lista.SQL().Lines(), antes);
  EXPECT_TRUE(lista.Active());
  EXPECT_EQ(Codigos(), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(lista.ParamByName("TIPO_MAX").AsInteger(), 2);
  // The hook refers to falhas, a local of this test, while lista lives on in the fixture; it must
  // be gone before the test returns.
  lista.BeforeOpen = nullptr;
  driver->Finish();
}

TEST_F(FiltroNoServidor, CancelChangesNothing) {
  Poe({{"E", "CODIGO", "IGUAL", "1", ""}});
  driver->OnForm("F_FiltroGlobal2", [](ui::Operator& op) { op.Click("B_Cancela"); });
  Linhas antes = lista.SQL().Lines();
  f->Filtro(lista);
  EXPECT_FALSE(f->OK);
  EXPECT_EQ(lista.SQL().Lines(), antes);
  driver->Finish();
}

// The checks run inside the dialog, while Filtro has not yet returned. The criterion starts as
// ENTRE 2 and 3 and ends as MAIOR 2, which leaves codes 4 and 3.
TEST_F(FiltroNoServidor, TheOperatorTypesCriteriaInTheGrid) {
  driver->OnForm("F_FiltroGlobal2", [&](ui::Operator& op) {
    op.Click("nbInsert");
    EXPECT_EQ(f->Q_Criterio.FieldByName("CONECTOR").AsString(), "E");
    EXPECT_EQ(f->Q_Criterio.FieldByName("OPERADOR").AsString(), "IGUAL");
    EXPECT_EQ(f->Q_Criterio.FieldByName("CAMPO").AsString(), "CODIGO");
    op.Select("DBComboBox2", f->DBComboBox2->Items().IndexOf("ENTRE"));
    op.Type("DBEdit1", "2");
    // The box is clicked before each look at ReadOnly, so the state seen is the one for the
    // operator chosen at that moment: writable under ENTRE, locked under MAIOR.
    op.Click("DBEdit2");
    EXPECT_FALSE(f->DBEdit2->ReadOnly());
    op.Type("DBEdit2", "3");
    op.Select("DBComboBox2", f->DBComboBox2->Items().IndexOf("MAIOR"));
    EXPECT_EQ(f->Q_Criterio.FieldByName("VALOR2").AsString(), "") << "only ENTRE keeps the second value";
    op.Click("DBEdit2");
    EXPECT_TRUE(f->DBEdit2->ReadOnly());
    op.Click("B_OK");
  });
  f->Filtro(lista);
  EXPECT_TRUE(f->OK);
  EXPECT_EQ(Codigos(), (std::vector<int>{4, 3}));
  driver->Finish();
}

}  // namespace
