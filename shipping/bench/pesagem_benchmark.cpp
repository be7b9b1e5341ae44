// The station's weighing against its floors in the same run:
//  - one label file written from its export layout (the data query, the
//    layout's fields, the formatting query and the file), p95 against the
//    statements it sent (from the session's protocol trace) sent again as
//    the one floor sends them (bench_support/rastro.h; target: at most 3),
//    each label's own: its formatting text is new at every label;
//  - one scale frame through the TOLEDO rule, display included, against one
//    weight formatting plus one caption assignment (target: at most 5),
//    with the session swapped for one that counts statements: it must see
//    none while frames are handled.
// Not a test: run it by hand in a build without sanitizers, with the private
// server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "core/library.h"
#include "platform/data/scripted_connection.h"
#include "platform/rtl/format.h"
#include "shipping/bench/estacao_bench.h"
#include "shipping/testing/planta.h"

namespace {

class BenchSession : public bench::SessaoEstacao<shipping::testing::PlantaExpedicao> {
 public:
  using PlantaExpedicao::handle;
  void Start() {
    SetUp();
    rastro.Abre(handle.get());
    Exec(
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, ativo) "
        "VALUES (80, 'Caixa', 1)");
    Exec(
        "INSERT INTO morvo_ven.layout_exp_registro (id_layout_exp_registro, "
        "id_layout_exp, ordem) VALUES "
        "(801, 80, 1), (802, 80, 2), (803, 80, 3)");
    Exec(
        "INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, "
        "id_layout_exp_registro, ordem, tipo, formato, "
        "tamanho, conteudo) VALUES (1, 801, 1, 'F', NULL, 3, '^XA'), (2, 802, "
        "1, 'V', NULL, 40, 'CODIGO_BARRA'), "
        "(3, 802, 2, 'V', '0000D000', 9, 'PESO'), (4, 802, 3, 'V', "
        "'DD/MM/YYYY', 10, 'DATA_PRODUCAO'), "
        "(5, 803, 1, 'V', NULL, 40, 'DESCRICAO'), (6, 803, 2, 'F', NULL, 3, "
        "'^XZ')");
    Exec(
        "UPDATE morvo_ven.produto SET codigo_barra = '000101' WHERE "
        "sequencial_produto = 101");
    estacao = Estacao();
    estacao->Show();
    estacao->Q_DetalhesProduto.Close();
    estacao->Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString("101");
    estacao->Q_DetalhesProduto.Open();
    pasta = std::filesystem::temp_directory_path() / "bench-etiqueta";
    std::filesystem::create_directories(pasta);
    std::filesystem::current_path(pasta);
  }
  data::Database& Banco() { return Database1(); }

  std::filesystem::path pasta;
};

BenchSession* g_sessao = nullptr;

using Relogio = std::chrono::steady_clock;
using bench::Us;

