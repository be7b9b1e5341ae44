// A reception's day through the host: the real plug-in on the host's session,
// a window script playing the operator, the station's reader and scale on
// pseudo-terminals, labels through a private CUPS scheduler and the closing
// document to a webhook service on loopback HTTPS.
#include <gtest/gtest.h>
#include <fcntl.h>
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
#include "tests/host_road.h"
#include "platform/db/testing/database_test.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/io/testing/device_peers.h"
#include "platform/net/testing/https_server.h"

// Build paths (generated per program).
extern const char* const BREVANDEL_SO;
extern const char* const RECEPTION_ROAD_SQL;
extern const char* const MORVO_HOST;

namespace {

using net::testing::JsonReply;
using net::testing::ServerRequest;

using road::LeArquivo;

// An own label as the branch prints it: box number and the branch's code,
// EAN, grams, the decimals digit, the date, "01" and the closing "A".
std::string Propria(const std::string &caixa, const std::string &ean, const std::string &gramas) {
  return caixa + "002" + ean + gramas + "3" + "241219" + "01" + "A";
}

// The header of the transfer the scripts receive: the branch's invoice 2207,
// series 1, labels printed in language 1.
const std::string kCabecalho = R"(form F_Recepcao_Produto_Detalhe
  type DBEdit1 1002
  select rgTipoDocumento 1
  type DBEdit3 2207
  type DBEdit4 1
  type dbAlmoxarifado 1
  type dbDestino 3
  check cbImprimeEtq
  type edtIdioma 1
)";

// A generic scale frame: STX, "E" when stable, 7 digits of grams, ETX, as
// the script writes it.
std::string Quadro(const std::string &gramas, const char *estavel = "E") {
  return std::string("\\x02") + estavel + gramas + "\\x03";
}

class RecepcaoPeloHost : public db::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    dir_ = ::testing::TempDir() + "recepcao_road_" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
    anterior_ = std::filesystem::current_path();
    // The windows keep their files (the printer port) in the current folder.
    std::filesystem::current_path(dir_);
    Exec(LeArquivo(RECEPTION_ROAD_SQL));
    Exec(road::WebhookNaBase(servidor.Url("/webhooks"), 10, "RecebimentoProdutos", "recebimento"));
    cups.AddQueue("etiquetas", true);
    road::EstacaoNosPares(dir_, servidor.CaFile(), cups.Server(), leitor, balanca, "ESTACAO-01");
  }
  void TearDown() override {
    for (const char *v : {"MORVO_SETTINGS", "MORVO_UI_SCRIPT", "MORVO_UI_TRANSCRIPT", "MORVO_UI_DEVICE_LEITOR",
                          "MORVO_UI_DEVICE_BALANCA", "ClientName"})
      unsetenv(v);
    std::filesystem::current_path(anterior_);
    std::filesystem::remove_all(dir_);
    DatabaseTest::TearDown();
  }
  // Plays the script through the host: hand-over, the reception list
  // modally, LibExit; the transcript.
  std::string Roda(const std::string &script) {
    return road::RodaPeloHost(dir_, script, BREVANDEL_SO, "Ex_F_Recepcao_Produto",
                              host::SessionOptions{ServerName(), kUser, Password(kUser), "1", "1"});
  }

  net::testing::HttpsServer servidor;
  io::testing::CupsScheduler cups;
  io::testing::PtyPair leitor, balanca;
  std::string dir_;
  std::filesystem::path anterior_;
};

