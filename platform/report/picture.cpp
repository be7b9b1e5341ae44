#include "platform/report/picture.h"

#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/exceptions.h"

namespace report {

namespace {

// Above this a blob is taken as damaged rather than a picture to allocate.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

void CheckDimensions(int64_t width, int64_t height, const char* format) {
  if (width <= 0 || height <= 0 || width * height > kMaxPixels)
    throw rtl::Exception(std::string("Invalid ") + format + " picture size");
}

uint32_t Opaque(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

uint32_t Premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto mul = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
  return (uint32_t{a} << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

// ---- PNG, through cairo's reader -------------------------------------------

struct PngStream {
  std::string_view bytes;
  size_t offset = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* stream = static_cast<PngStream*>(closure);
  if (stream->bytes.size() - stream->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, stream->bytes.data() + stream->offset, length);
  stream->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<const Picture> DecodePng(std::string_view bytes) {
  PngStream stream{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &stream);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    throw rtl::Exception("Invalid PNG picture");
  }
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  cairo_format_t format = cairo_image_surface_get_format(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      uint32_t p = row[x];
      pixels[static_cast<size_t>(y) * width + x] = format == CAIRO_FORMAT_RGB24 ? (p | 0xFF000000u) : p;
    }
  }
  cairo_surface_destroy(surface);
  return std::make_shared<Picture>(width, height, std::move(pixels));
}

// ---- BMP ---------------------------------------------------------------------

uint32_t Le16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t Le32(std::string_view b, size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}

// Extracts the channel under `mask` as 0..255.
uint8_t MaskedChannel(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t max = mask >> shift;
  uint32_t v = (value & mask) >> shift;
  return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

std::shared_ptr<const Picture> DecodeBmp(std::string_view b) {
  auto fail = [](const char* what) -> std::shared_ptr<const Picture> {
    throw rtl::Exception(std::string("Invalid BMP picture: ") + what);
  };
  if (b.size() < 26) return fail("truncated header");
  size_t pixel_offset = Le32(b, 10);
  size_t header_size = Le32(b, 14);
  if (header_size < 12 || 14 + header_size > b.size()) return fail("truncated header");
  int64_t width, height;
  uint32_t bpp, compression = 0, colors_used = 0;
  size_t palette_entry = 4;
  if (header_size == 12) {  // OS/2 core header
    width = Le16(b, 18);
    height = static_cast<int16_t>(Le16(b, 20));
    bpp = Le16(b, 24);
    palette_entry = 3;
  } else {
    if (header_size < 40) return fail("truncated header");
    width = static_cast<int32_t>(Le32(b, 18));
    height = static_cast<int32_t>(Le32(b, 22));
    bpp = Le16(b, 28);
    compression = Le32(b, 30);
    colors_used = Le32(b, 46);
  }
  bool top_down = height < 0;
  if (top_down) height = -height;
  CheckDimensions(width, height, "BMP");

  uint32_t masks[4] = {0, 0, 0, 0};  // r, g, b, a
  if (compression == 3 || compression == 6) {  // BI_BITFIELDS, BI_ALPHABITFIELDS
    // Right after a 40-byte header, or inside a longer one at the same place.
    size_t count = (compression == 6 || header_size >= 56) ? 4 : 3;
    if (14 + 40 + 4 * count > b.size()) return fail("truncated masks");
    for (size_t i = 0; i < count; ++i) masks[i] = Le32(b, 14 + 40 + 4 * i);
    if (bpp != 16 && bpp != 32) return fail("bit fields need 16 or 32 bits");
  } else if (compression != 0) {
    return fail("compressed bitmaps are not supported");
  } else if (bpp == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bpp == 32) {
    masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return fail("unsupported bit depth");

  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    size_t count = colors_used ? colors_used : (size_t{1} << bpp);
    if (count > 256) return fail("palette too large");
    size_t at = 14 + header_size;
    if (at + count * palette_entry > b.size()) return fail("truncated palette");
    for (size_t i = 0; i < count; ++i) {
      size_t e = at + i * palette_entry;
      palette.push_back(Opaque(static_cast<uint8_t>(b[e + 2]), static_cast<uint8_t>(b[e + 1]),
                               static_cast<uint8_t>(b[e])));
    }
  }

  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  if (pixel_offset > b.size() || stride * static_cast<size_t>(height) > b.size() - pixel_offset)
    return fail("truncated pixels");

  // Straight (not premultiplied) colour first: whether alpha counts is known
  // only at the end.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  bool any_alpha = false;
  for (int64_t row = 0; row < height; ++row) {
    const auto* src = reinterpret_cast<const uint8_t*>(b.data() + pixel_offset + stride * row);
    int64_t y = top_down ? row : height - 1 - row;
    uint32_t* dst = pixels.data() + y * width;
    for (int64_t x = 0; x < width; ++x) {
      if (bpp <= 8) {
        size_t bit = static_cast<size_t>(x) * bpp;
        uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        dst[x] = index < palette.size() ? palette[index] : 0xFF000000u;
      } else if (bpp == 24) {
        const uint8_t* p = src + x * 3;
        dst[x] = Opaque(p[2], p[1], p[0]);
      } else {
        uint32_t v = bpp == 16 ? (src[x * 2] | (src[x * 2 + 1] << 8))
                               : (src[x * 4] | (src[x * 4 + 1] << 8) | (src[x * 4 + 2] << 16) |
                                  (uint32_t{src[x * 4 + 3]} << 24));
        uint8_t a = masks[3] ? MaskedChannel(v, masks[3]) : 255;
        if (masks[3] && a) any_alpha = true;
        dst[x] = (uint32_t{a} << 24) | (uint32_t{MaskedChannel(v, masks[0])} << 16) |
                 (uint32_t{MaskedChannel(v, masks[1])} << 8) | MaskedChannel(v, masks[2]);
      }
    }
  }
  if (masks[3]) {
    // An alpha channel of all zeros is a writer that never filled it.
    for (uint32_t& p : pixels)
      p = any_alpha ? Premultiplied(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                    static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24))
                    : (p | 0xFF000000u);
  }
  return std::make_shared<Picture>(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

// ---- JPEG, through libjpeg -----------------------------------------------------

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, err->message);
  std::longjmp(err->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}

struct JpegJob {
  std::string_view bytes;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> row;
  std::string error;
};

// Kept free of C++ locals: libjpeg reports errors by longjmp back here.
bool RunJpeg(JpegJob* job) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.emit_message = JpegSilence;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    job->error = err.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(job->bytes.data()), job->bytes.size());
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  const int64_t width = info.output_width, height = info.output_height;
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) {
    jpeg_destroy_decompress(&info);
    job->error = "picture size";
    return false;
  }
  job->width = static_cast<int>(width);
  job->height = static_cast<int>(height);
  job->pixels.resize(static_cast<size_t>(width) * height);
  job->row.resize(static_cast<size_t>(width) * info.output_components);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {job->row.data()};
    const int64_t y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    uint32_t* dst = job->pixels.data() + y * width;
    for (int64_t x = 0; x < width; ++x) {
      const uint8_t* p = job->row.data() + x * info.output_components;
      if (cmyk) {
        // Adobe writes CMYK inverted, which is what libjpeg hands back.
        dst[x] = Opaque(static_cast<uint8_t>(p[0] * p[3] / 255), static_cast<uint8_t>(p[1] * p[3] / 255),
                        static_cast<uint8_t>(p[2] * p[3] / 255));
      } else {
        dst[x] = Opaque(p[0], p[1], p[2]);
      }
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::shared_ptr<const Picture> DecodeJpeg(std::string_view bytes) {
  JpegJob job;
  job.bytes = bytes;
  if (!RunJpeg(&job)) throw rtl::Exception("Invalid JPEG picture: " + job.error);
  return std::make_shared<Picture>(job.width, job.height, std::move(job.pixels));
}

}  // namespace

Picture::Picture(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  if (width < 0 || height < 0 || pixels_.size() != static_cast<size_t>(width) * height)
    throw rtl::Exception("Picture size does not match its pixels");
}

std::shared_ptr<const Picture> Picture::FromBytes(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == "\x89PNG\r\n\x1a\n") return DecodePng(bytes);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "BM") return DecodeBmp(bytes);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF") return DecodeJpeg(bytes);
  throw rtl::Exception("Unsupported picture format");
}

std::shared_ptr<const Picture> Picture::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rtl::Exception("Cannot open picture file " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FromBytes(bytes);
}

}  // namespace report
