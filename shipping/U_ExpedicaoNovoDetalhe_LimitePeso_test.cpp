// The limits of a weighed product without label as decision tables on the
// plant: the new box's lot is written in the open transaction, as the
// recording leaves it, and the operator's answers are scripted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/rtl/format.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_Verifica_Senha.h"
#include "shipping/testing/leitura.h"

namespace {

using ui::Operator;

// The same number is written by Pesagem's INSERT; the row and lot counts rely on the two staying
// equal.
constexpr const char* kCaixaPesada = "00000000777";
// Messages are compared whole, so a change to the closing text of the band messages has to be made
// here too.
constexpr const char* kFechoFaixaTeste =
    "Verifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de Tolerância nos Parâmetros de "
    "Vendas, aba \"Expedição\"";

// Each case runs the same cycle: Pesagem prepares the station and a pending lot, Pesa runs the
// routine and undoes what it left pending, the assertions read the database, and Encerra clears
// the ground for the next case. The scripted answers are plain members that the callbacks read
// when asked.
class PesoSemEtiqueta : public shipping::testing::Reserva {
 protected:
  void SetUp() override {
    // The base set-up goes first, because the UPDATE statements below change rows that must
    // already exist.
    Reserva::SetUp();
    // G = 10 kg a unit: upper band 12 (+20 %), lower band 8 (80 %), limit band 15 (+50 %).
    // Item 70011: 100 kg ordered, 90 to 110 with the product's tolerance.
    Exec("UPDATE morvo_ven.produto SET peso_bruto = 10, movimentacao_producao = 'A', forma_movimentacao = 'S' "
         "WHERE sequencial_produto = 101;"
         "UPDATE morvo_ven.parametros SET peso_maximo_expedicao = 20, peso_minimo_expedicao = 80, "
         "peso_limite_expedicao = 50");
  }
  // The station after the recording wrote the new box's lot, inside the
  // weighing's transaction; the load-list totals closed, so that a refresh shows.
  TF_ExpedicaoNovoDetalhe* Pesagem(double item = 70011, const std::string& produto = "101") {
    TF_ExpedicaoNovoDetalhe* f = Leitura("00000000001", item, produto);
    f->AbreParametros();
    // A marker rather than a real code: whether it is still there afterwards shows if the routine
    // cleared the code read.
    f->CodBarra = "LIDO";
    // This tare comes back as 0.600 in the test of the box row.
    f->valorTara = 0.6;
    // The transaction is opened before the lot is written, so that a rollback by the routine takes
    // the lot with it.
    Database1().StartTransaction();
    HostExec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, "
             "peso, quantidade, codigo_almoxarifado, data_producao, expedido, cancelado) VALUES "
             "(777, 1, '00000000777', (SELECT sequencial_produto FROM morvo_ven.produto WHERE codigo_produto = '" +
             produto + "'), 10, 1, 10, current_date, 0, 0)");
    f->Q_Totalizacao_Romaneio.Close();
    // Questions noted during the preparation or in an earlier case must not count for this one.
    perguntas.clear();
    // Each callback notes its question and then returns the member's value at that moment, so a
    // test may set its answers after Pesagem has returned.
    f->operador.opcao_peso = [this] { return perguntas.push_back("opcao"), opcao; };
    f->operador.limite_maximo = [this](bool em_peso) {
      return perguntas.push_back(em_peso ? "limite peso" : "limite unidade"), limite;
    };
    f->operador.encerrar_item = [this] { return perguntas.push_back("encerrar"), encerrar; };
    f->operador.liberacao = [this] { return perguntas.push_back("liberacao"), liberacao; };
    return f;
  }
  // The routine as the recording calls it, then the recording's end: what
  // is still pending is rolled back (nothing booked it).
  void Pesa(TF_ExpedicaoNovoDetalhe* f, double peso, double quantidade = 1, const std::string& produto = "101") {
    // Order, warehouse and production date are fixed; the cases vary only the weight, the quantity
    // and the product.
    f->ValidaPesoProdutoSemEtiqueta(produto, kCaixaPesada, 7001, peso, quantidade, 10,
                                    rtl::EncodeDateTime(2024, 2, 28, 0, 0, 0));
    // As the end of a confirmation leaves it: what is pending undone, the
    // supervisor's releases written again.
    if (Database1().InTransaction()) Database1().Rollback();
    f->RegravaLiberacoes();
  }
  // Read after Pesa has undone what was pending, so a count of 1 proves that the routine's booking
  // kept the lot.
  std::string LoteNovo() {
    return Scalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE numero_caixa = '00000000777'");
  }
  // The entries are joined in the order of their ids, which makes several comparable as one text;
  // no entry gives an empty string.
  std::string Registros() {
    return Scalar("SELECT coalesce(string_agg(descricao, ' | ' ORDER BY id_item_pedido_log), '') "
                  "FROM morvo_ven.item_pedido_log");
  }
  // Pesagem closed this query, so finding it open means that the routine's refresh has run.
  bool Atualizou(TF_ExpedicaoNovoDetalhe* f) { return f->Q_Totalizacao_Romaneio.Active(); }
  // Frees the window and puts back the items, boxes, logs and lot 777, whose fixed id could not be
  // inserted twice. Products, parameters, orders and the scripted answers are left as they are, so
  // a test that changes them per case must set them itself.
  void Encerra() {
    ui::Component::Free(F_ExpedicaoNovoDetalhe.get());
    F_ExpedicaoNovoDetalhe = nullptr;
    mensagens.clear();
    Exec("DELETE FROM morvo_ven.item_pedido_lote; DELETE FROM morvo_ven.item_pedido_log; "
         "DELETE FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = 777; "
         "UPDATE morvo_ven.item_pedido SET expedido = 0, quantidade_peso = 0, quantidade_expedido = 0");
  }
  // Has to be called before Pesa, because the login form appears while the routine is running. The
  // handler runs after this function has returned, so it keeps copies of the arguments.
  void Supervisor(const std::string& usuario, bool confirma) {
    driver->OnForm("F_Verifica_Senha", [this, usuario, confirma](Operator& op) {
      if (!confirma) {
        op.Press(ui::VK_ESCAPE);
        return;
      }
      op.Type("Usuario", usuario);
      op.Type("Senha", Password(usuario));
      op.Press(ui::VK_RETURN);
    });
  }
  // Keeps the order in which the questions came, so a test checks their sequence as well as their
  // number.
  std::string Perguntas() {
    std::string s;
    for (const std::string& p : perguntas) s += (s.empty() ? "" : ", ") + p;
    return s;
  }

