// The reception webhook document on the real server: what a reception
// without a document number, without product items or absent gives, and
// the inconsistency history the close regenerates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/library.h"
#include "platform/data/query.h"
#include "reception/Webhooks_API_RecebimentoProdutos.h"
#include "reception/encerramento_test_support.h"

namespace {

using net::testing::JsonReply;
using net::testing::ServerRequest;

class Documento : public reception::testing::EncerramentoTest {
 protected:
  // The id goes in as text, so a test can also pass one that is not a number. Each call builds its
  // own module, so nothing held in it carries over to a second send.
  std::string Envia(const std::string& id, const std::string& operacao = "I") {
    TRecebimentoProdutos modulo;
    return modulo.Post_RecebimentoProdutos(id, "N", operacao, "N");
  }
};

TEST_F(Documento, ReceptionsThatCannotBeSentSayWhyAndSendNothing) {
  LigaWebhook();
  Recepcao(7, "E", "L", "aberta");
  // The only item is a material, not a product box, so the third answer below shows that material
  // items do not count.
  Exec(
      "INSERT INTO morvo_ven.item_recepcao_material (id_item_recepcao_material, id_recepcao_produto, "
      "codigo_material, peso, quantidade) VALUES (1, 7, 5, 25, 1)");
  EXPECT_EQ(Envia("8"), "Recepção não localizada, verifique.");
  EXPECT_EQ(Envia("sete"), "Recepção não localizada, verifique.");
  EXPECT_EQ(Envia("7"), "Não foi localizado item referente a recepção: 7");
  // The webhook is on here, so the empty list comes from the refusals and not from sending being
  // switched off.
  EXPECT_TRUE(servidor.Requests().empty());
}

TEST_F(Documento, WithoutInvoiceOrLoadListTheDocumentIsEmptyAndTheIdNeverTravels) {
  LigaWebhook();
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  // Recepcao first writes invoice 1507 and series '1'; the extra columns follow in an UPDATE,
  // which is how they become NULL.
  Recepcao(7, "E", "L", "aberta", ", numero_nota_entrada = NULL, numero_romaneio = NULL, serie = NULL");
  Caixa(71, 7, 2, "C1", 1, 8);
  Caixa(72, 7, 1, "C2", 2, 10.5);
  Caixa(73, 7, 2, "C3", 1, 7.5);
  EXPECT_EQ(Envia("7", "D"), "OK");
  ASSERT_EQ(servidor.Requests().size(), 1u);
  const auto doc = nlohmann::ordered_json::parse(servidor.Requests()[0].body);
  EXPECT_EQ(doc["documento"], "RecebimentoProdutos");
  EXPECT_EQ(doc["operacao"], "delete");
  EXPECT_TRUE(doc["id_integracao"].is_number_integer());
  EXPECT_EQ(doc["dados"]["documento"], "");
  EXPECT_EQ(doc["dados"]["serie"], "");
  EXPECT_FALSE(doc["dados"].contains("id_recepcao"));
  // Quantity sums pieces per product, not boxes: 1020 gets 1 + 1 = 2 and 8 + 7.5 = 15.5 from C1
  // and C3, 1010 gets 2 and 10.5 from C2 alone. ordered_json keeps the fields as sent, so
  // comparing text also fixes their order.
  EXPECT_EQ(
      doc["dados"]["itens"].dump(),
      R"([{"codigo_produto":"1010","quantidade":2,"peso":10.5},{"codigo_produto":"1020","quantidade":2,"peso":15.5}])");
  // Logged under the real operation, sent by POST.
  EXPECT_EQ(servidor.Requests()[0].method, "POST");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_mat.integracao_log WHERE chave = '7'"), "1");
}

TEST_F(Documento, SendingSwitchedOffAnswersOkWithoutARequest) {
  // Without LigaWebhook the reception's lack of boxes does not matter: the answer is OK, not the
  // missing item message.
  Recepcao(7, "E", "L", "aberta");
  EXPECT_EQ(Envia("7"), "OK");
  EXPECT_TRUE(servidor.Requests().empty());
}

// The history: a difference that is gone leaves, a new one comes in, one
// still there keeps its justification.
TEST_F(Documento, RegeneratingTheHistoryKeepsTheJustificationOfADifferenceStillThere) {
  Recepcao(7, "E", "L", "aberta", ", tipo_documento = 'N'");
  Caixa(71, 7, 1, "C1", 1, 10);
  // Anunciada uses invoice 1500 + 7 = 1507, the number Recepcao gave reception 7. C1 is received
  // but not announced, C8 and C9 the reverse, so all three are differences.
  Anunciada(81, 7, 1, "C8", 10);
  Anunciada(82, 7, 1, "C9", 10);
  auto gera = [&] {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add("BEGIN morvo_ven.pkg_historico_recepcao_produto.gera_historico_recepcao(:id); COMMIT; END;");
    q.ParamByName("id").SetAsFloat(7);
    q.ExecSQL();
  };
  // A history row points to a received box or to an announced one, so both joins are LEFT and
  // coalesce takes whichever number exists.
  auto historico = [&] {
    return Scalar(
        "SELECT string_agg(coalesce(i.numero_caixa, c.numero_caixa) || ':' || h.justificado, ',' "
        "ORDER BY coalesce(i.numero_caixa, c.numero_caixa)) FROM morvo_ven.historico_recepcao_produto h "
        "LEFT JOIN morvo_ven.item_recepcao_produto i USING (id_item_recepcao_produto) "
        "LEFT JOIN morvo_ven.consistencia_item_recepcao c USING (id_consistencia_item_recepcao)");
  };
  gera();
  EXPECT_EQ(historico(), "C1:0,C8:0,C9:0");
  Exec(
      "UPDATE morvo_ven.historico_recepcao_produto SET justificado = 1, justificativa = 'ok' "
      "WHERE id_consistencia_item_recepcao = 82");
  // C8 arrives; C5 is read as well.
  Caixa(72, 7, 1, "C8", 1, 10);
  Caixa(73, 7, 1, "C5", 1, 10);
  gera();
  // C8 now matches its announcement and leaves, C5 was never announced and enters, C9 is still
  // missing and keeps its 1.
  EXPECT_EQ(historico(), "C1:0,C5:0,C9:1");
  // A second run with nothing changed must neither duplicate rows nor reset the justification.
  gera();
  EXPECT_EQ(historico(), "C1:0,C5:0,C9:1");
}

}  // namespace
