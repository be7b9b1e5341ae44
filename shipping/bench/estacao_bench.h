// What the station benchmarks share around the station window: the plant's
// order set up for any number of boxes, the station on it, and its messages
// on stderr (a run that is refused says why).
#pragma once

#include <cstdio>
#include <string>

#include "bench_support/rastro.h"
#include "platform/rtl/variant.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace bench {

// Order 7001 closed, its item 70011 with room for every box a run books, and
// the station's weight limits wide enough for the plant's 25 kg boxes.
inline constexpr const char* kPedidoSemLimite =
    "UPDATE morvo_ven.pedido SET fechado = 1;"
    "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 100, peso_limite_expedicao = 200, "
    "peso_minimo_expedicao = 0;"
    "UPDATE morvo_ven.item_pedido SET quantidade = 1000000, quantidade_original = 1000000 "
    "WHERE sequencial_item_pedido = 70011;";

// The station on order 7001, item `item`.
inline void NoPedido(TF_ExpedicaoNovoDetalhe& estacao, int item) {
  estacao.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
  estacao.Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item));
}

// A station benchmark's session on the test plant `Planta`: its station
// window and its protocol trace, closed with it.
template <class Planta>
class SessaoEstacao : public Planta {
 public:
  using Planta::Database1;
  using Planta::Exec;
  void Stop() {
    rastro.Fecha();
    this->TearDown();
  }
  void TestBody() override {}

  TF_ExpedicaoNovoDetalhe* estacao = nullptr;
  RastroSessao rastro;
};

// Every message the station shows, on stderr after `rotulo`.
inline void MensagensNoErro(TF_ExpedicaoNovoDetalhe& estacao, const char* rotulo = "refused") {
  estacao.operador.mostra = [rotulo](const std::string& t, int, bool) {
    std::fprintf(stderr, "%s: %s\n", rotulo, t.c_str());
  };
}

}  // namespace bench
