// Closing and reopening a reception through the host: the real plug-in on
// the host's session, a window script playing the operator, and a webhook
// service on loopback HTTPS whose CA the test makes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/plugin_library.h"
#include "host/session_handover.h"
#include "platform/db/testing/database_test.h"
#include "platform/net/testing/https_server.h"

// This build's reception plug-in (tests/CMakeLists.txt).
extern const char* const BREVANDEL_SO;

namespace {

using net::testing::JsonReply;
using net::testing::ServerRequest;

// Sets up what the host reads from outside: a settings file, environment variables and a
// transcript path, all in a folder of its own. The HTTPS server is a member, so it is already
// there when SetUp writes its CA file into the settings.
class FechamentoPeloHost : public db::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = ::testing::TempDir() + "fechamento_host_" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
    const std::string settings = dir_ + "/settings.ini";
    // The unnamed stream closes at the end of the statement, so the file is complete before its
    // mode is changed.
    std::ofstream(settings) << "[database]\nROLE_PASSWORD=" << RolePassword()
                            << "\n[webhooks]\nCA_BUNDLE=" << servidor.CaFile() << "\n";
    // The file holds the role's password, so only its owner may read it.
    chmod(settings.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings.c_str(), 1);
    setenv("MORVO_UI_TRANSCRIPT", (dir_ + "/transcript.txt").c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so later tests would inherit these.
    // MORVO_UI_SCRIPT is on the list although the test body sets it.
    for (const char* v : {"MORVO_SETTINGS", "MORVO_UI_SCRIPT", "MORVO_UI_TRANSCRIPT"}) unsetenv(v);
    std::filesystem::remove_all(dir_);
    DatabaseTest::TearDown();
  }
  // A missing file gives an empty string, not an error.
  std::string Transcript() const {
    std::ifstream in(dir_ + "/transcript.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  net::testing::HttpsServer servidor;
  std::string dir_;
};

TEST_F(FechamentoPeloHost, JustifyingTheInconsistenciesClosesTheReceptionAndBothDocumentsGoOutByPost) {
  // Boxes C1 and C2 were received but C1 and C9 announced, which leaves two differences to
  // justify: C2 extra and C9 missing. Both received boxes hold product 1010, so the document must
  // add them up: 2 + 1 = 3 units and 10.5 + 9.25 = 19.75 in weight.
  Exec(R"(
    INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Morvo Ltda');
    INSERT INTO morvo.usuario_empresa VALUES ('MORVO_TESTE', 1);
    INSERT INTO morvo_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj, ativa)
      VALUES (1001, 1001, 'Boa Compra Ltda', '11.222.333/0001-44', 1);
    INSERT INTO morvo.config_morvo (id_config_morvo, tipo_documento_recepcao) VALUES (1, 'N');
    INSERT INTO morvo_ven.parametros (codigo_empresa) VALUES (1);
    INSERT INTO morvo_pcp.parametros (codigo_empresa) VALUES (1);
    INSERT INTO morvo_mat.almoxarifado VALUES (1, 'Câmara');
    INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (1, '1010', 'Costela');
    INSERT INTO morvo_rh.funcionario (id_funcionario, nome, username) VALUES (1, 'Teste', 'MORVO_TESTE');
    INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, data_recepcao,
        tipo_recepcao, forma_entrada, numero_nota_entrada, tipo_documento, codigo_almoxarifado, impresso, origem)
      VALUES (7, 1, 1001, '1', DATE '2024-03-01', 'E', 'L', 1507, 'N', 1, 0, 'M');
    INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto,
        numero_caixa, quantidade, peso) VALUES (71, 7, 1, 'C1', 2, 10.5), (72, 7, 1, 'C2', 1, 9.25);
    INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, serie,
        codigo_empresa_destino, sequencial_produto, numero_caixa) VALUES (81, 1507, '1', 1, 1, 'C1'),
        (82, 1507, '1', 1, 1, 'C9');)");
  Exec(
      "INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES (1, "
      "'QuorvineWebhooks', '" +
      servidor.Url("/webhooks") +
      "', 'morvo', 'segredo');"
      "INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
      "stored_procedure) VALUES (10, 1, 'RecebimentoProdutos', 'recebimento');");
  std::vector<std::string> no_envio;
  servidor.SetHandler([&](const ServerRequest&) {
    // Records, at the moment a request arrives, whether the reception still looks open from the
    // fixture's side.
    no_envio.push_back(Scalar("SELECT (data_encerramento IS NULL)::text FROM morvo_ven.recepcao_produto"));
    return JsonReply(200, R"({"status":"OK","message":"recebido"})");
  });
  // B_Encerra both closes and reopens, and the question it asks tells which. The inconsistency and
  // justification windows come up during the closing, so their blocks stand apart from the list's.
  std::ofstream(dir_ + "/run.ui") << R"(form F_Recepcao_Produto
  check cbEncerrados
  click B_Encerra
  message yes confirmation "Confirma encerramento ?"
  click B_Encerra
  message yes confirmation "Confirma desfazer encerramento ?"
  click B_Sair
