// The label language's and layout's lookups and key filters, the F2/F5/F6
// commands and the entry-form click, on the real server.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "devices/U_MensagemPadrao.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/datetime.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

class PainelDetalhe : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    AbrePesquisa();
    Exec(R"(
      INSERT INTO morvo_pcp.idioma (id_idioma, descricao) VALUES (1, 'Português'), (2, 'Inglês');
      INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, codigo_empresa, ativo) VALUES
        (12, 'Caixa', 1, 1), (13, 'Tendal', 1, 1), (14, 'Outra empresa', 2, 1), (15, 'Inativa', 1, 0);)");
    Recepcao(5, "C", "L", "aberta");
  }
  // Answers the next operator message and keeps its text and size.
  void Mensagem() {
    driver->OnForm("F_MensagemPadrao", [this](Operator &op) {
      auto &w = dynamic_cast<TF_MensagemPadrao &>(op.Window());
      mensagens.push_back(w.lblMsg->Caption.Get() + " @" + std::to_string(w.lblMsg->Font.Size.Get()));
      op.Click("btnOk");
    });
  }
  // The lookup's rows counted; its first row chosen.
  void Escolhe(int &linhas) {
    driver->OnForm("F_PesquisaGlobal5", [&linhas](Operator &op) {
      linhas = F_PesquisaGlobal5->Query.RecordCount();
      op.Click("B_OK");
    });
  }
  std::vector<std::string> mensagens;
};

TEST_F(PainelDetalhe, TheLanguageFieldShowsItsDescription) {
  struct Caso {
    const char *texto;
    const char *descricao;
    bool mensagem;
  } casos[] = {
      {"1", "Português", false},
      {"", "< Nenhum >", false},
      // Unknown: the message, the field and the caption stay as they were.
      {"9", "< Nenhum >", true},
  };
  int linhas = -1;
  NoDetalhe(3, false, [&](Operator &op, TF_Recepcao_Produto &, TF_Recepcao_Produto_Detalhe &d) {
    d.pnlPortaImpressora->Visible = true;
    for (const Caso &c : casos) {
      SCOPED_TRACE(c.texto);
      mensagens.clear();
      if (c.mensagem) Mensagem();
      d.edtIdioma->Text = c.texto;
      d.edtIdiomaExit(d.edtIdioma);
      EXPECT_EQ(d.lblDescIdioma->Caption(), c.descricao);
      EXPECT_EQ(d.edtIdioma->Text(), c.texto);
      EXPECT_EQ(mensagens, c.mensagem ? std::vector<std::string>{"Idioma informado não encontrado! @25"}
                                      : std::vector<std::string>{});
    }
    // Only digits reach the field.
    d.edtIdioma->Text = "";
    op.Focus("edtIdioma");
    op.Type("a2-");
    EXPECT_EQ(d.edtIdioma->Text(), "2");
    // F3 looks it up; the chosen id goes in and its description shows.
    d.edtIdioma->Text = "";
    Escolhe(linhas);
    op.Press(ui::VK_F3);
    EXPECT_FALSE(d.edtIdioma->Text().empty());
    EXPECT_EQ(d.lblDescIdioma->Caption(), d.edtIdioma->Text() == "1" ? "Português" : "Inglês");
  });
  EXPECT_EQ(linhas, 2);
}

TEST_F(PainelDetalhe, TheLayoutLookupOffersTheCompanysActiveLayouts) {
  int linhas = -1;
  NoDetalhe(3, false, [&](Operator &op, TF_Recepcao_Produto &, TF_Recepcao_Produto_Detalhe &d) {
    d.pnlLayoutIndustrializado->Visible = true;
    d.edtLayoutEtiqueta->Text = "";
    op.Focus("edtLayoutEtiqueta");
    op.Type("x7;");
    EXPECT_EQ(d.edtLayoutEtiqueta->Text(), "7");
    d.vIdLayoutEtiqueta = 99;
    Escolhe(linhas);
    op.Press(ui::VK_F3);
    const std::string id = d.edtLayoutEtiqueta->Text();
    EXPECT_TRUE(id == "12" || id == "13") << id;
    EXPECT_EQ(d.txtEtiqueta->Caption(), id == "12" ? "Caixa" : "Tendal");
    // The choice is shown, the layout in use changes with the product only.
    EXPECT_EQ(d.vIdLayoutEtiqueta, 99);
    // A hidden button is not reached by F3.
    d.btnLayoutEtiqueta->Visible = false;
    op.Press(ui::VK_F3);
  });
  EXPECT_EQ(linhas, 2);
}

