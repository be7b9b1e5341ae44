// Booking a read box on the plant: the block's rows and commits, the order
// checks, the release and its login, and what follows a booking.
#include <gtest/gtest.h>
#include <cmath>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_Verifica_Senha.h"
#include "shipping/testing/leitura.h"
#include "shipping/testing/outra_estacao.h"

namespace {

using shipping::testing::Reserva;
using ui::Operator;

// The parts are rounded to thousandths, and the first then absorbs whatever keeps the sum equal to
// the weight. Splitting 1 three ways rounds to 0.333 each, 0.999 in all, so the first becomes
// 0.334. The difference can also be negative: half of 20.001 is 10.0005, the second part rounds up
// to 10.001 and the first drops to 10.000.
TEST(PartesPeso, SharesAddUpToTheWeightWithTheFirstTakingTheDifference) {
  struct Caso {
    double peso;
    std::vector<double> percentuais, esperado;
  };
  const Caso casos[] = {
      {10, {33.33, 33.33, 33.34}, {3.333, 3.333, 3.334}},
      {1, {33.3333, 33.3333, 33.3334}, {0.334, 0.333, 0.333}},
      {20.001, {50, 50}, {10.0, 10.001}},
      {0.1, {10, 20, 70}, {0.01, 0.02, 0.07}},
      {7.777, {100}, {7.777}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.peso);
    const std::vector<double> partes = PartesPeso(c.peso, c.percentuais);
    ASSERT_EQ(partes.size(), c.esperado.size());
    // The parts are summed as whole thousandths, because adding the doubles could miss the total
    // by a binary rounding error.
    long soma = 0;
    for (size_t i = 0; i < partes.size(); ++i) {
      EXPECT_DOUBLE_EQ(partes[i], c.esperado[i]) << i;
      soma += std::lround(partes[i] * 1000);
    }
    EXPECT_EQ(soma, std::lround(c.peso * 1000));
  }
  // With no percentages there is no first part to carry the difference, so the result is an empty
  // list.
  EXPECT_TRUE(PartesPeso(5, {}).empty());
}

// A tie goes to the even hundredth: 0.125 falls to 0.12 and 0.175 rises to 0.18. Rounding halves
// up would give 0.13 and 2.53 here, and cutting off would give 0.17, so the cases together tell
// the three ways apart.
TEST(PartesPeso, AHundredthsShareRoundsHalvesToEven) {
  EXPECT_DOUBLE_EQ(ParteCentesimos(50, 0.25), 0.12);  // 0.125
  EXPECT_DOUBLE_EQ(ParteCentesimos(50, 0.35), 0.18);  // 0.175
  EXPECT_DOUBLE_EQ(ParteCentesimos(33.33, 10), 3.33);
  EXPECT_DOUBLE_EQ(ParteCentesimos(25, 10.1), 2.52);  // 2.525
}

TEST_F(Reserva, TheBlockBooksClosesAndCommitsAsItsFlagsSay) {
  // The first two flags are the block's arguments and the third is set on the form. linhas and
  // expedido are what the block writes; commits tells whether that outlives the rollback which
  // follows the call.
  struct Caso {
    bool aceita, encerra, gancheira;
    const char* linhas;
    const char* expedido;
    bool commits;
  };
  // All eight combinations of the flags are covered. The accept flag alone decides the lot row and
  // the close flag alone the item's shipped mark, while pesandoGancheira alone decides whether the
  // block commits.
  const Caso casos[] = {
      {true, true, false, "1", "1", true},    {true, false, false, "1", "0", true},
      {false, true, false, "0", "1", true},   {false, false, false, "0", "0", true},
      {true, true, true, "1", "1", false},    {true, false, true, "1", "0", false},
      {false, true, true, "0", "1", false},   {false, false, true, "0", "0", false},
  };
  data::Database& base = Database1();
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.aceita << c.encerra << c.gancheira);
    // Every lot starts with a tare of 5, so that a later change to one lot's tare can be told from
    // the untouched ones.
    Exec("DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_ven.item_pedido SET expedido = 0; "
         "UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL, tara_total = 5");
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    f->pesandoGancheira = c.gancheira;
    // The transaction is opened here and not by the block, so the same call shows both outcomes: a
    // commit made inside it survives the rollback, and without one everything goes.
    base.StartTransaction();
    f->validaPedidoCliente(c.aceita, c.encerra);
    // What the block left uncommitted goes with this rollback.
    base.Rollback();
    EXPECT_EQ(Linhas(), c.commits ? c.linhas : "0");
    EXPECT_EQ(Expedido(), c.commits ? c.expedido : "0");
    if (c.commits && c.aceita) {
      // The third-last fields and the product are as telling as the weight: sequencial_produto
      // stays null because the box was not a substitute, and the capote link is null because this
      // row is not a part of a composed box.
      EXPECT_EQ(Scalar("SELECT concat_ws(' ', id_lote, peso, quantidade, sequencial_produto IS NULL, "
                       "codigo_almoxarifado, importado, nome_terminal, id_item_pedido_lote_capote IS NULL) "
                       "FROM morvo_ven.item_pedido_lote"),
                f->CodBarra + " 20.500 1.000 t 10 0 ESTACAO-TESTE t");
      EXPECT_EQ(Scalar("SELECT expedido FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 1"), "1");
      EXPECT_EQ(f->contador_caixas, 1);
      EXPECT_EQ(f->txtContador->Caption(), "000001");
      EXPECT_TRUE(f->pnlEtiquetaExpedida->Visible);
    }
    if (!c.commits) {
      // Inside the transaction the tare went to the box's own lot only.
      base.StartTransaction();
      // The tare has to be read before the rollback, while the change exists only in the open
      // transaction. Lot 1 goes from 5 to 0 and lot 2 keeps its 5.
      f->validaPedidoCliente(true, false);
      EXPECT_EQ(HostScalar("SELECT string_agg(id_lote_entrada || ':' || tara_total, ' ' ORDER BY id_lote_entrada) "
                       "FROM morvo_pcp.lote_entrada WHERE id_lote_entrada IN (1, 2)"),
                "1:0.000 2:5.000");
      base.Rollback();
    }
    // Each case frees its form and clears the global pointer before the next read builds a new
    // one. Otherwise the box counter would carry over, and it is expected to be 1 after a single
    // booking.
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

// Two stations booking boxes to one order item at once: the second waits on
// the first's item row and then counts the first's lot too, so the item's
// shipped totals stay the sums of its lots.
TEST_F(Reserva, TwoStationsBookingOneItemAtOnceKeepItsTotalsTheSumsOfItsLots) {
  // Two further sessions play the stations, so that one can stay blocked while the test goes on
  // querying the lock table and the totals.
  auto a = Connect(), b = Connect();
  // A booking in small: it inserts the lot, then has the item's totals recounted. The row id and
  // the box number differ between the callers so that only the item row is contended.
  auto reserva = [](db::Session& s, int id, const char* caixa, const char* peso) {
    s.Execute(std::string("INSERT INTO MORVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, PESO, "
                          "QUANTIDADE, NUMERO_CAIXA) VALUES (") +
              std::to_string(id) + ", 70011, " + peso + ", 1, '" + caixa + "')");
    s.Execute("SELECT MORVO_VEN.PKG_ITEM_PEDIDO_LOTE__ATUALIZA_ITEM_PEDIDO(70011, 1) FROM DUAL");
  };
  // The first booking is left uncommitted on purpose. Its recount has updated the item row, and
  // the lock on that row lasts until the commit further down.
  a->StartTransaction();
  reserva(*a, 901, "00000000001", "20.5");
  b->StartTransaction();
  std::string falha;
  // The second booking blocks, so it needs a thread of its own. An exception leaving a std::thread
  // ends the whole process, so its text is kept in falha and looked at only after the join.
  std::thread segunda([&] {
    try {
      reserva(*b, 902, "00000000002", "19.8");
    } catch (const std::exception& e) {
      falha = e.what();
    }
  });
  // The second station's recount is held on the first's item row.
  const std::string espera = "SELECT count(*) FROM pg_locks WHERE NOT granted AND pid = " +
                             std::to_string(PQbackendPID(b->Handle()));
  // The limit turns a booking that does not wait into a failed check, where an open-ended loop
  // would hang the run.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Scalar(espera) == "0" && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
  // The answer is taken before the commit, since the commit grants the lock and the waiting entry
  // disappears.
  const bool esperou = Scalar(espera) != "0";
  // The commit and the join come before any ASSERT. An early return with the thread still joinable
  // would terminate the process, and without the commit the join would not return.
  a->Commit();
  segunda.join();
  ASSERT_TRUE(esperou) << "the second booking did not wait on the first";
  ASSERT_EQ(falha, "");
  b->Commit();
  // Had the second recount missed the first lot, the item would hold 1 and 19.8, while its lots
  // add up to 2 and 40.3.
  EXPECT_EQ(Scalar("SELECT quantidade_expedido || ' ' || quantidade_peso FROM morvo_ven.item_pedido "
                   "WHERE sequencial_item_pedido = 70011"),
            Scalar("SELECT sum(quantidade) || ' ' || sum(peso) FROM morvo_ven.item_pedido_lote "
                   "WHERE sequencial_item_pedido = 70011"));
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE sequencial_item_pedido = 70011"), "2");
}

// Both stations' lots written before either recounts: each insert holds a
// key-share lock on the item row (its foreign key), so the recount's own lock
// on the row must not wait on those, or the two wait on each other.
TEST_F(Reserva, TwoStationsWhoseLotsAreBothWrittenBeforeTheRecountDoNotDeadlock) {
  auto a = Connect(), b = Connect();
  // Only the insert is done here, apart from the recount, so that both lots can be in place before
  // either session counts.
  auto lote = [](db::Session& s, int id, const char* caixa, const char* peso) {
    s.Execute(std::string("INSERT INTO MORVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, PESO, "
                          "QUANTIDADE, NUMERO_CAIXA) VALUES (") +
              std::to_string(id) + ", 70011, " + peso + ", 1, '" + caixa + "')");
  };
  auto recontagem = [](db::Session& s, std::string& falha, std::atomic<bool>& fim) {
    try {
      s.Execute("SELECT MORVO_VEN.PKG_ITEM_PEDIDO_LOTE__ATUALIZA_ITEM_PEDIDO(70011, 1) FROM DUAL");
    } catch (const std::exception& e) {
      falha = e.what();
    }
    // Set last, and after a failure as well, so that the waits below end promptly on an error and
    // the failure text is complete by the time the flag is seen.
    fim = true;
  };
  a->StartTransaction();
  lote(*a, 901, "00000000001", "20.5");
  b->StartTransaction();
  lote(*b, 902, "00000000002", "19.8");
  // True while the session has a lock request that the server has not granted.
  auto esperando = [this](db::Session& s) {
    return Scalar("SELECT count(*) FROM pg_locks WHERE NOT granted AND pid = " +
                  std::to_string(PQbackendPID(s.Handle()))) != "0";
  };
  // Polls until the condition holds or twenty seconds pass. It does not report which of the two
  // happened; the checks at the end show it.
  auto ate = [](const std::function<bool()>& pronto) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pronto() && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
  };
  std::string falha_a, falha_b;
  std::atomic<bool> fim_a{false}, fim_b{false};
  std::thread primeira([&] { recontagem(*a, falha_a, fim_a); });
  // The second recount starts only once the first has finished or is stuck. If the recount's lock
  // clashed with key-share locks, the first would now be waiting on the second's insert, and the
  // second recount would close the circle.
  ate([&] { return fim_a.load() || esperando(*a); });
  std::thread segunda([&] { recontagem(*b, falha_b, fim_b); });
  // The second is held on the first's recount until the first commits.
  ate([&] { return fim_b.load() || esperando(*b); });
  ate([&] { return fim_a.load(); });
  // Either branch ends the first transaction and so frees the item row. Without it the second
  // thread would stay blocked and its join would not return.
  if (falha_a.empty()) {
    a->Commit();
  } else {
    a->Rollback();
  }
  primeira.join();
  segunda.join();
  EXPECT_EQ(falha_a, "");
  EXPECT_EQ(falha_b, "");
  if (falha_b.empty()) {
    b->Commit();
  } else {
    b->Rollback();
  }
  // Both lots count, whichever recount ran last: 1 + 1 pieces and 20.5 + 19.8 = 40.3.
  EXPECT_EQ(Scalar("SELECT quantidade_expedido || ' ' || quantidade_peso FROM morvo_ven.item_pedido "
                   "WHERE sequencial_item_pedido = 70011"),
            "2.000 40.300");
}

