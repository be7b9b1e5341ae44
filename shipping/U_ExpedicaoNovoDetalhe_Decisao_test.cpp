// The booking decision of a plain product as decision tables, the operator's
// answers scripted.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/testing/leitura.h"

namespace {

// Runs the booking decision against a test database and checks both what the operator is shown and
// what is stored. The usual path of a row is to write its rule's data, open a read with Leitura,
// script the operador callbacks, run Decide, compare, and clean up with Libera. Shown messages
// collect in mensagens with their font size appended in parentheses, which is why expected texts
// end in "(20)" and the like. The database and the global forms are shared by the rows of a test,
// so whatever a row changes must be written anew or undone before the next.
class Decisao : public shipping::testing::Reserva {
 protected:
  // The base set-up has to run first, because these updates touch only rows that already exist.
  void SetUp() override {
    Reserva::SetUp();
    // Standard box 25 kg: upper band 50, hard limit 75, lower limit 0.
    Exec("UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto IN (101, 102, 111);"
         "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, "
         "peso_minimo_expedicao = 0");
  }
  // The stage run as the validation runs it; true when it ended the read.
  bool Decide(TF_ExpedicaoNovoDetalhe* f) {
    // Marking the item as found skips the substitution step, so the substitute test cannot use
    // this helper. The parameters are opened here, after the row's SQL, so the decision sees the
    // values just written.
    f->leitura.item_encontrado = true;
    f->AbreParametros();
    try {
      f->DecisaoProdutoSimples();
    } catch (const rtl::EAbort&) {
      // Only an abort counts as an ended read; another exception escapes and fails the test. False
      // does not prove a booking, since an operator's answer can reject the box without aborting.
      return true;
    }
    return false;
  }
  // Undoes what a booking leaves on lots and items, and drops the form with its messages.
  // Quantities, criteria and parameters stay as they are, so tests that change those write them
  // for each row or reset them.
  void Libera() {
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
    mensagens.clear();
    Exec("DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_ven.item_pedido SET expedido = 0;"
         "UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL");
  }
};

// Each rule of the decision that refuses a box, with the case next to it
// that books: box 1 (20.5 kg, produced 5 days ago, valid for 25 more, lot
// 55) on item 70011, the rule's data written for the row only.
TEST_F(Decisao, EachRuleRefusesItsBoxWithItsMessageAndTheNearestCaseBooks) {
  using F = TF_ExpedicaoNovoDetalhe;
  const rtl::DateTime hoje = rtl::DateOf(DataHoraServidor());
  const rtl::DateTime producao = hoje - 5, validade = hoje + 25;
  const std::string dia_producao = rtl::DateToStr(producao), dia_validade = rtl::DateToStr(validade);
  // The dates and the lot go into the SQL as given, so the caller passes expressions or NULL, and
  // quotes a lot itself, as in '55'. The item is also set to one box shipped, which makes a quota
  // of 1 full (1 + 1 > 1) and leaves room in a quota of 2.
  auto criterio = [](const std::string& tipo, const std::string& de, const std::string& ate, int quantidade,
                     const std::string& lote = "NULL") {
    return "INSERT INTO morvo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, criterio, "
           "data_inicial, data_final, numero_lote, quantidade) VALUES (1, 70011, '" +
           tipo + "', " + de + ", " + ate + ", " + lote + ", " + std::to_string(quantidade) +
           "); UPDATE morvo_ven.item_pedido SET quantidade_expedido = 1 WHERE sequencial_item_pedido = 70011";
  };
  // Another item of the product, not loaded by reading, holds the product's
  // minimum weight on the order.
  const std::string minimo_produto =
      "INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
      "codigo_produto, tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte, quantidade_expedido, "
      "quantidade_peso, expedido, modo_embarque, peso_minimo_expedicao) VALUES "
      "(70019, 7001, 101, '101', 'P', 10, 10, 0, 0, 0, 0, 'M', 20.6)";
  // The grid on another item: the booked item's own dates are its row's in
  // the item query only.
  const std::function<void(F*)> grade_noutro_item = [](F* f) {
    // With the grid on 70012, the fixed-date rule of step 5 does not see the date of 70011. The
    // later check on the booked item then has to catch it, with a message of its own.
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70012));
  };
  // An empty function, which the loop tests before calling: the row needs no adjustment after the
  // read is opened.
  const std::function<void(F*)> nada;
  struct Caso {
    const char* regra;
    std::string sql;
    std::function<void(F*)> ajuste;
    bool capacidade;         // the load-list window checks the vehicle's capacity
    double dias_producao;    // the box's production date from today
    std::string mensagem;    // empty: booked
  };
  // Most refusals sit beside a neighbour on the other side of the rule's edge, such as 20.501
  // against 20.5 for the item's minimum. A comparison changed from strict to inclusive therefore
  // shows up as a box wrongly refused.
  const Caso casos[] = {
      {"nothing in the way", "", nada, false, -5, ""},
      // The boxes a criterion allows: the item has shipped one.
      {"production-date quota", criterio("P", "current_date - 6", "current_date - 4", 1), nada, false, -5,
       "Caixas excedidas na Data de Produção " + dia_producao + "! (20)"},
      {"production-date quota left", criterio("P", "current_date - 6", "current_date - 4", 2), nada, false, -5, ""},
      {"validity-date quota", criterio("V", "current_date + 24", "current_date + 26", 1), nada, false, -5,
       "Caixas excedidas na Data de Validade " + dia_validade + "! (20)"},
      {"validity-date quota left", criterio("V", "current_date + 24", "current_date + 26", 2), nada, false, -5, ""},
      {"lot quota", criterio("L", "NULL", "NULL", 1, "'55'"), nada, false, -5, "Caixas excedidas no Número de Lote 55! (20)"},
      {"lot quota left", criterio("L", "NULL", "NULL", 2, "'55'"), nada, false, -5, ""},
      // A box outside every row of its criterion.
      {"outside the validity dates", criterio("V", "current_date + 26", "current_date + 30", 9), nada, false, -5,
       "Produto com Data de Validade fora da especificação dos critérios do pedido! (15)"},
      {"outside the lots", criterio("L", "NULL", "NULL", 9, "'56'"), nada, false, -5,
       "Produto com Número de Lote fora da especificação dos critérios do pedido! (15)"},
      {"another criterion", criterio("X", "NULL", "NULL", 9), nada, false, -5, ""},
      // The production-order criterion is no longer honoured.
      {"production-order criterion",
       "UPDATE morvo_ven.item_pedido SET id_tabela_pcp = 90 WHERE sequencial_item_pedido = 70011", nada, false, -5,
       "Critério de expedição usado no item é obsoleto! (Ordem de Produção) (26)"},
      // The item's minimum weight.
      {"below the item's minimum",
       "UPDATE morvo_ven.item_pedido SET peso_minimo_expedicao = 20.501 WHERE sequencial_item_pedido = 70011", nada,
       false, -5, "Peso(20,500) inferior ao Peso Mínimo(20,501) especificado no Pedido! (25)"},
      {"at the item's minimum",
       "UPDATE morvo_ven.item_pedido SET peso_minimo_expedicao = 20.5 WHERE sequencial_item_pedido = 70011", nada,
       false, -5, ""},
      // The item's fixed first production date.
      {"produced before the fixed date",
       "UPDATE morvo_ven.item_pedido SET data_validade = current_date - 4 WHERE sequencial_item_pedido = 70011", nada,
       false, -5,
       "Data de Produção(" + dia_producao + ") da Etiqueta não permitida !\rFoi fixado no Pedido datas à partir de " +
           rtl::DateToStr(hoje - 4) + " (25)"},
      {"produced on the fixed date",
       "UPDATE morvo_ven.item_pedido SET data_validade = current_date - 5 WHERE sequencial_item_pedido = 70011", nada,
       false, -5, ""},
      // The booked item's date, the grid standing on another item.
      {"produced before the item's date",
       "UPDATE morvo_ven.item_pedido SET data_validade = current_date - 4 WHERE sequencial_item_pedido = 70011",
       grade_noutro_item, false, -5,
       "Data produção deve ser igual ou maior que " + rtl::FormatDateTime("dd/mm/yyyy", hoje - 4) + " ! (20)"},
      {"produced on the item's date",
       "UPDATE morvo_ven.item_pedido SET data_validade = current_date - 5 WHERE sequencial_item_pedido = 70011",
       grade_noutro_item, false, -5, ""},
      // Production dated after today, when the company checks it.
      {"produced tomorrow", "UPDATE morvo_ven.parametros SET validar_producao_expedicao = 1", nada, false, 1,
       "Etiqueta com data de produção maior que a data do dia! (20)"},
      {"produced today", "UPDATE morvo_ven.parametros SET validar_producao_expedicao = 1", nada, false, 0, ""},
      {"produced tomorrow, unchecked", "", nada, false, 1, ""},
      // The product's minimum weight on the order, with the load list's switch.
      {"below the product's minimum", minimo_produto + "; UPDATE morvo_ven.parametros SET utiliza_peso_minimo = 1",
       nada, false, -5, "O PESO MÍNIMO PARA ESTE PRODUTO É 20,60 KG! (18)"},
      {"below the product's minimum, unchecked", minimo_produto, nada, false, -5, ""},
      // The truck's weighing and tare, when the capacity is checked.
      {"no truck weighing", "UPDATE morvo_ven.romaneio SET id_pesagem = NULL WHERE sequencial_romaneio = 700", nada,
       true, -5, "ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor verifique. (28)"},
      {"no truck weighing, unchecked",
       "UPDATE morvo_ven.romaneio SET id_pesagem = NULL WHERE sequencial_romaneio = 700", nada, false, -5, ""},
      {"a tare of 0", "UPDATE morvo_pec.pesagem SET tara = 0", nada, true, -5,
       "ATENÇÃO! A Tara do Veículo está com valor igual a Zero!\rPor favor verifique. (28)"},
      {"a tare of 1 kg", "UPDATE morvo_pec.pesagem SET tara = 1", nada, true, -5, ""},
  };
  // The row for the production-order criterion points its item at this entry, so it is there
  // before the loop starts.
  Exec("INSERT INTO morvo_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, origem) "
       "VALUES (90, 1, 1, 'T')");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.regra);
    if (!c.sql.empty()) Exec(c.sql);
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    F_ExpedicaoNovo->utilizaValidacaoCapacidadeCarga = c.capacidade;
    // Rereads the parameters, so that the load list works with the minimum-weight switch as this
    // row wrote it.
    F_ExpedicaoNovo->Q_Parametros.Close();
    F_ExpedicaoNovo->Q_Parametros.Open();
    // One piece keeps the standard weight at 25 kg, the figure behind the limits in SetUp.
    f->xquantidade = 1;
    f->leitura.data_producao = hoje + c.dias_producao;
    f->leitura.data_validade = validade;
    f->leitura.numero_lote = "55";
    if (c.ajuste) c.ajuste(f);
    const bool terminou = Decide(f);
    if (c.mensagem.empty()) {
      EXPECT_FALSE(terminou);
      // The streamed message is evaluated only when the expectation fails, so an empty list is not
      // indexed.
      EXPECT_TRUE(mensagens.empty()) << mensagens[0];
      EXPECT_EQ(Linhas(), "1");
    } else {
      EXPECT_TRUE(terminou);
      // An assertion rather than an expectation, because the next line reads the first message.
      ASSERT_EQ(mensagens.size(), 1u);
      EXPECT_EQ(mensagens[0], c.mensagem);
      // A refusal writes nothing.
      EXPECT_EQ(Linhas(), "0");
      EXPECT_EQ(Expedido(), "0");
      EXPECT_EQ(Logs(), "0");
      EXPECT_EQ(Scalar("SELECT expedido FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 1"), "0");
    }
    Libera();
    // The load-list window goes too, after the reading form, so the next row does not inherit its
    // capacity switch or open queries.
    ui::Component::Free(F_ExpedicaoNovo.get());
    F_ExpedicaoNovo = nullptr;
    // Resets what Libera leaves alone: the criterion, the extra item 70019, the logs and the
    // columns and parameters that single rows changed.
    Exec("DELETE FROM morvo_ven.criterio_expedicao; DELETE FROM morvo_ven.item_pedido WHERE sequencial_item_pedido = "
         "70019; DELETE FROM morvo_ven.item_pedido_log;"
         "UPDATE morvo_ven.item_pedido SET quantidade_expedido = 0, quantidade_peso = 0, id_tabela_pcp = NULL, "
         "peso_minimo_expedicao = NULL, data_validade = NULL;"
         "UPDATE morvo_ven.parametros SET validar_producao_expedicao = 0, utiliza_peso_minimo = 0;"
         "UPDATE morvo_ven.romaneio SET id_pesagem = 501 WHERE sequencial_romaneio = 700;"
         "UPDATE morvo_pec.pesagem SET tara = 9800");
  }
}

