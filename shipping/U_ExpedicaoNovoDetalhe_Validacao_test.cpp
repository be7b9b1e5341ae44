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
#include "shipping/U_MensagemExpedicaoNovoDetalheEtiqueta.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::NovaCaixa;
using shipping::testing::PlantaExpedicao;

using shipping::testing::kMensagem;

// A 40-character label of the plant's layout: box, factory, product, net
// weight, decimals, production date (YYMMDD) and EAN.
std::string Etiqueta(const std::string& caixa, const std::string& fabrica = "001", const std::string& peso = "020500",
                     const std::string& decimais = "3", const std::string& data = "240131",
                     const std::string& ean = "4567895") {
  // The widths must add up to 40, because the layout is looked up by length: box 11, factory 3,
  // product 6, weight 6, decimals 1, date 6 and EAN 7. The default weight 020500 with 3 decimals
  // reads as 20.500. An argument of another width shifts the fields behind it and changes the key.
  return caixa + fabrica + "000101" + peso + decimais + data + ean;
}

// Shares the plant and the recorded messages among the validation tests. A test usually runs
// Mostra, then Registra, then Le, and afterwards looks at the station's flags, the messages and
// the rows in the database.
class ValidaCaixa : public PlantaExpedicao {
 protected:
  // The plant's own set-up goes first, as the updates need its rows. The wide limits keep weight
  // questions out of tests that are about something else; a test with another need changes them
  // again.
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
    // The field's own exit is the keyboard road; these reads call the validation directly.
    f->EditCodBarra->OnExit = nullptr;
    // Shown with the exit handler already off, so the focus changes of opening and working can't
    // start a read of their own.
    f->Show();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    return f;
  }
  // The operator's messages recorded as "text (size)" instead of shown.
  void Registra(TF_ExpedicaoNovoDetalhe* f) {
    // The size in brackets lets a test tell two messages apart by style as well as by text.
    // Replacing the functions also keeps windows from opening, so no driver handler is needed.
    f->operador.mostra = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
    // The added d marks the messages that went the way with details, for instance (16, d) for a
    // FIFO message against (16) for a market refusal.
    f->operador.mostra_detalhes = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ", d)");
    };
    // The questions are recorded and declined.
    f->operador.opcao_peso = [this] { return mensagens.push_back("opcao_peso"), uint8_t{0}; };
    // The zero and false answers stand for an operator who declines. The question's name lands
    // among the messages, so an unexpected question breaks the checks on their count.
    f->operador.limite_maximo = [this](bool) { return mensagens.push_back("limite_maximo"), uint8_t{0}; };
    f->operador.encerrar_item = [this] { return mensagens.push_back("encerrar_item"), false; };
    f->operador.troca_produto = [this] { return mensagens.push_back("troca_produto"), false; };
    f->operador.liberacao = [this] { return mensagens.push_back("liberacao"), false; };
    f->operador.carga_maxima = [this] { return mensagens.push_back("carga_maxima"), uint8_t{0}; };
  }
  // The read as the reading roads make it; a silent abort counts as a refusal.
  bool Le(TF_ExpedicaoNovoDetalhe* f, const std::string& etiqueta) {
    // Both the variable and the field get the label: the validation reads CodBarra, and the field
    // is filled so that its clearing can be seen afterwards.
    f->CodBarra = etiqueta;
    f->EditCodBarra->Text = etiqueta;
    try {
      // A refusal that ends with Encerrada is swallowed inside this call, so Le returns true for
      // it as well. True says that no silent abort came; whether the box was booked is told by
      // gravou.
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

// Follows one accepted label from the read to its traces: the booked row, the refreshed lists, the
// emptied field, the closed stoppage and the notice panel. The real message functions stay
// connected here, so a wrong message appears as a window.
TEST_F(ValidaCaixa, ABoxLabelIsValidatedAndBookedOnTheShownStation) {
  // Two open stoppages of the load list: the oldest is the one the read closes.
  Exec(
      "INSERT INTO morvo_pcp.motivo_paralisacao (id_motivo_paralisacao, "
      "descricao_motivo) VALUES (1, 'Falta de caixa')");
  // Stoppage 2 is inserted first though it began later, one hour ago against two. Closing by
  // insertion order or by highest id would pick it; the expected one is stoppage 1.
  Exec(
      "INSERT INTO morvo_pcp.paralisacao (id_paralisacao, "
      "id_motivo_paralisacao, sequencial_romaneio, data_inicial) "
      "VALUES (2, 1, 700, now()::timestamp(0) - interval '1 hour'), (1, 1, "
      "700, now()::timestamp(0) - interval '2 hours')");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  // Fixes the workstation's clock, since the stoppage's end is taken from rtl::Now. The exact
  // minute can then be compared below.
  clock.SetNow(rtl::EncodeDateTime(2024, 3, 1, 9, 30, 0));
  // No message is expected. The handler reports the text of one that opens and presses Return, so
  // the read doesn't wait on a window.
  driver->OnForm(kMensagem, [](ui::Operator& op) {
    auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
    ADD_FAILURE() << (m.Label14->Visible ? m.Label14->Caption.Get() : m.PanelMsg->Caption.Get());
    op.Press(ui::VK_RETURN);
  });
  f->Q_Totalizacao_Romaneio.Active() ? f->Q_Totalizacao_Romaneio.Fields(0).AsString() : "";
  ASSERT_TRUE(Le(f, Etiqueta("00000000001")));
  EXPECT_TRUE(f->gravou);
  EXPECT_FALSE(f->vErro);
  EXPECT_EQ(Linhas(), "1");
  // The label's 020500 with three decimals and the weight of box 1 in stock are both 20.500, and
  // the row hangs on the item chosen in Mostra.
  EXPECT_EQ(Scalar("SELECT concat_ws(' ', sequencial_item_pedido, peso) FROM "
                   "morvo_ven.item_pedido_lote"),
            "70011 20.500");
  // The lists refreshed: the item shows what it got.
  EXPECT_EQ(f->Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 70011);
  // The plant starts with nothing shipped, so one box of 20.5 kg makes both the item's weighed
  // amount and the load list's net total 20.5.
  EXPECT_DOUBLE_EQ(f->Q_Itens.FieldByName("PESADO").AsFloat(), 20.5);
  ASSERT_TRUE(f->Q_Totalizacao_Romaneio.Active());
  EXPECT_DOUBLE_EQ(f->Q_Totalizacao_Romaneio.FieldByName("PESO_LIQUIDO_TOTAL_ROMANEIO").AsFloat(), 20.5);
  EXPECT_EQ(f->Q_Totalizacao_Romaneio.FieldByName("QUANTIDADE_ETIQUETA").AsInteger(), 1);
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "");
  EXPECT_EQ(f->peso, 0);
  // Closed at the workstation's time, the oldest only.
  EXPECT_EQ(Scalar("SELECT string_agg(id_paralisacao || ':' || "
                   "coalesce(to_char(data_final, 'YYYY-MM-DD HH24:MI'), '-'), "
                   "' ' ORDER BY id_paralisacao) FROM morvo_pcp.paralisacao"),
            "1:2024-03-01 09:30 2:-");
  EXPECT_TRUE(f->pnlEtiquetaExpedida->Visible);
  ui::Operator op = driver->Operate(*f);
  // The panel is still there after 2999 ms and gone one millisecond later, which pins its showing
  // time at 3000 ms from the read.
  op.Wait(2999);
  EXPECT_TRUE(f->pnlEtiquetaExpedida->Visible);
  op.Wait(1);
  EXPECT_FALSE(f->pnlEtiquetaExpedida->Visible);
}

// Box 1 is already booked on order 7002 while the station stands on 7001, so the check for boxes
// shipped elsewhere ends the read. Four cases cross the age of the booking, 5 or 11 seconds, with
// a requisition or none.
TEST_F(ValidaCaixa, TheSameLabelReadTwiceIsRefusedSilentlyWithinTenSecondsOfTheServerClock) {
  struct Caso {
    int segundos;
    bool requisicao;
    const char* mensagem;  // its beginning; empty: none
  };
  // Below ten seconds a plain repeat gives no message, above it the earlier order is named. The
  // requisition's message wins at both ages.
  const Caso casos[] = {
      {5, false, ""},
      {11, false, "Este produto já foi expedido no Pedido: 7002, Romaneio: 700 em: "},
      {5, true, "Esta Etiqueta foi consumida na Recepção de Produto Documento : REQ-9 Data: 10/02/2024!"},
      {11, true, "Esta Etiqueta foi consumida na Recepção de Produto Documento : REQ-9 Data: 10/02/2024!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.segundos << " s, requisition " << c.requisicao);
    // Each round deletes the old rows, then books the box anew with a time taken from the database
    // clock, so a difference between the two machines' clocks can't move a case over the limit.
    Exec(
        "DELETE FROM morvo_mat.item_requisicao_produto; DELETE FROM morvo_mat.requisicao_produto;"
        "DELETE FROM morvo_ven.item_pedido_lote;"
        "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, "
        "id_lote_entrada, data_movimentacao) VALUES (900, 70021, '00000000001', 1, date_trunc('second', "
        "localtimestamp) - interval '" +
        std::to_string(c.segundos) +
        " seconds');"
        "UPDATE morvo_pcp.lote_entrada SET expedido = 1, id_item_pedido_lote = 900 WHERE id_lote_entrada = 1");
    // Ties the requisition to lot 1 on top of the same booking, so the two messages compete for
    // one box.
    if (c.requisicao)
      Exec(
          "INSERT INTO morvo_mat.requisicao_produto VALUES (9, 'REQ-9', DATE '2024-02-10');"
          "INSERT INTO morvo_mat.item_requisicao_produto VALUES (9, 1)");
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    Registra(f);
    mensagens.clear();
    f->vErro = false;
    // The result of Le is not used: both the spoken and the silent refusal end normally here, and
    // vErro with gravou tell the outcome.
    Le(f, Etiqueta("00000000001"));
    EXPECT_TRUE(f->vErro);
    EXPECT_FALSE(f->gravou);
    if (*c.mensagem) {
      ASSERT_EQ(mensagens.size(), 1u);
      // Just the beginning is compared, as the shipped message goes on with a time that differs by
      // run; the last four characters still check the size, 12.
      EXPECT_EQ(mensagens[0].substr(0, std::string(c.mensagem).size()), c.mensagem) << mensagens[0];
      EXPECT_EQ(mensagens[0].substr(mensagens[0].size() - 4), "(12)");
    } else {
      EXPECT_TRUE(mensagens.empty());
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"), "1");
    // The station is freed and its pointer cleared so that the next round can open a new one on
    // the new rows, with no query or flag left from this round.
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

// Boxes 91 to 94 have no stock lot, so weight and date must come from the label. The product is
// allowed to hang, which lets such boxes past the stock check, and the wide limits let 123.4 kg
// through.
TEST_F(ValidaCaixa, LabelWeightsDatesAndTheDeliveryLimit) {
  // Wide weight limits, and the product field on a hanging product: no stock check.
  Exec(
      "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 1000, peso_limite_expedicao = 1000;"
      "UPDATE morvo_ven.produto SET permite_tendal = 1 WHERE sequencial_produto = 101;"
      "UPDATE morvo_ven.item_pedido SET quantidade = 1000, quantidade_original = 1000 WHERE sequencial_item_pedido = "
      "70011");
  struct Caso {
    std::string etiqueta;
    const char* peso;
    const char* data;
  };
  // The same digits 001234 with 2 decimals give 12.34 for factory 001 and ten times that, 123.4,
  // for factory 090; with 3 decimals factory 090 gives the plain 1.234. The last row shows the
  // date part: 250615 becomes 15/06/2025.
  const Caso casos[] = {
      {Etiqueta("00000000091", "090", "001234", "2"), "123.400", "31/01/2024"},
      {Etiqueta("00000000092", "001", "001234", "2"), "12.340", "31/01/2024"},
      {Etiqueta("00000000093", "090", "001234", "3"), "1.234", "31/01/2024"},
      {Etiqueta("00000000094", "001", "020500", "3", "250615"), "20.500", "15/06/2025"},
  };
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Registra(f);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.etiqueta);
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    // Stands in for leaving the product field with 101, so the hanging permission just set is the
    // one loaded.
    f->Q_DetalhesProduto.Close();
    f->Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString("101");
    f->Q_DetalhesProduto.Open();
    ASSERT_TRUE(Le(f, c.etiqueta));
    EXPECT_TRUE(f->gravou);
    // The box number is the first 11 characters of the label, which finds the row of this case
    // among those booked before.
    EXPECT_EQ(Scalar("SELECT peso || ' ' || to_char(data_producao, 'DD/MM/YYYY') FROM morvo_ven.item_pedido_lote "
                     "WHERE numero_caixa = '" +
                     c.etiqueta.substr(0, 11) + "'"),
              std::string(c.peso) + " " + c.data);
  }
  for (const std::string& m : mensagens) ADD_FAILURE() << m;
}

// Works on both sides of the limit: with 10 days, box 2 valid for 10 more ships and box 1 with 9
// doesn't. Box 1 is then tried twice more, as the release and the customer's permission are added
// one by one, and ships when both are there.
TEST_F(ValidaCaixa, ABoxNearTheDeliveryLimitShipsOnlyWithARelease) {
  Exec(
      "UPDATE morvo_ven.parametros SET trava_data_validade_expedicao = 1, limite_dias_entrega = 10;"
      "UPDATE morvo_pcp.lote_entrada SET data_validade = current_date + 9 WHERE id_lote_entrada = 1;"
      "UPDATE morvo_pcp.lote_entrada SET data_validade = current_date + 10 WHERE id_lote_entrada = 2");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Registra(f);
  // Ten days away is still within the limit.
  ASSERT_TRUE(Le(f, Etiqueta("00000000002")));
  EXPECT_TRUE(f->gravou);
  Le(f, Etiqueta("00000000001"));
  EXPECT_FALSE(f->gravou);
  ASSERT_EQ(mensagens.size(), 1u);
  const rtl::DateTime hoje = rtl::DateOf(DataHoraServidor());
  // Today plus 9 is before today plus 10, the earliest date the limit accepts. Both dates come
  // from the server's day, as the rows were written with current_date.
  EXPECT_EQ(mensagens[0], "Data Validade " + rtl::DateToStr(hoje + 9) + " atingiu o prazo de entrega " +
                              rtl::DateToStr(hoje + 10) + " ! (17)");
  // A release alone is not enough: the customer must take expired product.
  Exec("INSERT INTO morvo_ven.liberacao_vencidos VALUES (1, 7001, 101, 'ANA', current_date)");
  Le(f, Etiqueta("00000000001"));
  EXPECT_FALSE(f->gravou);
  Exec("UPDATE morvo_fin.cliente SET permite_expedir_prod_vencido = 1 WHERE codigo_cliente = 1001");
  ASSERT_TRUE(Le(f, Etiqueta("00000000001")));
  EXPECT_TRUE(f->gravou);
  // Shows that the box passed through the exception and not because the limit was skipped.
  EXPECT_TRUE(f->vPermiteLiberarProdutoVencido);
  // Two refusals, two messages: the accepted last try of box 1 adds none.
  EXPECT_EQ(mensagens.size(), 2u);
}

// The line compares production dates, with an alert from 1 day and a block from 3. Box 2, moved to
// 4 days ago, is 1 day newer than box 1 and ships with an alert; box 3, printed yesterday, is 4
// days newer and is refused.
TEST_F(ValidaCaixa, FifoAlertsBlocksAndItsExemptions) {
  // Box 1 is the oldest (printed 5 days ago); box 2 three days ago, box 3 one.
  Exec(
      "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, habilita_peps, dias_alerta_peps, "
      "dias_bloqueio_peps) VALUES (1, 'Bovinos', 1, 1, 3);"
      "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101;"
      "UPDATE morvo_pcp.lote_entrada SET data_producao = current_date - 4 WHERE id_lote_entrada = 2");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Registra(f);
  // The alert is the refusal's text with a closing line added, so the two are told apart below by
  // looking for that word.
  const std::string alerta =
      "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de Produção mais antiga "
      "disponível no estoque.\r\nAlerta! (16, d)";
  // One day newer: the alert, and the box is booked.
  ASSERT_TRUE(Le(f, Etiqueta("00000000002")));
  EXPECT_TRUE(f->gravou);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0], alerta);
  EXPECT_EQ(f->codigo_produto_msg, "101");
  // The date kept for the message is the one of the box read, 4 days ago, and not that of the
  // older box 1.
  EXPECT_EQ(rtl::DateOf(f->data_base_msg), rtl::DateOf(DataHoraServidor()) - 4);
  // Four days newer than the oldest left: refused.
  mensagens.clear();
  // Box 1 is still in stock and 5 days old, so the distance is 5 - 1 = 4, past the 3 that block.
  Le(f, Etiqueta("00000000003"));
  EXPECT_FALSE(f->gravou);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_NE(mensagens[0].find("(16, d)"), std::string::npos);
  EXPECT_EQ(mensagens[0].find("Alerta"), std::string::npos);
  // A FIFO release skips FIFO and the campaign check.
  Exec(
      "INSERT INTO morvo_pcp.campanha_fifo VALUES (5, 1, 'Natal', current_date - 1, current_date + 5);"
      "INSERT INTO morvo_pcp.item_campanha_fifo VALUES (1, 5, 101, 5, 'C', NULL, NULL);"
      "INSERT INTO morvo_ven.liberacao_peps VALUES (1, 7001, 101, 'ANA', current_date)");
  mensagens.clear();
  ASSERT_TRUE(Le(f, Etiqueta("00000000003")));
  // The campaign rows were added together with the release, so this one read shows that neither
  // check speaks. The same box was refused a moment ago.
  EXPECT_TRUE(f->gravou);
  EXPECT_TRUE(mensagens.empty());
}

// The same box meets two possible refusals, and the message tells which check ran. That shows the
// order of the checks in reader mode and that the scale mode leaves out just the first.
TEST_F(ValidaCaixa, TheScaleModeSkipsFifoButNotTheCampaign) {
  // Box 2 is newer than box 1 and kept by a campaign: FIFO refuses it first
  // in the reader mode, the campaign in the scale mode.
  Exec(
      "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, habilita_peps) VALUES (1, 'Bovinos', 2);"
      "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101;"
      "INSERT INTO morvo_pcp.campanha_fifo VALUES (5, 1, 'Natal', current_date - 1, current_date + 5);"
      "INSERT INTO morvo_pcp.item_campanha_fifo VALUES (1, 5, 101, 5, 'C', NULL, NULL)");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Registra(f);
  Le(f, Etiqueta("00000000002"));
  ASSERT_EQ(mensagens.size(), 1u);
  // rfind with start 0 answers 0 only when the text begins with the phrase, so the varying rest of
  // the message plays no part.
  EXPECT_EQ(mensagens[0].rfind("Etiqueta lida não atende o critério de PEPS.", 0), 0u) << mensagens[0];
  // The mode as the station keeps it, without the weighing's start.
  auto clique = f->rbEmbarqueBalanca->OnClick;
  f->rbEmbarqueBalanca->OnClick = nullptr;
  f->rbEmbarqueBalanca->Checked = true;
  f->rbEmbarqueBalanca->OnClick = clique;
  mensagens.clear();
  Le(f, Etiqueta("00000000002"));
  EXPECT_FALSE(f->gravou);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0].rfind("Esta etiqueta não pode ser expedida neste pedido!", 0), 0u) << mensagens[0];
}

