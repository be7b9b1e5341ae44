// The station's scale texts: a model rule's frame settings from the first
// bytes, then the text, read by every rule as the station reads one packet,
// and the text cut into the pieces a torn line gives. Checks: no reading
// raises, every weight found is finite, a LIDER frame is a segment of the
// text that runs from its start to its stop character, and the six-byte and
// whole-text flags agree with a weight being there.
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "shipping/QuadrosBalanca.h"

namespace {

void Finito(const std::optional<double>& p) {
  if (p && !std::isfinite(*p)) std::abort();
}

void LeTudo(const pesagem::Quadro& q, std::string_view texto) {
  const std::string segmento = pesagem::RetornaValor(q.inicio, q.fim, texto);
  if (!segmento.empty()) {
    if (texto.find(segmento) == std::string_view::npos) std::abort();
    if (segmento.compare(0, q.inicio.size(), q.inicio) != 0) std::abort();
    if (segmento.size() < q.fim.size() || segmento.compare(segmento.size() - q.fim.size(), q.fim.size(), q.fim) != 0)
      std::abort();
  }
  const pesagem::LeituraLider l = pesagem::LeLider(q, texto);
  Finito(l.peso);
  if (l.estavel && !l.peso) std::abort();
  const pesagem::LeituraToledo t = pesagem::LeToledo(q, texto);
  Finito(t.peso_oscilacao);
  Finito(t.peso_estavel);
  if (!std::isfinite(t.Peso())) std::abort();
  if ((t.peso_estavel || t.seis) && !t.quadro) std::abort();
  const pesagem::LeituraDigitron d = pesagem::LeDigitron(q, texto);
  Finito(d.peso_movendo);
  Finito(d.peso_estavel);
  if (d.completo && !d.peso_estavel) std::abort();
  if (!d.quadro && (d.movendo || d.oscila || d.completo)) std::abort();
  (void)pesagem::TestaReal(texto);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  pesagem::Quadro q;
  // The station's start and stop are single character codes, 0 for none.
  q.inicio = std::string(in.Take(in.Byte() % 2));
  q.fim = std::string(in.Take(in.Byte() % 2));
  q.estavel = std::string(in.Take(in.Byte() % 3));
  q.oscilacao = std::string(in.Take(in.Byte() % 3));
  q.posicao_peso = static_cast<int8_t>(in.Byte());
  q.tamanho = static_cast<int8_t>(in.Byte());
  q.posicao_estavel = static_cast<int8_t>(in.Byte());
  q.decimais = static_cast<int8_t>(in.Byte());
  const size_t pedaco = 1 + in.Byte() % 16;
  const std::string_view texto = in.Rest();
  LeTudo(q, texto);
  for (size_t i = 0; i < texto.size(); i += pedaco) LeTudo(q, texto.substr(i, pedaco));
  return 0;
}
