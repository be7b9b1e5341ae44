// The reception windows on the Qt renderer, on the demo plant's rows: the
// reception detail, the stock-return window and the pallet addressing
// window, each drawn as the operator opens it, with its picture beside the
// test's build files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "reception/U_EnderecamentoPallet.h"
#include "reception/U_FramePaletizar.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "tests/qt_windows_test_support.h"

namespace {

class PlantaNaTela : public qt_windows_testing::PlantaDemoTest {
 protected:
  void SetUp() override {
    PlantaDemoTest::SetUp();
    lista = ui::Create<TF_Recepcao_Produto>(&library->App());
    F_Recepcao_Produto = lista;
  }
  void TearDown() override {
    unsetenv("ClientName");
    if (lista) lista->Free();
    F_Recepcao_Produto = nullptr;
    PlantaDemoTest::TearDown();
  }

  TF_Recepcao_Produto* lista = nullptr;
};

TEST_F(PlantaNaTela, TheReceptionDetailShowsItsHeaderWeighingAndPalletizingFrame) {
  Steps({[&] {
           ASSERT_TRUE(lista->MainTable.Locate("ID_RECEPCAO_PRODUTO", 1));
           Click(*lista->B_Altera);
         },
         [&] {
           TF_Recepcao_Produto_Detalhe* d = lista->detalhe();
           ASSERT_NE(d, nullptr);
           // The demo station prints no labels: the frame is shown as a
           // station with a printer shows it.
           d->PreparaFramePaletizar();
           d->pnlPaletizar->Visible = true;
         },
         [&] {
           TF_Recepcao_Produto_Detalhe& d = *lista->detalhe();
           EXPECT_TRUE(d.pnlPaletizar->Visible());
           Shot(d, "qt_planta_recepcao_detalhe");
           // The scale: its weighing area, and the notice of a confirmed weighing.
           d.rgFormaEntrada->UserSelect(1);
         },
         [&] {
           TF_Recepcao_Produto_Detalhe& d = *lista->detalhe();
           EXPECT_TRUE(d.GroupBoxPesagem->Visible());
           d.exibirMensagemPesagemRealizada();
         },
         [&] {
           TF_Recepcao_Produto_Detalhe& d = *lista->detalhe();
           Shot(d, "qt_planta_recepcao_pesagem_realizada");
           d.pnlPesagemConfirmada->Visible = false;
           lista->MainTable.Cancel();
           Click(*d.B_Sair);
         },
         [&] { Click(*lista->B_Sair); }});
  lista->ShowModal();
}

TEST_F(PlantaNaTela, TheStockReturnWindowShowsItsHeaderAndWeighing) {
  Steps({[&] {
           lista->rgTipoRecepcao->ItemIndex = 1;
         },
         [&] { Click(*lista->B_Novo); },
         [&] {
           TF_RecepcaoProdutoDetalheRetornoEstoque* r = lista->retorno();
           ASSERT_NE(r, nullptr);
           Shot(*r, "qt_planta_retorno_estoque");
           lista->MainTable.Cancel();
           Click(*r->B_Sair);
         },
         [&] { Click(*lista->B_Sair); }});
  lista->ShowModal();
}

TEST_F(PlantaNaTela, ThePalletAddressingWindowShowsItsAddressAndPallets) {
  // A station of the demo plant's company with a keyboard reader.
  setenv("ClientName", "TELA-TESTE", 1);
  Exec("INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, tipo_leitor) "
       "VALUES (90, 'TELA-TESTE', 1, 'T')");
  F_EnderecamentoPallet = ui::Create<TF_EnderecamentoPallet>(&library->App());
  ui::Owned<TF_EnderecamentoPallet> janela(F_EnderecamentoPallet.get());
  Steps({[&] {
    Shot(*janela, "qt_planta_enderecamento_pallet");
    Click(*janela->B_Sair);
  }});
  janela->ShowModal();
}

}  // namespace
