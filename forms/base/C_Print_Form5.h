// TF_Print_Form5: the base of report-parameter windows: preview, print and
// export of a report or a query.
//
// "&Visualiza" and "&Imprime" run what the descendant bound to them (by
// overriding B_VisualizaClick / B_ImprimeClick or by binding OnClick in its
// constructor) behind a guard set up when the window is made: the click
// first takes the focus away from the active control (finishing an entry);
// while one of the two handlers runs, further clicks on either do nothing,
// so a report is never produced twice at once.
//
// The export routines write a query to a spreadsheet file (.xlsx) or a
// report to a PDF file and tell the operator through message boxes.
// Opening an exported spreadsheet goes to the desktop's default application
// through AbridorArquivos (xdg-open unless replaced; a replacement is not
// owned and must outlive the window).
//
// Key preview is on: Enter moves the focus on as in TF_Single_Form5.
// Handlers are virtual; a descendant's override calls the base's first.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "forms/base/C_Global_Form5.h"
#include "platform/data/dataset.h"
#include "platform/report/file_opener.h"
#include "platform/report/report.h"
#include "platform/report/spreadsheet.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/translation.h"

// The guard of a report window's two buttons. Instala keeps the handlers
// bound to them now (the descendant's) and binds the buttons to the guard:
// a click takes the focus away from the active control (finishing an
// entry), then runs the kept handler unless one of the two is running
// (BotaoClicado), which is cleared again however the handler ends.
struct GuardaBotoesRelatorio {
  bool BotaoClicado = false;
  ui::NotifyEvent EventoVisualizaFilho;
  ui::NotifyEvent EventoImprimeFilho;

  void Instala(ui::Form& janela, ui::SpeedButton& visualiza, ui::SpeedButton& imprime);
};

class TF_Print_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Print_Form5(ui::Component* owner);
  ~TF_Print_Form5() override;
  std::string_view ClassName() const override { return "TF_Print_Form5"; }

  ui::SpeedButton* B_Visualiza;
  ui::SpeedButton* B_Imprime;
  ui::SpeedButton* B_Exportar;
  ui::SpeedButton* B_Envia;
  ui::SpeedButton* B_Sair;
  ui::PrintDialog* PrintDialog1;
  std::unique_ptr<report::Workbook> XLS;  // the last spreadsheet written
  ui::TextTable* siLang_F_Print_Form5;

  // For descendants.
  data::DataSet* MainTable = nullptr;
  report::Report* ppRelatorio = nullptr;
  int QuantidadeColunas = 0;
  int forma_exportar = 0;
  std::string caminho;

  report::FileOpener* AbridorArquivos;

  virtual void FormCreate(ui::Component* sender);
  virtual void FormShow(ui::Component* sender);
  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  // Empty: the descendants' reports.
  virtual void B_VisualizaClick(ui::Component* sender);
  virtual void B_ImprimeClick(ui::Component* sender);
  virtual void B_SairClick(ui::Component* sender);
  virtual void B_ConfiguraClick(ui::Component* sender);

  // Previews the report in a new F_Preview, released afterwards, also
  // when previewing fails (the error then goes on).
  void Preview(ui::Component* Sender, report::Report* Report);
  // The export window for the query and the report, modally.
  void exportar_relatorio(data::DataSet* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);
  // Every field of every record into sheet "Relatório": the display names
  // in row 0, the records from row 1, numbers, integers and dates as typed
  // cells (null values leave their cell empty), the rest as display text.
  // Offers to open the file; any failure ends in one information message.
  void exportar_excel2(data::DataSet* Q_Registro, const std::string& caminho);
  // The report into a PDF file, asking first before overwriting one.
  // Errors of the report go on to the caller.
  void exportar_pdf(report::Report* ppRelatorio, const std::string& caminho);
  // The first NumeroTotalColunas fields (0: all) of every record, asking
  // first before overwriting a file: names in row 0, values from row 1
  // written as numbers or dates when their text reads as one, columns
  // widened to their texts. Errors go on to the caller.
  void exportar_excel(data::DataSet* Q_Registro, const std::string& caminho, int NumeroTotalColunas);

  void AfterConstruction() override;

 private:
  void AbreArquivoExportado(const std::string& caminho);
  // False when the file exists and the operator keeps it.
  bool PodeGravar(const std::string& caminho);

  GuardaBotoesRelatorio guarda_;
  std::unique_ptr<report::DesktopFileOpener> OpenDesktop;
  bool idioma_ligado_ = false;
};
