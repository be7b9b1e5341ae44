// Recording one palletized box (GravaItemRecepcao) against its floor in the
// same run: the round trips of its statements sent bare through libpq on the
// same session (begin, duplicate check, item id, pallet search, insert with
// its box row, pallet grid, commit, products and materials grids). Prints the
// 95th percentile of each and their ratio. Not a test: run it by hand in a
// build without sanitizers, with the private server up (scripts/db-server
// start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

class BenchSession : public reception::testing::RecepcaoTest {
 public:
  void Start() {
    SetUp();
    Exec(R"(
      INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo)
        VALUES (3, 3, 'Estoque', 1);
      UPDATE morvo_ven.produto SET quantidade_caixa_pallet = 999999;)");
    Recepcao(5, "C", "L", "aberta", ", id_destino_recepcao_produto = 3");
    Recepcao(6, "C", "L", "aberta", ", id_destino_recepcao_produto = 3");
  }
  void Stop() { TearDown(); }
  void TestBody() override {}
  void Run(const std::function<void(TF_Recepcao_Produto_Detalhe&)>& f) {
    NoDetalhe(3, false, [&](ui::Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) { f(d); });
  }
  // One bare statement on the host's session.
  void Bare(const std::string& sql) {
    PGresult* r = PQexec(handle.get(), sql.c_str());
    PQclear(r);
  }
};

BenchSession* g_sessao = nullptr;
TF_Recepcao_Produto_Detalhe* g_janela = nullptr;

double P95(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(0.95 * static_cast<double>(v.size() - 1))];
}

void BM_GravaItemRecepcaoPaletizado(benchmark::State& state) {
  TF_Recepcao_Produto_Detalhe& d = *g_janela;
  d.cbPaletizar->OnClick = nullptr;  // no station printer here: the frame is shown by hand
  d.cbPaletizar->Checked = true;
  d.pnlPaletizar->Visible = true;
  std::vector<double> gravacao, piso;
  using Relogio = std::chrono::steady_clock;
  auto us = [](Relogio::duration x) { return std::chrono::duration<double, std::micro>(x).count(); };
  long caixa = 1;
  for (auto _ : state) {
    const std::string numero = std::to_string(10000000 + caixa++);
    auto t0 = Relogio::now();
    d.GravaItemRecepcao(1, 8, numero, 12.5, 1, 1, 0, 0, 0, rtl::EncodeDate(2024, 12, 31), rtl::Variant(3.0),
                        rtl::Variant(0.0), false, false);
    auto t1 = Relogio::now();
    // The floor: the same round trips, bare, into the other reception.
    const std::string n2 = std::to_string(20000000 + caixa);
    g_sessao->Bare("BEGIN");
    g_sessao->Bare(
        "SELECT count(1) FROM morvo_ven.item_recepcao_produto WHERE sequencial_produto = 1 AND "
        "id_recepcao_produto = 6 AND numero_caixa = '" +
        n2 + "'");
    g_sessao->Bare("SELECT nextval('morvo_ven.sq_item_recepcao_produto')");
    g_sessao->Bare(
        "SELECT coalesce(max(p.id_pallet), 0) FROM morvo_pcp.pallet p WHERE p.situacao = 'I' AND "
        "p.sequencial_produto = 1 AND p.id_recepcao_produto = 6");
    g_sessao->Bare(
        "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "sequencial_produto, numero_caixa, codigo_almoxarifado, quantidade, peso, forma_entrada, usuario, "
        "data_producao, id_destino_recepcao_produto, tara_embalagem, tara_caixa, tara_total, nome_terminal) VALUES "
        "(nextval('morvo_ven.sq_item_recepcao_produto'), 6, 1, '" +
        n2 +
        "', 1, 1, 12.5, 'L', current_user, "
        "current_date, 3, 0, 0, 0, 'bancada')");
    g_sessao->Bare(
        "SELECT p.id_pallet, pr.quantidade_caixa_pallet, (SELECT count(*) FROM morvo_pcp.lote_entrada l "
        "WHERE l.id_pallet = p.id_pallet), p.situacao FROM morvo_pcp.pallet p JOIN morvo_ven.produto pr "
        "ON pr.sequencial_produto = p.sequencial_produto WHERE p.sequencial_produto = 1 AND "
        "p.id_recepcao_produto = 6 ORDER BY p.id_pallet DESC");
    g_sessao->Bare("COMMIT");
    g_sessao->Bare(
        "SELECT p.sequencial_produto, p.codigo_produto, p.descricao, count(1), sum(i.quantidade), sum(i.peso) "
        "FROM morvo_ven.item_recepcao_produto i JOIN morvo_ven.produto p ON p.sequencial_produto = "
        "i.sequencial_produto WHERE i.id_recepcao_produto = 6 GROUP BY 1, 2, 3 ORDER BY 2");
    g_sessao->Bare(
        "SELECT m.codigo_material, sum(m.peso), sum(m.quantidade) FROM morvo_ven.item_recepcao_material m "
        "WHERE m.id_recepcao_produto = 6 GROUP BY 1 ORDER BY 1");
    auto t2 = Relogio::now();
    gravacao.push_back(us(t1 - t0));
    piso.push_back(us(t2 - t1));
  }
  const double p_gravacao = P95(gravacao), p_piso = P95(piso);
  state.counters["p95_record_us"] = p_gravacao;
  state.counters["p95_floor_us"] = p_piso;
  state.counters["ratio"] = p_gravacao / p_piso;
}
BENCHMARK(BM_GravaItemRecepcaoPaletizado)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSession sessao;
  sessao.Start();
  if (::testing::Test::HasFailure()) {
    std::fprintf(stderr, "no database for the benchmark\n");
    return 1;
  }
  g_sessao = &sessao;
  sessao.Run([](TF_Recepcao_Produto_Detalhe& d) {
    g_janela = &d;
    benchmark::RunSpecifiedBenchmarks();
    g_janela = nullptr;
  });
  g_sessao = nullptr;
  sessao.Stop();
  benchmark::Shutdown();
  return 0;
}