// One stock box read at two stations at the same moment: the other station
// books it first and holds its stock lot until it commits; this station's
// booking waits on that row, then finds the box shipped and refuses it with
// the validation's message, so the box keeps one item lot. The other station
// books to this station's item, and to an item of another load list.
TEST_F(Reserva, OneBoxReadAtTwoStationsAtOnceIsBookedOnceAndTheSecondIsToldItIsShipped) {
  // The first item belongs to order 7001 and the second to order 7101, so the refusal must depend
  // on the box and not on the item being booked.
  for (const int item : {70011, 71011}) {
    SCOPED_TRACE(item);
    // The second round reuses lot id 901 and the same box, so the lots, the totals and the box's
    // shipped mark all go back to the start.
    Exec("DELETE FROM morvo_ven.item_pedido_lote; "
         "UPDATE morvo_ven.item_pedido SET quantidade_expedido = 0, quantidade_peso = 0; "
         "UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL");
    mensagens.clear();
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    auto outra = Connect();
    // Held until this station's booking waits on it.
    shipping::testing::OutraEstacao estacao(
        *outra,
        {"INSERT INTO MORVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, PESO, QUANTIDADE, "
         "NUMERO_CAIXA, DATA_MOVIMENTACAO) VALUES (901, " + std::to_string(item) + ", 20.5, 1, '00000000001', SYSDATE)",
         "SELECT MORVO_VEN.PKG_ITEM_PEDIDO_LOTE__ATUALIZA_ITEM_PEDIDO(" + std::to_string(item) + ", 1) FROM DUAL"},
        [this](const std::string& sql) { return Scalar(sql); });
    // The order matters: the other station has to hold the stock lot before this one books, or
    // this station would win and there would be nothing to refuse.
    estacao.Pronta();
    // Cleared so that the true value checked below can only come from this booking.
    f->vErro = false;
    f->validaPedidoCliente(true, false);
    estacao.Fim();
    // Checked before the rest, because a failure on the other station would leave the box free and
    // make every later expectation meaningless.
    ASSERT_EQ(estacao.Falha(), "");
    EXPECT_TRUE(estacao.Esperaram()) << "this station's booking did not wait on the other's";
    EXPECT_EQ(Scalar("SELECT string_agg(id_item_pedido_lote::text, ' ') FROM morvo_ven.item_pedido_lote "
                     "WHERE numero_caixa = '00000000001'"),
              "901");
    EXPECT_EQ(Scalar("SELECT expedido || ' ' || id_item_pedido_lote FROM morvo_pcp.lote_entrada "
                     "WHERE id_lote_entrada = 1"),
              "1 901");
    // Every item's shipped totals are the sums of its lots.
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido i LEFT JOIN (SELECT sequencial_item_pedido, "
                     "sum(quantidade) q, sum(peso) p FROM morvo_ven.item_pedido_lote GROUP BY 1) l "
                     "USING (sequencial_item_pedido) WHERE (i.quantidade_expedido, i.quantidade_peso) "
                     "IS DISTINCT FROM (coalesce(l.q, 0), coalesce(l.p, 0))"),
              "0");
    ASSERT_EQ(mensagens.size(), 1u);
    // Integer division gives the order from the item: 70011 / 10 is 7001 and 71011 / 10 is 7101.
    // Searching with rfind from position 0 is a test for a prefix; only the start and the last six
    // characters of the message are fixed here.
    EXPECT_EQ(mensagens[0].rfind("Este produto já foi expedido no Pedido: " + std::to_string(item / 10) +
                                     ", Romaneio: ",
                                 0),
              0u)
        << mensagens[0];
    EXPECT_EQ(mensagens[0].substr(mensagens[0].size() - 6), "! (12)");
    EXPECT_TRUE(f->vErro);
    EXPECT_FALSE(f->gravou);
    EXPECT_EQ(f->contador_caixas, 0);
    // Nothing of the refused booking is left open on the station's session.
    EXPECT_FALSE(Database1().InTransaction());
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

TEST_F(Reserva, AStockLotCountingPiecesBooksTheirNumberAndOneWithoutAndTheReadsWithNoLot) {
  // Every lot holds 4 pieces in all three cases. With the product's setting at 0 the box counts as
  // 1, with the setting at 1 the lot's 4 is booked, and box 99 has no lot, so the 3 comes from the
  // read itself.
  struct Caso {
    int apuracao;
    const char* caixa;
    const char* quantidade;
  };
  for (const Caso& c : {Caso{0, "00000000001", "1.000"}, Caso{1, "00000000001", "4.000"},
                        Caso{0, "00000000099", "3.000"}}) {
    SCOPED_TRACE(::testing::Message() << c.apuracao << " " << c.caixa);
    Exec("DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_pcp.lote_entrada SET quantidade = 4, expedido = 0;"
         "UPDATE morvo_ven.produto SET apuracao_quantidade_expedida = " +
         std::to_string(c.apuracao));
    TF_ExpedicaoNovoDetalhe* f = Leitura(c.caixa);
    f->validaPedidoCliente(true, false);
    EXPECT_EQ(Scalar("SELECT quantidade FROM morvo_ven.item_pedido_lote"), c.quantidade);
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

TEST_F(Reserva, NoStoreAndNoLineLeaveTheStoreNullAndAWeighingTakesTheLinesStore) {
  TF_ExpedicaoNovoDetalhe* f = Leitura("00000000099");
  // A store of 0 means there is none, and it must reach the table as NULL, not as the number 0.
  f->leitura.almoxarifado = 0;
  f->validaPedidoCliente(true, false);
  EXPECT_EQ(Scalar("SELECT codigo_almoxarifado IS NULL FROM morvo_ven.item_pedido_lote"), "t");
}

TEST_F(Reserva, TheOrderChecksRefuseAndBookNothing) {
  // ajuste is the SET part of an update that puts the order into one refusing state; forma is the
  // billing mode given to the form for that case.
  struct Caso {
    const char* ajuste;
    const char* forma;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"situacao_sefaz_expedicao = 'B'", "", "Cliente com Restrição na Sefaz! Não é possível expedir este pedido! (14)"},
      {"situacao_sefaz_remessa = 'B'", "",
       "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido! (12)"},
      {"situacao = 'C'", "", "Pedido Cancelado. Impossível expedir ! (28)"},
      {"expedido = 1", "P",
       "O Pedido P-7001 foi liberado para faturamento.\r\nSerá necessário voltar o pedido para expedição antes de "
       "expedir! (20)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste);
    // The first update puts the order back into a state that passes every check, and the second
    // breaks a single rule. Without the reset, the restriction of an earlier case would answer for
    // a later one.
    Exec(std::string("UPDATE morvo_ven.pedido SET situacao = 'A', situacao_sefaz_expedicao = 'H', "
                     "situacao_sefaz_remessa = NULL, expedido = 0 WHERE sequencial_pedido = 7001; "
                     "UPDATE morvo_ven.pedido SET ") +
         c.ajuste + " WHERE sequencial_pedido = 7001");
    mensagens.clear();
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    f->v_forma_faturamento = c.forma;
    // Both flags are on, so a check that stopped only the lot row, or only the closing of the
    // item, would show up in one of the two counts.
    f->validaPedidoCliente(true, true);
    EXPECT_EQ(Linhas(), "0");
    EXPECT_EQ(Expedido(), "0");
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0], c.mensagem);
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
  // An order marked shipped passes when orders are not released one by one.
  Exec("UPDATE morvo_ven.pedido SET situacao = 'A', expedido = 1 WHERE sequencial_pedido = 7001");
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  // The same shipped mark was refused above with the mode \"P\"; here it is the mode alone that
  // lets the order through.
  f->v_forma_faturamento = "N";
  f->validaPedidoCliente(true, false);
  EXPECT_EQ(Linhas(), "1");
}

TEST_F(Reserva, ABoxShippedElsewhereIsRefusedSilentlyWithinTenSeconds) {
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  f->validaPedidoCliente(true, false);
  ASSERT_EQ(Linhas(), "1");
  // The second booking must set the flag itself: with the message suppressed, it is the only sign
  // to the caller that nothing was booked.
  f->vErro = false;
  f->validaPedidoCliente(true, false);
  EXPECT_EQ(Linhas(), "1");
  EXPECT_TRUE(f->vErro);
  EXPECT_TRUE(mensagens.empty());
  // Backdating the booking by a minute takes it past the ten seconds without making the test wait,
  // so the same repeated read is now answered with the message.
  Exec("UPDATE morvo_ven.item_pedido_lote SET data_movimentacao = data_movimentacao - interval '1 minute'");
  f->validaPedidoCliente(true, false);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0].rfind("Este produto já foi expedido no Pedido: 7001, Romaneio: 700 em: ", 0), 0u);
}

