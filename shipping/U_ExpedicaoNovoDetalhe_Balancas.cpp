// The station's scales: their ports, the choice of a scale item, opening it
// over serial or TCP, the set-up of the devices and the weighing panel when
// the station is shown, switching weighing off and on, the scale port's
// settings, and three small routines of the weighing panel.
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/Rotinas.h"
#include "platform/io/path_map.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/Rotinas.h"
#include "shipping/SqlEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

using shipping::auxiliar::Empresa;

using shipping::auxiliar::Caractere;

using shipping::auxiliar::ConsultaSql;

const data::DataSet& ParametroBalanca() { return F_ExpedicaoNovo->Q_ParametroBalanca; }

using shipping::auxiliar::ColunaLeitor;

}  // namespace

// The lambdas capture this, so the form has to outlive any event these controls raise.
void TF_ExpedicaoNovoDetalhe::LigaBalancas() {
  cmbBalanca->OnClick = [this](ui::Component* s) { cmbBalancaClick(s); };
  B_Desativa->OnClick = [this](ui::Component* s) { B_DesativaClick(s); };
  B_Porta_Balanca->OnClick = [this](ui::Component* s) { B_Porta_BalancaClick(s); };
  ssClientBalanca->OnError = [this](ui::Component* s, ui::ClientSocket& c, ui::SocketErrorEvent e, int& codigo) {
    ssClientBalancaError(s, c, e, codigo);
  };
}

void TF_ExpedicaoNovoDetalhe::ssClientBalancaError(ui::Component*, ui::ClientSocket&, ui::SocketErrorEvent,
                                                   int& error_code) {
  error_code = 0;  // an unreachable scale is told by the connection check
}

// Copies the loaded settings into objBalanca, which must already exist. It reads
// parametroPeriferico, so both callers load that first, and they call this only for routine type
// "G", just before the scale is opened.
void TF_ExpedicaoNovoDetalhe::ConfiguraBalancaGenerica() {
  const TParametrizacaoPeriferico& p = parametroPeriferico;
  TBalanca& b = *objBalanca;
  b.PosicaoCaracterEstabilizacao = p.PosicoesInicioEstab;
  b.CaracterPesoEstavel = p.CaracterEstab;
  b.PosicaoInicioPeso = p.PosicoesInicioPeso;
  b.TamanhoPeso = p.TamanhoString;
  b.CasasDecimaisPeso = p.NumeroDecimais;
  b.UtilizaEstabilizacaoBalanca = p.UtilizaEstabilizacaoBalanca;
  b.QuantidadeVerificacoesPeso = p.QuantidadeVerificacaoPeso;
  // Only protocol number 1 turns this on; 0 or 2, for instance, leave it off.
  b.UtilizaProtocoloPrt1 = p.protocoloBalancaPrix == 1;
  b.CaracterInicioString = p.CaracterInicio;
  b.TamanhoBuffer = p.TamanhoBuffer;
}

// Builds one port object per scale row of this station, in row order. That order matters, because
// PortaBalanca later finds a port by its position in the list.
void TF_ExpedicaoNovoDetalhe::CarregaPortasBalanca() {
  // The list is created before the query runs, so a second call stops here even when the first
  // found no scale, and the warning below is not repeated.
  if (FListaDeBalanca) return;
  FListaDeBalanca = std::make_unique<std::vector<std::unique_ptr<ui::SerialPort>>>();
  auto q = ConsultaSql("Q_PortasBalanca");
  q->ParamByName("CODIGO_EMPRESA").SetAsInteger(Empresa());
  q->ParamByName("ESTACAO").SetAsString(NomeTerminal());
  q->Open();
  for (q->First(); !q->Eof(); q->Next()) {
    // The list owns the ports; they live as long as the window's list.
    FListaDeBalanca->push_back(std::make_unique<ui::SerialPort>(nullptr));
    // Every row overwrites the same member, so after the loop it holds the last scale's settings.
    // A caller must load the settings of the scale it wants after this call, as IniciaPesagem
    // does.
    parametroPeriferico = CarregarParametrizacaoPerifericoItem(Empresa(), NomeTerminal(),
                                                               q->FieldByName("ID_PARAMETRO_BALANCA_ITEM").AsInteger());
  }
  // Only a station without scale rows gets this far. A count of 0 means it has no parameters at
  // all and is warned about; one that has parameters but no scale passes silently.
  if (!q->IsEmpty()) return;
  auto estacao = ConsultaSql("Q_EstacaoParametrizada");
  estacao->ParamByName("CODIGO_EMPRESA").SetAsInteger(Empresa());
  estacao->ParamByName("ESTACAO").SetAsString(NomeTerminal());
  estacao->Open();
  if (estacao->FieldByName("QUANTIDADE").AsInteger() == 0)
    ui::MessageBox(
        "ATENÇÃO! Estação de Trabalho " + NomeTerminal() + " não parametrizada. Verifique nos Parâmetros de Produção.",
        ".:: Advertência ::.", ui::MB_ICONWARNING | ui::MB_OK);
}

