// The checks of a label job, on the real server: each failed check's
// message and font, the label then neither recorded nor printed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "devices/U_GeraEtiquetaProducao_test_support.h"

namespace {

using ::testing::ElementsAre;

// Fixture for the checks of a label job. SetUp adds rows that pass and rows that each fail a
// particular check, Valida builds a label that passes, and Verificar runs one job per case with
// that case's change applied. Since Verificar compares the whole list of messages, a new case
// should break just the check it is about.
class EtiquetaValidacao : public devices::testing::EtiquetaJob {
 protected:
  void SetUp() override {
    EtiquetaJob::SetUp();
    HostExec(R"(
      INSERT INTO morvo_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica, tipo_processo)
        VALUES (5, 1, '7', 'D'), (6, 1, '7', 'M');
      INSERT INTO morvo_pcp.tabela_pcp VALUES (1, 5, '2026-03-01', 1), (2, 5, '2026-03-01', 1);
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, id_grupo, codigo_almoxarifado)
        VALUES (30, 'P1', 1, 77), (32, 'P2', NULL, NULL);
      INSERT INTO morvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
                                             quantidade_produzida, fator_rastreabilidade_desossa)
        VALUES (1, 1, 30, 'A', 0, 1), (2, 1, 30, 'P', 0, 1), (3, 1, 30, 'C', 0, 1), (4, 1, 30, 'A', 5, 1);
      INSERT INTO morvo_pcp.parametro_lote VALUES (1, 7);
      INSERT INTO morvo_ven.produto_pcp VALUES (30, 1, 'Picanha');
      INSERT INTO morvo_pcp.historico_horas_tabela_pcp VALUES (1, 1, '2026-03-01 06:00', 'Iniciada');
    )");
  }
  // A label of production order 1 that passes every check asked for.
  TEtiqueta Valida() {
    TEtiqueta e = Reimpressao();
    e.validaTesteira = true;
    e.idTabelaPcp = rtl::Variant(1.0);
    // Item 1 is active with nothing produced, so it clears the paused, concluded and
    // manual-production checks.
    e.idItemTabelaPcp = rtl::Variant(1.0);
    // Lot 7 is the one seeded for order 1; the case that changes it to 8 gets the lot message.
    e.numeroLote = 7;
    e.codigoProduto = "P1";
    e.sequencialProduto = 30;
    // Four pieces break both a minimum of 5 and a maximum of 3, so those cases set just the flag
    // and the limit.
    e.qtdPC = 4;
    e.idLinhaProducao = 5;
    e.dataProducao = rtl::EncodeDateTime(2026, 3, 1, 0, 0, 0);
    e.dataValidade = rtl::EncodeDateTime(2100, 1, 1, 0, 0, 0);
    e.idIdioma = rtl::Variant(1.0);
    return e;
  }
  struct Caso {
    const char* nome;
    // Edits a freshly built passing label in place, so one case's changes do not reach the next.
    std::function<void(TEtiqueta&)> ajuste;
    std::vector<std::string> mensagens;  // none: the label passes and prints
  };
  // Runs the cases in order, one job each, on the same database. Rows are not reset between cases
  // or calls, so a test can insert rows between two calls and see the effect in the second.
  void Verificar(const std::vector<Caso>& casos) {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nome);
      mensagens.clear();
      // One answer is arranged per expected message, before the job starts, because a job stops in
      // its message until someone answers it.
      for (size_t i = 0; i < caso.mensagens.size(); ++i) ResponderMensagem();
      TEtiqueta e = Valida();
      caso.ajuste(e);
      TGeraEtiquetaTesteira::CriarEtq(e, false);
      // The job runs on its own thread; waiting until none is left makes the messages and the
      // printed labels complete before they are read.
      AguardarTrabalhosEtiqueta(0);
      EXPECT_EQ(mensagens, caso.mensagens);
      // One label when no message is expected, none otherwise, however many messages there were.
      // Exactly one per passing case also means that Etiquetas() gives what was printed since it
      // was last read.
      EXPECT_EQ(Etiquetas().size(), caso.mensagens.empty() ? 1u : 0u);
    }
  }
};