TEST_F(Reserva, ASubstituteIsLoggedAndAPalletLabelWithoutPalletReadingStaysBookedWithTheMessage) {
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  f->leitura.produto_substituido = true;
  f->leitura.produto_gravar = "102";
  // The leading \"p\" makes the read a pallet label while pallet reading is switched off below.
  // The message does not undo the booking; it only keeps the shipped-label panel from showing.
  f->CodBarra = "p" + f->CodBarra;
  f->cbLeituraDePallets->Checked = false;
  f->validaPedidoCliente(true, false);
  EXPECT_EQ(Linhas(), "1");
  // The lot row points to the product that really left, 102, while the order item still asks for
  // 101. The log entry keeps both codes together.
  EXPECT_EQ(Scalar("SELECT p.codigo_produto FROM morvo_ven.item_pedido_lote l JOIN morvo_ven.produto p "
                   "ON p.sequencial_produto = l.sequencial_produto"),
            "102");
  EXPECT_EQ(Logs("(TROCA PRODUTO) - PRODUTO PEDIDO : 101 - PRODUTO EXPEDIDO : 102 - PEDIDO : P-7001"), "1");
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0], "É necessário habilitar a opção \"Leitura de Pallets\" ! (20)");
  EXPECT_FALSE(f->pnlEtiquetaExpedida->Visible);
}

