// Codes reaching the detail window: typed, from a serial reader on a
// pseudo-terminal pair, and through the code field with its read log; on the
// real server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "devices/U_MensagemPadrao.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "platform/ui/keys.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor.h"
#include "reception/reception_test_support.h"

namespace {

using Detalhe = TF_Recepcao_Produto_Detalhe;
using ui::Operator;

// 8 box digits, 13 EAN digits, 7 weight digits, 1 decimals digit, 8 more.
std::string Propria(const std::string& caixa, const std::string& ean) {
  // The parts add up to 37 characters: 8 + 13 + 7 + 1 + 8. The weight digits 0012345 with 3
  // decimals stand for 12.345. Tests append an "A" to make it an own label of 38 characters, which
  // is cut back to 37.
  return caixa + ean + "0012345" + "3" + "24031501";
}

class LeitorDetalhe : public reception::testing::RecepcaoTest {
 protected:
  // Every test starts with an open purchase, reception 5, read by reader, and one EAN registered
  // for product 1. Derived fixtures add to this, so the base part has to run first.
  void SetUp() override {
    RecepcaoTest::SetUp();
    Recepcao(5, "C", "L", "aberta");
    Exec("INSERT INTO morvo_ven.produto_ean VALUES (1, '7891000001234')");
  }
  // Sets up the answer to a message window: its text and font size are kept as one string, such as
  // "... @19", and the window is closed with its button. Register it before the action that shows
  // the message.
  void Mensagem() {
    driver->OnForm("F_MensagemPadrao", [this](Operator& op) {
      auto& w = dynamic_cast<TF_MensagemPadrao&>(op.Window());
      mensagens.push_back(w.lblMsg->Caption.Get() + " @" + std::to_string(w.lblMsg->Font.Size.Get()));
      op.Click("btnOk");
    });
  }
  // A barcode layout of that length with its fields (name, position, digits).
  void Layout(int id, int comprimento, const std::vector<std::tuple<std::string, int, int>>& campos) {
    // The layout's key is the code length itself, which is what LocalizaParametros searches by.
    // Positions count from 1.
    Exec("INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (" +
         std::to_string(id) + ", " + std::to_string(comprimento) + ")");
    // The field ids go on counting across calls, so that two layouts in one test do not collide.
    for (const auto& [nome, posicao, digitos] : campos)
      Exec(
          "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
          "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (" +
          std::to_string(++campos_) + ", " + std::to_string(id) + ", '" + nome + "', " + std::to_string(posicao) +
          ", " + std::to_string(digitos) + ")");
  }
  // The invoice of reception 5 announces the box (for no company, so the box
  // lookup does not find it and the label's EAN must name the product).
  void Anunciada(const std::string& caixa) {
    // The box is announced on document 1505 for product 1 at 12.345, the same weight that Propria
    // writes on its labels.
    Exec(
        "INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, "
        "sequencial_produto, numero_caixa, peso) VALUES (" +
        std::to_string(++anunciadas_) + ", 1505, 1, '" + caixa + "', 12.345)");
  }
  // Counts the items of every reception, so a box recorded under the wrong one would be noticed as
  // well.
  std::string Itens() { return Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto"); }

  std::vector<std::string> mensagens;

 private:
  // Both counters start again in each test because gtest builds a new fixture object. Rows that a
  // test inserts itself need ids outside their range.
  int anunciadas_ = 0;
  int campos_ = 0;
};

// Which layout length a code is looked up with shows in the message of a
// length without layout.
TEST_F(LeitorDetalhe, TypedCodesAreCutAndTrimmedBeforeTheirLayoutIsLookedUp) {
  struct Caso {
    std::string codigo;
    std::string trecho;
    int tamanho;
  };
  const std::string propria = Propria("00000301", "7891000001234");
  // No layout exists here, so each code fails and the message reveals the length it was looked up
  // with. The first code has 38 characters and is reported as 37, the second has 41 and is
  // reported as 40. The 20 characters of the third become 19 and get the plain message about a
  // missing layout.
  const std::vector<Caso> casos = {
      {propria + "A", "Parâmetro de Código de Barras de 37 posições inválido!", 19},
      {propria + "A" + "XYZ", "Parâmetro de Código de Barras de 40 posições inválido!", 19},  // "A" at 38 of 41
      {"1234567890123456789A", "Parâmetro de Código de Barras de 19 posições!", 19},
      {"  123 456  ", "Parâmetro de Código de Barras de 6 posições!", 19},
      {propria + "B", "Parâmetro de Código de Barras de 38 posições!", 19},  // no "A": whole
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    // Cleared for each row so that the count below covers a single reading.
    mensagens.clear();
    Mensagem();
    NoDetalhe(3, false,
              [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) { EXPECT_FALSE(d.ProcessaCodigoBarras(c.codigo)); });
    // Exactly one message is required; the assertion also protects the access to the first
    // element.
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_NE(mensagens[0].find(c.trecho), std::string::npos) << mensagens[0];
    EXPECT_NE(mensagens[0].find(" @" + std::to_string(c.tamanho)), std::string::npos) << mensagens[0];
  }
  // The serial reader's text is looked up whole, its "A" included.
  Mensagem();
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    // The packet handler is called directly, without a port. It only trims the text, so the same
    // label that counts 37 positions when typed is reported with 38 here.
    d.ComDataPacket1Packet(d.ComDataPacket1, propria + "A");
  });
  EXPECT_EQ(mensagens.back(),
            "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra!\n\rCódigo de Barras lido "
            "com 38 posições. @14");
  EXPECT_EQ(Itens(), "0");
}

