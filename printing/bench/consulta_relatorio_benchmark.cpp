// The rebuilt report statement (RefazConsultaRelatorio: close, replace and
// open Q_Relatorio, every row fetched into the window's query) over 500
// invoice items of 50 orders, half of them certified as two compositions,
// against its floor in the same run: the same statement, translated as the
// session does and prepared once, as the session prepares it, executed alone
// through libpq on the same session. Prints the
// 95th percentile of each and their ratio. Not a test: run it by hand in a
// build without sanitizers, with the private server up (scripts/db-server
// start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "core/U_Morvo.h"
#include "platform/db/oracle_translate.h"
#include "printing/certificates/U_ConsultaRelatorio.h"
#include "printing/testing/certificado_servidor_test.h"
#include "printing/testing/janela_media_fake.h"

namespace {

constexpr int kPedidos = 50, kItens = 10;

class BenchSession : public printing_testing::CertificadoServidorTest {
 public:
  void Start() {
    SetUp();
    Exec(R"(
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao_certificado, especie_volume)
        SELECT g, 'P' || g, 'PRODUTO ' || g, 'CAIXAS' FROM generate_series(101, 110) g;
      INSERT INTO morvo_ven.composicao_certificado
        SELECT g * 10 + c, g, 'PRODUTO ' || g || ' CORTE ' || c, c, 50 FROM generate_series(101, 105) g,
               generate_series(1, 2) c;
      INSERT INTO morvo_fro.equipamento (codigo_equipamento, descricao, numero_placa) VALUES (7, 'TRUCK', 'ABC1D23');
      INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, codigo_veiculo, data_saida, placa_veiculo,
                                      numero_lacre) VALUES (500, 1, 7, TIMESTAMP '2024-02-20 14:35:00', 'ABC1D23', 'L-77');
      INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                                    sequencial_romaneio, observacao_certificado)
        SELECT p, p::text, 1, 1001 + p % 2, 500, 'OBS ' || p FROM generate_series(1, 50) p;
      INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido,
                                        codigo_cliente, sequencial_romaneio, situacao, data_emissao, marca)
        SELECT p, 1, 9000 + p, '1', p, 1001 + p % 2, 500, 'G', DATE '2024-02-20', 'MORVO' FROM generate_series(1, 50) p;
      INSERT INTO morvo_ven.item_saida_produto
        SELECT p * 1000 + g, p, g, 2, 100.5 FROM generate_series(1, 50) p, generate_series(101, 110) g;
      ANALYZE;)");
    for (int p = 1; p <= kPedidos; ++p) GravaClausulaIn(0, rtl::Variant(static_cast<double>(p)));
    janela.NoServidor();
  }
  void Stop() {
    janela.servidor.reset();
    TearDown();
  }
  void TestBody() override {}
  PGconn* Raw() { return handle.get(); }

  printing_testing::JanelaMedia janela;
};

BenchSession* g_sessao = nullptr;

void BM_RefazConsultaRelatorio500Itens(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  const std::string sql = TextoConsultaRelatorio(VarianteConsultaRelatorio::B);
  std::vector<double> ours, floor;
  int linhas = 0;
  // The floor keeps its plan as the session keeps its statements prepared.
  PGresult* preparado = PQprepare(s.Raw(), "piso_relatorio", db::TranslateOracle(sql).text.c_str(), 0, nullptr);
  if (PQresultStatus(preparado) != PGRES_COMMAND_OK) std::fprintf(stderr, "floor: %s", PQresultErrorMessage(preparado));
  PQclear(preparado);
  auto piso = [&] {
    const auto t0 = bench::Relogio::now();
    PGresult* r = PQexecPrepared(s.Raw(), "piso_relatorio", 0, nullptr, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) std::fprintf(stderr, "floor: %s", PQresultErrorMessage(r));
    PQclear(r);
    floor.push_back(bench::Us(bench::Relogio::now() - t0));
  };
  auto nosso = [&] {
    const auto t0 = bench::Relogio::now();
    RefazConsultaRelatorio(s.janela, VarianteConsultaRelatorio::B);
    ours.push_back(bench::Us(bench::Relogio::now() - t0));
  };
  // Each goes first every other iteration: neither gains from the other's
  // warm caches.
  bool primeiro = true;
  for (auto _ : state) {
    if (primeiro) {
      piso();
      nosso();
    } else {
      nosso();
      piso();
    }
    primeiro = !primeiro;
    linhas = s.janela.Q_Relatorio().RecordCount();
  }
  state.counters["rows"] = linhas;
  bench::Razao(state, "p95_us", bench::P95(ours), bench::P95(floor));
}
BENCHMARK(BM_RefazConsultaRelatorio500Itens)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Roda(argc, argv, g_sessao); }
