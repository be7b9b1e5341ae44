/*
 * Covers bank 653's free field, slip texts and 400-position files. The modulo 10 digit of the
 * nosso numero is available to callers, but neither the free field nor the slip here includes it.
 * Remittance and return go through the shared 400-position routines.
 */
#include "billing/gbCob653.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRemessa400.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco653::GetNomeBanco() { return "Banco Indusval S. A. - Voiter"; }

std::string TgbBanco653::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return DigitoModulo10(Z(ATitulo.NossoNumero, 8));
}

std::string TgbBanco653::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  // 5 + 8 + 8 + 4 makes 25 positions. The beneficiary is identified by CodigoEmpresaBanco, whereas
  // the slip prints CodigoCedente.
  return "30000" + Z(ATitulo.NossoNumero, 8) + Z(ATitulo.Cedente.CodigoEmpresaBanco, 8) + "0000";
}

void TgbBanco653::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente =
      Z(conta.CodigoAgencia, 4) + "/" + Z(ATitulo.Cedente.CodigoCedente, 9) + "-" + ATitulo.Cedente.DigitoCodigoCedente;
  ANossoNumero = Z(ATitulo.NossoNumero, 8);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco653::GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa) {
  // The code and name passed here tell the shared routine which bank it is writing for.
  return GerarRemessa400("653", GetNomeBanco(), ACobranca, Remessa);
}

bool TgbBanco653::LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno) {
  return LerRetorno400("653", GetNomeBanco(), ACobranca, Retorno);
}
