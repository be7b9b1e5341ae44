// The station's side windows and small commands, on the test plant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/graphics.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ConsultaEstoqueFisico.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheImpressora.h"
#include "shipping/U_ExpedicaoNovoDetalheItens.h"
#include "shipping/U_ExpedicaoNovoDetalheQtdePalletGancho.h"
#include "shipping/U_Expedidos.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::NovaCaixa;
using shipping::testing::NovoItem;
using shipping::testing::PlantaExpedicao;
using ui::Operator;

// The four cases cross the item's unit with a known or missing average. By weight, 100 kg at 25 kg
// a box leaves 4 boxes; by unit, 6 boxes at 12.5 kg leave 75 kg. With an average of 0 nothing is
// divided: the weight item reports 100 as its quantity and the unit item a weight of 0.
TEST(RestanteItem, UnitsCountWhatRemainsAndWeightItemsDivideByTheAverage) {
  struct Caso {
    const char* nome;
    double restante;
    const char* unidade;
    double media;
    double quantidade, peso;
  };
  for (const Caso& c :
       {Caso{"by weight, 25 kg boxes", 100, "P", 25, 4, 100}, Caso{"by weight, nothing booked", 100, "P", 0, 100, 100},
        Caso{"by unit", 6, "U", 12.5, 6, 75}, Caso{"by unit, nothing booked", 6, "U", 0, 6, 0}}) {
    SCOPED_TRACE(c.nome);
    const RestanteItem r = CalculaRestanteItem(c.restante, c.unidade, c.media);
    EXPECT_DOUBLE_EQ(r.quantidade, c.quantidade);
    EXPECT_DOUBLE_EQ(r.peso, c.peso);
  }
}

class JanelasLaterais : public PlantaExpedicao {
 protected:
  // The station on order 7001, item `item`.
  TF_ExpedicaoNovoDetalhe* NoItem(int item) {
    // The order is located before its item, since the items shown depend on the current order.
    // EXPECT is used instead of ASSERT because ASSERT can return only from a void function.
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    f->AbrePedidos();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
    EXPECT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item)));
    return f;
  }
  // Turns a result set into one string to compare: fields joined by "|", rows by "; ". It uses the
  // display text, so weights appear as on screen, such as "10,000". The set is left at its end.
  static std::string Linhas(data::DataSet& q, const std::vector<const char*>& campos) {
    std::string s;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string linha;
      for (const char* c : campos) linha += (linha.empty() ? "" : "|") + q.FieldByName(c).DisplayText();
      s += (s.empty() ? "" : "; ") + linha;
    }
    return s;
  }
};