// With 105 booked, 20 kg gives exactly the maximum of 125, which books and closes without a
// question, while 20.001 gives 125.001 and asks. The three answers are then told apart by what
// remains: 0 neither books nor closes, 1 closes without booking, 2 does both.
TEST_F(Decisao, AWeightItemClosesAtItsMaximumWithoutAskingAndAsksOneGramMore) {
  struct Caso {
    double peso;
    int resposta;  // -1: not asked
    const char* linhas;
    const char* expedido;
  };
  // Ordered 100, tolerance 25: 105 booked so far.
  const Caso casos[] = {
      {20, -1, "1", "1"},      {20.001, 0, "0", "0"}, {20.001, 1, "0", "1"},
      {20.001, 2, "1", "1"},   {10, -1, "1", "1"},    {-1, -1, "", ""},
  };
  for (const Caso& c : casos) {
    // A negative weight marks the end of the table, so its last row is not run.
    if (c.peso < 0) break;
    SCOPED_TRACE(::testing::Message() << c.peso << " " << c.resposta);
    Exec("UPDATE morvo_ven.item_pedido SET quantidade_peso = 105 WHERE sequencial_item_pedido = 70011");
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    f->peso = c.peso;
    f->xquantidade = 1;
    // Stays at -1 unless the callback runs, which is how a row states that no question may come.
    int perguntou = -1;
    f->operador.limite_maximo = [&](bool em_peso) {
      EXPECT_TRUE(em_peso);
      perguntou = c.resposta;
      return static_cast<uint8_t>(c.resposta);
    };
    Decide(f);
    EXPECT_EQ(perguntou, c.resposta);
    EXPECT_EQ(Linhas(), c.linhas);
    EXPECT_EQ(Expedido(), c.expedido);
    Libera();
  }
}

