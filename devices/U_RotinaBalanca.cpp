#include "devices/U_RotinaBalanca.h"

#include <cmath>
#include <cstring>

#include "devices/Rotinas.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace {

constexpr size_t kMaximoBuffer = 200;

bool Continuacao(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t Caracteres(std::string_view s) {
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
std::string_view Trecho(std::string_view s, long index, long count) {
  if (count <= 0) return {};
  if (index < 1) index = 1;
  const size_t b = Avanca(s, 0, static_cast<size_t>(index - 1));
  const size_t e = Avanca(s, b, static_cast<size_t>(count));
  return s.substr(b, e - b);
}

void SemQuebras(std::string_view s, std::string& out) {
  out.clear();
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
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

}  // namespace

std::string TBalanca::geraStringLeitura(std::string_view str) {
  try {
    const size_t n = TamanhoBuffer != 0 ? static_cast<size_t>(TamanhoBuffer) : 25;
    FStringSerial.append(str);
    // Fewer bytes are fewer characters too.
    if (FStringSerial.size() < n || Caracteres(FStringSerial) < n) return "";
    std::string inicio;
    if (CaracterInicioString >= 0 && CaracterInicioString < 0x80)
      inicio.assign(1, static_cast<char>(CaracterInicioString));
    else
      rtl::AppendChar(static_cast<char32_t>(CaracterInicioString), inicio);
    std::string quadro;
    const size_t i = inicio.size() == 1 ? FStringSerial.find(inicio[0]) : FStringSerial.find(inicio);
    if (i != std::string::npos) {
      const size_t corpo = i + inicio.size();
      const size_t fim = Avanca(FStringSerial, corpo, n);
      if (fim - corpo >= n && Caracteres(std::string_view(FStringSerial).substr(corpo, fim - corpo)) >= n) {
        quadro.assign(FStringSerial, corpo, fim - corpo);
        FStringSerial.erase(0, fim);
      } else {
        FStringSerial.erase(0, i);
      }
    }
    if (FStringSerial.size() > kMaximoBuffer) {
      const size_t total = Caracteres(FStringSerial);
      if (total > kMaximoBuffer) FStringSerial.erase(0, Avanca(FStringSerial, 0, total - kMaximoBuffer));
    }
    return quadro;
  } catch (...) {
    FStringSerial.clear();
    return "";
  }
}

void TBalanca::ManterAnterior() {
  FPeso = FPesoAnterior;
  FPesoEstavel = FPesoEstavelAnterior;
}

void TBalanca::processarString(const rtl::Variant& stringBalanca) {
  const std::string s = stringBalanca.IsNullOrEmpty() ? std::string() : stringBalanca.AsString();
  processarString(std::string_view(s));
}

void TBalanca::processarString(std::string_view entrada) {
  StringProcessada = false;
  std::string_view s = entrada;
  if (TamanhoBuffer >= 1) {
    const size_t n = static_cast<size_t>(TamanhoBuffer);
    const size_t l = Caracteres(s);
    if (l > n)
      s = s.substr(0, Avanca(s, 0, n));
    else if (l < n)
      return ManterAnterior();
  }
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
  const bool prix = ProtocoloCapturaPeso == 2;
  if (prix) {
    std::string t(s);
    TiraPrimeiro(t, '[');
    TiraPrimeiro(t, ']');
    if (t.find_first_of("[]") != std::string::npos) return ManterAnterior();
    TiraPrimeiro(t, '.');
    if (t.find('.') != std::string::npos) return ManterAnterior();
    const size_t u = t.find('U');
    if (u != std::string::npos && u != 0) return ManterAnterior();
    TiraPrimeiro(t, 'U');
    if (t.find('U') != std::string::npos) return ManterAnterior();
    StringProcessada = true;
  }
  try {
    if (prix) {
      FPeso = lerPesoPrix(s);
    } else {
      FPeso = lerPeso(s);
      if (FPeso == FPesoAnterior)
        ++QuantidadeVezesPesoVerificado;
      else
        QuantidadeVezesPesoVerificado = 0;
    }
  } catch (...) {
    return ManterAnterior();
  }
  if (!prix) {
    if (FormaEnvioPeso == 1)
      FPesoEstavel = true;
    else if (UtilizaEstabilizacaoBalanca == 1 && lerCaracterEstabilizacao(s) == CaracterPesoEstavel)
      FPesoEstavel = true;
    else
      FPesoEstavel = UtilizaEstabilizacaoBalanca == 0 && QuantidadeVezesPesoVerificado >= QuantidadeVerificacoesPeso;
    if (QuantidadeVerificacoesPeso == 0 && UtilizaEstabilizacaoBalanca == 0) FPesoEstavel = false;
    if (UtilizaProtocoloPrt1) FPesoEstavel = true;
    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    StringProcessada = true;
    return;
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

std::string TBalanca::lerCaracterEstabilizacao(std::string_view s) const {
  std::string t;
  SemQuebras(s, t);
  return std::string(Trecho(t, PosicaoCaracterEstabilizacao, 1));
}

double TBalanca::fatorCasasDecimais() const { return std::pow(10.0, CasasDecimaisPeso); }

double TBalanca::lerPeso(std::string_view s) const {
  std::string t;
  SemQuebras(s, t);
  std::string w(Trecho(t, PosicaoInicioPeso, TamanhoPeso));
  TiraPrimeiro(w, ',');
  TiraPrimeiro(w, '.');
  double v = 0;
  if (!SoDigitos(w) || !rtl::TryStrToFloat(w, v)) return FPesoAnterior;
  return v / fatorCasasDecimais();
}

double TBalanca::lerSequenciaPesagem(std::string_view s) {
  std::string t;
  SemQuebras(s, t);
  const std::string_view resto = Trecho(t, PosicaoInicioIndicadorPesagem, static_cast<long>(t.size()) + 1);
  const size_t branco = resto.find(' ');
  // The blank's 1-based position: the number and the blank after it.
  TamanhoIndicadorPesagem = static_cast<int16_t>(branco == std::string_view::npos ? 0 : Caracteres(resto.substr(0, branco)) + 1);
  PosicaoInicioPeso = static_cast<int16_t>(PosicaoInicioIndicadorPesagem + TamanhoIndicadorPesagem);
  std::string w(Trecho(t, PosicaoInicioIndicadorPesagem, TamanhoIndicadorPesagem));
  TiraPrimeiro(w, ',');
  TiraPrimeiro(w, '.');
  double v = 0;
  if (!SoDigitos(w) || !rtl::TryStrToFloat(w, v)) return vSeqPesagemAnterior;
  return v;
}

double TBalanca::lerPesoPrix(std::string_view s) {
  std::string t;
  SemQuebras(s, t);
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
