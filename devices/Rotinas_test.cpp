/*
 * Exercises the parameter loader, the port routines and the weighing chain built on them, using a
 * test database, pseudo-terminals mapped to COM names, a loopback TCP server and a test clock.
 * Parametros checks what is read from the rows; Portas owns a serial port component wired to a
 * recording seam, and Deteccao and Pesagem build on it. Expected message boxes are announced to
 * the driver before the call that shows them, and PORT.INI carries settings from one opening to
 * the next. The last tests follow bytes from port or socket through frame cutting and TBalanca to
 * a formatted weight.
 */
#include "devices/Rotinas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devices/U_RotinaBalanca.h"
#include "devices/devices_test_support.h"
#include "platform/io/ini_file.h"
#include "platform/io/tcp_client.h"
#include "platform/rtl/format.h"
#include "platform/ui/client_socket.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/timer.h"

namespace {

using devices::testing::DispositivosNoServidor;
using devices::testing::SerialSeam;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const char* const kAdvertencia = "\".:: Advertência ::.\"";

TEST(RotinasTextosDePorta, ParityAndFlowTexts) {
  // The odd parity matches with the accented letter in either case, so "íMPAR" is accepted, but
  // "impar" without the accent is a different text and falls to space parity like "xyz".
  const std::pair<const char*, TParidadePeriferico> paridades[] = {
      {"NENHUM", ppNenhum}, {"nenhum", ppNenhum}, {"Par", ppPar},     {"ímpar", ppImpar},
      {"ÍMPAR", ppImpar},   {"Ímpar", ppImpar},   {"íMPAR", ppImpar}, {"impar", ppEspaco},
      {"marca", ppMarca},   {"espaço", ppEspaco}, {"", ppEspaco},     {"xyz", ppEspaco},
  };
  for (const auto& [texto, esperado] : paridades) {
    SCOPED_TRACE(texto);
    EXPECT_EQ(ParidadePeriferico(texto), esperado);
  }
  const std::pair<const char*, TControleFluxo> fluxos[] = {
      {"NENHUM", cfNenhum}, {"hardware", cfHardware}, {"Software", cfSoftware}, {"", cfNenhum}, {"RTS", cfNenhum},
  };
  for (const auto& [texto, esperado] : fluxos) {
    SCOPED_TRACE(texto);
    EXPECT_EQ(ControleFluxoPeriferico(texto), esperado);
  }
}

// An empty subclass gives these tests a suite name of their own on the shared server fixture.
class Parametros : public DispositivosNoServidor {};

TEST_F(Parametros, LoadedFromTheServer) {
  Estacoes();
  // One lookup and the fields that differ between the outcomes; que names the row in a failure
  // message.
  struct Caso {
    const char* que;
    int empresa;
    const char* estacao;
    int item;
    bool parametrizado;
    rtl::Variant id_item;  // Null: no item
    const char* balanca;
    const char* rotina;
    const char* porta;
    int espera;
    TParidadePeriferico paridade;
    TControleFluxo fluxo;
    int forma_envio;
  };
  const Caso casos[] = {
      {"a station without scales, its default", 1, "SEM-ITENS", 0, true, rtl::Variant::Null(), "TOLEDO", "G", "COM5",
       30, ppImpar, cfHardware, 0},
      {"a station without scales, a scale asked for", 1, "SEM-ITENS", 20, false, rtl::Variant(0), "", "", "", 0,
       ppNenhum, cfNenhum, 0},
      {"the marked scale is the default", 1, "COM-ITENS", 0, true, rtl::Variant(21), "GENERICA", "G", "COM1", 80,
       ppImpar, cfNenhum, 0},
      {"a scale by its key: item over station and model", 1, "COM-ITENS", 20, true, rtl::Variant(20), "DIGITRON", "F",
       "COM2", 50, ppPar, cfNenhum, 1},
      {"an unknown parity text", 1, "COM-ITENS", 22, true, rtl::Variant(22), "DIGITRON", "F", "COM9", 50, ppEspaco,
       cfNenhum, 1},
      {"another company", 2, "COM-ITENS", 0, false, rtl::Variant(0), "", "", "", 0, ppNenhum, cfNenhum, 0},
      {"an unknown station", 1, "OUTRA", 0, false, rtl::Variant(0), "", "", "", 0, ppNenhum, cfNenhum, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    const TParametrizacaoPeriferico p = CarregarParametrizacaoPerifericoItem(c.empresa, c.estacao, c.item);
    EXPECT_EQ(p.Parametrizado, c.parametrizado);
    // Null means that the station row was found but has no scale, while 0 is the struct's own
    // default when no row matched. The two are checked apart so that a loader mixing them up is
    // caught.
    if (c.id_item.IsNull())
      EXPECT_TRUE(p.id_parametro_balanca_item.IsNull());
    else
      EXPECT_EQ(p.id_parametro_balanca_item.AsInteger(), c.id_item.AsInteger());
    EXPECT_EQ(p.Balanca, c.balanca);
    EXPECT_EQ(p.TipoRotinaBalanca, c.rotina);
    EXPECT_EQ(p.PortaComunicacao, c.porta);
    EXPECT_EQ(p.TempoEspera, c.espera);
    EXPECT_EQ(p.Paridade, c.paridade);
    EXPECT_EQ(p.ControleFluxo, c.fluxo);
    EXPECT_EQ(p.FormaEnvioPeso, c.forma_envio);
    if (!c.parametrizado) {
      // The defaults of a station without a row.
      EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
      EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
      EXPECT_EQ(p.id_parametro_balanca.AsInteger(), 0);
      EXPECT_EQ(p.BitsSegundos, 0);
      EXPECT_EQ(p.CaracterEstab, "");
    }
  }

  // The rest of a station row: characters cut, upper case where it belongs,
  // numbers as whole numbers where they must be.
  const TParametrizacaoPeriferico s = CarregarParametrizacaoPeriferico(1, "SEM-ITENS");
  EXPECT_EQ(s.id_parametro_balanca.AsInteger(), 1);
  EXPECT_EQ(s.CaracterEstab, "E");
  EXPECT_EQ(s.CaracterOsc, "O");
  EXPECT_EQ(s.UtilizaEstabilizacaoBalanca, 0);
  EXPECT_EQ(s.UtilizaEstabilizacaoBalancao, 0);
  EXPECT_EQ(s.TamanhoBuffer, 0);
  EXPECT_EQ(s.TamanhoString, 6);
  EXPECT_EQ(s.NumeroDecimais, 3);
  EXPECT_EQ(s.CaracterInicio, 2);
  EXPECT_EQ(s.CaracterFim, 3);
  EXPECT_EQ(s.PosicoesInicioPeso, 4);
  EXPECT_EQ(s.PosicoesInicioEstab, 2);
  EXPECT_EQ(s.QuantidadeVerificacaoPeso, 5);
  EXPECT_EQ(s.VariacaoVerificacaoPeso, 2);
  EXPECT_EQ(s.BitsSegundos, 4800);
  EXPECT_EQ(s.BitsDados, 7);
  // Stop bits are held as a double because 1.5 is a valid setting.
  EXPECT_EQ(s.BitsParada, 1.5);
  EXPECT_EQ(s.PortaComunicacaoLeitor, "COM4");
  EXPECT_EQ(s.TipoLeitor, "S");
  EXPECT_EQ(s.StringInicioLeitor, "#");
  EXPECT_EQ(s.StringFimLeitor, "$");
  EXPECT_EQ(s.BitsParadaLeitor, 2);
  EXPECT_EQ(s.ParidadeLeitor, ppPar);
  EXPECT_EQ(s.ControleFluxoLeitor, cfSoftware);
  EXPECT_TRUE(s.UsaSpoolImpressaoEtiqueta);
  EXPECT_EQ(s.utilizaRFID, 1);
  EXPECT_EQ(s.EquipClasBitsParada, 2);
  EXPECT_EQ(s.portaImpressora1, "LPT1");
  EXPECT_EQ(s.terminalDIF, 1);
  EXPECT_EQ(s.balancaComunicacao, "");

  // An item's own transport and Prix settings.
  const TParametrizacaoPeriferico t = CarregarParametrizacaoPerifericoItem(1, "COM-ITENS", 21);
  EXPECT_EQ(t.balancaComunicacao, "I");
  EXPECT_EQ(t.balancaIP, "10.0.0.5");
  EXPECT_EQ(t.balancaIpPorta, 4001);
  EXPECT_EQ(t.protocoloCapturaPeso, 2);
  EXPECT_EQ(t.protocoloBalancaPrix, 2);
  EXPECT_EQ(t.ComandoLeituraPrix, 7);
  EXPECT_EQ(t.id_parametro_balanca.AsInteger(), 2);
  const TParametrizacaoPeriferico m = CarregarParametrizacaoPerifericoItem(1, "COM-ITENS", 20);
  EXPECT_EQ(m.TamanhoBuffer, 12);
  EXPECT_EQ(m.detectar_porta_serial, 1);
  EXPECT_EQ(m.PosicaoInicioIndicadorPesagem, 3);
  EXPECT_EQ(m.TamanhoIndicadorPesagem, 4);
}

TEST_F(Parametros, SeveralMarkedScalesGiveTheLowestKey) {
  Estacoes();
  // Item 21 was already the marked one, so now 20, 21 and 22 are all marked and the lowest key
  // decides.
  Exec("UPDATE morvo_pcp.parametro_balanca_item SET padrao = 1 WHERE id_parametro_balanca_item IN (20, 22)");
  EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "COM-ITENS").id_parametro_balanca_item.AsInteger(), 20);
  // With no mark left at all, the choice again falls to the lowest key instead of finding no
  // scale.
  Exec("UPDATE morvo_pcp.parametro_balanca_item SET padrao = NULL");
  EXPECT_EQ(CarregarParametrizacaoPeriferico(1, "COM-ITENS").id_parametro_balanca_item.AsInteger(), 20);
}