// The box weighs 20.5: on 50 booked it gives 70.5, still under the minimum, and on 70 it gives
// 90.5, between the minimum and the 100 ordered. The box is booked in the three rows, and the
// answer changes nothing but the item's closing.
TEST_F(Decisao, BelowTheMinimumBooksAndBetweenMinimumAndOrderedTheOperatorCloses) {
  struct Caso {
    double pesado;
    bool encerra;
    const char* expedido;
    bool pergunta;
  };
  // The first row scripts a yes that must go unused: the item stays open because the question is
  // not put.
  for (const Caso& c : {Caso{50, true, "0", false}, Caso{70, true, "1", true}, Caso{70, false, "0", true}}) {
    SCOPED_TRACE(::testing::Message() << c.pesado << " " << c.encerra);
    Exec("UPDATE morvo_ven.item_pedido SET quantidade_peso = " + std::to_string(c.pesado) +
         " WHERE sequencial_item_pedido = 70011");
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    f->xquantidade = 1;
    bool perguntou = false;
    f->operador.encerrar_item = [&] { return perguntou = true, c.encerra; };
    Decide(f);
    EXPECT_EQ(perguntou, c.pergunta);
    EXPECT_EQ(Linhas(), "1");
    EXPECT_EQ(Expedido(), c.expedido);
    Libera();
  }
}

