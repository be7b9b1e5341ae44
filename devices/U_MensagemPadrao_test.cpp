/*
 * Checks both message windows by running them modally while a scripted operator looks at them and
 * presses their buttons. The sound device is a file in a scratch folder, so a test can compare the
 * samples played with those it expects: the beep when the sound file is missing, the file's own
 * samples when it exists. Each test registers its operator steps with OnForm first, because
 * ShowModal does not return until those steps have closed the window. The steps wait for the sound
 * before closing, so that the output is complete when it is read.
 */
#include "devices/U_MensagemPadrao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "devices/U_ImpressaoEtiquetasMensagem.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/wav_file.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_test_support.h"

namespace {

// The windows' sounds go into a file of the test: ALSA's file output.
class MensagemTest : public ui::testing::UiTest {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable string, which then holds the
    // real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-mensagem-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    app.SoundDevice = "file:FILE=" + (dir / "played.raw").string() + ",FORMAT=raw";
  }
  void TearDown() override {
    driver.Finish();
    std::filesystem::remove_all(dir);
  }
  // Reads back the raw samples. Without an output file the stream yields nothing, so silence
  // compares equal to "".
  std::string Played() const {
    std::ifstream in(dir / "played.raw", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Writes a sound file holding the given samples and returns its path. The temporary stream is
  // closed at the end of its statement, so the file is complete before a player opens it.
  std::string SomErro(const std::string& samples) {
    std::string path = (dir / "Erro.wav").string();
    std::ofstream(path, std::ios::binary) << io::testing::Wav({}, samples);
    return path;
  }
  // Either output may be null, as a showing uses the player or the beep, or neither when silent.
  void WaitForSounds(ui::Operator& op) {
    if (auto* out = op.Find<ui::MediaPlayer>("PlayerErro").Output()) out->Wait();
    if (app.BeepOutput()) app.BeepOutput()->Wait();
  }
};

TEST_F(MensagemTest, MensagemPadraoShowsTheTrimmedTextAtItsSizeWithOnlyOk) {
  struct Row {
    const char* texto;
    int tamanho;
    bool som;
    const char* mostrado;
  };
  // The first row loses blanks, a tab and line breaks at both ends; the second keeps the line
  // break inside its text and is the silent one.
  const Row table[] = {
      {"  \r\n Caixa já lida!\r\n\t ", 20, true, "Caixa já lida!"},
      {"Peso instável.\r\nPese novamente", 35, false, "Peso instável.\r\nPese novamente"},
      {"Etiqueta", 9, true, "Etiqueta"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.mostrado);
    // Without this the silent second row would read the beep left by the first.
    std::filesystem::remove(dir / "played.raw");
    driver.OnForm("F_MensagemPadrao", [&](ui::Operator& op) {
      auto& w = dynamic_cast<TF_MensagemPadrao&>(op.Window());
      EXPECT_EQ(w.Caption.Get(), "Mensagem");
      EXPECT_EQ(w.FormStyle.Get(), ui::FormStyle::StayOnTop);
      EXPECT_EQ(w.lblMsg->Caption.Get(), row.mostrado);
      EXPECT_EQ(w.lblMsg->Font.Size.Get(), row.tamanho);
      EXPECT_TRUE(w.btnOk->Visible);
      EXPECT_FALSE(w.btnSim->Visible);
      EXPECT_FALSE(w.btnNao->Visible);
      WaitForSounds(op);
      op.Press(ui::VK_RETURN);  // Ok is the default button
    });
    MensagemPadrao(row.texto, row.tamanho, row.som);
    EXPECT_EQ(app.FindForm("F_MensagemPadrao"), nullptr);  // released
    // No "c:\work\Erro.wav" here: the beep, and only when asked.
    EXPECT_EQ(Played(), row.som ? io::BeepTone().samples : "");
  }
}

TEST_F(MensagemTest, TheErrorSoundFileIsPlayedWhenItExists) {
  const std::string samples = io::testing::Ramp(3200);
  auto* w = ui::Create<TF_MensagemPadrao>(&app);
  EXPECT_EQ(w->PlayerErro->FileName.Get(), "c:\\work\\Erro.wav");
  EXPECT_FALSE(w->PlayerErro->Visible);
  w->PlayerErro->FileName = SomErro(samples);
  // Disabled on purpose: the check inside the callback expects the showing to have enabled the
  // player again.
  w->PlayerErro->Enabled = false;
  w->DisparaSomErro = true;
  driver.OnForm("F_MensagemPadrao", [&](ui::Operator& op) {
    EXPECT_TRUE(w->PlayerErro->Enabled);
    WaitForSounds(op);
    op.Click("btnOk");
  });
  EXPECT_EQ(w->ShowModal(), ui::mrOk);
  EXPECT_EQ(Played(), samples);
  EXPECT_EQ(app.BeepOutput(), nullptr);
  w->Free();
}

// The window's own file name, as Windows would open it: the drive through the
// path map, the folder and file found whatever their letter case.
TEST_F(MensagemTest, TheWindowsFileNameFindsTheSoundWhateverItsLetterCase) {
  const std::string samples = io::testing::Ramp(1600);
  // The window asks for "c:\work\Erro.wav" while the folder is "Work" and the map is keyed "C:",
  // so drive and folder both differ in case.
  std::filesystem::create_directories(dir / "c" / "Work");
  std::ofstream(dir / "c" / "Work" / "Erro.wav", std::ios::binary) << io::testing::Wav({}, samples);
  io::PathMap map;
  map.SetFolder("C:", (dir / "c").string());
  io::SetPathMap(map);
  auto* w = ui::Create<TF_MensagemPadrao>(&app);
  w->DisparaSomErro = true;
  driver.OnForm("F_MensagemPadrao", [&](ui::Operator& op) {
    WaitForSounds(op);
    op.Click("btnOk");
  });
  EXPECT_EQ(w->ShowModal(), ui::mrOk);
  // Reset only after ShowModal, because the file name is resolved while the window is showing.
  io::ResetPathMap();
  EXPECT_EQ(Played(), samples);
  EXPECT_EQ(app.BeepOutput(), nullptr);
  w->Free();
}

TEST_F(MensagemTest, TheBannerAnswersWithItsButtonsAndEscAndSoundsEveryTime) {
  // The banner belongs to this form and is released with it at the end; it is reused for all the
  // rows, as its users do.
  auto* owner = ui::Create<ui::Form>(&app);
  auto* banner = ui::Create<TF_ImpressaoEtiquetasMensagem>(owner);
  EXPECT_EQ(banner->BorderStyle.Get(), ui::BorderStyle::None);
  EXPECT_FALSE(banner->No2->Visible);
  struct Row {
    const char* what;
    std::function<void(ui::Operator&)> act;
    int resultado;
    int modal;
  };
  const Row table[] = {
      {"Sim", [](ui::Operator& op) { op.Click("SpeedButton2"); }, 6, ui::mrOk},
      {"Não", [](ui::Operator& op) { op.Click("SpeedButton3"); }, 7, ui::mrCancel},
      {"OK", [](ui::Operator& op) { op.Click("SpeedButton1"); }, 1, ui::mrOk},
      {"Esc, Não hidden", [](ui::Operator& op) { op.Press(ui::VK_ESCAPE); }, 7, ui::mrCancel},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.what);
    std::filesystem::remove(dir / "played.raw");
    banner->Label1->Caption = "Endereçar o pallet?";
    // Hidden in the Esc row alone, so there the 7 can come only from the menu item's short-cut.
    banner->SpeedButton3->Visible = std::string(row.what) != "Esc, Não hidden";
    // The banner does not clear its answer itself; without this a click that did nothing could
    // pass on the answer of an earlier showing.
    banner->resultado = 0;
    driver.OnForm("F_ImpressaoEtiquetasMensagem", [&](ui::Operator& op) {
      WaitForSounds(op);
      row.act(op);
    });
    EXPECT_EQ(banner->ShowModal(), row.modal);
    EXPECT_EQ(banner->resultado, row.resultado);
    EXPECT_EQ(Played(), io::BeepTone().samples);
  }
  // With its sound file there, the file instead of the beep.
  const std::string samples = io::testing::Ramp(1600);
  banner->PlayerErro->FileName = SomErro(samples);
  driver.OnForm("F_ImpressaoEtiquetasMensagem", [&](ui::Operator& op) {
    WaitForSounds(op);
    op.Click("SpeedButton1");
  });
  banner->ShowModal();
  EXPECT_EQ(Played(), samples);
  owner->Free();
}

}  // namespace
