// The reception list and the large operator message on the Qt renderer.
#include <gtest/gtest.h>

#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_Recepcao_Produto.h"
#include "tests/qt_windows_test_support.h"

namespace {

using qt_windows_testing::QtWindowsTest;

// Fills the database with what the reception list reads: a company linked to the test user, two
// entities, the settings rows and four receptions.
class RecepcaoNaTela : public QtWindowsTest {
 protected:
  void SetUp() override {
    QtWindowsTest::SetUp();
    // The receptions differ in the columns that tell their situations apart: 1 has no closing
    // date, 2 is closed and not printed, 3 is closed and printed with origin A, and 4 also has
    // data_fim_processo. They use company 1 and entities 1001 and 1002, inserted before them.
    Exec(R"(
      INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Morvo Ltda');
      INSERT INTO morvo.usuario_empresa VALUES ('MORVO_TESTE', 1);
      INSERT INTO morvo_ven.entidade (id_entidade, codigo_entidade, nome) VALUES
        (1001, 1001, 'Supermercados Boa Compra Ltda'), (1002, 1002, 'Açougue São Jorge Ltda');
      INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);
      INSERT INTO morvo_ven.parametros (codigo_empresa) VALUES (1);
      INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie,
        data_recepcao, tipo_recepcao, forma_entrada, numero_nota_entrada, tipo_documento, data_encerramento,
        data_fim_processo, impresso, origem) VALUES
        (1, 1, 1001, '1', current_date, 'E', 'L', 1501, 'N', NULL, NULL, 0, 'M'),
        (2, 1, 1002, '1', current_date, 'E', 'B', 1502, 'N', current_date, NULL, 0, 'M'),
        (3, 1, 1002, '1', current_date, 'E', 'M', 1503, 'N', current_date, NULL, 1, 'A'),
        (4, 1, 1001, '1', current_date, 'E', 'L', 1504, 'N', current_date, current_date, 1, 'M');)");
  }
};

TEST_F(RecepcaoNaTela, TheListShowsEachSituationInItsColour) {
  auto* lista = ui::Create<TF_Recepcao_Produto>(&library->App());
  F_Recepcao_Produto = lista;
  Steps({[&] {
           // Both boxes are ticked in a step of their own, so the list has taken them in before
           // the next step expects all four receptions. The colours themselves are seen only in
           // the picture.
           lista->cbEncerrados->Checked = true;
           lista->CheckBox2->Checked = true;
         },
         [&] {
           EXPECT_EQ(lista->MainTable.RecordCount(), 4);
           Shot(*lista, "qt_recepcao_lista");
           Click(*lista->B_Sair);
         }});
  lista->ShowModal();
  lista->Free();
  // Cleared after Free so that the global doesn't point to a freed window.
  F_Recepcao_Produto = nullptr;
}

TEST_F(RecepcaoNaTela, TheLargeMessageClosesWithEnter) {
  DefinirDadosMensagemExpedicao("7891000001239", "0.000", 10, 2, 9, 11);
  // Set up before the call below, which holds the test until the message is closed. That call
  // hands back no window, so the step finds it by its component name.
  Steps({[&] {
    ui::Form* f = dynamic_cast<ui::Form*>(library->App().FindComponent("F_Mensagem_Expedicao"));
    ASSERT_NE(f, nullptr);
    Shot(*f, "qt_recepcao_mensagem");
    Press(*f, Qt::Key_Escape);
    Press(*f, Qt::Key_Return);
  }});
  MensagemExpedicao("Atenção! Informe o Almoxarifado!", 22);
}

}  // namespace
