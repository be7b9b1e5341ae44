/*
 * Reads integer PCM WAV files into memory, makes a beep tone, and plays either on an ALSA output.
 * A sound gets a thread of its own, and Play joins the previous one first, so a player's sounds do
 * not overlap. Stop raises an atomic flag that the playing loop checks between pieces and again
 * while the device plays out its buffer. Output errors stay on the playing thread's side: they are
 * stored as text under the mutex, where LastError picks them up.
 */
#include "platform/io/sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/exceptions.h"

namespace io {
namespace {

// Bytes pass through unsigned char because a plain char may be signed and would spread its sign
// over the upper bits. The bytes 44 AC 00 00 give 0xAC44, or 44100. The caller makes sure four
// bytes are there.
uint32_t Le32(const std::string& s, size_t at) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}
uint16_t Le16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// ALSA writes its complaints to stderr unless told otherwise; the player
// keeps them as its LastError instead.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_format_t Format(int bits) {
  switch (bits) {
    case 8:
      return SND_PCM_FORMAT_U8;
    case 16:
      return SND_PCM_FORMAT_S16_LE;
    case 24:
      // Three packed bytes per sample, as the frame size of bits / 8 expects; S24_LE would take
      // four.
      return SND_PCM_FORMAT_S24_3LE;
    default:
      return SND_PCM_FORMAT_S32_LE;
  }
}

}  // namespace

WavSound ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rtl::Exception("Cannot read the sound file " + path);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto fail = [&](const std::string& why) { return rtl::Exception("The sound file " + path + " " + why); };
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) throw fail("is not a WAV file");
  WavSound w;
  bool have_format = false;
  for (size_t at = 12; at + 8 <= s.size();) {
    std::string id = s.substr(at, 4);
    size_t size = Le32(s, at + 4);
    size_t body = at + 8;
    // A declared size that runs past the end of the file is cut to what is there. The loop
    // condition keeps body within the string, so the subtraction cannot wrap.
    size_t avail = std::min(size, s.size() - body);
    if (id == "fmt ") {
      // Sixteen bytes reach through the bits-per-sample field at offset 14.
      if (avail < 16) throw fail("has a short format chunk");
      uint16_t tag = Le16(s, body);
      if (tag == 0xFFFE && avail >= 26) tag = Le16(s, body + 24);  // extensible: the sub-format's tag
      if (tag != 1) throw fail("is not integer PCM (format " + std::to_string(tag) + ")");
      w.channels = Le16(s, body + 2);
      // A value too large for int turns negative here and is refused by the lower bound below.
      w.rate = static_cast<int>(Le32(s, body + 4));
      w.bits = Le16(s, body + 14);
      if (w.channels < 1 || w.channels > 8 || w.rate < 1000 || w.rate > 384000 ||
          (w.bits != 8 && w.bits != 16 && w.bits != 24 && w.bits != 32))
        throw fail("has a format this player does not take");
      have_format = true;
    } else if (id == "data") {
      if (!have_format) throw fail("has its samples before their format");
      size_t frame = static_cast<size_t>(w.channels) * static_cast<size_t>(w.bits / 8);
      // For 24-bit stereo a frame is 6 bytes, so 605 bytes keep 605 - 5 = 600.
      w.samples = s.substr(body, avail - avail % frame);  // a torn last frame is dropped
      return w;
    }
    // Steps by the declared size, so a chunk that claims more than the file holds ends the loop.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  throw fail("has no samples");
}

