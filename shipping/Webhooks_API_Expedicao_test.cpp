/*
 * Drives the shipping document from demo database rows to a loopback HTTPS server and checks what
 * arrives there. The fixture points the program's settings at that server and registers the API
 * and its resource. The tests then post directly or through the station window, and compare the
 * returned text, the recorded requests and the number of log rows. Refused load lists and a
 * switched-off resource are checked by the absence of requests.
 */
#include "shipping/Webhooks_API_Expedicao.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Webhooks_API_Conn.h"
#include "platform/net/testing/https_server.h"
#include "platform/rtl/exceptions.h"
#include "shipping/expedicao_test_support.h"

namespace {

using net::testing::HttpsServer;
using net::testing::JsonReply;
using net::testing::ServerReply;
using net::testing::ServerRequest;

// The demo load lists and the webhook service on a loopback HTTPS server
// whose CA the settings file names.
class DocumentoExpedicao : public shipping::testing::ExpedicaoDemo {
 protected:
  // The base runs first because the settings file is copied from its own and the inserts need its
  // database. The process id in the file name keeps test processes running side by side from
  // sharing one file.
  void SetUp() override {
    ExpedicaoDemo::SetUp();
    settings_ = ::testing::TempDir() + "expedicao_webhook_" + std::to_string(getpid()) + ".ini";
    std::ofstream(settings_) << shipping::testing::Arquivo(SettingsFile())
                             << "\n[webhooks]\nCA_BUNDLE=" << servidor.CaFile() << "\n";
    chmod(settings_.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings_.c_str(), 1);
    // The request path is the API's url followed by the resource's stored_procedure: "/webhooks"
    // and "expedicao/v2" give the "/webhooks/expedicao/v2" expected below.
    Exec(
        fmt::format("INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES\n"
                    "  (1, 'QuorvineWebhooks', '{}', 'morvo', 'segredo');\n"
                    "INSERT INTO morvo_mat.integracao_recurso\n"
                    "  (id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure) VALUES\n"
                    "  (11, 1, 'Expedicao', 'expedicao/v2');",
                    servidor.Url("/webhooks")));
    // Accepts everything by default; a test that needs a refusal sets its own handler.
    servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  }
  void TearDown() override {
    std::remove(settings_.c_str());
    ExpedicaoDemo::TearDown();
  }

  std::string Posta(const std::string& romaneio, const std::string& operacao) {
    TExpedicao e(nullptr);
    // A starting text that no outcome produces, so a call that left the result untouched would
    // show up in the comparison.
    std::string resultado = "(nada)";
    e.Post_Expedicao(romaneio, operacao, resultado, "N");
    return resultado;
  }
  std::string Logs() { return Scalar("SELECT count(*) FROM morvo_mat.integracao_log"); }

  HttpsServer servidor;

 private:
  std::string settings_;
};

TEST_F(DocumentoExpedicao, TheDocumentOfASealedLoadList) {
  // 103: sealed, weighing 501, carrier 1; its second order is cancelled and
  // reported like the other.
  EXPECT_EQ(Posta("103", "I"), "OK");
  ASSERT_EQ(servidor.Requests().size(), 1u);
  const ServerRequest pedido = servidor.Requests()[0];
  EXPECT_EQ(pedido.method, "POST");
  EXPECT_EQ(pedido.path, "/webhooks/expedicao/v2");
  // The two dates are read back from the row in the format the body uses and split at the bar, so
  // the expected text depends on no fixed date.
  const std::string saida = Scalar(
      "SELECT to_char(data, 'YYYY-MM-DD HH24:MI:SS') || '|' || to_char(data_saida, 'YYYY-MM-DD HH24:MI:SS') "
      "FROM morvo_ven.romaneio WHERE sequencial_romaneio = 103");
  const std::string emissao = saida.substr(0, saida.find('|'));
  const std::string encerramento = saida.substr(saida.find('|') + 1);
  // Compared as raw text, not parsed, which also pins the key order and the number format: order
  // 453 is a bare number while the CNPJ stays a quoted string. The items of order 454 are listed
  // even with quantity 0.
  EXPECT_EQ(pedido.body,
            R"({"documento":"Expedicao","operacao":"insert","id_integracao":103,"dados":{"codigo_empresa":1,)"
            R"("numero_romaneio":103,"data_emissao":")" +
                emissao + R"(","data_encerramento":")" + encerramento +
                R"(","numero_lacre":"LC-2231","peso_liquido":11500,"peso_bruto":21300,"placa":"ABC1D23",)"
                R"("valor_frete":850.5,"codigo_transportadora":1,"id_documento":103,"pedidos":[)"
                R"({"numero_pedido":453,"cnpj":"11222333000144","itens":[{"codigo_produto":101,"quantidade":40,)"
                R"("peso":1030.25},{"codigo_produto":103,"quantidade":10,"peso":250}]},)"
                R"({"numero_pedido":454,"cnpj":"33444555000166","itens":[{"codigo_produto":102,"quantidade":0,)"
                R"("peso":0}]}]}})");
  EXPECT_EQ(Logs(), "1");

  // The reversal: "delete", the same POST.
  EXPECT_EQ(Posta("103", "D"), "OK");
  ASSERT_EQ(servidor.Requests().size(), 2u);
  const ServerRequest estorno = servidor.Requests()[1];
  EXPECT_EQ(estorno.method, "POST");
  EXPECT_EQ(estorno.path, "/webhooks/expedicao/v2");
  EXPECT_EQ(nlohmann::json::parse(estorno.body)["operacao"], "delete");
}

