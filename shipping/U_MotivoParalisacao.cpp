/*
 * Shows the stoppage reasons in a read-only grid and passes each new, change or delete request to
 * an editor window. Buttons, menu items and a double click on the grid all end in B_NovoClick,
 * which picks the action by the sender. List and editor work on the same query, whose cached edits
 * reach the table through the three statements of the update object.
 */
#include "shipping/U_MotivoParalisacao.h"

#include "core/library.h"
#include "shipping/U_MotivoParalisacaoDetalhe.h"

ui::Ref<TF_MotivoParalisacao> F_MotivoParalisacao;

TF_MotivoParalisacao::TF_MotivoParalisacao(ui::Component* owner)
    : TF_EntryGrid2(owner), Q_MotivoParalisacao(core::Databases()) {
  SetName("F_MotivoParalisacao");
  Caption = "Motivos para Paralisação do Embarque";
  Width = 600;
  Height = 400;

  Q_MotivoParalisacao.SetDatabaseName(core::kDataBase);
  Q_MotivoParalisacao.SQL().Add("SELECT M.* FROM MORVO_PCP.MOTIVO_PARALISACAO M");
  Q_MotivoParalisacao.SQL().Add("/* Clausula WHERE */");
  Q_MotivoParalisacao.SQL().Add("/* Clausula ORDER BY */");
  Q_MotivoParalisacao.SQL().Add("ORDER BY M.ID_MOTIVO_PARALISACAO");
  Q_MotivoParalisacao.SetCachedUpdates(true);
  // The statement also writes the key, so the row is found by the value it had when read: a code
  // changed from 5 to 7 is updated where the code is still 5.
  upd_MotivoParalisacao.ModifySQL().Add(
      "UPDATE MORVO_PCP.MOTIVO_PARALISACAO SET ID_MOTIVO_PARALISACAO = :ID_MOTIVO_PARALISACAO,"
      " DESCRICAO_MOTIVO = :DESCRICAO_MOTIVO, OBSERVACAO = :OBSERVACAO"
      " WHERE ID_MOTIVO_PARALISACAO = :OLD_ID_MOTIVO_PARALISACAO");
  upd_MotivoParalisacao.InsertSQL().Add(
      "INSERT INTO MORVO_PCP.MOTIVO_PARALISACAO (ID_MOTIVO_PARALISACAO, DESCRICAO_MOTIVO, OBSERVACAO)"
      " VALUES (:ID_MOTIVO_PARALISACAO, :DESCRICAO_MOTIVO, :OBSERVACAO)");
  upd_MotivoParalisacao.DeleteSQL().Add(
      "DELETE FROM MORVO_PCP.MOTIVO_PARALISACAO WHERE ID_MOTIVO_PARALISACAO = :OLD_ID_MOTIVO_PARALISACAO");
  Q_MotivoParalisacao.SetUpdateObject(&upd_MotivoParalisacao);
  DS_Motivo_Paralisacao.SetDataSet(&Q_MotivoParalisacao);

  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->Align = ui::Align::Client;
  DBGrid1->ReadOnly = true;
  DBGrid1->SetDataSource(&DS_Motivo_Paralisacao);
  Grid = DBGrid1;

  for (ui::SpeedButton* b : {B_Novo, B_Altera, B_Exclui}) b->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  // The menu items click the buttons instead of calling the handler, because B_NovoClick treats a
  // sender other than B_Novo and B_Altera as a deletion.
  Novo1->OnClick = [this](ui::Component*) { B_Novo->Click(); };
  Altera1->OnClick = [this](ui::Component*) { B_Altera->Click(); };
  Exclui1->OnClick = [this](ui::Component*) { B_Exclui->Click(); };
  DBGrid1->OnDblClick = [this](ui::Component* s) { DBGrid1DblClick(s); };
}

TF_MotivoParalisacao::~TF_MotivoParalisacao() {
  // The query and data source are members and are destroyed before the base class part of the
  // form, so the grid is detached first.
  DBGrid1->SetDataSource(nullptr);
  DS_Motivo_Paralisacao.SetDataSet(nullptr);
}

void TF_MotivoParalisacao::FormCreate(ui::Component* sender) {
  TF_EntryGrid2::FormCreate(sender);
  MainTable = &Q_MotivoParalisacao;
}

void TF_MotivoParalisacao::B_NovoClick(ui::Component* sender) {
  F_MotivoParalisacaoDetalhe = ui::Create<TF_MotivoParalisacaoDetalhe>(this);
  if (sender == B_Novo) {
    F_MotivoParalisacaoDetalhe->NovoRegistro(Q_MotivoParalisacao);
  } else if (sender == B_Altera) {
    F_MotivoParalisacaoDetalhe->AlteraRegistro(Q_MotivoParalisacao);
  } else {
    F_MotivoParalisacaoDetalhe->ExcluiRegistro(Q_MotivoParalisacao);
  }
}

void TF_MotivoParalisacao::DBGrid1DblClick(ui::Component*) { B_Altera->Click(); }
