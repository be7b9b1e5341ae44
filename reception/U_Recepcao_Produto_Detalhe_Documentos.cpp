// The detail window's documents and special receptions: transfer-order
// receptions, the transfer document number, tracked boxes, the triangular
// export reception, the storage return and its sales order, and the truck-
// scale ticket.
#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "reception/Auxiliares.h"
#include "reception/Consulta.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

namespace {

using reception::auxiliar::kAdvertencia;
// Ties the reception header to other documents: it looks up what the header refers to, warns or
// stops when that does not fit, and writes chosen keys and descriptions back. The list window's
// MainTable is the shared state; handlers read the header from it and put it in edit mode before
// writing a choice. CriaDocumentos has to run first, since it creates controls and prepares the
// query that the later methods use. Search buttons store a key and, in most cases, call the
// matching exit handler, so a picked value and a typed one pass the same check. Checks that must
// stop the caller end in rtl::Abort.
constexpr const char* kRecepcionar = "Recepcionar Produtos";
// The two captions also hold the button's state: a click compares the caption with kRecepcionar to
// choose between receiving and undoing, so a changed text must go through these constants.
constexpr const char* kDesfazer = "Desfazer Recepção";
constexpr const char* kDicaDesfazer =
    "Desfaz a Expedição contra o pedido informado e a Recepção Física das etiquetas transferidas.";
constexpr const char* kDicaRecepcionar =
    "Realiza a Recepção Física das etiquetas transferidas e a Expedição contra o pedido informado.";
constexpr const char* kSemArmazem = "ATENÇÃO! É necessário vincular a Entidade a um Armazém. Por favor verifique.";

using reception::auxiliar::Numero;

// The company's orders with customer and agent; `condicao` narrows them.
std::string PedidosEmpresa(const rtl::Variant& empresa, std::string_view condicao) {
  // The join with ROMANEIO is an inner one, so orders without a load are left out, and `condicao`
  // can refer to R as well as P. Customer and agent are left joins, so an order lacking either is
  // still listed. The order number stays the first column because the callers take column 1 as the
  // result.
  return "SELECT /*PRG #315*/ P.NUMERO_PEDIDO \"N° Pedido\", P.DATA_EMISSAO \"Data Emissão\", "
         "P.CODIGO_EMPRESA \"Empresa\", P.CODIGO_CLIENTE \"Cód. Cliente\", C.RAZAO_SOCIAL \"Razão Social Cliente\", "
         "P.CODIGO_REPRESENTANTE \"Cód. Agente\", A.NOME \"Razão Social Agente\" FROM MORVO_VEN.PEDIDO P "
         "JOIN MORVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
         "LEFT JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
         "LEFT JOIN MORVO_FIN.REPRESENTANTE A ON A.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
         "WHERE P.CODIGO_EMPRESA = " +
         Numero(empresa) + std::string(condicao) + " ORDER BY P.DATA_EMISSAO DESC, P.SEQUENCIAL_PEDIDO DESC";
}

// This begins with AND because it is appended to an existing WHERE, and it needs the aliases P and
// R. A null EXPEDIDO counts as not shipped, but a null SITUACAO becomes 'E' and shuts the order
// out.
constexpr const char* kAbertoExpedicao =
    " AND R.LOCAL_EXPEDICAO = 'A' AND NVL(P.EXPEDIDO, 0) = 0 AND NVL(P.SITUACAO, 'E') = 'A'";

// The weighings of the last three days, midnight to midnight, on the server's date.
constexpr const char* kJanelaPesagem =
    "P.DATA_CRIACAO BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE) AND NVL(P.CANCELADO, 0) = 0";

}  // namespace

