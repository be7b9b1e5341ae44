// The query window of the query-window tests: a grid of boxes over the
// caller's query, its title clicks bound to the base's CliqueTitulo.
#pragma once

#include "forms/base/C_Consult_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_grid.h"

namespace consulta::testing {

class TF_ConsultaCaixas : public TF_Consult_Form5 {
 public:
  // `caixas` must outlive the window.
  TF_ConsultaCaixas(ui::Component* owner, data::Query& caixas) : TF_Consult_Form5(owner) {
    SetName("F_ConsultaCaixas");
    DS_Caixas.SetDataSet(&caixas);
    G_Caixas = ui::New<ui::DBGrid>(this, "G_Caixas", this);
    G_Caixas->SetDataSource(&DS_Caixas);
    G_Caixas->AddColumn("CODIGO", "Código");
    G_Caixas->AddColumn("NOME", "Nome");
    G_Caixas->OnTitleClick = [this](ui::GridColumn& c) { CliqueTitulo(c); };
  }
  data::DataSource DS_Caixas;
  ui::DBGrid* G_Caixas;
};

}  // namespace consulta::testing
