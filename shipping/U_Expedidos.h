// TF_Expedidos ("Expedidos"): how many boxes the load list has shipped, by
// the products' packing species, with the total. The station's
// "&Informações" opens it with the load list set. User-interface thread only.
#pragma once

#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_Form.h"

class TF_Expedidos : public TF_Single_Form {
 public:
  explicit TF_Expedidos(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Expedidos"; }

  double vSequencialRomaneio = 0;  // the load list

  ui::DBGrid* DBGrid1;
  ui::Label* Label1;
  ui::Label* lblTotal;  // the sum of the bookings

  data::Query Q_Expedidos;
  data::DataSource DS_Expedidos;

  void FormShow(ui::Component* sender) override;
};

extern ui::Ref<TF_Expedidos> F_Expedidos;