TEST_F(Decisao, AUnitItemWithOneLeftAndATwoPieceLabelAsks) {
  // With this setting the label's piece count is what the box adds to the item; without it, a box
  // would add 1 whatever its label says.
  Exec("UPDATE morvo_ven.produto SET apuracao_quantidade_expedida = 1 WHERE sequencial_produto = 102");
  struct Caso {
    double pecas;
    bool pergunta;
    const char* linhas;
  };
  for (const Caso& c : {Caso{2, true, "0"}, Caso{1, false, "1"}}) {
    SCOPED_TRACE(c.pecas);
    Lote(70012, 900, 102, 9, 90);
    TF_ExpedicaoNovoDetalhe* f = Leitura("00000000099", 70012, "102");
    // A label of 2 exceeds the one piece left and leads to the question, whose answer of 0 books
    // nothing. A label of 1 fills the order exactly, so it books and closes unasked.
    f->xquantidade = c.pecas;
    bool perguntou = false;
    f->operador.limite_maximo = [&](bool em_peso) {
      EXPECT_FALSE(em_peso);
      perguntou = true;
      return uint8_t{0};
    };
    Decide(f);
    EXPECT_EQ(perguntou, c.pergunta);
    EXPECT_EQ(Linhas("00000000099"), c.linhas);
    // The piece that completes the order closes the item.
    EXPECT_EQ(Expedido(70012), c.pecas == 1 ? "1" : "0");
    Libera();
  }
}

