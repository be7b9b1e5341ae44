// TF_ConsultaEstoqueFisico ("Consulta Estoque Físico"): the labels of one
// product in one warehouse that were in stock at a base date, neither
// cancelled nor shipped, by chamber, address, production date and SIF, with
// their boxes and weight. The station opens it on its product.
#pragma once

#include <string_view>

#include "forms/base/C_Consult_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

class TF_ConsultaEstoqueFisico : public TF_Consult_Form5 {
 public:
  explicit TF_ConsultaEstoqueFisico(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ConsultaEstoqueFisico"; }

  rtl::DateTime dData_Base{};
  double nAlmoxarifado = 0;  // warehouse code
  double nProduto = 0;       // product key (sequencial_produto)

  ui::Label* Label1;
  ui::Label* lblAlmoxarifado;  // code - name
  ui::Label* Label2;
  ui::Label* lblProduto;  // code - description
  ui::Label* Label3;
  ui::Label* lblDataBase;
  ui::GridControl* cxGrid1;
  ui::DBBandedTableView* cxGrid1DBBandedTableView1;

  data::Query Q_Estoque;
  data::DataSource DS_Estoque;

  void FormShow(ui::Component* sender) override;
};
