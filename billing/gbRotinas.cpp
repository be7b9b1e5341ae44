#include "billing/gbRotinas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace {

// The characters of a text, each as its own UTF-8 bytes (an invalid byte
// is one character).
std::vector<std::string_view> Caracteres(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < s.size();) {
    size_t len;
    rtl::DecodeChar(s, i, len);
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

// The runtime's integer conversion of one character, so that a non-digit
// fails naming it.
int Digito(std::string_view caractere) {
  if (caractere.size() == 1 && caractere[0] >= '0' && caractere[0] <= '9') return caractere[0] - '0';
  return static_cast<int>(rtl::StrToInt(caractere));
}

// Digit times weight over the digits from the right, the weights 2 .. base.
int SomaModulo11(std::string_view numero, int base) {
  const auto digitos = Caracteres(numero);
  int soma = 0;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += Digito(*it) * peso;
    peso = peso < base ? peso + 1 : 2;
  }
  return soma;
}

bool DigitoOuLetraSemAcento(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The blank, digits and unaccented letters are kept, as are the 31 signs.
bool Permitido(char32_t c) {
  static constexpr std::u32string_view kSinais = U"`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";
  return c == ' ' || DigitoOuLetraSemAcento(c) || kSinais.find(c) != std::u32string_view::npos;
}

char32_t Dobrado(char32_t c) {
  if (c >= U'À' && c <= U'Ä') return 'A';
  if (c == U'Ç') return 'C';
  if (c >= U'È' && c <= U'Ë') return 'E';
  if (c >= U'Ì' && c <= U'Ï') return 'I';
  if (c == U'Ñ') return 'N';
  if (c >= U'Ò' && c <= U'Ö') return 'O';
  if (c >= U'Ù' && c <= U'Ü') return 'U';
  return ' ';
}

}  // namespace

std::string FatorDeVencimento(rtl::DateTime data) {
  const double dias = data - rtl::EncodeDate(1997, 10, 7);
  return rtl::IntToStr(static_cast<int64_t>(std::trunc(dias)));
}

std::string DigitoModulo10(std::string_view numero) {
  const auto digitos = Caracteres(numero);
  std::string produtos;
  int peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    produtos += std::to_string(Digito(*it) * peso);
    peso = peso == 2 ? 1 : 2;
  }
  int soma = 0;
  for (char c : produtos) soma += c - '0';
  const int digito = 10 - soma % 10;
  return std::to_string(digito == 10 ? 0 : digito);
}

std::string DigitoModulo11(std::string_view numero, int base, bool resto) {
  const int r = SomaModulo11(numero, base) % 11;
  if (resto) return std::to_string(r);
  const int digito = 11 - r;
  return std::to_string(digito >= 10 ? 0 : digito);
}

std::string DigitoModulo11Alternativo(std::string_view numero, int base, bool resto) {
  const int r = SomaModulo11(numero, base) % 11;
  if (resto) return std::to_string(r);
  if (r == 0) return "1";
  if (r == 1) return "0";
  return std::to_string(11 - r);
}

std::string DigitoModulo10Pesos(std::string_view numero) {
  static constexpr std::string_view kPesos = "019731973197319731973";
  const auto digitos = Caracteres(numero);
  int soma = 0;
  for (size_t i = 0; i < digitos.size(); ++i) {
    const int digito = Digito(digitos[i]);
    // Past the 21st digit the weight is missing, and its conversion fails.
    const int peso = Digito(i < kPesos.size() ? kPesos.substr(i, 1) : std::string_view());
    soma += digito * peso;
  }
  return std::to_string(soma % 10);
}

// Byte by byte: every character of the allowed set is ASCII and every other
// one becomes one ASCII character, so the cleaned text has a byte for each
// character and is upper case already.
std::string NormalizarTexto(std::string_view texto, int tamanho, bool alinhar_esquerda, char32_t preenchimento) {
  std::string out;
  NormalizarTextoEm(out, texto, tamanho, alinhar_esquerda, preenchimento);
  return out;
}

