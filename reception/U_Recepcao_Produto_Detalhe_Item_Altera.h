// TF_Recepcao_Produto_Detalhe_Item_Altera ("Detalhe Produtos Recepcionados"):
// the record editor that changes the destination of one received box, over
// the products dialog's item query (which writes only that column). Made per
// use by the products dialog and released by it; the query must outlive it.
#pragma once

#include <string_view>

#include "forms/base/C_DetailGrid5.h"
#include "platform/data/data_source.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/std_controls.h"

class TF_Recepcao_Produto_Detalhe_Item_Altera : public TF_DetailGrid5 {
 public:
  TF_Recepcao_Produto_Detalhe_Item_Altera(ui::Component* owner, data::Query* itens);
  ~TF_Recepcao_Produto_Detalhe_Item_Altera() override;
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Detalhe_Item_Altera"; }

  data::DataSource DS_Item;
  ui::DBText* DBText1;  // product
  ui::DBText* DBText2;  // box number
  ui::DBText* DBText3;  // weight
  ui::DBText* DBText4;  // pieces
  ui::DBText* DBText5;  // production date
  ui::DBEdit* DBEdit5;  // destination code
  ui::SpeedButton* b_Destino;
  ui::DBText* DBText6;  // destination description

  void FormShow(ui::Component* sender) override;
  void b_DestinoClick(ui::Component* sender);
  void DBEdit5Exit(ui::Component* sender);
  void DBEdit5KeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);

 private:
  data::Query* itens_;
};

extern ui::Ref<TF_Recepcao_Produto_Detalhe_Item_Altera> F_Recepcao_Produto_Detalhe_Item_Altera;
