// The station's preparation each time it is shown: flags cleared, rights
// and parameters read, the lists opened, the layout by shipping type, the
// embark mode applied and the devices set up, in that order.
#include <exception>
#include <filesystem>
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/Rotinas.h"
#include "platform/io/path_map.h"
#include "platform/rtl/text.h"
#include "shipping/Auxiliares.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/SqlEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_MensagemExpedicaoNovo.h"

namespace {

using shipping::auxiliar::Empresa;

// A null column reads as an empty text, so the tests below against letters such as "L" or "U" need
// no null check of their own.
std::string TextoDoValor(const rtl::Variant& v) { return v.IsNull() ? "" : v.AsString(); }

// Null counts as 0, so a switch left unset reads as off wherever the caller compares with 1.
int InteiroDoValor(const rtl::Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

using shipping::auxiliar::Caractere;

// Both ways of failing end as false: the error_code takes errors of the file system, and the catch
// takes what the path mapping or the path's construction may throw. A folder of that name is false
// too.
bool ArquivoExiste(const std::string& nome) {
  try {
    std::error_code ec;
    return std::filesystem::is_regular_file(io::MapPath(nome), ec);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// Sets the file names without opening anything. PreparaSons reads them from the players, so this
// must have run first. The folder text is joined as it stands and therefore has to end with its
// separator.
void TF_ExpedicaoNovoDetalhe::LigaExibicao() {
  OnShow = [this](ui::Component* s) { FormShow(s); };
  PlayerOK->FileName = PastaSonsExpedicao() + "ok.wav";
  PlayerPedido->FileName = PastaSonsExpedicao() + "chimes.wav";
}

// Afterwards Enabled means that the file was found and opened. It is worked out anew on each call,
// so a player switched off earlier comes back once its file exists.
void TF_ExpedicaoNovoDetalhe::PreparaSons() {
  for (ui::MediaPlayer* p : {PlayerOK, PlayerPedido}) {
    p->Enabled = ArquivoExiste(p->FileName);
    if (!p->Enabled) continue;
    try {
      p->Open();
    } catch (const std::exception&) {
      p->Enabled = false;  // a file that is no sound beeps
    }
  }
}

// Without a row for this terminal and company the answers are an empty type and feedback 0, the
// same as for null columns, so the caller can't tell these cases apart.
void TF_ExpedicaoNovoDetalhe::LeTipoLeitor(std::string& tipo, int& feedback) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().SetText(std::string(*shipping::SqlEstacao("Q_TipoLeitor")));
  q.ParamByName("estacao").SetAsString(rtl::AnsiUpperCase(NomeTerminal()));
  q.ParamByName("codigo_empresa").SetAsInteger(Empresa());
  q.Open();
  tipo = q.IsEmpty() ? "" : TextoDoValor(q.FieldByName("TIPO_LEITOR").Value());
  feedback = q.IsEmpty() ? 0 : InteiroDoValor(q.FieldByName("ENVIAR_FEEDBACK_LEITOR_SERIAL").Value());
}

// Runs at each showing, not just the first, so state that must not pass from one opening to the
// next has to be reset here. The list window must exist already: its selected row, its parameters
// and its stock control version are read throughout.
void TF_ExpedicaoNovoDetalhe::FormShow(ui::Component* sender) {
  TF_ExpedicaoNovo& lista = *F_ExpedicaoNovo;
  // 1-2.
  TF_Single_Form::FormShow(sender);
  LeuTag = false;
  terminal_utiliza_rfid = false;
  produto_utiliza_rfid = false;
  LendoMultiplasEtiquetas = false;
  vLendoPalletTendal = false;
  vExpedidoPesandoCapoteSemEtiqueta = false;
  vNaoImprimirEtiqueta = false;
  EtiquetaClienteUnica = false;
  vPermiteLiberarProdutoVencido = false;
  // A timer still running from the last showing would otherwise go on ticking while the station is
  // being prepared.
  TimerRFID->Enabled = false;
  // 3.
  PermiteCodBarManual = LePermissaoCodBarManual();
  // 4.
  if (lista.utilizaValidacaoCapacidadeCarga) {
    // The query is closed and opened again with the list's current key, because the station may be
    // shown for another romaneio than the last time.
    Q_DadosVeiculo.Close();
    Q_DadosVeiculo.ParamByName("SEQUENCIAL_ROMANEIO")
        .SetValue(lista.Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value());
    Q_DadosVeiculo.Open();
    gbCapacidadeVeiculo->Visible = true;
    // The box gives up half of its 350 to make room for the vehicle capacity box, and gets it back
    // in the other branch.
    GroupBox5->Width = 175;
  } else {
    gbCapacidadeVeiculo->Visible = false;
    GroupBox5->Width = 350;
  }
  // 5-6.
  BufferString.clear();
  ExpedicaoManual = false;
  ExpedicaoPesando = false;
  imprimiuEtiqueta = false;
  ArquivoImportacao = false;
  // A passing value: step 18 replaces it with -1, which is what the station has once it is shown.
  old_produto = 0;
  valorTara = 0;
  contador_caixas = 0;
  metodo = TextoDoValor(LeConfiguracao("Calculo_Faturamento"));
  ordem_carregamento_romaneio = InteiroDoValor(LeConfiguracao("ordem_carregamento_romaneio"));
  contrato_exportacao = TextoDoValor(LeConfiguracao("contrato_exportacao"));
  v_forma_faturamento = TextoDoValor(LeConfiguracao("forma_faturamento"));
  // 7. Without an employee row the button stays as it is.
  if (const int manual = PermissaoExpedicaoManual(); manual >= 0) B_Manual->Enabled = manual == 1;
  // 8.
  xquantidade = 1;
  contador = 0;
  gerou_quarteio = false;
  v_expediu_quarteio = false;
  // 9-10.
  AbreParametros();
  // The query's text is replaced just when the parameter has one; with no row or a null it keeps
  // the text it already has.
  if (!Q_Parametros.IsEmpty() && !Q_Parametros.FieldByName("SQL_CARNE_COM_OSSO").IsNull()) {
    Q_CarneComOsso.Close();
    Q_CarneComOsso.SQL().SetText(Q_Parametros.FieldByName("SQL_CARNE_COM_OSSO").AsString());
  }
  const rtl::Variant quarteio = LeConfiguracao("imprimir_etq_quarteio");
  // Null means yes. Of the numbers, 0 alone means no, so 2 turns the process on as 1 does.
  ProcessoEtiqueta = quarteio.IsNull() || quarteio.AsDouble() != 0;
  // 11. Releases of an earlier opening no longer hold.
  Q_LimpaLiberacao.ParamByName("SEQUENCIAL_ROMANEIO")
      .SetValue(lista.Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value());
  Q_LimpaLiberacao.ExecSQL();
  // 12.
  AbrePedidos();
  AbreItensPedido();
  AtualizaTotalizacaoRomaneio();
  AjustaModoEmbarque();
  // 13.
  SQL_Localiza = Q_Localiza.SQL().Text();
  AbreLinhasProducao();
  // 14.
  const bool sem_parametros = !lista.Q_Parametros.Active() || lista.Q_Parametros.IsEmpty();
  // A missing row or a null gives an empty text, which isn't "L", so the window then gets the full
  // weighing layout.
  const std::string tipo_expedicao =
      sem_parametros ? "" : TextoDoValor(lista.Q_Parametros.FieldByName("TIPO_EXPEDICAO").Value());
  // Two groups, because outside type "L" they differ: these are shown but disabled, while those in
  // "sempre" are shown with their Enabled left alone. Type "L" hides both.
  std::vector<ui::Control*> painel = {Label13,   NumEdit1,         SpeedButton2, Label16, NumEdit2, Label14,
                                      NumEdit3,  SpeedButton3,     Label18,      Label17, NumEdit4, Label19,
                                      Label20,   Label21,          Label22,      Label23, Label24,  lblFatorPesagem,
                                      lblFatorX, nedtFatorPesagem, lblF8,        lblF9};
  const std::vector<ui::Control*> sempre = {B_Confirma, LedConfirma, B_Desativa, Label15, AdrockDateTimeEdit1};
  if (tipo_expedicao != "L") {
    AdrockGroupBox1->Visible = true;
    // Version 2 leaves the operator no choice of mode: the reader is checked and both buttons
    // vanish, so the group has nothing left to title.
    if (lista.versao_controle_estoque == 2) {
      rbEmbarqueLeitor->Checked = true;
      rbEmbarqueLeitor->Visible = false;
      rbEmbarqueBalanca->Visible = false;
      AdrockGroupBox1->Caption = "";
    } else {
      rbEmbarqueLeitor->Visible = true;
      rbEmbarqueBalanca->Visible = true;
    }
    for (ui::Control* c : painel) {
      c->Visible = true;
      // This reset disables the fields whatever the mode, which is why AjustaModoEmbarque is
      // called a second time after the layout.
      c->Enabled = false;
    }
    for (ui::Control* c : sempre) c->Visible = true;
    Panel2->Height = 153;
    lblF2->Visible = true;
  } else {
    AdrockGroupBox1->Visible = false;
    rbEmbarqueLeitor->Visible = false;
    rbEmbarqueBalanca->Visible = false;
    for (ui::Control* c : painel) c->Visible = false;
    for (ui::Control* c : sempre) c->Visible = false;
    Panel2->Height = 92;
    lblF2->Visible = false;
  }
  // 15.
  AjustaModoEmbarque();
  b_Liga->Visible = false;
  // 16.
  V_ENCERRAR_ITEM_EXPEDICAO = PermissaoEncerrarItem();
  // Without the right the button is off. With it, the button is switched on when the current
  // order's SITUACAO is "A"; in the remaining cases neither branch runs and it keeps its state.
  if (V_ENCERRAR_ITEM_EXPEDICAO == 0)
    B_Encerra->Enabled = false;
  else if (!Q_Pedidos.IsEmpty() && Q_Pedidos.FieldByName("SITUACAO").AsString() == "A")
    B_Encerra->Enabled = true;
  // 17.
  if (lista.rdgEspecieEmbarque->ItemIndex == 0 && rbEmbarqueLeitor->Enabled && lista.versao_controle_estoque == 1) {
    rbEmbarqueLeitor->Enabled = true;
    rbEmbarqueBalanca->Enabled = true;
    // Has to precede step 19, which lays out the window by this very button.
    rbEmbarqueLeitor->Checked = true;
    panel_rastreabilidade->Visible = false;
  }
  // 18.
  old_produto = -1;
  // 19.
  if (rbEmbarqueLeitor->Checked) {
    B_UltimaEtiqueta->Enabled = false;
    cbImprimeEtqAut->Visible = false;
    cbImprimeEtqAut->Enabled = false;
    // Unticked as well as hidden, so that a tick made in scale mode doesn't stay behind unseen.
    cbImprimeEtqAut->Checked = false;
    cbPesaAutomatico->Visible = false;
    cbLeituraDePallets->Top = 46;
    cbLeituraDePallets->Left = 47;
    const bool layout_empresa =
        !Q_Parametro_Venda.IsEmpty() && !Q_Parametro_Venda.FieldByName("LAYOUT_ETQ_CLIENTE_EXPEDICAO").IsNull();
    const std::string impressao = Q_Parametro_Venda.IsEmpty()
                                      ? ""
                                      : TextoDoValor(Q_Parametro_Venda.FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO").Value());
    const bool layout_cliente = !Q_Pedidos.IsEmpty() && !Q_Pedidos.FieldByName("LAYOUT_ETQ_CLIENTE_EXPEDICAO").IsNull();
    // "N" silences the company's layout but not the customer's: with both present and "N" the
    // result is true, with the company's alone it is false.
    const bool etiqueta_cliente = (layout_empresa && impressao != "N") || layout_cliente;
    cbImprimeEtiquetaCliente->Visible = etiqueta_cliente;
    btnEtiquetaCliente->Visible = etiqueta_cliente;
    PalletsGanchos1->Visible = etiqueta_cliente;
    cbImprimeEtiquetaCliente->Checked = (layout_empresa && impressao == "U") || layout_cliente;
    // The operator may change the tick under "U" alone. With a customer layout and an empty
    // setting, for example, the box is visible, ticked and locked.
    cbImprimeEtiquetaCliente->Enabled = impressao == "U";
    cbImprimeEtiquetaCliente->Top = 62;
    cbImprimeEtiquetaCliente->Left = 47;
    lblLinhaProducao->Visible = false;
    DBLookupLinhaProducao->Visible = false;
  } else {
    B_UltimaEtiqueta->Enabled = true;
    cbImprimeEtqAut->Visible = true;
    cbImprimeEtqAut->Enabled = false;
    cbPesaAutomatico->Visible = true;
    cbLeituraDePallets->Visible = false;
    cbImprimeEtiquetaCliente->Visible = false;
    btnEtiquetaCliente->Visible = false;
    lblLinhaProducao->Visible = true;
    DBLookupLinhaProducao->Visible = true;
    // The message only informs; the showing carries on after it.
    if (Q_LinhaProducao.IsEmpty())
      MostraMensagemExpedicao("\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! ", 20, true);
  }
  // 20. A missing parameters row weighs automatically.
  cbPesaAutomatico->Checked =
      sem_parametros || InteiroDoValor(lista.Q_Parametros.FieldByName("IMPRESSAO_ETIQUETA_AUTOMATICO").Value()) == 1;
  // 21-23.
  panel_liberarfaturamento->Visible = !Estorno && v_forma_faturamento == "P";
  LblPesoConfirmado->Visible = false;
  TmrPesoConfirmado->Enabled = false;
  if (rbEmbarqueLeitor->Checked) B_Confirma->Enabled = false;
  AtualizaGravarDataAbate();
  // 24. The parameters as they stand now (those of the last showing).
  ComDataPacketBalanca->StartString = Caractere(parametroPeriferico.CaracterInicio);
  ComDataPacketBalanca->StopString = Caractere(parametroPeriferico.CaracterFim);
  // 25.
  AbreBalancas();
  DefineConfirmaPesoExpedicao(NumEdit3->Text.Get());
  // Item 0 stands for no scale row. The parameters are still loaded with it further down, while
  // the scale box keeps its selection.
  const int item = qryBalanca.IsEmpty() ? 0 : InteiroDoValor(qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").Value());
  if (!qryBalanca.IsEmpty()) cmbBalanca->SetKeyValue(qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").Value());
  ExibeEscolhaBalanca();
  // Needs the item found above, so the scales must be open by now, and it comes before
  // PreparaPerifericos, which ends the preparation.
  parametroPeriferico = CarregarParametrizacaoPerifericoItem(Empresa(), NomeTerminal(), item);
  // 26-28.
  pnlEstorno->Visible = false;
  const bool quebra_frio =
      !Q_Parametros.IsEmpty() && InteiroDoValor(Q_Parametros.FieldByName("UTILIZA_QUEBRA_FRIO_EXPEDICAO").Value()) == 1;
  // The conditional binds last, so both sides of the "or" decide it. With the parameter at 0,
  // version 2 and a confirmed weight setting of 1 still give 1; under version 1 the same gives 0.
  utiliza_quebra_frio = quebra_frio || (lista.versao_controle_estoque == 2 && v_confirma_peso_expedicao == 1) ? 1 : 0;
  nomeTerminal = NomeTerminal();
  // 29.
  PreparaPerifericos();
}