// An EAN that is not all digits, or a layout without one, names no product.
TEST_F(LeitorDetalhe, AnEanThatIsNoNumberOrIsMissingIsRefused) {
  // The fields follow the parts of Propria: the box in positions 1 to 8, the EAN in 9 to 21, the
  // weight in 22 to 28 and the decimals in 29. The last 8 digits are not mapped.
  Layout(1, 37, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1}});
  // Twelve positions without an EAN field: "000003020123" is box 00000302 with weight digits 0123,
  // and nothing in it names a product.
  Layout(2, 12, {{"NUMERO_CAIXA", 1, 8}, {"PESO_LIQUIDO", 9, 4}});
  Anunciada("00000301");
  Anunciada("00000302");
  const std::string recusa =
      "Código EAN do produto não cadastrado ou parametrizado com quantidade de dígitos diferente no cadastro de "
      "\"Parâmetros de Código de Barras\"! @19";
  // The first two EANs hold the SQL wildcards "%" and "_". With a LIKE comparison "_891000001234"
  // would match the registered 7891000001234, so the refusal shows that such text is not used as a
  // pattern.
  for (const std::string& codigo : {Propria("00000301", "%%%%%%%%%%%%%") + "A",
                                    Propria("00000301", "_891000001234") + "A", std::string("000003020123")}) {
    SCOPED_TRACE(codigo);
    mensagens.clear();
    Mensagem();
    NoDetalhe(3, false,
              [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) { EXPECT_FALSE(d.ProcessaCodigoBarras(codigo)); });
    EXPECT_EQ(mensagens, std::vector<std::string>{recusa});
    EXPECT_EQ(Itens(), "0");
  }
}

// A serial reader on a pseudo-terminal pair.
class LeitorSerial : public LeitorDetalhe {
 protected:
  void SetUp() override {
    LeitorDetalhe::SetUp();
    // The station is set up before any window opens, because the detail window connects to the
    // port as it is created or shown.
    EstacaoLeitorSerial(leitor);
  }
  void TearDown() override {
    // The driver is finished first, while the station still exists; then the station is removed
    // and the base fixture cleans up.
    driver->Finish();
    SemEstacao();
    LeitorDetalhe::TearDown();
  }
  io::testing::PtyPair leitor;
};

TEST_F(LeitorSerial, ALabelWrittenInPiecesArrivesWholeAndAFailedRecordingKeepsDiscardingNulls) {
  Mensagem();
  bool erro = false;
  driver->OnForm("F_Erro", [&](Operator& op) {
    erro = true;
    op.CloseWindow();
  });
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    ASSERT_TRUE(d.ComPortLeitor->Connected());
    // One code sent in two pieces. Only the line end in the second piece completes it, and the
    // message then speaks of 9 positions, not of 5 and 4.
    leitor.Trickle(core::App().Loop(), "12345", 2);
    leitor.Trickle(core::App().Loop(), "6789\r\n", 3);
    core::App().Loop().RunUntil([&] { return !mensagens.empty(); }, 2000);
    // A length without layout returns before PausaLeitor, so the port's setting has not been
    // touched.
    EXPECT_FALSE(d.ComPortLeitor->DiscardNull());
    // A recording that fails leaves the port discarding nulls.
    Layout(1, 3, {{"NUMERO_CAIXA", 1, 3}});
    // Taking the table away makes the recording raise a database error. The exception skips
    // RetomaLeitor, which leaves the port as the check below expects.
    Exec("ALTER TABLE morvo_ven.consistencia_item_recepcao RENAME TO consistencia_fora");
    leitor.Write("123\r\n");
    core::App().Loop().RunUntil([&] { return erro; }, 2000);
    EXPECT_TRUE(erro);
    EXPECT_TRUE(d.ComPortLeitor->DiscardNull());
    // Put back inside the same window so that whatever follows in this test finds the table under
    // its own name.
    Exec("ALTER TABLE morvo_ven.consistencia_fora RENAME TO consistencia_item_recepcao");
  });
  EXPECT_EQ(mensagens.front(),
            "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra!\n\rCódigo de Barras lido "
            "com 9 posições. @14");
  EXPECT_EQ(Itens(), "0");
}

// The code field: one log row per code left in it, none for blanks.
TEST_F(LeitorDetalhe, TheCodeFieldLogsEveryCodeLeftInItButBlanks) {
  Exec("UPDATE morvo_ven.parametros SET ativa_controle_log_etiqueta = 1 WHERE codigo_empresa = 1");
  Mensagem();
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    // Blanks alone leave the exit handler at its first check, before the log and before any
    // lookup.
    d.edtCodBar->Text = "   ";
    d.edtCodBarExit(d.edtCodBar);
    // The blanks around the code matter: the log row must keep them, while the lookup uses the
    // trimmed 6 characters and ends in the single message expected below.
    d.edtCodBar->Text = " 123456 ";
    d.edtCodBarExit(d.edtCodBar);
    EXPECT_EQ(d.edtCodBar->Text(), "");
  });
  // All log rows are joined into one string, so a second row, for instance one for the blanks,
  // would show up here. The 5 is the id of the reception.
  EXPECT_EQ(Scalar("SELECT string_agg(codbar || '|' || chave || '|' || processo, ';') FROM morvo.log_leitura_etiqueta"),
            " 123456 |5|RECEPCAO");
  EXPECT_EQ(mensagens.size(), 1u);
}

