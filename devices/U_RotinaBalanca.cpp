#include "devices/U_RotinaBalanca.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "devices/Rotinas.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace {

constexpr size_t kMaximoBuffer = 200;
// Room the receive buffer keeps behind its bytes: a short piece and the
// fixed copy of a short frame.
constexpr size_t kFolga = 32;

bool Continuacao(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool Ascii(std::string_view s) {
  // Eight bytes at a time, the last eight overlapping: frames are short, a
  // byte loop costs more.
  uint64_t alto = 0, w;
  size_t i = 0;
  if (s.size() >= 8) {
    for (; i + 8 <= s.size(); i += 8) {
      std::memcpy(&w, s.data() + i, 8);
      alto |= w;
    }
    std::memcpy(&w, s.data() + s.size() - 8, 8);
    alto |= w;
  } else {
    for (; i < s.size(); ++i) alto |= static_cast<unsigned char>(s[i]);
  }
  return (alto & 0x8080808080808080ull) == 0;
}

// The n bytes (one to two words) copied as their first and their last word,
// which overlap; the two words or-ed.
template <class Palavra>
Palavra CopiaSobreposta(char* d, const char* s, size_t n) {
  Palavra a, b;
  std::memcpy(&a, s, sizeof a);
  std::memcpy(&b, s + n - sizeof b, sizeof b);
  std::memcpy(d, &a, sizeof a);
  std::memcpy(d + n - sizeof b, &b, sizeof b);
  return a | b;
}

// Copies n bytes and tells whether they are all ASCII: a line's usual short
// pieces in whole words, without a library call.
inline __attribute__((always_inline)) bool CopiaAscii(char* d, const char* s, size_t n) {
  if (n > 16) {
    std::memcpy(d, s, n);
    return Ascii(std::string_view(d, n));
  }
  uint64_t alto = 0;
  if (n >= 8) {
    alto = CopiaSobreposta<uint64_t>(d, s, n);
  } else if (n >= 4) {
    alto = CopiaSobreposta<uint32_t>(d, s, n);
  } else if (n > 0) {
    // One to three bytes: the first, the middle and the last are all of them.
    d[0] = s[0];
    d[n / 2] = s[n / 2];
    d[n - 1] = s[n - 1];
    alto = static_cast<unsigned char>(s[0]) | static_cast<unsigned char>(s[n / 2]) |
           static_cast<unsigned char>(s[n - 1]);
  }
  return (alto & 0x8080808080808080ull) == 0;
}

size_t ContaCaracteres(std::string_view s) {
  if (Ascii(s)) return s.size();
  size_t n = 0;
  for (char c : s) n += !Continuacao(c);
  return n;
}

// The byte offset `chars` characters after `from` (s.size() when fewer follow).
size_t Avanca(std::string_view s, size_t from, size_t chars) {
  size_t i = from;
  while (chars > 0 && i < s.size()) {
    ++i;
    while (i < s.size() && Continuacao(s[i])) ++i;
    --chars;
  }
  return i;
}

// Characters index..index+count-1 (1-based), as Copy does, without copying.
// `ascii`: s is known to hold single-byte characters only.
inline __attribute__((always_inline)) std::string_view Trecho(std::string_view s, long index, long count,
                                                              bool ascii = false) {
  if (count <= 0) return {};
  if (index < 1) index = 1;
  const size_t limite = std::min(s.size(), static_cast<size_t>(index - 1) + static_cast<size_t>(count));
  if (ascii || Ascii(s.substr(0, limite))) {
    const size_t inicio = std::min(limite, static_cast<size_t>(index - 1));
    return std::string_view(s.data() + inicio, limite - inicio);
  }
  const size_t b = Avanca(s, 0, static_cast<size_t>(index - 1));
  const size_t e = Avanca(s, b, static_cast<size_t>(count));
  return s.substr(b, e - b);
}

// s without its carriage returns and line feeds: s itself when it has none,
// else the text put into `out`.
// The position of the first carriage return or line feed; s.size() when none.
inline __attribute__((always_inline)) size_t PrimeiraQuebra(std::string_view s) {
  constexpr uint64_t kUns = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
  // The lowest flagged byte of a word is its first break (the flags above
  // it may be false).
  const auto quebras = [&](size_t at) {
    uint64_t w;
    std::memcpy(&w, s.data() + at, 8);
    const uint64_t cr = w ^ (kUns * '\r'), lf = w ^ (kUns * '\n');
    return (((cr - kUns) & ~cr) | ((lf - kUns) & ~lf)) & kAltos;
  };
  if (s.size() < 8) {
    size_t i = 0;
    while (i < s.size() && s[i] != '\r' && s[i] != '\n') ++i;
    return i;
  }
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8)
    if (const uint64_t m = quebras(i)) return i + static_cast<size_t>(__builtin_ctzll(m)) / 8;
  // The last eight bytes, overlapping those already looked at (none of them a break).
  if (i < s.size())
    if (const uint64_t m = quebras(s.size() - 8)) return s.size() - 8 + static_cast<size_t>(__builtin_ctzll(m)) / 8;
  return s.size();
}

