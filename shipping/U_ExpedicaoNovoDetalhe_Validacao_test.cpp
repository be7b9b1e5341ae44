// Box-label validation on the test plant: a label read as the reading roads
// give it, booked or refused, on the shown station.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::NovaCaixa;
using shipping::testing::PlantaExpedicao;

constexpr const char* kMensagem = "F_MensagemExpedicaoNovo";

// A 40-character label of the plant's layout: box, factory, product, net
// weight, decimals, production date (YYMMDD) and EAN.
std::string Etiqueta(const std::string& caixa, const std::string& fabrica = "001", const std::string& peso = "020500",
                     const std::string& decimais = "3", const std::string& data = "240131",
                     const std::string& ean = "4567895") {
  return caixa + fabrica + "000101" + peso + decimais + data + ean;
}

class ValidaCaixa : public PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    // Orders closed for shipping; standard box 25 kg with wide limits.
    Exec(
        "UPDATE morvo_ven.pedido SET fechado = 1;"
        "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE "
        "sequencial_produto IN (101, 102, 111);"
        "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, "
        "peso_limite_expedicao = 200, "
        "peso_minimo_expedicao = 0");
  }
  // The station shown on order 7001, item 70011.
  TF_ExpedicaoNovoDetalhe* Mostra() {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    f->Show();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    return f;
  }
  // The operator's messages recorded as "text (size)" instead of shown.
  void Registra(TF_ExpedicaoNovoDetalhe* f) {
    f->operador.mostra = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
    f->operador.mostra_detalhes = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ", d)");
    };
  }
  // The read as the reading roads make it; a silent abort counts as a refusal.
  bool Le(TF_ExpedicaoNovoDetalhe* f, const std::string& etiqueta) {
    f->CodBarra = etiqueta;
    f->EditCodBarra->Text = etiqueta;
    try {
      f->validaEtiquetaCaixa();
    } catch (const rtl::EAbort&) {
      return false;
    }
    return true;
  }
  std::string Linhas(const std::string& caixa = "00000000001") {
    return Scalar(
        "SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE "
        "numero_caixa = '" +
        caixa + "'");
  }
  std::vector<std::string> mensagens;
};

TEST_F(ValidaCaixa, ABoxLabelIsValidatedAndBookedOnTheShownStation) {
  // Two open stoppages of the load list: the oldest is the one the read closes.
  Exec(
      "INSERT INTO morvo_pcp.motivo_paralisacao (id_motivo_paralisacao, "
      "descricao_motivo) VALUES (1, 'Falta de caixa')");
  Exec(
      "INSERT INTO morvo_pcp.paralisacao (id_paralisacao, "
      "id_motivo_paralisacao, sequencial_romaneio, data_inicial) "
      "VALUES (2, 1, 700, now()::timestamp(0) - interval '1 hour'), (1, 1, "
      "700, now()::timestamp(0) - interval '2 hours')");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  clock.SetNow(rtl::EncodeDateTime(2024, 3, 1, 9, 30, 0));
  driver->OnForm(kMensagem, [](ui::Operator& op) {
    auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
    ADD_FAILURE() << (m.Label14->Visible ? m.Label14->Caption.Get() : m.PanelMsg->Caption.Get());
    op.Press(ui::VK_RETURN);
  });
  const std::string totais_antes =
      f->Q_Totalizacao_Romaneio.Active() ? f->Q_Totalizacao_Romaneio.Fields(0).AsString() : "";
  ASSERT_TRUE(Le(f, Etiqueta("00000000001")));
  EXPECT_TRUE(f->gravou);
  EXPECT_FALSE(f->vErro);
  EXPECT_EQ(Linhas(), "1");
  EXPECT_EQ(Scalar("SELECT concat_ws(' ', sequencial_item_pedido, peso) FROM "
                   "morvo_ven.item_pedido_lote"),
            "70011 20.500");
  // The lists refreshed: the item shows what it got.
  EXPECT_EQ(f->Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 70011);
  EXPECT_DOUBLE_EQ(f->Q_Itens.FieldByName("PESADO").AsFloat(), 20.5);
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "");
  EXPECT_EQ(f->peso, 0);
  // Closed at the workstation's time, the oldest only.
  EXPECT_EQ(Scalar("SELECT string_agg(id_paralisacao || ':' || "
                   "coalesce(to_char(data_final, 'YYYY-MM-DD HH24:MI'), '-'), "
                   "' ' ORDER BY id_paralisacao) FROM morvo_pcp.paralisacao"),
            "1:2024-03-01 09:30 2:-");
  EXPECT_TRUE(f->pnlEtiquetaExpedida->Visible);
  ui::Operator op = driver->Operate(*f);
  op.Wait(2999);
  EXPECT_TRUE(f->pnlEtiquetaExpedida->Visible);
  op.Wait(1);
  EXPECT_FALSE(f->pnlEtiquetaExpedida->Visible);
  (void)totais_antes;
}