// Ctrl+Shift+R asks for a code; blanks do nothing.
TEST_F(LeitorDetalhe, TheManualCodeHotkeyAsksForACode) {
  // The answers are given in the order of the key presses below: first blanks, which are dropped
  // without a message, then a code of 6 digits without layout.
  driver->AnswerInput("   ");
  driver->AnswerInput("123456");
  Mensagem();
  NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto&, Detalhe&) {
    op.Press('R', ui::ssShift | ui::ssCtrl);
    op.Press('R', ui::ssShift | ui::ssCtrl);
  });
  EXPECT_EQ(mensagens,
            std::vector<std::string>{"É Necessário Cadastrar o Parâmetro de Código de Barras de 6 posições! @19"});
}

// Recording through the reader's roads.
class GravacaoLeitura : public LeitorDetalhe {
 protected:
  // Adds the destination that a recording requires. Without it the label would be refused before
  // an item is written, as the "destination" row of the refusals shows.
  void SetUp() override {
    LeitorDetalhe::SetUp();
    Exec(R"(
      INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo)
        VALUES (3, 3, 'Estoque', 1);
      UPDATE morvo_ven.recepcao_produto SET id_destino_recepcao_produto = 3;)");
  }
};

TEST_F(GravacaoLeitura, AnOwnLabelOfAnAnnouncedBoxIsRecordedByItsEan) {
  Layout(1, 37, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1}});
  Anunciada("00000301");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    EXPECT_TRUE(d.ProcessaCodigoBarras(Propria("00000301", "7891000001234") + "A"));
    // The counter goes up with the recorded box and is shown with six digits.
    EXPECT_EQ(d.txtContador->Caption(), "000001");
  });
  // Each value comes from a different source: the box and 12.345 from the label, product 1 through
  // the EAN, and L from the entry form.
  EXPECT_EQ(Scalar("SELECT numero_caixa || ' ' || peso || ' ' || sequencial_produto || ' ' || forma_entrada "
                   "FROM morvo_ven.item_recepcao_produto"),
            "00000301 12.345 1 L");
}

TEST_F(GravacaoLeitura, APurchaseWithoutItsSifStopsBeforeAnyWrite) {
  Exec("UPDATE morvo_ven.parametros SET obriga_sif_compra_produtos = 1, solicita_sif_compra_produtos = 1");
  Layout(1, 37, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1}});
  Anunciada("00000301");
  driver->ExpectMessage(ui::MsgDlgType::Warning, "É Necessário Informar o S.I.F");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    // The number is cleared in the open window, so the refusal comes from the reading itself and
    // not from opening the reception.
    d.edtSif->Text = "";
    EXPECT_FALSE(d.ProcessaCodigoBarras(Propria("00000301", "7891000001234") + "A"));
  });
  EXPECT_EQ(Itens(), "0");
}

class GravacaoFornecedor : public GravacaoLeitura {
 protected:
  // Describes an 18-character supplier label. Positions 1 and 2 lead through supplier 50's code 12
  // to material 700 and from there to product 1. The weights have 3 decimals and the quantity is
  // the fixed value 2. The sequence is set to 122, so the next box number is 123.
  void SetUp() override {
    GravacaoLeitura::SetUp();
    Exec(R"(
      UPDATE morvo_ven.parametros SET utiliza_leitura_etq_fornecedor = 1;
      INSERT INTO morvo_mat.fornecedor (codigo_fornecedor, id_entidade) VALUES (50, 1001);
      INSERT INTO morvo_mat.material (codigo_material, descricao) VALUES (700, 'Costela');
      UPDATE morvo_ven.produto SET codigo_material = 700 WHERE sequencial_produto = 1;
      INSERT INTO morvo_mat.material_fornecedor VALUES (50, 700, 12);
      INSERT INTO morvo_mat.codbar_fornecedor VALUES (1, 50, 18, 0);
      INSERT INTO morvo_mat.codbar_fornecedor_campo VALUES
        (1, 1, 'CODIGO_PRODUTO', 1, 2, 'C', NULL, NULL, 0), (2, 1, 'DATA_PRODUCAO', 3, 6, 'C', 'DDMMYY', NULL, 0),
        (3, 1, 'DATA_VALIDADE', 3, 6, 'C', 'DDMMYY', NULL, 0), (4, 1, 'PESO_LIQUIDO', 9, 5, 'C', '3', NULL, 0),
        (5, 1, 'PESO_BRUTO', 14, 5, 'C', '3', NULL, 0), (6, 1, 'QUANTIDADE', 1, 1, 'D', NULL, '2', 0),
        (7, 1, 'TARA_TOTAL', 1, 1, 'C', NULL, NULL, 1);
      INSERT INTO morvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie,
        codigo_fornecedor) VALUES (1, 1, 1505, '1', 50);
      SELECT setval('morvo_pcp.sq_numero_caixa', 122);)");
  }
  // 12 | 150324 | 20000 | 21500
  const std::string etiqueta = "121503242000021500";
};

