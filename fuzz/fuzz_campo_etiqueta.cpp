// The station's box labels: the layout's rows (box number, factory code,
// quantity and one more field, positions and lengths as the barcode settings
// give them) and the company's print flag from the first bytes, then the
// label. Checks: a field is a piece of the trimmed label within its length;
// a box number has exactly the rule's length, above 0, and is a piece of the
// label; the side is a digit; the pieces are a number above 0.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/text.h"
#include "shipping/CampoEtiquetaCaixa.h"

namespace {

using shipping::CampoCodigoBarras;

// Small numbers most of the time, any int now and then.
int NumeroCampo(fuzz::Input& in, bool largo) { return largo ? in.Int32() : static_cast<int8_t>(in.Byte()); }

CampoCodigoBarras Linha(fuzz::Input& in, bool largo) {
  CampoCodigoBarras c;
  c.posicao = NumeroCampo(in, largo);
  c.digitos = NumeroCampo(in, largo);
  return c;
}

bool DentroDe(const std::string& parte, const std::string& todo) { return todo.find(parte) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t modo = in.Byte();
  const bool imprimeEmpresa = modo & 1;
  const bool largo = modo & 8;
  const CampoCodigoBarras caixa = Linha(in, largo);
  std::optional<CampoCodigoBarras> fabrica, quantidade;
  const CampoCodigoBarras f = Linha(in, largo), q = Linha(in, largo), campo = Linha(in, largo);
  if (modo & 2) fabrica = f;
  if (modo & 4) quantidade = q;
  const std::string etiqueta(in.Rest());
  const std::string trim = rtl::Trim(etiqueta);

  const std::string trecho = shipping::CorteCampo(etiqueta, campo);
  if (static_cast<long>(rtl::Length(trecho)) > std::max(campo.digitos, 0) || !DentroDe(trecho, trim)) std::abort();

  const std::optional<std::string> numero = shipping::NumeroCaixaEtiqueta(etiqueta, caixa, fabrica, imprimeEmpresa);
  if (numero) {
    const long digitos = static_cast<long>(caixa.digitos) + (imprimeEmpresa && fabrica ? fabrica->digitos : 0);
    if (digitos <= 0 || static_cast<long>(rtl::Length(*numero)) != digitos || !DentroDe(*numero, trim)) std::abort();
  }

  const int banda = shipping::BandaEtiqueta(etiqueta);
  if (banda < 0 || banda > 9) std::abort();

  const double pecas = shipping::QuantidadeEtiqueta(etiqueta, quantidade);
  if (!std::isfinite(pecas) || pecas <= 0) std::abort();
  return 0;
}