// 150 kg ordered, 50 kg booked in two 25 kg boxes: 100 kg and 4 boxes remain;
// the box booked from a reception is blue.
TEST_F(JanelasLaterais, TheItemsWindowShowsTheBookingsAndWhatRemains) {
  // Product 101 has 150 ordered and 50 booked, and the second item has no booking at all, which is
  // the case without an average.
  Insere(NovoItem{.sequencial = 70016, .pedido = 7001, .produto = 101, .quantidade = 150, .peso = 50});
  Insere(NovoItem{.sequencial = 70017, .pedido = 7001, .produto = 111, .quantidade = 30});
  Lote(70016, 1, 101, 1, 25);
  Lote(70016, 2, 101, 1, 25);
  // Only the second box is tied to a reception, so the grid must draw one blue row and one black
  // row.
  Exec(
      "UPDATE morvo_ven.item_pedido_lote SET id_item_recepcao_produto = 9, numero_caixa = '00000000002' "
      "WHERE id_lote_entrada = 2");
  TF_ExpedicaoNovoDetalhe* f = NoItem(70016);
  ASSERT_TRUE(f->b_detalhe->Enabled());
  // The script is registered before the click because the window is modal: the click does not
  // return until the script has closed it.
  driver->OnForm("F_ExpedicaoNovoDetalheItens", [](Operator& op) {
    auto& w = dynamic_cast<TF_ExpedicaoNovoDetalheItens&>(op.Window());
    EXPECT_EQ(w.lblProduto->Caption(), "101 - Picanha resfriada");
    // (150 - 50) / 25 = 4 boxes. The average of 25 comes from 50 kg in 2 boxes.
    EXPECT_EQ(w.L_Quantidade_Restante->Caption(), "4");
    EXPECT_EQ(w.L_Peso_Restante->Caption(), "100,000");
    EXPECT_EQ(w.DBText_Peso->Caption(), "50,000");
    EXPECT_EQ(w.DBText_Media->Caption(), "25,000");
    EXPECT_EQ(w.DBText_Quantidade->Caption(), "2");
    // Newest booking first: the reception's box.
    EXPECT_EQ(w.DBGrid1->DrawCell(0, 2).text, "00000000002");
    EXPECT_EQ(w.DBGrid1->DrawCell(0, 2).font_color, ui::colors::Blue);
    EXPECT_EQ(w.DBGrid1->DrawCell(1, 2).font_color, ui::colors::Black);
    op.Click("B_Sair");
  });
  f->b_detalhe->Click();
  // No bookings (the command is off then): the boxes remaining are the
  // weight remaining.
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70017)));
  // No script is registered for the second click, so a window opening here would be unexpected.
  EXPECT_FALSE(f->b_detalhe->Enabled());
  f->b_detalhe->Click();
  driver->Finish();
  // Built directly, as the command is off for this item. With no average to divide by, the 30 kg
  // remaining also appear as 30 boxes.
  auto* w = ui::Create<TF_ExpedicaoNovoDetalheItens>(f);
  w->Q_Item_Pedido_Lote.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsInteger(70017);
  w->Q_Item_Pedido_Lote.Open();
  EXPECT_EQ(w->L_Quantidade_Restante->Caption(), "30");
  EXPECT_EQ(w->L_Peso_Restante->Caption(), "30,000");
  ui::Component::Free(w);
}

// A serial reader discards nulls while the window is open; its buffers are
// cleared (and nulls kept again) once it closes.
TEST_F(JanelasLaterais, TheItemsWindowKeepsASerialReaderQuiet) {
  // A pseudo-terminal pair plays the reader under the name COM8, so the port really opens and its
  // settings can be read back.
  io::testing::PtyPair leitor;
  leitor.MapAs("COM8");
  Exec("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8'");
  // The item needs a booking, or the command would be off and the window would not open.
  Lote(70011, 1, 101, 1, 20);
  TF_ExpedicaoNovoDetalhe* f = NoItem(70011);
  // Reopened so that the reader type just written to the table is the one the station reads.
  F_ExpedicaoNovo->Q_ParametroBalanca.Close();
  F_ExpedicaoNovo->Q_ParametroBalanca.Open();
  f->ComPortLeitor->Port = "COM8";
  f->ComPortLeitor->Open();
  ASSERT_TRUE(f->ComPortLeitor->Connected());
  ASSERT_TRUE(f->b_detalhe->Enabled());
  driver->OnForm("F_ExpedicaoNovoDetalheItens", [f](Operator& op) {
    // Checked from inside the modal window, the only moment when nulls are to be dropped. The
    // check after Finish sees the setting turned back.
    EXPECT_TRUE(f->ComPortLeitor->DiscardNull());
    op.Click("B_Sair");
  });
  f->b_detalhe->Click();
  driver->Finish();
  EXPECT_FALSE(f->ComPortLeitor->DiscardNull());
  f->ComPortLeitor->Close();
}

