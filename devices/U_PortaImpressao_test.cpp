/*
 * Runs the port dialog against a real file in a scratch folder and compares the file byte for
 * byte. One test saves a typed port and then a listed one; the other starts from a blank port and
 * expects a refusal that leaves the file alone.
 */
#include "devices/U_PortaImpressao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/core_test_support.h"
#include "platform/io/path_map.h"

namespace {

// In a scratch folder of its own as the current folder, where ".\PORT.INI"
// lives.
class PortaImpressao : public core::testing::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-porta-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // Remembered so that TearDown can step out of the scratch folder before deleting it.
    antes = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(antes);
    std::filesystem::remove_all(dir);
    LibraryTest::TearDown();
  }
  // Read in binary, so that a stray line end would show in the comparison.
  std::string Arquivo() {
    std::ifstream in(io::MapPath(kArquivoPorta), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Makes a new window for each showing, so a port seen the second time must have come from the
  // file.
  void Mostra() {
    auto* janela = ui::Create<TF_PortaImpressao>(&library->App());
    janela->ShowModal();
    janela->Free();
  }
  std::filesystem::path dir, antes;
};

TEST_F(PortaImpressao, KeepsThePortAsOneLineWithoutLineEnd) {
  std::string porta;
  EXPECT_FALSE(LePortaImpressao(porta));
  // Free text goes in as typed.
  driver->OnForm("F_PortaImpressao", [](ui::Operator& op) {
    EXPECT_EQ(op.Window().Caption.Get(), "Porta Impressão");
    EXPECT_EQ(op.Find<ui::ComboBox>("ComboBox1").Text.Get(), "");
    EXPECT_EQ(op.Find<ui::ComboBox>("ComboBox1").Items().Count(), 11);
    op.Type("ComboBox1", "\\\\servidor\\zebra");
    op.Click("b_OK");
  });
  Mostra();
  EXPECT_EQ(Arquivo(), "[PORTA] \\\\servidor\\zebra");
  // Shown again: the kept port; a port from the list.
  driver->OnForm("F_PortaImpressao", [](ui::Operator& op) {
    EXPECT_EQ(op.Find<ui::ComboBox>("ComboBox1").Text.Get(), "\\\\servidor\\zebra");
    // Counted from 0: PRN, TSPRN, GENERIC, then LPT1.
    op.Select("ComboBox1", 3);
    op.Click("b_OK");
  });
  Mostra();
  EXPECT_EQ(Arquivo(), "[PORTA] LPT1");
  ASSERT_TRUE(LePortaImpressao(porta));
  EXPECT_EQ(porta, "LPT1");
  driver->Finish();
}

TEST_F(PortaImpressao, AnEmptyPortIsRefusedAndTheWindowStays) {
  // Only blanks follow the seven characters of the label, so the port reads as empty; the second
  // line is not looked at.
  std::ofstream(io::MapPath(kArquivoPorta), std::ios::binary) << "[PORTA]    \r\nresto";
  driver->OnForm("F_PortaImpressao", [](ui::Operator& op) {
    EXPECT_EQ(op.Find<ui::ComboBox>("ComboBox1").Text.Get(), "");
    op.Click("b_OK");
    EXPECT_TRUE(op.Window().ModalRunning());
    // The refused "&OK" left the window running, so the test has to close it for Mostra to return.
    op.Click("B_Sair");
  });
  driver->ExpectMessage(ui::MsgDlgType::Error, "A porta de impressão não foi selecionada!");
  Mostra();
  EXPECT_EQ(Arquivo(), "[PORTA]    \r\nresto");
  driver->Finish();
}

}  // namespace
