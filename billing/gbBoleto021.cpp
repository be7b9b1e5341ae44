/*
 * Adapts the general slip table for bank 021 by adding its own logos, hiding the bank name texts
 * and adding a key field to each form band. The constructor hands the finished table to TBoleto,
 * which builds the components from it.
 */
#include "billing/gbBoleto021.h"

namespace {
using report::Align;
using E = TElementoBoleto;
}  // namespace

TGeometriaBoleto GeometriaBoleto021() {
  TGeometriaBoleto g = GeometriaBoleto5();
  static const char* const kLogos[4] = {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1", "imgNomeBancoBanestes2",
                                        "imgNomeBancoBanestes3"};
  UmLogoPorBanda(g, kLogos);
  // The bank's name only shows where the logos folder has no Banestes
  // picture, so the box is never blank.
  for (const char* nome : {"txtNomeBancoEntrega", "txtNomeBanco", "txtNomeBanco2", "txtNomeBanco3"})
    g.Acha(nome)->visivel = false;
  // Entry 0 belongs to band 1, hence i + 1 below. The heights differ because the three forms are
  // not aligned exactly.
  const int tops[3] = {240, 236, 239};
  for (int i = 0; i < 3; ++i)
    g.Acrescenta(
        {i + 1, E::Campo, "txtChaveASBACE" + std::to_string(i + 1), 5, tops[i], 504, 12, 8, true, Align::Left});
  for (const char* nome : {"lblLocalPagamento", "lblLocalPagamento2", "lblLocalPagamento3"})
    g.Acha(nome)->texto = "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)";
  return g;
}

TBoleto021::TBoleto021() : TBoleto(GeometriaBoleto021()) { QuickRep.name = "TBoleto021"; }