// Groups the bookings by the product's volume kind: lots 1 and 2 of product 101 and lot 3 of
// product 102 make 3 CAIXA, and lot 4 makes 1 PECA. Lot 5 lies on another load list, so the total
// is 4 and not 5.
TEST_F(JanelasLaterais, TheShippedCountGoesBySpeciesWithItsTotal) {
  Exec(R"(
    UPDATE morvo_ven.produto SET especie_volume = 'CAIXA' WHERE sequencial_produto IN (101, 102);
    UPDATE morvo_ven.produto SET especie_volume = 'PECA' WHERE sequencial_produto = 103;)");
  Lote(70011, 1, 101, 1, 20);
  Lote(70011, 2, 101, 1, 20);
  Lote(70012, 3, 102, 1, 10);
  Lote(70015, 4, 103, 1, 80);
  Lote(71011, 5, 101, 1, 20);  // the child load list's order
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  driver->OnForm("F_Expedidos", [](Operator& op) {
    auto& w = dynamic_cast<TF_Expedidos&>(op.Window());
    // The load list number reaches the window before it is shown.
    EXPECT_DOUBLE_EQ(w.vSequencialRomaneio, 700);
    EXPECT_EQ(Linhas(w.Q_Expedidos, {"ESPECIE_VOLUME", "QUANTIDADE"}), "CAIXA|3; PECA|1");
    EXPECT_EQ(w.lblTotal->Caption(), "4");
    op.Click("B_Sair");
  });
  f->SpeedButton1->Click();
  driver->Finish();
  // The global pointer must be empty once the window is freed, or later code could use a window
  // that is gone.
  EXPECT_EQ(F_Expedidos.get(), nullptr);
}

// Chooses a port, destroys both windows and opens the load list window again. The new window can
// know the choice only if it was kept outside the old one.
TEST_F(JanelasLaterais, ThePrinterChoiceSurvivesReopeningTheLoadListWindow) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  EXPECT_EQ(F_ExpedicaoNovo->porta_impressora, "LPT1");
  driver->OnForm("F_ExpedicaoNovoDetalheImpressora", [](Operator& op) {
    auto& w = dynamic_cast<TF_ExpedicaoNovoDetalheImpressora&>(op.Window());
    EXPECT_EQ(w.ComboBox1->Text(), "LPT1");
    op.Select("ComboBox1", 5);
    // The choice takes effect at once, while the printer window is still open.
    EXPECT_EQ(F_ExpedicaoNovo->porta_impressora, "COM1");
    op.Click("B_Sair");
  });
  f->b_impressora->Click();
  driver->Finish();
  // The station is freed before the load list window, whose queries it uses, and each global is
  // emptied so that the next opening starts afresh.
  ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
  F_ExpedicaoNovoDetalhe = nullptr;
  ui::Component::Free(F_ExpedicaoNovo.get());
  F_ExpedicaoNovo = nullptr;
  Janela();
  EXPECT_EQ(F_ExpedicaoNovo->porta_impressora, "COM1");
}

