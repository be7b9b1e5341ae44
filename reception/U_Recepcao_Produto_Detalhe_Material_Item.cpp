/*
 * Lists the weighings of one material in one reception and deletes the current one on request. The
 * constructor prepares the query, its delete statement and the controls bound to it; Abre then
 * supplies the two keys and opens it, so it has to run before there are rows to show. When the
 * window appears, the reception's closing date, read from the list window's table, decides whether
 * deleting is allowed. Grid and totals share one data source and so follow the same current row.
 */
#include "reception/U_Recepcao_Produto_Detalhe_Material_Item.h"

#include "core/library.h"
#include "platform/ui/dialogs.h"
#include "reception/U_Recepcao_Produto.h"

ui::Ref<TF_Recepcao_Produto_Detalhe_Material_Item> F_Recepcao_Produto_Detalhe_Material_Item;

TF_Recepcao_Produto_Detalhe_Material_Item::TF_Recepcao_Produto_Detalhe_Material_Item(ui::Component* owner,
                                                                                     TF_Recepcao_Produto* lista)
    : TCF_Recepcao_Produto_Detalhe_Item(owner), Q_Item_Recepcao(core::Databases()), lista_(lista) {
  SetName("F_Recepcao_Produto_Detalhe_Material_Item");
  Caption = "Materiais Recepcionados";
  lblTitulo->Caption = "Material :";
  Q_Item_Recepcao.SetDatabaseName(core::kDataBase);
  Q_Item_Recepcao.SetName("Q_Item_Recepcao");
  // The window functions repeat the average and the sum on each row, so whichever row is current
  // can feed the totals: weights 10 and 20 give 15 and 30 on both. A null weight counts as 0 and
  // lowers the average. ROWID comes along as ID because the delete statement finds its row by it.
  Q_Item_Recepcao.SQL().Add(
      "SELECT /*PRG #316*/ M.ROWID ID, ROW_NUMBER() OVER (ORDER BY M.ID_ITEM_RECEPCAO_MATERIAL) SEQUENCIA, M.PESO, "
      "M.QUANTIDADE, M.ID_ITEM_RECEPCAO_MATERIAL, AVG(NVL(M.PESO, 0)) OVER () PESO_MEDIO, SUM(NVL(M.PESO, 0)) OVER () "
      "PESO_TOTAL FROM MORVO_VEN.ITEM_RECEPCAO_MATERIAL M WHERE M.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND "
      "M.CODIGO_MATERIAL = :CODIGO_MATERIAL ORDER BY M.ID_ITEM_RECEPCAO_MATERIAL");
  Q_Item_Recepcao.SetCachedUpdates(true);
  UpdateSQL1.SetName("UpdateSQL1");
  UpdateSQL1.DeleteSQL().Add("DELETE FROM MORVO_VEN.ITEM_RECEPCAO_MATERIAL WHERE ROWID = :OLD_ID");
  Q_Item_Recepcao.SetUpdateObject(&UpdateSQL1);
  // The format is set after opening, when the fields can be looked up; a field that is not found
  // is skipped.
  Q_Item_Recepcao.AfterOpen = [](data::DataSet& d) {
    for (const char* c : {"PESO", "PESO_MEDIO", "PESO_TOTAL"})
      if (data::Field* f = d.FindField(c)) f->SetDisplayFormat("0.000");
  };
  DS_Item_Recepcao.SetDataSet(&Q_Item_Recepcao);
  DBGrid1->SetDataSource(&DS_Item_Recepcao);
  DBGrid1->AddColumn("SEQUENCIA", "Seq.", 40);
  DBGrid1->AddColumn("PESO", "Peso", 80);
  txtPesoTotal = CriaTotal("txtPesoTotal", "Peso Total", &DS_Item_Recepcao, "PESO_TOTAL");
  txtPesoMedio = CriaTotal("txtPesoMedio", "Peso Médio", &DS_Item_Recepcao, "PESO_MEDIO");
}

// The grid belongs to the base class and outlives this class's query and data source, so the links
// are cut before those members are destroyed.
TF_Recepcao_Produto_Detalhe_Material_Item::~TF_Recepcao_Produto_Detalhe_Material_Item() {
  DBGrid1->SetDataSource(nullptr);
  DS_Item_Recepcao.SetDataSet(nullptr);
}

void TF_Recepcao_Produto_Detalhe_Material_Item::Abre(double id_recepcao_produto, double codigo_material,
                                                     const std::string& nome) {
  lblProduto->Caption = nome;
  Q_Item_Recepcao.Close();
  Q_Item_Recepcao.ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(id_recepcao_produto);
  Q_Item_Recepcao.ParamByName("CODIGO_MATERIAL").SetAsFloat(codigo_material);
  Q_Item_Recepcao.Open();
}

// Deleting is offered only while the reception has no closing date.
void TF_Recepcao_Produto_Detalhe_Material_Item::FormShow(ui::Component* sender) {
  TCF_Recepcao_Produto_Detalhe_Item::FormShow(sender);
  B_Exclui->Enabled = lista_->MainTable.FieldByName("Data Encerramento").IsNull();
}

void TF_Recepcao_Produto_Detalhe_Material_Item::B_ExcluiClick(ui::Component*) {
  // The button state is tested again because the handler can also be called without a click.
  if (!B_Exclui->Enabled() || !Q_Item_Recepcao.Active() || Q_Item_Recepcao.IsEmpty()) return;
  if (ui::MessageDlg("Deseja excluir registro?", ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  try {
    // Delete only marks the row in the cache; ApplyUpdates sends the statement with the row's old
    // ID. If a step fails, CancelUpdates brings the row back and the error goes on to the caller.
    Q_Item_Recepcao.Delete();
    Q_Item_Recepcao.ApplyUpdates();
    Q_Item_Recepcao.CommitUpdates();
  } catch (...) {
    Q_Item_Recepcao.CancelUpdates();
    throw;
  }
}
