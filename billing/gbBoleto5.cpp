/*
 * Describes the general bank slip as a table of elements in pixels and turns such a table into a
 * printable report. GeometriaBoleto5 builds the table for four bands: delivery receipt, payer's
 * receipt, registration slip and compensation form. Layouts of single banks edit a copy of it, and
 * TBoletoLayout then creates one component per element, so changes to the table must come before
 * construction. Later code reaches components by name. Just before the compensation band prints,
 * TBoleto redraws the bar code to the size of its box.
 */
#include "billing/gbBoleto5.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/settings.h"
#include "platform/report/style.h"
#include "platform/rtl/exceptions.h"

namespace {

using report::Align;
using E = TElementoBoleto;

// Band numbers double as indexes into the heights, the logo names and the constructor's band
// array, so their order cannot change in one place alone.
constexpr int kComprovante = 0, kRecibo = 1, kRegistro = 2, kCompensacao = 3;

// Where a row of the compensation form lies on the two other form bands:
// the offset of each row, by the compensation form's rule above it.
int DeslocamentoDaLinha(int banda, int top) {
  // `de` is the top at which a row begins on the compensation form; the other two are the shifts
  // of that row on the payer's receipt and the registration slip.
  struct Linha {
    int de, recibo, registro;
  };
  static constexpr Linha kLinhas[] = {{0, 0, -6},   {36, -1, -6}, {59, -2, -4}, {84, -1, -4},
                                      {108, 0, -4}, {132, 0, -4}, {156, 0, -3}, {180, 0, -4},
                                      {204, 0, -4}, {228, 0, -4}, {252, 0, -4}};
  int d = 0;
  // The last row starting at or above `top` wins, so the table must stay in ascending order. Top
  // 96 falls in the row from 84: it moves by -1 to 95 on the receipt and by -4 to 92 on the
  // registration slip.
  for (const Linha& l : kLinhas)
    if (top >= l.de) d = banda == kRecibo ? l.recibo : l.registro;
  return d;
}

}  // namespace

// Returns the first element with exactly this name, or null. The pointer is into the vector, so
// adding or removing elements can invalidate it.
TElementoGeometria* TGeometriaBoleto::Acha(std::string_view nome) {
  for (auto& e : elementos)
    if (e.nome == nome) return &e;
  return nullptr;
}

// Erases every element with this name and does nothing when there is none. Rules and cut lines
// have an empty name, so an empty argument would remove them all.
void TGeometriaBoleto::Remove(std::string_view nome) {
  std::erase_if(elementos, [nome](const TElementoGeometria& e) { return e.nome == nome; });
}

// Rules have no name, so they are identified by band, kind and exact position instead. A position
// that is one pixel off removes nothing.
void TGeometriaBoleto::RemoveRegra(int banda, TElementoBoleto tipo, int left, int top) {
  std::erase_if(elementos, [&](const TElementoGeometria& e) {
    return e.banda == banda && e.tipo == tipo && e.left == left && e.top == top;
  });
}

// Returns the stored element so that the caller can adjust it. The reference lasts only until the
// list grows again or elements are erased.
TElementoGeometria& TGeometriaBoleto::Acrescenta(TElementoGeometria e) {
  elementos.push_back(std::move(e));
  return elementos.back();
}

// The ending that tells apart the same field on the three form bands, as in txtCarteira,
// txtCarteira2 and txtCarteira3. Anything other than 1 or 2 gives "3", so it is not meant for the
// delivery receipt, whose names end in Entrega.
const char* SufixoDaBanda(int banda) { return banda == kRecibo ? "" : banda == kRegistro ? "2" : "3"; }

// Erases the images whose name starts with "imgNomeBanco", with that exact case, and then adds
// four new ones. `nomes` is ordered by band, and its type makes a list of any other length fail to
// compile. Images with that prefix have to be added after this call to survive.
void UmLogoPorBanda(TGeometriaBoleto& g, const char* const (&nomes)[4]) {
  std::erase_if(g.elementos,
                [](const TElementoGeometria& e) { return e.tipo == E::Imagem && e.nome.find("imgNomeBanco") == 0; });
  // The same 132 by 32 box as the general logos: 3 pixels in on the delivery receipt, and at the
  // very top of the registration slip.
  for (int banda = 0; banda < 4; ++banda)
    g.Acrescenta({banda, E::Imagem, nomes[banda], banda == kComprovante ? 3 : 0, banda == kRegistro ? 0 : 2, 132, 32});
}

