/*
 * Turns a report into a document of pages and keeps what is needed to view it: current page, zoom
 * and scroll position. page_ counts from 1 and is 0 while no page is shown, so indexing the
 * document takes 1 off. PrintToScreen() fills the document and goes to its first page. Changes of
 * page, zoom or size end in SetScroll(), which holds the position within the scaled page, and
 * Print() sends the same prepared document to a spooler.
 */
#include "forms/base/ReportViewer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/rtl/exceptions.h"

ReportViewer::ReportViewer(ui::Component* owner) : ui::WinControl(owner) {
  Width = 1024;
  Height = 640;
  TabStop = false;
  print_dialog_ = new ui::PrintDialog(this);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::SetReport(report::Report* report) {
  report_ = report;
  document_ = {};
  ++document_number_;
  prepared_ = false;
  page_ = 0;
  SetScroll(0, 0);
  SetStatus("");
}

void ReportViewer::PrintToScreen() {
  if (!report_) return;
  // The old pages go before Prepare() runs, so a run that throws leaves an empty viewer with
  // prepared_ false, and a later Print() prepares again. The document number rises here and again
  // after success, so the empty stage has a number of its own.
  document_ = {};
  ++document_number_;
  prepared_ = false;
  page_ = 0;
  SetStatus("Gerando o relatório...");
  try {
    document_ = report_->Prepare();
    ++document_number_;
  } catch (...) {
    document_ = {};
    SetStatus("");
    throw;
  }
  prepared_ = true;
  if (PageCount() == 0) {
    SetStatus("O relatório não tem páginas");
    // GotoPage() returns at once without pages, so the event is raised here.
    if (OnPageChange) OnPageChange(this);
    return;
  }
  GotoPage(1);
}

void ReportViewer::GotoPage(int page) {
  if (PageCount() == 0) return;
  page = std::clamp(page, 1, PageCount());
  // Compared before page_ is overwritten. Going to the page already shown scrolls back to its top
  // but raises no event.
  const bool changed = page != page_;
  page_ = page;
  SetScroll(0, 0);
  SetStatus(fmt::format("Página {} de {}", page_, PageCount()));
  if (changed && OnPageChange) OnPageChange(this);
}

void ReportViewer::SetZoomSetting(ZoomType zoom) {
  zoom_type_ = zoom;
  // The new zoom must be stored first: the scroll limits come from Scale(), and a smaller page may
  // leave less to scroll.
  SetScroll(horz_, vert_);
}

void ReportViewer::SetZoomPercentage(int percentage) {
  zoom_type_ = ZoomType::Percentage;
  zoom_percentage_ = std::max(1, percentage);
  SetScroll(horz_, vert_);
}

double ReportViewer::Scale() const {
  // Before the first page an A4 portrait page stands in for the fitting zooms.
  const report::Page a4;
  const report::Page& page = page_ > 0 ? document_.pages[static_cast<size_t>(page_ - 1)] : a4;
  int w = 0, h = 0;
  report::PagePixelSize(page, 1.0, w, h);
  // The floor of 1 keeps the scale above zero when the control is smaller than its margins. A page
  // 800 pixels wide in 400 of room gets scale 0.5.
  const double room_w = std::max(1, Width() - 2 * kMargin);
  const double room_h = std::max(1, Height() - 2 * kMargin);
  switch (zoom_type_) {
    case ZoomType::PageWidth: return room_w / w;
    case ZoomType::WholePage: return std::min(room_w / w, room_h / h);
    case ZoomType::Percentage: break;
  }
  return zoom_percentage_ / 100.0;
}

void ReportViewer::PageSize(int& width, int& height) const {
  width = height = 0;
  if (page_ == 0) return;
  report::PagePixelSize(document_.pages[static_cast<size_t>(page_ - 1)], Scale(), width, height);
}

int ReportViewer::MaxVertScroll() const {
  int w, h;
  PageSize(w, h);
  // A page that fits with both margins gives 0, which pins the scroll position at the top.
  return std::max(0, h + 2 * kMargin - Height());
}

int ReportViewer::MaxHorzScroll() const {
  int w, h;
  PageSize(w, h);
  return std::max(0, w + 2 * kMargin - Width());
}

void ReportViewer::ScrollVert(int steps) { SetScroll(horz_, vert_ + steps * kScrollStep); }

void ReportViewer::ScrollHorz(int steps) { SetScroll(horz_ + steps * kScrollStep, vert_); }

void ReportViewer::SetScroll(int horz, int vert) {
  horz_ = std::clamp(horz, 0, MaxHorzScroll());
  vert_ = std::clamp(vert, 0, MaxVertScroll());
}

report::PageImage ReportViewer::CurrentPageImage() const {
  if (page_ == 0) throw rtl::Exception("The report has no page to show");
  return report::RenderPage(document_, page_ - 1, Scale());
}

void ReportViewer::WriteCurrentPagePng(const std::string& path) const {
  if (page_ == 0) throw rtl::Exception("The report has no page to show");
  report::WritePagePng(document_, page_ - 1, path, Scale());
}

void ReportViewer::Print() {
  if (!report_) return;
  if (!prepared_) PrintToScreen();
  // The dialog object is reused, so the range of an earlier print is cleared first.
  print_dialog_->FromPage = 0;
  print_dialog_->ToPage = 0;
  // The dialog offers the report's own printer first.
  if (!report_->printer.empty()) print_dialog_->PrinterName = report_->printer;
  if (!print_dialog_->Execute()) return;
  report::PrintJob job;
  job.printer = print_dialog_->PrinterName();
  job.title = document_.title;
  job.copies = std::max(1, print_dialog_->Copies());
  // Pages from the dialog count from 1; 0 leaves that end open.
  if (print_dialog_->FromPage() > 0) job.first_page = print_dialog_->FromPage() - 1;
  // Pages 2 to 5 in the dialog become first_page 1 and last_page 4.
  if (print_dialog_->ToPage() > 0) job.last_page = print_dialog_->ToPage() - 1;
  // A spooler already set is used as it is; otherwise a CUPS one is made on the first confirmed
  // print, owned by cups_ and kept for later ones.
  if (!spooler_) {
    if (!cups_) cups_ = std::make_unique<report::CupsSpooler>();
    spooler_ = cups_.get();
  }
  report::PrintDocument(document_, job, *spooler_);
}

void ReportViewer::SetStatus(std::string status) {
  if (status == status_) return;
  status_ = std::move(status);
  if (OnStatusChange) OnStatusChange(this);
}

void ReportViewer::PropertyChanged(std::string_view name) {
  ui::WinControl::PropertyChanged(name);
  // The size feeds both the fitting zooms and the scroll limits, so the position is clamped again.
  if (name == "Width" || name == "Height") SetScroll(horz_, vert_);
}
