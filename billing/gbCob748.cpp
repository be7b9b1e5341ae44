/*
 * Assembles bank 748's free field and slip texts. The nosso numero digit comes first, since the
 * free field includes it and is then closed by a second modulo 11 digit over everything before it.
 * Both digits depend on Cedente, which chooses between beneficiary code and account.
 */
#include "billing/gbCob748.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

namespace {

// The beneficiary code, or the account when the code gives "00000".
std::string Cedente(const TgbTitulo& titulo) {
  const std::string codigo = Z(titulo.Cedente.CodigoCedente, 5);
  return codigo == "00000" ? Z(titulo.Cedente.ContaBancaria.NumeroConta, 5) : codigo;
}

}  // namespace

std::string TgbBanco748::GetNomeBanco() { return "SICREDI"; }

std::string TgbBanco748::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  return DigitoModulo11(
      Z(conta.CodigoAgencia, 4) + Z(conta.PostoAgencia, 2) + Cedente(ATitulo) + Z(ATitulo.NossoNumero, 8), 9);
}

std::string TgbBanco748::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 1 + 1 + 9 + 4 + 2 + 5 + 2 gives 24 positions, and the closing digit makes 25. Number and digit
  // are joined before the width 9 is applied, so they stay adjacent.
  const std::string campo = (ATitulo.CobrancaRegistrada == 1 ? "1" : "3") + Z(ATitulo.Carteira, 1) +
                            Z(ATitulo.NossoNumero + CalcularDigitoNossoNumero(ATitulo), 9) + Z(conta.CodigoAgencia, 4) +
                            Z(conta.PostoAgencia, 2) + Cedente(ATitulo) + "10";
  return campo + DigitoModulo11(campo, 9);
}

void TgbBanco748::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente =
      Z(conta.CodigoAgencia, 4) + "." + conta.PostoAgencia + "." + Z(ATitulo.Cedente.CodigoCedente, 5);
  // Copy counts from 1, so "07200003" splits into "07" and "200003", printed with a slash between
  // and the digit after a hyphen.
  ANossoNumero = Z(rtl::Copy(ATitulo.NossoNumero, 1, 2), 2) + "/" + Z(rtl::Copy(ATitulo.NossoNumero, 3, 6), 6) + "-" +
                 CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  SeteQuandoPreenchido(conta, AUsoBanco);
}

// Returns false without touching the list, unlike banks that refuse through RecusarRemessa.
bool TgbBanco748::GerarRemessa(TgbCobranca&, data::StringList&) { return false; }

bool TgbBanco748::LerRetorno(TgbCobranca&, const data::StringList&) { return false; }
