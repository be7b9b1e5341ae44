// One traceability code through the carcass checks with every check passing,
// against its floor in the same run: the statements the checks sent, captured
// once from the session's protocol trace and sent again as the one floor
// sends them (bench_support/rastro.h). The checks write nothing, so every run
// sends the same statements. Prints the 95th percentile of each and their
// ratio (target: at most 1.5). Not a test:
// run it by hand in a build without sanitizers, with the private server up
// (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "shipping/bench/estacao_bench.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/testing/carcaca.h"
#include "shipping/testing/planta.h"

namespace {

constexpr const char* kCodigo = "R0000012345678A1";

class BenchSession : public bench::SessaoEstacao<shipping::testing::PlantaExpedicao> {
 public:
  using PlantaExpedicao::handle;
  void Start() {
    SetUp();
    Exec(shipping::testing::kAnimalNaPlanta);
    Exec("UPDATE morvo_ven.parametros SET utiliza_etiqueta_rast = 1, validar_sexo_produto_expedicao = 1");
    rastro.Abre(handle.get());
    estacao = Estacao();
    estacao->EditCodBarra->OnExit = nullptr;
    estacao->Edit_Carcaca->OnExit = nullptr;
    estacao->Show();
    bench::NoPedido(*estacao, 70015);
    shipping::testing::BalancaComRastreio(*estacao);
    shipping::testing::ProdutoDaPesagem(*estacao, "103");
    bench::MensagensNoErro(*estacao);
    // Every statement prepared once, with its text in the trace.
    Valida();
    PQuntrace(handle.get());
  }

  void Valida() {
    estacao->CodBarra = kCodigo;
    estacao->Edit_Carcaca->Text = kCodigo;
    estacao->ValidaEtiquetaCarcaca();
    if (!estacao->etiqueta_lida) std::fprintf(stderr, "not accepted\n");
  }
};

BenchSession* g_sessao = nullptr;

void BM_ValidaEtiquetaCarcaca(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.handle.get();
  // The statements of one check, from the trace.
  const std::vector<Envio> envios = s.rastro.Captura(conn, [&] { s.Valida(); });
  bench::Piso p;
  p.Confere(s.rastro, conn, envios);
  std::vector<double> leitura, piso;
  for (auto _ : state) {
    auto t0 = bench::Relogio::now();
    s.Valida();
    leitura.push_back(bench::Us(bench::Relogio::now() - t0));
    piso.push_back(p.Envia(conn, envios));
  }
  p.Razao(state, "p95_check_us", bench::P95(leitura), bench::P95(piso));
}
BENCHMARK(BM_ValidaEtiquetaCarcaca)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao);
}
