// The outside weighing program's weight file: its first line read as the
// station reads it, then the readings of the file's lines taken in threes as
// the poll's cycle takes them. Checks: no reading raises, a weight found is
// finite, and the stability test is symmetric
// and never holds for a reading that is not there.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "shipping/QuadrosBalanca.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const std::string_view arquivo = in.Rest();
  std::vector<double> leituras;
  size_t inicio = 0;
  while (inicio <= arquivo.size()) {
    size_t fim = arquivo.find('\n', inicio);
    if (fim == std::string_view::npos) fim = arquivo.size();
    std::string_view linha = arquivo.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    const std::optional<double> p = pesagem::PesoArquivo(linha);
    if (p) {
      if (!std::isfinite(*p)) std::abort();
      leituras.push_back(*p);
    } else {
      leituras.push_back(std::numeric_limits<double>::quiet_NaN());
    }
    inicio = fim + 1;
  }
  for (size_t i = 0; i + 2 < leituras.size(); ++i) {
    const double a = leituras[i], b = leituras[i + 2];
    const bool e = pesagem::EstavelEmDecimos(a, b);
    if (e != pesagem::EstavelEmDecimos(b, a)) std::abort();
    if (e && (std::isnan(a) || std::isnan(b))) std::abort();
    if (!std::isnan(a) && !pesagem::EstavelEmDecimos(a, a) && std::fabs(a) < 1e13) std::abort();
  }
  return 0;
}
