// The products and materials dialogs of the detail window on the real
// server: their rows and rights, the deletion's refusals and its pass over
// selected rows, the destination editor and a material's deletion.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"
#include "reception/U_Recepcao_Produto_Detalhe_Material_Item.h"
#include "reception/U_Recepcao_Produto_Quantidade_Etiqueta.h"
#include "reception/reception_test_support.h"

namespace {

using Detalhe = TF_Recepcao_Produto_Detalhe;
using Produtos = TF_Recepcao_Produto_Detalhe_Item;
using ui::Operator;

class ItensRecebidos : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    Recepcao(5, "C", "L", "aberta");
    Exec(R"(
      UPDATE morvo_rh.funcionario SET permite_estornar_recepcao = 1;
      INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo)
        VALUES (3, 3, 'Estoque', 1), (4, 4, 'Desossa', 1);
      INSERT INTO morvo_pcp.gancheira (id_gancheira, sequencial_produto) VALUES (9, 1);
      INSERT INTO morvo_pcp.pallet (id_pallet, sequencial_produto, situacao, origem, id_recepcao_produto)
        VALUES (10, 1, 'I', 'R', 5), (11, 1, 'C', 'R', 5);)");
  }
  void Item(int id, const std::string& caixa, int gancheira = 0, int pallet = 0) {
    Exec(
        "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "sequencial_produto, numero_caixa, quantidade, peso, id_destino_recepcao_produto, id_gancheira, id_pallet) "
        "VALUES (" +
        std::to_string(id) + ", 5, 1, '" + caixa + "', 2, " + std::to_string(10 + id) + ", 3, " +
        (gancheira ? std::to_string(gancheira) : "NULL") + ", " + (pallet ? std::to_string(pallet) : "NULL") + ")");
  }
  std::string Itens() {
    return Scalar(
        "SELECT coalesce(string_agg(id_item_recepcao_produto::text, ',' ORDER BY id_item_recepcao_produto), '') FROM "
        "morvo_ven.item_recepcao_produto");
  }
  // The products dialog through "&Detalhes"; `no_dialogo` acts in it, which
  // is then left.
  void NosProdutos(const std::function<void(Operator&, Produtos&)>& no_dialogo,
                   const std::function<void(TF_Recepcao_Produto&, Detalhe&)>& antes = nullptr) {
    NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto& l, Detalhe& d) {
      if (antes) antes(l, d);
      driver->OnForm("F_Recepcao_Produto_Detalhe_Item", [&](Operator& p) {
        no_dialogo(p, dynamic_cast<Produtos&>(p.Window()));
        p.Click("B_Sair");
      });
      op.Click("b_Detalhe");
      depois_ = d.Q_Item_Recepcao_Produto.IsEmpty() ? "0" : d.Q_Item_Recepcao_Produto.FieldByName("CAIXAS").AsString();
    });
  }
  // The next large message's text and size, answered with Enter.
  void Grande(std::vector<std::string>& textos) {
    driver->OnForm("F_Mensagem_Expedicao", [&](Operator& op) {
      textos.push_back(op.Find<ui::Label>("lblMensagem").Caption() + " @" +
                       std::to_string(op.Find<ui::Label>("lblMensagem").Font.Size()));
      op.Press(ui::VK_RETURN);
    });
  }
  std::string depois_;  // the detail grid's boxes after the dialog
  TF_Recepcao_Produto* lista_ = nullptr;
};

// Rows with an incomplete pallet first, each group newest first, with the
// totals over all rows; the grid of the detail window is read again after.
TEST_F(ItensRecebidos, TheDialogListsTheProductsBoxesAndItsTotals) {
  Item(1, "00000301");
  Item(2, "00000302", 0, 10);
  Item(3, "00000303");
  std::vector<std::string> linhas;
  NosProdutos([&](Operator&, Produtos& p) {
    EXPECT_EQ(p.lblProduto->Caption(), "1010 - Costela");
    EXPECT_TRUE(p.B_Exclui->Enabled());
    EXPECT_TRUE(p.B_Altera->Enabled());
    data::Query& q = p.Q_Item_Recepcao;
    for (q.First(); !q.Eof(); q.Next())
      linhas.push_back(q.FieldByName("SEQUENCIA").AsString() + ":" + q.FieldByName("NUMERO_CAIXA").AsString());
    EXPECT_EQ(p.txtPesoTotal->Caption(), q.FieldByName("PESO_TOTAL").DisplayText());
    EXPECT_EQ(q.FieldByName("PESO_TOTAL").AsFloat(), 36);
    EXPECT_EQ(q.FieldByName("QUANTIDADE_CAIXA_TOTAL").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("PESO_MEDIO_PECA").AsFloat(), 6);
    EXPECT_EQ(q.FieldByName("PESO_MEDIO_CAIXA").AsFloat(), 12);
    EXPECT_FALSE(p.DBGrid1->FindColumn("DATA_VALIDADE")->Visible());
    Exec("DELETE FROM morvo_ven.item_recepcao_produto WHERE id_item_recepcao_produto = 3");
  });
  EXPECT_EQ(linhas, (std::vector<std::string>{"1:00000302", "2:00000303", "3:00000301"}));
  EXPECT_EQ(depois_, "2");
}

