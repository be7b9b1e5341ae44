/*
 * Writes bank 479's free field and slip texts, with a modulo 11 digit of the nosso numero in both.
 * The digit reads the number at width 8, while the bar code and the slip carry it at 14.
 * Remittance and return files are refused.
 */
#include "billing/gbCob479.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco479::GetNomeBanco() { return "Bank Boston"; }

std::string TgbBanco479::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return DigitoModulo11(Z(ATitulo.NossoNumero, 8), 9);
}

std::string TgbBanco479::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  // 9 + 14 + 1 + 1 makes the 25 positions; no agency or carteira goes in.
  return Z(ATitulo.Cedente.CodigoCedente, 9) + Z(ATitulo.NossoNumero, 14) + CalcularDigitoNossoNumero(ATitulo) + "8";
}

void TgbBanco479::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // Both parts are printed as stored, with no width applied.
  AAgenciaCodigoCedente = conta.CodigoAgencia + "/" + ATitulo.Cedente.CodigoCedente;
  ANossoNumero = Brancos(ATitulo.NossoNumero, 14) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = EsquerdaBrancos(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco479::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("479", GetNomeBanco()); }

bool TgbBanco479::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("479", GetNomeBanco()); }
