// TF_ExpedicaoNovoDetalheQtdePalletGancho: the numbers of hooks and pallets
// of the current load list, edited over the station's Q_QtdePalletGancho
// (cached updates; saving writes both columns of the load list's row). The
// station shows each field only to a user holding its right.
#pragma once

#include <string_view>

#include "forms/base/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/std_controls.h"

class TF_ExpedicaoNovoDetalheQtdePalletGancho : public TF_DetailGrid5 {
 public:
  explicit TF_ExpedicaoNovoDetalheQtdePalletGancho(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoDetalheQtdePalletGancho"; }

  ui::Panel* pnlQtdeGanchos;
  ui::Label* lblQtdeGanchos;
  ui::DBNumEdit* edtQtdeGanchos;  // QUANTIDADE_GANCHO
  ui::Panel* pnlQtdePallet;
  ui::Label* lblQtdePallet;
  ui::DBNumEdit* edtQtdePallet;  // QUANTIDADE_PALLET
  data::DataSource DS_QtdePalletGancho;
};
