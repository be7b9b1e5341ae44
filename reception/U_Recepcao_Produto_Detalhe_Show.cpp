// The detail window's creation, show and close steps.
#include <filesystem>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/io/ini_file.h"
#include "platform/io/path_map.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_Recepcao_Produto_Sequencia.h"

namespace {

using reception::auxiliar::kArquivoPortaImpressora;
// Sets the detail window up for one reception and takes it down again. FormCreate builds what
// lives as long as the window. FormShow resets the entry state, runs the base show, loads the
// settings of the station, its devices and the company, and then applies what the header row in
// lista_->MainTable asks for. FormClose shuts the devices, reopens the list on the same reception
// and stores the printer port that the next FormShow reads back. Much of FormShow depends on its
// order, since later steps override earlier ones.
constexpr const char* kChavePorta = "PORTIMPRESSORA";

}  // namespace

void TF_Recepcao_Produto_Detalhe::FormCreate(ui::Component* sender) {
  v_gerada_automatico_ordem_transferencia = false;
  TF_DetailGrid5::FormCreate(sender);
  // VinculaTagCaixa treats "0" like an empty tag, so nothing can be linked before the first
  // reading.
  UltimaTag = "0";
  F_Recepcao_Produto_Sequencia = ui::Create<TF_Recepcao_Produto_Sequencia>(this, this);
  objBalanca = std::make_unique<TBalanca>();
}

// The sequence dialog is freed here although this window owns it, and its pointer is nulled so
// that a later test of it finds no dialog.
void TF_Recepcao_Produto_Detalhe::FormDestroy() {
  objBalanca.reset();
  if (F_Recepcao_Produto_Sequencia) {
    F_Recepcao_Produto_Sequencia->Free();
    F_Recepcao_Produto_Sequencia = nullptr;
  }
}

