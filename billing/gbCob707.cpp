/*
 * Calculates bank 707's nosso numero digit and free field, and writes its slip texts. Banks 604
 * and 643 call the first two methods through temporary objects, so a change to either affects
 * three banks.
 */
#include "billing/gbCob707.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco707::GetNomeBanco() { return "DAYCOVAL"; }

std::string TgbBanco707::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 17 positions enter, 4 + 3 + 10; the agency digit and the agreement code stay out.
  return DigitoModulo10(Z(conta.CodigoAgencia, 4) + Z(ATitulo.Carteira, 3) + Z(ATitulo.NossoNumero, 10));
}

std::string TgbBanco707::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 4 + 3 + 7 + 10 + 1 makes 25 positions. CodigoConvenio stands here, while the slip shows
  // CodigoCedente.
  return Z(conta.CodigoAgencia, 4) + Z(ATitulo.Carteira, 3) + Z(ATitulo.Cedente.CodigoConvenio, 7) +
         Z(ATitulo.NossoNumero, 10) + CalcularDigitoNossoNumero(ATitulo);
}

void TgbBanco707::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // Both digits are joined as stored, so an empty agency digit prints "-/" after the agency.
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "-" + conta.DigitoAgencia + "/" +
                          Z(ATitulo.Cedente.CodigoCedente, 7) + "-" + ATitulo.Cedente.DigitoCodigoCedente;
  ANossoNumero = Z(conta.CodigoAgencia, 4) + conta.DigitoAgencia + "/" + Z(ATitulo.Carteira, 3) + "/" +
                 Z(ATitulo.NossoNumero, 10) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  AUsoBanco = conta.UsoBanco;
}

bool TgbBanco707::GerarRemessa(TgbCobranca&, data::StringList&) { return false; }

bool TgbBanco707::LerRetorno(TgbCobranca&, const data::StringList&) { return false; }