// No byte below a blank, so no line break: eight bytes at a time, the last
// eight overlapping, as Ascii does (a byte's flag may be false, the word's
// is not).
inline __attribute__((always_inline)) bool SemControle(std::string_view s) {
  constexpr uint64_t kUns = 0x0101010101010101ull, kAltos = 0x8080808080808080ull;
  const auto abaixo = [](uint64_t w) { return (w - kUns * ' ') & ~w & kAltos; };
  if (s.size() < 8) {
    for (char c : s)
      if (static_cast<unsigned char>(c) < ' ') return false;
    return true;
  }
  uint64_t m = 0, w;
  for (size_t i = 0; i + 8 <= s.size(); i += 8) {
    std::memcpy(&w, s.data() + i, 8);
    m |= abaixo(w);
  }
  std::memcpy(&w, s.data() + s.size() - 8, 8);
  return (m | abaixo(w)) == 0;
}

// s without its carriage returns and line feeds: s itself when it has none,
// else the text put into `out`.
inline __attribute__((always_inline)) std::string_view TiraQuebras(std::string_view s, std::string& out) {
  // The usual frame: its breaks at the end only, and no other control
  // character before them.
  size_t fim = s.size();
  while (fim > 0 && (s[fim - 1] == '\r' || s[fim - 1] == '\n')) --fim;
  if (SemControle(s.substr(0, fim))) return s.substr(0, fim);
  const size_t i = PrimeiraQuebra(s);
  size_t k = i;
  while (k < s.size() && (s[k] == '\r' || s[k] == '\n')) ++k;
  // None, or only at the end (the usual CR LF): a view, no copy.
  if (k == s.size()) return s.substr(0, i);
  out.assign(s.data(), i);
  for (size_t j = i; j < s.size(); ++j)
    if (s[j] != '\r' && s[j] != '\n') out += s[j];
  return out;
}

void TiraPrimeiro(std::string& s, char c) {
  const size_t i = s.find(c);
  if (i != std::string::npos) s.erase(i, 1);
}

// The digit test of the weight fields: the digits of w are w without one
// more '.' and without its blanks (so no sign, letter or other separator).
bool SoDigitos(std::string_view w) {
  bool ponto = false;
  for (char c : w) {
    if (c >= '0' && c <= '9') continue;
    if (c == ' ') continue;
    if (c == '.' && !ponto) {
      ponto = true;
      continue;
    }
    return false;
  }
  return true;
}

// The weight field as a number: plain digits (blanks around) are read here,
// exactly as the runtime's conversion reads them; anything else goes to it.
bool LeNumero(std::string_view w, double& v) {
  size_t b = 0, e = w.size();
  while (b < e && w[b] == ' ') ++b;
  while (e > b && w[e - 1] == ' ') --e;
  if (e > b && e - b <= 15) {
    int64_t n = 0;
    size_t i = b;
    for (; i < e && w[i] >= '0' && w[i] <= '9'; ++i) n = n * 10 + (w[i] - '0');
    if (i == e) {
      v = static_cast<double>(n);
      return true;
    }
  }
  return rtl::TryStrToFloat(w, v);
}

