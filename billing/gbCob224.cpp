/*
 * Bank 224 takes its digit and free field from bank 707 but lays out its own slip. File exchange
 * just reports false.
 */
#include "billing/gbCob224.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include "billing/gbCob707.h"

std::string TgbBanco224::GetNomeBanco() { return "BANCO FIBRA"; }

std::string TgbBanco224::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return TgbBanco707().CalcularDigitoNossoNumero(ATitulo);
}

std::string TgbBanco224::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  return TgbBanco707().GetCampoLivreCodigoBarra(ATitulo);
}

void TgbBanco224::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // The beneficiary's digit follows the code directly, with no hyphen between them.
  AAgenciaCodigoCedente =
      Z(conta.CodigoAgencia, 4) + "/" + Z(ATitulo.Cedente.CodigoCedente, 9) + ATitulo.Cedente.DigitoCodigoCedente;
  // Branch and carteira are printed in front of the number; the digit itself comes from bank 707's
  // rule, whatever this layout shows.
  ANossoNumero = Z(conta.CodigoAgencia, 4) + "/" + Z(ATitulo.Carteira, 3) + "/" + Z(ATitulo.NossoNumero, 10) + "-" +
                 CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  // Copied as stored, without the Aparado step that bank 246 applies.
  AUsoBanco = conta.UsoBanco;
}

bool TgbBanco224::GerarRemessa(TgbCobranca&, data::StringList&) { return false; }

bool TgbBanco224::LerRetorno(TgbCobranca&, const data::StringList&) { return false; }
