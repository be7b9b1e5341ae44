// The readings of the station's scale texts and weight file.
#include "shipping/QuadrosBalanca.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using pesagem::Quadro;

// The markers are part of the result and text outside them is dropped. In "[1][2" the second start
// finds no stop, so "[1]" stands; an empty marker on either side gives an empty text.
TEST(QuadrosBalanca, RetornaValorKeepsTheLastCompleteSegment) {
  struct Caso {
    const char* ini;
    const char* fim;
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"[", "]", "[1][22]", "[22]"},
      {"[", "]", "xx[1]yy", "[1]"},
      {"[", "]", "][1", ""},       // a stop before any start, then no stop
      {"[", "]", "[1][2", "[1]"},  // the torn last frame is left out
      {"[", "]", "]x[9]", "[9]"},
      {"[", "]", "", ""},
      {"", "]", "[1]", ""},  // no start character: nothing
      {"[", "", "[1]", ""},
      {"*", "*", "a*b*", "*"},  // the same character opens and closes
      {"\x02", "\r", "zz\002E012,345\r", "\002E012,345\r"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(pesagem::RetornaValor(c.ini, c.fim, c.texto), c.esperado);
  }
}

// Only a comma separates decimals. Blanks around the number and a leading minus are accepted, and
// zeros such as "00,000" still count as a number.
TEST(QuadrosBalanca, TestaRealReadsTheDecimalComma) {
  struct Caso {
    const char* texto;
    bool real;
  } casos[] = {{"12,5", true}, {" 12 ", true}, {"-0,5", true},  {"12.5", false},
               {"", false},    {"1a", false},  {"00,000", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(pesagem::TestaReal(c.texto), c.real);
  }
}

// The settings both frame tests start from. With decimais = 3 the digits 012345 weigh 12.345.
Quadro Toledo() {
  Quadro q;
  q.inicio = "\x02";
  q.fim = "\r";
  q.estavel = "E";
  q.oscilacao = "O";
  q.decimais = 3;
  return q;
}

TEST(QuadrosBalanca, ToledoFrames) {
  const Quadro q = Toledo();
  // "\0020E" is byte 2 followed by "0E": an octal escape stops after three digits, whereas a hex
  // one would take in the 0 and the E.
  struct Caso {
    const char* texto;
    bool quadro, oscila, seis;
    double peso;
  } casos[] = {
      {"\0020E 012345\r", true, false, true, 12.345},
      {"\0020O 012345\r", true, true, false, 12.345},  // moving: shown, never counted
      {"\0020E 01234\r", true, false, false, 1.234},   // five digits are no whole weight
      {"\0020E 0X2345\r", true, false, true, 0},       // six bytes, no number
      {"\r\x02", false, false, false, 0},
      {"\0020\r", false, false, false, 0},
      {"", false, false, false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const pesagem::LeituraToledo l = pesagem::LeToledo(q, c.texto);
    EXPECT_EQ(l.quadro, c.quadro);
    EXPECT_EQ(l.oscila, c.oscila);
    EXPECT_EQ(l.seis, c.seis);
    // Peso() answers even where the reading may not count: "01234" gives 1.234 with seis false,
    // and "0X2345" gives 0 with seis true.
    EXPECT_DOUBLE_EQ(l.Peso(), c.peso);
  }
}

TEST(QuadrosBalanca, DigitronAndLiderFrames) {
  Quadro q = Toledo();
  q.oscilacao = "M";
  // Positions count from 1 and include the start byte. In "\002M01 2345\r" the state is character
  // 2 and the weight is the six characters from 3, "01 234", hence 1.234.
  q.posicao_estavel = 2;
  q.posicao_peso = 3;
  q.tamanho = 6;
  const pesagem::LeituraDigitron d = pesagem::LeDigitron(q, "\002E012345\r");
  EXPECT_TRUE(d.completo);
  EXPECT_FALSE(d.movendo);
  EXPECT_DOUBLE_EQ(*d.peso_estavel, 12.345);
  const pesagem::LeituraDigitron m = pesagem::LeDigitron(q, "\002M01 2345\r");
  EXPECT_TRUE(m.movendo);
  EXPECT_TRUE(m.oscila);
  EXPECT_FALSE(m.completo);
  EXPECT_DOUBLE_EQ(*m.peso_movendo, 1.234) << "the digits of the weight text, its blank dropped";
  EXPECT_FALSE(pesagem::LeDigitron(q, "\002E0123\r").completo) << "a short weight text";

  // LIDER: no implied decimals, the weight as written.
  const pesagem::LeituraLider l = pesagem::LeLider(q, "zz\002E12,345\r");
  ASSERT_TRUE(l.peso);
  EXPECT_DOUBLE_EQ(*l.peso, 12.345);
  EXPECT_TRUE(l.estavel);
  EXPECT_FALSE(pesagem::LeLider(q, "\002E12.345\r").peso) << "the point is no decimal separator here";
  EXPECT_FALSE(pesagem::LeLider(q, "\002M12,345\r").estavel);
}

// The weight follows three leading characters and counts tenths: "ABC012345XYZ" holds 012345, or
// 1234.5. Five digits are enough, but a letter among them gives no weight.
TEST(QuadrosBalanca, WeightFileInTenthsOfAKilogram) {
  struct Caso {
    const char* linha;
    double peso;  // NaN: none
  } casos[] = {{"ABC012345XYZ", 1234.5}, {"   000200", 20.0}, {"   00020", 2.0},
               {"   0002A1", NAN},       {"12", NAN},         {"", NAN}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    const auto p = pesagem::PesoArquivo(c.linha);
    // NaN differs from itself, so the mark for "none" has to be tested with isnan.
    if (std::isnan(c.peso))
      EXPECT_FALSE(p);
    else
      EXPECT_DOUBLE_EQ(*p, c.peso);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One tenth apart still counts as stable, in either order. The sum 0.1 + 0.2 is not exactly 0.3
  // in binary, so the comparison must tolerate rounding.
  EXPECT_TRUE(pesagem::EstavelEmDecimos(20.0, 20.1));
  EXPECT_TRUE(pesagem::EstavelEmDecimos(20.1, 20.0));
  EXPECT_TRUE(pesagem::EstavelEmDecimos(0.3, 0.1 + 0.2));
  EXPECT_FALSE(pesagem::EstavelEmDecimos(20.0, 20.2));
  EXPECT_FALSE(pesagem::EstavelEmDecimos(3.0, nan)) << "a reset cycle holds no reading";
  EXPECT_FALSE(pesagem::EstavelEmDecimos(1e300, 1e300));
}

}  // namespace