// A box made today passes if the item allows it or if the third-party flag is set, whether or not
// a criterion exists. The two refusals differ in their message, which shows the branch that was
// taken.
TEST_F(Decisao, TodaysProductionFollowsTheCriterionTheItemAndAThirdPartysManualShipping) {
  struct Caso {
    bool criterio;
    int permite, terceiro;
    const char* mensagem;  // empty: booked
  };
  const Caso casos[] = {
      {true, 0, 0,
       "Data de Produção da caixa fora do \"Critério de Expedição\" e não está permitido carregar produtos produzidos "
       "hoje ! (26)"},
      {true, 0, 1, ""},
      {true, 1, 0, ""},
      {false, 0, 0, "Não carregar produtos produzidos hoje ! (28)"},
      {false, 0, 1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.criterio << c.permite << c.terceiro);
    Exec("DELETE FROM morvo_ven.criterio_expedicao; UPDATE morvo_ven.item_pedido SET permite_carregar_producao_dia = " +
         std::to_string(c.permite));
    // The criterion covers dates 30 to 20 days back, so today's box falls outside it and the
    // decision rests on whether today's production is allowed.
    if (c.criterio)
      Exec("INSERT INTO morvo_ven.criterio_expedicao (id_criterio_expedicao, sequencial_item_pedido, criterio, "
           "data_inicial, data_final, quantidade) VALUES (1, 70011, 'P', current_date - 30, current_date - 20, 5)");
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    vProdutoTerceiroManual = c.terceiro;
    // Half a day is added so that the date carries a time; the rule has to compare days and still
    // see the box as today's.
    f->leitura.data_producao = rtl::DateOf(DataHoraServidor()) + 0.5;
    const bool terminou = Decide(f);
    // This is a global, not a member of the form, so freeing the form would not reset it for the
    // next row.
    vProdutoTerceiroManual = 0;
    EXPECT_EQ(terminou, *c.mensagem != 0);
    EXPECT_EQ(Linhas(), *c.mensagem ? "0" : "1");
    EXPECT_EQ(mensagens.empty() ? "" : mensagens[0], c.mensagem);
    Libera();
  }
}

// 90 % of 25 kg puts the lower limit at 22.5, above the box's 20.5. The same box is refused when
// its lot does not allow leftovers and booked when it does.
TEST_F(Decisao, ALeftoverLotIsSparedTheLowerLimit) {
  Exec("UPDATE morvo_ven.parametros SET peso_minimo_expedicao = 90");  // lower limit 22.5
  Exec("INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, permiti_expedir_sobra) VALUES (1, 0)");
  Exec("UPDATE morvo_pcp.lote_entrada SET id_parametro_lote = 1 WHERE id_lote_entrada = 1");
  for (int sobra : {0, 1}) {
    SCOPED_TRACE(sobra);
    Exec("UPDATE morvo_pcp.parametro_lote SET permiti_expedir_sobra = " + std::to_string(sobra));
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    f->xquantidade = 1;
    Decide(f);
    EXPECT_EQ(Linhas(), sobra ? "1" : "0");
    if (!sobra) {
      ASSERT_EQ(mensagens.size(), 1u);
      // Searching backwards from position 0 with a result of 0 is a prefix test, so the remaining
      // digits and the closing advice are not compared.
      EXPECT_EQ(mensagens[0].rfind("PESO INVÁLIDO !\rAbaixo do Limite de 22", 0), 0u);
      EXPECT_TRUE(f->CodBarra.empty());
    }
    Libera();
  }
}

