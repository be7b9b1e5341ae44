// The station's life from creation to release, its parameter rows and the
// small shared routines of recording: the transaction's end, the item log,
// marking an item shipped, three look-ups and the refusal of a read.
#include <algorithm>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"

namespace {

// Builds the empty in-memory table. Closing it and clearing its fields first lets the routine run
// again without adding a field twice, and CreateDataSet comes last because it builds the table
// from the fields defined by then.
void CriaPalletTendal(data::MemDataSet& d) {
  d.Close();
  d.ClearFields();
  for (const char* nome : {"ID_REGISTRO_ABATE", "ID_ETIQUETA", "ID_ESPECIE", "ID_TIPIFICACAO", "ID_QUALIDADE"})
    d.AddField(nome, data::FieldType::Float);
  d.AddField("CODBAR_ETIQUETA", data::FieldType::String, 60);
  for (const char* nome : {"BANDA", "TIPO_PECA", "ID_CARCACA_PESAGEM", "ID_ENDERECO_ALMOXARIFADO"})
    d.AddField(nome, data::FieldType::Float);
  d.AddField("CODIGO_PRODUTO", data::FieldType::String, 20);
  for (const char* nome : {"TIPO_MOVIMENTO_ENTRADA", "TIPO_MOVIMENTO_SAIDA"}) d.AddField(nome, data::FieldType::Float);
  d.AddField("NUMERO_RASTREABILIDADE", data::FieldType::String, 30);
  for (const char* nome : {"PESO_LOTE_ENTRADA", "PESO_TOTAL"}) d.AddField(nome, data::FieldType::Float);
  d.CreateDataSet();
}

using shipping::auxiliar::EmpresaOuAtual;

}  // namespace

