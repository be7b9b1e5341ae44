// Rotinas: text and number routines of the printed documents.
#include <cmath>

#include "devices/Rotinas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace {

// Decodes UTF-8 to one element per character so that widths can be counted by index. An
// undecodable byte becomes a code from 0xDC00 to 0xDCFF (0xED gives 0xDCED), a surrogate range
// that valid UTF-8 does not produce, so Texto can restore the byte unchanged.
std::u32string Caracteres(std::string_view texto) {
  std::u32string r;
  r.reserve(texto.size());
  for (size_t i = 0; i < texto.size();) {
    size_t n = 1;
    const char32_t c = rtl::DecodeChar(texto, i, n);
    // A stray byte stays a byte of its own.
    r += c == rtl::kNotUtf8 ? static_cast<char32_t>(0xDC00 | static_cast<unsigned char>(texto[i])) : c;
    i += n;
  }
  return r;
}

std::string Texto(std::u32string_view caracteres) {
  std::string r;
  r.reserve(caracteres.size());
  for (char32_t c : caracteres) {
    if ((c & 0xFFFFFF00) == 0xDC00)
      r += static_cast<char>(c & 0xFF);
    else
      rtl::AppendChar(c, r);
  }
  return r;
}

}  // namespace

std::string TirarEspacosEsquerda(std::string_view texto) {
  const size_t i = texto.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(texto.substr(i));
}

std::string TirarEspacosDireita(std::string_view texto) {
  const size_t i = texto.find_last_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(texto.substr(0, i + 1));
}

// The inner call's temporary string lives until the whole expression ends, so the view passed to
// the outer call stays valid.
std::string TirarEspacos(std::string_view texto) { return TirarEspacosEsquerda(TirarEspacosDireita(texto)); }

std::string AlinharDireita(std::string_view texto, int largura) {
  // Signed arithmetic keeps a text longer than the width from wrapping to a huge count. For " 12 "
  // at 6 the length is 4, so 2 blanks precede "12".
  const long brancos = static_cast<long>(largura) - static_cast<long>(rtl::Length(texto));
  std::string r = brancos > 0 ? std::string(static_cast<size_t>(brancos), ' ') : std::string();
  return r + TirarEspacos(texto);
}

std::string ReplicarCaractere(char32_t c, int quantidade) {
  if (quantidade <= 0) return "";
  std::string um;
  rtl::AppendChar(c, um);
  return ReplicarTexto(um, quantidade);
}

std::string ReplicarTexto(std::string_view texto, int quantidade) {
  std::string r;
  // Tested before the reserve, where a negative count cast to size_t would ask for an enormous
  // buffer.
  if (quantidade <= 0 || texto.empty()) return r;
  r.reserve(texto.size() * static_cast<size_t>(quantidade));
  for (int i = 0; i < quantidade; ++i) r += texto;
  return r;
}

std::string NomeMes(uint8_t mes) {
  static const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                       "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  if (mes < 1 || mes > 12) throw rtl::Exception("Mês inválido: " + std::to_string(mes));
  return kMeses[mes - 1];
}

TDataHoraDecodificada DecodificarDataHora(rtl::DateTime data_hora) {
  int a, m, d, h, n, s, ms;
  rtl::DecodeDate(data_hora, a, m, d);
  rtl::DecodeTime(data_hora, h, n, s, ms);
  return {static_cast<uint16_t>(a), static_cast<uint16_t>(m), static_cast<uint16_t>(d), static_cast<uint16_t>(h),
          static_cast<uint16_t>(n), static_cast<uint16_t>(s), static_cast<uint16_t>(ms)};
}

std::string JustificarTexto(std::string_view texto, int largura) {
  std::u32string t = Caracteres(texto);
  const size_t tamanho = t.size();
  if (largura <= 0) return "";
  const size_t l = static_cast<size_t>(largura);
  // Cutting the decoded text keeps a multi-byte character whole.
  if (tamanho >= l) return Texto(std::u32string_view(t).substr(0, l));
  if (t.find(U' ') == std::u32string::npos) return std::string(texto);
  // f is 0-based here; the blank goes right after the first blank among the
  // next `tamanho` characters, or at f itself when there is none.
  size_t f = 0;
  // Each round adds one blank and moves f past it, so f is at most t.size() and substr cannot
  // throw. "ab cd ef" to 12 needs 4: one after each gap (indexes 3 and 7), then, with no blank
  // left from f on, two at f itself before "ef".
  for (size_t falta = l - tamanho; falta > 0; --falta) {
    const size_t achado = t.substr(f, tamanho).find(U' ');
    const size_t c = achado == std::u32string::npos ? 0 : achado + 1;
    t.insert(f + c, 1, U' ');
    f += c + 1;
  }
  return Texto(t);
}

std::string SomenteDigitos(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

std::string TrocarCaractere(std::string_view texto, char32_t antigo, char32_t novo) {
  // ASCII bytes do not occur inside a multi-byte UTF-8 character, so a byte-wise swap is enough
  // here; other characters need decoding because the byte length may change.
  if (antigo < 0x80 && novo < 0x80) {
    std::string r(texto);
    for (char& c : r)
      if (c == static_cast<char>(antigo)) c = static_cast<char>(novo);
    return r;
  }
  std::u32string t = Caracteres(texto);
  for (char32_t& c : t)
    if (c == antigo) c = novo;
  return Texto(t);
}

double ArredondarDecimais(double valor, uint8_t decimais) {
  const double fator = std::pow(10.0, decimais);
  // 1.23456 at 2 decimals becomes 123.456, rounds to 123 and returns 1.23.
  return static_cast<double>(rtl::Round(valor * fator)) / fator;
}