TEST_F(DocumentoExpedicao, AWeighingWithoutNetWeightAndALoadListWithoutCarrier) {
  // The seal lets load list 102 past the header query's filter, so that its empty columns reach
  // the document.
  Exec("UPDATE morvo_ven.romaneio SET numero_lacre = 'LC-1' WHERE sequencial_romaneio = 102");
  EXPECT_EQ(Posta("102", "I"), "OK");
  ASSERT_EQ(servidor.Requests().size(), 1u);
  const auto doc = nlohmann::json::parse(servidor.Requests()[0].body);
  EXPECT_EQ(doc["dados"]["peso_liquido"], 0);
  EXPECT_EQ(doc["dados"]["peso_bruto"], 0);
  // The server's numbers read as floating numbers: null is 0.
  EXPECT_EQ(doc["dados"]["codigo_transportadora"], 0);
  EXPECT_EQ(doc["dados"]["valor_frete"], 0);
  // Unlike the numbers above, a missing date stays null in the document.
  EXPECT_TRUE(doc["dados"]["data_encerramento"].is_null());
  // The exact key list also proves that the internal sequencial_pedido was removed from each
  // order.
  for (const auto& p : doc["dados"]["pedidos"]) {
    std::vector<std::string> chaves;
    for (const auto& [k, v] : p.items()) chaves.push_back(k);
    EXPECT_EQ(chaves, (std::vector<std::string>{"cnpj", "itens", "numero_pedido"}));  // json sorts its keys
  }
}

TEST_F(DocumentoExpedicao, WhatIsNotSentAndWhy) {
  // Both new load lists are sealed, so they pass the header check: 110 has no orders, and 111 has
  // one order without items. Each case below therefore stops one step later than the case before
  // it.
  Exec(R"(
    INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, numero_lacre)
      VALUES (110, 1, current_date::timestamp, 'L110'), (111, 1, current_date::timestamp, 'L111');
    INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, sequencial_romaneio,
                                  codigo_cliente) VALUES (1111, 1, '000777', 111, 1001);)");
  struct Caso {
    const char* romaneio;
    const char* resultado;
  };
  const Caso casos[] = {
      {"101", "Romaneio 101 está incompleto, verifique o número do lacre no Encerramento!"},
      {"110", "Romaneio 110 não existe pedidos."},
      {"111", "O Pedido Número 777 não existe Itens, Processo parou."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.romaneio);
    EXPECT_EQ(Posta(c.romaneio, "I"), c.resultado);
  }
  // Each of these reasons is thrown before the request is made, so neither the server nor the log
  // sees anything.
  EXPECT_TRUE(servidor.Requests().empty());
  EXPECT_EQ(Logs(), "0");

  // Switched off (the API has no address): OK, nothing sent or logged.
  Exec("UPDATE morvo_mat.integracao_api SET url = NULL");
  // Load list 103 is complete and would be posted, so an "OK" without a request can only come from
  // the switched-off check.
  EXPECT_EQ(Posta("103", "I"), "OK");
  EXPECT_TRUE(servidor.Requests().empty());
  EXPECT_EQ(Logs(), "0");
}

TEST_F(DocumentoExpedicao, TheWindowsWrapperRaisesTheReason) {
  TF_ExpedicaoNovo* f = Janela();
  // The refusal comes with HTTP status 200, so it has to be read from the body's "status", and its
  // "message" becomes the reason.
  servidor.SetHandler(
      [](const ServerRequest&) { return JsonReply(200, R"({"status":"Erro","message":"Romaneio recusado"})"); });
  try {
    f->EnviaWebhookExpedicao("103", "I");
    // Reached only when the call above did not throw; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Erro ao comunicar com o WebHooks \rRomaneio recusado");
  }
  try {
    f->EnviaWebhookExpedicao("101", "D");
    ADD_FAILURE() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(),
              "Erro ao comunicar com o WebHooks \rRomaneio 101 está incompleto, verifique o número do lacre no "
              "Encerramento!");
  }
  // Both calls above ended in an exception, so this shows that the module and the connection are
  // released on the failing path too.
  EXPECT_EQ(Expedicao, nullptr);
  EXPECT_EQ(Conexao, nullptr);
  // Accepted: nothing raised. Without the resource: nothing sent.
  servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"ok"})"); });
  f->EnviaWebhookExpedicao("103", "I");
  // Renaming the row leaves no resource called "Expedicao", which counts as switched off: the call
  // returns without raising.
  Exec("UPDATE morvo_mat.integracao_recurso SET nome_recurso = 'Outro'");
  // The server keeps the requests of the whole test, here the refused and the accepted post of
  // 103, so the check compares counts instead of expecting an empty list.
  const size_t antes = servidor.Requests().size();
  f->EnviaWebhookExpedicao("103", "I");
  EXPECT_EQ(servidor.Requests().size(), antes);
}

}  // namespace
