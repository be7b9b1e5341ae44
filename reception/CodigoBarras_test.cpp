/*
 * Checks the label functions against layouts built in memory, with no database or window.
 * Propria37 and Propria40 give correct layouts, and Sem and Com derive faulty ones from them by
 * dropping or replacing a row. The tests mostly run tables of cases, with SCOPED_TRACE naming the
 * row that failed. Expected dates rest on the rtl settings in force, and the last test changes the
 * decimal separator for a while and puts it back.
 */
#include "reception/CodigoBarras.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace codigo_barras {
namespace {

// The plant's own label layouts as the plant configures them.
Layout Propria37() {
  // The rows cover the 37 characters without a gap: 1-8, 9-21, 22-28, 29, 30-35 and 36-37. A code
  // written for these tests must keep those widths.
  return Layout{{{"NUMERO_CAIXA", 1, 8},
                 {"EAN13", 9, 13},
                 {"PESO_LIQUIDO", 22, 7},
                 {"NUMERO_DECIMAIS", 29, 1},
                 {"DATA_PRODUCAO", 30, 6},
                 {"QUANTIDADE", 36, 2}}};
}
Layout Propria40(bool fabrica) {
  // Either way the first 11 characters are taken, by 11 box digits or by 8 plus a 3-digit factory
  // code at 9, so EAN13 starts at 12 in both.
  Layout l{
      {{"NUMERO_CAIXA", 1, fabrica ? 8 : 11}, {"EAN13", 12, 13}, {"PESO_LIQUIDO", 25, 7}, {"NUMERO_DECIMAIS", 32, 1}}};
  if (fabrica) l.campos.push_back({"CODIGO_FABRICA", 9, 3});
  return l;
}
// The layout comes in by value, so the caller's own stays whole and can be reused for the next
// case.
Layout Sem(Layout l, std::string_view coluna) {
  std::erase_if(l.campos, [&](const Campo& c) { return c.coluna == coluna; });
  return l;
}
Layout Com(Layout l, Campo c) {
  // Replaces an existing row and never adds one: for a column the layout lacks, it comes back
  // unchanged. New columns have to be pushed onto campos.
  for (Campo& x : l.campos)
    if (x.coluna == c.coluna) x = c;
  return l;
}

TEST(CodigoBarras, PreparaCodigo) {
  // The codes of repeated digits make the cut visible. 38 and 41 characters without an "A" stay
  // whole, while 20 characters ending in "A" lose it without becoming an own label, so comprimento
  // stays 0.
  struct Caso {
    std::string texto, codigo;
    bool propria;
    int comprimento;
  } casos[] = {
      {std::string(37, '1') + "A", std::string(37, '1'), true, 37},
      {"  " + std::string(40, '2') + "A ", std::string(40, '2'), true, 40},
      // "A" at 38 of 41 characters still makes an own label (its first 40).
      {std::string(37, '3') + "A" + "999", std::string(37, '3') + "A99", true, 40},
      {std::string(41, '4'), std::string(41, '4'), false, 0},
      {std::string(38, '5'), std::string(38, '5'), false, 0},
      {std::string(19, '6') + "A", std::string(19, '6'), false, 0},
      {"  123 456  ", "123456", false, 0},
      {"P123", "P123", false, 0},
      {"", "", false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const CodigoPreparado p = PreparaCodigo(c.texto);
    EXPECT_EQ(p.codigo, c.codigo);
    EXPECT_EQ(p.propria, c.propria);
    EXPECT_EQ(p.comprimento, c.comprimento);
  }
}

TEST(CodigoBarras, MotivoEtiquetaPropria) {
  // Faulty rows spoil one field of a correct layout, so the reason can only come from that field.
  // The company flag changes nothing at 37, but at 40 it decides whether the box number is
  // checked, and the factory row decides between 8 and 11 digits.
  struct Caso {
    const char* nome;
    Layout layout;
    int L;
    bool empresa;
    std::string motivo;
  } casos[] = {
      {"37 certo", Propria37(), 37, false, ""},
      {"37 certo com empresa", Propria37(), 37, true, ""},
      {"37 caixa em 2", Com(Propria37(), {"NUMERO_CAIXA", 2, 8}), 37, false,
       "O campo NUMERO_CAIXA dever ter posição inicial 1 com 8 dígitos."},
      {"37 sem caixa", Sem(Propria37(), "NUMERO_CAIXA"), 37, false, "É necessário parametrizar a coluna NUMERO_CAIXA."},
      {"37 sem EAN", Sem(Propria37(), "EAN13"), 37, false, "É necessário parametrizar a coluna EAN13."},
      {"37 EAN torto", Com(Propria37(), {"EAN13", 9, 12}), 37, false,
       "O campo EAN13 dever ter posição inicial 9 com 13 dígitos."},
      {"37 sem peso", Sem(Propria37(), "PESO_LIQUIDO"), 37, false, "É necessário parametrizar a coluna PESO_LIQUIDO."},
      {"37 peso torto", Com(Propria37(), {"PESO_LIQUIDO", 23, 7}), 37, false,
       "O campo PESO_LIQUIDO dever ter posição inicial 22 com 7 dígitos."},
      {"37 sem decimais", Sem(Propria37(), "NUMERO_DECIMAIS"), 37, false,
       "É necessário parametrizar a coluna NUMERO_DECIMAIS."},
      {"37 decimais torto", Com(Propria37(), {"NUMERO_DECIMAIS", 29, 2}), 37, false,
       "O campo NUMERO_DECIMAIS dever ter posição inicial 29 com 1 dígito."},
      {"40 fabrica certo", Propria40(true), 40, true, ""},
      {"40 sem fabrica certo", Propria40(false), 40, true, ""},
      {"40 fabrica mas 11", Com(Propria40(true), {"NUMERO_CAIXA", 1, 11}), 40, true,
       "O campo NUMERO_CAIXA dever ter posição inicial 1 com 8 dígitos."},
      {"40 sem fabrica mas 8", Com(Propria40(false), {"NUMERO_CAIXA", 1, 8}), 40, true,
       "O campo NUMERO_CAIXA dever ter posição inicial 1 com 11 dígitos."},
      // The company does not print its code: the box number is not checked.
      {"40 sem empresa qualquer caixa", Com(Propria40(false), {"NUMERO_CAIXA", 5, 3}), 40, false, ""},
      {"40 sem empresa sem caixa", Sem(Propria40(false), "NUMERO_CAIXA"), 40, false,
       "É necessário parametrizar a coluna NUMERO_CAIXA."},
      {"40 EAN torto", Com(Propria40(true), {"EAN13", 9, 13}), 40, true,
       "O campo EAN13 dever ter posição inicial 12 com 13 dígitos."},
      {"40 peso torto", Com(Propria40(true), {"PESO_LIQUIDO", 22, 7}), 40, true,
       "O campo PESO_LIQUIDO dever ter posição inicial 25 com 7 dígitos."},
      {"40 decimais torto", Com(Propria40(true), {"NUMERO_DECIMAIS", 29, 1}), 40, true,
       "O campo NUMERO_DECIMAIS dever ter posição inicial 32 com 1 dígito."},
      {"37 sem layout", Layout{}, 37, false,
       "É necessário parametrizar o Código de Barras de 37 posições no Parâmetros de Código de Barra!\n\r"
       "Código de Barras lido com 37 posições.\n\r"
       "Verifique se o produto possui Código de Barras com 13 posições."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(MotivoEtiquetaPropria(c.layout, c.L, c.empresa), c.motivo);
  }
  // The reason is appended as it stands after a single "\r", unlike the "\n\r" breaks inside the
  // reason for a missing layout.
  EXPECT_EQ(MensagemEtiquetaPropriaInvalida(37, "O campo NUMERO_CAIXA dever ter posição inicial 1 com 8 dígitos."),
            "Parâmetro de Código de Barras de 37 posições inválido!\r"
            "O campo NUMERO_CAIXA dever ter posição inicial 1 com 8 dígitos.");
}

TEST(CodigoBarras, ValoresDoCodigo) {
  //                 caixa    EAN13        peso   d data   qt
  const std::string c =
      "00001234"
      "7891234567890"
      "0012345"
      "3"
      "241231"
      "04";
  const Layout l = Propria37();
  EXPECT_EQ(Trecho(l, c, "EAN13"), "7891234567890");
  EXPECT_EQ(NumeroDecimais(l, c), 3);
  // Characters 22 to 28 are "0012345" and the digit at 29 is 3, hence 12345 / 1000.
  EXPECT_DOUBLE_EQ(ValorDecimal(l, c, "PESO_LIQUIDO"), 12.345);
  EXPECT_DOUBLE_EQ(Quantidade(l, c), 4);
  // "241231" is read as year, month, day; the year 24 becomes 2024 through the century window of
  // the settings.
  EXPECT_EQ(DataProducao(l, c), rtl::EncodeDate(2024, 12, 31));

  // The same weight characters are read with different decimals: digit 2 gives 123.45, digit 0
  // gives 12345. A character that is no digit counts as 0 decimals, whereas a field that is absent
  // or at position 0 counts as 3. The shorter codes stop at character 29, the last one these reads
  // need.
  struct Decimais {
    const char* nome;
    Layout layout;
    std::string codigo;
    int decimais;
    double peso;
  } decimais[] = {
      {"digito 2", l,
       "00001234"
       "7891234567890"
       "0012345"
       "2",
       2, 123.45},
      {"digito 0", l,
       "00001234"
       "7891234567890"
       "0012345"
       "0",
       0, 12345},
      {"nao digito", l,
       "00001234"
       "7891234567890"
       "0012345"
       "X",
       0, 12345},
      // Position 0 means "not present": three decimals.
      {"posicao 0", Com(l, {"NUMERO_DECIMAIS", 0, 1}), c, 3, 12.345},
      {"sem linha", Sem(l, "NUMERO_DECIMAIS"), c, 3, 12.345},
  };
  for (const Decimais& d : decimais) {
    SCOPED_TRACE(d.nome);
    EXPECT_EQ(NumeroDecimais(d.layout, d.codigo), d.decimais);
    EXPECT_DOUBLE_EQ(ValorDecimal(d.layout, d.codigo, "PESO_LIQUIDO"), d.peso);
  }
  // Tares are divided like the weight.
  const Layout tara = Com(Com(l, {"QUANTIDADE", 0, 0}), {"DATA_PRODUCAO", 0, 0});
  Layout comTara = tara;
  // The date and quantity rows were set to position 0 above, which leaves characters 30 to 33 to
  // the tare.
  comTara.campos.push_back({"TARA_TOTAL", 30, 4});
  // "0150" with decimals digit 2 is 150 / 100 = 1.5.
  EXPECT_DOUBLE_EQ(ValorDecimal(comTara,
                                "00001234"
                                "7891234567890"
                                "0012345"
                                "2"
                                "0150",
                                "TARA_TOTAL"),
                   1.5);
  // A letter among the weight digits is refused by the number conversion, not skipped or taken as
  // zero.
  EXPECT_THROW(ValorDecimal(l,
                            "00001234"
                            "7891234567890"
                            "00A2345"
                            "3",
                            "PESO_LIQUIDO"),
               rtl::EConvertError);
  // Without the weight row the text is empty, and that throws too; a missing weight does not pass
  // as 0.
  EXPECT_THROW(ValorDecimal(Sem(l, "PESO_LIQUIDO"), c, "PESO_LIQUIDO"), rtl::EConvertError);
  // The quantity sits at characters 36 and 37, here "x4"; the fields before it are valid and play
  // no part.
  EXPECT_THROW(Quantidade(l,
                          "00001234"
                          "7891234567890"
                          "0012345"
                          "3"
                          "241231"
                          "x4"),
               rtl::EConvertError);
}

TEST(CodigoBarras, DataProducao) {
  // Length 0 shows that the six characters are read whatever the row's length says. Position 3
  // skips the "XX" in front.
  const Layout l{{{"DATA_PRODUCAO", 3, 0}}};
  // "XX2412" ends before the day pair, so the day is read as empty and counts as 1. The year 99
  // falls on the other side of the century window and gives 1999.
  struct Caso {
    std::string codigo;
    rtl::DateTime data;
  } casos[] = {
      {"XX241231", rtl::EncodeDate(2024, 12, 31)},
      {"XX240105", rtl::EncodeDate(2024, 1, 5)},
      // A pair that is not a number counts as 1.
      {"XX24AB05", rtl::EncodeDate(2024, 1, 5)},
      {"XX2412", rtl::EncodeDate(2024, 12, 1)},
      {"XX990615", rtl::EncodeDate(1999, 6, 15)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    EXPECT_EQ(DataProducao(l, c.codigo), c.data);
  }
  // Month 13 is a number, so it is not replaced by 1 as "AB" is; the date conversion throws
  // instead.
  EXPECT_THROW(DataProducao(l, "XX241331"), rtl::EConvertError);
  // Position 0 wins over the six good digits of the code: the field counts as absent and no date
  // comes back, without an exception.
  EXPECT_FALSE(DataProducao(Layout{{{"DATA_PRODUCAO", 0, 6}}}, "241231").has_value());
  // A position past any code reads no pair: every one counts as 1.
  EXPECT_EQ(DataProducao(Layout{{{"DATA_PRODUCAO", INT_MAX - 1, 6}}}, "241231"), rtl::EncodeDate(2001, 1, 1));
  EXPECT_FALSE(DataProducao(Layout{}, "241231").has_value());
}

TEST(CodigoBarras, NumeroCaixa) {
  // 41-character own label of company 7 on a line with factory code 007.
  const std::string c =
      "00001235"
      "007"
      "7891234567890"
      "0012345"
      "3"
      "24123101";
  // With the company flag, 8 + 3 digits and a plain 11 read the same text. Without the box row the
  // count is still 3, from the factory row, but no text is read. INT_MAX - 1 + 3 is held at
  // INT_MAX and reads the whole code; INT_MIN + 1 - 3 is held at INT_MIN and reads nothing.
  struct Caso {
    const char* nome;
    Layout layout;
    bool empresa;
    int digitos;
    std::string numero;
  } casos[] = {
      {"fabrica e empresa", Propria40(true), true, 11, "00001235007"},
      {"fabrica sem empresa", Propria40(true), false, 8, "00001235"},
      {"11 digitos sem fabrica", Propria40(false), true, 11, "00001235007"},
      {"sem linha de caixa", Sem(Propria40(true), "NUMERO_CAIXA"), true, 3, ""},
      // Lengths out of all reason (a layout typed wrong) still sum without wrapping.
      {"comprimentos enormes", Layout{{{"NUMERO_CAIXA", 1, INT_MAX - 1}, {"CODIGO_FABRICA", 9, 3}}}, true, INT_MAX, c},
      {"comprimentos enormes negativos", Layout{{{"NUMERO_CAIXA", 1, INT_MIN + 1}, {"CODIGO_FABRICA", 9, -3}}}, true,
       INT_MIN, ""},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    EXPECT_EQ(DigitosNumeroCaixa(k.layout, k.empresa), k.digitos);
    EXPECT_EQ(NumeroCaixa(k.layout, c, k.empresa), k.numero);
  }
  // A short code gives fewer characters; the caller compares the count.
  EXPECT_EQ(NumeroCaixa(Propria40(true), "  00001", true), "00001");
}

TEST(CodigoBarras, TestaRealERedonda) {
  // The settings are shared by the whole process, so a copy is kept to put back for the tests that
  // run after this one.
  const rtl::FormatSettings salvo = rtl::DefaultFormatSettings();
  // With a comma as separator "12,5" is a number and "12.5" is not, which the table below relies
  // on.
  rtl::DefaultFormatSettings().decimal_separator = ',';
  struct Texto {
    const char* texto;
    bool real;
  } textos[] = {{"", true},     {"  12,5  ", true}, {"12", true},  {"-0,25", true},
                {"12a", false}, {"12.5", false},    {"   ", false}};
  for (const Texto& t : textos) {
    SCOPED_TRACE(t.texto);
    EXPECT_EQ(TestaReal(t.texto), t.real);
  }
  // Reached even when a row above fails, because EXPECT_EQ records the failure and goes on.
  rtl::DefaultFormatSettings() = salvo;

  // 2.25 and 0.05 are ties that go up: 0.05 gives 0.5001, rounded to 1, so 0.1. 2.96 carries into
  // the whole part, as 9.6001 rounds to 10 and 2 + 1 is 3.0. 10.449 gives 4.4901 and stays at
  // 10.4, so the small addition does not lift values clearly below a half.
  struct Valor {
    double valor, redonda;
  } valores[] = {{2.35, 2.4}, {2.34, 2.3}, {2.0, 2.0}, {2.25, 2.3}, {2.96, 3.0}, {0.05, 0.1}, {10.449, 10.4}};
  for (const Valor& v : valores) {
    SCOPED_TRACE(v.valor);
    // Compared with a tolerance of a few units in the last place, since whole part plus tenths
    // need not equal the literal bit for bit.
    EXPECT_DOUBLE_EQ(Redonda(v.valor), v.redonda);
  }
}

}  // namespace
}  // namespace codigo_barras
