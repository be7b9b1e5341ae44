/*
 * Takes the check digit and the free field from TgbBanco707, whose methods keep no result between
 * calls here because each call creates a temporary object. The slip texts are this bank's own.
 * Remittance and return files are refused.
 */
#include "billing/gbCob643.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include "billing/gbCob707.h"

std::string TgbBanco643::GetNomeBanco() { return "Banco Pine S/A"; }

std::string TgbBanco643::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return TgbBanco707().CalcularDigitoNossoNumero(ATitulo);
}

std::string TgbBanco643::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  return TgbBanco707().GetCampoLivreCodigoBarra(ATitulo);
}

void TgbBanco643::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(ATitulo.Cedente.CodigoCedente, 7);
  // The check digit follows the number directly, with no hyphen, so the last group is the 10-wide
  // number plus one digit.
  ANossoNumero = Z(conta.CodigoAgencia, 4) + "/" + Z(ATitulo.Carteira, 3) + "/" + Z(ATitulo.NossoNumero, 10) +
                 CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  // Copied as stored, without Aparado.
  AUsoBanco = conta.UsoBanco;
}

bool TgbBanco643::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("643", GetNomeBanco()); }

bool TgbBanco643::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("643", GetNomeBanco()); }