TEST_F(RecepcaoPeloHost, ATransferIsReadWeighedPalletizedAndClosed) {
  const std::string c1 = Propria("00000301", "7891000001234", "0012345");
  const std::string c2 = Propria("00000302", "7891000001234", "0011870");
  const std::string c3 = Propria("00000303", "7891000001234", "0012010");
  const std::string p1 = Propria("00000304", "7891000002347", "0008450");
  const std::string script = R"(form F_Recepcao_Produto
  click B_Novo
  click B_Encerra
  message yes confirmation "Confirma encerramento ?"
  click B_Sair
end
form F_Recepcao_Produto_Inconsistencias
  click b_SelecionarTodos
  click SpeedButton4
  message ok information "Processamento concluído !"
  click B_Sair
end
form F_Recepcao_Produto_Justificar
  type Memo1 Caixas pesadas na doca
  click SpeedButton2
end
)" + kCabecalho + R"(  check cbPaletizar
  device leitor ")" + c1 + R"(\r\n"
  device leitor ")" + c2.substr(0, 20) +
                             R"("
  device leitor ")" + c2.substr(20) +
                             R"(\r\n"
  device leitor ")" + c3 + R"(\r\n"
  device leitor ")" + p1 + R"(\r\n"
  note again
  device leitor ")" + c1 + R"(\r\n"
  select rgFormaEntrada 1
  check cbPesoAutomatico
  type edProduto 1020
  focus edPeso
  device balanca ")" + Quadro("0000000") +
                             R"("
  device balanca "\x01\x7fxx\x02E0009"
  device balanca "500\x03zz)" +
                             Quadro("0009500") + Quadro("0009500") + R"("
  device balanca ")" + Quadro("0009500") +
                             R"("
  device balanca ")" + Quadro("0000000") +
                             R"("
  device balanca ")" + Quadro("0010200") +
                             Quadro("0010200") + Quadro("0010200") + Quadro("0010200") + R"("
  device balanca ")" + Quadro("0000000") +
                             R"("
  click B_Sair
end
form F_MensagemPadrao
  wait-until lblMsg Caption "Atenção!\rEsta etiqueta ja foi recepcionada!" 1000
  click btnOk
end
)";
  servidor.SetHandler([](const ServerRequest &) { return JsonReply(200, R"({"status":"OK","message":"recebido"})"); });
  const std::string t = Roda(script);
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  // The same label read again: one operator message, nothing written.
  EXPECT_NE(t.find("-- again\n    -- device leitor"), std::string::npos) << t;
  EXPECT_NE(t.find("show modal F_MensagemPadrao"), std::string::npos) << t;
  // Items and box rows with their pallets: the first product's pallet
  // closed at its third box, the second's filled by the two weighed boxes
  // (frame weight less the packing tare, new numbers with the company code).
  EXPECT_EQ(Scalar("SELECT string_agg(i.numero_caixa || ' ' || i.sequencial_produto "
                   "|| ' ' || i.peso || ' ' || "
                   "i.quantidade || ' ' || i.id_pallet || ' ' || l.id_pallet, ', ' "
                   "ORDER BY "
                   "i.id_item_recepcao_produto) FROM morvo_ven.item_recepcao_produto "
                   "i JOIN morvo_pcp.lote_entrada "
                   "l USING (numero_caixa)"),
            "00000301002 1 12.345 1.000 1 1, 00000302002 1 11.870 1.000 1 1, "
            "00000303002 1 12.010 1.000 1 1, "
            "00000304002 2 8.450 2.000 2 2, 00004101001 2 9.000 1.000 2 2, "
            "00004102001 2 9.700 1.000 2 2");
  EXPECT_EQ(Scalar("SELECT string_agg(id_pallet || ' ' || sequencial_produto "
                   "|| ' ' || situacao, ', ' ORDER BY "
                   "id_pallet) FROM morvo_pcp.pallet"),
            "1 1 C, 2 2 C");
  // The announced boxes are taken by their items; the two weighed ones are
  // extra and justified.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.consistencia_item_recepcao "
                   "WHERE id_item_recepcao_produto IS "
                   "NULL"),
            "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.historico_recepcao_produto "
                   "WHERE justificado = 1 AND "
                   "justificativa = 'Caixas pesadas na doca'"),
            "2");
  // Labels in the spool: each box's and each pallet's, as printed.
  std::vector<std::string> etiquetas;
  for (const auto &j : cups.Jobs("etiquetas")) {
    EXPECT_EQ(j.state, 9) << j.id;
    const std::string zpl = cups.Document(j.id);
    EXPECT_EQ(zpl.rfind("^XA", 0), 0u) << zpl;
    const size_t at = zpl.find("^FD") + 3;
    etiquetas.push_back(zpl.substr(at, zpl.find("^FS") - at));
  }
  // Box labels print from the label jobs in their order, pallet labels in
  // the recording call: the two streams interleave as the jobs go.
  std::vector<std::string> caixas, pallets;
  for (const std::string& e : etiquetas) (e.rfind("CAIXA", 0) == 0 ? caixas : pallets).push_back(e);
  EXPECT_EQ(caixas, (std::vector<std::string>{"CAIXA 00000301002", "CAIXA 00000302002", "CAIXA 00000303002",
                                              "CAIXA 00000304002", "CAIXA 00004101001", "CAIXA 00004102001"}));
  EXPECT_EQ(pallets, (std::vector<std::string>{"PALLET 1", "PALLET 2"}));
  EXPECT_EQ(etiquetas.size(), 8u);
  // Closed, with its document delivered once.
  EXPECT_EQ(Scalar("SELECT (data_encerramento IS NOT NULL) || ' ' || "
                   "usuario_encerramento || ' ' || tipo_recepcao "
                   "|| ' ' || tipo_documento || ' ' || forma_entrada FROM "
                   "morvo_ven.recepcao_produto"),
            "true MORVO_TESTE E N B");
  const std::vector<ServerRequest> pedidos = servidor.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].method, "POST");
  const auto doc = nlohmann::ordered_json::parse(pedidos[0].body);
  EXPECT_EQ(doc["operacao"], "insert");
  EXPECT_EQ(
      doc["dados"]["itens"].dump(),
      R"([{"codigo_produto":"1010","quantidade":3,"peso":36.225},{"codigo_produto":"1020","quantidade":4,"peso":27.15}])");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_mat.integracao_log"), "1");
}

