// Printing a ZPL layout of 40 placeholders to a file port, label by label,
// against its floor in the same run: the same data query opened and
// fetched on the same session plus the same bytes written to the same
// port. Prints the 95th percentile of each per label and their ratio. Not a
// test: run it by hand in a build without sanitizers, with the private
// server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench_support/medida.h"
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
    // The port is a device mapped to the file, which is there: a port is never made.
    std::ofstream(porta) << "";
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT7", porta);
    io::SetPathMap(std::move(map));
  }
  void Stop() {
    std::filesystem::remove(porta);
    TearDown();
  }
  void TestBody() override {}

  std::string sql;
  std::string porta;
};

BenchSession* g_sessao = nullptr;

void BM_EtiquetaZPL40CamposParaPorta(benchmark::State& state) {
  TParametrosEtiquetaList lista;
  lista.Add(new TParametrosEtiqueta{"LOTE", rtl::Variant(int32_t{4711}), data::FieldType::Integer});
  std::vector<double> etiqueta, piso;
  using Relogio = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Relogio::now();
    ImprimirEtiquetaZPL(&lista, "LPT7", "", 900, "1");
    auto t1 = Relogio::now();
    // The floor: the same query, its fields read, the same bytes written.
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().SetText(g_sessao->sql);
    q.ParamByName("LOTE").SetDataType(data::FieldType::Integer);
    q.ParamByName("LOTE").SetValue(rtl::Variant(int32_t{4711}));
    q.Open();
    std::string texto;
    for (; !q.Eof(); q.Next())
      for (int c = 0; c < q.FieldCount(); ++c) texto += q.Fields(c).AsString();
    io::WriteToPort("LPT7", texto + "\r\n");
    auto t2 = Relogio::now();
    etiqueta.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t2 - t1));
  }
  const double p_etiqueta = bench::P95(etiqueta), p_piso = bench::P95(piso);
  bench::Razao(state, "p95_label_us", p_etiqueta, p_piso);
}
BENCHMARK(BM_EtiquetaZPL40CamposParaPorta)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Roda(argc, argv, g_sessao); }