// The fields bind to the list's own data source, so typing here changes the list's current record
// directly; `lista_` must therefore be set before this runs.
void TF_Recepcao_Produto_Detalhe::CriaDocumentos() {
  pnlTopoProdutos = ui::New<ui::Panel>(this, "pnlTopoProdutos", pnlClient);
  btnRecepcionaExp = ui::New<ui::SpeedButton>(this, "btnRecepcionaExp", pnlTopoProdutos);
  btnRecepcionaExp->Caption = kRecepcionar;
  btnRecepcionaExp->OnClick = [this](ui::Component* s) { btnRecepcionaExpClick(s); };
  pnlImportacaoProdutosArmazenagem = ui::New<ui::Panel>(this, "pnlImportacaoProdutosArmazenagem", pnlClient);
  btnRecepcaoProdutoArmazenagem =
      ui::New<ui::SpeedButton>(this, "btnRecepcaoProdutoArmazenagem", pnlImportacaoProdutosArmazenagem);
  btnRecepcaoProdutoArmazenagem->Caption = "Recepcionar Produtos Armazenagem";
  lbInformation = ui::New<ui::Label>(this, "lbInformation", pnlImportacaoProdutosArmazenagem);
  ggProgresso = ui::New<ui::Gauge>(this, "ggProgresso", pnlImportacaoProdutosArmazenagem);
  pnlPedidoLocalVenda = ui::New<ui::Panel>(this, "pnlPedidoLocalVenda", pnlClient);
  edtPedidoVenda = ui::New<ui::DBEdit>(this, "edtPedidoVenda", pnlPedidoLocalVenda);
  edtPedidoVenda->SetDataSource(&lista_->DS_MainTable);
  edtPedidoVenda->SetDataField("SEQUENCIAL_PEDIDO_VENDA");
  btnPedidoVenda = ui::New<ui::SpeedButton>(this, "btnPedidoVenda", pnlPedidoLocalVenda);
  DBText2 = ui::New<ui::DBText>(this, "DBText2", pnlPedidoLocalVenda);
  DBText2->SetDataSource(&lista_->DS_MainTable);
  DBText2->SetDataField("DESCRICAO_PEDIDO_VENDA");
  ckbPedidoVenda = ui::New<ui::CheckBox>(this, "ckbPedidoVenda", pnlPedidoLocalVenda);
  ckbPedidoVenda->Caption = "Expedir Caixas Recepcionadas contra o pedido";
  ckbPedidoVenda->OnClick = [this](ui::Component* s) { ckbPedidoVendaClick(s); };
  OpenDialog1 = ui::New<ui::OpenDialog>(this, "OpenDialog1");
  OpenDialog1->Title = "Selecione o arquivo a ser importado";
  OpenDialog1->Filter = "Arquivos Texto (*.txt)|*.txt|Todos (*.*)|*.*";
  OpenDialog1->DefaultExt = "txt";
  // The statement is just prepared here; localizaArmazenagem binds the entity and opens it each
  // time it needs the warehouse.
  Consulta(Q_Armazem,
           "SELECT /*PRG #315*/ A.ID_ARMAZEM_EXPORTACAO, A.FORMA_INTEGRACAO, A.ID_LAYOUT_INTEGRACAO_RET_RF "
           "FROM MORVO_VEN.ARMAZEM_EXPORTACAO A JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = A.ID_ENTIDADE "
           "WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
}

// ---- Transfer receptions ----

void TF_Recepcao_Produto_Detalhe::VerificarOrdemTransferencia(double id_recepcao_produto) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ R.ID_ORDEM_TRANSFERENCIA FROM MORVO_VEN.RECEPCAO_PRODUTO R "
      "WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(id_recepcao_produto);
  q.Open();
  // A missing reception and one with a null transfer order both give false, so the flag is also
  // reset when another reception is loaded.
  v_gerada_automatico_ordem_transferencia = !q.IsEmpty() && !q.Fields(0).IsNull();
}

// Everything is disabled first and the exit button enabled afterwards; in the other order the
// operator could not leave the window.
void TF_Recepcao_Produto_Detalhe::BloqueiaRecepcaoOrdemTransferencia() {
  HabilitaControles(*this, false);
  B_Sair->Enabled = true;
  ui::MessageDlg(
      "Recepção Gerada Automaticamente através do processo de Ordem de Transferência. Somente é permitido "
      "visualizar os dados",
      ui::MsgDlgType::Information, ui::mbOK);
}

