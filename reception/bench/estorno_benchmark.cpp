// Reversing one received box (ConsultaCaixa, EstornaCaixa, commit) against
// its floor in the same run: the statements a second reversal of the same
// shape sent (begin, the box lookup, the hook check, the pallet rule, the
// block's export lookup, hook, tag and item statements, commit; from the
// session's protocol trace), sent again as the one floor sends them
// (bench_support/rastro.h) after that box was put back as it was. Prints the
// 95th percentile of each and their ratio (target: at most 1.5). Not a test:
// run it by hand in a build without sanitizers, with the private server up
// (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "core/library.h"
#include "platform/data/database.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Estornar.h"
#include "reception/reception_test_support.h"

namespace {

constexpr int kCaixas = 500;

class BenchSession : public reception::testing::RecepcaoTest {
 public:
  void Start() {
    SetUp();
    rastro.Abre(handle.get());
    Recepcao(5, "C", "L", "aberta");
    Recepcao(6, "C", "L", "aberta");
    Exec("UPDATE morvo_rh.funcionario SET permite_estornar_recepcao = 1");
    // Boxes of reception 5 for the window, of 6 for the floor; each with a tag.
    Exec(
        "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "sequencial_produto, numero_caixa, quantidade, peso) SELECT r * 100000 + n, r, 1, (r * 10000000 + n)::text, "
        "1, 12.5 FROM generate_series(1, " +
        std::to_string(kCaixas + 10) + ") n, generate_series(5, 6) r");
    Exec(
        "INSERT INTO morvo_pcp.tag_rfid (id_tag_rfid, codigo_empresa, rfid, id_lote_entrada) "
        "SELECT id_lote_entrada, 1, 'T' || numero_caixa, id_lote_entrada FROM morvo_pcp.lote_entrada");
  }
  void Stop() {
    rastro.Fecha();
    TearDown();
  }
  void TestBody() override {}
  void Run(const std::function<void(TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe&)>& f) {
    NoDetalhe(3, false, [&](ui::Operator&, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) { f(l, d); });
  }
  // The box of reception 5 numbered `n`: its entry lot (its tag has the same id).
  std::string Lote(long n) {
    PGresult* r = PQexec(handle.get(), ("SELECT id_lote_entrada FROM morvo_pcp.lote_entrada WHERE "
                                        "id_item_recepcao_produto = " + std::to_string(500000 + n)).c_str());
    const std::string lote = PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return lote;
  }
  // The reversed box put back as it was: its item, its entry lot and its tag.
  void Restaura(long n, const std::string& lote) {
    const std::string item = std::to_string(500000 + n);
    Exec(
        "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "sequencial_produto, numero_caixa, quantidade, peso) VALUES (" +
        item + ", 5, 1, '" + std::to_string(50000000 + n) + "', 1, 12.5);" +
        "UPDATE morvo_pcp.lote_entrada SET id_lote_entrada = " + lote + " WHERE id_item_recepcao_produto = " + item +
        ";UPDATE morvo_pcp.tag_rfid SET id_lote_entrada = " + lote + " WHERE id_tag_rfid = " + lote);
  }
  PGconn* Conexao() { return handle.get(); }

  RastroSessao rastro;
};

BenchSession* g_sessao = nullptr;
TF_Recepcao_Produto_Estornar* g_janela = nullptr;

void BM_EstornaCaixa(benchmark::State& state) {
  TF_Recepcao_Produto_Estornar& e = *g_janela;
  BenchSession& s = *g_sessao;
  PGconn* conn = s.Conexao();
  data::Database* db = core::Databases().Find(core::kDataBase);
  std::vector<double> estorno, piso;
  bench::Piso p;
  long n = 1;
  bool falhou = false;
  // Box n reversed; the time it took.
  const auto estorna = [&](long caixa) {
    auto t0 = bench::Relogio::now();
    db->StartTransaction();
    if (!e.ConsultaCaixa(std::to_string(50000000 + caixa), 5) || !e.EstornaCaixa(0)) falhou = true;
    db->Commit();
    return bench::Us(bench::Relogio::now() - t0);
  };
  // A reversal traced: its statements; the box put back.
  const auto tracada = [&] {
    const long caixa = n++;
    const std::string lote = s.Lote(caixa);
    const std::vector<Envio> envios = s.rastro.Captura(conn, [&] { estorna(caixa); });
    s.Restaura(caixa, lote);
    return std::tuple{caixa, lote, envios};
  };
  // Every statement prepared once with the trace on, so that its text is known.
  s.rastro.Liga(conn);
  estorna(n++);
  PQuntrace(conn);
  {
    const auto [caixa, lote, envios] = tracada();
    p.Confere(s.rastro, conn, envios);
    s.Restaura(caixa, lote);
  }
  for (auto _ : state) {
    const auto [caixa, lote, envios] = tracada();
    piso.push_back(p.Envia(conn, envios));
    estorno.push_back(estorna(n++));
  }
  if (falhou) state.SkipWithError("a box was not reversed");
  p.Razao(state, "p95_reversal_us", bench::P95(estorno), bench::P95(piso));
}
BENCHMARK(BM_EstornaCaixa)->Iterations(kCaixas / 2 - 2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao, [](BenchSession& sessao) {
    sessao.Run([](TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) {
      auto* e = ui::Create<TF_Recepcao_Produto_Estornar>(&core::App(), &d, &l);
      g_janela = e;
      benchmark::RunSpecifiedBenchmarks();
      g_janela = nullptr;
      ui::Component::Free(e);
    });
  });
}
