// Figuras: the pictures of the library's windows, drawn here and handed out
// as PNG file bytes (for Image::SetPicture and SpeedButton::Glyph), so that
// a window's pictures travel inside the plug-in and no file has to be found
// at run time.
//
// Each call draws its picture afresh; the bytes are the same every time. A
// drawing cairo cannot make (no memory) throws rtl::Exception.
#pragma once

#include <string>

// The preview's page buttons: dark arrows, kTamanhoSeta pixels square.
inline constexpr int kTamanhoSeta = 16;
std::string FiguraPrimeiraPagina();
std::string FiguraPaginaAnterior();
std::string FiguraProximaPagina();
std::string FiguraUltimaPagina();

// The tool bar buttons shown above their captions: an open door with an
// arrow going out, a printer and a diskette; kTamanhoBotao pixels square.
inline constexpr int kTamanhoBotao = 24;
std::string FiguraSair();
std::string FiguraImprime();
std::string FiguraSalvar();

// The error window's icon: a red round sign with a white cross.
inline constexpr int kTamanhoIconeErro = 32;
std::string FiguraIconeErro();

// The error window's background: a light panel with a soft gradient and a
// thin border, drawn at the window's own size so that stretching it over
// the window changes nothing. Sizes under 3 x 3 throw rtl::Exception.
std::string FiguraFundoErro(int largura, int altura);
