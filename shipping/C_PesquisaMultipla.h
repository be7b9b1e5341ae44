// What the shipping library's two multi-select lookups share
// (TF_PesquisaMultiplaSelecao, TF_PesquisaGlobal5Report): the search row of
// the lookups, the tool bar, the selection buttons, the grid-pack view of
// ten columns whose first ticks the column SEL, the pop-up menu, and the
// search over a query with cached updates whose update object has no
// statements, so the SEL marks stay in the cached rows and are never
// written.
//
// The search word reaches the database only as a bound parameter; the
// column is one of the query's own names, written quoted.
//
// Made per use or once at load; one use at a time (modal). User-interface
// thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/base/U_PesquisaGlobalBase.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/string_list.h"
#include "platform/data/update_sql.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/table_view.h"

class TPesquisaMultipla : public ui::Form {
 public:
  std::string_view ClassName() const override { return "TPesquisaMultipla"; }

  static constexpr int kColunas = 10;

  ui::Panel* Panel1;
  ui::Edit* Word_Search;
  ui::PopupMenu* PopupMenu2;
  ui::MenuItem* Localizar1;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::SpeedButton* B_Localiza;
  ui::Panel* pnlSelecao;
  ui::SpeedButton* b_SelecionarTodos;
  ui::SpeedButton* b_DesmarcarTodos;
  ui::SpeedButton* b_InverterSelecao;
  data::UpdateSql UpdateSQL1;  // no statements: the marks are never written
  data::DataSource DataSource1;
  ui::GridControl* cxGrid1;
  ui::DBTableView* cxGrid1DBTableView1;
  std::vector<ui::TableViewColumn*> Colunas;  // the ten columns, the first ticks SEL
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* N1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;

  virtual void B_OKClick(ui::Component* sender);       // ends with OK
  virtual void B_CancelaClick(ui::Component* sender);  // ends with Cancel
  // The search: the condition of the search row replaces the one before;
  // one row found ends the lookup with it, more stand on the first.
  virtual void B_LocalizaClick(ui::Component* sender);
  virtual void Localizar1Click(ui::Component* sender);    // the search, then the grid focused
  virtual void Pesquisar1Click(ui::Component* sender);    // the search
  virtual void OK1Click(ui::Component* sender);           // clicks B_OK
  virtual void Cancela1Click(ui::Component* sender);      // clicks B_Cancela
  virtual void Word_SearchChange(ui::Component* sender);  // B_Localiza only with a word
  virtual void Word_SearchKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);  // Enter searches
  virtual void FormShow(ui::Component* sender);
  // Every row's SEL set to 1, to 0, or turned over; the current row kept.
  virtual void b_SelecionarTodosClick(ui::Component* sender);
  virtual void b_DesmarcarTodosClick(ui::Component* sender);
  virtual void b_InverterSelecaoClick(ui::Component* sender);

  // Bound to no control: close, close, click OK, click OK.
  void B_SairClick(ui::Component* sender);
  void B_SairClick2(ui::Component* sender);
  void DBGrid3D1DblClick(ui::Component* sender);
  void DBGrid1DblClick(ui::Component* sender);

 protected:
  // `consulta`: the query's name.
  TPesquisaMultipla(ui::Component* owner, std::string_view consulta);
  ~TPesquisaMultipla() override;

  data::Query& Consulta() { return consulta_; }

  // Before a search; false stops it.
  virtual bool AntesDaBusca() { return true; }
  // A last line for the search's text; "" for none.
  virtual std::string LinhaFinal() const { return ""; }

  // The query closed, its text `linhas`, opened.
  void Monta(const std::vector<std::string>& linhas);
  // Grid column `primeira` onward bound, in order, to the query's columns;
  // column 0 has no caption.
  void LigaColunas(int primeira);
  // The shown columns each as wide as their contents, or sharing the
  // grid's width.
  void AjustaAoConteudo();
  void DivideLargura();
  // Column `indice` of every row whose SEL is 1, or of the only row when the
  // query has one; in the view's row order or in the query's.
  std::unique_ptr<data::StringList> Marcados(int indice, bool ordem_da_grade);
  // SEL of the current row.
  void Marca(int sel);
  // The search row's item `campo` chosen, then `remove` taken out, keeping
  // the choice.
  void EscolheColuna(int campo, const std::vector<std::string>& remove);

  bool foca_palavra_ = false;  // showing puts the focus in the search word

 private:
  enum class Selecao { Todos, Nenhum, Inverte };
  void Seleciona(Selecao s);

  PainelPesquisa painel_;
  data::Query consulta_;
};