  // By default a question about the weight is declined, while a release is granted; a case that
  // needs another answer sets it.
  uint8_t opcao = 0, limite = 0;
  bool encerrar = false, liberacao = true;
  std::vector<std::string> perguntas;
};

// Steps of one gram on either side of each band show that every comparison is strict. The two
// refusals must come without a question, and the question must come without a message.
TEST_F(PesoSemEtiqueta, TheBandsEdgesFallWhereTheyAre) {
  struct Caso {
    double peso;
    int sobra;  // the last box looked up may ship a leftover
    const char* perguntas;
    const char* mensagem;  // empty: none
    const char* linhas;
  };
  // The figures come from 10 kg at +50 % and at 80 %; the number in brackets is the font size that
  // the routine passes with the text.
  const std::string acima = std::string("PESO INVÁLIDO !\rAcima do Limite de 15,00.\r") + kFechoFaixaTeste + " (19)";
  const std::string abaixo = std::string("PESO INVÁLIDO !\rAbaixo do Limite de 8,00.\r") + kFechoFaixaTeste + " (19)";
  const Caso casos[] = {
      {12, 0, "", "", "1"},            // equal to the upper band: inside
      {12.001, 0, "opcao", "", "0"},   // above it: the operator is asked (and declines)
      {15, 0, "opcao", "", "0"},       // equal to the limit band: not refused
      {15.001, 0, "", acima.c_str(), "0"},
      {8, 0, "", "", "1"},             // equal to the lower band: inside
      {7.999, 0, "", abaixo.c_str(), "0"},
      {7.999, 1, "", "", "1"},
  };
  // The permission sits in a parameter row tied to lot 1, so each case only has to switch that
  // row, before Pesagem reads the box.
  Exec("INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, permiti_expedir_sobra) VALUES (1, 0);"
       "UPDATE morvo_pcp.lote_entrada SET id_parametro_lote = 1 WHERE id_lote_entrada = 1");
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.peso << " " << c.sobra);
    Exec("UPDATE morvo_pcp.parametro_lote SET permiti_expedir_sobra = " + std::to_string(c.sobra));
    TF_ExpedicaoNovoDetalhe* f = Pesagem();
    Pesa(f, c.peso);
    EXPECT_EQ(Perguntas(), c.perguntas);
    EXPECT_EQ(mensagens.empty() ? "" : mensagens[0], c.mensagem);
    EXPECT_EQ(Linhas(kCaixaPesada), c.linhas);
    // The lot shares the fate of the box row: both are kept or both are gone.
    EXPECT_EQ(LoteNovo(), c.linhas);
    // A band refusal clears the code read.
    if (*c.mensagem) {
      EXPECT_TRUE(f->CodBarra.empty());
    }
    Encerra();
  }
}

