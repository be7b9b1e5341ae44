// Lookup window 1: the caller owns the SQL text, which filters with the
// parameter :WordSearch; the window only fills that parameter from the word
// field and hands back the chosen row.
//
// Made at load into `F_PesquisaGlobal`, owned by the library's application
// object, and freed by LibExit; reused by every caller. User-interface
// thread only, one use at a time (modal).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/base/U_PesquisaGlobalBase.h"

class TF_PesquisaGlobal : public ui::Form {
 public:
  explicit TF_PesquisaGlobal(ui::Component* owner);
  ~TF_PesquisaGlobal() override;
  std::string_view ClassName() const override { return "TF_PesquisaGlobal"; }

  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::SpeedButton* B_Pesquisa;
  ui::Panel* Panel1;
  ui::Edit* Word_Search;
  ui::Label* Label1;  // "Modo de Pesquisa:"
  ui::RadioButton* RadioButton1;  // content
  ui::RadioButton* RadioButton2;  // start
  ui::RadioButton* RadioButton3;  // end
  data::DataSource DataSource1;
  ui::DBGrid* DBGrid1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;
  data::Query Query;

  int ResultField = 1;     // counts from 1
  bool WordSearch = false;  // offer the word search

  // Runs the window over Query as the caller prepared it. Returns column
  // ResultField of the row chosen with OK (and keeps the row for
  // GetResults), or null on cancel (the row kept before stays).
  rtl::Variant Open();
  // Column `index` (from 1) of the last row chosen with OK; null when none.
  rtl::Variant GetResults(int index) const;

  virtual void FormShow(ui::Component* sender);
  virtual void B_PesquisaClick(ui::Component* sender);

 private:
  void Pesquisa();
  std::vector<rtl::Variant> resultados_;
};

extern ui::Ref<TF_PesquisaGlobal> F_PesquisaGlobal;

// The title-click sorter of lookup 1, for any grid over a query: rewrites
// the text's "where" and "order by" parts so that clicks on one title
// alternate between ascending and descending; the query's params keep their
// values. A column that is not a field of the query, or a grid over
// something else, is left alone. When the query does not reopen: "Erro no
// filtro!", the old text back and the query reopened with it.
void OrdenaGridPorColuna(ui::DBGrid& grid, ui::GridColumn& column);
