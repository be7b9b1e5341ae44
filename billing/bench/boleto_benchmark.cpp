// Throughput of a bank-237 slip: the title filled, its bar code, typed line
// and element string, against node-boleto run by Node over the same titles
// in the same run. The peer is installed with npm into the build tree on
// the first run. Run by hand on an optimised build:
//   build-rel/bin/billing_benchmark
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "billing/gbCobCodBar.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"

// The peer's script and the folder npm installs it into (CMakeLists.txt).
extern const char* const MORVO_NODE_BOLETO_PEER;
extern const char* const MORVO_NODE_BOLETO_DIR;

namespace {

constexpr int kTitulos = 20000;

// Plain values of one title, so that the same input can fill a TgbTitulo here and be written as a
// text line for the peer.
struct Entrada {
  std::string agencia, carteira, nosso, conta;
  int ano, mes, dia;
  int64_t centavos;
};

// Deterministic titles: due dates on both sides of 2025-02-22.
std::vector<Entrada> Entradas() {
  std::vector<Entrada> entradas;
  // A fixed seed gives the same titles in every run. It must not be zero, since shifts and
  // exclusive-ors of zero stay zero. Every draw advances the state, so adding or reordering draws
  // below changes the values that follow.
  uint64_t semente = 88172645463325252ull;
  auto proximo = [&] {
    semente ^= semente << 13;
    semente ^= semente >> 7;
    semente ^= semente << 17;
    return semente;
  };
  for (int i = 0; i < kTitulos; ++i) {
    Entrada e;
    e.agencia = std::to_string(1000 + proximo() % 9000);
    e.carteira = i % 2 ? "09" : "25";
    e.nosso = std::to_string(1 + proximo() % 99999999999ull);
    e.conta = std::to_string(1000000 + proximo() % 9000000);
    // Offsets run from 0 to 2199 days, that is from 2023-01-01 to 2029-01-08; offset 783 is
    // 2025-02-22.
    const rtl::DateTime vencimento = rtl::EncodeDate(2023, 1, 1) + static_cast<double>(proximo() % 2200);
    rtl::DecodeDate(vencimento, e.ano, e.mes, e.dia);
    e.centavos = 1 + static_cast<int64_t>(proximo() % 9999999999ull);
    entradas.push_back(e);
  }
  return entradas;
}

const std::vector<Entrada>& Titulos() {
  // Built once, on the first call, so the peer's input, the comparison and the timed loop all use
  // the same titles.
  static const std::vector<Entrada> titulos = Entradas();
  return titulos;
}

struct Resultado {
  std::string codigo, linha, elementos;
};

// Builds the title from nothing on each call, so its construction and filling are part of the
// measured time.
Resultado Boleto(const Entrada& e) {
  TgbTitulo titulo;
  TgbContaBancaria& conta = titulo.Cedente.ContaBancaria;
  conta.Banco.SetCodigo("237");
  conta.CodigoAgencia = e.agencia;
  conta.NumeroConta = e.conta;
  titulo.Carteira = e.carteira;
  titulo.NossoNumero = e.nosso;
  titulo.DataVencimento = rtl::EncodeDate(e.ano, e.mes, e.dia);
  // The scaled value has four decimals and the input two, hence the factor 100: 12345 cents become
  // 1234500, which is 123.45.
  titulo.ValorDocumento = rtl::Currency::FromScaled(e.centavos * 100);
  const auto codigo = titulo.CodigoBarra();
  return {codigo->Codigo, codigo->LinhaDigitavel(), codigo->PadraoBarras()};
}

void BM_Boleto237(benchmark::State& state) {
  const auto& titulos = Titulos();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Boleto(titulos[i]));
    // Starts over after the last title, since the library may choose more iterations than there
    // are titles.
    if (++i == titulos.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Boleto237)->MinTime(1.0);

// Nanoseconds per title the peer measured, and its code and typed line per
// title; a negative time when it could not run.
double RodarPar(std::vector<std::string>& saidas) {
  const std::filesystem::path pasta = MORVO_NODE_BOLETO_DIR;
  // The package's own file marks a finished install, so later runs skip npm.
  if (!std::filesystem::exists(pasta / "node_modules" / "node-boleto" / "package.json")) {
    std::filesystem::create_directories(pasta);
    // The quotes keep a folder with spaces in one argument, and npm's output goes to the error
    // stream, away from the results printed here.
    const std::string npm =
        "npm install --silent --no-audit --no-fund --prefix '" + pasta.string() + "' node-boleto@2.3.0 moment ejs >&2";
    if (std::system(npm.c_str()) != 0) {
      std::cerr << "npm install of node-boleto 2.3.0 failed: no peer in this run\n";
      return -1;
    }
  }
  const std::filesystem::path entrada = pasta / "titulos.txt", saida = pasta / "resultados.txt";
  {
    // The stream lives in its own block: leaving it closes and flushes the file before node reads
    // it.
    std::ofstream arquivo(entrada);
    char data[16];
    for (const Entrada& e : Titulos()) {
      std::snprintf(data, sizeof data, "%04d-%02d-%02d", e.ano, e.mes, e.dia);
      arquivo << e.agencia << ' ' << e.carteira << ' ' << e.nosso << ' ' << e.conta << ' ' << data << ' ' << e.centavos
              << '\n';
    }
  }
  // The fixed time zone keeps the peer's dates from depending on the zone of the machine. The
  // arguments are the script, its modules folder, the input and the output.
  const std::string node = std::string("TZ=UTC node '") + MORVO_NODE_BOLETO_PEER + "' '" + (pasta / "node_modules").string() + "' '" +
                           entrada.string() + "' '" + saida.string() + "'";
  if (std::system(node.c_str()) != 0) {
    std::cerr << "node-boleto did not run: no peer in this run\n";
    return -1;
  }
  std::ifstream arquivo(saida);
  std::string linha;
  // The first line of the output is the time per title; each further line is one title's result,
  // in input order.
  std::getline(arquivo, linha);
  const double ns = std::stod(linha);
  while (std::getline(arquivo, linha)) saidas.push_back(linha);
  return ns;
}

// Keeps the mean time per iteration of our benchmark.
class Relator : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // Only plain iteration runs count, not aggregates. The benchmark keeps the default unit and
    // handles one title per iteration, so the figure is nanoseconds per title.
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) ns_por_titulo = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Stays zero when no run was reported, for instance when a filter leaves the benchmark out; main
  // then prints no ratio.
  double ns_por_titulo = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Comes before the first Boleto call, which selects bank 237 by its code.
  RegistrarBancos();
  benchmark::Initialize(&argc, argv);

  std::vector<std::string> do_par;
  const double ns_par = RodarPar(do_par);
  if (ns_par > 0) {
    int diferentes = 0;
    // The sizes must match first, because the loop below indexes the peer's lines by title number.
    if (do_par.size() != Titulos().size()) {
      std::cerr << "node-boleto gave " << do_par.size() << " results for " << Titulos().size() << " titles\n";
      return 1;
    }
    for (size_t i = 0; i < Titulos().size(); ++i) {
      const Resultado nosso = Boleto(Titulos()[i]);
      if (nosso.codigo + "|" + nosso.linha != do_par[i]) {
        // Every difference is counted but only the first five are printed.
        if (++diferentes <= 5)
          std::cerr << "differs: ours " << nosso.codigo << "|" << nosso.linha << " peer " << do_par[i] << "\n";
      }
    }
    std::cout << "node-boleto 2.3.0 and ours agree on " << (Titulos().size() - diferentes) << " of " << Titulos().size()
              << " codes and typed lines\n";
    // One difference is enough to stop before timing: a speed ratio means something only when both
    // sides give the same results.
    if (diferentes) return 1;
  }

  Relator relator;
  benchmark::RunSpecifiedBenchmarks(&relator);
  benchmark::Shutdown();
  // Both times must be present, as the ratio divides by ours: 50000 ns against 2500 ns prints
  // 20.0.
  if (ns_par > 0 && relator.ns_por_titulo > 0) {
    std::printf("peer node-boleto %.0f ns/title, ours %.0f ns/title: ratio %.1f (target >= 10)\n", ns_par,
                relator.ns_por_titulo, ns_par / relator.ns_por_titulo);
  } else {
    std::printf("ours %.0f ns/title; no peer measured in this run\n", relator.ns_por_titulo);
  }
  return 0;
}
