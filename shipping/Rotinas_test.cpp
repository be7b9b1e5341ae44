/*
 * Runs IIF over a table of value pairs and checks which of its three outcomes each pair gives:
 * equal, different or not comparable.
 */
#include "shipping/Rotinas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rtl::Variant;

TEST(IIF, EqualDifferentAndIncomparableValues) {
  struct Caso {
    const char* caso;
    Variant a, b;
    Variant esperado;
  };
  // Two distinct texts, neither of them Null, so the result alone tells which branch was taken and
  // a failed comparison cannot pass for either.
  const Variant sim("igual"), nao("diferente");
  const std::vector<Caso> casos = {
      {"equal numbers", Variant(3), Variant(3), sim},
      {"different numbers", Variant(3), Variant(4), nao},
      {"integer and double", Variant(int64_t{2}), Variant(2.0), sim},
      {"number and its text", Variant(7), Variant("7"), sim},
      {"texts differing in case", Variant("S"), Variant("s"), nao},
      {"two nulls", Variant::Null(), Variant::Null(), sim},
      {"null and a number", Variant::Null(), Variant(0), nao},
      {"True and -1", Variant(true), Variant(-1), sim},
      {"number and a word", Variant(7), Variant("sete"), Variant::Null()},
      {"Boolean and a word", Variant(false), Variant("não"), Variant::Null()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(IIF(c.a, c.b, sim, nao), c.esperado);
  }
}

}  // namespace
