/*
 * Builds bank 004's check digit, free field and slip texts from one title. The digit method feeds
 * both the barcode and the slip, so no earlier call is needed. Remittance and return files are
 * refused.
 */
#include "billing/gbCob004.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco004::GetNomeBanco() { return "BANCO DO NORDESTE"; }

std::string TgbBanco004::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  // Only the nosso numero enters the digit; branch, account and carteira do not.
  return DigitoModulo11(Z(ATitulo.NossoNumero, 7), 9);
}

std::string TgbBanco004::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // The widths must add up to 25: 4 + 7 + 1 + 7 + 1 + 2 + 3. The account goes here, while the slip
  // shows the beneficiary code.
  return Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 7) + Z(conta.DigitoConta, 1) + Z(ATitulo.NossoNumero, 7) +
         Z(CalcularDigitoNossoNumero(ATitulo), 1) + Z(ATitulo.Carteira, 2) + "000";
}

void TgbBanco004::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "-" + conta.DigitoAgencia + "/" +
                          Z(ATitulo.Cedente.CodigoCedente, 7) + "-" + ATitulo.Cedente.DigitoCodigoCedente;
  // Keep this width at 7 with the digit's and the free field's, or the printed digit would belong
  // to another number.
  ANossoNumero = Z(ATitulo.NossoNumero, 7) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 2);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco004::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("004", GetNomeBanco()); }

bool TgbBanco004::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("004", GetNomeBanco()); }
