// Composed products on the plant: the composition checks, the substitute
// group and the closing walk of a composed item.
#include <gtest/gtest.h>

#include <string>

#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/testing/leitura.h"

namespace {

// Item 70013: kit 110 of 5, made of 2 of 111 (its substitute 114) and 1 of
// 112.
class Composto : public shipping::testing::Reserva {
 protected:
  void SetUp() override {
    Reserva::SetUp();
    // No second level: with a plain parent its line would be a capote line,
    // booked by its parts.
    Exec("DELETE FROM morvo_ven.composicao WHERE sequencial_produto = 112");
  }
  TF_ExpedicaoNovoDetalhe* LeituraKit(const std::string& caixa, const std::string& produto) {
    TF_ExpedicaoNovoDetalhe* f = Leitura(caixa, 70013, produto);
    f->leitura.produto_lido = "110";
    f->xquantidade = 1;
    EXPECT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
    f->Q_Composicao.Close();
    f->Q_Composicao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(70013);
    f->Q_Composicao.ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    f->Q_Composicao.Open();
    return f;
  }
};

TEST_F(Composto, TheClosingWalkFollowsHowTheParentIsShipped) {
  struct Caso {
    int romaneio_composicao;
    double pecas_111, pecas_112;
    const char* expedido;
  };
  const Caso casos[] = {
      {0, 10, 0, "1"},  // the first line complete closes
      {1, 10, 0, "0"},  // every line must be complete
      {1, 10, 5, "1"},
      {0, 4, 5, "0"},   // the first line incomplete stops the walk
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.romaneio_composicao << " " << c.pecas_111 << " " << c.pecas_112);
    Exec("DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_ven.item_pedido SET expedido = 0;"
         "UPDATE morvo_ven.produto SET romaneio_composicao = " +
         std::to_string(c.romaneio_composicao) + " WHERE sequencial_produto = 110");
    Lote(70013, 900, 111, c.pecas_111, 20);
    if (c.pecas_112 > 0) Lote(70013, 901, 112, c.pecas_112, 15);
    TF_ExpedicaoNovoDetalhe* f = LeituraKit("00000000004", "111");
    // With every line complete the grid's own line would refuse the box.
    if (c.pecas_112 == 5) f->Q_Composicao.Close();
    EXPECT_TRUE(f->validaComposicaoProduto("111", true));
    EXPECT_TRUE(f->leitura.gravou_composicao);
    EXPECT_EQ(Linhas("00000000004"), "1") << (mensagens.empty() ? "" : mensagens[0]);
    EXPECT_EQ(Expedido(70013), c.expedido);
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

TEST_F(Composto, APartAcceptedOnlyThroughTheSubstituteGroup) {
  Insere(shipping::testing::NovaCaixa{.id = 40, .produto = 114, .peso = 2});
  TF_ExpedicaoNovoDetalhe* f = LeituraKit("00000000040", "114");
  EXPECT_TRUE(f->validaComposicaoProduto("114", false));
  EXPECT_TRUE(mensagens.empty());
  EXPECT_EQ(Linhas("00000000040"), "0");  // a check only
  EXPECT_TRUE(f->validaComposicaoProduto("114", true));
  EXPECT_EQ(Linhas("00000000040"), "1");
}

TEST_F(Composto, TheChecksRefuseWhatTheCompositionDoesNotHoldOrNoLongerNeeds) {
  struct Caso {
    const char* filho;
    const char* ajuste;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"101", "", "O produto 101 não está cadastrado como composição do produto 110 em almoxarifados da empresa 1 ! (19)"},
      {"110", "", "Este produto não é uma composição do produto selecionado ! (18)"},
      {"111", "UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 70013",
       "A quantidade total desse produto já foi atingida ! (20)"},
      {"111", "INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, sequencial_produto, "
              "quantidade, peso) VALUES (950, 70013, 111, 11, 20)",
       "A quantidade total desta composiçao de produto já foi atingida ! (18)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    Exec("DELETE FROM morvo_ven.item_pedido_lote; UPDATE morvo_ven.item_pedido SET expedido = 0");
    if (*c.ajuste) Exec(c.ajuste);
    mensagens.clear();
    TF_ExpedicaoNovoDetalhe* f = LeituraKit("00000000004", "111");
    f->CodBarra = "x";
    EXPECT_FALSE(f->validaComposicaoProduto(c.filho, true));
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0], c.mensagem);
    EXPECT_TRUE(f->CodBarra.empty());
    EXPECT_EQ(Linhas("00000000004"), "0");
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
  }
}

