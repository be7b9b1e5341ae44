// A recorded stream of scale frames, with noise between them, cut into random
// chunks as a line delivers them, through TBalanca's frame cutting and
// parsing; against finding each frame's start character and copying its
// bytes. Prints the ratio per frame; the target is at most 5. Build
// without sanitizers (Release) to read it; --benchmark_repetitions=N compares
// the fastest of N runs of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "devices/U_RotinaBalanca.h"

namespace {

constexpr int kTamanho = 11;

// The fastest of the repetitions: on a shared machine the least disturbed.
double Menor(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}  // characters after the start character

struct Stream {
  std::string bytes;
  std::vector<std::string> chunks;
  size_t frames = 0;
};

// STX, the stability character, a blank, seven digits, CR LF; now and then a
// few bytes of noise before the start character.
const Stream& Frames() {
  static const Stream s = [] {
    Stream out;
    std::mt19937 rng(4321);
    std::uniform_int_distribution<int> digit('0', '9'), chunk(1, 16), noise(0, 9);
    for (int i = 0; i < 20000; ++i) {
      if (noise(rng) == 0) out.bytes += "\r\n ";
      out.bytes += '\x02';
      out.bytes += (i % 4 == 0) ? 'O' : 'E';
      out.bytes += ' ';
      for (int k = 0; k < 7; ++k) out.bytes += static_cast<char>(digit(rng));
      out.bytes += "\r\n";
      ++out.frames;
    }
    for (size_t at = 0; at < out.bytes.size();) {
      const size_t n = std::min<size_t>(static_cast<size_t>(chunk(rng)), out.bytes.size() - at);
      out.chunks.push_back(out.bytes.substr(at, n));
      at += n;
    }
    return out;
  }();
  return s;
}

void BM_FindAndCopy(benchmark::State& state) {
  const Stream& s = Frames();
  std::string frame;
  for (auto _ : state) {
    size_t count = 0, from = 0;
    for (;;) {
      const void* p = std::memchr(s.bytes.data() + from, '\x02', s.bytes.size() - from);
      if (!p) break;
      const size_t at = static_cast<size_t>(static_cast<const char*>(p) - s.bytes.data()) + 1;
      if (at + kTamanho > s.bytes.size()) break;
      frame.assign(s.bytes, at, kTamanho);
      benchmark::DoNotOptimize(frame.data());
      ++count;
      from = at + kTamanho;
    }
    if (count != s.frames) state.SkipWithError("frames lost");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.frames));
}
BENCHMARK(BM_FindAndCopy)->ComputeStatistics("min", Menor);

void BM_Balanca(benchmark::State& state) {
  const Stream& s = Frames();
  TBalanca balanca;
  balanca.CaracterInicioString = 2;
  balanca.TamanhoBuffer = kTamanho;
  balanca.PosicaoCaracterEstabilizacao = 1;
  balanca.CaracterPesoEstavel = "E";
  balanca.UtilizaEstabilizacaoBalanca = 1;
  balanca.PosicaoInicioPeso = 3;
  balanca.TamanhoPeso = 7;
  balanca.CasasDecimaisPeso = 3;
  for (auto _ : state) {
    size_t count = 0;
    for (const std::string& c : s.chunks) {
      std::string frame = balanca.geraStringLeitura(c);
      if (frame.empty()) continue;
      balanca.processarString(frame);
      benchmark::DoNotOptimize(balanca.Peso());
      count += balanca.StringProcessada;
    }
    if (count + 1 < s.frames) state.SkipWithError("frames lost");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.frames));
}
BENCHMARK(BM_Balanca)->ComputeStatistics("min", Menor);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // With --benchmark_repetitions the fastest runs are compared.
  auto tempo = [&](const std::string& nome) {
    auto m = reporter.times.find(nome + "_min");
    return m != reporter.times.end() ? m->second : reporter.times[nome];
  };
  const double floor = tempo("BM_FindAndCopy"), balanca = tempo("BM_Balanca");
  if (floor > 0 && balanca > 0)
    std::printf("scale frames / find and copy: %.2f per frame (target: at most 5)\n", balanca / floor);
  benchmark::Shutdown();
  return 0;
}
