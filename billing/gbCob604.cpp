/*
 * Borrows the nosso numero digit and the free field from bank 707 through temporary objects, and
 * formats its own slip. Editing TgbBanco707's calculation changes this bank's bar codes as well.
 * Remittance and return files are refused.
 */
#include "billing/gbCob604.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include "billing/gbCob707.h"

std::string TgbBanco604::GetNomeBanco() { return "BANCO INDUSTRIAL DO BRASIL"; }

std::string TgbBanco604::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return TgbBanco707().CalcularDigitoNossoNumero(ATitulo);
}

std::string TgbBanco604::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  return TgbBanco707().GetCampoLivreCodigoBarra(ATitulo);
}

void TgbBanco604::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + Z(conta.DigitoAgencia, 1) + "/" +
                          Z(ATitulo.Cedente.CodigoCedente, 8) + Z(ATitulo.Cedente.DigitoCodigoCedente, 1);
  // Printed as agency with its digit, carteira, then number and check digit. The agency digit is
  // for display: bank 707's check digit is computed from agency, carteira and number without it.
  ANossoNumero = Z(conta.CodigoAgencia, 4) + Z(conta.DigitoAgencia, 1) + "/" + Z(ATitulo.Carteira, 3) + "/" +
                 Z(ATitulo.NossoNumero, 10) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco604::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("604", GetNomeBanco()); }

bool TgbBanco604::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("604", GetNomeBanco()); }
