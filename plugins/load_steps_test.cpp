/*
 * Holds the load list to its order and its effects. One test compares the list row by row with a
 * copy written out here, one runs short made-up steps, and the others run the real steps and look
 * at what they leave behind: the field map and the journal of the SOAP registries. Both outlive a
 * single test, so the tests that run the real steps also run the unload steps, even after a load
 * that failed.
 */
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
  // Written out in full rather than taken from kLoadSteps, so that a step moved, added or dropped
  // there fails here until both lists agree.
  const Passo esperados[] = {
      {"postal-code contract registrations", &RegistraWS_CEP, &plugin::LiberaRegistrosSoap},
      {"route and delivery monitoring contract registrations", &services::partners::RegistraWSIntegracaoRavex, nullptr},
      {"meat reading contract registrations", &services::partners::RegistraWSIntegracaoSafeTrace, nullptr},
      {"bank rules registrations", &RegistrarBancos, nullptr},
      {"freight load contract registrations", &services::freight::RegistraWSCargas, nullptr},
      {"NF-e contract registrations", &services::freight::RegistraWSNFe, nullptr},
      {"CT-e contract registrations", &services::freight::RegistraWSCTe, nullptr},
      {"MDF-e contract registrations", &services::freight::RegistraWSMDFe, nullptr},
      {"NF-e data query contract registrations", &services::partners::RegistraInvoiceCareServices1, nullptr},
      {"addressed NF-e contract registrations", &services::partners::RegistraWS_MDE, nullptr},
      {"route planning contract registrations", &services::partners::RegistraU_RoterizacaoVisilogWS, nullptr},
      {"risk management contract registrations", &services::partners::RegistraApisulLog, nullptr},
      {"freight payment contract registrations", &services::partners::RegistraWS_PamCard, nullptr},
      {"registration-service field map", &CriarCamposPlugBoleto, &LiberarCamposPlugBoleto},
      {"insurance endorsement contract registrations", &services::partners::RegistraU_AverbacaoSeguroATM, nullptr},
  };
  // Stops here on a length mismatch, because the loop indexes both arrays with one counter.
  ASSERT_EQ(std::size(plugin::kLoadSteps), std::size(esperados));
  for (size_t i = 0; i < std::size(esperados); ++i) {
    SCOPED_TRACE(esperados[i].name);
    EXPECT_EQ(std::string(plugin::kLoadSteps[i].name), esperados[i].name);
    EXPECT_EQ(plugin::kLoadSteps[i].load, esperados[i].load);
    EXPECT_EQ(plugin::kLoadSteps[i].unload, esperados[i].unload);
  }
}

// Steps are plain function pointers and carry no state, so they report through this shared list;
// the test clears it first.
std::vector<std::string> registro;
void CarregaA() { registro.push_back("load A"); }
void CarregaB() { registro.push_back("load B"); }
void DescarregaA() { registro.push_back("unload A"); }
void DescarregaB() { registro.push_back("unload B"); }

TEST(LoadSteps, LoadFirstToLastAndUnloadLastToFirst) {
  // The middle step has no unload and reuses CarregaB, hence two "load B" entries but one "unload
  // B".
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
    // 58 in both rounds shows that the map is built anew and not added to.
    EXPECT_EQ(CamposTitulo->Count(), 58);
    plugin::RunUnloadSteps();
    EXPECT_EQ(CamposTitulo, nullptr);
    EXPECT_EQ(CamposConvenio, nullptr);
  }
}

