// A Gelvado certificate of 2,000 report rows (100 orders of 20 products,
// each item with a batch under the company's S.I.F. and one under another)
// inside the host's transaction, against its floor in the same run: the
// stamping statements of every row (the batches' query, then the update of
// each batch it finds) sent alone over raw libpq with the same binds,
// prepared once. Prints
// the 95th percentile of each and their ratio. Not a test: run it by hand in
// a build without sanitizers, with the private server up
// (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/db/oracle_translate.h"
#include "bench_support/medida.h"
#include "printing/certificates/U_CertificadoGelvado.h"
#include "printing/testing/certificado_servidor_test.h"

namespace {

constexpr int kPedidos = 100, kProdutos = 20;

class BenchSession : public printing_testing::CertificadoServidorTest {
 public:
  using CertificadoServidorTest::Imprime;
  using CertificadoServidorTest::j;
  using HostSessionTest::handle;
  using HostSessionTest::HostExec;
  using HostSessionTest::HostScalar;
  void Start() {
    SetUp();
    Exec(R"(
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, comestivel)
        SELECT 1000 + p, (1000 + p)::text, 'PRODUTO ' || p, 1 FROM generate_series(1, 20) p;
      INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente)
        SELECT o, o::text, 1, 1001 FROM generate_series(1, 100) o;
      INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido,
                                        situacao) SELECT o, 1, o, '1', o, 'G' FROM generate_series(1, 100) o;
      INSERT INTO morvo_ven.item_saida_produto SELECT o * 100 + p, o, 1000 + p, 1, 10
        FROM generate_series(1, 100) o, generate_series(1, 20) p;
      INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto)
        SELECT o * 100 + p, o, 1000 + p FROM generate_series(1, 100) o, generate_series(1, 20) p;
      INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)
        SELECT (o * 100 + p) * 10 + s, o * 100 + p FROM generate_series(1, 100) o, generate_series(1, 20) p,
               generate_series(1, 2) s;
      INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, codigo_sif, id_item_pedido_lote)
        SELECT (o * 100 + p) * 10 + s, 1, CASE s WHEN 1 THEN '1234' ELSE '5555' END, (o * 100 + p) * 10 + s
          FROM generate_series(1, 100) o, generate_series(1, 20) p, generate_series(1, 2) s;
      ANALYZE;)");
    for (int o = 1; o <= kPedidos; ++o)
      for (int p = 1; p <= kProdutos; ++p) Linha(o, 1000 + p, "PRODUTO " + std::to_string(p), "OBS", "NF");
    j.NumeroDocumento = 77;
  }
  void Stop() { TearDown(); }
  void TestBody() override {}
};

BenchSession* g_sessao = nullptr;

// The statements of the stamping block as the block runner sends them.
const char* const kLotes =
    "SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA FROM MORVO_FIS.EMPRESA E, MORVO_VEN.PEDIDO P, MORVO_VEN.ITEM_PEDIDO IP, "
    "MORVO_VEN.ITEM_PEDIDO_LOTE IPL, MORVO_PCP.LOTE_ENTRADA LE WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
    "AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
    "AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND TO_CHAR(E.SIF) = LE.CODIGO_SIF "
    "AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO";
const char* const kCarimbo =
    "UPDATE MORVO_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO "
    "WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA";

void BM_Gelvado2000(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.handle.get();
  std::vector<double> run, piso;
  for (auto _ : state) {
    s.HostExec("BEGIN");
    s.j.rd1.impressoes.clear();
    s.j.relatorio.First();
    s.j.DiversosVerificado = false;
    auto t0 = bench::Relogio::now();
    s.Imprime(ImprimeCertificadoGelvado);
    auto t1 = bench::Relogio::now();
    const std::string feitos =
        s.HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE numero_documento = 77");
    s.HostExec("ROLLBACK");
    s.HostExec("BEGIN");
    auto t2 = bench::Relogio::now();
    // Prepared once, as the least a client can do with the same statements.
    const db::TranslatedSql& lotes = db::TranslateOracle(kLotes);
    const db::TranslatedSql& carimbo = db::TranslateOracle(kCarimbo);
    PQclear(PQprepare(conn, "piso_lotes", lotes.text.c_str(), 0, nullptr));
    PQclear(PQprepare(conn, "piso_carimbo", carimbo.text.c_str(), 0, nullptr));
    int carimbados = 0;
    for (int o = 1; o <= kPedidos; ++o)
      for (int p = 1; p <= kProdutos; ++p) {
        const std::string pedido = std::to_string(o), produto = std::to_string(1000 + p);
        std::vector<const char*> v;
        for (const std::string& n : lotes.params) v.push_back(n == "SEQUENCIAL_PEDIDO" ? pedido.c_str() : produto.c_str());
        PGresult* r = PQexecPrepared(conn, "piso_lotes", static_cast<int>(v.size()), v.data(), nullptr, nullptr, 0);
        for (int i = 0; i < PQntuples(r); ++i) {
          std::vector<const char*> w;
          for (const std::string& n : carimbo.params)
            w.push_back(n == "TIPO_DOCUMENTO" ? "C" : n == "NUMERO_DOCUMENTO" ? "77" : PQgetvalue(r, i, 0));
          PGresult* u = PQexecPrepared(conn, "piso_carimbo", static_cast<int>(w.size()), w.data(), nullptr, nullptr, 0);
          carimbados += PQresultStatus(u) == PGRES_COMMAND_OK ? 1 : 0;
          PQclear(u);
        }
        PQclear(r);
      }
    auto t3 = bench::Relogio::now();
    PQclear(PQexec(conn, "DEALLOCATE piso_lotes"));
    PQclear(PQexec(conn, "DEALLOCATE piso_carimbo"));
    s.HostExec("ROLLBACK");
    if (feitos != "2000" || carimbados != 2000) state.SkipWithError("not every row's batch was stamped");
    run.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t3 - t2));
  }
  if (s.j.rd1.pagina < 2) state.SkipWithError("the certificate printed no pages");
  bench::Razao(state, "p95_run_us", bench::P95(run), bench::P95(piso));
}
BENCHMARK(BM_Gelvado2000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Roda(argc, argv, g_sessao); }
