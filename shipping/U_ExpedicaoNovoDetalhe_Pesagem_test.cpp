// The station's weighing on the test plant: frames of each rule through a
// pseudo-terminal (whole, torn at every byte, after noise), the TCP scale on
// a loopback server, and the weight file on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/library.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/testing/planta.h"

namespace {

using shipping::testing::PlantaExpedicao;

// Torn frames show that a rule waits for the end of a frame; noise shows that junk before it does
// no harm. The trace prints these as 0, 1 and 2.
enum class Envio { Inteiro, Rasgado, ComRuido };

class Pesagem : public PlantaExpedicao {
 protected:
  // The base plant must be set up first, as these statements need its tables. Lot 55 is the number
  // the weight-file fixture later puts into NumEdit1, and both lot and product line get origin T.
  void SetUp() override {
    PlantaExpedicao::SetUp();
    Exec(
        "INSERT INTO morvo_pcp.parametro_lote (id_parametro_lote, "
        "numero_lote, descricao, codigo_empresa, origem, "
        "operacao) VALUES (801, 55, 'Tendal', 1, 'T', 'PR')");
    Exec("UPDATE morvo_ven.linha_produto SET origem = 'T'");
  }

  // The station shown in scale mode, product 101 open (limit 0.225 kg), the
  // confirm button counting its clicks.
  TF_ExpedicaoNovoDetalhe* Balanca() {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    f->Show();
    f->rbEmbarqueBalanca->Checked = true;
    // The query is closed and opened again so that the new product code takes effect.
    f->Q_DetalhesProduto.Close();
    f->Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString("101");
    f->Q_DetalhesProduto.Open();
    // Needed by two guards: the packet path may refuse an empty NumEdit3, and the weight-file
    // timer refuses a value of 0.
    f->NumEdit3->SetValue(101);
    // Replaces the station's own click handler, so nothing is recorded. Setting gravou plays a
    // committed recording, which is what makes the notice appear.
    f->B_Confirma->OnClick = [this, f](ui::Component*) {
      ++cliques;
      f->gravou = true;
    };
    return f;
  }


  void Envia(io::testing::PtyPair& pty, const std::string& quadro, Envio como) {
    // The loop is needed for the torn mode, where the bytes go out one at a time while it runs.
    io::EventLoop& loop = core::App().Loop();
    switch (como) {
      case Envio::Inteiro:
        pty.Write(quadro);
        break;
      case Envio::Rasgado:
        pty.Trickle(loop, quadro, 1);
        break;
      case Envio::ComRuido:
        // The length is given because the text holds a NUL, which would otherwise end it after one
        // byte: 0xFF, NUL, z, z and CR make five. Its CR closes the junk as a frame of its own.
        pty.Write(std::string("\xff\x00zz\r", 5) + quadro);
        break;
    }
    // The station handles the text inside this run, so the checks after Envia see its result.
    core::App().RunFor(100);
  }

  // Counted by the handler set in Balanca. Tests that go through several rules set it back to 0
  // themselves.
  int cliques = 0;
};

// One rule's frames: a stable one of a weight text (six digits, 3 decimals)
// and a moving one, each its prefix, the weight and CR.
struct RegraQuadros {
  const char* nome;
  const char* modelo;
  // "F" lets the model name choose the rule; any other value leads to the generic one, whatever
  // the model.
  const char* tipo;
  int leituras;  // equal stable readings before the lamp lights
  const char* prefixo_estavel;
  const char* prefixo_movendo;
  // Such a rule takes its decimals from the comma in the frame.
  bool virgula;        // LIDER: the weight as written, "012,345"
  const char* mostra;  // the gross of 12.345 kg as shown
  bool um_quilo;       // the rule refuses a net of exactly 1 kg

