// The detail window's station devices on real peers: a serial scale and a
// serial reader on pseudo-terminal pairs, the RFID antenna and an IP scale on
// loopback servers, the printer port kept in the current folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/io/ini_file.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/reception_test_support.h"

namespace {

using ui::Operator;

// Runs the detail window against stand-alone peers and checks which devices are connected, what
// the window shows and what it stores. SetUp gives each test a temporary current folder, a clean
// COM map with two pseudo-terminals and reception 5. A test then calls Estacao to write the
// station's rows and Abre to open the list and, from it, the detail window, in that order, because
// the window takes its devices from those rows as it opens. Checks on the open window go in the
// first callback, and checks on what closing leaves behind go in the second or after Abre.
class DispositivosDetalhe : public reception::testing::RecepcaoTest {
 protected:
  // The station name set in ClientName has to equal the 'BALANCA-01' that Estacao writes, since
  // that ties the window to its row.
  void SetUp() override {
    RecepcaoTest::SetUp();
    // A writable array is needed here because mkdtemp replaces the six X characters in place.
    char pasta[] = "/tmp/morvo-detalhe-XXXXXX";
    ASSERT_NE(mkdtemp(pasta), nullptr);
    pasta_ = pasta;
    anterior_ = std::filesystem::current_path();
    std::filesystem::current_path(pasta_);
    setenv("TMPDIR", pasta_.c_str(), 1);
    setenv("ClientName", "BALANCA-01", 1);
    io::PathMap map = io::CurrentPathMap();
    // COM1 to COM20 are taken out of the map so that no port of the host machine leaks in. The
    // test with COM7 relies on this to have a port that does not exist.
    for (int i = 1; i <= 20; ++i) map.RemoveDevice("COM" + std::to_string(i));
    io::SetPathMap(std::move(map));
    // The pairs register after the cleaned map is installed; installing it later would put back a
    // map without COM3 and COM4.
    balanca.MapAs("COM3");
    leitor.MapAs("COM4");
    Recepcao(5, "E", "L", "aberta");
  }
  // The process goes back to the earlier folder before the temporary one is deleted. The
  // error_code overload keeps a failed delete from throwing out of the teardown.
  void TearDown() override {
    driver->Finish();
    unsetenv("ClientName");
    unsetenv("TMPDIR");
    io::ResetPathMap();
    std::filesystem::current_path(anterior_);
    std::error_code e;
    std::filesystem::remove_all(pasta_, e);
    RecepcaoTest::TearDown();
  }

  // The station: its scale item `comunicacao` ("S" on COM3, "I" on the
  // loopback port), its serial reader on COM4 and, when `antena` is not 0,
  // the antenna on that port.
  void Estacao(const std::string& comunicacao, int porta_ip, int antena, const std::string& impressora = "NULL") {
    // Old rows go first because the inserts reuse fixed ids (1, 10 and 1), so a test can call this
    // several times. Items are deleted before the station they point to, and the antenna last.
    Exec(
        "DELETE FROM morvo_pcp.parametro_balanca_item; DELETE FROM morvo_pcp.parametro_balanca;"
        "DELETE FROM morvo_pcp.antena_rfid;");
    if (antena != 0)
      Exec(
          "INSERT INTO morvo_pcp.antena_rfid (id_antena_rfid, tipo_comunicacao, modelo_leitor, codigo_antena, "
          "tempo_leitura, delimitador_rfid, tamanho_tag, ip, porta) VALUES (1, 'T', 1, 3, 500, '#', 30, "
          "'127.0.0.1', " +
          std::to_string(antena) + ")");
    // `impressora` is spliced in as raw SQL, so a text value brings its own quotes: "'LPT2'"
    // stores LPT2, while the default "NULL" stores no port. The last two values, 2 and 3, are
    // character codes, which the first test reads back as the packet marks "\x02" and "\x03".
    Exec(
        "INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, balanca, porta, "
        "bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, porta_leitor, tipo_leitor, "
        "bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, "
        "utiliza_rfid, id_antena_rfid, porta_impressora_1, inicio_string, fim_string) VALUES (1, 'BALANCA-01', 1, "
        "'generica', 'COM3', 9600, 8, 1, 'Nenhum', 'Nenhum', 'COM4', 'S', 9600, 8, 1, 'Nenhum', 'Nenhum', " +
        std::string(antena != 0 ? "1, 1" : "0, NULL") + ", " + impressora +
        ", 2, 3);"
        "INSERT INTO morvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, "
        "descricao_balanca, padrao, porta, comunicacao, ip, ip_porta, detectar_porta_serial) VALUES "
        "(10, 1, 'Mesa', 1, 'COM3', '" +
        comunicacao + "', '127.0.0.1', " + std::to_string(porta_ip) + ", 0)");
  }

