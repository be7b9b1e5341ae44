// Recording in bulk on the real server: a pallet label's expected boxes and
// a storage warehouse's return file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/U_MensagemPadrao.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using Detalhe = TF_Recepcao_Produto_Detalhe;
using ui::Operator;

// 8 box digits, 13 EAN digits, 7 weight digits, 1 decimals digit, 8 more, "A".
std::string RotuloProprio(const std::string& caixa, const std::string& peso = "0012345") {
  return caixa + "7891000001234" + peso + "3" + "24031501" + "A";
}

class EmLote : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    Exec(R"(
      INSERT INTO morvo_ven.produto_ean VALUES (1, '7891000001234');
      INSERT INTO morvo_ven.destino_recepcao_produto (id_destino_recepcao_produto, codigo_destino, descricao, ativo)
        VALUES (3, 3, 'Estoque', 1);)");
  }
  // A box the reception's document announces, on a pallet for company 1 or
  // for none.
  void Anunciada(const std::string& caixa, int pallet = 0, bool empresa = false) {
    Exec(
        "INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, "
        "sequencial_produto, numero_caixa, peso, id_pallet, codigo_empresa_destino) VALUES (" +
        std::to_string(++anunciadas_) + ", 1505, 1, '" + caixa + "', 12.345, " +
        (pallet ? std::to_string(pallet) : "NULL") + ", " + (empresa ? "1" : "NULL") + ")");
  }
  std::string Caixas() {
    return Scalar(
        "SELECT coalesce(string_agg(numero_caixa, ',' ORDER BY id_item_recepcao_produto), '') FROM "
        "morvo_ven.item_recepcao_produto");
  }
  void Mensagens(int n) {
    for (int i = 0; i < n; ++i)
      driver->OnForm("F_MensagemPadrao", [this](Operator& op) {
        mensagens.push_back(dynamic_cast<TF_MensagemPadrao&>(op.Window()).lblMsg->Caption.Get());
        op.Click("btnOk");
      });
  }
  std::vector<std::string> mensagens;

 private:
  int anunciadas_ = 0;
};

// "P" + id in a purchase: the pallet's boxes not yet received, in order,
// until one is refused; a pallet with nothing left records nothing.
TEST_F(EmLote, APalletLabelRecordsItsUnreceivedBoxesUntilOneIsRefused) {
  Recepcao(5, "C", "L", "aberta", ", id_destino_recepcao_produto = 3");
  LayoutCodigoBarras(1, 37,
                     {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1}});
  LayoutCodigoBarras(2, 8, {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 0, 0}});
  LayoutCodigoBarras(3, 3, {{"NUMERO_CAIXA", 2, 2}});
  for (const char* c : {"00000301", "00000302", "00000303", "00000304"}) Anunciada(c, 77, true);
  Anunciada("00000305", 78, true);
  // 302 was received already; 303 is a cancelled box of the plant.
  Exec(R"(
    UPDATE morvo_ven.consistencia_item_recepcao SET id_item_recepcao_produto = 999 WHERE numero_caixa = '00000302';
    INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, sequencial_produto, peso,
      quantidade, expedido, cancelado) VALUES (905, 1, '00000303', 1, 14, 1, 0, 1);)");
  Mensagens(1);
  NoDetalhe(3, false, [&](Operator&, TF_Recepcao_Produto&, Detalhe& d) {
    EXPECT_FALSE(d.ProcessaCodigoBarras("P77"));
    Exec("UPDATE morvo_ven.consistencia_item_recepcao SET id_item_recepcao_produto = 999 WHERE id_pallet = 78");
    EXPECT_FALSE(d.ProcessaCodigoBarras("P78"));
  });
  EXPECT_EQ(Caixas(), "00000301");
  EXPECT_EQ(mensagens, std::vector<std::string>{"Esta caixa está cancelada. Não será possível recepcioná-la!"});
}

