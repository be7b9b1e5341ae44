/*
 * Builds the bare window in its constructor: delete button, header panel, read-only grid and an
 * empty totals panel. The grid gets no data source here; a descendant brings the data, adds totals
 * through CriaTotal and implements the deletion.
 */
#include "reception/CF_Recepcao_Produto_Detalhe_Item.h"

#include <string>

#include "forms/base/Bases5.h"

TCF_Recepcao_Produto_Detalhe_Item::TCF_Recepcao_Produto_Detalhe_Item(ui::Component* owner) : TF_Single_Form5(owner) {
  SetName("CF_Recepcao_Produto_Detalhe_Item");
  Caption = "Produtos Recepcionados";
  B_Exclui = CriaBotao(this, "B_Exclui", ToolBar1, "&Exclui", "");
  Panel2 = ui::New<ui::Panel>(this, "Panel2", this);
  lblTitulo = ui::New<ui::Label>(this, "lblTitulo", Panel2);
  lblTitulo->Caption = "Produto :";
  lblProduto = ui::New<ui::Label>(this, "lblProduto", Panel2);
  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->ReadOnly = true;
  Panel3 = ui::New<ui::Panel>(this, "Panel3", this);
  // The lambda makes the virtual call at click time, when the descendant is fully built and its
  // override can run.
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
}

ui::DBText* TCF_Recepcao_Produto_Detalhe_Item::CriaTotal(std::string_view nome, std::string_view rotulo,
                                                         data::DataSource* fonte, std::string_view campo) {
  ui::New<ui::Label>(this, std::string(nome) + "Rotulo", Panel3)->Caption = std::string(rotulo);
  auto* t = ui::New<ui::DBText>(this, nome, Panel3);
  t->SetDataSource(fonte);
  t->SetDataField(std::string(campo));
  return t;
}
