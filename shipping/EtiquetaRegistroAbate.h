// A slaughter-record label ("R" label) taken apart: "R", the slaughter
// record in 13 digits, the carcass side and the piece type. The record needs
// 64 bits: 13 digits do not fit in 32.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace shipping {

struct EtiquetaRegistroAbate {
  int64_t id_registro_abate = 0;
  int banda = 0;      // "A" 1, "B" 2, a digit itself
  int tipo_peca = 0;  // one digit
};

// The parts of a trimmed, upper-cased label; nothing when it is not one
// ("R" and 15 more characters: 13 digits, a side, a piece digit).
std::optional<EtiquetaRegistroAbate> LeEtiquetaRegistroAbate(std::string_view etiqueta);

}  // namespace shipping