// The host program at the station: a script step that fails inside the
// message window the label job opens (on its thread, through the user
// interface's queue) ends the run with its text and a failing status.
TEST_F(RecepcaoPeloHost, AScriptStepFailingInTheLabelJobsWindowFailsTheHost) {
  const std::string c1 = Propria("00000301", "7891000001234", "0012345");
  const std::string script = R"(form F_Recepcao_Produto
  click B_Novo
  click B_Sair
end
)" + kCabecalho + R"(  device leitor ")" + c1 + R"(\r\n"
  click B_Sair
end
form F_MensagemPadrao
  wait-until lblMsg Caption "Outra mensagem" 200
  click btnOk
end
)";
  // The box's label job cannot print: it tells the operator from its thread.
  cups.RejectJobs("etiquetas");
  std::ofstream(dir_ + "/run.ui") << script;
  setenv("MORVO_UI_SCRIPT", (dir_ + "/run.ui").c_str(), 1);
  // The device ends the script writes to go to the host's process.
  for (int fd : {leitor.MasterFd(), balanca.MasterFd()}) fcntl(fd, F_SETFD, 0);
  setenv("MORVO_HOST_PASSWORD", Password(kUser).c_str(), 1);
  int status = -1;
  const std::string out = road::Shell(std::string(MORVO_HOST) + " --plugin " + BREVANDEL_SO + " --service " +
                                          ServerName() + " --user " + kUser + " </dev/null",
                                      &status);
  unsetenv("MORVO_HOST_PASSWORD");
  EXPECT_EQ(status, 1) << out;
  // Whether the job's window opens while the detail window is still open or
  // while the library waits for its jobs at the exit.
  EXPECT_NE(out.find("waited 200 ms for lblMsg.Caption = \"Outra mensagem\"; it reads \"Problemas ao abrir "
                     "conexão com a porta TSPRN da impressora !\"\ntranscript so far:"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("done"), std::string::npos) << out;
}

// The invoice's four announced boxes already recorded, the reception closed
// while the webhook service fails: the operator sees the service's answer,
// the header stays open, and closing again once it answers closes it.
TEST_F(RecepcaoPeloHost, AWebhookFailureKeepsTheReceptionOpenUntilARetryCloses) {
  Exec(
      "INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, "
      "data_recepcao, tipo_recepcao, forma_entrada, numero_nota_entrada, tipo_documento, codigo_almoxarifado, "
      "impresso, origem) VALUES (7, 1, 1002, '1', CURRENT_DATE, 'E', 'L', 2207, 'N', 1, 0, 'M');"
      "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
      "sequencial_produto, numero_caixa, quantidade, peso) VALUES (71, 7, 1, '00000301002', 1, 12.345), "
      "(72, 7, 1, '00000302002', 1, 11.870), (73, 7, 1, '00000303002', 1, 12.010), "
      "(74, 7, 2, '00000304002', 2, 8.450);"
      "UPDATE morvo_ven.consistencia_item_recepcao SET id_item_recepcao_produto = "
      "id_consistencia_item_recepcao - 20");
  const std::string fecha = R"(form F_Recepcao_Produto
  click B_Encerra
  message yes confirmation "Confirma encerramento ?"
)";
  servidor.SetHandler(
      [](const ServerRequest &) { return net::testing::ServerReply{500, "", {}, "Serviço indisponível"}; });
  std::string t = Roda(fecha + R"(  message ok error "Erro ao comunicar com o WebHooks \rServiço indisponível"
  click B_Sair
end
)");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(Scalar("SELECT (data_encerramento IS NULL) || ' ' || (usuario_encerramento IS NULL) FROM "
                   "morvo_ven.recepcao_produto"),
            "true true");
  EXPECT_EQ(servidor.Requests().size(), 1u);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_mat.integracao_log WHERE chave = '7'"), "1");

  servidor.SetHandler([](const ServerRequest &) { return JsonReply(200, R"({"status":"OK","message":"recebido"})"); });
  t = Roda(fecha + R"(  click B_Sair
end
)");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(Scalar("SELECT (data_encerramento IS NOT NULL) || ' ' || usuario_encerramento FROM "
                   "morvo_ven.recepcao_produto"),
            "true MORVO_TESTE");
  const std::vector<ServerRequest> pedidos = servidor.Requests();
  ASSERT_EQ(pedidos.size(), 2u);
  for (const ServerRequest &p : pedidos) {
    const auto doc = nlohmann::ordered_json::parse(p.body);
    EXPECT_EQ(doc["operacao"], "insert");
    EXPECT_EQ(
        doc["dados"]["itens"].dump(),
        R"([{"codigo_produto":"1010","quantidade":3,"peso":36.225},{"codigo_produto":"1020","quantidade":2,"peso":8.45}])");
  }
  EXPECT_EQ(Scalar("SELECT string_agg(situacao, ', ' ORDER BY id_integracao_log) FROM morvo_mat.integracao_log "
                   "WHERE chave = '7'"),
            "Integração Pendente (Servidor), Integração Concluida");
}

}  // namespace