// Keeps one document number per reception for entry mode "L". The first item that has a number
// sets it: with items under 1234, a header changed to 1235 is refused, while a reception whose
// items have no number accepts whatever the header says.
void TF_Recepcao_Produto_Detalhe::ValidaNumeroNotaTransferencia() {
  if (Cabecalho("Forma Entrada") != "L") return;
  reception::Consulta q(
      "SELECT /*PRG #315*/ I.NUMERO_NOTA_ENTRADA FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I "
      "WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND I.NUMERO_NOTA_ENTRADA IS NOT NULL");
  q.ParamByName("ID_RECEPCAO_PRODUTO")
      .AssignFieldValue(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO"),
                        lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  q.Open();
  if (q.IsEmpty() || q.Fields(0).AsString() == Cabecalho("Número Nota Entrada")) return;
  ui::MessageDlg("Atenção! Itens foram recepcionados com o número de documento " + q.Fields(0).AsString() +
                     " ! Somente será permitido recepcionar com este número de documento!",
                 ui::MsgDlgType::Error, ui::mbOK);
  // The code is emptied and the field focused before the abort, because nothing after Abort runs;
  // the exception also stops the caller from taking the box.
  edtCodBar->Text = "";
  if (edtCodBar->CanFocus()) edtCodBar->SetFocus();
  rtl::Abort();
}

// A box counts as tracked when it has a consistency row not yet tied to an item and with every
// slaughter column filled. If one of them is null, no row comes back and the box passes without
// further checks.
void TF_Recepcao_Produto_Detalhe::VerificaCaixaRastreada(const std::string& numero_caixa) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ 1 FROM MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C WHERE C.NUMERO_CAIXA = :NUMERO_CAIXA "
      "AND C.ID_ITEM_RECEPCAO_PRODUTO IS NULL AND C.SEQUENCIA_ABATE IS NOT NULL AND C.DATA_ABATE IS NOT NULL "
      "AND C.ID_ESPECIE IS NOT NULL AND C.SEXO IS NOT NULL AND C.ID_IDADE IS NOT NULL AND C.DIA IS NOT NULL "
      "AND C.BANDA IS NOT NULL");
  q.ParamByName("NUMERO_CAIXA").SetValue(numero_caixa);
  q.Open();
  if (q.IsEmpty()) return;
  // The commercial parameter is tested before the header, since without it no choice of origin
  // could let the box in. This branch leaves the bar code in the field; the next one empties it.
  if (ParametroLista("UTILIZA_TRANSF_PROD_RASTREADO") != 1) {
    ui::MessageDlg(
        "Operação não permitida! Para realizar a recepção de produtos rastreados é necessário selecionar o "
        "parâmetro comercial \"Utiliza Transferência de Produtos Rastreados\"",
        ui::MsgDlgType::Information, ui::mbOK);
    if (edtCodBar->CanFocus()) edtCodBar->SetFocus();
    rtl::Abort();
  }
  const std::string destino = Cabecalho("ID_DESTINO_ABATE");
  // The empty test comes first because std::stod throws on an empty string. Zero and negative
  // values count as not informed, and a hidden panel skips the demand altogether.
  if (pnlProcedencia->Visible() && (destino.empty() || std::stod(destino) <= 0)) {
    ui::MessageDlg(
        "Operação não permitida! Para realizar Recepção de Produtos Rastreados é necessário informar a "
        "Habilitação.",
        ui::MsgDlgType::Information, ui::mbOK);
    edtCodBar->Text = "";
    if (dbProcedencia->CanFocus()) dbProcedencia->SetFocus();
    rtl::Abort();
  }
}

// ---- Storage return ----

