// A load list's shipping through the host: the real shipping plug-in on the
// host's session, a window script playing the operator, the station's reader
// on a pseudo-terminal whose peer waits for each booking before the next
// label, its scale on a pseudo-terminal (or a loopback listener), labels
// through a private CUPS scheduler and the closing document to a webhook
// service on loopback HTTPS.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/plugin_library.h"
#include "host/session_handover.h"
#include "tests/host_road.h"
#include "platform/db/testing/database_test.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/io/testing/device_peers.h"
#include "platform/net/testing/https_server.h"
#include "shipping/testing/carcaca.h"

// Build paths (generated per program).
extern const char* const BREVANDEL_2_SO;
extern const char* const SHIPPING_ROAD_SQL;
extern const char* const SHIPPING_ROAD_TRANSCRIPT;

namespace {

using net::testing::JsonReply;
using net::testing::ServerRequest;

using road::LeArquivo;

// A 40-character box label of the plant's layout: box number (11), factory,
// product, weight, decimals, production date, EAN.
std::string Rotulo(const std::string& caixa) { return caixa + "001" + "000101" + "020500" + "3" + "240131" + "4567895"; }

// The transcript with each typed password's stars cut to four.
std::string Mascarado(const std::string& t) {
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '*' && i > 0 && t[i - 1] == '"') {
      size_t fim = t.find_first_not_of('*', i);
      out += "****";
      i = (fim == std::string::npos ? t.size() : fim) - 1;
      continue;
    }
    out += t[i];
  }
  return out;
}

// Whether someone holds the device: the station's serial ports lock it.
bool Preso(const std::string& device) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool preso = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return preso;
}

