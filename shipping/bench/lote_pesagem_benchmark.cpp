// The recording block of one new box with a quartering row (GravaCaixaNova:
// its sequence values, its look-ups and Q_GravaRastreabilidade run statement
// by statement on the client) against its floor in the same run: the
// statements that recording sent (captured from the session's protocol trace
// of a second recording of the same shape) sent again as the one floor
// sends them (bench_support/rastro.h) after the rows they made were taken
// away again. Prints the 95th percentile of each and their ratio (target: at
// most 1.5).
// Not a test: run it by hand in a build without sanitizers, with the private
// server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "shipping/bench/estacao_bench.h"
#include "core/U_Morvo.h"
#include "shipping/testing/planta.h"

namespace {

using Relogio = std::chrono::steady_clock;

using bench::Us;

class BenchSession : public bench::SessaoEstacao<shipping::testing::PlantaExpedicao> {
 public:
  void Start() {
    SetUp();
    Exec(
        "INSERT INTO morvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, busca, codigo_almoxarifado) VALUES "
        "(1, 'EXP-01', 10)");
    HostExec("COMMIT");
    rastro.Abre(Database1().Handle());
    estacao = Estacao();
    estacao->Show();
    bench::NoPedido(*estacao, 70011);
    estacao->NumEdit3->SetValue(101);
    estacao->Q_DetalhesProduto.Close();
    estacao->Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString("101");
    estacao->Q_DetalhesProduto.Open();
    estacao->AbreParametroNumeroEtiqueta();
    estacao->codigo_almox = 10;
    estacao->id_endereco_almox = 1;
    estacao->tipo_movimento_entrada = 5;
    estacao->valorTara = 1.5;
    estacao->nomeTerminal = "ESTACAO-TESTE";
    estacao->AdrockDateTimeEdit1->SetDate(rtl::DateOf(DataHoraServidor()));
    // A hind quarter of one side of a carcass.
    estacao->id_registro_abate = 555;
    estacao->banda = 1;
    estacao->tipo_peca = 1;
    estacao->id_carcaca_pesagem = 5551;
    bench::MensagensNoErro(*estacao);
  }

  // One box recorded; the time it took.
  double Grava() {
    TF_ExpedicaoNovoDetalhe::CaixaNova caixa;
    caixa.numero_caixa = std::to_string(900000 + ++caixas);
    caixa.sequencial_produto = 101;
    caixa.peso = 20;
    caixa.insere_quarteio = true;
    const auto t0 = Relogio::now();
    estacao->GravaCaixaNova(caixa);
    return Us(Relogio::now() - t0);
  }
  // The rows a recording (or its replay) made.
  void Desfaz() { Exec("DELETE FROM morvo_pcp.quarteio; DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada > 100000"); }

  int caixas = 0;
};

BenchSession* g_sessao = nullptr;

void BM_GravaRastreabilidade(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.Database1().Handle();
  s.Grava();
  s.Desfaz();
  PQuntrace(conn);
  // Each recording makes its own box; what they made is taken away whole.
  bench::ContraPiso(
      state, s.rastro, conn, "p95_box_us", [] { return 0; }, [&](int) { return s.Grava(); },
      [&](int) { s.Desfaz(); });
}
BENCHMARK(BM_GravaRastreabilidade)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The session's own checks report a missing database.
  return bench::Roda(argc, argv, g_sessao, false);
}
