// Bank 341's remittance and return files against their floors, measured in
// the same run: GerarRemessa of 100,000 titles to a file against formatting
// the same fields of the same titles into 100,002 400-character lines in
// memory with plain copies, taken in turns (target: at most 10, on a disk
// and on an in-memory file system: TMPDIR=/dev/shm), and LerRetorno of a 100,002-line
// return made here against loading and splitting that file; and what one
// call of NormalizarTexto costs. Run by hand on an optimised build:
//   build-rel/bin/billing_remessa_benchmark
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"

namespace {

// The printed names in main spell this number out: "BM_GerarRemessa/100000" is found there only
// while the value is 100000.
constexpr int kMuitos = 100000;

// The folder is made on the first call and its path reused by every later one; main removes it at
// the end.
const std::string& Pasta() {
  static const std::string pasta = [] {
    std::string modelo = (std::filesystem::temp_directory_path() / "remessa_bench_XXXXXX").string();
    // mkdtemp writes the final name over the six X characters in place, so it needs the string's
    // own buffer. Without a folder nothing can be measured, hence the abort.
    if (!mkdtemp(modelo.data())) std::abort();
    return modelo;
  }();
  return pasta;
}

// A collection of n titles of bank 341, as a plant fills them.
std::unique_ptr<TgbCobranca> Cobranca(int n) {
  auto cobranca = std::make_unique<TgbCobranca>();
  cobranca->NomeArquivo = Pasta() + "/remessa.rem";
  cobranca->DataArquivo = rtl::EncodeDate(2026, 3, 5);
  // One title serves as the pattern: what is set before the loop is common to all, and the loop
  // changes only the fields that differ.
  TgbTitulo t;
  t.Cedente.Nome = "Frigorífico São João Ltda.";
  t.Cedente.TipoInscricao = tiPessoaJuridica;
  t.Cedente.NumeroCPFCGC = "12345678000195";
  t.Cedente.ContaBancaria.Banco.SetCodigo("341");
  t.Cedente.ContaBancaria.CodigoAgencia = "0057";
  t.Cedente.ContaBancaria.NumeroConta = "12345";
  t.Cedente.ContaBancaria.DigitoConta = "7";
  t.Carteira = "109";
  t.EspecieDocumento = edDuplicataMercantil;
  t.DataDocumento = rtl::EncodeDate(2026, 3, 1);
  t.Sacado.TipoInscricao = tiPessoaJuridica;
  t.Sacado.Endereco.Rua = "Rua Dr. Antônio Brandão";
  t.Sacado.Endereco.Bairro = "Centro";
  t.Sacado.Endereco.CEP = "01234567";
  t.Sacado.Endereco.Cidade = "São Paulo";
  t.Sacado.Endereco.Estado = "SP";
  for (int i = 0; i < n; ++i) {
    t.SeuNumero = "PED-" + std::to_string(i);
    // Starting at 10000000 keeps the number at eight digits for every title, the width of its
    // column in the file.
    t.NossoNumero = std::to_string(10000000 + i);
    t.NumeroDocumento = "NF" + std::to_string(i);
    t.DataVencimento = rtl::EncodeDate(2026, 4, 1) + i % 300;
    // Scaled to four decimals: title 0 is 123.45 and title 1 is 123.4537, so amounts also carry
    // digits below the cent.
    t.ValorDocumento = rtl::Currency::FromScaled(1234500 + 37 * i);
    // Interest goes from 0 to 6 cents: title 3 gets 300, which is 0.03, and every seventh title,
    // from the first on, gets none.
    t.ValorMoraJuros = rtl::Currency::FromScaled(i % 7 * 100);
    t.Sacado.NumeroCPFCGC = std::to_string(10000000000000 + i);
    t.Sacado.Nome = "Açougue Nº " + std::to_string(i);
    t.Sacado.Endereco.Numero = std::to_string(i % 2000);
    cobranca->Titulos.Add(t);
  }
  return cobranca;
}

// Keeps one collection for each size, so benchmarks of the same size share it and pay for building
// it once. They call this ahead of their timed loops. The reference stays valid when other sizes
// are added, because the collection lives behind its own pointer.
TgbCobranca& CobrancaDe(int n) {
  static std::map<int, std::unique_ptr<TgbCobranca>> feitas;
  // Indexing a new size inserts a null pointer, which the next line replaces.
  auto& c = feitas[n];
  if (!c) c = Cobranca(n);
  return *c;
}

// One call of the normaliser on the fields a detail line of bank 341 gives
// it, in the same mix (names and addresses with accents, numbers, codes):
// the time per call.
void BM_NormalizarTexto(benchmark::State& state) {
  struct Chamada {
    std::string texto;
    int tamanho;
    bool esquerda;
    char preenchimento;
  };
  const std::vector<Chamada> chamadas = {
      {"12345678000195", 14, false, '0'}, {"0057", 4, false, '0'},        {"12345", 5, false, '0'},
      {"7", 1, true, ' '},                {"PED-4711", 25, true, ' '},    {"10004711", 8, false, '0'},
      {"109", 3, false, '0'},             {"NF4711", 10, true, ' '},      {"341", 3, false, '0'},
      {"10000000004711", 14, false, '0'}, {"Açougue Nº 4711", 30, true, ' '},
      {"Rua Dr. Antônio Brandão, 711", 40, true, ' '},                    {"Centro", 12, true, ' '},
      {"01234567", 8, true, '0'},         {"São Paulo", 15, true, ' '},   {"SP", 2, false, ' '},
      {"4713", 6, false, '0'}};
  // Adding up the sizes uses every result, so the calls cannot be dropped as dead code.
  size_t tamanho = 0;
  for (auto _ : state)
    for (const Chamada& c : chamadas) tamanho += NormalizarTexto(c.texto, c.tamanho, c.esquerda, c.preenchimento).size();
  benchmark::DoNotOptimize(tamanho);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(chamadas.size()));
  // The rate flag divides the calls by the measured time and the invert flag turns that round,
  // giving seconds per call: 50 ns is stored as 0.00000005.
  state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * chamadas.size()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NormalizarTexto);