TEST_F(EtiquetaValidacao, EachCheckWithItsMessageAndFont) {
  // The server works out these dates, so the expected text follows its current_date and not the
  // clock of the machine running the test.
  const std::string hoje3 = Scalar("SELECT to_char(current_date + 3, 'DD/MM/YYYY')");
  const std::string hoje2 = Scalar("SELECT to_char(current_date + 2, 'DD/MM/YYYY')");
  // Warehouse 77 is the one product P1 points to, and it belongs to company 1, whose materials
  // parameter allows 2 days ahead. That is why the message quotes today plus 2 as the latest date.
  HostExec(
      "INSERT INTO morvo_mat.almoxarifado (codigo_almoxarifado, codigo_empresa) VALUES (77, 1);"
      "INSERT INTO morvo_mat.parametro_materiais VALUES (1, 2)");
  // rtl::DateTime counts days from 1899-12-30, and subtracting two built-in dates gives whole
  // days, so the result fits it directly: 2026-03-01 would be 46082.
  const double hoje = std::stod(Scalar("SELECT current_date::pg_catalog.date - '1899-12-30'::pg_catalog.date"));
  // The number after the @ at the end of each message is its font size. Cases that switch a check
  // on also set the values it compares, as Valida leaves those flags alone.
  Verificar({
      {"passes", [](TEtiqueta&) {}, {}},
      {"no order",
       [](TEtiqueta& e) { e.idTabelaPcp = rtl::Variant(99.0); },
       {"Ordem de Produção não informada!\rÉ necessário Informar! @24"}},
      {"no lot", [](TEtiqueta& e) { e.numeroLote = 8; }, {"Informe o Lote! @35"}},
      {"no product", [](TEtiqueta& e) { e.codigoProduto = "  "; }, {"Informe o Produto! @35"}},
      {"no pieces", [](TEtiqueta& e) { e.qtdPC = 0; }, {"Informe a Quantidade de Peças! @35"}},
      {"negative tare",
       [](TEtiqueta& e) {
         e.validaTara = true;
         e.tara = -0.1;
       },
       {"Tara inválida, não pode ser negativa! @30"}},
      {"zero weight",
       [](TEtiqueta& e) {
         e.validaPeso = true;
         e.pesoLiquido = 0;
       },
       {"Peso inválido!\rPeso 0(zerado)! @30"}},
      {"below the minimum",
       [](TEtiqueta& e) {
         // The label has 4 pieces against a minimum of 5, and the limit is quoted in the message.
         e.validaQtdMinima = true;
         e.qtdPcMinima = 5;
       },
       {"Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 5 ) @20"}},
      {"above the maximum",
       [](TEtiqueta& e) {
         // The same 4 pieces against a maximum of 3.
         e.validaQtdMaxima = true;
         e.qtdPcMaxima = 3;
       },
       {"Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 3 ) @20"}},
      {"paused", [](TEtiqueta& e) { e.idItemTabelaPcp = rtl::Variant(2.0); }, {"Item em Pausa! @35"}},
      {"concluded", [](TEtiqueta& e) { e.idItemTabelaPcp = rtl::Variant(3.0); }, {"Item já concluído! @35"}},
      {"manual production",
       [](TEtiqueta& e) { e.idItemTabelaPcp = rtl::Variant(4.0); },
       {"Operação não permitida! Já existe lançamento de produção manual para este produto P1 e OP 1 ! @18"}},
      {"language present", [](TEtiqueta& e) { e.validaIdiomaProduto = true; }, {}},
      {"language missing",
       [](TEtiqueta& e) {
         // Product 30 has a produto_pcp row for language 1 and none for language 2; the case
         // before, with language 1, passes.
         e.validaIdiomaProduto = true;
         e.idIdioma = rtl::Variant(2.0);
       },
       {"Idioma não cadastrado para o produto selecionado! @20"}},
      {"at the weight limit",
       [](TEtiqueta& e) {
         // The upper limit is inclusive: exactly 20 in a range of 10 to 20 passes.
         e.validaPesoMinimoMaximo = true;
         e.pesoMinimo = 10;
         e.pesoMaximo = 20;
         e.pesoLiquido = 20;
       },
       {}},
      {"over the weight limit",
       [](TEtiqueta& e) {
         // One gram over 20 is enough to fail. The message writes the limits with three decimals
         // and a decimal comma.
         e.validaPesoMinimoMaximo = true;
         e.pesoMinimo = 10;
         e.pesoMaximo = 20;
         e.pesoLiquido = 20.001;
       },
       {"Peso inválido!\rDeve estar entre 10,000 Kg e 20,000 Kg @23"}},
      {"factory code on a T line",
       [](TEtiqueta& e) {
         // Order 99 does not exist, yet the single message is about the factory code: on a T line
         // the order check stays quiet while this one still runs.
         e.origemProcessoLinha = "T";
         e.imprimeCodigoFabricaCodBar = true;
         e.idTabelaPcp = rtl::Variant(99.0);
       },
       {"É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código => 5 @20"}},
      {"a T line skips the order checks",
       [](TEtiqueta& e) {
         // Both the unknown order and the zero pieces would bring a message on another line; here
         // neither does and the label prints.
         e.origemProcessoLinha = "T";
         e.idTabelaPcp = rtl::Variant(99.0);
         e.qtdPC = 0;
       },
       {}},
      {"reprocessing skips them all",
       [](TEtiqueta& e) {
         // The same label as in the factory code case, with operacaoProcessoTela "RP" added. That
         // alone turns the failure into a pass.
         e.origemProcessoLinha = "T";
         e.imprimeCodigoFabricaCodBar = true;
         e.operacaoProcessoTela = "RP";
         e.idTabelaPcp = rtl::Variant(99.0);
       },
       {}},
      {"production beyond the stock horizon",
       [hoje](TEtiqueta& e) {
         // With 2 days allowed, today plus 3 is the first day that fails.
         e.validarDataValidade = true;
         e.dataProducao = rtl::DateTime{hoje + 3};
       },
       {"Data de Produção(" + hoje3 +
        ") inválida!!\rA maior data possível setada nos parâmetros de Materiais "
        "(parâmetro \"Dias Futuro Estoque\") é " +
        hoje2 + ".\rAltere o parâmetro ou modifique a data de produção na Ordem de Produção. @20"}},
      {"no expiry date",
       [](TEtiqueta& e) { e.dataValidade = rtl::DateTime{}; },
       {"Data de Validade(30/12/1899) inválida!! @20"}},
      {"order not started",
       [](TEtiqueta& e) {
         // Order 2 exists but has no 'Iniciada' history row, so it fails on being started and not
         // on being unknown.
         e.utilizaRendimento = true;
         e.origemProcessoLinha = "D";
         e.idTabelaPcp = rtl::Variant(2.0);
       },
       {"Ordem de Produção não Iniciada pelo Controle de Produção! @25"}},
      {"no yield parameter",
       [](TEtiqueta& e) {
         // The trailing blank in "P2 " is deliberate input: the message shows the code trimmed.
         // Order 1 is started, so the job gets past that check and stops at the missing yield
         // parameter.
         e.utilizaRendimento = true;
         e.origemProcessoLinha = "D";
         e.producao = 1;
         e.codigoProduto = "P2 ";
         e.sequencialProduto = 32;
       },
       {"Rendimento ativado!!!\rProduto P2 não possui \"parâmetro de rendimento\" cadastrado.\rProcesso abortado! "
        "@25"}},
  });
}

