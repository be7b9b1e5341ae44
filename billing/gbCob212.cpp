/*
 * Bank 212 borrows its rules: the digit and free field come from bank 707, the slip texts from
 * bank 246. Remittance and return files are refused under its own number and name.
 */
#include "billing/gbCob212.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include "billing/gbCob246.h"
#include "billing/gbCob707.h"

std::string TgbBanco212::GetNomeBanco() { return " Banco Original S/A"; }

std::string TgbBanco212::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return TgbBanco707().CalcularDigitoNossoNumero(ATitulo);
}

std::string TgbBanco212::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  return TgbBanco707().GetCampoLivreCodigoBarra(ATitulo);
}

void TgbBanco212::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  // Bank 246 takes its digit from bank 707 as well, so the printed digit matches this class's own.
  // A change to that slip shows here too.
  TgbBanco246().FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira, AEspecieDocumento, AUsoBanco);
}

bool TgbBanco212::GerarRemessa(TgbCobranca&, data::StringList&) { RecusarRemessa("212", GetNomeBanco()); }

bool TgbBanco212::LerRetorno(TgbCobranca&, const data::StringList&) { RecusarRetorno("212", GetNomeBanco()); }
