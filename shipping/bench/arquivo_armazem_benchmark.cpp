// Importing a 200-line warehouse file whose boxes all pass, per line,
// against its floor in the same run: the statements that line issued (the
// storage check, the label validation and the order block), captured from
// the session's protocol trace of a second import of the same shape, then
// sent again as the one floor sends them (bench_support/rastro.h) after the
// bookings they made were taken away again. Prints the 95th percentile of
// each and their ratio (target: at most 1.5).
// Not a test: run it by hand in a build without sanitizers, with the
// private server up (scripts/db-server start; the template loaded).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "bench_support/rastro.h"
#include "shipping/bench/estacao_bench.h"
#include "core/library.h"
#include "shipping/testing/armazem.h"

namespace {

using Relogio = std::chrono::steady_clock;

constexpr int kLinhas = 200;

class BenchSession : public bench::SessaoEstacao<shipping::testing::PlantaArmazem> {
 public:
  void Start() {
    SetUp();
    rastro.Abre(Database1().Handle());
    Armazenadas(10001, 10000 + kLinhas);
    Armazenadas(20001, 20000 + kLinhas);
    estacao = Estacao();
    estacao->Show();
    estacao->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7007));
    bench::MensagensNoErro(*estacao);
    // Each line's end, stage by stage, as the progress bar shows it.
    estacao->GaugeImportacao->AddChangeListener([this](ui::Component&, std::string_view p) {
      if (p == "Progress" && estacao->GaugeImportacao->Progress() > 0) Marca();
    });
    estacao->LbImportacao->AddChangeListener([this](ui::Component&, std::string_view p) {
      if (p == "Caption") Marca(true);
    });
    PQuntrace(Database1().Handle());
  }

  // The file of boxes base+1 .. base+200, alternating between two orders.
  std::string Arquivo(int base) {
    std::string texto;
    for (int i = 1; i <= kLinhas; ++i) texto += Linha(base + i, i % 2 ? "7007" : "7008") + "\r\n";
    return PlantaArmazem::Arquivo(texto, "caixas" + std::to_string(base) + ".txt");
  }
  void Importa(const std::string& arquivo) {
    marcas.clear();
    driver->AnswerFile(arquivo);
    driver->ExpectMessage(ui::MsgDlgType::Information, "Arquivo importado com sucesso!\rForam importados: " +
                                                           std::to_string(kLinhas) + " registros");
    estacao->SpnArquivoArmazem->Click();
    driver->Finish();
  }

  struct Ponto {
    std::string etapa;
    bool inicio;
    Relogio::time_point t;
    long posicao;  // in the trace
  };
  void Marca(bool inicio = false) {
    const long pos = rastro.Posicao();
    marcas.push_back({estacao->LbImportacao->Caption(), inicio, Relogio::now(), pos});
  }
  // Each line's stretches in the checking and the booking stages.
  struct Trecho {
    Relogio::time_point de, ate;
    long pos_de, pos_ate;
  };
  std::vector<std::vector<Trecho>> Linhas() const {
    std::vector<std::vector<Trecho>> linhas(kLinhas);
    for (const char* etapa : {"Importando caixas e fazendo validações......", "Encerrando o pedido ......"}) {
      int linha = 0;
      const Ponto* antes = nullptr;
      for (const Ponto& p : marcas) {
        if (p.etapa != etapa) continue;
        if (!p.inicio && antes && linha < kLinhas)
          linhas[linha++].push_back({antes->t, p.t, antes->posicao, p.posicao});
        antes = &p;
      }
    }
    return linhas;
  }

  std::vector<Ponto> marcas;
};

BenchSession* g_sessao = nullptr;

using bench::Us;

void BM_ImportaArquivoArmazem(benchmark::State& state) {
  BenchSession& s = *g_sessao;
  PGconn* conn = s.Database1().Handle();
  std::vector<double> linhas, piso;
  Rastro leitor;
  long lido = 0;  // how much of the trace the reader has seen
  bench::Piso p;
  // What an import booked is taken away, so its statements find the rows as it did.
  const auto desfaz = [&] {
    s.Exec(
        "DELETE FROM morvo_ven.item_pedido_lote WHERE numero_caixa > '00000020000' AND numero_caixa < '00000030000' "
        "AND sequencial_item_pedido <> 70901;"
        "UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL WHERE id_lote_entrada > 20000");
  };
  bool conferido = false;
  for (auto _ : state) {
    // The statements of an import, from the trace (kept open since the
    // start, so every statement's text is in it).
    s.rastro.Liga(conn);
    s.Importa(s.Arquivo(20000));
    PQuntrace(conn);
    const std::string texto = s.rastro.Texto();
    const auto trechos = s.Linhas();
    std::vector<std::vector<std::vector<Envio>>> por_linha;
    for (const auto& linha : trechos) {
      por_linha.emplace_back();
      for (const auto& tr : linha) {
        leitor.Le(texto.substr(lido, tr.pos_de - lido));
        por_linha.back().push_back(leitor.Le(texto.substr(tr.pos_de, tr.pos_ate - tr.pos_de)));
        CompletaDoServidor(conn, por_linha.back().back());
        lido = tr.pos_ate;
      }
    }
    leitor.Le(texto.substr(lido));
    lido = static_cast<long>(texto.size());
    desfaz();
    // Once: the floor of every line sent with the trace on, against the lines' statements.
    if (!conferido) {
      for (const auto& linha : por_linha)
        for (const auto& envios : linha) p.Confere(s.rastro, conn, envios);
      lido = static_cast<long>(s.rastro.Texto().size());
      desfaz();
      conferido = true;
    }
    for (const auto& linha : por_linha) {
      double t = 0;
      for (const auto& envios : linha) t += p.Envia(conn, envios);
      piso.push_back(t);
    }
    // The floor's bookings go too: the timed import's lines find as many
    // boxes on the load list as the floor's did (its total weight sums them).
    desfaz();
    // The import timed, line by line, without the trace.
    s.Importa(s.Arquivo(10000));
    for (const auto& trechos_a : s.Linhas()) {
      double t = 0;
      for (const auto& tr : trechos_a) t += Us(tr.ate - tr.de);
      linhas.push_back(t);
    }
    s.Exec(
        "DELETE FROM morvo_ven.item_pedido_lote WHERE sequencial_item_pedido <> 70901;"
        "UPDATE morvo_pcp.lote_entrada SET expedido = 0, id_item_pedido_lote = NULL;"
        "UPDATE morvo_ven.pedido SET expedido = 0; UPDATE morvo_ven.item_pedido SET expedido = 0");
  }
  p.Razao(state, "p95_line_us", bench::P95(linhas), bench::P95(piso));
}
BENCHMARK(BM_ImportaArquivoArmazem)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The session's own checks report a missing database.
  return bench::Roda(argc, argv, g_sessao, false);
}
