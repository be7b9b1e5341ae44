/*
 * Fills a grid from one query whose rows carry both a box and the totals of the whole set, so the
 * total labels read the current row and nothing is summed in C++. Abre must run first, because it
 * sets the two query parameters that Reabre later reuses. FormShow then decides from the open
 * reception, the user's rights and the parameter row what is enabled and visible. Deletion goes
 * through ExcluiItem one box at a time and ends in a requery, while a destination change posts
 * through the same query, where BeforePost turns the code into an id.
 */
#include "reception/U_Recepcao_Produto_Detalhe_Item.h"

#include <utility>
#include <vector>

#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"
#include "reception/Consulta.h"
#include "reception/EstornoPallet.h"
#include "reception/U_Mensagem_Expedicao.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe_Item_Altera.h"

ui::Ref<TF_Recepcao_Produto_Detalhe_Item> F_Recepcao_Produto_Detalhe_Item;

TF_Recepcao_Produto_Detalhe_Item::TF_Recepcao_Produto_Detalhe_Item(ui::Component* owner, TF_Recepcao_Produto* lista)
    : TCF_Recepcao_Produto_Detalhe_Item(owner),
      Q_Item_Recepcao(core::Databases()),
      Q_Exclui_Item(core::Databases()),
      Q_Funcionario(core::Databases()),
      lista_(lista) {
  SetName("F_Recepcao_Produto_Detalhe_Item");
  B_Altera = CriaBotao(this, "B_Altera", ToolBar1, "&Altera", "");
  b_seleciona = CriaBotao(this, "b_seleciona", ToolBar1, "Seleciona &Todos ", "");
  // Multi-select lets SelectedRows hold more than one row, which SelecionaTodosRegistros and the
  // group branch of B_ExcluiClick depend on.
  DBGrid1->Options = DBGrid1->Options() | ui::dgMultiSelect | ui::dgRowSelect;

  // SUM and COUNT with an empty OVER () repeat the set's totals on each row. Boxes of 10, 12.5 and
  // 7.5 kg with 5, 5 and null pieces give PESO_TOTAL 30, 10 pieces and 3 boxes, hence averages of
  // 3.000 per piece and 10.000 per box. The CASE gives 0 instead of a division by zero when no
  // pieces were counted. A box without a pallet finds no match in the LEFT JOIN and falls in the
  // ELSE, ORDEM 1. ROW_NUMBER must keep the same ordering as the final ORDER BY, or SEQUENCIA
  // would not run 1, 2, 3 down the grid.
  Q_Item_Recepcao.SetDatabaseName(core::kDataBase);
  Q_Item_Recepcao.SetName("Q_Item_Recepcao");
  // Incomplete pallets' boxes first, each group newest first.
  Q_Item_Recepcao.SQL().Add(
      "SELECT /*PRG #316*/ X.*, ROW_NUMBER() OVER (ORDER BY X.ORDEM, X.ID_ITEM_RECEPCAO_PRODUTO DESC) SEQUENCIA, CASE "
      "WHEN X.QUANTIDADE_PC_TOTAL = 0 THEN 0 ELSE X.PESO_TOTAL / X.QUANTIDADE_PC_TOTAL END PESO_MEDIO_PECA, CASE WHEN "
      "X.QUANTIDADE_CAIXA_TOTAL = 0 THEN 0 ELSE X.PESO_TOTAL / X.QUANTIDADE_CAIXA_TOTAL END PESO_MEDIO_CAIXA FROM "
      "(SELECT I.ROWID ID, I.PESO, I.QUANTIDADE QUANTIDADE_PC, 1 QUANTIDADE_CAIXA, I.NUMERO_CAIXA, "
      "I.SEQUENCIAL_PRODUTO, I.ID_RECEPCAO_PRODUTO, I.ID_ITEM_RECEPCAO_PRODUTO, I.CODIGO_ALMOXARIFADO, "
      "R.SEQUENCIAL_PEDIDO_EXPORTACAO, SUM(NVL(I.PESO, 0)) OVER () PESO_TOTAL, SUM(NVL(I.QUANTIDADE, 0)) OVER () "
      "QUANTIDADE_PC_TOTAL, COUNT(1) OVER () QUANTIDADE_CAIXA_TOTAL, I.DATA_VALIDADE, I.NUMERO_LOTE, I.DATA_PRODUCAO, "
      "I.ID_DESTINO_RECEPCAO_PRODUTO, D.CODIGO_DESTINO, D.DESCRICAO DESCRICAO_DESTINO, NVL(I.ID_GANCHEIRA, 0) "
      "ID_GANCHEIRA, I.SIF, I.ETIQUETA_FORNECEDOR, I.ID_PALLET, CASE WHEN P.SITUACAO = 'I' THEN 0 ELSE 1 END ORDEM "
      "FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I JOIN MORVO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = "
      "I.ID_RECEPCAO_PRODUTO LEFT JOIN MORVO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = "
      "I.ID_DESTINO_RECEPCAO_PRODUTO LEFT JOIN MORVO_PCP.PALLET P ON P.ID_PALLET = I.ID_PALLET WHERE "
      "I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) X ORDER BY "
      "X.ORDEM, X.ID_ITEM_RECEPCAO_PRODUTO DESC");
  // With cached updates a posted row is held by the query until it is applied, and the statements
  // then come from UpdateSQL1, since this select joins tables and computes columns.
  Q_Item_Recepcao.SetCachedUpdates(true);
  UpdateSQL1.SetName("UpdateSQL1");
  // A destination change writes that column only.
  UpdateSQL1.ModifySQL().Add(
      "UPDATE MORVO_VEN.ITEM_RECEPCAO_PRODUTO SET ID_DESTINO_RECEPCAO_PRODUTO = :ID_DESTINO_RECEPCAO_PRODUTO WHERE "
      "ID_ITEM_RECEPCAO_PRODUTO = :OLD_ID_ITEM_RECEPCAO_PRODUTO");
  // OLD_ID is the row's original ID column, which the select fills with the ROWID of the item, not
  // with ID_ITEM_RECEPCAO_PRODUTO.
  UpdateSQL1.DeleteSQL().Add("DELETE FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ROWID = :OLD_ID");
  Q_Item_Recepcao.SetUpdateObject(&UpdateSQL1);
  // FindField gives null for a column the query lacks, so dropping one from the select only loses
  // its format. Weights show three decimals and counts none: 12.5 appears as 12.500.
  Q_Item_Recepcao.AfterOpen = [](data::DataSet& d) {
    for (const char* c : {"PESO", "PESO_TOTAL", "PESO_MEDIO_PECA", "PESO_MEDIO_CAIXA"})
      if (data::Field* f = d.FindField(c)) f->SetDisplayFormat("0.000");
    for (const char* c : {"QUANTIDADE_PC", "QUANTIDADE_CAIXA", "QUANTIDADE_PC_TOTAL", "QUANTIDADE_CAIXA_TOTAL"})
      if (data::Field* f = d.FindField(c)) f->SetDisplayFormat("0");
  };
  // The editor's code becomes the destination's id before the row posts; a
  // code of no destination is not saved.
  Q_Item_Recepcao.BeforePost = [](data::DataSet& d) {
    // Only ID_DESTINO_RECEPCAO_PRODUTO is stored; CODIGO_DESTINO is a joined column used here as
    // the lookup key. Throwing before the id is set stops the post.
    reception::Consulta q(
        "SELECT /*PRG #316*/ D.ID_DESTINO_RECEPCAO_PRODUTO FROM MORVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT D WHERE "
        "D.CODIGO_DESTINO = :CODIGO_DESTINO");
    const data::Field& codigo = d.FieldByName("CODIGO_DESTINO");
    q.ParamByName("CODIGO_DESTINO").AssignFieldValue(codigo, codigo.Value());
    q.Open();
    if (q.IsEmpty()) throw rtl::Exception("Destino Inválido !");
    d.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").SetValue(q.Fields(0).Value());
  };
  DS_Item_Recepcao.SetDataSet(&Q_Item_Recepcao);
  DBGrid1->SetDataSource(&DS_Item_Recepcao);
  // FormShow finds some of these columns by field name to show or hide them, so a name changed
  // here must change there too.
  DBGrid1->AddColumn("SEQUENCIA", "Seq.", 40);
  DBGrid1->AddColumn("NUMERO_CAIXA", "Número Caixa", 100);
  DBGrid1->AddColumn("PESO", "Peso", 70);
  DBGrid1->AddColumn("QUANTIDADE_CAIXA", "Qtd Cx", 50);
  DBGrid1->AddColumn("QUANTIDADE_PC", "Qtd Pcs", 50);
  DBGrid1->AddColumn("CODIGO_ALMOXARIFADO", "Almoxarifado", 80);
  DBGrid1->AddColumn("DATA_PRODUCAO", "Data Produção", 80);
  DBGrid1->AddColumn("DATA_VALIDADE", "Data Validade", 80);
  DBGrid1->AddColumn("NUMERO_LOTE", "Número Lote", 80);
  DBGrid1->AddColumn("DESCRICAO_DESTINO", "Destino", 120);
  DBGrid1->AddColumn("SIF", "S.I.F", 50);
  DBGrid1->AddColumn("ETIQUETA_FORNECEDOR", "Etiqueta Fornecedor", 150);
  DBGrid1->AddColumn("ID_PALLET", "Pallet", 60);

  txtQuantidadePcTotal =
      CriaTotal("txtQuantidadePcTotal", "Quantidade Pc Total :", &DS_Item_Recepcao, "QUANTIDADE_PC_TOTAL");
  txtPesoTotal = CriaTotal("txtPesoTotal", "Peso Total :", &DS_Item_Recepcao, "PESO_TOTAL");
  txtPesoMedioPc = CriaTotal("txtPesoMedioPc", "Peso Médio Pc :", &DS_Item_Recepcao, "PESO_MEDIO_PECA");
  txtQuantidadeCaixaTotal =
      CriaTotal("txtQuantidadeCaixaTotal", "Quantidade Caixa Total :", &DS_Item_Recepcao, "QUANTIDADE_CAIXA_TOTAL");
  txtPesoMedioCaixa = CriaTotal("txtPesoMedioCaixa", "Peso Médio Caixa :", &DS_Item_Recepcao, "PESO_MEDIO_CAIXA");

  Q_Exclui_Item.SetDatabaseName(core::kDataBase);
  Q_Exclui_Item.SetName("Q_Exclui_Item");
  // kLiberaTagItem is spliced in directly before the DELETE, so its text must be complete
  // statements ending in a semicolon. It runs in the same transaction as the DELETE, and the
  // COMMIT makes both permanent before the next box is tried.
  Q_Exclui_Item.SQL().Add(std::string("BEGIN /*PRG #316*/ ") + kLiberaTagItem +
                          "DELETE FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = "
                          ":ID_ITEM_RECEPCAO_PRODUTO; COMMIT; END;");
  Q_Funcionario.SetDatabaseName(core::kDataBase);
  Q_Funcionario.SetName("Q_Funcionario");
  // The whole name: a "_" in a LIKE would lend another user's rights.
  Q_Funcionario.SQL().Add(
      "SELECT /*PRG #316*/ F.PESO_MANUAL, F.PERMITIR_PESAGEM_RECEPCAO_AUT, F.PERMITE_ESTORNAR_RECEPCAO FROM "
      "MORVO_RH.FUNCIONARIO F WHERE F.USERNAME = USER");

  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  b_seleciona->OnClick = [this](ui::Component* s) { b_selecionaClick(s); };
  DBGrid1->OnDblClick = [this](ui::Component* s) { DBGrid1DblClick(s); };
}

