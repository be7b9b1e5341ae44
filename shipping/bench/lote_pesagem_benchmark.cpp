// The recording block of one new box with a quartering row (GravaCaixaNova:
// its sequence values, its look-ups and Q_GravaRastreabilidade run statement
// by statement on the client) against its floor in the same run: the
// statements that recording sent (captured from the session's protocol trace
// of a second recording of the same shape), each prepared beforehand and
// then sent alone on the same connection with libpq after the rows they made
// were taken away again. Prints the 95th percentile of each and their ratio.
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
  std::vector<double> gravacoes, piso;
  int enviados = 0, recusados = 0;
  s.Grava();
  s.Desfaz();
  PQuntrace(conn);
  for (auto _ : state) {
    // A recording traced: its statements.
    const std::vector<Envio> envios = s.rastro.Captura(conn, [&] { s.Grava(); });
    s.Desfaz();
    piso.push_back(EnviaPreparados(conn, envios, recusados));
    enviados += static_cast<int>(envios.size());
    s.Desfaz();
    // The same recording timed, without the trace.
    gravacoes.push_back(s.Grava());
    s.Desfaz();
  }
  const double p_gravacao = bench::P95(gravacoes), p_piso = bench::P95(piso);
  bench::RazaoDoPiso(state, "statements_per_box", enviados, piso.size(), recusados, "p95_box_us", p_gravacao, p_piso);
}
BENCHMARK(BM_GravaRastreabilidade)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The session's own checks report a missing database.
  return bench::Roda(argc, argv, g_sessao, false);
}
