// Printing a ZPL layout of 40 placeholders to a file port, label by label,
// against its floor in the same run: the statements one label sent (the
// layout read, the data query, the layout marked used; from the session's
// protocol trace) sent again as the one floor sends them
// (bench_support/rastro.h), plus the same bytes written to the same port.
// Prints the 95th percentile of each per label and their ratio (target: at
// most 2). Not a
// test: run it by hand in a build without sanitizers, with the private
// server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "core/core_test_support.h"
#include "devices/U_EtiquetaZPL.h"
#include "platform/data/query.h"
#include "platform/io/path_map.h"
#include "platform/io/port_output.h"

namespace {

constexpr int kCampos = 40;

class BenchSession : public core::testing::HostSessionTest {
 public:
  void Start() {
    SetUp();
    rastro.Abre(handle.get());
    WriteRows(ConnectionRows("1"));
    Sync();
    std::string sql = "SELECT :LOTE LOTE";
    std::string modelo = "^XA";
    for (int i = 1; i <= kCampos; ++i) {
      char campo[8];
      std::snprintf(campo, sizeof campo, "C%02d", i);
      sql += std::string(", 'Valor do campo ' || :LOTE || ' ") + campo + "' " + campo;
      modelo += "^FO10," + std::to_string(10 * i) + "^A0N,20,20^FD<<" + campo + ">>^FS";
    }
    modelo += "^XZ";
    sql += " FROM DUAL";
    this->sql = sql;
    Exec(
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta)"
        " VALUES (900, 'Bancada', 1, $q$" +
        sql + "$q$, $q$" + modelo + "$q$)");
    porta = (std::filesystem::temp_directory_path() / ("morvo-bench-" + std::to_string(getpid()) + ".prn")).string();
    // The ports are devices mapped to files that are there: a port is never made.
    std::ofstream(porta) << "";
    std::ofstream(porta + ".piso") << "";
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT7", porta);
    map.SetDevice("LPT8", porta + ".piso");
    io::SetPathMap(std::move(map));
  }
  void Stop() {
    rastro.Fecha();
    std::filesystem::remove(porta);
    TearDown();
  }
  void TestBody() override {}

  PGconn* Conexao() { return handle.get(); }

  std::string sql;
  std::string porta;
  RastroSessao rastro;
};

BenchSession* g_sessao = nullptr;

void BM_EtiquetaZPL40CamposParaPorta(benchmark::State& state) {
  TParametrosEtiquetaList lista;
  lista.Add(new TParametrosEtiqueta{"LOTE", rtl::Variant(int32_t{4711}), data::FieldType::Integer});
  std::vector<double> etiqueta, piso;
  PGconn* conn = g_sessao->Conexao();
  const auto imprime = [&] { ImprimirEtiquetaZPL(&lista, "LPT7", "", 900, "1"); };
  imprime();
  PQuntrace(conn);
  const std::vector<Envio> envios = g_sessao->rastro.Captura(conn, imprime);
  std::ifstream in(g_sessao->porta, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bench::Piso p;
  const auto escreve = [&] { io::WriteToPort("LPT8", bytes); };
  p.Confere(g_sessao->rastro, conn, envios, escreve);
  for (auto _ : state) {
    auto t0 = bench::Relogio::now();
    imprime();
    etiqueta.push_back(bench::Us(bench::Relogio::now() - t0));
    piso.push_back(p.Envia(conn, envios, escreve));
  }
  std::filesystem::remove(g_sessao->porta + ".piso");
  p.Razao(state, "p95_label_us", bench::P95(etiqueta), bench::P95(piso));
}
BENCHMARK(BM_EtiquetaZPL40CamposParaPorta)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Roda(argc, argv, g_sessao); }
