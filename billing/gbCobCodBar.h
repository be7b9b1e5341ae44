// The 44-digit code of a bank slip, its typed line and its interleaved
// 2 of 5 bar code.
//
// Codigo is any text a caller sets; TgbTitulo::CodigoBarra fills it with
// the title's code. The derived values are computed on each read and take
// their fixed positions from Codigo as they fall, so a code of another
// length still gives them. Single-threaded: the caller's thread.
#pragma once

#include <memory>
#include <string>

namespace report {
class Picture;
}

class TgbCobCodBar {
 public:
  std::string Codigo;

  // Five fields joined by blanks: positions 1-4 and 20-24 with their
  // DigitoModulo10, 25-34 and 35-44 each with theirs (each written with a
  // "." after its fifth character), the check digit 5, and 6-19. A non-digit
  // under a field check digit (positions 1-4, 20-44) fails with the
  // conversion error of the check-digit routines; elsewhere it stands.
  std::string LinhaDigitavel() const;

  // The elements, "0" narrow and "1" wide, alternating bar and space from a
  // bar: the start "0000", the digits' patterns interleaved in pairs (a
  // leading 0 for an odd count), the stop "100". "Erro" when Codigo holds
  // anything but digits.
  std::string PadraoBarras() const;

  // A new picture, 50 pixels high, one (narrow) or three (wide) pixels a
  // element, bars black and spaces white. "Erro" gives a picture 0 wide.
  std::unique_ptr<report::Picture> Imagem() const;
};
