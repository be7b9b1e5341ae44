// TF_EntryGrid2: the shipping library's older list window, base of the
// stoppage-reason list. It shows the rows of the query a descendant assigns
// to MainTable before showing it, reads the user's rights, filters through
// the expression filter (TF_FiltroGlobal), sorts by a click on a column
// title, prints the listing of the grid the descendant set (Grid, cxGridTV
// or cxGridBandTV, the first one set) and refreshes one row from the
// database.
//
// Filtering and sorting rewrite MainTableFiltro (MainTable unless the
// descendant sets another); the filter's state (the first SQL, the last
// criterion, sort list and extra condition) lives as long as the window,
// the dialog only for one filtering. Reopening the list always restores the
// normal cursor; an error then goes on to the caller.
//
// Key preview is on: Enter always moves the focus to the next control.
// Handlers are virtual; a descendant's override calls the base's first.
// User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"

class TF_EntryGrid2 : public ui::Form {
 public:
  explicit TF_EntryGrid2(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_EntryGrid2"; }

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::SpeedButton* B_Novo;
  ui::SpeedButton* B_Altera;
  ui::SpeedButton* B_Exclui;
  ui::ToolButton* ToolButton5;  // divider
  ui::SpeedButton* B_Filtro;
  ui::SpeedButton* B_Print;
  ui::ToolButton* ToolButton6;  // divider
  ui::SpeedButton* B_Sair;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Novo1;
  ui::MenuItem* Altera1;
  ui::MenuItem* Exclui1;
  ui::MenuItem* N1;
  ui::MenuItem* Filtro1;
  ui::MenuItem* Imprime1;
  ui::MenuItem* N2;
  ui::MenuItem* Sair1;
  ui::MenuItem* N3;
  ui::MenuItem* Permisses1;

  std::string SQL_INICIAL_Filtro;
  std::string ULTIMO_CRITERIO_Filtro;
  std::string ULTIMO_ORDER_BY_Filtro;  // comma text
  std::string ULTIMA_CONDICAO_EXTRA;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  data::Query* MainTableFiltro = nullptr;
  ui::Component* Report = nullptr;  // not used by the base
  ui::DBGrid* Grid = nullptr;
  ui::DBTableView* cxGridTV = nullptr;
  ui::DBBandedTableView* cxGridBandTV = nullptr;
  data::Query* MainTable = nullptr;       // the descendant's; not owned
  ui::Component* ReportFields = nullptr;  // not used by the base
  std::string Log_Morvo;                  // not used by the base

  void SetMaintableFiltro(data::Query* Query) { MainTableFiltro = Query; }
  std::string GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
  std::string GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

  // No behaviour of its own.
  virtual void FormCreate(ui::Component* sender);
  virtual void FormShow(ui::Component* sender);
  virtual void FormDestroy(ui::Component* sender);
  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  virtual void B_AlteraClick(ui::Component* sender);  // empty
  virtual void B_ExcluiClick(ui::Component* sender);  // empty
  virtual void B_FiltroClick(ui::Component* sender);
  // The filter without its dialog: the remembered criterion with `Condicao`
  // as the extra condition, applied at once.
  virtual void AplicaFiltro(const std::string& Condicao);
  virtual void B_PrintClick(ui::Component* sender);
  virtual void B_SairClick(ui::Component* sender);
  // A title click that sorts ascending, and descending when the list is
  // already sorted ascending by that column.
  virtual void OnCliqueTitulo(ui::GridColumn& Column);
  // Reads the current row of MainTable again by its key column
  // `pChaveUnica` and shows it, writing nothing to the database.
  virtual void AtualizaValueFields(const std::string& pChaveUnica);

 private:
  // One filtering; `condicao` null for the dialog's own run.
  void Filtra(const std::string* condicao);
};

// The load-list window's title click: sorts the column's query ascending,
// with no direction text (`Grid` is not used).
void OrdenaGridPeloTitulo(ui::DBGrid* Grid, ui::GridColumn& Column);
