// The station's weighing: every text the scale sends, read by the rule of
// its model, the weight file of the outside weighing program, the
// weight-file switch and the automatic confirmation. A rule that accepts a
// weight hands the gross and net to the recording and lights the lamp.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/io/path_map.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/QuadrosBalanca.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

using Estacao = TF_ExpedicaoNovoDetalhe;

using shipping::auxiliar::Caractere;

// The frame description is built again from the station's parameters on every call, so a changed
// parameter counts from the next text on. Start and end go through Caractere; the stable and
// moving marks are taken as they stand.
pesagem::Quadro QuadroDe(const TParametrizacaoPeriferico& p) {
  pesagem::Quadro q;
  q.inicio = Caractere(p.CaracterInicio);
  q.fim = Caractere(p.CaracterFim);
  q.estavel = p.CaracterEstab;
  q.oscilacao = p.CaracterOsc;
  q.posicao_peso = p.PosicoesInicioPeso;
  q.tamanho = p.TamanhoString;
  q.posicao_estavel = p.PosicoesInicioEstab;
  q.decimais = p.NumeroDecimais;
  return q;
}

// This is the guard for Limite, which reads a field of the current record. The rules ask it before
// they touch the limit.
bool ProdutoAberto(const Estacao& f) { return f.Q_DetalhesProduto.Active() && !f.Q_DetalhesProduto.IsEmpty(); }

// A weight below this limit counts as an empty platform: it arms the next weighing instead of
// being offered.
double Limite(const Estacao& f) { return f.Q_DetalhesProduto.FieldByName("LIMITE_PESO").AsFloat(); }

using shipping::auxiliar::ParametroVenda;

// Lamp and confirm button are switched together. The weight file's timer reads the button's
// Enabled as "a weight is waiting", so setting one without the other would also change when the
// file is polled.
void Lampada(Estacao& f, bool acesa) {
  f.LedConfirma->Lit = acesa;
  f.B_Confirma->Enabled = acesa;
}

// Display only: the stabilised gross and net are set elsewhere. With a gross of 12.345 and a tare
// of 0.3 the second caption shows 12.045.
void Mostra(Estacao& f, double bruto, const char* mascara) {
  f.Label22->Caption = rtl::FormatFloat(mascara, bruto);
  f.Label24->Caption = rtl::FormatFloat(mascara, bruto - f.valorTara);
}

// Clicks and further packets are handled while a rule runs, as they always
// were.
void Processa() { ui::Application::Current().ProcessMessages(); }

// Net strictly above one kilogram, at a millionth of a kilogram: 1.3 kg
// less 0.3 kg of tare is 1 kg, not a hair more.
bool LiquidoAcimaDeUmQuilo(double liquido) { return std::nearbyint(liquido * 1e6) > 1e6; }

// The automatic click of the model and generic rules.
void ConfirmaAutomatico(Estacao& f) {
  // Disarmed before the click, so further readings of the same box fail the Nova_Pesagem test and
  // do not click again. A later reading below the limit arms it.
  f.Nova_Pesagem = false;
  f.B_Confirma->Click();
  // The notice depends on gravou as the click handler left it, so it must be read after Click
  // returns.
  if (f.gravou) {
    f.LblPesoConfirmado->Visible = true;
    f.TmrPesoConfirmado->Enabled = true;
  }
}

// Gross and net are stored before the lamp and the click, because in automatic mode the click runs
// inside this call and must find them set.
void Aceita(Estacao& f, double bruto) {
  f.peso_bruto_estabilizado = bruto;
  f.peso_liquido_estabilizado = bruto - f.valorTara;
  Lampada(f, true);
  if (f.cbPesaAutomatico->Checked) ConfirmaAutomatico(f);
}

// The reading cycle of the three-reading rules and the weight file.
void ContaPesagem(Estacao& f, int& contador, double peso) {
  // The three slots are filled in turn and then overwritten from the first, so they hold the
  // latest three readings. The counter belongs to the calling rule, while nPeso1 to nPeso3 are
  // shared by the rules.
  ++contador;
  if (contador == 1) f.nPeso1 = peso;
  if (contador == 2) f.nPeso2 = peso;
  if (contador == 3) {
    f.nPeso3 = peso;
    contador = 0;
  }
}

// Exact equality is meant. NaN after a reset and 0 after a closed product both fail here until the
// three slots hold fresh weights.
bool TresIguais(const Estacao& f) { return f.nPeso1 > 0 && f.nPeso1 == f.nPeso2 && f.nPeso2 == f.nPeso3; }