// The library's SOAP registries: the postal-code contract's calls, then each
// contract unit's rows together in load order, the freight load contract's
// interface first among the freight ones; the same at every load.
TEST(LoadSteps, EveryLoadRegistersTheContractsOnceInLoadOrder) {
  // A settings file named in the environment can stop the load, as the last test shows.
  unsetenv("MORVO_SETTINGS");
  const std::vector<std::pair<std::string, int>> expected{
      {"WSIntegracaoRavex", 64},    {"WSIntegracaoSafeTrace", 3}, {"WSCargas", 1056},  {"WSNFe", 405}, {"WSCTe", 557},
      {"WSMDFe", 206},              {"InvoiceCareServices1", 5}, {"WS_MDE", 4},
      {"U_RoterizacaoVisilogWS", 3}, {"ApisulLog", 174}, {"WS_PamCard", 10},
      {"U_AverbacaoSeguroATM", 2}};
  std::vector<std::string> first;
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    plugin::RunLoadSteps();
    const std::vector<std::string> journal = net::Registries().Journal();
    // Finds where the freight load rows begin; the next units start 1056, 1056 + 405 = 1461 and
    // 1461 + 557 = 2018 rows after that.
    const auto start = std::find_if(journal.begin(), journal.end(),
                                    [](const std::string& l) { return l.rfind("RegisterInterface(ICargas,", 0) == 0; });
    ASSERT_NE(start, journal.end());
    EXPECT_EQ(*start, "RegisterInterface(ICargas, \"http://tempuri.org/\", \"utf-8\")");
    EXPECT_EQ(start[1056], "RegisterInterface(INFe, \"http://tempuri.org/\", \"utf-8\")");
    EXPECT_EQ(start[1056 + 405], "RegisterInterface(ICTe, \"http://tempuri.org/\", \"utf-8\")");
    EXPECT_EQ(start[1056 + 405 + 557], "RegisterInterface(IMDFe, \"http://tempuri.org/\", \"utf-8\")");
    // The units in load order, each one run of rows.
    std::vector<std::pair<std::string, int>> units;
    for (const net::SoapJournalRow& row : net::Registries().JournalRows()) {
      // Counts runs of equal units, so a unit whose rows were split by another's would appear
      // twice and not match expected.
      if (units.empty() || units.back().first != row.unit) units.emplace_back(row.unit, 0);
      ++units.back().second;
    }
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units[0].first, "");  // the postal-code contract, before any unit
    const int postal = units[0].second;
    units.erase(units.begin());
    EXPECT_EQ(units, expected);
    EXPECT_EQ(start - journal.begin(), postal + 64 + 3);
    // 1 + 3 + 11 = 15: expected lists twelve units, of which WSIntegracaoRavex has three
    // interfaces and the others one each.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& l) { return l.rfind("RegisterInterface(", 0) == 0; }),
              15);  // the postal-code contract's, route monitoring's three and one per other unit
    if (vez == 1) first = journal;
    EXPECT_EQ(journal, first);
    // A second run of the steps registers nothing more.
    plugin::RunLoadSteps();
    // The expected size allows for one further set of postal-code rows on the repeated run and
    // nothing for the other contracts.
    EXPECT_EQ(net::Registries().Journal().size(), journal.size() + postal);
    plugin::RunUnloadSteps();
    EXPECT_TRUE(net::Registries().Journal().empty());
  }
}

TEST(LoadSteps, ABadFreightSettingStopsTheLoadWithItsRule) {
  std::string dir = ::testing::TempDir() + "passos-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/settings.ini";
  // The space in "Cliente Novo" breaks the rule of one segment of letters and digits.
  std::ofstream(path) << "[freight]\nREST_CUSTOMER=Cliente Novo\n";
  chmod(path.c_str(), 0600);
  setenv("MORVO_SETTINGS", path.c_str(), 1);
  try {
    plugin::RunLoadSteps();
    // Records the failure without leaving the test, so the clean-up below still runs.
    ADD_FAILURE() << "the load went on";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "[freight] REST_CUSTOMER must be one segment of letters and digits");
  }
  // The steps before it ran; the field map after it did not.
  EXPECT_EQ(CamposTitulo, nullptr);
  // Every undo function in the list runs although the load stopped early, so
  // LiberarCamposPlugBoleto must accept a field map that was never built.
  plugin::RunUnloadSteps();
  EXPECT_TRUE(net::Registries().Journal().empty());
  unsetenv("MORVO_SETTINGS");
  std::filesystem::remove_all(dir);
}

}  // namespace
