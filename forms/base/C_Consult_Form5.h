// TF_Consult_Form5: the query window, a TF_Single_Form5 with a find button
// and buttons for details, printing and a chart that descendants bind.
//
// B_LocalizaClick takes the focus away from the active control so that an
// entry in progress is finished (its exit handler runs; a refusal there
// keeps the focus and stops the click); descendants call it first and then
// run their query. CliqueTitulo orders the grid's query by the clicked
// column (SqlTexto, kOrdemConsulta): descendants bind their grids'
// title-click event to it.
#pragma once

#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
 public:
  explicit TF_Consult_Form5(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Consult_Form5"; }

  ui::ToolButton* ToolButton1;  // divider
  ui::SpeedButton* B_Localiza;
  ui::SpeedButton* b_detalhe;
  ui::SpeedButton* b_imprime;
  ui::SpeedButton* b_grafico;
  ui::PrintDialog* PrintDialog1;

  virtual void B_LocalizaClick(ui::Component* sender);
  // Orders the query behind the column's grid by the column's field; a grid
  // without a query behind it is left alone. An error while reopening goes
  // on to the caller with the query closed and its text changed.
  virtual void CliqueTitulo(ui::GridColumn& column);
};
