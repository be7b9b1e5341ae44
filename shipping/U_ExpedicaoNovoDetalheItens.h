// TF_ExpedicaoNovoDetalheItens ("Detalhes Itens Expedidos"): the bookings of
// the station's current order item, newest first, with their totals and what
// remains of the item in quantity and weight. Rows booked from a product
// reception are written in blue. The station's "&Detalhes" opens it on the
// current item. User-interface thread only.
#pragma once

#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_Form.h"

class TF_ExpedicaoNovoDetalheItens : public TF_Single_Form {
 public:
  explicit TF_ExpedicaoNovoDetalheItens(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoDetalheItens"; }

  ui::Label* Label1;
  ui::Label* lblProduto;  // the station item's code and description
  ui::DBGrid* DBGrid1;
  ui::Label* Label2;
  ui::DBText* DBText_Quantidade;  // QUANTIDADE_UNIDADE
  ui::Label* Label3;
  ui::DBText* DBText_Peso;  // PESO_TOTAL
  ui::Label* Label4;
  ui::DBText* DBText_Media;  // MEDIA_PESO_UNIDADE
  ui::Label* Label5;
  ui::Label* L_Quantidade_Restante;
  ui::Label* Label6;
  ui::Label* L_Peso_Restante;

  // Parameter SEQUENCIAL_ITEM_PEDIDO: the order item.
  data::Query Q_Item_Pedido_Lote;
  data::DataSource DS_Item_Pedido_Lote;

  void Q_Item_Pedido_LoteAfterOpen(data::DataSet& dataset);
  void DBGrid1DrawColumnCell(ui::Component* sender, const ui::Rect& rect, int data_col, ui::GridColumn& column,
                             ui::GridDrawState state);
};

// What remains of an order item: in units ("U") the remaining count and its
// weight at the average box; by weight the remaining weight and the boxes it
// makes at the average (the weight itself when there is no average).
struct RestanteItem {
  double quantidade = 0;
  double peso = 0;
};
RestanteItem CalculaRestanteItem(double restante, std::string_view tipo_unidade, double media_peso_unidade);