void BM_ArquivoEtiqueta(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  TF_ExpedicaoNovoDetalhe* f = s.estacao;
  const rtl::DateTime dia = rtl::EncodeDate(2026, 12, 19);
  const std::vector<std::pair<std::string, rtl::Variant>> valores = {
      {"NUMERO_CAIXA", rtl::Variant(std::string("00001234001"))},
      {"CODIGO_EMPRESA", rtl::Variant(1)},
      {"DATA_PRODUCAO", rtl::Variant(dia)},
      {"DATA_VALIDADE", rtl::Variant(dia + 30)},
      {"PESO", rtl::Variant(12.345)},
      {"NUMERO_LOTE", rtl::Variant(55.0)},
      {"QUANTIDADE", rtl::Variant(1.0)},
      {"TARA_EMBALAGEM", rtl::Variant(0.4)},
      {"TARA_CAIXA", rtl::Variant(0.6)},
      {"PESO_BRUTO", rtl::Variant(13.345)},
      {"PESO_LIQUIDO", rtl::Variant(12.345)},
      {"SEQUENCIAL_PRODUTO", rtl::Variant(101.0)},
      {"CLIENTE", rtl::Variant(1001)},
      {"CODIGO_FABRICA", rtl::Variant(std::string("1"))},
      {"PRODUTO_SIMILAR", rtl::Variant(0)},
      {"SEQUENCIAL_PRODUTO_SIMILAR", rtl::Variant(0)}};
  std::vector<double> arquivo, piso;
  const auto escreve = [&] {
    f->AbreDadosEtiqueta(valores);
    f->EscreveArquivoEtiqueta(80, "SELECT /*PRG #7843*/ ' ' LINHA", {{"TARA_EMBALAGEM", rtl::Variant(0.4)}}, false);
  };
  PGconn* conn = s.handle.get();
  escreve();
  PQuntrace(conn);
  // The formatting query's text names the window's field counter, which
  // grows with every label: each label's text is new, so the station parses
  // and plans it every time. The floor does the same with each label's own
  // statements (one traced label, untimed, before each timed one).
  bench::Piso p;
  p.analisa_novas = true;
  p.Confere(s.rastro, conn, s.rastro.Captura(conn, escreve));
  for (auto _ : state) {
    piso.push_back(p.Envia(conn, s.rastro.Captura(conn, escreve)));
    auto t0 = Relogio::now();
    escreve();
    arquivo.push_back(Us(Relogio::now() - t0));
  }
  const double p_arquivo = bench::P95(arquivo), p_piso = bench::P95(piso);
  p.Razao(state, "p95_file_us", p_arquivo, p_piso);
  std::printf(
      "label file: p95 %.1f us, its statements %.1f us, ratio "
      "%.2f (target <= 3)\n",
      p_arquivo, p_piso, p_arquivo / p_piso);
}
BENCHMARK(BM_ArquivoEtiqueta)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_QuadroBalanca(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  TF_ExpedicaoNovoDetalhe* f = s.estacao;
  TParametrizacaoPeriferico& p = f->parametroPeriferico;
  p.Parametrizado = true;
  p.TerminalSemPortaSerial = 0;
  p.balancaComunicacao = "S";
  p.Balanca = "TOLEDO";
  p.TipoRotinaBalanca = "F";
  p.CaracterInicio = 2;
  p.CaracterFim = 13;
  p.CaracterEstab = "E";
  p.CaracterOsc = "O";
  p.NumeroDecimais = 3;
  f->pesagemAtiva = true;
  f->cbPesaAutomatico->Checked = false;
  const std::vector<std::string> quadros = {"\0020E 012345\r", "\0020E 012345\r", "\0020E 012345\r", "\0020O 012350\r",
                                            "\0020E 000000\r"};
  // From here on the session counts what it is asked; it serves the two
  // queries the rule reads (the product's limit and the production line)
  // once, and the count starts after them.
  int comandos = 0;
  s.Banco().AttachConnection(
      std::make_unique<data::ScriptedConnection>([&comandos](std::string_view sql, const std::vector<data::Bind>&) {
        ++comandos;
        data::StatementResult r;
        r.has_rows = true;
        if (sql.find("LIMITE_PESO") != std::string_view::npos) {
          r.columns = {{"CODIGO_PRODUTO", 25, -1}, {"LIMITE_PESO", 701, -1}};
          r.rows = {{rtl::Variant(std::string("101")), rtl::Variant(0.225)}};
        } else {
          r.columns = {{"ID_LINHA_PRODUCAO", 701, -1}};
          r.rows = {{rtl::Variant(1.0)}};
        }
        return r;
      }));
  f->Q_DetalhesProduto.AfterOpen = nullptr;
  f->Q_DetalhesProduto.Open();
  f->Q_LinhaProducao.Open();
  comandos = 0;
  if (f->Q_LinhaProducao.IsEmpty() || f->Q_DetalhesProduto.IsEmpty())
    std::fprintf(stderr, "no production line or product: frames are not read\n");
  constexpr int kLote = 200;
  double regra = 0, piso = 0;
  size_t n = 0;
  for (auto _ : state) {
    auto t0 = Relogio::now();
    for (int i = 0; i < kLote; ++i) f->ProcessaLeituraBalanca(quadros[(n + static_cast<size_t>(i)) % quadros.size()]);
    auto t1 = Relogio::now();
    for (int i = 0; i < kLote; ++i)
      f->Label22->Caption = rtl::FormatFloat("###0.000", 12.345 + static_cast<double>(i % 2) * 0.005);
    auto t2 = Relogio::now();
    regra += Us(t1 - t0);
    piso += Us(t2 - t1);
    n += kLote;
  }
  state.counters["frame_us"] = regra / static_cast<double>(n);
  state.counters["floor_us"] = piso / static_cast<double>(n);
  state.counters["ratio"] = regra / piso;
  state.counters["statements"] = comandos;
  std::printf(
      "scale frame: %.3f us, one formatting and one caption %.3f us, "
      "ratio %.2f (target <= 5); "
      "statements seen: %d\n",
      regra / static_cast<double>(n), piso / static_cast<double>(n), regra / piso, comandos);
}
BENCHMARK(BM_QuadroBalanca)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path antes = std::filesystem::current_path();
  return bench::Roda(argc, argv, g_sessao, [&](BenchSession&) {
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::current_path(antes);
  });
}
