/*
 * Lets the user change the destination code of the row the given query stands on, with the rest of
 * the box shown as read-only texts through DS_Item. The code can be typed or picked in a search;
 * both ways end in DBEdit5Exit, which looks the code up and writes the matching description into
 * the same row. The handlers put a browsing query into edit but do not post it themselves. The
 * query belongs to the caller and must stay alive as long as the form.
 */
#include "reception/U_Recepcao_Produto_Detalhe_Item_Altera.h"

#include <string>

#include "core/library.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/ui/keys.h"
#include "reception/Consulta.h"

ui::Ref<TF_Recepcao_Produto_Detalhe_Item_Altera> F_Recepcao_Produto_Detalhe_Item_Altera;

TF_Recepcao_Produto_Detalhe_Item_Altera::TF_Recepcao_Produto_Detalhe_Item_Altera(ui::Component* owner,
                                                                                 data::Query* itens)
    : TF_DetailGrid5(owner), itens_(itens) {
  SetName("F_Recepcao_Produto_Detalhe_Item_Altera");
  Caption = "Detalhe Produtos Recepcionados";
  DS_Item.SetDataSet(itens_);
  auto texto = [this](std::string_view nome, std::string_view campo) {
    auto* t = ui::New<ui::DBText>(this, nome, this);
    t->SetDataSource(&DS_Item);
    t->SetDataField(std::string(campo));
    return t;
  };
  DBText1 = texto("DBText1", "SEQUENCIAL_PRODUTO");
  DBText2 = texto("DBText2", "NUMERO_CAIXA");
  DBText3 = texto("DBText3", "PESO");
  DBText4 = texto("DBText4", "QUANTIDADE_PC");
  DBText5 = texto("DBText5", "DATA_PRODUCAO");
  DBEdit5 = ui::New<ui::DBEdit>(this, "DBEdit5", this);
  DBEdit5->SetDataSource(&DS_Item);
  DBEdit5->SetDataField("CODIGO_DESTINO");
  b_Destino = ui::New<ui::SpeedButton>(this, "b_Destino", this);
  DBText6 = texto("DBText6", "DESCRICAO_DESTINO");
  FirstTabField = DBEdit5;
  B_Novo->Visible = false;
  b_Destino->OnClick = [this](ui::Component* s) { b_DestinoClick(s); };
  DBEdit5->OnExit = [this](ui::Component* s) { DBEdit5Exit(s); };
  DBEdit5->OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) { DBEdit5KeyDown(s, key, shift); };
}

// Unhooks the data source from the borrowed query before the form's controls and DS_Item go, so
// the query keeps no link to a destroyed form.
TF_Recepcao_Produto_Detalhe_Item_Altera::~TF_Recepcao_Produto_Detalhe_Item_Altera() { DS_Item.SetDataSet(nullptr); }

void TF_Recepcao_Produto_Detalhe_Item_Altera::FormShow(ui::Component* sender) {
  TF_DetailGrid5::FormShow(sender);
  B_Novo->Visible = false;
  if (DBEdit5->CanFocus()) DBEdit5->SetFocus();
}

void TF_Recepcao_Produto_Detalhe_Item_Altera::b_DestinoClick(ui::Component*) {
  if (DBEdit5->CanFocus()) DBEdit5->SetFocus();
  const rtl::Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG #316*/ D.DESCRICAO \"Descrição\", D.CODIGO_DESTINO \"Código\" FROM "
      "MORVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT D WHERE D.ATIVO = 1",
      2, 1, 1, pgWordSearch, "");
  if (v.IsNull()) return;
  // A row already in edit or insert keeps its state, and with it the changes made so far.
  if (itens_->State() == data::DataSetState::Browse) itens_->Edit();
  itens_->FieldByName("CODIGO_DESTINO").SetValue(v);
  reception::Consulta q(
      "SELECT /*PRG #316*/ D.DESCRICAO FROM MORVO_VEN.DESTINO_RECEPCAO_PRODUTO D WHERE D.CODIGO_DESTINO = :CODIGO");
  q.ParamByName("CODIGO").SetValue(v);
  q.Open();
  itens_->FieldByName("DESCRICAO_DESTINO").SetValue(q.IsEmpty() ? rtl::Variant() : q.Fields(0).Value());
  // Repeats the lookup made on leaving the field, so the description that remains comes from the
  // view of active destinations.
  DBEdit5Exit(DBEdit5);
}

// A code that is unknown or inactive is not refused here: the lookup comes back empty and the
// description becomes an empty string, while the code stays in the row.
void TF_Recepcao_Produto_Detalhe_Item_Altera::DBEdit5Exit(ui::Component*) {
  const data::Field& codigo = itens_->FieldByName("CODIGO_DESTINO");
  reception::Consulta q(
      "SELECT /*PRG #316*/ D.DESCRICAO FROM MORVO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT D WHERE D.CODIGO_DESTINO = "
      ":CODIGO AND D.ATIVO = 1");
  q.ParamByName("CODIGO").AssignFieldValue(codigo, codigo.Value());
  q.Open();
  if (itens_->State() == data::DataSetState::Browse) itens_->Edit();
  itens_->FieldByName("DESCRICAO_DESTINO").SetValue(q.IsEmpty() ? rtl::Variant(std::string()) : q.Fields(0).Value());
}

void TF_Recepcao_Produto_Detalhe_Item_Altera::DBEdit5KeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  // F3 goes through the button, so it takes the same path as a mouse click.
  if (key == ui::VK_F3) b_Destino->Click();
}
