#include "shipping/EtiquetaRegistroAbate.h"

namespace shipping {

namespace {
bool Digito(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<EtiquetaRegistroAbate> LeEtiquetaRegistroAbate(std::string_view etiqueta) {
  if (etiqueta.size() != 16 || etiqueta[0] != 'R') return std::nullopt;
  EtiquetaRegistroAbate e;
  for (size_t i = 1; i <= 13; ++i) {
    if (!Digito(etiqueta[i])) return std::nullopt;
    e.id_registro_abate = e.id_registro_abate * 10 + (etiqueta[i] - '0');
  }
  const char lado = etiqueta[14];
  if (lado == 'A')
    e.banda = 1;
  else if (lado == 'B')
    e.banda = 2;
  else if (Digito(lado))
    e.banda = lado - '0';
  else
    return std::nullopt;
  if (!Digito(etiqueta[15])) return std::nullopt;
  e.tipo_peca = etiqueta[15] - '0';
  return e;
}

}  // namespace shipping
