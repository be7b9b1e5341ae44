// The bank-slip layouts on A4 paper. A layout holds one report of four bands:
// the delivery receipt (title band), the payer's receipt and the
// registration slip (sub-detail bands printed once) and the compensation
// form (summary band, printed at the foot of its page). Every rule, caption
// and field comes from a geometry table in layout pixels at 96 dpi, so the
// variants are the general table with changes.
//
// The logos are pictures of a folder named by the setting LOGOS of
// [billing], one per bank code (<code>.png, .jpg or .bmp); a bank without a
// picture there has no logo and keeps its name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"

enum class TElementoBoleto { RegraH, RegraV, Rotulo, Campo, Memo, Imagem, Corte };

// One drawn element: band 0 delivery receipt, 1 payer's receipt, 2
// registration slip, 3 compensation form. Rules: RegraH at top from left
// over width, RegraV at left from top over height. Fonts in pixels.
struct TElementoGeometria {
  TElementoGeometria(int banda_, TElementoBoleto tipo_, std::string nome_, int left_, int top_, int width_, int height_,
                     int fonte_ = 8, bool negrito_ = false, report::Align alinhamento_ = report::Align::Left,
                     std::string texto_ = "", bool visivel_ = true)
      : banda(banda_),
        tipo(tipo_),
        nome(std::move(nome_)),
        left(left_),
        top(top_),
        width(width_),
        height(height_),
        fonte(fonte_),
        negrito(negrito_),
        alinhamento(alinhamento_),
        texto(std::move(texto_)),
        visivel(visivel_) {}

  int banda = 3;
  TElementoBoleto tipo = TElementoBoleto::Rotulo;
  std::string nome;
  int left = 0, top = 0, width = 0, height = 0;
  int fonte = 8;
  bool negrito = false;
  report::Align alinhamento = report::Align::Left;
  std::string texto;
  bool visivel = true;
};

struct TGeometriaBoleto {
  int alturas[4] = {187, 367, 339, 378};
  std::vector<TElementoGeometria> elementos;

  TElementoGeometria* Acha(std::string_view nome);
  void Remove(std::string_view nome);
  void RemoveRegra(int banda, TElementoBoleto tipo, int left, int top);
  TElementoGeometria& Acrescenta(TElementoGeometria e);
};

// The general layout's table (TBoleto).
TGeometriaBoleto GeometriaBoleto5();

// The suffix of a form band's component names: payer's receipt (1) none,
// registration slip (2) "2", compensation form (3) "3".
const char* SufixoDaBanda(int banda);

// A variant with one logo per band (delivery receipt, payer's receipt,
// registration slip, compensation form) in place of the general layout's.
void UmLogoPorBanda(TGeometriaBoleto& g, const char* const (&nomes)[4]);

// The logo pictures of the general layout: per bank code, the picture
// component of each band ("" where the band has none), and whether the
// bank-name label keeps the name under the logo.
struct TLogoBanco {
  const char* codigo;
  const char* nomes[4];
  bool nome_mantido;
};
const std::vector<TLogoBanco>& LogosBoleto5();

// Layout pixels to points: a font's pixel height at 96 dpi.
constexpr double PixelsParaPontos(int pixels) { return pixels * 0.75; }

class TBoletoLayout {
 public:
  virtual ~TBoletoLayout();
  TBoletoLayout(const TBoletoLayout&) = delete;
  TBoletoLayout& operator=(const TBoletoLayout&) = delete;

  report::Report QuickRep;
  report::Band* QRBandComprovanteEntrega;
  report::Band* QRSubDetail1;
  report::Band* QRFichaRegistro;
  report::Band* bandDetalhe;

  report::Printable* Componente(std::string_view nome) const;
  report::Band* BandaDe(std::string_view nome) const;
  // The component of that name and type; throws rtl::Exception naming it.
  template <class T>
  T& Item(std::string_view nome) const {
    auto* p = dynamic_cast<T*>(Componente(nome));
    if (!p) FaltaComponente(nome);
    return *p;
  }
  report::Label& Rotulo(std::string_view nome) const { return Item<report::Label>(nome); }
  report::Image& Figura(std::string_view nome) const { return Item<report::Image>(nome); }
  report::Memo& Texto(std::string_view nome) const { return Item<report::Memo>(nome); }
  bool Existe(std::string_view nome) const { return Componente(nome) != nullptr; }

  // The logo of a bank from the logos folder; null when it has none.
  std::shared_ptr<const report::Picture> Logo(const std::string& codigo);

  // The whole-page zoom of the preview (the unregistered layout keeps the
  // preview's default).
  bool PreviewPaginaInteira = true;

 protected:
  explicit TBoletoLayout(const TGeometriaBoleto& geometria);
  // Copies the bar picture at its own scale into a white picture of the
  // box's size, so the stretch of the box never resamples the bars.
  void RedesenhaCodigoBarras(report::Image& imagem);

 private:
  [[noreturn]] static void FaltaComponente(std::string_view nome);
  std::map<std::string, std::shared_ptr<const report::Picture>> logos_;
  std::string pasta_logos_;
  bool pasta_lida_ = false;
};

class TBoleto : public TBoletoLayout {
 public:
  TBoleto();
  void bandDetalheBeforePrint(report::Band& Sender, bool& PrintBand);

 protected:
  explicit TBoleto(const TGeometriaBoleto& geometria);
};
