// The two multi-select lookups on the real server, driven as the operator
// would: the SQL text they build, the search, the marks, the situation
// filter and the parameters of the shared window.
#include "shipping/C_PesquisaMultipla.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "platform/ui/keys.h"
#include "shipping/C_PesquisaGlobal5Report.h"
#include "shipping/C_PesquisaMultiplaSelecao.h"

namespace {

using ui::Component;
using ui::Operator;

// With SEL in front the fields are SEL 0, CODIGO 1, NOME 2 and ATIVO 3, which the numbers passed
// to Open count on. Naming ATIVO also turns on the shared window's filter.
constexpr const char* kFamilias = "SELECT CODIGO, NOME, ATIVO FROM MORVO.TESTE_FAMILIA";

// Each test gets its own table and its own shared window, so marks and parameters do not pass from
// one test to the next.
class PesquisasMultiplas : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    // Rows 1, 2 and 4 are active, 3 and 5 inactive. Two names begin with Pica, so that search
    // leaves more than one row, and the doubled quote in row 4 stores a single one.
    Exec(R"(
      CREATE TABLE morvo.teste_familia (codigo numeric(9) PRIMARY KEY, nome varchar(30), ativo numeric(1));
      GRANT SELECT ON morvo.teste_familia TO "MORVO_USER";
      INSERT INTO morvo.teste_familia VALUES
        (1, 'Costela', 1), (2, 'Picanha', 1), (3, 'Pica-pau', 0), (4, 'Olho D''agua', 1), (5, 'costela fina', 0);)");
    WriteRows({{"*BDE*LANGUAGE", "1", 1}});
    Sync();
    HostExec("COMMIT");
    // As the second library's load makes it.
    F_PesquisaGlobal5Report = ui::Create<TF_PesquisaGlobal5Report>(&core::App());
  }
  void TearDown() override {
    // The window goes before the session that its query works on.
    Component::Free(F_PesquisaGlobal5Report.get());
    F_PesquisaGlobal5Report = nullptr;
    HostSessionTest::TearDown();
  }

  static std::vector<std::string> Lista(const std::unique_ptr<data::StringList>& l) {
    // A missing list reads as "<nada>", so it cannot pass for an empty one.
    return l ? l->Lines() : std::vector<std::string>{"<nada>"};
  }
  static std::vector<std::string> Codigos(data::Query& q) {
    std::vector<std::string> v;
    // Leaves the query at its end, so a test that needs a certain current row must pick it again
    // afterwards.
    for (q.First(); !q.Eof(); q.Next()) v.push_back(q.FieldByName("CODIGO").AsString());
    return v;
  }
  static std::vector<std::string> Marcas(data::Query& q) {
    std::vector<std::string> v;
    // Reads the marks from the loaded rows, where they are kept, and moves the current row as
    // Codigos does.
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("SEL").AsInteger() == 1) v.push_back(q.FieldByName("CODIGO").AsString());
    return v;
  }
};

TEST_F(PesquisasMultiplas, TheTextsTheyBuild) {
  auto* m = ui::Create<TF_PesquisaMultiplaSelecao>(&core::App());
  // An empty order adds no line; the padded one shows that the name is trimmed before it is
  // quoted.
  for (const char* ordem : {"", "  NOME "}) {
    SCOPED_TRACE(ordem);
    // The operator's steps are handed over before Open, which does not return until the window is
    // closed.
    driver->OnForm("F_PesquisaMultiplaSelecao", [](Operator& op) { op.Press(ui::VK_ESCAPE); });
    EXPECT_EQ(m->Open(kFamilias, 1, 2, 3, ordem), nullptr);
    std::vector<std::string> esperado = {"SELECT 0 SEL, V.* FROM (", "SELECT * FROM (",        kFamilias, ")) V",
                                         "/* Clausula WHERE */",     "/* Clausula ORDER BY */"};
    if (*ordem) esperado.push_back("ORDER BY V.\"NOME\"");
    // The text can still be read after Open has closed the query. It holds no condition, because
    // this window does not search when shown.
    EXPECT_EQ(m->QueryConsulta.SQL().Lines(), esperado);
  }
  m->Free();

  auto* r = F_PesquisaGlobal5Report.get();
  r->parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM MORVO.TESTE_FAMILIA";
  driver->OnForm("F_PesquisaGlobal5Report", [](Operator& op) { op.Press(ui::VK_ESCAPE); });
  EXPECT_EQ(r->Open(), nullptr);
  // No word was typed, yet a condition is there, as showing this window searches once. The reset
  // values 2 and 3 choose NOME and "Contendo", and without ATIVO in the SQL there is no filter
  // line.
  EXPECT_EQ(r->Query.SQL().Lines(),
            (std::vector<std::string>{"SELECT T.*  FROM (", "SELECT CODIGO, NOME FROM MORVO.TESTE_FAMILIA", ") T ",
                                      "/* Clausula WHERE */", "WHERE Upper(\"NOME\") LIKE :PESQUISA_VALOR",
                                      "/* Clausula ORDER BY */"}));
  driver->Finish();
}

