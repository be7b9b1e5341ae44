// A recorded stream of scale frames, with noise between them, cut into random
// chunks as a line delivers them, through TBalanca's frame cutting and
// parsing; against finding each frame's start character and copying its
// bytes. The ratio per frame comes from the two run in turns in one
// benchmark (the fastest pass of each); the target is at most 5. Build
// without sanitizers (Release) to read it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "devices/U_RotinaBalanca.h"

namespace {

constexpr int kTamanho = 11;  // characters after the start character

// The fastest of the repetitions: on a shared machine the least disturbed.
double Menor(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

struct Stream {
  std::string bytes;
  // Where the line cuts the bytes: each chunk's length, in order. The reader
  // gets views of the same bytes the floor reads, so neither pays for more
  // memory than the other.
  std::vector<uint8_t> chunks;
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
      out.chunks.push_back(static_cast<uint8_t>(n));
      at += n;
    }
    return out;
  }();
  return s;
}

// One pass over the stream: each frame's start character found and its
// bytes copied. Returns the frames found.
size_t FindAndCopy(const Stream& s, std::string& frame) {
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
  return count;
}

void Configure(TBalanca& balanca) {
  balanca.CaracterInicioString = 2;
  balanca.TamanhoBuffer = kTamanho;
  balanca.PosicaoCaracterEstabilizacao = 1;
  balanca.CaracterPesoEstavel = "E";
  balanca.UtilizaEstabilizacaoBalanca = 1;
  balanca.PosicaoInicioPeso = 3;
  balanca.TamanhoPeso = 7;
  balanca.CasasDecimaisPeso = 3;
}

// One pass over the chunks through the reader. Returns the frames read.
size_t Read(const Stream& s, TBalanca& balanca) {
  size_t count = 0;
  const char* at = s.bytes.data();
  for (const uint8_t n : s.chunks) {
    std::string frame = balanca.geraStringLeitura(std::string_view(at, n));
    at += n;
    if (frame.empty()) continue;
    balanca.processarString(frame);
    benchmark::DoNotOptimize(balanca.Peso());
    count += balanca.StringProcessada;
  }
  return count;
}

void BM_FindAndCopy(benchmark::State& state) {
  const Stream& s = Frames();
  std::string frame;
  for (auto _ : state)
    if (FindAndCopy(s, frame) != s.frames) state.SkipWithError("frames lost");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.frames));
}
BENCHMARK(BM_FindAndCopy)->ComputeStatistics("min", Menor);

void BM_Balanca(benchmark::State& state) {
  const Stream& s = Frames();
  TBalanca balanca;
  Configure(balanca);
  for (auto _ : state)
    if (Read(s, balanca) + 1 < s.frames) state.SkipWithError("frames lost");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.frames));
}
BENCHMARK(BM_Balanca)->ComputeStatistics("min", Menor);

// The two in turns, a few passes of each, so that both meet the same load of
// a shared machine; the fastest pass of each, in ns a frame, makes the ratio.
void BM_InTurns(benchmark::State& state) {
  const Stream& s = Frames();
  TBalanca balanca;
  Configure(balanca);
  std::string frame;
  double floor = 1e300, reader = 1e300;
  const auto pass = [&](auto&& run, double& fastest) {
    const auto t0 = std::chrono::steady_clock::now();
    const size_t n = run();
    const std::chrono::duration<double, std::nano> t = std::chrono::steady_clock::now() - t0;
    fastest = std::min(fastest, t.count() / static_cast<double>(s.frames));
    return n;
  };
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k)
      if (pass([&] { return FindAndCopy(s, frame); }, floor) != s.frames) state.SkipWithError("frames lost");
    for (int k = 0; k < 3; ++k)
      if (pass([&] { return Read(s, balanca); }, reader) + 1 < s.frames) state.SkipWithError("frames lost");
  }
  state.counters["floor_ns"] = floor;
  state.counters["reader_ns"] = reader;
}
BENCHMARK(BM_InTurns)->ComputeStatistics("min", Menor);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration && r.run_name.function_name == "BM_InTurns") {
        floor = std::min(floor, r.counters.at("floor_ns").value);
        reader = std::min(reader, r.counters.at("reader_ns").value);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double floor = 1e300, reader = 1e300;  // the fastest in-turns passes
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.floor < 1e300 && reporter.reader < 1e300)
    std::printf("scale frames / find and copy, in turns: %.2f ns / %.2f ns = %.2f per frame (target: at most 5)\n",
                reporter.reader, reporter.floor, reporter.reader / reporter.floor);
  benchmark::Shutdown();
  return 0;
}