// Three checks that depend on linked rows, each tried at its limit and just past it, then the
// pieces check again after a box is added.
TEST_F(EtiquetaValidacao, TheYieldChainTheTracedBalanceAndThePiecesStillPossible) {
  // The yield chain runs from product 30 to group 1, family 1, material 3 and so to product 31.
  // Origin 1 received 10 kg and has 4.25 kg produced, leaving 5.75 kg. The three weighings with a
  // factor of 1 allow three pieces.
  HostExec(R"(
    INSERT INTO morvo_pcp.familia VALUES (1, 'Bovinos');
    INSERT INTO morvo_pcp.grupo VALUES (1, 1, 'Cortes');
    INSERT INTO morvo_mat.material (codigo_material) VALUES (3);
    INSERT INTO morvo_pcp.familia_materia_prima VALUES (1, 3);
    INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, codigo_material) VALUES (31, 'MP', 3);
    UPDATE morvo_ven.produto SET codigo_unidade_medida = 'KG';
    INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, data_recepcao) VALUES (10, '2024-02-01 09:30');
    INSERT INTO morvo_pcp.recepcao_item_rastreado VALUES (1, 10, 30, NULL);
    INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, id_rastreio_origem, peso, id_item_recepcao_produto,
                                        id_tabela_pcp)
      VALUES (1, 1, 10, 501, NULL), (2, 1, 4.25, NULL, 3);
    -- Three heads deboned for order 1; one box of two pieces of its product.
    INSERT INTO morvo_pcp.ordem_producao VALUES (1, 1, 5);
    INSERT INTO morvo_pec.pesagem_desossa VALUES (1, 1, 31, 100), (2, 1, 31, 100), (3, 1, 31, 100);
  )");
  Verificar({
      {"with a yield parameter",
       [](TEtiqueta& e) {
         // Product 30 reaches family 1 through its group, so the check that stopped P2 passes
         // here.
         e.utilizaRendimento = true;
         e.origemProcessoLinha = "D";
         e.producao = 1;
       },
       {}},
      {"traced balance enough",
       [](TEtiqueta& e) {
         // 4.25 + 5.75 is exactly the 10 kg received, and using up the whole balance is allowed.
         e.idRastreioOrigem = rtl::Variant(1.0);
         e.pesoLiquido = 5.75;
       },
       {}},
      {"traced balance short",
       [](TEtiqueta& e) {
         // 4.25 + 5.76 = 10.01 kg, over the 10 received. The message still gives 4,25 Kg as
         // produced, so the label that passed just before added nothing to the balance.
         e.idRastreioOrigem = rtl::Variant(1.0);
         e.pesoLiquido = 5.76;
       },
       {"Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 10,00 Kg, Quantidade Produzida 4,25 Kg. "
        "Ordem de Recebimento 10 de 01/02/2024 ID. Rastreio: 1 @18"}},
      {"pieces possible",
       [](TEtiqueta& e) {
         // Three weighed heads times a factor of 1 give 3 possible pieces; asking for all of them
         // passes.
         e.validaPcPrdRastreabilidade = true;
         e.qtdPC = 3;
       },
       {}},
      {"more pieces than possible",
       [](TEtiqueta& e) {
         e.validaPcPrdRastreabilidade = true;
         e.qtdPC = 4;
       },
       {"Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (4) ultrapassou a quantidade "
        "restante possível(3) em Relação a Matéria Prima que Entrou na Produção! @18"}},
  });
  // The order's boxes of the product take their pieces.
  HostExec(
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, id_tabela_pcp, sequencial_produto, quantidade)"
      " VALUES (3, 1, 30, 2)");
  // Three pieces passed before the box existed. The box takes 2 of the 3, so 1 is left and the
  // same request now fails.
  Verificar({{"after a box of two",
              [](TEtiqueta& e) {
                e.validaPcPrdRastreabilidade = true;
                e.qtdPC = 3;
              },
              {"Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (3) ultrapassou a "
               "quantidade restante possível(1) em Relação a Matéria Prima que Entrou na Produção! @18"}}});
}

