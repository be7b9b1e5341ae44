// Booking one plain box at the station (validaPedidoCliente with aceita and
// not encerra, and what follows the rows) against its floor in the same run:
// the statements a second booking of the same shape sent (from the session's
// protocol trace), sent again as the one floor sends them
// (bench_support/rastro.h) after that booking was taken away again. Prints
// the 95th percentile of each and their ratio (target: at most 1.5). Not a
// test: run it by hand in a build without sanitizers, with the private
// server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "shipping/bench/estacao_bench.h"
#include "shipping/testing/leitura.h"

namespace {

class BenchSession : public bench::SessaoEstacao<shipping::testing::Reserva> {
 public:
  using Reserva::handle;
  void Start() {
    SetUp();
    rastro.Abre(handle.get());
    estacao = Leitura();
    estacao->cbLeituraDePallets->Checked = true;
    PQuntrace(handle.get());
  }
  // A new stock box for the next read (not timed).
  std::string NovaCaixa() {
    const std::string numero = std::to_string(500000 + ++caixas);
    Exec(
        "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
        "quantidade, codigo_almoxarifado, data_producao, expedido, cancelado) VALUES (" +
        numero + ", 1, '" + numero + "', 101, 20, 1, 10, current_date - 1, 0, 0)");
    return numero;
  }
  // One box booked; the time it took.
  double Reserva(const std::string& caixa) {
    estacao->leitura.numero_caixa = caixa;
    estacao->CodBarra = caixa;
    estacao->peso = 20;
    estacao->xquantidade = 1;
    const auto t0 = bench::Relogio::now();
    estacao->validaPedidoCliente(true, false);
    return bench::Us(bench::Relogio::now() - t0);
  }
  void Desfaz(const std::string& caixa) {
    Exec("DELETE FROM morvo_ven.item_pedido_lote WHERE numero_caixa = '" + caixa +
         "'; UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL WHERE numero_caixa = '" +
         caixa + "'");
  }

  int caixas = 0;
};

BenchSession* g_sessao = nullptr;

void BM_ReservaCaixa(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  bench::ContraPiso(
      state, s.rastro, s.handle.get(), "p95_booking_us", [&] { return s.NovaCaixa(); },
      [&](const std::string& caixa) { return s.Reserva(caixa); }, [&](const std::string& caixa) { s.Desfaz(caixa); });
}
BENCHMARK(BM_ReservaCaixa)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao);
}