// Ships two boxes, then reverses them with two announced. The first goes back to its free place
// with its quartering undone; the second finds its place occupied, and as the last announced one
// it ends the mode. History, stock flags and shelf are checked after the step that changes them.
TEST_F(ValidaCaixa, AReversalMovesTheBoxToItsHistoryAndTheLastOneEndsTheMode) {
  // Boxes 1 and 2 on shelf places 1 and 2; box 1 came from a quartering at shipping.
  Exec(
      "INSERT INTO morvo_pcp.prateleira VALUES (1, 7, 2, 101);"
      "INSERT INTO morvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada, nivel) "
      "VALUES (1, 1, 1, 1, 1), (2, 1, 2, 2, 1);"
      "UPDATE morvo_pcp.lote_entrada SET data_validade = current_date + 25 WHERE id_lote_entrada IN (1, 2);"
      "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, id_lote_entrada, origem) "
      "VALUES (1, 77, 1, 1, 1, 'E'), (2, 77, 2, 1, 4, 'Q'), (3, 77, 1, 2, 5, 'Q')");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Registra(f);
  ASSERT_TRUE(Le(f, Etiqueta("00000000001")));
  ASSERT_TRUE(Le(f, Etiqueta("00000000002")));
  // A booked box leaves its shelf place: the place loses the lot, and the booked row keeps the
  // place's id, so the way back is still known at the reversal.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE id_item_prateleira IS NOT NULL"), "2");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.item_prateleira WHERE id_lote_entrada IS NULL"), "2");
  mensagens.clear();
  // Box 2's place is taken meanwhile.
  Exec("UPDATE morvo_pcp.item_prateleira SET id_lote_entrada = 3 WHERE id_item_prateleira = 2");

  // Puts the station in reversal mode by hand. Two boxes are announced and none is counted yet, so
  // the mode has to outlast the first read and end with the second.
  f->Estorno = true;
  f->quantidadeEstorno = 2;
  f->quantidadeEstornada = 0;
  f->codigoMotivoEstorno = 3;
  f->UsuarioEstorno = "ANA";
  f->pnlEstorno->Visible = true;
  f->B_Processo->Caption = "Expedir";
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  // Traced labels and weights confirmed at shipping: the quartering made then is undone.
  Exec("UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1");
  // The parameters are read again because the update came after the station was shown; without
  // this the old label setting would still count.
  f->Q_Parametro_Venda.Close();
  f->Q_Parametro_Venda.Open();
  f->v_confirma_peso_expedicao = 1;
  ASSERT_TRUE(Le(f, Etiqueta("00000000001")));
  EXPECT_TRUE(mensagens.empty()) << mensagens.front();
  // The history row keeps the box's weight, user and reason. Its 2.000 equals the announced count.
  EXPECT_EQ(Scalar("SELECT concat_ws(' ', numero_caixa, quantidade, usuario, id_motivo_estorno_expedicao, peso) "
                   "FROM morvo_ven.item_pedido_lote_estorno"),
            "00000000001 2.000 ANA 3 20.500");
  EXPECT_EQ(Linhas("00000000001"), "0");
  EXPECT_EQ(Scalar("SELECT expedido FROM morvo_ven.item_pedido WHERE sequencial_item_pedido = 70011"), "0");
  EXPECT_EQ(Scalar("SELECT concat_ws(' ', expedido, id_item_pedido_lote IS NULL) FROM morvo_pcp.lote_entrada "
                   "WHERE id_lote_entrada = 1"),
            "0 t");
  // Its shelf place back; the quartering of its carcass side undone.
  EXPECT_EQ(Scalar("SELECT id_lote_entrada FROM morvo_pcp.item_prateleira WHERE id_item_prateleira = 1"), "1");
  // Quarterings 1 and 2 belong to side 1 of carcass 77 and are undone together, though only the
  // first carries box 1. Quartering 3, of side 2, stays.
  EXPECT_EQ(Scalar("SELECT string_agg(id_quarteio || ':' || (data_estorno IS NOT NULL) || ':' || "
                   "coalesce(usuario_estorno <> '', false), ' ' ORDER BY id_quarteio) FROM morvo_pcp.quarteio"),
            "1:true:true 2:true:true 3:false:false");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_log WHERE descricao = '(ESTORNO) - PRODUTO : 101 - "
                   "PEDIDO : P-7001 - NUMERO CAIXA : 00000000001'"),
            "1");
  EXPECT_TRUE(f->Estorno);
  EXPECT_EQ(f->quantidadeEstornada, 1);

  // The last announced box: the reprocessing warning, and shipping mode again.
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  ASSERT_TRUE(Le(f, Etiqueta("00000000002")));
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0], "A caixa deve ser Reprocessada antes de voltar ao estoque ! (18)");
  // Place 2 holds lot 3 since the update above, so it keeps that lot and the operator is warned
  // instead.
  EXPECT_EQ(Scalar("SELECT id_lote_entrada FROM morvo_pcp.item_prateleira WHERE id_item_prateleira = 2"), "3");
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa || ':' || quantidade, ' ' ORDER BY numero_caixa) "
                   "FROM morvo_ven.item_pedido_lote_estorno"),
            "00000000001:2.000 00000000002:2.000");
  EXPECT_FALSE(f->Estorno);
  // The button offers the reversal again and the window has its shipping title back, so the
  // operator sees the same mode that the next label will meet.
  EXPECT_EQ(f->B_Processo->Caption.Get(), "E&stornar");
  EXPECT_EQ(f->Caption.Get(), "Detalhes da Expedição");
  EXPECT_FALSE(f->pnlEstorno->Visible);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"), "0");
  // The reversed boxes ship again.
  ASSERT_TRUE(Le(f, Etiqueta("00000000001")));
  // The reversal must have freed lot 1, or the shipped-box check would have refused this read.
  EXPECT_TRUE(f->gravou);
}

