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
  ASSERT_EQ(layouts.size(), 12u);
  for (const LayoutRegistro& layout : layouts) {
    SCOPED_TRACE(layout.nome);
    EXPECT_TRUE(layout.largura == 400 || layout.largura == 240);
    int proximo = 1;
    for (const Campo& campo : layout.campos) {
      SCOPED_TRACE(campo.inicio);
      EXPECT_EQ(campo.inicio, proximo);
      EXPECT_GT(campo.tamanho, 0);
      // A ready constant is exactly its field.
      if (!campo.fonte && campo.forma == Forma::Pronto) {
        EXPECT_EQ(rtl::Length(campo.constante), static_cast<size_t>(campo.tamanho));
      }
      proximo = campo.inicio + campo.tamanho;
    }
    EXPECT_EQ(proximo - 1, layout.largura);

    // And the record written from an empty title is that wide.
    TgbCobranca cobranca;
    TgbTitulo titulo;
    titulo.Cedente.ContaBancaria.Banco.SetCodigo("104");
    ContextoRegistro contexto{cobranca, titulo, 1, 1};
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
  EXPECT_EQ(MontarRegistro(layout, contexto), "01007");
  contexto.ocorrencia = "1";
  EXPECT_EQ(ErroDe([&] { MontarRegistro(layout, contexto); }), "O campo 1-2 do registro teste saiu com 1 posições");
}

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
    EXPECT_EQ(erro == "(no error)" ? texto : erro, c.texto);
  }
  EXPECT_EQ(CentavosDe(rtl::Currency::FromScaled(-100050)), -1001);
}

TEST(RegistrosDosArquivos, ReadValuesDatesAndPositions) {
  EXPECT_EQ(LerValor("0000000123456"), rtl::Currency::FromScaled(12345600));
  EXPECT_EQ(LerValorAparado("             "), rtl::Currency());
  EXPECT_EQ(LerValorAparado("  150 "), rtl::Currency::FromScaled(15000));
  EXPECT_EQ(ErroDe([] { LerValor("             "); }), "'             ' is not a valid floating point value");
  EXPECT_EQ(ErroDe([] { LerValor("00000000012x4"); }), "'00000000012x4' is not a valid floating point value");

  const struct {
    const char* campo;
    bool seis;
    const char* data;  // yyyy-mm-dd, "0" unset, or the error
  } datas[] = {
      {"010170", true, "1970-01-01"},
      {"311269", true, "2069-12-31"},
      {"150370", true, "1970-03-15"},
      {"150369", true, "2069-03-15"},
      {"000000", true, "0"},
      {"05032026", false, "2026-03-05"},
      {"00000000", false, "0"},
      {"320126", true, "Invalid argument to date encode"},
      {"011326", true, "Invalid argument to date encode"},
      {"      ", true, "'  ' is not a valid integer value"},
  };
  for (const auto& d : datas) {
    SCOPED_TRACE(d.campo);
    rtl::DateTime lida;
    const std::string erro = ErroDe([&] { lida = d.seis ? LerDataDDMMAA(d.campo) : LerDataDDMMAAAA(d.campo); });
    if (erro != "(no error)") {
      EXPECT_EQ(erro, d.data);
    } else if (lida.value == 0) {
      EXPECT_STREQ(d.data, "0");
    } else {
      EXPECT_EQ(rtl::FormatDateTime("yyyy-mm-dd", lida), d.data);
    }
  }

  // Positions count characters, not bytes.
  const RegistroLido linha("1ÇÃO 23");
  EXPECT_EQ(linha.Largura(), 7);
  EXPECT_EQ(linha.Campo(2, 3), "ÇÃO");
  EXPECT_EQ(linha.Campo(6, 5), "23");
  EXPECT_EQ(linha.Campo(8, 2), "");
  EXPECT_EQ(linha.Posicao(1), '1');
  EXPECT_EQ(linha.Posicao(2), '\0');
}

}  // namespace
}  // namespace billing::testing