// ---- Refusals, one row each --------------------------------------------

struct Refusal {
  const char* nome;
  std::string sql;    // the fixture rows
  std::string texto;  // the message, or its beginning when `prefixo`
  int fonte;
  bool desfaz, limpa, desliga, erro;
  bool aborta = false;  // ends in the silent abort
  std::string etiqueta = Etiqueta("00000000001");
  int pedido = 7001;
  bool prefixo = false;
  bool estorno = false;     // read in reversal mode
  bool tendal = false;      // the product field's product may hang: no stock check
  std::string depois = "";  // rows changed once the station is shown
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.nome; }

class RecusaCaixa : public ValidaCaixa, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RecusaCaixa, IsRefusedAsItsRowSays) {
  const Refusal& c = GetParam();
  if (!c.sql.empty()) Exec(c.sql);
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(c.pedido)));
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  const std::string linhas = Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote");
  if (!c.depois.empty()) Exec(c.depois);
  if (c.tendal) {
    Exec("UPDATE morvo_ven.produto SET permite_tendal = 1 WHERE sequencial_produto = 101");
    f->Q_DetalhesProduto.Close();
    f->Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString("101");
    f->Q_DetalhesProduto.Open();
  }
  if (c.estorno) {
    f->Estorno = true;
    f->quantidadeEstorno = 2;
    f->UsuarioEstorno = "MORVO_TESTE";
  }
  F_ExpedicaoNovo->arquivo_balanca = "peso.txt";
  f->b_Liga->Enabled = true;
  f->b_Liga->StateOn = true;
  // A mark written as the read begins (its messages' details are set right
  // after the commit that opens it), in a transaction: a rollback takes it away.
  data::Database& base = Database1();
  bool marcou = false;
  f->operador.define_dados = [&](const std::string&, const std::string&, double, double, double, double) {
    if (marcou) return;
    marcou = true;
    if (!base.InTransaction()) base.StartTransaction();
    HostExec("INSERT INTO morvo_pcp.setor_bloqueio (id_setor_bloqueio, descricao) VALUES (999, 'marca')");
  };
  f->operador.mostra = [&](const std::string& t, int fonte, bool) {
    mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
  };
  f->operador.mostra_detalhes = [&](const std::string& t, int fonte, bool q) {
    f->operador.mostra(t, fonte, q);
    mensagens.back() += " d";
  };
  f->vErro = false;
  const bool terminou = Le(f, c.etiqueta);
  const bool marca = HostScalar("SELECT count(*) FROM morvo_pcp.setor_bloqueio WHERE id_setor_bloqueio = 999") == "1";
  if (base.InTransaction()) base.Rollback();
  ASSERT_FALSE(mensagens.empty());
  const std::string esperado = c.texto + " (" + std::to_string(c.fonte) + ")";
  if (c.prefixo)
    EXPECT_EQ(mensagens.back().substr(0, c.texto.size()), c.texto) << mensagens.back();
  else
    EXPECT_EQ(mensagens.back().substr(0, esperado.size()), esperado);
  EXPECT_EQ(!marca, c.desfaz) << "rollback";
  EXPECT_EQ(f->CodBarra.empty(), c.limpa) << "label cleared";
  EXPECT_EQ(!f->b_Liga->Enabled, c.desliga) << "switch-off";
  EXPECT_EQ(f->vErro, c.erro);
  EXPECT_FALSE(f->gravou);
  EXPECT_EQ(!terminou, c.aborta) << "silent abort";
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"), linhas) << "nothing booked";
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "");
}