  // Takes six digits: "012345" becomes "012,345" for a rule with a comma and stays whole for the
  // others, with CR at the end. Fewer than three digits would make substr throw.
  std::string Quadro(const char* prefixo, const std::string& p) const {
    return std::string(prefixo) + (virgula ? p.substr(0, 3) + "," + p.substr(3) : p) + "\r";
  }
  std::string estavel(const std::string& p) const { return Quadro(prefixo_estavel, p); }
  std::string movendo(const std::string& p) const { return Quadro(prefixo_movendo, p); }
};

std::vector<RegraQuadros> Regras() {
  // An octal escape takes three digits at most, so "\0020E " is the start character followed by 0,
  // E and a space. The counts follow the rules: three equal readings, two for LIDER, one for the
  // generic rule.
  return {
      {"toledo", "TOLEDO", "F", 3, "\0020E ", "\0020O ", false, "12,345", true},
      {"digitron", "DIGITRON", "F", 3, "\002E", "\002M", false, "12,345", true},
      {"lider", "LIDER", "F", 2, "\002E", "\002M", true, "012,345", false},
      {"generic", "QUALQUER", "G", 1, "\002E", "\002M", false, "12,345", true},
  };
}

TEST_F(Pesagem, EachRuleLightsTheLampOnItsStableReadingsThroughThePort) {
  io::testing::PtyPair pty;
  // The port is mapped before the station is made, which must find COM3 when it connects.
  pty.MapAs("COM3");
  TF_ExpedicaoNovoDetalhe* f = Balanca();
  ASSERT_TRUE(f->ComPortBalanca->Connected());
  for (const RegraQuadros& r : Regras()) {
    for (Envio como : {Envio::Inteiro, Envio::Rasgado, Envio::ComRuido}) {
      SCOPED_TRACE(std::string(r.nome) + " sent " + std::to_string(static_cast<int>(como)));
      // The rule is set anew for each way of sending, so no reading or arming carries over from
      // the round before.
      shipping::testing::RegraBalancaSerial(f, r.modelo, r.tipo);
      // The LIDER weight is read as written: 012,345 kg in the frame.
      const std::string peso = "012345", vazio = "000000";
      Envia(pty, r.estavel(vazio), como);
      EXPECT_TRUE(f->Nova_Pesagem) << "an empty platform arms";
      // The lamp is checked before each reading, the last included, so a rule that lights one
      // reading early fails here.
      for (int i = 1; i <= r.leituras; ++i) {
        EXPECT_FALSE(f->LedConfirma->Lit) << "before reading " << i;
        Envia(pty, r.estavel(peso), como);
      }
      EXPECT_TRUE(f->LedConfirma->Lit);
      EXPECT_TRUE(f->B_Confirma->Enabled);
      EXPECT_EQ(f->Label22->Caption.Get(), r.mostra);
      EXPECT_DOUBLE_EQ(f->peso_bruto_estabilizado, 12.345);
      // The tare is subtracted here as well, so the check holds for whatever tare the station
      // starts with.
      EXPECT_DOUBLE_EQ(f->peso_liquido_estabilizado, 12.345 - f->valorTara);
      Envia(pty, r.movendo(peso), como);
      EXPECT_FALSE(f->LedConfirma->Lit) << "a moving reading switches the lamp off";
      EXPECT_FALSE(f->B_Confirma->Enabled);

      // LIDER is left out because its rule accepts any positive net.
      if (r.um_quilo) {
        shipping::testing::RegraBalancaSerial(f, r.modelo, r.tipo);
        Envia(pty, r.estavel(vazio), como);
        // Three readings beyond the rule's count take the three-slot rules through a second full
        // cycle, so a late acceptance would show as well.
        for (int i = 0; i < r.leituras + 3; ++i) Envia(pty, r.estavel("001000"), como);
        EXPECT_FALSE(f->LedConfirma->Lit) << "a net of exactly 1 kg is never offered";
        // 1.3 kg less 0.3 kg of tare is 1 kg too.
        f->valorTara = 0.3;
        for (int i = 0; i < r.leituras + 3; ++i) Envia(pty, r.estavel("001300"), como);
        EXPECT_FALSE(f->LedConfirma->Lit);
        // The station is shared by the rounds that follow, which expect their nets without this
        // tare.
        f->valorTara = 0;
      }
    }
  }
  // The automatic box stays unchecked, so the lamp may light but nothing may click.
  EXPECT_EQ(cliques, 0) << "no automatic weighing";
}

TEST_F(Pesagem, AutomaticWeighingConfirmsOnceUntilThePlatformEmpties) {
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  TF_ExpedicaoNovoDetalhe* f = Balanca();
  for (const RegraQuadros& r : Regras()) {
    SCOPED_TRACE(r.nome);
    shipping::testing::RegraBalancaSerial(f, r.modelo, r.tipo);
    f->cbPesaAutomatico->Checked = true;
    cliques = 0;
    Envia(pty, r.estavel("000000"), Envio::Inteiro);
    // Four readings more than needed: the first acceptance clicks and disarms, so the rest of the
    // same box must add nothing.
    for (int i = 0; i < r.leituras + 4; ++i) Envia(pty, r.estavel("012345"), Envio::Rasgado);
    EXPECT_EQ(cliques, 1);
    EXPECT_TRUE(f->LblPesoConfirmado->Visible) << "the recording committed";
    // Runs the clock past the notice's timer, whose handler hides the label.
    core::App().RunFor(5000);
    EXPECT_FALSE(f->LblPesoConfirmado->Visible) << "the notice lives five seconds";
    // A weight of 0 lies below the limit and arms again. Without it the next box would not be
    // confirmed, and the count would stay at 1.
    Envia(pty, r.estavel("000000"), Envio::Inteiro);  // the platform emptied
    for (int i = 0; i < r.leituras; ++i) Envia(pty, r.estavel("012345"), Envio::ComRuido);
    EXPECT_EQ(cliques, 2);
  }
}

TEST_F(Pesagem, TheFreshCycleNeedsItsFullCountAfterAReset) {
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  TF_ExpedicaoNovoDetalhe* f = Balanca();
  // Weights equal to the old sentinels (1, 2, 3 kg) after an empty platform.
  struct Caso {
    const char* modelo;
    std::string quadro;
    // One less than the rule's count: LIDER accepts on its second reading, the other two on their
    // third.
    int antes;  // readings that must not light the lamp
  } casos[] = {{"LIDER", "\002E002,000\r", 1}, {"TOLEDO", "\0020E 003000\r", 2}, {"DIGITRON", "\002E003000\r", 2}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modelo);
    shipping::testing::RegraBalancaSerial(f, c.modelo, "F");
    // The comparison with std::string goes by content; two plain character pointers would be
    // compared by address.
    const std::string vazio = c.modelo == std::string("LIDER")    ? "\002E000,000\r"
                              : c.modelo == std::string("TOLEDO") ? "\0020E 000000\r"
                                                                  : "\002E000000\r";
    // The empty reading arms and sets the slots to NaN. A first 2.000 for LIDER then stands
    // against NaN in nPeso2, so it cannot pass as the second of a pair.
    Envia(pty, vazio, Envio::Inteiro);
    for (int i = 0; i < c.antes; ++i) {
      Envia(pty, c.quadro, Envio::Inteiro);
      EXPECT_FALSE(f->LedConfirma->Lit) << "reading " << i + 1;
    }
    Envia(pty, c.quadro, Envio::Inteiro);
    EXPECT_TRUE(f->LedConfirma->Lit);
  }
}

