// The shipping station's lists, colours, shared routines and queries, on
// the test plant.
#include "shipping/U_ExpedicaoNovoDetalhe.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <functional>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/plsql_block.h"
#include "platform/io/serial_device.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/exceptions.h"
#include "shipping/SqlEstacao.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::NovaCaixa;
using shipping::testing::NovoItem;
using shipping::testing::NovoPedido;
using shipping::testing::NovoProduto;
using shipping::testing::PlantaExpedicao;

// ---- Pure rules -------------------------------------------------------------

TEST(CoresEstacao, OrdersAreColouredByTheFirstRuleThatHolds) {
  // The rows overlap on purpose, so the table pins the order of the rules and not only their
  // colours. The first two rows hold the same line and differ only in marcada, so selection wins
  // over the block. That blocked line would also meet the conditions that give Green and Blue
  // further down, yet it must come out Red.
  struct Caso {
    const char* nome;
    LinhaPedidoCor linha;
    bool marcada;
    ui::Color texto;
  };
  const Caso casos[] = {
      {"selected in the focused grid", {"B", "", 1, 0, 3}, true, ui::colors::White},
      {"blocked for shipping", {"B", "", 1, 0, 3}, false, ui::colors::Red},
      {"blocked for remittance", {"H", "B", 0, 0, 0}, false, ui::colors::Red},
      {"shipped without releases", {"H", "", 1, 0, 3}, false, ui::colors::Green},
      {"shipped with releases", {"H", "", 1, 2, 3}, false, ui::colors::Default},
      {"boxes booked", {"", "", 0, 0, 1}, false, ui::colors::Blue},
      {"nothing yet", {"", "", 0, 0, 0}, false, ui::colors::Black},
  };
  for (const Caso& c : casos) {
    // The trace adds the row's name to a failure; without it a wrong colour would not say which
    // rule broke, since the rows all share one assertion.
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(CorLinhaPedido(c.linha, c.marcada).texto, c.texto);
  }
}

TEST(CoresEstacao, ItemsAreColouredByTheFirstRuleThatHoldsAndComposedOnesOnInfoBackground) {
  // Text and background are decided apart. The last value of the line alone turns the background
  // to InfoBk, as in the first and last rows, whatever the text colour; a selected composed item
  // is therefore White on InfoBk. Maroon and Green differ only in the third value, 1 against 0, on
  // an otherwise equal line.
  struct Caso {
    const char* nome;
    LinhaItemCor linha;
    bool marcada;
    ui::Color texto, fundo;
  };
  const Caso casos[] = {
      {"selected in the focused grid", {true, 1, 1, 1, 1}, true, ui::colors::White, ui::colors::InfoBk},
      {"the order is blocked", {true, 1, 1, 1, 0}, false, ui::colors::Red, ui::colors::Default},
      {"shipped and released", {false, 1, 1, 1, 0}, false, ui::colors::Maroon, ui::colors::Default},
      {"shipped", {false, 1, 0, 1, 0}, false, ui::colors::Green, ui::colors::Default},
      {"boxes booked", {false, 0, 0, 2, 0}, false, ui::colors::Blue, ui::colors::Default},
      {"nothing yet, composed", {false, 0, 0, 0, 1}, false, ui::colors::Black, ui::colors::InfoBk},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const CorLinha cor = CorLinhaItem(c.linha, c.marcada);
    EXPECT_EQ(cor.texto, c.texto);
    EXPECT_EQ(cor.fundo, c.fundo);
  }
}

TEST(CoresEstacao, CompositionLinesAreColouredByTheFirstRuleThatHolds) {
  struct Caso {
    const char* nome;
    LinhaComposicaoCor linha;
    bool marcada;
    ui::Color texto;
  };
  // After the blocked flag come the ordered and the shipped quantity. With 4 ordered, 2 shipped is
  // Blue, while 4 and 5 are both Green, so the rule must compare with "at least" and not with
  // equality; otherwise a line shipped beyond its order would lose its Green.
  const Caso casos[] = {
      {"selected in the focused grid", {true, 4, 2}, true, ui::colors::White},
      {"the order is blocked", {true, 4, 2}, false, ui::colors::Red},
      {"partly shipped", {false, 4, 2}, false, ui::colors::Blue},
      {"fully shipped", {false, 4, 4}, false, ui::colors::Green},
      {"shipped beyond the order", {false, 4, 5}, false, ui::colors::Green},
      {"nothing shipped", {false, 4, 0}, false, ui::colors::Black},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(CorLinhaComposicao(c.linha, c.marcada).texto, c.texto);
  }
}

TEST(CoresEstacao, AUnitItemShowsTwoDecimalsAndAWeightItemThree) {
  // The unit name picks the number of decimals, and the separators are Brazilian: a point for
  // thousands and a comma for decimals. So 1234.5 becomes 1.234,50 for Und and 1.234,500 for Peso,
  // and a zero keeps its three decimals instead of turning blank.
  EXPECT_EQ(FormataQuantidade(1234.5, "Und"), "1.234,50");
  EXPECT_EQ(FormataQuantidade(1234.5, "Peso"), "1.234,500");
  EXPECT_EQ(FormataQuantidade(0, "Peso"), "0,000");
}

// ---- On the plant -----------------------------------------------------------

class EstacaoNaPlanta : public PlantaExpedicao {
 protected:
  // The loading order is set before AbrePedidos because the sort column is put into the query text
  // before the list opens; setting it afterwards would leave the open list in its old order.
  // Opening the list also makes its first order current, which already runs the station's checks
  // on that order.
  TF_ExpedicaoNovoDetalhe* Pedidos(int ordem) {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    f->ordem_carregamento_romaneio = ordem;
    f->AbrePedidos();
    return f;
  }
  // Joins one column of all rows with spaces, so that a test can compare contents and order in one
  // string. No rows give an empty string, which the tests use as "not found". Values that hold
  // spaces run together: "Alfa tendal Tendal 1" is two rows. The walk leaves the query at its end,
  // so a caller that needs a certain row must move there again.
  static std::string Lista(data::Query& q, const char* campo) {
    std::string s;
    for (q.First(); !q.Eof(); q.Next()) s += (s.empty() ? "" : " ") + q.FieldByName(campo).AsString();
    return s;
  }
  // Destroys the station so that the next call of Estacao starts from the settings then in the
  // database. Loops that change the configuration call it at the end of each round; otherwise a
  // later round would test what the first one had loaded. The raw pointer has to be taken before
  // the global one is cleared.
  void NovaEstacao() {
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
  // Reads the current row as text, which keeps an absent value apart from a zero: an order without
  // a return note reads as an empty string, a count of nothing as "0".
  std::string Valor(data::Query& q, const char* campo) { return q.FieldByName(campo).AsString(); }
  // The station with its scale on COM7 and its serial reader on COM8 open.
  TF_ExpedicaoNovoDetalhe* EstacaoComPortas(io::testing::PtyPair& balanca, io::testing::PtyPair& leitor) {
    // The names are mapped first because the station opens its ports by name, and COM7 and COM8
    // must already lead to the test lines when Open is called.
    balanca.MapAs("COM7");
    leitor.MapAs("COM8");
    Exec("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8'");
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    // An open query keeps the rows it has fetched, so the change to a serial reader only reaches
    // the station once this one is reopened.
    F_ExpedicaoNovo->Q_ParametroBalanca.Close();
    F_ExpedicaoNovo->Q_ParametroBalanca.Open();
    f->ComPortBalanca->Port = "COM7";
    f->ComPortBalanca->Open();
    f->ComPortLeitor->Port = "COM8";
    f->ComPortLeitor->Open();
    return f;
  }
};

TEST_F(EstacaoNaPlanta, OrdersFollowTheLoadingOrderAndLeaveOutReDeliveriesAndCancelledOnes) {
  // The first two cases differ only in ordem and give exactly reversed lists. The third keeps
  // ordem 0 and changes the place to M, which drops 7006 and leaves the sequence of the other
  // three as it was.
  struct Caso {
    int ordem;
    const char* local;
    const char* esperado;
  };
  for (const Caso& c :
       {Caso{0, "L", "7002 7001 7003 7006"}, Caso{1, "L", "7006 7003 7001 7002"}, Caso{0, "M", "7002 7001 7003"}}) {
    SCOPED_TRACE(std::to_string(c.ordem) + " " + c.local);
    // The place belongs to the load list and is read as the orders open, so it has to be written
    // before Pedidos runs.
    Exec(std::string("UPDATE morvo_ven.romaneio SET local_expedicao = '") + c.local +
         "' WHERE sequencial_romaneio = 700");
    TF_ExpedicaoNovoDetalhe* f = Pedidos(c.ordem);
    EXPECT_EQ(Lista(f->Q_Pedidos, "SEQUENCIAL_PEDIDO"), c.esperado);
    NovaEstacao();
  }
}

TEST_F(EstacaoNaPlanta, AnOrderCarriesItsCountsItsReturnNoteAndTheThirdPartyStore) {
  // The arguments of Lote are the order item, the box, the product, the quantity and the weight,
  // as the totals in the later tests show.
  Lote(70011, 1, 101, 1, 20.5);
  // One log row is a release and the other is not. LIBERADO must come out as 1, so the row with
  // liberacao 0 adds nothing to it.
  Exec(
      "INSERT INTO morvo_ven.item_pedido_log (id_item_pedido_log, sequencial_item_pedido, liberacao) "
      "VALUES (1, 70011, 1), (2, 70011, 0)");
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  EXPECT_EQ(Valor(f->Q_Pedidos, "TEM_ITEM_LOTE"), "1");
  EXPECT_EQ(Valor(f->Q_Pedidos, "LIBERADO"), "1");
  // A box booked on an item is not yet a shipped item: TEM_ITEM_LOTE is 1 for this order, while
  // both shipped counts stay at 0.
  EXPECT_EQ(Valor(f->Q_Pedidos, "EXPEDIDOS"), "0");
  EXPECT_EQ(Valor(f->Q_Pedidos, "ITENS_EXPEDIDO"), "0");
  EXPECT_EQ(Valor(f->Q_Pedidos, "QTDREG"), "4");
  EXPECT_EQ(Valor(f->Q_Pedidos, "SQ_NOTA_SAIDA_DEVOLUCAO"), "");
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7002)));
  EXPECT_EQ(Valor(f->Q_Pedidos, "SQ_NOTA_SAIDA_DEVOLUCAO"), "801");
  EXPECT_EQ(Valor(f->Q_Pedidos, "CODIGO_ALMOXARIFADO_TERCEIRO"), "30");
  EXPECT_EQ(Valor(f->Q_Pedidos, "ID_ENDERECO_ALMOX_TERCEIRO"), "3001");
  EXPECT_EQ(Valor(f->Q_Pedidos, "CLIENTE"), "São Jorge");
}

