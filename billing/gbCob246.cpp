/*
 * Bank 246 takes its digit and free field from bank 707 and lays out its own slip. Bank 212 prints
 * through this same slip method, so a change here alters both. Remittance and return files are
 * refused.
 */
#include "billing/gbCob246.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include "billing/gbCob707.h"

std::string TgbBanco246::GetNomeBanco() { return "ABC do Brasil"; }

std::string TgbBanco246::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return TgbBanco707().CalcularDigitoNossoNumero(ATitulo);
}

std::string TgbBanco246::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  return TgbBanco707().GetCampoLivreCodigoBarra(ATitulo);
}

void TgbBanco246::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // The branch has width 5 here, without its digit; the nosso numero below uses 4 plus the branch
  // digit.
  AAgenciaCodigoCedente =
      Z(conta.CodigoAgencia, 5) + "/" + Z(ATitulo.Cedente.CodigoCedente, 8) + ATitulo.Cedente.DigitoCodigoCedente;
  // The digit comes from bank 707's rule, so this layout can change without altering it.
  ANossoNumero = Z(conta.CodigoAgencia, 4) + Z(conta.DigitoAgencia, 1) + "/" + Z(ATitulo.Carteira, 3) + "/" +
                 Z(ATitulo.NossoNumero, 10) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco246::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("246", GetNomeBanco()); }

bool TgbBanco246::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("246", GetNomeBanco()); }