// Waits (bounded) for a condition another process or thread makes true: the
// peer's thread polls the test's own session and the line, it sets no pace.
bool Espera(const std::function<bool()>& pronto, const std::atomic<bool>& fim, int ms = 20000) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!pronto()) {
    if (fim) return false;
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class ExpedicaoPeloHost : public db::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    dir_ = ::testing::TempDir() + "expedicao_road_" + std::to_string(getpid());
    std::filesystem::create_directories(dir_);
    anterior_ = std::filesystem::current_path();
    // The windows keep their files (the printer port) in the current folder.
    std::filesystem::current_path(dir_);
    const char* fonte = std::getenv("MORVO_SOURCE_DIR");
    ASSERT_NE(fonte, nullptr);
    Exec(LeArquivo(std::string(fonte) + "/shipping/testing/planta.sql"));
    Exec(shipping::testing::kAnimalNaPlanta);
    Exec(LeArquivo(SHIPPING_ROAD_SQL));
    Exec(road::WebhookNaBase(servidor.Url("/webhooks"), 11, "Expedicao", "expedicao"));
    cups.AddQueue("etiquetas", true);
    road::EstacaoNosPares(dir_, servidor.CaFile(), cups.Server(), leitor, balanca, "ESTACAO-TESTE");
    servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, R"({"status":"OK","message":"recebido"})"); });
  }
  void TearDown() override {
    FimDoPeer();
    for (int fd : {escuta_, conexao_, lado_aviso_})
      if (fd >= 0) close(fd);
    for (const char* v : {"MORVO_UI_DEVICE_PEER", "MORVO_SETTINGS", "MORVO_UI_SCRIPT", "MORVO_UI_TRANSCRIPT", "MORVO_UI_DEVICE_LEITOR",
                          "MORVO_UI_DEVICE_BALANCA", "MORVO_UI_DEVICE_AVISO", "MORVO_UI_DEVICE_QUEDA", "ClientName"})
      unsetenv(v);
    std::filesystem::current_path(anterior_);
    std::filesystem::remove_all(dir_);
    DatabaseTest::TearDown();
  }

  // Plays the script through the host: hand-over, the load-list window
  // modally, LibExit; the transcript.
  std::string Roda(const std::string& script) {
    std::string transcricao = road::RodaPeloHost(dir_, script, BREVANDEL_2_SO, "Ex_F_ExpedicaoNovo",
                                                 host::SessionOptions{ServerName(), kUser, Password(kUser), "1", "1"});
    FimDoPeer();
    return transcricao;
  }

  // The reader's peer, on a thread of its own while the host plays. The
  // station clears its reader's line once a booking is done, so the script
  // says when it has seen the booking (a byte on the peer's pipe); the peer
  // then sends the next label only once that booking is visible from the
  // test's own session too. `rasgado` is sent a byte at a time, each taken
  // by the station before the next, with noise before it.
  void LeitorEnvia(std::vector<std::string> rotulos, size_t rasgado) {
    ASSERT_EQ(pipe(sinal_), 0);
    setenv("MORVO_UI_DEVICE_PEER", std::to_string(sinal_[1]).c_str(), 1);
    // Connected here: libpq reads the environment, which the test's own
    // thread goes on changing while the peer runs.
    peer_ = std::thread([this, rotulos = std::move(rotulos), rasgado, sessao = Connect()] {
      auto lotes = [&] {
        return static_cast<int>(sessao->Execute("SELECT count(*) FROM MORVO_VEN.ITEM_PEDIDO_LOTE WHERE "
                                                "SEQUENCIAL_ITEM_PEDIDO = 90011")
                                    .rows.at(0).at(0)
                                    .AsInteger());
      };
      const int fd = leitor.MasterFd();
      const int escravo = open(leitor.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      auto envia = [&](const std::string& bytes) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        (void)n;
        Espera([&] {
          int pendente = 0;
          return ioctl(escravo, FIONREAD, &pendente) != 0 || pendente == 0;
        }, fim_);
      };
      for (size_t i = 0; i < rotulos.size(); ++i) {
        char vez = 0;
        if (read(sinal_[0], &vez, 1) != 1) break;  // the script's turn is over, or the run
        if (i == 0) leitor_aberto_ = Preso(leitor.SlavePath());
        const int antes = static_cast<int>(i) + 1;
        if (!Espera([&] { return lotes() >= antes; }, fim_)) {
          falha_peer_ = "box " + std::to_string(antes) + " is not booked";
          break;
        }
        if (i == rasgado) {
          for (char c : std::string("\0 \0", 3) + rotulos[i] + std::string("\0\0\r\n", 4)) envia(std::string(1, c));
        } else {
          envia(rotulos[i] + "\r\n");
        }
      }
      close(escravo);
    });
  }
  // The station's network scale: a listener on loopback is the scale. The
  // script's `device balanca` writes to a descriptor that the scale's thread
  // turns into the accepted connection (dup2), so the frames go down the
  // station's own socket; `device aviso` returns once that is done. On the
  // script's word (`device queda`) the scale shuts the connection and tells
  // it again through `device aviso`.
  void BalancaDeRede() {
    escuta_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(escuta_, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ASSERT_EQ(bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(escuta_, 1), 0);
    ASSERT_EQ(getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n), 0);
    // The generic frame over the network: the start character is cut off, so
    // the positions count from the character after it, and the frame is as
    // long as the buffer says (the stop character is left behind).
    Exec("UPDATE morvo_pcp.parametro_balanca_item SET padrao = 0 WHERE id_parametro_balanca_item = 1;"
         "UPDATE morvo_pcp.parametro_balanca_item SET padrao = 1, comunicacao = 'I', ip = '127.0.0.1', ip_porta = " +
         std::to_string(ntohs(a.sin_port)) +
         ", detectar_porta_serial = 0, inicio_string = 2, fim_string = 3, caracter_estab = 'E', "
         "utiliza_estabilizacao_balanca = 1, posicoes_estab = 1, posicoes_peso = 2, tamanho_string = 7, "
         "numero_decimais = 3, quantidade_verificacao_peso = 3, tamanho_buffer = 8 WHERE id_parametro_balanca_item = 2");
    conexao_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(conexao_, 0);
    lado_aviso_ = open(aviso_.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(lado_aviso_, 0);
    ASSERT_EQ(pipe(queda_), 0);
    setenv("MORVO_UI_DEVICE_BALANCA", std::to_string(conexao_).c_str(), 1);
    setenv("MORVO_UI_DEVICE_AVISO", std::to_string(aviso_.MasterFd()).c_str(), 1);
    setenv("MORVO_UI_DEVICE_QUEDA", std::to_string(queda_[1]).c_str(), 1);
    tcp_ = true;
    apos_abrir_ = "  device aviso \"x\"\n";
    balanca_peer_ = std::thread([this] {
      pollfd p{escuta_, POLLIN, 0};
      char vez = 0;
      if (poll(&p, 1, 20000) == 1) {
        const int c = accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          dup2(c, conexao_);
          close(c);
          conectou_ = true;
        }
      }
      pollfd q{lado_aviso_, POLLIN, 0};
      if (poll(&q, 1, 20000) == 1) (void)read(lado_aviso_, &vez, 1);
      if (read(queda_[0], &vez, 1) != 1) return;  // the run is over
      shutdown(conexao_, SHUT_RDWR);
      if (poll(&q, 1, 20000) == 1) (void)read(lado_aviso_, &vez, 1);
    });
  }

  // What the test's own session sees at given points of the run: each byte
  // the script sends with `device retrato` has `sql` read before the byte
  // is taken, so the script goes on only once the picture is in `retratos_`.
  void Retrata(const std::string& sql) {
    setenv("MORVO_UI_DEVICE_RETRATO", std::to_string(retrato_.MasterFd()).c_str(), 1);
    retratista_ = std::thread([this, sql, sessao = Connect()] {
      const int lado = open(retrato_.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      for (;;) {
        pollfd p{lado, POLLIN, 0};
        if (!Espera([&] { return poll(&p, 1, 0) == 1; }, fim_)) break;
        retratos_.push_back(sessao->Execute(sql).rows.at(0).at(0).AsString());
        char c = 0;
        (void)read(lado, &c, 1);
      }
      close(lado);
    });
  }
  void FimDoPeer() {
    fim_ = true;
    if (retratista_.joinable()) retratista_.join();
    unsetenv("MORVO_UI_DEVICE_RETRATO");
    if (queda_[1] >= 0) close(queda_[1]);
    queda_[1] = -1;
    if (balanca_peer_.joinable()) balanca_peer_.join();
    if (queda_[0] >= 0) close(queda_[0]);
    queda_[0] = -1;
    if (sinal_[1] >= 0) close(sinal_[1]);
    sinal_[1] = -1;
    if (peer_.joinable()) peer_.join();
    if (sinal_[0] >= 0) close(sinal_[0]);
    sinal_[0] = -1;
  }

  // The scale part of the road, lines of the station's block: order B in
  // scale mode (`apos_abrir` once it is on), product 103 in lot 55, one
  // piece, labels printed at once.
  static std::string AbreBalanca(const std::string& apos_abrir = "") {
    return R"(  pick-row DBGrid2 1
  click rbEmbarqueBalanca
  wait-until rbEmbarqueBalanca Checked true 0
)" + apos_abrir + R"(  type NumEdit3 103
  key Enter
  type NumEdit1 55
  key Enter
  type NumEdit4 1
  key Enter
  check cbImprimeEtqAut
)";
  }
  // An empty platform, then four stable frames of `gramas` (seven digits),
  // each taken by the station before the next, as a scale streams them: the
  // station cuts one frame from each text a network scale sends.
  static std::string Pesagem(const std::string& gramas) {
    std::string s = "  device balanca \"\\x02E0000000\\x03\"\n";
    for (int i = 0; i < 4; ++i) s += "  device balanca \"\\x02E" + gramas + "\\x03\"\n";
    return s;
  }
  // Then the plain box of 85.4 kg, and the carcass side's code read on the
  // reader (the read-label switch unticked, as the side may hang) with its
  // second weighing of 93 kg.
  static std::string PesagensDoPedidoB(const std::string& apos_abrir = "") {
    return AbreBalanca(apos_abrir) + "  wait-until CheckBox_LerEtiqueta Checked false 0\n" + Pesagem("0085400") +
           "  wait-until DBText6 Caption 84,200\n"
           "  device leitor \"R0000012345678A1\\r\\n\"\n"
           "  wait-until Edit_Carcaca Text R0000012345678A1\n" +
           Pesagem("0093000") + "  wait-until DBText6 Caption 176,000\n";
  }
  // Each weighing of order B's item reaches its lower bound (the product's
  // gross weight is the item's whole quantity): the operator goes on.
  static std::string Continua(int vezes) {
    std::string s;
    for (int i = 0; i < vezes; ++i)
      s += "form F_MensagemExpedicaoNovo\n  wait-until lblMsgEncerrar Caption \"O peso desse produto atingiu o limite "
           "mínimo ! \" 0\n  click btnContinuar\nend\n";
    return s;
  }

  // A weighed box's production day as its label prints it: before the
  // plant's day start, the day before the calendar's.
  std::string DiaProducao() {
    return Scalar(
        "SELECT to_char(current_date - CASE WHEN to_char(localtimestamp, 'HH24:MI') < hora_inicio_dia THEN 1 ELSE 0 "
        "END, 'YYMMDD') FROM morvo_pcp.parametros WHERE codigo_empresa = 1");
  }

  // What the scale part leaves: the carcass's quartering row, each weighed
  // box's own, the new lots, order B's bookings and one raw label job a box.
  void VerificaPesagensDoPedidoB() {
    // The carcass's quartering row: the animal and its slaughter weighing,
    // linked to the quartered piece's lot, weighed again here.
    EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', q.origem, q.id_registro_abate, q.id_carcaca_pesagem, "
                     "q.sequencial_produto, e.numero_caixa, e.peso, e.quarteio), ' ') FROM morvo_pcp.quarteio q "
                     "JOIN morvo_pcp.lote_entrada e ON e.id_lote_entrada = q.id_lote_entrada "
                     "WHERE q.id_registro_abate = 12345678"),
              "E:12345678:5001:103:R0000012345678A1:91.800:1");
    // Each weighed box has a quartering row of its own, with no animal (the
    // read-label switch is off); nothing else is quartered.
    EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', q.origem, coalesce(q.id_registro_abate::text, '-'), "
                     "e.numero_caixa), ' ' ORDER BY q.id_quarteio) FROM morvo_pcp.quarteio q "
                     "JOIN morvo_pcp.lote_entrada e ON e.id_lote_entrada = q.id_lote_entrada"),
              "E:-:00000001 E:12345678:R0000012345678A1 E:-:00000002");
    // The new lots: box number (the eight-digit mask), weight, quantity,
    // label origin, released, shipped, quartered.
    EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', numero_caixa, peso, quantidade, coalesce(origem_etiqueta, '-'), "
                     "liberado, expedido, quarteio), ' ' ORDER BY id_lote_entrada) FROM morvo_pcp.lote_entrada "
                     "WHERE id_lote_entrada > 100000"),
              "00000001:84.200:1:-:0:1:1 R0000012345678A1:91.800:1:-:1:0:1 00000002:91.800:1:-:0:1:1");
    // The bookings of order B: each weighed box, with its terminal.
    EXPECT_EQ(Caixa(), "00000001 84.200 90021 84.200 ESTACAO-TESTE, 00000002 91.800 90021 91.800 ESTACAO-TESTE");
    // One raw job a box, in order: the station's barcode (box, factory,
    // product, net grams, decimals, the production date and "00") between
    // the layout's ^XA and ^XZ. The quartered piece keeps the side's
    // production date.
    auto dia = [this](int dias) {
      return Scalar("SELECT to_char(current_date - " + std::to_string(dias) + ", 'YYMMDD')");
    };
    std::string documentos;
    for (const auto& job : cups.Jobs("etiquetas"))
      documentos += std::to_string(job.state) + " " + cups.Document(job.id);
    EXPECT_EQ(documentos, "9 ^XA000000010010001030084200" "3" + DiaProducao() + "00^XZ\r\n" +
                              "9 ^XA000000020010001030091800" "3" + dia(2) + "00^XZ\r\n");
  }
  // The box the weighings made: number, net weight, its booking's item and
  // terminal.
  std::string Caixa() {
    return Scalar(
        "SELECT string_agg(e.numero_caixa || ' ' || e.peso || ' ' || l.sequencial_item_pedido || ' ' || l.peso || ' ' "
        "|| l.nome_terminal, ', ' ORDER BY e.numero_caixa) FROM morvo_pcp.lote_entrada e "
        "JOIN morvo_ven.item_pedido_lote l ON l.numero_caixa = e.numero_caixa WHERE e.id_lote_entrada > 100000");
  }

  // Watches, while the host plays, whether the station opens its serial
  // scale (it locks the line).
  std::thread ObservaBalanca() {
    return std::thread([this] {
      if (tcp_) return;  // a network scale holds no line
      Espera([this] { return Preso(balanca.SlavePath()); }, fim_, 20000);
      balanca_aberta_ = Preso(balanca.SlavePath());
    });
  }

  net::testing::HttpsServer servidor;
  io::testing::CupsScheduler cups;
  io::testing::PtyPair leitor, balanca;
  std::string dir_;
  std::filesystem::path anterior_;
  std::thread peer_, retratista_;
  io::testing::PtyPair retrato_;
  std::vector<std::string> retratos_;  // read once the run is over
  std::atomic<bool> fim_{false};  // the run is over: the peer stops waiting
  int sinal_[2] = {-1, -1};       // the script's turns to the peer
  std::string falha_peer_;
  std::atomic<bool> leitor_aberto_{false};
  std::atomic<bool> balanca_aberta_{false};
  bool tcp_ = false;        // the scale is a TCP one: no line to watch
  std::string apos_abrir_;  // script lines once scale mode is on
  // The network scale.
  io::testing::PtyPair aviso_;
  std::thread balanca_peer_;
  int escuta_ = -1, conexao_ = -1, lado_aviso_ = -1;
  int queda_[2] = {-1, -1};  // the script's word to drop the connection
  std::atomic<bool> conectou_{false};
};

