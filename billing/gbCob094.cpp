/*
 * Builds bank 094's check digit, free field and slip texts from one title. File exchange produces
 * nothing: both methods just report false.
 */
#include "billing/gbCob094.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco094::GetNomeBanco() { return "Banco FINAXIS"; }

std::string TgbBanco094::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  // The carteira comes first and is part of the digit, so the same number under another carteira
  // can get another digit.
  return DigitoP(Z(ATitulo.Carteira, 2) + Z(ATitulo.NossoNumero, 10));
}

std::string TgbBanco094::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  // 12 + 10 + 2 + 1 = 25 positions; the check digit is not among them.
  return Z(ATitulo.Cedente.CodigoCedente, 12) + Z(ATitulo.NossoNumero, 10) + Z(ATitulo.Carteira, 2) + "3";
}

void TgbBanco094::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  AAgenciaCodigoCedente = AgenciaCedenteLargo(ATitulo.Cedente);
  ANossoNumero = Z(rtl::Copy(ATitulo.NossoNumero, 1, 10), 10) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 2);
  AEspecieDocumento = "DM";
  SeteQuandoPreenchido(ATitulo.Cedente.ContaBancaria, AUsoBanco);
}

// Returns false without throwing and leaves the list untouched, so a caller has to test the
// result.
bool TgbBanco094::GerarRemessa(TgbCobranca&, data::StringList&) { return false; }

bool TgbBanco094::LerRetorno(TgbCobranca&, const data::StringList&) { return false; }
