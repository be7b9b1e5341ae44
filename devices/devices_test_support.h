// Shared set-up of the device tests on the server: the library on a test
// database after DBSync, with a private print scheduler that the library's
// settings name (ImpressaoTest); or with a temporary folder of the test's own
// (where PORT.INI goes), a device map without the machine's own serial ports,
// and a few rows of device parameters (DispositivosNoServidor).
#pragma once

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "platform/io/path_map.h"
#include "platform/io/serial_device.h"
#include "platform/io/testing/cups_scheduler.h"
#include "platform/io/testing/device_peers.h"

namespace devices::testing {

inline std::string Ler(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ImpressaoTest : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    settings = cups.Folder() + "/settings.ini";
    std::ofstream(settings) << Ler(SettingsFile()) << "\n[printing]\nSERVER=" << cups.Server() << "\n";
    chmod(settings.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings.c_str(), 1);
    WriteRows(ConnectionRows("1"));
    Sync();
  }

  io::testing::CupsScheduler cups;
  std::string settings;
};

// The paths the serial devices were opened on, and the line settings that
// left for the kernel (a pseudo-terminal keeps neither data bits nor parity).
class SerialSeam : public io::SerialSystem {
 public:
  int Open(const char* path, int flags) override {
    opened.emplace_back(path);
    return SerialSystem::Open(path, flags);
  }
  int SetAttributes(int fd, const termios2& t) override {
    cflags.push_back(t.c_cflag);
    return SerialSystem::SetAttributes(fd, t);
  }
  std::vector<std::string> opened;
  std::vector<unsigned> cflags;
};

class DispositivosNoServidor : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    WriteRows(ConnectionRows(""));
    Sync();
    HostExec("COMMIT");
    char pasta[] = "/tmp/morvo-dispositivos-XXXXXX";
    ASSERT_NE(mkdtemp(pasta), nullptr);
    temp_ = pasta;
    const char* antes = getenv("TMPDIR");
    had_tmpdir_ = antes != nullptr;
    if (antes) old_tmpdir_ = antes;
    setenv("TMPDIR", temp_.c_str(), 1);
    // Only the ports a test maps exist: the machine's own are never touched.
    io::PathMap map = io::CurrentPathMap();
    for (int i = 1; i <= 20; ++i) map.RemoveDevice("COM" + std::to_string(i));
    io::SetPathMap(std::move(map));
  }
  void TearDown() override {
    if (had_tmpdir_)
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::error_code e;
    std::filesystem::remove_all(temp_, e);
    HostSessionTest::TearDown();
  }

  // The working folder the routines use in this test.
  std::string Pasta() const { return temp_ + "/QUORVINE/"; }
  const std::string& Temp() const { return temp_; }

  // Runs the loop until the slave of `pty` can read what was written.
  static void Entregue(io::testing::PtyPair& pty) {
    const int fd = open(pty.SlavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 2000);  // the kernel's hand-over, not a wait of the program's
    close(fd);
  }

  // A station of company 1 without scales and one with three.
  void Estacoes() {
    Exec(R"(
      INSERT INTO morvo_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, forma_envio_peso,
                                     posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
      VALUES (1, 'Digitron', 'f', 1, 3, 4);
      INSERT INTO morvo_pcp.parametro_balanca
        (id_parametro_balanca, estacao, codigo_empresa, balanca, porta, sleep, caracter_estab, caracter_zerada,
         utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string, numero_decimais,
         inicio_string, fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso,
         variacao_verificacao_peso, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo,
         porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor,
         bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
         usa_spool_impressao_etiqueta, utiliza_rfid, equip_clas_bits_parada, porta_impressora_1, terminal_dif)
      VALUES
        (1, 'SEM-ITENS', 1, 'toledo', 'com5', 30, 'Estável', 'O', 0, 0, 6, 3, 2, 3, 4, 2, 5, 2, 4800, 7, 1.5,
         'ímpar', 'Hardware', 'com4', 'S', '#', '$', 9600, 8, 2, 'Par', 'software', 1, 1, 2, 'LPT1', 1),
        (2, 'COM-ITENS', 1, 'generica', 'COM1', 50, 'E', 'Z', 1, 1, 6, 2, 2, 13, 3, 1, 3, 0, 9600, 8, 1,
         'xyz', 'qualquer', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, NULL, 0);
      INSERT INTO morvo_pcp.parametro_balanca_item
        (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca, padrao, porta, sleep,
         paridade, comunicacao, ip, ip_porta, detectar_porta_serial, tamanho_buffer, protocolo_captura_peso,
         comando_leitura_balanca)
      VALUES
        (20, 2, 1, 'Mesa', 0, 'com2', NULL, 'PAR', 'S', NULL, NULL, 1, 12, 0, NULL),
        (21, 2, NULL, 'Piso', 1, NULL, 80, 'Ímpar', 'I', '10.0.0.5', 4001, 0, NULL, 2, 7),
        (22, 2, 1, 'Carcaças', 0, 'COM9', NULL, NULL, 'S', NULL, NULL, 0, 25, 0, NULL);)");
  }

  std::string Padroes() {
    return Scalar(
        "SELECT string_agg(id_parametro_balanca_item || '=' || coalesce(padrao::text, '-'), ',' "
        "ORDER BY id_parametro_balanca_item) FROM morvo_pcp.parametro_balanca_item");
  }

 private:
  std::string temp_;
  std::string old_tmpdir_;
  bool had_tmpdir_ = false;
};

}  // namespace devices::testing
