// TF_Recepcao_Produto_Detalhe_Material_Item ("Materiais Recepcionados"): the
// weighings received for one material of a reception, with their totals;
// "&Exclui" deletes the current one at once (applied and committed). Made per
// use by the detail window, opened with Abre, shown modally and released;
// `lista` must outlive it. User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/db_controls.h"
#include "reception/CF_Recepcao_Produto_Detalhe_Item.h"

class TF_Recepcao_Produto;

class TF_Recepcao_Produto_Detalhe_Material_Item : public TCF_Recepcao_Produto_Detalhe_Item {
 public:
  TF_Recepcao_Produto_Detalhe_Material_Item(ui::Component* owner, TF_Recepcao_Produto* lista);
  ~TF_Recepcao_Produto_Detalhe_Material_Item() override;
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Detalhe_Material_Item"; }

  ui::DBText* txtPesoTotal;
  ui::DBText* txtPesoMedio;
  data::Query Q_Item_Recepcao;
  data::DataSource DS_Item_Recepcao;
  data::UpdateSql UpdateSQL1;

  // The weighings of that reception and material; `nome` is the header.
  void Abre(double id_recepcao_produto, double codigo_material, const std::string& nome);

  void FormShow(ui::Component* sender) override;
  // The current row deleted and committed; any error drops the cached
  // change and goes on.
  void B_ExcluiClick(ui::Component* sender) override;

 private:
  TF_Recepcao_Produto* lista_;
};

extern ui::Ref<TF_Recepcao_Produto_Detalhe_Material_Item> F_Recepcao_Produto_Detalhe_Material_Item;