// Logo names of the general layout by bank, one per band in band order. An empty name means no
// image in that band, as 033, 707 and 224 have none on the delivery receipt. The list is built on
// first use and shared afterwards. The irregular spellings are component names, so code that looks
// one up must use the same letters.
const std::vector<TLogoBanco>& LogosBoleto5() {
  static const std::vector<TLogoBanco> kLogos = {
      {"033", {"", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}, false},
      {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}, false},
      {"212",
       {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"},
       false},
      {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}, true},
      {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}, true},
      {"748",
       {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"},
       false},
      {"341", {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}, false},
      {"653", {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"}, false},
      {"756", {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}, false},
      {"707", {"", "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}, false},
      {"224", {"", "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}, false},
      {"643", {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}, false},
      {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}, false},
      {"604",
       {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2",
        "imgNomeBancoIndustrial3"},
       false},
      {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}, false},
      {"094",
       {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"},
       false},
  };
  return kLogos;
}

// Builds the table afresh on each call, so a bank's layout can edit its copy freely. The three
// form bands are filled from one pattern, then each gets its own rules and headings; the delivery
// receipt is written out separately. TBoletoLayout creates the components in this same order.
TGeometriaBoleto GeometriaBoleto5() {
  TGeometriaBoleto g;
  auto& el = g.elementos;
  // Takes the two ends of a horizontal rule and stores its start and length: y 36 from 0 to 717
  // becomes left 0, width 717, height 1.
  auto h = [&el](int banda, int y, int x1, int x2) { el.push_back({banda, E::RegraH, "", x1, y, x2 - x1, 1}); };
  // The same for a vertical rule; the x position comes first and then the top and bottom.
  auto v = [&el](int banda, int x, int y1, int y2) { el.push_back({banda, E::RegraV, "", x, y1, 1, y2 - y1}); };
  // Adds a caption. The height comes after the alignment among the optional arguments, so a call
  // that sets only the height must still give font size and alignment.
  auto rot = [&el](int banda, std::string nome, std::string texto, int left, int top, int width, int fonte = 8,
                   Align a = Align::Left, int height = 13, bool negrito = false) {
    el.push_back({banda, E::Rotulo, std::move(nome), left, top, width, height, fonte, negrito, a, std::move(texto)});
  };
  // Adds a field with an empty text, to be filled for each slip. Unlike in `rot`, height and font
  // size have to be given.
  auto campo = [&el](int banda, std::string nome, int left, int top, int width, int height, int fonte,
                     Align a = Align::Left, bool negrito = false) {
    el.push_back({banda, E::Campo, std::move(nome), left, top, width, height, fonte, negrito, a});
  };

  // Compensation form: its fields and captions are the pattern of the
  // payer's receipt and the registration slip too.
  struct Modelo {
    // One element of the shared pattern, with its position on the compensation form.
    E tipo;
    const char* nome;  // without the band's suffix
    int left, top, width, height, fonte;
    bool negrito;
    Align a;
    const char* texto;
  };
  // A change here reaches all three form bands. The top also selects the row in
  // DeslocamentoDaLinha, so moving an element across a row boundary can change its shift on the
  // other two.
  static const Modelo kForma[] = {
      {E::Campo, "txtNomeBanco", -1, 6, 136, 30, 13, true, Align::Center, ""},
      {E::Campo, "txtCodigoBanco", 136, 6, 84, 30, 24, true, Align::Center, ""},
      {E::Rotulo, "lblLocalPagamento", 2, 37, 510, 13, 8, false, Align::Left, "Local de Pagamento"},
      {E::Rotulo, "lblVencimento", 516, 37, 190, 13, 8, false, Align::Left, "Vencimento"},
      {E::Rotulo, "lblAgenciaCodigoCedente", 516, 61, 190, 13, 8, false, Align::Left, "Agência/Código Beneficiário"},
      {E::Rotulo, "lblNomeCedente", 2, 65, 43, 13, 8, false, Align::Left, "Beneficiário"},
      {E::Rotulo, "lblDataDocumento", 2, 85, 129, 13, 8, false, Align::Left, "Data do Documento"},
      {E::Rotulo, "lblNumeroDocumento", 132, 85, 95, 13, 8, false, Align::Left, "Número do Documento"},
      {E::Rotulo, "lblEspecieDocumento", 234, 85, 69, 13, 8, false, Align::Left, "Espécie Doc."},
      {E::Rotulo, "lblAceite", 314, 85, 61, 13, 8, false, Align::Left, "Aceite"},
      {E::Rotulo, "lblDataProcessamento", 386, 85, 117, 13, 8, false, Align::Left, "Data do Processamento"},
      {E::Rotulo, "lblNossoNumero", 516, 85, 190, 13, 8, false, Align::Left, "Nosso Número"},
      {E::Rotulo, "lblUsoBanco", 2, 109, 91, 13, 8, false, Align::Left, "Uso do Banco"},
      {E::Rotulo, "lblCIP", 99, 109, 22, 13, 8, false, Align::Left, "CIP"},
      {E::Rotulo, "lblCarteira", 132, 109, 45, 13, 8, false, Align::Left, "Carteira"},
      {E::Rotulo, "lblEspecieMoeda", 184, 109, 47, 13, 8, false, Align::Left, "Espécie"},
      {E::Rotulo, "lblQuantidadeMoeda", 234, 109, 143, 13, 8, false, Align::Left, "Quantidade"},
      {E::Rotulo, "lblValorMoeda", 386, 109, 117, 13, 8, false, Align::Left, "Valor"},
      {E::Rotulo, "lblValorDocumento", 516, 109, 190, 13, 8, false, Align::Left, "(=) Valor do Documento"},
      {E::Rotulo, "lblDescontoAbatimento", 516, 133, 190, 13, 8, false, Align::Left, "(-) Desconto/Abatimento"},
      {E::Rotulo, "lblInstrucoes", 2, 134, 510, 13, 8, false, Align::Left, "Instruções"},
      {E::Rotulo, "lblOutrasDeducoes", 516, 159, 190, 13, 8, false, Align::Left, "(-) Outras Deduções"},
      {E::Rotulo, "lblMoraMulta", 516, 181, 190, 13, 8, false, Align::Left, "(+) Mora/Multa"},
      {E::Rotulo, "lblOutrosAcrescimos", 516, 206, 190, 13, 8, false, Align::Left, "(+) Outros Acréscimos"},
      {E::Rotulo, "lblValorCobrado", 516, 229, 190, 13, 8, false, Align::Left, "(=) Valor Cobrado"},
      {E::Rotulo, "lblSacadoCPFCGC", 516, 253, 190, 13, 8, false, Align::Left, "CPF/CNPJ do Pagador"},
      {E::Rotulo, "lblSacado", 1, 258, 510, 13, 8, false, Align::Left, "Pagador"},
      {E::Rotulo, "lblCodigoBaixa", 516, 282, 190, 13, 8, false, Align::Left, "Código de Baixa"},
      {E::Rotulo, "lblSacadoAvalista", 2, 298, 510, 13, 8, false, Align::Left, "Sacador / Avalista "},
      {E::Campo, "txtDataVencimento", 510, 46, 179, 16, 12, true, Align::Right, ""},
      {E::Campo, "txtLocalPagamento", 8, 47, 502, 15, 11, false, Align::Left, ""},
      {E::Campo, "txtNomeCedente", 48, 63, 457, 15, 11, false, Align::Left, ""},
      {E::Campo, "txtAgenciaCodigoCedente", 510, 72, 179, 15, 11, false, Align::Right, ""},
      {E::Campo, "txtEnderecoCedente", 2, 76, 503, 8, 7, false, Align::Left, ""},
      {E::Campo, "txtDataDocumento", 8, 96, 117, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtNumeroDocumento", 128, 96, 103, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtEspecieDocumento", 230, 96, 79, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtAceite", 310, 96, 71, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtDataProcessamento", 381, 96, 128, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtNossoNumero", 510, 96, 179, 15, 11, false, Align::Right, ""},
      {E::Campo, "txtUsoBanco", 2, 120, 91, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtCIP", 99, 120, 25, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtCarteira", 128, 120, 53, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtEspecieMoeda", 179, 120, 52, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtQuantidadeMoeda", 230, 120, 153, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtValorMoeda", 381, 120, 128, 15, 11, false, Align::Center, ""},
      {E::Campo, "txtValorDocumento", 510, 119, 179, 16, 12, true, Align::Right, ""},
      {E::Memo, "txtInstrucoes", 8, 145, 502, 105, 9, false, Align::Left, ""},
      {E::Campo, "txtValorDescontoAbatimento", 510, 144, 179, 15, 11, false, Align::Right, ""},
      {E::Campo, "txtValorDescontoAbatimentoB", 510, 168, 179, 15, 11, false, Align::Right, ""},
      {E::Campo, "txtValorMoraMulta", 510, 191, 179, 15, 11, false, Align::Right, ""},
      {E::Campo, "txtValorMoraMultaB", 510, 216, 179, 15, 11, false, Align::Right, ""},
      {E::Campo, "txtValorCobrado", 510, 240, 179, 15, 11, false, Align::Right, ""},
      {E::Campo, "txtSacadoNome", 32, 256, 475, 15, 11, false, Align::Left, ""},
      {E::Campo, "txtSacadoRuaNumeroComplemento", 32, 270, 475, 15, 11, false, Align::Left, ""},
      {E::Campo, "txtSacadoCEPBairroCidadeEstado", 32, 284, 475, 16, 11, false, Align::Left, ""},
      {E::Campo, "txtSacadoCPFCGC", 528, 264, 181, 25, 11, false, Align::Left, ""},
      {E::Campo, "txtCodigoBaixa", 528, 294, 181, 16, 11, false, Align::Left, ""},
      {E::Campo, "txtSacadoAvalistaNome", 70, 298, 306, 11, 8, true, Align::Left, ""},
      {E::Campo, "txtSacadoAvalistaCPFCGC", 381, 298, 121, 11, 8, true, Align::Left, ""},
  };
  for (int banda : {kRecibo, kRegistro, kCompensacao}) {
    for (const Modelo& m : kForma) {
      std::string nome = m.nome;
      // The registration slip has no guarantor lines, so neither the caption nor the two fields
      // exist there under any name.
      if (banda == kRegistro && nome.find("Avalista") != std::string::npos) continue;
      // This one field is spelled "txtCip2" on the registration slip. Lookups are case-sensitive,
      // and the bank 104 layout removes it by this spelling.
      if (nome == "txtCIP" && banda == kRegistro)
        nome = "txtCip2";
      else
        nome += SufixoDaBanda(banda);
      // The pattern's tops are those of the compensation form, and only the other two bands are
      // shifted. txtNomeBanco at 6 stays at 6 on the receipt and goes to 6 - 6 = 0 on the
      // registration slip.
      const int top = banda == kCompensacao ? m.top : m.top + DeslocamentoDaLinha(banda, m.top);
      el.push_back({banda, m.tipo, nome, m.left, top, m.width, m.height, m.fonte, m.negrito, m.a, m.texto});
    }
    // The logos of a band all share one box, so they lie on top of each other in the table.
    for (const TLogoBanco& logo : LogosBoleto5())
      if (*logo.nomes[banda]) {
        const int top = banda == kRegistro ? 0 : 2;
        el.push_back({banda, E::Imagem, logo.nomes[banda], 0, top, 132, 32});
      }
  }
  // Compensation form.
  h(3, 36, 0, 717);
  // These heights are also the row starts in DeslocamentoDaLinha. Moving a rule here calls for the
  // same change there, or the fields of the other two bands shift by the wrong row.
  for (int y : {59, 84, 108, 132}) h(3, y, 0, 716);
  // Only from 512 to the right edge: these rules divide the column of amounts, and the
  // instructions beside them run on undivided.
  for (int y : {156, 180, 204, 228}) h(3, y, 512, 717);
  for (int y : {252, 309}) h(3, y, 0, 716);
  v(3, 0, 37, 310), v(3, 716, 37, 310), v(3, 512, 37, 253);
  v(3, 125, 85, 133), v(3, 229, 85, 132), v(3, 309, 85, 109), v(3, 381, 85, 133);
  v(3, 96, 109, 134), v(3, 180, 109, 133);
  campo(3, "txtLinhaDigitavel3", 225, 16, 481, 19, 16, Align::Center);
  rot(3, "lblAutenticacao3", "Autenticação mecânica - Ficha de Compensação", 516, 311, 190);
  // TBoleto looks this image up by name before printing, so every table passed to it should keep
  // the element.
  el.push_back({3, E::Imagem, "imgCodigoBarras3", 0, 316, 415, 49});

  // Payer's receipt.
  h(1, 35, 0, 717), h(1, 58, 0, 716);
  for (int y : {83, 108, 132}) h(1, y, 1, 717);
  for (int y : {156, 180, 204, 228}) h(1, y, 512, 717);
  h(1, 252, 1, 717), h(1, 309, 0, 717);
  v(1, 0, 36, 309), v(1, 716, 36, 309), v(1, 512, 36, 252);
  v(1, 125, 84, 132), v(1, 229, 84, 132), v(1, 309, 84, 108), v(1, 381, 84, 132);
  v(1, 96, 109, 134), v(1, 180, 109, 133);
  el.push_back({1, E::Corte, "", 1, 343, 721, 1});
  // The payer's receipt has no suffix, so the bare name finds its caption and leaves those of the
  // other two bands alone.
  g.Acha("lblAgenciaCodigoCedente")->texto = "Agência/Código Beneficiario";
  rot(1, "lblReciboPagador", "Recibo do Pagador", 224, 0, 481, 13, Align::Right, 19);
  campo(1, "txtLinhaDigitavel", 224, 17, 481, 18, 15, Align::Right);
  rot(1, "lblReciboSacado", "Recibo do Pagador", 225, 12, 481, 15, Align::Right, 19);
  rot(1, "lblAutenticacao", "Autenticação mecânica", 516, 311, 190);
  // Three captions, 9 pixels apart, that read as one sentence. The run of blanks is the gap for
  // the cheque number.
  rot(1, "lblCheque1", "Recebimento através do cheque núm.                             do banco", 8, 310, 233, 7,
      Align::Left, 9);
  rot(1, "lblCheque2", "Esta quitação só terá validade após o pagamento do cheque pelo", 8, 319, 233, 7, Align::Left,
      9);
  rot(1, "lblCheque3", "banco pagador.", 8, 328, 233, 7, Align::Left, 9);

  // Registration slip.
  h(2, 30, 0, 717), h(2, 55, 0, 716);
  // The registration slip has rows of its own heights, which is why its shifts in
  // DeslocamentoDaLinha vary between -3 and -6.
  for (int y : {80, 104, 128}) h(2, y, 1, 717);
  for (int y : {153, 176, 200, 224}) h(2, y, 512, 717);
  h(2, 248, 1, 717), h(2, 304, 1, 717);
  v(2, 0, 31, 304), v(2, 716, 31, 304), v(2, 512, 31, 248);
  for (int x : {125, 126, 229, 381}) v(2, x, 81, 129);
  v(2, 309, 81, 105), v(2, 96, 105, 130), v(2, 180, 105, 129);
  el.push_back({2, E::Corte, "", -1, 333, 721, 1});
  rot(2, "lblFichaRegistro", "Ficha de Registro", 224, 13, 481, 16, Align::Right, 19);

  // Delivery receipt.
  for (int y : {0, 37, 109, 134}) h(0, y, 0, 716);
  for (int y : {61, 84}) h(0, y, 0, 441);
  h(0, 160, 1, 717);
  v(0, 0, 0, 160), v(0, 716, 0, 160), v(0, 300, 37, 110), v(0, 440, 38, 135);
  v(0, 85, 85, 110), v(0, 203, 85, 110);
  for (int x : {143, 232, 529}) v(0, x, 110, 135);
  v(0, 617, 134, 160);
  el.push_back({0, E::Corte, "", 1, 173, 721, 1});
  // Same check as for the forms: a bank with an empty first name gets no image on this band.
  for (const TLogoBanco& logo : LogosBoleto5())
    if (*logo.nomes[0]) el.push_back({0, E::Imagem, logo.nomes[0], 3, 2, 132, 32});
  campo(0, "txtNomeBancoEntrega", 3, 15, 137, 16, 12, Align::Center, true);
  campo(0, "txtCodigoBancoEntrega", 141, 7, 84, 30, 21, Align::Center, true);
  rot(0, "lblComprovanteEntrega", "Comprovante de Entrega", 226, 15, 481, 15, Align::Right, 19);
  rot(0, "lblNomeCedenteEntrega", "Beneficiário", 3, 39, 290);
  rot(0, "lblAgenciaCodigoCedenteEntrega", "Agência/Código Beneficiário", 304, 39, 135);
  rot(0, "lblMotivos", "Motivos de não entrega(para uso da empresa entregadora)", 443, 39, 270, 8, Align::Center);
  rot(0, "lblSacadoEntrega", "Pagador", 3, 63, 290);
  rot(0, "lblNossoNumeroEntrega", "Nosso Número", 304, 63, 135);
  // The outer index is the column and the inner one the line, so the texts read downwards.
  const char* motivos[3][3] = {{"(  ) Mudou-se", "(  ) Recusado", "(  ) Desconhecido"},
                               {"(  ) Ausente", "(  ) Não Procurado", "(  ) Endereço insuficiente"},
                               {"(  ) Não existe n. indicado", "(  ) Falecido", "(  ) Outros(anotar no verso)"}};
  // The x position and width of each column and the y position of each line; the columns are of
  // unequal width to fit their texts.
  const int colunas[3] = {445, 521, 616}, larguras[3] = {74, 94, 100}, linhas[3] = {64, 79, 93};
  for (int c = 0; c < 3; ++c)
    for (int l = 0; l < 3; ++l)
      rot(0, "lblMotivo" + std::to_string(c * 3 + l + 1), motivos[c][l], colunas[c], linhas[l], larguras[c]);
  rot(0, "lblVencimentoEntrega", "Vencimento", 3, 87, 80);
  rot(0, "lblNumeroDocumentoEntrega", "N. do Documento", 87, 87, 113);
  rot(0, "lblEspecieMoedaEntrega", "Espécie Moeda", 206, 87, 92);
  rot(0, "lblValorDocumentoEntrega", "Valor do Documento", 304, 87, 134);
  rot(0, "lblRecebemos", "Recebi(emos) o bloqueto", 3, 112, 138);
  rot(0, "lblData1", "Data", 145, 112, 85);
  rot(0, "lblAssinatura", "Assinatura", 234, 112, 200);
  rot(0, "lblData2", "Data", 442, 112, 85);
  rot(0, "lblEntregador", "Entregador", 532, 112, 180);
  rot(0, "lblLocalPagamentoEntrega", "Local de Pagamento", 3, 137, 613);
  rot(0, "lblDataProcessamentoEntrega", "Data Processamento", 619, 136, 95);
  campo(0, "txtNomeCedenteEntrega", 3, 49, 294, 13, 9);
  campo(0, "txtAgenciaCodigoCedenteEntrega", 304, 49, 135, 13, 9);
  campo(0, "txtSacadoNomeEntrega", 3, 71, 291, 13, 9);
  campo(0, "txtNossoNumeroEntrega", 304, 73, 137, 13, 9);
  campo(0, "txtDataVencimentoEntrega", 3, 98, 80, 13, 9);
  campo(0, "txtNumeroDocumentoEntrega", 87, 98, 113, 13, 9);
  campo(0, "txtEspecieMoedaEntrega", 206, 98, 63, 13, 9, Align::Center);
  campo(0, "txtValorDocumentoEntrega", 304, 98, 134, 13, 9);
  campo(0, "txtLocalPagamentoEntrega", 3, 148, 613, 13, 9);
  campo(0, "txtDataProcessamentoEntrega", 619, 148, 90, 13, 9);
  return g;
}

// Creates the page, the four bands and one component per table element. The table is only read, so
// it need not outlive the call; the components carry the names by which they are found later.
TBoletoLayout::TBoletoLayout(const TGeometriaBoleto& geometria) {
  QuickRep.page.paper = report::kA4;
  QuickRep.page.orientation = report::Orientation::Portrait;
  QuickRep.page.margins = {report::PixelsToMm(38), report::PixelsToMm(19), report::PixelsToMm(38),
                           report::PixelsToMm(19)};
  // The slip has no rows of data behind it: its middle bands are added with a null data set.
  // Without this flag, here and on each band, an empty report would not print.
  QuickRep.print_if_empty = true;
  QRBandComprovanteEntrega = &QuickRep.Title();
  QRBandComprovanteEntrega->name = "QRBandComprovanteEntrega";
  QRSubDetail1 = &QuickRep.AddSubDetail(nullptr);
  QRSubDetail1->name = "QRSubDetail1";
  QRFichaRegistro = &QuickRep.AddSubDetail(nullptr);
  QRFichaRegistro->name = "QRFichaRegistro";
  bandDetalhe = &QuickRep.Summary();
  bandDetalhe->name = "bandDetalhe";
  // Keeps the compensation form at the foot of the page, whatever the height of the bands above
  // it.
  bandDetalhe->at_page_foot = true;
  // Must follow the band numbers used in the table: 0 delivery receipt, 1 payer's receipt, 2
  // registration slip, 3 compensation form.
  report::Band* bandas[4] = {QRBandComprovanteEntrega, QRSubDetail1, QRFichaRegistro, bandDetalhe};
  for (int i = 0; i < 4; ++i) {
    bandas[i]->height = report::PixelsToMm(geometria.alturas[i]);
    bandas[i]->print_if_empty = true;
  }
  using report::PixelsToMm;
  for (const TElementoGeometria& e : geometria.elementos) {
    report::Band& band = *bandas[e.banda];
    // Each kind of element below sets this pointer. A new kind without a case of its own would
    // leave it null, and the shared assignments after the switch would dereference it.
    report::Printable* p = nullptr;
    switch (e.tipo) {
      case E::RegraH:
      case E::RegraV:
      case E::Corte:
      case E::Imagem: {
        auto& img = band.Add<report::Image>();
        img.fit = report::PictureFit::Stretch;
        // A rule is an image without a picture whose frame is drawn on one side only: the top edge
        // for a horizontal rule, the left edge for a vertical one. A cut line is a dotted top
        // edge.
        if (e.tipo == E::RegraH) img.frame.top = true;
        if (e.tipo == E::RegraV) img.frame.left = true;
        if (e.tipo == E::Corte) {
          img.frame.top = true;
          img.frame.pen.style = report::LineStyle::Dot;
        }
        p = &img;
        break;
      }
      case E::Rotulo:
      case E::Campo: {
        auto& l = band.Add<report::Label>();
        l.caption = e.texto;
        // Font sizes in the table are pixels, like the positions, and are converted for the
        // report.
        l.font.size = PixelsParaPontos(e.fonte);
        l.font.bold = e.negrito;
        l.alignment = e.alinhamento;
        p = &l;
        break;
      }
      case E::Memo: {
        auto& m = band.Add<report::Memo>();
        // Keeps the memo at the height given in the table, so long instructions do not push the
        // band out of shape.
        m.stretch = false;
        m.font.size = PixelsParaPontos(e.fonte);
        m.font.bold = e.negrito;
        m.alignment = e.alinhamento;
        p = &m;
        break;
      }
    }
    // Common to all kinds. The table's pixels become millimetres here, and an element marked
    // invisible is still created, so it can be found by name.
    p->name = e.nome;
    p->left = PixelsToMm(e.left);
    p->top = PixelsToMm(e.top);
    p->width = PixelsToMm(e.width);
    p->height = PixelsToMm(e.height);
    p->visible = e.visivel;
  }
}

TBoletoLayout::~TBoletoLayout() = default;

// Searches the bands from top to bottom and returns the first component with the name, or null.
// The band owns the component.
report::Printable* TBoletoLayout::Componente(std::string_view nome) const {
  // Rules and cut lines are stored with an empty name, so an empty search could otherwise return
  // one of them.
  if (nome.empty()) return nullptr;
  for (report::Band* b : {QRBandComprovanteEntrega, QRSubDetail1, QRFichaRegistro, bandDetalhe})
    if (report::Printable* p = b->Find(nome)) return p;
  return nullptr;
}

// Finds the band that holds the named component, in the same order as Componente; null when no
// band has it.
report::Band* TBoletoLayout::BandaDe(std::string_view nome) const {
  for (report::Band* b : {QRBandComprovanteEntrega, QRSubDetail1, QRFichaRegistro, bandDetalhe})
    if (b->Find(nome)) return b;
  return nullptr;
}

// Does not return: it raises an error with the component's name, for callers that cannot go on
// without it.
void TBoletoLayout::FaltaComponente(std::string_view nome) {
  throw rtl::Exception("O boleto não tem o componente " + std::string(nome));
}

// Returns the logo picture for a bank code from the configured folder, or null when there is none.
// Each code is searched for on disk once per layout object, and later calls share the same
// picture.
std::shared_ptr<const report::Picture> TBoletoLayout::Logo(const std::string& codigo) {
  // The setting is read at the first request and kept, so a folder changed later is seen only by a
  // new layout object. The flag is separate from the path because an empty path is a valid answer.
  if (!pasta_lida_) {
    pasta_logos_ = core::ReadSettingOr("billing", "LOGOS", "");
    pasta_lida_ = true;
  }
  if (pasta_logos_.empty() || codigo.empty()) return nullptr;
  auto it = logos_.find(codigo);
  // The stored pointer may be null, which means an earlier search found no file.
  if (it != logos_.end()) return it->second;
  std::shared_ptr<const report::Picture> logo;
  // The first extension that exists wins: for 237 the order is 237.png, 237.jpg, 237.bmp.
  for (const char* ext : {".png", ".jpg", ".bmp"}) {
    const std::filesystem::path arquivo = std::filesystem::path(pasta_logos_) / (codigo + ext);
    // With an error code the check does not throw; a folder that cannot be read counts as having
    // no such file.
    std::error_code ec;
    if (std::filesystem::is_regular_file(arquivo, ec)) {
      logo = report::Picture::FromFile(arquivo.string());
      break;
    }
  }
  // Stored even when null, so a missing logo does not cost three file checks on every slip. A file
  // added later is not noticed by this object.
  logos_[codigo] = logo;
  return logo;
}

// Replaces the bar code picture with one of exactly the size of its box, copying pixels without
// scaling. The image is set to stretch, and stretching by a fraction would make some bars wider
// than others.
void TBoletoLayout::RedesenhaCodigoBarras(report::Image& imagem) {
  if (!imagem.picture) return;
  const report::Picture& barras = *imagem.picture;
  // The width of the box in pixels at 96 per inch, rounded to the nearest: 50.8 mm is 2 inches and
  // gives 192.
  const int largura = static_cast<int>(std::lround(imagem.width * 96.0 / report::kMmPerInch));
  const int altura = static_cast<int>(std::lround(imagem.height * 96.0 / report::kMmPerInch));
  // Nothing to do when the sizes agree, which also makes a second call on the same picture
  // harmless.
  if (largura == barras.Width() && altura == barras.Height()) return;
  // Starts all white, so a picture smaller than the box gets a white margin at the right and
  // bottom. The cast makes the product a size_t before multiplying.
  std::vector<uint32_t> pixels(static_cast<size_t>(largura) * altura, 0xFFFFFFFFu);
  // Copies only the part both sizes share, so a picture larger than the box loses its right and
  // bottom edges. Row y starts at y * largura in the new buffer.
  for (int y = 0; y < std::min(altura, barras.Height()); ++y)
    for (int x = 0; x < std::min(largura, barras.Width()); ++x)
      pixels[static_cast<size_t>(y) * largura + x] = barras.Pixel(x, y);
  // The old picture is left unchanged, since others may share it. `barras` refers to it, so it
  // must not be used after this assignment.
  imagem.picture = std::make_shared<report::Picture>(largura, altura, std::move(pixels));
}

// The general slip is the general table without changes.
TBoleto::TBoleto() : TBoleto(GeometriaBoleto5()) {}

// Takes the table of a bank's own layout. The report name set here is a default that the derived
// constructors overwrite once this one has finished.
TBoleto::TBoleto(const TGeometriaBoleto& geometria) : TBoletoLayout(geometria) {
  QuickRep.name = "TBoleto";
  // The handler captures this object's address, so the slip must stay where it was built for as
  // long as the report can print.
  bandDetalhe->before_print = [this](report::Band& b, bool& print) { bandDetalheBeforePrint(b, print); };
}

// Runs at each printing of the band, when the bar code picture should already be in place; without
// one the redraw returns at once. The print flag is left as it came.
void TBoleto::bandDetalheBeforePrint(report::Band&, bool&) { RedesenhaCodigoBarras(Figura("imgCodigoBarras3")); }