// A weight field: its first ',' and its first '.' dropped, then the digit
// test, then the number.
bool CampoGeral(std::string_view campo, double& v) {
  std::string w;
  bool virgula = false, ponto = false;
  for (char c : campo) {
    if (c == ',' && !virgula) {
      virgula = true;
      continue;
    }
    if (c == '.' && !ponto) {
      ponto = true;
      continue;
    }
    w += c;
  }
  return SoDigitos(w) && LeNumero(w, v);
}

// The same in one pass for the usual field (digits, the separators it
// drops, blanks around); anything else goes the general way.
inline __attribute__((always_inline)) bool Campo(std::string_view campo, double& v) {
  // Nothing but digits: the common field.
  if (!campo.empty() && campo.size() <= 15) {
    int64_t n = 0;
    size_t i = 0;
    for (; i < campo.size(); ++i) {
      const unsigned d = static_cast<unsigned char>(campo[i]) - '0';
      if (d > 9) break;
      n = n * 10 + d;
    }
    if (i == campo.size()) {
      v = static_cast<double>(n);
      return true;
    }
  }
  bool virgula = false, ponto = false, digitos = false, depois = false;
  int64_t n = 0;
  int quantos = 0;
  for (char c : campo) {
    if (c >= '0' && c <= '9') {
      if (depois || ++quantos > 15) return CampoGeral(campo, v);
      n = n * 10 + (c - '0');
      digitos = true;
    } else if (c == ',' && !virgula) {
      virgula = true;
    } else if (c == '.' && !ponto) {
      ponto = true;
    } else if (c == ' ') {
      depois = digitos;
    } else {
      return CampoGeral(campo, v);
    }
  }
  if (!digitos) return CampoGeral(campo, v);
  v = static_cast<double>(n);
  return true;
}