// The whole road, once with the station's serial scale and once with its
// network scale.
class EstradaDaExpedicao : public ExpedicaoPeloHost, public ::testing::WithParamInterface<const char*> {
 protected:
  bool Rede() const { return std::string(GetParam()) == "Rede"; }
};

TEST_P(EstradaDaExpedicao, ALoadListIsReadBookedClosedAndItsClosingReversed) {
  if (Rede()) BalancaDeRede();
  const std::string senha = Password(kUser), supervisor = Password(kUser2);
  auto verifica = [](const std::string& senha) {
    return "form F_Verifica_Senha\n  type Usuario MORVO_TESTE2\n  type Senha " + senha + "\n  click B_OK\nend\n";
  };
  const std::string aprova = "form F_Login_Aprovacao\n  type Senha " + senha + "\n  key Enter\nend\n";

  // The shipping: three boxes read for order A (the second torn, each sent
  // by the peer once the one before is booked), then in scale mode a plain
  // box of order B and the carcass side weighed again, both items closed by
  // the supervisor, the station left, the closing with its header.
  LeitorEnvia({Rotulo("00000000022"), Rotulo("00000000023")}, 0);
  std::thread observa = ObservaBalanca();
  Retrata("SELECT string_agg(sequencial_item_pedido || ' ' || expedido, ', ' ORDER BY 1) FROM morvo_ven.item_pedido "
          "WHERE sequencial_pedido IN (9001, 9002)");
  std::string t = Roda(R"(form F_ExpedicaoNovo
  wait-until DBGrid1 RecordCount 1 0
  click b_contar
  check cbConcluido
  wait-until B_EncerrarRomaneio Caption "Desfazer Encerramento" 0
  pick-row DBGrid1 0
  click B_EncerrarRomaneio
  message ok confirmation "Confirma a ação Desfazer Encerramento do(s) Romaneio(s) selecionado(s)?"
  wait-until B_EncerrarRomaneio Caption "Encerrar &Romaneio" 0
  wait-until b_fechamento Enabled false 0
  device retrato "1"
  pick-row DBGrid1 0
  click B_EncerrarRomaneio
  message ok confirmation "Confirma Encerramento do(s) Romaneio(s) selecionado(s)?"
  wait-until B_EncerrarRomaneio Caption "Desfazer Encerramento" 0
  wait-until b_fechamento Enabled true 0
  click b_fechamento
  wait-until DBGrid1 RecordCount 0 0
  close
end
form F_ExpedicaoNovoDetalhe
  wait-until rbEmbarqueLeitor Checked true 0
  device leitor ")" + Rotulo("00000000021") + R"(\r\n"
  wait-until DBText6 Caption 20,500
  device peer "1"
  wait-until DBText6 Caption 40,300
  device peer "2"
  wait-until DBText6 Caption 61,400
)" + PesagensDoPedidoB(apos_abrir_) + R"(  click rbEmbarqueLeitor
  wait-until rbEmbarqueLeitor Checked true 0
  pick-row DBGrid2 0
  click B_Encerra
  pick-row DBGrid2 1
  click B_Encerra
  click B_Sair
end
)" + Continua(2) + verifica(supervisor) + verifica(supervisor) + aprova + R"(form F_ExpedicaoNovoRomaneioDetalhe
  type DBEdit6 L-900
  type DBEdit2 1
  click B_Grava
end
)");
  observa.join();
  // "Desfazer Encerramento" opened both items again; "Encerrar Romaneio"
  // closed them again (below: both EXPEDIDO 1, and the closing went on).
  EXPECT_EQ(retratos_, (std::vector<std::string>{"90011 0, 90021 0"}));
  EXPECT_EQ(falha_peer_, "");
  EXPECT_TRUE(leitor_aberto_) << "the reader was not open while the station read";
  if (Rede()) {
    EXPECT_TRUE(conectou_) << "scale mode did not connect to the scale";
    // Leaving the station closed its connection too.
    char resto = 0;
    EXPECT_EQ(recv(conexao_, &resto, 1, MSG_DONTWAIT), 0);
  } else {
    EXPECT_TRUE(balanca_aberta_) << "scale mode did not open the scale";
  }
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  std::string transcricao = t;
  EXPECT_FALSE(Preso(leitor.SlavePath()));
  EXPECT_FALSE(Preso(balanca.SlavePath()));
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.romaneio_log WHERE sequencial_romaneio = 900"), "1");
  EXPECT_EQ(Scalar("SELECT string_agg(l.numero_caixa || ' ' || l.peso || ' ' || l.quantidade || ' ' || "
                   "l.sequencial_item_pedido || ' ' || coalesce(l.nome_terminal, '-'), ', ' ORDER BY l.numero_caixa) "
                   "FROM morvo_ven.item_pedido_lote l"),
            "00000000021 20.500 1.000 90011 ESTACAO-TESTE, 00000000022 19.800 1.000 90011 ESTACAO-TESTE, "
            "00000000023 21.100 1.000 90011 ESTACAO-TESTE, 00000001 84.200 1.000 90021 ESTACAO-TESTE, "
            "00000002 91.800 1.000 90021 ESTACAO-TESTE");
  VerificaPesagensDoPedidoB();
  EXPECT_EQ(Scalar("SELECT string_agg(id_lote_entrada || ' ' || expedido, ', ' ORDER BY 1) FROM morvo_pcp.lote_entrada "
                   "WHERE id_lote_entrada IN (21, 22, 23)"),
            "21 1, 22 1, 23 1");
  EXPECT_EQ(Scalar("SELECT string_agg(sequencial_item_pedido || ' ' || expedido, ', ' ORDER BY 1) "
                   "FROM morvo_ven.item_pedido WHERE sequencial_pedido IN (9001, 9002)"),
            "90011 1, 90021 1");
  EXPECT_EQ(Scalar("SELECT string_agg(sequencial_item_pedido || ' ' || username || ' ' || descricao, ', ' "
                   "ORDER BY id_item_pedido_log) FROM morvo_ven.item_pedido_log"),
            "90011 MORVO_TESTE2 (ENCERRAMENTO) - PRODUTO : 101 - PEDIDO : P-9001, "
            "90011 MORVO_TESTE (ENCERRAMENTO) - PRODUTO : 101 - PEDIDO : P-9001, "
            "90021 MORVO_TESTE2 (ENCERRAMENTO) - PRODUTO : 103 - PEDIDO : P-9002, "
            "90021 MORVO_TESTE (ENCERRAMENTO) - PRODUTO : 103 - PEDIDO : P-9002");
  EXPECT_EQ(Scalar("SELECT numero_lacre FROM morvo_ven.romaneio WHERE sequencial_romaneio = 900"), "L-900");
  EXPECT_EQ(Scalar("SELECT (data_termino IS NOT NULL) || ' ' || usuario_termino FROM morvo_ven.romaneio_log "
                   "WHERE sequencial_romaneio = 900"),
            "true MORVO_TESTE");
  std::vector<ServerRequest> pedidos = servidor.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].method, "POST");
  const auto fechado = nlohmann::ordered_json::parse(pedidos[0].body);
  EXPECT_EQ(fechado["operacao"], "insert");
  EXPECT_EQ(fechado["id_integracao"], 900);
  // Each order named, each item's quantity and weight the sums of its lots.
  std::string itens;
  for (const auto& pedido : fechado["dados"]["pedidos"])
    for (const auto& item : pedido["itens"])
      itens += std::to_string(pedido["numero_pedido"].get<int>()) + ":" + item["quantidade"].dump() + "/" +
               item["peso"].dump() + " ";
  EXPECT_EQ(itens, "9001:3/61.4 9002:2/176 ");
  EXPECT_EQ(Scalar("SELECT string_agg(p.sequencial_pedido || ':' || count_l || '/' || trim_scale(peso_l), ' ' "
                   "ORDER BY p.sequencial_pedido) || ' ' FROM morvo_ven.pedido p "
                   "CROSS JOIN LATERAL (SELECT count(l.*) count_l, coalesce(sum(l.peso), 0) peso_l "
                   "FROM morvo_ven.item_pedido i LEFT JOIN morvo_ven.item_pedido_lote l "
                   "ON l.sequencial_item_pedido = i.sequencial_item_pedido "
                   "WHERE i.sequencial_pedido = p.sequencial_pedido) s WHERE p.sequencial_romaneio = 900"),
            itens);

  // The reversal of the closing: the list shows the load list again; a
  // second start logs nothing new; the station's reversal mode takes one
  // box back with its motive and goes back to shipping.
  t = Roda(R"(form F_ExpedicaoNovo
  check cbConcluido
  wait-until DBGrid1 RecordCount 0 0
  click B_EstornarFechamento
  message yes confirmation "Deseja estornar o fechamento do Romaneio Selecionado? "
  wait-until DBGrid1 RecordCount 1 0
  click b_contar
  close
end
)" + aprova + R"(form F_PesquisaGlobal2
  click B_OK
end
form F_ExpedicaoNovoDetalhe
  click B_Processo
  message yes warning "Deseja realmente passar para o modo \"ESTORNO\" ?"
  wait-until B_Processo Caption E&xpedir 0
  device leitor ")" + Rotulo("00000000023") + R"(\r\n"
  wait-until B_Processo Caption E&stornar
  click B_Sair
end
)" + verifica(supervisor) + R"(form F_ExpedicaoNovoDetalheQtdeEstorno
  type edtQuantidadeEstorno 1
  click SpeedButton2
end
)");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  transcricao += t;
  // What the operator saw and did, as stored (typed passwords masked to one
  // length, whatever the cluster's are; the network scale's word that it
  // holds the connection is the test's, not the operator's).
  const std::string aviso = "    -- device aviso <- \"x\"\n";
  if (size_t i = transcricao.find(aviso); Rede() && i != std::string::npos) transcricao.erase(i, aviso.size());
  EXPECT_EQ(Mascarado(transcricao), LeArquivo(SHIPPING_ROAD_TRANSCRIPT));
  EXPECT_EQ(Scalar("SELECT coalesce(numero_lacre, '-') FROM morvo_ven.romaneio WHERE sequencial_romaneio = 900"), "-");
  EXPECT_EQ(Scalar("SELECT count(*) || ' ' || bool_and(data_desfazer_termino IS NOT NULL) FROM morvo_ven.romaneio_log "
                   "WHERE sequencial_romaneio = 900"),
            "1 true");
  pedidos = servidor.Requests();
  ASSERT_EQ(pedidos.size(), 2u);
  const auto estornado = nlohmann::ordered_json::parse(pedidos[1].body);
  EXPECT_EQ(estornado["operacao"], "delete");
  EXPECT_EQ(estornado["dados"], fechado["dados"]);
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa || ' ' || usuario || ' ' || quantidade || ' ' || "
                   "id_motivo_estorno_expedicao, ', ') FROM morvo_ven.item_pedido_lote_estorno"),
            "00000000023 MORVO_TESTE2 1.000 1");
  EXPECT_EQ(Scalar("SELECT string_agg(numero_caixa, ', ' ORDER BY numero_caixa) FROM morvo_ven.item_pedido_lote"),
            "00000000021, 00000000022, 00000001, 00000002");
  EXPECT_EQ(Scalar("SELECT expedido FROM morvo_ven.item_pedido WHERE sequencial_item_pedido = 90011"), "0");
}