TEST_F(PainelDetalhe, TheKeyCommandsReachTheWeighingFields) {
  // On the scale the product panel is laid out visible: leaving the product
  // field lays it out again.
  Exec("UPDATE morvo_ven.recepcao_produto SET forma_entrada = 'B'");
  NoDetalhe(3, false, [&](Operator &op, TF_Recepcao_Produto &, TF_Recepcao_Produto_Detalhe &d) {
    d.GroupBoxPesagem->Visible = true;
    d.pnlProduto->Visible = true;
    d.pnlProduto->Enabled = true;
    d.pnlMaterial->Visible = false;
    d.edProduto->Visible = true;
    d.edProduto->Enabled = true;
    d.edPeso->Visible = true;
    d.edPeso->Enabled = true;
    op.Press(ui::VK_F2);
    EXPECT_TRUE(d.edProduto->Focused());
    op.Press(ui::VK_F6);
    EXPECT_TRUE(d.edPeso->Focused());
    int pesagens = 0;
    d.B_Pesagem->OnClick = [&pesagens](ui::Component *) { ++pesagens; };
    d.B_Pesagem->Enabled = true;
    op.Press(ui::VK_F5);
    EXPECT_EQ(pesagens, 1);
    d.B_Pesagem->Enabled = false;
    op.Press(ui::VK_F5);
    EXPECT_EQ(pesagens, 1);
    // F5 elsewhere weighs nothing.
    d.B_Pesagem->Enabled = true;
    op.Press(ui::VK_F2);
    op.Press(ui::VK_F5);
    EXPECT_EQ(pesagens, 1);
  });
}

TEST_F(PainelDetalhe, StockControlVersionTwoRefusesManualEntry) {
  driver->ExpectMessage(ui::MsgDlgType::Error, "Operação não permitida para a Versão 2 de Controle de Estoque!");
  NoDetalhe(3, false, [&](Operator &op, TF_Recepcao_Produto &l, TF_Recepcao_Produto_Detalhe &d) {
    if (l.MainTable.State() == data::DataSetState::Browse) l.MainTable.Edit();
    d.rgFormaEntrada->Visible = true;
    d.rgFormaEntrada->Enabled = true;
    // Version 1: the counter panel follows the form.
    op.Select("rgFormaEntrada", 1);
    EXPECT_FALSE(d.pnlContador->Visible());
    op.Select("rgFormaEntrada", 0);
    EXPECT_TRUE(d.pnlContador->Visible());
    l.VERSAO_CONTROLE_ESTOQUE = 2;
    op.Select("rgFormaEntrada", 2);
    EXPECT_EQ(d.rgFormaEntrada->ItemIndex(), 0);
    EXPECT_EQ(l.MainTable.FieldByName("Forma Entrada").AsString(), "L");
    EXPECT_TRUE(d.rgFormaEntrada->Focused());
    l.VERSAO_CONTROLE_ESTOQUE = 1;
  });
}

// "Novo" saves the reception, starts a new one and clears the item panel's
// slaughter date, validity date and lot.
TEST_F(PainelDetalhe, NewSavesAndClearsTheItemDates) {
  NoDetalhe(3, false, [&](Operator &op, TF_Recepcao_Produto &l, TF_Recepcao_Produto_Detalhe &d) {
    d.GroupBoxPesagem->Visible = true;
    for (ui::Control *c :
         std::initializer_list<ui::Control *>{d.pnlProduto, d.cxDataAbate, d.cxDataValidade, d.EdtNumeroLote})
      c->Visible = true;
    d.cxDataAbate->SetValue(rtl::Variant(rtl::EncodeDate(2026, 12, 1)));
    d.cxDataValidade->SetValue(rtl::Variant(rtl::EncodeDate(2027, 1, 1)));
    d.EdtNumeroLote->Text = "L7";
    op.Click("B_Novo");
    EXPECT_EQ(l.MainTable.State(), data::DataSetState::Insert);
    EXPECT_TRUE(d.cxDataAbate->Text().empty()) << d.cxDataAbate->Text();
    EXPECT_TRUE(d.cxDataValidade->Text().empty()) << d.cxDataValidade->Text();
    EXPECT_EQ(d.EdtNumeroLote->Text(), "");
  });
}

}  // namespace
