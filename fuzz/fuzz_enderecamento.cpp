// Labels of the pallet addressing window ("C<id>", "E<id>", "P<number>"),
// as the reader, the keyboard or an input box hands them over. Checks: the
// reading never raises; only "P" and digits is a pallet; a number is a whole
// one of up to 15 digits or -1 (no row); what the messages quote is UTF-8
// when the label is; blanks around a label change nothing.
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/rtl/text.h"
#include "reception/U_EnderecamentoPallet.h"

namespace {

using Tipo = TLeituraEnderecamento::Tipo;

bool Digitos(const std::string &s) { return s.find_first_not_of("0123456789") == std::string::npos; }

void Numero(double id) {
  if (id == -1) return;
  if (!std::isfinite(id) || id < 0 || id >= 1e15 || std::trunc(id) != id) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string texto(reinterpret_cast<const char *>(data), size);
  const TLeituraEnderecamento l = LeEtiquetaEnderecamento(texto);
  if (l.texto != rtl::Trim(texto)) std::abort();
  switch (l.tipo) {
    case Tipo::Vazia:
      if (!l.texto.empty() || l.id != -1) std::abort();
      break;
    case Tipo::Camara:
    case Tipo::Endereco:
      if (l.texto[0] != (l.tipo == Tipo::Camara ? 'C' : 'E')) std::abort();
      Numero(l.id);
      break;
    case Tipo::Pallet:
      if (l.texto[0] != 'P' || l.lido.empty() || !Digitos(l.lido)) std::abort();
      Numero(l.id);
      // Up to 15 digits name the pallet of that number.
      if ((l.lido.size() <= 15) != (l.id != -1)) std::abort();
      if (l.id != -1 && std::stod(l.lido) != l.id) std::abort();
      break;
    case Tipo::NaoNumerico:
      if (l.texto[0] != 'P' || (Digitos(l.lido) && !l.lido.empty()) || l.id != -1) std::abort();
      break;
    case Tipo::ForaDoPadrao:
      if (l.lido.empty() || l.texto.rfind(l.lido, 0) != 0 || l.id != -1) std::abort();
      if (l.texto[0] == 'C' || l.texto[0] == 'E' || l.texto[0] == 'P') std::abort();
      break;
  }
  if (rtl::IsValidUtf8(texto) && !rtl::IsValidUtf8(l.lido)) std::abort();

  // The same label with blanks around it reads alike.
  const TLeituraEnderecamento outra = LeEtiquetaEnderecamento(" \t" + texto + "\r\n");
  if (outra.tipo != l.tipo || outra.texto != l.texto || outra.lido != l.lido ||
      !(outra.id == l.id || (std::isnan(outra.id) && std::isnan(l.id))))
    std::abort();
  return 0;
}