// The rows cover a wrong parameter, an order on the lot alone, two different orders, and an order
// on the item alone. In the last one the lot counts as order 0, which gives the "SEM CONTRATO"
// text.
TEST_F(Decisao, TheThreeContractMessages) {
  struct Caso {
    const char* contrato;
    const char* ov_item;
    const char* ov_lote;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"C", "NULL", "NULL",
       "Sistema de validação de Ordem de Venda está com problemas de parametrização!\rEntre em contato com o suporte "
       "do sistema com urgência.\rParâmetro \"Contrato Exportação\" deve ser igual a \"O\" (20)"},
      {"O", "NULL", "500", "Etiqueta não pode ser expedida pois pertence a Ordem de Venda 500 (20)"},
      {"O", "600", "500",
       "Etiqueta não pertence a Ordem Venda 600 - M.I.\r\rEtiqueta lida foi produzida para a O.V. 500 (20)"},
      {"O", "600", "NULL", "Etiqueta não pertence a Ordem Venda 600 - M.I.\r\rEtiqueta lida foi produzida SEM CONTRATO (20)"},
  };
  Exec("INSERT INTO morvo_ven.ordem_venda (id_ordem_venda) VALUES (600) ON CONFLICT DO NOTHING");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    Exec(std::string("UPDATE morvo_ven.item_pedido SET id_ordem_venda = ") + c.ov_item +
         " WHERE sequencial_item_pedido = 70011; UPDATE morvo_pcp.lote_entrada SET id_ordem_venda = " + c.ov_lote);
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    // The contract rule takes the item's sales order from the grid's query, so it is reread and
    // put back on item 70011.
    f->Q_Itens.Close();
    f->Q_Itens.Open();
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    f->contrato_exportacao = c.contrato;
    EXPECT_TRUE(Decide(f));
    EXPECT_EQ(Linhas(), "0");
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0], c.mensagem);
    Libera();
  }
  // A disabled contract check lets the box through.
  Exec("UPDATE morvo_ven.item_pedido SET desativar_contrato = 1");
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  Decide(f);
  EXPECT_EQ(Linhas(), "1");
}

TEST_F(Decisao, TheVehiclesCapacityCountsItsToleranceAndAReleaseLetsThrough) {
  Exec("UPDATE morvo_fro.equipamento SET capacidade_carga = 20; UPDATE morvo_ven.parametros SET "
       "percentual_tolerancia_carga = 5");
  struct Caso {
    double peso;
    bool pergunta;
    const char* linhas;
  };
  for (const Caso& c : {Caso{21, false, "1"}, Caso{21.5, true, "0"}}) {
    SCOPED_TRACE(c.peso);
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    F_ExpedicaoNovo->utilizaValidacaoCapacidadeCarga = true;
    F_ExpedicaoNovo->Q_Parametros.Close();
    F_ExpedicaoNovo->Q_Parametros.Open();
    f->peso = c.peso;
    f->xquantidade = 1;
    bool perguntou = false;
    // Answer 0 declines the load, which aborts the read; that is why the same flag is expected
    // from Decide and from the callback.
    f->operador.carga_maxima = [&] { return perguntou = true, uint8_t{0}; };
    EXPECT_EQ(Decide(f), c.pergunta);
    EXPECT_EQ(perguntou, c.pergunta);
    EXPECT_EQ(Linhas(), c.linhas);
    Libera();
  }
  // With the load list's release above capacity there is no question.
  Exec("INSERT INTO morvo_ven.log_permissao_carga_exp (id_log_permissao_carga_exp, sequencial_romaneio, id_pesagem) "
       "VALUES (1, 700, 501)");
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  F_ExpedicaoNovo->utilizaValidacaoCapacidadeCarga = true;
  // The weight that was asked about above now has to book without the callback being run.
  f->peso = 21.5;
  bool perguntou = false;
  f->operador.carga_maxima = [&] { return perguntou = true, uint8_t{0}; };
  Decide(f);
  EXPECT_FALSE(perguntou);
  EXPECT_EQ(Linhas(), "1");
}

// 60 kg lies above the band of 50 but below the hard limit of 75, so the read reaches the
// question, and answer 1 rejects the box and closes the item. Run with and without a transaction
// already open, the closing and its log entry must either both remain or both be gone.
TEST_F(Decisao, RejectAndCloseAboveTheBandKeepsTheClosingAndItsLogTogetherInsideATransaction) {
  data::Database& base = Database1();
  for (bool gancheira : {false, true}) {
    SCOPED_TRACE(gancheira);
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    f->peso = 60;  // above the band of 50
    f->xquantidade = 1;
    f->pesandoGancheira = gancheira;
    f->operador.opcao_peso = [] { return uint8_t{1}; };
    if (gancheira) base.StartTransaction();
    Decide(f);
    EXPECT_FALSE(base.InTransaction());
    EXPECT_EQ(Linhas(), "0");
    const std::string fechado = Expedido();
    const std::string log = Logs("(ENCERRAMENTO) - PRODUTO : 101 - PEDIDO : P-7001");
    EXPECT_EQ(fechado == "1", log == "1") << fechado << " " << log;
    // With no transaction open beforehand, the closing itself must remain; the other case checks
    // only that item and log agree.
    if (!gancheira) EXPECT_EQ(fechado, "1");
    Libera();
    Exec("DELETE FROM morvo_ven.item_pedido_log");
  }
}