TEST_F(GravacaoFornecedor, ASupplierLabelIsRecordedAsANewBox) {
  // The invoice needs an item of the material for the warehouse check to pass. The next test
  // leaves this row out and is refused.
  Exec("INSERT INTO morvo_mat.item_entrada VALUES (1, 1, 700, 1, 5)");
  NoDetalhe(3, false,
            [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) { EXPECT_TRUE(d.ProcessaCodigoBarras(etiqueta)); });
  // Traced from the label: 20000 gives 20.000, and 21500 gives a gross weight of 21.500, so the
  // tare is the difference of 1.500. The digits 150324 are read as day, month and year. Box 123
  // comes from the sequence and not from the label.
  EXPECT_EQ(
      Scalar("SELECT numero_caixa || ' ' || peso || ' ' || quantidade || ' ' || tara_total || ' ' || "
             "etiqueta_fornecedor || ' ' || to_char(data_producao, 'DD/MM/YYYY') FROM morvo_ven.item_recepcao_produto"),
      "123 20.000 2.000 1.500 " + etiqueta + " 15/03/2024");
}

TEST_F(GravacaoFornecedor, AnInvoiceWhoseWarehouseDoesNotMatchRecordsNothing) {
  // No item on the invoice: the check answers no.
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Problemas ao Gravar o Item da Recepção!\rO Almoxarifado da Recepção não confere com os itens "
                        "da Nota 1505 Série 1!");
  NoDetalhe(3, false,
            [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) { EXPECT_FALSE(d.ProcessaCodigoBarras(etiqueta)); });
  EXPECT_EQ(Itens(), "0");
}

TEST_F(GravacaoFornecedor, AFailedTagLinkRollsTheBoxBack) {
  Exec("INSERT INTO morvo_mat.item_entrada VALUES (1, 1, 700, 1, 5)");
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Problemas ao Gravar o Item da Recepção!\rATENÇÃO!  Não foi possível fazer a leitura da Tag. "
                        "Verifique se a carretilha está próximo ao leitor  ou se a Tag não está danificada!");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    // Both the terminal and the product have to use RFID for the tag to be linked. The last tag
    // "0" makes that link fail.
    d.terminal_utiliza_rfid = true;
    d.produto_utiliza_rfid = true;
    d.UltimaTag = "0";
    EXPECT_FALSE(d.ProcessaCodigoBarras(etiqueta));
  });
  // The failed link takes the whole recording with it, so no box may stay behind without its tag.
  EXPECT_EQ(Itens(), "0");
}

}  // namespace