// `texto` into `linha` at the 1-based position, cut to `largura`.
void Copia(std::string& linha, int inicio, int largura, std::string_view texto) {
  // Removes as many characters as it inserts, so the line keeps its length and the columns after
  // the field stay put. A shorter text leaves the blanks to its right: "PED-4711" at 38 with width
  // 25 changes columns 38 to 45 only.
  linha.replace(static_cast<size_t>(inicio - 1), std::min<size_t>(texto.size(), static_cast<size_t>(largura)), texto,
                0, static_cast<size_t>(largura));
}
// `n` zero-padded into `linha` at the 1-based position.
void Numero(std::string& linha, int inicio, int largura, int64_t n) {
  char* p = linha.data() + inicio - 1;
  // Fills from the last digit to the first and drops digits that do not fit; n must not be
  // negative. With inicio 127, largura 13 and n 12345, columns 127 to 139 become 0000000012345.
  for (int k = largura - 1; k >= 0; --k, n /= 10) p[k] = static_cast<char>('0' + n % 10);
}
// Writes day, month and two-digit year. 2026-04-01 gives 1 * 10000 + 4 * 100 + 26 = 10426, written
// as 010426; a zero date skips the decoding and is written as 000000.
void Data(std::string& linha, int inicio, rtl::DateTime data) {
  int a = 0, m = 0, d = 0;
  if (data.value != 0) rtl::DecodeDate(data, a, m, d);
  Numero(linha, inicio, 6, d * 10000 + m * 100 + a % 100);
}

// The floor of the write: the detail lines' fields of the same titles, each
// copied into its place as it stands (no normalising, no checks), in memory.
void PisoFormatacao(const TgbCobranca& cobranca, std::vector<std::string>& linhas) {
  const int n = cobranca.Titulos.Count();
  // Two lines more than titles, for header and trailer. Called again with the same vector, it
  // reuses the strings and their buffers, so later rounds hardly allocate.
  linhas.resize(static_cast<size_t>(n) + 2);
  // Header and trailer are only blank lines here; the floor counts the work of the detail lines.
  linhas[0].assign(400, ' ');
  for (int i = 0; i < n; ++i) {
    const TgbTitulo& t = *cobranca.Titulos[i];
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    std::string& l = linhas[static_cast<size_t>(i) + 1];
    l.assign(400, ' ');
    l[0] = '1';
    Copia(l, 2, 2, "02");
    Copia(l, 4, 14, t.Cedente.NumeroCPFCGC);
    Copia(l, 18, 4, conta.CodigoAgencia);
    Copia(l, 24, 5, conta.NumeroConta);
    Copia(l, 29, 1, conta.DigitoConta);
    Copia(l, 38, 25, t.SeuNumero);
    Copia(l, 63, 8, t.NossoNumero);
    Copia(l, 84, 3, t.Carteira);
    Copia(l, 109, 2, "01");
    Copia(l, 111, 10, t.NumeroDocumento);
    Data(l, 121, t.DataVencimento);
    // Division by 100 goes from four decimals to cents and cuts the rest: 1234537 becomes 12345.
    Numero(l, 127, 13, t.ValorDocumento.Scaled() / 100);
    Copia(l, 140, 3, "341");
    Copia(l, 148, 2, "01");
    Data(l, 151, t.DataDocumento);
    Numero(l, 161, 13, t.ValorMoraJuros.Scaled() / 100);
    // The discount date and the discount, IOF and rebate amounts are not set by Cobranca, but
    // their columns are still formatted so that the floor covers them.
    Data(l, 174, t.DataDesconto);
    Numero(l, 180, 13, t.ValorDesconto.Scaled() / 100);
    Numero(l, 193, 13, t.ValorIOF.Scaled() / 100);
    Numero(l, 206, 13, t.ValorAbatimento.Scaled() / 100);
    Copia(l, 219, 2, "02");
    Copia(l, 221, 14, t.Sacado.NumeroCPFCGC);
    Copia(l, 235, 30, t.Sacado.Nome);
    Copia(l, 275, 40, t.Sacado.Endereco.Rua);
    Copia(l, 315, 12, t.Sacado.Endereco.Bairro);
    Copia(l, 327, 8, t.Sacado.Endereco.CEP.Texto());
    Copia(l, 335, 15, t.Sacado.Endereco.Cidade);
    Copia(l, 350, 2, t.Sacado.Endereco.Estado.Texto());
    // The sequence number counts from 1 at the header, so title 0 is 2 and title 99,999 is 100001.
    Numero(l, 395, 6, i + 2);
  }
  linhas.back().assign(400, ' ');
  benchmark::DoNotOptimize(linhas.data());
}

