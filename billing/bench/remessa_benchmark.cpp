// Bank 341's remittance and return files against their floors, measured in
// the same run: GerarRemessa of 100,000 titles to a file against writing
// 100,002 prepared 400-character lines with CRLF (flushed to disk, as the
// atomic save does), and LerRetorno of a 100,002-line return made here
// against loading and splitting that file. Run by hand on an optimised build:
//   build-rel/bin/billing_remessa_benchmark
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbTitulo.h"
#include "platform/data/string_list.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/text.h"

namespace {

constexpr int kMuitos = 100000;

const std::string& Pasta() {
  static const std::string pasta = [] {
    std::string modelo = (std::filesystem::temp_directory_path() / "remessa_bench_XXXXXX").string();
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
    t.NossoNumero = std::to_string(10000000 + i);
    t.NumeroDocumento = "NF" + std::to_string(i);
    t.DataVencimento = rtl::EncodeDate(2026, 4, 1) + i % 300;
    t.ValorDocumento = rtl::Currency::FromScaled(1234500 + 37 * i);
    t.ValorMoraJuros = rtl::Currency::FromScaled(i % 7 * 100);
    t.Sacado.NumeroCPFCGC = std::to_string(10000000000000 + i);
    t.Sacado.Nome = "Açougue Nº " + std::to_string(i);
    t.Sacado.Endereco.Numero = std::to_string(i % 2000);
    cobranca->Titulos.Add(t);
  }
  return cobranca;
}

TgbCobranca& CobrancaDe(int n) {
  static std::map<int, std::unique_ptr<TgbCobranca>> feitas;
  auto& c = feitas[n];
  if (!c) c = Cobranca(n);
  return *c;
}

// 100,002 prepared lines: the remittance of the 100,000 titles.
const std::vector<std::string>& LinhasProntas() {
  static const std::vector<std::string> linhas = [] {
    data::StringList remessa;
    GerarRemessaDe("341", CobrancaDe(kMuitos), remessa);
    return remessa.Lines();
  }();
  return linhas;
}

void BM_PisoEscrita(benchmark::State& state) {
  const std::vector<std::string>& linhas = LinhasProntas();
  const std::string caminho = Pasta() + "/piso.txt";
  for (auto _ : state) {
    const int fd = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string bloco;
    bloco.reserve(1 << 20);
    for (const std::string& l : linhas) {
      bloco += l;
      bloco += "\r\n";
      if (bloco.size() >= (1 << 20)) {
        if (::write(fd, bloco.data(), bloco.size()) < 0) std::abort();
        bloco.clear();
      }
    }
    if (::write(fd, bloco.data(), bloco.size()) < 0) std::abort();
    ::fdatasync(fd);
    ::close(fd);
  }
}
BENCHMARK(BM_PisoEscrita)->Unit(benchmark::kMillisecond);

void BM_GerarRemessa(benchmark::State& state) {
  TgbCobranca& cobranca = CobrancaDe(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!cobranca.GerarRemessa()) std::abort();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GerarRemessa)->Arg(1000)->Arg(kMuitos)->Unit(benchmark::kMillisecond);

// Writes `texto` from the 1-based position.
void Por(std::string& linha, int inicio, const std::string& texto) {
  linha.replace(static_cast<size_t>(inicio - 1), texto.size(), texto);
}
std::string Digitos(int64_t n, int largura) {
  std::string t = std::to_string(n);
  return std::string(static_cast<size_t>(largura) - t.size(), '0') + t;
}

// The return: header, 100,000 details with their amounts and dates, trailer.
const std::string& Retorno() {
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
      Por(l, 1, "10212345678000195005700123457");
      Por(l, 38, "PED-" + std::to_string(i));
      Por(l, 63, Digitos(10000000 + i, 8));
      Por(l, 83, "109");
      Por(l, 109, "06");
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
      Por(l, 395, Digitos(i + 2, 6));
      linhas.Add(l);
    }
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
    std::string bytes;
    const int fd = ::open(caminho.c_str(), O_RDONLY);
    bytes.resize(static_cast<size_t>(std::filesystem::file_size(caminho)));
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
    if (!cobranca.LerRetorno() || cobranca.Titulos.Count() != kMuitos) std::abort();
  }
}
BENCHMARK(BM_LerRetorno)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every benchmark, in nanoseconds.
class Relator : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) ns[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e6;
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns;
};

}  // namespace

int main(int argc, char** argv) {
  RegistrarBancos();
  benchmark::Initialize(&argc, argv);
  Relator relator;
  benchmark::RunSpecifiedBenchmarks(&relator);
  benchmark::Shutdown();
  auto& ns = relator.ns;
  const double escrita = ns["BM_GerarRemessa/100000"], piso_escrita = ns["BM_PisoEscrita"];
  const double poucos = ns["BM_GerarRemessa/1000"] / 1000, muitos = escrita / kMuitos;
  const double leitura = ns["BM_LerRetorno"], piso_leitura = ns["BM_PisoLeitura"];
  if (escrita > 0 && piso_escrita > 0)
    std::printf("write: GerarRemessa of 100,000 titles / its floor = %.1f (target <= 20)\n", escrita / piso_escrita);
  if (poucos > 0 && muitos > 0)
    std::printf("scale: %.0f ns a title at 100,000 / %.0f at 1,000 = %.2f (target <= 2)\n", muitos, poucos,
                muitos / poucos);
  if (leitura > 0 && piso_leitura > 0)
    std::printf("read: LerRetorno of 100,002 lines / its floor = %.1f (target <= 10)\n", leitura / piso_leitura);
  std::filesystem::remove_all(Pasta());
  return 0;
}