  // The "-" default tells a key that was not written from one stored empty.
  std::string PortaGuardada() {
    return io::IniFile(pasta_ + "/PORTIMPRESSORA.INI").ReadString("F_Recepcao_Produto_Detalhe", "PORTIMPRESSORA", "-");
  }

  // Opens reception 5 from a new list; `no_detalhe` runs in the detail
  // window, which it leaves; `fechado` sees the window after its close.
  void Abre(const std::function<void(Operator&, TF_Recepcao_Produto_Detalhe&)>& no_detalhe,
            const std::function<void(TF_Recepcao_Produto_Detalhe&)>& fechado = nullptr) {
    lista = ui::Create<TF_Recepcao_Produto>(&core::App());
    F_Recepcao_Produto = lista;
    // Both handlers are registered before ShowModal, which does not return until the list closes.
    driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
      op.Click("B_Altera");
      op.Click("B_Sair");
    });
    driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
      no_detalhe(op, *lista->detalhe());
      op.Click("B_Sair");
      // This runs while the list still exists, so the closed detail window can still be read
      // through it.
      if (fechado) fechado(*lista->detalhe());
    });
    lista->ShowModal();
    lista->Free();
    F_Recepcao_Produto = nullptr;
  }

  io::testing::PtyPair balanca;
  io::testing::PtyPair leitor;
  TF_Recepcao_Produto* lista = nullptr;

 private:
  std::string pasta_;
  std::filesystem::path anterior_;
};

TEST_F(DispositivosDetalhe, OpeningBringsUpScaleReaderAndAntennaAndClosingPutsThemAway) {
  io::testing::LoopbackServer antena(core::App().Loop());
  Estacao("S", 1, antena.Port());
  // Changing the entry mode below leaves the header modified, so closing asks to save; the answer
  // No discards the change.
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre(
      [&](Operator& op, TF_Recepcao_Produto_Detalhe& d) {
        EXPECT_TRUE(d.ComPortBalanca->Connected());
        EXPECT_TRUE(d.ComPortLeitor->Connected());
        EXPECT_EQ(d.ComDataPacket1->StopString(), "\r\n");
        EXPECT_EQ(d.ComDataPacketBalanca->StartString(), "\x02");
        EXPECT_EQ(d.ComDataPacketBalanca->StopString(), "\x03");
        EXPECT_EQ(d.lblBalancaSelecionada->Caption(), "Mesa");
        EXPECT_TRUE(d.terminal_utiliza_rfid);
        ASSERT_TRUE(antena.WaitForConnection());
        const std::string identificacao = "127.0.0.1:" + std::to_string(antena.Port());
        // Waiting for the full length, not just for some bytes, keeps the comparison right when
        // the text arrives in pieces.
        ASSERT_TRUE(antena.WaitForBytes(identificacao.size()));
        EXPECT_EQ(antena.Take(), identificacao);
        // On the scale the reader rests; entering the weight starts a weighing
        // on the open port.
        op.Select("rgFormaEntrada", 1);
        EXPECT_FALSE(d.ComPortLeitor->Connected());
        op.Focus("edPeso");
        EXPECT_EQ(d.LedProduto->Hint(), "Balança Ativada.");
        EXPECT_EQ(d.cbPortaImpressora->Text(), "TSPRN");
        // Entry 6 is COM2. Closing the window stores it, which is checked after Abre and again in
        // the first case of the loop.
        d.cbPortaImpressora->ItemIndex = 6;
      },
      [&](TF_Recepcao_Produto_Detalhe& d) {
        EXPECT_FALSE(d.ComPortBalanca->Connected());
        EXPECT_FALSE(d.ComPortLeitor->Connected());
      });
  EXPECT_TRUE(antena.WaitForClientClose());
  EXPECT_EQ(PortaGuardada(), "COM2");

  // The next opening reads the stored port; the station's own wins, and one
  // that is not in the list selects nothing.
  struct Caso {
    const char* estacao;
    int indice;
    const char* texto;
  };
  for (const Caso& c : {Caso{"NULL", 6, "COM2"}, Caso{"'LPT2'", 3, "LPT2"}, Caso{"'XPTO'", -1, ""}}) {
    SCOPED_TRACE(c.estacao);
    // With the antenna port 0 the station is written with utiliza_rfid 0 and no antenna, hence the
    // false flag expected below.
    Estacao("S", 1, 0, c.estacao);
    Abre([&](Operator&, TF_Recepcao_Produto_Detalhe& d) {
      EXPECT_EQ(d.cbPortaImpressora->ItemIndex(), c.indice);
      EXPECT_EQ(d.cbPortaImpressora->Text(), c.texto);
      EXPECT_FALSE(d.terminal_utiliza_rfid);
    });
  }
}