// A storage return with its warehouse's return layout: 5 characters, the
// label in 38, 3 more.
class RetornoArmazenagem : public EmLote {
 protected:
  void SetUp() override {
    EmLote::SetUp();
    Recepcao(5, "A", "A", "aberta", ", id_destino_recepcao_produto = 3");
    Exec(R"(
      INSERT INTO morvo_ven.armazem_exportacao (id_armazem_exportacao, id_entidade, forma_integracao,
        id_layout_integracao_ret_rf) VALUES (1, 1001, 'A', 50);
      INSERT INTO morvo_ven.layout_imp_registro VALUES (60, 50);
      INSERT INTO morvo_ven.layout_imp_campo VALUES (1, 60, 'FILIAL', 1, 5), (2, 60, 'CODIGO_BARRA', 6, 38),
        (3, 60, 'QTD', 44, 3);)");
    LayoutCodigoBarras(1, 37,
                       {{"NUMERO_CAIXA", 1, 8}, {"EAN13", 9, 13}, {"PESO_LIQUIDO", 22, 7}, {"NUMERO_DECIMAIS", 29, 1}});
    for (const char* c : {"00000301", "00000302", "00000303"}) Anunciada(c);
  }
  std::string Arquivo(const std::vector<std::string>& linhas) {
    const std::string caminho = std::filesystem::current_path() / "retorno.txt";
    std::ofstream f(caminho, std::ios::binary);
    for (const std::string& l : linhas) f << l << "\r\n";
    return caminho;
  }
  static std::string Linha(const std::string& rotulo) { return "00001" + rotulo + "001"; }
  // A reception by file is opened with the supervisor's password.
  void Senha() {
    driver->OnForm("F_Login", [&](Operator& op) {
      op.Type("Edit2", Password(kUser));
      op.Press(ui::VK_RETURN);
    });
  }
  void Importa(const std::string& arquivo) {
    driver->AnswerFile(arquivo);
    Senha();
    NoDetalhe(5, false, [&](Operator& op, TF_Recepcao_Produto&, Detalhe& d) {
      ASSERT_TRUE(d.pnlImportacaoProdutosArmazenagem->Visible());
      op.Click("btnRecepcaoProdutoArmazenagem");
      gauge = d.ggProgresso->Progress();
    });
  }
  int gauge = -1;
};

// Every line's length is checked before any box is recorded; the error names
// the line (from 1) and the length expected.
TEST_F(RetornoArmazenagem, ALineOfTheWrongLengthStopsTheFileBeforeAnyBox) {
  const std::string arquivo = Arquivo(
      {Linha(RotuloProprio("00000301")), Linha(RotuloProprio("00000302")) + "X", Linha(RotuloProprio("00000303"))});
  driver->ExpectMessage(ui::MsgDlgType::Error, "ATENÇÃO! A Linha 2 não possui 46 caracteres.");
  Importa(arquivo);
  EXPECT_EQ(Caixas(), "");
  EXPECT_EQ(gauge, 1);
}

// A blank label is passed over without a message.
TEST_F(RetornoArmazenagem, BlankLabelsAreSkippedAndTheRestIsRecorded) {
  Importa(Arquivo(
      {Linha(RotuloProprio("00000301")), "00001" + std::string(38, ' ') + "001", Linha(RotuloProprio("00000303"))}));
  EXPECT_EQ(Caixas(), "00000301,00000303");
  EXPECT_EQ(gauge, 3);
}

// A box refused with its message is passed over; the next line follows.
TEST_F(RetornoArmazenagem, ARefusedBoxIsPassedOver) {
  Mensagens(1);
  Importa(Arquivo({Linha(RotuloProprio("00000301")), Linha(RotuloProprio("00000302", "00X2345")),
                   Linha(RotuloProprio("00000303"))}));
  EXPECT_EQ(Caixas(), "00000301,00000303");
  EXPECT_EQ(mensagens.size(), 1u);
}

// A line whose handling ends the action (here the session lost while its
// box is written) ends the import there; the boxes before stay recorded.
TEST_F(RetornoArmazenagem, ALineThatEndsTheImportKeepsTheBoxesBefore) {
  Exec(R"(
    CREATE FUNCTION public.corta_302() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$
    BEGIN
      IF NEW.numero_caixa = '00000302' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF;
      RETURN NEW;
    END $$;
    CREATE TRIGGER corta_302 BEFORE INSERT ON morvo_ven.item_recepcao_produto
      FOR EACH ROW EXECUTE FUNCTION public.corta_302();)");
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Problemas ao Gravar o Item da Recepção!\rserver closed the connection unexpectedly\n\tThis "
                        "probably means the server terminated abnormally\n\tbefore or while processing the request.");
  std::vector<std::string> erros;
  for (int i = 0; i < 2; ++i)
    driver->OnForm("F_Erro", [&](Operator& op) {
      erros.push_back(op.Find<ui::Memo>("Memo1").Text());
      op.CloseWindow();
    });
  Importa(
      Arquivo({Linha(RotuloProprio("00000301")), Linha(RotuloProprio("00000302")), Linha(RotuloProprio("00000303"))}));
  EXPECT_EQ(Caixas(), "00000301");
  EXPECT_FALSE(erros.empty());
}

// No file chosen, or one that is not there: nothing happens.
TEST_F(RetornoArmazenagem, AMissingFileIsRefused) {
  driver->ExpectMessage(ui::MsgDlgType::Error, "Arquivo Inexistente !");
  Importa((std::filesystem::current_path() / "nenhum.txt").string());
  driver->CancelFile();
  Senha();
  NoDetalhe(5, false, [&](Operator& op, TF_Recepcao_Produto&, Detalhe&) { op.Click("btnRecepcaoProdutoArmazenagem"); });
  EXPECT_EQ(Caixas(), "");
}

}  // namespace
