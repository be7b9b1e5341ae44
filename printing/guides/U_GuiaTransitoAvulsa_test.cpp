/*
 * Checks the stand-alone guide against a fake window whose recorded report can be read back by
 * page, row and column. The tests fill the window, run the print, then look at rows 12 to 26 and
 * at the frame from row 27 down. Product counts of 13 to 16 sit around the page limits, where
 * asterisks, observation rows and a second page come and go.
 */
#include "printing/guides/U_GuiaTransitoAvulsa.h"

#include <gtest/gtest.h>

#include <string>

#include "printing/testing/janela_avulsa_fake.h"

namespace {

using printing_testing::JanelaAvulsaFake;

class GuiaAvulsaTest : public printing_testing::JanelaAvulsaTest {
 protected:
  void SetUp() override {
    JanelaAvulsaTest::SetUp();
    // A fixed clock gives the date row known texts: 01, Dezembro, 2026.
    relogio_.SetNow(rtl::EncodeDateTime(2026, 12, 1, 10, 0, 0));
  }
  void Produtos(int n) {
    // Weights run 10, 20, 30 and volumes 1, 2, 3, so a page's totals tell which products it
    // counted.
    for (int i = 1; i <= n; ++i) j_.Produto("PRODUTO " + std::to_string(i), 10 * i, i, "CAIXAS");
  }
  void Imprime() { JanelaAvulsaTest::Imprime(ImprimeGuiaTransitoAvulsa); }
  // The rows of observation width on a page.
  int Observacoes(int pagina) const {
    // Only a full observation row is 126 long; the asterisks are 74.
    int n = 0;
    for (int l = 12; l <= 26; ++l)
      if (R().Texto(pagina, l, 5).size() == 126) ++n;
    return n;
  }
};

const std::string kX(126, 'X');
const std::string kEstrelas(74, '*');

TEST_F(GuiaAvulsaTest, ThirteenAndFourteenRowsLeaveNoObservationLine) {
  struct Row {
    int produtos, estrelas;
  } rows[] = {{13, 25}, {14, 26}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.produtos);
    // A new window for each case, or the products of the previous one would add up.
    j_ = JanelaAvulsaFake();
    Produtos(r.produtos);
    j_.memo.Define("NAO CABE");
    Imprime();
    EXPECT_EQ(R().pagina, 1);
    EXPECT_EQ(R().Texto(1, r.estrelas, 5), kEstrelas);
    EXPECT_EQ(R().Em(1, r.estrelas, 5)[0].fonte, 16);
    EXPECT_EQ(Observacoes(1), 0);
    EXPECT_EQ(R().Texto(1, 39, 72), "CHAPECÓ - SC");
  }
}

TEST_F(GuiaAvulsaTest, FifteenRowsWithEmptyMemoEndOnTheFullPage) {
  Produtos(15);
  Imprime();
  EXPECT_EQ(R().pagina, 1);
  EXPECT_EQ(R().Texto(1, 26, 5), "PRODUTO 15");
  // 10 times the sum of 1 to 15 is 1200, and the volumes add up to 120.
  EXPECT_EQ(R().Texto(1, 27, 76), "      1.200,000");
  EXPECT_EQ(R().Texto(1, 27, 96), "   120,00");
  EXPECT_EQ(R().Em(1, 27, 76).size(), 1u);  // one frame
  EXPECT_EQ(Observacoes(1), 0);
}

TEST_F(GuiaAvulsaTest, FifteenRowsWithAMemoBreakWithoutThePlace) {
  Produtos(15);
  j_.memo.Define("LACRE CONFERIDO");
  Imprime();
  EXPECT_EQ(R().pagina, 2);
  EXPECT_EQ(R().Texto(1, 39, 72), "<none>");
  EXPECT_EQ(R().Texto(1, 39, 98), "01");
  // The prefix and the memo take 4 + 15 = 19 characters, and X fills the other 107.
  EXPECT_EQ(R().Texto(2, 12, 5), "OBS:LACRE CONFERIDO" + std::string(126 - 19, 'X'));
  EXPECT_EQ(R().Texto(2, 25, 5), kX);
  EXPECT_EQ(R().Texto(2, 26, 5), "<none>");
  // The page totals start again after the break, and this page has no products.
  EXPECT_EQ(R().Texto(2, 27, 76), "          0,000");
  EXPECT_EQ(R().Texto(2, 39, 72), "CHAPECÓ - SC");
}

TEST_F(GuiaAvulsaTest, SixteenRowsBreakInsideTheLoopWithThePlace) {
  Produtos(16);
  Imprime();
  EXPECT_EQ(R().Texto(1, 39, 72), "CHAPECÓ - SC");
  EXPECT_EQ(R().Texto(2, 12, 5), "PRODUTO 16");
  EXPECT_EQ(R().Texto(2, 13, 5), kEstrelas);
  EXPECT_EQ(Observacoes(2), 12);  // rows 14 to 25
  EXPECT_EQ(R().Texto(2, 27, 76), "        160,000");
}

TEST_F(GuiaAvulsaTest, EmptyMemoGivesOnlyXRows) {
  Produtos(2);
  Imprime();
  EXPECT_EQ(R().Texto(1, 14, 5), kEstrelas);
  for (int l = 15; l <= 25; ++l) {
    SCOPED_TRACE(l);
    EXPECT_EQ(R().Texto(1, l, 5), kX);
  }
  for (const auto& i : R().impressoes) EXPECT_EQ(i.texto.find("OBS:"), std::string::npos);
}

TEST_F(GuiaAvulsaTest, ObservationWithoutRowsStartsOnTheFirstRow) {
  j_.memo.Define("linha um\r\nlinha dois");
  Imprime();
  // 4 + 8 + 2 + 10 = 24 characters, as the carriage return and the line feed become one blank
  // each.
  EXPECT_EQ(R().Texto(1, 12, 5), "OBS:linha um  linha dois" + std::string(126 - 24, 'X'));
  EXPECT_EQ(Observacoes(1), 14);
}

TEST_F(GuiaAvulsaTest, FrameWithTheWindowsDefaults) {
  j_.edits[8].texto = "4711";
  j_.edits[12].texto = "CHAPECÓ - SC";
  j_.edits[13].texto = "REMETENTE";
  j_.edits[2].texto = "CONSIGNATARIO";
  j_.edits[14].texto = "SIF 999";
  j_.edits[15].texto = "EMBARCADOR";
  j_.edits[4].texto = "DESTINO";
  j_.edits[6].texto = "L9";
  Imprime();
  // Each entry is row, column, text and font; texts such as "PLACA: " that are not set above are
  // the fake window's own.
  EsperaItens(1, {
      {27, 18, "4711", 64},          {27, 58, "1", 64},         {27, 122, "0 GRAUS", 64},
      {29, 28, "CHAPECÓ - SC", 64},  {29, 84, "REMETENTE", 64}, {31, 28, "CARIMBO OFICIAL", 64},
      {31, 84, "CONSIGNATARIO", 64}, {32, 35, "SIF 999", 64},   {32, 86, "EMBARCADOR", 64},
      {34, 33, "PLACA: ", 64},       {34, 84, "DESTINO", 64},   {35, 35, "00:00:00", 64},
      {35, 84, "L9 / SIF 999", 64},  {37, 74, "03", 64},        {39, 72, "CHAPECÓ - SC", 64},
      {39, 98, "01", 16},            {39, 110, "Dezembro", 16}, {39, 128, "2026", 16},
  });
}

}  // namespace
