/*
 * Builds bank 021's two-digit nosso numero check, its free field and its slip texts. The free
 * field is a 23-character key closed by two ASBACE digits, which are separate from the pair
 * printed on the slip. Remittance and return files are refused.
 */
#include "billing/gbCob021.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

namespace {

// The ASBACE key's second digit: 0 for a remainder 0, else 11 - r (a
// remainder of 1 never reaches it).
int SegundoDigitoAsbace(const std::string& chave, int primeiro) {
  // The value handed back is still the remainder; ParAsbace turns it into the digit.
  return static_cast<int>(rtl::StrToInt(DigitoModulo11(chave + std::to_string(primeiro), 7, true)));
}

// The two digits the 23 characters before them end the free field with.
std::string ParAsbace(const std::string& chave) {
  int primeiro = static_cast<int>(rtl::StrToInt(DigitoModulo10(chave)));
  int resto = SegundoDigitoAsbace(chave, primeiro);
  // A remainder of 1 would give 11 - 1 = 10, two characters instead of one. The first digit is
  // raised instead, 9 wrapping to 0, and the remainder is taken again because that digit is part
  // of its input.
  while (resto == 1) {
    primeiro = (primeiro + 1) % 10;
    resto = SegundoDigitoAsbace(chave, primeiro);
  }
  // A remainder of 4 gives 7, and 10 gives 1.
  return std::to_string(primeiro) + std::to_string(resto == 0 ? 0 : 11 - resto);
}

}  // namespace

std::string TgbBanco021::GetNomeBanco() { return "BANESTES"; }

std::string TgbBanco021::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  const std::string nosso = Z(ATitulo.NossoNumero, 8);
  const std::string primeiro = DigitoModulo11(nosso, 9);
  // The second digit also covers the first, so the order is fixed.
  return primeiro + DigitoModulo11(nosso + primeiro, 10);
}

std::string TgbBanco021::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 8 + 11 + 1 + 3 makes 23. Account and digit are joined before the cut to 11 characters, so a
  // longer pair loses its end.
  const std::string chave =
      Z(ATitulo.NossoNumero, 8) + Z(rtl::Copy(conta.NumeroConta + conta.DigitoConta, 1, 11), 11) + "4" + "021";
  return chave + ParAsbace(chave);
}

void TgbBanco021::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(ATitulo.Cedente.CodigoCedente, 11) + "-" +
                          ATitulo.Cedente.DigitoCodigoCedente;
  ANossoNumero = Z(ATitulo.NossoNumero, 8) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 2);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco021::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("021", GetNomeBanco()); }

bool TgbBanco021::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("021", GetNomeBanco()); }
