/*
 * Checks the warehouse file code from line splitting through column cutting to the size limit. The
 * first tests work on strings alone, with tables of cases; the LimiteArmazem fixture writes real
 * files and points the settings variable at its own folder. Refusals are checked by kind: nullopt
 * for a misplaced separator, a conversion error for bad digits, and the exact message for files
 * and settings.
 */
#include "shipping/ArquivoArmazem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/rtl/exceptions.h"

namespace {

using shipping::LeLinhaArmazem;
using shipping::LinhasArmazem;

// Fills the barcode out with blanks so that a ";" added next falls in column 41. More than 40
// digits would make the subtraction wrap round, so pass no more.
std::string Codigo(const std::string& digitos) { return digitos + std::string(40 - digitos.size(), ' '); }

TEST(ArquivoArmazem, LinesAreCountedAsALineReaderYieldsThem) {
  struct Caso {
    const char* texto;
    std::vector<std::string> linhas;
  };
  const Caso casos[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\n", {"a", ""}},
      {"\n", {""}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\rb\n", {"a\rb"}},
      // A CR with no LF after it is no line break (fuzz finding).
      {"a\r", {"a\r"}},
      {"a\r\nb\r", {"a", "b\r"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    std::vector<std::string> linhas;
    // The views are copied into strings to compare them with the expected lines.
    for (std::string_view l : LinhasArmazem(c.texto)) linhas.emplace_back(l);
    EXPECT_EQ(linhas, c.linhas);
  }
}

TEST(ArquivoArmazem, ALineIsCutByColumnsAsReadThenTrimmed) {
  const std::string caixa40 = "0000000000110100000000000000000000000000";
  struct Caso {
    const char* nome;
    std::string linha;
    bool valida;
    std::string codigo, numero;
    double pedido;
  };
  // The box number is cut from position 1, eleven digits long. In the case with leading blanks, 3
  // blanks and 37 digits fill the 40 columns, so the trimmed barcode has 37 digits and the number
  // starts at its first digit, not at column 1.
  const std::vector<Caso> casos = {
      {"a full barcode", caixa40 + ";7001", true, caixa40, "00000000001", 7001},
      {"a short barcode padded", Codigo("12345678901") + ";7001", true, "12345678901", "12345678901", 7001},
      {"leading blanks keep the barcode's own digits", "   " + caixa40.substr(0, 37) + ";  7001  ", true,
       caixa40.substr(0, 37), "00000000001", 7001},
      {"order key 0", caixa40 + ";0", true, caixa40, "00000000001", 0},
      {"a key with blanks around", caixa40 + "; 42 ", true, caixa40, "00000000001", 42},
      {"the separator one column early", caixa40.substr(0, 39) + ";7001", false, "", "", 0},
      {"the separator one column late", caixa40 + "1;7001", false, "", "", 0},
      {"no separator", caixa40 + "7001", false, "", "", 0},
      {"an empty line", "", false, "", "", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto l = LeLinhaArmazem(c.linha, 1, 11);
    ASSERT_EQ(l.has_value(), c.valida);
    if (!l) continue;
    EXPECT_EQ(l->codigo_barras, c.codigo);
    EXPECT_EQ(l->numero_caixa, c.numero);
    EXPECT_EQ(l->sequencial_pedido, c.pedido);
  }
}

TEST(ArquivoArmazem, ColumnsCountCharactersNotBytes) {
  // "é" takes two bytes: the ";" is in column 41 by characters, and the
  // barcode is then no number.
  const std::string linha = "\xc3\xa9" + std::string(39, '1') + ";1";
  // One "é" and 39 digits make 40 characters in 41 bytes. The separator passes, and the line fails
  // only at the digits; counted in bytes it would have given nullopt instead of a throw.
  EXPECT_THROW(LeLinhaArmazem(linha, 1, 11), rtl::EConvertError);
  // Here 40 digits and the "é" push the separator to column 42, so the line is refused before its
  // barcode is looked at.
  EXPECT_FALSE(LeLinhaArmazem(std::string(40, '1') + "\xc3\xa9;1", 1, 11).has_value());
}

TEST(ArquivoArmazem, ABarcodeOrKeyThatIsNoNumberIsAConversionError) {
  const std::string caixa40 = "0000000000110100000000000000000000000000";
  // Each line has its first ";" in column 41, so none can drop out as nullopt and every throw
  // comes from the digit checks.
  const std::vector<std::string> linhas = {
      Codigo("") + ";7001",                               // blank barcode
      Codigo("12A45") + ";7001",                          // a letter
      Codigo("12 45") + ";7001",                          // a blank inside
      caixa40 + ";",                                      // no key
      caixa40 + ";70O1",                                  // a letter in the key
      caixa40 + ";-7001",                                 // a sign
      caixa40 + ";7001.5",                                // not whole
      caixa40 + ";1234567890123456",                      // sixteen digits
      caixa40 + ";7001;7002",                             // a second field
      std::string(40, '1').replace(3, 1, "\xff") + ";1",  // a byte that is no character
  };
  for (const std::string& l : linhas) {
    SCOPED_TRACE(l);
    EXPECT_THROW(LeLinhaArmazem(l, 1, 11), rtl::EConvertError);
  }
}

TEST(ArquivoArmazem, TheBoxNumberFollowsTheLayoutWithinTheBarcode) {
  const std::string linha = Codigo("12345678901234") + ";1";
  // The barcode has 14 digits. Five from position 4 give "45678"; eleven from position 12 find
  // only "234"; position 50 lies past the end and gives nothing.
  EXPECT_EQ(LeLinhaArmazem(linha, 4, 5)->numero_caixa, "45678");
  EXPECT_EQ(LeLinhaArmazem(linha, 12, 11)->numero_caixa, "234");
  EXPECT_EQ(LeLinhaArmazem(linha, 0, 11)->numero_caixa, "");
  EXPECT_EQ(LeLinhaArmazem(linha, 50, 11)->numero_caixa, "");
}

// A folder of the test's own: the settings file and the warehouse files.
class LimiteArmazem : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "armazem_XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer,
    // and dir_ then holds the real path.
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
  }
  void TearDown() override {
    // The variable belongs to the whole process; left set, it would send later tests to a file
    // that is deleted on the next line.
    unsetenv(core::kSettingsVariable);
    std::filesystem::remove_all(dir_);
  }
  void Settings(const std::string& texto) {
    const std::string path = dir_ + "/settings.ini";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // variable points to it.
    std::ofstream(path, std::ios::trunc) << texto;
    chmod(path.c_str(), 0600);
    setenv(core::kSettingsVariable, path.c_str(), 1);
  }
  std::string Arquivo(size_t bytes) {
    const std::string path = dir_ + "/caixas.txt";
    std::ofstream(path, std::ios::trunc | std::ios::binary) << std::string(bytes, 'x');
    return path;
  }
  // Gives the size read as text, or else the error's message, so one comparison covers both
  // outcomes. The name passed differs from the real path, which shows which of the two the
  // messages use.
  std::string Erro(const std::string& caminho, size_t limite) {
    try {
      return std::to_string(shipping::LeArquivoArmazem(caminho, "C:\\ARMAZEM\\caixas.txt", limite).size());
    } catch (const rtl::Exception& e) {
      return e.Message();
    }
  }
  std::string dir_;
};

TEST_F(LimiteArmazem, TheLimitIsASettingEightMiBWhenNotSet) {
  unsetenv(core::kSettingsVariable);
  EXPECT_EQ(shipping::LimiteArquivoArmazem(), 8u << 20);
  // A settings file that exists but lacks the key must give the default as well, not an error.
  Settings("[webhooks]\nMAX_ANSWER_BYTES=10\n");
  EXPECT_EQ(shipping::LimiteArquivoArmazem(), 8u << 20);
  Settings("[shipping]\nMAX_WAREHOUSE_FILE_BYTES=4096\n");
  EXPECT_EQ(shipping::LimiteArquivoArmazem(), 4096u);
  // Each fails a different way: 0 parses but is no limit, -1 has a sign, and 4k and 1e6 leave
  // characters unread after the 4 and the 1. The same path is rewritten each time, so the setting
  // must be read afresh on each call.
  for (const char* ruim : {"0", "-1", "4k", "1e6"}) {
    SCOPED_TRACE(ruim);
    Settings(std::string("[shipping]\nMAX_WAREHOUSE_FILE_BYTES=") + ruim + "\n");
    try {
      shipping::LimiteArquivoArmazem();
      ADD_FAILURE() << "taken";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(),
                std::string("MAX_WAREHOUSE_FILE_BYTES de [shipping] nas configurações não é um número de bytes: ") + ruim);
    }
  }
}

TEST_F(LimiteArmazem, AFileOverTheLimitIsRefusedUnreadWithItsNameAndTheSetting) {
  EXPECT_EQ(Erro(Arquivo(0), 1000), "0");
  // The limit is inclusive: 1000 bytes pass and 1001 do not.
  EXPECT_EQ(Erro(Arquivo(1000), 1000), "1000");
  const std::string mensagem =
      "O arquivo \"C:\\ARMAZEM\\caixas.txt\" passa de 1000 bytes, o limite de um arquivo de armazém "
      "(MAX_WAREHOUSE_FILE_BYTES de [shipping] nas configurações): nada foi importado.";
  EXPECT_EQ(Erro(Arquivo(1001), 1000), mensagem);
  // Longer than four read blocks of 65536 bytes, yet refused after the first one.
  EXPECT_EQ(Erro(Arquivo(300000), 1000), mensagem);
  // A device never ends and is no file; nor is a folder.
  EXPECT_EQ(Erro("/dev/zero", 1000), "O arquivo \"C:\\ARMAZEM\\caixas.txt\" não existe ou não pode ser lido.");
  EXPECT_EQ(Erro(dir_, 1000), "O arquivo \"C:\\ARMAZEM\\caixas.txt\" não existe ou não pode ser lido.");
}

}  // namespace