TF_Recepcao_Produto_Detalhe_Item::~TF_Recepcao_Produto_Detalhe_Item() {
  // The grid belongs to the base class and outlives this class's query and data source members, so
  // the links are cut while both ends still exist.
  DBGrid1->SetDataSource(nullptr);
  DS_Item_Recepcao.SetDataSet(nullptr);
}

void TF_Recepcao_Produto_Detalhe_Item::Abre(double id_recepcao_produto, double sequencial_produto,
                                            const std::string& produto) {
  lblProduto->Caption = produto;
  // The query is closed before its parameters change, so the rows on screen always match the
  // values last set.
  Q_Item_Recepcao.Close();
  Q_Item_Recepcao.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(id_recepcao_produto);
  Q_Item_Recepcao.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(sequencial_produto);
  Q_Item_Recepcao.Open();
}

// Reads a numeric setting from the list window's parameter row. A closed or empty query, an
// unknown column and a null all give 0, so the "== 1" tests in FormShow treat a missing setting as
// off.
int TF_Recepcao_Produto_Detalhe_Item::Parametro(std::string_view coluna) const {
  const data::Query& p = lista_->Q_Parametros;
  if (!p.Active() || p.IsEmpty()) return 0;
  const data::Field* f = p.FindField(coluna);
  return f && !f->IsNull() ? f->AsInteger() : 0;
}