// The first case in the routine's integers: 1150000 × 23000 × 70000 gives 1851500000000000, and
// the weight 185150 × 10^10 gives the same, so the box is inside. Comparing in doubles could tip
// such a tie to either side.
TEST_F(PesoSemEtiqueta, BandsAreExactDecimals) {
  struct Caso {
    double bruto, quantidade, maximo, minimo, limite, peso;
    const char* perguntas;
    const char* linhas;
  };
  // Each weight lies exactly on a band that binary doubles put beside it.
  const Caso casos[] = {
      {2.3, 7, 15, 0, 50, 18.515, "", "1"},       // the upper band, 1.15 × 2.3 × 7
      {1.1, 3, 100, 10, 200, 0.33, "", "1"},      // the lower band, 0.1 × 1.1 × 3
      {0.7, 1, 10, 0, 15, 0.805, "opcao", "0"},   // the limit band, 1.15 × 0.7
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.peso);
    // std::to_string writes six decimals, so 2.3 goes into the statement as 2.300000, enough for
    // all the figures used here.
    Exec("UPDATE morvo_ven.produto SET peso_bruto = " + std::to_string(c.bruto) +
         " WHERE sequencial_produto = 101; UPDATE morvo_ven.parametros SET peso_maximo_expedicao = " +
         std::to_string(c.maximo) + ", peso_minimo_expedicao = " + std::to_string(c.minimo) +
         ", peso_limite_expedicao = " + std::to_string(c.limite));
    TF_ExpedicaoNovoDetalhe* f = Pesagem();
    Pesa(f, c.peso, c.quantidade);
    EXPECT_EQ(Perguntas(), c.perguntas);
    // The text after the macro is evaluated only on failure, when there is a message to index.
    EXPECT_TRUE(mensagens.empty()) << mensagens[0];
    EXPECT_EQ(Linhas(kCaixaPesada), c.linhas);
    Encerra();
  }
}

// Without a gross weight all three bands are zero, so the quantity makes no difference and even
// one gram is above the limit. The other cases show the band growing with the quantity: 10 kg × 2
// at +20 % gives 24.
TEST_F(PesoSemEtiqueta, NoGrossWeightAndTheQuantityOfTheBands) {
  struct Caso {
    double bruto, quantidade, peso;
    const char* perguntas;
    const char* mensagem;
  };
  const std::string sem_bruto =
      std::string("Peso Bruto não informado no Cadastro de Produtos.\r") + kFechoFaixaTeste + " (19)";
  const Caso casos[] = {
      {0, 1, 0.001, "", sem_bruto.c_str()},
      {0, 3, 10, "", sem_bruto.c_str()},
      // Quantity 0 or less counts as 1.
      {10, 0, 12, "", ""},
      {10, 0, 12.001, "opcao", ""},
      {10, -2, 12.001, "opcao", ""},
      {10, 2, 24, "", ""},
      {10, 2, 24.001, "opcao", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.bruto << " " << c.quantidade << " " << c.peso);
    Exec("UPDATE morvo_ven.produto SET peso_bruto = " + std::to_string(c.bruto) + " WHERE sequencial_produto = 101");
    TF_ExpedicaoNovoDetalhe* f = Pesagem();
    // The scale is set up as running, so that the refusal can be seen to switch it off.
    F_ExpedicaoNovo->arquivo_balanca = "peso.txt";
    f->b_Liga->Enabled = true;
    f->b_Liga->StateOn = true;
    Pesa(f, c.peso, c.quantidade);
    EXPECT_EQ(Perguntas(), c.perguntas);
    EXPECT_EQ(mensagens.empty() ? "" : mensagens[0], c.mensagem);
    if (*c.mensagem) {
      EXPECT_EQ(Linhas(kCaixaPesada), "0");
      EXPECT_EQ(LoteNovo(), "0");
      EXPECT_FALSE(f->b_Liga->Enabled);
      EXPECT_FALSE(f->b_Liga->StateOn);
    }
    Encerra();
  }
}

