/*
 * Edits one stoppage reason in place, on the current row of the list's own query. The controls
 * bind to the list's data source at construction, showing fills in a missing code, and closing
 * reopens the query so that the grid shows what the table holds.
 */
#include "shipping/U_MotivoParalisacaoDetalhe.h"

#include "core/U_Morvo.h"
#include "shipping/U_MotivoParalisacao.h"

ui::Ref<TF_MotivoParalisacaoDetalhe> F_MotivoParalisacaoDetalhe;

TF_MotivoParalisacaoDetalhe::TF_MotivoParalisacaoDetalhe(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_MotivoParalisacaoDetalhe");
  Caption = "Motivo Paralisação Detalhe";
  Width = 460;
  Height = 200;
  // Taken from the global reference, not from the owner, so F_MotivoParalisacao must be set before
  // this constructor runs.
  data::DataSource* fonte = &F_MotivoParalisacao->DS_Motivo_Paralisacao;
  Label1 = ui::New<ui::Label>(this, "Label1", this);
  Label1->Caption = "Código";
  DBText1 = ui::New<ui::DBText>(this, "DBText1", this);
  DBText1->SetDataSource(fonte);
  DBText1->SetDataField("ID_MOTIVO_PARALISACAO");
  Label2 = ui::New<ui::Label>(this, "Label2", this);
  Label2->Caption = "Descrição";
  DBEdit1 = ui::New<ui::DBEdit>(this, "DBEdit1", this);
  DBEdit1->CharCase = ui::CharCase::Upper;
  DBEdit1->SetDataSource(fonte);
  DBEdit1->SetDataField("DESCRICAO_MOTIVO");
  Label3 = ui::New<ui::Label>(this, "Label3", this);
  Label3->Caption = "Observação";
  DBEdit2 = ui::New<ui::DBEdit>(this, "DBEdit2", this);
  DBEdit2->CharCase = ui::CharCase::Upper;
  DBEdit2->SetDataSource(fonte);
  DBEdit2->SetDataField("OBSERVACAO");
}

void TF_MotivoParalisacaoDetalhe::FormCreate(ui::Component* sender) {
  TF_DetailGrid2::FormCreate(sender);
  // The code is a display-only DBText, so the description is the first field that can be typed in.
  FirstTabField = DBEdit1;
}

void TF_MotivoParalisacaoDetalhe::FormShow(ui::Component* sender) {
  TF_DetailGrid2::FormShow(sender);
  data::Query& lista = F_MotivoParalisacao->Q_MotivoParalisacao;
  // A new reason draws its code now; cancelling does not give it back.
  if (lista.FieldByName("ID_MOTIVO_PARALISACAO").AsFloat() == 0)
    lista.FieldByName("ID_MOTIVO_PARALISACAO").SetAsFloat(ProximoValorSequencia("MORVO_PCP.SQ_MOTIVO_PARALISACAO"));
}

void TF_MotivoParalisacaoDetalhe::FormClose(ui::Component* sender, ui::CloseAction& action) {
  // The base class finishes its own closing work while the query is still open on the edited row;
  // reopening it earlier would lose that position.
  TF_DetailGrid2::FormClose(sender, action);
  data::Query& lista = F_MotivoParalisacao->Q_MotivoParalisacao;
  lista.Close();
  lista.Open();
}