// A field of one to eight digits and nothing else, read as one word: the
// frame's eight bytes that end with the field, those before it taken as
// zeros. False sends the field the usual way.
inline __attribute__((always_inline)) bool OitoDigitos(std::string_view t, std::string_view campo, double& v) {
  static_assert(std::endian::native == std::endian::little);
  const size_t fim = static_cast<size_t>(campo.data() - t.data()) + campo.size();
  if (campo.empty() || campo.size() > 8 || fim < 8) return false;
  constexpr uint64_t kZeros = 0x3030303030303030ull, kAltos = 0xF0F0F0F0F0F0F0F0ull;
  uint64_t w;
  std::memcpy(&w, t.data() + fim - 8, 8);
  const uint64_t proprios = ~0ull << (8 * (8 - campo.size()));
  w = (w & proprios) | (kZeros & ~proprios);
  // Every byte 0x30..0x39: its high half 3, and six more do not carry.
  if ((w & kAltos) != kZeros || ((w + 0x0606060606060606ull) & kAltos) != kZeros) return false;
  w -= kZeros;
  w = w * 10 + (w >> 8);  // pairs of digits in the even bytes
  w = ((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
       ((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >>
      32;
  v = static_cast<double>(static_cast<uint32_t>(w));
  return true;
}

// A frame that fits a string's own room (below 16 bytes): a copy of fixed
// length, which needs no library call, then cut to the frame. The 16 bytes
// from p must be readable.
[[gnu::flatten]] std::string QuadroCurto(const char* p, size_t n) {
  // Fifteen characters to make the room the frame's own, then the
  // string's 16 bytes (the frame's, then its end) in one store: the frame
  // is read back at once, and a word read out of two stores would wait for
  // both to reach the cache.
  static constexpr char kBrancos[16] = {};
  std::string quadro(kBrancos, 15);
  using Bytes16 = char __attribute__((vector_size(16)));
  constexpr Bytes16 kSemUltimo = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};
  Bytes16 v;
  std::memcpy(&v, p, 16);
  v &= kSemUltimo;
  std::memcpy(quadro.data(), &v, 16);
  quadro.erase(n);
  return quadro;
}

bool Igual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

std::string TBalanca::geraStringLeitura(std::string_view str) {
  // The usual piece: a short one of plain ASCII after plain ASCII, for a
  // start character of one byte, with room behind the bytes kept. What was
  // taken stays in front until the general steps move the rest.
  if (ascii_ && str.size() <= 16 && FInicio <= 4 * kMaximoBuffer && FFim + kFolga <= FStringSerial.size() &&
      static_cast<unsigned>(CaracterInicioString) < 0x80 &&
      CopiaAscii(FStringSerial.data() + FFim, str.data(), str.size())) {
    FFim += str.size();
    try {
      return CortaAscii(TamanhoBuffer >= 1 ? static_cast<size_t>(TamanhoBuffer) : 25);
    } catch (...) {
      Descarta();
      return "";
    }
  }
  return geraGeral(str);
}

void TBalanca::Descarta() {
  FStringSerial.clear();
  FInicio = FFim = 0;
  ascii_ = true;
}

std::string TBalanca::geraGeral(std::string_view str) {
  try {
    const size_t n = TamanhoBuffer >= 1 ? static_cast<size_t>(TamanhoBuffer) : 25;
    // What was taken stays in front until it is worth moving the rest.
    if (FInicio == FFim) {
      FInicio = FFim = 0;
      ascii_ = true;
    } else if (FInicio > 4 * kMaximoBuffer) {
      std::memmove(FStringSerial.data(), FStringSerial.data() + FInicio, FFim - FInicio);
      FFim -= FInicio;
      FInicio = 0;
    }
    // The bytes go after the last ones; plain ASCII counts bytes.
    if (FFim + str.size() + kFolga > FStringSerial.size())
      FStringSerial.resize(std::max(2 * FStringSerial.size(), FFim + str.size() + 4 * kMaximoBuffer));
    ascii_ = CopiaAscii(FStringSerial.data() + FFim, str.data(), str.size()) && ascii_;
    FFim += str.size();
    if (ascii_ && CaracterInicioString >= 0 && CaracterInicioString < 0x80) return CortaAscii(n);
    std::string_view buffer = std::string_view(FStringSerial.data() + FInicio, FFim - FInicio);
    // Stray continuation bytes count as no character, so the bytes are bounded
    // too (a character is at most four), from a character's first byte.
    if (buffer.size() > 4 * kMaximoBuffer) {
      size_t corte = buffer.size() - 4 * kMaximoBuffer;
      while (corte < buffer.size() && Continuacao(buffer[corte])) ++corte;
      FInicio += corte;
      buffer = buffer.substr(corte);
    }
    // Fewer bytes are fewer characters too.
    if (buffer.size() < n || (!ascii_ && ContaCaracteres(buffer) < n)) return {};
    std::string quadro;
    size_t i, tamanho_inicio = 1;
    if (CaracterInicioString >= 0 && CaracterInicioString < 0x80) {
      // Short buffers: a plain loop beats a library call.
      const char inicio = static_cast<char>(CaracterInicioString);
      i = std::string_view::npos;
      for (size_t k = 0; k < buffer.size(); ++k)
        if (buffer[k] == inicio) {
          i = k;
          break;
        }
    } else {
      std::string inicio;
      rtl::AppendChar(static_cast<char32_t>(CaracterInicioString), inicio);
      i = buffer.find(inicio);
      tamanho_inicio = inicio.size();
    }
    size_t tirar = 0;
    if (i != std::string_view::npos) {
      const size_t corpo = i + tamanho_inicio;
      const size_t fim = ascii_ ? std::min(buffer.size(), corpo + n) : Avanca(buffer, corpo, n);
      const size_t tem = ascii_ ? fim - corpo : ContaCaracteres(buffer.substr(corpo, fim - corpo));
      if (tem >= n) {
        quadro.assign(buffer.data() + corpo, fim - corpo);
        tirar = fim;
      } else {
        tirar = i;
      }
    }
    const std::string_view resto = buffer.substr(tirar);
    if (resto.size() > kMaximoBuffer) {
      const size_t total = ascii_ ? resto.size() : ContaCaracteres(resto);
      if (total > kMaximoBuffer) tirar += ascii_ ? total - kMaximoBuffer : Avanca(resto, 0, total - kMaximoBuffer);
    }
    FInicio += tirar;
    return quadro;
  } catch (...) {
    Descarta();
    return "";
  }
}

// The same cut where bytes are characters (the usual line), with fewer steps.
std::string TBalanca::CortaAscii(size_t n) {
  const char* b = FStringSerial.data() + FInicio;
  size_t tamanho = FFim - FInicio;
  if (tamanho > 4 * kMaximoBuffer) {
    FInicio += tamanho - 4 * kMaximoBuffer;
    b += tamanho - 4 * kMaximoBuffer;
    tamanho = 4 * kMaximoBuffer;
  }
  const char inicio = static_cast<char>(CaracterInicioString);
  // The usual buffer: a frame begun at its front. Complete with more than n
  // bytes; fewer are kept as they are (a frame below 200 loses nothing to
  // the bound), so one test decides.
  if (b[0] == inicio && n < kMaximoBuffer) {
    if (tamanho <= n) return {};
    FInicio += 1 + n;
    if (tamanho - 1 - n > kMaximoBuffer) FInicio = FFim - kMaximoBuffer;
    if (n < 16) return QuadroCurto(b + 1, n);
    return std::string(b + 1, n);
  }
  if (tamanho < n) return {};
  size_t i = 0;
  while (i < tamanho && b[i] != inicio) ++i;
  if (i < tamanho && tamanho - i - 1 >= n) {
    FInicio += i + 1 + n;
    if (tamanho - i - 1 - n > kMaximoBuffer) FInicio = FFim - kMaximoBuffer;
    if (n < 16) return QuadroCurto(b + i + 1, n);
    return std::string(b + i + 1, n);
  }
  const size_t tirar = i < tamanho ? i : 0;
  FInicio += tamanho - tirar > kMaximoBuffer ? tamanho - kMaximoBuffer : tirar;
  return {};
}

void TBalanca::ManterAnterior() {
  FPeso = FPesoAnterior;
  FPesoEstavel = FPesoEstavelAnterior;
}

void TBalanca::processarString(const rtl::Variant& stringBalanca) {
  const std::string s = stringBalanca.IsNullOrEmpty() ? std::string() : stringBalanca.AsString();
  processarString(std::string_view(s));
}

namespace {

// Where the line breaks end a frame of 8 to 16 bytes that holds nothing
// else below a blank and nothing above 0x7F: false for any other.
inline __attribute__((always_inline)) bool FimDoQuadroComum(std::string_view s, size_t& fim) {
#if defined(__SSE2__)
  // The first eight bytes and the last eight (they overlap) side by side:
  // one flag per byte below a blank or above 0x7F (a signed comparison),
  // one per line break.
  const size_t n = s.size();
  const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.data())),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.data() + n - 8)));
  const unsigned fora = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(x, _mm_set1_epi8(' '))));
  const unsigned quebras = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\n')))));
  const size_t so_a = n - 8;  // the bytes of the first word the last does not hold
  const unsigned q = quebras >> 8;
  // None in the first word's own bytes; in the last, only line breaks, and
  // those its last bytes (a run up to its top bit).
  if ((fora & ((1u << so_a) - 1)) != 0 || fora >> 8 != q || ((q + (q & (0 - q))) & 0xFF) != 0) return false;
  fim = q == 0 ? n : so_a + static_cast<size_t>(__builtin_ctz(q));
  return true;
