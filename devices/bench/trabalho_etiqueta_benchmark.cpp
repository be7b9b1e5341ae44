// A one-label print-only job as the reception reprint builds it, to a file
// port, from CriarEtq until the job is gone, on the ZPL path and on the
// label-file path; against its floor in the same run: the job's SQL round
// trips made as plain queries on the same session plus its output written
// to the same port. Prints the 95th percentile of each and their ratio. Not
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
    // The port is a device mapped to the file, which is there: a port is never made.
    std::ofstream(porta) << "";
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT7", porta);
    io::SetPathMap(std::move(map));
  }
  void Stop() {
    std::filesystem::remove_all(pasta);
    TearDown();
  }
  void TestBody() override {}

  std::filesystem::path pasta;
  std::string porta;
};

BenchSession* g_sessao = nullptr;

std::string Consulta(const std::string& sql, bool abre = true) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().SetText(sql);
  if (q.Params().FindParam("NUMERO_CAIXA")) q.ParamByName("NUMERO_CAIXA").SetAsString("000123");
  if (q.Params().FindParam("PESO")) q.ParamByName("PESO").SetAsFloat(12.5);
  if (!abre) {
    q.ExecSQL();
    return "";
  }
  q.Open();
  std::string texto;
  for (; !q.Eof(); q.Next())
    for (int c = 0; c < q.FieldCount(); ++c) texto += q.Fields(c).AsString();
  return texto;
}

void Trabalho(benchmark::State& state, double layout, bool arquivo) {
  TEtiqueta e;
  e.imprimeTesteira = true;
  e.qtdEtiquetas = 1;
  e.idLayoutImpressao = layout;
  e.portaImpressora = "LPT7";
  e.numeroCaixa = "000123";
  e.pesoLiquido = 12.5;
  const std::string id = std::to_string(static_cast<int>(layout));
  std::vector<double> job, piso;
  using Relogio = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Relogio::now();
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    AguardarTrabalhosEtiqueta(0);
    auto t1 = Relogio::now();
    // The floor: the job's round trips as plain queries, and its output.
    const std::string layout_sql = "SELECT * FROM MORVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = " + id;
    Consulta(layout_sql);
    Consulta(layout_sql);
    std::string texto = Consulta(arquivo ? "SELECT :NUMERO_CAIXA NUMERO_CAIXA, 'Caixa' NOME FROM DUAL"
                                         : "SELECT :NUMERO_CAIXA NUMERO_CAIXA, :PESO PESO FROM DUAL");
    if (arquivo) {
      Consulta("SELECT * FROM MORVO_VEN.LAYOUT_EXP_CAMPO WHERE ID_LAYOUT_EXP_REGISTRO = 1 ORDER BY ORDEM");
      texto =
          Consulta("SELECT NOME || NUMERO_CAIXA FROM (SELECT :NUMERO_CAIXA NUMERO_CAIXA, 'Caixa' NOME FROM DUAL) D");
      std::ofstream(g_sessao->pasta / "piso") << texto << "\r\n";
    }
    Consulta("UPDATE MORVO_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = SYSDATE WHERE ID_LAYOUT_EXP = " + id, false);
    io::WriteToPort("LPT7", texto + "\r\n");
    auto t2 = Relogio::now();
    job.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t2 - t1));
  }
  const double p_job = bench::P95(job), p_piso = bench::P95(piso);
  bench::Razao(state, "p95_job_us", p_job, p_piso);
}

void BM_TrabalhoZPL(benchmark::State& state) { Trabalho(state, 901, false); }
void BM_TrabalhoArquivo(benchmark::State& state) { Trabalho(state, 902, true); }
BENCHMARK(BM_TrabalhoZPL)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrabalhoArquivo)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Roda(argc, argv, g_sessao); }
