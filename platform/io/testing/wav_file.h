// WAV files made by tests, and sample bytes to fill them with.
#pragma once

#include <cstdint>
#include <string>

namespace io::testing {

inline std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

struct WavSpec {
  int channels = 1;
  int rate = 8000;
  int bits = 16;
  int tag = 1;
  bool extensible = false;
  bool list_chunk = false;  // an odd-sized chunk before the samples
};

// The bytes of a WAV file: the format of `w` and `samples` as its data.
inline std::string Wav(const WavSpec& w, const std::string& samples) {
  std::string fmt = Le(w.extensible ? 0xFFFE : static_cast<uint32_t>(w.tag), 2) + Le(w.channels, 2) + Le(w.rate, 4) +
                    Le(w.rate * w.channels * w.bits / 8, 4) + Le(w.channels * w.bits / 8, 2) + Le(w.bits, 2);
  if (w.extensible) fmt += Le(22, 2) + Le(w.bits, 2) + Le(0, 4) + Le(w.tag, 2) + std::string(14, '\x10');
  std::string body = "WAVE" + std::string("fmt ") + Le(fmt.size(), 4) + fmt;
  if (w.list_chunk) body += "LIST" + Le(3, 4) + "abc" + std::string(1, '\0');
  body += "data" + Le(samples.size(), 4) + samples;
  return "RIFF" + Le(body.size(), 4) + body;
}

// n bytes of a pattern that no silence or shifted copy matches.
inline std::string Ramp(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>(i * 7 % 251);
  return s;
}

}  // namespace io::testing