// Lot 5001 is booked on order 7001, the one shown, and 5002 on order 7002. The same call is made
// outside the mode, on the other order's lot, on the right lot and at last on an invoiced order;
// just the third may take a row away.
TEST_F(ValidaCaixa, AnItemShippedWithoutBarcodeIsReversedOnlyInReversalModeOnItsOrder) {
  Exec(
      "UPDATE morvo_ven.produto SET movimentacao_producao = 'A', forma_movimentacao = 'S' WHERE "
      "sequencial_produto = 102;"
      "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, numero_caixa, "
      "quantidade, sequencial_produto) VALUES (901, 70012, '5001', '5001', 1, 102), (902, 70021, '5002', '5002', 1, "
      "102)");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Registra(f);
  // Outside reversal mode nothing happens.
  EXPECT_FALSE(f->EstornaLoteSemCodigoBarras("5001"));
  f->Estorno = true;
  f->quantidadeEstorno = 1;
  f->UsuarioEstorno = "ANA";
  // Another order's lot is not this order's to reverse.
  EXPECT_FALSE(f->EstornaLoteSemCodigoBarras("5002"));
  EXPECT_TRUE(f->EstornaLoteSemCodigoBarras(" 5001 "));
  // Row 902 alone is left, so the refused call before didn't touch it.
  EXPECT_EQ(Scalar("SELECT string_agg(id_item_pedido_lote::text, ' ') FROM morvo_ven.item_pedido_lote"), "902");
  EXPECT_EQ(Scalar("SELECT concat_ws(' ', id_item_pedido_lote, usuario) FROM morvo_ven.item_pedido_lote_estorno"),
            "901 ANA");
  // One was announced and one is done, so the mode has ended by itself; the invoiced case below
  // therefore sets it again, with its counter back at zero.
  EXPECT_FALSE(f->Estorno);
  // An invoiced order keeps it.
  Exec(
      "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote, numero_caixa, "
      "quantidade, sequencial_produto) VALUES (903, 70012, '5003', '5003', 1, 102);"
      "UPDATE morvo_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 7001");
  f->Estorno = true;
  f->quantidadeEstorno = 1;
  f->quantidadeEstornada = 0;
  // Situation F refuses the reversal with a message of its own, and the row of 5003 has to stay
  // booked.
  EXPECT_FALSE(f->EstornaLoteSemCodigoBarras("5003"));
  EXPECT_EQ(mensagens.back(), "Pedido Faturado. Impossível estornar ! (28)");
  EXPECT_EQ(Linhas("5003"), "1");
}