// Gives nullptr before the list is built and for a position outside it: with two ports, 0 and 1
// are found, while -1 and 2 are not. The list keeps ownership, so the caller must not delete the
// port.
ui::SerialPort* TF_ExpedicaoNovoDetalhe::PortaBalanca(int index) {
  if (!FListaDeBalanca || index < 0 || index >= static_cast<int>(FListaDeBalanca->size())) return nullptr;
  return (*FListaDeBalanca)[static_cast<size_t>(index)].get();
}

// Opens the scale over TCP when the communication type is "I" and over serial for any other value,
// closing the opposite channel first so that weights come from one source. The serial branch reads
// the current row of qryBalanca, which must therefore stand on the chosen scale.
void TF_ExpedicaoNovoDetalhe::AbreBalancaSelecionada(const TParametrizacaoPeriferico& parametros) {
  // Both callers pass parametroPeriferico itself; working on a copy keeps the item id assigned
  // below out of that member.
  TParametrizacaoPeriferico p = parametros;
  if (p.balancaComunicacao == "I") {
    // A live socket is kept as it is, so a repeated call does not drop the connection.
    if (ssClientBalanca->Active()) return;
    FecharPorta(ComPortBalanca);
    AbrirPortaBalanca(ssClientBalanca, p);
    VerificarConexaoBalanca(*ssClientBalanca);
    return;
  }
  FecharPorta(ssClientBalanca);
  // When INDICE has no port in the list, ComPortBalanca keeps the port it already pointed to.
  if (ui::SerialPort* porta = PortaBalanca(qryBalanca.FieldByName("INDICE").AsInteger())) ComPortBalanca = porta;
  // Both callers detached the packet before changing the settings; here it is tied to the new
  // port. The delimiters are set before the port opens, so the first bytes are already cut by this
  // scale's start and stop characters.
  ComDataPacketBalanca->SetComPort(ComPortBalanca);
  ComDataPacketBalanca->StartString = Caractere(p.CaracterInicio);
  ComDataPacketBalanca->StopString = Caractere(p.CaracterFim);
  AbrirPortaBalanca(ComPortBalanca, p);
  // The id must be in p before the detection below, which receives it there.
  p.id_parametro_balanca_item = qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").Value();
  DetectarPortaSerialBalanca(p, ComPortBalanca);
}

void TF_ExpedicaoNovoDetalhe::ExibeEscolhaBalanca() {
  const bool leitor = rbEmbarqueLeitor->Checked;
  cmbBalanca->Visible = !leitor;
  lblBalanca->Visible = !leitor;
  if (leitor) return;
  // Exactly one scale leaves nothing to choose, so the box is locked and greyed. With none, or
  // with two, it stays enabled and white.
  const bool uma = qryBalanca.Active() && qryBalanca.RecordCount() == 1;
  cmbBalanca->Enabled = !uma;
  cmbBalanca->Color = uma ? ui::colors::BtnFace : ui::colors::Window;
}

void TF_ExpedicaoNovoDetalhe::cmbBalancaClick(ui::Component*) {
  // Detached first, so that data from the former port is not cut into packets while the settings
  // are being exchanged. AbreBalancaSelecionada attaches it again on the serial path.
  ComDataPacketBalanca->SetComPort(nullptr);
  const rtl::Variant item = cmbBalanca->KeyValue();
  parametroPeriferico =
      CarregarParametrizacaoPerifericoItem(Empresa(), NomeTerminal(), item.IsNull() ? 0 : item.AsInteger());
  // A terminal flagged as having no serial port skips the opening, for an IP scale too, yet
  // weighing is still marked active below.
  if (parametroPeriferico.TerminalSemPortaSerial == 0) {
    if (parametroPeriferico.TipoRotinaBalanca == "G") ConfiguraBalancaGenerica();
    AbreBalancaSelecionada(parametroPeriferico);
  }
  pesagemAtiva = true;
  if (NumEdit3->CanFocus()) NumEdit3->SetFocus();
}

