#include "devices/U_SelecionarBalanca.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/devices_test_support.h"

namespace {

using ::testing::HasSubstr;

class SelecionarBalanca : public devices::testing::DispositivosNoServidor {};

TEST_F(SelecionarBalanca, TheChosenScaleBecomesTheOnlyDefault) {
  Estacoes();
  ui::Owned<TF_SelecionarBalanca> f(ui::Create<TF_SelecionarBalanca>(&core::App()));
  EXPECT_FALSE(f->B_Sair->Visible());
  f->setarParametros(1, "COM-ITENS", 0);
  // Items with a model, the default first: Mesa (COM2), Carcaças (COM9).
  ASSERT_EQ(f->qryBalanca.RecordCount(), 2);
  driver->OnForm("F_SelecionarBalanca", [](ui::Operator& op) {
    op.Select("cmbBalanca", 1);
    op.Click("spSelecionar");
  });
  f->ShowModal();
  EXPECT_TRUE(f->bbalancaSelecionada);
  EXPECT_EQ(f->iindiceBalancaSeleciona, 0);  // addresses as stored: "COM9" before "com2"
  EXPECT_TRUE(f->pparametroPeriferico.Parametrizado);
  EXPECT_EQ(f->pparametroPeriferico.id_parametro_balanca_item.AsInteger(), 22);
  EXPECT_EQ(f->pparametroPeriferico.PortaComunicacao, "COM9");
  EXPECT_EQ(Padroes(), "20=0,21=0,22=1");
  // The next opening takes the chosen scale.
  EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "COM-ITENS").id_parametro_balanca_item.AsInteger(), 22);

  // Opened on an item, then cancelled: nothing changes.
  f->setarParametros(1, "COM-ITENS", 20);
  EXPECT_EQ(f->cmbBalanca->KeyValue().AsInteger(), 20);
  EXPECT_EQ(f->cmbBalanca->Text(), "Mesa");
  driver->OnForm("F_SelecionarBalanca", [](ui::Operator& op) { op.Click("spCancelar"); });
  f->ShowModal();
  EXPECT_FALSE(f->bbalancaSelecionada);
  EXPECT_EQ(Padroes(), "20=0,21=0,22=1");
  EXPECT_THAT(driver->Transcript(), HasSubstr("F_SelecionarBalanca \"Balanças\""));
  driver->Finish();
}

}  // namespace