#else
  // Elsewhere the general steps read every frame.
  (void)s;
  (void)fim;
  return false;
#endif
}

}  // namespace

// The usual frame of the plain modes, read in a few steps: 8 to 16
// single-byte characters, as many as the frame length asks, none below a
// blank but line breaks at its end; a weight field of one to eight plain
// digits before those breaks, ending at the eighth character or later.
// Anything else is left, untouched, to the general steps, which read such
// a frame the same way.
bool TBalanca::LerQuadroComum(std::string_view s) {
  const size_t n = s.size();
  const size_t campo_inicio = PosicaoInicioPeso > 1 ? static_cast<size_t>(PosicaoInicioPeso - 1) : 0;
  const size_t campo_fim = campo_inicio + static_cast<size_t>(TamanhoPeso);
  if (n - 8 > 8 || FormaEnvioPeso == 1 || ProtocoloCapturaPeso == 2 ||
      (TamanhoBuffer >= 1 && static_cast<size_t>(TamanhoBuffer) != n) || TamanhoPeso < 1 || TamanhoPeso > 8 ||
      campo_fim < 8)
    return false;
  size_t fim;
  double v;
  if (!FimDoQuadroComum(s, fim) || campo_fim > fim ||
      !OitoDigitos(s, std::string_view(s.data() + campo_inicio, static_cast<size_t>(TamanhoPeso)), v))
    return false;
  FPeso = v / fatorCasasDecimais();
  // The stability character of one byte compared in place.
  bool letra = false;
  if (UtilizaEstabilizacaoBalanca == 1) {
    const size_t p = static_cast<size_t>(PosicaoCaracterEstabilizacao);
    if (CaracterPesoEstavel.size() == 1 && p - 1 < fim) {
      letra = s[p - 1] == CaracterPesoEstavel[0];
    } else {
      quadro_ascii_ = true;
      letra = EstavelPelaLetra(std::string_view(s.data(), fim));
    }
  }
  AtualizaEstabilidade(letra);
  return true;
}