// A moving weight: shown, and an empty platform arms.
void MostraMovendo(Estacao& f, double peso, double limite) {
  Mostra(f, peso, "###0.000");
  Processa();
  // The limit came in by value before the messages were processed, so this test needs no record to
  // be open any more. Arming here leaves the reading cycle as it is.
  if (limite > peso) f.Nova_Pesagem = true;
}

// A whole stable weight of the TOLEDO and DIGITRON rules: shown, counted in
// the cycle, and offered once three equal readings make a net above 1 kg.
void TresLeituras(Estacao& f, int& contador, double peso) {
  Mostra(f, peso, "###0.000");
  f.B_UltimaEtiqueta->Enabled = peso == 0;
  Processa();
  // Zero or less never enters the cycle, so the slots take positive weights from here.
  if (peso <= 0) return;
  ContaPesagem(f, contador, peso);
  // With no tare, three readings of 12.345 light the lamp on the third. In manual mode
  // Nova_Pesagem stays set, so a fourth equal reading keeps it lit, while a different one fills a
  // slot, breaks the equality and puts it out.
  if (f.Nova_Pesagem && LiquidoAcimaDeUmQuilo(peso - f.valorTara) && TresIguais(f))
    Aceita(f, f.nPeso1);
  else
    Lampada(f, false);
}

// The weight file's Linux path; empty when the name cannot be placed.
std::string ArquivoBalanca() {
  // A mapping failure becomes an empty path, which the timer and the delete both treat as "no
  // file".
  try {
    return io::MapPath(F_ExpedicaoNovo->arquivo_balanca);
  } catch (const std::exception&) {
    return "";
  }
}

// A delete that fails is tried once more; what still fails is left.
void ApagaArquivoBalanca(const std::string& arquivo) {
  if (arquivo.empty()) return;
  std::error_code e;
  // The error_code form does not throw. A missing file returns false with no error, so the second
  // try is made for a real failure only.
  if (!std::filesystem::remove(arquivo, e) && e) std::filesystem::remove(arquivo, e);
}

}  // namespace

// The handlers capture this, so the form must outlive the components' events. Serial packets and
// socket reads end in the same ProcessaLeituraBalanca; switching b_Liga runs Liga or Desliga.
void TF_ExpedicaoNovoDetalhe::LigaPesagem() {
  ComDataPacketBalanca->OnPacket = [this](ui::Component* s, const std::string& str) {
    ComDataPacketBalancaPacket(s, str);
  };
  ssClientBalanca->OnRead = [this](ui::Component* s, ui::ClientSocket& c) { ssClientBalancaRead(s, c); };
  ComPortLomdra->OnTimer = [this](ui::Component* s) { ComPortLomdraTimer(s); };
  TmrPesoConfirmado->OnTimer = [this](ui::Component* s) { TmrPesoConfirmadoTimer(s); };
  b_Liga->OnOn = [this](ui::Component* s) { Liga(s); };
  b_Liga->OnOff = [this](ui::Component* s) { Desliga(s); };
}

// The counters are not touched here; a caller that restarts its cycle sets its own counter to 0 as
// well.
void TF_ExpedicaoNovoDetalhe::ReiniciaLeituras() {
  // No reading can equal NaN, so every rule needs its full count of fresh
  // readings.
  nPeso1 = nPeso2 = nPeso3 = std::numeric_limits<double>::quiet_NaN();
}

bool TF_ExpedicaoNovoDetalhe::TestaReal(std::string_view Linha) { return pesagem::TestaReal(Linha); }

std::string TF_ExpedicaoNovoDetalhe::RetornaValor(std::string_view cIni, std::string_view cFim, std::string_view sS) {
  return pesagem::RetornaValor(cIni, cFim, sS);
}

void TF_ExpedicaoNovoDetalhe::ComDataPacketBalancaPacket(ui::Component*, const std::string& str) {
  ProcessaLeituraBalanca(str);
}

void TF_ExpedicaoNovoDetalhe::ssClientBalancaRead(ui::Component*, ui::ClientSocket& socket) {
  ProcessaLeituraBalanca(socket.ReceiveText());
}