// The net weights stay between 10 and 11.5, inside the bands of 8 and 12, so whatever is refused
// here is refused by the product's limits. In each pair the weight that is not selected may lie
// outside its limits without effect, as with gross 12 for "L".
TEST_F(PesoSemEtiqueta, TheProductsLimitsCheckTheNetWeightForLAndTheGrossOtherwise) {
  struct Caso {
    const char* tipo;  // TIPO_LIMITE_PESO
    const char* minimo;
    const char* maximo;
    double liquido, bruto;
    const char* mensagem;  // empty: booked
  };
  // The limits are formatted with two decimals and a decimal comma, and the product refusal uses
  // font size 18.
  const std::string fim = " KG \r\nestipulado no cadastro de produtos! (18)";
  const std::string liquido_acima = "Produto com Peso Liquido acima do limite de 11,00" + fim;
  const std::string bruto_acima = "Produto com Peso Bruto acima do limite de 11,00" + fim;
  const std::string bruto_abaixo = "Produto com Peso Bruto abaixo do limite de 9,00" + fim;
  const std::string liquido_abaixo = "Produto com Peso Liquido abaixo do limite de 11,00" + fim;
  const Caso casos[] = {
      {"'L'", "9", "11", 11.5, 10.5, liquido_acima.c_str()},
      {"'L'", "9", "11", 11, 12, ""},
      {"'B'", "9", "11", 11.5, 10.5, ""},
      {"'B'", "9", "11", 10, 11.5, bruto_acima.c_str()},
      {"NULL", "9", "11", 10, 11.001, bruto_acima.c_str()},
      {"'X'", "9", "11", 10, 8.5, bruto_abaixo.c_str()},
      {"'B'", "NULL", "NULL", 10, 50, ""},
      // Both apply: the second is shown.
      {"'L'", "11", "9", 10, 10, liquido_abaixo.c_str()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.tipo << " " << c.liquido << " " << c.bruto);
    Exec(std::string("UPDATE morvo_ven.produto SET validar_limite_peso = 1, tipo_limite_peso = ") + c.tipo +
         ", peso_exped_minimo = " + c.minimo + ", peso_exped_maximo = " + c.maximo + " WHERE sequencial_produto = 101");
    TF_ExpedicaoNovoDetalhe* f = Pesagem();
    // The gross weight is not an argument of the routine; it reads this member, so the case sets
    // it directly.
    f->peso_bruto_estabilizado = c.bruto;
    Pesa(f, c.liquido);
    EXPECT_EQ(mensagens.empty() ? "" : mensagens[0], c.mensagem);
    EXPECT_EQ(Linhas(kCaixaPesada), *c.mensagem ? "0" : "1");
    EXPECT_EQ(LoteNovo(), *c.mensagem ? "0" : "1");
    // The product's limits leave the code read.
    EXPECT_EQ(f->CodBarra, *c.mensagem ? "LIDO" : "");
    Encerra();
  }
}

// Two separate minimums are tested: the one on the grid item, which needs no switch, and the one
// found by order and product, which counts only when the parameter is on. Each is tried just under
// its value, and the first also at exactly its value.
TEST_F(PesoSemEtiqueta, TheOrdersMinimumAndTheLoadListsMinimumWeight) {
  // The grid item's own minimum.
  Exec("UPDATE morvo_ven.item_pedido SET peso_minimo_expedicao = 10.5 WHERE sequencial_item_pedido = 70011");
  TF_ExpedicaoNovoDetalhe* f = Pesagem();
  Pesa(f, 10.499);
  // ASSERT stops the test here if there is no message, as the next line indexes the list.
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0], "Peso(10,499) inferior ao Peso Mínimo(10,500) especificado no Pedido! (25)");
  EXPECT_EQ(Linhas(kCaixaPesada), "0");
  EXPECT_EQ(LoteNovo(), "0");
  Encerra();
  Pesa(Pesagem(), 10.5);
  EXPECT_EQ(Linhas(kCaixaPesada), "1");
  Encerra();

  // The product's minimum in the order, with the load list's switch: another
  // item of the product holds it.
  Exec("UPDATE morvo_ven.item_pedido SET peso_minimo_expedicao = NULL;"
       "INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, "
       "codigo_produto, tipo_unidade_medida, quantidade, quantidade_original, quantidade_corte, quantidade_expedido, "
       "quantidade_peso, expedido, modo_embarque, peso_minimo_expedicao) VALUES "
       "(70019, 7001, 101, '101', 'P', 10, 10, 0, 0, 0, 0, 'M', 11)");
  for (int utiliza : {0, 1}) {
    SCOPED_TRACE(utiliza);
    Exec("UPDATE morvo_ven.parametros SET utiliza_peso_minimo = " + std::to_string(utiliza));
    // An open query keeps the row it has read, so it is closed and opened again to pick up the new
    // switch.
    Janela()->Q_Parametros.Close();
    F_ExpedicaoNovo->Q_Parametros.Open();
    // At 10.999 the box is one gram short of the other item's 11. The grid item's own minimum is
    // null by now, so only the switch decides.
    Pesa(Pesagem(), 10.999);
    EXPECT_EQ(mensagens.empty() ? "" : mensagens[0], utiliza ? "O PESO MÍNIMO PARA ESTE PRODUTO É 11,00 KG! (18)" : "");
    EXPECT_EQ(Linhas(kCaixaPesada), utiliza ? "0" : "1");
    Encerra();
  }
}

