/*
 * Pins the text and number routines with literal inputs and results; no server, port or clock is
 * involved. Tables of Caso rows drive the alignment and justification tests, which share its text,
 * width and expected result, while the remaining tests call the routines directly. Accented
 * samples show that widths count characters, and zero, negative and empty inputs fix the edge
 * behaviour.
 */
#include <gtest/gtest.h>

#include <string>

#include "devices/Rotinas.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"

namespace {

struct Caso {
  const char* texto;
  int largura;
  const char* esperado;
};

TEST(RotinasTextos, AlinharDireitaCountsTheTextAsGiven) {
  const Caso casos[] = {
      {"1.234,50", 12, "    1.234,50"},
      {"12", 1, "12"},
      {" 12 ", 6, "  12"},  // padded by the untrimmed length: shorter than the width
      {"", 3, "   "},
      {"abc", -4, "abc"},
      {"ação", 6, "  ação"},  // characters, not bytes
      {"\t12", 4, " \t12"},   // a tab is no blank
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(AlinharDireita(c.texto, c.largura), c.esperado);
  }
}

TEST(RotinasTextos, BlanksAreSpacesOnly) {
  EXPECT_EQ(TirarEspacosEsquerda("   ab"), "ab");
  EXPECT_EQ(TirarEspacosDireita("ab  "), "ab");
  EXPECT_EQ(TirarEspacos("     "), "");
  EXPECT_EQ(TirarEspacos(" \tab\n "), "\tab\n");
  EXPECT_EQ(TirarEspacos(""), "");
}

TEST(RotinasTextos, Replicar) {
  EXPECT_EQ(ReplicarCaractere('-', 0), "");
  EXPECT_EQ(ReplicarCaractere('-', -5), "");
  EXPECT_EQ(ReplicarCaractere('x', 3), "xxx");
  EXPECT_EQ(ReplicarCaractere(U'º', 2), "ºº");
  EXPECT_EQ(ReplicarTexto("ab", 3), "ababab");
  EXPECT_EQ(ReplicarTexto("ab", 0), "");
  EXPECT_EQ(ReplicarTexto("", 4), "");
}

// "ab cd" to 9 needs 4 blanks: the first goes after the gap and the other 3 also land before "cd",
// giving 5 in a row. "a b c d" to 9 needs 2, so the third gap keeps its single blank.
TEST(RotinasTextos, JustificarTextoWidensTheGapsFromTheLeft) {
  const Caso casos[] = {
      {"ab cd ef", 12, "ab  cd    ef"},
      {"ab cd", 9, "ab     cd"},
      {"abc", 6, "abc"},
      {"abcdef", 4, "abcd"},
      {"ab cd", 0, ""},
      {"ab cd", -3, ""},
      {"", 5, ""},
      {"ab cd ef", 8, "ab cd ef"},
      {"a b c d", 9, "a  b  c d"},
      {"são jó", 8, "são   jó"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.texto) + " / " + std::to_string(c.largura));
    EXPECT_EQ(JustificarTexto(c.texto, c.largura), c.esperado);
  }
}

TEST(RotinasTextos, DigitsCharactersMonthsAndRounding) {
  EXPECT_EQ(SomenteDigitos("12.345-6"), "123456");
  EXPECT_EQ(SomenteDigitos("abc"), "");
  EXPECT_EQ(TrocarCaractere("", 'a', 'b'), "");
  EXPECT_EQ(TrocarCaractere("1.234.5", '.', ','), "1,234,5");
  // The replaced character takes two bytes and its replacement one, so this goes through the
  // decoding branch; the '.' to ',' case above takes the byte-wise one.
  EXPECT_EQ(TrocarCaractere("ação", U'ç', 'c'), "acão");

  EXPECT_EQ(NomeMes(1), "Janeiro");
  EXPECT_EQ(NomeMes(3), "Março");
  EXPECT_EQ(NomeMes(12), "Dezembro");
  EXPECT_THROW(NomeMes(0), rtl::Exception);
  EXPECT_THROW(NomeMes(13), rtl::Exception);

  const TDataHoraDecodificada d = DecodificarDataHora(rtl::EncodeDateTime(2024, 2, 29, 23, 59, 58, 7));
  EXPECT_EQ(d.Ano, 2024);
  EXPECT_EQ(d.Mes, 2);
  EXPECT_EQ(d.Dia, 29);
  EXPECT_EQ(d.Hora, 23);
  EXPECT_EQ(d.Minuto, 59);
  EXPECT_EQ(d.Segundo, 58);
  EXPECT_EQ(d.Milissegundo, 7);

  // Ties go to the even neighbour: 2.5 down to 2, 3.5 up to 4.
  EXPECT_EQ(ArredondarDecimais(2.5, 0), 2);
  EXPECT_EQ(ArredondarDecimais(3.5, 0), 4);
  EXPECT_DOUBLE_EQ(ArredondarDecimais(1.23456, 2), 1.23);
  EXPECT_DOUBLE_EQ(ArredondarDecimais(-1.235, 1), -1.2);
}

}  // namespace
