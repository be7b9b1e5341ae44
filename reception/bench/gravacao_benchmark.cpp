// Recording one palletized box (GravaItemRecepcao) against its floor in the
// same run: the round trips of its statements sent bare through libpq on the
// same session (begin, duplicate check, item id, pallet search, insert with
// its box row, pallet grid, commit, products and materials grids). Prints the
// 95th percentile of each and their ratio. The same for a 38-character own
// label read into the window: the box and EAN lookups, the warehouse,
// destination and language checks, the recording and its label job handed
// over, against those statements bare. Not a test: run it by hand in a
// build without sanitizers, with the private server up (scripts/db-server
// start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "platform/io/path_map.h"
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
    // The own label: box, EAN, weight, decimals; its box label to a file.
    Exec(R"(
      INSERT INTO morvo_ven.produto_ean VALUES (1, '7891000001234');
      INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (1, 37);
      INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
        id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES
        (1, 1, 'NUMERO_CAIXA', 1, 8), (2, 1, 'EAN13', 9, 13), (3, 1, 'PESO_LIQUIDO', 22, 7),
        (4, 1, 'NUMERO_DECIMAIS', 29, 1);
      INSERT INTO morvo_pcp.idioma VALUES (1, 'Português');
      INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo,
                                        codigo_empresa) VALUES
        (7, 'Caixa', 1, 'SELECT NUMERO_CAIXA, PESO FROM MORVO_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA',
         '^XAC<<NUMERO_CAIXA>>^XZ', 1, 1);
      UPDATE morvo_ven.parametros SET id_layout_testeira_recepcao = 7;)");
    // Both receptions' invoices announce the boxes read (for no company: found
    // by their EAN), whichever the list opens.
    Exec(R"(
      INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida,
        sequencial_produto, numero_caixa, peso)
        SELECT n * 2 + d, 1505 + d, 1, (30000000 + n)::text, 12.5 FROM generate_series(1, 2000) n,
          generate_series(0, 1) d;)");
    etiquetas_ = std::filesystem::temp_directory_path() / ("morvo-bench-" + std::to_string(getpid()) + ".prn");
    std::ofstream(etiquetas_) << "";  // a mapped port is never made
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT1", etiquetas_.string());
    io::SetPathMap(std::move(map));
  }
  void Stop() {
    AguardarTrabalhosEtiqueta(0);
    std::error_code e;
    std::filesystem::remove(etiquetas_, e);
    TearDown();
  }
  void TestBody() override {}
  void Run(const std::function<void(TF_Recepcao_Produto_Detalhe&)>& f) {
    NoDetalhe(3, false, [&](ui::Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) { f(d); });
  }
  // One bare statement on the host's session.
  void Bare(const std::string& sql) {
    PGresult* r = PQexec(handle.get(), sql.c_str());
    PQclear(r);
  }

 private:
  std::filesystem::path etiquetas_;
};

BenchSession* g_sessao = nullptr;
TF_Recepcao_Produto_Detalhe* g_janela = nullptr;

void PisoGravacao(const std::string& n2, bool paletizado) {
  g_sessao->Bare("BEGIN");
  g_sessao->Bare(
      "SELECT count(1) FROM morvo_ven.item_recepcao_produto WHERE sequencial_produto = 1 AND id_recepcao_produto = 6 "
      "AND numero_caixa = '" +
      n2 + "'");
  g_sessao->Bare("SELECT nextval('morvo_ven.sq_item_recepcao_produto')");
  if (paletizado)
    g_sessao->Bare(
        "SELECT coalesce(max(p.id_pallet), 0) FROM morvo_pcp.pallet p WHERE p.situacao = 'I' AND p.sequencial_produto "
        "= 1 AND p.id_recepcao_produto = 6");
  g_sessao->Bare(
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, "
      "numero_caixa, codigo_almoxarifado, quantidade, peso, forma_entrada, usuario, data_producao, "
      "id_destino_recepcao_produto, tara_embalagem, tara_caixa, tara_total, nome_terminal) VALUES "
      "(nextval('morvo_ven.sq_item_recepcao_produto'), 6, 1, '" +
      n2 + "', 1, 1, 12.5, 'L', current_user, current_date, 3, 0, 0, 0, 'bancada')");
  if (paletizado)
    g_sessao->Bare(
        "SELECT p.id_pallet, pr.quantidade_caixa_pallet, (SELECT count(*) FROM morvo_pcp.lote_entrada l WHERE "
        "l.id_pallet = p.id_pallet), p.situacao FROM morvo_pcp.pallet p JOIN morvo_ven.produto pr ON "
        "pr.sequencial_produto = p.sequencial_produto WHERE p.sequencial_produto = 1 AND p.id_recepcao_produto = 6 "
        "ORDER BY p.id_pallet DESC");
  g_sessao->Bare("COMMIT");
  g_sessao->Bare(
      "SELECT p.sequencial_produto, p.codigo_produto, p.descricao, count(1), sum(i.quantidade), sum(i.peso) FROM "
      "morvo_ven.item_recepcao_produto i JOIN morvo_ven.produto p ON p.sequencial_produto = i.sequencial_produto WHERE "
      "i.id_recepcao_produto = 6 GROUP BY 1, 2, 3 ORDER BY 2");
  g_sessao->Bare(
      "SELECT m.codigo_material, sum(m.peso), sum(m.quantidade) FROM morvo_ven.item_recepcao_material m WHERE "
      "m.id_recepcao_produto = 6 GROUP BY 1 ORDER BY 1");
}