void TF_Recepcao_Produto_Detalhe_Item::FormShow(ui::Component* sender) {
  TCF_Recepcao_Produto_Detalhe_Item::FormShow(sender);
  // Reopened on each show, so a right changed since the last one takes effect.
  Q_Funcionario.Close();
  Q_Funcionario.Open();
  const bool aberta = lista_->MainTable.FieldByName("Data Encerramento").IsNull();
  // No employee row for the database user, a null and a zero all refuse the right. Deletion also
  // needs a null "Data Encerramento", meaning the reception is not closed.
  const bool permite = !Q_Funcionario.IsEmpty() && !Q_Funcionario.FieldByName("PERMITE_ESTORNAR_RECEPCAO").IsNull() &&
                       Q_Funcionario.FieldByName("PERMITE_ESTORNAR_RECEPCAO").AsInteger() != 0;
  B_Exclui->Enabled = aberta && permite;
  const std::string tipo = lista_->MainTable.FieldByName("Tipo Recepção").AsString();
  DBGrid1->FindColumn("DATA_VALIDADE")->Visible = Parametro("UTILIZA_DATA_VALIDADE_RECEPCAO") == 1;
  DBGrid1->FindColumn("NUMERO_LOTE")->Visible = Parametro("UTILIZA_NUMERO_LOTE_RECEPCAO") == 1;
  // The SIF column needs both the setting and reception type "C"; the other three depend on their
  // setting alone.
  DBGrid1->FindColumn("SIF")->Visible = Parametro("SOLICITA_SIF_COMPRA_PRODUTOS") == 1 && tipo == "C";
  DBGrid1->FindColumn("ETIQUETA_FORNECEDOR")->Visible = Parametro("UTILIZA_LEITURA_ETQ_FORNECEDOR") == 1;
}