const std::string kCaixa99 = Etiqueta("00000000099");

Refusal Linha(const char* nome, std::string sql, std::string texto, int fonte, bool desfaz, bool limpa, bool desliga,
              bool erro = false) {
  Refusal r;
  r.nome = nome;
  r.sql = std::move(sql);
  r.texto = std::move(texto);
  r.fonte = fonte;
  r.desfaz = desfaz;
  r.limpa = limpa;
  r.desliga = desliga;
  r.erro = erro;
  return r;
}

template <class F>
Refusal Com(Refusal r, F ajuste) {
  ajuste(r);
  return r;
}

const Refusal kRecusas[] = {
    // The frame.
    Com(Linha("label of no layout", "",
              "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\rChave: 7\rCampo: "
              "NUMERO_CAIXA",
              19, true, true, true),
        [](Refusal& r) { r.etiqueta = "1234567"; }),
    Com(Linha("layout without a box number",
              "INSERT INTO morvo_pcp.parametro_codigo_barras VALUES (2, 30, 'Sem caixa');"
              "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
              "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (20, 2, 'EAN13', 1, 13)",
              "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\rChave: 30\rCampo: "
              "NUMERO_CAIXA",
              19, true, true, true),
        [](Refusal& r) { r.etiqueta = std::string(30, '7'); }),
    Com(Linha("box part shorter than the factory code makes it",
              "UPDATE morvo_pcp.parametro_numero_etiqueta SET imprime_empresa = 1;"
              "INSERT INTO morvo_pcp.parametro_codigo_barras VALUES (3, 12, 'Curta');"
              "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
              "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES "
              "(30, 3, 'NUMERO_CAIXA', 1, 11), (31, 3, 'CODIGO_FABRICA', 12, 3)",
              "Código de barra inválido !", 28, true, true, true),
        [](Refusal& r) { r.etiqueta = "000000000010"; }),
    Com(Linha("return order, box of another reception", "",
              "Esta etiqueta não pertence a Recepção Física da Nota Entrada que está sendo devolvida!", 12, true, true,
              true),
        [](Refusal& r) { r.pedido = 7002; }),
    Linha("order not closed", "UPDATE morvo_ven.pedido SET fechado = 0 WHERE sequencial_pedido = 7001",
          "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14, true, true, true),
    Linha("box of a hook", "UPDATE morvo_pcp.lote_entrada SET id_gancheira = 5 WHERE id_lote_entrada = 1",
          "Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta da gancheira!", 12, true,
          true, true),
    Linha("laboratory analysis in process",
          "INSERT INTO morvo_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (7, 'UE', 'União Europeia');"
          "INSERT INTO morvo_ven.ordem_venda (id_ordem_venda, id_destino_abate) VALUES (70, 7);"
          "INSERT INTO morvo_ven.invoice VALUES (71, 70);"
          "INSERT INTO morvo_ven.container (sequencial_pedido, numero_container, id_invoice) VALUES (7001, 'C1', 71);"
          "INSERT INTO morvo_pcp.analise_tipo VALUES (1, 'Salmonela');"
          "INSERT INTO morvo_pcp.analise_tipo_destino VALUES (1, 7);"
          "INSERT INTO morvo_pcp.analise_laboratorial VALUES (1, 1, 'P');"
          "INSERT INTO morvo_pcp.analise_laboratorial_op VALUES (1, 55);"
          "UPDATE morvo_pcp.lote_entrada SET id_tabela_pcp = 55 WHERE id_lote_entrada = 1",
          "A caixa não pode ser expedida! A OP 55 está em processo de Análise Laboratorial [Salmonela] para o destino "
          "União Europeia !",
          14, true, true, true),
    Linha("box already on this order",
          "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa) "
          "VALUES (900, 70012, '00000000001')",
          "Este produto já foi expedido no Pedido: 7001 !", 12, true, true, true, true),
    Linha("another party's store on an ordinary order",
          "UPDATE morvo_mat.almoxarifado SET terceiros = 1 WHERE codigo_almoxarifado = 30;"
          "UPDATE morvo_pcp.lote_entrada SET codigo_almoxarifado = 30 WHERE id_lote_entrada = 1",
          "\r\rAtenção! Etiqueta pertence ao Almoxarifado de Terceiro 30-Armazém São Jorge Utilize Categoria de Pedido "
          "configurada como \"Retorno Beneficiamento para Terceiros\"",
          16, false, true, true),
    Linha("return of processing from another store",
          "UPDATE morvo_ven.categoria_pedido SET retorno_benef_terceiro = 1 WHERE id_categoria_pedido = 1",
          "\r\rNão é possível expedir esta etiqueta, pois a mesma não pertence ao \ralmoxarifado  do terceiro 1001 - "
          "Boa Compra",
          16, false, true, true),
    Com(Linha("store of another company",
              "INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'Outra');"
              "INSERT INTO morvo_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa) VALUES (40, "
              "'Filial', 2);"
              "UPDATE morvo_pcp.lote_entrada SET codigo_almoxarifado = 40 WHERE id_lote_entrada = 1",
              "A caixa não pode ser expedida! Pertence ao Almoxarifado 40-Filial da empresa 2 !", 10, true, true, true),
        [](Refusal& r) { r.aborta = true; }),
    Linha("storage remittance read by the warehouse file",
          "UPDATE morvo_pcp.lote_entrada SET id_item_pedido_lote_remessa = 1 WHERE id_lote_entrada = 1;"
          "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, "
          "importado) VALUES (900, 70011, '00000000002', 1)",
          "Não foi possivel expedir a caixa: 00000000001. Pois existem caixas expedidas pelo arquivo de remessa "
          "armazenagem. Utilize a opção importação de caixas !",
          18, true, false, false),
    Linha("product moved without labels",
          "UPDATE morvo_ven.produto SET movimentacao_producao = 'A', forma_movimentacao = 'S' WHERE "
          "sequencial_produto = 101",
          "Atenção! Operação não permitida, o produto 101-Picanha resfriada não está configurado para utilizar "
          "etiquetas!",
          18, true, false, false, true),
    Com(Linha("traceability label in the reader mode", "",
              "Para leitura de etiqueta de Rastreabilidade é necessário informar a opção Balança!", 14, true, true,
              true),
        [](Refusal& r) { r.etiqueta = "R" + Etiqueta("0000000001").substr(0, 39); }),
    // Stock, weight and dates.
    Linha("open return",
          "UPDATE morvo_pcp.lote_entrada SET id_item_lote_devolucao = 1, liberado = 0 WHERE id_lote_entrada = 1",
          "Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em aberto! É "
          "necessário concluir a Devolução para efetuar a saida desta etiqueta!",
          20, false, false, false),
    Linha("two open returns when one is allowed",
          "UPDATE morvo_ven.parametros SET expedir_com_uma_dev_pendente = 1;"
          "INSERT INTO morvo_ven.lote_devolucao VALUES (1, NULL), (2, NULL);"
          "INSERT INTO morvo_ven.item_lote_devolucao VALUES (1, 1), (2, 2);"
          "UPDATE morvo_pcp.lote_entrada SET id_item_lote_devolucao = 1, liberado = 0 WHERE id_lote_entrada = 1;"
          "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, "
          "peso, codigo_almoxarifado, expedido, cancelado, liberado, id_item_lote_devolucao) VALUES "
          "(60, 1, '00000000001', 101, 20, 10, 1, 0, 0, 2)",
          "Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a mesma encontra-se em aberto! É "
          "necessário concluir a Devolução para efetuar a saida desta etiqueta!",
          20, false, false, false),
    Linha("SIF restricted for the customer",
          "UPDATE morvo_pcp.lote_entrada SET codigo_sif = '123' WHERE id_lote_entrada = 1;"
          "INSERT INTO morvo_ven.linha (sequencial_linha, descricao) VALUES (1, 'Bovinos');"
          "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101;"
          "INSERT INTO morvo_ven.linha_cliente VALUES (1, 1001, 1);"
          "INSERT INTO morvo_ven.restricao_sif_cliente VALUES (1, 1, '123')",
          "Não é permitido enviar produtos do SIF 123 para o cliente 1001 - Supermercados Boa Compra Ltda!", 20, false,
          false, false),
    Linha("production leftovers",
          "INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, sobra_producao, permiti_expedir_sobra) VALUES "
          "(1, 1, 0);"
          "UPDATE morvo_pcp.lote_entrada SET id_parametro_lote = 1 WHERE id_lote_entrada = 1",
          "Não é possível expedir este produto, ele foi produzido como \"Sobra de Produção\", só pode ser lido na "
          "Entrada da Desossa!",
          20, true, false, false),
    Linha("cancelled box", "UPDATE morvo_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 1",
          "Esta etiqueta está cancelada no sistema. Será necessário fazer o reprocessamento desta caixa!", 20, true,
          false, false),
    Linha("box in the return store",
          "UPDATE morvo_pcp.lote_entrada SET codigo_almoxarifado = 11 WHERE id_lote_entrada = 1",
          "Operação não Permitida! Etiqueta se Encontra no Almoxarifado Devolução: \"Devoluções\".\r É Necessário "
          "Finalizar o Controle de Qualidade para Transferir esta Etiqueta para o Almoxarifado de Produção!",
          18, false, false, false),
    Linha("production block without a history text",
          "INSERT INTO morvo_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
          "data_operacao, bloqueado) VALUES (50, 1, now()::timestamp(0), 1)",
          "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção! Verifique!", 20, true,
          false, false),
    Linha("production block by a sector",
          "INSERT INTO morvo_pcp.setor_bloqueio VALUES (3, 'Qualidade');"
          "INSERT INTO morvo_pcp.motivo_bloqueio_lote VALUES (4, 'Temperatura');"
          "INSERT INTO morvo_pcp.hist_bloqueio_lote_entrada (id_hist_bloqueio_lote_entrada, id_lote_entrada, "
          "data_operacao, bloqueado, id_setor_bloqueio, id_motivo_bloqueio_lote) VALUES (50, 1, "
          "now()::timestamp(0), 1, 3, 4)",
          "Operação não permitida! Esse produto foi bloqueado pelo Setor: 3-Qualidade! Pelo motivo: 4-Temperatura! "
          "Verifique!",
          20, true, false, false),
    Linha("an older box on the shelves",
          "INSERT INTO morvo_pcp.prateleira VALUES (1, 7, 2, 101);"
          "INSERT INTO morvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada, nivel) "
          "VALUES (1, 1, 1, 1, 2), (2, 1, 2, 2, 3);"
          "UPDATE morvo_pcp.lote_entrada SET data_validade = current_date + 10 WHERE id_lote_entrada = 2",
          "Esta Etiqueta não pode ser expedida porque existe caixa com data de validade menor.\r\n\r\nVerifique a "
          "caixa 00000000002 em 2/7/3/2 !",
          20, true, true, true),
    Com(Linha("EAN unknown", "", "É necessário informar o Código EAN no Cadastro de Produtos !", 18, true, true, true),
        [](Refusal& r) { r.etiqueta = Etiqueta("00000000099", "001", "020500", "3", "240131", "1111111"); }),
    Com(Linha("an empty EAN never looks products up", "",
              "É necessário informar o Código EAN no Cadastro de Produtos !", 18, true, true, true),
        [](Refusal& r) { r.etiqueta = Etiqueta("00000000099", "001", "020500", "3", "240131", "       "); }),
    Com(Linha("an EAN's wildcard characters stand for themselves", "",
              "É necessário informar o Código EAN no Cadastro de Produtos !", 18, true, true, true),
        [](Refusal& r) { r.etiqueta = Etiqueta("00000000099", "001", "020500", "3", "240131", "4_67895"); }),
    Com(Linha("box reversed at reception",
              "INSERT INTO morvo_pcp.lote_entrada_estorno VALUES (99, '00000000099', TIMESTAMP '2024-02-10 10:00:00', "
              "'ANA')",
              "Caixa Estornada no dia 10/02/2024 10:00:00 por ANA", 14, true, true, true),
        [](Refusal& r) { r.etiqueta = kCaixa99; }),
    Com(Linha("box not in stock", "", "Etiqueta não Localizada no Estoque!", 21, true, true, true),
        [](Refusal& r) { r.etiqueta = kCaixa99; }),
    Linha("stock weight zero", "UPDATE morvo_pcp.lote_entrada SET peso = 0 WHERE id_lote_entrada = 1",
          "Peso do produto deve ser maior que zero !", 26, true, false, true),
    Com(Linha("label weight zero", "", "Peso do produto deve ser maior que zero !", 26, true, true, true),
        [](Refusal& r) {
          r.etiqueta = Etiqueta("00000000099", "001", "000000", "1");
          r.tendal = true;
        }),
    Com(Linha("label date that is no date", "", "Data inválida !", 28, true, true, true),
        [](Refusal& r) {
          r.etiqueta = Etiqueta("00000000099", "001", "020500", "3", "241331");
          r.tendal = true;
        }),
    Linha("product without validity days",
          "UPDATE morvo_ven.parametros SET trava_data_validade_expedicao = 1, limite_dias_entrega = 10;"
          "UPDATE morvo_ven.produto SET dias_validade = 0 WHERE sequencial_produto = 101",
          "Produto não possui dias de validade!", 25, true, true, true),
    Com(Linha("validity beyond the delivery limit",
              "UPDATE morvo_ven.parametros SET trava_data_validade_expedicao = 1, limite_dias_entrega = 10;"
              "UPDATE morvo_pcp.lote_entrada SET data_validade = current_date + 9 WHERE id_lote_entrada = 1",
              "Data Validade ", 17, true, true, true),
        [](Refusal& r) { r.prefixo = true; }),
    // Order item, FIFO and pallets.
    Com(Linha("a newer box by validity, thresholds 0/0",
              "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, habilita_peps) VALUES (1, 'Bovinos', 2);"
              "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101",
              "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de Validade mais "
              "antiga disponível no estoque.",
              16, true, true, true),
        [](Refusal& r) { r.etiqueta = Etiqueta("00000000002"); }),
    Com(Linha("a box three days newer by production, thresholds 1/3",
              "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, habilita_peps, dias_alerta_peps, "
              "dias_bloqueio_peps) VALUES (1, 'Bovinos', 1, 1, 3);"
              "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101;"
              "UPDATE morvo_pcp.lote_entrada SET data_producao = current_date - 4 WHERE id_lote_entrada = 1",
              "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de Produção mais "
              "antiga disponível no estoque.",
              16, true, true, true),
        [](Refusal& r) { r.etiqueta = Etiqueta("00000000003"); }),
    Linha("a box the FIFO campaign keeps",
          "INSERT INTO morvo_pcp.campanha_fifo VALUES (5, 1, 'Natal', current_date - 1, current_date + 5);"
          "INSERT INTO morvo_pcp.item_campanha_fifo VALUES (1, 5, 101, 3, 'C', NULL, NULL)",
          "Esta etiqueta não pode ser expedida neste pedido!\r A mesma encontra-se reservada para venda da campanha: "
          "\r5-Natal\r",
          16, true, true, true),
    Linha("a box taken off its pallet",
          "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, valida_palletizacao_expedicao) VALUES (1, "
          "'Bovinos', 1);"
          "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101;"
          "INSERT INTO morvo_pcp.pallet_log VALUES (1, 1, 1, 1, current_date - 1), (2, 1, 1, 2, current_date)",
          "A Etiqueta 00000000001 foi retirada do Pallet 1 e neste momento não está Palletizada!\rA linha desse "
          "produto obriga a montagem de pallet!",
          20, true, false, false),
    Linha("a box of a pallet taken apart",
          "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, valida_palletizacao_expedicao) VALUES (1, "
          "'Bovinos', 1);"
          "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101;"
          "INSERT INTO morvo_pcp.pallet_log VALUES (1, 1, 1, 3, current_date)",
          "A Etiqueta 00000000001 pertence ao Pallet 1 desmontado!\rA linha desse produto obriga a montagem de pallet!",
          20, true, false, false),
    Linha("a box never on a pallet",
          "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, valida_palletizacao_expedicao) VALUES (1, "
          "'Bovinos', 1);"
          "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101",
          "A Etiqueta 00000000001 não está Palletizada!\rA linha desse produto obriga a montagem de pallet!", 20, true,
          false, false),
    Com(Linha("a box without a stock lot on a pallet line",
              "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, valida_palletizacao_expedicao) VALUES (1, "
              "'Bovinos', 1);"
              "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101",
              "Foi obtida a Etiqueta 00000000099 porém ela não está Palletizada!\rA linha desse produto obriga a "
              "montagem de pallet!",
              20, true, false, false),
        [](Refusal& r) {
          r.etiqueta = kCaixa99;
          r.tendal = true;
        }),
    // Destination market.
    Linha("no carcass for a market",
          "INSERT INTO morvo_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (7, 'UE', 'União "
          "Europeia');"
          "UPDATE morvo_ven.item_pedido SET id_destino_abate = 7 WHERE sequencial_item_pedido = 70011",
          "A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é possível obter dados necessários para "
          "validação de exigências do destino informado no Item do Pedido !\rEsta etiqueta não pode ser expedida!",
          16, true, false, false),
    // Reversal.
    Com(Linha("reversal on an invoiced order", "", "Pedido Faturado. Impossível estornar !", 28, true, false, false),
        [](Refusal& r) {
          r.estorno = true;
          r.depois = "UPDATE morvo_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 7001";
        }),
    Com(Linha("reversal of a box never shipped", "", "Este produto não foi expedido !", 28, true, true, true),
        [](Refusal& r) { r.estorno = true; }),
    Com(Linha("reversal of a storage remittance read by the warehouse file",
              "UPDATE morvo_pcp.lote_entrada SET id_item_pedido_lote_remessa = 1 WHERE id_lote_entrada = 1;"
              "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, "
              "importado) VALUES (900, 70011, '00000000002', 1)",
              "Não foi possivel estornar a caixa: 00000000001. Pois existem caixas expedidas pelo arquivo de remessa "
              "armazenagem. Utilize a opção importação de caixas !",
              18, true, false, false),
        [](Refusal& r) { r.estorno = true; }),
};

INSTANTIATE_TEST_SUITE_P(Tabela, RecusaCaixa, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<Refusal>& i) {
                           std::string n;
                           for (char ch : std::string(i.param.nome))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
