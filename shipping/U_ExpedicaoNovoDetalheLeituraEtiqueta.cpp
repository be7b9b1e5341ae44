/*
 * Builds the label window and the in-memory table behind it, then lets LigaLeitura attach the
 * behaviour. The table carries far more than the grid shows: the operator sees the order and the
 * bar code, while the other columns travel with each label for the weighing. The table and its
 * data source are members of the class, but the grid is a component of the form, so the destructor
 * has to separate them before the members go.
 */
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"

#include "forms/base/Bases5.h"
#include "shipping/Auxiliares.h"

ui::Ref<TF_ExpedicaoNovoDetalheLeituraEtiqueta> F_ExpedicaoNovoDetalheLeituraEtiqueta;

namespace {

// The list's columns, as the weighing reads them.
void CriaLista(data::MemDataSet& d) {
  d.AddField("ID_REGISTRO_ABATE", data::FieldType::Float);
  d.AddField("ID_ETIQUETA", data::FieldType::Integer);
  for (const char* nome : {"ID_ESPECIE", "ID_TIPIFICACAO", "ID_QUALIDADE"}) d.AddField(nome, data::FieldType::Float);
  d.AddField("CODBAR_ETIQUETA", data::FieldType::String, 21);
  for (const char* nome : {"BANDA", "TIPO_PECA"}) d.AddField(nome, data::FieldType::Integer);
  for (const char* nome :
       {"ID_CARCACA_PESAGEM", "ID_ENDERECO_ALMOXARIFADO", "TIPO_MOVIMENTO_ENTRADA", "TIPO_MOVIMENTO_SAIDA"})
    d.AddField(nome, data::FieldType::Float);
  d.AddField("NUMERO_RASTREABILIDADE", data::FieldType::String, 21);
  d.AddField("id_item_recepcao_produto", data::FieldType::Integer);
  d.AddField("CODIGO_PRODUTIO", data::FieldType::String, 20);
  // The fields have to be declared first, because the table is created from the definitions added
  // above. Other code finds them by name, so a renamed column breaks those lookups.
  d.CreateDataSet();
}

using shipping::auxiliar::Rotulo;

}  // namespace

TF_ExpedicaoNovoDetalheLeituraEtiqueta::TF_ExpedicaoNovoDetalheLeituraEtiqueta(ui::Component* owner) : ui::Form(owner) {
  SetName("F_ExpedicaoNovoDetalheLeituraEtiqueta");
  Caption = "Etiquetas Lidas";
  // Without border icons the ways out are the two buttons and the last expected label;
  // FormCloseQuery turns back other attempts to close.
  BorderIcons = 0;
  FormStyle = ui::FormStyle::StayOnTop;
  Position = ui::FormPosition::ScreenCenter;
  Width = 420;
  Height = 380;
  // The form sees keys before the focused control does, so F12 and F8 work from whichever field
  // has the focus.
  KeyPreview = true;

  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1", this);
  ToolBar1->Align = ui::Align::Top;
  SpeedButton2 = CriaBotao(this, "SpeedButton2", ToolBar1, "&OK", "");
  SpeedButton1 = CriaBotao(this, "SpeedButton1", ToolBar1, "&Cancela", "");
  lblCodBarManual = Rotulo(this, "lblCodBarManual", this, "Etiqueta Manual", 8, 44);
  edtCodBarManual = ui::New<ui::Edit>(this, "edtCodBarManual", this);
  edtCodBarManual->CharCase = ui::CharCase::Upper;
  // Starts locked; cbCodBarManualClick unlocks it when manual entry is ticked.
  edtCodBarManual->ReadOnly = true;
  edtCodBarManual->Left = 8;
  edtCodBarManual->Top = 60;
  edtCodBarManual->Width = 250;
  cbCodBarManual = ui::New<ui::CheckBox>(this, "cbCodBarManual", this);
  cbCodBarManual->Caption = "F12 - Manual ";
  cbCodBarManual->Left = 266;
  cbCodBarManual->Top = 62;
  ckbImprimirEtiquetaParaCadaPeca = ui::New<ui::CheckBox>(this, "ckbImprimirEtiquetaParaCadaPeca", this);
  ckbImprimirEtiquetaParaCadaPeca->Caption = "Imprimir uma Etiqueta Cliente para cada Peça Expedida";
  ckbImprimirEtiquetaParaCadaPeca->Left = 8;
  ckbImprimirEtiquetaParaCadaPeca->Top = 88;
  ckbImprimirEtiquetaParaCadaPeca->Width = 380;

  CriaLista(Q_Etq);
  DS_Etq.SetDataSet(&Q_Etq);
  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->Top = 112;
  DBGrid1->Left = 8;
  DBGrid1->Width = 400;
  DBGrid1->Height = 180;
  DBGrid1->SetDataSource(&DS_Etq);
  DBGrid1->AddColumn("ID_ETIQUETA", "Ordem", 50);
  DBGrid1->AddColumn("CODBAR_ETIQUETA", "Código de Barras", 300);

  Panel1 = ui::New<ui::Panel>(this, "Panel1", this);
  Panel1->Align = ui::Align::Bottom;
  Panel1->Height = 40;
  lblQuantidadePecas = Rotulo(this, "lblQuantidadePecas", Panel1, "Peças<F8>", 8, 12);
  edtQuantidadePecas = ui::New<ui::NumEdit>(this, "edtQuantidadePecas", Panel1);
  edtQuantidadePecas->Decimals = 0;
  edtQuantidadePecas->Left = 70;
  edtQuantidadePecas->Top = 8;
  edtQuantidadePecas->Width = 50;
  lblTituloLidas = Rotulo(this, "lblTituloLidas", Panel1, "Lidas", 140, 12);
  lblLidas = Rotulo(this, "lblLidas", Panel1, "000", 180, 12);
  lblTituloRestantes = Rotulo(this, "lblTituloRestantes", Panel1, "Restantes", 230, 12);
  lblRestantes = Rotulo(this, "lblRestantes", Panel1, "000", 300, 12);

  // Has to come last: it assigns handlers to the check box, edits, buttons and table made above.
  LigaLeitura();
}

TF_ExpedicaoNovoDetalheLeituraEtiqueta::~TF_ExpedicaoNovoDetalheLeituraEtiqueta() {
  // DS_Etq and then Q_Etq are destroyed as soon as this body ends, before the form base that the
  // grid belongs to. Unbinding from the grid inwards leaves neither the grid nor the source
  // pointing at a destroyed object.
  DBGrid1->SetDataSource(nullptr);
  DS_Etq.SetDataSet(nullptr);
}
