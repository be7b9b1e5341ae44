// The station's devices in the detail window: scale (serial or TCP), serial
// or keyboard reader, RFID antenna, and the toolbar's scale and scanner
// configuration.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_SelecionarBalanca.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "reception/Auxiliares.h"
#include "reception/DetalheComum.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

TReaderRFID LeitorRFID;
int ModeloLeitorRFID = 0;

namespace {

using reception::auxiliar::Caractere;

}  // namespace

// Builds the device controls and components, links each data packet to its serial port and wires
// the events. No port or socket is opened here: that is left to AbreBalanca, ConfiguraLeitor and
// AtivaBalanca, which use these pointers without a null check, so this has to run before them.
void TF_Recepcao_Produto_Detalhe::CriaDispositivos() {
  pnlPortaImpressora = ui::New<ui::Panel>(this, "pnlPortaImpressora", pnlControles);
  edtIdioma = ui::New<ui::Edit>(this, "edtIdioma", pnlPortaImpressora);
  cbPortaImpressora = ui::New<ui::ComboBox>(this, "cbPortaImpressora", pnlPortaImpressora);
  for (const char* p : {"TSPRN", "PRN", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"})
    cbPortaImpressora->Items().Add(p);
  pnlLayoutIndustrializado = ui::New<ui::Panel>(this, "pnlLayoutIndustrializado", pnlControles);
  cbPesoAutomatico = ui::New<ui::CheckBox>(this, "cbPesoAutomatico", pnlControles);
  cbPesoAutomatico->Caption = "Pesagem Automática";
  cbGancheira = ui::New<ui::CheckBox>(this, "cbGancheira", pnlControles);
  cbGancheira->Caption = "Gancheira";
  SpinGancheira = ui::New<ui::SpinEdit>(this, "SpinGancheira", pnlControles);
  SpinGancheira->MinValue = 1;
  SpinGancheira->MaxValue = 9999;
  SpinGancheira->SetValue(1);
  // The hook count follows its check box.
  cbGancheira->OnClick = [this](ui::Component*) { SpinGancheira->Enabled = cbGancheira->Checked(); };
  cbImprimeEtq = ui::New<ui::CheckBox>(this, "cbImprimeEtq", pnlControles);
  cbImprimeEtq->Caption = "Imprimir Etiqueta";
  cbPaletizar = ui::New<ui::CheckBox>(this, "cbPaletizar", pnlControles);
  cbPaletizar->Caption = "Paletizar";
  lblBalancaSelecionada = ui::New<ui::Label>(this, "lblBalancaSelecionada", pnlControles);

  ComPortLeitor = ui::New<ui::SerialPort>(this, "ComPortLeitor");
  ComDataPacket1 = ui::New<ui::DataPacket>(this, "ComDataPacket1");
  ComDataPacket1->SetComPort(ComPortLeitor);
  // A reader's packet ends at its CR LF, whatever the station says.
  ComPortLeitor->OnAfterOpen = [this](ui::Component*) { ComDataPacket1->StopString = "\r\n"; };
  ComPortBalanca = ui::New<ui::SerialPort>(this, "ComPortBalanca");
  ComDataPacketBalanca = ui::New<ui::DataPacket>(this, "ComDataPacketBalanca");
  ComDataPacketBalanca->SetComPort(ComPortBalanca);
  ssClientBalanca = ui::New<ui::ClientSocket>(this, "ssClientBalanca");
  // The status switch follows the scale's connection.
  ssClientBalanca->OnConnect = [this](ui::Component*, ui::ClientSocket&) { AtualizaStatusBalanca(); };
  ssClientBalanca->OnDisconnect = [this](ui::Component*, ui::ClientSocket&) { AtualizaStatusBalanca(); };
  // A scale server that refuses or drops leaves the scale off, with no message.
  ssClientBalanca->OnError = [this](ui::Component*, ui::ClientSocket&, ui::SocketErrorEvent, int& codigo) {
    // The code arrives by reference, so setting it to zero hands "no error" back to the socket.
    // The status is refreshed afterwards because a failed connection may not pass through
    // OnDisconnect.
    codigo = 0;
    AtualizaStatusBalanca();
  };
  ssClient = ui::New<ui::ClientSocket>(this, "ssClient");
  // Once connected, the antenna is told who the station is.
  ssClient->OnWrite = [](ui::Component*, ui::ClientSocket& s) { EnviarIdentificacaoRFID(&s); };
  PlayerOK = ui::New<ui::MediaPlayer>(this, "PlayerOK");
  PlayerOK->FileName = "C:\\Work\\Ok.wav";

  SpeedButton2 = CriaBotao(this, "SpeedButton2", ToolBar1, "&Balança", "");
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  SpeedButton3 = CriaBotao(this, "SpeedButton3", ToolBar1, "S&canner", "");
  SpeedButton3->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };

  Consulta(qryParametroBalancaLeitor,
           "SELECT /*PRG #315*/ P.ID_PARAMETRO_BALANCA, NVL(P.PERMITE_ENDERECAR_CAMARA, 0) PERMITE_ENDERECAR_CAMARA, "
           "P.PORTA_IMPRESSORA_1 FROM MORVO_PCP.PARAMETRO_BALANCA P "
           "WHERE P.ESTACAO = :ESTACAO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // Lists the station's scales with the default one first. Items 3 (PADRAO 0), 7 (null) and 9 (1)
  // come out as 9, 3, 7: null counts as 0 and ties go by the lower item id. The left join keeps an
  // item that has no matching row in BALANCA.
  Consulta(qryBalanca,
           "SELECT /*PRG #315*/ I.DESCRICAO_BALANCA, I.ID_BALANCA, I.ID_PARAMETRO_BALANCA_ITEM "
           "FROM MORVO_PCP.PARAMETRO_BALANCA_ITEM I "
           "JOIN MORVO_PCP.PARAMETRO_BALANCA P ON P.ID_PARAMETRO_BALANCA = I.ID_PARAMETRO_BALANCA "
           "LEFT JOIN MORVO_PCP.BALANCA B ON B.ID_BALANCA = I.ID_BALANCA "
           "WHERE P.ESTACAO = :ESTACAO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
           "ORDER BY NVL(I.PADRAO, 0) DESC, I.ID_PARAMETRO_BALANCA_ITEM");
}

// Communication "S" is the serial scale and "I" the IP one. The serial branch only opens the port,
// while the IP branch goes through IniciaPesagem and so also marks the weighing as active. With
// another value nothing is opened, but the packet delimiters are still set.
void TF_Recepcao_Produto_Detalhe::AbreBalanca() {
  if (parametroPeriferico.balancaComunicacao == "S") {
    FecharPorta(ssClientBalanca);
    AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
    DetectarPortaSerialBalanca(parametroPeriferico, ComPortBalanca);
  } else if (parametroPeriferico.balancaComunicacao == "I") {
    IniciaPesagem();
  }
  ComDataPacketBalanca->StartString = Caractere(parametroPeriferico.CaracterInicio);
  ComDataPacketBalanca->StopString = Caractere(parametroPeriferico.CaracterFim);
}

void TF_Recepcao_Produto_Detalhe::ConfiguraLeitor() {
  // The bar code panel needs both the first entry form and a reader of type "L"; FocaLeitorTeclado
  // tests this visibility before it moves the focus. The serial reader below is opened whatever
  // the entry form.
  pnlTopoCodBar->Visible = rgFormaEntrada->ItemIndex() == 0 && parametroPeriferico.TipoLeitor == "L";
  if (parametroPeriferico.TipoLeitor == "S") AbrirPortaLeitor(ComPortLeitor, ComDataPacket1, parametroPeriferico);
}

// The socket is closed whatever component is passed; the cast only decides whether a serial port
// is closed first. A null or non-serial argument therefore closes just the socket.
void TF_Recepcao_Produto_Detalhe::FechaBalanca(ui::Component* porta) {
  pesagemAtiva = false;
  if (auto* serial = dynamic_cast<ui::SerialPort*>(porta)) {
    try {
      FecharPorta(serial);
    } catch (...) {
      // The serial port did not close, so the weighing counts as active again and the caller gets
      // the error. The socket is not touched in this case.
      pesagemAtiva = true;
      throw;
    }
  }
  try {
    ssClientBalanca->Close();
  } catch (const std::exception&) {
    // The socket may already be gone.
  }
}

void TF_Recepcao_Produto_Detalhe::IniciaPesagem() {
  try {
    // The scale is connected first, because the LED colour below is taken from the connection as
    // it stands after this call.
    AtivaBalanca(true);
    const bool prix = parametroPeriferico.protocoloBalancaPrix == 1;
    // With protocol 1 and a product or material already chosen, weighing is by button: automatic
    // mode is switched off and locked, and the button of the visible panel is enabled.
    if (prix && (edProduto->Value() > 0 || edMaterial->Value() > 0)) {
      cbPesoAutomatico->Checked = false;
      cbPesoAutomatico->Enabled = false;
      LedProduto->Color =
          ComPortBalanca->Connected() || ssClientBalanca->Active() ? ui::colors::Lime : ui::colors::Gray;
      if (pnlProduto->Visible()) B_Pesagem->Enabled = true;
      if (pnlMaterial->Visible()) b_PesagemMaterial->Enabled = true;
    }
    // This comes after the protocol 1 block on purpose: that block unchecks automatic mode, so
    // such a weighing also counts as new here, except in entry form 1.
    if (!cbPesoAutomatico->Checked() && rgFormaEntrada->ItemIndex() != 1) NovaPesagem = true;
    // True means that the weighing was started, not that the scale answered: AtivaBalanca lets a
    // failed IP connection pass without an exception.
    pesagemAtiva = true;
  } catch (...) {
    pesagemAtiva = false;
    throw;
  }
}

void TF_Recepcao_Produto_Detalhe::ConfiguraBalancaGenerica() {
  const TParametrizacaoPeriferico& p = parametroPeriferico;
  TBalanca& b = *objBalanca;
  // The shared settings go in first, so the values assigned below are the ones that stand.
  // objBalanca must already exist, as it is dereferenced without a test.
  reception::ConfiguraBalancaGenerica(b, p);
  b.UtilizaProtocoloPrt1 = p.protocoloBalancaPrix == 1;
  b.CaracterInicioString = p.CaracterInicio;
  b.TamanhoBuffer = static_cast<int16_t>(p.TamanhoBuffer);
  if (p.protocoloBalancaPrix == 1 && (edProduto->Value() > 0 || edMaterial->Value() > 0)) {
    lblPeso->Caption = "Aguardando Pesagem...";
    B_Pesagem->Enabled = true;
  } else {
    lblPeso->Caption = "0.00";
  }
}

void TF_Recepcao_Produto_Detalhe::FocaLeitorTeclado() {
  if (rgFormaEntrada->ItemIndex() != 0 || parametroPeriferico.TipoLeitor != "L" || !pnlTopoCodBar->Visible() ||
      !edtCodBar->Enabled())
    return;
  try {
    if (edtCodBar->CanFocus()) edtCodBar->SetFocus();
  } catch (const std::exception&) {
    // Not focusable while the window is being laid out.
  }
}

void TF_Recepcao_Produto_Detalhe::AtivaBalanca(bool ativar) {
  // Once the transfer weight is confirmed, the scale is left as it is outside entry form 1, and
  // not even the status hint is refreshed.
  if (rgFormaEntrada->ItemIndex() != 1 && vconfirmou_peso_transferencia) return;
  // With false nothing is closed; the call only refreshes the status. Closing is done by
  // FechaBalanca.
  if (ativar) {
    if (parametroPeriferico.balancaComunicacao == "S") {
      FecharPorta(ssClientBalanca);
      try {
        if (!ComPortBalanca->Connected()) ComPortBalanca->Open();
        // Drops bytes left from before, so that an old reading is not taken for the new weight.
        ComPortBalanca->ClearBuffer(true, true);
      } catch (const std::exception&) {
        throw rtl::Exception("Não foi possível abrir a porta de comunicação: " + ComPortBalanca->Port());
      }
    } else if (parametroPeriferico.balancaComunicacao == "I") {
      FecharPorta(ComPortBalanca);
      try {
        // An active socket already on the configured host and port is kept. A change of either, or
        // an inactive socket, leads to a full reconnect, which holds the caller for at least the
        // 250 ms pause.
        if (ssClientBalanca->Host() != parametroPeriferico.balancaIP ||
            ssClientBalanca->Port() != parametroPeriferico.balancaIpPorta || !ssClientBalanca->Active()) {
          ssClientBalanca->Close();
          rtl::DefaultClock().Sleep(250);
          ssClientBalanca->Host = parametroPeriferico.balancaIP;
          ssClientBalanca->Port = parametroPeriferico.balancaIpPorta;
          ssClientBalanca->Open();
        }
      } catch (const rtl::EAbort&) {
        // An abort must reach the caller, so it is caught ahead of the general handler, which
        // swallows connection errors.
        throw;
      } catch (const std::exception&) {
        // The IP scale comes back at the next weighing.
      }
    }
  }
  AtualizaStatusBalanca();
}

void TF_Recepcao_Produto_Detalhe::AtualizaStatusBalanca() {
  // An open serial port counts under any communication setting, the socket only under "I".
  const bool ativa =
      ComPortBalanca->Connected() || (parametroPeriferico.balancaComunicacao == "I" && ssClientBalanca->Active());
  const char* texto = ativa ? "Balança Ativada." : "Balança Desativada.";
  // Just one panel gets the hint, the product's first; with neither visible, nothing is written.
  if (pnlProduto->Visible())
    LedProduto->Hint = texto;
  else if (pnlMaterial->Visible())
    LedMaterial->Hint = texto;
}

// The port stays open during the pause; only DiscardNull changes, and RetomaLeitor sets it back.
void TF_Recepcao_Produto_Detalhe::PausaLeitor() {
  try {
    ComPortLeitor->DiscardNull = true;
  } catch (const std::exception&) {
  }
}

void TF_Recepcao_Produto_Detalhe::RetomaLeitor() {
  if (parametroPeriferico.TipoLeitor != "S") return;
  try {
    if (!ComPortLeitor->Connected()) ComPortLeitor->Open();
    // The buffer is emptied before the flag is lifted, so what was read during the pause is not
    // handled afterwards.
    ComPortLeitor->ClearBuffer(true, true);
    ComPortLeitor->DiscardNull = false;
  } catch (const std::exception&) {
    // A reader that cannot be reopened is opened again by the next show.
  }
}

void TF_Recepcao_Produto_Detalhe::SpeedButton2Click(ui::Component*) {
  auto* escolha = ui::Create<TF_SelecionarBalanca>(this);
  bool escolheu = false;
  try {
    escolha->setarParametros(lista_->EmpresaEscolhida().AsInteger(), NomeTerminal(),
                             parametroPeriferico.id_parametro_balanca_item.IsNull()
                                 ? 0
                                 : parametroPeriferico.id_parametro_balanca_item.AsInteger());
    escolha->ShowModal();
    // The answer is copied out before the dialog is freed, since it lives in the dialog. Both the
    // normal and the exception path free it.
    escolheu = escolha->bbalancaSelecionada;
  } catch (...) {
    escolha->Free();
    throw;
  }
  escolha->Free();
  if (!escolheu) return;
  ui::MessageDlg("Aplicando configurações! ", ui::MsgDlgType::Information, ui::mbOK);
  // The choice is not applied to the open connections here; the window closes after the message
  // instead.
  Close();
}

void TF_Recepcao_Produto_Detalhe::SpeedButton3Click(ui::Component*) {
  if (parametroPeriferico.TipoLeitor != "S") return;
  // The port is closed while its settings are edited, then they are saved to PORT.INI and the port
  // is reopened with an empty buffer.
  if (ComPortLeitor->Connected()) ComPortLeitor->Close();
  ComPortLeitor->ShowSetupDialog();
  GravarConfiguracaoPorta(ComPortLeitor, "", "PORT.INI");
  ComPortLeitor->Open();
  ComPortLeitor->ClearBuffer(true, true);
}
