// Reader lines in random chunks through the data packet, against a plain
// split of the same bytes on the stop string. Prints the ratio; the target
// is at most 3. Build without sanitizers (Release) to read it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/serial_port.h"

namespace {

struct Stream {
  std::string bytes;
  std::vector<std::string> chunks;
  size_t lines = 0;
};

// Label reads of 13 to 41 characters, each ending in CR LF, cut into
// chunks of 1 to 64 bytes as a serial line delivers them.
const Stream& Lines() {
  static const Stream s = [] {
    Stream out;
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> len(13, 41), digit('0', '9'), chunk(1, 64);
    for (int i = 0; i < 20000; ++i) {
      const int n = len(rng);
      for (int k = 0; k < n; ++k) out.bytes += static_cast<char>(digit(rng));
      out.bytes += "\r\n";
      ++out.lines;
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

void BM_PlainSplit(benchmark::State& state) {
  const Stream& s = Lines();
  for (auto _ : state) {
    size_t count = 0, from = 0;
    for (;;) {
      const size_t at = s.bytes.find("\r\n", from);
      if (at == std::string::npos) break;
      std::string line = s.bytes.substr(from, at - from);
      benchmark::DoNotOptimize(line);
      ++count;
      from = at + 2;
    }
    if (count != s.lines) state.SkipWithError("lines lost");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.lines));
}
BENCHMARK(BM_PlainSplit);

void BM_DataPacket(benchmark::State& state) {
  const Stream& s = Lines();
  rtl::VirtualClock clock(rtl::EncodeDateTime(2024, 1, 1, 0, 0, 0));
  rtl::SetDefaultClock(&clock);
  {
    ui::Application app;
    ui::DataPacket packet(&app);
    packet.StopString = "\r\n";
    size_t count = 0;
    packet.OnPacket = [&](ui::Component*, const std::string& line) {
      benchmark::DoNotOptimize(line.data());
      ++count;
    };
    for (auto _ : state) {
      count = 0;
      for (const std::string& c : s.chunks) packet.Feed(c);
      if (count != s.lines) state.SkipWithError("lines lost");
    }
  }
  rtl::SetDefaultClock(nullptr);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.lines));
}
BENCHMARK(BM_DataPacket);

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
  const double plain = reporter.times["BM_PlainSplit"], packet = reporter.times["BM_DataPacket"];
  if (plain > 0 && packet > 0) std::printf("data packet / plain split: %.2f (target: at most 3)\n", packet / plain);
  benchmark::Shutdown();
  return 0;
}
