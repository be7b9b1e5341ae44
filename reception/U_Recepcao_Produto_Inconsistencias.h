// The inconsistencies of the list's current reception: the history rows
// the package wrote, grouped by product, with the received box beside the
// announced (or, for a stock return, the shipped) one. The operator ticks
// rows and justifies them with one text, undoes every justification of the
// reception, or searches the list by a column.
//
// Made by the close, owned by the list window, shown modally and released.
// The ticks live only in this window's cached query: nothing typed here
// reaches the database but through the package's blocks.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

class TF_Recepcao_Produto;
class TF_Recepcao_Produto_Justificar;

class TF_Recepcao_Produto_Inconsistencias : public TF_Single_Form5 {
 public:
  TF_Recepcao_Produto_Inconsistencias(ui::Component* owner, TF_Recepcao_Produto* lista);
  ~TF_Recepcao_Produto_Inconsistencias() override;
  std::string_view ClassName() const override { return "TF_Recepcao_Produto_Inconsistencias"; }

  data::Query Q_HistoricoRecepcaoProduto;
  data::UpdateSql UPD_HistoricoRecepcaoProduto;  // no statements: ticks stay in the cache
  data::DataSource DS_HistoricoRecepcaoProduto;

  ui::SpeedButton* SpeedButton4;  // "&Justificar"
  ui::SpeedButton* B_Desfazer;
  ui::GridControl* cxGrid1;
  ui::DBBandedTableView* cxGrid1DBBandedTableView1;
  ui::TableViewColumn* cxGrid1DBBandedTableView1SELECIONADO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1CODIGO_PRODUTO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1PRODUTO_DESC;
  ui::TableViewColumn* cxGrid1DBBandedTableView1DATA_PRODUCAO_TRANSFERIDO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1NUMERO_CAIXA_TRANSFERIDO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1PESO_TRANSFERIDO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1DATA_PRODUCAO_LIDO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1NUMERO_CAIXA_LIDO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1PESO_LIDO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1SITUACAO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1JUSTIFICATIVA;
  ui::TableViewColumn* cxGrid1DBBandedTableView1JUSTIFICADO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1ID_HISTORICO_RECEPCAO_PRODUTO;
  ui::TableViewColumn* cxGrid1DBBandedTableView1DATA_JUSTIFICATIVA;
  ui::Panel* Panel2;
  ui::SpeedButton* b_SelecionarTodos;
  ui::SpeedButton* b_DesmarcarTodos;
  ui::SpeedButton* b_InverterSelecao;
  ui::Panel* pnlPesquisa;
  ui::ComboBox* cmbCampo;
  ui::ComboBox* cmbOperador;
  ui::Edit* edtPesquisa;
  ui::SpeedButton* B_Pesquisa;

  // The list query's text as designed, restored before every search.
  std::string sqlInconsistencias;

  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void FormDestroy(ui::Component* sender) override;
  void SpeedButton4Click(ui::Component* sender);
  void B_DesfazerClick(ui::Component* sender);
  void b_SelecionarTodosClick(ui::Component* sender);
  void b_DesmarcarTodosClick(ui::Component* sender);
  void b_InverterSelecaoClick(ui::Component* sender);
  void B_PesquisaClick(ui::Component* sender);
  void edtPesquisaExit(ui::Component* sender);
  void cxGrid1DBBandedTableView1CustomDrawCell(ui::TableView* view, int record, ui::TableViewColumn* column,
                                               ui::CellStyle& style);

  // The predicate of a text search on the parameter's bind name.
  static std::string MontaCondicao(const std::string& operador, const std::string& parametro);

 private:
  // Sets SELECIONADO on every row by the rule given (old value -> new).
  void Marca(int (*regra)(const rtl::Variant& atual));
  void ReabreContagemDaLista();
  void HabilitaDesfazer();

  TF_Recepcao_Produto* lista_;
};

extern ui::Ref<TF_Recepcao_Produto_Inconsistencias> F_Recepcao_Produto_Inconsistencias;