void BM_PisoFormatacao(benchmark::State& state) {
  const TgbCobranca& cobranca = CobrancaDe(kMuitos);
  // Declared outside the loop so that only the first iteration pays for allocating the lines.
  std::vector<std::string> linhas;
  for (auto _ : state) PisoFormatacao(cobranca, linhas);
}
BENCHMARK(BM_PisoFormatacao)->Unit(benchmark::kMillisecond);

void BM_GerarRemessa(benchmark::State& state) {
  TgbCobranca& cobranca = CobrancaDe(static_cast<int>(state.range(0)));
  // A failed write aborts, as its short time would otherwise pass for a fast one.
  for (auto _ : state)
    if (!cobranca.GerarRemessa()) std::abort();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GerarRemessa)->Arg(1000)->Arg(kMuitos)->Unit(benchmark::kMillisecond);

// The write against its floor, taken in turns in the same run so that both
// see the same machine: the fastest of each over the iterations, and their
// ratio.
void BM_RemessaContraPiso(benchmark::State& state) {
  TgbCobranca& cobranca = CobrancaDe(kMuitos);
  std::vector<std::string> linhas;
  // Zero stands for "not measured yet"; the first iteration replaces it with its own time.
  double piso = 0, remessa = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    PisoFormatacao(cobranca, linhas);
    const auto t1 = std::chrono::steady_clock::now();
    if (!cobranca.GerarRemessa()) std::abort();
    const auto t2 = std::chrono::steady_clock::now();
    const double p = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double r = std::chrono::duration<double, std::milli>(t2 - t1).count();
    // The minimum is kept because interruptions by other work only lengthen a round. The two
    // minima may come from different iterations.
    piso = piso == 0 ? p : std::min(piso, p);
    remessa = remessa == 0 ? r : std::min(remessa, r);
  }
  state.counters["floor_ms"] = piso;
  state.counters["write_ms"] = remessa;
  // Both values are in milliseconds, so the unit cancels: 90 ms over 20 ms is 4.5.
  state.counters["ratio"] = remessa / piso;
}
// The fixed count becomes part of the reported name, "BM_RemessaContraPiso/iterations:7", which
// main looks up; the two must change together.
BENCHMARK(BM_RemessaContraPiso)->Iterations(7)->Unit(benchmark::kMillisecond);

// Writes `texto` from the 1-based position.
void Por(std::string& linha, int inicio, const std::string& texto) {
  // Overwrites exactly the text's length. The text has to end within the line, or the line would
  // grow past 400 characters.
  linha.replace(static_cast<size_t>(inicio - 1), texto.size(), texto);
}
// Pads with zeros on the left: Digitos(250, 13) is 0000000000250. The number must be non-negative
// and have at most largura digits, since the padding length is an unsigned difference.
std::string Digitos(int64_t n, int largura) {
  std::string t = std::to_string(n);
  return std::string(static_cast<size_t>(largura) - t.size(), '0') + t;
}

