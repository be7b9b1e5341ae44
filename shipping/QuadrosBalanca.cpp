/*
 * Cuts weights and stability marks out of raw scale text. Each model's reader isolates a frame
 * between the start and stop characters, picks the fields by the positions or marks in Quadro and
 * converts them with NumeroDoQuadro, so an unreadable weight is an empty optional and not a zero.
 * Positions start at 1 and 0 means absent, which the comparisons of start and stop rely on.
 */
#include "shipping/QuadrosBalanca.h"

#include <cmath>

#include "devices/Rotinas.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace pesagem {

namespace {

// A weight text as a number divided by 10^decimais; nothing when it is no
// number or the result is not finite.
std::optional<double> NumeroDoQuadro(std::string_view texto, int decimais) {
  double v = 0;
  if (!rtl::TryStrToFloat(texto, v)) return std::nullopt;
  // With two implied decimals "001234" becomes 12.34.
  v /= std::pow(10.0, decimais);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

size_t Pos(std::string_view agulha, std::string_view texto) {
  if (agulha.empty()) return 0;
  const size_t p = texto.find(agulha);
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string Copia(std::string_view texto, long p, long n) {
  // A position below 1 moves to 1 without shortening n, so Copia("abc", 0, 2) gives "ab".
  if (p < 1) p = 1;
  if (n <= 0 || static_cast<size_t>(p) > texto.size()) return {};
  return std::string(texto.substr(static_cast<size_t>(p - 1), static_cast<size_t>(n)));
}

bool TestaReal(std::string_view linha) {
  double v = 0;
  return rtl::TryStrToFloat(linha, v);
}

std::string RetornaValor(std::string_view inicio, std::string_view fim, std::string_view texto) {
  std::string_view s = texto;
  std::string resultado;
  for (;;) {
    const size_t i = Pos(inicio, s), f = Pos(fim, s);
    // With "<" and ">" as marks, "x>1<12><34" first loses "x>", then yields "<12>", and the
    // unfinished "<34" leaves that result standing. Every pass that goes on removes at least one
    // byte, so the loop ends.
    if (i > 0 && f > 0 && f >= i) {
      resultado = std::string(s.substr(i - 1, f - i + 1));
      s.remove_prefix(f);
    } else if (f > 0) {
      s.remove_prefix(f);  // a stop before any start
    } else {
      return resultado;
    }
  }
}

LeituraLider LeLider(const Quadro& q, std::string_view texto) {
  const std::string quadro = RetornaValor(q.inicio, q.fim, texto);
  LeituraLider r;
  if (quadro.empty()) return r;
  const std::string peso = rtl::Trim(Copia(quadro, q.posicao_peso, q.tamanho));
  r.peso = NumeroDoQuadro(peso, 0);
  // Without a readable weight the reading is not stable, whatever the stability character says.
  r.estavel = r.peso && Copia(quadro, q.posicao_estavel, 1) == q.estavel;
  return r;
}

LeituraToledo LeToledo(const Quadro& q, std::string_view texto) {
  const long i = static_cast<long>(Pos(q.inicio, texto)), f = static_cast<long>(Pos(q.fim, texto));
  // The start character and the one after it are skipped, the stop left out.
  const std::string quadro = i < f ? Copia(texto, i + 2, f - i - 2) : std::string();
  LeituraToledo r;
  // The six weight bytes begin two places after the mark: in "S 001234" with mark "S" they are
  // "001234".
  if (const size_t o = Pos(q.oscilacao, quadro)) {
    r.oscila = true;
    r.peso_oscilacao = NumeroDoQuadro(rtl::Trim(Copia(quadro, static_cast<long>(o) + 2, 6)), q.decimais);
  }
  if (quadro.empty()) return r;
  r.quadro = true;
  if (const size_t e = Pos(q.estavel, quadro)) {
    const std::string s = Copia(quadro, static_cast<long>(e) + 2, 6);
    // The length is taken before trimming, so blanks count towards the six bytes.
    r.seis = s.size() == 6;
    r.peso_estavel = NumeroDoQuadro(rtl::Trim(s), q.decimais);
  }
  return r;
}

LeituraDigitron LeDigitron(const Quadro& q, std::string_view texto) {
  const long i = static_cast<long>(Pos(q.inicio, texto)), f = static_cast<long>(Pos(q.fim, texto));
  // A serial packet begins with its start character: the frame without its
  // stop.
  const std::string quadro = i < f ? Copia(texto, i, f - 1) : std::string();
  LeituraDigitron r;
  if (quadro.empty()) return r;
  r.quadro = true;
  const std::string bruto = Copia(quadro, q.posicao_peso, q.tamanho);
  const std::string digitos = SomenteDigitos(bruto);
  // Moving is judged by one fixed position, but the stable mark below may stand anywhere in the
  // frame. Both weights can therefore be set, and Peso() then prefers the stable one.
  if (Copia(quadro, q.posicao_estavel, 1) != q.estavel) {
    r.movendo = true;
    r.peso_movendo = NumeroDoQuadro(rtl::Trim(digitos), q.decimais);
  }
  if (Pos(q.estavel, quadro) > 0) {
    r.peso_estavel = NumeroDoQuadro(digitos, q.decimais);
    // The length is that of the text as cut, not of its digits, so a frame that ends early is not
    // complete.
    r.completo = !digitos.empty() && bruto.size() == static_cast<size_t>(std::max(q.tamanho, 0));
  }
  r.oscila = Pos(q.oscilacao, quadro) > 0;
  return r;
}

// "abc001234" gives 123.4.
std::optional<double> PesoArquivo(std::string_view primeira_linha) { return NumeroDoQuadro(Copia(primeira_linha, 4, 6), 1); }

bool EstavelEmDecimos(double a, double b) {
  // Below 1e14 the tenths stay under 2^53, where a double still holds each whole number exactly.
  auto cabe = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e14; };
  if (!cabe(a) || !cabe(b)) return false;
  // Rounding to whole tenths first keeps binary residue out of the comparison: 12.3 and 12.4
  // become 123 and 124 and count as stable, 12.3 and 12.5 do not.
  const double da = std::nearbyint(a * 10), db = std::nearbyint(b * 10);
  return std::fabs(da - db) <= 1;
}

}  // namespace pesagem
