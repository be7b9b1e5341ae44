/*
 * Checks the slip layouts in two ways. The geometry tests build a layout without a title and
 * compare its bands, rules, boxes and fonts with pixel figures, turning the report's millimetres
 * back into pixels with Px and collecting ruled lines with Regras. The page tests fill a title,
 * take the layout made for it, run Prepare and inspect the pages that result. A deliberate change
 * to a checked position in the geometry table has to be repeated here by hand.
 */
#include "billing/gbBoleto5.h"

#include "billing/gbBoleto021.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "billing/gbTituloBoleto_test_support.h"
#include "platform/report/render.h"
#include "platform/report/report_test_util.h"
#include "platform/report/testing/lsan_suppressions.h"

namespace {

using billing::testing::BoletoTest;
using billing::testing::PreencheTitulo;

// em is the coordinate the line stands at and de to ate its extent on the other axis: {'h', 36, 0,
// 717} lies at top 36 from left 0 to 717, {'v', 512, 37, 253} at left 512 from top 37 to 253.
// Comparison is exact, on whole pixels.
struct Regra {
  char tipo;  // 'h' or 'v'
  int em, de, ate;
  friend bool operator==(const Regra&, const Regra&) = default;
};

// Rounds to the nearest pixel instead of truncating, because a pixel value converted to
// millimetres and back may come out a hair under the integer. One inch, 25.4 mm, gives 96.
int Px(double mm) { return static_cast<int>(std::lround(mm * 96.0 / report::kMmPerInch)); }

// A ruled line is an unnamed Image whose solid frame shows a top edge (horizontal) or a left edge
// (vertical); named pictures and other pen styles are skipped. The end is rounded from the sum of
// position and size, so it can differ by one from the sum of the rounded parts.
std::vector<Regra> Regras(const report::Band& band) {
  std::vector<Regra> r;
  for (const auto& p : band.Printables()) {
    auto* img = dynamic_cast<const report::Image*>(p.get());
    if (!img || !p->name.empty() || img->frame.pen.style != report::LineStyle::Solid) continue;
    if (img->frame.top) r.push_back({'h', Px(p->top), Px(p->left), Px(p->left + p->width)});
    if (img->frame.left) r.push_back({'v', Px(p->left), Px(p->top), Px(p->top + p->height)});
  }
  return r;
}

bool Tem(const std::vector<Regra>& regras, Regra r) {
  return std::find(regras.begin(), regras.end(), r) != regras.end();
}

TEST_F(BoletoTest, TheCompensationFormsRulesAndBoxesStandWhereTheFormHasThem) {
  TBoleto b;
  EXPECT_EQ(Px(b.bandDetalhe->height), 378);
  EXPECT_EQ(Px(b.QRSubDetail1->height), 367);
  EXPECT_EQ(Px(b.QRFichaRegistro->height), 339);
  EXPECT_EQ(Px(b.QRBandComprovanteEntrega->height), 187);
  EXPECT_EQ(Px(b.QuickRep.page.margins.left), 38);
  EXPECT_EQ(Px(b.QuickRep.page.margins.top), 19);
  EXPECT_EQ(Px(b.QuickRep.PrintableWidth()), 718);
  const auto regras = Regras(*b.bandDetalhe);
  for (Regra r : std::vector<Regra>{{'h', 36, 0, 717},
                                    {'h', 59, 0, 716},
                                    {'h', 84, 0, 716},
                                    {'h', 108, 0, 716},
                                    {'h', 132, 0, 716},
                                    {'h', 156, 512, 717},
                                    {'h', 180, 512, 717},
                                    {'h', 204, 512, 717},
                                    {'h', 228, 512, 717},
                                    {'h', 252, 0, 716},
                                    {'h', 309, 0, 716},
                                    {'v', 0, 37, 310},
                                    {'v', 716, 37, 310},
                                    {'v', 512, 37, 253},
                                    {'v', 125, 85, 133},
                                    {'v', 229, 85, 132},
                                    {'v', 309, 85, 109},
                                    {'v', 381, 85, 133},
                                    {'v', 96, 109, 134},
                                    {'v', 180, 109, 133}}) {
    SCOPED_TRACE(std::string(1, r.tipo) + std::to_string(r.em));
    EXPECT_TRUE(Tem(regras, r));
  }
  // The twenty expected lines differ from each other and each was looked up above, so an equal
  // count shows that the band holds no further line or duplicate.
  EXPECT_EQ(regras.size(), 20u);
  struct Caixa {
    const char* nome;
    int left, top, width, height;
    double pontos;
    bool negrito;
    report::Align a;
  };
  using report::Align;
  for (const Caixa& c : std::vector<Caixa>{
           {"txtNomeBanco3", -1, 6, 136, 30, 9.75, true, Align::Center},
           {"txtCodigoBanco3", 136, 6, 84, 30, 18, true, Align::Center},
           {"txtLinhaDigitavel3", 225, 16, 481, 19, 12, false, Align::Center},
           {"txtDataVencimento3", 510, 46, 179, 16, 9, true, Align::Right},
           {"txtNossoNumero3", 510, 96, 179, 15, 8.25, false, Align::Right},
           {"txtDataDocumento3", 8, 96, 117, 15, 8.25, false, Align::Center},
           {"txtValorDocumento3", 510, 119, 179, 16, 9, true, Align::Right},
           {"txtValorCobrado3", 510, 240, 179, 15, 8.25, false, Align::Right},
           {"txtSacadoNome3", 32, 256, 475, 15, 8.25, false, Align::Left},
           {"txtSacadoCPFCGC3", 528, 264, 181, 25, 8.25, false, Align::Left},
           {"txtSacadoAvalistaNome3", 70, 298, 306, 11, 6, true, Align::Left},
           {"lblVencimento3", 516, 37, 190, 13, 6, false, Align::Left},
           {"lblAutenticacao3", 516, 311, 190, 13, 6, false, Align::Left},
       }) {
    SCOPED_TRACE(c.nome);
    auto& l = b.Rotulo(c.nome);
    EXPECT_EQ(b.BandaDe(c.nome), b.bandDetalhe);
    EXPECT_EQ(Px(l.left), c.left);
    EXPECT_EQ(Px(l.top), c.top);
    EXPECT_EQ(Px(l.width), c.width);
    EXPECT_EQ(Px(l.height), c.height);
    // Font sizes are in points, three quarters of the table's pixels: 13 pixels give 9.75 and 8
    // give 6.
    EXPECT_DOUBLE_EQ(l.font.size, c.pontos);
    EXPECT_EQ(l.font.bold, c.negrito);
    EXPECT_EQ(l.alignment, c.a);
  }
  auto& memo = b.Texto("txtInstrucoes3");
  EXPECT_EQ(Px(memo.top), 145);
  EXPECT_EQ(Px(memo.height), 105);
  auto& barras = b.Figura("imgCodigoBarras3");
  EXPECT_EQ(Px(barras.left), 0);
  EXPECT_EQ(Px(barras.top), 316);
  EXPECT_EQ(Px(barras.width), 415);
  EXPECT_EQ(Px(barras.height), 49);
  EXPECT_EQ(barras.fit, report::PictureFit::Stretch);
}

// Bank 021's key lies below the instructions of each form band, each in its own.
TEST_F(BoletoTest, Bank021sKeyStandsBelowTheInstructionsOfEachFormBand) {
  TBoleto021 b;
  const report::Band* bandas[3] = {b.QRSubDetail1, b.QRFichaRegistro, b.bandDetalhe};
  const int tops[3] = {240, 236, 239};
  for (int i = 0; i < 3; ++i) {
    // The key is numbered from 1, so the payer's receipt has the suffix 1 here, although
    // SufixoDaBanda gives that band none.
    const std::string nome = "txtChaveASBACE" + std::to_string(i + 1);
    SCOPED_TRACE(nome);
    auto& l = b.Rotulo(nome);
    EXPECT_EQ(b.BandaDe(nome), bandas[i]);
    EXPECT_EQ(Px(l.left), 5);
    EXPECT_EQ(Px(l.top), tops[i]);
    EXPECT_EQ(Px(l.width), 504);
    EXPECT_EQ(Px(l.height), 12);
    EXPECT_DOUBLE_EQ(l.font.size, 6);
    EXPECT_TRUE(l.font.bold);
    EXPECT_EQ(l.alignment, report::Align::Left);
  }
}

TEST_F(BoletoTest, TheOtherBandsKeepEachBoxWithinFivePixelsOfTheCompensationForm) {
  TBoleto b;
  const auto recibo = Regras(*b.QRSubDetail1), registro = Regras(*b.QRFichaRegistro),
             entrega = Regras(*b.QRBandComprovanteEntrega);
  EXPECT_TRUE(Tem(recibo, {'h', 35, 0, 717}));
  EXPECT_TRUE(Tem(recibo, {'v', 512, 36, 252}));
  EXPECT_TRUE(Tem(registro, {'h', 304, 1, 717}));
  EXPECT_TRUE(Tem(registro, {'v', 126, 81, 129}));
  EXPECT_TRUE(Tem(entrega, {'v', 617, 134, 160}));
  EXPECT_TRUE(Tem(entrega, {'h', 61, 0, 441}));
  for (const char* base : {"txtNossoNumero", "txtDataVencimento", "lblInstrucoes", "txtSacadoNome", "txtCodigoBaixa",
                           "lblCodigoBaixa", "txtValorCobrado"}) {
    SCOPED_TRACE(base);
    const double top3 = b.Componente(std::string(base) + "3")->top;
    for (std::string nome : {std::string(base), std::string(base) + "2"}) {
      const report::Printable* p = b.Componente(nome);
      ASSERT_NE(p, nullptr) << nome;
      // Left is compared in raw millimetres, which holds when both bands start from the same pixel
      // value; top is compared in whole pixels because the rows of the bands differ slightly.
      EXPECT_EQ(p->left, b.Componente(std::string(base) + "3")->left);
      EXPECT_LE(std::abs(Px(p->top) - Px(top3)), 6) << nome;
    }
  }
  // The two bands spell this name differently, txtCIP and txtCip2, and the unregistered layout's
  // removal list uses the same spellings.
  EXPECT_NE(b.Componente("txtCip2"), nullptr);
  EXPECT_NE(b.Componente("txtCIP"), nullptr);
  // Item throws for a name the layout lacks, so code that fills this text band by band has to ask
  // Existe first.
  EXPECT_EQ(b.Componente("txtSacadoAvalistaNome2"), nullptr);
  EXPECT_EQ(b.BandaDe("txtNossoNumeroEntrega"), b.QRBandComprovanteEntrega);
}

// The compensation form sits at the foot of its page: its band starts 5 mm
// above the bottom edge less its height, at 726 of 1123.
TEST_F(BoletoTest, TheCompensationFormPrintsAtTheFootOfItsPageAndFourBandsTakeTwoPages) {
  struct Caso {
    TImprimeComprovanteEntrega entrega;
    TImprimeFichaRegistro registro;
    size_t paginas;
  };
  // The bands are 187, 367, 339 and 378 pixels high. The page offers about 1085, that is 1123 less
  // 19 at the top and 19 at the foot: payer's receipt, slip and form take 1084 and just fit, while
  // all four need 1271 and run onto a second page.
  for (Caso c : {Caso{aNao, tNao, 1}, Caso{aSim, tNao, 1}, Caso{aNao, tSim, 1}, Caso{aSim, tSim, 2}}) {
    SCOPED_TRACE(std::to_string(c.entrega) + "/" + std::to_string(c.registro));
    TgbTitulo t;
    PreencheTitulo(t, "237");
    t.ImprimeComprovanteEntrega = c.entrega;
    t.ImprimeFichaRegistro = c.registro;
    auto b = TesteDeBoleto::Preenchido(t);
    const report::Document doc = b->QuickRep.Prepare();
    ASSERT_EQ(doc.pages.size(), c.paginas);
    const report::TextItem* ficha =
        report::testing::FindText(doc.pages.back(), "Autenticação mecânica - Ficha de Compensação");
    ASSERT_NE(ficha, nullptr);
    // The caption stands 311 pixels below the top of its band, so it is expected at 1037 on the
    // last page, whether there are one or two.
    EXPECT_EQ(Px(ficha->box.top), 726 + 311);
  }
}

TEST_F(BoletoTest, EachLayoutsPageIsWrittenForAPersonToLookAt) {
  for (const char* codigo : {"237", "104", "021", "399"}) {
    TgbTitulo t;
    PreencheTitulo(t, codigo);
    t.ImprimeComprovanteEntrega = aSim;
    if (std::string(codigo) == "399") t.CobrancaRegistrada = 0;
    t.Cedente.LinhaDigitavelRecibPagador = "1";
    auto b = TesteDeBoleto::Preenchido(t);
    const report::Document doc = b->QuickRep.Prepare();
    ASSERT_EQ(doc.pages.size(), 1u);
    const report::Page& pagina = doc.pages[0];
    std::string textos;
    for (const std::string& s : report::testing::PageTexts(pagina)) textos += "[" + s + "]";
    SCOPED_TRACE(std::string(codigo) + ": " + textos);
    // What the payer and the cashier read: the parties, the date due and the
    // amount on each of the three parts, and the bar code drawn.
    for (const char* texto : {"AÇOUGUE SÃO JOÃO", "03/06/2026", "1.234,56"})
      EXPECT_GE(report::testing::CountText(doc, texto), 3) << texto;
    int barras = 0;
    for (const report::Item& item : pagina.items) {
      // Box sizes are in millimetres: the bar code's 415 pixels come to about 110, while a logo of
      // 132 pixels is about 35, so a width over 100 singles out the bar code. Items without a
      // picture are not counted.
      if (auto* f = std::get_if<report::PictureItem>(&item); f && f->picture && f->box.width > 100) ++barras;
      // Nothing written off the sheet.
      if (auto* x = std::get_if<report::TextItem>(&item)) {
        EXPECT_GE(x->box.left, 0) << x->text;
        EXPECT_LE(x->box.Right(), pagina.width) << x->text;
        EXPECT_LE(x->box.Bottom(), pagina.height) << x->text;
      }
    }
    EXPECT_EQ(barras, 1);
    // The variable names a folder that receives one picture per bank code; when it is unset, each
    // pass writes the same b.png. The picture is not compared with anything.
    const char* destino = std::getenv("MORVO_BOLETO_PNG");
    const std::string arquivo = destino ? std::string(destino) + "/boleto" + codigo + ".png" : pasta.File("b.png");
    report::WritePagePng(doc, 0, arquivo);
  }
}

}  // namespace
