/*
 * Makes the fixed-width pieces that bank rules join into free fields and slip texts. The four
 * padding helpers are one NormalizarTexto call with a different side and fill, and the year,
 * UsoBanco and agency helpers build on Z. The two refusals share Recusar, which completes the
 * message and throws, so control does not come back from them.
 */
#include "billing/gbCobCampos.h"

#include <algorithm>

#include "billing/gbRotinas.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace gbcob {

std::string Z(std::string_view texto, int largura) { return NormalizarTexto(texto, largura, false, '0'); }
std::string Brancos(std::string_view texto, int largura) { return NormalizarTexto(texto, largura, false, ' '); }
std::string EsquerdaBrancos(std::string_view texto, int largura) { return NormalizarTexto(texto, largura, true, ' '); }
std::string EsquerdaZeros(std::string_view texto, int largura) { return NormalizarTexto(texto, largura, true, '0'); }

std::string DigitoP(std::string_view numero) {
  // The result is read as the remainder in text form, not as the digit. For "19" the sum is 9*2 +
  // 1*3 = 21, the remainder 10 and the answer "1"; for "6" the sum is 12, the remainder 1 and the
  // answer "P".
  const int resto = static_cast<int>(rtl::StrToInt(DigitoModulo11(numero, 7, true)));
  if (resto == 0) return "0";
  if (resto == 1) return "P";
  return std::to_string(11 - resto);
}

std::string AnoCorrente() {
  int ano, mes, dia;
  rtl::DecodeDate(rtl::DefaultClock().Now(), ano, mes, dia);
  // 2005 % 100 is 5, so Z puts the zero back: "05".
  return Z(std::to_string(ano % 100), 2);
}

std::string Aparado(const TgbContaBancaria& conta) { return rtl::Trim(conta.UsoBanco); }

void SeteQuandoPreenchido(const TgbContaBancaria& conta, std::string& uso) {
  if (!Aparado(conta).empty()) uso = Z(conta.UsoBanco, 7);
}

std::string AgenciaCedenteLargo(const TgbCedente& cedente) {
  const TgbContaBancaria& conta = cedente.ContaBancaria;
  // The width grows with the code because Z cuts on the left: a nine-digit code in seven places
  // would lose its first two digits.
  const int largura = std::max<int>(7, static_cast<int>(rtl::Length(cedente.CodigoCedente)));
  return Z(conta.CodigoAgencia, 4) + "-" + conta.DigitoAgencia + "/" + Z(cedente.CodigoCedente, largura) + "-" +
         cedente.DigitoCodigoCedente;
}

namespace {
[[noreturn]] void Recusar(std::string_view mensagem, std::string_view codigo, std::string_view nome) {
  // Each call fills one placeholder, so the code must go in before the name.
  std::string texto = rtl::StringReplace(mensagem, "%s", codigo, 0);
  throw rtl::Exception(rtl::StringReplace(texto, "%s", nome, 0));
}
}  // namespace

void RecusarRemessa(std::string_view codigo, std::string_view nome) {
  Recusar("Geração de arquivo remessa não está disponível para o banco %s - %s", codigo, nome);
}

void RecusarRetorno(std::string_view codigo, std::string_view nome) {
  Recusar("Processamento de arquivo retorno não está disponível para o banco %s - %s", codigo, nome);
}

}  // namespace gbcob