void TF_Recepcao_Produto_Detalhe::localizaArmazenagem(bool abortar_processo) {
  // Entry by file, button 4, is offered just for reception type 5 and for an entity whose
  // warehouse integrates by file. The other reception types leave here with the controls
  // untouched.
  if (lista_->rgTipoRecepcao->ItemIndex() != 5) return;
  // Shared by the cases without a usable warehouse. If file entry was the selected mode, it falls
  // back to mode 0, so that a disabled button does not stay selected.
  auto sem_arquivo = [this] {
    rgFormaEntrada->SetButtonEnabled(4, false);
    pnlImportacaoProdutosArmazenagem->Visible = false;
    if (rgFormaEntrada->ItemIndex() == 4) DefineFormaEntrada(0);
  };
  const std::string codigo = Cabecalho("Código Entidade");
  if (codigo.empty() || std::stod(codigo) <= 0) {
    sem_arquivo();
    return;
  }
  // The query is closed before the new entity is bound, so that Open runs it again and does not
  // keep the previous entity's warehouse.
  Q_Armazem.Close();
  Q_Armazem.ParamByName("CODIGO_ENTIDADE")
      .AssignFieldValue(lista_->MainTable.FieldByName("Código Entidade"),
                        lista_->MainTable.FieldByName("Código Entidade").Value());
  Q_Armazem.Open();
  if (!Q_Armazem.IsEmpty()) {
    // With 'A' the button is enabled, and the panel shows just while mode 4 is selected. With
    // another value the button is disabled, the panel hidden and a selected mode 4 replaced by 0.
    const bool por_arquivo = Q_Armazem.FieldByName("FORMA_INTEGRACAO").AsString() == "A";
    rgFormaEntrada->SetButtonEnabled(4, por_arquivo);
    pnlImportacaoProdutosArmazenagem->Visible = por_arquivo && rgFormaEntrada->ItemIndex() == 4;
    if (!por_arquivo && rgFormaEntrada->ItemIndex() == 4) DefineFormaEntrada(0);
    return;
  }
  ui::MessageDlg(kSemArmazem, ui::MsgDlgType::Error, ui::mbOK);
  // The controls are put right before the possible abort, so the window is consistent even when
  // the exception leaves the method. With `abortar_processo` false the operator is told and the
  // work goes on.
  sem_arquivo();
  if (abortar_processo) rtl::Abort();
}

void TF_Recepcao_Produto_Detalhe::GerarConsistenciaArmazenagem(const std::string& numero_caixa,
                                                               double id_recepcao_produto) {
  try {
    reception::Consulta q(
        "BEGIN MORVO_VEN.PKG_RECEPCAO_PRODUTO.GERAR_CONSISTENCIA_ARMAZENAGEM(:P_ID_RECEPCAO_PRODUTO, "
        ":P_NUMERO_CAIXA); END;");
    q.ParamByName("P_ID_RECEPCAO_PRODUTO").SetValue(id_recepcao_produto);
    q.ParamByName("P_NUMERO_CAIXA").SetValue(numero_caixa);
    q.ExecSQL();
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception&) {
    // The box check goes on without it.
  }
}

// ---- Triangular transfer and export orders ----

void TF_Recepcao_Produto_Detalhe::AtualizaBotaoRecepcionaExp() {
  // Chooses between receiving and undoing from two facts: whether the order still has boxes that
  // were not received, and whether this reception has items. It does nothing while the panel is
  // hidden.
  if (!pnlTopoProdutos->Visible()) return;
  // Counts the order's boxes that are in no reception made for the same order. The box number is
  // converted with TO_CHAR because the received one is compared as text. COUNT gives one row even
  // when nothing matches, so the result is read without an empty test; a null order gives 0.
  reception::Consulta q(
      "SELECT /*PRG #315*/ COUNT(1) FROM MORVO_VEN.ITEM_PEDIDO_LOTE L "
      "JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO "
      "WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND NOT EXISTS (SELECT 1 FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO IR "
      "JOIN MORVO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO "
      "WHERE IR.NUMERO_CAIXA = TO_CHAR(L.NUMERO_CAIXA) AND R.SEQUENCIAL_PEDIDO_EXPORT_LOCAL = :PEDIDO)");
  q.ParamByName("PEDIDO").AssignFieldValue(lista_->MainTable.FieldByName("SEQUENCIAL_PEDIDO_EXPORT_LOCAL"),
                                           lista_->MainTable.FieldByName("SEQUENCIAL_PEDIDO_EXPORT_LOCAL").Value());
  q.Open();
  const bool pendentes = q.Fields(0).AsInteger() > 0;
  // A closed item query counts as no items, and testing Active first avoids asking a closed query
  // whether it is empty.
  const bool com_itens = Q_Item_Recepcao_Produto.Active() && !Q_Item_Recepcao_Produto.IsEmpty();
  if (pendentes) {
    // Nothing received yet: after an undo the button receives again rather
    // than keep offering the undo.
    if (!com_itens) {
      btnRecepcionaExp->Caption = kRecepcionar;
      btnRecepcionaExp->Hint = kDicaRecepcionar;
      return;
    }
    // Part of the order is received: with 10 boxes and 4 of them in, 6 are pending, so the button
    // shows the undo but cannot be pressed. With all 10 in, the code below offers the undo without
    // disabling it.
    btnRecepcionaExp->Caption = kDesfazer;
    btnRecepcionaExp->Hint = kDicaDesfazer;
    btnRecepcionaExp->Enabled = false;
    return;
  }
  btnRecepcionaExp->Caption = com_itens ? kDesfazer : kRecepcionar;
  btnRecepcionaExp->Hint = com_itens ? kDicaDesfazer : kDicaRecepcionar;
}

