#include "forms/base/Figuras.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/rtl/exceptions.h"

namespace {

struct Cor {
  double r, g, b;
};

constexpr Cor kEscuro{0.13, 0.18, 0.29};  // the arrows: dark slate, near the windows' navy
constexpr Cor kContorno{0.22, 0.25, 0.30};
constexpr Cor kBranco{1, 1, 1};

void Pinta(cairo_t* cr, Cor c, double alfa = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alfa); }

cairo_status_t Acrescenta(void* destino, const unsigned char* dados, unsigned int tamanho) {
  static_cast<std::string*>(destino)->append(reinterpret_cast<const char*>(dados), tamanho);
  return CAIRO_STATUS_SUCCESS;
}

// Draws on a transparent picture of w x h pixels and gives its PNG bytes.
std::string Desenha(int w, int h, const std::function<void(cairo_t*)>& desenho) {
  cairo_surface_t* superficie = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(superficie);
  desenho(cr);
  cairo_status_t estado = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(superficie);
  std::string png;
  if (estado == CAIRO_STATUS_SUCCESS) estado = cairo_surface_write_to_png_stream(superficie, Acrescenta, &png);
  cairo_surface_destroy(superficie);
  if (estado != CAIRO_STATUS_SUCCESS) throw rtl::Exception(cairo_status_to_string(estado));
  return png;
}

// A closed path through the points.
void Poligono(cairo_t* cr, std::initializer_list<std::pair<double, double>> pontos) {
  bool primeiro = true;
  for (const auto& [x, y] : pontos) {
    if (primeiro)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    primeiro = false;
  }
  cairo_close_path(cr);
}

// Fills the path in one colour and outlines it, one pixel wide, in another.
void PreencheEContorna(cairo_t* cr, Cor dentro, Cor contorno) {
  Pinta(cr, dentro);
  cairo_fill_preserve(cr);
  Pinta(cr, contorno);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The page arrows point left; the right-hand ones are their mirror images.
void Espelha(cairo_t* cr) {
  cairo_translate(cr, kTamanhoSeta, 0);
  cairo_scale(cr, -1, 1);
}

// A filled triangle pointing left, its upright side on a pixel edge so
// that it stays sharp.
void TrianguloEsquerda(cairo_t* cr, double ponta, double base) {
  Poligono(cr, {{base, 3}, {base, 13}, {ponta, 8}});
  Pinta(cr, kEscuro);
  cairo_fill(cr);
}

void PrimeiraPaginaEsquerda(cairo_t* cr) {
  cairo_rectangle(cr, 3, 3, 2, 10);
  Pinta(cr, kEscuro);
  cairo_fill(cr);
  TrianguloEsquerda(cr, 6, 13);
}

void PaginaAnteriorEsquerda(cairo_t* cr) { TrianguloEsquerda(cr, 4, 11); }

void RetanguloArredondado(cairo_t* cr, double x, double y, double w, double h, double raio) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - raio, y + raio, raio, -M_PI / 2, 0);
  cairo_arc(cr, x + w - raio, y + h - raio, raio, 0, M_PI / 2);
  cairo_arc(cr, x + raio, y + h - raio, raio, M_PI / 2, M_PI);
  cairo_arc(cr, x + raio, y + raio, raio, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A sheet of paper with a thin outline; lines on the sheet from `linhas_de`.
void Folha(cairo_t* cr, double x, double y, double w, double h, double linhas_de) {
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  PreencheEContorna(cr, kBranco, kContorno);
  cairo_set_source_rgb(cr, 0.55, 0.60, 0.68);
  for (double ly = linhas_de; ly < y + h - 2; ly += 2) {
    cairo_move_to(cr, x + 3, ly + 0.5);
    cairo_line_to(cr, x + w - 3, ly + 0.5);
  }
  cairo_stroke(cr);
}

}  // namespace

std::string FiguraPrimeiraPagina() { return Desenha(kTamanhoSeta, kTamanhoSeta, PrimeiraPaginaEsquerda); }

std::string FiguraPaginaAnterior() { return Desenha(kTamanhoSeta, kTamanhoSeta, PaginaAnteriorEsquerda); }

std::string FiguraProximaPagina() {
  return Desenha(kTamanhoSeta, kTamanhoSeta, [](cairo_t* cr) {
    Espelha(cr);
    PaginaAnteriorEsquerda(cr);
  });
}

std::string FiguraUltimaPagina() {
  return Desenha(kTamanhoSeta, kTamanhoSeta, [](cairo_t* cr) {
    Espelha(cr);
    PrimeiraPaginaEsquerda(cr);
  });
}