// On the slaughter line the limit comes from carcasses instead of deboning weighings, and it is
// counted differently for an item with a sales order and one without.
TEST_F(EtiquetaValidacao, HeadsSlaughteredForTheOrdersDayCountOnASlaughterLine) {
  // Order 3 on the slaughter line: item 7 sold to a destination of model "N",
  // item 8 without a sales order.
  HostExec(R"(
    INSERT INTO morvo_pcp.tabela_pcp VALUES (3, 6, '2026-03-01', 1);
    INSERT INTO morvo_pec.destino_abate (id_destino_abate, modelo_rastreabilidade, mercado_interno, tipo_destino)
      VALUES (1, 'N', 0, 'E'), (2, 'S', 1, 'D');
    INSERT INTO morvo_ven.ordem_venda VALUES (1, 1);
    INSERT INTO morvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_ordem_venda,
                                           fator_rastreabilidade_desossa)
      VALUES (7, 3, 30, 1, 1), (8, 3, 30, NULL, 1);
    INSERT INTO morvo_pec.ordem_compra_gado VALUES (1, 1, '2026-03-01'), (2, 1, '2026-03-02'), (3, 2, '2026-03-01');
    INSERT INTO morvo_pec.lote_abate VALUES (1, 1), (2, 2), (3, 3);
    INSERT INTO morvo_pec.registro_abate (id_registro_abate, id_lote_abate, resultado_classificacao)
      VALUES (1, 1, 'EX'), (2, 1, 'NR'), (3, 1, 'XX'), (4, 2, 'EX'), (5, 3, 'EX');
    INSERT INTO morvo_pec.carcaca_pesagem VALUES
      (1, 1, 7, 100), (2, 2, 7, 100), (3, 3, 7, 100), (4, 4, 7, 100), (5, 5, 7, 100), (6, 1, 8, 100);
  )");
  // Builds the change for a case. The inner lambda copies item and qtd because it runs after this
  // call has returned.
  auto pecas = [](double item, int qtd) {
    return [item, qtd](TEtiqueta& e) {
      e.validaPcPrdRastreabilidade = true;
      e.idTabelaPcp = rtl::Variant(3.0);
      e.idItemTabelaPcp = rtl::Variant(item);
      e.qtdPC = qtd;
    };
  };
  auto excede = [](int qtd, int possivel) {
    return "Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (" + std::to_string(qtd) +
           ") ultrapassou a quantidade restante possível(" + std::to_string(possivel) +
           ") em Relação a Matéria Prima que Entrou na Produção! @18";
  };
  // Of item 7's five carcasses, registers 1 (EX) and 2 (NR) count. Register 3 is classed XX, 4
  // hangs on a purchase of the next day and 5 on one of company 2, so the limit is 2. Item 8 has
  // one carcass and there is one home-market destination, so its limit is 1.
  Verificar({
      {"sold: classified EX and NR of that day and company", pecas(7, 2), {}},
      {"sold: one more", pecas(7, 3), {excede(3, 2)}},
      {"unsold: once per home-market destination", pecas(8, 1), {}},
      {"unsold: one more", pecas(8, 2), {excede(2, 1)}},
  });
}