// The stock of product 101 in store 10 on the base date, around it: labels
// printed later, boxes that left before, cancelled, shipped, elsewhere.
TEST_F(JanelasLaterais, ThePhysicalStockCoversWhatWasInStockAtTheBaseDate) {
  // The plant's own lots are removed first, so only the boxes below can appear. The pallet has an
  // address in chamber 1, and a box on it takes both from there.
  Exec(R"(
    DELETE FROM morvo_pcp.lote_entrada;
    INSERT INTO morvo_mat.camara (id_camara, codigo_empresa, descricao) VALUES (1, 1, 'Câmara 1');
    INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, descricao, id_camara,
      codigo_almoxarifado) VALUES (5, 'A1', 'Rua A 01', 1, 10);
    INSERT INTO morvo_pcp.pallet (id_pallet, codigo_empresa, numero_pallet, peso, expedido, id_endereco_almoxarifado)
      VALUES (2, 1, 'P2', 0, 0, 5);)");
  NovaCaixa base;
  base.peso = 10;
  // Adds a 10 kg box of the given id, produced `dias` days from today, after `ajuste` has changed
  // the one property under test.
  auto caixa = [&](int id, int dias, auto ajuste) {
    NovaCaixa c = base;
    c.id = id;
    c.dias_producao = dias;
    ajuste(c);
    Insere(c);
  };
  auto nada = [](NovaCaixa&) {};
  caixa(11, -2, nada);  // no chamber, no address
  caixa(12, -2, nada);
  caixa(13, -3, nada);  // on the pallet at Rua A 01
  caixa(14, -3, nada);  // in chamber 1 without a pallet
  caixa(15, -3, [](NovaCaixa& c) { c.cancelado = 1; });
  caixa(16, -3, [](NovaCaixa& c) { c.expedido = 1; });
  caixa(17, -3, [](NovaCaixa& c) { c.almoxarifado = 11; });
  caixa(18, -3, [](NovaCaixa& c) { c.produto = 102; });
  caixa(19, -3, nada);  // its label printed tomorrow
  caixa(20, -3, nada);  // left yesterday
  caixa(21, -3, nada);  // booked tomorrow: still in stock today
  // Box 13 gets its place through the pallet, while box 14 has a chamber and a SIF number of its
  // own but no address. Box 19 is printed after the base date and must not count.
  Exec(R"(
    UPDATE morvo_pcp.lote_entrada SET id_pallet = 2 WHERE id_lote_entrada = 13;
    UPDATE morvo_pcp.lote_entrada SET id_camara = 1, codigo_sif = '1234' WHERE id_lote_entrada = 14;
    UPDATE morvo_pcp.lote_entrada SET data_impressa = current_date + 1 WHERE id_lote_entrada = 19;)");
  Lote(70011, 20, 101, 1, 10);
  Lote(70011, 21, 101, 1, 10);
  // Both boxes are booked, and only the booking's date differs. Box 20 had left by the base date
  // and drops out; box 21 leaves later and still counts.
  Exec(R"(
    UPDATE morvo_ven.item_pedido_lote SET data = current_date - 1 WHERE id_lote_entrada = 20;
    UPDATE morvo_ven.item_pedido_lote SET data = current_date + 1 WHERE id_lote_entrada = 21;)");
  // The dates come from the database, the same clock that dated the boxes, so the texts match even
  // if the test machine's date differs.
  const std::string hoje = Scalar("SELECT to_char(current_date, 'DD/MM/YYYY')");
  const std::string dia2 = Scalar("SELECT to_char(current_date - 2, 'DD/MM/YYYY')");
  const std::string dia3 = Scalar("SELECT to_char(current_date - 3, 'DD/MM/YYYY')");

  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // Zero means no product: the message appears, and the click ends in an abort before any window
  // is made.
  f->NumEdit3->SetValue(0);
  driver->ExpectMessage(ui::MsgDlgType::Information,
                        "Atenção! É necessário selecionar um produto para efetuar a consulta!");
  EXPECT_THROW(f->B_EstoqueFisico->Click(), rtl::EAbort);

  // A code no product has: no key, a conversion error; nothing is left open.
  f->NumEdit3->SetValue(999);
  EXPECT_THROW(f->B_EstoqueFisico->Click(), std::exception);

  f->NumEdit3->SetValue(101);
  driver->OnForm("F_ConsultaEstoqueFisico", [&](Operator& op) {
    auto& w = dynamic_cast<TF_ConsultaEstoqueFisico&>(op.Window());
    EXPECT_EQ(w.lblAlmoxarifado->Caption(), "10 - Câmara de expedição");
    EXPECT_EQ(w.lblProduto->Caption(), "101 - Picanha resfriada");
    EXPECT_EQ(w.lblDataBase->Caption(), hoje);
    // Five boxes in four lines: 14 in the chamber, 13 at the pallet's address, 21 without a place,
    // and 11 and 12 together as 2 boxes and 20 kg because place, date and SIF agree. Boxes 15 to
    // 20 are each left out for one reason.
    EXPECT_EQ(Linhas(w.Q_Estoque, {"CAMARA", "ENDERECO", "DATA_PRODUCAO", "SIF", "CX", "KG"}),
              "Câmara 1|NENHUM|" + dia3 + "|1234|1|10,000; Câmara 1|Rua A 01|" + dia3 + "||1|10,000; NENHUMA|NENHUM|" +
                  dia3 + "||1|10,000; NENHUMA|NENHUM|" + dia2 + "||2|20,000");
    op.Click("B_Sair");
  });
  f->B_EstoqueFisico->Click();
  driver->Finish();
}