TEST_F(PesquisasMultiplas, TheSearchConditionPerLetterCaseAndOperator) {
  struct Caso {
    const char* radio;
    int operador;  // ComboBox2's item
    const char* palavra;
    const char* linha;
    const char* valor;
  };
  // The first three rows cover LIKE: " pica " is trimmed and raised to PICA with % after it for
  // item 0, item 1 puts % in front, item 2 on both sides. From item 3 on the word is bound as
  // typed, without %.
  const std::vector<Caso> casos = {
      {"RadioMaiuscula", 0, " pica ", "WHERE Upper(\"NOME\") LIKE :PESQUISA_VALOR", "PICA%"},
      {"RadioMaiuscula", 1, "la", "WHERE Upper(\"NOME\") LIKE :PESQUISA_VALOR", "%LA"},
      {"RadioMinuscula", 2, "OST", "WHERE Lower(\"NOME\") LIKE :PESQUISA_VALOR", "%ost%"},
      {"RadioIdentico", 3, "Costela", "WHERE \"NOME\" = :PESQUISA_VALOR", "Costela"},
      {"RadioIdentico", 4, "P", "WHERE \"NOME\" < :PESQUISA_VALOR", "P"},
      {"RadioIdentico", 5, "P", "WHERE \"NOME\" <= :PESQUISA_VALOR", "P"},
      {"RadioIdentico", 6, "P", "WHERE \"NOME\" > :PESQUISA_VALOR", "P"},
      {"RadioIdentico", 7, "P", "WHERE \"NOME\" >= :PESQUISA_VALOR", "P"},
      {"RadioIdentico", 8, "Costela", "WHERE \"NOME\" <> :PESQUISA_VALOR", "Costela"},
  };
  auto* m = ui::Create<TF_PesquisaMultiplaSelecao>(&core::App());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    driver->OnForm("F_PesquisaMultiplaSelecao", [&](Operator& op) {
      // DefaultField 2 is NOME with SEL at 0, and DefaultOperator 3 is item 2 of the list.
      EXPECT_EQ(m->ComboBox1->Text(), "NOME");
      EXPECT_EQ(m->ComboBox2->Text(), "Contendo");
      op.Check(c.radio, true);
      op.Select("ComboBox2", c.operador);
      op.Type("Word_Search", c.palavra);
      op.Click("B_Localiza");
      // A search with one hit has already ended the window, as "Costela" with "=" does; only the
      // others still need closing.
      if (m->ModalRunning()) op.Click("B_Cancela");
    });
    m->Open(kFamilias, 1, 2, 3, "");
    const std::vector<std::string> linhas = m->QueryConsulta.SQL().Lines();
    // Six lines from Open plus the condition. The check is an ASSERT because the lines below index
    // into the list.
    ASSERT_EQ(linhas.size(), 7u);
    EXPECT_EQ(linhas[4], "/* Clausula WHERE */");
    EXPECT_EQ(linhas[5], c.linha);
    EXPECT_EQ(linhas[6], "/* Clausula ORDER BY */");
    EXPECT_EQ(m->QueryConsulta.ParamByName("PESQUISA_VALOR").AsString(), c.valor);
  }
  driver->Finish();
  m->Free();
}

