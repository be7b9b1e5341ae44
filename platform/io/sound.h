// Sound on an ALSA output: WAV files and the system beep, played on a thread
// of the player's own so the user-interface thread goes on at once.
//
// The output is an ALSA device name ("default", "plughw:0", or, in tests,
// "file:FILE=/path,FORMAT=raw", which writes the samples played into a
// file). The name is a setting of the caller's.
//
// Errors: a file that cannot be read or is not an integer PCM WAV throws
// rtl::Exception from Play; errors of the output (no such device, a device
// that fails mid-way) end that sound and are kept in LastError, since
// nobody waits for a sound.
//
// Threads: a player belongs to one thread; its own playing thread touches
// only what it was given. Destroying the player stops what it plays and
// waits for the thread to end.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace io {

// The samples of a WAV file as its data chunk holds them.
struct WavSound {
  int channels = 0;
  int rate = 0;         // frames per second
  int bits = 0;         // 8 (unsigned), 16, 24 or 32 (signed, little-endian)
  std::string samples;  // interleaved frames
};

// Reads a WAV file: RIFF/WAVE with a "fmt " chunk of integer PCM (also in
// its extensible form) and a "data" chunk; other chunks are skipped.
// Throws rtl::Exception naming the file and the fault.
WavSound ReadWav(const std::string& path);

// The system beep: a short sine tone, 16-bit mono.
WavSound BeepTone();

class SoundPlayer {
 public:
  explicit SoundPlayer(std::string device = "default");
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  const std::string& Device() const { return device_; }

  // Stops what plays, then starts `sound`; returns at once.
  void Play(WavSound sound);
  void PlayFile(const std::string& path) { Play(ReadWav(path)); }
  void Beep() { Play(BeepTone()); }

  void Stop();           // what plays ends now; returns when the thread has
  void Wait();           // returns when what plays has ended by itself
  bool Playing() const;  // a sound has been started and not ended yet
  std::string LastError() const;

 private:
  void Run(const WavSound& sound);

  std::string device_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> playing_{false};
  mutable std::mutex mutex_;
  std::string last_error_;
};

}  // namespace io