// Here 13 kg lies between the upper band of 12 and the limit of 15 and leads to the first
// question, while 10 and 11.5 are inside the bands and are judged by the item's total.
TEST_F(PesoSemEtiqueta, EachAnswerGivesItsBookingClosingLogAndRefresh) {
  struct Caso {
    double pesado, peso;
    uint8_t opcao, limite;
    bool encerrar;
    const char* perguntas;
    const char* linhas;
    const char* expedido;
    const char* registros;
    bool atualiza;
  };
  // The answer that takes the box logs its weights, and the one that closes the item logs the
  // closing; questions about the item's maximum leave no entry.
  const char* fora = "(PESO FORA DA FAIXA) - PRODUTO : 101 - PEDIDO : P-7001 - PESO_MEDIO : 10 - PESO : 13";
  const char* encerramento = "(ENCERRAMENTO) - PRODUTO : 101 - PEDIDO : P-7001";
  // The totals decide: 90 + 13 = 103 covers the 100 ordered and closes, 0 + 13 does not. Within
  // the bands 85 + 10 = 95 falls between 90 and 100 and asks, 95 + 10 = 105 closes unasked, and 99
  // + 11.5 = 110.5 exceeds the maximum of 110.
  const Caso casos[] = {
      // Above the upper band.
      {0, 13, 0, 0, false, "opcao", "0", "0", "", false},
      {0, 13, 1, 0, false, "opcao", "0", "1", encerramento, true},
      {0, 13, 3, 0, false, "opcao", "1", "0", fora, true},
      {90, 13, 3, 0, false, "opcao", "1", "1", fora, true},
      // Within the bands: below the item's minimum, up to its maximum, between.
      {0, 10, 0, 0, false, "", "1", "0", "", true},
      {95, 10, 0, 0, false, "", "1", "1", "", true},
      {90, 10, 0, 0, false, "", "1", "1", "", true},
      {85, 10, 0, 0, true, "encerrar", "1", "1", "", true},
      {85, 10, 0, 0, false, "encerrar", "1", "0", "", true},
      // Above the item's maximum.
      {99, 11.5, 0, 0, false, "limite peso", "0", "0", "", true},
      {99, 11.5, 0, 1, false, "limite peso", "0", "1", "", true},
      {99, 11.5, 0, 2, false, "limite peso", "1", "1", "", true},
      // Nothing booked, but the refresh marks an item with nothing left.
      {100.001, 10, 0, 0, false, "limite peso", "0", "1", "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.pesado << " " << c.peso << " " << int{c.opcao} << " " << int{c.limite});
    Exec("UPDATE morvo_ven.item_pedido SET quantidade_peso = " + std::to_string(c.pesado) +
         " WHERE sequencial_item_pedido = 70011");
    TF_ExpedicaoNovoDetalhe* f = Pesagem();
    // All three answers are set in every case, because Encerra does not reset them.
    opcao = c.opcao;
    limite = c.limite;
    encerrar = c.encerrar;
    std::string dados;
    // Gathers what the routine hands to the screen in one text, in the order of the callback's
    // arguments.
    f->operador.define_dados = [&](const std::string& codigo, const std::string& formato, double pedida,
                                   double expedida, double minima, double maxima) {
      dados = codigo + " " + formato + " " + rtl::FloatToStr(pedida) + " " + rtl::FloatToStr(expedida) + " " +
              rtl::FloatToStr(minima) + " " + rtl::FloatToStr(maxima);
    };
    Pesa(f, c.peso);
    EXPECT_EQ(Perguntas(), c.perguntas);
    EXPECT_EQ(Linhas(kCaixaPesada), c.linhas);
    EXPECT_EQ(Expedido(), c.expedido);
    EXPECT_EQ(Registros(), c.registros);
    EXPECT_EQ(Atualizou(f), c.atualiza);
    // A box not accepted leaves no lot.
    EXPECT_EQ(LoteNovo(), c.linhas);
    // At 13 kg the routine returns before it reports the item's figures, so there would be nothing
    // to compare.
    if (c.peso == 10) {
      EXPECT_EQ(dados, "LIDO ,0.000 100 " + rtl::FloatToStr(c.pesado) + " 90 110");
    }
    EXPECT_TRUE(mensagens.empty());
    Encerra();
  }
}

// The box weighs 1.2 throughout, inside its bands, so only the pieces decide: 5 + 1 stays open, 9
// + 1 reaches the 10 ordered and closes, and 9 + 2 exceeds the one unit left and asks.
TEST_F(PesoSemEtiqueta, AUnitItemCountsPiecesAndAsksOnlyWhatItCannotTake) {
  // Item 70012: 10 units of product 102 (G 1.2: bands 0.96 to 1.44), counted by pieces.
  Exec("UPDATE morvo_ven.produto SET apuracao_quantidade_expedida = 1, movimentacao_producao = 'A', "
       "forma_movimentacao = 'S' WHERE sequencial_produto = 102");
  struct Caso {
    double expedidas, pecas;
    uint8_t limite;
    const char* perguntas;
    const char* linhas;
    const char* expedido;
  };
  const Caso casos[] = {
      {5, 1, 0, "", "1", "0"},
      {9, 1, 0, "", "1", "1"},
      {9, 2, 0, "limite unidade", "0", "0"},
      {9, 2, 2, "limite unidade", "1", "1"},
      // More shipped than ordered and nothing to add: nothing is booked nor asked; the
      // refresh's mark of the item stays in the weighing's transaction, which the
      // recording then rolls back.
      {11, 0, 0, "", "0", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.expedidas << " " << c.pecas);
    // The pieces already shipped are given both to the lot and to the item's own counter, so the
    // two agree when the routine reads the item.
    Lote(70012, 900, 102, c.expedidas, 12);
    Exec("UPDATE morvo_ven.item_pedido SET quantidade_expedido = " + std::to_string(c.expedidas) +
         " WHERE sequencial_item_pedido = 70012");
    TF_ExpedicaoNovoDetalhe* f = Pesagem(70012, "102");
    // For an item counted by pieces the routine takes this member, not the quantity passed to it,
    // which only scales the bands.
    f->xquantidade = c.pecas;
    limite = c.limite;
    Pesa(f, 1.2, 1, "102");
    EXPECT_EQ(Perguntas(), c.perguntas);
    EXPECT_EQ(Linhas(kCaixaPesada), c.linhas);
    EXPECT_EQ(Expedido(70012), c.expedido);
    EXPECT_EQ(LoteNovo(), c.linhas);
    EXPECT_TRUE(Atualizou(f));
    Encerra();
  }
}

// One row is compared column by column: box number and lot id are the same value, the weight and
// date come from the call, the tare and terminal from the station, and `importado` stays 0 despite
// the import in progress.
TEST_F(PesoSemEtiqueta, TheBoxRowCarriesTheWeighingAndTheStation) {
  TF_ExpedicaoNovoDetalhe* f = Pesagem();
  // An import in progress does not mark a weighed box imported.
  f->ArquivoImportacao = true;
  f->nomeTerminal = "BALANCA-2";
  Pesa(f, 10.25, 1);
  EXPECT_EQ(Scalar("SELECT concat_ws(' ', sequencial_item_pedido, id_lote, numero_caixa, peso, quantidade, "
                   "to_char(data_producao, 'YYYY-MM-DD'), sequencial_produto, importado, codigo_almoxarifado, "
                   "nome_terminal, tara) FROM morvo_ven.item_pedido_lote"),
            "70011 00000000777 00000000777 10.250 1.000 2024-02-28 101 0 10 BALANCA-2 0.600");
  // The booking lowers this flag while it writes, so the check shows that it was put back.
  EXPECT_TRUE(f->ArquivoImportacao);
}

// Tells what the routine itself does from what Pesa's clean-up would do, for the two answers that
// refuse the box.
TEST_F(PesoSemEtiqueta, ARejectedBoxLeavesNoLotAndRejectAndCloseCommitsTheClosingWithItsLog) {
  for (uint8_t resposta : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(int{resposta});
    TF_ExpedicaoNovoDetalhe* f = Pesagem();
    opcao = resposta;
    // The routine is called directly, since Pesa would roll back at once and hide the state it
    // leaves.
    f->ValidaPesoProdutoSemEtiqueta("101", kCaixaPesada, 7001, 13, 1, 10, rtl::EncodeDateTime(2024, 2, 28, 0, 0, 0));
    // Right after the answer, on the weighing's own session: the lot is gone
    // and the transaction goes on for the rest of the recording.
    EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada WHERE numero_caixa = '00000000777'"), "0");
    if (resposta == 0) {
      EXPECT_TRUE(Database1().InTransaction());
    }
    // A commit instead of a rollback makes anything still pending permanent, so a lot that the
    // routine had failed to undo would show up in the next check.
    if (Database1().InTransaction()) Database1().Commit();
    EXPECT_EQ(LoteNovo(), "0");
    // Only the answer that closes may change the item; a plain refusal leaves it open and writes
    // no log.
    EXPECT_EQ(Expedido(), resposta == 1 ? "1" : "0");
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_pedido_log WHERE descricao = "
                     "'(ENCERRAMENTO) - PRODUTO : 101 - PEDIDO : P-7001' AND username = 'MORVO_TESTE' AND liberacao = 0"),
              resposta == 1 ? "1" : "0");
    Encerra();
  }
}

