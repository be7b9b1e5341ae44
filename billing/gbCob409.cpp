/*
 * Produces bank 409's free field and slip texts, chaining two check digits. The first covers the
 * nosso numero; DigitoSuper then covers "1", the number and that first digit, so the first must be
 * ready before the second. Both outputs build the same pair from the title. Remittance and return
 * files are refused.
 */
#include "billing/gbCob409.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include "platform/rtl/datetime.h"

namespace {

// The digit of "1" + nosso numero + its digit.
std::string DigitoSuper(const std::string& nosso_com_digito) { return DigitoModulo11("1" + nosso_com_digito, 9); }

}  // namespace

std::string TgbBanco409::GetNomeBanco() { return "UNIBANCO"; }

std::string TgbBanco409::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return DigitoModulo11(Z(ATitulo.NossoNumero, 10), 9);
}

std::string TgbBanco409::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  const std::string nosso = Z(ATitulo.NossoNumero, 10) + CalcularDigitoNossoNumero(ATitulo);
  // 2 + 6 + 4 + 1 + 11 + 1 makes 25 positions. The due date is part of the field, 2009-05-25
  // giving "090525", so changing DataVencimento changes the bar code.
  return "04" + rtl::FormatDateTime("yymmdd", ATitulo.DataVencimento) + Z(conta.CodigoAgencia, 4) +
         Z(conta.DigitoAgencia, 1) + nosso + DigitoSuper(nosso);
}

void TgbBanco409::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Brancos(conta.CodigoAgencia, 4) + "-" + Z(conta.DigitoAgencia, 1) + "/" +
                          Z(ATitulo.Cedente.CodigoCedente, 6) + "-" + Z(ATitulo.Cedente.DigitoCodigoCedente, 1);
  const std::string nosso = Z(ATitulo.NossoNumero, 10) + CalcularDigitoNossoNumero(ATitulo);
  // The leading "1" is the one DigitoSuper puts before its input; changing it in one place alone
  // would print a number that its second digit does not cover.
  ANossoNumero = "1/" + nosso + "/" + DigitoSuper(nosso);
  ACarteira = EsquerdaBrancos(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco409::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("409", GetNomeBanco()); }

bool TgbBanco409::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("409", GetNomeBanco()); }
