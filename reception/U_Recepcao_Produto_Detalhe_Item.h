// TF_Recepcao_Produto_Detalhe_Item ("Produtos Recepcionados"): the boxes
// received for one product of a reception with their totals. "&Exclui"
// deletes the selected boxes (refusing export receptions, hook boxes and
// boxes whose pallet may not be reopened), each in a block that commits;
// "&Altera" changes one box's destination through
// TF_Recepcao_Produto_Detalhe_Item_Altera.
//
// Made per use by the detail window (or the stock-return window), opened
// with Abre, shown modally and released; `lista` must outlive it.
// User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/db_controls.h"
#include "reception/CF_Recepcao_Produto_Detalhe_Item.h"

class TF_Recepcao_Produto;

class TF_Recepcao_Produto_Detalhe_Item : public TCF_Recepcao_Produto_Detalhe_Item {
 public:
  TF_Recepcao_Produto_Detalhe_Item(ui::Component* owner, TF_Recepcao_Produto* lista);
  ~TF_Recepcao_Produto_Detalhe_Item() override;
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Detalhe_Item"; }

  ui::SpeedButton* B_Altera;     // "&Altera"
  ui::SpeedButton* b_seleciona;  // "Seleciona &Todos "
  ui::DBText* txtQuantidadePcTotal;
  ui::DBText* txtPesoTotal;
  ui::DBText* txtPesoMedioPc;
  ui::DBText* txtQuantidadeCaixaTotal;
  ui::DBText* txtPesoMedioCaixa;
  data::Query Q_Item_Recepcao;
  data::DataSource DS_Item_Recepcao;
  data::UpdateSql UpdateSQL1;
  data::Query Q_Exclui_Item;
  data::Query Q_Funcionario;

  // The boxes of that reception and product; `produto` is the header text
  // (code and description).
  void Abre(double id_recepcao_produto, double sequencial_produto, const std::string& produto);

  void FormShow(ui::Component* sender) override;
  void B_ExcluiClick(ui::Component* sender) override;
  void B_AlteraClick(ui::Component* sender);
  void b_selecionaClick(ui::Component* sender);
  void DBGrid1DblClick(ui::Component* sender);
  // Marks every row selected, the current row kept.
  void SelecionaTodosRegistros();

 private:
  // One box deleted after the hook and pallet checks; false when the pass
  // is to stop (the pallet's refusal or No). A hook's box aborts.
  bool ExcluiItem(double id_item, double id_gancheira);
  void Reabre();
  int Parametro(std::string_view coluna) const;

  TF_Recepcao_Produto* lista_;
};

extern ui::Ref<TF_Recepcao_Produto_Detalhe_Item> F_Recepcao_Produto_Detalhe_Item;