// Five kits need five pieces of child 112. With 5 shipped the child is complete and the kit
// closes; with 4 it stays open, as the refused box is not counted as the fifth.
TEST_F(PesoSemEtiqueta, ACompositionClosesByTheFiguresOfTheChildWeighed) {
  // Kit 110 (item 70013, 5 units): child 111 twice a kit, child 112 once.
  Exec("UPDATE morvo_ven.produto SET peso_bruto = 3 WHERE sequencial_produto = 112");
  struct Caso {
    double pecas_112;
    const char* expedido;
  };
  for (const Caso& c : {Caso{5, "1"}, Caso{4, "0"}}) {
    SCOPED_TRACE(c.pecas_112);
    Lote(70013, 901, 112, c.pecas_112, 15);
    TF_ExpedicaoNovoDetalhe* f = Pesagem(70013, "112");
    // This visibility is what the routine reads to treat the item as a composition.
    f->GB_Composicao->Visible = true;
    opcao = 1;
    // Above the child's upper band (3.6): rejected and closed when the child is complete.
    Pesa(f, 4, 1, "112");
    EXPECT_EQ(Perguntas(), "opcao");
    EXPECT_EQ(Expedido(70013), c.expedido);
    // The entry names the kit, since the code comes from the grid item, and it is written whether
    // or not the kit could be closed.
    EXPECT_EQ(Registros(), "(ENCERRAMENTO) - PRODUTO : 110 - PEDIDO : P-7001");
    Encerra();
  }
}