TEST_F(Pesagem, WithoutStabilisationTheLampIsOnAndNothingIsReadInReversal) {
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  // Written before the station reads its parameters with AbreParametros, or the old value would
  // still hold.
  Exec("UPDATE morvo_ven.parametros SET desab_estabilizacao_pesagem = 1");
  TF_ExpedicaoNovoDetalhe* f = Balanca();
  shipping::testing::RegraBalancaSerial(f, "TOLEDO", "F");
  f->AbreParametros();
  // A moving frame, which would put the lamp out under the normal TOLEDO rule.
  Envia(pty, "\0020O 004500\r", Envio::Inteiro);
  EXPECT_TRUE(f->LedConfirma->Lit) << "the operator confirms what is shown";
  EXPECT_EQ(f->Label22->Caption.Get(), "4,500");

  // Put out by hand: in this mode a text that got through would light it again, so a dark lamp
  // proves that the reversal stopped it.
  f->LedConfirma->Lit = false;
  f->Estorno = true;
  Envia(pty, "\0020E 004700\r", Envio::Inteiro);
  EXPECT_FALSE(f->LedConfirma->Lit);
  EXPECT_EQ(f->Label22->Caption.Get(), "4,500");
  f->Estorno = false;

  // An RFID station ignores the scale until a tag was read.
  f->terminal_utiliza_rfid = true;
  // LeuTag is still unset, so the text is dropped at the first test and the caption keeps 4,500.
  // The same frame is shown as 4,700 once the tag is read.
  Envia(pty, "\0020E 004700\r", Envio::Inteiro);
  EXPECT_EQ(f->Label22->Caption.Get(), "4,500");
  f->LeuTag = true;
  Envia(pty, "\0020E 004700\r", Envio::Inteiro);
  EXPECT_EQ(f->Label22->Caption.Get(), "4,700");
}

