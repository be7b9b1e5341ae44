/*
 * Builds bank 347's free field and slip texts from a title. The file-local digit over number,
 * agency and beneficiary code goes into both, which keeps slip and bar code in step.
 * CalcularDigitoNossoNumero gives a different digit, which neither of them carries. Remittance and
 * return files are refused.
 */
#include "billing/gbCob347.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

namespace {

// The digit of nosso numero, agency and beneficiary code.
std::string DigitoAgenciaCedente(const TgbTitulo& titulo) {
  return DigitoModulo10(Z(titulo.NossoNumero, 13) + Z(titulo.Cedente.ContaBancaria.CodigoAgencia, 4) +
                        Z(titulo.Cedente.CodigoCedente, 7));
}

}  // namespace

std::string TgbBanco347::GetNomeBanco() { return "SUDAMERIS"; }

std::string TgbBanco347::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return DigitoModulo11(Z(ATitulo.Carteira, 2) + Z(ATitulo.NossoNumero, 6), 9);
}

std::string TgbBanco347::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 4 + 7 + 1 + 13 gives the 25 positions. The digit's own input starts with the number, so its
  // order differs from the layout here.
  return Z(conta.CodigoAgencia, 4) + Z(ATitulo.Cedente.CodigoCedente, 7) + DigitoAgenciaCedente(ATitulo) +
         Z(ATitulo.NossoNumero, 13);
}

void TgbBanco347::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente =
      Z(conta.CodigoAgencia, 4) + "." + Z(ATitulo.Cedente.CodigoCedente, 7) + "." + DigitoAgenciaCedente(ATitulo);
  ANossoNumero = Z(ATitulo.NossoNumero, 13);
  ACarteira = EsquerdaBrancos(ATitulo.Carteira, 2);
  switch (ATitulo.EspecieDocumento) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao:
      AEspecieDocumento = "01";
      break;
    case edDuplicataServico:
    case edDuplicataServicoIndicacao:
      AEspecieDocumento = "08";
      break;
    case edNotaSeguro:
      AEspecieDocumento = "03";
      break;
    case edRecibo:
      AEspecieDocumento = "05";
      break;
    default:
      // Any other kind gets an empty text; without the clear, the caller's earlier content would
      // stay.
      AEspecieDocumento.clear();
  }
  AUsoBanco = Aparado(conta);
}

// No return follows, so RecusarRemessa must not come back: flowing off the end of a bool function
// is undefined behaviour.
bool TgbBanco347::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("347", GetNomeBanco()); }

bool TgbBanco347::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("347", GetNomeBanco()); }
