// ReportViewer: the preview control over a report's pages. It runs the
// report once into a prepared document (PrintToScreen), shows one page at a
// time at a zoom, scrolls within the page, and prints the document through
// the print dialog and a print spooler.
//
// The view is a question it answers: the current page, the zoom in use, the
// scroll offsets and the page image as it would be drawn (CurrentPageImage,
// rendered on demand). Sizes are pixels of the control (Width, Height); the
// page sits `kMargin` pixels from the control's edges.
//
// The report is not owned and must outlive the viewer or be unset. The
// spooler, when set, is not owned either; without one the viewer prints
// through CUPS. One thread.
#pragma once

#include <memory>
#include <string>

#include "platform/report/document.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/ui/control.h"
#include "platform/ui/dialogs.h"

enum class ZoomType { PageWidth, WholePage, Percentage };

class ReportViewer : public ui::WinControl {
 public:
  static constexpr int kMargin = 10;      // pixels around the page
  static constexpr int kScrollStep = 20;  // pixels of one scroll step

  explicit ReportViewer(ui::Component* owner);
  ~ReportViewer() override;
  std::string_view ClassName() const override { return "ReportViewer"; }

  report::Report* Report() const { return report_; }
  // Drops the pages of the report shown before.
  void SetReport(report::Report* report);

  // Runs the report into pages and shows the first; an error of the run
  // leaves no pages and goes on to the caller.
  void PrintToScreen();
  bool Prepared() const { return prepared_; }
  const report::Document& Document() const { return document_; }
  // Changes whenever the pages are dropped or made anew, so a painter can
  // tell a new run from the one it drew.
  unsigned DocumentNumber() const { return document_number_; }
  int PageCount() const { return static_cast<int>(document_.pages.size()); }
  int AbsolutePageNo() const { return page_; }  // from 1; 0 while there is no page

  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }
  // Numbers outside the pages go to the first or the last; the new page
  // shows its top.
  void GotoPage(int page);

  ZoomType ZoomSetting() const { return zoom_type_; }
  int ZoomPercentage() const { return zoom_percentage_; }
  void SetZoomSetting(ZoomType zoom);
  // Sets a percentage zoom (ZoomSetting becomes Percentage); at least 1.
  void SetZoomPercentage(int percentage);
  // The scale the page is drawn at (1 = 96 pixels per inch).
  double Scale() const;

  int VertScroll() const { return vert_; }
  int HorzScroll() const { return horz_; }
  int MaxVertScroll() const;
  int MaxHorzScroll() const;
  bool AtTop() const { return vert_ <= 0; }
  bool AtBottom() const { return vert_ >= MaxVertScroll(); }
  void ScrollVert(int steps);
  void ScrollHorz(int steps);
  void ScrollToTop() { SetScroll(horz_, 0); }
  void ScrollToBottom() { SetScroll(horz_, MaxVertScroll()); }

  // The current page at the current scale; throws rtl::Exception when
  // there is no page.
  report::PageImage CurrentPageImage() const;
  void WriteCurrentPagePng(const std::string& path) const;

  const std::string& Status() const { return status_; }

  // Asks the print dialog (pages, copies, printer) and sends the chosen
  // pages to the spooler; runs the report first when it has not run.
  // Cancelling the dialog prints nothing.
  void Print();
  void SetSpooler(report::PrintSpooler* spooler) { spooler_ = spooler; }

  ui::NotifyEvent OnPageChange;
  ui::NotifyEvent OnStatusChange;

  bool TakesFocusOnClick() const override { return false; }

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  void SetStatus(std::string status);
  void SetScroll(int horz, int vert);
  void PageSize(int& width, int& height) const;  // of the current page at Scale()

  report::Report* report_ = nullptr;
  report::Document document_;
  unsigned document_number_ = 0;
  bool prepared_ = false;
  int page_ = 0;
  ZoomType zoom_type_ = ZoomType::PageWidth;
  int zoom_percentage_ = 100;
  int vert_ = 0;
  int horz_ = 0;
  std::string status_;
  ui::PrintDialog* print_dialog_;
  report::PrintSpooler* spooler_ = nullptr;
  std::unique_ptr<report::CupsSpooler> cups_;
};