void NormalizarTextoEm(std::string& destino, std::string_view texto, int tamanho, bool alinhar_esquerda,
                       char32_t preenchimento) {
  static const auto permitidos = [] {
    std::array<bool, 128> p{};
    for (char32_t c = 0; c < 128; ++c) p[c] = Permitido(c);
    return p;
  }();
  if (!DigitoOuLetraSemAcento(preenchimento)) preenchimento = ' ';
  // Upper-casing neither makes nor takes a blank or a control character, so
  // the text is trimmed before it.
  size_t de = 0, ate = texto.size();
  while (de < ate && static_cast<unsigned char>(texto[de]) <= ' ') ++de;
  while (ate > de && static_cast<unsigned char>(texto[ate - 1]) <= ' ') --ate;
  // The cleaned text: on the stack for a field's usual length.
  char curto[128];
  std::string longo;
  char* limpo = curto;
  if (ate - de > sizeof curto) {
    longo.resize(ate - de);
    limpo = longo.data();
  }
  size_t n = 0;
  for (size_t i = de; i < ate;) {
    const auto b = static_cast<unsigned char>(texto[i]);
    if (b < 0x80) {
      const char c = static_cast<char>(b >= 'a' && b <= 'z' ? b - 32 : b);
      limpo[n++] = permitidos[static_cast<unsigned char>(c)] ? c : ' ';
      ++i;
      continue;
    }
    size_t len, um;
    rtl::DecodeChar(texto, i, len);
    const std::string maiusculo = rtl::AnsiUpperCase(texto.substr(i, len));
    limpo[n++] = static_cast<char>(Dobrado(rtl::DecodeChar(maiusculo, 0, um)));
    i += len;
  }
  const size_t largura = tamanho > 0 ? static_cast<size_t>(tamanho) : 0;
  const char enchimento =
      static_cast<char>(preenchimento >= 'a' && preenchimento <= 'z' ? preenchimento - 32 : preenchimento);
  const size_t copia = std::min(largura, n);
  if (alinhar_esquerda) {
    destino.append(limpo, copia);
    destino.append(largura - copia, enchimento);
  } else {
    destino.append(largura - copia, enchimento);
    destino.append(limpo + n - copia, copia);
  }
}

std::string AplicarMascara(std::string_view mascara, std::string_view valor) {
  // The pattern: positions (empty text) and literals, in order.
  struct Elemento {
    bool posicao;
    std::string_view literal;
  };
  const auto m = Caracteres(mascara);
  std::vector<Elemento> padrao;
  bool da_direita = false;
  size_t i = 0;
  if (!m.empty() && m[0] == "!") {
    da_direita = true;
    i = 1;
  }
  for (; i < m.size() && m[i] != ";"; ++i) {
    if (m[i] == "\\" && i + 1 < m.size()) {
      padrao.push_back({false, m[++i]});
    } else if (m[i] == "#" || m[i] == "0") {
      padrao.push_back({true, {}});
    } else {
      padrao.push_back({false, m[i]});
    }
  }
  // The fields after the pattern: the literal switch, then the blank.
  std::vector<std::string> campos;
  for (; i < m.size(); ++i) {
    if (m[i] == ";") {
      campos.emplace_back();
    } else {
      campos.back() += m[i];
    }
  }
  const bool com_literais = campos.empty() || campos.front() != "0";
  std::string branco = "_";
  if (campos.size() >= 2 && !campos.back().empty()) branco = std::string(Caracteres(campos.back()).front());

  const auto v = Caracteres(valor);
  std::vector<std::string_view> saida;
  if (!da_direita) {
    size_t k = 0;
    for (const auto& e : padrao) {
      if (e.posicao) {
        saida.push_back(k < v.size() ? v[k++] : std::string_view(branco));
      } else {
        if (com_literais && k < v.size() && v[k] == e.literal) ++k;
        saida.push_back(e.literal);
      }
    }
    for (; k < v.size(); ++k) saida.push_back(v[k]);
  } else {
    size_t restantes = v.size();
    std::vector<std::string_view> invertida;
    for (auto it = padrao.rbegin(); it != padrao.rend(); ++it) {
      if (it->posicao) {
        invertida.push_back(restantes > 0 ? v[--restantes] : std::string_view(branco));
      } else {
        if (com_literais && restantes > 0 && v[restantes - 1] == it->literal) --restantes;
        invertida.push_back(it->literal);
      }
    }
    saida.assign(v.begin(), v.begin() + static_cast<long>(restantes));
    saida.insert(saida.end(), invertida.rbegin(), invertida.rend());
  }
  std::string out;
  for (auto s : saida) out += s;
  return out;
}

std::string SemZerosAEsquerda(std::string_view texto) {
  const size_t p = texto.find_first_of("-123456789");
  return p == std::string_view::npos ? std::string() : std::string(texto.substr(p));
}