// Each right shows its own field; no right, no editor.
TEST_F(JanelasLaterais, OnlyTheRightsAUserHoldsShowTheirFields) {
  struct Caso {
    int ganchos, pallets;
  };
  // All four combinations of the two rights run against the same load list.
  for (const Caso& c : {Caso{1, 1}, Caso{0, 1}, Caso{1, 0}, Caso{0, 0}}) {
    SCOPED_TRACE(std::to_string(c.ganchos) + " " + std::to_string(c.pallets));
    // The user's name is compared trimmed.
    Exec("UPDATE morvo_rh.funcionario SET username = ' MORVO_TESTE  ', permite_inf_qtde_ganchos_roman = " +
         std::to_string(c.ganchos) + ", permite_inf_qtde_pallet_roman = " + std::to_string(c.pallets) +
         " WHERE id_funcionario = 1");
    // Set back on each pass, so a field the user may not edit must still read 2 or 3 at the end.
    Exec("UPDATE morvo_ven.romaneio SET quantidade_gancho = 2, quantidade_pallet = 3 WHERE sequencial_romaneio = 700");
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    // Starting at -1 shows that the routine really writes both results, zeros included.
    int ganchos = -1, pallets = -1;
    f->PermissoesPalletGancho(ganchos, pallets);
    EXPECT_EQ(ganchos, c.ganchos);
    EXPECT_EQ(pallets, c.pallets);
    if (c.ganchos == 0 && c.pallets == 0) {
      // With neither right the refusal is expected in place of the editor, so no form script is
      // registered.
      driver->ExpectMessage(ui::MsgDlgType::Warning, "Usuário não tem permissão para executar essa operação!");
    } else {
      driver->OnForm("F_ExpedicaoNovoDetalheQtdePalletGancho", [&](Operator& op) {
        auto& w = dynamic_cast<TF_ExpedicaoNovoDetalheQtdePalletGancho&>(op.Window());
        EXPECT_EQ(w.pnlQtdeGanchos->Visible(), c.ganchos == 1);
        EXPECT_EQ(w.pnlQtdePallet->Visible(), c.pallets == 1);
        EXPECT_FALSE(w.B_Novo->Visible());
        // Only a visible field is typed into. Saving must then write the typed value and leave the
        // other column alone.
        if (c.ganchos == 1) op.Type("edtQtdeGanchos", "12");
        if (c.pallets == 1) op.Type("edtQtdePallet", "7");
        op.Click("B_Grava");
      });
    }
    f->btnPalletsGanchos->Click();
    driver->Finish();
    // With the hooks right only, for example, the row must read "12 3": the new hooks and the old
    // pallets.
    EXPECT_EQ(Scalar("SELECT quantidade_gancho || ' ' || quantidade_pallet FROM morvo_ven.romaneio "
                     "WHERE sequencial_romaneio = 700"),
              std::string(c.ganchos == 1 ? "12" : "2") + " " + (c.pallets == 1 ? "7" : "3"));
  }
  // No row for the user: no rights.
  Exec("DELETE FROM morvo_rh.funcionario WHERE id_funcionario = 1");
  // Again started at -1, so the sum is 0 only if the routine cleared them although the user has no
  // row.
  int ganchos = -1, pallets = -1;
  Estacao()->PermissoesPalletGancho(ganchos, pallets);
  EXPECT_EQ(ganchos + pallets, 0);
}

TEST_F(JanelasLaterais, TheCounterResetsToSixZerosAndTheSlaughterDateFollowsTheScaleMode) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // Both the count and its caption start away from zero, so the click must reset the two of them.
  f->contador_caixas = 37;
  f->txtContador->Caption = "000037";
  f->btnContador->Click();
  EXPECT_EQ(f->contador_caixas, 0);
  EXPECT_EQ(f->txtContador->Caption(), "000000");
  // Only the mode's state matters here, not the mode's set-up.
  f->rbEmbarqueBalanca->OnClick = f->rbEmbarqueLeitor->OnClick = nullptr;
  f->rbEmbarqueBalanca->Checked = true;
  f->AtualizaGravarDataAbate();
  EXPECT_TRUE(f->gravarDataabateLoteEntrada);
  // Choosing the reader mode releases the scale mode, as the two are alternatives, and the flag
  // must follow back to false.
  f->rbEmbarqueLeitor->Checked = true;
  f->AtualizaGravarDataAbate();
  EXPECT_FALSE(f->gravarDataabateLoteEntrada);
}

}  // namespace