INSTANTIATE_TEST_SUITE_P(Balancas, EstradaDaExpedicao, ::testing::Values("Serial", "Rede"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// The webhook service fails the closing: the operator sees its answer, the
// load list keeps no seal and the header window stays open with what was
// typed in it.
TEST_F(ExpedicaoPeloHost, AWebhookFailureLeavesTheHeaderOpenAndNoSeal) {
  Exec(
      "UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_pedido IN (9001, 9002);"
      "INSERT INTO morvo_ven.romaneio_log (id_romaneio_log, sequencial_romaneio, data_inicio, usuario_inicio) "
      "VALUES (1, 900, current_date, 'MORVO_TESTE')");
  servidor.SetHandler(
      [](const ServerRequest&) { return net::testing::ServerReply{500, "", {}, "Serviço indisponível"}; });
  const std::string t = Roda(R"(form F_ExpedicaoNovo
  check cbConcluido
  click b_fechamento
  wait-until DBGrid1 RecordCount 1 0
  close
end
form F_Login_Aprovacao
  type Senha )" + Password(kUser) + R"(
  key Enter
end
form F_ExpedicaoNovoRomaneioDetalhe
  type DBEdit6 L-901
  type DBEdit2 1
  click B_Grava
  wait-until DBEdit6 Text L-901 0
  wait-until DBEdit2 Text 1 0
  click B_Sair
  message no confirmation "Dados alterados. Deseja gravar o registro?"
end
form F_Erro
  wait-until Memo1 Text "Erro ao comunicar com o WebHooks \rServiço indisponível" 0
  close
end
)");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(Scalar("SELECT coalesce(numero_lacre, '-') FROM morvo_ven.romaneio WHERE sequencial_romaneio = 900"), "-");
  const std::vector<ServerRequest> pedidos = servidor.Requests();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(nlohmann::ordered_json::parse(pedidos[0].body)["operacao"], "insert");
}

// Scale mode on order B: the station opens its scale, a stable weight on the
// scale's pseudo-terminal becomes a new box of order B, its label goes out as
// one raw job of the default queue, and the box is booked.
class BalancaPeloHost : public ExpedicaoPeloHost {
 protected:
  // The station on order B in scale mode, product 103 in lot 55, labels
  // printed at once, one stable weighing of 85.4 kg after an empty platform;
  // `depois` goes into the station's block after it.
  std::string Pesa(const std::string& mensagem, const std::string& depois = "") {
    return NaBalanca(AbreBalanca(apos_abrir_) + Pesagem("0085400") + depois, 1, mensagem);
  }
  // Plays `estacao` in the station's block, on the load list's first start;
  // `perguntas` weighings ask the lower-bound question.
  std::string NaBalanca(const std::string& estacao, int perguntas, const std::string& mensagem = "") {
    std::thread observa = ObservaBalanca();
    const std::string t = Roda("form F_ExpedicaoNovo\n  click b_contar\n  close\nend\nform F_ExpedicaoNovoDetalhe\n" +
                               estacao + "  click B_Sair\nend\n" + Continua(perguntas) + mensagem);
    observa.join();
    return t;
  }
  // The scale gone (`queda`: the script's lines that take it away), back to
  // reader mode a label is read and booked. The road's transcript.
  std::string LeitorDepoisDaQueda(const std::string& queda) {
    return Roda(R"(form F_ExpedicaoNovo
  click b_contar
  close
end
form F_ExpedicaoNovoDetalhe
  click rbEmbarqueBalanca
  wait-until rbEmbarqueBalanca Checked true 0
)" + queda + R"(  click rbEmbarqueLeitor
  wait-until rbEmbarqueLeitor Checked true 0
  device leitor ")" + Rotulo("00000000021") + R"(\r\n"
  wait-until DBText6 Caption 20,500
  click B_Sair
end
)");
  }
  std::string Reservas() {
    return Scalar("SELECT string_agg(numero_caixa || ' ' || sequencial_item_pedido, ', ') "
                  "FROM morvo_ven.item_pedido_lote");
  }
};

TEST_F(BalancaPeloHost, AStableWeightBecomesANewBoxOfOrderBWithItsLabelAsOneRawJob) {
  const std::string t = Pesa("");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_TRUE(balanca_aberta_) << "scale mode did not open the scale";
  EXPECT_FALSE(Preso(balanca.SlavePath()));
  EXPECT_EQ(Caixa(), "00000001 84.200 90021 84.200 ESTACAO-TESTE");
  const auto jobs = cups.Jobs("etiquetas");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, 9);
  // The station's barcode: box, factory, product, net grams, decimals, the
  // production date and "00", between the layout's ^XA and ^XZ.
  EXPECT_EQ(cups.Document(jobs[0].id), "^XA000000010010001030084200" "3" + DiaProducao() + "00^XZ\r\n");
}

// A traceability station that quarters at shipping, "Leitura de Etiqueta"
// ticked: the carcass side read on the reader and weighed is quartered at
// shipping and its weighed box booked; the same side read and weighed again
// is refused as shipped, and nothing more is written.
TEST_F(BalancaPeloHost, ACarcassSideReadWithTheReadLabelSwitchIsQuarteredBookedAndThenRefused) {
  const std::string codigo = "R0000012345678A1";
  // The product may hang: the company keeps the switch as the operator
  // ticks it (F4), or the product field would untick it for every weighing.
  Exec("UPDATE morvo_ven.parametros SET manter_marcado_f4_expedicao = 1");
  const std::string le = "  device leitor \"" + codigo + "\\r\\n\"\n  wait-until Edit_Carcaca Text " + codigo + "\n";
  const std::string t = NaBalanca(
      AbreBalanca(apos_abrir_) + "  check CheckBox_LerEtiqueta\n  wait-until CheckBox_LerEtiqueta Checked true 0\n" + le +
          Pesagem("0093000") + "  wait-until DBText6 Caption 91,800\n" + le + Pesagem("0093000") +
          "  wait-until Edit_Carcaca Text \"\"\n",
      1,
      "form F_MensagemExpedicaoNovo\n  wait-until PanelMsg Caption \"Esta Carcaça já foi expedida!!\" 0\n"
      "  key Enter\nend\n");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  // The side's quartering row at shipping (the animal, its slaughter
  // weighing, hind quarter, side 1) with its lot under the code, and the
  // weighed box's own of the same side, shipped; nothing of the second read.
  EXPECT_EQ(Scalar("SELECT string_agg(concat_ws(':', q.origem, q.id_registro_abate, q.id_carcaca_pesagem, q.tipo_peca, "
                   "q.banda, e.numero_caixa, e.peso, e.expedido), ' ' ORDER BY q.id_quarteio) FROM morvo_pcp.quarteio q "
                   "JOIN morvo_pcp.lote_entrada e ON e.id_lote_entrada = q.id_lote_entrada"),
            "E:12345678:5001:1:1:R0000012345678A1:91.800:0 E:12345678:5001:1:1:00000001:91.800:1")
      << t;
  // The weighed box, booked on order B.
  EXPECT_EQ(Caixa(), "00000001 91.800 90021 91.800 ESTACAO-TESTE");
  EXPECT_EQ(Reservas(), "00000001 90021");
}

// The queue stopped before the weighing: the queue's message, and the box is
// booked all the same.
TEST_F(BalancaPeloHost, AStoppedQueueShowsItsMessageAndTheBoxIsBooked) {
  cups.RejectJobs("etiquetas");
  const std::string t = Pesa(R"(form F_MensagemExpedicaoNovo
  wait-until PanelMsg Caption "Problemas ao abrir a porta TSPRN da impressora !" 0
  key Enter
end
)");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(Caixa(), "00000001 84.200 90021 84.200 ESTACAO-TESTE");
  EXPECT_TRUE(cups.Jobs("etiquetas").empty());
}

// The scale's line hangs up while the station is in scale mode: nothing is
// raised, and the reader road goes on (back in reader mode a label is booked).
TEST_F(BalancaPeloHost, AScaleThatDropsItsLineRaisesNothingAndTheReaderGoesOn) {
  // On the script's word the peer pulls the scale's cable, then takes a byte
  // on a line of its own: the script's `device aviso` returns once it has,
  // and that command's last pass of the loop serves the hung-up line.
  io::testing::PtyPair aviso;
  ASSERT_EQ(pipe(sinal_), 0);
  setenv("MORVO_UI_DEVICE_PEER", std::to_string(sinal_[1]).c_str(), 1);
  setenv("MORVO_UI_DEVICE_AVISO", std::to_string(aviso.MasterFd()).c_str(), 1);
  const int lado = open(aviso.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(lado, 0);
  peer_ = std::thread([this, lado] {
    char vez = 0;
    if (read(sinal_[0], &vez, 1) != 1) return;
    balanca.Close();
    pollfd p{lado, POLLIN, 0};
    if (poll(&p, 1, 20000) == 1) (void)read(lado, &vez, 1);
  });
  const std::string t = LeitorDepoisDaQueda("  device peer \"1\"\n  device aviso \"x\"\n");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_EQ(Reservas(), "00000000021 90011");
  FimDoPeer();
  close(lado);
  unsetenv("MORVO_UI_DEVICE_AVISO");
}

// Scale mode with the station's network scale, a listener on loopback.
class BalancaTcpPeloHost : public BalancaPeloHost {
 protected:
  void SetUp() override {
    BalancaPeloHost::SetUp();
    BalancaDeRede();
  }
};

TEST_F(BalancaTcpPeloHost, AStableWeightOverTheNetworkBecomesANewBoxOfOrderB) {
  const std::string t = Pesa("");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_TRUE(conectou_) << "scale mode did not connect to the scale";
  EXPECT_FALSE(Preso(balanca.SlavePath()));  // the serial scale stays shut
  EXPECT_EQ(Caixa(), "00000001 84.200 90021 84.200 ESTACAO-TESTE");
  ASSERT_EQ(cups.Jobs("etiquetas").size(), 1u);
}

// The network scale closes its connection in scale mode: nothing is raised,
// and back in reader mode a label is booked.
TEST_F(BalancaTcpPeloHost, AScaleThatDropsItsConnectionRaisesNothingAndTheReaderGoesOn) {
  const std::string t = LeitorDepoisDaQueda("  device aviso \"x\"\n  device queda \"1\"\n  device aviso \"y\"\n");
  EXPECT_EQ(t.find("unused"), std::string::npos) << t;
  EXPECT_TRUE(conectou_);
  EXPECT_EQ(Reservas(), "00000000021 90011");
}

}  // namespace
