// The fuzzer's bytes as settings first, then the reader's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data)), size_(size) {}
  // The next byte of the settings, 0 once the input is used up.
  uint8_t Byte() { return at_ < size_ ? static_cast<uint8_t>(data_[at_++]) : 0; }
  // Up to n bytes.
  std::string_view Take(size_t n) {
    if (n > size_ - at_) n = size_ - at_;
    std::string_view s(data_ + at_, n);
    at_ += n;
    return s;
  }
  // Four bytes, low first, as a signed number.
  int32_t Int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  std::string_view Rest() { return Take(size_ - at_); }
  bool Empty() const { return at_ == size_; }

 private:
  const char* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace fuzz
