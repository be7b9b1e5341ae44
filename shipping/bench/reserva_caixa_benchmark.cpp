// Booking one plain box at the station (validaPedidoCliente with aceita and
// not encerra, and what follows the rows) against its floor in the same run:
// the statements the booking sends, each translated as the session does and
// sent alone on the same connection with libpq. Prints the 95th percentile
// of each and their ratio. Not a test: run it by hand in a build without
// sanitizers, with the private server up (scripts/db-server start; the
// template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_support/envio_traduzido.h"
#include "bench_support/medida.h"
#include "shipping/bench/reserva_piso.h"
#include "shipping/testing/leitura.h"

namespace {

class BenchSession : public shipping::testing::Reserva {
 public:
  using Reserva::handle;
  void Start() {
    SetUp();
    estacao = Leitura();
    estacao->cbLeituraDePallets->Checked = true;
  }
  void Stop() { TearDown(); }
  void TestBody() override {}
  // A new stock box for the next read (not timed).
  std::string NovaCaixa() {
    const std::string numero = std::to_string(500000 + ++caixas);
    Exec(
        "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso, "
        "quantidade, codigo_almoxarifado, data_producao, expedido, cancelado) VALUES (" +
        numero + ", 1, '" + numero + "', 101, 20, 1, 10, current_date - 1, 0, 0)");
    return numero;
  }
  // One statement, translated, sent alone with its values as text.
  void Envia(std::string_view oracle, const std::map<std::string, std::string>& valores) {
    bench::EnviaTraduzida(handle.get(), oracle, valores);
  }

  TF_ExpedicaoNovoDetalhe* estacao = nullptr;
  int caixas = 0;
};

BenchSession* g_sessao = nullptr;

void BM_ReservaCaixa(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  TF_ExpedicaoNovoDetalhe* f = s.estacao;
  std::vector<double> reserva, piso;
  using Relogio = std::chrono::steady_clock;
  for (auto _ : state) {
    const std::string caixa = s.NovaCaixa();
    f->leitura.numero_caixa = caixa;
    f->CodBarra = caixa;
    f->peso = 20;
    f->xquantidade = 1;
    auto t0 = Relogio::now();
    f->validaPedidoCliente(true, false);
    auto t1 = Relogio::now();
    // The floor: the same statements, alone.
    const std::string piso_caixa = s.NovaCaixa();
    const std::map<std::string, std::string> v = {{"SEQUENCIAL_PEDIDO", "7001"},
                                                  {"CODIGO_PRODUTO", "101"},
                                                  {"SEQUENCIAL_ITEM_PEDIDO", "0"},
                                                  {"NUMERO_CAIXA", piso_caixa},
                                                  {"CODIGO_EMPRESA", "1"},
                                                  {"SEQUENCIAL_ROMANEIO", "700"},
                                                  {"ID", piso_caixa},
                                                  {"ITEM", "70011"},
                                                  {"PESO", "20"},
                                                  {"ALMOX", "10"},
                                                  {"TERMINAL", "ESTACAO-TESTE"}};
    auto t2 = Relogio::now();
    s.Envia(f->Q_Localiza.SQL().Text(), v);
    s.Envia(f->Q_NumeroCaixa.SQL().Text(), v);
    EnviaReservaCaixa(s.handle.get(), v);
    s.Envia(f->Q_Pedidos.SQL().Text(), v);
    s.Envia(f->Q_Itens.SQL().Text(), v);
    auto t3 = Relogio::now();
    reserva.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t3 - t2));
  }
  const double p_reserva = bench::P95(reserva), p_piso = bench::P95(piso);
  bench::Razao(state, "p95_booking_us", p_reserva, p_piso);
}
BENCHMARK(BM_ReservaCaixa)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao);
}