namespace {

// The production day: before its start time, the day before the server's.
rtl::DateTime DiaProducao(const data::DataSet& parametros) {
  const rtl::DateTime agora = DataHoraServidor();
  // With no parameter row or no start time, the server's moment is used unchanged.
  if (parametros.IsEmpty() || parametros.FieldByName("HORA_INICIO_DIA").IsNull()) return agora;
  const std::string inicio = parametros.FieldByName("HORA_INICIO_DIA").AsString();
  const std::string hora = parametros.FieldByName("HORA_TRANSACAO").AsString();
  // The times are compared as text, which is right only while both have the same zero-padded form.
  // With a start of "06:00", "05:30" belongs to the previous day and "06:00" to the current one.
  return hora < inicio ? agora - 1 : agora;
}

}  // namespace

// Stock control version 2 prepares the reader and starts weighing at once. Any other version gets
// the layout without weighing, with its entry fields disabled and reset.
void TF_ExpedicaoNovoDetalhe::PreparaPerifericos() {
  TF_ExpedicaoNovo& lista = *F_ExpedicaoNovo;
  const std::string tipo_leitor = ColunaLeitor("tipo_leitor");
  const std::vector<ui::Control*> entradas = {
      Label13,  NumEdit1, SpeedButton2, Label15,         Label16,   NumEdit2,         Label14,
      NumEdit3, Label18,  Label17,      NumEdit4,        Label19,   Label20,          Label21,
      Label22,  Label23,  Label24,      lblFatorPesagem, lblFatorX, nedtFatorPesagem, SpeedButton3};
  if (lista.versao_controle_estoque == 2) {
    // A reader port is required unless the reader type is "L". When it is missing, weighing is not
    // started, but the scale box below is still set up.
    if (ColunaLeitor("porta_leitor").empty() && tipo_leitor != "L") {
      MostraMensagemExpedicao("\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! ", 20, true);
    } else {
      // Only type "S" uses this port, and the connection test lets the window be shown again
      // without opening it twice.
      if (!ComPortLeitor->Connected() && tipo_leitor == "S") abrirConexaoLeitor(*ComPortLeitor, *ComDataPacket1);
      cbImprimeEtiquetaCliente->Top = 12;
      cbImprimeEtiquetaCliente->Left = 47;
      cbLeituraDePallets->Top = 28;
      cbLeituraDePallets->Left = 47;
      B_UltimaEtiqueta->Enabled = true;
      cbPesaAutomatico->Visible = true;
      lblLinhaProducao->Visible = true;
      DBLookupLinhaProducao->Visible = true;
      DescartaNulosLeitor();
      IniciaPesagem(false);
      // Without a production line the whole group of weighing fields stays disabled.
      const bool linha = !Q_LinhaProducao.IsEmpty();
      for (ui::Control* c : entradas) c->Enabled = linha;
    }
    B_Confirma->Enabled = false;
    cmbBalanca->Visible = true;
    lblBalanca->Visible = true;
    // The same single-scale rule as in ExibeEscolhaBalanca, but here the box is shown whatever the
    // loading mode.
    const bool uma = qryBalanca.Active() && qryBalanca.RecordCount() == 1;
    cmbBalanca->Enabled = !uma;
    cmbBalanca->Color = uma ? ui::colors::BtnFace : ui::colors::Window;
    return;
  }

  B_UltimaEtiqueta->Enabled = false;
  cbImprimeEtqAut->Visible = false;
  cbPesaAutomatico->Visible = false;
  cbLeituraDePallets->Top = 46;
  cbLeituraDePallets->Left = 47;
  DisposicaoLeitor();
  auto estacao = ConsultaSql("Q_TipoLeitorEstacao");
  estacao->ParamByName("estacao").SetAsString(rtl::AnsiUpperCase(NomeTerminal()));
  estacao->Open();
  if (!estacao->IsEmpty() && estacao->FieldByName("TIPO_LEITOR").AsString() == "S") LimpaBufferLeitor();
  for (ui::Control* c : entradas) c->Enabled = false;
  // With zero here TaraNaoFixada answers true, even when the fixed-tare box is ticked.
  NumEdit2->SetValue(0);
  NumEdit4->SetValue(1);
  Label23->Caption = "0,0";
  panel_rastreabilidade->Visible = false;
}

