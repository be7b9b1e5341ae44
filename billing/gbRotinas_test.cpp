/*
 * Pins the text helpers behind the slip's bar code and fixed-width fields, together with the
 * three-number sum offered by TgbTitulo. The tests walk tables of inputs with the exact text
 * expected, and a scoped trace names the failing row. Routines that turn characters into numbers
 * run through one wrapper that makes a conversion error into text, so errors and results share a
 * table.
 */
#include "billing/gbRotinas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "billing/gbTitulo.h"
#include "platform/rtl/exceptions.h"

namespace {

// A routine's result, or the text of the conversion error it raised.
std::string Resultado(const std::function<std::string()>& chamada) {
  // Only EConvertError becomes text; another exception type escapes and fails the test, so a row
  // cannot pass on the wrong kind of error.
  try {
    return chamada();
  } catch (const rtl::EConvertError& e) {
    return "erro: " + e.Message();
  }
}

// The factor is a signed count of whole days: 3 July 2000 is 1000 days after the base, and 18:30
// on a day counts like midnight.
TEST(FatorDeVencimento, CountsDaysFrom19971007WithoutABound) {
  struct Caso {
    const char* nome;
    rtl::DateTime data;
    const char* fator;
    const char* quatro_digitos;  // as the bar code takes it
  };
  const Caso casos[] = {
      {"base", rtl::EncodeDate(1997, 10, 7), "0", "0000"},
      {"first of four digits", rtl::EncodeDate(2000, 7, 3), "1000", "1000"},
      {"last of four digits", rtl::EncodeDate(2025, 2, 21), "9999", "9999"},
      {"past four digits", rtl::EncodeDate(2025, 2, 22), "10000", "0000"},
      {"time of day", rtl::EncodeDateTime(2025, 2, 21, 18, 30, 0), "9999", "9999"},
      {"unset date", rtl::DateTime{0}, "-35710", "5710"},
      {"before the base", rtl::EncodeDate(1997, 10, 1), "-6", "00-6"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string fator = FatorDeVencimento(c.data);
    EXPECT_EQ(fator, c.fator);
    // Right alignment keeps the last characters, so 10000 becomes 0000, while -6 is padded in
    // front of its sign. Neither call restarts the count at 1000; TgbTitulo does that itself for
    // the bar code.
    EXPECT_EQ(NormalizarTexto(fator, 4, false, '0'), c.quatro_digitos);
  }
}

// Weights 2 and 1 alternate from the right, and the result lifts the sum to the next multiple of
// ten: 123 gives 6 + 2 + 2 = 10, so 0, and 001900000 gives 9 + 2 = 11, so 9.
TEST(DigitoModulo10, SumsTheDigitsOfTheProducts) {
  struct Caso {
    const char* numero;
    const char* digito;
  };
  // The error quotes the whole accented letter, so the routine has to step by character, not by
  // byte.
  const Caso casos[] = {
      {"001900000", "9"},  // bank 001, currency 9, five zeros of free field
      {"123", "0"},
      {"", "0"},
      {"8", "3"},   // 16 counts 1 + 6
      {"18", "2"},  // 16 + 1
      {"0000", "0"},
      {"12A4", "erro: 'A' is not a valid integer value"},
      {"1é", "erro: 'é' is not a valid integer value"},
      {"1 2", "erro: ' ' is not a valid integer value"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(Resultado([&] { return DigitoModulo10(c.numero); }), c.digito);
  }
}

// Weights start at 2 on the rightmost digit, rise to the base and start again. For 237 in base 9
// the sum is 14 + 9 + 8 = 31, remainder 9: the digit is 11 - 9 = 2, or 9 itself when resto is
// true.
TEST(DigitoModulo11, WeightsUpToTheBaseWithTheComplementOrTheRemainder) {
  struct Caso {
    const char* numero;
    int base;
    bool resto;
    const char* digito;
  };
  // With resto false the answer stays one character, because 10 and 11 both turn into 0.
  const Caso casos[] = {
      {"237", 9, false, "2"},
      {"001", 9, false, "9"},
      {"341", 9, false, "7"},
      {"104", 9, false, "0"},  // remainder 1: 10 becomes 0
      {"14", 9, false, "0"},   // sum 11: 11 becomes 0
      {"0000", 9, true, "0"},
      {"5", 9, true, "10"},  // the remainder may take two characters
      {"237", 9, true, "9"},
      {"1111111111", 9, false, "6"},  // weights 2..9 then 2, 3 again: 49
      {"11111111", 7, false, "1"},    // weights 2..7 then 2, 3: 32
      {"111", 2, false, "5"},         // a base below 3 weighs every digit 2
      {"111", 1, false, "5"},
      {"1X3", 9, false, "erro: 'X' is not a valid integer value"},
      {"1X3", 9, true, "erro: 'X' is not a valid integer value"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.numero) + " base " + std::to_string(c.base) + (c.resto ? " resto" : ""));
    EXPECT_EQ(Resultado([&] { return DigitoModulo11(c.numero, c.base, c.resto); }), c.digito);
  }
}

// The weighted sum is that of DigitoModulo11, but 14, with remainder 0, gives 1 here and 0 there.
// Empty text sums to 0 and so gives 1 too.
TEST(DigitoModulo11Alternativo, MapsRemaindersZeroAndOneTheOtherWay) {
  struct Caso {
    const char* numero;
    bool resto;
    const char* digito;
  };
  const Caso casos[] = {
      {"14", false, "1"},  // sum 11: remainder 0
      {"6", false, "0"},   // sum 12: remainder 1
      {"237", false, "2"}, {"237", true, "9"},
      {"", false, "1"},    {"2B", false, "erro: 'B' is not a valid integer value"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(Resultado([&] { return DigitoModulo11Alternativo(c.numero, 9, c.resto); }), c.digito);
  }
}

// The result is the last digit of the sum, not its complement to ten: 29 gives 9. Weights count
// from the left, so leading zeros change the outcome.
TEST(DigitoModulo10Pesos, PairsTheDigitsFromTheLeftWithTwentyOneWeights) {
  struct Caso {
    const char* numero;
    const char* digito;
  };
  // A 22nd character meets an empty weight, and converting that raises the error with nothing
  // between the quotes.
  const Caso casos[] = {
      {"123", "9"},  // 0*1 + 1*2 + 9*3 = 29
      {"", "0"},
      {"111111111111111111111", "0"},                                       // 21 digits: the weights sum to 100
      {"000000000000000000005", "5"},                                       // the 21st weight is 3: 15
      {"1111111111111111111111", "erro: '' is not a valid integer value"},  // no 22nd weight
      {"1A", "erro: 'A' is not a valid integer value"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(Resultado([&] { return DigitoModulo10Pesos(c.numero); }), c.digito);
  }
}

// Blanks and controls at the ends go before characters outside the accepted set turn into blanks,
// which is why A with ring leaves a leading blank in the result. The width counts characters, not
// bytes: 24 accented letters fill 24 places.
TEST(NormalizarTexto, MakesAFieldOfExactlyTheWidth) {
  struct Caso {
    const char* nome;
    const char* texto;
    int tamanho;
    bool esquerda;
    // The filler follows a stricter rule than the text: a minus is kept inside a text but fills
    // with blanks, and a letter is upper-cased.
    char32_t preenchimento;
    const char* resultado;
  };
  const Caso casos[] = {
      {"town with accents", "São João", 10, true, ' ', "SAO JOAO  "},
      {"number on the right", "42", 5, false, '0', "00042"},
      {"longer, right: the last", "123456", 4, false, '0', "3456"},
      {"longer, left: the first", "123456", 4, true, ' ', "1234"},
      {"as long as the width", "ABC", 3, true, '0', "ABC"},
      {"width zero", "ABC", 0, true, '0', ""},
      {"bank code with blanks", " 33 ", 3, false, '0', "033"},
      {"every folded letter", "àáâãäçèéêëìíîïñòóôõöùúûü", 24, true, ' ', "AAAAACEEEEIIIINOOOOOUUUU"},
      {"every folded capital", "ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ", 24, true, ' ', "AAAAACEEEEIIIINOOOOOUUUU"},
      {"the 31 signs stay", "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 31, true, ' ', "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"},
      {"A with ring", "Åx", 3, true, '0', " X0"},
      {"ordinal a", "1ª VIA", 6, true, ' ', "1  VIA"},
      {"ordinal o", "Nº 5", 4, true, ' ', "N  5"},
      {"degree", "30°C", 4, true, ' ', "30 C"},
      {"question mark", "OK?", 3, true, ' ', "OK "},
      {"en dash", "A–B", 3, true, ' ', "A B"},
      {"sharp s has no capital", "ß", 1, true, ' ', " "},
      {"blanks and controls at both ends", "\t  abc \r\n", 5, true, '0', "ABC00"},
      {"a control inside", "A\tB", 3, true, ' ', "A B"},
      {"minus as filler", "42", 5, false, '-', "   42"},
      {"accented filler", "42", 4, true, U'é', "42  "},
      {"question mark as filler", "7", 3, false, '?', "  7"},
      {"letter filler upper-cased", "1", 3, false, 'x', "XX1"},
      {"empty text", "", 3, false, '0', "000"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(NormalizarTexto(c.texto, c.tamanho, c.esquerda, c.preenchimento), c.resultado);
  }
}

// CNPJ and CPF values fill from the right, so blanks and surplus digits come in front; CEP values
// fill from the left, so both come at the end. An empty value still yields the separators.
TEST(AplicarMascara, FormatsTheEnginesMasksWithFullShortAndLongValues) {
  struct Caso {
    const char* mascara;
    const char* valor;
    const char* resultado;
  };
  const Caso casos[] = {
      {kMascaraCNPJ, "12345678000195", "12.345.678/0001-95"},
      {kMascaraCNPJ, "12345678901", "  . 12.345/6789-01"},  // filled from the right
      {kMascaraCNPJ, "912345678000195", "912.345.678/0001-95"},
      {kMascaraCNPJZeros, "12345678000195", "12.345.678/0001-95"},
      {kMascaraCNPJZeros, "12345678901", "  . 12.345/6789-01"},
      {kMascaraCNPJZeros, "", "  .   .   /    -  "},
      {kMascaraCPF, "12345678909", "123.456.789-09"},
      {kMascaraCPF, "123", "   .   .  1-23"},
      {kMascaraCPF, "012345678909", "0123.456.789-09"},
      {kMascaraCEP, "12345678", "12345-678"},  // seven positions: the eighth follows
      {kMascaraCEP, "1234567", "12345-67"},
      {kMascaraCEP, "123", "123  -  "},
      {kMascaraCEPZeros, "12345678", "12345-678"},
      {kMascaraCEPZeros, "123", "123  -   "},
      {kMascaraCEPZeros, "123456789", "12345-6789"},
      // Not an engine mask: literals carried in the value, and the default blank.
      {"00000-000;1;_", "12345-678", "12345-678"},
      {"00000-000;1;_", "123", "123__-___"},
      {"00000-000", "123", "123__-___"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.mascara) + " <- " + c.valor);
    EXPECT_EQ(AplicarMascara(c.mascara, c.valor), c.resultado);
  }
}

// Letters before the starting point are dropped as well, so 0A1 becomes 1, and a text of zeros
// alone becomes empty, not 0.
TEST(SemZerosAEsquerda, StartsAtTheFirstMinusOrNonZeroDigit) {
  struct Caso {
    const char* texto;
    const char* resultado;
  };
  const Caso casos[] = {
      {"000123", "123"}, {"000", ""}, {"00-5", "-5"}, {"0A1", "1"}, {"", ""}, {"1000", "1000"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(SemZerosAEsquerda(c.texto), c.resultado);
  }
}

// Numbers are read and written with a decimal comma, and 0,1 plus 0,2 must print 0,3 with no
// binary rounding tail.
TEST(ModuloHsbc, AddsThreeNumbersInTheLibrarysFormat) {
  struct Caso {
    const char* v1;
    const char* v2;
    const char* v3;
    const char* soma;
  };
  const Caso casos[] = {
      {"1,5", "2", "0", "3,5"},
      {"0,1", "0,2", "0", "0,3"},
      {"-1", "1", "0", "0"},
      {"1000000", "0,5", "0", "1000000,5"},
      {"1,5", "2", "x", "erro: 'x' is not a valid floating point value"},
      {"1.5", "0", "0", "erro: '1.5' is not a valid floating point value"},  // '.' is the thousands mark
  };
  TgbTitulo titulo;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.v1) + " + " + c.v2 + " + " + c.v3);
    EXPECT_EQ(Resultado([&] { return titulo.ModuloHsbc(c.v1, c.v2, c.v3); }), c.soma);
  }
}

}  // namespace