// The return: header, 100,000 details with their amounts and dates, trailer.
const std::string& Retorno() {
  // The file is written once, on the first call. Both read benchmarks ask for the path before
  // their loops, so making it is never timed and both read the same bytes.
  static const std::string caminho = [] {
    data::StringList linhas;
    std::string h(400, ' ');
    Por(h, 1, "02RETORNO01COBRANCA");
    Por(h, 47, "FRIGORIFICO SAO JOAO");
    Por(h, 77, "341BANCO ITAU S.A.050326");
    Por(h, 109, "00042");
    Por(h, 395, "000001");
    linhas.Add(h);
    for (int i = 0; i < kMuitos; ++i) {
      std::string l(400, ' ');
      // Fills columns 1 to 29: record type 1, inscription type 02, the 14 digits of the
      // inscription, branch 0057, two zeros, account 12345 and its check digit 7.
      Por(l, 1, "10212345678000195005700123457");
      Por(l, 38, "PED-" + std::to_string(i));
      Por(l, 63, Digitos(10000000 + i, 8));
      Por(l, 83, "109");
      Por(l, 109, "06");
      // Amounts are 13 digits without a decimal point; they vary with i so that the lines differ.
      Por(l, 153, Digitos(1234500 + i, 13));
      Por(l, 174, "01");
      Por(l, 176, Digitos(250, 13));
      Por(l, 215, Digitos(i % 100, 13));
      Por(l, 228, Digitos(0, 13));
      Por(l, 241, Digitos(i % 50, 13));
      Por(l, 267, Digitos(i % 900, 13));
      Por(l, 280, Digitos(0, 13));
      Por(l, 296, "150426");
      Por(l, 325, "ACOUGUE " + std::to_string(i));
      // As in the remittance, the header is number 1 and detail i is number i + 2.
      Por(l, 395, Digitos(i + 2, 6));
      linhas.Add(l);
    }
    // 1 + 393 + 6 characters make the 400 of a line; the number, 100002, is the count of all lines
    // in the file.
    linhas.Add("9" + std::string(393, ' ') + Digitos(kMuitos + 2, 6));
    const std::string arquivo = Pasta() + "/retorno.ret";
    linhas.SaveToFile(arquivo);
    return arquivo;
  }();
  return caminho;
}

void BM_PisoLeitura(benchmark::State& state) {
  const std::string& caminho = Retorno();
  for (auto _ : state) {
    // A new buffer in each iteration, so allocating it is part of the floor.
    std::string bytes;
    const int fd = ::open(caminho.c_str(), O_RDONLY);
    bytes.resize(static_cast<size_t>(std::filesystem::file_size(caminho)));
    // Also catches a failed open: reading from descriptor -1 returns -1, which differs from the
    // size.
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    std::vector<std::string> linhas = rtl::SplitLines(bytes);
    benchmark::DoNotOptimize(linhas);
  }
}
BENCHMARK(BM_PisoLeitura)->Unit(benchmark::kMillisecond);

void BM_LerRetorno(benchmark::State& state) {
  TgbCobranca cobranca;
  cobranca.NomeArquivo = Retorno();
  for (auto _ : state) {
    // The same object reads the file again and again, and the exact count is required each time:
    // titles left over from the previous round would abort the run as surely as missing ones.
    if (!cobranca.LerRetorno() || cobranca.Titulos.Count() != kMuitos) std::abort();
  }
}
BENCHMARK(BM_LerRetorno)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every benchmark, in nanoseconds.
class Relator : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) {
        // The benchmarks whose times main uses report in milliseconds, and the factor brings these
        // to nanoseconds.
        ns[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e6;
        // Only the benchmark that compares write and floor sets this counter; for the others the
        // search finds nothing.
        if (auto r = run.counters.find("ratio"); r != run.counters.end()) razao[run.benchmark_name()] = r->second;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns, razao;
};

}  // namespace

int main(int argc, char** argv) {
  RegistrarBancos();
  benchmark::Initialize(&argc, argv);
  Relator relator;
  benchmark::RunSpecifiedBenchmarks(&relator);
  benchmark::Shutdown();
  auto& ns = relator.ns;
  // Indexing the map gives zero for a benchmark that a filter left out, and the conditions below
  // then skip its line.
  const double escrita = ns["BM_GerarRemessa/100000"];
  // Time per title at both sizes: 100 ms for 100,000 titles is 1000 ns each. A ratio near 1 means
  // the cost grows in step with the number of titles.
  const double poucos = ns["BM_GerarRemessa/1000"] / 1000, muitos = escrita / kMuitos;
  const double leitura = ns["BM_LerRetorno"], piso_leitura = ns["BM_PisoLeitura"];
  const auto contra = relator.razao.find("BM_RemessaContraPiso/iterations:7");
  if (contra != relator.razao.end())
    std::printf("write: GerarRemessa of 100,000 titles / its floor = %.1f (target <= 10)\n", contra->second);
  if (poucos > 0 && muitos > 0)
    std::printf("scale: %.0f ns a title at 100,000 / %.0f at 1,000 = %.2f (target <= 2)\n", muitos, poucos,
                muitos / poucos);
  if (leitura > 0 && piso_leitura > 0)
    std::printf("read: LerRetorno of 100,002 lines / its floor = %.1f (target <= 10)\n", leitura / piso_leitura);
  // Comes after the last use of the files in it. If no benchmark needed the folder, this call
  // creates it and removes it at once.
  std::filesystem::remove_all(Pasta());
  return 0;
}
