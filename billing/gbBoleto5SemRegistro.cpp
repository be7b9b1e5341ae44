/*
 * Builds the element table of the unregistered slip by editing a copy of the general one, then
 * hands it to the TBoletoLayout constructor. Logos and unwanted texts go first, then the payer's
 * receipt is stretched, and a loop applies the same changes to the three form bands. The new
 * receipt rows carry final coordinates, so they must be added after the shift or they would move
 * 30 pixels too.
 */
#include "billing/gbBoleto5SemRegistro.h"

namespace {
using report::Align;
using E = TElementoBoleto;

}  // namespace

TGeometriaBoleto GeometriaBoletoSemRegistro() {
  TGeometriaBoleto g = GeometriaBoleto5();
  g.alturas[1] = 388;
  // Of the pictures whose names start with imgNomeBanco, those containing Real and four exact
  // names survive; other elements stay.
  std::erase_if(g.elementos, [](const TElementoGeometria& e) {
    if (e.tipo != E::Imagem || e.nome.find("imgNomeBanco") != 0) return false;
    return e.nome.find("Real") == std::string::npos && e.nome != "imgNomeBancoEntrega" && e.nome != "imgNomeBanco" &&
           e.nome != "imgNomeBanco2" && e.nome != "imgNomeBanco03";
  });
  // Starts at 400, beyond the band's height of 388, and is created hidden by the last argument.
  g.Acrescenta({1, E::Imagem, "imgNomeBanco3", 0, 400, 132, 32, 8, false, Align::Left, "", false});
  for (const char* nome : {"lblCIP", "txtCIP", "lblCIP2", "txtCip2", "lblCIP3", "txtCIP3", "txtEnderecoCedente",
                           "txtEnderecoCedente2", "txtEnderecoCedente3", "txtLinhaDigitavel", "lblReciboPagador"})
    g.Remove(nome);

  // The payer's receipt: the address row between 83 and 113 pushes every
  // row below 30 pixels down.
  for (auto& e : g.elementos) {
    if (e.banda != 1) continue;
    // A vertical rule crossing 83 is lengthened in place so the boxes stay closed: one from 36 to
    // 252 then ends at 282. What starts at 84 or further down moves whole.
    if (e.tipo == E::RegraV && e.top < 83 && e.top + e.height > 83)
      e.height += 30;
    else if (e.top >= 84 || (e.tipo == E::RegraH && e.top > 83))
      e.top += 30;
  }
  g.Acrescenta({1, E::RegraH, "", 1, 113, 716, 1});
  g.Acrescenta({1, E::Campo, "txtCedenteRuaNumeroComplementoBairro", 8, 86, 475, 15, 11});
  g.Acrescenta({1, E::Campo, "txtCedenteCEPEstado", 8, 100, 475, 15, 11});
  g.Acrescenta({1, E::Rotulo, "lblParaUsoBanco", 516, 86, 190, 13, 8, false, Align::Left, "Para Uso do Banco"});
  g.Acha("lblReciboSacado")->texto = "Recibo do Sacado";
  TElementoGeometria& recibo = *g.Acha("lblReciboSacado");
  recibo.left = 406, recibo.top = 14, recibo.width = 296, recibo.height = 19, recibo.fonte = 16;
  g.Acrescenta({1, E::Rotulo, "lblCNR", 225, 14, 285, 19, 16, false, Align::Right, "CNR - COBRANÇA NÃO REGISTRADA"});
  g.Acha("lblCheque3")->texto = "banco sacado.";

  // Every form band: the Parcela box beside the due date, no CIP column.
  const int primeira[4] = {0, 36, 31, 37}, segunda[4] = {0, 58, 55, 59};
  for (int banda = 1; banda <= 3; ++banda) {
    const std::string s = SufixoDaBanda(banda);
    // Spans the first row between its two horizontal rules; on band 3 that is 37 to 59, a height
    // of 22.
    g.Acrescenta({banda, E::RegraV, "", 603, primeira[banda], 1, segunda[banda] - primeira[banda]});
    const int topo = g.Acha("lblVencimento" + s)->top;
    g.Acrescenta({banda, E::Rotulo, "lblParcela" + s, 516, topo, 85, 13, 8, false, Align::Left, "Parcela"});
    g.Acha("lblVencimento" + s)->left = 608;
    g.Acha("lblVencimento" + s)->width = 100;
    // This reference is last read while building the arguments of the Acrescenta below; adding or
    // erasing elements can move the vector's contents and leave it pointing elsewhere.
    TElementoGeometria& venc = *g.Acha("txtDataVencimento" + s);
    venc.left = 615, venc.width = 98, venc.alinhamento = Align::Center;
    g.Acrescenta({banda, E::Campo, "txtParcela" + s, 519, venc.top, 78, venc.height, 12, true, Align::Center});
    std::erase_if(g.elementos, [banda](const TElementoGeometria& e) {
      return e.banda == banda && e.tipo == E::RegraV && e.left == 96;
    });
    g.Acha("lblUsoBanco" + s)->width = 120;
    g.Acha("txtUsoBanco" + s)->width = 120;
    TElementoGeometria& nome = *g.Acha("txtNomeCedente" + s);
    // Without the address line the name sits below its caption.
    nome.left = 8, nome.width = 502, nome.top = banda == 1 ? 71 : banda == 2 ? 68 : 72;
    g.Acha("lblNomeCedente" + s)->texto = "Cedente";
    g.Acha("lblSacado" + s)->texto = "Sacado";
    g.Acha("lblAgenciaCodigoCedente" + s)->texto = "Agência/Código Cedente";
    g.Acha("lblSacadoCPFCGC" + s)->texto = "CPF/CNPJ do Sacado";
    g.Acha("lblDataDocumento" + s)->texto = "Data de Emissão";
  }
  return g;
}

TBoletoSemRegistro::TBoletoSemRegistro() : TBoletoLayout(GeometriaBoletoSemRegistro()) {
  QuickRep.name = "TBoletoSemRegistro";
  PreviewPaginaInteira = false;
}
