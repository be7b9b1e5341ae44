// TF_RelatorioExportar: the small window that exports a query to a
// spreadsheet file or a report to a PDF file. Its opener sets Q_Registro,
// ppRelatorio and NumeroTotalColunas and shows it modally.
//
// "&Salvar" (the query window's find button) finishes the entry in
// progress, then, with a path, exports in the chosen format through the
// window's own F_Print_Form5: "Excel" writes the query to the path as
// typed, "PDF" the report to the path with ".pdf" added. Without a path it
// says so and puts the focus on the path.
#pragma once

#include <string_view>

#include "forms/base/C_Consult_Form5.h"
#include "forms/base/C_Print_Form5.h"
#include "platform/data/dataset.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"

class TF_RelatorioExportar : public TF_Consult_Form5 {
 public:
  explicit TF_RelatorioExportar(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_RelatorioExportar"; }

  ui::Label* Label1;
  ui::Edit* caminho;
  ui::SpeedButton* b_arquivo;
  ui::SaveDialog* SaveDialog1;
  ui::Label* Label2;
  ui::ComboBox* cxComboFormaExportar;

  // Set by the opener; not owned.
  data::DataSet* Q_Registro = nullptr;
  report::Report* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;

  // The window's exporter, made with it and freed with it.
  TF_Print_Form5* F_Print_Form5 = nullptr;

  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  virtual void b_arquivoClick(ui::Component* sender);
  void B_LocalizaClick(ui::Component* sender) override;
};
