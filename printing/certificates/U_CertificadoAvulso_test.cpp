/*
 * Prints the stand-alone certificate from a fake window and checks what lands at each page, row
 * and column of the recorded report. A test first fills the fake's product rows, memo and edits,
 * then prints, then reads the report back. The row counts sit around the twelve-row body, rows 11
 * to 22, where products, the line of stars and the observation share the space and decide whether
 * a second page starts.
 */
#include "printing/certificates/U_CertificadoAvulso.h"

#include <gtest/gtest.h>

#include <string>

#include "printing/testing/janela_avulsa_fake.h"

namespace {

using printing_testing::JanelaAvulsaFake;

class CertificadoAvulsoTest : public printing_testing::JanelaAvulsaTest {
 protected:
  void Produtos(int n) {
    // Weight and volume grow with i, so a page total tells which rows it summed: rows 1 to 11 give
    // 100.5 x 66 = 6,633 and 66.
    for (int i = 1; i <= n; ++i) j_.Produto("PRODUTO " + std::to_string(i), 100.5 * i, i, "CAIXAS");
  }
  void Imprime() { JanelaAvulsaTest::Imprime(ImprimeCertificadoAvulso); }
};

const std::string kX(126, 'X');
const std::string kEstrelas(73, '*');

TEST_F(CertificadoAvulsoTest, ElevenRowsLeaveRowTwentyTwoToTheStarsAndNoObservation) {
  Produtos(11);
  // The stars on row 22 bring the used rows to twelve, so the observation loop is not entered and
  // this text is dropped without a second page.
  j_.memo.Define("não aparece");
  Imprime();
  EXPECT_EQ(R().pagina, 1);
  EXPECT_EQ(R().Texto(1, 21, 9), "PRODUTO 11");
  EXPECT_EQ(R().Texto(1, 22, 9), kEstrelas);
  EXPECT_EQ(R().Em(1, 22, 9)[0].fonte, 16);
  EXPECT_EQ(R().Texto(1, 22, 124), "<none>");
  // Page totals in the frame.
  EXPECT_EQ(R().Texto(1, 24, 76), "      6.633,000");
  EXPECT_EQ(R().Texto(1, 24, 97), "     66,00");
}

TEST_F(CertificadoAvulsoTest, TwelveRowsWithoutObservationGiveASecondPageOfXLines) {
  Produtos(12);
  Imprime();
  EXPECT_EQ(R().Texto(1, 22, 9), "PRODUTO 12");
  // The full page is also checked after the last product, so it breaks here with no product left
  // to print.
  EXPECT_EQ(R().Texto(1, 22, 124), "CONTINUA...");
  EXPECT_EQ(R().Texto(1, 24, 76), "      7.839,000");
  EXPECT_EQ(R().pagina, 2);
  // No stars on the new page: the observation starts on row 11.
  for (int linha = 11; linha <= 22; ++linha) {
    SCOPED_TRACE(linha);
    EXPECT_EQ(R().Texto(2, linha, 9), kX);
  }
  EXPECT_EQ(R().Texto(2, 23, 9), "<none>");
  // Totals restart with the page, and no product was printed on this one.
  EXPECT_EQ(R().Texto(2, 24, 76), "          0,000");
  EXPECT_EQ(R().Texto(2, 24, 97), "      0,00");
}

TEST_F(CertificadoAvulsoTest, ThirteenRowsContinueOnTheSecondPage) {
  Produtos(13);
  j_.memo.Define("OBSERVAÇÃO");
  Imprime();
  EXPECT_EQ(R().Texto(1, 22, 124), "CONTINUA...");
  EXPECT_EQ(R().Texto(2, 11, 9), "PRODUTO 13");
  EXPECT_EQ(R().Texto(2, 11, 76), "      1.306,500");
  EXPECT_EQ(R().Texto(2, 12, 9), kEstrelas);
  // Padding counts characters, not UTF-8 bytes: 126 - 10 letters leaves 116.
  EXPECT_EQ(R().Texto(2, 13, 9), "OBSERVAÇÃO" + std::string(116, 'X'));
  EXPECT_EQ(R().Texto(2, 22, 9), kX);
  EXPECT_EQ(R().Texto(2, 24, 76), "      1.306,500");
  EXPECT_EQ(R().Texto(2, 24, 97), "     13,00");
  EXPECT_EQ(R().pagina, 2);
}

TEST_F(CertificadoAvulsoTest, ObservationOf127CharactersTakesTwoLines) {
  Produtos(1);
  const std::string obs = std::string(126, 'o') + "z";
  // The blanks and the line break are trimmed before the text is cut, which leaves 126 + 1
  // characters.
  j_.memo.Define("  " + obs + "\r\n");
  Imprime();
  EXPECT_EQ(R().Texto(1, 12, 9), kEstrelas);
  EXPECT_EQ(R().Texto(1, 13, 9), std::string(126, 'o'));
  EXPECT_EQ(R().Texto(1, 14, 9), "z" + std::string(125, 'X'));
  for (int linha = 15; linha <= 22; ++linha) EXPECT_EQ(R().Texto(1, linha, 9), kX);
  EXPECT_EQ(R().pagina, 1);
}

// Kept as the plant has it: with no rows, the break before the thirteenth
// observation line puts "CONTINUA..." at line 0, where the report refuses it.
TEST_F(CertificadoAvulsoTest, LongObservationWithoutRowsBreaksAtLineZero) {
  // Twelve pieces fill rows 11 to 22, with no stars since no product moved the line; the
  // thirteenth opens page 2.
  j_.memo.Define(std::string(126 * 13, 'o'));
  Imprime();
  EXPECT_EQ(R().Texto(1, 11, 9), std::string(126, 'o'));
  EXPECT_EQ(R().Texto(1, 22, 9), std::string(126, 'o'));
  EXPECT_EQ(R().Texto(1, 0, 124), "CONTINUA...");
  EXPECT_EQ(R().Texto(2, 11, 9), std::string(126, 'o'));
  EXPECT_EQ(R().Texto(2, 12, 9), kX);
  EXPECT_EQ(R().pagina, 2);
}

TEST_F(CertificadoAvulsoTest, FrameFromTheEditsWithTheWindowsDefaults) {
  // The index is the Edit's number; edits left unset show the fake's defaults, such as "0 GRAUS"
  // from Edit10 and Edit11.
  j_.edits[2].texto = "CONSIGNATARIO";
  j_.edits[4].texto = "DESTINO - SC";
  j_.edits[6].texto = "L123";
  j_.edits[8].texto = "4711";
  j_.edits[13].texto = "REMETENTE";
  j_.edits[14].texto = "SIF 999";
  j_.edits[15].texto = "EMBARCADOR";
  Produtos(1);
  Imprime();
  EsperaItens(1, {
      {24, 22, "4711", 64},        {24, 52, "1", 64},          {24, 116, "0 GRAUS", 64},
      {26, 86, "REMETENTE", 64},   {27, 86, "CONSIGNATARIO", 64}, {28, 36, "SIF 999", 64},
      {28, 86, "EMBARCADOR", 64},  {29, 29, "PLACA: ", 64},    {29, 86, "DESTINO - SC", 64},
      {30, 30, "00:00:00", 64},    {30, 86, "L123 / SIF 999", 64}, {31, 61, "03", 64},
      {34, 76, "07", 16},          {34, 86, "Março", 16},      {34, 126, "26", 16},
      {11, 9, "PRODUTO 1", 64},    {11, 76, "        100,500", 64}, {11, 97, "      1,00", 64},
      {11, 110, "CAIXAS", 64},
  });
}

// A product query that changes the consignee edit as it is walked.
struct ConsultaQueMuda : printing_testing::ConsultaFake {
  printing_testing::EditFake* edit = nullptr;
  void Next() override {
    ConsultaFake::Next();
    edit->texto = "DEPOIS";
  }
};
struct JanelaQueMuda : JanelaAvulsaFake {
  ConsultaQueMuda q;
  host::Query& Q_Certificado_Avulsa() override { return q; }
};

TEST_F(CertificadoAvulsoTest, HeaderValuesAreReadOnceAtTheStart) {
  JanelaQueMuda janela;
  janela.Produto("A", 1, 1, "CX");
  // Produto fills the base window's list, while the print walks q, so the rows are copied over.
  janela.q.linhas = janela.produtos.linhas;
  janela.q.edit = &janela.edits[2];
  janela.edits[2].texto = "ANTES";
  TF_CertificadoInspecaoAvulsa* variavel = &janela;
  ImprimeCertificadoAvulso(variavel);
  // The frame is printed after the walk, when the edit already holds "DEPOIS".
  EXPECT_EQ(janela.relatorio.Texto(1, 27, 86), "ANTES");
  EXPECT_TRUE(janela.q.Eof());
}

}  // namespace
