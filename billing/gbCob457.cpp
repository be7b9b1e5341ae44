/*
 * Reuses bank 329's rules for the digit and the free field, each through a temporary TgbBanco329,
 * and writes its own slip texts. A change in bank 329's calculation therefore reaches this bank's
 * bar codes and printed digit.
 */
#include "billing/gbCob457.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include "billing/gbCob329.h"

std::string TgbBanco457::GetNomeBanco() { return "UY3"; }

std::string TgbBanco457::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return TgbBanco329().CalcularDigitoNossoNumero(ATitulo);
}

std::string TgbBanco457::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  return TgbBanco329().GetCampoLivreCodigoBarra(ATitulo);
}

void TgbBanco457::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  AAgenciaCodigoCedente = AgenciaCedenteLargo(ATitulo.Cedente);
  // The digit comes from bank 329's method, so the widths 2 and 11 here shape the printed text
  // alone.
  ANossoNumero = Z(ATitulo.Carteira, 2) + "/" + Z(ATitulo.NossoNumero, 11) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 2);
  AEspecieDocumento = "DM";
  AUsoBanco = ATitulo.Cedente.ContaBancaria.UsoBanco;
}

// Reports false and leaves Remessa as it was; no exception is raised.
bool TgbBanco457::GerarRemessa(TgbCobranca&, data::StringList&) { return false; }

bool TgbBanco457::LerRetorno(TgbCobranca&, const data::StringList&) { return false; }
