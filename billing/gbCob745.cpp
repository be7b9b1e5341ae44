/*
 * Prepares bank 745's free field and slip texts, with the agreement code identifying the
 * beneficiary in both. The modulo 11 digit of the nosso numero closes the free field and the
 * printed number. Remittance and return files are refused.
 */
#include "billing/gbCob745.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco745::GetNomeBanco() { return "CITIBANK"; }

std::string TgbBanco745::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return DigitoModulo11(Z(ATitulo.NossoNumero, 11), 9);
}

std::string TgbBanco745::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  // 1 + 3 + 9 + 11 + 1 makes 25 positions. Trimming comes first so that outer blanks do not take
  // up places in the nine.
  return "3" + Z(ATitulo.Carteira, 3) + Z(rtl::Trim(ATitulo.Cedente.CodigoConvenio), 9) + Z(ATitulo.NossoNumero, 11) +
         CalcularDigitoNossoNumero(ATitulo);
}

void TgbBanco745::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(rtl::Trim(ATitulo.Cedente.CodigoConvenio), 9);
  ANossoNumero = Z(ATitulo.NossoNumero, 10) + "-" + CalcularDigitoNossoNumero(ATitulo);
  // For kinds other than these two, AEspecieDocumento keeps what the caller passed; ACarteira is
  // not written at all.
  if (ATitulo.EspecieDocumento == edDuplicataMercantil) AEspecieDocumento = "DM";
  if (ATitulo.EspecieDocumento == edDuplicataMercantialIndicacao) AEspecieDocumento = "DMI";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco745::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("745", GetNomeBanco()); }

bool TgbBanco745::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("745", GetNomeBanco()); }
