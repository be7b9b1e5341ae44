/*
 * Checks the conversion between titles and fixed-width bank records, in both directions. For
 * writing, a layout is a table of fields that MontarRegistro turns into one record from a
 * ContextoRegistro, with dates and amounts as plain digits. For reading, RegistroLido holds one
 * line and cuts fields out of it by 1-based position, and its errors name the line, the field and
 * the positions. Calls that may fail run through ErroDe, which gives back the message, or "(no
 * error)" when nothing was raised, so expected values and expected errors can share a case table.
 */
#include "billing/gbRemessaCampos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billing/billing_test_support.h"
#include "billing/gbCobranca.h"
#include "billing/gbRegistroBancos.h"
#include "billing/gbRemessa104.h"
#include "billing/gbRemessa400.h"
#include "billing/gbTitulo.h"
#include "platform/rtl/text.h"

namespace billing::testing {
namespace {

using namespace gbcob;

TEST(RegistrosDosArquivos, EveryLayoutIsContiguousAndAsWideAsItsRecord) {
  RegistrarBancos();
  std::vector<LayoutRegistro> layouts = LayoutsRemessa400();
  for (const LayoutRegistro& l : LayoutsRemessa104()) layouts.push_back(l);
  // A fixed count, because the loop below would pass without checking anything if a list came back
  // empty or short.
  ASSERT_EQ(layouts.size(), 12u);
  for (const LayoutRegistro& layout : layouts) {
    SCOPED_TRACE(layout.nome);
    EXPECT_TRUE(layout.largura == 400 || layout.largura == 240);
    int proximo = 1;
    for (const Campo& campo : layout.campos) {
      SCOPED_TRACE(campo.inicio);
      // Each field must start right after the one before it, so a gap or an overlap shows at the
      // first field that breaks the chain.
      EXPECT_EQ(campo.inicio, proximo);
      // A field of width zero would leave the chain above intact, so it has to be ruled out
      // separately.
      EXPECT_GT(campo.tamanho, 0);
      // A ready constant is exactly its field.
      if (!campo.fonte && campo.forma == Forma::Pronto) {
        EXPECT_EQ(rtl::Length(campo.constante), static_cast<size_t>(campo.tamanho));
      }
      proximo = campo.inicio + campo.tamanho;
    }
    // proximo is one past the last field, so a 240-position layout must end the loop with 241.
    EXPECT_EQ(proximo - 1, layout.largura);

    // And the record written from an empty title is that wide.
    TgbCobranca cobranca;
    TgbTitulo titulo;
    titulo.Cedente.ContaBancaria.Banco.SetCodigo("104");
    ContextoRegistro contexto{cobranca, titulo, 1, 1};
    // These texts belong to the context, so the empty title cannot supply them. They are two
    // characters long because a ready field refuses text of another width.
    contexto.ocorrencia = "01";
    contexto.especie = "99";
    contexto.emissao = "22";
    EXPECT_EQ(rtl::Length(MontarRegistro(layout, contexto)), static_cast<size_t>(layout.largura));
  }
}

TEST(RegistrosDosArquivos, AReadyFieldOfAnotherWidthRefusesTheRecord) {
  static constexpr Campo kCampos[] = {
      {1, 2, Forma::Pronto, "", [](const ContextoRegistro& c) -> std::string { return c.ocorrencia; }},
      {3, 3, Forma::Direita0, "7"},
  };
  const LayoutRegistro layout{"teste", 5, kCampos};
  TgbCobranca cobranca;
  TgbTitulo titulo;
  ContextoRegistro contexto{cobranca, titulo};
  contexto.ocorrencia = "01";
  // The ready field copies "01" as it stands, while the constant "7" is right-aligned in three
  // positions and filled with zeros: "01" + "007".
  EXPECT_EQ(MontarRegistro(layout, contexto), "01007");
  contexto.ocorrencia = "1";
  // A short ready text is refused, not padded. The message gives the field's range, 1-2, and the
  // width that came out, 1.
  EXPECT_EQ(ErroDe([&] { MontarRegistro(layout, contexto); }), "O campo 1-2 do registro teste saiu com 1 posições");
}

// Day and month differ in the first case, so swapping them would show.
TEST(RegistrosDosArquivos, DatesOfTheFiles) {
  const struct {
    rtl::DateTime data;
    const char* ddmmaa;
    const char* ddmmaaaa;
    const char* hhmmss;
  } casos[] = {
      {rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9), "050326", "05032026", "140709"},
      {rtl::EncodeDate(1999, 12, 31), "311299", "31121999", "000000"},
      // Unset: zeros, not 30/12/1899.
      {rtl::DateTime{}, "000000", "00000000", "000000"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ddmmaaaa);
    EXPECT_EQ(DataDDMMAA(c.data), c.ddmmaa);
    EXPECT_EQ(DataDDMMAAAA(c.data), c.ddmmaaaa);
    EXPECT_EQ(HoraHHMMSS(c.data), c.hhmmss);
  }
}

// Amounts are given in ten-thousandths: 100050 is 10.005, or 1000.5 cents, which rounds to 1001.
// Fit is judged after rounding: 999999999999950 becomes 10000000000000 cents, 14 digits for 13
// positions. A negative amount is refused too, whatever its size.
TEST(RegistrosDosArquivos, CentsRoundHalfAwayFromZeroAndMustFit) {
  TgbTitulo titulo;
  titulo.NossoNumero = "123";
  titulo.SeuNumero = "A1";
  const struct {
    int64_t decimos_de_milesimo;
    const char* texto;  // 13 digits, or the error
  } casos[] = {
      {12345600, "0000000123456"},
      {100050, "0000000001001"},  // 10.005
      {100049, "0000000001000"},  // 10.0049
      {0, "0000000000000"},
      {999999999999900, "9999999999999"},
      {999999999999950,
       "Valor 100.000.000.000,00 não cabe em 13 posições do arquivo - Nosso número: 123 / Seu número: A1"},
      {-10000, "Valor -1,00 não cabe em 13 posições do arquivo - Nosso número: 123 / Seu número: A1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.decimos_de_milesimo);
    std::string texto;
    const std::string erro =
        ErroDe([&] { texto = Centavos(rtl::Currency::FromScaled(c.decimos_de_milesimo), 13, titulo); });
    // A refused amount leaves texto unassigned, so the message is compared instead.
    EXPECT_EQ(erro == "(no error)" ? texto : erro, c.texto);
  }
  // CentavosDe returns a signed number with no width to fit, so -10.005 is accepted here and
  // rounds away from zero to -1001.
  EXPECT_EQ(CentavosDe(rtl::Currency::FromScaled(-100050)), -1001);
}

TEST(RegistrosDosArquivos, ReadValuesDatesAndPositions) {
  // Each field alone on a line of its own width, at position 1 of line 7.
  enum Leitor { kValor, kAparado, kInteiro, kSeis, kOito };
  const struct {
    const char* campo;
    Leitor leitor;
    const char* lido;  // the value (cents, integer, yyyy-mm-dd, "0" unset), or the error after "Linha 7 ...: "
  } casos[] = {
      {"0000000123456", kValor, "123456"},
      {"             ", kAparado, "0"},
      {"  150 ", kAparado, "150"},
      {"       -12345", kValor, "o campo C (posições 1-13) \"       -12345\" não é um número só de dígitos"},
      {"      -123,45", kValor, "o campo C (posições 1-13) \"      -123,45\" não é um número só de dígitos"},
      {"000000001234-", kValor, "o campo C (posições 1-13) \"000000001234-\" não é um número só de dígitos"},
      {"0000000012.45", kValor, "o campo C (posições 1-13) \"0000000012.45\" não é um número só de dígitos"},
      {"+000000012345", kValor, "o campo C (posições 1-13) \"+000000012345\" não é um número só de dígitos"},
      {"             ", kValor, "o campo C (posições 1-13) \"             \" não é um número só de dígitos"},
      {"  -150", kAparado, "o campo C (posições 1-6) \"  -150\" não é um número só de dígitos"},
      {"07", kInteiro, "7"},
      {" 7", kInteiro, "o campo C (posições 1-2) \" 7\" não é um número só de dígitos"},
      {"010170", kSeis, "1970-01-01"},
      {"311269", kSeis, "2069-12-31"},
      {"150370", kSeis, "1970-03-15"},
      {"150369", kSeis, "2069-03-15"},
      {"000000", kSeis, "0"},
      {"05032026", kOito, "2026-03-05"},
      {"00000000", kOito, "0"},
      {"320126", kSeis, "o campo C (posições 1-6) \"320126\" não é uma data"},
      {"011326", kSeis, "o campo C (posições 1-6) \"011326\" não é uma data"},
      {"      ", kSeis, "o campo C (posições 1-6) \"      \" não é um número só de dígitos"},
      {"01-126", kSeis, "o campo C (posições 1-6) \"01-126\" não é um número só de dígitos"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    const RegistroLido linha(c.campo, 7, "banco.ret");
    // Bytes equal characters here only because the case texts are plain ASCII; an accented one
    // would make n too large.
    const int n = static_cast<int>(std::string_view(c.campo).size());
    std::string lido;
    const std::string erro = ErroDe([&] {
      switch (c.leitor) {
        case kValor:
          // Scaled() counts ten-thousandths, so dividing by 100 gives cents: 12345600 becomes
          // 123456.
          lido = std::to_string(linha.Valor(1, n, "C").Scaled() / 100);
          break;
        case kAparado:
          // Unlike Valor, this reader accepts blanks around the digits and takes an all-blank
          // field as zero, but it still refuses a sign.
          lido = std::to_string(linha.ValorAparado(1, n, "C").Scaled() / 100);
          break;
        case kInteiro:
          lido = std::to_string(linha.Inteiro(1, n, "C"));
          break;
        case kSeis:
        case kOito: {
          // Two-digit years 70 and up fall in the 1900s and those up to 69 in the 2000s: 010170 is
          // 1970 and 311269 is 2069. Non-digits are refused before the calendar check, hence the
          // two different messages.
          const rtl::DateTime d = c.leitor == kSeis ? linha.DataDDMMAA(1, "C") : linha.DataDDMMAAAA(1, "C");
          // An all-zero field reads as the unset date, which formatting would show as a day in
          // 1899.
          lido = d.value == 0 ? "0" : rtl::FormatDateTime("yyyy-mm-dd", d);
          break;
        }
      }
    });
    // The expected text itself tells a refusal from a value: errors start with "o campo", and the
    // line and file prefix is added for the comparison.
    const bool recusa = std::string_view(c.lido).starts_with("o campo");
    EXPECT_EQ(recusa ? erro : lido, recusa ? "Linha 7 do retorno banco.ret: " + std::string(c.lido) : c.lido);
  }

  // A record of another width than its layout's, with and without a file name.
  EXPECT_EQ(ErroDe([] { RegistroLido(std::string(399, '1'), 3, "a.ret").ConferirLargura(400); }),
            "Linha 3 do retorno a.ret: o registro tem 399 posições, e o layout pede 400");
  EXPECT_EQ(ErroDe([] { RegistroLido(std::string(241, '1'), 5).ConferirLargura(240); }),
            "Linha 5 do retorno: o registro tem 241 posições, e o layout pede 240");
  // Four characters but six bytes, so a byte count would fail this check.
  EXPECT_EQ(ErroDe([] { RegistroLido("1ÇÃO", 5).ConferirLargura(4); }), "(no error)");

  // Positions count characters, not bytes.
  const RegistroLido linha("1ÇÃO 23");
  EXPECT_EQ(linha.Largura(), 7);
  EXPECT_EQ(linha.Campo(2, 3), "ÇÃO");
  // A field running past the end of the line gives the characters that are there, and one starting
  // past the end, as below, gives an empty text. Neither raises an error.
  EXPECT_EQ(linha.Campo(6, 5), "23");
  EXPECT_EQ(linha.Campo(8, 2), "");
  EXPECT_EQ(linha.Posicao(1), '1');
  // A char cannot hold Ç, so a position with a non-ASCII character answers NUL.
  EXPECT_EQ(linha.Posicao(2), '\0');
}

}  // namespace
}  // namespace billing::testing
