// TF_EntryGrid5: the list window, base of the maintenance lists. A tool
// bar (new, change, delete, find, filter, print, leave) and its pop-up menu
// over the main query MainTable, which a descendant fills with its SQL and
// edits through cached updates (UPD_MainTable). The buttons follow the
// user's rights (read when the window shows) and whether MainTable has a
// record; the change right is left to the record editor's read-only mode.
//
// The criteria of the filter (Q_Criterio_Filtro2, kept in its cache only)
// live from show to close and go in and out of the filter dialog, which is
// made for one use. B_Print lists the grid that the descendant set in Grid,
// cxGridTV or cxGridBandTV (the first one set), titled "Listagem " and the
// window's caption.
//
// Key preview is off. Handlers are virtual; a descendant's override calls
// the base's first. User-interface thread only.
#pragma once

#include <string_view>

#include "forms/base/C_Global_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/table_view.h"
#include "platform/ui/translation.h"

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public TF_Global_Form5 {
 public:
  explicit TF_EntryGrid5(ui::Component* owner);
  ~TF_EntryGrid5() override;
  std::string_view ClassName() const override { return "TF_EntryGrid5"; }

  // The grid whose listing B_Print prints; a descendant sets one.
  ui::DBGrid* Grid = nullptr;
  ui::DBTableView* cxGridTV = nullptr;
  ui::DBBandedTableView* cxGridBandTV = nullptr;
  // Not used by the base.
  ui::Component* Report = nullptr;
  ui::Component* ReportFields = nullptr;
  std::string Log_Morvo;

  data::Query MainTable;
  data::UpdateSql UPD_MainTable;
  data::DataSource DS_MainTable;
  data::Query Q_Criterio_Filtro2;
  data::UpdateSql Upd_Criterio;

  ui::SpeedButton* B_Novo;
  ui::SpeedButton* B_Altera;
  ui::SpeedButton* B_Exclui;
  ui::ToolButton* ToolButton1;  // divider
  ui::SpeedButton* B_Localiza;
  ui::SpeedButton* B_Pesquisa_Principal;
  ui::SpeedButton* B_Filtro;
  ui::SpeedButton* B_Print;
  ui::ToolButton* ToolButton2;  // divider
  ui::SpeedButton* B_Sair;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Novo1;
  ui::MenuItem* Altera1;
  ui::MenuItem* Exclui1;
  ui::MenuItem* Filtro1;
  ui::MenuItem* Imprime1;
  ui::MenuItem* Sair1;
  ui::TextTable* siLang_F_EntryGrid5;

  bool NO_Insert() const { return NO_Insert_; }
  bool NO_Update() const { return NO_Update_; }
  bool NO_Delete() const { return NO_Delete_; }

  void Ativa_Desativa_Botoes();
  // Orders the grid's query by the clicked column (the WHERE marker is added
  // when the text has none).
  virtual void CliqueTitulo(ui::GridColumn& column);
  // The same for a table view, alternating ascending and descending.
  virtual void CliqueTituloCxGrid(ui::TableView* view, ui::TableViewColumn* column);

  virtual void FormCreate(ui::Component* sender);
  virtual void FormShow(ui::Component* sender);
  virtual void FormClose(ui::Component* sender, ui::CloseAction& action);
  virtual void FormDestroy(ui::Component* sender);
  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  virtual void B_AlteraClick(ui::Component* sender);
  virtual void B_ExcluiClick(ui::Component* sender);
  virtual void B_LocalizaClick(ui::Component* sender);
  virtual void B_FiltroClick(ui::Component* sender);
  virtual void B_PrintClick(ui::Component* sender);
  virtual void B_SairClick(ui::Component* sender);
  virtual void MainTableAfterOpen(data::DataSet& dataset);
  virtual void MainTableAfterPost(data::DataSet& dataset);
  virtual void MainTableAfterDelete(data::DataSet& dataset);

  void AfterConstruction() override;

 private:
  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
  bool NO_Insert_ = false;
  bool NO_Update_ = false;
  bool NO_Delete_ = false;
  bool idioma_ligado_ = false;
};
