/*
 * Reworks the general slip table for bank 104 and hands it to TBoleto, which builds the
 * components. Elements are found by name and changed in place, and Acha returns null for an
 * unknown name, so the names used here must stay in step with GeometriaBoleto5.
 */
#include "billing/gbBoleto104.h"

namespace {

using report::Align;
using E = TElementoBoleto;

}  // namespace

TGeometriaBoleto GeometriaBoleto104() {
  TGeometriaBoleto g = GeometriaBoleto5();
  g.alturas[1] = 390;
  g.alturas[3] = 380;
  static const char* const kLogos[4] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"};
  UmLogoPorBanda(g, kLogos);
  // Must follow UmLogoPorBanda, which erases images whose name begins with "imgNomeBanco" and
  // would take this one too.
  g.Acrescenta({1, E::Imagem, "imgNomeBancox3", 0, 400, 132, 32, 8, false, Align::Left, "", false});
  for (const char* nome :
       {"lblCIP", "txtCIP", "lblCIP2", "txtCip2", "lblCIP3", "txtCIP3", "txtLinhaDigitavel", "lblReciboPagador"})
    g.Remove(nome);
  // The reference is used up before the next Acrescenta, since growing the list can move its
  // elements.
  TElementoGeometria& recibo = *g.Acha("lblReciboSacado");
  recibo.left = 581, recibo.top = 1, recibo.width = 125, recibo.height = 19, recibo.fonte = 12;
  g.Acrescenta({1, E::Campo, "txtLinhaDigitavel4", 224, 16, 481, 19, 16, false, Align::Center});
  g.Acrescenta({1, E::Memo, "QRMemo1", 43, 343, 633, 36, 7, false, Align::Center});
  // Moves the cut line below the added memo, which ends at 343 + 36 = 379.
  for (auto& e : g.elementos)
    if (e.banda == 1 && e.tipo == E::Corte) e.top = 380;
  // The document rows: the rules at 125, 96 and 180 give way to 110 (both
  // rows) and 168 (the second), with the wallet box between them.
  struct Linhas {
    // The band, then the top of the first document row, the line between the rows and the bottom
    // of the second.
    int banda, y1, y2, y3;
  };
  for (Linhas l : {Linhas{1, 84, 109, 132}, Linhas{2, 81, 105, 129}, Linhas{3, 85, 109, 133}}) {
    // Both 125 and 126 are listed because the registration slip has a rule at each.
    std::erase_if(g.elementos, [&](const TElementoGeometria& e) {
      return e.banda == l.banda && e.tipo == E::RegraV &&
             (e.left == 125 || e.left == 126 || e.left == 96 || e.left == 180);
    });
    g.Acrescenta({l.banda, E::RegraV, "", 110, l.y1, 1, l.y3 - l.y1});
    g.Acrescenta({l.banda, E::RegraV, "", 168, l.y2, 1, l.y3 - l.y2});
    const char* suf = SufixoDaBanda(l.banda);
    TElementoGeometria& cap = *g.Acha(std::string("lblCarteira") + suf);
    cap.left = 116, cap.width = 50;
    TElementoGeometria& val = *g.Acha(std::string("txtCarteira") + suf);
    val.left = 113, val.width = 53;
    g.Acha(std::string("lblUsoBanco") + suf)->width = 105;
    g.Acha(std::string("txtUsoBanco") + suf)->width = 105;
    g.Acha(std::string("lblLocalPagamento") + suf)->texto = "Local de Pagamento";
    g.Acha(std::string("lblEspecieMoeda") + suf)->texto = "Espécie Moeda";
    g.Acha(std::string("lblQuantidadeMoeda") + suf)->texto = "Quantidade Moeda ";
    g.Acha(std::string("lblValorMoeda") + suf)->texto = "xValor";
    g.Acha(std::string("lblDescontoAbatimento") + suf)->texto = "(-) Desconto";
    g.Acha(std::string("lblOutrasDeducoes") + suf)->texto = "(-) Outras Deduções/Abatimentos";
    g.Acha(std::string("lblMoraMulta") + suf)->texto = "(+) Mora/Multa/Juros";
    g.Acha(std::string("txtInstrucoes") + suf)->fonte = 8;
  }
  return g;
}

TBoleto104::TBoleto104() : TBoleto(GeometriaBoleto104()) { QuickRep.name = "TBoleto104"; }
