/*
 * Checks the label cutting with tables of cases, one table per function, each run in a loop that
 * compares the result with the expected value. Most cases cut one 40-character label; the others
 * use short labels made to hit a single limit. The tables concentrate on the edges: labels that
 * end too early, lengths of zero or less, sums beyond an int and text that is no number.
 */
#include "shipping/CampoEtiquetaCaixa.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace shipping {
namespace {

// The plant's 40-character label: box, factory, product, net weight,
// decimals, production date and EAN; NUMERO_CAIXA at 1 (11), CODIGO_FABRICA
// at 12 (3).
const std::string kEtiqueta = std::string("00000000001") + "001" + "000101" + "020500" + "3" + "240131" + "4567895";
// The two fields touch: the box number fills positions 1 to 11 and the factory code 12 to 14, so
// lengthening the box cut by 3 takes in exactly the factory code.
constexpr CampoCodigoBarras kCaixa{1, 11};
constexpr CampoCodigoBarras kFabrica{12, 3};

TEST(CampoEtiquetaCaixa, CutsAFieldFromTheTrimmedLabel) {
  struct Caso {
    const char* nome;
    std::string etiqueta;
    CampoCodigoBarras campo;
    std::string trecho;
  };
  // Expected texts follow from counting in the 40 characters: the net weight starts after 11 + 3 +
  // 6 = 20, hence position 21, and a cut of 7 from position 38 finds only the last three, "895".
  for (const Caso& c : {
           Caso{"the net weight", kEtiqueta, {21, 6}, "020500"},
           Caso{"blanks around the label", "  " + kEtiqueta + "\r\n", {1, 11}, "00000000001"},
           Caso{"fewer at the end", kEtiqueta, {38, 7}, "895"},
           Caso{"beyond the end", kEtiqueta, {41, 1}, ""},
           Caso{"no length", kEtiqueta, {1, 0}, ""},
           Caso{"a negative length", kEtiqueta, {1, -4}, ""},
           Caso{"position 0 counts from the start", kEtiqueta, {0, 3}, "000"},
           Caso{"characters, not bytes", "ÇÃO123", {2, 3}, "ÃO1"},
           Caso{"position out of all reason", kEtiqueta, {INT_MAX, INT_MAX}, ""},
       }) {
    // Names the case in a failure message, since every case shares the one assertion below.
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(CorteCampo(c.etiqueta, c.campo), c.trecho);
  }
}

TEST(CampoEtiquetaCaixa, TheBoxNumberIsItsDigitsWithTheFactoryCodeWhenPrintedOrTheLabelIsRefused) {
  struct Caso {
    const char* nome;
    std::string etiqueta;
    CampoCodigoBarras caixa;
    std::optional<CampoCodigoBarras> fabrica;
    bool imprimeEmpresa;
    std::optional<std::string> numero;
  };
  // The length asked for decides each case. With the factory row it is 11 + 3 = 14, more than the
  // 12-character label holds; -3 + 3 gives 0, which is refused; 11 - 5 leaves 6, so six zeros come
  // back. INT_MAX + 3 and INT_MIN - 1 would overflow an int and must end in a refusal.
  for (const Caso& c : {
           Caso{"the plant's label", kEtiqueta, kCaixa, kFabrica, false, "00000000001"},
           Caso{"the company prints its code", kEtiqueta, kCaixa, kFabrica, true, "00000000001001"},
           Caso{"printed, but no factory row", kEtiqueta, kCaixa, std::nullopt, true, "00000000001"},
           Caso{"trimmed first", " " + kEtiqueta + " ", kCaixa, kFabrica, true, "00000000001001"},
           Caso{"box part shorter than the factory code makes it", "000000000010", kCaixa, kFabrica, true,
                std::nullopt},
           Caso{"label shorter than the box number", "0000000001", kCaixa, std::nullopt, false, std::nullopt},
           Caso{"no digits", kEtiqueta, {1, 0}, std::nullopt, false, std::nullopt},
           Caso{"a negative length the factory code does not mend", kEtiqueta, {1, -3}, kFabrica, true,
                std::nullopt},
           Caso{"a negative factory length shortens it", kEtiqueta, kCaixa, CampoCodigoBarras{12, -5}, true,
                "000000"},
           Caso{"beyond the end", kEtiqueta, {41, 1}, std::nullopt, false, std::nullopt},
           Caso{"characters, not bytes", "ÇÃO1234", {1, 3}, std::nullopt, false, "ÇÃO"},
           // The box and factory lengths add up beyond an int (a fuzz finding).
           Caso{"lengths out of all reason", kEtiqueta, {1, INT_MAX}, kFabrica, true, std::nullopt},
           Caso{"lengths out of all reason, below", kEtiqueta, {1, INT_MIN}, CampoCodigoBarras{12, -1}, true,
                std::nullopt},
       }) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(NumeroCaixaEtiqueta(c.etiqueta, c.caixa, c.fabrica, c.imprimeEmpresa), c.numero);
  }
}

TEST(CampoEtiquetaCaixa, TheSideIsTheDigitAtFifteenOrOne) {
  struct Caso {
    std::string etiqueta;
    int banda;
  };
  // In the first label 11 box digits and 3 factory digits come before position 15, which holds the
  // 2. A letter, a lone minus sign, a 14-character label and an empty one have no digit there and
  // give 1, while the 0 of the second label must come back as 0.
  for (const Caso& c : {
           Caso{"000000000010012000101", 2},
           Caso{"000000000010010000101", 0},
           Caso{"00000000001001A000101", 1},
           Caso{"0000000000100 -000101", 1},
           Caso{"00000000001001", 1},
           Caso{"", 1},
       }) {
    SCOPED_TRACE(c.etiqueta);
    EXPECT_EQ(BandaEtiqueta(c.etiqueta), c.banda);
  }
}

TEST(CampoEtiquetaCaixa, ThePiecesAreTheQuantityFieldAboveZeroOrOne) {
  struct Caso {
    const char* nome;
    std::string etiqueta;
    std::optional<CampoCodigoBarras> quantidade;
    double pecas;
  };
  // Position 0 gives 1 here although CorteCampo would cut "0005" from the start and yield 5: the
  // quantity counts as absent before any cut is made. The fraction is written with a comma, so
  // "02,5" must read as 2.5.
  for (const Caso& c : {
           Caso{"five pieces", "ABC0005", CampoCodigoBarras{4, 4}, 5},
           Caso{"a fraction", "ABC02,5", CampoCodigoBarras{4, 4}, 2.5},
           Caso{"no row", "ABC0005", std::nullopt, 1},
           Caso{"at position 0", "0005", CampoCodigoBarras{0, 4}, 1},
           Caso{"no length", "ABC0005", CampoCodigoBarras{4, 0}, 1},
           Caso{"zero", "ABC0000", CampoCodigoBarras{4, 4}, 1},
           Caso{"negative", "ABC-003", CampoCodigoBarras{4, 4}, 1},
           Caso{"not a number", "ABC00X5", CampoCodigoBarras{4, 4}, 1},
           Caso{"beyond the end", "ABC", CampoCodigoBarras{4, 4}, 1},
       }) {
    SCOPED_TRACE(c.nome);
    // Exact comparison of doubles holds because 1, 2.5 and 5 have exact binary forms.
    EXPECT_EQ(QuantidadeEtiqueta(c.etiqueta, c.quantidade), c.pecas);
  }
}

}  // namespace
}  // namespace shipping