// Drives the destination market stage through its rules: pH limits, Chile classification, allowed
// origins, anomalies, maturing time and age bracket. Each case adds its own rows to one common
// base, reads box 1 once and expects either one exact message or a booking without any.
TEST_F(ValidaCaixa, TheCarcassMeetsItsOrderItemsDestinationMarket) {
  // Box 1 is of side 1 of carcass 77, of a lot from market 8; item 70011 goes to market 7.
  const std::string base =
      "INSERT INTO morvo_pec.destino_abate (id_destino_abate, sigla, descricao, ph, minimo_ph, limite_ph, "
      "minimo_ph_maturado, limite_ph_maturado) VALUES (7, 'UE', 'União Europeia', 1, 5.4, 5.8, 5.5, 6.0), "
      "(8, 'BR', 'Brasil', 0, 0, 0, 0, 0);"
      "INSERT INTO morvo_pec.lote_abate (id_lote_abate, id_destino_abate) VALUES (5, 8);"
      "INSERT INTO morvo_pec.registro_abate (id_registro_abate, id_lote_abate, classificacao_chile_a, "
      "classificacao_chile_b) VALUES (77, 5, 'A1', 'B2');"
      "INSERT INTO morvo_pcp.quarteio (id_quarteio, id_registro_abate, tipo_peca, banda, id_lote_entrada, origem) "
      "VALUES (1, 77, 1, 1, 1, 'E');"
      "INSERT INTO morvo_pec.destino_abate_procedencia VALUES (7, 8, 1, 0, 'B2;C1');"
      "INSERT INTO morvo_pec.motivo_anomalia VALUES (1, 'Contusão'), (2, 'Abscesso');"
      "INSERT INTO morvo_pec.destino_abate_anomalia VALUES (7, 1, 1), (7, 2, 0);"
      "UPDATE morvo_ven.item_pedido SET id_destino_abate = 7 WHERE sequencial_item_pedido = 70011;";
  auto lado = [](char banda) {
    std::string e = Etiqueta("00000000001");
    // Index 14 is the fifteenth character, the first one after box (11) and factory (3).
    // Overwriting it with 1 or 2 makes the label speak for that side without changing its length.
    e[14] = banda;
    return e;
  };
  struct Caso {
    const char* nome;
    std::string sql;
    std::string etiqueta;
    const char* mensagem;  // empty: booked
  };
  // The first pH record decides between the limits, and then each record must fit them. With a
  // first plain 5.5, a later 5.9 fails 5.8 although it is matured; with a first matured 5.9, a
  // later plain 5.6 fits 5.5 to 6.0. Maturing from 08:00 to 02:00 is 18 hours, under the 24 asked.
  // The bracket 24 to 36 fails a maximum of 30.
  const Caso casos[] = {
      {"every record within the plain limits",
       "INSERT INTO morvo_pec.registro_abate_camara (id_registro_abate_camara, id_registro_abate, maturacao, valor_ph) "
       "VALUES (1, 77, 0, 5.5), (2, 77, 0, 5.8)",
       lado('1'), ""},
      {"a later record outside the limits",
       "INSERT INTO morvo_pec.registro_abate_camara (id_registro_abate_camara, id_registro_abate, maturacao, valor_ph) "
       "VALUES (1, 77, 0, 5.5), (2, 77, 1, 5.9)",
       lado('1'), "Esta carcaça não está classificada por PH!\rPH Carcaça = 5,9\rPH Mercado Destino = 5,4 e 5,8 (16)"},
      {"the first record matured chooses the matured limits",
       "INSERT INTO morvo_pec.registro_abate_camara (id_registro_abate_camara, id_registro_abate, maturacao, valor_ph) "
       "VALUES (1, 77, 1, 5.9), (2, 77, 0, 5.6)",
       lado('1'), ""},
      // A matured carcass: 5.5 to 6.0, both ends allowed, not the plain 5.4 to 5.8.
      {"a matured carcass below the matured minimum",
       "INSERT INTO morvo_pec.registro_abate_camara (id_registro_abate_camara, id_registro_abate, maturacao, valor_ph) "
       "VALUES (1, 77, 1, 5.45)",
       lado('1'), "Esta carcaça não está classificada por PH!\rPH Carcaça = 5,45\rPH Mercado Destino = 5,5 e 6 (16)"},
      {"a matured carcass at both matured limits",
       "INSERT INTO morvo_pec.registro_abate_camara (id_registro_abate_camara, id_registro_abate, maturacao, valor_ph) "
       "VALUES (1, 77, 1, 5.5), (2, 77, 1, 6.0)",
       lado('1'), ""},
      {"a matured carcass above the matured limit",
       "INSERT INTO morvo_pec.registro_abate_camara (id_registro_abate_camara, id_registro_abate, maturacao, valor_ph) "
       "VALUES (1, 77, 1, 6.05)",
       lado('1'), "Esta carcaça não está classificada por PH!\rPH Carcaça = 6,05\rPH Mercado Destino = 5,5 e 6 (16)"},
      {"side 1 with a Chile classification not allowed",
       "UPDATE morvo_pec.destino_abate SET ph = 0; UPDATE morvo_pec.destino_abate_procedencia SET "
       "exige_classificacao_chile = 1",
       lado('1'), "O Mercado Destino \"União Europeia\" da O.V. não permite a Classificação Chile \"A1\" (16)"},
      {"side 2 checked with its B classification",
       "UPDATE morvo_pec.destino_abate SET ph = 0; UPDATE morvo_pec.destino_abate_procedencia SET "
       "exige_classificacao_chile = 1",
       lado('2'), ""},
      {"an origin the market does not allow",
       "UPDATE morvo_pec.destino_abate SET ph = 0; UPDATE morvo_pec.destino_abate_procedencia SET permitir = 0",
       lado('1'),
       "O Mercado Destino \"UE\" - União Europeia da O.V. não permite carcaça habilitada para \"BR\" - Brasil (16)"},
      {"the company's EU flag checks the anomaly reasons",
       "UPDATE morvo_pec.destino_abate SET ph = 0;"
       "INSERT INTO morvo_pec.historico_anomalia VALUES (1, 77, 2), (2, 77, 1)",
       lado('1'), "Esta carcaça foi desclassificada para o Mercado Destino \"UE\" !\rMotivos: Contusão (16)"},
      {"a market asking for matured carcasses",
       "UPDATE morvo_pec.destino_abate SET ph = 0, tempo_maturacao = 1, qtde_tempo_maturacao = 24;"
       "INSERT INTO morvo_pec.registro_abate_camara (id_registro_abate_camara, id_registro_abate, numero_camara, "
       "descricao_camara, data_fechamento, data_abertura, maturacao, valor_ph) VALUES (1, 77, 3, 'Câmara 3', "
       "TIMESTAMP '2024-03-01 08:00:00', TIMESTAMP '2024-03-02 02:00:00', 1, 5.6)",
       lado('1'),
       "A quantidade de tempo de maturação - 24 hora(s) -  é maior que o intervalo entre o fechamento e a abertura da "
       "câmara (3 - Câmara 3) - 18 hora(s) -. \rE o destino informado no Item do Pedido exige que seja maior ou "
       "igual.!! (16)"},
      {"an age bracket outside the market's",
       "UPDATE morvo_pec.destino_abate SET ph = 0, exigencia_cronologia = 1, mes_minino_cronologia = 0, "
       "mes_maximo_cronologia = 30;"
       "INSERT INTO morvo_pec.classe_idade VALUES (1, 24, 36); UPDATE morvo_pec.registro_abate SET id_classe_idade = 1",
       lado('1'),
       "Esta carcaça possui uma cronologia(24 - 36) não válida para o Destino informado no Item do Pedido que prevê "
       "Cronologia de \"0 à 30\". \rO destino informado no Item do Pedido exige que a Cronologia seja válida!! (16)"},
      {"without the EU flag and no classified slaughter asked, none",
       "UPDATE morvo_pec.destino_abate SET ph = 0; UPDATE morvo_pec.parametros SET habilitado_ue = 0;"
       "INSERT INTO morvo_pec.historico_anomalia VALUES (1, 77, 1)",
       lado('1'), ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The case's rows go after the base, because its updates change rows that the base inserts.
    Exec(base + c.sql);
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    Registra(f);
    mensagens.clear();
    Le(f, c.etiqueta);
    if (*c.mensagem) {
      EXPECT_FALSE(f->gravou);
      // Exactly one message is allowed, so a read that went on to a further check after refusing
      // would be noticed.
      ASSERT_EQ(mensagens.size(), 1u);
      EXPECT_EQ(mensagens[0], c.mensagem);
    } else {
      EXPECT_TRUE(f->gravou);
      for (const std::string& m : mensagens) ADD_FAILURE() << m;
    }
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
    // Brings the database back for the next case, which inserts the base again with the same ids.
    // Rows that point to others are deleted first, and the item loses its market before markets 7
    // and 8 go. The EU flag, changed by one case, is set to 1 again.
    Exec(
        "DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_pcp.lote_entrada SET expedido = 0, "
        "id_item_pedido_lote = NULL; UPDATE morvo_ven.item_pedido SET expedido = 0, quantidade_peso = 0, "
        "quantidade_expedido = 0, id_destino_abate = NULL; UPDATE morvo_pec.parametros SET habilitado_ue = 1;"
        "DELETE FROM morvo_pec.historico_anomalia; DELETE FROM morvo_pec.registro_abate_camara;"
        "DELETE FROM morvo_pec.destino_abate_anomalia; DELETE FROM morvo_pec.motivo_anomalia;"
        "DELETE FROM morvo_pec.destino_abate_procedencia; DELETE FROM morvo_pcp.quarteio;"
        "DELETE FROM morvo_pec.registro_abate; DELETE FROM morvo_pec.lote_abate; DELETE FROM morvo_pec.classe_idade;"
        "DELETE FROM morvo_pec.destino_abate WHERE id_destino_abate IN (7, 8)");
  }
}

// Uses the real windows, not the recorder, to follow a FIFO refusal into its details. Boxes 1, 2
// and 7 are older than box 3 and still valid; box 6 is the oldest but expired yesterday, so it
// must be absent from the list.
TEST_F(ValidaCaixa, TheFifoMessageDetailsListTheOlderBoxesByDate) {
  // By production date, no thresholds: box 3 (printed yesterday) waits for
  // boxes 1 and 2; box 6 is older still but expired.
  Exec(
      "INSERT INTO morvo_ven.linha (sequencial_linha, descricao, habilita_peps) VALUES (1, 'Bovinos', 1);"
      "UPDATE morvo_ven.produto SET sequencial_linha = 1 WHERE sequencial_produto = 101;"
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
      "quantidade, codigo_almoxarifado, data_producao, data_validade, expedido, cancelado) VALUES "
      "(6, 1, '00000000006', 101, 18.25, 1, 10, current_date - 9, current_date - 1, 0, 0),"
      "(7, 1, '00000000007', 101, 1000.5, 1, 10, current_date - 3, current_date + 27, 0, 0)");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  std::vector<std::string> grupos, caixas;
  std::string texto, nota;
  // The two handlers nest: the click on the details button opens the second window, whose handler
  // runs and leaves before Return closes the message.
  driver->OnForm(kMensagem, [&](ui::Operator& op) {
    auto& m = dynamic_cast<TF_MensagemExpedicaoNovo&>(op.Window());
    texto = m.Label14->Caption.Get();
    EXPECT_TRUE(m.pnlDetalhes->Visible);
    EXPECT_EQ(m.Height.Get(), 250);
    op.Click("btnDetalhesEtiqueta");
    op.Press(ui::VK_RETURN);
  });
  driver->OnForm("F_MensagemExpedicaoNovoDetalheEtiqueta", [&](ui::Operator& op) {
    auto& d = dynamic_cast<TF_MensagemExpedicaoNovoDetalheEtiqueta&>(op.Window());
    nota = d.lblObservacao->Caption.Get();
    EXPECT_FALSE(d.B_Novo->Visible);
    EXPECT_FALSE(d.B_Grava->Visible);
    // The boxes are read inside the loop over the dates, because the detail query follows the date
    // that the outer query stands on. Collected this way, the boxes come out in the order of their
    // groups.
    for (d.qryEtiqueta.First(); !d.qryEtiqueta.Eof(); d.qryEtiqueta.Next()) {
      grupos.push_back(rtl::FormatDateTime("dd/mm", d.qryEtiqueta.FieldByName("DATA").AsDateTime()) + " " +
                       d.qryEtiqueta.FieldByName("ETIQUETAS").AsString() + " " +
                       d.qryEtiqueta.FieldByName("PESO_TOTAL").DisplayText());
      for (d.qryEtiquetaDetalhe.First(); !d.qryEtiquetaDetalhe.Eof(); d.qryEtiquetaDetalhe.Next())
        caixas.push_back(d.qryEtiquetaDetalhe.FieldByName("NUMERO_CAIXA").AsString() + " " +
                         d.qryEtiquetaDetalhe.FieldByName("PESO").DisplayText());
    }
    op.Click("B_Sair");
  });
  Le(f, Etiqueta("00000000003"));
  EXPECT_FALSE(f->gravou);
  EXPECT_EQ(
      texto,
      "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de Produção mais antiga "
      "disponível no estoque.");
  const rtl::DateTime hoje = rtl::DateOf(DataHoraServidor());
  // Two groups: 5 days ago one box of 20.500, and 3 days ago two boxes, 19.800 + 1000.500 =
  // 1020.300. The display text uses a comma for decimals and a dot for thousands.
  EXPECT_EQ(grupos, (std::vector<std::string>{rtl::FormatDateTime("dd/mm", hoje - 5) + " 1 20,500",
                                              rtl::FormatDateTime("dd/mm", hoje - 3) + " 2 1.020,300"}));
  // Within the group of 3 days ago box 2 comes before box 7; box 6 is in neither list, as the note
  // on the window explains.
  EXPECT_EQ(caixas, (std::vector<std::string>{"00000000001 20,500", "00000000002 19,800", "00000000007 1.000,500"}));
  EXPECT_EQ(nota, "*Não estão sendo consideradas etiquetas com Data Validade vencida");
}

// Box 1 and box 2 have the same validity, today plus 25. Box 1 read first gives no message, box 2
// read after it has left gives none either, and box 2 read while box 1 is still there gives a
// warning but is booked.
TEST_F(ValidaCaixa, ShelfTwinsAndOneOpenReturnLetTheBoxGoOn) {
  // Boxes 1 and 2 share the earliest validity on the shelves; box 1 is the smaller number.
  Exec(
      "INSERT INTO morvo_pcp.prateleira VALUES (1, 7, 2, 101);"
      "INSERT INTO morvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada, nivel) "
      "VALUES (1, 1, 1, 1, 1), (2, 1, 2, 2, 4);"
      "UPDATE morvo_pcp.lote_entrada SET data_validade = current_date + 25 WHERE id_lote_entrada IN (1, 2);"
      // One open return is allowed when the company says so.
      "UPDATE morvo_ven.parametros SET expedir_com_uma_dev_pendente = 1;"
      "INSERT INTO morvo_ven.lote_devolucao VALUES (1, NULL); INSERT INTO morvo_ven.item_lote_devolucao VALUES (1, 1);"
      "UPDATE morvo_pcp.lote_entrada SET id_item_lote_devolucao = 1, liberado = 0 WHERE id_lote_entrada = 2");
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Registra(f);
  // The box read is its own older twin: silent.
  ASSERT_TRUE(Le(f, Etiqueta("00000000001")));
  EXPECT_TRUE(f->gravou);
  EXPECT_TRUE(mensagens.empty());
  // Box 1 was the oldest but has left its place; box 2 waits for nobody.
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  // Box 2 is also tied to an open return. The single one is tolerated by the parameter, so this
  // booking covers that exemption as well.
  ASSERT_TRUE(Le(f, Etiqueta("00000000002")));
  EXPECT_TRUE(f->gravou);
  EXPECT_TRUE(mensagens.empty());
  // Another box of the same earliest validity still on a shelf: a warning, and the read goes on.
  Exec(
      "DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_pcp.lote_entrada SET expedido = 0, "
      "id_item_pedido_lote = NULL, id_item_lote_devolucao = NULL;"
      "UPDATE morvo_pcp.item_prateleira SET id_lote_entrada = id_item_prateleira, id_item_pedido_lote = NULL");
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  ASSERT_TRUE(Le(f, Etiqueta("00000000002")));
  EXPECT_TRUE(f->gravou);
  ASSERT_EQ(mensagens.size(), 1u);
  // The place is written as the shelf row's 2 and 7, then level 1 and order 1. Unlike the refusal
  // for a smaller validity, an equal one leaves the read running.
  EXPECT_EQ(mensagens[0], "A caixa 00000000001 em 2/7/1/1 foi produzida anteriormente. Verifique! (14)");
}

// Runs the statement of Q_Estorna directly, without a read. The boxes ending in 1A and 1B differ
// in the last letter alone. With product 120 named, asking for 1A takes 1B too and leaves 2A; with
// the code null, 1A goes alone.
TEST_F(ValidaCaixa, TheReversalBlockTakesAParentsBoxesOfTheSamePrefixOnlyWhenNamed) {
  struct Caso {
    const char* produto;  // the block's CODIGO_PRODUTO; empty: null
    const char* restam;
  };
  for (const Caso& c : {Caso{"120", "X00000000000002A"}, Caso{"", "X00000000000001B X00000000000002A"}}) {
    SCOPED_TRACE(c.produto);
    Exec(
        "DELETE FROM morvo_ven.item_pedido_lote_estorno; DELETE FROM morvo_ven.item_pedido_lote;"
        "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, "
        "sequencial_produto, quantidade, peso) VALUES (901, 70014, 'X00000000000001A', 121, 1, 20), "
        "(902, 70014, 'X00000000000001B', 122, 1, 20), (903, 70014, 'X00000000000002A', 121, 1, 20)");
    TF_ExpedicaoNovoDetalhe* f = Mostra();
    data::Query& q = f->Q_Estorna;
    // Each parameter is first made a null text, so one that the test doesn't set reaches the
    // statement as null and not with a value from an earlier use.
    for (int i = 0; i < q.ParamCount(); ++i) {
      q.Params()[i].SetDataType(data::FieldType::String);
      q.Params()[i].Clear();
    }
    q.ParamByName("PRODUTO_COMPOSTO").SetAsInteger(0);
    q.ParamByName("QUARTEIO").SetAsInteger(0);
    if (*c.produto) q.ParamByName("CODIGO_PRODUTO").SetAsString(c.produto);
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(70014);
    q.ParamByName("NUMERO").SetAsString("X00000000000001A");
    q.ParamByName("Usuario").SetAsString("ANA");
    q.ParamByName("DataOperacao").SetAsDateTime(DataHoraServidor());
    q.ParamByName("Quantidade").SetAsFloat(3);
    q.ParamByName("MotivoEstorno").SetAsFloat(1);
    q.ExecSQL();
    EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa, ' ' ORDER BY numero_caixa) FROM morvo_ven.item_pedido_lote"),
              c.restam);
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

// Breaks the query of the already-on-this-order check, which lies in the middle of the read, to
// raise a database error there. The error must reach the caller, the fields must be empty all the
// same, and nothing may be booked.
TEST_F(ValidaCaixa, ADatabaseErrorLeavesTheReadAfterTheCleanUp) {
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  Registra(f);
  f->Q_VerificaItem.SQL().SetText("SELECT NUMERO_CAIXA FROM MORVO_VEN.TABELA_QUE_NAO_EXISTE");
  f->CodBarra = Etiqueta("00000000001");
  f->EditCodBarra->Text = f->CodBarra;
  // Field and weight get values first, or their clean state afterwards would prove nothing.
  f->Edit_Carcaca->Text = "R1";
  f->peso = 5;
  EXPECT_ANY_THROW(f->validaEtiquetaCaixa());
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "");
  EXPECT_EQ(f->Edit_Carcaca->Text.Get(), "");
  EXPECT_EQ(f->peso, 0);
  EXPECT_EQ(Linhas(), "0");
}

