/*
 * Builds bank 329's check digit, free field and slip texts from one title. File exchange just
 * reports false.
 */
#include "billing/gbCob329.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco329::GetNomeBanco() { return "QI SCD"; }

std::string TgbBanco329::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  // The digit covers 13 positions, carteira first.
  return DigitoP(Z(ATitulo.Carteira, 2) + Z(ATitulo.NossoNumero, 11));
}

std::string TgbBanco329::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 4 + 2 + 11 + 7 + 1 = 25; the check digit is left out and appears only on the slip.
  return Z(conta.CodigoAgencia, 4) + Z(ATitulo.Carteira, 2) + Z(ATitulo.NossoNumero, 11) + Z(conta.NumeroConta, 7) +
         "0";
}

void TgbBanco329::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  AAgenciaCodigoCedente = AgenciaCedenteLargo(ATitulo.Cedente);
  ANossoNumero = Z(rtl::Copy(ATitulo.NossoNumero, 1, 11), 11) + "-" + CalcularDigitoNossoNumero(ATitulo);
  // Width 3 is for the slip alone; the digit and free field use 2.
  ACarteira = Z(ATitulo.Carteira, 3);
  AEspecieDocumento = "DM";
  SeteQuandoPreenchido(ATitulo.Cedente.ContaBancaria, AUsoBanco);
}

// Nothing is written and nothing is thrown, so only the result tells the caller.
bool TgbBanco329::GerarRemessa(TgbCobranca&, data::StringList&) { return false; }

bool TgbBanco329::LerRetorno(TgbCobranca&, const data::StringList&) { return false; }
