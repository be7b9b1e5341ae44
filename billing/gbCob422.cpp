/*
 * Forms bank 422's free field and slip texts from a title. Both take the nosso numero at width 8
 * and the digit from CalcularDigitoNossoNumero, so a change to that method shows in the two
 * together. Remittance and return files are refused.
 */
#include "billing/gbCob422.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco422::GetNomeBanco() { return "Banco Safra"; }

std::string TgbBanco422::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  // Uses the alternative modulo 11 routine, not the DigitoModulo11 of other banks; swapping them
  // could change the digits.
  return DigitoModulo11Alternativo(Z(ATitulo.NossoNumero, 8), 9);
}

std::string TgbBanco422::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 1 + 5 + 8 + 1 + 8 + 1 + 1 fills the 25 positions, the first and last being constants.
  return "7" + Z(conta.CodigoAgencia, 5) + Z(conta.NumeroConta, 8) + Z(ATitulo.Cedente.DigitoCodigoCedente, 1) +
         Z(ATitulo.NossoNumero, 8) + Z(CalcularDigitoNossoNumero(ATitulo), 1) + "2";
}

void TgbBanco422::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 5) + "/" + Z(ATitulo.Cedente.CodigoCedente, 8) + "-" +
                          Z(ATitulo.Cedente.DigitoCodigoCedente, 1);
  ANossoNumero = Z(ATitulo.NossoNumero, 8) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 2);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco422::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("422", GetNomeBanco()); }

bool TgbBanco422::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("422", GetNomeBanco()); }