TEST_F(Parametros, WorkingFolder) {
  EXPECT_EQ(PastaTemporaria(), Pasta());
  EXPECT_TRUE(std::filesystem::is_directory(Pasta()));
  // A temporary folder Windows could not name: the mapped fallback.
  std::string longa = Temp();
  while (longa.size() < 270) longa += "/pasta-de-nome-comprido";
  // The long folder really exists, so its length, not its absence, is what makes PastaTemporaria
  // turn to the fallback.
  std::filesystem::create_directories(longa);
  // PastaTemporaria must read TMPDIR at the time of the call: the first check in this test already
  // used the earlier value.
  setenv("TMPDIR", longa.c_str(), 1);
  EXPECT_THROW(PastaTemporaria(), io::PathError);  // no mapping for C:
  io::PathMap map = io::CurrentPathMap();
  // Mapping the parent "C:\TEMP" is enough: the rest of "C:\TEMP\MORVO\" is appended, with its
  // separators turned, to give ".../c-temp/MORVO/".
  map.SetFolder("C:\\TEMP", Temp() + "/c-temp");
  io::SetPathMap(map);
  EXPECT_EQ(PastaTemporaria(), Temp() + "/c-temp/MORVO/");
  EXPECT_TRUE(std::filesystem::is_directory(Temp() + "/c-temp/MORVO"));
}