TEST_F(EstacaoNaPlanta, ItemColumnsBandUnitAndStandardWeightItemsAtZeroAndFloorWhatRemains) {
  // Item 70011 ordered 100, so 130 is 30 too many. What remains must then read 0 and not -30,
  // because the column is floored.
  Exec("UPDATE morvo_ven.item_pedido SET quantidade_peso = 130 WHERE sequencial_item_pedido = 70011");
  Exec(
      "UPDATE morvo_ven.item_pedido SET quantidade_expedido = 4, tipo_unidade_medida = 'P', quantidade_peso = 40 "
      "WHERE sequencial_item_pedido = 70012");
  Exec("UPDATE morvo_ven.item_pedido SET quantidade_expedido = 2 WHERE sequencial_item_pedido = 70013");
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  data::Query& i = f->Q_Itens;
  // The band is the range of quantities accepted for an item. For the weight item of 100 it is
  // 98.5 to 101.5, that is 1.5 either side; for the capote of 80 it is 78 to 82. The unit item and
  // the standard weight item have no slack, so both ends equal the ordered 5 and 10.
  struct Caso {
    int item;
    double minima, maxima;
    const char* pesado;
    double restante;
    const char* composicao;
    const char* capote;
  };
  const Caso casos[] = {
      {70011, 98.5, 101.5, "130", 0, "0", "0"},  // a weight item shipped beyond its order
      {70012, 10, 10, "40", 0, "0", "0"},        // a product that allows a standard weight
      {70013, 5, 5, "2", 3, "1", "0"},           // a unit item shipped by its composition
      {70014, 78, 82, "0", 80, "0", "1"},        // a capote: parts without composition shipping
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(i.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(c.item)));
    EXPECT_EQ(i.FieldByName("QUANTIDADE_MINIMA").AsFloat(), c.minima);
    EXPECT_EQ(i.FieldByName("QUANTIDADE_MAXIMA").AsFloat(), c.maxima);
    EXPECT_EQ(Valor(i, "PESADO"), c.pesado);
    EXPECT_EQ(i.FieldByName("RESTANTE").AsFloat(), c.restante);
    EXPECT_EQ(Valor(i, "COMPOSICAO"), c.composicao);
    EXPECT_EQ(Valor(i, "CAPOTE"), c.capote);
  }
  // The totals over every row, and the quantities formatted by the row's unit.
  EXPECT_EQ(i.FieldByName("QUANTIDADE_GERAL_UNIDADE").AsFloat(), 5);
  // The loop has left the list on its last item, and the total can still be read from there
  // because each row carries it. The 170 is the 130 of item 70011 and the 40 of item 70012; the
  // capote has nothing weighed yet.
  EXPECT_EQ(i.FieldByName("PESO_TOTAL_GERAL").AsFloat(), 170);
  ASSERT_TRUE(i.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
  EXPECT_EQ(i.FieldByName("QUANTIDADE_PEDIDO").DisplayText(), "5,00");
  ASSERT_TRUE(i.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011)));
  EXPECT_EQ(i.FieldByName("QUANTIDADE_PEDIDO").DisplayText(), "100,000");
}

TEST_F(EstacaoNaPlanta, TheEmbarkPlaceFiltersItemsOnlyWhenConfigured) {
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  // This count is taken with the filter off and is the base for the rest: order 7001 has five
  // items, four at place 1 and one, 70015, at place 2.
  EXPECT_EQ(f->Q_Itens.RecordCount(), 5);
  Exec("UPDATE morvo.config_morvo SET filtra_tipo_embarque_expedicao = 1");
  f->AbreItensPedido();  // reader mode, version 1: place 1
  EXPECT_EQ(f->Q_Itens.RecordCount(), 4);
  // Only the mode's state matters to the lists, not the mode's set-up.
  f->rbEmbarqueBalanca->OnClick = f->rbEmbarqueLeitor->OnClick = nullptr;
  // The mode decides which place is asked for, and AbreItensPedido reads it when it opens the
  // list. Each change of mode therefore needs its own call before the items are looked at.
  f->rbEmbarqueBalanca->Checked = true;
  f->AbreItensPedido();  // scale mode: place 2, the tendal line
  EXPECT_EQ(Lista(f->Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"), "70015");
  f->rbEmbarqueLeitor->Checked = true;
  // The filter setting is still on here, so getting all five items back shows that stock control
  // version 2 overrides it rather than choosing another place.
  F_ExpedicaoNovo->versao_controle_estoque = 2;
  f->AbreItensPedido();  // version 2: every place
  EXPECT_EQ(f->Q_Itens.RecordCount(), 5);
}

TEST_F(EstacaoNaPlanta, CompositionCountsSubstitutesAndSecondLevelPartsAndFloorsWhatRemains) {
  // Two kits ordered; lots booked for a part, for the product it substitutes
  // and for a second-level part.
  Lote(70013, 4, 111, 1, 2.1);
  // Product 114 is the substitute and its two units count for part 111: 1 + 2 = 3 shipped, 10 - 3
  // = 7 remaining, and 2.1 + 4.0 = 6.1 of weight. Product 113 sits one level below part 112 and
  // counts there, in pieces.
  Lote(70013, 90, 114, 2, 4.0);
  Lote(70013, 5, 113, 3, 4.2);
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
  EXPECT_TRUE(f->GB_Composicao->Visible);
  data::Query& c = f->Q_Composicao;
  ASSERT_TRUE(c.Active());
  ASSERT_TRUE(c.Locate("CODIGO_PRODUTO", rtl::Variant("111")));
  EXPECT_EQ(Valor(c, "QUANTIDADE_PEDIDO"), "10");  // 2 per kit, 5 kits
  EXPECT_EQ(Valor(c, "QUANTIDADE_EXPEDIDO"), "3");
  EXPECT_EQ(Valor(c, "QUANTIDADE_RESTANTE"), "7");
  EXPECT_EQ(Valor(c, "EXPEDIDO"), "0");
  EXPECT_EQ(c.FieldByName("TOTAL_PESO").AsFloat(), 6.1);
  ASSERT_TRUE(c.Locate("CODIGO_PRODUTO", rtl::Variant("112")));
  // The kit's fraldinha is two pieces: three pieces booked are 1.5 kits.
  EXPECT_EQ(Valor(c, "QTDE_PECAS_CAPOTE"), "2");
  EXPECT_EQ(c.FieldByName("QUANTIDADE_EXPEDIDO").AsFloat(), 1.5);
  EXPECT_EQ(Valor(c, "CAPOTE"), "1");
  // The displayed text has no decimals and rounds 1.5 up to 2, while the field keeps 1.5.
  // Calculations must use the field's value and never the text shown.
  EXPECT_EQ(c.FieldByName("QUANTIDADE_EXPEDIDO").DisplayText(), "2");

  // More than ordered: nothing remains, and the line is shipped.
  Lote(70013, 91, 111, 20, 40);
  // The lines were fetched before the last box was booked, so the query has to be read again. Part
  // 111 then has 3 + 20 = 23 against 10 ordered: the remainder stops at 0 and the line counts as
  // shipped.
  f->Q_Composicao.Close();
  f->Q_Composicao.Open();
  ASSERT_TRUE(c.Locate("CODIGO_PRODUTO", rtl::Variant("111")));
  EXPECT_EQ(Valor(c, "QUANTIDADE_RESTANTE"), "0");
  EXPECT_EQ(Valor(c, "EXPEDIDO"), "1");
  // The lines are listed unshipped first.
  EXPECT_EQ(Lista(c, "CODIGO_PRODUTO"), "112 111");
}

TEST_F(EstacaoNaPlanta, ACapoteListsItsCompositionWithoutShowingTheGroup) {
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  // Moving to an item is what opens or closes its composition. For a capote the query is open and
  // vComposicaoCapote is set while the group stays hidden, so code must not take the group's
  // visibility as a sign that there are no composition lines.
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70014)));
  EXPECT_FALSE(f->GB_Composicao->Visible);
  EXPECT_TRUE(f->vComposicaoCapote);
  EXPECT_EQ(Lista(f->Q_Composicao, "CODIGO_PRODUTO"), "121 122");
  // A plain item has no composition, and the query is closed rather than left with the capote's
  // two lines, which would otherwise seem to belong to this item.
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011)));
  EXPECT_FALSE(f->Q_Composicao.Active());
}