// Each refusal of an own label ends with its message and writes nothing.
TEST_F(GravacaoLeitura, EveryRefusalOfAnOwnLabelShowsItsMessageAndWritesNothing) {
  Layout(1, 37, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1}});
  // The box field starts at position 9 with 8 digits, but a code of 12 has only 4 left there. From
  // "123456780301" the box read is therefore "0301", which is refused as too short.
  Layout(2, 12, {{"NUMERO_CAIXA", 9, 8}});
  Anunciada("00000301");
  Anunciada("00000302");
  // Lot 104 is marked as shipped and belongs to an order, while lot 105 is cancelled. The label
  // layout 7 is needed for the language row, which must get as far as preparing the print.
  Exec(R"(
    INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo,
                                      codigo_empresa)
      VALUES (7, 'Caixa', 1, 'SELECT 1', '^XA^XZ', 1, 1);
    UPDATE morvo_ven.parametros SET id_layout_testeira_recepcao = 7;
    INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
      quantidade, expedido, cancelado) VALUES
      (104, 1, '10000204', 2, 13, 1, 1, 0), (105, 1, '10000205', 2, 14, 1, 0, 1);
    INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao) VALUES (1, 1, 1, 'F');
    INSERT INTO morvo_ven.item_pedido VALUES (1, 1);
    INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada,
      numero_caixa) VALUES (1, 1, 104, '10000204');)");
  Anunciada("10000204");
  Anunciada("10000205");
  auto Rotulo = [](const std::string& caixa) { return Propria(caixa, "7891000001234") + "A"; };
  const std::string etiqueta = Propria("00000301", "7891000001234") + "A";
  struct Caso {
    const char* nome;
    // The first runs before the window opens, the second after the row's checks. Whatever the
    // first changes has to be undone by the second, or the following rows would meet another
    // refusal first.
    std::string antes, depois;  // SQL around the window
    std::function<void(TF_Recepcao_Produto&, Detalhe&)> prepara;
    std::string codigo;
    std::string mensagem;
  };
  // The field where the operator can reach it, whatever panel the layout hid.
  auto Focavel = [](ui::Control* c) {
    for (; c; c = c->Parent()) {
      c->Visible = true;
      c->Enabled = true;
    }
  };
  // Builds a step that changes one header field in the open dataset without posting it. The stored
  // row stays as it was, so the later comparison of the header still holds.
  auto cabecalho = [](const char* campo, rtl::Variant valor) {
    return [campo, valor](TF_Recepcao_Produto& l, Detalhe&) {
      l.MainTable.Edit();
      l.MainTable.FieldByName(campo).SetValue(valor);
    };
  };
  // In each row everything but the tested condition is in order. The zero weight comes from the
  // digits 0000000, and the language row asks for language 99 on a label that is to be printed.
  const std::vector<Caso> casos = {
      {"closed", "", "", cabecalho("Data Encerramento", rtl::Variant(rtl::EncodeDate(2024, 3, 15))), etiqueta,
       "Recepção encerrada!\rImpossível adicionar algum item. @20"},
      {"export", "", "", cabecalho("Tipo Recepção", rtl::Variant(std::string("X"))), etiqueta,
       "No tipo de recepção \"Exportação\" não é possível adicionar algum item.\rInforme o Pedido e Grave para "
       "recepcionar as etiquetas do pedido automaticamente. @16"},
      {"validity",
       "UPDATE morvo_ven.parametros SET utiliza_data_validade_recepcao = 1, obriga_data_validade_recepcao = 1",
       "UPDATE morvo_ven.parametros SET utiliza_data_validade_recepcao = 0, obriga_data_validade_recepcao = 0",
       [Focavel](TF_Recepcao_Produto&, Detalhe& d) { Focavel(d.cxDataValidade); }, etiqueta,
       "Atenção! Informe a Data de Validade! @22"},
      {"lot", "UPDATE morvo_ven.parametros SET utiliza_numero_lote_recepcao = 1, obriga_numero_lote_recepcao = 1",
       "UPDATE morvo_ven.parametros SET utiliza_numero_lote_recepcao = 0, obriga_numero_lote_recepcao = 0",
       [Focavel](TF_Recepcao_Produto&, Detalhe& d) { Focavel(d.EdtNumeroLote); }, etiqueta,
       "Atenção! Informe o Número do Lote! @22"},
      // A layout whose box number runs past the code's end.
      {"short box number", "", "", nullptr, "123456780301",
       "Número da caixa (0301) inválido!\rCódigo de Barras de 12 posições exige caixa com 8 dígitos. @20"},
      {"zero weight", "", "", nullptr, "00000302" + std::string("7891000001234") + "0000000" + "3" + "24031501A",
       "Peso do produto deve ser maior que zero! @26"},
      // Boxes the plant knows, read in a purchase.
      {"cancelled box", "", "", nullptr, Rotulo("10000205"),
       "Esta caixa está cancelada. Não será possível recepcioná-la! @18"},
      {"box shipped", "", "", nullptr, Rotulo("10000204"),
       "Tipo Recepção inválido! Este produto já foi expedido ou já foi recepcionado! @18"},
      {"destination", "UPDATE morvo_ven.recepcao_produto SET id_destino_recepcao_produto = NULL",
       "UPDATE morvo_ven.recepcao_produto SET id_destino_recepcao_produto = 3", nullptr, etiqueta,
       "Destino da Recepção inválido! @18"},
      {"label language", "", "",
       [](TF_Recepcao_Produto&, Detalhe& d) {
         d.cbImprimeEtq->Checked = true;
         d.cbPortaImpressora->Text = "LPT1";
         d.edtIdioma->Text = "99";
       },
       etiqueta, "Idioma da Etiqueta a ser Impressa não localizado! @23"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mensagens.clear();
    if (!c.antes.empty()) Exec(c.antes);
    // Taken after the row's first SQL, which may itself change the header, as the destination row
    // does. The comparison then covers only what the reading did.
    const std::string cabecalhoAntes =
        Scalar("SELECT row_to_json(r)::text FROM morvo_ven.recepcao_produto r WHERE id_recepcao_produto = 5");
    const std::string itens = Itens(), caixas = Scalar("SELECT count(1) FROM morvo_pcp.lote_entrada");
    Mensagem();
    NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto& l, Detalhe& d) {
      // Prepared inside the window because the header's dataset and the controls are set up by
      // then.
      if (c.prepara) c.prepara(l, d);
      EXPECT_FALSE(d.ProcessaCodigoBarras(c.codigo));
    });
    EXPECT_EQ(mensagens, std::vector<std::string>{c.mensagem});
    EXPECT_EQ(Itens(), itens);
    // A new box would also add a row to the plant's boxes, so counting the items alone would not
    // show that nothing was written.
    EXPECT_EQ(Scalar("SELECT count(1) FROM morvo_pcp.lote_entrada"), caixas);
    EXPECT_EQ(Scalar("SELECT row_to_json(r)::text FROM morvo_ven.recepcao_produto r WHERE id_recepcao_produto = 5"),
              cabecalhoAntes);
    if (!c.depois.empty()) Exec(c.depois);
  }
}