class Portas : public DispositivosNoServidor {
 protected:
  void SetUp() override {
    DispositivosNoServidor::SetUp();
    porta.reset(ui::New<ui::SerialPort>(&core::App(), "ComPortBalanca"));
    // The port makes its system calls through the seam, which records the paths opened and the
    // control flags set; the tests read them back from seam.opened and seam.cflags.
    porta->SetSystem(&seam);
  }
  void TearDown() override {
    // The port goes before the base fixture is torn down, the reverse of SetUp, because it was
    // created under core::App().
    porta.reset();
    DispositivosNoServidor::TearDown();
  }
  // Builds a new IniFile on each call, so a check made after a further opening or closing does not
  // reuse an object created before it.
  io::IniFile PortIni() { return io::IniFile(Pasta() + "PORT.INI"); }

  // Declared before porta because members are destroyed in reverse order: the port holds the
  // seam's address and must go first.
  SerialSeam seam;
  ui::Owned<ui::SerialPort> porta;
};

TEST_F(Portas, ScalePortFromTheParameters) {
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.PortaComunicacao = "COM3";
  p.BitsSegundos = 19200;
  p.BitsDados = 7;
  p.BitsParada = 2;
  p.Paridade = ppPar;
  p.ControleFluxo = cfSoftware;
  ASSERT_TRUE(AbrirPortaBalanca(porta.get(), p));
  ASSERT_TRUE(porta->Connected());
  io::SerialSettings lida = porta->Device()->ReadBack();
  EXPECT_EQ(lida.baud_rate, 19200);
  EXPECT_EQ(lida.stop_bits, io::StopBits::Two);
  EXPECT_EQ(lida.flow_control, io::FlowControl::Software);
  ASSERT_FALSE(seam.cflags.empty());
  // Data bits and parity are checked on the flags that were requested, since a Linux
  // pseudo-terminal keeps 8 bits without parity whatever is asked; speed, stop bits and flow
  // control can be read back from the device. PARENB without PARODD is even parity.
  EXPECT_EQ(seam.cflags.back() & CSIZE, unsigned(CS7));
  EXPECT_EQ(seam.cflags.back() & (PARENB | PARODD | CMSPAR), unsigned(PARENB));

  // 1000 baud is no rate of the list: the port keeps its own. Opening
  // closes the port first, which writes its settings.
  p.BitsSegundos = 1000;
  // 9 data bits are ignored in the same way as the unknown rate, which is why the flags below
  // still show CS7.
  p.BitsDados = 9;
  p.BitsParada = 1.5;
  p.Paridade = ppEspaco;
  ASSERT_TRUE(AbrirPortaBalanca(porta.get(), p));
  EXPECT_EQ(porta->Device()->ReadBack().baud_rate, 19200);
  // Asked of the component and not of the device, because the terminal flags can express only one
  // or two stop bits.
  EXPECT_EQ(porta->StopBits(), io::StopBits::OnePointFive);
  EXPECT_EQ(seam.cflags.back() & CSIZE, unsigned(CS7));
  // PARENB with CMSPAR is space parity; PARODD added to them would make it mark.
  EXPECT_EQ(seam.cflags.back() & (PARENB | PARODD | CMSPAR), unsigned(PARENB | CMSPAR));
  // "Even" is the parity of the first opening: the second one closed the port, and so stored its
  // settings, before applying space parity.
  EXPECT_EQ(PortIni().ReadString("ComPortBalanca", "Parity", ""), "Even");

  // Closing rewrites PORT.INI with the settings from the database.
  p.Paridade = ppMarca;
  p.BitsParada = 0;
  ASSERT_TRUE(AbrirPortaBalanca(porta.get(), p));
  FecharPorta(porta.get());
  EXPECT_FALSE(porta->Connected());
  io::IniFile ini = PortIni();
  EXPECT_EQ(ini.ReadString("ComPortBalanca", "Port", ""), "COM3");
  EXPECT_EQ(ini.ReadInteger("ComPortBalanca", "BaudRate", 0), 19200);
  EXPECT_EQ(ini.ReadInteger("ComPortBalanca", "DataBits", 0), 7);
  // With BitsParada at 0 the stored value is 2; the 1.5 of the second opening does not survive.
  EXPECT_EQ(ini.ReadString("ComPortBalanca", "StopBits", ""), "2");
  EXPECT_EQ(ini.ReadString("ComPortBalanca", "Parity", ""), "Mark");
  EXPECT_EQ(ini.ReadString("ComPortBalanca", "FlowControl", ""), "Software");
  driver->Finish();
}