TEST_F(EstacaoNaPlanta, TheVehicleMatchesItsPlateAcrossSpacesAndHyphensOverMasterAndChild) {
  // One box is booked on each of the two load lists. Asking for either of them must give the same
  // load, 20.5 + 19.5 = 40, and the same room left, 12000 - 40 = 11960; counting only the list
  // asked for would give about half the load.
  Lote(70011, 1, 101, 1, 20.5);
  Lote(71011, 2, 101, 1, 19.5);
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  for (int romaneio : {700, 701}) {
    SCOPED_TRACE(romaneio);
    // A parameter takes effect when the query opens, so the query is closed, given its load list
    // and opened again in each round.
    f->Q_DadosVeiculo.Close();
    f->Q_DadosVeiculo.ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(romaneio);
    f->Q_DadosVeiculo.Open();
    ASSERT_EQ(f->Q_DadosVeiculo.RecordCount(), 1);
    EXPECT_EQ(f->Q_DadosVeiculo.FieldByName("CARREGADO_CARGA").AsFloat(), 40);
    EXPECT_EQ(f->Q_DadosVeiculo.FieldByName("RESTANTE_CARGA").AsFloat(), 11960);
    EXPECT_EQ(f->Q_DadosVeiculo.FieldByName("TARA_KG").AsFloat(), 9800);
    EXPECT_EQ(f->gbCapacidadeVeiculo->Caption(), "Placa abc-1d23");
    EXPECT_EQ(f->Q_DadosVeiculo.FieldByName("CAPACIDADE_CARGA").DisplayText(), "12.000,0");
  }
  // Without a vehicle of that plate there is nothing to show.
  Exec("UPDATE morvo_fro.equipamento SET numero_placa = 'ABC-1D24'");
  f->Q_DadosVeiculo.Close();
  // The parameter still holds 701 from the last round. Only the vehicle's plate has changed, by
  // one digit, so the empty result comes from the plate comparison: it forgives spaces and hyphens
  // but not a different character.
  f->Q_DadosVeiculo.Open();
  EXPECT_TRUE(f->Q_DadosVeiculo.IsEmpty());
}

TEST_F(EstacaoNaPlanta, TheLoadListTotalsCountLotsAndGrossWeightOnlyWhenAsked) {
  Lote(70011, 1, 101, 1, 20.5);
  Lote(70011, 2, 101, 1, 19.5);
  Lote(70012, 3, 102, 3, 30);
  // With this setting a lot of product 102 counts by its quantity, so the box booked with 3 adds 3
  // to the total. The number of labels is not affected and stays at one for each lot.
  Exec("UPDATE morvo_ven.produto SET apuracao_quantidade_expedida = 1 WHERE sequencial_produto = 102");
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  f->AtualizaTotalizacaoRomaneio();
  // The reference stays good through the later calls, because AtualizaTotalizacaoRomaneio refills
  // this same query and the fields are looked up again at each check.
  data::Query& t = f->Q_Totalizacao_Romaneio;
  // Net weight is 20.5 + 19.5 + 30 = 70. Gross adds the packing of each box, 1.0 + 1.0 + 0.5,
  // which gives 72.5.
  EXPECT_EQ(t.FieldByName("PESO_LIQUIDO_TOTAL_ROMANEIO").AsFloat(), 70);
  EXPECT_EQ(t.FieldByName("QUANTIDADE_TOTAL_ROMANEIO").AsFloat(), 5);  // 1 + 1 + the lot's 3
  EXPECT_EQ(t.FieldByName("QUANTIDADE_ETIQUETA").AsFloat(), 3);
  // Each box of 101 weighs 1.0 of packing, the costela box 0.5.
  EXPECT_EQ(t.FieldByName("PESO_BRUTO_TOTAL_ROMANEIO").AsFloat(), 72.5);
  Exec("UPDATE morvo_ven.parametros SET imprime_peso_bruto_romaneio = 0");
  // The totals take the gross weight setting from this open query, so it must be read again before
  // they are recomputed. With the setting off the gross weight is 0, while the net weight is
  // unaffected.
  F_ExpedicaoNovo->Q_Parametros.Close();
  F_ExpedicaoNovo->Q_Parametros.Open();
  f->AtualizaTotalizacaoRomaneio();
  EXPECT_EQ(t.FieldByName("PESO_BRUTO_TOTAL_ROMANEIO").AsFloat(), 0);
  EXPECT_EQ(t.FieldByName("PESO_LIQUIDO_TOTAL_ROMANEIO").DisplayText(), "70,000");
}

// The earliest production or validity date of product 101 among the boxes
// that qualify.
class Fifo : public EstacaoNaPlanta {
 protected:
  // Answers with the age in days, as text, of the oldest box that qualifies: "5" means produced
  // five days ago. The answer "no row" stands apart from "0", which would be a box produced today.
  // A campaign of 0 asks without a campaign.
  std::string MenorProducao(int campanha, int devolucao = 0) {
    data::Query& q = Estacao()->Q_MenorDataProducao;
    q.Close();
    q.ParamByName("codigo_produto").SetAsString("101");
    q.ParamByName("codigo_empresa").SetAsInteger(1);
    q.ParamByName("incluir_devolucao_peps").SetAsInteger(devolucao);
    // The parameter is set to null explicitly, so these lookups run without a date criterion and a
    // value from an earlier call cannot linger.
    q.ParamByName("data_criterio").Clear();
    q.ParamByName("id_campanha_fifo").SetAsInteger(campanha);
    q.Open();
    // The subtraction is left to the server so that both dates follow its calendar. Two dates
    // subtracted in PostgreSQL give a whole number of days.
    return q.IsEmpty() ? "no row"
                       : Scalar("SELECT current_date::pg_catalog.date - " + Dia(q.FieldByName("MENOR_DATA_PRODUCAO")));
  }
  // Counts forward where MenorProducao counts back: it gives the days left until the earliest
  // validity date. For the three test boxes the two answers add up to 30, as in 5 and 25, 3 and
  // 27, or 1 and 29, which tells which box was chosen.
  std::string MenorValidade(int devolucao = 0) {
    data::Query& q = Estacao()->Q_MenorDataValidade;
    q.Close();
    q.ParamByName("codigo_produto").SetAsString("101");
    q.ParamByName("codigo_empresa").SetAsInteger(1);
    q.ParamByName("incluir_devolucao_peps").SetAsInteger(devolucao);
    q.Open();
    return q.IsEmpty()
               ? "no row"
               : Scalar("SELECT " + Dia(q.FieldByName("MENOR_DATA_VALIDADE")) + " - current_date::pg_catalog.date");
  }
  // Writes the date in year-month-day order, which the server reads alike under any date style.
  // The type is named with its schema so that a date type from another schema on the search path
  // cannot be taken, as that could change what the subtraction returns.
  static std::string Dia(const data::Field& f) {
    return "'" + rtl::FormatDateTime("yyyy-mm-dd", f.AsDateTime()) + "'::pg_catalog.date";
  }
  // Creates a campaign for company 1 with the given boxes. The campaign row goes in before the box
  // rows that refer to it by id.
  void Campanha(int id, std::vector<int> caixas) {
    Exec("INSERT INTO morvo_pcp.campanha_fifo (id_campanha_fifo, codigo_empresa, descricao) VALUES (" +
         std::to_string(id) + ", 1, 'Campanha')");
    for (int c : caixas)
      Exec("INSERT INTO morvo_pcp.campanha_fifo_lote VALUES (" + std::to_string(id) + ", " + std::to_string(c) + ")");
  }
};

