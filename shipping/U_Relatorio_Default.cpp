/*
 * Builds a page report with a fixed header and footer inside a form, and runs it into a preview
 * window. The constructor creates the bands and their items and keeps pointers to them, while the
 * report itself holds the items. The logo is loaded only when printing starts, through a virtual
 * handler.
 */
#include "shipping/U_Relatorio_Default.h"

#include "forms/base/C_Relatorio_Default5.h"

namespace {

// In millimetres: the 210 of an A4 sheet less two margins of 10.
constexpr double kLarguraRetrato = 190;  // between the margins of an A4 portrait page

// Adds an item to the band and returns a reference to the band's own object, so callers can keep
// its address.
template <class T>
T& Coloca(report::Band& band, std::string_view nome, double left, double top, double width, double height) {
  T& p = band.Add<T>();
  p.name = std::string(nome);
  p.left = left, p.top = top, p.width = width, p.height = height;
  return p;
}

// Text starts at 2.5 and is 4.5 high, so it ends at 7, within the footer's height of 8 and below
// its line.
report::Label& TextoDaBanda(report::Band& band, std::string_view nome, std::string_view caption, double left, double width) {
  report::Label& l = Coloca<report::Label>(band, nome, left, 2.5, width, 4.5);
  l.caption = std::string(caption);
  l.font.size = 8;
  return l;
}

}  // namespace

TF_Relatorio_Default::TF_Relatorio_Default(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Relatorio_Default");
  QuickRep1.name = "F_Relatorio_Default";
  QuickRep1.title = "Visualização";
  QuickRep1.page.paper = report::kA4;
  QuickRep1.page.orientation = report::Orientation::Portrait;
  QuickRep1.page.margins = {10, 10, 10, 10};
  QuickRep1.page_header_on_first_page = true;
  QuickRep1.page_footer_on_last_page = true;
  QuickRep1.print_if_empty = false;

  QRBand2 = &QuickRep1.PageHeader();
  QRBand2->name = "QRBand2";
  QRBand2->height = 22;
  QRImage1 = &Coloca<report::Image>(*QRBand2, "QRImage1", 0, 1, 45, 18);
  QRImage1->fit = report::PictureFit::Stretch;
  // Starts 5 after the logo's right edge at 45 and takes the other 140, so right alignment ends at
  // the margin.
  QRLabel1 = &Coloca<report::Label>(*QRBand2, "QRLabel1", 50, 6, kLarguraRetrato - 50, 8);
  QRLabel1->caption = "Título do Relatório";
  QRLabel1->alignment = report::Align::Right;
  QRLabel1->font.size = 14;
  QRLabel1->font.bold = true;
  QRShape1 = &Coloca<report::Shape>(*QRBand2, "QRShape1", 0, 20, kLarguraRetrato, 2);
  QRShape1->type = report::ShapeType::HorizontalLine;

  QRBand4 = &QuickRep1.PageFooter();
  QRBand4->name = "QRBand4";
  QRBand4->height = 8;
  QRShape2 = &Coloca<report::Shape>(*QRBand4, "QRShape2", 0, 0, kLarguraRetrato, 2);
  QRShape2->type = report::ShapeType::HorizontalLine;
  QRLabel4 = &TextoDaBanda(*QRBand4, "QRLabel4", "Morvo - Sistemas Corporativos", 0, 60);
  QRLabel5 = &TextoDaBanda(*QRBand4, "QRLabel5", "Emissão:", 100, 16);
  QRSysData1 = &Coloca<report::SystemData>(*QRBand4, "QRSysData1", 116, 2.5, 36, 4.5);
  QRSysData1->kind = report::SystemDataKind::DateTime;
  QRSysData1->font.size = 8;
  QRLabel6 = &TextoDaBanda(*QRBand4, "QRLabel6", "Página:", 158, 12);
  // Starts where the caption ends (158 + 12 = 170) and its width of 20 reaches the right margin at
  // 190.
  QRSysData2 = &Coloca<report::SystemData>(*QRBand4, "QRSysData2", 170, 2.5, 20, 4.5);
  QRSysData2->kind = report::SystemDataKind::PageNumber;
  QRSysData2->alignment = report::Align::Right;
  QRSysData2->font.size = 8;

  // Called through this, so a descendant's override of the handler runs without being assigned
  // again.
  QuickRep1.before_print = [this](report::Report& r) { F_Relatorio_DefaultBeforePrint(r); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(report::Report&) { CarregaLogotipo(*QRImage1); }

void TF_Relatorio_Default::Preview() {
  ui::Owned<TF_VisualizaRelatorio> preview(ui::Create<TF_VisualizaRelatorio>(this));
  // Set before Execute, which returns only after the modal preview closes.
  preview->ZoomInicial = 1;  // "Página Inteira"
  preview->Execute(QuickRep1);
}