void TF_ExpedicaoNovoDetalhe::ProcessaLeituraBalanca(const std::string& texto) {
  // Without a tag the text is dropped before anything else, even before the time of the last
  // reading is stamped.
  if (terminal_utiliza_rfid && !LeuTag) return;
  std::string quadro = texto;
  if (parametroPeriferico.balancaComunicacao == "I") {
    // The stamp and the frame cutting come before the remaining tests, so pieces that arrive
    // during a reversal still reach geraStringLeitura.
    objBalanca->UltimaLeituraBalanca = rtl::DefaultClock().Now();
    quadro = objBalanca->geraStringLeitura(texto);
  }
  if (Estorno || Q_LinhaProducao.IsEmpty() || !parametroPeriferico.Parametrizado ||
      parametroPeriferico.TerminalSemPortaSerial != 0)
    return;
  // Automatic weighing needs a stable weight to click on, so when it is checked the parameter is
  // passed over and the model's rule runs.
  if (ParametroVenda(*this, "DESAB_ESTABILIZACAO_PESAGEM") == 1 && !cbPesaAutomatico->Checked) {
    LeituraBalancaSemEstabilizacao(texto);
    return;
  }
  if (rbEmbarqueBalanca->Checked && ParametroVenda(*this, "UTILIZA_ETIQUETA_RAST") == 1 &&
      rtl::Trim(NumEdit3->Text.Get()).empty())
    return;
  // Anything but "F" goes to the generic rule, whatever the model. The generic rule gets the cut
  // frame, the model rules the text as it came, which they take apart with QuadroDe.
  if (parametroPeriferico.TipoRotinaBalanca != "F") {
    // Socket text that completes no frame yet leaves the weight as it is.
    if (parametroPeriferico.balancaComunicacao == "I" && quadro.empty()) return;
    LeituraBalancaGenerica(quadro);
    return;
  }
  // Under "F" a model other than these three is passed over silently.
  const std::string& modelo = parametroPeriferico.Balanca;
  if (modelo == "LIDER")
    LeituraBalancaLider(texto);
  else if (modelo == "TOLEDO")
    LeituraBalancaToledo(texto);
  else if (modelo == "DIGITRON")
    LeituraBalancaDigitron(texto);
}

void TF_ExpedicaoNovoDetalhe::LeituraBalancaLider(const std::string& texto) {
  if (!pesagemAtiva || !ProdutoAberto(*this)) return;
  const pesagem::LeituraLider l = pesagem::LeLider(QuadroDe(parametroPeriferico), texto);
  // A text that yields no weight changes nothing: captions, lamp and count stay as they were.
  if (!l.peso) return;
  const double peso_lido = *l.peso;
  Mostra(*this, peso_lido, "#000.000");
  Processa();
  B_UltimaEtiqueta->Enabled = peso_lido == 0;
  const double limite = Limite(*this);
  // Arming comes before the stability test, so a platform that is still moving below the limit
  // arms too.
  if (limite > peso_lido) Nova_Pesagem = true;
  if (!l.estavel) {
    Lampada(*this, false);
    return;
  }
  // Stable below the limit restarts the count. From the limit up two slots alternate: after a
  // reset the first 12.345 faces NaN in nPeso2, the second equals it and is offered.
  if (limite > peso_lido) {
    Lampada(*this, false);
    contadorLider = 0;
    ReiniciaLeituras();
  } else {
    ++contadorLider;
    if (contadorLider == 1) nPeso1 = peso_lido;
    if (contadorLider == 2) {
      nPeso2 = peso_lido;
      contadorLider = 0;
    }
  }
  LedConfirma->Enabled = true;
  // This rule has no test for a net above 1 kg; two equal positive readings after arming are
  // enough.
  if (Nova_Pesagem && nPeso1 > 0 && nPeso1 == nPeso2)
    Aceita(*this, nPeso2);
  else
    Lampada(*this, false);
}

void TF_ExpedicaoNovoDetalhe::LeituraBalancaToledo(const std::string& texto) {
  if (!pesagemAtiva) return;
  if (!ProdutoAberto(*this)) {
    // Zeros fail the test for equal readings. Wherever the counter stands, three fresh readings
    // must overwrite the slots before a weight is offered.
    nPeso1 = nPeso2 = nPeso3 = 0;
    return;
  }
  const pesagem::LeituraToledo l = pesagem::LeToledo(QuadroDe(parametroPeriferico), texto);
  const double limite = Limite(*this);
  // One text may carry both a moving and a stable weight; the moving one is shown first, so the
  // stable one has the last word on the captions.
  if (l.peso_oscilacao) MostraMovendo(*this, *l.peso_oscilacao, limite);
  if (l.quadro) {
    // The restart must precede TresLeituras, which may count this same reading into the first slot
    // of the new cycle.
    if (l.peso_estavel && limite > *l.peso_estavel) {
      Nova_Pesagem = true;
      contadorToledo = 0;
      ReiniciaLeituras();
    }
    if (l.oscila) Lampada(*this, false);
  }
  if (l.seis) TresLeituras(*this, contadorToledo, l.Peso());
}

