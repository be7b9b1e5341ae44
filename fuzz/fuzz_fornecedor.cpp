// Suppliers' labels: one field of the supplier's layout (kind, format,
// default, position and length, as the layout editor stores them) from the
// first bytes, then the label. Checks: a field's characters are a piece of
// the label within its length, UTF-8 when the label is; the date text holds
// only the label's characters and the two slashes; a number or date read
// raises nothing but a conversion error, a number is never NaN, and a field
// with no row, kind "M" or no value is missing.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "reception/EtiquetaFornecedor.h"

namespace {

namespace ef = etiqueta_fornecedor;

long Numero(fuzz::Input& in, bool largo) { return largo ? in.Int32() : static_cast<int8_t>(in.Byte()); }

void Leitura(const ef::Campo& c) {
  bool falta = false;
  try {
    const double v = ef::Numero(c, falta);
    if (std::isnan(v)) std::abort();
    if ((!c.existe || c.tipo == "M" || v == 0) && !falta) std::abort();
  } catch (const rtl::EConvertError&) {
  }
  try {
    const rtl::DateTime d = ef::Data(c, falta);
    if ((!c.existe || c.tipo == "M" || d == rtl::DateTime{}) && !falta) std::abort();
  } catch (const rtl::EConvertError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t modo = in.Byte();
  static const char* const kTipos[] = {"C", "M", "D", "", "c", "X"};
  const std::string tipo = kTipos[(modo & 7) % 6];
  const bool calcula = modo & 8;
  const bool largo = modo & 16;
  const std::string formato(in.Take(in.Byte() % 16));
  const std::string caso_nulo(in.Take(in.Byte() % 24));
  const long posicao = Numero(in, largo);
  const long tamanho = Numero(in, largo);
  const std::string etiqueta(in.Rest());

  const ef::Campo c = ef::Corta(etiqueta, tipo, formato, caso_nulo, calcula, posicao, tamanho);
  if (!c.existe || c.tipo != tipo || c.caso_nulo != caso_nulo || c.calcula != calcula) std::abort();
  if (c.formato != rtl::Trim(formato)) std::abort();
  if (etiqueta.find(c.caracteres) == std::string::npos) std::abort();
  if (static_cast<long>(rtl::Length(c.caracteres)) > std::max(tamanho, 0L)) std::abort();
  if (rtl::IsValidUtf8(etiqueta) && !rtl::IsValidUtf8(c.caracteres)) std::abort();

  const std::string texto = ef::FormataData(c.caracteres, c.formato);
  if (static_cast<long>(rtl::Length(texto)) > static_cast<long>(rtl::Length(c.caracteres)) + 2) std::abort();
  if (rtl::IsValidUtf8(c.caracteres) && rtl::IsValidUtf8(c.formato) && !rtl::IsValidUtf8(texto)) std::abort();
  if (std::count(texto.begin(), texto.end(), '/') - std::count(c.caracteres.begin(), c.caracteres.end(), '/') > 2)
    std::abort();

  Leitura(c);
  Leitura(ef::Campo{});
  return 0;
}
