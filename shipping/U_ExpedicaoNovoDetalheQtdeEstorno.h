// TF_ExpedicaoNovoDetalheQtdeEstorno ("Quantidade para Estorno"): how many
// boxes a reversal run takes back and why. The station's reversal switch
// creates it into `F_ExpedicaoNovoDetalheQtdeEstorno` (owned by the
// application), sets `totalPermitidoEstorno` to the labels shipped on the
// load list, shows it modally, reads the quantity and the motive on OK and
// releases it.
//
// OK (or Enter anywhere) checks the quantity against the labels shipped and
// zero, then the motive; a failure shows an information box and keeps the
// dialog open. The motives are the active rows of
// MORVO_VEN.MOTIVO_ESTORNO_EXPEDICAO, in id order, opened when it shows.
// User-interface thread only; the query runs on "Data_Base".
#pragma once

#include <string_view>

#include "forms/base/C_Filter5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"

class TF_ExpedicaoNovoDetalheQtdeEstorno : public TFilter5 {
 public:
  explicit TF_ExpedicaoNovoDetalheQtdeEstorno(ui::Component* owner);
  ~TF_ExpedicaoNovoDetalheQtdeEstorno() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoDetalheQtdeEstorno"; }

  ui::Label* lblQuantidadeEstorno;  // "Quantidade Estorno"
  ui::NumEdit* edtQuantidadeEstorno;
  ui::Label* lblMotivoEstorno;  // "Motivo"
  ui::DBLookupComboBox* cmbMotivoEstorno;
  data::Query Q_MotivoEstorno;
  data::DataSource DS_MotivoEstorno;

  int totalPermitidoEstorno = 0;

  // The quantity typed, as a whole number (0 when empty).
  int Quantidade() const;
  // The motive chosen; 0 when none.
  int Motivo() const;

  void FormShow(ui::Component* sender);
  void FormKeyPress(ui::Component* sender, char32_t& key) override;
  void SpeedButton2Click(ui::Component* sender) override;  // "&OK"
};

extern ui::Ref<TF_ExpedicaoNovoDetalheQtdeEstorno> F_ExpedicaoNovoDetalheQtdeEstorno;