void TF_Recepcao_Produto_Detalhe::FormShow(ui::Component* sender) {
  data::Query& cabecalho = lista_->MainTable;

  vconfirmou_peso_transferencia = true;
  pnlPesagemConfirmada->Visible = false;
  // Set early because the parameter, scale, peripheral and antenna steps below all look up their
  // rows by this name.
  nomeTerminal = NomeTerminal();
  {
    // The reception date keeps the lock of the list's new and edit steps.
    const bool data_livre = AdrockDBDateTimeEdit1->Enabled();
    HabilitaControles(*this, true);
    AdrockDBDateTimeEdit1->Enabled = data_livre;
  }
  // A closed reception opened for view keeps what the list locked: its boxes
  // are neither recorded nor reversed.
  if (lista_->Encerrou) {
    // Stands after HabilitaControles, whose call with true could switch these buttons on again.
    for (ui::Control* c : std::initializer_list<ui::Control*>{B_Grava, B_Novo, btnEstornar}) c->Enabled = false;
    for (const char* m : {"Grava1", "Novo1", "Estornar1"})
      if (auto* item = Find<ui::MenuItem>(m)) item->Enabled = false;
  }
  vNovoProdMaterial = 0;
  v_apuracao_estoque = 0;
  vQuantidadePecaGancheira = 1;
  vUtilizaGancheira = terminal_utiliza_rfid = produto_utiliza_rfid = false;
  contador_caixas = 0;
  txtContador->Caption = "000000";
  pnlPortaImpressora->Visible = cbImprimeEtq->Checked();
  pnlLayoutIndustrializado->Visible = cbImprimeEtq->Checked();

  Q_Funcionario.Close();
  Q_Funcionario.Open();
  verifica_produto_composto = false;
  // Closed before it is opened, so that a second show reads the rows of the company chosen now and
  // not those of the last show.
  Q_Parametros.Close();
  Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  Q_Parametros.Open();

  // Stays true while code, not the operator, fills the fields, and drops only after the item grids
  // and the entry form are set.
  inicializando = true;
  for (ui::CustomEdit* e : std::initializer_list<ui::CustomEdit*>{edProduto, edtNumeroCaixa, edtTara, edPeso, edPecas,
                                                                  edMaterial, edPesoMaterial})
    e->Text = "";
  for (ui::Label* l : {lblDescricaoGrupo, lblDescricaoFamilia, L_Material, L_Produto}) l->Caption = "";
  ativo = true;
  // A disabled field, or one on a disabled panel, cannot take the focus, so both are tested.
  if (Panel1->Enabled() && DBEdit1->Enabled()) SetActiveControl(DBEdit1);
  TF_DetailGrid5::FormShow(sender);

  // Station parameters and devices.
  const rtl::Variant empresa = lista_->EmpresaEscolhida();
  qryParametroBalancaLeitor.Close();
  qryParametroBalancaLeitor.ParamByName("ESTACAO").SetValue(nomeTerminal);
  qryParametroBalancaLeitor.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  qryParametroBalancaLeitor.Open();
  // A station without a parameter row gets 0.
  permite_enderecar_camara = qryParametroBalancaLeitor.IsEmpty()
                                 ? 0
                                 : qryParametroBalancaLeitor.FieldByName("PERMITE_ENDERECAR_CAMARA").AsInteger();
  qryBalanca.Close();
  qryBalanca.ParamByName("ESTACAO").SetValue(nomeTerminal);
  qryBalanca.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  qryBalanca.Open();
  // Stays 0 when the station has no scale row, and that 0 is what
  // CarregarParametrizacaoPerifericoItem then receives.
  int item_balanca = 0;
  lblBalancaSelecionada->Caption = "";
  if (!qryBalanca.IsEmpty()) {
    lblBalancaSelecionada->Caption = qryBalanca.FieldByName("DESCRICAO_BALANCA").AsString();
    item_balanca = qryBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").AsInteger();
  }
  parametroPeriferico =
      CarregarParametrizacaoPerifericoItem(empresa.IsNull() ? 0 : empresa.AsInteger(), nomeTerminal, item_balanca);
  if (parametroPeriferico.TipoRotinaBalanca == "G") ConfiguraBalancaGenerica();
  auto delimita_balanca = [this] {
    // Code 0 means no delimiter and gives an empty string, not a string holding a NUL character.
    // Code 13, for example, gives one carriage return.
    auto caractere = [](int c) { return c == 0 ? std::string() : std::string(1, static_cast<char>(c)); };
    ComDataPacketBalanca->StartString = caractere(parametroPeriferico.CaracterInicio);
    ComDataPacketBalanca->StopString = caractere(parametroPeriferico.CaracterFim);
  };
  // Needs parametroPeriferico loaded, and comes before AbreBalanca so that the delimiters are in
  // place when the scale is opened.
  delimita_balanca();
  AbreBalanca();
  ConfiguraLeitor();

  // The result is kept because FormClose switches the reader off only when this is true. A null
  // company is passed as 0.
  terminal_utiliza_rfid = ConectarAntenaRFID(nomeTerminal, ssClient, "0", empresa.IsNull() ? 0 : empresa.AsDouble(),
                                             LeitorRFID, ModeloLeitorRFID);

  // The sound is optional: a missing file, an unmapped drive or a failing Open just disables the
  // player, and the show goes on.
  try {
    PlayerOK->Enabled = std::filesystem::exists(io::MapPath(PlayerOK->FileName()));
  } catch (const std::exception&) {
    PlayerOK->Enabled = false;  // a drive the station does not map
  }
  if (PlayerOK->Enabled()) {
    try {
      PlayerOK->Open();
    } catch (const std::exception&) {
      PlayerOK->Enabled = false;
    }
  }
  DadosEntrada.clear();
  SpinGancheira->Enabled = cbGancheira->Checked();

  {
    reception::Consulta q(
        "SELECT /*PRG #315*/ P.IMPRIME_EMPRESA FROM MORVO_PCP.PARAMETRO_NUMERO_ETIQUETA P "
        "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    q.Open();
    // The prefix needs a row whose value is exactly 1; no row, NULL or another number leaves it
    // off.
    const bool prefixo = !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
    const int codigo = EmpresaAtual().AsInteger();
    // With the prefix on, company 7 gives "007"; otherwise the string is empty.
    PrefixoEmpresaCaixa = prefixo ? rtl::FormatFloat("000", codigo) : std::string();
  }

  {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add(
        "SELECT /*PRG #315*/ P.TARA_RECEPCAO, P.OBRIGATORIO_ORDEM_COMPRA, P.OBRIGATORIO_DOCUMENTO, "
        "P.ARREDONDA_PESO_GANCHEIRA FROM MORVO_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    q.Open();
    // Reads a column by its position in the SELECT above, 0 to 3, so a change in the column order
    // must be repeated in the calls below. No row or a NULL gives 0.
    auto inteiro = [&q](int i) { return q.IsEmpty() || q.Fields(i).IsNull() ? 0 : q.Fields(i).AsInteger(); };
    v_tara_recepcao = q.IsEmpty() ? "" : q.Fields(0).AsString();
    vObrigatorioOC = inteiro(1);
    vObrigatorioDoc = inteiro(2);
    vArredondaPesoGancheira = inteiro(3);
  }
  AplicaTipoRecepcao();

  AtualizaGradesItens();
  // Applies to a header in edit state only; a new reception or stock control version 2 keeps the
  // selection it has.
  if (cabecalho.State() == data::DataSetState::Edit && cabecalho.FieldByName("Forma Entrada").AsString() == "M" &&
      lista_->VERSAO_CONTROLE_ESTOQUE != 2)
    rgFormaEntrada->ItemIndex = 2;
  HabilitaAlmoxarifadoDestino();
  inicializando = false;

  // The empty test comes first, so a user without an employee row gets neither the check box nor
  // automatic weighing.
  const bool automatica =
      !Q_Funcionario.IsEmpty() && Q_Funcionario.FieldByName("PERMITIR_PESAGEM_RECEPCAO_AUT").AsInteger() == 1;
  cbPesoAutomatico->Visible = automatica;
  cbPesoAutomatico->Checked = automatica;

  // Must come before the file is read: ReadString gets the current text as its default, so a file
  // without the key also ends on "TSPRN".
  cbPortaImpressora->ItemIndex = cbPortaImpressora->Items().IndexOf("TSPRN");
  try {
    io::IniFile ini(io::MapPath(kArquivoPortaImpressora));
    cbPortaImpressora->Text = ini.ReadString(Name(), kChavePorta, cbPortaImpressora->Text());
  } catch (const std::exception&) {
    // No stored port: "TSPRN" stays.
  }
  cbPaletizarClick(cbImprimeEtq);

  AplicaFormaEntrada();
  AplicaNumeroCaixaObrigatorio();
  delimita_balanca();
  if (cxDataValidade->Visible()) cxDataValidade->SetValue(rtl::Variant::Null());
  if (EdtNumeroLote->Visible()) EdtNumeroLote->Text = "";

  VerificarOrdemTransferencia(cabecalho.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
  if (v_gerada_automatico_ordem_transferencia) BloqueiaRecepcaoOrdemTransferencia();

  {
    const std::string tipo = cabecalho.FieldByName("Tipo Recepção").AsString();
    // Shown for types "E" and "C" only, and only when the list's parameter is 1. Panel1 is 24
    // units higher with it, 340 against 316.
    pnlProcedencia->Visible = (tipo == "E" || tipo == "C") && ParametroLista("UTILIZA_TRANSF_PROD_RASTREADO") == 1;
    Panel1->Height = pnlProcedencia->Visible() ? 340 : 316;
  }

  // A reception counts as open here when both the closing user and the closing date are null; only
  // then can the invoice fields be typed in.
  if (cabecalho.FieldByName("Forma Entrada").AsString() == "B" &&
      cabecalho.FieldByName("Usuário Encerramento").IsNull() && cabecalho.FieldByName("Data Encerramento").IsNull()) {
    pnlNota->Enabled = true;
    for (ui::DBEdit* e : {DBEdit3, DBEdit4}) {
      e->ReadOnly = false;
      e->Color = ui::colors::White;
    }
  }

  // An entity that is no supplier (a sending plant, a customer) has no SIF.
  const std::string entidade = cabecalho.FieldByName("Código Entidade").AsString();
  int sif = 0;
  if (!entidade.empty()) {
    try {
      // Throws when the entity has no supplier row, while a supplier with a NULL number gives 0;
      // the field shows "0" in both cases.
      sif = SifFornecedor(entidade);
    } catch (const rtl::EDatabaseError&) {
      sif = 0;
    }
  }
  edtSif->Text = std::to_string(sif);

  cbPaletizar->Checked = false;
  // Called by hand because clearing a box that is already clear changes nothing, and the handler's
  // effects are wanted on each show.
  cbPaletizarClick(cbPaletizar);
  PreparaFramePaletizar();
  btnRecepcionaExp->Enabled = true;
  AtualizaBotaoRecepcionaExp();

  // The station's own printer port wins over the stored one; an unknown one
  // selects nothing.
  if (!qryParametroBalancaLeitor.IsEmpty() && !qryParametroBalancaLeitor.FieldByName("PORTA_IMPRESSORA_1").IsNull()) {
    const std::string porta = qryParametroBalancaLeitor.FieldByName("PORTA_IMPRESSORA_1").AsString();
    // IndexOf gives -1 for a port that is not in the list. The text is then emptied as well, since
    // it may still hold the port read from the file.
    const int i = cbPortaImpressora->Items().IndexOf(porta);
    cbPortaImpressora->ItemIndex = i;
    if (i < 0) cbPortaImpressora->Text = "";
  }
  if (cabecalho.FieldByName("Tipo Recepção").AsString() == "A") localizaArmazenagem(false);
  AbrePacotesGRF();
  // Runs the category field's exit step as if the operator had just left it, so that an existing
  // reception starts with that step done.
  if (Editando() && DBEditCategoria->CanFocus()) DBEditCategoriaExit(DBEditCategoria);
}

void TF_Recepcao_Produto_Detalhe::FormClose(ui::Component* sender, ui::CloseAction& action) {
  // Dropped before the base close runs and raised again if that close is refused. The refusal
  // returns before a port is shut, so the window goes on working with its devices.
  ativo = false;
  TF_DetailGrid5::FormClose(sender, action);
  if (action == ui::CloseAction::None) {
    ativo = true;
    return;
  }
  // Each device is closed in its own try block, so a port that fails to close stops neither the
  // other one nor the reload of the list.
  try {
    FecharPorta(ComPortLeitor);
  } catch (const std::exception&) {
  }
  try {
    FechaBalanca(ComPortBalanca);
  } catch (const std::exception&) {
  }
  if (ActiveControl() == DBEdit3 && DBEdit4->Enabled()) DBEdit4->SetFocus();
  // The list reads its rows again. A failure reaches the error window but
  // does not keep the window open: the header has been saved or dropped.
  // Other stations' newer receptions come first: the list stays on this one.
  try {
    data::Query& lista = lista_->MainTable;
    // Taken before Close, because a closed query has no current row. A list that is closed or
    // empty gives Null, and the Locate is skipped.
    const rtl::Variant id =
        lista.Active() && !lista.IsEmpty() ? lista.FieldByName("ID_RECEPCAO_PRODUTO").Value() : rtl::Variant::Null();
    lista.Close();
    lista.Open();
    if (!id.IsNullOrEmpty()) lista.Locate("ID_RECEPCAO_PRODUTO", id);
  } catch (const std::exception& e) {
    ui::Application::Current().HandleException(this, e);
  }
  try {
    io::IniFile ini(io::MapPath(kArquivoPortaImpressora));
    // Uses the window's name as section and the same key as FormShow; the two must stay equal or
    // the port is not found again.
    ini.WriteString(Name(), kChavePorta, cbPortaImpressora->Text());
  } catch (const std::exception&) {
    // The next opening starts on "TSPRN".
  }
  // Holds the antenna's answer from FormShow, so a station that did not connect is left alone.
  if (terminal_utiliza_rfid) {
    try {
      AtivarLeitorRFID(ssClient, false);
    } catch (const std::exception&) {
    }
  }
}
