// Box label texts: the barcode layout model and the values a layout reads out
// of a code. No database and no window: callers load a layout (one per code
// length) and hand it in. Values are always taken from the trimmed code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/datetime.h"

namespace codigo_barras {

// One field of a layout: `posicao` is 1-based, 0 meaning "not present".
struct Campo {
  std::string coluna;
  int posicao = 0;
  int qtdDigitos = 0;
};

// The fields of one layout, in any order; an empty layout means "no layout of
// that length". Were a name there twice, the first row counts.
struct Layout {
  std::vector<Campo> campos;

  bool Vazio() const { return campos.empty(); }
  // The field's row, or null when the layout has none.
  const Campo* Busca(std::string_view coluna) const;
  // A row with a position and a length.
  bool Presente(std::string_view coluna) const;
};

// The characters of a field (fewer at the end of the code; empty without a row).
std::string Trecho(const Layout&, std::string_view codigo, std::string_view coluna);

// The decimals of weights and tares: 3 when the layout has no such field or it
// sits at position 0; 0 when its characters are not digits.
int NumeroDecimais(const Layout&, std::string_view codigo);

// A weight or tare field as a number over 10^NumeroDecimais. Characters that
// are not a number (also none) throw rtl::EConvertError.
double ValorDecimal(const Layout&, std::string_view codigo, std::string_view coluna);

// QUANTIDADE as a plain number; throws rtl::EConvertError when not a number.
double Quantidade(const Layout&, std::string_view codigo);

// DATA_PRODUCAO: six characters year, month, day from its position (its length
// is not used); a pair that is not a number counts as 1; two-digit years by
// the settings' century window. Empty when the layout has no such field (or
// it sits at 0); a pair set that is no date throws rtl::EConvertError.
std::optional<rtl::DateTime> DataProducao(const Layout&, std::string_view codigo);

// Box-number rule: NUMERO_CAIXA's length, plus CODIGO_FABRICA's when the
// company prints its code and the layout has that row.
int DigitosNumeroCaixa(const Layout&, bool imprimeEmpresa);
// That many characters from NUMERO_CAIXA's position (fewer at the end of the
// code: the caller compares the length with DigitosNumeroCaixa).
std::string NumeroCaixa(const Layout&, std::string_view codigo, bool imprimeEmpresa);

// A typed code made ready for the layout lookup: trimmed; the plant's own label
// (38 or 41 characters with "A" at 38 or 41) cut to 37 or 40; any other code
// ending in "A" loses it; then every space removed.
struct CodigoPreparado {
  std::string codigo;
  bool propria = false;  // the own-label check applies, with length `comprimento`
  int comprimento = 0;
};
CodigoPreparado PreparaCodigo(std::string_view texto);

// The own-label check of a layout of length 37 or 40: empty when the layout
// places the four required fields as the plant prints them, otherwise the
// reason text (an empty layout gives the "no layout" reason).
std::string MotivoEtiquetaPropria(const Layout&, int comprimento, bool imprimeEmpresa);
// The message shown for a refused own-label layout.
std::string MensagemEtiquetaPropriaInvalida(int comprimento, std::string_view motivo);

// True for an empty text or one whose trimmed form is a number in the
// settings' format.
bool TestaReal(std::string_view linha);

// Int(v) + Round(Frac(v) * 10 + 0.0001) / 10, halves to even but pushed up.
double Redonda(double valor);

}  // namespace codigo_barras
