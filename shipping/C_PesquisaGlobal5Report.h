// TF_PesquisaGlobal5Report: the second library's shared lookup window, in
// single or multiple selection, with an active / inactive filter when the
// rows carry an active flag.
//
// Made at load into `F_PesquisaGlobal5Report`, owned by the library's
// application object, and freed by LibExit. The caller fills
// parametrosPesquisa and calls Open; the parameters go back to their reset
// values after every confirmed lookup, when it is closed without OK and
// after a failure. No shipping window opens it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/variant.h"
#include "shipping/C_PesquisaMultipla.h"

struct TParametrosPesquisa {
  std::string Sql;                       // the caller's query
  rtl::Variant ResultField;              // the column handed back, from 1
  rtl::Variant DefaultField;             // the column searched first, from 1
  rtl::Variant DefaultOperator;          // the operator chosen first, from 1
  std::string nomeCampoAtivo;            // a 0/1 column telling whether a row is active
  pgStyle Style = pgWordSearch;          // not read by the window
  bool utilizaMultiplasSelecao = false;  // the caller's query then has SEL first
};

class TF_PesquisaGlobal5Report : public TPesquisaMultipla {
 public:
  explicit TF_PesquisaGlobal5Report(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_PesquisaGlobal5Report"; }

  data::Query& Query;
  ui::SpeedButton* B_Tabela;      // hidden
  ui::TableViewColumn* grdAtivo;  // hidden, the active flag
  ui::Panel* pnlAtivo;
  ui::CheckBox* chkAtivos;
  ui::CheckBox* chkInativos;

  TParametrosPesquisa parametrosPesquisa;

  // With OK: in multiple selection column ResultField (SEL counted as 0) of
  // the only row, else of every ticked row in the query's order; in single
  // selection column ResultField of the current row. Otherwise nothing. An
  // error goes on to the caller.
  std::unique_ptr<data::StringList> Open();

  // The reset values: ResultField 1, DefaultField 2, DefaultOperator 3,
  // word search, no SQL, no active column, single selection.
  void RedefineParametros();

  virtual void FormCreate(ui::Component* sender);
  virtual void FormCloseQuery(ui::Component* sender, bool& can_close);
  // Ativos ticked, Inativos not, and the search once.
  void FormShow(ui::Component* sender) override;
  virtual void chkAtivosClick(ui::Component* sender);
  virtual void chkInativosClick(ui::Component* sender);
  virtual void cxGrid1DBTableView1DblClick(ui::Component* sender);
  virtual void cxGrid1DBTableView1CustomDrawCell(ui::TableView* view, int record, ui::TableViewColumn* column,
                                                 ui::CellStyle& style);

 protected:
  // Neither situation ticked: the information and no search; else the
  // query built again.
  bool AntesDaBusca() override;
  std::string LinhaFinal() const override;

 private:
  void Monta();
  bool mostrando_ = false;
};

extern ui::Ref<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