// Connects the two closing steps. FormCloseQuery lets go of the scale's connections and allows the
// close; FormClose then lets go of the reader and the label dialog.
void TF_ExpedicaoNovoDetalhe::LigaJanela() {
  OnCloseQuery = [this](ui::Component* s, bool& pode) { FormCloseQuery(s, pode); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
}

// Prepares what the station needs before its first read: the gross weight labels, the scale
// object, the label dialog, the lists and the fixed tare switch. The base class goes first.
void TF_ExpedicaoNovoDetalhe::FormCreate(ui::Component* sender) {
  TF_Single_Form::FormCreate(sender);
  // The load list window may be absent or its parameters not open yet; the gross weight then stays
  // hidden.
  const bool peso_bruto = F_ExpedicaoNovo && F_ExpedicaoNovo->Q_Parametros.Active() &&
                          F_ExpedicaoNovo->Q_Parametros.FieldByName("IMPRIME_PESO_BRUTO_ROMANEIO").AsInteger() == 1;
  Label5->Visible = peso_bruto;
  DBText10->Visible = peso_bruto;

  objBalanca = std::make_unique<TBalanca>();
  // Created without an owner, so nothing else frees it: FormClose does, or FormDestroy if the
  // window was never closed.
  F_ExpedicaoNovoDetalheLeituraEtiqueta = ui::Create<TF_ExpedicaoNovoDetalheLeituraEtiqueta>(nullptr);
  ListaEtiquetaRastreabilidade = std::make_unique<std::vector<std::unique_ptr<TProdutoGancheira>>>();

  // The hook pallet lines are a convenience of the hook read: the station
  // works without them.
  try {
    CriaPalletTendal(cdsPalletTendal);
  } catch (const std::exception&) {
  }

  fixarTara = LeConfiguracao("FIXAR_TARA_EXPEDICAO");
  chktarafixa->Visible = !fixarTara.IsNull() && fixarTara.AsInteger() == 1;
  // A hidden box that stayed checked would keep the tare fixed with no way for the operator to
  // clear it.
  if (!chktarafixa->Visible) chktarafixa->Checked = false;
}

// The weighing flag is dropped before the base class starts to leave, so it is already off during
// the closing steps.
void TF_ExpedicaoNovoDetalhe::B_SairClick(ui::Component* sender) {
  pesagemAtiva = false;
  TF_Single_Form::B_SairClick(sender);
}

void TF_ExpedicaoNovoDetalhe::FormCloseQuery(ui::Component*, bool& can_close) {
  // Nothing about the devices may keep the operator in the window.
  if (ComPortBalanca->Connected()) {
    // A line that fails as its buffers are cleared is closed all the same.
    try {
      ComPortBalanca->ClearBuffer(true, true);
    } catch (const std::exception&) {
    }
    ComPortBalanca->Close();
  }
  // A socket that fails on closing is ignored like the serial line's buffers, so control still
  // reaches the line that allows the close.
  try {
    if (ssClientBalanca->Active()) ssClientBalanca->Close();
  } catch (const std::exception&) {
  }
  can_close = true;
}

// The reader's port is closed only when the parameters name a serial reader, type "S", and it is
// connected.
void TF_ExpedicaoNovoDetalhe::FormClose(ui::Component*, ui::CloseAction&) {
  const bool serial = F_ExpedicaoNovo && F_ExpedicaoNovo->Q_ParametroBalanca.Active() &&
                      F_ExpedicaoNovo->Q_ParametroBalanca.FieldByName("tipo_leitor").AsString() == "S";
  if (serial && ComPortLeitor->Connected()) ComPortLeitor->Close();
  if (F_ExpedicaoNovoDetalheLeituraEtiqueta) ui::Component::Free(F_ExpedicaoNovoDetalheLeituraEtiqueta.get());
  // The empty pointer tells FormDestroy, which runs later, that the dialog is already gone;
  // otherwise it would be freed twice.
  F_ExpedicaoNovoDetalheLeituraEtiqueta = nullptr;
}

void TF_ExpedicaoNovoDetalhe::FormDestroy(ui::Component* sender) {
  TF_Single_Form::FormDestroy(sender);
  objBalanca.reset();
  FListaDeBalanca.reset();
  ListaEtiquetaRastreabilidade.reset();
  // A station released without closing still lets go of its dialog.
  if (F_ExpedicaoNovoDetalheLeituraEtiqueta) ui::Component::Free(F_ExpedicaoNovoDetalheLeituraEtiqueta.get());
  F_ExpedicaoNovoDetalheLeituraEtiqueta = nullptr;
}

// Ends the booking. `gravou` keeps the outcome even when no transaction is open, but in that case
// nothing is committed or undone and the pending releases stay as they are.
void TF_ExpedicaoNovoDetalhe::FinalizaTransacao(bool sucesso) {
  gravou = sucesso;
  // Stands before the early return, so a failed booking in this mode clears the flag with or
  // without a transaction.
  if (!gravou && vExpedidoPesandoCapoteSemEtiqueta) v_expediu_quarteio = false;
  data::Database* base = Q_Itens.GetDatabase();
  if (!base || !base->InTransaction()) return;
  if (gravou)
    base->Commit();
  else
    base->Rollback();
  // Must come after the commit or rollback. A rollback has removed the releases written inside the
  // transaction and this puts them back; after a commit they are found by their id and left alone.
  RegravaLiberacoes();
}

namespace {

// The row under its drawn id, unless it is there already.
void EscreveLiberacao(const TF_ExpedicaoNovoDetalhe::Liberacao& l) {
  // Because the id was drawn beforehand, writing the same release twice leaves one row.
  // GravaLiberacao and RegravaLiberacoes rely on this.
  ConsultaEstacao grava("Q_GravaLiberacao");
  grava.ParamByName("ID_ITEM_PEDIDO_LOG").SetAsFloat(l.id);
  grava.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(l.item);
  grava.ParamByName("DATA").SetAsDateTime(l.data);
  grava.ParamByName("USERNAME").SetAsString(l.usuario);
  grava.ParamByName("DESCRICAO").SetAsString(l.descricao);
  grava.ExecSQL();
}

}  // namespace

// Records a release so that it outlives a booking that fails. Id and time are fixed here, once: if
// the row is written as 50 and the booking is rolled back, RegravaLiberacoes writes 50 again with
// the original time.
void TF_ExpedicaoNovoDetalhe::GravaLiberacao(std::string_view descricao, std::string_view usuario, double item) {
  liberacoes_pendentes.push_back({ProximoValorSequencia("MORVO_VEN.SQ_ITEM_PEDIDO_LOG"), item, DataHoraServidor(),
                                  std::string(usuario), std::string(descricao)});
  // Inside a transaction the row is written now, for the booking to see,
  // and kept pending until the transaction has ended.
  data::Database* base = Q_Itens.GetDatabase();
  if (base && base->InTransaction())
    EscreveLiberacao(liberacoes_pendentes.back());
  else
    RegravaLiberacoes();
}

// Writes out the pending releases, but only outside a transaction, where a later rollback can no
// longer take them away.
void TF_ExpedicaoNovoDetalhe::RegravaLiberacoes() {
  data::Database* base = Q_Itens.GetDatabase();
  if (liberacoes_pendentes.empty() || (base && base->InTransaction())) return;
  std::vector<Liberacao> pendentes;
  // The swap empties the member before the first write, so what is written here is not queued
  // again for the next call.
  pendentes.swap(liberacoes_pendentes);
  for (const Liberacao& l : pendentes) EscreveLiberacao(l);
}

// A plain log row, written once. Unlike a release it is not kept pending, so nothing writes it
// again after a rollback.
void TF_ExpedicaoNovoDetalhe::GravaLogItemPedido(std::string_view descricao, std::string_view usuario,
                                                 uint8_t liberacao, double item) {
  Q_AdicionaLog.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
  Q_AdicionaLog.ParamByName("USERNAME").SetAsString(std::string(usuario));
  Q_AdicionaLog.ParamByName("DESCRICAO").SetAsString(std::string(descricao));
  Q_AdicionaLog.ParamByName("LIBERACAO").SetAsInteger(liberacao);
  Q_AdicionaLog.ExecSQL();
}

// Reopening Q_Itens brings in the changed row but loses the current position, so the item is
// looked up again afterwards.
void TF_ExpedicaoNovoDetalhe::MarcaItemExpedido(double item) {
  Q_MarcaItemExpedido.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
  Q_MarcaItemExpedido.ExecSQL();
  Q_Itens.Close();
  Q_Itens.Open();
  Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item));
}