std::string FiguraSair() {
  return Desenha(kTamanhoBotao, kTamanhoBotao, [](cairo_t* cr) {
    // The doorway, dark, in its frame.
    cairo_rectangle(cr, 3.5, 2.5, 11, 19);
    PreencheEContorna(cr, {0.30, 0.33, 0.38}, kContorno);
    // The leaf swung open towards the viewer, hinged on the left.
    Poligono(cr, {{4, 3}, {10, 5}, {10, 23}, {4, 21}});
    PreencheEContorna(cr, {0.66, 0.49, 0.33}, {0.40, 0.28, 0.18});
    cairo_arc(cr, 8.5, 13.5, 1, 0, 2 * M_PI);  // the knob
    cairo_set_source_rgb(cr, 0.95, 0.85, 0.45);
    cairo_fill(cr);
    // The arrow going out.
    Poligono(cr, {{12, 10}, {17, 10}, {17, 6}, {23, 12}, {17, 18}, {17, 14}, {12, 14}});
    PreencheEContorna(cr, {0.18, 0.56, 0.24}, {0.10, 0.36, 0.14});
  });
}

std::string FiguraImprime() {
  return Desenha(kTamanhoBotao, kTamanhoBotao, [](cairo_t* cr) {
    Folha(cr, 6, 1, 12, 9, 4);  // the paper going in
    // The body.
    RetanguloArredondado(cr, 1.5, 8.5, 21, 10, 2);
    cairo_pattern_t* corpo = cairo_pattern_create_linear(0, 8, 0, 19);
    cairo_pattern_add_color_stop_rgb(corpo, 0, 0.72, 0.76, 0.81);
    cairo_pattern_add_color_stop_rgb(corpo, 1, 0.45, 0.50, 0.57);
    cairo_set_source(cr, corpo);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(corpo);
    Pinta(cr, kContorno);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The slot, the sheet coming out, the light.
    cairo_rectangle(cr, 4, 14, 16, 2);
    Pinta(cr, kContorno);
    cairo_fill(cr);
    Folha(cr, 6, 15, 12, 8, 18);
    cairo_arc(cr, 19, 11.5, 1.2, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.30, 0.85, 0.35);
    cairo_fill(cr);
  });
}

std::string FiguraSalvar() {
  return Desenha(kTamanhoBotao, kTamanhoBotao, [](cairo_t* cr) {
    // The body, its top right corner cut.
    Poligono(cr, {{2.5, 2.5}, {18.5, 2.5}, {21.5, 5.5}, {21.5, 21.5}, {2.5, 21.5}});
    PreencheEContorna(cr, {0.20, 0.36, 0.62}, {0.10, 0.20, 0.38});
    // The metal shutter with its window, and the white label below.
    cairo_rectangle(cr, 6.5, 2.5, 10, 7);
    PreencheEContorna(cr, {0.80, 0.83, 0.87}, kContorno);
    cairo_rectangle(cr, 12, 4, 3, 4);
    Pinta(cr, {0.20, 0.36, 0.62});
    cairo_fill(cr);
    cairo_rectangle(cr, 5.5, 12.5, 13, 9);
    PreencheEContorna(cr, kBranco, kContorno);
    cairo_set_source_rgb(cr, 0.55, 0.60, 0.68);
    for (double y = 15.5; y < 20; y += 2) {
      cairo_move_to(cr, 7, y);
      cairo_line_to(cr, 17, y);
    }
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

std::string FiguraIconeErro() {
  return Desenha(kTamanhoIconeErro, kTamanhoIconeErro, [](cairo_t* cr) {
    const double c = kTamanhoIconeErro / 2.0;
    cairo_arc(cr, c, c, c - 1.5, 0, 2 * M_PI);
    cairo_pattern_t* sinal = cairo_pattern_create_radial(c - 5, c - 6, 2, c, c, c);
    cairo_pattern_add_color_stop_rgb(sinal, 0, 0.96, 0.42, 0.40);
    cairo_pattern_add_color_stop_rgb(sinal, 1, 0.74, 0.10, 0.10);
    cairo_set_source(cr, sinal);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sinal);
    cairo_set_source_rgb(cr, 0.52, 0.05, 0.05);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The cross.
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, c - 5.5, c - 5.5);
    cairo_line_to(cr, c + 5.5, c + 5.5);
    cairo_move_to(cr, c + 5.5, c - 5.5);
    cairo_line_to(cr, c - 5.5, c + 5.5);
    Pinta(cr, kBranco);
    cairo_stroke(cr);
  });
}

std::string FiguraFundoErro(int largura, int altura) {
  if (largura < 3 || altura < 3)
    throw rtl::Exception("Fundo de " + std::to_string(largura) + " x " + std::to_string(altura) + " pixels");
  return Desenha(largura, altura, [=](cairo_t* cr) {
    // Light enough at the bottom still for navy text to read well.
    cairo_pattern_t* fundo = cairo_pattern_create_linear(0, 0, 0, altura);
    cairo_pattern_add_color_stop_rgb(fundo, 0, 0.99, 0.99, 1.00);
    cairo_pattern_add_color_stop_rgb(fundo, 1, 0.89, 0.92, 0.96);
    cairo_set_source(cr, fundo);
    cairo_paint(cr);
    cairo_pattern_destroy(fundo);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 1.5, 1.5, largura - 3, altura - 3);
    Pinta(cr, kBranco, 0.8);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0.5, 0.5, largura - 1, altura - 1);
    cairo_set_source_rgb(cr, 0.42, 0.50, 0.62);
    cairo_stroke(cr);
  });
}