TEST_F(Decisao, AcceptAboveTheBandBooksAndLogsTheWeight) {
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  f->peso = 60;
  f->xquantidade = 1;
  // Any answer besides 0 and 1 accepts the weight, so the box is booked although it exceeds the
  // band.
  f->operador.opcao_peso = [] { return uint8_t{3}; };
  Decide(f);
  EXPECT_EQ(Linhas(), "1");
  // PESO_MEDIO in the log is the product's standard gross weight, 25, and not an average of booked
  // boxes.
  EXPECT_EQ(Logs("(PESO FORA DA FAIXA) - PRODUTO : 101 - PEDIDO : P-7001 - PESO_MEDIO : 25 - PESO : 60"), "1");
  EXPECT_TRUE(f->gravou);
}

// The rows go through the ways out in turn: no exchange wanted, nothing picked, another product
// picked, and the box's own product picked. The last alone books, and it leaves an exchange entry
// in the log.
TEST_F(Decisao, AProductNotOnTheOrderNeedsTheVeryProductPickedAmongTheSubstitutes) {
  struct Caso {
    bool troca;
    const char* escolha;
    const char* linhas;
    bool diferenca;
  };
  for (const Caso& c : {Caso{false, "", "0", false}, Caso{true, "", "0", false}, Caso{true, "113", "0", true},
                        Caso{true, "111", "1", false}}) {
    SCOPED_TRACE(::testing::Message() << c.troca << " " << c.escolha);
    // Box 4 holds product 111, which order 7001 does not hold.
    TF_ExpedicaoNovoDetalhe* f = Leitura("00000000004", 70011, "111");
    // The item chosen is the order's item of the product it stands in for.
    f->Q_Localiza.Close();
    f->Q_Localiza.ParamByName("CODIGO_PRODUTO").SetAsString("101");
    f->Q_Localiza.Open();
    f->xquantidade = 1;
    f->operador.troca_produto = [&] { return c.troca; };
    double bound = 0;
    f->operador.pesquisa_substituto = [&](const std::string&, double produto) {
      // Keeps the product handed to the search, which must be 101, the product of the order's
      // item, and not 111 from the box.
      bound = produto;
      return std::string(c.escolha);
    };
    bool diferenca = false;
    f->operador.diferenca_produto = [&] { return diferenca = true, false; };
    // Set by hand and run without Decide, which would mark the item as found and skip the step
    // under test.
    f->leitura.item_encontrado = false;
    f->AbreParametros();
    try {
      f->DecisaoProdutoSimples();
    } catch (const rtl::EAbort&) {
    }
    EXPECT_EQ(Linhas("00000000004"), c.linhas) << (mensagens.empty() ? "" : mensagens[0]);
    EXPECT_EQ(diferenca, c.diferenca);
    if (c.troca) EXPECT_EQ(bound, 101);
    if (*c.linhas == '1') {
      EXPECT_EQ(Logs("(TROCA PRODUTO)%"), "1");
    }
    Libera();
  }
}

// 90 already booked plus a box of 20 leaves nothing of the 100 ordered, yet the item is booked as
// open. The refresh has to close it, go to the first row and clear the composition code.
TEST_F(Decisao, TheRefreshMarksAnItemWithNothingLeftAndLeavesTheGridOnTheFirstItem) {
  Lote(70011, 901, 101, 1, 90);
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  f->peso = 20;
  f->validaPedidoCliente(true, false);  // 110 of 100 booked, the item left open
  ASSERT_EQ(Expedido(), "0");
  // Makes the refresh fill CodigoComposicao, so that finding it empty afterwards proves it was
  // cleared.
  f->leitura.gravou_composicao = true;
  f->leitura.produto_gravar = "101";
  f->AtualizaAposLeitura();
  EXPECT_EQ(Expedido(), "1");
  EXPECT_TRUE(f->CodigoComposicao.empty());
  EXPECT_EQ(f->Q_Itens.RecNo(), 1);
}

}  // namespace