TEST_F(Pesagem, TheGenericRuleWaitsOnTheClockAndReportsItsErrors) {
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  TF_ExpedicaoNovoDetalhe* f = Balanca();
  shipping::testing::RegraBalancaSerial(f, "QUALQUER", "G");
  f->parametroPeriferico.TempoEspera = 700;
  const int64_t antes = rtl::DefaultClock().NowMs();
  // The rule is called directly, past the port and the tests of ProcessaLeituraBalanca, so the
  // wait measured is its own.
  f->LeituraBalancaGenerica("\002E012345\r");
  EXPECT_GE(rtl::DefaultClock().NowMs() - antes, 700) << "the wait went by on the virtual clock";
  EXPECT_EQ(f->Label22->Caption.Get(), "12,345");

  EXPECT_FALSE(f->LedConfirma->Lit) << "not armed yet";

  // A stable reading of 0 or below the limit re-arms, so the next box is
  // offered.
  f->cbPesaAutomatico->Checked = true;
  cliques = 0;
  // Zero arms, the first 12.345 clicks and disarms, and the second finds the station disarmed: one
  // click.
  f->LeituraBalancaGenerica("\002E000000\r");
  f->LeituraBalancaGenerica("\002E012345\r");
  f->LeituraBalancaGenerica("\002E012345\r");
  EXPECT_EQ(cliques, 1);
  // 0.100 kg is stable but below the limit of 0.225, so it arms without an empty platform and the
  // 11 kg box makes the second click.
  f->LeituraBalancaGenerica("\002E000100\r");
  f->LeituraBalancaGenerica("\002E011000\r");
  EXPECT_EQ(cliques, 2);

  // Closed product: armed, nothing shown.
  f->Q_DetalhesProduto.Close();
  // Cleared by hand, so only the branch for a closed product can set it again.
  f->Nova_Pesagem = false;
  f->LeituraBalancaGenerica("\002E099000\r");
  EXPECT_TRUE(f->Nova_Pesagem);
  EXPECT_EQ(f->Label22->Caption.Get(), "11,000");

  // Errors inside the rule: its box, and the station stays as it was.
  const std::string sql = f->Q_DetalhesProduto.SQL().Text();
  // Renames the limit's column in the query; 12 is the length of " LIMITE_PESO" with its space.
  // The query still opens, but the rule's look-up of the limit throws.
  f->Q_DetalhesProduto.SQL().SetText(sql.substr(0, sql.find(" LIMITE_PESO")) + " LIMITE_X" +
                                     sql.substr(sql.find(" LIMITE_PESO") + 12));
  f->Q_DetalhesProduto.Open();
  std::string erro;
  try {
    // The same look-up is made here first, to take the error text from the library instead of
    // writing it into the test.
    f->Q_DetalhesProduto.FieldByName("LIMITE_PESO");
  } catch (const std::exception& e) {
    erro = e.what();
  }
  // Must be announced before the call, because the box opens inside it.
  driver->ExpectMessage(ui::MsgDlgType::Error, "Erro na Rotina de Pesagem Genérica. Erro:" + erro);
  f->LeituraBalancaGenerica("\002E012345\r");
  // The limit is read before the captions are written, so a failure there leaves the last weight
  // on show.
  EXPECT_EQ(f->Label22->Caption.Get(), "11,000");
  driver->Finish();
}

