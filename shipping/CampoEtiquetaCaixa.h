// The station's box label cut into its fields by the barcode layout of its
// length. No database: the station looks the layout's rows up and hands them
// in. Fields are always cut from the trimmed label.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shipping {

// One row of a barcode layout: `posicao` 1-based, `digitos` its length.
struct CampoCodigoBarras {
  int posicao = 0;
  int digitos = 0;
};

// The field's characters (fewer at the end of the label; none for a length
// of 0 or less; a position below 1 counts from the start).
std::string CorteCampo(std::string_view etiqueta, const CampoCodigoBarras& campo);

// The box number: NUMERO_CAIXA's length, plus CODIGO_FABRICA's when the
// company prints its code and the layout has that row, from NUMERO_CAIXA's
// position. Nothing (the label refused) when that length is 0 or less or the
// label ends before it.
std::optional<std::string> NumeroCaixaEtiqueta(std::string_view etiqueta, const CampoCodigoBarras& caixa,
                                               const std::optional<CampoCodigoBarras>& fabrica, bool imprimeEmpresa);

// The carcass side: the digit at position 15, 1 when there is none.
int BandaEtiqueta(std::string_view etiqueta);

// The pieces of a box: QUANTIDADE's characters as a number; 1 without the
// row (or at position or length 0), when they are no number or not above 0.
double QuantidadeEtiqueta(std::string_view etiqueta, const std::optional<CampoCodigoBarras>& quantidade);

}  // namespace shipping
