// The warehouse file of the boxes an outside warehouse shipped: the box
// number's position and digits from the first two bytes, then the file.
// Checks: the lines put back with their breaks give the file again (a final
// break adds no line); a line is refused exactly when its first ";" is not
// in column 41; only a conversion error leaves the reader, with UTF-8 text;
// a line read has a barcode of at most 40 digits, a whole order key below
// 10^15, and a box number that is a piece of the barcode within its digits.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "shipping/ArquivoArmazem.h"

namespace {

bool Digitos(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const int posicao = static_cast<int8_t>(in.Byte());
  const int digitos = static_cast<int8_t>(in.Byte());
  const std::string_view texto = in.Rest();

  const auto linhas = shipping::LinhasArmazem(texto);
  std::string junto;
  for (std::string_view l : linhas) {
    if (l.find('\n') != std::string_view::npos) std::abort();
    junto += l;
    junto += '\n';
  }
  // Lines lose their CR before the LF, and the last line may have no break.
  std::string sem_cr;
  for (size_t i = 0; i < texto.size(); ++i)
    if (!(texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')) sem_cr += texto[i];
  if (!sem_cr.empty() && sem_cr.back() != '\n') sem_cr += '\n';
  if (junto != sem_cr) std::abort();

  for (std::string_view l : linhas) {
    const bool coluna41 = rtl::Pos(";", l) == 41;
    try {
      const auto lida = shipping::LeLinhaArmazem(l, posicao, digitos);
      if (lida.has_value() != coluna41) std::abort();
      if (!lida) continue;
      if (lida->codigo_barras.empty() || lida->codigo_barras.size() > 40 || !Digitos(lida->codigo_barras)) std::abort();
      if (!(lida->sequencial_pedido >= 0 && lida->sequencial_pedido < 1e15)) std::abort();
      if (lida->sequencial_pedido != static_cast<double>(static_cast<long long>(lida->sequencial_pedido))) std::abort();
      if (lida->numero_caixa.find_first_not_of("0123456789") != std::string::npos) std::abort();
      if (static_cast<int>(lida->numero_caixa.size()) > (digitos > 0 ? digitos : 0)) std::abort();
      if (lida->codigo_barras.find(lida->numero_caixa) == std::string::npos) std::abort();
    } catch (const rtl::EConvertError& e) {
      if (!coluna41 || !rtl::IsValidUtf8(e.what())) std::abort();
    }
  }
  return 0;
}
