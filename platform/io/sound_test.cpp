/*
 * Checks the WAV reader on files built in memory, and playback through ALSA's file output, which
 * writes the samples to played.raw in a temporary directory. A test gets a fresh directory from
 * SetUp and loses it in TearDown. Playback is compared byte for byte with the input, after Wait
 * has joined the playing thread. The last test puts a named pipe where played.raw would be, so
 * that it decides when the output may go on.
 */
#include "platform/io/sound.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/io/testing/wav_file.h"
#include "platform/rtl/exceptions.h"

namespace io {
namespace {

using testing::Ramp;
using testing::Wav;
using testing::WavSpec;

using ::testing::HasSubstr;
using ::testing::StartsWith;

class Sound : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-sound-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Output() const { return "file:FILE=" + (dir / "played.raw").string() + ",FORMAT=raw"; }
  std::string Played() const {
    std::ifstream in(dir / "played.raw", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(Sound, ReadsIntegerPcmWavFiles) {
  struct Row {
    const char* name;
    WavSpec spec;
    size_t bytes;
    size_t kept;  // a torn last frame is dropped
  };
  // The torn row has 6-byte frames: 605 bytes are 100 frames and 5 bytes over, so 600 are kept.
  const Row table[] = {
      {"16-bit mono", {}, 800, 800},
      {"8-bit stereo", {.channels = 2, .rate = 11025, .bits = 8}, 600, 600},
      {"24-bit, torn frame", {.channels = 2, .rate = 44100, .bits = 24}, 605, 600},
      {"extensible 32-bit", {.channels = 2, .rate = 48000, .bits = 32, .extensible = true}, 800, 800},
      {"a chunk before the samples", {.list_chunk = true}, 100, 100},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    std::string samples = Ramp(row.bytes);
    WavSound w = ReadWav(Write("x.wav", Wav(row.spec, samples)));
    EXPECT_EQ(w.channels, row.spec.channels);
    EXPECT_EQ(w.rate, row.spec.rate);
    EXPECT_EQ(w.bits, row.spec.bits);
    EXPECT_EQ(w.samples, samples.substr(0, row.kept));
  }
}

TEST_F(Sound, RefusesWhatIsNotAPcmWav) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* why;
  };
  std::string no_data = Wav({}, "");
  // Cuts off eight bytes, the size of a chunk header, so the reader meets a format but no data
  // chunk. An empty data chunk would be accepted as a sound without samples.
  no_data.resize(no_data.size() - 8);
  const Row table[] = {
      {"text", "not a sound", "is not a WAV file"},
      {"float samples", Wav({.bits = 32, .tag = 3}, Ramp(8)), "is not integer PCM (format 3)"},
      {"12-bit", Wav({.bits = 12}, Ramp(8)), "has a format this player does not take"},
      {"no samples", no_data, "has no samples"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    std::string path = Write("bad.wav", row.bytes);
    // Compares the whole message, so the path and the reason must both be exact.
    EXPECT_THAT([&] { ReadWav(path); },
                ::testing::ThrowsMessage<rtl::Exception>("The sound file " + path + " " + row.why));
  }
  EXPECT_THAT([&] { ReadWav((dir / "none.wav").string()); },
              ::testing::ThrowsMessage<rtl::Exception>(StartsWith("Cannot read the sound file ")));
}

TEST_F(Sound, PlaysTheFilesSamplesOnTheOutput) {
  std::string samples = Ramp(16000);  // one second, 16-bit mono
  SoundPlayer player(Output());
  player.PlayFile(Write("Erro.wav", Wav({}, samples)));
  // By the time this returns the playing thread has closed the output, so the file is complete.
  player.Wait();
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(player.LastError(), "");
  EXPECT_EQ(Played(), samples);
}

TEST_F(Sound, TheBeepIsAShortToneOnTheSameOutput) {
  SoundPlayer player(Output());
  player.Beep();
  player.Wait();
  WavSound tone = BeepTone();
  EXPECT_EQ(tone.channels, 1);
  // 22050 * 150 / 1000 is 3307 frames of two bytes, 6614 in all.
  EXPECT_EQ(tone.samples.size(), static_cast<size_t>(tone.rate * 150 / 1000) * 2);
  EXPECT_EQ(Played(), tone.samples);
  // A tone, not silence.
  EXPECT_NE(tone.samples.find_first_not_of('\0'), std::string::npos);
}

TEST_F(Sound, AMissingOutputIsKeptAsTheErrorNotThrown) {
  SoundPlayer player("morvo_no_such_device");
  player.Beep();
  player.Wait();
  EXPECT_THAT(player.LastError(), HasSubstr("Sound output morvo_no_such_device: cannot open"));
}

// The output is a pipe the test reads: the player's thread blocks once the
// pipe is full, as it would on a sound card still playing.
TEST_F(Sound, FreeingThePlayerStopsTheSound) {
  std::string fifo = (dir / "played.raw").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened before the player starts, and non-blocking: a blocking open would wait here for a
  // writer, and the writer needs a reader to be present.
  int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  // 480000 bytes, well beyond the 64 KiB a Linux pipe holds by default, so the player cannot
  // finish unread.
  std::string samples = Ramp(8000 * 2 * 30);  // thirty seconds
  auto player = std::make_unique<SoundPlayer>(Output());
  player->PlayFile(Write("long.wav", Wav({}, samples)));
  // Wait (bounded) until the pipe fills: the player's thread is then held
  // by the output, as by a card that is still playing.
  int pending = 0;
  const int capacity = fcntl(fd, F_GETPIPE_SZ);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Half the capacity is enough evidence, as a writer can be held before the byte count reaches
  // the full figure.
  while (pending < capacity / 2 && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 10);
    // Counts the waiting bytes without taking them, so the pipe keeps filling.
    ioctl(fd, FIONREAD, &pending);
  }
  EXPECT_GE(pending, capacity / 2);
  EXPECT_TRUE(player->Playing());
  // The stop is asked for before anything more is read: the stopper's
  // thread sleeps in its join only once it has asked. Reading earlier would
  // let as much through as the scheduler allows before the stop.
  std::atomic<pid_t> stopper_tid{0};
  std::thread stopper([&] {
    // Published before Stop is called; zero means the thread has not got this far.
    stopper_tid = static_cast<pid_t>(syscall(SYS_gettid));
    player->Stop();
  });
  auto asleep = [&] {
    const pid_t tid = stopper_tid;
    if (tid == 0) return false;
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The line reads "pid (name) state ...". The name may itself contain spaces or parentheses, so
    // the search is for the last one, and the state letter stands two characters after it. S is an
    // interruptible sleep.
    const size_t close_paren = line.rfind(')');
    return close_paren != std::string::npos && close_paren + 2 < line.size() && line[close_paren + 2] == 'S';
  };
  deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!asleep() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  std::string got;
  std::thread reader([&] {
    // Clears O_NONBLOCK, so read waits for data and returns 0 once the writing end is closed.
    fcntl(fd, F_SETFL, 0);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  });
  // The reader must already be running here, because the player's blocked write has to get through
  // before its thread can see the flag. The player is freed only after the stopper has finished
  // with it, and the descriptor is closed after the reader's last use.
  stopper.join();
  player.reset();
  reader.join();
  close(fd);
  // A quarter is 120000 bytes: room for a full default pipe and the pieces under way, yet far
  // below the whole sound.
  EXPECT_LT(got.size(), samples.size() / 4);
  // What did get through must be an unbroken beginning of the sound.
  EXPECT_EQ(got, samples.substr(0, got.size()));
}

}  // namespace
}  // namespace io