// A company without a row counts as not enabled. The answer is read before the query closes.
bool TF_ExpedicaoNovoDetalhe::verifica_habilitado_ue() {
  Q_HabilitadoUE.Close();
  Q_HabilitadoUE.ParamByName("codigo_empresa").SetAsInteger(EmpresaOuAtual());
  Q_HabilitadoUE.Open();
  const bool habilitado = !Q_HabilitadoUE.IsEmpty() && Q_HabilitadoUE.FieldByName("HABILITADO_UE").AsInteger() == 1;
  Q_HabilitadoUE.Close();
  return habilitado;
}

// Compares without regard to case, so the caller need not know how the statement spells the
// parameter.
bool TF_ExpedicaoNovoDetalhe::ExisteParametro(const data::Query& Query, std::string_view Parametro) {
  for (int i = 0; i < Query.ParamCount(); ++i)
    if (rtl::SameText(Query.Params()[i].Name(), Parametro)) return true;
  return false;
}

// `texto` is overwritten in each case: a null gives an empty text.
void TF_ExpedicaoNovoDetalhe::DesclassificacaoDestinoAbate(int id_lote_abate, int id_destino_abate,
                                                           std::string& texto) {
  Q_DesclassificacaoDestino.Close();
  Q_DesclassificacaoDestino.ParamByName("ID_LOTE_ABATE").SetAsInteger(id_lote_abate);
  Q_DesclassificacaoDestino.ParamByName("ID_DESTINO_ABATE").SetAsInteger(id_destino_abate);
  Q_DesclassificacaoDestino.Open();
  const data::Field& f = Q_DesclassificacaoDestino.FieldByName("DESCLASSIFICACAO");
  // Copied before the query closes, because `f` refers to a field of that query.
  texto = f.IsNull() ? "" : f.AsString();
  Q_DesclassificacaoDestino.Close();
}

// Without a row `texto` keeps what the caller put there, unlike in DesclassificacaoDestinoAbate,
// so a default can be set before the call.
void TF_ExpedicaoNovoDetalhe::DataProducaoLoteEntrada(double id_lote_entrada, std::string& texto) {
  Q_DataProducaoLote.Close();
  Q_DataProducaoLote.ParamByName("ID_LOTE_ENTRADA").SetAsFloat(id_lote_entrada);
  Q_DataProducaoLote.Open();
  if (!Q_DataProducaoLote.IsEmpty()) texto = Q_DataProducaoLote.FieldByName("DATA_PRODUCAO").AsString();
  Q_DataProducaoLote.Close();
}