TEST_F(DispositivosDetalhe, AnIpScaleReconnectsWhenItsAddressChangesAndARefusalIsQuiet) {
  // Both servers live through the whole test, so their ports differ and the second opening sees a
  // changed address.
  io::testing::LoopbackServer primeira(core::App().Loop());
  io::testing::LoopbackServer segunda(core::App().Loop());
  Estacao("I", primeira.Port(), 0);
  // With the entry mode already stored, the test need not select it in the window, and no save
  // question is expected on closing.
  Exec("UPDATE morvo_ven.recepcao_produto SET forma_entrada = 'B'");
  Abre([&](Operator& op, TF_Recepcao_Produto_Detalhe& d) {
    ASSERT_TRUE(primeira.WaitForConnection());
    // The server can see the connection before the client side has handled it, so the loop runs
    // until the socket reports itself active, for at most 2000 ms.
    core::App().Loop().RunUntil([&] { return d.ssClientBalanca->Active(); }, 2000);
    EXPECT_FALSE(d.ComPortBalanca->Connected());
    op.Focus("edPeso");
    EXPECT_EQ(d.LedProduto->Hint(), "Balança Ativada.");
    EXPECT_EQ(primeira.Accepted(), 1);  // same host and port: the socket stays
  });
  Estacao("I", segunda.Port(), 0);
  const int64_t antes = clock.NowMs();
  Abre([&](Operator&, TF_Recepcao_Produto_Detalhe& d) {
    ASSERT_TRUE(segunda.WaitForConnection());
    EXPECT_EQ(d.ssClientBalanca->Port(), segunda.Port());
  });
  // The opening with the new port has to take at least 250 ms on the fixture's clock.
  EXPECT_GE(clock.NowMs() - antes, 250);

  // Nothing listens on this port, so the connection is refused. No message is expected in this
  // part; the failure shows just in the hint, read once the attempt has ended.
  Estacao("I", io::testing::LoopbackServer::UnusedPort(), 0);
  Abre([&](Operator& op, TF_Recepcao_Produto_Detalhe& d) {
    core::App().Loop().RunUntil([&] { return !d.ssClientBalanca->Connecting(); }, 2000);
    op.Focus("edPeso");
    EXPECT_EQ(d.LedProduto->Hint(), "Balança Desativada.");
  });
}

TEST_F(DispositivosDetalhe, AScalePortThatCannotBeOpenedIsNamed) {
  Estacao("S", 1, 0);
  Exec("UPDATE morvo_ven.recepcao_produto SET forma_entrada = 'B'");
  // The station names a port this machine does not have.
  Exec(
      "UPDATE morvo_pcp.parametro_balanca SET porta = 'COM7'; UPDATE morvo_pcp.parametro_balanca_item SET porta = "
      "'COM7'");
  driver->ExpectMessage(ui::MsgDlgType::Warning,
                        "Porta de Comunicação parametrizada \"COM7\" não existe ou está indisponível.");
  // The text is copied out before the error window closes and compared after Abre. If that window
  // never appears, the string stays empty and the check fails.
  std::string erro;
  driver->OnForm("F_Erro", [&](Operator& op) {
    erro = op.Find<ui::Memo>("Memo1").Text();
    op.CloseWindow();
  });
  Abre([&](Operator& op, TF_Recepcao_Produto_Detalhe& d) {
    EXPECT_FALSE(d.ComPortBalanca->Connected());
    op.Focus("edPeso");
    op.Focus("DBEdit10");
  });
  EXPECT_NE(erro.find("Não foi possível abrir a porta de comunicação: COM7"), std::string::npos) << erro;
}

}  // namespace
