// The Calvesi guide under METODO_C with three S.I.F. numbers and 1,200
// report rows (100 pages, the long block on each) inside the host's
// transaction, against its floor in the same run: its own round trips sent
// bare over raw libpq, prepared once: the configuration reads (one per row
// for the DIVERSOS decision, six per block) and the stamping block's lots
// query and updates. Q_SIF is the window's and costs no round trip here.
// Prints the 95th percentile of each and their ratio. Not a test: run it by
// hand in a build without sanitizers, with the private server up
// (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "platform/db/oracle_translate.h"
#include "printing/guides/U_GuiaTransitoCompacta.h"
#include "printing/testing/certificado_servidor_test.h"

namespace {

constexpr int kLinhas = 1200, kBlocos = kLinhas / 12, kLeiturasPorBloco = 6;

class BenchSession : public printing_testing::CertificadoServidorTest {
 public:
  using CertificadoServidorTest::Imprime;
  using CertificadoServidorTest::j;
  using HostSessionTest::handle;
  using HostSessionTest::HostExec;
  using HostSessionTest::HostScalar;
  void Start() {
    SetUp();
    Exec("UPDATE morvo.config_morvo SET calculo_faturamento = 'METODO_C'");
    Pedido(501, 1001, {kComestivel});
    HostExec("INSERT INTO morvo.clausula_in (chave, numero) VALUES (0, 501)");
    for (int i = 1; i <= kLinhas; ++i) {
      Linha(501, kComestivel, "PRODUTO " + std::to_string(i), "OBS", "NF");
      auto& l = j.relatorio.linhas.back();
      l["MEIO_TRANSPORTE"] = "RODOVIARIO - PLACA: ABC1D23";
      l["CIDADE"] = "Chapecó";
      l["HORA_LACRE"] = "14:30";
    }
    for (const char* s : {"1234", "5555", "7777"}) j.sif.linhas.push_back({{"SIF", s}});
    j.NumeroDocumento = 77;
  }
  void Stop() { TearDown(); }
  void TestBody() override {}
};

BenchSession* g_sessao = nullptr;

const char* const kConfiguracao = "SELECT calculo_faturamento FROM MORVO.CONFIG_MORVO";
const char* const kLotes =
    "SELECT LE.ID_LOTE_ENTRADA FROM MORVO_FIS.EMPRESA E, MORVO_VEN.PEDIDO P, MORVO_VEN.ITEM_PEDIDO IP, "
    "MORVO_VEN.ITEM_PEDIDO_LOTE IPL, MORVO_PCP.LOTE_ENTRADA LE WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
    "AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
    "AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND TO_CHAR(E.SIF) = LE.CODIGO_SIF "
    "AND IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVO.CLAUSULA_IN WHERE CHAVE = 0)";
const char* const kCarimbo =
    "UPDATE MORVO_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO "
    "WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA";

void BM_Calvesi1200(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.handle.get();
  std::vector<double> run, piso;
  int paginas = 0;
  for (auto _ : state) {
    s.HostExec("BEGIN");
    s.j.rd1.impressoes.clear();
    s.j.rd1.pagina = 1;
    s.j.DiversosVerificado = false;
    auto t0 = bench::Relogio::now();
    s.Imprime(ImprimeGuiaTransitoCalvesi);
    auto t1 = bench::Relogio::now();
    paginas = s.j.rd1.pagina;
    const std::string feitos = s.HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE numero_documento = 77");
    s.HostExec("ROLLBACK");
    s.HostExec("BEGIN");
    auto t2 = bench::Relogio::now();
    const db::TranslatedSql& configuracao = db::TranslateOracle(kConfiguracao);
    const db::TranslatedSql& lotes = db::TranslateOracle(kLotes);
    const db::TranslatedSql& carimbo = db::TranslateOracle(kCarimbo);
    PQclear(PQprepare(conn, "piso_config", configuracao.text.c_str(), 0, nullptr));
    PQclear(PQprepare(conn, "piso_lotes", lotes.text.c_str(), 0, nullptr));
    PQclear(PQprepare(conn, "piso_carimbo", carimbo.text.c_str(), 0, nullptr));
    int lidas = 0, carimbados = 0;
    for (int i = 0; i < kLinhas + kBlocos * kLeiturasPorBloco; ++i) {
      PGresult* r = PQexecPrepared(conn, "piso_config", 0, nullptr, nullptr, nullptr, 0);
      lidas += PQntuples(r);
      PQclear(r);
    }
    PGresult* r = PQexecPrepared(conn, "piso_lotes", 0, nullptr, nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(r); ++i) {
      std::vector<const char*> w;
      for (const std::string& n : carimbo.params)
        w.push_back(n == "TIPO_DOCUMENTO" ? "C" : n == "NUMERO_DOCUMENTO" ? "77" : PQgetvalue(r, i, 0));
      PGresult* u = PQexecPrepared(conn, "piso_carimbo", static_cast<int>(w.size()), w.data(), nullptr, nullptr, 0);
      carimbados += PQresultStatus(u) == PGRES_COMMAND_OK ? 1 : 0;
      PQclear(u);
    }
    PQclear(r);
    auto t3 = bench::Relogio::now();
    for (const char* p : {"piso_config", "piso_lotes", "piso_carimbo"})
      PQclear(PQexec(conn, (std::string("DEALLOCATE ") + p).c_str()));
    s.HostExec("ROLLBACK");
    if (feitos != "1" || carimbados != 1 || lidas != kLinhas + kBlocos * kLeiturasPorBloco)
      state.SkipWithError("the floor or the run did not do the same work");
    run.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t3 - t2));
  }
  if (paginas != kBlocos) state.SkipWithError("the guide printed another number of pages");
  bench::Razao(state, "p95_run_us", bench::P95(run), bench::P95(piso));
}
BENCHMARK(BM_Calvesi1200)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Roda(argc, argv, g_sessao); }
