// TF_Relatorio_Default: the shipping library's older page report with the
// company logo. A window that is never shown: it holds the report QuickRep1
// (A4 portrait, 10 mm margins, the first page's header and the last page's
// footer printed, nothing at all for an empty dataset) with its page header
// QRBand2 (the logo QRImage1, the title QRLabel1 on the right, the line
// QRShape1) and its page footer QRBand4 (the line QRShape2, the firm's
// name, the issue date and time, the page number).
//
// Before the report prints, the logo goes in once per report object (the
// rule of the page reports, CarregaLogotipo). Preview shows the report in
// the page reports' preview window: maximised, on the whole page, saving as
// PDF. Handlers are virtual; a descendant's override calls the base's first.
#pragma once

#include <string_view>

#include "platform/report/report.h"
#include "platform/ui/form.h"

class TF_Relatorio_Default : public ui::Form {
 public:
  explicit TF_Relatorio_Default(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Relatorio_Default"; }

  report::Report QuickRep1;
  report::Band* QRBand2;  // page header
  report::Image* QRImage1;
  report::Label* QRLabel1;
  report::Shape* QRShape1;
  report::Band* QRBand4;  // page footer
  report::Shape* QRShape2;
  report::Label* QRLabel4;
  report::Label* QRLabel5;
  report::SystemData* QRSysData1;
  report::Label* QRLabel6;
  report::SystemData* QRSysData2;

  // Printing always goes on.
  virtual void F_Relatorio_DefaultBeforePrint(report::Report& sender);

  // Runs the report into the preview window, modally.
  void Preview();
};
