// The palletizing frame inside the detail window: prepared for the reception
// at every show, its buttons on F3, F8 and F7 while its panel shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/keys.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

class PaletizarDetalhe : public reception::testing::RecepcaoTest {};

TEST_F(PaletizarDetalhe, TheFrameIsPreparedAndItsKeysReachItsEnabledButtons) {
  Recepcao(5, "E", "L", "aberta");
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
      "sequencial_produto, quantidade, peso) VALUES (1, 5, 2, 1, 10)");
  NoDetalhe(0, false, [&](Operator& op, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) {
    TF_FramePaletizar& f = *d.F_FramePaletizar1;
    EXPECT_EQ(f.origem, "R");
    ASSERT_TRUE(f.Q_Pallet.Active());
    EXPECT_EQ(f.Q_Pallet.ParamByName("ID_RECEPCAO_PRODUTO").AsFloat(), 5);
    EXPECT_EQ(f.Q_Pallet.ParamByName("SEQUENCIAL_PRODUTO").AsFloat(), 2);
    EXPECT_FALSE(d.cbPaletizar->Checked());

    std::string cliques;
    f.btnEncerrarPallet->OnClick = [&](ui::Component*) { cliques += "encerra "; };
    f.btnEtiquetaPallet->OnClick = [&](ui::Component*) { cliques += "etiqueta "; };
    f.btnEnderecarPallet->OnClick = [&](ui::Component*) { cliques += "endereca "; };
    auto teclas = [&] {
      for (uint16_t k : {ui::VK_F8, ui::VK_F7}) op.Press(k);
      f.btnEncerrarPallet->Enabled = true;
      op.Press(ui::VK_F3);
    };
    // The panel hidden: the keys are the fields' own.
    op.Focus("DBMemo1");
    teclas();
    EXPECT_EQ(cliques, "");
    d.pnlPaletizar->Visible = true;
    f.btnEtiquetaPallet->Enabled = true;
    f.btnEnderecarPallet->Enabled = false;
    teclas();
    EXPECT_EQ(cliques, "etiqueta encerra ");
    // F3 refreshed the list: no pallet, so nothing to address or close.
    EXPECT_FALSE(f.btnEnderecarPallet->Enabled());
    EXPECT_FALSE(f.btnEncerrarPallet->Enabled());
    f.btnEnderecarPallet->Enabled = true;
    op.Press(ui::VK_F7);
    EXPECT_EQ(cliques, "etiqueta encerra endereca ");
  });
}

}  // namespace
