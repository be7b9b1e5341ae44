/*
 * Runs the label reader, the completion and the side rewriting over tables of codes with their
 * expected results. The first test covers the plain reader that returns an optional. The second
 * reads codes under five sets of options and passes each accepted piece on to its stored type and
 * description. The third rewrites sides to a pattern, and a code too short to have a side must
 * come back unchanged.
 */
#include "shipping/EtiquetaRegistroAbate.h"

#include <gtest/gtest.h>

namespace shipping {
namespace {

TEST(EtiquetaRegistroAbate, TakesTheLabelApartAndRefusesWhatIsNotOne) {
  struct Caso {
    const char* etiqueta;
    bool valida;
    int64_t registro;
    int banda, peca;
  };
  // The refused rows each break one rule: side "C", piece "X", a letter within the record, 15 and
  // 17 characters, a first character other than "R", and an empty code.
  for (const Caso& c : {
           // 13 digits beyond 32 bits
           Caso{"R9876543210123A1", true, 9876543210123, 1, 1},
           Caso{"R0000000000042B3", true, 42, 2, 3},
           Caso{"R000000000004222", true, 42, 2, 2},
           Caso{"R0000000000042C1", false, 0, 0, 0},
           Caso{"R0000000000042AX", false, 0, 0, 0},
           Caso{"R00000000000A2A1", false, 0, 0, 0},
           Caso{"R0000000000042A", false, 0, 0, 0},
           Caso{"R0000000000042A12", false, 0, 0, 0},
           Caso{"00000000000000A1", false, 0, 0, 0},
           Caso{"", false, 0, 0, 0},
       }) {
    SCOPED_TRACE(c.etiqueta);
    const auto e = LeEtiquetaRegistroAbate(c.etiqueta);
    // Stopping here on a mismatch keeps the lines below from reading an empty optional.
    ASSERT_EQ(e.has_value(), c.valida);
    if (!e) continue;
    EXPECT_EQ(e->id_registro_abate, c.registro);
    EXPECT_EQ(e->banda, c.banda);
    EXPECT_EQ(e->tipo_peca, c.peca);
  }
}

// Each caller's variant: how it completes a short code, how strict it is, and
// what it then reads.
TEST(EtiquetaRegistroAbate, CompletesAndReadsAsEachCallerAsks) {
  using C = CompletaEtiqueta;
  using F = FalhaEtiquetaRegistroAbate;
  // The values stand in the order of the fields: completion, acceptance without "R", strict side.
  // Swapping the two flags in the struct would still compile and would silently change what these
  // cases test.
  const OpcoesEtiquetaRegistroAbate leitor{};
  // It differs from `carcaca` in the completion alone, so "R12345678A1" is read under this one and
  // refused for its length under the other.
  const OpcoesEtiquetaRegistroAbate carcaca_manual{C::ZerosAposPrimeiro, true, true};
  const OpcoesEtiquetaRegistroAbate carcaca{C::Nunca, true, true};
  const OpcoesEtiquetaRegistroAbate dialogo_manual{C::ZerosAposPrimeiro, false, false};
  const OpcoesEtiquetaRegistroAbate janela{C::ZerosAposR, true, false};
  struct Caso {
    const char* nome;
    const char* etiqueta;
    OpcoesEtiquetaRegistroAbate opcoes;
    // The code after completion, expected on refusals too, since the caller shows it.
    const char* codigo;
    F falha;
    int64_t registro;
    // `peca_gravada` differs from `peca` for the tip written 9, which is stored as 2. The
    // description is looked up with the piece as read, so that row expects an empty text and not
    // "P.A.".
    int banda, peca, peca_gravada;
    const char* descricao;
  };
  // The dialog's "R123" shows how completion moves digits into other parts: "R000000000000123" has
  // record 0000000000001, side 2 and piece 3. A short code is thus read from its right end, the
  // last two characters being side and piece.
  for (const Caso& c : {
           Caso{"hind quarter", "R0000012345678A1", carcaca, "R0000012345678A1", F::Nenhuma,
                12345678, 1, 1, 1, "Traseiro"},
           Caso{"tip written 9", "R0000012345678B9", carcaca, "R0000012345678B9", F::Nenhuma,
                12345678, 2, 9, 2, ""},
           Caso{"largest record", "R9999999999999A3", carcaca, "R9999999999999A3", F::Nenhuma,
                9999999999999, 1, 3, 3, "Dianteiro"},
           Caso{"manual short code", "R12345678A1", carcaca_manual, "R0000012345678A1",
                F::Nenhuma, 12345678, 1, 1, 1, "Traseiro"},
           Caso{"short code not typed by hand", "R12345678A1", carcaca, "R12345678A1",
                F::Formato, 0, 0, 0, 0, ""},
           Caso{"dialog's manual R123", "R123", dialogo_manual, "R000000000000123", F::Nenhuma,
                1, 2, 3, 3, "Dianteiro"},
           Caso{"window's R12345A2", "R12345A2", janela, "R0000000012345A2", F::Nenhuma, 12345,
                1, 2, 2, "P.A."},
           Caso{"window completes without R", "12345B1", janela, "R0000000012345B1", F::Nenhuma,
                12345, 2, 1, 1, "Traseiro"},
           Caso{"window keeps piece 4", "R0000000000042A4", janela, "R0000000000042A4",
                F::Nenhuma, 42, 1, 4, 4, ""},
           Caso{"not R, piece 4", "X0000000000042A4", janela, "X0000000000042A4", F::Formato, 0,
                0, 0, 0, ""},
           Caso{"not R, piece 1 passes where allowed", "X0000000000042A1", carcaca,
                "X0000000000042A1", F::Nenhuma, 42, 1, 1, 1, "Traseiro"},
           Caso{"not R at the reader", "X0000000000042A1", leitor, "X0000000000042A1", F::Formato,
                0, 0, 0, 0, ""},
           Caso{"record not digits", "R00000000000X2A1", janela, "R00000000000X2A1", F::Registro,
                0, 0, 0, 0, ""},
           Caso{"piece not a digit", "R0000000000042AX", janela, "R0000000000042AX", F::Peca, 0,
                0, 0, 0, ""},
           Caso{"side not A/B/digit", "R0000000000042C1", janela, "R0000000000042C1", F::Banda, 0,
                0, 0, 0, ""},
           Caso{"side 3 is its digit", "R000000000004231", janela, "R000000000004231",
                F::Nenhuma, 42, 3, 1, 1, "Traseiro"},
           Caso{"side 3 refused when strict", "R000000000004231", carcaca, "R000000000004231",
                F::Banda, 0, 0, 0, 0, ""},
           Caso{"long code not cut", "R0000000000042A12", carcaca_manual, "R0000000000042A12",
                F::Formato, 0, 0, 0, 0, ""},
           Caso{"empty manual code", "", carcaca_manual, "", F::Formato, 0, 0, 0, 0, ""},
       }) {
    SCOPED_TRACE(c.nome);
    const auto l = LeEtiquetaRegistroAbate(c.etiqueta, c.opcoes);
    EXPECT_EQ(l.codigo, c.codigo);
    ASSERT_EQ(l.falha, c.falha);
    EXPECT_EQ(static_cast<bool>(l), c.falha == F::Nenhuma);
    // The parts are compared on refused codes as well, where they must be zero: "R0000000000042AX"
    // has a readable record, yet 42 must not come through.
    EXPECT_EQ(l.etiqueta.id_registro_abate, c.registro);
    EXPECT_EQ(l.etiqueta.banda, c.banda);
    EXPECT_EQ(l.etiqueta.tipo_peca, c.peca);
    // The piece of a refused code is a mere zero, so its stored type and description are not
    // looked up.
    if (!l) continue;
    EXPECT_EQ(TipoPecaGravada(l.etiqueta.tipo_peca), c.peca_gravada);
    EXPECT_EQ(DescricaoTipoPeca(l.etiqueta.tipo_peca), c.descricao);
  }
}

TEST(EtiquetaRegistroAbate, RewritesTheSideToTheCompanysPattern) {
  struct Caso {
    const char* codigo;
    const char* padrao;
    const char* esperado;
  };
  // Just the 15th character may change: "R0000012345678A3" under "N" becomes "R000001234567813"
  // with its piece 3 kept, and under "A" the final 1 or 2 is not taken for a side. Sides already
  // in the pattern, an empty pattern and the unknown "X" leave the code alone. "R12B" ends in a
  // "B", but not at the side's position.
  for (const Caso& c : {
           Caso{"R0000012345678B1", "N", "R000001234567821"},
           Caso{"R0000012345678A3", "N", "R000001234567813"},
           Caso{"R000001234567821", "N", "R000001234567821"},
           Caso{"R000001234567811", "A", "R0000012345678A1"},
           Caso{"R000001234567822", "A", "R0000012345678B2"},
           Caso{"R0000012345678B2", "A", "R0000012345678B2"},
           Caso{"R0000012345678B2", "", "R0000012345678B2"},
           Caso{"R0000012345678B2", "X", "R0000012345678B2"},
           Caso{"R12B", "N", "R12B"},
       }) {
    SCOPED_TRACE(std::string(c.codigo) + " " + c.padrao);
    EXPECT_EQ(AjustaPadraoEtiquetaRastreada(c.codigo, c.padrao), c.esperado);
  }
}

}  // namespace
}  // namespace shipping
