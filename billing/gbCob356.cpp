/*
 * Derives bank 356's free field and slip texts around one modulo 10 digit, computed by DigitoConta
 * from number, agency and account. The three callers differ in the width they ask for the number:
 * 15 for the public digit, 13 for the bar code and 7 for the slip. Remittance and return files are
 * refused.
 */
#include "billing/gbCob356.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

namespace {

// The digit of nosso numero, agency and account that the slip and the free
// field carry ("digitão").
std::string DigitoConta(const TgbTitulo& titulo, int largura_nosso) {
  const TgbContaBancaria& conta = titulo.Cedente.ContaBancaria;
  return DigitoModulo10(Z(titulo.NossoNumero, largura_nosso) + Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 7));
}

}  // namespace

std::string TgbBanco356::GetNomeBanco() { return "Banco Real ABN AMRO"; }

std::string TgbBanco356::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) { return DigitoConta(ATitulo, 15); }

std::string TgbBanco356::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 4 + 7 + 1 + 13 fills the 25 positions. The 13 passed to DigitoConta matches the width at which
  // the number is written after it.
  return Z(conta.CodigoAgencia, 4) + Z(conta.NumeroConta, 7) + DigitoConta(ATitulo, 13) + Z(ATitulo.NossoNumero, 13);
}

void TgbBanco356::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // The digit is printed behind the account, not behind the nosso numero, which the next text
  // shows without one.
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(conta.NumeroConta, 7) + "-" + DigitoConta(ATitulo, 7);
  ANossoNumero = Z(ATitulo.NossoNumero, 7);
  ACarteira = Z(ATitulo.Carteira, 2);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco356::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("356", GetNomeBanco()); }

bool TgbBanco356::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("356", GetNomeBanco()); }
