// Box-label validation on the test plant: a label read as the reading roads
// give it, booked or refused, on the shown station.
#include <gtest/gtest.h>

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

constexpr const char *kMensagem = "F_MensagemExpedicaoNovo";

// A 40-character label of the plant's layout: box, factory, product, net
// weight, decimals, production date (YYMMDD) and EAN.
std::string Etiqueta(const std::string &caixa, const std::string &fabrica = "001", const std::string &peso = "020500",
                     const std::string &decimais = "3", const std::string &data = "240131",
                     const std::string &ean = "4567895") {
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
  TF_ExpedicaoNovoDetalhe *Mostra() {
    TF_ExpedicaoNovoDetalhe *f = Estacao();
    f->Show();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    return f;
  }
  // The operator's messages recorded as "text (size)" instead of shown.
  void Registra(TF_ExpedicaoNovoDetalhe *f) {
    f->operador.mostra = [this](const std::string &t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
    f->operador.mostra_detalhes = [this](const std::string &t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ", d)");
    };
  }
  // The read as the reading roads make it; a silent abort counts as a refusal.
  bool Le(TF_ExpedicaoNovoDetalhe *f, const std::string &etiqueta) {
    f->CodBarra = etiqueta;
    f->EditCodBarra->Text = etiqueta;
    try {
      f->validaEtiquetaCaixa();
    } catch (const rtl::EAbort &) {
      return false;
    }
    return true;
  }
  std::string Linhas(const std::string &caixa = "00000000001") {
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
  TF_ExpedicaoNovoDetalhe *f = Mostra();
  clock.SetNow(rtl::EncodeDateTime(2024, 3, 1, 9, 30, 0));
  driver->OnForm(kMensagem, [](ui::Operator &op) {
    auto &m = dynamic_cast<TF_MensagemExpedicaoNovo &>(op.Window());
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

}  // namespace