TEST_F(Fifo, TheLatestBlockingRowDecidesAndNothingQualifyingGivesNoRow) {
  // Boxes 1, 2 and 3 of product 101 were printed 5, 3 and 1 days ago.
  EXPECT_EQ(MenorProducao(0), "5");
  EXPECT_EQ(MenorValidade(), "25");
  // The arguments are the box, whether it is blocked, and the day of the entry relative to today.
  // The three calls build a history for box 1, and after each one the answer must follow the most
  // recent entry: blocked gives box 2, released gives box 1 again.
  Bloqueio(1, 1, -10);
  EXPECT_EQ(MenorProducao(0), "3") << "box 1 is blocked";
  EXPECT_EQ(MenorValidade(), "27");
  Bloqueio(1, 0, -5);
  EXPECT_EQ(MenorProducao(0), "5") << "box 1 was released after its block";
  Bloqueio(1, 1, -1);
  EXPECT_EQ(MenorProducao(0), "3") << "and blocked again";
  // Shipped, cancelled, booked and expired boxes never count.
  Exec("UPDATE morvo_pcp.lote_entrada SET expedido = 1 WHERE id_lote_entrada = 2");
  Exec("UPDATE morvo_pcp.lote_entrada SET data_validade = current_date - 1 WHERE id_lote_entrada = 3");
  // Box 1 is still blocked by its last entry, box 2 is shipped and box 3 expired yesterday. With
  // no box left the query must give no row at all, not a row with a null date, which a caller
  // would then try to use as a date.
  EXPECT_EQ(MenorProducao(0), "no row");
  EXPECT_EQ(MenorValidade(), "no row");
}

TEST_F(Fifo, ReturnedBoxesCountOnlyWhenTheParameterSaysSo) {
  // A box counts as returned once it carries the id of a return item. Box 1 is the oldest, so
  // leaving it out moves the answer to box 2, and the flag brings it back, for production and
  // validity alike.
  Exec("UPDATE morvo_pcp.lote_entrada SET id_item_lote_devolucao = 1 WHERE id_lote_entrada = 1");
  EXPECT_EQ(MenorProducao(0, 0), "3");
  EXPECT_EQ(MenorProducao(0, 1), "5");
  EXPECT_EQ(MenorValidade(0), "27");
  EXPECT_EQ(MenorValidade(1), "25");
}

TEST_F(Fifo, TheCampaignListDecidesWhichBoxesCount) {
  Campanha(5, {2});
  // With its campaign only the campaign's boxes count; without it, and for
  // the validity date always, the boxes of campaigns in force are left out.
  EXPECT_EQ(MenorProducao(5), "3");
  // The lookup with a campaign leaves the campaign's boxes in this table under key 97. The check
  // is made straight after that lookup, before the later one for campaign 6.
  EXPECT_EQ(Scalar("SELECT string_agg(numero::text, ',') FROM morvo.clausula_in WHERE chave = 97"), "2");
  // Box 2 is now reserved by campaign 5, but box 1 is older and free, so the answer is the same as
  // before the campaign existed.
  EXPECT_EQ(MenorProducao(0), "5");
  EXPECT_EQ(MenorValidade(), "25");
  Campanha(6, {1});
  // Campaign 6 takes box 1 as well. Inside the campaign that box is the answer, while outside it
  // only box 3 is left, which is why the next lookups give 1 day of age and 29 days of validity.
  EXPECT_EQ(MenorProducao(6), "5");
  EXPECT_EQ(MenorProducao(0), "1");
  EXPECT_EQ(MenorValidade(), "29");
  // A campaign whose boxes are all gone gives no row.
  Exec("UPDATE morvo_pcp.lote_entrada SET cancelado = 1 WHERE id_lote_entrada = 2");
  EXPECT_EQ(MenorProducao(5), "no row");
}

TEST_F(EstacaoNaPlanta, ACategoryThatNeedsACompanyCustomerRefusesTheOrderAndClosesItsItems) {
  // Loading position 0 puts this order at the head of the list, so it is the current one as soon
  // as the list opens. Its category is the one for which CategoriaGeraConsistencia answers true.
  Insere(NovoPedido{.sequencial = 7010, .ordem = 0, .categoria = 2});
  Insere(NovoItem{.sequencial = 70101, .pedido = 7010});
  // The message has to be announced before the list is opened, because the refusal is shown while
  // the first order becomes current, inside Pedidos.
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "A categoria do pedido está marcada para gerar as consistências de entrada e não existe "
                        "empresa \r\ncadastrada para o cliente do pedido. \r\nO pedido P-7010 não será expedido.");
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  EXPECT_EQ(f->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 7010);
  // The items are closed and both mode switches disabled, so nothing of the refused order can be
  // read or weighed. The switches must be given back on the next accepted order, or one refusal
  // would block the whole list.
  EXPECT_FALSE(f->Q_Itens.Active());
  EXPECT_FALSE(f->rbEmbarqueLeitor->Enabled);
  EXPECT_FALSE(f->rbEmbarqueBalanca->Enabled);
  // The next order lists its items and gives the modes back.
  f->Q_Pedidos.Next();
  EXPECT_TRUE(f->Q_Itens.Active());
  EXPECT_TRUE(f->rbEmbarqueLeitor->Enabled);
  EXPECT_TRUE(f->rbEmbarqueBalanca->Enabled);
  driver->Finish();

  // A customer whose CNPJ (in any punctuation) is a company's ships.
  Exec("UPDATE morvo_ven.pedido SET codigo_cliente = 1003 WHERE sequencial_pedido = 7010");
  // Reopening makes the same order current again, this time with a customer that matches a
  // company, so its items open and no further message is expected.
  f->Q_Pedidos.Close();
  f->Q_Pedidos.Open();
  EXPECT_TRUE(f->Q_Itens.Active());
  EXPECT_TRUE(f->ExisteEmpresaCNPJ("12345678000190"));
  EXPECT_FALSE(f->ExisteEmpresaCNPJ(""));
}

TEST_F(EstacaoNaPlanta, ManualShippingFollowsTheUsersRightOnEveryOpenOrder) {
  struct Caso {
    const char* nome;
    const char* update;
    bool habilitado;
  };
  const Caso casos[] = {
      {"allowed", "UPDATE morvo_rh.funcionario SET permite_expedicao_manual = 1", true},
      {"not allowed", "UPDATE morvo_rh.funcionario SET permite_expedicao_manual = 0", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The right is written before the station is built, so that each round starts from it.
    Exec(c.update);
    TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
    // Moving through the list sets the button again for each order. The walk covers orders that
    // are not open as well, where the button must stay disabled even for a user who has the right.
    for (f->Q_Pedidos.First(); !f->Q_Pedidos.Eof(); f->Q_Pedidos.Next()) {
      SCOPED_TRACE(f->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsString());
      const bool aberto = f->Q_Pedidos.FieldByName("SITUACAO").AsString() == "A";
      EXPECT_EQ(f->B_Manual->Enabled(), aberto && c.habilitado);
    }
    NovaEstacao();
  }
  // A user without an employee row leaves the button as it was.
  Exec("DELETE FROM morvo_rh.funcionario");
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // The answer has three values: 1 and 0 come from the employee's row, and -1 says that there is
  // none. A caller that tests only for "not zero" would take a missing row as permission. The
  // station is new here, so the button left as it was is a disabled one.
  EXPECT_EQ(f->PermissaoExpedicaoManual(), -1);
  f->AbrePedidos();
  EXPECT_FALSE(f->B_Manual->Enabled());
}

TEST_F(EstacaoNaPlanta, AnOrderNotOpenLeavesReadingAndClosingDisabledAndBillingFollowsTheShippedItems) {
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  // Both are set before the Locate because the buttons are decided as an order becomes current;
  // set afterwards, they would have no effect until the next move.
  f->V_ENCERRAR_ITEM_EXPEDICAO = 1;
  f->panel_liberarfaturamento->Visible = true;
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7003)));
  // The controls are of different classes, so the list names their common base type, through which
  // Enabled and Name can be read for each of them.
  for (ui::Control* c : std::initializer_list<ui::Control*>{f->AdrockGroupBox1, f->cbLeituraDePallets, f->B_Confirma,
                                                            f->EditCodBarra, f->B_Encerra, f->B_Manual})
    EXPECT_FALSE(c->Enabled) << c->Name();
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7002)));
  EXPECT_TRUE(f->AdrockGroupBox1->Enabled);
  EXPECT_TRUE(f->B_Confirma->Enabled) << "reader mode";
  EXPECT_TRUE(f->B_Encerra->Enabled);
  // Billing may be released only between two states: once the order's items are all shipped, and
  // before the order itself is marked as shipped. Here the first condition fails; the last check
  // of this test covers the second.
  EXPECT_FALSE(f->b_liberar_faturamento->Enabled);
  // Every item shipped but the order not marked: billing may be released.
  Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_pedido = 7002");
  // The order's shipped figures come from the row already fetched, so the list is reopened and the
  // order located again to have the button decided on the new values.
  f->Q_Pedidos.Close();
  f->Q_Pedidos.Open();
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7002)));
  EXPECT_TRUE(f->b_liberar_faturamento->Enabled);
  Exec("UPDATE morvo_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 7002");
  f->Q_Pedidos.Close();
  f->Q_Pedidos.Open();
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7002)));
  EXPECT_FALSE(f->b_liberar_faturamento->Enabled);
}

