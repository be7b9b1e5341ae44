// The expression filter on the real server: what each step appends, the
// statement OK builds and the database tries first, the sort list, and the
// values that must not reach the criterion.
#include "shipping/C_FiltroGlobal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "shipping/shipping_test_support.h"

namespace {

using ui::Operator;

// The line break is written \n\r, in that order, and the table below expects this text as the
// dialog's error, so a change of wording or of break order in the dialog has to be made here too.
constexpr const char* kDataInvalida = "Data Inválida!\n\rEstilo válido : DD/MM/AAAA";
constexpr const char* kNumeroInvalido = "Número Inválido!\n\rEstilo válido : 1234.56";

// Gives each test a small table on the server, an open list query with one bound parameter, and a
// dialog that has not run yet. The tests call Filtro on the query and then judge the returned
// text, the rows it gives, or both.
class FiltroGlobal : public shipping::testing::ExpedicaoNoServidor {
 protected:
  void SetUp() override {
    ExpedicaoNoServidor::SetUp();
    // The rows are picked for the cases below: a name with an apostrophe for the quoting, two rows
    // sharing a date, and a NULL date, on which a comparison is neither true nor false.
    Exec(R"(
      CREATE TABLE morvo.teste_lista (codigo numeric(9), nome varchar(30), entrada oracle.date);
      GRANT SELECT ON morvo.teste_lista TO "MORVO_USER";
      INSERT INTO morvo.teste_lista VALUES (1, 'Costela', '2020-02-10'), (2, 'D''Ávila', '2020-03-01'),
                                           (3, 'Picanha', '2020-03-01'), (4, 'Alcatra', NULL);)");
    lista = std::make_unique<data::Query>(core::Databases());
    lista->SetDatabaseName(core::kDataBase);
    lista->SQL().Add("SELECT CODIGO, NOME, ENTRADA FROM MORVO.TESTE_LISTA");
    lista->SQL().Add("WHERE CODIGO >= :MINIMO");
    lista->ParamByName("MINIMO").SetAsInteger(1);
    lista->Open();
    dialogo = ui::Create<TF_FiltroGlobal>(&core::App());
    // Filtro wraps this text and not a statement of its own, so it has to be set before each first
    // call on a new dialog.
    dialogo->SQL_MAINTABLE = lista->SQL().Text();
  }
  // Undoes SetUp backwards: the dialog keeps a pointer to the list query, so it goes first, and
  // the query goes before the base fixture ends.
  void TearDown() override {
    dialogo->Free();
    lista.reset();
    ExpedicaoNoServidor::TearDown();
  }

