// TF_ConsultaPallet ("Consulta Pallet"): on which address a pallet, or the
// pallets of a product, are stored: complete or incomplete pallets with a
// product on an address. The pallet number and the product code
// reach SQL as bound values. User-interface thread only.
#pragma once

#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"

class TF_ConsultaPallet : public TF_Single_Form5 {
 public:
  explicit TF_ConsultaPallet(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ConsultaPallet"; }

  ui::Label* Label1;
  ui::NumEdit* NumEdit1;  // pallet, 0 for any
  ui::SpeedButton* b_pallet;
  ui::Label* Label2;
  ui::NumEdit* NumEdit2;  // product code, 0 for any
  ui::SpeedButton* b_produto;
  ui::Label* Label3;  // the product's description, or "<Todos>"
  ui::DBGrid* DBGrid1;
  data::Query Q_Pallet;
  data::DataSource DS_Pallet;

  void b_palletClick(ui::Component* sender);
  void b_produtoClick(ui::Component* sender);
  void NumEdit1Exit(ui::Component* sender);
  void NumEdit2Exit(ui::Component* sender);
  void EditKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  virtual void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // Reopens the list for the pallet and the product of the fields.
  void AbrePallets();
};