TEST_F(EstacaoNaPlanta, TheItemSearchFindsAPlainItemByCodeOrAPartOfTheCurrentComposedItem) {
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  data::Query& l = f->Q_Localiza;
  // The search depends on more than its two parameters: it also follows the item that is current
  // in Q_Itens. That is why the tests move to an item before they call this helper.
  auto busca = [&](const char* codigo) {
    l.Close();
    l.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(7001);
    l.ParamByName("CODIGO_PRODUTO").SetAsString(codigo);
    l.Open();
    return Lista(l, "SEQUENCIAL_ITEM_PEDIDO");
  };
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011)));
  EXPECT_EQ(busca("101"), "70011");
  EXPECT_EQ(busca("110"), "") << "a composed product ships by its parts";
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
  EXPECT_EQ(busca("111"), "70013");
  // Product 121 is a part of the capote in the same order, not of the kit that is current now. The
  // search must not reach into the composition of another item.
  EXPECT_EQ(busca("121"), "");
  // A unit item counts its booked lots, or their quantities.
  Lote(70013, 4, 111, 2, 2.1);
  EXPECT_EQ(busca("111"), "70013");
  // The lot was booked with a quantity of 2 but counts as 1, since this product counts lots. With
  // the setting changed below, the same lot counts as 2. Lista has run to the end of the query,
  // and with a single row its fields can still be read.
  EXPECT_EQ(Valor(l, "PESADO"), "1");
  Exec("UPDATE morvo_ven.produto SET apuracao_quantidade_expedida = 1 WHERE sequencial_produto = 110");
  busca("111");
  EXPECT_EQ(Valor(l, "PESADO"), "2");
}

TEST_F(EstacaoNaPlanta, ABoxSelectsThePartOfTheItemItBelongsToOneLevelDown) {
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
  // The list is first put on another part, so that finding 112 afterwards proves the call moved
  // it. The box holds product 113, which is not listed itself; the search has to go one level down
  // to find that it belongs to 112.
  ASSERT_TRUE(f->Q_Composicao.Locate("CODIGO_PRODUTO", rtl::Variant("111")));
  f->LocalizaComposicaoCaixa("00000000005");  // a fraldinha piece: part 112
  EXPECT_EQ(Valor(f->Q_Composicao, "CODIGO_PRODUTO"), "112");
  f->LocalizaComposicaoCaixa("99999999999");  // no such box: the line stays
  EXPECT_EQ(Valor(f->Q_Composicao, "CODIGO_PRODUTO"), "112");
}

TEST_F(EstacaoNaPlanta, TheTransactionEndsOnlyWhenOneIsOpen) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  data::Database& base = Database1();
  struct Caso {
    bool sucesso;
    const char* linhas;
  };
  for (const Caso& c : {Caso{true, "1"}, Caso{false, "0"}}) {
    SCOPED_TRACE(c.sucesso);
    // The log is emptied in each round, because the first case commits its row and that row would
    // be counted in the second.
    Exec("DELETE FROM morvo_ven.item_pedido_log");
    base.StartTransaction();
    f->GravaLogItemPedido("(LIBERACAO) teste", "MORVO_TESTE", 1, 70011);
    // Success commits and failure rolls back, and the transaction is closed in both cases. The
    // flag gravou tells the rest of the station which of the two happened.
    f->FinalizaTransacao(c.sucesso);
    EXPECT_EQ(f->gravou, c.sucesso);
    EXPECT_FALSE(base.InTransaction());
    // Filtering on the text, the user and the release mark also checks that GravaLogItemPedido
    // puts each argument into its own column; values stored in the wrong places would count as 0.
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_log WHERE liberacao = 1 AND username = 'MORVO_TESTE' "
                     "AND descricao = '(LIBERACAO) teste'"),
              c.linhas);
  }
  // Without a transaction only the flag moves.
  f->FinalizaTransacao(true);
  EXPECT_TRUE(f->gravou);
  f->vExpedidoPesandoCapoteSemEtiqueta = true;
  // The flag is set by hand to show that a failure clears it even when there is no transaction to
  // roll back, so the next reading does not start with the mark of a failed one.
  f->v_expediu_quarteio = true;
  f->FinalizaTransacao(false);
  EXPECT_FALSE(f->gravou);
  EXPECT_FALSE(f->v_expediu_quarteio);
  EXPECT_FALSE(base.InTransaction());
}

TEST_F(EstacaoNaPlanta, AConnectionKilledInsideARecordingLeavesNoneOfItBehind) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  data::Database& base = Database1();
  base.StartTransaction();
  f->GravaLogItemPedido("(ENCERRAMENTO) um", "MORVO_TESTE", 0, 70011);
  f->GravaLogItemPedido("(ENCERRAMENTO) dois", "MORVO_TESTE", 0, 70012);
  // Ends the server process behind the station's connection after two log rows were written but
  // not committed. The server discards the work of a process that ends this way, so neither row
  // may remain.
  Exec("SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(handle.get())) + ")");
  // The commit can no longer reach the server, and that must surface as an exception. Returning
  // normally would let the station go on as if the rows had been recorded.
  EXPECT_ANY_THROW(f->FinalizaTransacao(true));
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_log"), "0");
}

TEST_F(EstacaoNaPlanta, MarkingAnItemShippedRecomputesItAndKeepsItCurrent) {
  Lote(70012, 3, 102, 4, 41);
  TF_ExpedicaoNovoDetalhe* f = Pedidos(0);
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  // The call updates the item and refreshes the list, which would normally lose the position.
  // Staying on 70012 matters because the steps that follow a shipping work on the current item.
  // The total of 4 is the quantity of the booked lot.
  f->MarcaItemExpedido(70012);
  EXPECT_EQ(Valor(f->Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"), "70012");
  EXPECT_EQ(Valor(f->Q_Itens, "EXPEDIDO"), "1");
  EXPECT_EQ(Valor(f->Q_Itens, "QUANTIDADE_TOTAL"), "4");
  EXPECT_EQ(Scalar("SELECT expedido FROM morvo_ven.item_pedido WHERE sequencial_item_pedido = 70012"), "1");
}

TEST_F(EstacaoNaPlanta, TheSmallLookUpsAnswerWhatTheirRowsSay) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  EXPECT_TRUE(f->verifica_habilitado_ue());
  Exec("UPDATE morvo_pec.parametros SET habilitado_ue = 0");
  EXPECT_FALSE(f->verifica_habilitado_ue());
  // A missing parameter row counts as not enabled, the same answer as a row that holds 0.
  Exec("DELETE FROM morvo_pec.parametros");
  EXPECT_FALSE(f->verifica_habilitado_ue());

  Exec("INSERT INTO morvo_pec.desclassificacao_destino_abate VALUES (12, 3, 'Lote sem rastreabilidade UE')");
  std::string texto = "antes";
  f->DesclassificacaoDestinoAbate(12, 3, texto);
  EXPECT_EQ(texto, "Lote sem rastreabilidade UE");
  // The two lookups treat a missing row differently. This one clears the text it was given,
  // whereas DataProducaoLoteEntrada leaves it untouched, so its caller must set the text
  // beforehand or an old date stays in place.
  f->DesclassificacaoDestinoAbate(12, 4, texto);
  EXPECT_EQ(texto, "");

  texto = "antes";
  f->DataProducaoLoteEntrada(999, texto);
  EXPECT_EQ(texto, "antes");
  f->DataProducaoLoteEntrada(1, texto);
  EXPECT_EQ(texto, rtl::DateToStr(rtl::Date() - 5));

  EXPECT_TRUE(f->ExisteParametro(f->Q_Localiza, "sequencial_item_pedido"));
  // The name has to match as a whole: SEQUENCIAL is only the beginning of an existing parameter
  // and must not be found.
  EXPECT_FALSE(f->ExisteParametro(f->Q_Localiza, "SEQUENCIAL"));
  EXPECT_FALSE(f->ExisteParametro(f->Q_Verifica, "X")) << "a query without parameters";

  EXPECT_TRUE(f->CategoriaGeraConsistencia(2));
  EXPECT_FALSE(f->CategoriaGeraConsistencia(1));
  EXPECT_FALSE(f->CategoriaGeraConsistencia(99));
}

TEST_F(EstacaoNaPlanta, TheLayoutQueryStaysOpenWithTheValuesItWasGiven) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // The second argument is the length of the barcode. For 40 characters the box number starts at
  // position 1 and takes 11 digits, the width of the box numbers used in these tests.
  f->LocalizaParametros("NUMERO_CAIXA", 40);
  data::Query& q = f->Q_ParametoCodigoBarras;
  ASSERT_TRUE(q.Active());
  EXPECT_EQ(Valor(q, "POSICAO"), "1");
  EXPECT_EQ(Valor(q, "QTD_DIGITOS"), "11");
  // Other code reads these parameters after the call, so they have to keep the values of the last
  // lookup even when it found nothing, as the last case checks.
  EXPECT_EQ(q.ParamByName("campo_chave").AsString(), "40");
  EXPECT_EQ(q.ParamByName("coluna_relacionada").AsString(), "NUMERO_CAIXA");
  f->LocalizaParametros("", 40);
  EXPECT_EQ(q.RecordCount(), 7) << "every field of the layout";
  EXPECT_EQ(q.ParamByName("coluna_relacionada").AsString(), "");
  f->LocalizaParametros("NUMERO_CAIXA", 38);
  // Active alone does not mean that a layout was found. The query is open and empty for an unknown
  // length, so callers must test for rows.
  EXPECT_TRUE(q.Active());
  EXPECT_TRUE(q.IsEmpty()) << "no layout for that length";
  EXPECT_EQ(q.ParamByName("campo_chave").AsString(), "38");
}

