/*
 * Builds the form that edits the hook and pallet counts. The local function campo makes one row, a
 * panel with a caption and an edit bound to one column through DS_QtdePalletGancho, and hands the
 * label and the edit back through its reference parameters. The constructor gives that data source
 * no dataset, so the station has to attach one before the edits can show values.
 */
#include "shipping/U_ExpedicaoNovoDetalheQtdePalletGancho.h"

TF_ExpedicaoNovoDetalheQtdePalletGancho::TF_ExpedicaoNovoDetalheQtdePalletGancho(ui::Component* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_ExpedicaoNovoDetalheQtdePalletGancho");
  Caption = "Detalhes da Expedição - Qtde Pallet's / Ganchos";
  Width = 420;
  Height = 180;
  B_Novo->Visible = false;
  Novo1->Visible = false;
  auto campo = [this](const char* painel, const char* rotulo, const char* edicao, const char* titulo,
                      const char* coluna, int top, ui::Label*& l, ui::DBNumEdit*& e) {
    auto* p = ui::New<ui::Panel>(this, painel, this);
    p->Left = 8;
    p->Top = top;
    p->Width = 390;
    p->Height = 40;
    l = ui::New<ui::Label>(this, rotulo, p);
    l->Caption = titulo;
    l->Left = 8;
    l->Top = 12;
    e = ui::New<ui::DBNumEdit>(this, edicao, p);
    e->Left = 120;
    e->Top = 8;
    e->Width = 100;
    e->Decimals = 0;
    e->SetDataSource(&DS_QtdePalletGancho);
    e->SetDataField(coluna);
    return p;
  };
  // The panels are 40 high, so the first ends at 88 and the second, at 92, leaves a gap of 4.
  pnlQtdeGanchos = campo("pnlQtdeGanchos", "lblQtdeGanchos", "edtQtdeGanchos", "Qtde Ganchos", "QUANTIDADE_GANCHO", 48,
                         lblQtdeGanchos, edtQtdeGanchos);
  pnlQtdePallet = campo("pnlQtdePallet", "lblQtdePallet", "edtQtdePallet", "Qtde Pallet", "QUANTIDADE_PALLET", 92,
                        lblQtdePallet, edtQtdePallet);
  // Must follow the calls to campo, which are what give edtQtdeGanchos its value.
  FirstTabField = edtQtdeGanchos;
}
