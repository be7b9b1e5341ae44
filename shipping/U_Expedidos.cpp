/*
 * Shows how many lots a load list has booked per packing species, with their total. FormShow runs
 * the query for vSequencialRomaneio, which must be set before the window is shown, and fills both
 * the grid and lblTotal from the one result.
 */
#include "shipping/U_Expedidos.h"

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/format.h"

ui::Ref<TF_Expedidos> F_Expedidos;

TF_Expedidos::TF_Expedidos(ui::Component* owner) : TF_Single_Form(owner), Q_Expedidos(core::Databases()) {
  SetName("F_Expedidos");
  Caption = "Expedidos";
  Width = 360;
  Height = 360;

  Q_Expedidos.SetDatabaseName(core::kDataBase);
  auto& s = Q_Expedidos.SQL();
  // Counts rows of ITEM_PEDIDO_LOTE, one for each lot booked. The joins are inner, so a species
  // with no lot booked is not listed at all.
  s.Add("SELECT /*PRG #7843*/ PR.ESPECIE_VOLUME, COUNT(L.ID_ITEM_PEDIDO_LOTE) QUANTIDADE");
  s.Add("  FROM MORVO_VEN.PEDIDO P");
  s.Add("  JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO");
  s.Add("  JOIN MORVO_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO");
  s.Add("  JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
  s.Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
  s.Add(" GROUP BY PR.ESPECIE_VOLUME");
  s.Add(" ORDER BY PR.ESPECIE_VOLUME");
  DS_Expedidos.SetDataSet(&Q_Expedidos);

  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->Left = 8;
  DBGrid1->Top = 44;
  DBGrid1->Width = 330;
  DBGrid1->Height = 240;
  DBGrid1->ReadOnly = true;
  DBGrid1->SetDataSource(&DS_Expedidos);
  DBGrid1->AddColumn("ESPECIE_VOLUME", "Unidade", 200);
  DBGrid1->AddColumn("QUANTIDADE", "Quantidade", 100);
  Label1 = ui::New<ui::Label>(this, "Label1", this);
  Label1->Caption = "Total Expedido";
  Label1->Left = 8;
  Label1->Top = 292;
  lblTotal = ui::New<ui::Label>(this, "lblTotal", this);
  lblTotal->Caption = "0";
  lblTotal->Left = 120;
  lblTotal->Top = 292;
}

void TF_Expedidos::FormShow(ui::Component* sender) {
  TF_Single_Form::FormShow(sender);
  Q_Expedidos.Close();
  Q_Expedidos.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
  Q_Expedidos.Open();
  double total = 0;
  // Species with 12 and 30 lots give 42. An empty result skips the loop and the label shows 0.
  for (Q_Expedidos.First(); !Q_Expedidos.Eof(); Q_Expedidos.Next())
    total += Q_Expedidos.FieldByName("QUANTIDADE").AsFloat();
  // The loop leaves the cursor past the last row, and the grid shares this dataset, so it goes
  // back to the top.
  Q_Expedidos.First();
  lblTotal->Caption = rtl::FormatFloat("0", total);
}
