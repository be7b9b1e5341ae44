#include "plugins/load_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LoadSteps, RunInTheOrderTheUnitsInitialised) {
  struct Passo {
    const char* name;
    void (*load)();
    void (*unload)();
  };
  const Passo esperados[] = {
      {"postal-code contract registrations", &RegistraWS_CEP, &plugin::LiberaRegistrosSoap},
      {"bank rules registrations", &RegistrarBancos, nullptr},
      {"registration-service field map", &CriarCamposPlugBoleto, &LiberarCamposPlugBoleto},
  };
  ASSERT_EQ(std::size(plugin::kLoadSteps), std::size(esperados));
  for (size_t i = 0; i < std::size(esperados); ++i) {
    SCOPED_TRACE(esperados[i].name);
    EXPECT_EQ(std::string(plugin::kLoadSteps[i].name), esperados[i].name);
    EXPECT_EQ(plugin::kLoadSteps[i].load, esperados[i].load);
    EXPECT_EQ(plugin::kLoadSteps[i].unload, esperados[i].unload);
  }
}

std::vector<std::string> registro;
void CarregaA() { registro.push_back("load A"); }
void CarregaB() { registro.push_back("load B"); }
void DescarregaA() { registro.push_back("unload A"); }
void DescarregaB() { registro.push_back("unload B"); }

TEST(LoadSteps, LoadFirstToLastAndUnloadLastToFirst) {
  const plugin::LoadStep passos[] = {
      {"A", &CarregaA, &DescarregaA}, {"sem descarga", &CarregaB, nullptr}, {"B", &CarregaB, &DescarregaB}};
  registro.clear();
  plugin::RunLoadSteps(passos);
  plugin::RunUnloadSteps(passos);
  EXPECT_EQ(registro, (std::vector<std::string>{"load A", "load B", "load B", "unload B", "unload A"}));
}

TEST(LoadSteps, TheLibrarysStepsBuildAndFreeTheFieldMapAgainAndAgain) {
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    plugin::RunLoadSteps();
    ASSERT_NE(CamposTitulo, nullptr);
    EXPECT_EQ(CamposTitulo->Count(), 58);
    plugin::RunUnloadSteps();
    EXPECT_EQ(CamposTitulo, nullptr);
    EXPECT_EQ(CamposConvenio, nullptr);
  }
}

}  // namespace