// The label-quantity dialog's "&Detalhe" is the detail window's "&Detalhes".
TEST_F(ItensRecebidos, TheLabelQuantityDialogsDetalheOpensTheProductsDialog) {
  Item(1, "00000301");
  std::string produto;
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto& l, Detalhe& d) {
    driver->OnForm("F_Recepcao_Produto_Detalhe_Item", [&](Operator& p) {
      produto = dynamic_cast<Produtos&>(p.Window()).lblProduto->Caption();
      p.Click("B_Sair");
    });
    driver->OnForm("F_Recepcao_Produto_Quantidade_Etiqueta", [&](Operator& q) {
      q.Click("SpeedButton3");
      q.Click("SpeedButton1");
    });
    auto* q = ui::Create<TF_Recepcao_Produto_Quantidade_Etiqueta>(&d, &d.geradorPesagem, l.EmpresaEscolhida());
    q->ShowModal();
    ui::Component::Free(q);
  });
  EXPECT_EQ(produto, "1010 - Costela");
}

// Without the right, or in a closed reception, there is no "Exclui".
TEST_F(ItensRecebidos, NoRightOrAClosedReceptionGivesNoExclui) {
  Item(1, "00000301");
  Exec("UPDATE morvo_rh.funcionario SET permite_estornar_recepcao = 0");
  NosProdutos([&](Operator&, Produtos& p) {
    EXPECT_FALSE(p.B_Exclui->Enabled());
    EXPECT_TRUE(p.B_Altera->Enabled());
  });
  Exec("UPDATE morvo_rh.funcionario SET permite_estornar_recepcao = 1");
  NosProdutos(
      [&](Operator&, Produtos& p) {
        EXPECT_FALSE(p.B_Exclui->Enabled());
        EXPECT_FALSE(p.B_Altera->Enabled());
        Exec("UPDATE morvo_ven.recepcao_produto SET data_encerramento = NULL");
      },
      [&](TF_Recepcao_Produto& l, Detalhe&) {
        Exec("UPDATE morvo_ven.recepcao_produto SET data_encerramento = current_date");
        l.MainTable.Edit();
        l.MainTable.FieldByName("Data Encerramento").SetValue(rtl::Variant(rtl::EncodeDate(2024, 3, 1)));
      });
  EXPECT_EQ(Itens(), "1");
}

// An export reception's boxes and a hook's box are refused with the large
// message; nothing is deleted.
TEST_F(ItensRecebidos, ExportReceptionsAndHookBoxesAreRefused) {
  Item(1, "00000301", 9);
  std::vector<std::string> textos;
  Grande(textos);
  Grande(textos);
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir o registro?", ui::mrYes);
  NosProdutos(
      [&](Operator& op, Produtos& p) {
        op.Click("B_Exclui");
        lista_->MainTable.FieldByName("Tipo Recepção").SetValue(rtl::Variant(std::string("C")));
        op.Click("B_Exclui");
        (void)p;
      },
      [&](TF_Recepcao_Produto& l, Detalhe&) {
        lista_ = &l;
        l.MainTable.Edit();
        l.MainTable.FieldByName("Tipo Recepção").SetValue(rtl::Variant(std::string("X")));
      });
  EXPECT_EQ(
      textos,
      (std::vector<std::string>{
          "Não é possível excluir itens avulsos de Exportação!\rSe precisar exclua a recepção e lance novamente. @20",
          "Esta Etiqueta pertence a Gancheira 9\r É Necessário Fazer o Estorno da Etiqueta Gancheira. @20"}));
  EXPECT_EQ(Itens(), "1");
}

