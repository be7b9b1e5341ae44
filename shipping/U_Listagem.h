// TF_Listagem: the older listing of a data grid, on TF_Relatorio_Default
// (title 14 point, footer texts 10 point, both lines left out), printed by
// the older list window.
//
// CriaRelatorio lists the grid's dataset: for each visible column in grid
// order a bold title in the column header ColumnHeaderBand1 (aligned as the
// column's title) and the field in the detail DetailBand1 (aligned as the
// column), laid out as every listing is (MontaColunasListagem: 10 pixels
// apart, landscape once when a column passes the page, columns that still
// do not fit left out). A grid without a dataset builds nothing.
//
// The listing reads the grid's dataset, which must outlive it.
#pragma once

#include <string_view>

#include "forms/base/DataSetReportSource.h"
#include "platform/ui/db_grid.h"
#include "shipping/U_Relatorio_Default.h"

class TF_Listagem : public TF_Relatorio_Default {
 public:
  explicit TF_Listagem(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Listagem"; }

  report::Band* ColumnHeaderBand1;
  report::Band* DetailBand1;

  void CriaRelatorio(ui::DBGrid& Grid);

 private:
  DataSetReportSource fonte_;
};

// The global the older list window creates its listing into.
extern TF_Listagem* F_Listagem;
