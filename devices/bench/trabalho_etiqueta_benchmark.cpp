// A one-label print-only job as the reception reprint builds it, to a file
// port, from CriarEtq until the job is gone, on the ZPL path and on the
// label-file path; against its floor in the same run: the statements the
// job sent (from the session's protocol trace) sent again as the one floor
// sends them (bench_support/rastro.h), plus its output written to a file.
// Prints the 95th percentile of each and their ratio. Not
// a test: run it by hand in a build without sanitizers, with the private
// server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "core/core_test_support.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "platform/data/query.h"
#include "platform/io/path_map.h"
#include "platform/io/port_output.h"

namespace {

class BenchSession : public core::testing::HostSessionTest {
 public:
  void Start() {
    SetUp();
    rastro.Abre(handle.get());
    WriteRows(ConnectionRows("1"));
    Sync();
    HostExec("COMMIT");
    Exec(
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo) VALUES"
        " (901, 'ZPL', 1, 'SELECT :NUMERO_CAIXA NUMERO_CAIXA, :PESO PESO FROM DUAL',"
        " '^XA^FD<<NUMERO_CAIXA>>^FS^FD<<PESO>>^FS^XZ', 1),"
        " (902, 'Arquivo', 0, 'SELECT :NUMERO_CAIXA NUMERO_CAIXA, ''Caixa'' NOME FROM DUAL', NULL, 1);"
        "INSERT INTO morvo_ven.layout_exp_registro VALUES (1, 902, 1, 0);"
        "INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, tamanho,"
        " conteudo, elimina_espaco_vazio) VALUES (1, 1, 1, 'V', 0, 'NOME', 0), (2, 1, 2, 'V', 0, 'NUMERO_CAIXA', 0)");
    pasta = std::filesystem::temp_directory_path() / ("morvo-bench-job-" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    setenv("TMPDIR", pasta.c_str(), 1);
    porta = (pasta / "LPT1").string();
    // The ports are devices mapped to files that are there: a port is never made.
    std::ofstream(porta) << "";
    std::ofstream(pasta / "piso") << "";
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT7", porta);
    map.SetDevice("LPT8", (pasta / "piso").string());
    io::SetPathMap(std::move(map));
  }
  void Stop() {
    rastro.Fecha();
    std::filesystem::remove_all(pasta);
    TearDown();
  }
  void TestBody() override {}

  PGconn* Conexao() { return handle.get(); }

  std::filesystem::path pasta;
  std::string porta;
  RastroSessao rastro;
};

BenchSession* g_sessao = nullptr;

void Trabalho(benchmark::State& state, double layout) {
  TEtiqueta e;
  e.imprimeTesteira = true;
  e.qtdEtiquetas = 1;
  e.idLayoutImpressao = layout;
  e.portaImpressora = "LPT7";
  e.numeroCaixa = "000123";
  e.pesoLiquido = 12.5;
  std::vector<double> job, piso;
  PGconn* conn = g_sessao->Conexao();
  const auto trabalho = [&] {
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    AguardarTrabalhosEtiqueta(0);
  };
  // Every statement prepared once with the trace on, so that its text is known.
  g_sessao->rastro.Liga(conn);
  trabalho();
  PQuntrace(conn);
  const std::vector<Envio> envios = g_sessao->rastro.Captura(conn, trabalho);
  std::ifstream in(g_sessao->porta, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto escreve = [&] { io::WriteToPort("LPT8", bytes); };
  bench::Piso p;
  p.Confere(g_sessao->rastro, conn, envios, escreve);
  for (auto _ : state) {
    auto t0 = bench::Relogio::now();
    trabalho();
    job.push_back(bench::Us(bench::Relogio::now() - t0));
    piso.push_back(p.Envia(conn, envios, escreve));
  }
  p.Razao(state, "p95_job_us", bench::P95(job), bench::P95(piso));
}

void BM_TrabalhoZPL(benchmark::State& state) { Trabalho(state, 901); }
void BM_TrabalhoArquivo(benchmark::State& state) { Trabalho(state, 902); }
BENCHMARK(BM_TrabalhoZPL)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrabalhoArquivo)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Roda(argc, argv, g_sessao); }