// Runs the query again with the parameters Abre left in it. Totals, averages and sequence numbers
// are computed in SQL, so they are stale after a delete until this runs.
void TF_Recepcao_Produto_Detalhe_Item::Reabre() {
  Q_Item_Recepcao.Close();
  Q_Item_Recepcao.Open();
}

bool TF_Recepcao_Produto_Detalhe_Item::ExcluiItem(double id_item, double id_gancheira) {
  // The select turns a null ID_GANCHEIRA into 0, so any other value means the box is on a hook.
  if (id_gancheira != 0) {
    MensagemExpedicao("Esta Etiqueta pertence a Gancheira " + rtl::FormatFloat("0", id_gancheira) + "\r" +
                          " É Necessário Fazer o Estorno da Etiqueta Gancheira.",
                      20);
    // Abort raises a silent exception, so it ends the caller's whole pass and not just this box.
    rtl::Abort();
  }
  try {
    // The pallet step comes before the delete; when it returns false the box stays and the caller
    // stops.
    if (!LiberaPalletEstorno(id_item)) return false;
    Q_Exclui_Item.ParamByName("ID_ITEM_RECEPCAO_PRODUTO").SetAsFloat(id_item);
    Q_Exclui_Item.ExecSQL();
  } catch (const rtl::EAbort&) {
    // An abort passes through untouched; the handler below would turn it into an ordinary
    // exception with a visible message.
    throw;
  } catch (const std::exception& e) {
    throw rtl::Exception(e.what());
  }
  return true;
}

