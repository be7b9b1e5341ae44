/*
 * Builds bank 001's check digit, barcode free field and slip texts from one title, keeping nothing
 * between calls. The digit, the free field and the printed number share one helper for the nosso
 * numero, so they agree on its width. Remittance and return files are refused.
 */
#include "billing/gbCob001.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

namespace {

// The agreement's length as stored, before any normalisation.
bool ConvenioDeSete(const TgbTitulo& titulo) { return rtl::Length(titulo.Cedente.CodigoConvenio) == 7; }

// Seven stored characters of agreement select 17; any other length, zero included, selects 11.
// Leading zeros count, so "0123456" is a seven.
std::string Nosso(const TgbTitulo& titulo) { return Z(titulo.NossoNumero, ConvenioDeSete(titulo) ? 17 : 11); }

}  // namespace

std::string TgbBanco001::GetNomeBanco() { return "Banco do Brasil SA"; }

std::string TgbBanco001::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) { return DigitoModulo11(Nosso(ATitulo), 9); }

std::string TgbBanco001::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 6 + 17 + 2 makes the free field's 25 positions; the other form reaches them with 11 + 4 + 8 +
  // 2.
  if (ConvenioDeSete(ATitulo)) return "000000" + Nosso(ATitulo) + Z(ATitulo.Carteira, 2);
  return Nosso(ATitulo) + Z(conta.CodigoAgencia, 4) + Z(ATitulo.Cedente.CodigoCedente, 8) + Z(ATitulo.Carteira, 2);
}

void TgbBanco001::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "-" + conta.DigitoAgencia + "/" +
                          Z(ATitulo.Cedente.CodigoCedente, 8) + "-" + ATitulo.Cedente.DigitoCodigoCedente;
  ANossoNumero = Nosso(ATitulo);
  // Only the slip is affected by this setting: the free field never carries the digit.
  if (conta.ImprimirDigitoBoleto == 1) ANossoNumero += "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 2);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

// No return statement follows, so RecusarRemessa must not come back.
bool TgbBanco001::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("001", GetNomeBanco()); }

bool TgbBanco001::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("001", GetNomeBanco()); }