TEST_F(EstacaoNaPlanta, ScalesAreListedDefaultFirstWithTheirPortsNumberedInByteOrder) {
  Exec(
      "INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, "
      "descricao_balanca, padrao, porta) VALUES (3, 1, 1, 'Balança do tendal', 0, 'COM10'), "
      "(4, 1, 1, 'Balança da doca 2', 0, 'COM3')");
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  f->AbreBalancas();
  data::Query& q = f->qryBalanca;
  std::string s;
  for (q.First(); !q.Eof(); q.Next()) s += Valor(q, "PORTA") + "=" + Valor(q, "INDICE") + " ";
  EXPECT_EQ(s, "COM3=2 127.0.0.1:4001=0 COM10=1 COM3=2 ");
}

TEST_F(EstacaoNaPlanta, TheUsersTendalLinesAreTheActiveOnesAndTheFirstIsChosen) {
  Exec(
      "INSERT INTO morvo_pcp.linha_producao (id_linha_producao, descricao, codigo_empresa, codigo_fabrica, "
      "tipo_processo, ativo) VALUES (4, 'Alfa tendal', 1, '004', 'T', 1), (5, 'Tendal de outro', 1, '005', 'T', 1)");
  Exec("INSERT INTO morvo_pcp.usuario_linha_producao VALUES ('MORVO_TESTE', 4), ('MORVO_TESTE2', 5)");
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  f->AbreLinhasProducao();
  EXPECT_EQ(Lista(f->Q_LinhaProducao, "DESCRICAO"), "Alfa tendal Tendal 1");
  EXPECT_EQ(Lista(f->Q_LinhaPadrao, "ID_LINHA_PRODUCAO"), "1 2 4");
  EXPECT_EQ(f->DBLookupLinhaProducao->KeyValue().AsInteger(), 1);
}

TEST_F(EstacaoNaPlanta, ARefusalTakesTheStepsItsFlagsAsk) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // The weight file is named here because the refusal turns the switch off only when there is one;
  // the last part of this test covers the case without it.
  F_ExpedicaoNovo->arquivo_balanca = "c:\\balanca\\peso.txt";
  std::vector<std::string> passos;
  // Both handlers write to the same list, so the order is checked too: the message comes first and
  // the switch goes off after it.
  f->b_Liga->OnOff = [&](ui::Component*) { passos.push_back("desliga"); };
  f->b_Liga->StateOn = true;
  f->b_Liga->Enabled = true;
  f->CodBarra = "00000000001";
  f->EditCodBarra->Text = "00000000001";
  // An open transaction with a row in it lets the test see that a refusal rolls back what the
  // reading had already written.
  Database1().StartTransaction();
  f->GravaLogItemPedido("(ESTORNO) teste", "MORVO_TESTE", 0, 70011);
  Recusa r;
  r.mensagem = [&] { passos.push_back("mensagem"); };
  // A default Recusa asks for all its steps and ends by throwing EAbort, which stops the reading
  // without another message. The checks that follow show that the other steps were done before the
  // throw.
  EXPECT_THROW(f->RecusaLeitura(r), rtl::EAbort);
  EXPECT_EQ(passos, (std::vector<std::string>{"mensagem", "desliga"}));
  EXPECT_FALSE(f->b_Liga->StateOn);
  EXPECT_FALSE(f->b_Liga->Enabled);
  EXPECT_FALSE(f->gravou);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_log"), "0");
  EXPECT_EQ(f->CodBarra, "");
  EXPECT_EQ(f->EditCodBarra->Text(), "");

  // Each step off: nothing but the message, and no abort.
  passos.clear();
  f->b_Liga->Enabled = true;
  f->CodBarra = "X";
  // The message is given first and the four steps are switched off after it. The values go by
  // position, so a new field placed among them would silently change what this refusal does.
  Recusa so_mensagem{[&] { passos.push_back("mensagem"); }, false, false, false, false};
  EXPECT_NO_THROW(f->RecusaLeitura(so_mensagem));
  EXPECT_EQ(passos, (std::vector<std::string>{"mensagem"}));
  EXPECT_TRUE(f->b_Liga->Enabled);
  EXPECT_EQ(f->CodBarra, "X");

  // Without a weight file the switch is left alone.
  F_ExpedicaoNovo->arquivo_balanca.clear();
  f->b_Liga->StateOn = true;
  // This refusal carries no message. It must be accepted and still abort, so the message is
  // optional.
  EXPECT_THROW(f->RecusaLeitura(Recusa{}), rtl::EAbort);
  EXPECT_TRUE(f->b_Liga->StateOn);
}

TEST_F(EstacaoNaPlanta, CreationPreparesTheDialogTheListsAndTheTareSwitch) {
  struct Caso {
    const char* fixar;
    bool visivel;
  };
  for (const Caso& c : {Caso{"1", true}, Caso{"0", false}, Caso{"NULL", false}}) {
    SCOPED_TRACE(c.fixar);
    // A null setting has to behave like 0 and hide the switch. The station looks at it during
    // creation, so it is written first.
    Exec(std::string("UPDATE morvo.config_morvo SET fixar_tara_expedicao = ") + c.fixar);
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    EXPECT_EQ(f->chktarafixa->Visible(), c.visivel);
    // A hidden switch must not be ticked: the operator could neither see nor undo a fixed tare.
    // When it is visible, either state is accepted.
    EXPECT_FALSE(!c.visivel && f->chktarafixa->Checked());
    EXPECT_TRUE(f->cdsPalletTendal.Active());
    EXPECT_NE(f->cdsPalletTendal.FindField("NUMERO_RASTREABILIDADE"), nullptr);
    ASSERT_TRUE(F_ExpedicaoNovoDetalheLeituraEtiqueta);
    EXPECT_TRUE(F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.Active());
    EXPECT_NE(F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.FindField("id_item_recepcao_produto"), nullptr);
    EXPECT_TRUE(f->objBalanca);
    EXPECT_TRUE(f->Label5->Visible()) << "the plant prints the gross weight";
    EXPECT_EQ(f->xquantidade, 1);
    EXPECT_FALSE(f->Estorno);
    // Destroying the station must also clear the pointer to the label dialog, or later code would
    // find a pointer to a dialog that is gone.
    NovaEstacao();
    EXPECT_FALSE(F_ExpedicaoNovoDetalheLeituraEtiqueta) << "the dialog goes with the station";
  }
}

TEST_F(EstacaoNaPlanta, ClosingLetsGoOfTheDialogAndSairStopsWeighing) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // Weighing is marked as active by hand and the window is shown, so that the click meets the
  // state in which an operator leaves: the window closes, the weighing flag drops and the dialog
  // is released.
  f->pesagemAtiva = true;
  f->Show();
  f->B_Sair->Click();
  EXPECT_FALSE(f->pesagemAtiva);
  EXPECT_FALSE(F_ExpedicaoNovoDetalheLeituraEtiqueta);
}