// "Seleciona Todos" and one pass in grid order: the pass that meets a hook's
// box stops there and keeps what it deleted; the tag of a deleted box is
// freed.
TEST_F(ItensRecebidos, AMultiRowPassStoppingEarlyKeepsTheRowsAlreadyDeleted) {
  Item(1, "00000301");
  Item(2, "00000302", 0, 10);
  Item(3, "00000303", 9);
  Item(4, "00000304");
  Exec(
      "INSERT INTO morvo_pcp.tag_rfid (id_tag_rfid, codigo_empresa, rfid, id_lote_entrada) SELECT 1, 1, 'T4', "
      "id_lote_entrada FROM morvo_pcp.lote_entrada WHERE numero_caixa = '00000304'");
  std::vector<std::string> textos;
  Grande(textos);
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir todos os registros selecionados?", ui::mrYes);
  NosProdutos([&](Operator& op, Produtos& p) {
    op.Click("b_seleciona");
    EXPECT_EQ(p.DBGrid1->SelectedRows().Count(), 4);
    op.Click("B_Exclui");
    EXPECT_EQ(p.Q_Item_Recepcao.RecordCount(), 2);
  });
  EXPECT_EQ(textos.size(), 1u);
  EXPECT_EQ(Itens(), "1,3");
  EXPECT_EQ(Scalar("SELECT coalesce(id_lote_entrada::text, '-') FROM morvo_pcp.tag_rfid"), "-");
  EXPECT_EQ(depois_, "2");
}

// Two boxes of one complete pallet: the first asks to reopen it, the second
// finds it open.
TEST_F(ItensRecebidos, TwoBoxesOfACompletePalletAskOnce) {
  Exec("DELETE FROM morvo_pcp.pallet WHERE id_pallet = 10");
  Item(1, "00000301", 0, 11);
  Item(2, "00000302", 0, 11);
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir todos os registros selecionados?", ui::mrYes);
  driver->ExpectMessage(ui::MsgDlgType::Confirmation,
                        "Atenção! Esta operação irá reabrir o Pallet (11). Deseja reabrir ?", ui::mrYes);
  NosProdutos([&](Operator& op, Produtos&) {
    op.Click("b_seleciona");
    op.Click("B_Exclui");
  });
  EXPECT_EQ(Itens(), "");
  EXPECT_EQ(Scalar("SELECT situacao FROM morvo_pcp.pallet WHERE id_pallet = 11"), "I");
}

// The editor writes the destination's id and nothing else of the row.
TEST_F(ItensRecebidos, ADestinationChangeWritesOnlyThatColumn) {
  Item(1, "00000301");
  NosProdutos([&](Operator& op, Produtos& p) {
    // Changed meanwhile by another station: the editor must not put it back.
    Exec("UPDATE morvo_ven.item_recepcao_produto SET peso = 99");
    driver->OnForm("F_Recepcao_Produto_Detalhe_Item_Altera", [&](Operator& e) {
      e.Focus("DBEdit5");
      e.Type("DBEdit5", "4");
      // Saving finishes the field's entry: its exit names the destination.
      e.Click("B_Grava");
    });
    op.Click("B_Altera");
    EXPECT_EQ(p.Q_Item_Recepcao.FieldByName("DESCRICAO_DESTINO").AsString(), "Desossa");
  });
  EXPECT_EQ(Scalar("SELECT id_destino_recepcao_produto || ' ' || peso FROM morvo_ven.item_recepcao_produto"),
            "4 99.000");
}

// A material's weighing leaves the database at once.
TEST_F(ItensRecebidos, AMaterialDeletionIsAppliedAtOnce) {
  Exec(R"(
    INSERT INTO morvo_mat.material (codigo_material, descricao, nome) VALUES (700, 'Sal', 'Sal grosso');
    INSERT INTO morvo_ven.item_recepcao_material (id_item_recepcao_material, id_recepcao_produto, codigo_material,
      peso, quantidade) VALUES (1, 5, 700, 10, 1), (2, 5, 700, 20, 1);)");
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir registro?", ui::mrYes);
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto& l, Detalhe&) {
    auto* m = ui::Create<TF_Recepcao_Produto_Detalhe_Material_Item>(&core::App(), &l);
    m->Abre(5, 700, "Sal grosso");
    EXPECT_EQ(m->Q_Item_Recepcao.FieldByName("PESO_MEDIO").AsFloat(), 15);
    m->B_ExcluiClick(m->B_Exclui);
    EXPECT_EQ(Scalar("SELECT string_agg(id_item_recepcao_material::text, ',') FROM morvo_ven.item_recepcao_material"),
              "2");
    ui::Component::Free(m);
  });
}

}  // namespace
