/*
 * Checks the bar code and the typed line in three ways: against literal strings and pixel counts,
 * module by module against the zint library, and by decoding with the external programs zbarimg
 * and ZXingReader. The zint and decoder tests take codes from CodigosDasTabelas, which runs the
 * cases of kCasosBancos through the registered bank rules under a fixed clock. The decoder tests
 * share a fixture that writes the pictures to a temporary folder, and they need both programs on
 * the path.
 */
#include "billing/gbCobCodBar.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zint.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "billing/billing_test_support.h"
#include "billing/gbBancos_test_casos.h"
#include "billing/gbRegistroBancos.h"
#include "platform/report/picture.h"
#include "platform/rtl/clock.h"
#include "platform/ui/ui_test_support.h"

namespace billing::testing {
namespace {

TgbCobCodBar Codigo(std::string codigo) {
  TgbCobCodBar c;
  c.Codigo = std::move(codigo);
  return c;
}

// The 44 digits of one table title of every bank (the clock as the tables
// expect it).
std::vector<std::string> CodigosDasTabelas() {
  rtl::VirtualClock relogio{rtl::EncodeDateTime(2026, 6, 15, 10, 0, 0)};
  // Keeps the virtual clock as the default until the function returns, so a rule that takes the
  // current year while the loop builds its code, as AnoCorrente does, gets 26.
  ui::testing::DefaultClockScope escopo{&relogio};
  RegistrarBancos();
  std::vector<std::string> codigos;
  for (const CasoBanco& caso : kCasosBancos) {
    TgbTitulo titulo;
    PreencherTitulo(titulo, caso.banco, caso.campos);
    codigos.push_back(titulo.CodigoBarra()->Codigo);
  }
  return codigos;
}

TEST(PadraoBarras, ElementStrings) {
  const struct {
    const char* codigo;
    const char* elementos;
  } casos[] = {
      // Start, 1 (bars 10001) interleaved with 2 (spaces 01001), stop.
      {"12",
       "0000"
       "1001000011"
       "100"},
      // Three digits get a leading zero: 01 then 23.
      {"123",
       "0000"
       "0100101001"
       "0111000010"
       "100"},
      {"",
       "0000"
       "100"},
      {"1A", "Erro"},
      {"12 ", "Erro"},
      {"١٢", "Erro"},  // digits of another script are not digits
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    EXPECT_EQ(Codigo(caso.codigo).PadraoBarras(), caso.elementos);
  }
  // The start gives 4 elements, the 22 pairs 10 each and the stop 3: 227.
  EXPECT_EQ(Codigo(std::string(44, '7')).PadraoBarras().size(), 227u);
}

TEST(Imagem, WidthsColoursAndHeight) {
  const struct {
    std::string codigo;
    int largura;
  } casos[] = {{std::string(44, '0'), 405}, {"", 9}, {"12", 4 + 9 + 9 + 5}, {"4A", 0}};
  // A digit is 9 pixels wide, the start 4 and the stop 3 + 1 + 1 = 5, so 44 digits make 4 + 396 +
  // 5 = 405 and an empty code 9. The error picture has no width but keeps its height.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    const std::unique_ptr<report::Picture> imagem = Codigo(caso.codigo).Imagem();
    EXPECT_EQ(imagem->Width(), caso.largura);
    EXPECT_EQ(imagem->Height(), 50);
  }
  // "12": start 0000 is bar, space, bar, space of one pixel; then 1 wide bar.
  const auto imagem = Codigo("12").Imagem();
  std::string linha;
  for (int x = 0; x < imagem->Width(); ++x) linha += imagem->Pixel(x, 0) == 0xFF000000u ? '#' : '.';
  EXPECT_EQ(linha, "#.#.###.#...#.#.###...###.#");
  // Compares the last row with the first, since the bars must run the full height.
  for (int x = 0; x < imagem->Width(); ++x) EXPECT_EQ(imagem->Pixel(x, 49), imagem->Pixel(x, 0));
}

TEST(LinhaDigitavel, ALetterUnderAFieldCheckDigitFailsElsewhereItStands) {
  // The first field is 0019 followed by 00000. Weighed 2 and 1 in turn from the right it sums to
  // 1*2 + 9*1 = 11, so its digit is 9 and it reads 00190.00009.
  const std::string codigo = "00191100000000100000000000000000000000000000";
  struct Caso {
    int posicao;  // 1-based
    const char* resultado;
  };
  const Caso casos[] = {
      {1, "'X' is not a valid integer value"},
      {4, "'X' is not a valid integer value"},
      {5, "00190.00009 00000.000000 00000.000000 X 10000000010000"},
      {12, "00190.00009 00000.000000 00000.000000 1 100000X0010000"},
      {19, "00190.00009 00000.000000 00000.000000 1 1000000001000X"},
      {20, "'X' is not a valid integer value"},
      {32, "'X' is not a valid integer value"},
      {44, "'X' is not a valid integer value"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.posicao);
    std::string com_letra = codigo;
    com_letra[caso.posicao - 1] = 'X';
    const TgbCobCodBar c = Codigo(com_letra);
    std::string linha;
    const std::string erro = ErroDe([&] { linha = c.LinhaDigitavel(); });
    // One column of the table holds either outcome: when ErroDe reports "(no error)" the line
    // itself is compared, otherwise the message.
    EXPECT_EQ(erro == "(no error)" ? linha : erro, caso.resultado);
    // The bar pattern refuses the letter at any position, including those where the typed line
    // lets it stand.
    EXPECT_EQ(c.PadraoBarras(), "Erro");
  }
  // Fields of 11, 12 and 12 characters, the check digit, the last 14 digits and four blanks make
  // 54.
  EXPECT_EQ(Codigo(codigo).LinhaDigitavel().size(), 54u);
  // A short code takes its fixed positions as they fall.
  EXPECT_EQ(Codigo("0019").LinhaDigitavel(), "00190. 0. 0.  ");
}

// The modules zint draws for interleaved 2 of 5: 1 a bar, 0 a space.
std::string ModulosZint(const std::string& digitos) {
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> simbolo(ZBarcode_Create(), ZBarcode_Delete);
  simbolo->symbology = BARCODE_C25INTER;
  const int erro =
      ZBarcode_Encode(simbolo.get(), reinterpret_cast<const unsigned char*>(digitos.data()), (int)digitos.size());
  // Warnings from zint lie below ZINT_ERROR and still leave a symbol to compare.
  EXPECT_LT(erro, ZINT_ERROR) << simbolo->errtxt;
  std::string modulos;
  // The modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
  for (int x = 0; x < simbolo->width; ++x) modulos += (simbolo->encoded_data[0][x >> 3] >> (x & 7)) & 1 ? '1' : '0';
  return modulos;
}

// Gives the top row in the notation of ModulosZint, so the two strings compare directly.
std::string ModulosImagem(const TgbCobCodBar& c) {
  const auto imagem = c.Imagem();
  std::string modulos;
  for (int x = 0; x < imagem->Width(); ++x) modulos += imagem->Pixel(x, 0) == 0xFF000000u ? '1' : '0';
  return modulos;
}

TEST(Imagem, EveryTableCodeDrawsZintsModules) {
  for (const std::string& codigo : CodigosDasTabelas()) {
    SCOPED_TRACE(codigo);
    EXPECT_EQ(ModulosImagem(Codigo(codigo)), ModulosZint(codigo));
  }
  // Three of these have an odd number of digits, so the leading zero is compared with the one zint
  // adds.
  for (const char* codigo : {"12", "123", "0", "9876543210123"}) {
    SCOPED_TRACE(codigo);
    EXPECT_EQ(ModulosImagem(Codigo(codigo)), ModulosZint(codigo));
  }
}

// The picture as a grey-map file, with 10 white pixels on each side.
void GravarPgm(const report::Picture& imagem, const std::filesystem::path& arquivo) {
  // A decoder needs blank space on both sides to tell where the code starts and ends, and the
  // picture itself begins and ends with a bar.
  constexpr int kMargem = 10;
  const int largura = imagem.Width() + 2 * kMargem;
  std::string pixels;
  for (int y = 0; y < imagem.Height(); ++y) {
    pixels.append(kMargem, '\xff');
    for (int x = 0; x < imagem.Width(); ++x) pixels += imagem.Pixel(x, y) == 0xFF000000u ? '\0' : '\xff';
    pixels.append(kMargem, '\xff');
  }
  // Binary mode, because raw pixel bytes follow the text header.
  std::ofstream saida(arquivo, std::ios::binary);
  saida << "P5 " << largura << " " << imagem.Height() << " 255\n" << pixels;
}

std::vector<std::string> Linhas(const std::string& comando) {
  std::vector<std::string> linhas;
  FILE* saida = popen(comando.c_str(), "r");
  // An empty list then fails against the codes the tests expect.
  if (!saida) return linhas;
  std::array<char, 512> buffer;
  std::string atual;
  // A long line may arrive in several pieces, so they gather in atual until the newline comes.
  // Text after the last newline is dropped.
  while (fgets(buffer.data(), buffer.size(), saida)) {
    atual += buffer.data();
    if (!atual.empty() && atual.back() == '\n') {
      atual.pop_back();
      linhas.push_back(atual);
      atual.clear();
    }
  }
  pclose(saida);
  return linhas;
}

// Writes one picture for each distinct table code. The lists codigos_ and arquivos_ grow together,
// so the decoders' output lines are expected in the order of codigos_.
class Decodificadores : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp puts the folder's real name over the X's.
    char modelo[] = "/tmp/boletos-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta_ = modelo;
    const std::vector<std::string> todos = CodigosDasTabelas();
    // The set drops codes that several table cases share, so each is drawn and decoded once.
    const std::set<std::string> distintos(todos.begin(), todos.end());
    for (const std::string& codigo : distintos) {
      codigos_.push_back(codigo);
      const std::filesystem::path arquivo = pasta_ / (std::to_string(codigos_.size()) + ".pgm");
      GravarPgm(*Codigo(codigo).Imagem(), arquivo);
      arquivos_ += " '" + arquivo.string() + "'";
    }
  }
  void TearDown() override { std::filesystem::remove_all(pasta_); }

  std::filesystem::path pasta_;
  std::vector<std::string> codigos_;
  std::string arquivos_;
};

TEST_F(Decodificadores, ZbarimgReadsEveryTableCode) {
  // One line a picture, in the order given.
  EXPECT_EQ(Linhas("zbarimg -q --raw" + arquivos_ + " 2>/dev/null"), codigos_);
}

TEST_F(Decodificadores, ZXingReaderReadsEveryTableCode) {
  const std::vector<std::string> linhas = Linhas("ZXingReader -1 -format ITF" + arquivos_ + " 2>/dev/null");
  // Fatal on a mismatch, because the loop uses the line number as an index into codigos_.
  ASSERT_EQ(linhas.size(), codigos_.size());
  for (size_t i = 0; i < linhas.size(); ++i) {
    SCOPED_TRACE(codigos_[i]);
    // The closing quote is part of the search, so a decoded text that merely begins with the code
    // does not pass.
    EXPECT_NE(linhas[i].find(" ITF \"" + codigos_[i] + "\""), std::string::npos) << linhas[i];
  }
}

}  // namespace
}  // namespace billing::testing