TEST_F(Pesagem, TheTcpScaleCutsFramesAndADroppedConnectionRaisesNothing) {
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  io::testing::LoopbackServer servidor(core::App().Loop());
  TF_ExpedicaoNovoDetalhe* f = Balanca();
  shipping::testing::RegraBalancaSerial(f, "QUALQUER", "G");
  TParametrizacaoPeriferico& p = f->parametroPeriferico;
  p.balancaComunicacao = "I";
  p.balancaIP = "127.0.0.1";
  // The server's own port is asked for, so the test depends on no fixed number.
  p.balancaIpPorta = servidor.Port();
  // The parser's frame: seven characters after the start character.
  p.TamanhoBuffer = 7;
  // Positions count from 1 within the cut frame: in "E012345" the mark is at 1 and the weight
  // starts at 2.
  p.PosicoesInicioEstab = 1;
  p.PosicoesInicioPeso = 2;
  // Called once the frame's size and positions are in place, so the generic rule works with them.
  f->ConfiguraBalancaGenerica();
  AbrirPortaBalanca(f->ssClientBalanca, p);
  ASSERT_TRUE(servidor.WaitForConnection());
  // The server has accepted by now; this run lets the station's side of the connection become
  // active.
  core::App().RunFor(50);
  ASSERT_TRUE(f->ssClientBalanca->Active());

  f->cbPesaAutomatico->Checked = true;
  cliques = 0;
  // Junk, then an empty platform and twice the same box, with no CR between them, so the frames
  // must be cut by start character and length.
  const std::string linha = "lixo\002E000000\002E012345\002E012345";
  // Pieces of three bytes do not match the eight-byte frames, so a frame arrives over several
  // reads and one piece can hold the end of one and the start of the next.
  for (size_t i = 0; i < linha.size(); i += 3) {
    servidor.Send(linha.substr(i, 3));
    core::App().RunFor(60);
  }
  EXPECT_EQ(f->Label22->Caption.Get(), "12,345");
  // The empty frame arms, the first 12.345 clicks and the second is the same box.
  EXPECT_EQ(cliques, 1);
  EXPECT_GT(f->objBalanca->UltimaLeituraBalanca.value, 0);

  // The server goes away: no error reaches anyone and the station weighs on.
  servidor.Reset();
  core::App().RunFor(100);
  EXPECT_FALSE(f->ssClientBalanca->Active());
  // A frame as the cutter would hand it on, without its start character, shows that the rule still
  // works with the socket closed.
  f->LeituraBalancaGenerica("E000000");
  EXPECT_EQ(f->Label22->Caption.Get(), "0,000");
  driver->Finish();
}

// ---- The weight file -------------------------------------------------------

class ArquivoBalanca : public Pesagem {
 protected:
  TF_ExpedicaoNovoDetalhe* Arquivo() {
    TF_ExpedicaoNovoDetalhe* f = Balanca();
    arquivo = std::filesystem::temp_directory_path() / "peso.txt";
    // Set before the switch goes on, since Liga deletes a leftover file under this name and starts
    // the timer.
    F_ExpedicaoNovo->arquivo_balanca = arquivo.string();
    // The timer reads no file while NumEdit1 is 0.
    f->NumEdit1->SetValue(55);
    // The timer takes the tare from this caption; here it parses to 0, so net and gross are equal.
    f->Label23->Caption = "000,0";
    f->cbPesaAutomatico->Checked = false;
    f->b_Liga->StateOn = true;
    return f;
  }
  // One line of the outside program, then one poll of the timer.
  void Le(const std::string& linha) {
    // The stream is a temporary and closes at the end of this statement, so the poll finds a
    // complete line. The CR is there for the timer to cut off.
    std::ofstream(arquivo) << linha << "\r\n";
    // Long enough for the timer to poll the file at least once.
    core::App().RunFor(500);
  }
  std::filesystem::path arquivo;
};