// The cases set the return flag and weight and no separate flag for the balance check. The balance
// is 6.5 kg deboned less 1.5 kg already returned, 5 kg in all.
TEST_F(EtiquetaValidacao, AReturnLabelChecksTheOpenBalanceAlways) {
  // Order 1's production run on line 6 deboned 5 kg of the return piece type.
  HostExec(R"(
    INSERT INTO morvo_pcp.parametros (codigo_empresa, id_parametros) VALUES (1, 1);
    INSERT INTO morvo_pcp.parametros_produto_retorno VALUES (1, 1, 30, 7);
    INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, tipo_peca) VALUES (41, 'OSSO', 7);
    INSERT INTO morvo_pcp.ordem_producao VALUES (2, 1, 6);
    INSERT INTO morvo_pec.pesagem_desossa VALUES (9, 2, 41, 6.5);
    INSERT INTO morvo_pec.entrada_desossa_retorno VALUES (1, 2, 1.5);
  )");
  // The 3,000Kg is the missing part, not the balance: 8 kg asked less 5 kg available.
  const std::string falta =
      "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que exista ao menos "
      "3,000Kg lançados na Entrada da Produção ! @25";
  Verificar({
      {"within the balance",
       [](TEtiqueta& e) {
         // Returning the full 5 kg is allowed; the limit is inclusive.
         e.etiquetaRetornoMateriaPrima = true;
         e.pesoRetornoMateriaPrima = 5;
       },
       {}},
      {"a shortfall",
       [](TEtiqueta& e) {
         e.etiquetaRetornoMateriaPrima = true;
         e.pesoRetornoMateriaPrima = 8;
       },
       {falta}},
      // Two messages, and the failed return label ends the job.
      {"after another failure",
       [](TEtiqueta& e) {
         // The failed pieces check does not keep the balance check from running, so both messages
         // appear, in this order. Three labels are asked for, but the pair is shown once because
         // the job ends at the first.
         e.etiquetaRetornoMateriaPrima = true;
         e.pesoRetornoMateriaPrima = 8;
         e.qtdPC = 0;
         e.qtdEtiquetas = 3;
       },
       {"Informe a Quantidade de Peças! @35", falta}},
  });
}

