/*
 * Plays sounds into a raw file in a temporary directory and compares the bytes with the samples
 * that went in. SetUp points the application's SoundDevice at that file before a test plays
 * anything, and Played reads it back.
 */
#include "platform/ui/media_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/io/testing/wav_file.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

using ::testing::HasSubstr;

class MediaPlayerTest : public testing::UiTest {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-media-XXXXXX").string();
    // mkdtemp writes the name it made over the X characters, so dir is taken from pattern only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    app.SoundDevice = "file:FILE=" + (dir / "played.raw").string() + ",FORMAT=raw";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Played() const {
    std::ifstream in(dir / "played.raw", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(MediaPlayerTest, OpensAndPlaysItsFileOnTheApplicationsOutput) {
  std::string samples = io::testing::Ramp(4000);
  std::string wav = (dir / "Erro.wav").string();
  std::ofstream(wav, std::ios::binary) << io::testing::Wav({}, samples);
  Form* form = Create<Form>(&app);
  auto* player = new MediaPlayer(form);
  player->Visible = false;
  player->FileName = wav;
  EXPECT_THAT([&] { player->Play(); }, ::testing::ThrowsMessage<rtl::Exception>(HasSubstr("has no file open")));
  player->Open();
  EXPECT_TRUE(player->IsOpen());
  player->Play();
  // Play returns before the sound has ended, so the file is complete only after this wait.
  player->Output()->Wait();
  EXPECT_EQ(Played(), samples);
  // The good file is still open here; the failed Open has to drop it, which the IsOpen check
  // shows.
  player->FileName = (dir / "none.wav").string();
  EXPECT_THROW(player->Open(), rtl::Exception);
  EXPECT_FALSE(player->IsOpen());
  form->Free();
}

TEST_F(MediaPlayerTest, TheBeepGoesToTheSameOutput) {
  EXPECT_EQ(app.BeepOutput(), nullptr);
  app.Beep();
  app.BeepOutput()->Wait();
  EXPECT_EQ(Played(), io::BeepTone().samples);
}

}  // namespace
}  // namespace ui