// The composed road with its second level in place.
class ComposicaoEmDoisNiveis : public shipping::testing::Reserva {};

TEST_F(ComposicaoEmDoisNiveis, APartOfAPartIsBookedAsItsLineAndAWithinBandBoxBooks) {
  Exec("UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto IN (110, 112)");
  TF_ExpedicaoNovoDetalhe* f = Leitura("00000000005", 70013, "113");
  ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
  f->Q_Composicao.Close();  // the grid's line plays no part here
  f->leitura.produto_lido = "113";
  f->peso = 1.4;
  f->xquantidade = 1;
  f->AbreParametros();
  f->DecisaoProdutoComposto();
  EXPECT_EQ(f->leitura.produto_gravar, "112");
  EXPECT_EQ(f->leitura.produto_lido, "110");
  EXPECT_EQ(Scalar("SELECT p.codigo_produto FROM morvo_ven.item_pedido_lote l JOIN morvo_ven.produto p "
                   "ON p.sequencial_produto = l.sequencial_produto WHERE l.numero_caixa = '00000000005'"),
            "112");
  EXPECT_TRUE(f->gravou);
}

// Above the upper band the operator's answer decides: 0 ends the read, 1
// closes the item without the box, 3 books it, closing the item when the box
// is the last part ordered (5 kits of 3 parts).
TEST_F(ComposicaoEmDoisNiveis, AboveTheBandTheOperatorsAnswerBooksClosesOrEndsTheRead) {
  // Standard box 25 kg: upper band 25, hard limit 75.
  Exec("UPDATE morvo_ven.produto SET peso_bruto = 25 WHERE sequencial_produto IN (110, 112);"
       "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 0, peso_limite_expedicao = 200, "
       "peso_minimo_expedicao = 0");
  const std::string encerra = "(ENCERRAMENTO) - PRODUTO : 110 - PEDIDO : P-7001";
  const std::string fora = "(PESO FORA DA FAIXA) - PRODUTO : 110 - PEDIDO : P-7001 - PESO_MEDIO : 25 - PESO : 30";
  struct Caso {
    uint8_t resposta;
    int partes;  // parts booked before
    bool termina;
    const char* linhas;
    const char* fechado;
    std::string log;
  };
  const Caso casos[] = {
      {0, 0, true, "0", "0", ""},
      {1, 0, false, "0", "1", encerra},
      {3, 13, false, "1", "0", fora},
      {3, 14, false, "1", "1", fora},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << int{c.resposta} << " after " << c.partes);
    Exec("DELETE FROM morvo_ven.item_pedido_lote; DELETE FROM morvo_ven.item_pedido_log;"
         "UPDATE morvo_ven.item_pedido SET expedido = 0 WHERE sequencial_item_pedido = 70013");
    if (c.partes) Lote(70013, 4, 111, c.partes, 10);
    TF_ExpedicaoNovoDetalhe* f = Leitura("00000000005", 70013, "113");
    ASSERT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(70013)));
    // The composed item, as the validation finds it for its part.
    f->Q_Localiza.Close();
    f->Q_Localiza.ParamByName("Sequencial_Item_Pedido").SetAsFloat(70013);
    f->Q_Localiza.ParamByName("CODIGO_PRODUTO").SetAsString("112");
    f->Q_Localiza.Open();
    f->Q_Composicao.Close();
    f->leitura.produto_lido = "113";
    f->peso = 30;
    f->xquantidade = 1;
    int perguntas = 0;
    f->operador.opcao_peso = [&] { return ++perguntas, c.resposta; };
    f->AbreParametros();
    bool terminou = false;
    try {
      f->DecisaoProdutoComposto();
    } catch (const rtl::EAbort&) {
      terminou = true;
    }
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(terminou, c.termina);
    EXPECT_EQ(Linhas("00000000005"), c.linhas) << testing::PrintToString(mensagens);
    EXPECT_EQ(Expedido(70013), c.fechado);
    EXPECT_EQ(Scalar("SELECT coalesce(string_agg(descricao, ' | '), '') FROM morvo_ven.item_pedido_log"), c.log);
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
    mensagens.clear();
  }
}

}  // namespace
