// Reversing one received box (ConsultaCaixa, EstornaCaixa, commit) against
// its floor in the same run: the round trips of its statements sent bare
// through libpq on the same session (begin, the box lookup, the hook check,
// the pallet rule, the block's export lookup, hook, tag and item statements,
// commit). Prints the 95th percentile of each and their ratio. Not a test:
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
  void Stop() { TearDown(); }
  void TestBody() override {}
  void Run(const std::function<void(TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe&)>& f) {
    NoDetalhe(3, false, [&](ui::Operator&, TF_Recepcao_Produto& l, TF_Recepcao_Produto_Detalhe& d) { f(l, d); });
  }
  void Bare(const std::string& sql) {
    PGresult* r = PQexec(handle.get(), sql.c_str());
    PQclear(r);
  }
};

BenchSession* g_sessao = nullptr;
TF_Recepcao_Produto_Estornar* g_janela = nullptr;

void Piso(long n) {
  const std::string caixa = std::to_string(60000000 + n), item = std::to_string(600000 + n);
  BenchSession& s = *g_sessao;
  s.Bare("BEGIN");
  s.Bare(
      "SELECT l.id_lote_entrada, l.numero_caixa, p.codigo_produto || ' - ' || p.descricao, pl.numero_lote, "
      "to_char(coalesce(l.data_impressa, l.data_producao), 'DD/MM/YYYY'), l.quantidade, l.tara_total, "
      "coalesce(l.peso, 0) + coalesce(l.tara_total, 0), l.peso, coalesce(l.cancelado, 0), coalesce(l.expedido, 0), "
      "l.id_item_recepcao_produto, irp.id_recepcao_produto FROM morvo_pcp.lote_entrada l "
      "JOIN morvo_ven.produto p ON p.sequencial_produto = l.sequencial_produto "
      "LEFT JOIN morvo_pcp.parametro_lote pl ON pl.id_parametro_lote = l.id_parametro_lote "
      "LEFT JOIN morvo_pcp.item_tabela_pcp it ON it.id_item_tabela_pcp = l.id_item_tabela_pcp "
      "LEFT JOIN morvo_ven.item_recepcao_produto irp ON irp.id_item_recepcao_produto = l.id_item_recepcao_produto "
      "WHERE l.numero_caixa = '" +
      caixa + "' ORDER BY l.id_lote_entrada DESC");
  s.Bare("SELECT l.id_gancheira FROM morvo_pcp.lote_entrada l WHERE l.numero_caixa = '" + caixa +
         "' AND coalesce(l.id_gancheira, 0) <> 0");
  s.Bare(
      "SELECT p.situacao, p.id_pallet FROM morvo_pcp.pallet p JOIN morvo_ven.item_recepcao_produto irp "
      "ON irp.id_pallet = p.id_pallet WHERE irp.id_item_recepcao_produto = " +
      item);
  s.Bare(
      "SELECT rp.tipo_recepcao, ipl.id_item_pedido_lote, ipl.sequencial_item_pedido "
      "FROM morvo_ven.item_recepcao_produto irp "
      "JOIN morvo_ven.recepcao_produto rp ON rp.id_recepcao_produto = irp.id_recepcao_produto "
      "JOIN morvo_pcp.lote_entrada l ON l.id_item_recepcao_produto = irp.id_item_recepcao_produto "
      "JOIN morvo_ven.item_pedido_lote ipl ON ipl.id_item_pedido_lote = l.id_item_pedido_lote "
      "WHERE irp.id_item_recepcao_produto = " +
      item);
  s.Bare("UPDATE morvo_pcp.gancheira SET usuario_desmontagem = current_user WHERE id_gancheira = 0");
  s.Bare(
      "UPDATE morvo_pcp.tag_rfid SET id_lote_entrada = NULL WHERE id_tag_rfid = (SELECT min(t.id_tag_rfid) "
      "FROM morvo_pcp.tag_rfid t JOIN morvo_pcp.lote_entrada l ON l.id_lote_entrada = t.id_lote_entrada "
      "WHERE l.id_item_recepcao_produto = " +
      item + ")");
  s.Bare("DELETE FROM morvo_ven.item_recepcao_produto WHERE id_item_recepcao_produto = " + item);
  s.Bare("COMMIT");
}

void BM_EstornaCaixa(benchmark::State& state) {
  TF_Recepcao_Produto_Estornar& e = *g_janela;
  data::Database* db = core::Databases().Find(core::kDataBase);
  std::vector<double> estorno, piso;
  using Relogio = std::chrono::steady_clock;
  long n = 1;
  bool falhou = false;
  for (auto _ : state) {
    const std::string caixa = std::to_string(50000000 + n);
    auto t0 = Relogio::now();
    db->StartTransaction();
    if (!e.ConsultaCaixa(caixa, 5) || !e.EstornaCaixa(0)) falhou = true;
    db->Commit();
    auto t1 = Relogio::now();
    Piso(n);
    auto t2 = Relogio::now();
    estorno.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t2 - t1));
    ++n;
  }
  if (falhou) state.SkipWithError("a box was not reversed");
  const double p_estorno = bench::P95(estorno), p_piso = bench::P95(piso);
  bench::Razao(state, "p95_reversal_us", p_estorno, p_piso);
}
BENCHMARK(BM_EstornaCaixa)->Iterations(kCaixas)->Unit(benchmark::kMicrosecond);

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
