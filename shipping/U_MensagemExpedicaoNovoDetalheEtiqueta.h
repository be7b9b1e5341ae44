// TF_MensagemExpedicaoNovoDetalheEtiqueta: the boxes that the FIFO rule
// wants shipped before the one just read, opened from the "&Detalhes"
// button of an operator message. The left grid lists the candidate boxes'
// dates (production or validity by the product line's FIFO mode) with
// their count and weight, the right grid the boxes of the chosen date.
// It reads the station's product and date of the message
// (codigo_produto_msg, data_base_msg), its current order and line, and the
// load-list window's company and parameters. Made, shown modally and freed
// by the message window; user-interface thread only.
#pragma once

#include <string_view>

#include "forms/base/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"

class TF_MensagemExpedicaoNovoDetalheEtiqueta : public TF_DetailGrid5 {
 public:
  explicit TF_MensagemExpedicaoNovoDetalheEtiqueta(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_MensagemExpedicaoNovoDetalheEtiqueta"; }

  ui::DBGrid* grdData;  // "Data", "Qtde Etiqueta", "Peso Total"
  ui::Panel* Splitter1;
  ui::DBGrid* grdEtiqueta;  // "Etiqueta", "Peso"
  ui::Label* lblObservacao;

  data::Query qryEtiqueta;         // date groups
  data::Query qryEtiquetaDetalhe;  // the boxes of one date
  data::Query Q_ExisteCriterio;    // the order item's shipping criterion
  data::DataSource dsEtiqueta;
  data::DataSource dsEtiquetaDetalhe;

  void FormShow(ui::Component* sender) override;
  void qryEtiquetaAfterScroll(data::DataSet& dataset);
};
