/*
 * Generates bank 756's free field and slip texts around a weighted digit of its own, DigitoSicoob.
 * CalcularDigitoNossoNumero hands it agency, beneficiary code with digit, and number. The bar code
 * includes that digit in every case, the slip when ImprimirDigitoBoleto is 1.
 */
#include "billing/gbCob756.h"

#include "billing/gbCobCampos.h"
#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using namespace gbcob;

std::string TgbBanco756::GetNomeBanco() { return "SICOOB"; }

std::string TgbBanco756::CalcularDigitoNossoNumero(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  return DigitoSicoob(conta.CodigoAgencia,
                      Z(ATitulo.Cedente.CodigoCedente, 9) + Z(ATitulo.Cedente.DigitoCodigoCedente, 1),
                      ATitulo.NossoNumero);
}

std::string TgbBanco756::GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  // 1 + 4 + 2 + 6 + 1 + 7 + 1 + 3 makes 25 positions; the carteira goes in twice, at widths 1 and
  // 2.
  return Z(ATitulo.Carteira, 1) + Z(conta.CodigoAgencia, 4) + Z(ATitulo.Carteira, 2) +
         Z(SemZerosAEsquerda(ATitulo.Cedente.CodigoCedente), 6) + Z(ATitulo.Cedente.DigitoCodigoCedente, 1) +
         Z(ATitulo.NossoNumero, 7) + Z(CalcularDigitoNossoNumero(ATitulo), 1) + EsquerdaZeros(ATitulo.Parcela, 3);
}

void TgbBanco756::FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                                 std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) {
  const TgbContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
  AAgenciaCodigoCedente = Z(conta.CodigoAgencia, 4) + "/" + Z(SemZerosAEsquerda(ATitulo.Cedente.CodigoCedente), 6) +
                          ATitulo.Cedente.DigitoCodigoCedente;
  ANossoNumero = Z(ATitulo.NossoNumero, 7);
  if (conta.ImprimirDigitoBoleto == 1) ANossoNumero += "-" + CalcularDigitoNossoNumero(ATitulo);
  ACarteira = Z(ATitulo.Carteira, 1);
  AEspecieDocumento = "DM";
  AUsoBanco = Aparado(conta);
}

bool TgbBanco756::GerarRemessa(TgbCobranca&, data::StringList&) { return false; }

bool TgbBanco756::LerRetorno(TgbCobranca&, const data::StringList&) { return false; }

std::string TgbBanco756::DigitoSicoob(std::string_view agencia, std::string_view cedente, std::string_view nosso) {
  static constexpr int kPesos[] = {3, 1, 9, 7};
  // The weight depends on the position, so these widths, 21 in all, must stay fixed. Agency 0002,
  // code 0000000135 and number 0000042 sum to 14 + 7 + 9 + 5 + 28 + 6 = 69.
  const std::string numero = Z(agencia, 4) + Z(cedente, 10) + Z(nosso, 7);
  int soma = 0;
  for (size_t i = 0; i < numero.size(); ++i)
    soma += static_cast<int>(rtl::StrToInt(numero.substr(i, 1))) * kPesos[i % 4];
  const int digito = 11 - soma % 11;
  // 69 leaves 3 and gives 8. Number 0000041 sums to 66, remainder 0, so 11 becomes 0; remainder 1
  // gives 10, also 0.
  return std::to_string(digito >= 10 ? 0 : digito);
}
