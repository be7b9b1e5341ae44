// A decoded raster picture: logos from database blobs and pictures carried
// by layouts. Decoding accepts PNG, Windows bitmaps (BMP) and JPEG, told
// apart by their first bytes; blobs come from the database, so every size
// field is checked against the bytes there are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class Picture {
 public:
  // Throws rtl::Exception "Unsupported picture format" for anything else,
  // or a message naming the format for a damaged or unsupported variant.
  static std::shared_ptr<const Picture> FromBytes(std::string_view bytes);
  static std::shared_ptr<const Picture> FromFile(const std::string& path);
  // Pixels as 0xAARRGGBB words with premultiplied alpha, rows top down.
  Picture(int width, int height, std::vector<uint32_t> pixels);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

}  // namespace report