void TBalanca::processarString(std::string_view entrada) {
  StringProcessada = false;
  if (!LerQuadroComum(entrada)) processarGeral(entrada);
}

void TBalanca::processarGeral(std::string_view entrada) {
  std::string_view s = entrada;
  quadro_ascii_ = Ascii(s);
  if (TamanhoBuffer >= 1) {
    const size_t n = static_cast<size_t>(TamanhoBuffer);
    const size_t l = quadro_ascii_ ? s.size() : ContaCaracteres(s);
    if (l > n)
      s = s.substr(0, quadro_ascii_ ? n : Avanca(s, 0, n));
    else if (l < n)
      return ManterAnterior();
  }
  // Every reading below drops the line breaks first; done once here, so
  // the readings get text without them.
  std::string limpo;
  s = TiraQuebras(s, limpo);
  if (FormaEnvioPeso == 1) {
    const double q = lerSequenciaPesagem(s);
    if (q != vSeqPesagemAnterior) {
      // A new weighing starts at zero.
      FPesoAnterior = FPeso;
      FPesoEstavel = true;
      FPeso = 0;
      QuantidadeVezesPesoVerificado = 0;
      StringProcessada = true;
      vSeqPesagemAnterior = q;
      return;
    }
  }
  if (ProtocoloCapturaPeso != 2) return LerPesoSimples(s);
  std::string t(s);
  TiraPrimeiro(t, '[');
  TiraPrimeiro(t, ']');
  if (t.find('[') != std::string::npos || t.find(']') != std::string::npos) return ManterAnterior();
  TiraPrimeiro(t, '.');
  if (t.find('.') != std::string::npos) return ManterAnterior();
  const size_t u = t.find('U');
  if (u != std::string::npos && u != 0) return ManterAnterior();
  TiraPrimeiro(t, 'U');
  if (t.find('U') != std::string::npos) return ManterAnterior();
  StringProcessada = true;
  try {
    FPeso = lerPesoPrix(s);
  } catch (...) {
    return ManterAnterior();
  }
  // Prix: a weight counts once three frames in a row agree.
  if (FPeso == FPesoAnteriorChecagem)
    ++QuantidadeChecagemPeso;
  else
    QuantidadeChecagemPeso = 0;
  FPesoAnteriorChecagem = FPeso;
  if (QuantidadeChecagemPeso > 1) {
    StringProcessada = true;
  } else {
    FPeso = FPesoAnterior;
    FPesoEstavelAnterior = FPesoEstavel;
    StringProcessada = false;
  }
}

// The weight and its stability from a frame without its line breaks (all
// but the Prix protocol).
void TBalanca::LerPesoSimples(std::string_view s) {
  try {
    FPeso = lerPeso(s);
  } catch (...) {
    return ManterAnterior();
  }
  AtualizaEstabilidade(UtilizaEstabilizacaoBalanca == 1 && EstavelPelaLetra(s));
}