// Checks warehouse and destination, saves a header being edited, then runs the package procedure
// and refreshes the window. Each failed check puts the focus on its field and aborts before
// anything is written.
void TF_Recepcao_Produto_Detalhe::btnRecepcionaExpClick(ui::Component*) {
  data::Query& t = lista_->MainTable;
  if (NomeAlmoxarifado().IsNull()) {
    ui::MessageBox("Almoxarifado não encontrado ou inativo!", kAdvertencia, ui::MB_ICONWARNING);
    if (dbAlmoxarifado->CanFocus()) dbAlmoxarifado->SetFocus();
    rtl::Abort();
  }
  {
    // The destination must match the addressing mode as well as the code: with
    // permite_enderecar_camara at 1 it needs a chamber, otherwise it must have none.
    reception::Consulta q(std::string("SELECT /*PRG #315*/ D.ID_DESTINO_RECEPCAO_PRODUTO "
                                      "FROM MORVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT D "
                                      "WHERE D.CODIGO_DESTINO = :CODIGO AND D.ID_CAMARA IS ") +
                          (permite_enderecar_camara == 1 ? "NOT NULL" : "NULL"));
    q.ParamByName("CODIGO").AssignFieldValue(t.FieldByName("CODIGO_DESTINO"), t.FieldByName("CODIGO_DESTINO").Value());
    q.Open();
    if (q.IsEmpty()) {
      ui::MessageBox("\"Destino recepção\" não encontrado!", kAdvertencia, ui::MB_ICONWARNING);
      if (dbDestino->CanFocus()) dbDestino->SetFocus();
      rtl::Abort();
    }
  }
  if (Editando()) {
    // A header that cannot be saved stops here: the export is never booked
    // against an unsaved or refused header.
    data::Database* db = t.GetDatabase();
    try {
      // A transaction that is already open is joined rather than started again, and the commit
      // below then closes it together with the header.
      if (db && !db->InTransaction()) db->StartTransaction();
      t.Post();
      t.ApplyUpdates();
      if (db && db->InTransaction()) db->Commit();
    } catch (...) {
      if (db && db->InTransaction()) db->Rollback();
      // Post may have already left edit mode when ApplyUpdates or Commit fails. Going back to Edit
      // lets the operator correct the header, and the rethrow keeps the procedure from running.
      if (t.State() == data::DataSetState::Browse) t.Edit();
      throw;
    }
    // The cached changes are dropped after the database commit has succeeded; dropped earlier, a
    // failed commit would leave nothing to apply again. Edit then returns the window to the state
    // it had before the click.
    t.CommitUpdates();
    t.Edit();
  }
  // The key is read after the save, so the procedure receives that of the stored header.
  const rtl::Variant id = t.FieldByName("ID_RECEPCAO_PRODUTO").Value();
  if (btnRecepcionaExp->Caption() != kRecepcionar) {
    reception::Consulta q(
        "BEGIN MORVO_VEN.PKG_RECEPCAO_PRODUTO.DESFAZER_RECEPCAO_EXPORTACAO(:P_ID_RECEPCAO_PRODUTO); COMMIT; END;");
    q.ParamByName("P_ID_RECEPCAO_PRODUTO").SetValue(id);
    q.ExecSQL();
  } else {
    // The triangular mark is set in the same block and ahead of the reception, so both run in one
    // session. An error in either call skips the COMMIT at the end of the block.
    reception::Consulta q(
        "BEGIN MORVO_VEN.PKG_ITEM_PEDIDO_LOTE.SET_RECEPCAO_TRIANGULAR(1); "
        "MORVO_VEN.PKG_RECEPCAO_PRODUTO.FAZER_RECEPCAO_EXPORTACAO(:P_ID_RECEPCAO_PRODUTO); COMMIT; END;");
    q.ParamByName("P_ID_RECEPCAO_PRODUTO").SetValue(id);
    q.ExecSQL();
  }
  HabilitaAlmoxarifadoDestino();
  // The grids are reloaded before the button is updated, because AtualizaBotaoRecepcionaExp looks
  // at the item query to choose its caption.
  AtualizaGradesItens();
  AtualizaBotaoRecepcionaExp();
}