TEST_F(ArquivoBalanca, ReadsTenthsOfAKilogramAndDeletesTheFile) {
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  TF_ExpedicaoNovoDetalhe* f = Arquivo();
  EXPECT_TRUE(f->ComPortLomdra->Enabled);
  // Read as 1234.5 kg. That is above the limit while ligou is still 1, so the station takes it for
  // an old weight.
  Le("ABC012345");
  EXPECT_EQ(f->Label22->Caption.Get(), "000,00") << "a weight left on since the switch shows 0";
  EXPECT_FALSE(std::filesystem::exists(arquivo));
  // 0.1 kg is under the limit of 0.225 and clears ligou; from then on 1234.5 is shown as it is.
  Le("ABC000001");
  EXPECT_EQ(f->Label22->Caption.Get(), "000,10");
  Le("ABC012345");
  EXPECT_EQ(f->Label22->Caption.Get(), "1234,50");
  EXPECT_FALSE(std::filesystem::exists(arquivo));

  // Stable when the first and third reading are within one tenth.
  struct Caso {
    const char* nome;
    const char* leituras[3];
    bool estavel;
  } casos[] = {{"first and third equal", {"000200", "000201", "000200"}, true},
               {"one tenth apart", {"000200", "000200", "000201"}, true},
               {"two tenths apart", {"000200", "000200", "000202"}, false},
               {"first reading near the old sentinel", {"000030", "000031", "000100"}, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A case that ended stable leaves the button enabled, and the timer would then leave the next
    // file unread.
    f->B_Confirma->Enabled = false;
    f->LedConfirma->Lit = false;
    // Zero is below the limit, so it resets slots, counter and habilita_botao before the three
    // readings of the case.
    Le("ABC000000");  // empties the cycle
    for (const char* l : c.leituras) {
      // Checked ahead of each reading, so a case that lights before its third one fails.
      EXPECT_FALSE(f->LedConfirma->Lit);
      Le(std::string("ABC") + l);
    }
    EXPECT_EQ(f->LedConfirma->Lit.Get(), c.estavel);
    EXPECT_EQ(f->habilita_botao, c.estavel ? 1 : 0);
  }
  // A weight waiting for confirmation leaves the file alone.
  f->B_Confirma->Enabled = true;
  // Written without Le, so that the file can be looked for after the poll.
  std::ofstream(arquivo) << "ABC000300\r\n";
  core::App().RunFor(500);
  EXPECT_TRUE(std::filesystem::exists(arquivo));
}

TEST_F(ArquivoBalanca, TheFileGoesEvenWithoutAProductAndAutomaticWeighingReArms) {
  io::testing::PtyPair pty;
  pty.MapAs("COM3");
  TF_ExpedicaoNovoDetalhe* f = Arquivo();
  // With the product closed the weight is not used, but the file must still go.
  f->Q_DetalhesProduto.Close();
  Le("ABC012345");
  EXPECT_FALSE(std::filesystem::exists(arquivo));
  Le("não é peso");
  EXPECT_FALSE(std::filesystem::exists(arquivo)) << "an unreadable weight goes too";

  f->Q_DetalhesProduto.Open();
  f->cbPesaAutomatico->Checked = true;
  cliques = 0;
  // Clears the mark set when the switch went on; without it the readings that follow would be
  // shown as 0.
  Le("ABC000000");
  for (int i = 0; i < 3; ++i) Le("ABC000250");
  EXPECT_EQ(cliques, 1);
  EXPECT_TRUE(f->b_Liga->StateOn) << "switched off and on again";
  EXPECT_EQ(f->ligou, 1) << "the file re-armed";
  EXPECT_TRUE(f->ComPortLomdra->Enabled);
  // The confirmation switched the station on again and set ligou, so the same 25 kg box counts as
  // old and makes no second click.
  Le("ABC000250");
  EXPECT_EQ(f->Label22->Caption.Get(), "000,00") << "the same box still on the platform";
  EXPECT_EQ(cliques, 1);

  // Switching off stops the poll; a file that cannot be deleted is left.
  f->b_Liga->StateOn = false;
  EXPECT_FALSE(f->ComPortLomdra->Enabled);
  // A directory with something in it cannot be removed by a plain delete, so both tries fail, in
  // Liga and in the timer's poll.
  std::filesystem::create_directories(arquivo / "dentro");
  f->b_Liga->StateOn = true;
  core::App().RunFor(500);
  EXPECT_TRUE(std::filesystem::exists(arquivo));
  // Takes the directory and its content away, so a later test can write its file under the same
  // name.
  std::filesystem::remove_all(arquivo);
}

}  // namespace
