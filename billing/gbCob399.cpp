/*
 * Applies bank 399's rules, which split on CobrancaRegistrada: registered titles use one free
 * field layout and digit, unregistered ones another. Slip texts are filled for the value 1.
 * Remittance and return files are refused, and DataJuliano turns a date into its day-of-year form.
 */
#include "billing/gbCob399.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include "platform/rtl/datetime.h"

namespace {

// Account and account digit, 7 positions: a correspondent 637 account with a
// one-character digit takes six positions and the digit as stored.
std::string ContaComDigito(const TgbContaBancaria& conta) {
  if (conta.BancoCorrespondente != "637") return Z(conta.NumeroConta, 5) + Z(conta.DigitoConta, 2);
  if (rtl::Length(conta.DigitoConta) == 1) return Z(conta.NumeroConta, 6) + conta.DigitoConta;
  // Reaches the 7 positions when the stored digit has two characters, 5 + 2.
  return Z(conta.NumeroConta, 5) + conta.DigitoConta;
}

}  // namespace

std::string TgbBanco399::GetNomeBanco() { return "HSBC"; }

std::string TgbBanco399::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  // Registered titles take the number at width 10 and pass 7; the others use the number as stored
  // and pass 9.
  if (ATitulo.CobrancaRegistrada != 0) return DigitoModulo11(Z(ATitulo.NossoNumero, 10), 7);
  return DigitoModulo11(ATitulo.NossoNumero, 9);
}

std::string TgbBanco399::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  if (ATitulo.CobrancaRegistrada != 0) {
    const std::string nosso = Z(ATitulo.NossoNumero, 10);
    // 10 + 1 + 4 + 7 + 3 makes 25 positions.
    return nosso + DigitoModulo11(nosso, 7) + Z(conta.CodigoAgencia, 4) + ContaComDigito(conta) + "001";
  }
  // Drops the last three characters: a number of 13 keeps its first 10. The cast to a signed type
  // makes a number shorter than three give a negative count instead of a huge unsigned one.
  const long sem_final = static_cast<long>(rtl::Length(ATitulo.NossoNumero)) - 3;
  return Z(ATitulo.Cedente.CodigoCedente, 7) + Z(rtl::Copy(ATitulo.NossoNumero, 1, sem_final), 13) +
         Z(ATitulo.DataJuliana, 4) + "2";
}

void TgbBanco399::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  AEspecieDocumento.clear();
  // Leaving here keeps the caller's agency, number and bank-use texts; ACarteira is not written on
  // either path.
  if (ATitulo.CobrancaRegistrada != 1) return;
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  if (conta.BancoCorrespondente == "637" && rtl::Length(conta.DigitoConta) == 1)
    AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(conta.NumeroConta, 6) + "-" + conta.DigitoConta;
  else
    AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(conta.NumeroConta, 5) + "-" + Z(conta.DigitoConta, 2);
  ANossoNumero = Z(ATitulo.NossoNumero, 10) + "-" + CalcularDigitoNossoNumero(ATitulo);
  AUsoBanco = Aparado(conta);
}

bool TgbBanco399::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("399", GetNomeBanco()); }

bool TgbBanco399::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("399", GetNomeBanco()); }

int32_t TgbBanco399::DataJuliano(rtl::DateTime DT) {
  int ano, mes, dia;
  rtl::DecodeDate(DT, ano, mes, dia);
  // DateOf removes the time of day, and the + 1 makes 1 January day 1. That day in 2010 gives 1 *
  // 10 + 0 = 10, so the four-position form needs leading zeros.
  const int dia_do_ano = static_cast<int>(rtl::DateOf(DT) - rtl::EncodeDate(ano, 1, 1)) + 1;
  return dia_do_ano * 10 + ano % 10;
}