TEST_F(Portas, MissingPortsAndStoredSettings) {
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.PortaComunicacao = "COM12";
  // The expectation has to be in place before the call, because the box comes up inside
  // AbrirPortaBalanca.
  driver->ExpectMessage(ui::MsgDlgType::Warning,
                        "Porta de Comunicação parametrizada \"COM12\" não existe ou está indisponível.");
  EXPECT_FALSE(AbrirPortaBalanca(porta.get(), p));
  EXPECT_FALSE(porta->Connected());
  EXPECT_THAT(driver->Transcript(), HasSubstr(kAdvertencia));

  // A port in use by another program: also "not there".
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  {
    // Holding the device open makes the exclusive opening in PortaSerialExiste fail. The block
    // ends this object's life, so the same port is free for the next check, whose lower-case
    // "com3" also shows that the name's case does not matter.
    io::SerialDevice outro(pty.SlavePath());
    EXPECT_FALSE(PortaSerialExiste("COM3"));
  }
  EXPECT_TRUE(PortaSerialExiste("com3"));
  EXPECT_FALSE(PortaSerialExiste("COM12"));

  // Without a parameter row the settings come from PORT.INI, and nothing
  // opens unless the record names a port.
  {
    std::filesystem::create_directories(Pasta());
    // The rate and parity differ from what a caller would pass, so finding them on the component
    // proves that the file was read.
    std::ofstream(Pasta() + "PORT.INI") << "[ComPortBalanca]\nPort=COM3\nBaudRate=2400\nParity=Odd\n";
  }
  // The settings are loaded even though the result is false: this record names no port, so the
  // Port=COM3 of the file does not lead to an opening.
  EXPECT_FALSE(AbrirPortaBalanca(porta.get(), TParametrizacaoPeriferico{}));
  EXPECT_EQ(porta->BaudRate(), 2400);
  EXPECT_EQ(porta->Parity(), io::Parity::Odd);
  EXPECT_FALSE(porta->Connected());

  driver->ExpectMessage(ui::MsgDlgType::Warning, "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
  // A timer is neither a serial port nor a client socket, so AbrirPortaBalanca has no way to open
  // it and answers with the box and false.
  ui::Owned<ui::Timer> outro(ui::New<ui::Timer>(&core::App(), "Timer1"));
  EXPECT_FALSE(AbrirPortaBalanca(outro.get(), p));
  driver->Finish();
}

TEST_F(Portas, ReaderPortWithItsPacketDelimiters) {
  io::testing::PtyPair pty;
  pty.MapAs("COM4");
  ui::Owned<ui::DataPacket> pacote(ui::New<ui::DataPacket>(&core::App(), "DataPacketLeitor"));
  std::vector<std::string> lidos;
  pacote->OnPacket = [&](ui::Component*, const std::string& s) { lidos.push_back(s); };
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.PortaComunicacaoLeitor = "COM4";
  p.BitsSegundosLeitor = 115200;  // no reader rate: left alone
  p.BitsDadosLeitor = 8;
  p.BitsParadaLeitor = 1;
  p.ParidadeLeitor = ppNenhum;
  p.StringInicioLeitor = "#";
  p.StringFimLeitor = "\r\n";
  // Set beforehand so that the kept rate can be recognised: 115200 is not accepted for a reader,
  // and 4800 must still be there after opening.
  porta->BaudRate = 4800;
  ASSERT_TRUE(AbrirPortaLeitor(porta.get(), pacote.get(), p));
  EXPECT_EQ(porta->Device()->ReadBack().baud_rate, 4800);
  // AbrirPortaLeitor itself attaches the packet to the port; the test does not call SetComPort.
  EXPECT_EQ(pacote->ComPort(), porta.get());
  // "lixo" comes before the first "#" and is dropped. The two frames arrive without their
  // delimiters, "1234567890123" and "42", although the bytes come in small pieces.
  pty.Trickle(core::App().Loop(), "lixo#1234567890123\r\n#42\r\n", 3);
  EXPECT_THAT(lidos, ElementsAre("1234567890123", "42"));

  // Without parameters: the port named in PORT.INI, or the warning.
  FecharPorta(porta.get());
  EXPECT_EQ(PortIni().ReadString("ComPortBalanca", "Port", ""), "COM4");
  // Unlike the scale routine, which stayed closed for an empty record, the reader port opens from
  // PORT.INI alone; FecharPorta has just written COM4 there.
  ASSERT_TRUE(AbrirPortaLeitor(porta.get(), pacote.get(), TParametrizacaoPeriferico{}));
  EXPECT_EQ(porta->Port(), "COM4");
  FecharPorta(porta.get());
  // Replaces the file while the port is closed, so no later closing writes COM4 over it. COM15 has
  // no device mapped, and the warning must name the port from the file.
  std::ofstream(Pasta() + "PORT.INI") << "[ComPortBalanca]\nPort=COM15\n";
  driver->ExpectMessage(ui::MsgDlgType::Warning,
                        "Porta de Comunicação parametrizada \"COM15\" não existe ou está indisponível.");
  EXPECT_FALSE(AbrirPortaLeitor(porta.get(), pacote.get(), TParametrizacaoPeriferico{}));
  driver->Finish();
}

TEST_F(Portas, ScaleOnTcp) {
  io::EventLoop& loop = core::App().Loop();
  io::testing::LoopbackServer servidor(loop);
  ui::Owned<ui::ClientSocket> socket(ui::New<ui::ClientSocket>(&core::App(), "ssClientBalanca"));
  std::vector<std::string> eventos;
  // Both handlers log the test clock and whether the socket is active at that moment, so the list
  // shows order, timing and state together.
  socket->OnConnect = [&](ui::Component*, ui::ClientSocket& s) {
    eventos.push_back("conecta " + std::to_string(clock.NowMs()) + (s.Active() ? " ativo" : ""));
  };
  socket->OnDisconnect = [&](ui::Component*, ui::ClientSocket& s) {
    eventos.push_back("desconecta " + std::to_string(clock.NowMs()) + (s.Active() ? " ativo" : ""));
  };
  socket->Host = "127.0.0.1";
  socket->Port = servidor.Port();
  // Opened first so that AbrirPortaBalanca finds a live connection to close; the event of this
  // connection is cleared before the part under test.
  socket->Open();
  ASSERT_TRUE(servidor.WaitForConnection());
  loop.RunUntil([&] { return socket->Active(); }, 1000);
  eventos.clear();

  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.balancaComunicacao = "I";
  p.balancaIP = "127.0.0.1";
  p.balancaIpPorta = servidor.Port();
  // The reopening gives three entries: two disconnects at this same time, the first with the
  // socket still active and the second without, and one connect 250 ms later, not yet active.
  const int64_t antes = clock.NowMs();
  EXPECT_FALSE(AbrirPortaBalanca(socket.get(), p));
  // The window's handlers ran: disconnect while still up, then after 250 ms
  // connect (the new connection is on its way).
  EXPECT_THAT(eventos, ElementsAre("desconecta " + std::to_string(antes) + " ativo",
                                   "desconecta " + std::to_string(antes), "conecta " + std::to_string(antes + 250)));
  // The server counts 2 because the first Open was accepted too; waiting for Active alone would
  // not show that a second connection was made.
  ASSERT_TRUE(loop.RunUntil([&] { return socket->Active() && servidor.Accepted() == 2; }, 2000));
  // The match must be at position 0, since "desconecta" also contains "conecta", at position 3.
  EXPECT_EQ(eventos.back().rfind("conecta", 0), 0u);
  EXPECT_EQ(socket->RemotePort(), servidor.Port());

  // FecharPorta closes an active socket; a closed one is left alone.
  eventos.clear();
  FecharPorta(socket.get());
  EXPECT_FALSE(socket->Active());
  FecharPorta(socket.get());
  // The first FecharPorta adds one entry and the second, on the closed socket, adds none.
  EXPECT_EQ(eventos.size(), 1u);

  // An address that cannot be used: the box with the socket's error.
  p.balancaIP = "";
  p.balancaIpPorta = 4001;
  driver->ExpectMessage(ui::MsgDlgType::Warning, "Não foi possível abrir a porta de comunicação \":4001\r" +
                                                     io::SocketErrorMessage(10039, "connect"));
  // The result is false for a TCP scale that connects as well, so the box is what shows the
  // failure here.
  EXPECT_FALSE(AbrirPortaBalanca(socket.get(), p));
  EXPECT_THAT(driver->Transcript(), HasSubstr(kAdvertencia));
  driver->Finish();
}

// The station's scale found on another port.
class Deteccao : public Portas {
 protected:
  // The rows must be in place before item 20 is loaded. Its record has the port search switched
  // on; the port is then set to COM3 in the record and on the component, while the stored row
  // keeps "com2", so a write to the row can be noticed.
  void SetUp() override {
    Portas::SetUp();
    Estacoes();
    // COM1 to COM7 can be opened; COM8 to COM20 stay unmapped.
    for (int i = 0; i < 7; ++i) ptys[i].MapAs("COM" + std::to_string(i + 1));
    p = CarregarParametrizacaoPerifericoItem(1, "COM-ITENS", 20);
    p.PortaComunicacao = "COM3";
    porta->Port = "COM3";
  }
  // The port names in the order they were opened.
  std::vector<std::string> Abertas() const {
    // Translates the device paths recorded by the seam back to COM names, keeping their order and
    // repeats.
    std::vector<std::string> nomes;
    for (const std::string& caminho : seam.opened)
      for (int i = 0; i < 7; ++i)
        if (caminho == ptys[i].SlavePath()) nomes.push_back("COM" + std::to_string(i + 1));
    return nomes;
  }
  std::string PortaGravada() {
    return Scalar("SELECT porta FROM morvo_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 20");
  }

  io::testing::PtyPair ptys[7];
  TParametrizacaoPeriferico p;
};

TEST_F(Deteccao, TheScaleAnswersOnCom7) {
  // The literal is split after \x02 because a hexadecimal escape takes in all hex digits that
  // follow, and the "E" of the frame is one.
  ptys[6].Write(
      "\x02"
      "E 001250\r");
  Entregue(ptys[6]);
  const int64_t antes = clock.NowMs();
  DetectarPortaSerialBalanca(p, porta.get());
  // COM3 appears twice: first as the component's own port, then again in its turn in the list from
  // COM1.
  EXPECT_THAT(Abertas(), ElementsAre("COM3", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7"));
  // Seven silent ports polled 31 times 4 ms apart, then the first poll of COM7.
  EXPECT_EQ(clock.NowMs() - antes, 7 * 31 * 4 + 4);
  EXPECT_EQ(PortaGravada(), "COM7");
  EXPECT_TRUE(porta->Connected());
  EXPECT_EQ(porta->Port(), "COM7");
  driver->Finish();
}

TEST_F(Deteccao, TheConfiguredPortAnswers) {
  p.PortaComunicacao = "COM7";
  porta->Port = "COM7";
  ptys[6].Write(
      "\x02"
      "E 001250\r");
  Entregue(ptys[6]);
  DetectarPortaSerialBalanca(p, porta.get());
  EXPECT_THAT(Abertas(), ElementsAre("COM7"));
  // The record says COM7 and the row still says "com2", so the check would notice even a write of
  // the port already configured.
  EXPECT_EQ(PortaGravada(), "com2");  // untouched
  EXPECT_TRUE(porta->Connected());

  // Not asked for: nothing is tried.
  seam.opened.clear();
  p.detectar_porta_serial = 0;
  DetectarPortaSerialBalanca(p, porta.get());
  EXPECT_TRUE(seam.opened.empty());
  driver->Finish();
}

TEST_F(Deteccao, NoScaleAnywhere) {
  driver->ExpectMessage(
      ui::MsgDlgType::Warning,
      "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!");
  DetectarPortaSerialBalanca(p, porta.get());
  EXPECT_THAT(Abertas(), ElementsAre("COM3", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7"));
  EXPECT_EQ(PortaGravada(), "com2");  // untouched
  // The search runs through to COM20 although nothing past COM7 could be opened, which is why the
  // list above ends at COM7 and the component is left closed.
  EXPECT_EQ(porta->Port(), "COM20");  // the last port tried
  EXPECT_FALSE(porta->Connected());
  driver->Finish();
}

TEST_F(Deteccao, StoringAPortGoesThroughThePackage) {
  // A name made only of blanks is not stored, so it cannot wipe the configured port.
  GravarPortaSerialBalanca(p, "  ");
  EXPECT_EQ(PortaGravada(), "com2");  // untouched
  GravarPortaSerialBalanca(p, "COM11");
  EXPECT_EQ(PortaGravada(), "COM11");
}

// From the parameter row to weights: the scale port opened from the
// database, packets cut by the station's start and end characters, each
// parsed by TBalanca as the station's generic reading does.
class Pesagem : public Portas {};

TEST_F(Pesagem, FramesTornByteByByte) {
  // The row describes frames between character 2 and character 13, with the stability letter at
  // position 1 and six digits from position 3, three of them decimals: "E 012345" reads as 12.345,
  // stable.
  Exec(R"(
    INSERT INTO morvo_pcp.parametro_balanca
      (id_parametro_balanca, estacao, codigo_empresa, balanca, porta, caracter_estab, utiliza_estabilizacao_balanca,
       tamanho_string, numero_decimais, inicio_string, fim_string, posicoes_peso, posicoes_estab,
       quantidade_verificacao_peso, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo)
    VALUES (5, 'BALANCA-1', 1, 'GENERICA', 'COM3', 'E', 1, 6, 3, 2, 13, 3, 1, 0, 9600, 8, 1, 'Nenhum', 'Nenhum');
    INSERT INTO morvo_pcp.parametro_balanca_item
      (id_parametro_balanca_item, id_parametro_balanca, descricao_balanca, padrao, comunicacao, tamanho_buffer)
    VALUES (50, 5, 'Mesa', 1, 'S', 8);)");
  const TParametrizacaoPeriferico p = CarregarParametrizacaoPeriferico(1, "BALANCA-1");
  ASSERT_TRUE(p.Parametrizado);
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  ui::Owned<ui::DataPacket> pacote(ui::New<ui::DataPacket>(&core::App(), "DataPacketBalanca"));
  // The codes become one-character delimiters, so the packet component does the cutting and
  // TBalanca receives whole frames without them.
  pacote->StartString = std::string(1, static_cast<char>(p.CaracterInicio));
  pacote->StopString = std::string(1, static_cast<char>(p.CaracterFim));
  // The scale routine takes no packet, unlike the reader's, so the packet is attached here, before
  // the port opens.
  pacote->SetComPort(porta.get());
  TBalanca balanca;
  balanca.PosicaoCaracterEstabilizacao = static_cast<int16_t>(p.PosicoesInicioEstab);
  balanca.CaracterPesoEstavel = p.CaracterEstab;
  balanca.PosicaoInicioPeso = static_cast<int16_t>(p.PosicoesInicioPeso);
  balanca.TamanhoPeso = static_cast<int16_t>(p.TamanhoString);
  balanca.CasasDecimaisPeso = static_cast<int16_t>(p.NumeroDecimais);
  balanca.UtilizaEstabilizacaoBalanca = static_cast<int16_t>(p.UtilizaEstabilizacaoBalanca);
  balanca.QuantidadeVerificacoesPeso = static_cast<int16_t>(p.QuantidadeVerificacaoPeso);
  balanca.TamanhoBuffer = static_cast<int16_t>(p.TamanhoBuffer);
  std::vector<std::string> pesos;
  pacote->OnPacket = [&](ui::Component*, const std::string& quadro) {
    balanca.processarString(rtl::Variant(quadro));
    // StringProcessada tells whether this frame gave a weight; without the test a rejected frame
    // would record the previous weight again.
    if (balanca.StringProcessada)
      pesos.push_back(rtl::FormatFloat("0.000", balanca.Peso()) + (balanca.PesoEstavel() ? " E" : " O"));
  };
  ASSERT_TRUE(AbrirPortaBalanca(porta.get(), p));
  // Five frames go in and four weights come out. The text before the first \x02, the \x03 and the
  // "#*" lie between frames and are dropped; "curto" is cut as a frame but has 5 characters where
  // 8 are set, and gives no weight.
  pty.Trickle(core::App().Loop(),
              "ru\xED"
              "do\x02"
              "O 012000\r\x03\x02"
              "E 012345\r#*\x02"
              "E 012345\r\x02"
              "curto\r\x02"
              "O 000000\r");
  EXPECT_THAT(pesos, ElementsAre("12,000 O", "12,345 E", "12,345 E", "0,000 O"));

  // The scale goes away in the middle of a frame: no weight is made up.
  int erros = 0;
  porta->OnError = [&](ui::Component*, unsigned) { ++erros; };
  // The frame lacks its last digits and the \r, so it must still be waiting in the packet's buffer
  // when the other end closes.
  pty.Trickle(core::App().Loop(),
              "\x02"
              "E 0099");
  pty.Close();
  core::App().Loop().RunUntil([&] { return erros > 0; }, 1000);
  EXPECT_EQ(erros, 1);
  EXPECT_FALSE(porta->Connected());
  EXPECT_EQ(pesos.size(), 4u);
  // The half frame is discarded with the lost port, so it cannot join the first bytes after a
  // reconnection.
  EXPECT_EQ(pacote->Buffered(), 0u);
  driver->Finish();
}

TEST_F(Pesagem, FramesOverTcpCutByTheParser) {
  io::EventLoop& loop = core::App().Loop();
  io::testing::LoopbackServer servidor(loop);
  ui::Owned<ui::ClientSocket> socket(ui::New<ui::ClientSocket>(&core::App(), "ssClientBalanca"));
  // No packet component takes part over TCP: the parser gets the start character and buffer size
  // itself and does the cutting that the packet did for the serial port.
  TBalanca balanca;
  balanca.CaracterInicioString = 2;
  balanca.TamanhoBuffer = 9;
  balanca.PosicaoCaracterEstabilizacao = 1;
  balanca.CaracterPesoEstavel = "E";
  balanca.UtilizaEstabilizacaoBalanca = 1;
  balanca.PosicaoInicioPeso = 3;
  balanca.TamanhoPeso = 6;
  balanca.CasasDecimaisPeso = 3;
  std::vector<std::string> pesos;
  size_t leituras = 0;
  socket->OnRead = [&](ui::Component*, ui::ClientSocket& s) {
    ++leituras;
    // Text is kept between calls, and the result stays empty until a frame is complete, so most
    // pieces end at the return below.
    const std::string quadro = balanca.geraStringLeitura(s.ReceiveText());
    if (quadro.empty()) return;
    balanca.processarString(rtl::Variant(quadro));
    if (balanca.StringProcessada)
      pesos.push_back(rtl::FormatFloat("0.000", balanca.Peso()) + (balanca.PesoEstavel() ? " E" : " O"));
  };
  TParametrizacaoPeriferico p;
  p.Parametrizado = true;
  p.balancaComunicacao = "I";
  p.balancaIP = "127.0.0.1";
  p.balancaIpPorta = servidor.Port();
  // The result is left unread because it is false for TCP even on success; the waits below confirm
  // the connection.
  AbrirPortaBalanca(socket.get(), p);
  ASSERT_TRUE(servidor.WaitForConnection());
  ASSERT_TRUE(loop.RunUntil([&] { return socket->Active(); }, 1000));
  // Frames torn apart, with noise between them; each piece is read alone.
  const char* pedacos[] = {"lixo\x02",
                           "O 0",
                           "10500\r",
                           "\n\x02"
                           "E",
                           " 010500",
                           "\r",
                           "\n#\x02",
                           "E 010500\r\n"};
  // Waiting for one more read after each send keeps TCP from joining two pieces. Pieces 1 to 3
  // make the first frame, 4 to 6 the second and 7 to 8 the third, so eight reads give three
  // weights.
  for (size_t i = 0; i < std::size(pedacos); ++i) {
    servidor.Send(pedacos[i]);
    ASSERT_TRUE(loop.RunUntil([&] { return leituras == i + 1; }, 1000));
  }
  EXPECT_THAT(pesos, ElementsAre("10,500 O", "10,500 E", "10,500 E"));
  // The scale goes away in the middle of a frame: no weight is made up.
  servidor.Send(
      "\x02"
      "E 02");
  servidor.Close();
  // The socket turning inactive marks the end of the connection, after which the counts can be
  // checked.
  ASSERT_TRUE(loop.RunUntil([&] { return !socket->Active(); }, 1000));
  EXPECT_EQ(pesos.size(), 3u);
  // The weight of the last complete frame, 010500 with three decimals, remains; the torn "E 02"
  // does not change it.
  EXPECT_EQ(balanca.Peso(), 10.5);
  driver->Finish();
}

}  // namespace