TEST_F(PesquisasMultiplas, AWordWithAQuoteIsFoundAsTypedAndOneRowEndsTheLookup) {
  auto* m = ui::Create<TF_PesquisaMultiplaSelecao>(&core::App());
  driver->OnForm("F_PesquisaMultiplaSelecao", [&](Operator& op) {
    EXPECT_EQ(m->ActiveControl(), m->Word_Search);
    EXPECT_FALSE(m->B_Localiza->Enabled());
    // Matches "Olho D'agua" although the case differs, since both sides are compared in capitals.
    op.Type("Word_Search", "d'a");
    EXPECT_TRUE(m->B_Localiza->Enabled());
    op.Press(ui::VK_RETURN);  // "Contendo": the one row, unticked, ends it
  });
  // Row 4 comes back without a tick, because Marcados takes the only row there is.
  EXPECT_EQ(Lista(m->Open(kFamilias, 1, 2, 3, "")), std::vector<std::string>{"4"});
  EXPECT_FALSE(m->QueryConsulta.Active());
  EXPECT_EQ(m->QueryConsulta.SQL().Text().find("d'a"), std::string::npos) << "the word is a parameter";

  driver->OnForm("F_PesquisaMultiplaSelecao", [&](Operator& op) {
    op.Type("Word_Search", "nada disso");
    op.Click("B_Localiza");
    EXPECT_TRUE(m->QueryConsulta.IsEmpty());
    // With no rows the window stays open, and OK then gives an empty list where a cancelled lookup
    // gives null.
    op.Click("B_OK");
  });
  EXPECT_EQ(Lista(m->Open(kFamilias, 1, 2, 3, "")), std::vector<std::string>{});
  driver->Finish();
  m->Free();
}

TEST_F(PesquisasMultiplas, MarksSelectAllNoneAndInvertNeverWritten) {
  auto* m = ui::Create<TF_PesquisaMultiplaSelecao>(&core::App());
  driver->OnForm("F_PesquisaMultiplaSelecao", [&](Operator& op) {
    data::Query& q = m->QueryConsulta;
    EXPECT_EQ(m->Colunas[0]->Caption(), "");
    EXPECT_EQ(m->Colunas[1]->FieldName(), "CODIGO");
    // SEL, CODIGO, NOME and ATIVO fill columns 0 to 3, so column 4 is the first one hidden.
    EXPECT_TRUE(m->Colunas[3]->Visible());
    EXPECT_FALSE(m->Colunas[4]->Visible());
    // Each column as wide as its contents.
    EXPECT_GT(m->Colunas[2]->Width(), m->Colunas[1]->Width());
    // The caption CODIGO has 6 characters, giving 6 * 7 + 16 = 58, while "costela fina" has 12 and
    // gives 100. The SEL column has no caption and only a digit to show.
    EXPECT_GT(m->Colunas[1]->Width(), m->Colunas[0]->Width());
    op.PickRow("cxGrid1DBTableView1", 1);
    // Rows are counted from 0, so rows 0 and 2 carry the codes 1 and 3.
    op.Tick("cxGrid1DBTableView1", 0, 0);
    op.Tick("cxGrid1DBTableView1", 2, 0);
    EXPECT_EQ(Marcas(q), (std::vector<std::string>{"1", "3"}));
    op.PickRow("cxGrid1DBTableView1", 1);
    op.Click("b_InverterSelecao");
    EXPECT_EQ(Marcas(q), (std::vector<std::string>{"2", "4", "5"}));
    // Marcas has moved the current row, so it is picked again to give the inversion a known row to
    // return to.
    op.PickRow("cxGrid1DBTableView1", 1);
    op.Click("b_InverterSelecao");
    EXPECT_EQ(q.FieldByName("CODIGO").AsString(), "2") << "the current row is kept";
    EXPECT_EQ(Marcas(q), (std::vector<std::string>{"1", "3"}));
    op.Click("b_SelecionarTodos");
    EXPECT_EQ(Marcas(q).size(), 5u);
    op.Click("b_DesmarcarTodos");
    EXPECT_TRUE(Marcas(q).empty());
    // Ticked from the bottom up, while the result below comes in the grid's order: code 2 before
    // code 5.
    op.Tick("cxGrid1DBTableView1", 4, 0);
    op.Tick("cxGrid1DBTableView1", 1, 0);
    // The ticks are pending changes in the query, not rows changed on the server.
    EXPECT_TRUE(q.UpdatesPending());
    op.Click("B_OK");
  });
  // ResultField 2 asks for NOME instead of the code.
  EXPECT_EQ(Lista(m->Open(kFamilias, 2, 2, 3, "")), (std::vector<std::string>{"Picanha", "costela fina"}));
  driver->Finish();
  m->Free();
}

