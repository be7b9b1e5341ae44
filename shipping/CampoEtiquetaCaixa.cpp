/*
 * Cuts a box label into box number, side and piece count, all through CorteCampo, so positions
 * count from the first character left after trimming. Only the box number can refuse a label; side
 * and pieces fall back to 1.
 */
#include "shipping/CampoEtiquetaCaixa.h"

#include <climits>
#include <cstdint>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace shipping {

std::string CorteCampo(std::string_view etiqueta, const CampoCodigoBarras& campo) {
  return rtl::Copy(rtl::Trim(etiqueta), campo.posicao, campo.digitos);
}

std::optional<std::string> NumeroCaixaEtiqueta(std::string_view etiqueta, const CampoCodigoBarras& caixa,
                                               const std::optional<CampoCodigoBarras>& fabrica, bool imprimeEmpresa) {
  // Two lengths out of all reason may add up beyond an int: no label is
  // that long.
  int64_t digitos = caixa.digitos;
  if (imprimeEmpresa && fabrica) digitos += fabrica->digitos;
  if (digitos <= 0 || digitos > INT_MAX) return std::nullopt;
  std::string numero = CorteCampo(etiqueta, {caixa.posicao, static_cast<int>(digitos)});
  // A cut that comes back short means the label ended early: 11 + 3 digits asked of a 12-character
  // label give 12, not 14, and it is refused.
  if (static_cast<int64_t>(rtl::Length(numero)) != digitos) return std::nullopt;
  return numero;
}

int BandaEtiqueta(std::string_view etiqueta) {
  int64_t b = 0;
  // A digit 0 is a valid side and stays 0; only a failed conversion gives 1.
  return rtl::TryStrToInt(CorteCampo(etiqueta, {15, 1}), b) ? static_cast<int>(b) : 1;
}

double QuantidadeEtiqueta(std::string_view etiqueta, const std::optional<CampoCodigoBarras>& quantidade) {
  double q = 1;
  // The reset to 1 keeps the result independent of what a failed conversion leaves in q.
  if (quantidade && quantidade->posicao > 0 && quantidade->digitos > 0 &&
      !rtl::TryStrToFloat(CorteCampo(etiqueta, *quantidade), q))
    q = 1;
  return q > 0 ? q : 1;
}

}  // namespace shipping