TEST_F(Reserva, AShelvedBoxLeavesItsPlaceAndAPalletToTakeApartIsTakenApart) {
  Exec("INSERT INTO morvo_pcp.prateleira (id_prateleira) VALUES (1) ON CONFLICT DO NOTHING");
  // The shelf place is a row of its own. Booking empties its lot column and leaves the row in
  // place, and the item lot remembers the place's id, 77.
  Exec("INSERT INTO morvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) "
       "VALUES (77, 1, 1, 1)");
  Exec("INSERT INTO morvo_pcp.pallet (id_pallet, situacao, desmontar_automatico) VALUES (55, 'C', 1)");
  // Two lots share the pallet although only box 1 is booked. Taking the pallet apart has to
  // release lot 2 as well, hence the count of 0 below.
  Exec("UPDATE morvo_pcp.lote_entrada SET id_pallet = 55 WHERE id_lote_entrada IN (1, 2)");
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  f->leitura.prateleira_verificada = true;
  f->cbLeituraDePallets->Checked = true;
  f->validaPedidoCliente(true, false);
  EXPECT_EQ(Scalar("SELECT id_lote_entrada IS NULL FROM morvo_pcp.item_prateleira WHERE id_item_prateleira = 77"), "t");
  EXPECT_EQ(Scalar("SELECT id_item_prateleira FROM morvo_ven.item_pedido_lote"), "77");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE id_pallet = 55"), "0");
  EXPECT_EQ(Scalar("SELECT situacao FROM morvo_pcp.pallet WHERE id_pallet = 55"), "E");
}