// An unknown sales order brings a warning without an abort, so the value stays in the header. An
// empty field is accepted in silence.
void TF_Recepcao_Produto_Detalhe::dbOvExportacaoExit(ui::Component*) {
  if (Cabecalho("ID_ORDEM_VENDA").empty()) return;
  reception::Consulta q("SELECT /*PRG #315*/ 1 FROM MORVO_VEN.ORDEM_VENDA O WHERE O.ID_ORDEM_VENDA = :ID");
  q.ParamByName("ID").AssignFieldValue(lista_->MainTable.FieldByName("ID_ORDEM_VENDA"),
                                       lista_->MainTable.FieldByName("ID_ORDEM_VENDA").Value());
  q.Open();
  if (q.IsEmpty()) ui::MessageBox("Ordem Venda de Exportação não encontrada!", kAdvertencia, ui::MB_ICONWARNING);
}

void TF_Recepcao_Produto_Detalhe::btnOvExportacaoClick(ui::Component*) {
  if (dbOvExportacao->CanFocus()) dbOvExportacao->SetFocus();
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #315*/ O.ID_ORDEM_VENDA \"Código OV\", O.NUMERO_REFERENCIA_FRIGORIFICO \"Nº Ref. Frigorifico\", "
      "O.NUMERO_REFERENCIA_CLIENTE \"Nº Ref. Cliente\", O.DESCRICAO \"Descrição OV\", D.SIGLA \"Sigla Destino\", "
      "D.DESCRICAO \"Descrição Destino\" FROM MORVO_VEN.ORDEM_VENDA O "
      "LEFT JOIN MORVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = O.ID_DESTINO_ABATE",
      1, 1, 1, pgWordSearch, "");
  // Null means that nothing was chosen, and the header is then neither changed nor put in edit
  // mode.
  if (v.IsNull()) return;
  if (!Editando()) lista_->MainTable.Edit();
  lista_->MainTable.FieldByName("ID_ORDEM_VENDA").SetValue(v);
}

void TF_Recepcao_Produto_Detalhe::dbPedLocalExit(ui::Component*) {
  const std::string texto = dbPedLocal->Text();
  reception::Consulta q(
      "SELECT /*PRG #315*/ P.NUMERO_PEDIDO FROM MORVO_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL");
  q.ParamByName("SEQUENCIAL")
      .AssignFieldValue(lista_->MainTable.FieldByName("SEQUENCIAL_PEDIDO_EXPORT_LOCAL"),
                        lista_->MainTable.FieldByName("SEQUENCIAL_PEDIDO_EXPORT_LOCAL").Value());
  q.Open();
  // A null key finds no row either, so the text taken on entry tells an empty field, which is
  // allowed, from a wrong number, which gets the warning.
  if (q.IsEmpty() && !texto.empty())
    ui::MessageBox("Pedido Exportação Local não encontrado!", kAdvertencia, ui::MB_ICONWARNING);
}

void TF_Recepcao_Produto_Detalhe::btnPedLocalClick(ui::Component*) {
  if (dbPedLocal->CanFocus()) dbPedLocal->SetFocus();
  const rtl::Variant numero =
      F_PesquisaGlobal5->Open(PedidosEmpresa(lista_->EmpresaEscolhida(), ""), 1, 1, 1, pgWordSearch, "");
  // The search returns the order number the operator knows, while the header refers to the order
  // by its sequence; the number is translated before the record is touched. If nothing was chosen,
  // or no order is found, both fields keep their values.
  const rtl::Variant sequencial = numero.IsNull() ? rtl::Variant::Null() : SequencialPedido(numero);
  if (!sequencial.IsNull()) {
    data::Query& t = lista_->MainTable;
    if (!Editando()) t.Edit();
    t.FieldByName("SEQUENCIAL_PEDIDO_EXPORT_LOCAL").SetValue(sequencial);
    t.FieldByName("Número Pedido").SetValue(numero);
  }
  // The check also runs after a cancelled search, so a wrong value already in the field is still
  // reported.
  dbPedLocalExit(dbPedLocal);
}

