// What the remittance and return tests share: a folder of files per test,
// file bytes, records laid out field by field, and filled titles.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "billing/gbRegistroBancos.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/ui_test_support.h"

namespace billing::testing {

// The banks registered as at load, a clock in 2026 and a folder of the test's own.
class ArquivosCobranca : public ::testing::Test {
 protected:
  void SetUp() override {
    RegistrarBancos();
    std::string modelo = (std::filesystem::temp_directory_path() / "cobranca_XXXXXX").string();
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    pasta_ = modelo;
  }
  void TearDown() override { std::filesystem::remove_all(pasta_); }

  std::string Caminho(const std::string& nome) const { return (pasta_ / nome).string(); }
  void Gravar(const std::string& nome, const std::string& bytes) const {
    std::ofstream(pasta_ / nome, std::ios::binary) << bytes;
  }
  std::string Bytes(const std::string& nome) const {
    std::ifstream in(pasta_ / nome, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::string> Arquivos() const {
    std::vector<std::string> nomes;
    for (const auto& e : std::filesystem::directory_iterator(pasta_)) nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  rtl::VirtualClock relogio_{rtl::EncodeDateTime(2026, 6, 15, 10, 0, 0)};
  ui::testing::DefaultClockScope escopo_{&relogio_};
  std::filesystem::path pasta_;
};

// `n` blanks, `n` zeros, a date as the files' ISO fields show it.
inline std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }
inline std::string Z0(int n) { return std::string(static_cast<size_t>(n), '0'); }
inline std::string Iso(rtl::DateTime d) { return rtl::FormatDateTime("yyyy-mm-dd", d); }

// A record of `largura` blanks with each text written from its 1-based position.
inline std::string Registro(int largura, const std::vector<std::pair<int, std::string>>& campos) {
  std::u32string chars(static_cast<size_t>(largura), U' ');
  for (const auto& [inicio, texto] : campos) {
    size_t p = static_cast<size_t>(inicio - 1);
    for (size_t i = 0; i < texto.size();) {
      size_t len;
      const char32_t c = rtl::DecodeChar(texto, i, len);
      i += len;
      if (p < chars.size()) chars[p] = c;
      ++p;
    }
  }
  std::string out;
  for (char32_t c : chars) rtl::AppendChar(c, out);
  return out;
}

// The lines each followed by CRLF.
inline std::string ComCrLf(const std::vector<std::string>& linhas) {
  std::string texto;
  for (const std::string& l : linhas) texto += l + "\r\n";
  return texto;
}

}  // namespace billing::testing
