/*
 * Builds bank 275's check digit, free field and slip texts, all tied to the branch and account as
 * well as the nosso numero. Remittance and return files are refused.
 */
#include "billing/gbCob275.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco275::GetNomeBanco() { return "Banco Real S.A."; }

std::string TgbBanco275::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // The digit covers 15 + 4 + 7 = 26 positions, so moving a title to another account can change
  // it.
  return DigitoModulo10(Z(ATitulo.NossoNumero, 15) + Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 7));
}

std::string TgbBanco275::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 4 + 7 + 1 + 13 = 25; the single digit in the middle is the account's.
  return Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 7) + Z(conta.DigitoConta, 1) + Z(ATitulo.NossoNumero, 13);
}

void TgbBanco275::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(conta.NumeroConta, 7) + "-" + conta.DigitoConta;
  ANossoNumero = Z(ATitulo.NossoNumero, 15) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 1);
  // This bank prints no document kind, and clearing drops any text the caller passed in.
  AEspecieDocumento.clear();
  AUsoBanco = Aparado(conta);
}

bool TgbBanco275::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("275", GetNomeBanco()); }

bool TgbBanco275::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("275", GetNomeBanco()); }