// ---- An item already shipped: the release ----

TEST_F(PesoSemEtiqueta, WithinTheBandsAShippedItemTakesTheBoxOnlyWhenReleased) {
  // Only this user gets the permission to release, so the other login can serve as the refused
  // one.
  Exec("UPDATE morvo_rh.funcionario SET liberar_expedicao = 1 WHERE username = 'MORVO_TESTE2'");
  struct Caso {
    bool libera, importa;
    const char* usuario;  // empty: the login is cancelled; null: no login
    const char* perguntas;
    const char* linhas;
    const char* registros;
    const char* mensagem;
    bool atualiza;
  };
  // A declined release question still refreshes the grid, whereas a failed or cancelled login ends
  // the routine before the refresh.
  const Caso casos[] = {
      {false, false, nullptr, "liberacao", "0", "", "", true},
      {true, false, kUser2, "liberacao", "1", "MORVO_TESTE2 1 (LIBERACAO) - PRODUTO : 101 - PEDIDO : P-7001", "", true},
      {true, false, kUser, "liberacao", "0", "", "erro: Usuário não tem permissão para executar essa operação!", false},
      {true, false, "", "liberacao", "0", "", "", false},
      // A warehouse file asks nobody.
      {true, true, nullptr, "", "1", "", "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.libera << c.importa << (c.usuario ? c.usuario : "-"));
    // Set again for every case, because Encerra marks all items as not shipped.
    Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 70011");
    TF_ExpedicaoNovoDetalhe* f = Pesagem();
    liberacao = c.libera;
    f->ArquivoImportacao = c.importa;
    // A null user means that no login is expected, and an empty one that the form is cancelled
    // with Escape.
    if (c.usuario) Supervisor(c.usuario, *c.usuario != 0);
    Pesa(f, 10);
    driver->Finish();
    EXPECT_EQ(Perguntas(), c.perguntas);
    EXPECT_EQ(Linhas(kCaixaPesada), c.linhas);
    EXPECT_EQ(LoteNovo(), c.linhas);
    // The user and the release mark are compared as well, so the entry must be under the
    // supervisor and not under the operator at the station.
    EXPECT_EQ(Scalar("SELECT coalesce(string_agg(username || ' ' || liberacao || ' ' || descricao, ' | '), '') "
                     "FROM morvo_ven.item_pedido_log"),
              c.registros);
    EXPECT_EQ(mensagens.empty() ? "" : mensagens[0], c.mensagem);
    EXPECT_EQ(Atualizou(f), c.atualiza);
    EXPECT_EQ(F_Verifica_Senha.get(), nullptr);
    if (c.usuario) {
      EXPECT_TRUE(f->CodBarra.empty());
    }
    Encerra();
  }
}

// For a shipped item the release comes before the question about the weight. An import drops the
// release and the login but still asks about the weight.
TEST_F(PesoSemEtiqueta, AboveTheBandAShippedItemAsksAfterTheRelease) {
  Exec("UPDATE morvo_rh.funcionario SET liberar_expedicao = 1 WHERE username = 'MORVO_TESTE2'");
  struct Caso {
    bool importa;
    uint8_t opcao;
    const char* linhas;
    const char* registros;
    bool atualiza;
  };
  const char* liberado = "(LIBERACAO) - PRODUTO : 101 - PEDIDO : P-7001";
  // Answer 1 brings no closing entry here, only the release. Answer 0 returns without a refresh,
  // while 1 and 3 both refresh.
  const Caso casos[] = {
      // Rejected, the box's rows go but the supervisor's release stays
      // logged; the item stays closed.
      {false, 0, "0", liberado, false},
      {false, 1, "0", liberado, true},
      {false, 3, "1", liberado, true},
      {true, 0, "0", "", false},
      {true, 1, "0", "", true},
      {true, 3, "1", "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.importa << " " << int{c.opcao});
    Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 70011");
    TF_ExpedicaoNovoDetalhe* f = Pesagem();
    f->ArquivoImportacao = c.importa;
    opcao = c.opcao;
    if (!c.importa) Supervisor(kUser2, true);
    Pesa(f, 13);
    driver->Finish();
    // The sequence matters: the question about the weight may come only after the release has been
    // granted.
    EXPECT_EQ(Perguntas(), c.importa ? "opcao" : "liberacao, opcao");
    EXPECT_EQ(Linhas(kCaixaPesada), c.linhas);
    EXPECT_EQ(LoteNovo(), c.linhas);
    // Whatever the answer, the item that was shipped before stays shipped.
    EXPECT_EQ(Expedido(), "1");
    EXPECT_EQ(Registros(), c.registros);
    EXPECT_EQ(Atualizou(f), c.atualiza);
    Encerra();
  }
}

// The operator agrees to the release, but the order's own state then refuses it. No login is
// scripted, as the routine must stop before it asks for a supervisor.
TEST_F(PesoSemEtiqueta, TheReleaseRefusalsBookNothingAndAskNoSupervisor) {
  struct Caso {
    const char* ajuste;
    const char* forma;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"UPDATE morvo_ven.pedido SET situacao_sefaz_expedicao = 'B' WHERE sequencial_pedido = 7001", "",
       "Cliente com Restrição na Sefaz! Não é possível expedir este pedido! (14)"},
      {"UPDATE morvo_ven.pedido SET situacao_sefaz_remessa = 'B' WHERE sequencial_pedido = 7001", "",
       "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido! (12)"},
      {"UPDATE morvo_ven.pedido SET situacao = 'F' WHERE sequencial_pedido = 7001", "",
       "Pedido Faturado. Impossível expedir ! (28)"},
      {"UPDATE morvo_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 7001", "P",
       "O Pedido P-7001 foi liberado para faturamento.\r\nSerá necessário voltar o pedido para expedição antes de "
       "expedir! (20)"},
  };
  // Both weights reach the same release check by different paths: 10 kg within the bands and 13 kg
  // above the upper one.
  for (double peso : {10.0, 13.0}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(::testing::Message() << peso << " " << c.mensagem);
      Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 70011");
      TF_ExpedicaoNovoDetalhe* f = Pesagem();
      f->v_forma_faturamento = c.forma;
      // The order is changed only after the station is ready, so the refusal comes from the check
      // during the weighing and not from the preparation.
      Exec(c.ajuste);
      Pesa(f, peso);
      ASSERT_EQ(mensagens.size(), 1u);
      EXPECT_EQ(mensagens[0], c.mensagem);
      // At 13 kg this also shows that the question about the weight is never reached.
      EXPECT_EQ(Perguntas(), "liberacao");
      EXPECT_EQ(Linhas(kCaixaPesada), "0");
      EXPECT_EQ(LoteNovo(), "0");
      EXPECT_FALSE(Atualizou(f));
      Encerra();
      // Encerra does not touch the order, so its state is put back here; otherwise one case's
      // block would carry over into the next.
      Exec("UPDATE morvo_ven.pedido SET situacao = 'A', situacao_sefaz_expedicao = 'H', situacao_sefaz_remessa = NULL, "
           "expedido = 0 WHERE sequencial_pedido = 7001");
    }
  }
}

}  // namespace
