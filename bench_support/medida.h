// What every benchmark measures and prints: the 95th percentile of its
// samples, in microseconds, and the ratio against its floor; and the shape of
// a benchmark's main around a database session.
#pragma once

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

using Relogio = std::chrono::steady_clock;

inline double Us(Relogio::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

inline double P95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(0.95 * static_cast<double>(v.size() - 1))];
}

// The counters of an operation against its floor: `nome` (the operation's
// p95), p95_floor_us and ratio.
inline void Razao(benchmark::State &state, const char *nome, double p_operacao, double p_piso) {
  state.counters[nome] = p_operacao;
  state.counters["p95_floor_us"] = p_piso;
  state.counters["ratio"] = p_operacao / p_piso;
}

// The counters of an operation against the floor of its own statements
// replayed: `por` (statements per operation, over `vezes` replays),
// floor_refused (statements the server refused in the replays) and Razao's.
inline void RazaoDoPiso(benchmark::State &state, const char *por, int enviados, size_t vezes, int recusados,
                        const char *nome, double p_operacao, double p_piso) {
  state.counters[por] = static_cast<double>(enviados) / static_cast<double>(vezes);
  state.counters["floor_refused"] = recusados;
  Razao(state, nome, p_operacao, p_piso);
}

// A run whose floor did not send its operation's statements, or had them
// refused, ends non-zero.
inline bool& PisoErrado() {
  static bool errado = false;
  return errado;
}

}  // namespace bench

// The source tree of a benchmark that names it through morvo_build_paths
// (a generated file, so the benchmark's own objects stay the same in every
// checkout and ccache finds them); null in the others.
extern const char *const MORVO_SOURCE_DIR_PADRAO __attribute__((weak));

namespace bench {

// Starts the session, lends it to the benchmarks through `global`, runs
// `corpo` (by default the benchmarks themselves) and stops it. A session
// that failed to start (no database) ends the run. A benchmark built with
// MORVO_SOURCE_DIR_PADRAO finds the tree there unless MORVO_SOURCE_DIR says
// otherwise.
template <class Sessao, class Corpo>
int Roda(int argc, char **argv, Sessao *&global, Corpo corpo, bool exige_banco = true) {
  if (&MORVO_SOURCE_DIR_PADRAO != nullptr) setenv("MORVO_SOURCE_DIR", MORVO_SOURCE_DIR_PADRAO, 0);
  benchmark::Initialize(&argc, argv);
  Sessao sessao;
  sessao.Start();
  if (exige_banco && ::testing::Test::HasFailure()) {
    std::fprintf(stderr, "no database for the benchmark\n");
    return 1;
  }
  global = &sessao;
  corpo(sessao);
  global = nullptr;
  sessao.Stop();
  benchmark::Shutdown();
  if (PisoErrado()) std::fprintf(stderr, "a floor did not hold its operation's statements\n");
  return PisoErrado() ? 1 : 0;
}

template <class Sessao>
int Roda(int argc, char **argv, Sessao *&global, bool exige_banco = true) {
  return Roda(
      argc, argv, global, [](Sessao &) { benchmark::RunSpecifiedBenchmarks(); }, exige_banco);
}

}  // namespace bench
