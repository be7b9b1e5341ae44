/*
 * Builds bank 237's check digit, free field and slip texts, which vary with the correspondent bank
 * set on the account. Each method tests that code for itself, so a new correspondent has to be
 * considered in all three. File exchange just reports false.
 */
#include "billing/gbCob237.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

namespace {

// DigitoModulo11Alternativo of the nosso numero, the digit of bank 422's
// titles that bank 237 carries for that correspondent.
std::string DigitoSafra(std::string_view nosso_numero) { return DigitoModulo11Alternativo(nosso_numero, 9); }

}  // namespace

std::string TgbBanco237::GetNomeBanco() { return "BRADESCO S.A."; }

std::string TgbBanco237::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  const std::string carteira = Z(ATitulo.Carteira, 2);
  // The correspondent's branch takes two of the number's places: 2 + 2 + 9 is 13, as is the usual
  // 2 + 11.
  if (conta.BancoCorrespondente == "320")
    return DigitoP(carteira + Z(conta.CodigoAgenciaCorrespondente, 2) + Z(ATitulo.NossoNumero, 9));
  if (conta.BancoCorrespondente == "422") {
    const std::string nosso = Z(ATitulo.NossoNumero, 8);
    // The inner digit is computed first because the outer one covers it.
    return DigitoP(carteira + AnoCorrente() + nosso + DigitoSafra(nosso));
  }
  return DigitoP(carteira + Z(ATitulo.NossoNumero, 11));
}

std::string TgbBanco237::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  const std::string inicio = Z(conta.CodigoAgencia, 4) + Z(ATitulo.Carteira, 2);
  if (conta.BancoCorrespondente == "422") {
    const std::string nosso = Z(ATitulo.NossoNumero, 8);
    // The fixed widths give 4 + 2 + 8 + 1 + 7 + 1 = 23, so AnoCorrente has to supply two
    // characters to reach 25.
    return inicio + AnoCorrente() + nosso + DigitoSafra(nosso) + Z(conta.NumeroConta, 7) + "0";
  }
  // The factoring correspondents carry the beneficiary code where the account goes.
  const bool fomento = conta.BancoCorrespondente == "229" || conta.BancoCorrespondente == "707";
  // 6 + 11 + 7 + 1 = 25. Correspondent 320 also comes through here, with the account number.
  return inicio + Z(ATitulo.NossoNumero, 11) + Z(fomento ? ATitulo.Cedente.CodigoCedente : conta.NumeroConta, 7) + "0";
}

void TgbBanco237::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = AgenciaCedenteLargo(ATitulo.Cedente);
  AEspecieDocumento = "DM";
  const std::string dv = CalcularDigitoNossoNumero(ATitulo);
  // Both conditions are needed: with no correspondent but another rule value, the title takes the
  // last layout.
  if (conta.BancoCorrespondente.empty() && conta.NossoNumeroRegraPadrao == 1) {
    ANossoNumero = Z(ATitulo.Carteira, 3) + "/" + Z(rtl::Copy(ATitulo.NossoNumero, 1, 4), 4) + "/" +
                   Z(ATitulo.NossoNumero, 7) + "-" + dv;
    ACarteira = Z(ATitulo.Carteira, 3);
    SeteQuandoPreenchido(conta, AUsoBanco);
  } else if (conta.BancoCorrespondente == "422") {
    ANossoNumero = Z(ATitulo.Carteira, 2) + "/" + AnoCorrente() + Z(ATitulo.NossoNumero, 8) +
                   DigitoSafra(ATitulo.NossoNumero) + "-" + dv;
    ACarteira = Z(ATitulo.Carteira, 2);
    // "CIP130" stands in only when Aparado yields nothing; the last layout copies the stored text,
    // even if empty.
    AUsoBanco = Aparado(conta).empty() ? std::string("CIP130") : Aparado(conta);
  } else {
    ANossoNumero = Z(ATitulo.Carteira, 2) + "/" + Z(ATitulo.NossoNumero, 11) + "-" + dv;
    ACarteira = Z(ATitulo.Carteira, 2);
    AUsoBanco = conta.UsoBanco;
  }
}

bool TgbBanco237::GerarRemessa(TgbCobranca&, data::StringList&) { return false; }

bool TgbBanco237::LerRetorno(TgbCobranca&, const data::StringList&) { return false; }