TEST_F(EstacaoNaPlanta, SoundsBeepWithoutTheirFilesAndTheReaderBuffersFollowTheReaderType) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  f->SomOK();
  f->SomPedido();
  EXPECT_FALSE(f->PlayerOK->Enabled) << "no file: the station beeps";
  f->DescartaNulosLeitor();
  EXPECT_FALSE(f->ComPortLeitor->DiscardNull) << "a keyboard reader";
  Exec("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM4'");
  // The reader type is taken from this open query, so it is reopened before the call is repeated.
  // For a serial reader null bytes are then discarded, until LimpaBufferLeitor turns the
  // discarding off again.
  F_ExpedicaoNovo->Q_ParametroBalanca.Close();
  F_ExpedicaoNovo->Q_ParametroBalanca.Open();
  f->DescartaNulosLeitor();
  EXPECT_TRUE(f->ComPortLeitor->DiscardNull);
  f->LimpaBufferLeitor();
  EXPECT_FALSE(f->ComPortLeitor->DiscardNull);
}

// Every query file is prepared on the server, so that a query that does not
// fit the tables fails here rather than at the station.
TEST_F(EstacaoNaPlanta, EveryStationQueryPreparesOnTheServer) {
  const std::vector<std::string_view> nomes = shipping::NomesSqlEstacao();
  // Without this check an empty list of names would let the test pass with nothing prepared.
  ASSERT_FALSE(nomes.empty());
  int n = 0;
  auto prepara = [&](std::string_view nome, const db::TranslatedSql& t) {
    SCOPED_TRACE(std::string(nome) + ": " + t.text);
    // Prepared statements live as long as the connection and their names must differ, so a counter
    // makes each one new. A prepare that failed leaves no statement behind, so the second attempt
    // can use the same name.
    const std::string id = "estacao_" + std::to_string(++n);
    PGresult* r = PQprepare(handle.get(), id.c_str(), t.text.c_str(), 0, nullptr);
    std::string erro = PQresultStatus(r) == PGRES_COMMAND_OK ? "" : PQresultErrorMessage(r);
    // The field's text belongs to the result, so it is copied into a string before PQclear frees
    // it.
    const std::string estado = PQresultErrorField(r, PG_DIAG_SQLSTATE) ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : "";
    PQclear(r);
    // As the session does: a bind nothing types is text.
    if (estado == "42P18" || estado == "42P08") {
      // The two states are the server's codes for a parameter whose type cannot be determined and
      // for one with conflicting types. The second attempt declares all the parameters as text,
      // whose type id is 25, and its outcome replaces the first error.
      std::vector<Oid> tipos(t.params.size(), 25);
      r = PQprepare(handle.get(), id.c_str(), t.text.c_str(), static_cast<int>(tipos.size()), tipos.data());
      erro = PQresultStatus(r) == PGRES_COMMAND_OK ? "" : PQresultErrorMessage(r);
      PQclear(r);
    }
    EXPECT_EQ(erro, "");
  };
  // A std::function is used because the walk calls itself: a statement of a block can hold
  // branches, which hold statements of their own. One without text has nothing to prepare and only
  // its branches are followed.
  std::function<void(std::string_view, const std::vector<db::BlockStatement>&)> bloco =
      [&](std::string_view nome, const std::vector<db::BlockStatement>& corpo) {
        for (const db::BlockStatement& s : corpo) {
          if (!s.sql.text.empty()) prepara(nome, s.sql);
          for (const auto& ramo : s.branches) bloco(nome, ramo);
        }
      };
  for (std::string_view nome : nomes) {
    SCOPED_TRACE(nome);
    std::string texto(*shipping::SqlEstacao(nome));
    // The orders list's order is set before it first opens.
    if (nome == "Q_Pedidos") texto = SubstituiTexto(texto, "/*FILTRO*/", "PE.ORDEM_CARREGAMENTO");
    // The server prepares one statement at a time, so an anonymous block is parsed and its
    // statements are prepared singly; any other query is translated as a whole.
    if (db::IsAnonymousBlock(texto))
      bloco(nome, db::ParseBlock(texto).body);
    else
      prepara(nome, db::TranslateOracle(texto));
  }
}

}  // namespace

namespace {

TEST_F(EstacaoNaPlanta, MovingInTheListsPutsTheProductIntoTheWeighingPanel) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  std::vector<std::string> saidas;
  // The handler is replaced by a recorder, so that the test can see that filling the product field
  // also runs its exit step, as it would after typing.
  f->NumEdit3->OnExit = [&](ui::Component*) { saidas.push_back(f->NumEdit3->Text()); };
  // Only the mode's state matters to the lists, not the mode's set-up.
  f->rbEmbarqueBalanca->OnClick = f->rbEmbarqueLeitor->OnClick = nullptr;
  f->rbEmbarqueBalanca->Checked = true;
  f->AbrePedidos();
  ASSERT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)));
  // Moving to the order has already filled the panel once. Clearing the record leaves only what
  // the move to item 70011 causes.
  saidas.clear();
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011)));
  EXPECT_EQ(f->Label18->Caption(), "Picanha resfriada");
  EXPECT_EQ(f->NumEdit3->Value(), 101);
  ASSERT_FALSE(saidas.empty()) << "the product field's exit ran";
  EXPECT_EQ(saidas.back(), f->NumEdit3->Text());

  // A composed item shows its composition line; a read of a part selects it
  // and leaves the panel to the read.
  f->CodigoComposicao = "112";
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
  EXPECT_EQ(Valor(f->Q_Composicao, "CODIGO_PRODUTO"), "112");
  EXPECT_EQ(f->Label18->Caption(), "Fraldinha em kit");
  EXPECT_EQ(f->NumEdit3->Value(), 112);
  // A line already shipped sends the list back to its first line.
  Lote(70013, 5, 113, 10, 15);
  // The list leaves the kit first, so that the next Locate is a real change of item and loads the
  // composition anew. Ten pieces at two to a kit are 5 kits, which makes part 112 shipped; the
  // selection then goes to 111 although CodigoComposicao still names 112.
  f->Q_Itens.First();
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
  EXPECT_EQ(Valor(f->Q_Composicao, "CODIGO_PRODUTO"), "111");

  // In reader mode with stock control 1 the panel is left alone.
  f->CodigoComposicao.clear();
  f->rbEmbarqueLeitor->Checked = true;
  // The caption is emptied beforehand, so that any write to the panel would show.
  f->Label18->Caption = "";
  f->MostraProdutoItem();
  EXPECT_EQ(f->Label18->Caption(), "");
}

}  // namespace

