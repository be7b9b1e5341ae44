/*
 * Derives from the same Codigo the line a person types and the bars a scanner reads. The bars take
 * two steps: PadraoBarras turns digits into narrow and wide elements, and Imagem turns those into
 * pixels. Nothing is stored between calls, so a change to Codigo shows in the next read.
 */
#include "billing/gbCobCodBar.h"

#include <cstdint>
#include <vector>

#include "billing/gbRotinas.h"
#include "platform/report/picture.h"
#include "platform/rtl/text.h"

namespace {

// Indexed by the digit. Each pattern has two wide elements of five, so a digit takes 2*3 + 3*1 = 9
// pixels whichever it is.
constexpr const char* kPadroes[] = {"00110", "10001", "01001", "11000", "00101",
                                    "10100", "01100", "00011", "10010", "01010"};
constexpr const char* kErro = "Erro";
constexpr int kAltura = 50;
constexpr uint32_t kPreto = 0xFF000000u;
constexpr uint32_t kBranco = 0xFFFFFFFFu;

// A field of the typed line: the digits with their DigitoModulo10, a "."
// after the fifth character.
std::string CampoComDigito(const std::string& digitos) {
  const std::string campo = digitos + DigitoModulo10(digitos);
  return rtl::Copy(campo, 1, 5) + "." + rtl::Copy(campo, 6, static_cast<long>(rtl::Length(campo)));
}

}  // namespace

std::string TgbCobCodBar::LinhaDigitavel() const {
  const std::string& c = Codigo;
  return CampoComDigito(rtl::Copy(c, 1, 4) + rtl::Copy(c, 20, 5)) + " " + CampoComDigito(rtl::Copy(c, 25, 10)) + " " +
         CampoComDigito(rtl::Copy(c, 35, 10)) + " " + rtl::Copy(c, 5, 1) + " " + rtl::Copy(c, 6, 14);
}

std::string TgbCobCodBar::PadraoBarras() const {
  std::string digitos;
  digitos.reserve(Codigo.size() + 1);
  for (char ch : Codigo) {
    // This test also keeps the index into kPadroes within 0 to 9.
    if (ch < '0' || ch > '9') return kErro;
    digitos += ch;
  }
  // The loop below reads two digits at a time, so an odd count would run past the last one.
  if (digitos.size() % 2 != 0) digitos.insert(digitos.begin(), '0');
  std::string elementos = "0000";
  elementos.reserve(4 + digitos.size() * 5 + 3);
  for (size_t i = 0; i < digitos.size(); i += 2) {
    const char* barras = kPadroes[digitos[i] - '0'];
    const char* espacos = kPadroes[digitos[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      elementos += barras[k];
      elementos += espacos[k];
    }
  }
  return elementos + "100";
}

std::unique_ptr<report::Picture> TgbCobCodBar::Imagem() const {
  const std::string elementos = PadraoBarras();
  // Without this the letters of the error text would be drawn as narrow elements.
  if (elementos == kErro) return std::make_unique<report::Picture>(0, kAltura, std::vector<uint32_t>());
  std::vector<uint32_t> linha;
  // The start has four elements and each pair ten, so an even index is a bar throughout, the
  // stop's first and last elements included.
  for (size_t i = 0; i < elementos.size(); ++i)
    linha.insert(linha.end(), elementos[i] == '1' ? 3 : 1, i % 2 == 0 ? kPreto : kBranco);
  std::vector<uint32_t> pixels;
  pixels.reserve(linha.size() * kAltura);
  for (int y = 0; y < kAltura; ++y) pixels.insert(pixels.end(), linha.begin(), linha.end());
  const int largura = static_cast<int>(linha.size());
  return std::make_unique<report::Picture>(largura, kAltura, std::move(pixels));
}