TEST_F(EtiquetaValidacao, AGenericOrderItemIsConcludedOnlyByALabelThatPasses) {
  // Item 5 plans 10 kg with a 10 % tolerance, so up to 11 kg fits, and 5 kg is already boxed. Item
  // 6 has no tolerance and no box.
  HostExec(R"(
    INSERT INTO morvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
                                           quantidade_produzida, quantidade_produzir, tolerancia)
      VALUES (5, 1, 30, 'A', 0, 10, 10), (6, 1, 30, 'A', 0, 1, NULL);
    INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, id_item_tabela_pcp, peso) VALUES (1, 5, 5);
  )");
  auto situacao = [&](int item) {
    return HostScalar("SELECT situacao FROM morvo_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = " +
                      std::to_string(item));
  };
  // Returns the change for a case; the captures are copies, so the result can be stored in the
  // case table or called at once, as sem_validade does.
  auto generica = [](double item, double peso) {
    return [item, peso](TEtiqueta& e) {
      e.OrdemProducaoGenerica = true;
      e.unidadeMedidaProduto = "KG";
      e.idItemTabelaPcp = rtl::Variant(item);
      e.pesoLiquido = peso;
    };
  };
  // 5 kg + 6 stays within 10 + 10 %; no box of item 6 yet: nothing to check.
  Verificar({{"within", generica(5, 6), {}}, {"first box", generica(6, 50), {}}});
  // 5 + 6 is exactly 11 kg, which still leaves the item active.
  EXPECT_EQ(situacao(5), "A");
  EXPECT_EQ(situacao(6), "A");
  // Beyond it, but a later check fails: the item stays active.
  auto sem_validade = [&](TEtiqueta& e) {
    generica(5, 7)(e);
    // A default DateTime is day zero, 30/12/1899, which the expiry check rejects.
    e.dataValidade = rtl::DateTime{};
  };
  Verificar({{"beyond, failing later", sem_validade, {"Data de Validade(30/12/1899) inválida!! @20"}}});
  // The 12 kg would have concluded the item, so the status must not be written before the
  // remaining checks have passed.
  EXPECT_EQ(situacao(5), "A");
  Verificar({{"beyond", generica(5, 7), {}}});
  // Going beyond the planned weight is no failure for a normal label: it prints, and the item
  // becomes concluded.
  EXPECT_EQ(situacao(5), "C");
  // A return label beyond it fails.
  HostExec("UPDATE morvo_pcp.item_tabela_pcp SET situacao = 'A' WHERE id_item_tabela_pcp = 5");
  Verificar({{"return beyond",
              [&](TEtiqueta& e) {
                // The net weight is 0, so the 7 kg of the return is what takes the total to 12 kg,
                // past the 11 allowed. The item was set back to 'A' first, since a concluded one
                // would meet its own message.
                generica(5, 0)(e);
                e.etiquetaRetornoMateriaPrima = true;
                e.pesoRetornoMateriaPrima = 7;
              },
              {"Peso do retorno Matéria-Prima, ultrapassou o item programado na OP! @35"}}});
  EXPECT_EQ(situacao(5), "A");
}

}  // namespace
