/*
 * Draws each picture, decodes its PNG bytes with cairo and checks the resulting pixels.
 * Decodifica() feeds the bytes to cairo through Le() and copies the surface into an Imagem, whose
 * At() gives plain colour values to the tests. One test runs over the table in Figuras() for what
 * the pictures have in common; the others probe chosen pixels, whose coordinates follow from the
 * shapes drawn, so moving a shape can mean moving a probe.
 */
#include "forms/base/Figuras.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace {

// The read position in a PNG held in memory, passed back to Le() on each call. The string is not
// owned and must outlive the decoding.
struct Leitura {
  const std::string* png;
  size_t lido = 0;
};

cairo_status_t Le(void* origem, unsigned char* dados, unsigned int tamanho) {
  auto* l = static_cast<Leitura*>(origem);
  // A request for more bytes than are left is an error, not a short copy, so a truncated PNG fails
  // to decode. `lido` never passes the size, so the unsigned subtraction cannot wrap.
  if (l->png->size() - l->lido < tamanho) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(dados, l->png->data() + l->lido, tamanho);
  l->lido += tamanho;
  return CAIRO_STATUS_SUCCESS;
}

// A decoded picture: its size and its pixels, unpremultiplied.
struct Imagem {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;  // ARGB
  struct Pixel {
    int a, r, g, b;
  };
  // The coordinates are not checked, so callers first assert the picture's size.
  Pixel At(int x, int y) const {
    const uint32_t p = pixels[static_cast<size_t>(y * w + x)];
    const int a = static_cast<int>(p >> 24);
    // Cairo stores colours multiplied by alpha, and dividing undoes that: a stored 64 at alpha 128
    // gives 64 * 255 / 128 = 127. Alpha 0 carries no colour and would divide by zero, so it gives
    // 0.
    auto canal = [&](int shift) { return a == 0 ? 0 : static_cast<int>((p >> shift) & 0xFF) * 255 / a; };
    return {a, canal(16), canal(8), canal(0)};
  }
  // Counts pixels more than half opaque, which leaves out the faint fringe of antialiased edges.
  int Opacos() const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y).a > 128;
    return n;
  }
};

// Decodes `png` the way the windows' pictures are read; fails the test when
// it is no PNG.
Imagem Decodifica(const std::string& png) {
  Leitura l{&png};
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s(
      cairo_image_surface_create_from_png_stream(Le, &l), cairo_surface_destroy);
  Imagem i;
  EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS);
  // EXPECT_EQ does not leave the function, so a failed decoding returns here with an empty 0 x 0
  // picture.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return i;
  cairo_surface_flush(s.get());
  i.w = cairo_image_surface_get_width(s.get());
  i.h = cairo_image_surface_get_height(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  const unsigned char* dados = cairo_image_surface_get_data(s.get());
  for (int y = 0; y < i.h; ++y)
    for (int x = 0; x < i.w; ++x) {
      uint32_t p = 0;
      // Rows lie `stride` bytes apart, which may be more than w * 4. Cairo keeps a pixel as a
      // 32-bit word in native byte order, so copying it whole gives ARGB on any machine.
      std::memcpy(&p, dados + y * stride + x * 4, 4);
      // RGB24 leaves the top byte unused; filling it makes these pixels read as opaque.
      if (cairo_image_surface_get_format(s.get()) == CAIRO_FORMAT_RGB24) p |= 0xFF000000u;
      i.pixels.push_back(p);
    }
  return i;
}

// Perceived lightness, 0..255.
int Claridade(Imagem::Pixel p) { return (p.r * 299 + p.g * 587 + p.b * 114) / 1000; }

struct Figura {
  const char* nome;
  std::function<std::string()> desenha;
  int w, h;
};

const std::vector<Figura>& Figuras() {
  // Each row must state the size its function draws. The icon's 32 is written out, so changing
  // kTamanhoIconeErro alone fails the test. The background takes its size as arguments, hence the
  // lambda.
  static const std::vector<Figura> figuras = {
      {"primeira página", FiguraPrimeiraPagina, kTamanhoSeta, kTamanhoSeta},
      {"página anterior", FiguraPaginaAnterior, kTamanhoSeta, kTamanhoSeta},
      {"próxima página", FiguraProximaPagina, kTamanhoSeta, kTamanhoSeta},
      {"última página", FiguraUltimaPagina, kTamanhoSeta, kTamanhoSeta},
      {"sair", FiguraSair, kTamanhoBotao, kTamanhoBotao},
      {"imprime", FiguraImprime, kTamanhoBotao, kTamanhoBotao},
      {"salvar", FiguraSalvar, kTamanhoBotao, kTamanhoBotao},
      {"ícone de erro", FiguraIconeErro, 32, 32},
      {"fundo de erro", [] { return FiguraFundoErro(420, 220); }, 420, 220},
  };
  return figuras;
}