// Fills in the lot and the production date, then opens the first scale of the station. A missing
// lot gives a message but does not stop the rest. With ao_mudar_modo false, Q_Parametros must
// already be open, since it is not reopened here.
void TF_ExpedicaoNovoDetalhe::IniciaPesagem(bool ao_mudar_modo) {
  Q_BuscaLote.Close();
  Q_BuscaLote.ParamByName("codigo_empresa").SetAsInteger(Empresa());
  Q_BuscaLote.Open();
  if (!Q_BuscaLote.IsEmpty()) {
    NumEdit1->SetValue(Q_BuscaLote.FieldByName("Número do Lote").AsFloat());
  } else {
    ui::MessageDlg("É necessário cadastrar os lotes antes de dar início à Pesagem! ", ui::MsgDlgType::Error, ui::mbOK);
    if (!F_ExpedicaoNovo->arquivo_balanca.empty()) {
      b_Liga->Enabled = false;
      b_Liga->StateOn = false;
    }
    if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
  }
  // The mode switch dates by the day alone, the showing with the time.
  if (ao_mudar_modo) AbreParametros();
  const rtl::DateTime dia = DiaProducao(Q_Parametros);
  // With a day start of 06:00, at 05:30 on the 10th the mode switch gives the 9th without a time,
  // and the showing gives the 9th at 05:30.
  AdrockDateTimeEdit1->SetDate(ao_mudar_modo ? rtl::DateOf(dia) : dia);
  // A station with arquivo_balanca set gets the b_Liga button instead; no port is opened and
  // pesagemAtiva is left as it was.
  if (!F_ExpedicaoNovo->arquivo_balanca.empty()) {
    b_Liga->Visible = true;
    return;
  }
  b_Liga->Visible = false;
  // Has to come before the settings are loaded below: it overwrites parametroPeriferico and
  // creates the ports that AbreBalancaSelecionada looks up.
  CarregaPortasBalanca();
  // Puts the query on the row whose INDICE the opening will read.
  qryBalanca.First();
  ComDataPacketBalanca->SetComPort(nullptr);
  parametroPeriferico = CarregarParametrizacaoPerifericoItem(
      Empresa(), NomeTerminal(),
      qryBalanca.IsEmpty() ? 0 : qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").AsInteger());
  if (parametroPeriferico.TerminalSemPortaSerial == 0) {
    if (parametroPeriferico.TipoRotinaBalanca == "G") ConfiguraBalancaGenerica();
    AbreBalancaSelecionada(parametroPeriferico);
  }
  pesagemAtiva = true;
}

void TF_ExpedicaoNovoDetalhe::B_DesativaClick(ui::Component*) {
  if (!F_ExpedicaoNovo->arquivo_balanca.empty()) return;
  // The caption is the switch's only state, so this text must match exactly the one assigned when
  // weighing is turned on again.
  if (B_Desativa->Caption.Get() == "Desativar - F6") {
    // Only the flag changes; the port or socket stays open, which is why switching on again
    // reopens it only if it has closed meanwhile.
    pesagemAtiva = false;
    B_Confirma->Enabled = false;
    LedConfirma->Enabled = false;
    B_Desativa->Caption = "Ativar - F6";
    B_Desativa->Font.Color = ui::colors::Blue;
    B_Desativa->Glyph = Image1->Picture();
    label_pesagem_desativada->Caption = "Pesagem Desativada";
    for (ui::Label* l : {Label19, Label20, Label21, Label22, Label23, Label24}) l->Caption = "";
    return;
  }
  if (parametroPeriferico.TerminalSemPortaSerial == 0) {
    if (parametroPeriferico.balancaComunicacao == "I") {
      if (!ssClientBalanca->Active()) {
        AbrirPortaBalanca(ssClientBalanca, parametroPeriferico);
        VerificarConexaoBalanca(*ssClientBalanca);
      }
    } else if (!ComPortBalanca->Connected()) {
      AbrirPortaBalanca(ComPortBalanca, parametroPeriferico);
    }
  }
  B_Desativa->Caption = "Desativar - F6";
  B_Desativa->Font.Color = ui::colors::Red;
  B_Desativa->Glyph = Image2->Picture();
  pesagemAtiva = true;
  label_pesagem_desativada->Caption = "";
  Label19->Caption = "Peso Bruto";
  Label20->Caption = "Tara";
  Label21->Caption = "Líquido";
  Label22->Caption = "0.0";
  Label23->Caption = "0.000";
  Label24->Caption = "0.0";
  // Runs the exit handler by hand, as if the operator had just left the field, so its work is
  // redone for the values already entered. NumEdit3 goes first when it holds something, otherwise
  // NumEdit2.
  if (NumEdit3->Value() != 0) {
    if (NumEdit3->OnExit) NumEdit3->OnExit(NumEdit3);
  } else if (NumEdit2->OnExit) {
    NumEdit2->OnExit(NumEdit2);
  }
}

void TF_ExpedicaoNovoDetalhe::B_Porta_BalancaClick(ui::Component*) {
  const data::DataSet& p = ParametroBalanca();
  // The flag counts only when the parameter query is open and has a row; otherwise the check
  // passes on to the IP test.
  if (p.Active() && !p.IsEmpty() && p.FieldByName("TERMINAL_SEM_PORTA_SERIAL").AsInteger() == 1) {
    ui::MessageDlg("Este terminal não está configurado para utilizar balança!", ui::MsgDlgType::Confirmation, ui::mbOK);
    return;
  }
  if (parametroPeriferico.balancaComunicacao == "I") {
    ui::MessageDlg("Este terminal está configurado para utilizar balança IP!", ui::MsgDlgType::Confirmation, ui::mbOK);
    return;
  }
  // Before a scale was opened this acts on the form's own scale port.
  const std::string ini = ".\\PORT.INI";  // the current folder
  ComPortBalanca->ShowSetupDialog();
  ComPortBalanca->StoreSettings(ini);
  // Bytes that arrived under the former settings could be misread as a weight, so both buffers are
  // emptied.
  if (ComPortBalanca->Connected()) ComPortBalanca->ClearBuffer(true, true);
  Nova_Pesagem = false;
}

// A tare of 1.5 with the box ticked is fixed and gives false; 1.5 unticked, or 0 even when ticked,
// gives true.
bool TF_ExpedicaoNovoDetalhe::TaraNaoFixada() { return NumEdit2->Value() == 0 || !chktarafixa->Checked; }

rtl::DateTime TF_ExpedicaoNovoDetalhe::DataProducaoInformada(rtl::DateTime data) {
  // The typed date counts only while the operator can see and edit the field, and it loses its
  // time; the passed date goes back with its time intact.
  if (AdrockDateTimeEdit1->Visible && AdrockDateTimeEdit1->Enabled) return rtl::DateOf(AdrockDateTimeEdit1->Date());
  return data;
}

// The result is not the panel's visibility. It is true only when the panel would have been shown
// but the product requires all its labels to be shipped, and the panel is then hidden again.
// ValidaEtiquetaCarcaca uses that answer to check the label even without the panel.
bool TF_ExpedicaoNovoDetalhe::ExibePainelRastreabilidade() {
  const bool rastreia =
      !Q_Parametro_Venda.IsEmpty() && Q_Parametro_Venda.FieldByName("UTILIZA_ETIQUETA_RAST").AsInteger() == 1;
  panel_rastreabilidade->Visible =
      rastreia && F_ExpedicaoNovo->versao_controle_estoque == 1 && rbEmbarqueBalanca->Checked;
  if (panel_rastreabilidade->Visible && Q_DetalhesProduto.Active() && !Q_DetalhesProduto.IsEmpty() &&
      Q_DetalhesProduto.FieldByName("EXIGE_EXPEDIR_TODAS_ETIQUETAS").AsInteger() == 1) {
    panel_rastreabilidade->Visible = false;
    return true;
  }
  return false;
}