void TF_ExpedicaoNovoDetalhe::LeituraBalancaDigitron(const std::string& texto) {
  if (!pesagemAtiva) return;
  if (!ProdutoAberto(*this)) {
    nPeso1 = nPeso2 = nPeso3 = 0;
    return;
  }
  const pesagem::LeituraDigitron l = pesagem::LeDigitron(QuadroDe(parametroPeriferico), texto);
  if (!l.quadro) return;
  const double limite = Limite(*this);
  if (l.movendo) {
    Lampada(*this, false);
    if (l.peso_movendo) MostraMovendo(*this, *l.peso_movendo, limite);
  }
  // Zero is tested by itself, so an empty platform arms even for a product whose limit is 0, where
  // "limit above weight" would fail.
  if (l.peso_estavel && (*l.peso_estavel == 0 || limite > *l.peso_estavel)) {
    Nova_Pesagem = true;
    contadorDigitron = 0;
    ReiniciaLeituras();
  }
  if (l.oscila) Lampada(*this, false);
  if (l.completo) TresLeituras(*this, contadorDigitron, l.Peso());
}

void TF_ExpedicaoNovoDetalhe::LeituraBalancaSemEstabilizacao(const std::string& texto) {
  if (!pesagemAtiva || !ProdutoAberto(*this)) return;
  const pesagem::LeituraToledo l = pesagem::LeToledo(QuadroDe(parametroPeriferico), texto);
  const double limite = Limite(*this);
  if (l.peso_oscilacao) MostraMovendo(*this, *l.peso_oscilacao, limite);
  // Arming is enough here: no readings are counted, so there is no cycle to restart.
  if (l.quadro && l.peso_estavel && limite > *l.peso_estavel) Nova_Pesagem = true;
  if (l.seis) {
    const double peso_lido = l.Peso();
    Mostra(*this, peso_lido, "###0.000");
    B_UltimaEtiqueta->Enabled = peso_lido == 0;
    Processa();
  }
  // The operator confirms what the captions show.
  Lampada(*this, true);
}

void TF_ExpedicaoNovoDetalhe::LeituraBalancaGenerica(const std::string& texto) {
  try {
    if (pesagemAtiva && ProdutoAberto(*this)) {
      // The wait, in milliseconds, comes before the text is parsed and holds this call for its
      // whole length.
      rtl::DefaultClock().Sleep(parametroPeriferico.TempoEspera);
      // Peso and PesoEstavel are read from the object afterwards, so the text must be processed
      // first.
      objBalanca->processarString(texto);
      const double peso_lido = objBalanca->Peso();
      const double limite = Limite(*this);
      Mostra(*this, peso_lido, "###0.000");
      if (!objBalanca->PesoEstavel()) {
        Lampada(*this, false);
        B_UltimaEtiqueta->Enabled = peso_lido == 0;
        if (!Nova_Pesagem && (peso_lido == 0 || limite > peso_lido)) Nova_Pesagem = true;
      } else if (peso_lido <= 0 || limite > peso_lido) {
        // An empty platform re-arms whether the protocol marks it stable or
        // not.
        Nova_Pesagem = true;
        if (peso_lido > 0) Lampada(*this, false);
      } else {
        const double liquido = peso_lido - valorTara;
        // One stable reading is enough: there is no count of equal readings as in the model rules.
        if (Nova_Pesagem && LiquidoAcimaDeUmQuilo(liquido)) {
          // The net goes into peso before Aceita, whose automatic click may already need it.
          if (origemOp == "T") peso = liquido;
          Aceita(*this, peso_lido);
        } else {
          Lampada(*this, false);
        }
      }
    } else {
      // With no product open or weighing inactive the station arms, so the next product's first
      // accepted weight needs no empty platform before it.
      Nova_Pesagem = true;
    }
    Processa();
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Erro na Rotina de Pesagem Genérica. Erro:") + e.what(), ui::MsgDlgType::Error,
                   ui::mbOK);
  }
}