// ---- Refusals, one row each --------------------------------------------

struct Refusal {
  // One row describes a read and its expected end. The fields without a default, from nome to
  // erro, are filled by Linha; those with a default serve the rows that differ and are changed
  // through Com.
  const char* nome;
  std::string sql;    // the fixture rows
  std::string texto;  // the message, or its beginning when `prefixo`
  int fonte;
  // What the refusal does besides its message: roll back, clear the label, put the switch off, set
  // vErro. The validation's own calls pass the first three in another order, so a row can't be
  // copied over flag by flag.
  bool desfaz, limpa, desliga, erro;
  bool aborta = false;  // ends in the silent abort
  std::string etiqueta = Etiqueta("00000000001");
  int pedido = 7001;
  bool prefixo = false;
  bool estorno = false;     // read in reversal mode
  bool tendal = false;      // the product field's product may hang: no stock check
  // Run once the lists are open, for cases where the database moves on while the screen still
  // shows the earlier state.
  std::string depois = "";  // rows changed once the station is shown
};

// GoogleTest finds this by argument lookup and prints the row's name instead of the bytes of the
// structure.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.nome; }

class RecusaCaixa : public ValidaCaixa, public ::testing::WithParamInterface<Refusal> {};

// Runs one row of the table. Besides the message it checks the side effects in which the refusals
// differ: roll-back, cleared label, switch, vErro and silent abort. Common to the rows are that
// nothing is booked and that the barcode field ends empty.
TEST_P(RecusaCaixa, IsRefusedAsItsRowSays) {
  const Refusal& c = GetParam();
  if (!c.sql.empty()) Exec(c.sql);
  TF_ExpedicaoNovoDetalhe* f = Mostra();
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(c.pedido)));
  f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
  // Counted after the row's own inserts, because some rows start with booked boxes; the read must
  // leave this number unchanged.
  const std::string linhas = Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote");
  if (!c.depois.empty()) Exec(c.depois);
  if (c.tendal) {
    // Product 101 is loaded anew after the permission is set, as an already opened query would
    // still hold the old value.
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
  // Without a scale file name the switch-off does nothing, so the name and a switch that is
  // enabled and on are needed for the flag to show a difference.
  F_ExpedicaoNovo->arquivo_balanca = "peso.txt";
  f->b_Liga->Enabled = true;
  f->b_Liga->StateOn = true;
  // A mark written as the read begins (its messages' details are set right
  // after the commit that opens it), in a transaction: a rollback takes it away.
  data::Database& base = Database1();
  // The message details may be set more than once in a read, and the mark has a fixed id, so a
  // second call must not insert it again.
  bool marcou = false;
  f->operador.define_dados = [&](const std::string&, const std::string&, double, double, double, double) {
    if (marcou) return;
    marcou = true;
    // The opening commit has just closed the earlier transaction. Starting one here ties the mark
    // to the read: a refusal that rolls back takes it along, while one that leaves things open
    // keeps it.
    if (!base.InTransaction()) base.StartTransaction();
    HostExec("INSERT INTO morvo_pcp.setor_bloqueio (id_setor_bloqueio, descricao) VALUES (999, 'marca')");
  };
  f->operador.mostra = [&](const std::string& t, int fonte, bool) {
    mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
  };
  f->operador.mostra_detalhes = [&](const std::string& t, int fonte, bool q) {
    // Goes through the plain recorder and adds its letter behind the closing bracket, so a
    // comparison up to that bracket fits both kinds.
    f->operador.mostra(t, fonte, q);
    mensagens.back() += " d";
  };
  f->vErro = false;
  const bool terminou = Le(f, c.etiqueta);
  // Looked up before the open transaction is rolled back, otherwise the mark would be gone even
  // for a refusal that left the transaction alone.
  const bool marca = HostScalar("SELECT count(*) FROM morvo_pcp.setor_bloqueio WHERE id_setor_bloqueio = 999") == "1";
  if (base.InTransaction()) base.Rollback();
  ASSERT_FALSE(mensagens.empty());
  // The expected size is part of the comparison: text, blank and bracketed number, cut to that
  // length. Rows with prefixo compare the text alone, as their message goes on with dates.
  const std::string esperado = c.texto + " (" + std::to_string(c.fonte) + ")";
  if (c.prefixo)
    EXPECT_EQ(mensagens.back().substr(0, c.texto.size()), c.texto) << mensagens.back();
  else
    EXPECT_EQ(mensagens.back().substr(0, esperado.size()), esperado);
  // The mark being gone means rolled back, so the sense is turned round before comparing.
  EXPECT_EQ(!marca, c.desfaz) << "rollback";
  EXPECT_EQ(f->CodBarra.empty(), c.limpa) << "label cleared";
  EXPECT_EQ(!f->b_Liga->Enabled, c.desliga) << "switch-off";
  EXPECT_EQ(f->vErro, c.erro);
  EXPECT_FALSE(f->gravou);
  EXPECT_EQ(!terminou, c.aborta) << "silent abort";
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"), linhas) << "nothing booked";
  EXPECT_EQ(f->EditCodBarra->Text.Get(), "");
}