// After a weight read; `letra`: the stability character tells it is stable
// (and tells at all).
void TBalanca::AtualizaEstabilidade(bool letra) {
  QuantidadeVezesPesoVerificado = FPeso == FPesoAnterior ? QuantidadeVezesPesoVerificado + 1 : 0;
  // Stable: sequence numbers, the stability character or enough equal
  // readings; never with no readings to count, always under Prt1. Flags
  // rather than branches: the character changes from frame to frame.
  const bool contagem =
      UtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado >= QuantidadeVerificacoesPeso;
  const bool pode = QuantidadeVerificacoesPeso != 0 || UtilizaEstabilizacaoBalanca != 0;
  FPesoEstavel = UtilizaProtocoloPrt1 | (pode & ((FormaEnvioPeso == 1) | letra | contagem));
  FPesoAnterior = FPeso;
  FPesoEstavelAnterior = FPesoEstavel;
  StringProcessada = true;
}

bool TBalanca::EstavelPelaLetra(std::string_view s) const {
  // One byte against one byte where bytes are characters: the usual frame.
  const size_t p = static_cast<size_t>(PosicaoCaracterEstabilizacao);
  if (quadro_ascii_ && CaracterPesoEstavel.size() == 1 && p >= 1 && p <= s.size())
    return s[p - 1] == CaracterPesoEstavel[0];
  return Igual(lerCaracterEstabilizacao(s), CaracterPesoEstavel);
}

std::string_view TBalanca::lerCaracterEstabilizacao(std::string_view s) const {
  return Trecho(s, PosicaoCaracterEstabilizacao, 1, quadro_ascii_);
}

double TBalanca::fatorCasasDecimais() const {
  static const double kPotencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  return CasasDecimaisPeso >= 0 && CasasDecimaisPeso <= 10 ? kPotencias[CasasDecimaisPeso]
                                                           : std::pow(10.0, CasasDecimaisPeso);
}

double TBalanca::lerPeso(std::string_view t) const {
  double v = 0;
  const std::string_view campo = Trecho(t, PosicaoInicioPeso, TamanhoPeso, quadro_ascii_);
  if (!OitoDigitos(t, campo, v) && !Campo(campo, v)) return FPesoAnterior;
  return v / fatorCasasDecimais();
}

double TBalanca::lerSequenciaPesagem(std::string_view t) {
  const std::string_view resto = Trecho(t, PosicaoInicioIndicadorPesagem, static_cast<long>(t.size()) + 1);
  const size_t branco = resto.find(' ');
  // The blank's 1-based position: the number and the blank after it.
  TamanhoIndicadorPesagem =
      static_cast<int16_t>(branco == std::string_view::npos ? 0 : ContaCaracteres(resto.substr(0, branco)) + 1);
  PosicaoInicioPeso = static_cast<int16_t>(PosicaoInicioIndicadorPesagem + TamanhoIndicadorPesagem);
  double v = 0;
  if (!Campo(Trecho(t, PosicaoInicioIndicadorPesagem, TamanhoIndicadorPesagem), v)) return vSeqPesagemAnterior;
  return v;
}

double TBalanca::lerPesoPrix(std::string_view s) {
  std::string t(s);
  TiraPrimeiro(t, '[');
  TiraPrimeiro(t, ']');
  const char separador = rtl::DefaultFormatSettings().decimal_separator;
  for (char& c : t)
    if (c == '.') c = separador;
  const char primeiro = t.empty() ? '\0' : t[0];
  FPesoEstavel = primeiro == '-' || (primeiro >= '0' && primeiro <= '9');
  if (primeiro == 'U') t.erase(0, 1);
  double x = 0;
  if (!rtl::TryStrToFloat(t, x)) return FPesoAnterior;
  if (x == FPesoAnterior)
    ++QuantidadeVezesPesoVerificado;
  else
    QuantidadeVezesPesoVerificado = 0;
  if (UtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado < QuantidadeVerificacoesPeso)
    FPesoEstavel = false;
  if (QuantidadeVerificacoesPeso == 0 && UtilizaEstabilizacaoBalanca == 0) FPesoEstavel = false;
  FPesoAnterior = FPeso;
  return x;
}
