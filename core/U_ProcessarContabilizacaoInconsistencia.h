// The accounting-inconsistency window: the rows the accounting run left in
// MORVO_FIS.INCONSISTENCIA_CONTABILIZACAO, listed with a count under the
// first column, and their A4 report sent straight to the printer.
//
// Made by TF_Erro for one "CTB_ONLINE" exception and freed right after; its
// query runs on "Data_Base" of the current library, which must outlive it.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "forms/base/DataSetReportSource.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/report/row_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/table_view.h"

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(ui::Component* owner);
  ~TF_ProcessarContabilizacaoInconsistencia() override;
  std::string_view ClassName() const override { return "TF_ProcessarContabilizacaoInconsistencia"; }

  ui::SpeedButton* B_Imprime;
  data::Query Q_Inconsistencia;
  data::DataSource DS_Inconsistencia;
  ui::GridControl* cxGrid1;
  ui::DBTableView* cxGrid1DBTableView1;
  ui::TableViewColumn* cxGrid1DBTableView1CODIGO_EMPRESA;  // carries the count
  ui::TableViewColumn* cxGrid1DBTableView1DATA;
  ui::TableViewColumn* cxGrid1DBTableView1CHAVE;
  ui::TableViewColumn* cxGrid1DBTableView1ESPECIE;
  ui::TableViewColumn* cxGrid1DBTableView1DOCUMENTO;
  ui::TableViewColumn* cxGrid1DBTableView1DESCRICAO;
  report::Report Relatorio;

  // Where B_Imprime sends the report ("Printer": the default destination).
  // Null uses the CUPS client's configuration; a caller's spooler must
  // outlive the window.
  report::PrintSpooler* Impressora = nullptr;

  // The base's step, then the company's name and the period (today, by the
  // server's clock).
  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void B_ImprimeClick(ui::Component* sender);
  void RelatorioBeforePrint(report::Report& sender);

  const std::string& EmpresaContabil() const { return sEmpresaContabil; }
  const std::string& PeriodoContabil() const { return sPeriodoContabil; }

 private:
  void MontaRelatorio();

  DataSetReportSource linhas_{&Q_Inconsistencia};  // the query's rows as the report reads them
  report::Label* lbEmpresa_ = nullptr;
  report::Label* lbPeriodo_ = nullptr;
  std::string sEmpresaContabil;
  std::string sPeriodoContabil;
};

// The window of the "CTB_ONLINE" exception being handled; null otherwise.
extern ui::Ref<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
