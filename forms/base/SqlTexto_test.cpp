/*
 * Checks the SQL text rewrites by running them on small texts and comparing the resulting lines.
 * The text functions are tested with tables of cases; the order tests share Roda, which applies
 * clicks in a row to one list, so cases with several clicks also show that a rewritten text can be
 * rewritten again. The last two tests run the whole click on a data::Query over a scripted
 * connection. That connection records the statements, can be told to fail, and looks at the cursor
 * while a statement runs, so no database server is needed.
 */
#include "forms/base/SqlTexto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/scripted_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"

namespace {

using Linhas = std::vector<std::string>;

// The markers as std::string, so that the tables can join them to other text with +.
const std::string W(kClausulaWhere);
const std::string O(kClausulaOrderBy);

// Prints one indented output line per text line, so a failed comparison shows where the lines
// break.
std::string Mostra(const Linhas& l) {
  std::string s;
  for (const std::string& x : l) s += "  " + x + "\n";
  return s;
}

TEST(UltimaLinhaCom, FindsTheLastLineHoldingTheMarker) {
  struct Caso {
    const char* nome;
    Linhas sql;
    bool ignora_primeira;
    int esperado;
  };
  const Caso casos[] = {
      {"none", {"SELECT * FROM T"}, true, -1},
      {"empty text", {}, true, -1},
      {"own line", {"SELECT * FROM T", O, "ORDER BY \"A\""}, true, 1},
      {"inside a line", {"SELECT * FROM T", "ORDER BY A " + O}, true, 1},
      {"the last of two", {"SELECT *", O, "FROM T", O}, true, 3},
      {"on the first line only, ignored", {"SELECT * FROM T " + O, "WHERE 1 = 1"}, true, -1},
      {"on the first line only, counted", {"SELECT * FROM T " + O, "WHERE 1 = 1"}, false, 0},
      {"case as written", {"SELECT * FROM T", "/* clausula order by */"}, true, -1},
  };
  for (const Caso& c : casos) {
    // The cases share one assertion, so the trace is what names the case that failed.
    SCOPED_TRACE(c.nome);
    data::StringList sql;
    sql.Assign(c.sql);
    EXPECT_EQ(UltimaLinhaCom(sql, kClausulaOrderBy, c.ignora_primeira), c.esperado);
  }
}

TEST(CampoEntreAspas, QuotesAndDoublesInnerQuotes) {
  EXPECT_EQ(CampoEntreAspas("CODIGO"), "\"CODIGO\"");
  EXPECT_EQ(CampoEntreAspas("Nome Cliente"), "\"Nome Cliente\"");
  // Three characters come out as six: one more for the doubled inner quote and two for the outer
  // ones.
  EXPECT_EQ(CampoEntreAspas("A\"B"), "\"A\"\"B\"");
  EXPECT_EQ(CampoEntreAspas(""), "\"\"");
}

TEST(TrocaCondicao, ReplacesTheConditionBetweenTheMarkers) {
  struct Caso {
    const char* nome;
    Linhas sql;
    Linhas esperado;
  };
  // TrocaCondicao writes the condition as one line and adds no words to it, so the WHERE keyword
  // has to be part of what the caller passes.
  const std::string C = "WHERE Upper(\"NOME\") LIKE :PESQUISA";
  const Caso casos[] = {
      {"first search", {"SELECT * FROM (", "q", ")", W, O}, {"SELECT * FROM (", "q", ")", W, C, O}},
      {"second search replaces the first",
       {"SELECT * FROM (", "q", ")", W, "WHERE \"A\" = :PESQUISA", O, "ORDER BY \"A\""},
       {"SELECT * FROM (", "q", ")", W, C, O, "ORDER BY \"A\""}},
      {"no ORDER BY marker after it: the condition ran to the end",
       {"SELECT *", W, "WHERE 1 = 1"}, {"SELECT *", W, C}},
      {"no WHERE marker: before the ORDER BY marker", {"SELECT *", O, "ORDER BY 1"}, {"SELECT *", W, C, O, "ORDER BY 1"}},
      {"no markers: at the end", {"SELECT *"}, {"SELECT *", W, C}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    data::StringList sql;
    sql.Assign(c.sql);
    int mudancas = 0;
    // The hook is set after Assign, so the count covers TrocaCondicao alone. Its deletes and
    // inserts together must come out as one call.
    sql.OnChange = [&] { ++mudancas; };
    TrocaCondicao(sql, C);
    EXPECT_EQ(sql.Lines(), c.esperado) << Mostra(sql.Lines());
    EXPECT_EQ(mudancas, 1);
  }
}

TEST(SeparaCondicao, SplitsTheBodyFromTheConditionAndTheOrderPart) {
  struct Caso {
    const char* nome;
    Linhas sql;
    Linhas corpo;
    Linhas cauda;
  };
  const Caso casos[] = {
      {"no markers", {"SELECT * FROM T", "ORDER BY 1"}, {"SELECT * FROM T", "ORDER BY 1"}, {}},
      {"both", {"SELECT * FROM T", W, "WHERE ", "  \"A\" = :F1", O, "ORDER BY \"A\""},
       {"SELECT * FROM T"}, {O, "ORDER BY \"A\""}},
      {"WHERE marker only", {"SELECT * FROM T", W, "WHERE A = 1"}, {"SELECT * FROM T"}, {}},
      {"ORDER BY marker only", {"SELECT * FROM T", O, "ORDER BY 2"}, {"SELECT * FROM T"}, {O, "ORDER BY 2"}},
      {"markers on the first line count as none", {"SELECT * FROM T " + W + O, "ORDER BY 2"},
       {"SELECT * FROM T " + W + O, "ORDER BY 2"}, {}},
      {"WHERE marker inside the order part", {"SELECT * FROM T", O, W, "ORDER BY 2"}, {"SELECT * FROM T"},
       {O, W, "ORDER BY 2"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    data::StringList sql;
    sql.Assign(c.sql);
    const PartesFiltro p = SeparaCondicao(sql);
    EXPECT_EQ(p.corpo, c.corpo) << Mostra(p.corpo);
    EXPECT_EQ(p.cauda, c.cauda) << Mostra(p.cauda);
  }
}

// Clicks in a row, the text checked after each one.
struct Clique {
  std::string campo;
  Linhas depois;
  // Left empty, the click uses the direction in the sequence's own options.
  std::string_view direcao = "";
};

struct Sequencia {
  const char* nome;
  OrdemTitulo opcoes;
  Linhas inicial;
  std::vector<Clique> cliques;
};

// The list is not reset between clicks: each click starts from the text the one before left, so an
// expected text is also the input of the next step.
void Roda(const Sequencia& s) {
  SCOPED_TRACE(s.nome);
  data::StringList sql;
  sql.Assign(s.inicial);
  int mudancas = 0;
  sql.OnChange = [&] { ++mudancas; };
  for (size_t i = 0; i < s.cliques.size(); ++i) {
    const Clique& c = s.cliques[i];
    SCOPED_TRACE("click " + std::to_string(i + 1) + " on " + c.campo);
    // A fresh copy for each click, so a direction given to one click does not carry over to the
    // next.
    OrdemTitulo o = s.opcoes;
    if (!c.direcao.empty()) o.direcao = c.direcao;
    // The count is compared with its value before this click, so an extra or missing call is
    // reported at the click that caused it.
    const int antes = mudancas;
    OrdenaPorCampo(sql, c.campo, o);
    EXPECT_EQ(sql.Lines(), c.depois) << Mostra(sql.Lines());
    EXPECT_EQ(mudancas, antes + 1) << "the change hooks run once per click";
  }
}

TEST(OrdenaPorCampo, PlainWindowAppendsWhereMarkerOnlyWithoutOrderByMarker) {
  // In the third case the first click finds no ORDER BY marker and so adds a second WHERE marker,
  // although one is there. The second click finds the ORDER BY marker just written and adds no
  // third.
  const Sequencia casos[] = {
      {"no markers: three lines appended, then only the last two replaced",
       kOrdemConsulta,
       {"SELECT CODIGO, NOME", "FROM T"},
       {{"CODIGO", {"SELECT CODIGO, NOME", "FROM T", W, O, "ORDER BY \"CODIGO\""}},
        {"NOME", {"SELECT CODIGO, NOME", "FROM T", W, O, "ORDER BY \"NOME\""}},
        {"NOME", {"SELECT CODIGO, NOME", "FROM T", W, O, "ORDER BY \"NOME\""}}}},
      {"both markers: the conditions stay",
       kOrdemConsulta,
       {"SELECT * FROM T", W, "WHERE A = 1", O, "ORDER BY \"A\""},
       {{"B", {"SELECT * FROM T", W, "WHERE A = 1", O, "ORDER BY \"B\""}}}},
      {"WHERE marker without ORDER BY marker: a second WHERE marker",
       kOrdemConsulta,
       {"SELECT * FROM T", W, "WHERE A = 1"},
       {{"B", {"SELECT * FROM T", W, "WHERE A = 1", W, O, "ORDER BY \"B\""}},
        {"C", {"SELECT * FROM T", W, "WHERE A = 1", W, O, "ORDER BY \"C\""}}}},
      {"ORDER BY marker on the first line counts as none",
       kOrdemConsulta,
       {"SELECT * FROM T " + O},
       {{"A", {"SELECT * FROM T " + O, W, O, "ORDER BY \"A\""}},
        {"B", {"SELECT * FROM T " + O, W, O, "ORDER BY \"B\""}}}},
      {"marker inside a line: that line and the rest go",
       kOrdemConsulta,
       {"SELECT * FROM T", "ORDER BY X " + O, "-- resto"},
       {{"A", {"SELECT * FROM T", O, "ORDER BY \"A\""}}}},
      {"the last of two ORDER BY markers",
       kOrdemConsulta,
       {"SELECT * FROM (SELECT * FROM T", O, "ORDER BY 1)", W, O, "ORDER BY \"X\""},
       {{"Y", {"SELECT * FROM (SELECT * FROM T", O, "ORDER BY 1)", W, O, "ORDER BY \"Y\""}}}},
      {"empty text",
       kOrdemConsulta,
       {},
       {{"A", {W, O, "ORDER BY \"A\""}}}},
      {"a quote in the field name cannot end the name",
       kOrdemConsulta,
       {"SELECT * FROM T"},
       {{"A\" DESC, \"B", {"SELECT * FROM T", W, O, "ORDER BY \"A\"\" DESC, \"\"B\""}}}},
  };
  for (const Sequencia& s : casos) Roda(s);
}

TEST(OrdenaPorCampo, ListWindowAppendsWhereMarkerOnlyWhenTheTextHasNone) {
  // In the case with the WHERE marker after the ORDER BY marker, the marker is seen before the
  // order lines are dropped. The first click therefore adds none, although the marker goes with
  // those lines; the second click finds none in the text and adds one.
  const Sequencia casos[] = {
      {"no markers: three lines appended, then only the last two replaced",
       kOrdemLista,
       {"SELECT * FROM T"},
       {{"CODIGO", {"SELECT * FROM T", W, O, "ORDER BY \"CODIGO\""}},
        {"NOME", {"SELECT * FROM T", W, O, "ORDER BY \"NOME\""}}}},
      {"WHERE marker without ORDER BY marker: only the order appended",
       kOrdemLista,
       {"SELECT * FROM T", W, "WHERE A = 1"},
       {{"B", {"SELECT * FROM T", W, "WHERE A = 1", O, "ORDER BY \"B\""}},
        {"C", {"SELECT * FROM T", W, "WHERE A = 1", O, "ORDER BY \"C\""}}}},
      {"ORDER BY marker without WHERE marker: the WHERE marker added",
       kOrdemLista,
       {"SELECT * FROM T", O, "ORDER BY \"A\""},
       {{"B", {"SELECT * FROM T", W, O, "ORDER BY \"B\""}},
        {"C", {"SELECT * FROM T", W, O, "ORDER BY \"C\""}}}},
      {"a WHERE marker on the first line still counts",
       kOrdemLista,
       {"SELECT * FROM T " + W},
       {{"A", {"SELECT * FROM T " + W, O, "ORDER BY \"A\""}}}},
      {"a WHERE marker after the ORDER BY marker goes with the order lines",
       kOrdemLista,
       {"SELECT * FROM T", O, W},
       {{"A", {"SELECT * FROM T", O, "ORDER BY \"A\""}},
        {"B", {"SELECT * FROM T", W, O, "ORDER BY \"B\""}}}},
      {"table view headers alternate their direction",
       kOrdemLista,
       {"SELECT * FROM T"},
       {{"PESO", {"SELECT * FROM T", W, O, "ORDER BY \"PESO\" DESC"}, "DESC"},
        {"PESO", {"SELECT * FROM T", W, O, "ORDER BY \"PESO\" ASC"}, "ASC"}}},
  };
  for (const Sequencia& s : casos) Roda(s);
}

TEST(OrdenaPorCampo, LookupNeverAppendsWhereMarker) {
  // Both markers are there before any click, with no line between or after them: no search made
  // yet and no order chosen.
  const Linhas aberto = {"SELECT * FROM (", "SELECT CODIGO, NOME FROM T", ")", W, O};
  const Sequencia casos[] = {
      {"the text as the lookup opens it",
       kOrdemPesquisa,
       aberto,
       {{"NOME", {"SELECT * FROM (", "SELECT CODIGO, NOME FROM T", ")", W, O, "ORDER BY \"NOME\""}},
        {"CODIGO", {"SELECT * FROM (", "SELECT CODIGO, NOME FROM T", ")", W, O, "ORDER BY \"CODIGO\""}}}},
      {"a search condition stays",
       kOrdemPesquisa,
       {"SELECT * FROM (", "SELECT CODIGO FROM T", ")", W, "WHERE Upper(\"NOME\") LIKE :P", O, "ORDER BY \"X\""},
       {{"CODIGO",
         {"SELECT * FROM (", "SELECT CODIGO FROM T", ")", W, "WHERE Upper(\"NOME\") LIKE :P", O,
          "ORDER BY \"CODIGO\""}}}},
      {"no markers: only the order appended",
       kOrdemPesquisa,
       {"SELECT * FROM T"},
       {{"A", {"SELECT * FROM T", O, "ORDER BY \"A\""}}}},
      {"a marker on the first line counts",
       kOrdemPesquisa,
       {O + " SELECT * FROM T"},
       {{"A", {O, "ORDER BY \"A\""}}}},
  };
  for (const Sequencia& s : casos) Roda(s);
}

TEST(OrdenaPorCampo, OlderListWrapsOnceAndCutsAtTheMarker) {
  // A Clique holds only a view of its direction, so these strings must live until the loop below
  // has run.
  const std::string A(kAscendenteMarcado), D(kDescendenteMarcado);
  // This form cuts by characters, not by lines. In the second case ") X where (CODIGO > 1)" stays
  // from the line that held the marker, while " order by CODIGO" after it goes. In the first case
  // the second click finds a marker, so the text is not wrapped again.
  const Sequencia casos[] = {
      {"a plain text becomes a subquery, then only the order changes",
       kOrdemListaAntiga,
       {"SELECT CODIGO, NOME", "FROM T"},
       {{"NOME", {"SELECT * FROM (SELECT CODIGO, NOME", "FROM T", ") X", O, "ORDER BY \"NOME\""}},
        {"CODIGO", {"SELECT * FROM (SELECT CODIGO, NOME", "FROM T", ") X", O, "ORDER BY \"CODIGO\""}}}},
      {"the filter's one-line statement keeps its condition before the marker",
       kOrdemListaAntiga,
       {"SELECT * FROM ( SELECT CODIGO FROM T", ") X where (CODIGO > 1)" + O + " order by CODIGO"},
       {{"CODIGO", {"SELECT * FROM ( SELECT CODIGO FROM T", ") X where (CODIGO > 1)", O, "ORDER BY \"CODIGO\""}}}},
      {"with the marked directions",
       kOrdemListaAntiga,
       {"SELECT * FROM T"},
       {{"A", {"SELECT * FROM (SELECT * FROM T", ") X", O, "ORDER BY \"A\" " + A}, A},
        {"A", {"SELECT * FROM (SELECT * FROM T", ") X", O, "ORDER BY \"A\" " + D}, D}}},
  };
  for (const Sequencia& s : casos) Roda(s);
}

TEST(DirecaoAlternada, DescendingOnlyAfterAMarkedAscendingOrderOfThatField) {
  struct Caso {
    Linhas sql;
    const char* campo;
    std::string_view esperado;
  };
  // Only the third-to-last kind of detail differs between cases: an order on another field, or one
  // on the same field without the marked direction, still gives ascending.
  const Caso casos[] = {
      {{"SELECT * FROM T"}, "NOME", kAscendenteMarcado},
      {{"SELECT * FROM T", O, "ORDER BY \"NOME\" ASC /* ORDER ASC */"}, "NOME", kDescendenteMarcado},
      {{"SELECT * FROM T", O, "ORDER BY \"NOME\" DESC /* ORDER DESC */"}, "NOME", kAscendenteMarcado},
      {{"SELECT * FROM T", O, "ORDER BY \"CODIGO\" ASC /* ORDER ASC */"}, "NOME", kAscendenteMarcado},
      {{"SELECT * FROM T", O, "ORDER BY \"NOME\""}, "NOME", kAscendenteMarcado},
  };
  for (const Caso& c : casos) {
    // These cases have no name, so the text itself identifies the one that failed.
    SCOPED_TRACE(Mostra(c.sql));
    data::StringList sql;
    sql.Assign(c.sql);
    EXPECT_EQ(DirecaoAlternada(sql, c.campo), c.esperado);
  }
}

// The whole click on a query: text, reopening, cursor.
class OrdenaConsultaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetName("Database1");
    db.SetDatabaseName("Data_Base");
    // Runs for each statement sent: it first notes whether the hourglass is showing, then fails if
    // told to, and otherwise answers with a single row. Counting comes before the throw, so a
    // failing statement is counted too.
    auto c = std::make_unique<data::ScriptedConnection>([this](std::string_view sql, const std::vector<data::Bind>&) {
      if (app.Cursor.Get() == ui::Cursor::HourGlass) ++com_ampulheta;
      if (falha) throw rtl::EDatabaseError("ORA-00904: invalid identifier");
      return data::ScriptedConnection::Rows({{"CODIGO", 1043, 14}}, {{rtl::Variant("A")}});
    });
    // The connection is moved into the database on the next line, so the plain pointer has to be
    // taken first. It only observes and must not be deleted here.
    conn = c.get();
    db.AttachConnection(std::move(c));
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("SELECT CODIGO FROM T WHERE A = :A");
    // A value set before any click, so that a test can see whether it is still bound after the
    // text has changed.
    q.ParamByName("A").SetAsInteger(7);
  }

  // The order of these members matters: db and q take the registry by reference, so it must be
  // built before them and destroyed after them.
  ui::Application app;
  data::DatabaseRegistry registry;
  data::Database db{registry};
  data::Query q{registry};
  data::ScriptedConnection* conn = nullptr;
  int com_ampulheta = 0;
  bool falha = false;
};

TEST_F(OrdenaConsultaTest, ReopensWithTheNewTextUnderTheHourglass) {
  q.Open();
  OrdenaConsulta(q, "CODIGO", kOrdemConsulta);
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.SQL().Lines(), (Linhas{"SELECT CODIGO FROM T WHERE A = :A", W, O, "ORDER BY \"CODIGO\""}));
  // Call 0 is the plain Open, call 1 the reopening with the new text.
  ASSERT_EQ(conn->Calls().size(), 2u);
  EXPECT_NE(conn->Calls()[1].sql.find("ORDER BY \"CODIGO\""), std::string::npos);
  EXPECT_EQ(conn->Calls()[1].Value("A").AsInteger(), 7) << "params keep their values";
  // The first Open came before OrdenaConsulta and ran under the normal cursor, so only the
  // reopening counts.
  EXPECT_EQ(com_ampulheta, 1);
  EXPECT_EQ(app.Cursor.Get(), ui::Cursor::Default);
}

TEST_F(OrdenaConsultaTest, FailedOpenLeavesTheQueryClosedWithItsNewTextAndTheNormalCursor) {
  q.Open();
  // Set after the first Open, so the query is open when the click begins and only the reopening
  // fails.
  falha = true;
  EXPECT_THROW(OrdenaConsulta(q, "NAO_EXISTE", kOrdemConsulta), rtl::EDatabaseError);
  EXPECT_FALSE(q.Active());
  // The rewrite is not undone on failure; the order line for the rejected field stays in the text.
  EXPECT_EQ(q.SQL().Lines().back(), "ORDER BY \"NAO_EXISTE\"");
  EXPECT_EQ(app.Cursor.Get(), ui::Cursor::Default);
}

}  // namespace
