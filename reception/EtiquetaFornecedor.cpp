/*
 * Cuts one field out of a supplier's label and converts it to a number or a date. Corta builds the
 * field; Numero or Data then takes the default text for type "D" and the cut characters for other
 * types. Both set `falta` to true first and work it out again only after a conversion, so an early
 * return reports a missing value.
 */
#include "reception/EtiquetaFornecedor.h"

#include <cmath>
#include <utility>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace etiqueta_fornecedor {

Campo Corta(std::string_view etiqueta, std::string tipo, std::string formato, std::string caso_nulo, bool calcula,
            long posicao, long tamanho) {
  Campo c;
  c.existe = true;
  c.tipo = std::move(tipo);
  c.formato = rtl::Trim(formato);
  c.caso_nulo = std::move(caso_nulo);
  c.calcula = calcula;
  c.caracteres = rtl::Copy(etiqueta, posicao, tamanho);
  return c;
}

std::string FormataData(std::string_view texto, std::string_view formato) {
  std::string dia, mes, ano;
  const long n = static_cast<long>(rtl::Length(formato));
  for (long i = 1; i <= n; ++i) {
    // Format and text are walked in step: "YYYYMMDD" over "20240315" collects 2024, 03 and 15 and
    // returns "15/03/2024".
    const std::string letra = rtl::Copy(formato, i, 1);
    const std::string c = rtl::Copy(texto, i, 1);
    if (letra == "D")
      dia += c;
    else if (letra == "M")
      mes += c;
    else
      ano += c;
  }
  return dia + "/" + mes + "/" + ano;
}

double Numero(const Campo& c, bool& falta) {
  falta = true;
  if (!c.existe) return 0;
  // An empty format means no decimals. With "3", the text "012345" becomes 12345 / 1000 = 12.345.
  const int decimais = c.formato.empty() ? 0 : static_cast<int>(rtl::StrToInt(c.formato));
  double valor = 0;
  if (c.tipo == "D") {
    valor = rtl::Trim(c.caso_nulo).empty() ? 0 : rtl::StrToFloat(rtl::Trim(c.caso_nulo));
  } else {
    const std::string texto = rtl::Trim(c.caracteres);
    if (texto.empty()) return 0;
    valor = rtl::StrToFloat(texto);
  }
  if (valor != 0) valor /= std::pow(10.0, decimais);
  // After the decimals: a value that vanishes under them is missing too.
  falta = c.tipo == "M" || valor == 0;
  return valor;
}

rtl::DateTime Data(const Campo& c, bool& falta) {
  falta = true;
  if (!c.existe) return {};
  rtl::DateTime data{};
  if (c.tipo == "D") {
    if (!rtl::Trim(c.caso_nulo).empty()) data = rtl::StrToDate(rtl::Trim(c.caso_nulo));
  } else {
    // Blanks leave here as missing; passed on, they would reach StrToDate and raise an error.
    if (rtl::Trim(c.caracteres).empty()) return {};
    data = rtl::StrToDate(FormataData(c.caracteres, c.formato));
  }
  falta = c.tipo == "M" || data == rtl::DateTime{};
  return data;
}

}  // namespace etiqueta_fornecedor
