#include "platform/report/picture.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>

#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/rtl/exceptions.h"

namespace report {
namespace {

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

struct BmpSpec {
  int width = 2;
  int height = 2;  // negative: top down
  int bpp = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> palette = {};  // 0x00RRGGBB
  std::vector<uint32_t> masks = {};    // r, g, b[, a] for bit fields
  bool core_header = false;
};

// Pixels are given top row first as 0xAARRGGBB (or palette indexes).
std::string MakeBmp(const BmpSpec& spec, const std::vector<uint32_t>& pixels) {
  const int w = spec.width, h = spec.height < 0 ? -spec.height : spec.height;
  const size_t stride = ((static_cast<size_t>(w) * spec.bpp + 31) / 32) * 4;
  std::string dib;
  if (spec.core_header) {
    Put32(dib, 12);
    Put16(dib, w);
    Put16(dib, spec.height);
    Put16(dib, 1);
    Put16(dib, spec.bpp);
  } else {
    Put32(dib, 40);
    Put32(dib, w);
    Put32(dib, static_cast<uint32_t>(spec.height));
    Put16(dib, 1);
    Put16(dib, spec.bpp);
    Put32(dib, spec.compression);
    Put32(dib, static_cast<uint32_t>(stride * h));
    Put32(dib, 3780);
    Put32(dib, 3780);
    Put32(dib, static_cast<uint32_t>(spec.palette.size()));
    Put32(dib, 0);
    for (uint32_t m : spec.masks) Put32(dib, m);
  }
  for (uint32_t c : spec.palette) {
    dib += static_cast<char>(c & 0xFF);
    dib += static_cast<char>((c >> 8) & 0xFF);
    dib += static_cast<char>((c >> 16) & 0xFF);
    if (!spec.core_header) dib += '\0';
  }
  std::string rows;
  for (int r = 0; r < h; ++r) {
    int y = spec.height < 0 ? r : h - 1 - r;  // stored bottom up unless top down
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x) {
      uint32_t p = pixels[static_cast<size_t>(y) * w + x];
      if (spec.bpp <= 8) {
        size_t bit = static_cast<size_t>(x) * spec.bpp;
        row[bit / 8] = static_cast<char>(row[bit / 8] | (p << (8 - spec.bpp - bit % 8)));
      } else if (spec.bpp == 24) {
        row[x * 3] = static_cast<char>(p & 0xFF);
        row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
        row[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
      } else if (spec.bpp == 16) {
        row[x * 2] = static_cast<char>(p & 0xFF);
        row[x * 2 + 1] = static_cast<char>((p >> 8) & 0xFF);
      } else {
        for (int i = 0; i < 4; ++i) row[x * 4 + i] = static_cast<char>((p >> (8 * i)) & 0xFF);
      }
    }
    rows += row;
  }
  std::string file = "BM";
  Put32(file, static_cast<uint32_t>(14 + dib.size() + rows.size()));
  Put32(file, 0);
  Put32(file, static_cast<uint32_t>(14 + dib.size()));
  return file + dib + rows;
}

const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhitePx = 0xFFFFFFFF,
               kBlackPx = 0xFF000000;

TEST(PictureBmp, DecodesTheDepthsAndLayoutsLogosAreStoredIn) {
  struct Row {
    const char* name;
    BmpSpec spec;
    std::vector<uint32_t> stored;
    std::vector<uint32_t> expected;
  };
  const std::vector<uint32_t> rgbw = {kRed, kGreen, kBlue, kWhitePx};
  const Row table[] = {
      {"24-bit bottom up", {}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, rgbw},
      {"24-bit top down", {.height = -2}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, rgbw},
      {"OS/2 core header", {.core_header = true}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, rgbw},
      {"1-bit palette, odd width",
       {.width = 3, .bpp = 1, .palette = {0x000000, 0xFFFFFF}},
       {1, 0, 1, 0, 1, 0},
       {kWhitePx, kBlackPx, kWhitePx, kBlackPx, kWhitePx, kBlackPx}},
      {"4-bit palette", {.bpp = 4, .palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}}, {0, 1, 2, 3}, rgbw},
      {"8-bit top down", {.height = -2, .bpp = 8, .palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}}, {0, 1, 2, 3},
       rgbw},
      {"16-bit 555", {.bpp = 16}, {0x7C00, 0x03E0, 0x001F, 0x7FFF}, rgbw},
      {"32-bit without alpha", {.bpp = 32}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}, rgbw},
      {"32-bit bit fields, alpha never filled",
       {.bpp = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}},
       {0xFF0000, 0xFF00, 0xFF, 0xFFFFFF},
       rgbw},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    auto pic = Picture::FromBytes(MakeBmp(row.spec, row.stored));
    ASSERT_EQ(pic->Width(), row.spec.width);
    ASSERT_EQ(pic->Height(), 2);
    EXPECT_EQ(pic->Pixels(), row.expected);
  }
}

