// An old-layout customer label (3 records, 8 fields) printed to a file port
// by ImprimirEtiquetaCliente, against its floor in the same run: the
// statements it sends (the layout's reads, the data query, its fields, the
// formatting query, the layout marked used), from the session's protocol
// trace of one label, sent again as the one floor sends them
// (bench_support/rastro.h), plus writing the same bytes to a file. Prints the
// 95th percentile of each and their ratio (target: at most 1.5).
// Not a test: run it by hand in a build without sanitizers, with the private
// server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "platform/io/path_map.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/bench/estacao_bench.h"
#include "shipping/testing/planta.h"

namespace {

class BenchSession : public bench::SessaoEstacao<shipping::testing::PlantaExpedicao> {
 public:
  using PlantaExpedicao::handle;
  void Start() {
    SetUp();
    Exec(R"(
      INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, ativo) VALUES (41, 'Cliente', 0,
        'SELECT :CODIGO_CLIENTE CLIENTE, :NOME_FANTASIA NOME, :NUMERO_CAIXA CAIXA, :CODIGO_PRODUTO PRODUTO,
                TO_CHAR(:DATA_PRODUCAO, ''DD/MM/YYYY'') PRODUCAO, :SEQUENCIAL_PEDIDO PEDIDO, ''Resfriado'' CONSERVACAO,
                ''SIF 1234'' SIF FROM DUAL', 1);
      INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem) VALUES
        (411, 41, 1), (412, 41, 2), (413, 41, 3);
      INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, tamanho,
        conteudo) VALUES
        (1, 411, 1, 'V', 6, 'CLIENTE'), (2, 411, 2, 'V', 20, 'NOME'), (3, 411, 3, 'V', 12, 'CAIXA'),
        (4, 412, 1, 'V', 6, 'PRODUTO'), (5, 412, 2, 'V', 11, 'PRODUCAO'), (6, 412, 3, 'V', 8, 'PEDIDO'),
        (7, 413, 1, 'V', 12, 'CONSERVACAO'), (8, 413, 2, 'V', 10, 'SIF');
      UPDATE morvo_ven.layout_exp_campo SET formato = '99999999' WHERE id_layout_exp_campo = 6;
      UPDATE morvo_ven.parametros SET layout_etq_cliente_expedicao = 41;)");
    rastro.Abre(handle.get());
    estacao = Estacao();
    estacao->AbreParametros();
    estacao->AbrePedidos();
    estacao->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001));
    porta = std::filesystem::temp_directory_path().string() + "/etiqueta-cliente-bench.txt";
    piso = porta + ".piso";
    // The port is a device mapped to the file, which is there: a port is never made.
    std::ofstream(porta) << "";
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT7", porta);
    io::SetPathMap(std::move(map));
    F_ExpedicaoNovo->porta_impressora = "LPT7";
  }
  void Imprime() {
    estacao->ImprimirEtiquetaCliente("1001", "Boa Compra", "1", 7001, rtl::EncodeDate(2026, 3, 15), "101",
                                     "00000000001", 0, 1, 1);
  }
  // The same bytes written to a file, opened empty and closed.
  void Escreve(const std::string& bytes) {
    const int fd = open(piso.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::fprintf(stderr, "floor: write failed\n");
    if (fd >= 0) close(fd);
  }

  std::string porta, piso;
};

BenchSession* g_sessao = nullptr;

void BM_EtiquetaClienteAntiga(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.handle.get();
  std::vector<double> etiqueta, piso;
  s.Imprime();  // every statement prepared, the layout's data query read
  PQuntrace(conn);
  const std::vector<Envio> envios = s.rastro.Captura(conn, [&] { s.Imprime(); });
  std::ifstream in(s.porta, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bench::Piso p;
  p.Confere(s.rastro, conn, envios, [&] { s.Escreve(bytes); });
  for (auto _ : state) {
    auto t0 = bench::Relogio::now();
    s.Imprime();
    etiqueta.push_back(bench::Us(bench::Relogio::now() - t0));
    piso.push_back(p.Envia(conn, envios, [&] { s.Escreve(bytes); }));
  }
  const double p_etiqueta = bench::P95(etiqueta), p_piso = bench::P95(piso);
  p.Razao(state, "p95_label_us", p_etiqueta, p_piso);
  std::printf("customer label p95 %.0f us, floor p95 %.0f us, ratio %.3f (target: at most 1.5)\n", p_etiqueta, p_piso,
              p_etiqueta / p_piso);
}
BENCHMARK(BM_EtiquetaClienteAntiga)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao);
}