end
form F_Recepcao_Produto_Inconsistencias
  click b_SelecionarTodos
  click SpeedButton4
  message ok information "Processamento concluído !"
  click B_Sair
end
form F_Recepcao_Produto_Justificar
  type Memo1 Conferido na doca
  click SpeedButton2
end
)";
  setenv("MORVO_UI_SCRIPT", (dir_ + "/run.ui").c_str(), 1);
  host::HostSession session(host::SessionOptions{ServerName(), kUser, Password(kUser), "1", "1"});
  {
    // The inner block destroys the library before the session whose handle it was given.
    host::PluginLibrary lib(BREVANDEL_SO);
    // The hand-over rows are written before DBSync, which takes the session's handle, and
    // committed before the window opens.
    session.WriteHandoverRows();
    lib.DBSync(session.handle());
    session.Commit();
    lib.OpenWindow("Ex_F_Recepcao_Produto", true);
    lib.LibExit();
  }
  const std::string transcript = Transcript();
  // Also guards the next check, which an empty transcript would pass.
  EXPECT_NE(transcript.find("show modal F_Recepcao_Produto_Inconsistencias"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("unused"), std::string::npos) << transcript;
  // Both documents leave before their change can be seen: the reception is still open at the first
  // post and still closed at the second.
  EXPECT_EQ(no_envio, (std::vector<std::string>{"true", "false"}));
  const std::vector<ServerRequest> pedidos = servidor.Requests();
  // Stops here on a wrong count, because the loop indexes both requests.
  ASSERT_EQ(pedidos.size(), 2u);
  const std::vector<std::string> operacoes = {"insert", "delete"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pedidos[i].method, "POST");
    // ordered_json keeps the keys as they came in the body, so the comparison below checks their
    // order too.
    const auto doc = nlohmann::ordered_json::parse(pedidos[i].body);
    std::vector<std::string> chaves;
    for (const auto& [k, v] : doc.items()) chaves.push_back(k);
    EXPECT_EQ(chaves, (std::vector<std::string>{"documento", "operacao", "id_integracao", "dados"}));
    EXPECT_EQ(doc["operacao"], operacoes[i]);
    // dump() would put quotes round a string, so this also proves that the id is sent as a number.
    EXPECT_EQ(doc["id_integracao"].dump(), "7");
    EXPECT_FALSE(doc["dados"].contains("id_recepcao"));
    EXPECT_EQ(doc["dados"]["itens"].dump(), R"([{"codigo_produto":"1010","quantidade":3,"peso":19.75}])");
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_mat.integracao_log WHERE chave = '7'"), "2");
  // One row for each of the two differences, C2 and C9, with the text typed in the justification
  // window.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.historico_recepcao_produto WHERE justificado = 1 AND "
                   "justificativa = 'Conferido na doca'"),
            "2");
  // Reopening clears the closing date and records its own. The boolean isn't cast to text here, so
  // it reads "t" and not "true".
  EXPECT_EQ(Scalar("SELECT data_encerramento IS NULL AND data_desfaz_encerramento IS NOT NULL "
                   "FROM morvo_ven.recepcao_produto"),
            "t");
}

}  // namespace