// Box 99 has no stock lot on the plant. The constant stands above the table because variables of
// one source file are initialised from top to bottom and the rows copy it.
const std::string kCaixa99 = Etiqueta("00000000099");

// Builds the common part of a row. The flags come as roll back, clear label, switch off, then
// vErro, which few rows need and so defaults to false.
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
  // Works on a copy and returns it, so an adjusted row remains a single expression inside the
  // table.
  ajuste(r);
  return r;
}

// Rows follow the read: frame, stock and dates, item with FIFO and pallets, market, then reversal.
// A row has to pass the earlier checks to reach its own, which is why some choose box 99 or a
// hanging product. In the short layout the label has 12 characters, of which the box takes 11
// while the factory code asks for 3, so no valid number comes out.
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
    Linha("laboratory analysis not released",
          "INSERT INTO morvo_pec.destino_abate (id_destino_abate, sigla, descricao) VALUES (7, 'UE', 'União Europeia');"
          "INSERT INTO morvo_ven.ordem_venda (id_ordem_venda, id_destino_abate) VALUES (70, 7);"
          "INSERT INTO morvo_ven.invoice VALUES (71, 70);"
          "INSERT INTO morvo_ven.container (sequencial_pedido, numero_container, id_invoice) VALUES (7001, 'C1', 71);"
          "INSERT INTO morvo_pcp.analise_tipo VALUES (1, 'Salmonela');"
          "INSERT INTO morvo_pcp.analise_tipo_destino VALUES (1, 7);"
          "INSERT INTO morvo_pcp.analise_laboratorial VALUES (1, 1, 'N');"
          "INSERT INTO morvo_pcp.analise_laboratorial_op VALUES (1, 55);"
          "UPDATE morvo_pcp.lote_entrada SET id_tabela_pcp = 55 WHERE id_lote_entrada = 1",
          "A caixa não pode ser expedida! A OP 55 não foi liberada na Análise Laboratorial [Salmonela] para o destino "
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
          "UPDATE morvo_pcp.lote_entrada SET item_pedido_lote_armazenagem = 1 WHERE id_lote_entrada = 1;"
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
          // Six zeros are a weight of nothing whatever the decimals say. Box 99 forces the weight
          // to come from the label instead of a stock lot.
          r.etiqueta = Etiqueta("00000000099", "001", "000000", "1");
          // Without this the same box would be refused earlier as not found in stock.
          r.tendal = true;
        }),
    Com(Linha("label date that is no date", "", "Data inválida !", 28, true, true, true),
        [](Refusal& r) {
          // 241331 is read as year 24, month 13, day 31, and there is no month 13.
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
          // A box without a lot has to pass the stock check to reach the pallet rule, so here too
          // the product is allowed to hang.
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
          // The order is invoiced after the station is shown, so the refusal has to come from the
          // order's present state and not from the list as it was first loaded.
          r.depois = "UPDATE morvo_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 7001";
        }),
    Com(Linha("reversal of a box never shipped", "", "Este produto não foi expedido !", 28, true, true, true),
        [](Refusal& r) { r.estorno = true; }),
    Com(Linha("reversal of a storage remittance read by the warehouse file",
              "UPDATE morvo_pcp.lote_entrada SET item_pedido_lote_armazenagem = 1 WHERE id_lote_entrada = 1;"
              "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, "
              "importado) VALUES (900, 70011, '00000000002', 1)",
              "Não foi possivel estornar a caixa: 00000000001. Pois existem caixas expedidas pelo arquivo de remessa "
              "armazenagem. Utilize a opção importação de caixas !",
              18, true, false, false),
        [](Refusal& r) { r.estorno = true; }),
};

// GoogleTest makes one test per row and names it with the lambda, so a single refusal can be run
// by its name.
INSTANTIATE_TEST_SUITE_P(Tabela, RecusaCaixa, ::testing::ValuesIn(kRecusas),
                         [](const ::testing::TestParamInfo<Refusal>& i) {
                           std::string n;
                           // Test names may hold letters, digits and underscores, and must still
                           // differ from each other after the other characters are replaced. The
                           // cast to unsigned char is needed because isalnum is undefined for
                           // negative values, which accented letters can give where char is
                           // signed.
                           for (char ch : std::string(i.param.nome))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
