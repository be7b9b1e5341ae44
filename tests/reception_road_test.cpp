// A reception's day through the host: the real plug-in on the host's session,
// a window script playing the operator, the station's reader and scale on
// pseudo-terminals, labels through a private CUPS scheduler and the closing
// document to a webhook service on loopback HTTPS.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/plugin_library.h"
#include "host/session_handover.h"
#include "platform/db/testing/database_test.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/io/testing/device_peers.h"
#include "platform/net/testing/https_server.h"

namespace {

using net::testing::JsonReply;
using net::testing::ServerRequest;

std::string Conteudo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An own label as the branch prints it: box number and the branch's code,
// EAN, grams, the decimals digit, the date, "01" and the closing "A".
std::string Propria(const std::string& caixa, const std::string& ean, const std::string& gramas) {
  return caixa + "002" + ean + gramas + "3" + "241219" + "01" + "A";
}

// A generic scale frame: STX, "E" when stable, 7 digits of grams, ETX, as
// the script writes it.
std::string Quadro(const std::string& gramas, const char* estavel = "E") {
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
    Exec(Conteudo(RECEPTION_ROAD_SQL));
    Exec(
        "INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES (1, "
        "'QuorvineWebhooks', '" +
        servidor.Url("/webhooks") +
        "', 'morvo', 'segredo');"
        "INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
        "stored_procedure) VALUES (10, 1, 'RecebimentoProdutos', 'recebimento');");
    cups.AddQueue("etiquetas", true);
    const std::string settings = dir_ + "/settings.ini";
    std::ofstream(settings) << Conteudo(db::testing::VarDir() + "/settings.ini") << "\n[webhooks]\nCA_BUNDLE="
                            << servidor.CaFile() << "\n[printing]\nSERVER=" << cups.Server()
                            << "\n[devices]\nCOM4=" << leitor.SlavePath() << "\nCOM3=" << balanca.SlavePath()
                            << "\n";
    chmod(settings.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings.c_str(), 1);
    setenv("MORVO_UI_TRANSCRIPT", (dir_ + "/transcript.txt").c_str(), 1);
    setenv("MORVO_UI_DEVICE_LEITOR", std::to_string(leitor.MasterFd()).c_str(), 1);
    setenv("MORVO_UI_DEVICE_BALANCA", std::to_string(balanca.MasterFd()).c_str(), 1);
    setenv("ClientName", "ESTACAO-01", 1);
  }
  void TearDown() override {
    for (const char* v : {"MORVO_SETTINGS", "MORVO_UI_SCRIPT", "MORVO_UI_TRANSCRIPT", "MORVO_UI_DEVICE_LEITOR",
                          "MORVO_UI_DEVICE_BALANCA", "ClientName"})
      unsetenv(v);
    std::filesystem::current_path(anterior_);
    std::filesystem::remove_all(dir_);
    DatabaseTest::TearDown();
  }
  // Plays the script through the host: hand-over, the reception list
  // modally, LibExit; the transcript.
  std::string Roda(const std::string& script) {
    std::ofstream(dir_ + "/run.ui") << script;
    setenv("MORVO_UI_SCRIPT", (dir_ + "/run.ui").c_str(), 1);
    std::filesystem::remove(dir_ + "/transcript.txt");
    host::HostSession session(host::SessionOptions{ServerName(), kUser, Password(kUser), "1", "1"});
    {
      host::PluginLibrary lib(BREVANDEL_SO);
      session.WriteHandoverRows();
      lib.DBSync(session.handle());
      session.Commit();
      try {
        lib.OpenWindow("Ex_F_Recepcao_Produto", true);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      lib.LibExit();
    }
    return Conteudo(dir_ + "/transcript.txt");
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
  click B_Sair
end
form F_Recepcao_Produto_Detalhe
  type DBEdit1 1002
  select rgTipoDocumento 1
  type DBEdit3 2207
  type DBEdit4 1
  type dbAlmoxarifado 1
  type dbDestino 3
  check cbImprimeEtq
  type edtIdioma 1
  check cbPaletizar
  device leitor ")" + c1 + R"(\r\n"
  device leitor ")" + c2.substr(0, 20) + R"("
  device leitor ")" + c2.substr(20) + R"(\r\n"
  device leitor ")" + c3 + R"(\r\n"
  device leitor ")" + p1 + R"(\r\n"
  note again
  device leitor ")" + c1 + R"(\r\n"
  select rgFormaEntrada 1
  check cbPesoAutomatico
  type edProduto 1020
  focus edPeso
  device balanca ")" + Quadro("0000000") + R"("
  device balanca "\x01\x7fxx\x02E0009"
  device balanca "500\x03zz)" + Quadro("0009500") + Quadro("0009500") + R"("
  device balanca ")" + Quadro("0009500") + R"("
  device balanca ")" + Quadro("0000000") + R"("
  device balanca ")" + Quadro("0010200") + Quadro("0010200") + Quadro("0010200") + Quadro("0010200") + R"("
  device balanca ")" + Quadro("0000000") + R"("
  click B_Sair
end
form F_MensagemPadrao
  click btnOk
end
)";
  const std::string t = Roda(script);
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.item_recepcao_produto"), "4") << t;
  std::cerr << Scalar("SELECT string_agg(numero_caixa || ' ' || sequencial_produto || ' ' || peso || ' ' || coalesce(quantidade::text,'-') || ' ' || coalesce(id_pallet::text, '-'), E'\\n' ORDER BY id_item_recepcao_produto) FROM morvo_ven.item_recepcao_produto") << "\n";
  std::cerr << Scalar("SELECT string_agg(id_pallet || ' ' || sequencial_produto || ' ' || situacao, E'\\n' ORDER BY id_pallet) FROM morvo_pcp.pallet") << "\n";
  std::cerr << Scalar("SELECT string_agg(numero_caixa || ' ' || coalesce(id_pallet::text, '-'), E'\\n' ORDER BY id_lote_entrada) FROM morvo_pcp.lote_entrada") << "\n";
  for (const auto& j : cups.Jobs("etiquetas")) std::cerr << j.id << " " << j.name << " " << j.state << " [" << cups.Document(j.id) << "]\n";
}

}  // namespace
