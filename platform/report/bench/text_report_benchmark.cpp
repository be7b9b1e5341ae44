// A text report of 1,000 pages of 60 lines of 6 items: printing it through
// a component against storing the same items in a vector, and making its
// text pages and its ESC/P bytes against joining the same texts. Each
// iteration runs the floor and the operation one after the other, so both
// meet the same load; each benchmark prints the 95th percentile of both and
// their ratio. The targets are at most 2, 3 and 3. Build without sanitizers
// (Release) to read it; run it by hand, not by ctest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support/medida.h"
#include "platform/report/text_report.h"

namespace {

constexpr int kPages = 1000, kLines = 60, kItems = 6;
constexpr int kColumns[kItems] = {1, 26, 51, 76, 101, 126};

using report::FontSet;

struct Line {
  std::string texts[kItems];
  FontSet sets[kItems];
};

// Texts of 6 to 24 characters as a certificate has them, one in six with
// accents; mostly set 64, some 16 and some in the default pitch.
const std::vector<Line>& PageLines() {
  static const std::vector<Line> lines = [] {
    const char* words[] = {"CONSIGNATÁRIO", "CARNE BOVINA", "CONGELADA", "DESTINO", "S.I.F. 1234",
                           "PLACA ABC1D23", "LACRE 000123", "1.234,567",   "12,00",   "CAIXA",
                           "INSPEÇÃO FEDERAL", "TRANSPORTE"};
    std::vector<Line> out(kLines);
    int n = 0;
    for (Line& line : out) {
      for (int k = 0; k < kItems; ++k, ++n) {
        std::string text = words[n % std::size(words)];
        if (n % 4 == 0) text += " " + std::to_string(n * 37 % 100000);
        line.texts[k] = text.substr(0, 24);
        line.sets[k] = n % 7 == 0 ? FontSet{16} : n % 11 == 0 ? FontSet{8} : FontSet{64};
      }
    }
    return out;
  }();
  return lines;
}

void SetUp(report::TextReportComponent& c) {
  c.SetLinesPerPage(kLines);
  c.SetColumnsPerLine(136);
  c.SetDefaultPitch(report::Pitch::Cpi17);
  c.SetAccentuation(report::Accents::Transliterate);
}

void Fill(report::TextReport& report, report::TextReportComponent& c) {
  report.Open(c);
  const std::vector<Line>& lines = PageLines();
  for (int p = 0; p < kPages; ++p) {
    if (p) c.NewPage();
    for (int l = 0; l < kLines; ++l)
      for (int k = 0; k < kItems; ++k) c.Print(l + 1, kColumns[k], lines[l].texts[k], lines[l].sets[k]);
  }
}

// The floor of printing: the same items, made and stored in one vector
// that holds them all from the start.
void StoreFloor() {
  const std::vector<Line>& lines = PageLines();
  std::vector<report::TextReportItem> items;
  items.reserve(static_cast<size_t>(kPages) * kLines * kItems);
  for (int p = 0; p < kPages; ++p)
    for (int l = 0; l < kLines; ++l)
      for (int k = 0; k < kItems; ++k)
        items.push_back({l + 1, kColumns[k], lines[l].texts[k], lines[l].sets[k], report::kBlack, nullptr,
                         report::Pitch::Cpi17, report::Accents::Transliterate});
  benchmark::DoNotOptimize(items.data());
}

void BM_Print(benchmark::State& state) {
  std::vector<double> printing, floor;
  for (auto _ : state) {
    const auto t0 = bench::Relogio::now();
    StoreFloor();
    const auto t1 = bench::Relogio::now();
    {
      report::TextReport report([](const std::string&) {});
      report::TextReportComponent c(report, "RDprint1");
      SetUp(c);
      Fill(report, c);
      if (report.Pages().size() != kPages) state.SkipWithError("pages lost");
      benchmark::DoNotOptimize(report.Pages().data());
    }
    const auto t2 = bench::Relogio::now();
    floor.push_back(bench::Us(t1 - t0));
    printing.push_back(bench::Us(t2 - t1));
  }
  bench::Razao(state, "p95_print_us", bench::P95(printing), bench::P95(floor));
}
BENCHMARK(BM_Print)->Iterations(30)->Unit(benchmark::kMillisecond);

struct Filled {
  report::TextReport report{[](const std::string&) {}};
  report::TextReportComponent component{report, "RDprint1"};
  Filled() {
    SetUp(component);
    Fill(report, component);
  }
};

const Filled& Report() {
  static const Filled filled;
  return filled;
}

// The floor of both outputs: the texts joined, one string per page or one
// for the whole report.
void JoinFloor(bool per_page) {
  std::vector<std::string> pages;
  std::string all;
  for (const report::TextReportPage& page : Report().report.Pages()) {
    std::string& text = per_page ? pages.emplace_back() : all;
    for (const report::TextReportItem& item : page) text += item.text;
  }
  benchmark::DoNotOptimize(pages.data());
  benchmark::DoNotOptimize(all.data());
}

template <class Output>
void AgainstJoin(benchmark::State& state, const char* name, bool per_page, Output output) {
  const Filled& f = Report();
  std::vector<double> made, floor;
  for (auto _ : state) {
    const auto t0 = bench::Relogio::now();
    JoinFloor(per_page);
    const auto t1 = bench::Relogio::now();
    auto out = output(f);
    benchmark::DoNotOptimize(out.data());
    const auto t2 = bench::Relogio::now();
    floor.push_back(bench::Us(t1 - t0));
    made.push_back(bench::Us(t2 - t1));
  }
  bench::Razao(state, name, bench::P95(made), bench::P95(floor));
}

void BM_TextPages(benchmark::State& state) {
  AgainstJoin(state, "p95_text_us", true,
              [](const Filled& f) { return report::TextPages(f.report.Pages(), f.report.Format()); });
}
BENCHMARK(BM_TextPages)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_EscPBytes(benchmark::State& state) {
  AgainstJoin(state, "p95_escp_us", false,
              [](const Filled& f) { return report::EscPBytes(f.report.Pages(), f.report.Format()); });
}
BENCHMARK(BM_EscPBytes)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