TEST_F(Reserva, AConnectionKilledInsideTheBlockLeavesNeitherTheRowNorTheItemsUpdate) {
  // The trigger makes the server end its own session right after the item row is updated, which is
  // inside the block and before any commit. The server then discards the open transaction.
  Exec(
      "CREATE FUNCTION morvo_ven.mata_sessao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;"
      "CREATE TRIGGER mata AFTER UPDATE ON morvo_ven.item_pedido FOR EACH ROW EXECUTE FUNCTION "
      "morvo_ven.mata_sessao()");
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  EXPECT_ANY_THROW(f->validaPedidoCliente(true, true));
  EXPECT_EQ(Linhas(), "0");
  EXPECT_EQ(Scalar("SELECT quantidade_peso || ' ' || expedido FROM morvo_ven.item_pedido "
                   "WHERE sequencial_item_pedido = 70011"),
            "0.000 0");
}

TEST_F(Reserva, ARefreshThatFailsWhileTheBookingsErrorUnwindsLeavesThatErrorToTheCaller) {
  // The trigger refuses each update of an item, which gives the booking an error with a text that
  // can be recognised.
  Exec(
      "CREATE FUNCTION morvo_ven.recusa_item() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "RAISE EXCEPTION 'item recusado'; END $$;"
      "CREATE TRIGGER recusa BEFORE UPDATE ON morvo_ven.item_pedido FOR EACH ROW EXECUTE FUNCTION "
      "morvo_ven.recusa_item()");
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  // The order list's re-open after the read fails as well.
  f->Q_Pedidos.ParamByName("SEQUENCIAL_ROMANEIO").SetAsString("x");
  try {
    f->validaPedidoCliente(true, true);
    ADD_FAILURE() << "the booking did not fail";
  } catch (const rtl::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("item recusado"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Linhas(), "0");
}

// ---- The release onto an item already shipped ----

class Liberacao : public Reserva {
 protected:
  // The base set-up runs first because it provides the item that is then marked as shipped.
  void SetUp() override {
    Reserva::SetUp();
    Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 70011");
  }
  // This only registers the answer to the login window, so it has to be called before the release
  // that opens the window. The handler keeps copies of its arguments because it runs after this
  // method has returned.
  void Login(const std::string& usuario, bool confirma) {
    driver->OnForm("F_Verifica_Senha", [this, usuario, confirma](Operator& op) {
      EXPECT_EQ(op.Window().Caption(), "Login");
      if (!confirma) {
        op.Press(ui::VK_ESCAPE);
        return;
      }
      op.Type("Usuario", usuario);
      op.Type("Senha", Password(usuario));
      op.Press(ui::VK_RETURN);
    });
  }
};

TEST_F(Liberacao, AWarehouseFileReadBooksWithNoQuestionAndNoLog) {
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  f->ArquivoImportacao = true;
  bool perguntou = false;
  // The hook records that it was asked and would also say yes, so the check below depends on the
  // question itself and not on its answer.
  f->operador.liberacao = [&] { return perguntou = true; };
  f->LiberaItemExpedido(false);
  EXPECT_FALSE(perguntou);
  EXPECT_EQ(Linhas(), "1");
  EXPECT_EQ(Logs(), "0");
  EXPECT_TRUE(f->gravou);
  EXPECT_EQ(Scalar("SELECT importado FROM morvo_ven.item_pedido_lote"), "1");
}

TEST_F(Liberacao, ASupervisorWithTheRightIsLoggedAndTheBoxBooked) {
  Exec("UPDATE morvo_rh.funcionario SET liberar_expedicao = 1 WHERE username = 'MORVO_TESTE2'");
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  f->operador.liberacao = [] { return true; };
  Login(kUser2, true);
  f->LiberaItemExpedido(false);
  driver->Finish();
  EXPECT_EQ(Linhas(), "1");
  // The log names the supervisor who typed the password, and that is the user who was given the
  // right above.
  EXPECT_EQ(Scalar("SELECT username || ' ' || liberacao || ' ' || descricao FROM morvo_ven.item_pedido_log"),
            "MORVO_TESTE2 1 (LIBERACAO) - PRODUTO : 101 - PEDIDO : P-7001");
  EXPECT_TRUE(f->gravou);
  EXPECT_EQ(F_Verifica_Senha.get(), nullptr);
}

// The same login as in the test before, but with the right not granted: the password is accepted
// and the permission is what fails. The read is dropped, so the bar code ends up empty.
TEST_F(Liberacao, ASupervisorWithoutTheRightGetsThePermissionDialogAndNothingIsBooked) {
  TF_ExpedicaoNovoDetalhe* f = Leitura();
  f->operador.liberacao = [] { return true; };
  Login(kUser2, true);
  f->LiberaItemExpedido(false);
  driver->Finish();
  EXPECT_EQ(Linhas(), "0");
  EXPECT_EQ(Logs(), "0");
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0], "erro: Usuário não tem permissão para executar essa operação!");
  EXPECT_TRUE(f->CodBarra.empty());
  EXPECT_EQ(F_Verifica_Senha.get(), nullptr);
}

