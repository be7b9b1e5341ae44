// The pallet addressing window.
#include "reception/U_EnderecamentoPallet.h"

#include "core/library.h"

ui::Ref<TF_EnderecamentoPallet> F_EnderecamentoPallet;

TF_EnderecamentoPallet::TF_EnderecamentoPallet(ui::Component *owner)
    : TF_Single_Form5(owner),
      Q_EnderecamentoPallet(core::Databases()),
      Q_Parametros(core::Databases()),
      Q_BuscaPallet(core::Databases()) {
  SetName("F_EnderecamentoPallet");
  Caption = "Endereçamento Pallets";
}

TF_EnderecamentoPallet::~TF_EnderecamentoPallet() = default;

void TF_EnderecamentoPallet::FormCreate(ui::Component *sender) { TF_Single_Form5::FormCreate(sender); }
void TF_EnderecamentoPallet::FormShow(ui::Component *sender) { TF_Single_Form5::FormShow(sender); }
void TF_EnderecamentoPallet::FormDestroy(ui::Component *sender) { TF_Single_Form5::FormDestroy(sender); }
void TF_EnderecamentoPallet::FormClose(ui::Component *, ui::CloseAction &) {}
void TF_EnderecamentoPallet::FormKeyDown(ui::Component *, uint16_t &, ui::ShiftState) {}
