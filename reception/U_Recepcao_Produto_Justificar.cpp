/*
 * Fills the filter form with one memo whose text is cleared on show, not on close, so the opener
 * can still read it after the dialog ends.
 */
#include "reception/U_Recepcao_Produto_Justificar.h"

ui::Ref<TF_Recepcao_Produto_Justificar> F_Recepcao_Produto_Justificar;

TF_Recepcao_Produto_Justificar::TF_Recepcao_Produto_Justificar(ui::Component* owner) : TFilter5(owner) {
  SetName("F_Recepcao_Produto_Justificar");
  Caption = "Justificar";
  Width = 420;
  Height = 200;
  Memo1 = ui::New<ui::Memo>(this, "Memo1", this);
  Memo1->MaxLength = 200;
  Memo1->Align = ui::Align::Client;
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_Recepcao_Produto_Justificar::FormShow(ui::Component*) { Memo1->Clear(); }
