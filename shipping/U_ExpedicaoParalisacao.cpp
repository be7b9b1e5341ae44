/*
 * Takes a reason code and inserts one stoppage row for an order's load list. FormShow reads the
 * order's load list, the user and the time into Q_Paralisacao. The DBTexts display that row and
 * B_GravaClick copies it into the insert, so the window must have been shown with
 * vSequencialPedido set before saving. The code in NumEdit1 is typed or comes from the F3 search,
 * and both ways end in NumEdit1Exit, which fetches the description for Label6.
 */
#include "shipping/U_ExpedicaoParalisacao.h"

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "platform/ui/keys.h"
#include "shipping/U_MotivoParalisacao.h"

ui::Ref<TF_ExpedicaoParalisacao> F_ExpedicaoParalisacao;

namespace {

ui::Label* RotuloDaParalisacao(ui::Form* form, const char* nome, const char* texto) {
  auto* l = ui::New<ui::Label>(form, nome, form);
  l->Caption = texto;
  return l;
}

ui::DBText* TextoDaParalisacao(ui::Form* form, const char* nome, data::DataSource* fonte, const char* campo) {
  auto* t = ui::New<ui::DBText>(form, nome, form);
  t->SetDataSource(fonte);
  t->SetDataField(campo);
  return t;
}

}  // namespace