TEST(FigurasTest, EachIsAPngOfItsSizeWithSomethingDrawnAndAllDiffer) {
  std::set<std::string> vistas;
  for (const Figura& f : Figuras()) {
    SCOPED_TRACE(f.nome);
    const std::string png = f.desenha();
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const Imagem i = Decodifica(png);
    EXPECT_EQ(i.w, f.w);
    EXPECT_EQ(i.h, f.h);
    EXPECT_GT(i.Opacos(), 0);
    EXPECT_EQ(f.desenha(), png) << "drawn the same every time";
    // The set holds whole PNG files; insert() reports false when the same bytes are already there.
    EXPECT_TRUE(vistas.insert(png).second) << "the same picture as another";
  }
}

TEST(FigurasTest, PageArrowsPointTheirWayAndPairAsMirrorImages) {
  const Imagem primeira = Decodifica(FiguraPrimeiraPagina());
  const Imagem anterior = Decodifica(FiguraPaginaAnterior());
  const Imagem proxima = Decodifica(FiguraProximaPagina());
  const Imagem ultima = Decodifica(FiguraUltimaPagina());
  ASSERT_EQ(anterior.w, kTamanhoSeta);
  struct Par {
    const char* nome;
    const Imagem& esquerda;
    const Imagem& direita;
  };
  for (const Par& p : {Par{"anterior/próxima", anterior, proxima}, Par{"primeira/última", primeira, ultima}}) {
    SCOPED_TRACE(p.nome);
    // Column x on the left is compared with 15 - x on the right, so 3 pairs with 12.
    for (int y = 0; y < kTamanhoSeta; ++y)
      for (int x = 0; x < kTamanhoSeta; ++x)
        // Antialiasing of the slanted edges samples a mirrored pixel a little differently.
        ASSERT_NEAR(p.esquerda.At(x, y).a, p.direita.At(kTamanhoSeta - 1 - x, y).a, 32) << x << "," << y;
  }
  // A left arrow is a point on the left and its full height on the right:
  // at the middle row it is drawn further left than at the top row.
  auto primeiroOpaco = [](const Imagem& i, int y) {
    for (int x = 0; x < i.w; ++x)
      if (i.At(x, y).a > 128) return x;
    // A row without an opaque pixel counts as starting past the right edge.
    return i.w;
  };
  // The triangle has its point at (4, 8) and its upright side at x = 11, so row 8 turns opaque
  // near column 5 and row 4 only near column 9.
  EXPECT_LT(primeiroOpaco(anterior, 8), primeiroOpaco(anterior, 4));
  // The first page's bar stands clear of the triangle's point.
  EXPECT_GT(primeira.At(3, 4).a, 200);
  // The bar fills columns 3 and 4; in row 4 the triangle starts only near column 10.
  EXPECT_EQ(primeira.At(6, 4).a, 0);
  // Dark, to read on a light button.
  EXPECT_LT(Claridade(anterior.At(10, 8)), 80);
}

TEST(FigurasTest, TheErrorIconIsARedSignWithAWhiteCrossAndTransparentCorners) {
  const Imagem i = Decodifica(FiguraIconeErro());
  ASSERT_EQ(i.w, 32);
  const Imagem::Pixel centro = i.At(16, 16);
  EXPECT_GT(Claridade(centro), 230) << "the cross's middle is white";
  // Row 5 is inside the disc, whose edge is at 1.5, and above the cross, whose strokes start near
  // 9.
  const Imagem::Pixel anel = i.At(16, 5);
  EXPECT_GT(anel.r, 150);
  EXPECT_LT(anel.g, 120);
  EXPECT_LT(anel.b, 120);
  EXPECT_EQ(i.At(0, 0).a, 0);
  EXPECT_EQ(i.At(31, 31).a, 0);
}

TEST(FigurasTest, TheErrorBackgroundIsLightInsideItsThinDarkerBorderAtAnySize) {
  struct Caso {
    int w, h;
  };
  for (const Caso& c : {Caso{420, 220}, Caso{300, 120}, Caso{3, 3}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const Imagem i = Decodifica(FiguraFundoErro(c.w, c.h));
    ASSERT_EQ(i.w, c.w);
    ASSERT_EQ(i.h, c.h);
    for (int y = 0; y < i.h; ++y)
      for (int x = 0; x < i.w; ++x) ASSERT_EQ(i.At(x, y).a, 255) << "opaque over the whole window";
    // The border all round; inside, light enough everywhere for navy text.
    for (auto [x, y] : {std::pair{0, 0}, {c.w - 1, c.h / 2}, {c.w / 2, c.h - 1}, {0, c.h - 1}})
      EXPECT_LT(Claridade(i.At(x, y)), 160) << "border at " << x << "," << y;
    // At 3 x 3 there is no room for these probes: c.w - 20 would be -17, outside the pixels.
    if (c.w < 10) continue;
    for (auto [x, y] : {std::pair{10, 10}, {c.w / 2, c.h / 2}, {c.w - 20, c.h - 20}, {5, c.h - 6}})
      EXPECT_GT(Claridade(i.At(x, y)), 215) << "inside at " << x << "," << y;
  }
  // A zero, a single side that is too short and negative sizes are all refused before anything is
  // drawn.
  for (const Caso& c : {Caso{0, 220}, Caso{420, 2}, Caso{-5, -5}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_THROW(FiguraFundoErro(c.w, c.h), rtl::Exception);
  }
}

}  // namespace