// Turns an order number into its key within the chosen company, as the number alone does not
// select the company. Without a match it returns null, which the callers have to expect.
rtl::Variant TF_Recepcao_Produto_Detalhe::SequencialPedido(const rtl::Variant& numero) {
  reception::Consulta q(
      "SELECT /*PRG #315*/ P.SEQUENCIAL_PEDIDO FROM MORVO_VEN.PEDIDO P "
      "WHERE P.NUMERO_PEDIDO = :NUMERO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("NUMERO").SetValue(numero.AsString());
  q.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  q.Open();
  return q.IsEmpty() ? rtl::Variant::Null() : q.Fields(0).Value();
}

// ---- Storage return shipped against a sales order ----

void TF_Recepcao_Produto_Detalhe::ckbPedidoVendaClick(ui::Component*) {
  // The order field and its search button are open just while the reception is not closed and the
  // box is ticked; the colour follows the same condition.
  const bool livre = !lista_->Encerrou && ckbPedidoVenda->Checked();
  edtPedidoVenda->ReadOnly = !livre;
  edtPedidoVenda->Color = livre ? ui::colors::White : ui::colors::BtnFace;
  btnPedidoVenda->Enabled = livre;
  // Unticking removes the order, but not in a closed reception or outside edit mode. The null test
  // avoids writing to the record when there is nothing to remove.
  if (!lista_->Encerrou && !ckbPedidoVenda->Checked() && Editando() &&
      !lista_->MainTable.FieldByName("SEQUENCIAL_PEDIDO_VENDA").IsNull())
    lista_->MainTable.FieldByName("SEQUENCIAL_PEDIDO_VENDA").Clear();
}

void TF_Recepcao_Produto_Detalhe::btnPedidoVendaClick(ui::Component*) {
  if (edtPedidoVenda->CanFocus()) edtPedidoVenda->SetFocus();
  const rtl::Variant numero =
      F_PesquisaGlobal5->Open(PedidosEmpresa(lista_->EmpresaEscolhida(), kAbertoExpedicao), 1, 1, 1, pgWordSearch, "");
  if (!numero.IsNull()) {
    data::Query& t = lista_->MainTable;
    if (!Editando()) t.Edit();
    t.FieldByName("SEQUENCIAL_PEDIDO_VENDA").SetValue(SequencialPedido(numero));
    t.FieldByName("Número Pedido").SetValue(numero);
  }
  edtPedidoVendaExit(edtPedidoVenda);
}

// A typed order must belong to the chosen company and still be open for shipping, as in the
// search. If found, the customer's name becomes the description; the lookup itself also runs
// outside edit mode, but then writes nothing.
void TF_Recepcao_Produto_Detalhe::edtPedidoVendaExit(ui::Component*) {
  data::Query& t = lista_->MainTable;
  reception::Consulta q(std::string("SELECT /*PRG #315*/ C.RAZAO_SOCIAL FROM MORVO_VEN.PEDIDO P "
                                    "JOIN MORVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                    "LEFT JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
                                    "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA") +
                        kAbertoExpedicao);
  q.ParamByName("SEQUENCIAL")
      .AssignFieldValue(t.FieldByName("SEQUENCIAL_PEDIDO_VENDA"), t.FieldByName("SEQUENCIAL_PEDIDO_VENDA").Value());
  q.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  q.Open();
  if (!q.IsEmpty()) {
    if (Editando()) t.FieldByName("DESCRICAO_PEDIDO_VENDA").SetValue(q.Fields(0).Value());
    return;
  }
  // No row has two meanings here: text in the field is a wrong or already closed order and brings
  // the warning, while an empty field is allowed and clears the description.
  if (!edtPedidoVenda->Text().empty()) {
    ui::MessageBox("Pedido Venda não encontrado!", kAdvertencia, ui::MB_ICONWARNING);
  } else if (Editando()) {
    t.FieldByName("DESCRICAO_PEDIDO_VENDA").Clear();
  }
}

// ---- Truck-scale ticket ----

void TF_Recepcao_Produto_Detalhe::btnPesagemClick(ui::Component*) {
  if (edtPesagem->CanFocus()) edtPesagem->SetFocus();
  // The first number after the statement is the result column: 3 picks "Pesagem", the ticket's
  // key, although the plate is listed first. Cancelled tickets are not offered, because
  // kJanelaPesagem filters them out.
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #315*/ P.PLACA \"Placa\", P.UF_PLACA \"UF\", P.ID_PESAGEM \"Pesagem\", "
      "P.DATA_TARA \"Data Pesagem Tara\", P.OBSERVACAO \"Observação\" FROM MORVO_PEC.PESAGEM P "
      "LEFT JOIN MORVO_PEC.CATEGORIA_PESAGEM C ON C.ID_CATEGORIA_PESAGEM = P.ID_CATEGORIA_PESAGEM "
      "WHERE P.CODIGO_EMPRESA = " +
          Numero(lista_->EmpresaEscolhida()) + " AND " + kJanelaPesagem + " ORDER BY P.ID_PESAGEM DESC",
      3, 1, 1, pgWordSearch, "");
  if (v.IsNull()) return;
  if (!Editando()) lista_->MainTable.Edit();
  lista_->MainTable.FieldByName("ID_PESAGEM").SetValue(v);
  // The exit handler is called by hand to fill in the plate, since setting the field from code is
  // not the same as leaving the edit.
  edtPesagemExit(edtPesagem);
}

