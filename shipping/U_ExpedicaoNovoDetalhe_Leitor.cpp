// The station's barcode readers: opening the serial reader from the
// station's parameters, its port settings, the keyboard reader's time limit
// for a user who may not type labels, the "Etiqueta Expedida" panel's timer
// and the lookups of the weighing panel.
#include <string>

#include "core/U_Morvo.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "platform/io/path_map.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

using shipping::auxiliar::ColunaLeitor;

// Both decimal marks are accepted for one and a half, and any text not listed, an empty one
// included, ends as two stop bits.
io::StopBits BitsParada(const std::string& t) {
  if (t == "1") return io::StopBits::One;
  if (t == "1.5" || t == "1,5") return io::StopBits::OnePointFive;
  return io::StopBits::Two;
}

// The words are compared letter for letter, accent and capitals included. Anything unmatched, an
// empty parameter too, becomes Space parity and not None.
io::Parity Paridade(const std::string& t) {
  if (t == "Nenhum") return io::Parity::None;
  if (t == "Par") return io::Parity::Even;
  if (t == "Ímpar") return io::Parity::Odd;
  if (t == "Marca") return io::Parity::Mark;
  return io::Parity::Space;
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::LigaLeitor() {
  B_Porta->OnClick = [this](ui::Component* s) { B_PortaClick(s); };
  EditCodBarra->OnChange = [this](ui::Component* s) { EditCodBarraChange(s); };
  EditCodBarra->OnKeyPress = [this](ui::Component* s, char32_t& k) { EditCodBarraKeyPress(s, k); };
  ComPortLeitor->OnError = [this](ui::Component* s, unsigned) { ComPortLeitorError(s); };
  ComPortBalanca->OnError = [this](ui::Component* s, unsigned) { ComPortLeitorError(s); };
  TimerLeitorUSB->OnTimer = [this](ui::Component* s) { TimerLeitorUSBTimer(s); };
  TimerEtiquetaLida->OnTimer = [this](ui::Component* s) { TimerEtiquetaLidaTimer(s); };
  TimerRFID->OnTimer = [this](ui::Component* s) { TimerRFIDTimer(s); };
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  SpeedButton3->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
  // A user who may not type labels may not paste them either, by any road.
  for (ui::Edit* e : {EditCodBarra, Edit_Carcaca})
    e->OnPaste = [](ui::Component*) {
      // The permission is looked up at the moment of the paste, so a later change of it needs no
      // new wiring. On refusal the clipboard is emptied as well, which also takes the text away
      // from other programs.
      if (PermiteCodBarManual) return true;
      ui::Application::Current().Clipboard().Clear();
      return false;
    };
}

void TF_ExpedicaoNovoDetalhe::abrirConexaoLeitor(ui::SerialPort& porta, ui::DataPacket& pacote) {
  // An open port keeps the settings it was opened with; changed parameters take effect once it has
  // been closed and opened again.
  if (porta.Connected()) return;
  const std::string nome = ColunaLeitor("porta_leitor");
  if (nome.empty()) {
    MostraMensagemExpedicao("\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! ", 20, true);
    return;
  }
  // A reader that cannot be opened stays closed without a word.
  try {
    porta.Port = nome;
    // Missing or non-numeric text turns into 0 and falls to the default, which leaves the rate the
    // port already had. So "9600" is assigned, while "57600" changes nothing.
    switch (const int v = static_cast<int>(rtl::StrToIntDef(ColunaLeitor("bits_segundos_leitor"), 0))) {
      case 2400:
      case 4800:
      case 9600:
      case 14400:
      case 19200:
      case 38400: porta.BaudRate = v; break;
      default: break;
    }
    switch (const int v = static_cast<int>(rtl::StrToIntDef(ColunaLeitor("bits_dados_leitor"), 0))) {
      case 5:
      case 6:
      case 7:
      case 8: porta.DataBits = v; break;
      default: break;
    }
    // Stop bits and parity have no "leave as it was" case: with both parameters empty the port
    // gets two stop bits and Space parity.
    porta.StopBits = BitsParada(ColunaLeitor("bits_parada_leitor"));
    porta.Parity = Paridade(ColunaLeitor("paridade_leitor"));
    const std::string fluxo = ColunaLeitor("controle_fluxo_leitor");
    // Any other text matches none of the three tests and keeps the port's present flow control.
    if (fluxo == "Nenhum") porta.FlowControl = io::FlowControl::None;
    if (fluxo == "Hardware") porta.FlowControl = io::FlowControl::Hardware;
    if (fluxo == "Software") porta.FlowControl = io::FlowControl::Software;
    pacote.StartString = "";
    // A line ends at carriage return plus line feed, so the reader has to send both after the
    // label.
    pacote.StopString = "\r\n";
    porta.Open();
    // Emptied right after opening, so that bytes already waiting are not taken for the start of
    // the first label.
    porta.ClearBuffer(true, true);
    PreparaSons();
  } catch (const std::exception&) {
  }
}

void TF_ExpedicaoNovoDetalhe::B_PortaClick(ui::Component*) {
  if (ColunaLeitor("tipo_leitor") != "S") {
    ui::MessageDlg("Terminal não esta configurado para utilização de leitor !", ui::MsgDlgType::Information, ui::mbOK);
    return;
  }
  const std::string ini = ".\\PORT.INI";  // the current folder
  // Loaded before the dialog so that it starts from the stored choices; they are written back
  // whatever way the dialog was closed. A port opened by abrirConexaoLeitor still takes its name,
  // stop bits and parity from the station's parameters.
  ComPortLeitor->LoadSettings(ini);
  ComPortLeitor->ShowSetupDialog();
  ComPortLeitor->StoreSettings(ini);
}

void TF_ExpedicaoNovoDetalhe::EditCodBarraChange(ui::Component*) {
  // Emptying the field does not hide the panel: the reading code clears the field after a label,
  // and the panel must outlive that.
  if (!EditCodBarra->Text.Get().empty()) pnlEtiquetaExpedida->Visible = false;
}

void TF_ExpedicaoNovoDetalhe::EditCodBarraKeyPress(ui::Component*, char32_t&) {
  // A running timer keeps its first start: the label has 620 ms in all.
  if (!PermiteCodBarManual && !TimerLeitorUSB->Enabled) TimerLeitorUSB->Enabled = true;
}

void TF_ExpedicaoNovoDetalhe::ComPortLeitorError(ui::Component*) {}

void TF_ExpedicaoNovoDetalhe::TimerLeitorUSBTimer(ui::Component*) {
  // Whatever has arrived by now is dropped, and with the timer stopped the next key starts a new
  // limit.
  EditCodBarra->Text = "";
  TimerLeitorUSB->Enabled = false;
}

void TF_ExpedicaoNovoDetalhe::TimerEtiquetaLidaTimer(ui::Component*) {
  // While the panel is hidden the timer runs on; a later tick stops it.
  if (!pnlEtiquetaExpedida->Visible) return;
  // Hiding and stopping go together, so code that shows the panel again must also enable the timer
  // for it to close by itself.
  pnlEtiquetaExpedida->Visible = false;
  TimerEtiquetaLida->Enabled = false;
}

void TF_ExpedicaoNovoDetalhe::TimerRFIDTimer(ui::Component*) {}

void TF_ExpedicaoNovoDetalhe::SpeedButton2Click(ui::Component*) {
  if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
  const rtl::Variant lote = F_PesquisaGlobal2->Open(
      "SELECT NUMERO_LOTE \"Número do Lote\", DESCRICAO \"Descrição\" FROM MORVO_PCP.PARAMETRO_LOTE"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ORIGEM = 'T' AND OPERACAO = 'PR'",
      {{"CODIGO_EMPRESA", F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").Value()}}, 1, 2, 1, pgWordSearch);
  // A null answer means nothing was picked, and the lot already in the panel stays.
  if (lote.IsNull()) return;
  NumEdit1->SetValue(lote.AsDouble());
  // The exit handler is called by hand so that a picked lot goes through the same steps as a typed
  // one.
  NumEdit1Exit(NumEdit1);
}

void TF_ExpedicaoNovoDetalhe::SpeedButton3Click(ui::Component*) {
  if (NumEdit3->CanFocus()) NumEdit3->SetFocus();
  const rtl::Variant produto = F_PesquisaGlobal2->Open(
      "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM MORVO_VEN.PRODUTO P"
      " JOIN MORVO_VEN.LINHA_PRODUTO L ON L.ID_LINHA_PRODUTO = P.ID_LINHA_PRODUTO WHERE L.ORIGEM = 'T'",
      {}, 1, 2, 1, pgWordSearch);
  if (produto.IsNull()) return;
  NumEdit3->Text = produto.AsString();
  // The handler is reached through the event, which may be unset; calling an empty one would
  // throw.
  if (NumEdit3->OnExit) NumEdit3->OnExit(NumEdit3);
}
