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
    ASSERT_EQ(e.has_value(), c.valida);
    if (!e) continue;
    EXPECT_EQ(e->id_registro_abate, c.registro);
    EXPECT_EQ(e->banda, c.banda);
    EXPECT_EQ(e->tipo_peca, c.peca);
  }
}

}  // namespace
}  // namespace shipping
