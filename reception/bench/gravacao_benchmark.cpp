// Recording one palletized box (GravaItemRecepcao) against its floor in the
// same run: the statements a second recording of the same shape sent (begin,
// duplicate check, item id, pallet search, insert with its box row, pallet
// grid, commit, products and materials grids; from the session's protocol
// trace), sent again as the one floor sends them (bench_support/rastro.h)
// after that box was taken away again. Prints the 95th percentile of each
// and their ratio (target: at most 1.5). The same for a 38-character own
// label read into the window, until its label job is done: the box and EAN
// lookups, the warehouse, destination and language checks, the recording and
// its label job's statements. Not a test: run it by hand in a build without
// sanitizers, with the private server up (scripts/db-server start; the
// template loaded).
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
#include "bench_support/rastro.h"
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
    rastro.Abre(handle.get());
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
    rastro.Fecha();
    std::error_code e;
    std::filesystem::remove(etiquetas_, e);
    TearDown();
  }
  void TestBody() override {}
  void Run(const std::function<void(TF_Recepcao_Produto_Detalhe&)>& f) {
    NoDetalhe(3, false, [&](ui::Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe& d) { f(d); });
  }
  // The box taken away again, with its box row.
  void Desfaz(const std::string& caixa) {
    Exec("DELETE FROM morvo_ven.item_recepcao_produto WHERE numero_caixa = '" + caixa + "'");
  }
  PGconn* Conexao() { return handle.get(); }

  RastroSessao rastro;

 private:
  std::filesystem::path etiquetas_;
};

BenchSession* g_sessao = nullptr;
TF_Recepcao_Produto_Detalhe* g_janela = nullptr;

// The timings of an operation on fresh boxes against the floor of its
// statements: `opera` records a box (numbered from `base` on) and returns the
// time it took.
template <class Opera>
void ContraPiso(benchmark::State& state, const char* nome, long base, Opera&& opera) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.Conexao();
  long caixa = 1;
  const auto nova = [&] { return std::to_string(base + caixa++); };
  // Every statement prepared once with the trace on, so that its text is known.
  s.rastro.Liga(conn);
  opera(nova());
  PQuntrace(conn);
  bench::ContraPiso(state, s.rastro, conn, nome, nova, opera, [&](const std::string& numero) { s.Desfaz(numero); });
}

void BM_GravaItemRecepcaoPaletizado(benchmark::State& state) {
  TF_Recepcao_Produto_Detalhe& d = *g_janela;
  d.cbPaletizar->OnClick = nullptr;  // no station printer here: the frame is shown by hand
  d.cbPaletizar->Checked = true;
  d.pnlPaletizar->Visible = true;
  ContraPiso(state, "p95_record_us", 10000000, [&](const std::string& numero) {
    const auto t0 = bench::Relogio::now();
    d.GravaItemRecepcao(1, 8, numero, 12.5, 1, 1, 0, 0, 0, rtl::EncodeDate(2024, 12, 31), rtl::Variant(3.0),
                        rtl::Variant(0.0), false, false);
    return bench::Us(bench::Relogio::now() - t0);
  });
}
BENCHMARK(BM_GravaItemRecepcaoPaletizado)->Iterations(500)->Unit(benchmark::kMicrosecond);

// A 38-character own label typed into the window (cut to 37), recorded, its
// label job done, against its statements.
void BM_EtiquetaPropria(benchmark::State& state) {
  TF_Recepcao_Produto_Detalhe& d = *g_janela;
  d.cbPaletizar->Checked = false;
  d.pnlPaletizar->Visible = false;
  d.cbImprimeEtq->Checked = true;
  d.cbPortaImpressora->Text = "LPT1";
  d.edtIdioma->Text = "1";
  bool falhou = false;
  // Boxes the invoices announce.
  ContraPiso(state, "p95_label_us", 30000000, [&](const std::string& numero) {
    const std::string etiqueta = numero + "7891000001234" + "0012500" + "3" + "24031501" + "A";
    const auto t0 = bench::Relogio::now();
    if (!d.ProcessaCodigoBarras(etiqueta)) falhou = true;
    AguardarTrabalhosEtiqueta(0);
    return bench::Us(bench::Relogio::now() - t0);
  });
  if (falhou) state.SkipWithError("a label was not recorded");
  d.cbImprimeEtq->Checked = false;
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
