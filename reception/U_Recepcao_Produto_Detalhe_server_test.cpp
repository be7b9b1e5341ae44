// The reception detail window on the real server: what its show reads, the
// header routines the list and the recording call.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/exceptions.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

// Checks the detail window against a real database, with rows planted first and a scripted driver
// acting as operator. The first test goes through the modal windows, list first and detail from
// there, while the second calls methods straight on lista->detalhe() and shows nothing. SetUp
// publishes the list in F_Recepcao_Produto. The destructor, not TearDown, frees it, because Finish
// may throw.
class DetalheRecepcao : public reception::testing::RecepcaoTest {
 protected:
  TF_Recepcao_Produto* lista = nullptr;
  void SetUp() override {
    RecepcaoTest::SetUp();
    lista = ui::Create<TF_Recepcao_Produto>(&core::App());
    F_Recepcao_Produto = lista;
  }
  void TearDown() override { driver->Finish(); }
  // Also after a test whose script failed (Finish throws).
  ~DetalheRecepcao() override {
    // Freed before the base's TearDown, while what the base set up still stands. The pointer is
    // still null if SetUp failed before the list was created.
    if (lista) lista->Free();
    F_Recepcao_Produto = nullptr;
    RecepcaoTest::TearDown();
  }
};

// Plants three boxes of two products, then reads the window's state from inside its own script,
// after FormShow has run.
TEST_F(DetalheRecepcao, TheShowReadsTheUsersRowTheParametersTheItemsAndTheSif) {
  Recepcao(5, "E", "B", "aberta");
  Exec(R"(
    UPDATE morvo_ven.parametros SET obrigatorio_ordem_compra = 1 WHERE codigo_empresa = 1;
    UPDATE morvo_rh.funcionario SET permitir_pesagem_recepcao_aut = 0, peso_manual = 0;
    -- A look-alike user name: "_" of MORVO_TESTE must not match the X.
    INSERT INTO morvo_rh.funcionario (id_funcionario, nome, username, peso_manual) VALUES (2, 'Outro', 'MORVOXTESTE', 1);
    INSERT INTO morvo_mat.fornecedor VALUES (1, 1001, 1234);
    INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto,
                                                 quantidade, peso) VALUES (1, 5, 2, 1, 10.5), (2, 5, 2, 2, 11), (3, 5, 1, 1, 9);)");
  // Scripts are registered first and run once ShowModal below opens the windows. B_Altera opens
  // the detail window, whose script ends with B_Sair, and then the list is closed.
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Click("B_Altera");
    op.Click("B_Sair");
  });
  driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
    TF_Recepcao_Produto_Detalhe& d = *lista->detalhe();
    EXPECT_TRUE(d.ativo);
    EXPECT_FALSE(d.inicializando);
    EXPECT_EQ(d.Q_Funcionario.RecordCount(), 1);
    // The look-alike user has 1 in this column, so 0 shows that the right row was read.
    EXPECT_EQ(d.Q_Funcionario.FieldByName("PESO_MANUAL").AsInteger(), 0);
    EXPECT_EQ(d.vObrigatorioOC, 1);
    EXPECT_DOUBLE_EQ(d.Q_Parametros.FieldByName("TARA_GANCHEIRA").AsFloat(), 2.5);
    // The counter's label reads zero; the panel itself shows no text.
    EXPECT_EQ(d.txtContador->Caption(), "000000");
    EXPECT_EQ(d.pnlContador->Caption(), "");
    EXPECT_EQ(d.edtSif->Text(), "1234");
    // Entry form "B" on an open reception: the invoice can be typed.
    EXPECT_TRUE(d.pnlNota->Enabled());
    EXPECT_FALSE(d.DBEdit3->ReadOnly());
    // The grid groups boxes by product: sequence 1 has one box, sequence 2 has two.
    ASSERT_EQ(d.Q_Item_Recepcao_Produto.RecordCount(), 2);
    EXPECT_EQ(d.Q_Item_Recepcao_Produto.FieldByName("CODIGO_PRODUTO").AsInteger(), 1010);
    d.Q_Item_Recepcao_Produto.Last();
    EXPECT_EQ(d.Q_Item_Recepcao_Produto.FieldByName("CAIXAS").AsInteger(), 2);
    // The two boxes of sequence 2 add up: 10.5 + 11 = 21.5.
    EXPECT_DOUBLE_EQ(d.Q_Item_Recepcao_Produto.FieldByName("PESO").AsFloat(), 21.5);
    EXPECT_EQ(op.Find<ui::DBEdit>("DBEdit1").Text(), "1001");
    op.Click("B_Sair");
  });
  lista->ShowModal();
}

TEST_F(DetalheRecepcao, HeaderRoutines) {
  Recepcao(5, "E", "L", "aberta");
  Recepcao(6, "E", "L", "encerrada");
  Exec(R"(
    INSERT INTO morvo_ven.romaneio VALUES (700, 1);
    INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, sequencial_romaneio)
      VALUES (1, 701);
    INSERT INTO morvo_ven.categoria_recepcao_produto VALUES (1, 10, 'Dianteiro', 0), (2, 20, 'Traseiro', 1);
    INSERT INTO morvo_mat.fornecedor VALUES (1, 1001, NULL);)");
  TF_Recepcao_Produto_Detalhe& d = *lista->detalhe();
  // 700 is planted in romaneio, 701 only in consistencia_item_recepcao, and 702 in neither: either
  // table is enough.
  EXPECT_TRUE(d.ExisteRomaneio(700));
  EXPECT_TRUE(d.ExisteRomaneio(701));
  EXPECT_FALSE(d.ExisteRomaneio(702));
  EXPECT_FALSE(d.RecepcaoEncerrada(5));
  EXPECT_TRUE(d.RecepcaoEncerrada(6));
  // A reception that does not exist counts as not closed.
  EXPECT_FALSE(d.RecepcaoEncerrada(99));
  EXPECT_FALSE(d.CategoriaPorFaixaPeso(10));
  EXPECT_TRUE(d.CategoriaPorFaixaPeso(20));
  // Category 10 is planted with 0 and 20 with 1; 30 has no row and answers like 0.
  EXPECT_FALSE(d.CategoriaPorFaixaPeso(30));
  EXPECT_EQ(d.SifFornecedor("1001"), 0);
  // A supplier with a NULL number gives 0, but one without a row throws, and FormShow catches
  // exactly this type.
  EXPECT_THROW(d.SifFornecedor("1002"), rtl::EDatabaseError);
  const double caixa = d.BuscaProximaSequenceCaixa();
  // Each call uses up a number, even when no box is recorded with it.
  EXPECT_EQ(d.BuscaProximaSequenceCaixa(), caixa + 1);
}

}  // namespace