namespace {

TEST_F(EstacaoNaPlanta, QuarteringWorkRowsAreTheSessionsOwnAndOutliveItsCommits) {
  // Two separate connections are needed because the rows belong to a session; on a single one
  // every row would be visible and the test would prove nothing.
  auto um = Connect();
  auto outro = Connect();
  auto conta = [](db::Session& s) {
    return s.Execute("SELECT COUNT(*) N FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP").rows.at(0).at(0).AsInteger();
  };
  um->StartTransaction();
  um->Execute(
      "INSERT INTO MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP (SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA) "
      "VALUES (70011, '00000000001')");
  um->Commit();
  outro->Execute(
      "INSERT INTO MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP (SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA) "
      "VALUES (70012, '00000000002')");
  EXPECT_EQ(conta(*um), 1);
  EXPECT_EQ(conta(*outro), 1);
  // Deleting another session's row is not an error: the statement runs and finds nothing. The
  // count in the first session, taken next, is what proves that the row is still there.
  EXPECT_EQ(outro->Execute("DELETE FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP WHERE SEQUENCIAL_ITEM_PEDIDO = 70011")
                .rows.size(),
            0u);
  EXPECT_EQ(conta(*um), 1) << "another session cannot delete them";
  // Nor write rows that pass for someone else's.
  EXPECT_ANY_THROW(outro->Execute("INSERT INTO MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP (SESSAO) VALUES ('1@1')"));
  // A delete without a condition clears only the rows of its own session, so the station can empty
  // its work table without disturbing another one.
  um->Execute("DELETE FROM MORVO_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP");
  EXPECT_EQ(conta(*um), 0);
  EXPECT_EQ(conta(*outro), 1);
}

TEST_F(EstacaoNaPlanta, TheParameterRowsOfTheCompanyAreReadWithWhatTheyJoin) {
  Exec("INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout) VALUES (40, 'Cliente', 1, 1)");
  Exec("UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 40");
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  f->AbreParametros();
  EXPECT_EQ(Valor(f->Q_Parametro_Venda, "LAYOUT_ATIVO"), "1");
  EXPECT_EQ(Valor(f->Q_Parametro_Venda, "DESCRICAO"), "Devoluções");
  EXPECT_EQ(Valor(f->Q_Parametro_Venda, "DEVOLUCAO"), "1");
  EXPECT_EQ(Valor(f->Q_Parametros, "ESPECIE_MOV_ENTRADA"), "PRD");
  // The time changes from run to run, so only its length of five characters can be checked.
  EXPECT_EQ(Valor(f->Q_Parametros, "HORA_TRANSACAO").size(), 5u);
  EXPECT_EQ(Valor(f->Q_Parametros, "UTILIZA_QUARTEIO_EXPEDICAO"), "0") << "no scale list open";
  EXPECT_EQ(Valor(f->Q_ParametroExportacao, "TIPO_TOLERANCIA_EXPEDICAO"), "P");
  // The use of quartering needs both the open scale list and the movement set below. The
  // parameters are therefore reopened last; reading them earlier would still give 0.
  f->AbreBalancas();
  Exec(
      "INSERT INTO morvo_pcp.tipo_movimento (tipo_movimento, especie_movimento, tipo_movimento_relacionado) "
      "VALUES (11, 'QUA', NULL), (10, 'SAI', 11)");
  Exec("UPDATE morvo_pcp.parametros SET tipo_mov_quarteio_entrada = 10");
  f->AbreParametros();
  EXPECT_EQ(Valor(f->Q_Parametros, "UTILIZA_QUARTEIO_EXPEDICAO"), "1");
  // The parameter names movement 10, whose kind is SAI, but the kind reported is that of the
  // related movement 11. Before the parameter was set the same column gave PRD.
  EXPECT_EQ(Valor(f->Q_Parametros, "ESPECIE_MOV_ENTRADA"), "QUA");
}

TEST_F(EstacaoNaPlanta, TheStockBoxIsTheNewestUnshippedOneOfTheCompanyWithItsOrigins) {
  // Both new boxes repeat the number of box 1, so three rows share it. Box 21 is shipped and drops
  // out, and of the other two the newer, 20, must come first because the station takes the first
  // row.
  Insere(NovaCaixa{.id = 20, .numero = "00000000001", .produto = 103, .dias_producao = -2});
  Insere(NovaCaixa{.id = 21, .numero = "00000000001", .produto = 103, .expedido = 1});
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  data::Query& l = f->Q_LoteEntrada;
  l.ParamByName("numero_caixa").SetAsString("00000000001");
  l.ParamByName("codigo_empresa").SetAsInteger(1);
  l.Open();
  EXPECT_EQ(Lista(l, "ID_LOTE_ENTRADA"), "20 1");
  // Lista has left the query on its last row, so it goes back to the first, box 20, before the
  // columns are read.
  l.First();
  EXPECT_EQ(Valor(l, "ORIGEM_OP"), "T") << "a product classified CCO";
  EXPECT_EQ(Valor(l, "ORIGEM_ETIQUETA"), "X");
  EXPECT_EQ(Valor(l, "PRODUTO_SEM_ETIQUETA"), "0");
  // The production-date field shows the box's date while it is disabled.
  EXPECT_EQ(rtl::DateToStr(f->AdrockDateTimeEdit1->Date()), rtl::DateToStr(rtl::Date() - 2));

  data::Query& d = f->Q_DetalhesProduto;
  d.ParamByName("codigo_produto").SetAsString("101");
  d.Open();
  // The limit is a percentage of a weight, here 1.5 x 15 / 100 = 0.225. The 15 is used when the
  // product has no percentage of its own.
  EXPECT_EQ(d.FieldByName("LIMITE_PESO").AsFloat(), 1.5 * 15 / 100) << "15 percent when none is set";
  EXPECT_EQ(d.FieldByName("TARA").AsFloat(), 1.0) << "the packings of one box";
  EXPECT_EQ(Valor(d, "ORIGEM"), "P");
}

}  // namespace

namespace {

TEST_F(EstacaoNaPlanta, ATendalProductNeedsItsWeightConfirmedOnlyWhereTheRulesMeet) {
  // Only the first case needs the confirmation. Each of the others changes a single condition of
  // it, so a rule that ignored any one of them would fail in the row that names it.
  struct Caso {
    const char* nome;
    int confirma;
    const char* produto;
    bool listado;
    bool balanca;
    double esperado;
  };
  const Caso casos[] = {
      {"a tendal product to confirm", 1, "103", false, true, 1}, {"the parameter off", 0, "103", false, true, 0},
      {"not classified CCO", 1, "101", false, true, 0},          {"listed for the company", 1, "103", true, true, 0},
      {"no scale at the station", 1, "103", false, false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec("UPDATE morvo_ven.parametros SET confirma_peso_expedicao_tendal = " + std::to_string(c.confirma));
    Exec("DELETE FROM morvo_ven.parametro_expedicao_tendal");
    if (c.listado) Exec("INSERT INTO morvo_ven.parametro_expedicao_tendal VALUES (1, '103')");
    // The scales removed here are not put back, so the case without a scale has to remain the last
    // one in the table.
    if (!c.balanca) Exec("DELETE FROM morvo_pcp.parametro_balanca_item");
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    F_ExpedicaoNovo->Q_Parametros.Close();
    F_ExpedicaoNovo->Q_Parametros.Open();
    f->AbreBalancas();
    // Opening the product's details decides it.
    f->Q_DetalhesProduto.Close();
    // The product is given before the query opens, since the decision is made as its details are
    // opened. The parameters and the scale list it depends on have been refreshed above.
    f->Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(c.produto);
    f->Q_DetalhesProduto.Open();
    EXPECT_EQ(f->v_confirma_peso_expedicao, c.esperado);
    NovaEstacao();
  }
}

}  // namespace

namespace {

TEST_F(EstacaoNaPlanta, ClosingTheStationClosesItsScaleAndSerialReaderPortsAndIsAlwaysAllowed) {
  io::testing::PtyPair balanca, leitor;
  TF_ExpedicaoNovoDetalhe* f = EstacaoComPortas(balanca, leitor);
  // It starts as false, so that the true found afterwards can only come from the handler.
  bool pode = false;
  f->FormCloseQuery(f, pode);
  EXPECT_TRUE(pode);
  EXPECT_FALSE(f->ComPortBalanca->Connected());
  EXPECT_TRUE(f->ComPortLeitor->Connected()) << "the reader closes with the window";
  ui::CloseAction acao = ui::CloseAction::Hide;
  // The ports are closed in two stages: the scale when closing is asked for, the reader when the
  // window really closes. Code that runs between the two can still count on the reader being
  // connected.
  f->FormClose(f, acao);
  EXPECT_FALSE(f->ComPortLeitor->Connected());
  // A port that is already closed is no reason to stay open.
  pode = false;
  f->FormCloseQuery(f, pode);
  EXPECT_TRUE(pode);
}

// A scale whose line was pulled fails as its buffers are cleared: the port is
// closed all the same, and so is the reader.
TEST_F(EstacaoNaPlanta, AScalePortThatFailsAsItClosesIsClosedAllTheSame) {
  io::testing::PtyPair balanca, leitor;
  TF_ExpedicaoNovoDetalhe* f = EstacaoComPortas(balanca, leitor);
  // Closing the far end hangs up the line while the station still holds its port open, like a
  // cable that is pulled out.
  balanca.Close();
  // Proves that the failure really happens on this line. If clearing the buffers succeeded, the
  // rest of the test would pass without having met the case it is about.
  EXPECT_THROW(f->ComPortBalanca->ClearBuffer(true, true), io::SerialError) << "the hung-up line fails";
  bool pode = false;
  f->FormCloseQuery(f, pode);
  EXPECT_TRUE(pode);
  EXPECT_FALSE(f->ComPortBalanca->Connected());
  ui::CloseAction acao = ui::CloseAction::Hide;
  f->FormClose(f, acao);
  EXPECT_FALSE(f->ComPortLeitor->Connected());
}

// On a traceability station scale mode hides the reading area and shows the
// carcass panel (as its mode switch does): the operator must still see the
// panel's field and switches.
TEST_F(EstacaoNaPlanta, ScaleModeOnATraceabilityStationShowsTheCarcassField) {
  TF_ExpedicaoNovoDetalhe* f = Estacao();
  // A control is showing only when it and all that contain it are visible, so the form itself has
  // to be visible before the panels can make a difference.
  f->Visible = true;
  // With the reading area hidden, a field placed inside it could not show even if its own Visible
  // were true. The carcass field and its two switches must therefore stay outside that panel when
  // the form's layout is changed.
  f->Panel5->Visible = false;
  f->panel_rastreabilidade->Visible = true;
  for (ui::Control* c : std::initializer_list<ui::Control*>{f->Edit_Carcaca, f->CheckBox_LerEtiqueta, f->CheckBoxManual})
    EXPECT_TRUE(c->Showing()) << c->Name();
  // Reader mode: the reading area, and no carcass panel.
  f->Panel5->Visible = true;
  f->panel_rastreabilidade->Visible = false;
  EXPECT_TRUE(f->EditCodBarra->Showing());
  EXPECT_FALSE(f->Edit_Carcaca->Showing());
  f->Visible = false;
}

}  // namespace