void TF_ExpedicaoNovoDetalhe::ComPortLomdraTimer(ui::Component*) {
  const std::string nome = F_ExpedicaoNovo->arquivo_balanca;
  // These returns leave the file in place. While B_Confirma is enabled a weight is waiting, and
  // its successor stays on disk until that one is dealt with.
  if (Q_LinhaProducao.IsEmpty() || NumEdit1->Value() == 0 || NumEdit3->Value() == 0 || nome.empty() ||
      B_Confirma->Enabled)
    return;
  const std::string arquivo = ArquivoBalanca();
  std::error_code e;
  if (arquivo.empty() || !std::filesystem::exists(arquivo, e)) return;
  try {
    std::string linha;
    {
      // The inner block closes the stream before the file is deleted below. Binary mode keeps the
      // CR, which is cut off afterwards.
      std::ifstream in(arquivo, std::ios::binary);
      if (!in) throw rtl::Exception("weight file unreadable");
      std::getline(in, linha);
    }
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const std::optional<double> lido = pesagem::PesoArquivo(linha);
    if (!lido) throw rtl::Exception("no weight in the weight file");
    double peso_lido = *lido;
    if (ProdutoAberto(*this)) {
      const double limite = Limite(*this);
      // After switching on, a weight above the limit is shown as 0 until one at or below it is
      // read. With a limit of 0.225, 1234.5 becomes 0, then 0.1 clears ligou, and the next 1234.5
      // counts.
      if (ligou == 1) {
        if (peso_lido <= limite)
          ligou = 0;
        else
          peso_lido = 0;  // a weight left on since before the switch
      }
      if (limite > peso_lido) {
        Lampada(*this, false);
        habilita_botao = 0;
        contadorLomdra = 0;
        ReiniciaLeituras();
      } else {
        ContaPesagem(*this, contadorLomdra, peso_lido);
      }
      Label22->Caption = rtl::FormatFloat("#000.00", peso_lido);
      // The tare comes from the caption's text. Text that is no number throws, which ends this
      // reading and still lets the file be deleted.
      const double tara = rtl::StrToFloat(rtl::Trim(Label23->Caption.Get()));
      const double liquido = peso_lido > 0 ? peso_lido - tara : -tara;
      Label24->Caption = rtl::FormatFloat("#000.00", liquido);
      B_UltimaEtiqueta->Enabled = liquido == 0;
      // The first and third readings alone are compared, to a tenth: 20.0, 20.1, 20.0 is stable,
      // 20.0, 20.0, 20.2 is not. After a reset nPeso3 is NaN until the third reading.
      if (pesagem::EstavelEmDecimos(nPeso1, nPeso3)) {
        Lampada(*this, true);
        habilita_botao = 1;
        peso_bruto_estabilizado = peso_lido;
        peso_liquido_estabilizado = liquido;
        if (cbPesaAutomatico->Checked) {
          ConfirmaPesoAutomatico();
          contadorLomdra = 0;
          ReiniciaLeituras();
        }
      }
    }
  } catch (const std::exception&) {
    // A file being written or holding no weight is read again at the next poll.
  }
  // Reached after a caught failure and with no product open too, so an old weight is not taken for
  // that of the next box.
  ApagaArquivoBalanca(arquivo);
}

void TF_ExpedicaoNovoDetalhe::Liga(ui::Component*) {
  ComPortLomdra->Enabled = true;
  // Marks whatever lies on the platform now as old, until a reading at or below the limit clears
  // it.
  ligou = 1;
  contador = 0;
  ReiniciaLeituras();
  gravou = false;
  Lampada(*this, false);
  habilita_botao = 0;
  // A file left from before the switch is removed, so the first poll finds fresh weights only.
  if (!F_ExpedicaoNovo->arquivo_balanca.empty()) ApagaArquivoBalanca(ArquivoBalanca());
}

void TF_ExpedicaoNovoDetalhe::Desliga(ui::Component*) {
  ComPortLomdra->Enabled = false;
  if (NumEdit1->Enabled && NumEdit1->CanFocus()) NumEdit1->SetFocus();
  // For METODO_C this second call moves the focus on from NumEdit1 to NumEdit3.
  if (metodo == "METODO_C" && NumEdit3->Enabled && NumEdit3->CanFocus()) NumEdit3->SetFocus();
}

void TF_ExpedicaoNovoDetalhe::ConfirmaPesoAutomatico() {
  // Switching off runs Desliga, which stops the timer, so the file is not polled while the click
  // is handled.
  b_Liga->StateOn = false;
  B_Confirma->Enabled = true;
  B_Confirma->Click();
  // Must be read before the switch goes on again, since Liga clears gravou.
  if (gravou) {
    LblPesoConfirmado->Visible = true;
    TmrPesoConfirmado->Enabled = true;
  }
  // Off is set again first, so the switch goes from off to on whatever the click handler left.
  // Liga then marks the box still on the platform as old.
  b_Liga->StateOn = false;
  b_Liga->StateOn = true;  // re-arms the file
}

void TF_ExpedicaoNovoDetalhe::TmrPesoConfirmadoTimer(ui::Component*) {
  LblPesoConfirmado->Visible = false;
  // The timer stops itself, so each notice is hidden once.
  TmrPesoConfirmado->Enabled = false;
}
