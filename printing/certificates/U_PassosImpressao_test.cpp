#include "printing/certificates/U_PassosImpressao.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RemoveQuebraLinha, LineBreaksWithinTheTrimmedLengthBecomeBlanks) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"", ""},
      {"abc", "abc"},
      {"a\r\nb", "a  b"},
      {"a\nb\rc", "a b c"},
      // n counts the trimmed text: the breaks past it stay.
      {"ab\r\n", "ab\r\n"},
      {"\r\nab", "  ab"},
      {"a\nb\n\n", "a b\n\n"},
      // Characters, not bytes: "ção" is three long.
      {"ção\n\n", "ção\n\n"},
      {"ç\nã\n", "ç ã\n"},
      {"  x  ", "  x  "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    EXPECT_EQ(RemoveQuebraLinha(r.in), r.out);
  }
}

TEST(FormataPesoEQuantidade, RegionalFormatRightAligned) {
  EXPECT_EQ(FormataPeso(1234.5, 15), "      1.234,500");
  EXPECT_EQ(FormataPeso(0, 15), "          0,000");
  EXPECT_EQ(FormataPeso(1234567.8915, 9), "1.234.567,892");  // longer than the width: unpadded
  EXPECT_EQ(FormataQuantidade(10, 10), "     10,00");
  EXPECT_EQ(FormataQuantidade(1234.567, 9), " 1.234,57");
  EXPECT_EQ(FormataQuantidade(-2.5, 7), "  -2,50");
}

TEST(PecaObservacaoX, CutsPadsAndTrims) {
  std::string obs(127, 'a');
  EXPECT_EQ(PecaObservacaoX(obs, 126), std::string(126, 'a'));
  EXPECT_EQ(obs, "a");
  EXPECT_EQ(PecaObservacaoX(obs, 126), "a" + std::string(125, 'X'));
  EXPECT_EQ(obs, "");
  EXPECT_EQ(PecaObservacaoX(obs, 126), std::string(126, 'X'));
  // A piece loses its line breaks; the next one its leading blank.
  obs = "linha um\r\nlinha dois " + std::string(105, 'b') + " c";
  EXPECT_EQ(PecaObservacaoX(obs, 126), "linha um  linha dois " + std::string(105, 'b'));
  EXPECT_EQ(obs, " c");
  EXPECT_EQ(PecaObservacaoX(obs, 126), "c" + std::string(124, 'X'));
}

}  // namespace