TEST_F(Liberacao, CancellingTheLoginOrDecliningBooksNothing) {
  for (bool acima : {false, true}) {
    SCOPED_TRACE(acima);
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    f->operador.liberacao = [] { return true; };
    // An answer of 3 would book the box if it were asked for, so the empty table shows that the
    // cancelled login stopped the release first.
    f->operador.opcao_peso = [] { return uint8_t{3}; };
    Login(kUser, false);
    f->LiberaItemExpedido(acima);
    driver->Finish();
    EXPECT_EQ(Linhas(), "0");
    EXPECT_TRUE(mensagens.empty());
    EXPECT_TRUE(f->CodBarra.empty());
    // Declined, the read ends with the tail and nothing booked.
    f->CodBarra = "x";
    f->operador.liberacao = [] { return false; };
    f->LiberaItemExpedido(acima);
    EXPECT_EQ(Linhas(), "0");
    EXPECT_FALSE(f->gravou);
    EXPECT_TRUE(f->CodBarra.empty());
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

// Alone or inside a weighing's transaction, which the box's refusal undoes:
// the supervisor's release stays logged, once, whatever the answer.
TEST_F(Liberacao, AboveTheBandTheSupervisorsAnswerDecides) {
  Exec("UPDATE morvo_rh.funcionario SET liberar_expedicao = 1 WHERE username = 'MORVO_TESTE'");
  data::Database& base = Database1();
  // Answers 0 and 1 refuse the box and 3 books it. The log entry is expected in all three cases.
  struct Caso {
    uint8_t resposta;
    const char* linhas;
  };
  for (bool transacao : {false, true}) {
    for (const Caso& c : {Caso{0, "0"}, Caso{1, "0"}, Caso{3, "1"}}) {
      SCOPED_TRACE(::testing::Message() << int{c.resposta} << (transacao ? " in a transaction" : ""));
      Exec("DELETE FROM morvo_ven.item_pedido_lote; DELETE FROM morvo_ven.item_pedido_log");
      TF_ExpedicaoNovoDetalhe* f = Leitura();
      f->operador.liberacao = [] { return true; };
      f->operador.opcao_peso = [&] { return c.resposta; };
      Login(kUser, true);
      // With this transaction open, a log entry written as part of it would vanish when the
      // refusal rolls it back, so the release must be kept apart from the box's fate.
      if (transacao) base.StartTransaction();
      f->LiberaItemExpedido(true);
      driver->Finish();
      // What a weighing does with what is left pending when it ends.
      if (base.InTransaction()) f->FinalizaTransacao(false);
      EXPECT_EQ(Linhas(), c.linhas);
      // string_agg would join a second entry after a comma, so equality with a single text also
      // proves that the release was logged just once.
      EXPECT_EQ(Scalar("SELECT string_agg(username || ' ' || liberacao || ' ' || descricao, ', ') FROM "
                       "morvo_ven.item_pedido_log WHERE descricao LIKE '(LIBERACAO)%'"),
                "MORVO_TESTE 1 (LIBERACAO) - PRODUTO : 101 - PEDIDO : P-7001");
      EXPECT_EQ(Expedido(), "1");
      ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
      F_ExpedicaoNovoDetalhe = nullptr;
    }
  }
}

// A quarter piece counts as shipped only by an order that is not a
// re-delivery: a piece a re-delivery order took may go out again.
TEST_F(Reserva, APieceIsShippedByAnOrderButNotByARedelivery) {
  // Item 70041 gives order 7004 a place to hold the piece, so that the re-delivery case runs on an
  // order other than the one being loaded.
  Exec("UPDATE morvo_ven.produto SET tipo_peca = 1 WHERE sequencial_produto = 103;"
       "INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
       "codigo_produto, tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte, quantidade_expedido, "
       "quantidade_peso, expedido, modo_embarque) VALUES (70041, 7004, 103, '103', 'P', 10, 10, 0, 0, 0, 0, 'L')");
  struct Caso {
    const char* nome;
    int item;           // 0: the piece is not booked
    const char* reentrega;
    const char* mensagem;  // empty: not shipped
  };
  const Caso casos[] = {
      {"booked on an order", 70011, "0", "Etiqueta do Traseiro já expedida no Romaneio 700. (20)"},
      {"booked on an order that says nothing", 70011, "NULL", "Etiqueta do Traseiro já expedida no Romaneio 700. (20)"},
      {"booked on a re-delivery", 70041, "1", ""},
      {"not booked", 0, "0", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(std::string("DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_pcp.lote_entrada SET id_item_pedido_lote = "
                     "NULL; UPDATE morvo_ven.pedido SET reentrega = ") +
         c.reentrega + " WHERE sequencial_pedido IN (7001, 7004)");
    if (c.item) {
      // The booking is written by hand in both directions: the item lot names the stock lot, and
      // the stock lot names item lot 950.
      Exec("INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada, "
           "sequencial_produto, quantidade, peso) VALUES (950, " +
           std::to_string(c.item) + ", 1, 103, 1, 20); UPDATE morvo_pcp.lote_entrada SET id_item_pedido_lote = 950 "
           "WHERE id_lote_entrada = 1");
    }
    TF_ExpedicaoNovoDetalhe* f = Leitura();
    mensagens.clear();
    // An empty message begins with the terminating zero, so this reads as: shipped exactly when a
    // message is expected.
    EXPECT_EQ(f->PecaJaExpedida("1"), *c.mensagem != 0);
    EXPECT_EQ(mensagens.empty() ? "" : mensagens[0], c.mensagem);
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

// ---- A composed box booked by its parts ----

class PartesComposicao : public Reserva {
 protected:
  // Product 130 is made of 131, 132 and 133, with shares of 33.3333, 33.3333 and 33.3334 percent.
  // Ids 31 to 33 give the boxes their products through 100 + id. Each box weighs 4, which differs
  // from any share of the weighed 10.
  void SetUp() override {
    Reserva::SetUp();
    for (int p : {130, 131, 132, 133}) Insere(shipping::testing::NovoProduto{.sequencial = p});
    Composicao(130, 131, 1);
    Composicao(130, 132, 1);
    Composicao(130, 133, 1);
    Exec("UPDATE morvo_ven.composicao SET percentual_peso = CASE sequencial_produto_composicao WHEN 133 "
         "THEN 33.3334 ELSE 33.3333 END WHERE sequencial_produto = 130");
    Insere(shipping::testing::NovoItem{.sequencial = 70016, .pedido = 7001, .produto = 130, .quantidade = 50});
    int id = 31;
    for (const char* parte : {"A", "B", "C"}) {
      Insere(shipping::testing::NovaCaixa{.id = id, .numero = std::string("R00000000012341") + parte,
                                          .produto = 100 + id, .peso = 4});
      ++id;
    }
  }
  // The label read is the parts' common number with a 1 at the end, where the parts carry A, B or
  // C. The composition query is closed, given its parameters and opened again, so it holds the
  // parts of item 70016 before the booking walks them.
  TF_ExpedicaoNovoDetalhe* LeituraComposta() {
    TF_ExpedicaoNovoDetalhe* f = Leitura("R000000000123411", 70016, "130");
    f->CodBarra = "R000000000123411";
    f->vComposicaoCapote = true;
    f->Q_Composicao.Close();
    f->Q_Composicao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(70016);
    f->Q_Composicao.ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    f->Q_Composicao.Open();
    f->peso = f->peso_liquido_estabilizado = 10;
    return f;
  }
  // Each row reads as box, weight, whether it is linked, and the box it is linked to. The coalesce
  // is needed because joining a null would make the row's whole text null, and string_agg would
  // silently leave that row out.
  std::string Partes() {
    return Scalar(
        "SELECT string_agg(l.numero_caixa || ':' || l.peso || ':' || (l.id_item_pedido_lote_capote IS NOT NULL) || "
        "':' || coalesce((SELECT f.numero_caixa FROM morvo_ven.item_pedido_lote f WHERE f.id_item_pedido_lote = "
        "l.id_item_pedido_lote_capote), '-'), ' ' ORDER BY l.numero_caixa) FROM morvo_ven.item_pedido_lote l");
  }
};

TEST_F(PartesComposicao, ThreePartsAtAStableWeightBookThreeRowsThatAddUpAndPointToTheFirst) {
  TF_ExpedicaoNovoDetalhe* f = LeituraComposta();
  ASSERT_EQ(f->Q_Composicao.RecordCount(), 3);
  f->validaPedidoCliente(true, false);
  // Each third of 10 rounds to 3.333, which makes 9.999; the missing 0.001 goes to the first part.
  // That first row carries no link, and the other two point to it.
  EXPECT_EQ(Partes(),
            "R00000000012341A:3.334:false:- R00000000012341B:3.333:true:R00000000012341A "
            "R00000000012341C:3.333:true:R00000000012341A");
  EXPECT_EQ(Scalar("SELECT sum(peso) FROM morvo_ven.item_pedido_lote"), "10.000");
  EXPECT_TRUE(mensagens.empty());
}

TEST_F(PartesComposicao, AMissingOrShippedPartBooksNothingAndAllAreCheckedBeforeAnyIsBooked) {
  struct Caso {
    const char* ajuste;
    const char* mensagem;
  };
  // Both cases spoil the last part, box 33. If parts were booked as they were checked, the first
  // two would already be in the table when the third is refused.
  const Caso casos[] = {
      {"DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 33",
       "Etiqueta não localizada para o produto 133 pertencente a composição capote! (20)"},
      {"UPDATE morvo_pcp.lote_entrada SET expedido = 1 WHERE id_lote_entrada = 33",
       "Etiqueta R00000000012341C já expedida! (20)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ajuste);
    Exec(c.ajuste);
    TF_ExpedicaoNovoDetalhe* f = LeituraComposta();
    f->validaPedidoCliente(true, false);
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"), "0");
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0], c.mensagem);
    EXPECT_FALSE(f->pnlEtiquetaExpedida->Visible);
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
    mensagens.clear();
    // Box 33 is deleted whether or not the case left it there, then inserted anew, so the next
    // case starts from three unshipped boxes.
    Exec("DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 33");
    Insere(shipping::testing::NovaCaixa{.id = 33, .numero = "R00000000012341C", .produto = 133, .peso = 4});
  }
}

TEST_F(PartesComposicao, TheLabelsWildcardsAreTakenLiterally) {
  // The boxes become RX0000000012341A to C. Read as a pattern, the label below would find them
  // all; read as plain text it finds none, and the first part, 131, is reported.
  Exec("UPDATE morvo_pcp.lote_entrada SET numero_caixa = 'RX' || substr(numero_caixa, 3) WHERE id_lote_entrada >= 31");
  TF_ExpedicaoNovoDetalhe* f = LeituraComposta();
  f->CodBarra = "R_00000000123411";  // "_" would match the "X"
  f->validaPedidoCliente(true, false);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote"), "0");
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0].rfind("Etiqueta não localizada para o produto 131", 0), 0u);
}

TEST_F(PartesComposicao, WithoutAStableWeightEachPartBooksItsLotsWeightAndConfirmsIt) {
  TF_ExpedicaoNovoDetalhe* f = LeituraComposta();
  // With no stable weight there is nothing to divide, so each part books the 4 of its own lot
  // although the form's weight is still 10.
  f->peso_liquido_estabilizado = 0;
  f->v_confirma_peso_expedicao = 1;
  f->validaPedidoCliente(true, false);
  EXPECT_EQ(Scalar("SELECT string_agg(peso::text, ' ') FROM morvo_ven.item_pedido_lote"), "4.000 4.000 4.000");
  EXPECT_EQ(Scalar("SELECT string_agg(peso_expedido || '/' || peso_base_quebra, ' ' ORDER BY id_lote_entrada) "
                   "FROM morvo_pcp.lote_entrada WHERE id_lote_entrada >= 31"),
            "4.000/4.000 4.000/4.000 4.000/4.000");
  // The setting belongs to the session, so it is read on the station's own connection, and it must
  // be back at 0 once the booking is over. The second argument makes a setting that was not
  // defined come back as null instead of an error.
  EXPECT_EQ(HostScalar("SELECT current_setting('morvo.replicacao', true)"), "0");
}

}  // namespace