// Boxes the plant knows, read under each reception type, and the entry forms
// that take the box's pieces from the operator.
class TiposRecepcao : public GravacaoLeitura {
 protected:
  void SetUp() override {
    GravacaoLeitura::SetUp();
    Layout(1, 37, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1}});
    // Receptions 4 and 6 hold boxes received and returned earlier. Reception 5, where the readings
    // take place, starts without items.
    Recepcao(4, "E", "L", "aberta");
    Recepcao(6, "D", "L", "aberta");
    // Each box stands for one history. 10000301 went out on order 1, whose status is F, and
    // 10000302 on order 2, whose status is A. 10000303 was received in reception 4 and 10000304
    // returned in reception 6. 10000306 was both returned and shipped. Product 2's EAN is stored
    // with 12 digits.
    Exec(R"(
      INSERT INTO morvo_ven.produto_ean VALUES (2, '789100000999');
      INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
        quantidade, expedido, cancelado) VALUES
        (201, 1, '10000301', 2, 13, 1, 1, 0), (202, 1, '10000302', 2, 14, 1, 1, 0),
        (203, 1, '10000303', 1, 15, 1, 0, 0), (204, 1, '10000304', 1, 16, 1, 0, 0),
        (205, 1, '10000305', 2, 17, 1, 1, 0), (206, 1, '10000306', 1, 18, 1, 0, 0);
      INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao) VALUES
        (1, 1, 1, 'F'), (2, 2, 1, 'A');
      INSERT INTO morvo_ven.item_pedido VALUES (1, 1), (2, 2);
      INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada,
        numero_caixa) VALUES (1, 1, 201, '10000301'), (2, 2, 202, '10000302'), (3, 1, 205, '10000305'),
        (4, 1, 206, '10000306');
      INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto,
        sequencial_produto, numero_caixa, peso) VALUES (901, 4, 1, '10000303', 15), (902, 6, 1, '10000304', 16),
        (903, 6, 1, '10000306', 18);
      -- Both box rows of 10000306 (the plant's and the one its return made) went out on an order.
      INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, id_lote_entrada,
        numero_caixa) SELECT 5, 1, id_lote_entrada, numero_caixa FROM morvo_pcp.lote_entrada
        WHERE numero_caixa = '10000306' AND id_lote_entrada <> 206;
      INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida,
        sequencial_produto, numero_caixa, peso, quantidade) VALUES (90, 1505, 1, '00000404', 12.345, 3);)");
    // Box 00000403 is missing from the list on purpose, for the row where the scale takes a box
    // that no document announces. The announced ids run from 1 to 8, well below the 90 inserted
    // above.
    for (const char* caixa : {"10000301", "10000302", "10000303", "10000304", "10000305", "10000306", "00000401",
                             "00000402"})
      Anunciada(caixa);
  }
  // The label names product 1 and 12.345 for any box. A box the plant knows is recorded with the
  // plant's own product and weight instead, so the source of the data can be told from the result.
  static std::string Rotulo(const std::string& caixa) { return Propria(caixa, "7891000001234") + "A"; }
  // The box as recorded in reception 5, empty when it was not.
  std::string Gravada(const std::string& caixa) {
    // Two recordings of the same box would appear joined by a semicolon and fail the comparison.
    // The coalesce turns the null of an empty aggregate into empty text.
    return Scalar(
        "SELECT coalesce(string_agg(peso || ' ' || quantidade || ' ' || sequencial_produto || ' ' || forma_entrada, "
        "';'), '') FROM morvo_ven.item_recepcao_produto WHERE id_recepcao_produto = 5 AND numero_caixa = '" +
        caixa + "'");
  }
};

TEST_F(TiposRecepcao, TheTypeDecidesWhetherAKnownBoxIsRecorded) {
  struct Caso {
    const char* nome;
    const char* tipo;
    // The two rows for box 10000302 differ in this flag alone: a box read by the reader must have
    // been invoiced, while a typed one is accepted.
    bool leitor;  // read by the reader (informouCaixa)
    int forma;    // entry form chosen by the operator
    std::function<void(Detalhe&)> prepara;
    std::string codigo, caixa;
    std::string mensagem;  // empty: recorded as `gravada`
    std::string gravada;
  };
  // Recordings are not undone between rows, so a box that appears twice, 10000302 or 00000401, has
  // its refusal first. In the opposite order the check for an empty result would find the earlier
  // item.
  const std::vector<Caso> casos = {
      {"transfer of a received box", "E", false, 0, nullptr, Rotulo("10000303"), "10000303",
       "Este produto já foi recebido! @28", ""},
      {"purchase of a received box", "C", false, 0, nullptr, Rotulo("10000303"), "10000303",
       "Este produto já foi recebido! @28", ""},
      {"return read, not invoiced", "D", true, 0, nullptr, Rotulo("10000302"), "10000302",
       "Esta caixa não foi faturada para poder recepcioná-la como devolução! @18", ""},
      {"return of a returned box", "D", true, 0, nullptr, Rotulo("10000304"), "10000304",
       "Este produto já foi devolvido! @28", ""},
      // Shipped once (through its order) and returned once already.
      {"return of a box returned as often as shipped", "D", true, 0, nullptr, Rotulo("10000306"), "10000306",
       "Este produto já foi devolvido! @28", ""},
      {"standard weight without pieces", "C", false, 3, [](Detalhe& d) { d.edPecas->SetValue(0); },
       Rotulo("00000401"), "00000401", "O valor informado no campo Peças deve ser maior que zero! @26", ""},
      // Recorded.
      {"return read, shipped and invoiced", "D", true, 0, nullptr, Rotulo("10000301"), "10000301", "",
       "13.000 1.000 2 L"},
      {"return typed, not invoiced", "D", false, 0, nullptr, Rotulo("10000302"), "10000302", "",
       "14.000 1.000 2 L"},
      {"transfer of a shipped box", "E", false, 0, nullptr, Rotulo("10000305"), "10000305", "", "17.000 1.000 2 L"},
      {"EAN registered without its leading zero", "C", false, 0, nullptr,
       Propria("00000402", "0789100000999") + "A", "00000402", "", "12.345 1.000 2 L"},
      {"standard weight takes the pieces", "C", false, 3, [](Detalhe& d) { d.edPecas->SetValue(4); },
       Rotulo("00000401"), "00000401", "", "12.345 4.000 1 P"},
      // Not on the document: the scale does not ask it; its pieces field is
      // hidden, so the pieces typed do not count.
      {"scale", "C", false, 1, [](Detalhe& d) { d.edPecas->SetValue(2); }, Rotulo("00000403"), "00000403", "",
       "12.345 1.000 1 B"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mensagens.clear();
    // The window may have stored the type and entry form of the previous row. Back on C and L, the
    // reception is found again by the purchase filter and opens without a password.
    Exec(
        "UPDATE morvo_ven.recepcao_produto SET tipo_recepcao = 'C', forma_entrada = 'L' WHERE id_recepcao_produto = "
        "5");
    // The header apart from what the row chose in the window.
    const std::string cabecalho =
        "SELECT (row_to_json(r)::jsonb - 'tipo_recepcao' - 'forma_entrada')::text FROM morvo_ven.recepcao_produto r "
        "WHERE id_recepcao_produto = 5";
    const std::string antes = Scalar(cabecalho);
    if (!c.mensagem.empty()) Mensagem();
    NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto& l, Detalhe& d) {
      // Chosen before the type and the pieces are set, since the choice decides which weighing
      // fields are shown.
      if (c.forma != 0) op.Select("rgFormaEntrada", c.forma);
      ASSERT_EQ(d.rgFormaEntrada->ItemIndex(), c.forma);
      // Opened as a purchase, the reception gets the type under test only in the open header, so
      // one list filter serves all rows.
      l.MainTable.FieldByName("Tipo Recepção").SetText(c.tipo);
      d.informouCaixa = c.leitor;
      if (c.prepara) c.prepara(d);
      EXPECT_EQ(d.ProcessaCodigoBarras(c.codigo), c.mensagem.empty());
      // Reading a code, whether it is refused or recorded, must leave the operator's entry form
      // alone.
      EXPECT_EQ(d.rgFormaEntrada->ItemIndex(), c.forma);
    });
    EXPECT_EQ(mensagens, c.mensagem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mensagem});
    EXPECT_EQ(Gravada(c.caixa), c.gravada);
    // Checked for refusals only; a recording is free to change the header.
    if (!c.mensagem.empty()) {
      EXPECT_EQ(Scalar(cabecalho), antes);
    }
  }
}

