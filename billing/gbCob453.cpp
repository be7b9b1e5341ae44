/*
 * Makes bank 453's free field and slip texts, identifying the beneficiary in the bar code by
 * contract type, number and digit, and on the slip by account. The nosso numero digit covers the
 * contract too, so it changes with the contract as well as with the title. Remittance and return
 * files are refused.
 */
#include "billing/gbCob453.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco453::GetNomeBanco() { return "BANCO RURAL"; }

std::string TgbBanco453::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  const std::string soma =
      DigitoModulo10Pesos(Z(conta.CodigoAgencia, 4) + Z(conta.TipoContrato, 2) + Z(conta.NumeroContrato, 7) +
                          Z(conta.DigitoContrato, 1) + Z(ATitulo.NossoNumero, 7));
  // Takes the complement to ten: "3" gives 10 - 3 = 7. "0" is passed through, as 10 - 0 would give
  // two characters.
  return soma == "0" ? soma : std::to_string(10 - rtl::StrToInt(soma));
}

std::string TgbBanco453::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 1 + 3 + 2 + 7 + 1 + 7 + 1 + 3 makes 25 positions.
  return "0" + Z(conta.CodigoAgencia, 3) + Z(conta.TipoContrato, 2) + Z(conta.NumeroContrato, 7) +
         Z(conta.DigitoContrato, 1) + Z(ATitulo.NossoNumero, 7) + Z(CalcularDigitoNossoNumero(ATitulo), 1) + "000";
}

void TgbBanco453::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente =
      Z(conta.CodigoAgencia, 4) + " " + Z(conta.TipoConta, 2) + "." + Z(conta.NumeroConta, 7) + "-" + conta.DigitoConta;
  ANossoNumero = Z(ATitulo.NossoNumero, 7) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = "CV";
  AEspecieDocumento = "DM";
  AUsoBanco = Z(conta.UsoBanco, 10);
}

bool TgbBanco453::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("453", GetNomeBanco()); }

bool TgbBanco453::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("453", GetNomeBanco()); }