  // The codes the statement gives, run with the list's saved params.
  std::string Codigos(const std::string& sql) {
    // Uses a query of its own so the open list stays as it is. The params come from what Filtro
    // saved, so this works only after Filtro has run. The codes are joined in the order the rows
    // arrive, as in "3,2,1,4", which lets the sort case check the order too.
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().SetText(sql);
    for (const auto& v : dialogo->ParametersValues) {
      q.ParamByName(v.nome).SetDataType(v.tipo);
      q.ParamByName(v.nome).SetValue(v.valor);
    }
    q.Open();
    std::string s;
    for (; !q.Eof(); q.Next()) s += (s.empty() ? "" : ",") + q.FieldByName("CODIGO").AsString();
    return s;
  }
  // The server's own message for a statement.
  std::string ErroDoServidor(const std::string& sql) {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().SetText(sql);
    // MINIMO is set by hand because this runs before Filtro, when the dialog has no saved params
    // yet.
    q.ParamByName("MINIMO").SetAsInteger(1);
    try {
      q.Open();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  // The wrapped list as the dialog must write it. The list's text goes in unchanged, with its line
  // breaks and :MINIMO, since the tests compare whole strings.
  std::string Base() const { return "SELECT * FROM ( " + lista->SQL().Text() + ") X"; }

  std::unique_ptr<data::Query> lista;
  // Owned by the fixture through a plain pointer: TearDown frees it, so a test that replaces the
  // dialog must free the old one and store the new one here.
  TF_FiltroGlobal* dialogo;
};

// Sorted: CODIGO 0, ENTRADA 1, NOME 2.
constexpr int kCodigo = 0, kEntrada = 1, kNome = 2;

// Runs each case on a dialog of its own and checks three things in turn: the memo after the
// clicks, the statement Filtro returns, and the rows that statement gives on the server.
TEST_F(FiltroGlobal, WhatEachCaseAppendsAndTheStatementOkGives) {
  struct Caso {
    const char* nome;
    std::string extra;
    std::vector<std::string> respostas;  // the input boxes, in order
    std::vector<std::string> mensagens;  // errors shown, in order
    std::function<void(Operator&)> faz;
    std::string criterio;  // the memo afterwards
    bool ok;               // the dialog ends with OK
    std::string esperado;  // after Base(); the unchanged text when cancelled
    std::string codigos;
  };
  const std::string ordem = "/* Clausula ORDER BY */ order by ";
  const std::vector<Caso> casos = {
      {"nothing chosen", "", {}, {}, [](Operator&) {}, "", true, "", "1,2,3,4"},
      {"a text value with a quote",
       "",
       {"D'Ávila"},
       {},
       [](Operator& op) {
         op.Select("ListFieldWhere", kNome);
         op.Click("SpeedButton3");
       },
       " \"NOME\" = 'D''Ávila'",
       true,
       " where ( \"NOME\" = 'D''Ávila')",
       "2"},
      {"a pattern with a quote",
       "",
       {" D'Á "},
       {},
       [](Operator& op) {
         // The answer has blanks around it and the expected pattern has none: " D'Á " is trimmed,
         // its quote doubled, and only then put between the percent signs.
         op.Select("ListFieldWhere", kNome);
         op.Click("SpeedButton11");
       },
       " \"NOME\" like '%D''Á%'",
       true,
       " where ( \"NOME\" like '%D''Á%')",
       "2"},
      {"a number, a date and a period joined",
       "",
       {"2", "01/03/2020", "1", "3"},
       {},
       [](Operator& op) {
         // Four answers serve three comparisons, the period taking the last two. AND binds before
         // OR: the first pair gives codes 2 and 3, and the period adds 1. Code 4 stays out,
         // because its NULL date makes the AND unknown and it lies outside 1 to 3.
         op.Select("ListFieldWhere", kCodigo);
         op.Click("SpeedButton15");
         op.Click("SpeedButton9");
         op.Select("ListFieldWhere", kEntrada);
         op.Click("SpeedButton3");
         op.Click("SpeedButton8");
         op.Select("ListFieldWhere", kCodigo);
         op.Click("SpeedButton12");
       },
       " \"CODIGO\" >= 2 AND  \"ENTRADA\" = TO_DATE('01/03/2020', 'DD-MM-YYYY') OR  \"CODIGO\" BETWEEN 1 AND 3",
       true,
       " where ( \"CODIGO\" >= 2 AND  \"ENTRADA\" = TO_DATE('01/03/2020', 'DD-MM-YYYY') OR  \"CODIGO\" BETWEEN 1 "
       "AND 3)",
       "1,2,3"},
      {"an extra condition alone", "CODIGO > 2", {}, {}, [](Operator&) {}, "", true, " where (CODIGO > 2)", "3,4"},
      {"an extra condition with a criterion",
       "CODIGO > 2",
       {"Picanha"},
       {},
       [](Operator& op) {
         // The criterion alone leaves 1, 2 and 4, and the extra condition cuts that to 4. Each
         // side has its own parentheses, so an OR typed in the criterion cannot widen the caller's
         // condition.
         op.Select("ListFieldWhere", kNome);
         op.Click("SpeedButton6");
       },
       " \"NOME\" <> 'Picanha'",
       true,
       " where ( \"NOME\" <> 'Picanha') AND (CODIGO > 2)",
       "4"},
      {"descending sort",
       "",
       {},
       {},
       [](Operator& op) {
         op.Select("PageControl1", 1);
         // Moving NOME out leaves CODIGO at index 0, so kCodigo still fits afterwards. Only the
         // descending entry is quoted in the clause. By name downwards the rows are Picanha,
         // D'Ávila, Costela, Alcatra: 3,2,1,4.
         op.Select("ListFieldOrder", kNome);
         op.Check("ckDesc", true);
         op.Click("B_adiciona");
         op.Select("ListFieldOrder", kCodigo);
         op.Check("ckDesc", false);
         op.DoubleClick("ListFieldOrder");
       },
       "",
       true,
       ordem + "\"NOME\" desc,CODIGO",
       "3,2,1,4"},
      {"an invalid date appends nothing",
       "",
       {"31/02/2020"},
       {kDataInvalida},
       [](Operator& op) {
         // The text has the right shape but February has no 31st, so the day itself must be
         // checked. The refusal leaves the dialog open, hence the explicit cancel.
         op.Select("ListFieldWhere", kEntrada);
         op.Click("SpeedButton3");
         op.Click("B_Cancela");
       },
       "",
       false,
       "",
       ""},
      {"a number field refuses SQL",
       "",
       {"1 OR 1=1", "1) OR (1=1", "2"},
       {kNumeroInvalido, kNumeroInvalido},
       [](Operator& op) {
         op.Select("ListFieldWhere", kCodigo);
         op.Click("SpeedButton3");
         // The period stops at its first bound and never asks for the second, so the third answer,
         // "2", is still there for the next button.
         op.Click("SpeedButton12");  // the first value is refused: nothing appended
         op.Click("SpeedButton14");
       },
       " \"CODIGO\" < 2",
       true,
       " where ( \"CODIGO\" < 2)",
       "1"},
      {"no field chosen",
       "",
       {"1"},
       {"Selecione um campo disponível!", "Selecione um campo disponível!"},
       [](Operator& op) {
         op.Click("SpeedButton3");
         op.Click("SpeedButton12");
         op.Click("B_Cancela");
       },
       "",
       false,
       "",
       ""},
      {"an empty value appends nothing, the plain words do",
       "",
       {""},
       {},
       [](Operator& op) {
         // The empty answer adds nothing, while the two brackets come with blanks around them,
         // giving " (  ) ". Empty brackets are no SQL condition, so the case ends with cancel.
         op.Select("ListFieldWhere", kNome);
         op.Click("SpeedButton7");
         op.Click("SpeedButton4");
         op.Click("SpeedButton5");
       },
       " (  ) ",
       false,
       "",
       ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    dialogo->Free();
    dialogo = ui::Create<TF_FiltroGlobal>(&core::App());
    dialogo->SQL_MAINTABLE = lista->SQL().Text();
    dialogo->CONDICAO_EXTRA = c.extra;
    // Answers, expected messages and the form's script must all be in place before Filtro, which
    // shows the dialog modally and returns only once it has closed.
    for (const std::string& r : c.respostas) driver->AnswerInput(r);
    for (const std::string& m : c.mensagens) driver->ExpectMessage(ui::MsgDlgType::Error, m);
    driver->OnForm("F_FiltroGlobal", [&](Operator& op) {
      c.faz(op);
      EXPECT_EQ(dialogo->MemoWhere->Text(), c.criterio);
      if (c.ok)
        op.Click("B_OK");
      else if (dialogo->Showing())
        op.Click("B_Cancela");
    });
    const std::string sql = dialogo->Filtro(*lista, false);
    driver->Finish();
    if (!c.ok) {
      // Cancel must give back the list's text exactly, not the wrapped form.
      EXPECT_EQ(sql, lista->SQL().Text());
      continue;
    }
    EXPECT_EQ(sql, Base() + c.esperado);
    // MINIMO is the list's one parameter; Codigos below binds it from the saved copy.
    EXPECT_EQ(dialogo->ParametersCount, 1);
    EXPECT_EQ(Codigos(sql), c.codigos);
  }
}

TEST_F(FiltroGlobal, ACriterionTheServerRefusesKeepsTheDialogOpen) {
  // Repeats the statement the dialog tries, down to the lower-case "and 1 = 0", so that the
  // server's message matches even where it depends on the text. NADA is no column of the list.
  const std::string teste = Base() + " where (NADA = 1) and 1 = 0";
  const std::string erro = ErroDoServidor(teste);
  // An empty text would mean the server accepted the statement, and the rest of the test would
  // prove nothing.
  ASSERT_FALSE(erro.empty());
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n" + erro);
  driver->OnForm("F_FiltroGlobal", [&](Operator& op) {
    op.Type("MemoWhere", "NADA = 1");
    op.Click("B_OK");
    EXPECT_TRUE(dialogo->Showing());
    op.Click("SpeedButton1");  // "&Limpar"
    EXPECT_EQ(dialogo->MemoWhere->Text(), "");
    op.Click("B_Cancela");
  });
  EXPECT_EQ(dialogo->Filtro(*lista, false), lista->SQL().Text());
  driver->Finish();
}

TEST_F(FiltroGlobal, TheSortListRemovesBackToThePlainNameAndSkipsChosenFields) {
  // Set before Filtro, which fills the available fields: NOME must be left out of them although
  // its entry here carries " desc".
  dialogo->ListFieldOrderSelect->Items().Assign(std::vector<std::string>{"NOME desc"});
  dialogo->MemoWhere->Text = "CODIGO > 1";
  driver->OnForm("F_FiltroGlobal", [&](Operator& op) {
    EXPECT_EQ(dialogo->ListFieldOrder->Items().Lines(), (std::vector<std::string>{"CODIGO", "ENTRADA"}));
    EXPECT_EQ(dialogo->ClausulaOrdem(), "\"NOME\" desc");
    op.Select("PageControl1", 1);
    op.Click("B_Remove");  // nothing chosen: nothing moves
    op.Select("ListFieldOrderSelect", 0);
    op.DoubleClick("ListFieldOrderSelect");
    EXPECT_EQ(dialogo->ListFieldOrder->Items().Lines(), (std::vector<std::string>{"CODIGO", "ENTRADA", "NOME"}));
    EXPECT_EQ(dialogo->ListFieldOrderSelect->Items().Count(), 0);
    op.Click("B_adiciona");  // nothing chosen
    EXPECT_EQ(dialogo->ListFieldOrderSelect->Items().Count(), 0);
    op.Select("PageControl1", 0);
    op.Click("SpeedButton1");
    op.Click("SpeedButton2");  // "&Restaurar": the criterion as it came
    EXPECT_EQ(dialogo->MemoWhere->Text(), "CODIGO > 1");
    op.Click("B_OK");
  });
  // The sort list was emptied again, so no order clause follows the criterion.
  EXPECT_EQ(dialogo->Filtro(*lista, false), Base() + " where (CODIGO > 1)");
  driver->Finish();
}

// No form script is set, since hidden mode must return without showing the dialog. The criterion
// keeps only Picanha, code 3, which also meets CODIGO > 1. The second call reuses the same memo
// with a condition on an unknown column.
TEST_F(FiltroGlobal, HiddenModeAppliesAtOnceAndARefusedConditionChangesNothing) {
  dialogo->MemoWhere->Text = "NOME LIKE 'P%'";
  dialogo->CONDICAO_EXTRA = "CODIGO > 1";
  const std::string sql = dialogo->Filtro(*lista, true);
  EXPECT_EQ(sql, Base() + " where (NOME LIKE 'P%') AND (CODIGO > 1)");
  EXPECT_EQ(Codigos(sql), "3");

  dialogo->CONDICAO_EXTRA = "NADA > 1";
  EXPECT_EQ(dialogo->Filtro(*lista, true), lista->SQL().Text());  // and nothing shown
  driver->Finish();
}

// Unlike Expressao, which shows a message and returns an empty text, ExpressaoLike throws when no
// field is chosen. The hidden Filtro call prepares the dialog first without choosing one.
TEST_F(FiltroGlobal, APatternWithoutAFieldIsAnError) {
  try {
    dialogo->Filtro(*lista, true);
    dialogo->ExpressaoLike(1);
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(), "Nenhum campo foi selecionado !");
  }
}

}  // namespace