// A material reception's own label outside the plant's boxes: the total tare
// is the material tare typed, less the company's trolley.
TEST_F(TiposRecepcao, AMaterialReceptionTakesTheTypedMaterialTare) {
  // With a trolley of 0.5, the 2.5 typed as material tare becomes 2.000. Had the product's field
  // been used, the result would be 8.500.
  Exec("UPDATE morvo_pcp.parametros SET tara_carretilha = 0.5");
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto& l, Detalhe& d) {
    l.MainTable.FieldByName("Tipo Recepção").SetText("M");
    d.edtTara->SetValue(9);  // the product's field: not a material's
    d.edtTaraMaterial->SetValue(2.5);
    // The box is announced but is not one of the plant's, so its tare has to come from the window.
    EXPECT_TRUE(d.ProcessaCodigoBarras(Propria("00000402", "0789100000999") + "A"));
  });
  EXPECT_EQ(Scalar("SELECT tara_total FROM morvo_ven.item_recepcao_produto WHERE numero_caixa = '00000402'"),
            "2.000");
}

// "Manual" takes product, weight and pieces from the box the document
// announces; the pieces go into the recorded box.
TEST_F(TiposRecepcao, ManualFillsTheWeighingFromTheDocumentsBox) {
  NoDetalhe(3, false, [&](Operator& op, TF_Recepcao_Produto& l, Detalhe& d) {
    // The list already counts as authorised, so selecting manual does not open the password
    // dialog.
    l.vLoginConectou = true;  // a supervisor authorised manual entry
    op.Select("rgFormaEntrada", 2);
    ASSERT_EQ(d.rgFormaEntrada->ItemIndex(), 2);
    // The box number is also put into the window's own field, as in a manual entry, and matches
    // the one on the label.
    d.edtNumeroCaixa->Text = "00000404";
    EXPECT_TRUE(d.ProcessaCodigoBarras(Rotulo("00000404")));
    // 1010 is the product's code as the operator sees it, while the recorded item holds its
    // internal number 1. The 3 pieces come from the announced row of box 00000404.
    EXPECT_DOUBLE_EQ(d.edProduto->Value(), 1010);
    EXPECT_DOUBLE_EQ(d.edPeso->Value(), 12.345);
    EXPECT_DOUBLE_EQ(d.edPecas->Value(), 3);
    // Pieces that the document supplies cannot be changed by the operator.
    EXPECT_FALSE(d.edPecas->Enabled());
  });
  EXPECT_EQ(Gravada("00000404"), "12.345 3.000 1 M");
}