void BM_GravaItemRecepcaoPaletizado(benchmark::State& state) {
  TF_Recepcao_Produto_Detalhe& d = *g_janela;
  d.cbPaletizar->OnClick = nullptr;  // no station printer here: the frame is shown by hand
  d.cbPaletizar->Checked = true;
  d.pnlPaletizar->Visible = true;
  std::vector<double> gravacao, piso;
  using Relogio = std::chrono::steady_clock;
  long caixa = 1;
  for (auto _ : state) {
    const std::string numero = std::to_string(10000000 + caixa++);
    auto t0 = Relogio::now();
    d.GravaItemRecepcao(1, 8, numero, 12.5, 1, 1, 0, 0, 0, rtl::EncodeDate(2024, 12, 31), rtl::Variant(3.0),
                        rtl::Variant(0.0), false, false);
    auto t1 = Relogio::now();
    // The floor: the same round trips, bare, into the other reception.
    const std::string n2 = std::to_string(20000000 + caixa);
    PisoGravacao(n2, true);
    auto t2 = Relogio::now();
    gravacao.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t2 - t1));
  }
  const double p_gravacao = bench::P95(gravacao), p_piso = bench::P95(piso);
  bench::Razao(state, "p95_record_us", p_gravacao, p_piso);
}
BENCHMARK(BM_GravaItemRecepcaoPaletizado)->Iterations(500)->Unit(benchmark::kMicrosecond);

// A 38-character own label typed into the window (cut to 37), recorded with
// its label job handed over, against its statements bare.
void BM_EtiquetaPropria(benchmark::State& state) {
  TF_Recepcao_Produto_Detalhe& d = *g_janela;
  d.cbPaletizar->Checked = false;
  d.pnlPaletizar->Visible = false;
  d.cbImprimeEtq->Checked = true;
  d.cbPortaImpressora->Text = "LPT1";
  d.edtIdioma->Text = "1";
  std::vector<double> leitura, piso;
  using Relogio = std::chrono::steady_clock;
  long caixa = 1;
  bool falhou = false;
  for (auto _ : state) {
    const std::string numero = std::to_string(30000000 + caixa++);
    const std::string etiqueta = numero + "7891000001234" + "0012500" + "3" + "24031501" + "A";
    auto t0 = Relogio::now();
    if (!d.ProcessaCodigoBarras(etiqueta)) falhou = true;
    auto t1 = Relogio::now();
    // The job is handed over within the timing; it prints before the floor
    // runs, as the jobs share the session.
    AguardarTrabalhosEtiqueta(0);
    const std::string n2 = std::to_string(40000000 + caixa);
    g_sessao->Bare(
        "SELECT x.* FROM (SELECT l.id_lote_entrada, l.sequencial_produto, l.peso, 1 prioridade FROM "
        "morvo_pcp.lote_entrada l WHERE l.numero_caixa = '" +
        n2 +
        "' UNION ALL SELECT NULL, c.sequencial_produto, c.peso, 2 FROM morvo_ven.consistencia_item_recepcao c WHERE "
        "c.numero_caixa = '" +
        n2 + "' AND c.codigo_empresa_destino = 1) x ORDER BY x.prioridade");
    g_sessao->Bare(
        "SELECT count(1) FROM morvo_ven.consistencia_item_recepcao WHERE numero_nota_saida = 1506 AND numero_caixa = "
        "'" +
        n2 + "'");
    g_sessao->Bare(
        "SELECT p.codigo_produto, p.sequencial_produto, p.tipo_classificacao, p.movimentacao_producao FROM "
        "morvo_ven.produto p JOIN morvo_ven.produto_ean e ON e.sequencial_produto = p.sequencial_produto WHERE "
        "lpad(trim(e.codigo_ean), 13, '0') LIKE '%7891000001234' ORDER BY p.sequencial_produto");
    g_sessao->Bare(
        "SELECT codigo_almoxarifado FROM morvo_mat.v_almoxarifado WHERE codigo_empresa = 1 AND codigo_almoxarifado = "
        "1");
    g_sessao->Bare(
        "SELECT id_destino_recepcao_produto FROM morvo_ven.v_destino_recepcao_produto_mat WHERE id_camara IS NULL AND "
        "codigo_destino = 3");
    g_sessao->Bare("SELECT id_idioma FROM morvo_pcp.idioma WHERE id_idioma = 1");
    g_sessao->Bare("SELECT layout_etiqueta, sql FROM morvo_ven.layout_exp WHERE id_layout_exp = 7");
    PisoGravacao(n2, false);
    g_sessao->Bare("SELECT numero_caixa, peso FROM morvo_pcp.lote_entrada ORDER BY id_lote_entrada DESC LIMIT 1");
    auto t2 = Relogio::now();
    leitura.push_back(bench::Us(t1 - t0));
    piso.push_back(bench::Us(t2 - t1));
  }
  AguardarTrabalhosEtiqueta(0);
  if (falhou) state.SkipWithError("a label was not recorded");
  d.cbImprimeEtq->Checked = false;
  const double p_leitura = bench::P95(leitura), p_piso = bench::P95(piso);
  bench::Razao(state, "p95_label_us", p_leitura, p_piso);
}
BENCHMARK(BM_EtiquetaPropria)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::Roda(argc, argv, g_sessao, [](BenchSession& sessao) {
    sessao.Run([](TF_Recepcao_Produto_Detalhe& d) {
      g_janela = &d;
      benchmark::RunSpecifiedBenchmarks();
      g_janela = nullptr;
    });
  });
}
