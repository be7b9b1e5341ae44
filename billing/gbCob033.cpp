/*
 * Builds bank 033's check digit, free field and slip texts. The nosso numero has a short and a
 * long form, chosen by its stored length, and the helpers here apply that choice for every method.
 * Remittance and return files are refused.
 */
#include "billing/gbCob033.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

namespace {

// Stored characters are counted, leading zeros too: "00001234" has eight and is long.
bool NossoLongo(const TgbTitulo& titulo) { return rtl::Length(titulo.NossoNumero) > 7; }
std::string Nosso033(const TgbTitulo& titulo) { return Z(titulo.NossoNumero, NossoLongo(titulo) ? 12 : 7); }

}  // namespace

std::string TgbBanco033::GetNomeBanco() { return "Santander"; }

std::string TgbBanco033::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) { return DigitoModulo11(Nosso033(ATitulo), 9); }

std::string TgbBanco033::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  // Five zeros bring the short form to the long one's 12, for 1 + 7 + 12 + 1 + 1 + 3 = 25
  // positions. The digit is still computed without those zeros.
  const std::string nosso = NossoLongo(ATitulo) ? Nosso033(ATitulo) : "00000" + Nosso033(ATitulo);
  return "9" + Z(ATitulo.Cedente.CodigoCedente, 7) + nosso + CalcularDigitoNossoNumero(ATitulo) + "0" +
         Z(ATitulo.Carteira, 3);
}

void TgbBanco033::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  const std::string& cedente = ATitulo.Cedente.CodigoCedente;
  // An eight-character code already takes the width of 9.
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(cedente, rtl::Length(cedente) > 7 ? 9 : 7);
  ANossoNumero = Nosso033(ATitulo) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco033::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("033", GetNomeBanco()); }

bool TgbBanco033::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("033", GetNomeBanco()); }