// A traced piece must be on the reception's map and is recorded once.
TEST_F(GravacaoLeitura, ATracedPieceIsRecordedOnceWithItsPlaceOnTheMap) {
  Layout(1, 37, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1}});
  // Turns reception 5 into the traced type and gives its map a single piece: sequence 12, side 1,
  // slaughtered on 15/03/2024, under id 9.
  Exec(R"(
    UPDATE morvo_ven.recepcao_produto SET tipo_recepcao = 'R';
    INSERT INTO morvo_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto,
      sequencial_produto, data_abate, sequencia_abate, banda) VALUES (9, 5, 1, DATE '2024-03-15', 12, 1);)");
  struct Caso {
    const char* nome;
    const char* sequencia;  // nullptr: the dialog is cancelled
    std::string caixa;
    std::string mensagem;
    bool grava;
  };
  // The order matters: the third row records piece 12, which lets the fourth be refused although
  // its box is new. The first two leave the map's piece free.
  for (const Caso& c : {
           Caso{"not on the map", "13", "00000501",
                "Sequencia 13 - 1 - 15/03/2024 da peça não foi encontrada no mapa de rastreabilidade! @14", false},
           Caso{"cancelled", nullptr, "00000502", "", false},
           Caso{"on the map", "12", "00000503", "", true},
           Caso{"received already", "12", "00000504", "A peça sequencia 12-1-15/03/2024 já foi recepcionada! ! @14",
                false},
       }) {
    SCOPED_TRACE(c.nome);
    mensagens.clear();
    Anunciada(c.caixa);
    if (!c.mensagem.empty()) Mensagem();
    // The operator gives only sequence and side. Closing the dialog has to abandon the reading
    // without a message and without an item.
    driver->OnForm("F_Recepcao_Produto_Sequencia", [&](Operator& op) {
      if (!c.sequencia) {
        op.CloseWindow();
        return;
      }
      op.Type("Edit_Sequencia", c.sequencia);
      op.Type("Edit_Banda", "1");
      op.Press(ui::VK_RETURN);
    });
    // Filter 4 lists the traced type, which the reception has had since the SQL above.
    NoDetalhe(4, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
      EXPECT_EQ(d.ProcessaCodigoBarras(Propria(c.caixa, "7891000001234") + "A"), c.grava);
    });
    EXPECT_EQ(mensagens, c.mensagem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mensagem});
    // The id 9 shows that the item is linked to its piece on the map and does not just carry the
    // same numbers. A row that is not recorded gives empty text.
    EXPECT_EQ(Scalar("SELECT coalesce(string_agg(sequencia_rastreabilidade || ' ' || banda || ' ' || "
                     "id_recepcao_item_rastreado || ' ' || to_char(data_abate, 'DD/MM/YYYY'), ';'), '') FROM "
                     "morvo_ven.item_recepcao_produto WHERE numero_caixa = '" +
                     c.caixa + "'"),
              c.grava ? "12 1 9 15/03/2024" : "");
  }
}

// The supplier road end to end: a field the operator must confirm, and a
// label read a second time.
TEST_F(GravacaoFornecedor, AFieldOfKindMIsConfirmedInTheDialog) {
  // Kind M on the net weight makes the label's value a proposal that the operator confirms. The
  // other fields keep their kind and are only displayed.
  Exec(R"(
    INSERT INTO morvo_mat.item_entrada VALUES (1, 1, 700, 1, 5);
    UPDATE morvo_mat.codbar_fornecedor_campo SET tipo = 'M' WHERE campo = 'PESO_LIQUIDO';)");
  driver->OnForm("F_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor", [](Operator& op) {
    auto& f = dynamic_cast<TF_Recepcao_Produto_Detalhe_Etiqueta_Fornecedor&>(op.Window());
    EXPECT_DOUBLE_EQ(f.edtPesoLiquido->Value(), 20);  // the label's value, for confirmation
    EXPECT_TRUE(f.edtPesoLiquido->Enabled());
    EXPECT_FALSE(f.edtPesoBruto->Enabled());
    EXPECT_FALSE(f.edtProduto->Enabled());
    // Changed from 20 to 19.5, so the recorded weight shows whether the dialog's value or the
    // label's was used.
    f.edtPesoLiquido->SetValue(19.5);
    op.Press(ui::VK_F9);
  });
  NoDetalhe(3, false,
            [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) { EXPECT_TRUE(d.ProcessaCodigoBarras(etiqueta)); });
  // The tare stays at 1.500, the difference between the label's own weights of 21.5 and 20. The
  // corrected net weight does not raise it to 2.000.
  EXPECT_EQ(Scalar("SELECT peso || ' ' || tara_total FROM morvo_ven.item_recepcao_produto"), "19.500 1.500");
}

TEST_F(GravacaoFornecedor, ALabelReadASecondTimeIsRefusedWithTheFirstReception) {
  Exec("INSERT INTO morvo_mat.item_entrada VALUES (1, 1, 700, 1, 5)");
  Mensagem();
  // Both readings happen in one window, so the second must find what the first has just recorded.
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    EXPECT_TRUE(d.ProcessaCodigoBarras(etiqueta));
    EXPECT_FALSE(d.ProcessaCodigoBarras(etiqueta));
  });
  // The number in the message is that of the reception holding the first reading, here the same
  // one.
  EXPECT_EQ(mensagens, std::vector<std::string>{"Etiqueta informada já foi lida na Recepção: 5! @28"});
  EXPECT_EQ(Itens(), "1");
}

// With the company code printed, the new box number ends with it.
TEST_F(GravacaoFornecedor, TheNewBoxNumberEndsWithTheCompanyCode) {
  // The number is the next one of the sequence, 123, followed by company 1 as three digits, which
  // makes 123001. Without this parameter row the same label gives plain 123.
  Exec(R"(
    INSERT INTO morvo_mat.item_entrada VALUES (1, 1, 700, 1, 5);
    INSERT INTO morvo_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa) VALUES (1, 1);)");
  NoDetalhe(3, false,
            [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) { EXPECT_TRUE(d.ProcessaCodigoBarras(etiqueta)); });
  EXPECT_EQ(Scalar("SELECT numero_caixa FROM morvo_ven.item_recepcao_produto"), "123001");
}
