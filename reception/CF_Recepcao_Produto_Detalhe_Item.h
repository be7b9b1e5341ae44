// TCF_Recepcao_Produto_Detalhe_Item ("Produtos Recepcionados"): the plain
// window the item dialogs of a reception share: the "&Exclui" button, the
// header naming the product or material, a read-only grid and the totals
// panel. Descendants bring the query and the deletion.
#pragma once

#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"

class TCF_Recepcao_Produto_Detalhe_Item : public TF_Single_Form5 {
 public:
  explicit TCF_Recepcao_Produto_Detalhe_Item(ui::Component* owner);
  std::string_view ClassName() const override { return "TCF_Recepcao_Produto_Detalhe_Item"; }

  ui::SpeedButton* B_Exclui;  // "&Exclui"
  ui::Panel* Panel2;
  ui::Label* lblTitulo;  // "Produto :"
  ui::Label* lblProduto;
  ui::DBGrid* DBGrid1;
  ui::Panel* Panel3;

  virtual void B_ExcluiClick(ui::Component* sender) = 0;

 protected:
  // A total of the totals panel: its caption, then the field's text.
  ui::DBText* CriaTotal(std::string_view nome, std::string_view rotulo, data::DataSource* fonte,
                        std::string_view campo);
};
