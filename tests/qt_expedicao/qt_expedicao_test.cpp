// The shipping plug-in's windows on the Qt renderer, on the demo plant's
// rows: the load-list window and the shipping station on load list 950,
// each drawn as the operator opens it, with its picture beside the test's
// build files. A program of its own: the shipping library and the
// reception's are two plug-ins.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "tests/qt_windows_test_support.h"

namespace {

class ExpedicaoNaTela : public qt_windows_testing::PlantaDemoTest {
 protected:
  void SetUp() override {
    PlantaDemoTest::SetUp();
    // The demo's shipping station, its reader a keyboard one and its scale
    // without a port: nothing to open here.
    setenv("ClientName", "EXPEDICAO-01", 1);
    Exec(
        "UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'T', porta_leitor = NULL "
        "WHERE estacao = 'EXPEDICAO-01';"
        "DELETE FROM morvo_pcp.parametro_balanca_item WHERE id_parametro_balanca = 3");
  }
  void TearDown() override {
    if (TF_ExpedicaoNovo* j = F_ExpedicaoNovo.get()) j->Free();
    F_ExpedicaoNovo = nullptr;
    unsetenv("ClientName");
    PlantaDemoTest::TearDown();
  }
};

TEST_F(ExpedicaoNaTela, TheLoadListWindowAndTheStationOfLoadList950) {
  auto* j = ui::Create<TF_ExpedicaoNovo>(&library->App());
  F_ExpedicaoNovo = j;
  Steps({[&] {
           ASSERT_TRUE(j->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", rtl::Variant(950)));
           Shot(*j, "qt_expedicao_romaneios");
           Click(*j->b_contar);
         },
         [&] {
           TF_ExpedicaoNovoDetalhe* f = F_ExpedicaoNovoDetalhe.get();
           ASSERT_NE(f, nullptr);
           EXPECT_TRUE(f->Modal());
           Shot(*f, "qt_expedicao_estacao");
           Click(*f->B_Sair);
         },
         Until([&] { return !F_ExpedicaoNovoDetalhe || !F_ExpedicaoNovoDetalhe->Visible(); }),
         [&] { Click(*j->B_Sair); }});
  j->ShowModal();
}

}  // namespace