TEST_F(PesquisasMultiplas, WithoutAnOrderFieldTheCallersOrderStays) {
  auto* m = ui::Create<TF_PesquisaMultiplaSelecao>(&core::App());
  driver->OnForm("F_PesquisaMultiplaSelecao", [&](Operator& op) {
    // ATIVO ascending puts the inactive 5 and 3 first, then CODIGO descending gives 4, 2, 1; the
    // wrapping SELECT keeps that order.
    EXPECT_EQ(Codigos(m->QueryConsulta), (std::vector<std::string>{"5", "3", "4", "2", "1"}));
    op.Click("b_SelecionarTodos");
    op.Click("B_OK");
  });
  const std::string ordenada = std::string(kFamilias) + " ORDER BY ATIVO, CODIGO DESC";
  EXPECT_EQ(Lista(m->Open(ordenada, 1, 2, 3, "")), (std::vector<std::string>{"5", "3", "4", "2", "1"}));
  driver->OnForm("F_PesquisaMultiplaSelecao", [&](Operator& op) {
    EXPECT_EQ(Codigos(m->QueryConsulta), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    op.Press(ui::VK_ESCAPE);
  });
  // The order field is applied outside the caller's query, so it replaces the order given inside.
  EXPECT_EQ(m->Open(ordenada, 1, 2, 3, "CODIGO"), nullptr);
  driver->Finish();
  m->Free();
}

TEST_F(PesquisasMultiplas, TheSituationFilter) {
  auto* r = F_PesquisaGlobal5Report.get();
  r->parametrosPesquisa.Sql = kFamilias;
  // Announced ahead, for the moment when the second box is cleared below.
  driver->ExpectMessage(ui::MsgDlgType::Information, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
  driver->OnForm("F_PesquisaGlobal5Report", [&](Operator& op) {
    EXPECT_TRUE(r->pnlAtivo->Visible());
    // The test sets no nomeCampoAtivo; Open took the name from the SQL.
    EXPECT_EQ(r->grdAtivo->FieldName(), "ATIVO");
    EXPECT_FALSE(r->grdAtivo->Visible());
    EXPECT_TRUE(r->chkAtivos->Checked());
    EXPECT_FALSE(r->chkInativos->Checked());
    // Showing searched once: the active rows.
    EXPECT_EQ(Codigos(r->Query), (std::vector<std::string>{"1", "2", "4"}));
    // The filter line was put before the marker, so the marker is still the last line.
    EXPECT_EQ(r->Query.SQL().Lines().back(), "/* Clausula ORDER BY */");
    EXPECT_NE(r->Query.SQL().Text().find(" AND ATIVO = 1 "), std::string::npos);
    EXPECT_EQ(r->ComboBox1->Items().IndexOf("ATIVO"), -1);
    // The box searches by itself when clicked; with both ticked no filter line is added and the
    // five rows return.
    op.Check("chkInativos", true);
    EXPECT_EQ(Codigos(r->Query).size(), 5u);
    EXPECT_EQ(r->Query.SQL().Text().find(" AND "), std::string::npos);
    op.Check("chkAtivos", false);
    EXPECT_EQ(Codigos(r->Query), (std::vector<std::string>{"3", "5"}));
    EXPECT_NE(r->Query.SQL().Text().find(" AND ATIVO = 0 "), std::string::npos);
    // AntesDaBusca stops before it rebuilds the text, so the rows of the last search remain.
    op.Check("chkInativos", false);  // neither: the message, the rows stay
    EXPECT_EQ(Codigos(r->Query), (std::vector<std::string>{"3", "5"}));
    op.Press(ui::VK_ESCAPE);
  });
  EXPECT_EQ(r->Open(), nullptr);
  driver->Finish();
  // Closing with Escape also clears the name that Open had filled in.
  EXPECT_EQ(r->parametrosPesquisa.nomeCampoAtivo, "");
}

TEST_F(PesquisasMultiplas, SingleAndMultipleSelectionInTheSharedWindow) {
  auto* r = F_PesquisaGlobal5Report.get();
  // Single: the current row's column ResultField.
  r->parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM MORVO.TESTE_FAMILIA ORDER BY CODIGO";
  // Single selection has no SEL, so 2 is simply the second column, NOME.
  r->parametrosPesquisa.ResultField = 2;
  driver->OnForm("F_PesquisaGlobal5Report", [&](Operator& op) {
    EXPECT_FALSE(r->pnlSelecao->Visible());
    EXPECT_FALSE(r->Colunas[0]->Visible());
    EXPECT_EQ(r->Colunas[1]->FieldName(), "CODIGO");
    EXPECT_TRUE(r->Colunas[2]->Visible());
    // Two fields bound from column 1 on use columns 1 and 2, and the third stays hidden.
    EXPECT_FALSE(r->Colunas[3]->Visible());
    EXPECT_EQ(r->Colunas[1]->Width(), r->Colunas[2]->Width()) << "two columns share the grid";
    EXPECT_FALSE(r->pnlAtivo->Visible());
    // Row 2 in the order of CODIGO is code 3, "Pica-pau".
    op.PickRow("cxGrid1DBTableView1", 2);
    op.Click("B_OK");
  });
  EXPECT_EQ(Lista(r->Open()), std::vector<std::string>{"Pica-pau"});
  // After OK it is Open that resets the parameters, once the value has been read.
  EXPECT_EQ(r->parametrosPesquisa.ResultField, rtl::Variant(1)) << "reset after OK";
  EXPECT_EQ(r->parametrosPesquisa.Sql, "");

  // Multiple: the caller's query carries SEL; a double click ticks and ends.
  for (bool dois_marcados : {false, true}) {
    SCOPED_TRACE(dois_marcados);
    r->parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME FROM MORVO.TESTE_FAMILIA ORDER BY CODIGO";
    r->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // SEL is no longer in the search list, so 2 is NOME there. ResultField keeps its reset value
    // 1, which is CODIGO because SEL counts as 0.
    r->parametrosPesquisa.DefaultField = 2;
    driver->OnForm("F_PesquisaGlobal5Report", [&](Operator& op) {
      EXPECT_TRUE(r->pnlSelecao->Visible());
      EXPECT_TRUE(r->Colunas[0]->Visible());
      EXPECT_EQ(r->Colunas[0]->FieldName(), "SEL");
      EXPECT_EQ(r->ComboBox1->Items().Lines(), (std::vector<std::string>{"CODIGO", "NOME"}));
      EXPECT_EQ(r->ComboBox1->Text(), "NOME");
      if (dois_marcados) op.Tick("cxGrid1DBTableView1", 0, 0);
      // Row 3 is code 4. The double click marks it and ends the lookup, so a row ticked before
      // comes back with it.
      op.PickRow("cxGrid1DBTableView1", 3);
      op.DoubleClick("cxGrid1DBTableView1");
    });
    EXPECT_EQ(Lista(r->Open()), dois_marcados ? (std::vector<std::string>{"1", "4"}) : std::vector<std::string>{"4"});
    EXPECT_FALSE(r->parametrosPesquisa.utilizaMultiplasSelecao);
  }
  driver->Finish();
}

TEST_F(PesquisasMultiplas, AFailureResetsTheParameters) {
  auto* r = F_PesquisaGlobal5Report.get();
  r->parametrosPesquisa.Sql = "SELECT NADA FROM MORVO.TABELA_QUE_NAO_HA";
  r->parametrosPesquisa.utilizaMultiplasSelecao = true;
  r->parametrosPesquisa.DefaultOperator = 1;
  // The query fails to open before the window is shown, so no operator's steps are prepared.
  EXPECT_THROW(r->Open(), std::exception);
  EXPECT_EQ(r->parametrosPesquisa.Sql, "");
  EXPECT_FALSE(r->parametrosPesquisa.utilizaMultiplasSelecao);
  // Set to 1 above, so 3 can only come from the reset.
  EXPECT_EQ(r->parametrosPesquisa.DefaultOperator, rtl::Variant(3));
  EXPECT_FALSE(r->Query.Active());
}

TEST_F(PesquisasMultiplas, TheRowsColours) {
  auto* r = F_PesquisaGlobal5Report.get();
  // The order ties the record numbers below to the codes: 0 is code 1, 1 is code 2 and 2 is code
  // 3.
  r->parametrosPesquisa.Sql = kFamilias + std::string(" ORDER BY CODIGO");
  driver->OnForm("F_PesquisaGlobal5Report", [&](Operator& op) {
    // Without this the inactive rows are filtered out and there is no red row to draw.
    op.Check("chkInativos", true);
    op.PickRow("cxGrid1DBTableView1", 1);
    ui::TableView& v = *r->cxGrid1DBTableView1;
    ui::TableViewColumn& nome = *r->Colunas[2];
    // Row 2 of the table is active and would be black; as the focused row it takes the highlight,
    // which is decided first.
    const ui::CellStyle atual = v.DrawCell(1, nome);
    EXPECT_EQ(atual.brush_color, 0x0A246Au);
    EXPECT_EQ(atual.font_color, ui::colors::White);
    EXPECT_EQ(v.DrawCell(0, nome).font_color, ui::colors::Black);  // active
    EXPECT_EQ(v.DrawCell(2, nome).font_color, ui::colors::Red);    // inactive
    op.Press(ui::VK_ESCAPE);
  });
  r->Open();
  driver->Finish();
}

}  // namespace