// Carries out a refusal as its flags ask. The order matters: the message comes first, and Abort
// comes last because it throws and would skip whatever followed.
void TF_ExpedicaoNovoDetalhe::RecusaLeitura(const ::Recusa& recusa) {
  if (recusa.mensagem) recusa.mensagem();
  // Applies only where the scale is read through a file. The switch is turned off and also
  // disabled, so the operator cannot simply turn it on again.
  if (recusa.desliga_arquivo && F_ExpedicaoNovo && !F_ExpedicaoNovo->arquivo_balanca.empty()) {
    b_Liga->StateOn = false;
    b_Liga->Enabled = false;
  }
  if (recusa.desfaz) FinalizaTransacao(false);
  if (recusa.limpa_etiqueta) {
    CodBarra.clear();
    EditCodBarra->Text = "";
  }
  if (recusa.aborta) rtl::Abort();
}

// Opens the three parameter queries for the same company, read once so that they cannot differ.
void TF_ExpedicaoNovoDetalhe::AbreParametros() {
  const int empresa = EmpresaOuAtual();
  Q_Parametro_Venda.Close();
  Q_Parametro_Venda.ParamByName("codigo_empresa").SetAsInteger(empresa);
  Q_Parametro_Venda.Open();
  Q_Parametros.Close();
  Q_Parametros.ParamByName("codigo_empresa").SetAsInteger(empresa);
  // Depends on qryBalanca, so AbreBalancas has to run first. With that query still closed the
  // value is 0, as if the station had no scale.
  Q_Parametros.ParamByName("possuiBalanca").SetAsInteger(qryBalanca.Active() && !qryBalanca.IsEmpty() ? 1 : 0);
  Q_Parametros.Open();
  Q_ParametroExportacao.Close();
  Q_ParametroExportacao.ParamByName("codigo_empresa").SetAsInteger(empresa);
  Q_ParametroExportacao.Open();
}

// Loads the lines and selects the company's default one. Without a default the key is set to null,
// so no earlier choice stays selected.
void TF_ExpedicaoNovoDetalhe::AbreLinhasProducao() {
  Q_LinhaProducao.Close();
  Q_LinhaProducao.Open();
  Q_LinhaPadrao.Close();
  Q_LinhaPadrao.ParamByName("codigo_empresa").SetAsInteger(EmpresaOuAtual());
  Q_LinhaPadrao.Open();
  DBLookupLinhaProducao->SetKeyValue(Q_LinhaPadrao.IsEmpty() ? rtl::Variant::Null()
                                                             : Q_LinhaPadrao.FieldByName("ID_LINHA_PRODUCAO").Value());
}

// The scales belong to a station and a company together, so both are bound. AbreParametros looks
// at this result.
void TF_ExpedicaoNovoDetalhe::AbreBalancas() {
  qryBalanca.Close();
  qryBalanca.ParamByName("estacao").SetAsString(NomeTerminal());
  qryBalanca.ParamByName("codigo_empresa").SetAsInteger(EmpresaOuAtual());
  qryBalanca.Open();
}

// Has three answers: -1 when the user has no employee row, 0 when the right is missing, 1 when it
// is held. Treating the result as a plain yes or no would take -1 for yes.
int TF_ExpedicaoNovoDetalhe::PermissaoExpedicaoManual() {
  Q_Funcionario.Close();
  Q_Funcionario.ParamByName("USUARIO").SetAsString(UsuarioAtual());
  Q_Funcionario.Open();
  const int direito =
      Q_Funcionario.IsEmpty() ? -1 : (Q_Funcionario.FieldByName("PERMITE_EXPEDICAO_MANUAL").AsInteger() == 1);
  Q_Funcionario.Close();
  return direito;
}

namespace {

// Reads one right of the session's user. The query is reopened on each call, so a right changed
// meanwhile is seen, and no row means 0, which is no right.
double DireitoSessao(data::Query& q, const char* coluna) {
  q.Close();
  q.Open();
  const double v = q.IsEmpty() ? 0 : q.FieldByName(coluna).AsFloat();
  q.Close();
  return v;
}

}  // namespace

// Hands back the column's number as it is and leaves its meaning to the caller, while
// LePermissaoCodBarManual accepts only 1.
double TF_ExpedicaoNovoDetalhe::PermissaoEncerrarItem() {
  return DireitoSessao(Q_FuncionarioSessao, "ENCERRAR_ITEM_EXPEDICAO");
}

bool TF_ExpedicaoNovoDetalhe::LePermissaoCodBarManual() {
  return DireitoSessao(Q_FuncionarioSessao, "CODBAR_MANUAL_EXPEDICAO") == 1;
}
