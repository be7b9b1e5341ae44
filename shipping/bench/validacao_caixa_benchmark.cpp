// One plain box read at the shown station, from CodBarra through
// validaEtiquetaCaixa to its booked row, against its floor in the same run:
// the statements a second read of the same shape sent (from the session's
// protocol trace), sent again as the one floor sends them
// (bench_support/rastro.h) after its booking was taken away again. Prints
// the 95th percentile of each and their ratio. Not a test: run it by hand in
// a build without sanitizers, with the private server up (scripts/db-server
// start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "shipping/bench/estacao_bench.h"
#include "shipping/testing/planta.h"

namespace {

class BenchSession : public bench::SessaoEstacao<shipping::testing::PlantaExpedicao> {
 public:
  using PlantaExpedicao::handle;
  void Start() {
    SetUp();
    Exec(std::string(bench::kPedidoSemLimite) +
         "UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto = 101");
    rastro.Abre(handle.get());
    estacao = Estacao();
    estacao->Show();
    estacao->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
    bench::MensagensNoErro(*estacao, "message");
    PQuntrace(handle.get());
  }
  // A new stock box for the next read (not timed).
  std::string NovaCaixa() {
    const std::string id = std::to_string(500000 + ++caixas);
    const std::string numero = "5" + std::string(10 - id.size(), '0') + id;
    Exec(
        "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
        "quantidade, codigo_almoxarifado, data_producao, data_validade, expedido, cancelado) VALUES (" +
        id + ", 1, '" + numero + "', 101, 20, 1, 10, current_date - 1, current_date + 20, 0, 0)");
    return numero;
  }
  // One box read; the time it took.
  double Le(const std::string& caixa) {
    estacao->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70011));
    estacao->CodBarra = caixa + "001000101020500324013145678950";
    estacao->CodBarra.resize(40);
    const auto t0 = bench::Relogio::now();
    estacao->validaEtiquetaCaixa();
    const double us = bench::Us(bench::Relogio::now() - t0);
    if (!estacao->gravou) std::fprintf(stderr, "not booked: %s\n", caixa.c_str());
    return us;
  }
  void Desfaz(const std::string& caixa) {
    Exec("DELETE FROM morvo_ven.item_pedido_lote WHERE numero_caixa = '" + caixa +
         "'; UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL WHERE numero_caixa = '" +
         caixa + "'");
  }

  int caixas = 0;
};

BenchSession* g_sessao = nullptr;

void BM_ValidaCaixa(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  bench::ContraPiso(
      state, s.rastro, s.handle.get(), "p95_read_us", [&] { return s.NovaCaixa(); },
      [&](const std::string& caixa) { return s.Le(caixa); }, [&](const std::string& caixa) { s.Desfaz(caixa); });
}
BENCHMARK(BM_ValidaCaixa)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao);
}