void TF_Recepcao_Produto_Detalhe_Item::B_ExcluiClick(ui::Component*) {
  if (!B_Exclui->Enabled() || !Q_Item_Recepcao.Active() || Q_Item_Recepcao.IsEmpty()) return;
  if (lista_->MainTable.FieldByName("Tipo Recepção").AsString() == "X") {
    MensagemExpedicao(
        "Não é possível excluir itens avulsos de Exportação!\rSe precisar exclua a recepção e lance novamente.", 20);
    rtl::Abort();
  }
  // Reads the row under the cursor, so it must be called before the cursor moves or the query is
  // reopened.
  auto linha = [this] {
    return std::make_pair(Q_Item_Recepcao.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").AsFloat(),
                          Q_Item_Recepcao.FieldByName("ID_GANCHEIRA").AsFloat());
  };
  // With no row or a single row marked, the box deleted is the one under the cursor.
  if (DBGrid1->SelectedRows().Count() < 2) {
    if (ui::MessageDlg("Deseja excluir o registro?", ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
      return;
    const auto [item, gancheira] = linha();
    // The destructor requeries on every way out, including a refusal, an abort or a database
    // error.
    struct Reabre {
      TF_Recepcao_Produto_Detalhe_Item* w;
      ~Reabre() { w->Reabre(); }
    } reabre{this};
    ExcluiItem(item, gancheira);
    return;
  }
  if (ui::MessageDlg("Deseja excluir todos os registros selecionados?", ui::MsgDlgType::Confirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // The selected rows in grid order, taken before any is deleted.
  std::vector<std::pair<double, double>> linhas;
  Q_Item_Recepcao.DisableControls();
  // Controls come back before the requery, and both happen even if a delete throws part way.
  struct Mostra {
    TF_Recepcao_Produto_Detalhe_Item* w;
    ~Mostra() {
      w->Q_Item_Recepcao.EnableControls();
      w->Reabre();
    }
  } mostra{this};
  for (Q_Item_Recepcao.First(); !Q_Item_Recepcao.Eof(); Q_Item_Recepcao.Next())
    if (DBGrid1->SelectedRows().CurrentRowSelected()) linhas.push_back(linha());
  // The first refusal ends the pass without undoing earlier deletes. With five boxes marked and
  // the third refused, two are gone and three remain.
  for (const auto& [item, gancheira] : linhas)
    if (!ExcluiItem(item, gancheira)) break;
}

void TF_Recepcao_Produto_Detalhe_Item::SelecionaTodosRegistros() {
  if (!Q_Item_Recepcao.Active() || Q_Item_Recepcao.IsEmpty()) return;
  Q_Item_Recepcao.DisableControls();
  // The scan leaves the cursor past the last row, so the starting row is remembered to return to.
  const data::Bookmark atual = Q_Item_Recepcao.GetBookmark();
  for (Q_Item_Recepcao.First(); !Q_Item_Recepcao.Eof(); Q_Item_Recepcao.Next())
    DBGrid1->SelectedRows().SetCurrentRowSelected(true);
  // Failing to return to that row is tolerated: the marks stay and the controls are still enabled
  // below.
  try {
    Q_Item_Recepcao.GotoBookmark(atual);
  } catch (const std::exception&) {
  }
  Q_Item_Recepcao.EnableControls();
}

void TF_Recepcao_Produto_Detalhe_Item::b_selecionaClick(ui::Component*) { SelecionaTodosRegistros(); }

void TF_Recepcao_Produto_Detalhe_Item::B_AlteraClick(ui::Component*) {
  if (!B_Altera->Enabled() || !Q_Item_Recepcao.Active() || Q_Item_Recepcao.IsEmpty()) return;
  // The editor receives this window's own query, so it works on the row under the cursor, whatever
  // rows are marked.
  F_Recepcao_Produto_Detalhe_Item_Altera = ui::Create<TF_Recepcao_Produto_Detalhe_Item_Altera>(this, &Q_Item_Recepcao);
  // Frees the editor and clears the global reference even when AlteraRegistro throws, so no stale
  // form is left behind.
  struct Libera {
    ~Libera() {
      if (F_Recepcao_Produto_Detalhe_Item_Altera) ui::Component::Free(F_Recepcao_Produto_Detalhe_Item_Altera.get());
      F_Recepcao_Produto_Detalhe_Item_Altera = nullptr;
    }
  } libera;
  F_Recepcao_Produto_Detalhe_Item_Altera->AlteraRegistro(Q_Item_Recepcao);
}

void TF_Recepcao_Produto_Detalhe_Item::DBGrid1DblClick(ui::Component* sender) {
  if (B_Altera->Enabled()) B_AlteraClick(sender);
}