WavSound BeepTone() {
  // Made once: a station beeps on every box it reads.
  static const WavSound tone = [] {
    WavSound w;
    w.channels = 1;
    w.rate = 22050;
    w.bits = 16;
    // 22050 * 150 / 1000 truncates to 3307 frames, which is 6614 bytes.
    const int frames = w.rate * 150 / 1000;
    w.samples.resize(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
      // 880 Hz at a third of full scale, faded in and out over 5 ms.
      double fade = std::min({1.0, i / 110.0, (frames - i) / 110.0});
      // The fade is 0 at the first frame, 1 from frame 110 on and 1/110 at the last, so the tone
      // starts and ends without a click.
      auto v = static_cast<int16_t>(std::lround(10000.0 * fade * std::sin(2 * M_PI * 880.0 * i / w.rate)));
      w.samples[2 * static_cast<size_t>(i)] = static_cast<char>(v & 0xFF);
      w.samples[2 * static_cast<size_t>(i) + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
    return w;
  }();
  return tone;
}

SoundPlayer::SoundPlayer(std::string device) : device_(std::move(device)) {}

SoundPlayer::~SoundPlayer() { Stop(); }

// The order matters. Stop joins the old thread, since assigning over a joinable std::thread ends
// the program, and stop_ is cleared only afterwards, or the old thread could miss it. playing_ is
// set before the thread starts, so Playing is true as soon as Play returns.
void SoundPlayer::Play(WavSound sound) {
  Stop();
  stop_ = false;
  playing_ = true;
  thread_ = std::thread([this, sound = std::move(sound)] {
    Run(sound);
    playing_ = false;
  });
}

void SoundPlayer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SoundPlayer::Wait() {
  if (thread_.joinable()) thread_.join();
}

bool SoundPlayer::Playing() const { return playing_; }

std::string SoundPlayer::LastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return last_error_;
}

void SoundPlayer::Run(const WavSound& sound) {
  auto error = [this](const std::string& what, int rc) {
    std::lock_guard<std::mutex> lock(mutex_);
    last_error_ = "Sound output " + device_ + ": " + what + ": " + snd_strerror(rc);
  };
  // The handler is set for the whole process, not for this output alone.
  snd_lib_error_set_handler(&Quiet);
  snd_pcm_t* pcm = nullptr;
  int rc = snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (rc < 0) return error("cannot open", rc);
  rc = snd_pcm_set_params(pcm, Format(sound.bits), SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(sound.channels),
                          static_cast<unsigned>(sound.rate), 1, 100000);
  if (rc < 0) {
    error("cannot take the sound's format", rc);
    snd_pcm_close(pcm);
    return;
  }
  const size_t frame = static_cast<size_t>(sound.channels) * static_cast<size_t>(sound.bits / 8);
  const snd_pcm_uframes_t total = sound.samples.size() / frame;
  // Small pieces, so that Stop is heard within a twentieth of a second.
  const snd_pcm_uframes_t piece = std::max<snd_pcm_uframes_t>(1, static_cast<snd_pcm_uframes_t>(sound.rate) / 20);
  snd_pcm_uframes_t done = 0;
  while (done < total && !stop_) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, sound.samples.data() + done * frame, std::min(piece, total - done));
    // A successful recovery, from an underrun for instance, returns 0, so done stays put and the
    // same piece is written again.
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) {
      error("cannot play", static_cast<int>(n));
      break;
    }
    done += static_cast<snd_pcm_uframes_t>(n);
  }
  if (stop_) {
    // Drop discards what the device still holds; drain would play it to the end.
    snd_pcm_drop(pcm);
  } else {
    // Wait for the device to play out what it holds, still heeding Stop.
    snd_pcm_sframes_t delay = 0;
    while (!stop_ && snd_pcm_delay(pcm, &delay) == 0 && delay > 0) {
      // The delay is in frames: 4410 at 44100 Hz is 100 ms, cut to 20 so that Stop is noticed
      // soon. The lower bound of 1 keeps a tiny rest from spinning.
      long ms = std::clamp<long>(static_cast<long>(delay) * 1000 / sound.rate, 1, 20);
      timespec ts{0, ms * 1'000'000};
      nanosleep(&ts, nullptr);
    }
    if (stop_)
      snd_pcm_drop(pcm);
    else
      snd_pcm_drain(pcm);
  }
  snd_pcm_close(pcm);
}

}  // namespace io