TEST(PictureBmp, AlphaBitFieldsArePremultiplied) {
  BmpSpec spec{.width = 1, .height = 1, .bpp = 32, .compression = 6, .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
  auto pic = Picture::FromBytes(MakeBmp(spec, {0x80FF0000}));
  EXPECT_EQ(pic->Pixel(0, 0), 0x80800000u);
}

TEST(PictureBmp, DamagedOrUnsupportedBitmapsAreRefused) {
  std::string good = MakeBmp({}, {0, 0, 0, 0});
  struct Row {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string huge = good;
  huge[18] = huge[19] = huge[20] = static_cast<char>(0xFF);  // width 16 million
  huge[22] = huge[23] = static_cast<char>(0x7F);
  std::string rle = MakeBmp({.bpp = 8, .compression = 1, .palette = {0}}, {0, 0, 0, 0});
  std::string depth = good;
  depth[28] = 2;
  const Row table[] = {
      {"short header", good.substr(0, 20), "Invalid BMP picture: truncated header"},
      {"missing pixels", good.substr(0, good.size() - 4), "Invalid BMP picture: truncated pixels"},
      {"huge size", huge, "Invalid BMP picture size"},
      {"run-length compressed", rle, "Invalid BMP picture: compressed bitmaps are not supported"},
      {"2 bits a pixel", depth, "Invalid BMP picture: unsupported bit depth"},
      {"not a picture", "hello world", "Unsupported picture format"},
      {"empty", "", "Unsupported picture format"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    try {
      Picture::FromBytes(row.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), row.message);
    }
  }
}

TEST(PicturePng, ReadsWhatCairoWrites) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0, 0, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  auto pic = Picture::FromBytes(png);
  EXPECT_EQ(pic->Width(), 3);
  EXPECT_EQ(pic->Height(), 2);
  EXPECT_EQ(pic->Pixel(2, 1), kBlue);
  EXPECT_THROW(Picture::FromBytes(png.substr(0, png.size() / 2)), rtl::Exception);
}

std::string MakeJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  free(out);
  return bytes;
}

TEST(PictureJpeg, DecodesColourAndRefusesATruncatedFile) {
  std::string jpeg = MakeJpeg(16, 8, 200, 30, 40);
  auto pic = Picture::FromBytes(jpeg);
  ASSERT_EQ(pic->Width(), 16);
  ASSERT_EQ(pic->Height(), 8);
  uint32_t p = pic->Pixel(5, 5);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 6);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 30, 6);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 40, 6);
  EXPECT_EQ(p >> 24, 0xFFu);
  std::string header_only = jpeg.substr(0, 20);
  EXPECT_THROW(Picture::FromBytes(header_only), rtl::Exception);
}

// A logo from a blob, drawn by the page device where its box is.
TEST(PictureInReport, ALogoFromABlobIsDrawnStretchedOrProportional) {
  std::string red_bmp = MakeBmp({.width = 4, .height = 1}, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
  struct Row {
    PictureFit fit;
    uint32_t at_middle, at_top;
  };
  for (Row row : {Row{PictureFit::Stretch, kRed, kRed}, Row{PictureFit::Proportional, kRed, kWhitePx}}) {
    SCOPED_TRACE(static_cast<int>(row.fit));
    Report report;
    report.page.margins = {0, 0, 0, 0};
    Image& logo = report.Title().Add<Image>();
    logo.left = 0, logo.top = 0, logo.width = 40, logo.height = 40;
    logo.fit = row.fit;
    logo.LoadFromBytes(red_bmp);
    Document doc = report.Prepare();
    PageImage image = RenderPage(doc, 0, 1.0);
    const int side = static_cast<int>(40 * 96 / 25.4);
    EXPECT_EQ(image.Pixel(side / 2, side / 2), row.at_middle);
    EXPECT_EQ(image.Pixel(side / 2, 3), row.at_top);
    EXPECT_EQ(image.Pixel(side + 10, side / 2), kWhitePx);
  }
}

TEST(PictureInReport, ABadBlobKeepsTheOldPicture) {
  Image logo;
  logo.LoadFromBytes(MakeBmp({}, {0, 0, 0, 0}));
  auto before = logo.picture;
  EXPECT_THROW(logo.LoadFromBytes("not a picture"), rtl::Exception);
  EXPECT_EQ(logo.picture, before);
  logo.Clear();
  EXPECT_EQ(logo.picture, nullptr);
}

}  // namespace
}  // namespace report
