/*
 * Supplies bank 341's rules for a title: the nosso numero digit, the free field of the bar code,
 * the slip texts and the 400-position files. Both the free field and the slip call
 * CalcularDigitoNossoNumero on the same title, so the digit printed matches the one in the bar
 * code. File work goes to GerarRemessa400 and LerRetorno400, told apart by the code "341".
 */
#include "billing/gbCob341.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRemessa400.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco341::GetNomeBanco() { return "Banco Itaú S.A."; }

std::string TgbBanco341::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // Agency, account, carteira and number enter in this order at widths 4 + 5 + 3 + 8, 20
  // positions.
  return DigitoModulo10(Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 5) + Z(ATitulo.Carteira, 3) +
                        Z(ATitulo.NossoNumero, 8));
}

std::string TgbBanco341::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  const std::string agencia_conta = Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 5);
  // The widths 3 + 8 + 1 + 9 + 1 + 3 make the 25 positions of the free field. The second digit
  // covers agency and account alone, so they are joined once and used for both.
  return Z(ATitulo.Carteira, 3) + Z(ATitulo.NossoNumero, 8) + CalcularDigitoNossoNumero(ATitulo) + agencia_conta +
         DigitoModulo10(agencia_conta) + "000";
}

void TgbBanco341::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente =
      Z(conta.CodigoAgencia, 4) + "/" + Z(ATitulo.Cedente.CodigoCedente, 5) + "-" + ATitulo.Cedente.DigitoCodigoCedente;
  ANossoNumero = Z(ATitulo.Carteira, 3) + "/" + Z(ATitulo.NossoNumero, 8) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco341::GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa) {
  return GerarRemessa400("341", GetNomeBanco(), ACobranca, Remessa);
}

bool TgbBanco341::LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno) {
  return LerRetorno400("341", GetNomeBanco(), ACobranca, Retorno);
}
