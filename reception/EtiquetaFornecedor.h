// Suppliers' labels: the values one field of a supplier's layout reads out of
// a label. No database and no window: the caller hands in the field's row.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/datetime.h"

namespace etiqueta_fornecedor {

// A field's row of the supplier's layout, with the label's characters it cuts.
struct Campo {
  bool existe = false;
  std::string tipo, formato, caso_nulo, caracteres;
  bool calcula = false;
};

// The row's field with its `tamanho` characters of the label from `posicao`
// (1-based; below 1 counts from the start, a length below 1 cuts nothing).
Campo Corta(std::string_view etiqueta, std::string tipo, std::string formato, std::string caso_nulo, bool calcula,
            long posicao, long tamanho);

// The label's characters rearranged as day "/" month "/" year by the format's
// letters: "D" a day digit, "M" a month digit, any other (also "d", "m") a
// year digit; a format longer than the text adds nothing.
std::string FormataData(std::string_view texto, std::string_view formato);

// A number field: the label's digits ("C", "M") or the default ("D"), divided
// by 10^decimals (the format) when not 0. Missing without a row, for "M" and
// for 0. A text that is no number raises EConvertError.
double Numero(const Campo& c, bool& falta);

// A date field: the label's characters rearranged by the format ("C", "M") or
// the default ("D"). Missing without a row, for "M" and for no date. A text
// that is no date raises EConvertError.
rtl::DateTime Data(const Campo& c, bool& falta);

}  // namespace etiqueta_fornecedor
