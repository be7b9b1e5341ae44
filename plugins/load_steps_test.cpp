#include "plugins/load_steps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"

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
      {"freight load contract registrations", &services::freight::RegistraWSCargas, nullptr},
      {"NF-e contract registrations", &services::freight::RegistraWSNFe, nullptr},
      {"MDF-e contract registrations", &services::freight::RegistraWSMDFe, nullptr},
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

// The library's SOAP registries: the postal-code contract's calls, then the
// load contract's 1,056, its interface first, then the NF-e contract's 405
// and the MDF-e contract's 206, each unit's rows together; the same at
// every load.
TEST(LoadSteps, EveryLoadRegistersTheFreightContractsOnceInterfaceFirst) {
  unsetenv("MORVO_SETTINGS");
  std::vector<std::string> first;
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    plugin::RunLoadSteps();
    const std::vector<std::string> journal = net::Registries().Journal();
    const auto start = std::find_if(journal.begin(), journal.end(),
                                    [](const std::string& l) { return l.rfind("RegisterInterface(ICargas,", 0) == 0; });
    ASSERT_NE(start, journal.end());
    EXPECT_EQ(*start, "RegisterInterface(ICargas, \"http://tempuri.org/\", \"utf-8\")");
    EXPECT_EQ(journal.end() - start, 1056 + 405 + 206);
    EXPECT_EQ(start[1056], "RegisterInterface(INFe, \"http://tempuri.org/\", \"utf-8\")");
    EXPECT_EQ(start[1056 + 405], "RegisterInterface(IMDFe, \"http://tempuri.org/\", \"utf-8\")");
    // The units in load order, each one run of rows.
    std::vector<std::pair<std::string, int>> units;
    for (const net::SoapJournalRow& row : net::Registries().JournalRows()) {
      if (units.empty() || units.back().first != row.unit) units.emplace_back(row.unit, 0);
      ++units.back().second;
    }
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[0].first, "");  // the postal-code contract, before any unit
    EXPECT_EQ(units[0].second, start - journal.begin());
    EXPECT_EQ(units[1], (std::pair<std::string, int>{"WSCargas", 1056}));
    EXPECT_EQ(units[2], (std::pair<std::string, int>{"WSNFe", 405}));
    EXPECT_EQ(units[3], (std::pair<std::string, int>{"WSMDFe", 206}));
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& l) { return l.rfind("RegisterInterface(", 0) == 0; }),
              4);  // the postal-code contract's, ICargas, INFe and IMDFe
    if (vez == 1) first = journal;
    EXPECT_EQ(journal, first);
    // A second run of the steps registers nothing more.
    plugin::RunLoadSteps();
    EXPECT_EQ(net::Registries().Journal().size(), journal.size() + (start - journal.begin()));
    plugin::RunUnloadSteps();
    EXPECT_TRUE(net::Registries().Journal().empty());
  }
}

TEST(LoadSteps, ABadFreightSettingStopsTheLoadWithItsRule) {
  std::string dir = ::testing::TempDir() + "passos-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/settings.ini";
  std::ofstream(path) << "[freight]\nREST_CUSTOMER=Cliente Novo\n";
  chmod(path.c_str(), 0600);
  setenv("MORVO_SETTINGS", path.c_str(), 1);
  try {
    plugin::RunLoadSteps();
    ADD_FAILURE() << "the load went on";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "[freight] REST_CUSTOMER must be one segment of letters and digits");
  }
  // The steps before it ran; the field map after it did not.
  EXPECT_EQ(CamposTitulo, nullptr);
  plugin::RunUnloadSteps();
  EXPECT_TRUE(net::Registries().Journal().empty());
  unsetenv("MORVO_SETTINGS");
  std::filesystem::remove_all(dir);
}

}  // namespace