TF_ExpedicaoParalisacao::TF_ExpedicaoParalisacao(ui::Component* owner)
    : TF_DetailGrid2(owner), Q_Paralisacao(core::Databases()), Q_InsereDados(core::Databases()) {
  SetName("F_ExpedicaoParalisacao");
  Caption = "Paralisação";
  Width = 420;
  Height = 230;

  Q_Paralisacao.SetDatabaseName(core::kDataBase);
  Q_Paralisacao.SetCachedUpdates(true);
  // USER and SYSDATE are evaluated by the database, so neither the name nor the time depends on
  // this machine. Reading them in the same row as the order gives the labels and the insert one
  // shared source.
  Q_Paralisacao.SQL().Add("SELECT TRIM(USER) USUARIO, SYSDATE DATA, P.SEQUENCIAL_PEDIDO PEDIDO,");
  Q_Paralisacao.SQL().Add("       P.SEQUENCIAL_ROMANEIO ROMANEIO");
  Q_Paralisacao.SQL().Add("  FROM MORVO_VEN.PEDIDO P");
  Q_Paralisacao.SQL().Add(" WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO");
  DS_Paralisacao.SetDataSet(&Q_Paralisacao);

  Q_InsereDados.SetDatabaseName(core::kDataBase);
  // One PL/SQL block, so COMMIT is reached only when the INSERT has succeeded; an error leaves the
  // block before it. The end date is not among the columns, and the new row counts as an open
  // stoppage.
  Q_InsereDados.SQL().Add("BEGIN");
  Q_InsereDados.SQL().Add("  INSERT INTO MORVO_PCP.PARALISACAO");
  Q_InsereDados.SQL().Add("    (ID_PARALISACAO, ID_MOTIVO_PARALISACAO, SEQUENCIAL_ROMANEIO, DATA_INICIAL, USUARIO)");
  Q_InsereDados.SQL().Add("  VALUES (MORVO_PCP.SQ_PARALISACAO.NEXTVAL, :MOTIVO, :ROMANEIO, :DATA_INICIAL, :USUARIO);");
  Q_InsereDados.SQL().Add("  COMMIT;");
  Q_InsereDados.SQL().Add("END;");

  Label1 = RotuloDaParalisacao(this, "Label1", "Romaneio");
  DBText1 = TextoDaParalisacao(this, "DBText1", &DS_Paralisacao, "ROMANEIO");
  Label2 = RotuloDaParalisacao(this, "Label2", "Pedido");
  DBText2 = TextoDaParalisacao(this, "DBText2", &DS_Paralisacao, "PEDIDO");
  Label3 = RotuloDaParalisacao(this, "Label3", "Data");
  DBText3 = TextoDaParalisacao(this, "DBText3", &DS_Paralisacao, "DATA");
  Label5 = RotuloDaParalisacao(this, "Label5", "Usuário");
  DBText5 = TextoDaParalisacao(this, "DBText5", &DS_Paralisacao, "USUARIO");
  Label4 = RotuloDaParalisacao(this, "Label4", "Motivo");
  NumEdit1 = ui::New<ui::NumEdit>(this, "NumEdit1", this);
  NumEdit1->Decimals = 0;
  b_motivo = ui::New<ui::SpeedButton>(this, "b_motivo", this);
  b_motivo->Hint = "Pesquisa Motivos (F3)";
  b_CadastroMotivo = ui::New<ui::SpeedButton>(this, "b_CadastroMotivo", this);
  b_CadastroMotivo->Hint = "Cadastra um Novo Motivo (F4)";
  Label6 = RotuloDaParalisacao(this, "Label6", "");

  B_Novo->Enabled = false;
  B_Novo->Visible = false;

  NumEdit1->OnExit = [this](ui::Component* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { NumEdit1KeyDown(s, k, sh); };
  b_motivo->OnClick = [this](ui::Component* s) { b_motivoClick(s); };
  b_CadastroMotivo->OnClick = [this](ui::Component* s) { b_CadastroMotivoClick(s); };
}

// This body runs before any member is destroyed, so the source lets go of the query while both
// still exist.
TF_ExpedicaoParalisacao::~TF_ExpedicaoParalisacao() { DS_Paralisacao.SetDataSet(nullptr); }

void TF_ExpedicaoParalisacao::FormCreate(ui::Component* sender) {
  TF_DetailGrid2::FormCreate(sender);
  // Set after the base handler, so this choice stands over any the base makes there.
  FirstTabField = NumEdit1;
}

void TF_ExpedicaoParalisacao::FormShow(ui::Component* sender) {
  TF_DetailGrid2::FormShow(sender);
  // The stoppage starts now, by the server's clock, whenever it is saved.
  Q_Paralisacao.Close();
  // Closing before Open makes the statement run again, so the load list and time belong to this
  // showing.
  Q_Paralisacao.ParamByName("PEDIDO").SetAsFloat(vSequencialPedido);
  Q_Paralisacao.Open();
}

// Takes the values from the open query, not from a new read: shown at 10:00 and saved at 11:00,
// the stoppage starts at 10:00. When ExecSQL throws, Close() is not reached, and a second try
// still carries the first start time.
void TF_ExpedicaoParalisacao::B_GravaClick(ui::Component*) {
  Q_InsereDados.ParamByName("MOTIVO").SetAsFloat(NumEdit1->Value());
  Q_InsereDados.ParamByName("ROMANEIO").SetAsFloat(Q_Paralisacao.FieldByName("ROMANEIO").AsFloat());
  Q_InsereDados.ParamByName("DATA_INICIAL").SetAsDateTime(Q_Paralisacao.FieldByName("DATA").AsDateTime());
  Q_InsereDados.ParamByName("USUARIO").SetAsString(Q_Paralisacao.FieldByName("USUARIO").AsString());
  Q_InsereDados.ExecSQL();
  Close();
}

void TF_ExpedicaoParalisacao::NumEdit1Exit(ui::Component*) {
  const rtl::Variant descricao = BuscaValor("MORVO_PCP.MOTIVO_PARALISACAO", "DESCRICAO_MOTIVO", "ID_MOTIVO_PARALISACAO",
                                            "", rtl::Variant(static_cast<int64_t>(NumEdit1->Value())));
  // An unknown code empties the label, so the description of the code entered before cannot stay
  // beside it.
  Label6->Caption = descricao.IsNull() ? std::string() : descricao.AsString();
}

// F3 and F4 go through the buttons' Click(), so key and mouse share one path. Enter looks the
// description up directly, without waiting for the field to lose the focus.
void TF_ExpedicaoParalisacao::NumEdit1KeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) b_motivo->Click();
  if (key == ui::VK_F4) b_CadastroMotivo->Click();
  if (key == ui::VK_RETURN) NumEdit1Exit(sender);
}

void TF_ExpedicaoParalisacao::b_motivoClick(ui::Component* sender) {
  const rtl::Variant motivo = F_PesquisaGlobal2->Open(
      "SELECT M.ID_MOTIVO_PARALISACAO \"Código\", M.DESCRICAO_MOTIVO \"Descrição\", M.OBSERVACAO \"Observação\""
      " FROM MORVO_PCP.MOTIVO_PARALISACAO M",
      1, 2, 1, pgWordSearch);
  // Leaving the search without a choice keeps the code and description already there.
  if (motivo.IsNull()) return;
  NumEdit1->SetValue(motivo.AsDouble());
  // The description is looked up here because the code was set by program, not by the user leaving
  // the field.
  NumEdit1Exit(sender);
}

void TF_ExpedicaoParalisacao::b_CadastroMotivoClick(ui::Component*) {
  F_MotivoParalisacao = ui::Create<TF_MotivoParalisacao>(nullptr);
  // The list is created without an owner, so this holder releases it when the method ends, also
  // when ShowModal throws. No code comes back from it: a reason added there still has to be typed
  // or searched.
  ui::Owned<TF_MotivoParalisacao> lista(F_MotivoParalisacao.get());
  lista->ShowModal();
}