// Keeps the plate in step with the ticket: a valid ticket brings its plate, and the other outcomes
// clear it. Stations whose parameter SOLICITA_PLACA_RECEPCAO is not 1 skip all of this.
void TF_Recepcao_Produto_Detalhe::edtPesagemExit(ui::Component*) {
  if (ParametroLista("SOLICITA_PLACA_RECEPCAO") != 1) return;
  data::Query& t = lista_->MainTable;
  const data::Field& id = t.FieldByName("ID_PESAGEM");
  // Clears a column just in edit mode, so that looking at a reception does not try to change it.
  auto limpa = [&](std::string_view coluna) {
    if (Editando()) t.FieldByName(coluna).Clear();
  };
  // A null, zero or negative ticket means none was given, so the plate goes without a message.
  if (id.IsNull() || id.AsFloat() <= 0) {
    limpa("PLACA_VEICULO");
    return;
  }
  // This uses the date window of the search but reads the cancelled mark as a column instead of
  // filtering on it; otherwise a cancelled ticket would be reported as not found.
  reception::Consulta q(
      std::string("SELECT /*PRG #315*/ P.PLACA, P.ID_PESAGEM, NVL(P.CANCELADO, 0) "
                  "FROM MORVO_PEC.PESAGEM P WHERE P.ID_PESAGEM = :ID "
                  "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                  "AND P.DATA_CRIACAO BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE)"));
  q.ParamByName("ID").AssignFieldValue(id, id.Value());
  q.ParamByName("CODIGO_EMPRESA").SetValue(lista_->EmpresaEscolhida());
  q.Open();
  if (q.IsEmpty()) {
    ui::MessageDlg("ATENÇÃO! Pesagem Balanção não localizada. Por favor verifique.", ui::MsgDlgType::Error, ui::mbOK);
    limpa("PLACA_VEICULO");
    return;
  }
  // A cancelled ticket is treated more strictly than an unknown one: number and plate are both
  // cleared, the focus returns to the field and the abort stops the caller. For an unknown ticket
  // the number stays and the method just returns.
  if (q.Fields(2).AsInteger() == 1) {
    ui::MessageDlg("ATENÇÃO! Pesagem Balanção informada foi Cancelada.", ui::MsgDlgType::Error, ui::mbOK);
    limpa("PLACA_VEICULO");
    limpa("ID_PESAGEM");
    if (edtPesagem->CanFocus()) edtPesagem->SetFocus();
    rtl::Abort();
  }
  if (Editando()) t.FieldByName("PLACA_VEICULO").SetValue(q.Fields(0).Value());
}
