// TF_Relatorio_Default5: the page report with the company logo, base of the
// library's listings. A window that is never shown: it holds the report
// QuickRep1 (A4 portrait, 10 mm margins, title "Visualização", printed even
// without rows) with its page header QRBand2 (the title QRLabel1 on the
// right, the logo QRImage1 and the line QRShape2) and its page footer
// QRBand1 (the line QRShape1, the issue date and time, the page number).
//
// The logo is loaded once per report object: before the report prints and
// before each page header, when QRImage1 prints and its tag is still 0, the
// tag becomes 1 and the current company's logo goes in (LogotipoEmpresa);
// whatever goes wrong there only leaves the logo out. The logo comes from
// the source the library sets when it loads (DefineFonteLogotipo with the
// current company's logo); without a source the reports have none.
//
// Preview shows the report in the preview window, maximised, on the whole
// page, with a button that saves it as a PDF file. Handlers are virtual; a
// descendant's override calls the base's first.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/report/picture.h"
#include "forms/base/U_Preview.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

// The logo of the current company; null when there is none.
using FonteLogotipo = std::function<std::shared_ptr<const report::Picture>()>;
// Set by the library at load (null clears it); read when a report prints.
void DefineFonteLogotipo(FonteLogotipo fonte);

// The logo rule of the page reports: when `imagem` prints and its tag is
// still 0, the tag becomes 1 and the current company's logo goes in; any
// failure only leaves the picture it had. So a report object reads the logo
// once, however often it runs.
void CarregaLogotipo(report::Image& imagem);

// The preview of the page reports: TF_Preview with "Sal&var", which writes
// the pages shown to the PDF file chosen in SaveDialog1.
class TF_VisualizaRelatorio : public TF_Preview {
 public:
  explicit TF_VisualizaRelatorio(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_VisualizaRelatorio"; }

  ui::SpeedButton* B_Salvar;
  ui::SaveDialog* SaveDialog1;

  virtual void B_SalvarClick(ui::Component* sender);
};

class TF_Relatorio_Default5 : public ui::Form {
 public:
  explicit TF_Relatorio_Default5(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Relatorio_Default5"; }

  report::Report QuickRep1;
  report::Band* QRBand2;  // page header
  report::Label* QRLabel1;
  report::Image* QRImage1;
  report::Shape* QRShape2;
  report::Band* QRBand1;  // page footer
  report::Shape* QRShape1;
  report::Label* QRLabel5;
  report::SystemData* QRSysData1;
  report::Label* QRLabel6;
  report::SystemData* QRSysData2;

  virtual void QuickRep1BeforePrint(report::Report& sender);
  virtual void QRBand2BeforePrint(report::Band& sender, bool& print);

  // Runs the report into the preview window, modally.
  void Preview();

 private:
  void CarregaLogotipo();
};
