/*
 * Builds bank 104's check digit, free field and slip texts. Everything starts from the nosso
 * numero at width 17, and the beneficiary code takes one of two forms by a flag on the
 * beneficiary. The free field has a check digit of its own, apart from the nosso numero's.
 */
#include "billing/gbCob104.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

#include <array>
#include <utility>

namespace {

// The kinds the slip names, in the enumeration's order; the rest print nothing.
constexpr std::array<std::pair<TEspecieDocumento, const char*>, 22> kEspecies{{
    {edApoliceSeguro, "AP"},
    {edCheque, "CH"},
    {edDuplicataMercantil, "DM"},
    {edDuplicataMercantialIndicacao, "DMI"},
    {edDuplicataRural, "DR"},
    {edDuplicataServico, "DS"},
    {edDuplicataServicoIndicacao, "DSI"},
    {edFatura, "FAT"},
    {edLetraCambio, "LC"},
    {edMensalidadeEscolar, "ME"},
    {edNotaCreditoComercial, "NCC"},
    {edNotaCreditoExportacao, "NCE"},
    {edNotaCreditoIndustrial, "NCI"},
    {edNotaCreditoRural, "NCR"},
    {edNotaDebito, "ND"},
    {edNotaPromissoria, "NP"},
    {edNotaPromissoriaRural, "NPR"},
    {edNotaSeguro, "NS"},
    {edParcelaConsorcio, "PC"},
    {edRecibo, "RC"},
    {edTriplicataMercantil, "TM"},
    {edTriplicataServico, "TS"},
}};

}  // namespace

std::string TgbBanco104::GetNomeBanco() { return "Caixa Econ. Federal"; }

std::string TgbBanco104::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  return DigitoModulo11(Z(ATitulo.NossoNumero, 17), 9);
}

std::string TgbBanco104::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbCedente& cedente = ATitulo.Cedente;
  // The cuts below rely on 17 characters: substr throws when its start lies past the end. For
  // 14123456789012345 the pieces go in as 123, 1, 456, 4 and 789012345.
  const std::string t = Z(ATitulo.NossoNumero, 17);
  // Both forms fill seven positions, 7 or 6 + 1, so the pieces after them stay in place.
  const std::string codigo = cedente.Cedente7posicoes ? Z(cedente.CodigoCedente, 7)
                                                      : Z(cedente.CodigoCedente, 6) + Z(cedente.DigitoCodigoCedente, 1);
  // The nosso numero's kind digits (positions 1 and 2) go between its three parts.
  const std::string campo = codigo + t.substr(2, 3) + t.substr(0, 1) + t.substr(5, 3) + t.substr(1, 1) + t.substr(8, 9);
  // 7 + 3 + 1 + 3 + 1 + 9 = 24, and the digit over them is the 25th.
  return campo + DigitoModulo11(campo, 9);
}

void TgbBanco104::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbCedente& cedente = ATitulo.Cedente;
  const TgbContaBancaria& conta = cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(cedente.CodigoCedente, cedente.Cedente7posicoes ? 7 : 6) +
                          "-" + cedente.DigitoCodigoCedente;
  ANossoNumero = Z(ATitulo.NossoNumero, 17) + "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = EsquerdaBrancos(ATitulo.Carteira, 2);
  // Without this, a kind missing from the table would keep the caller's old text.
  AEspecieDocumento.clear();
  // The table's declared size must match its rows: a spare entry would hold a null text, which
  // must not be assigned to a std::string.
  for (const auto& [especie, texto] : kEspecies)
    if (especie == ATitulo.EspecieDocumento) AEspecieDocumento = texto;
  AUsoBanco = Aparado(conta);
}
