/*
 * Builds the A4 page report with its logo, title, issue time and page number, and the preview
 * window that saves it as a PDF. The constructor lays out the two bands and hooks the before-print
 * events of the report and of the page header; both end in the free function CarregaLogotipo. That
 * function asks the source kept in fonte_logotipo and marks the image through its tag, so the
 * source has to be set before a report object first prints. Preview hands QuickRep1 to the window,
 * which works on the form's own report.
 */
#include "forms/base/C_Relatorio_Default5.h"

#include "forms/base/Figuras.h"
#include "platform/report/render.h"

namespace {

FonteLogotipo fonte_logotipo;

// 210 less the two side margins of 10 set in the constructor; the margins and this width have to
// change together.
constexpr double kLargura = 190;  // between the margins of an A4 portrait page

// The form keeps the address of what this returns, so the item has to stay where the band made it.
template <class T>
T& Coloca(report::Band& band, std::string_view nome, double left, double top, double width, double height) {
  T& p = band.Add<T>();
  p.name = std::string(nome);
  p.left = left, p.top = top, p.width = width, p.height = height;
  return p;
}

}  // namespace

// Reaches only images whose tag is still 0; one already marked keeps what it has.
void DefineFonteLogotipo(FonteLogotipo fonte) { fonte_logotipo = std::move(fonte); }

TF_VisualizaRelatorio::TF_VisualizaRelatorio(ui::Component* owner) : TF_Preview(owner) {
  B_Salvar = ui::New<ui::SpeedButton>(this, "B_Salvar", ToolBar1);
  B_Salvar->Flat = true;
  B_Salvar->Caption = "Sal&var";
  B_Salvar->Hint = "Salvar o relatório em PDF";
  B_Salvar->ShowHint = true;
  // As its neighbours on the tool bar: the picture above the caption.
  B_Salvar->Glyph = FiguraSalvar();
  B_Salvar->Layout = ui::ButtonLayout::GlyphTop;
  SaveDialog1 = ui::New<ui::SaveDialog>(this, "SaveDialog1");
  SaveDialog1->DefaultExt = "pdf";
  SaveDialog1->Filter = "Arquivo PDF (*.pdf)|*.pdf";
  B_Salvar->OnClick = [this](ui::Component* s) { B_SalvarClick(s); };
}

void TF_VisualizaRelatorio::B_SalvarClick(ui::Component*) {
  // Document() below needs prepared pages, so a viewer without them runs the report first.
  if (!ppViewer1->Prepared()) ppViewer1->PrintToScreen();
  if (!SaveDialog1->Execute()) return;
  report::WritePdf(ppViewer1->Document(), SaveDialog1->FileName());
}

TF_Relatorio_Default5::TF_Relatorio_Default5(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Relatorio_Default5");
  QuickRep1.name = "QuickRep1";
  QuickRep1.title = "Visualização";
  QuickRep1.page.paper = report::kA4;
  QuickRep1.page.orientation = report::Orientation::Portrait;
  QuickRep1.page.margins = {10, 10, 10, 10};
  QuickRep1.page_header_on_first_page = true;
  QuickRep1.page_footer_on_last_page = true;
  QuickRep1.print_if_empty = true;

  QRBand2 = &QuickRep1.PageHeader();
  QRBand2->name = "QRBand2";
  // The line at 20 with its height of 2 ends exactly here.
  QRBand2->height = 22;
  QRImage1 = &Coloca<report::Image>(*QRBand2, "QRImage1", 0, 1, 45, 18);
  QRImage1->fit = report::PictureFit::Stretch;
  // Starts 5 after the logo's right edge (45) and ends at the right margin, 50 + 140 = 190.
  QRLabel1 = &Coloca<report::Label>(*QRBand2, "QRLabel1", 50, 6, kLargura - 50, 8);
  QRLabel1->caption = "Título do Relatório";
  QRLabel1->alignment = report::Align::Right;
  QRLabel1->font.size = 14;
  QRLabel1->font.bold = true;
  QRShape2 = &Coloca<report::Shape>(*QRBand2, "QRShape2", 0, 20, kLargura, 2);
  QRShape2->type = report::ShapeType::HorizontalLine;

  QRBand1 = &QuickRep1.PageFooter();
  QRBand1->name = "QRBand1";
  QRBand1->height = 8;
  QRShape1 = &Coloca<report::Shape>(*QRBand1, "QRShape1", 0, 0, kLargura, 2);
  QRShape1->type = report::ShapeType::HorizontalLine;
  QRLabel5 = &Coloca<report::Label>(*QRBand1, "QRLabel5", 100, 2.5, 16, 4.5);
  QRLabel5->caption = "Emissão:";
  QRLabel5->font.size = 8;
  // Starts where its label ends, 100 + 16 = 116; the page number does the same at 160 + 10 = 170.
  QRSysData1 = &Coloca<report::SystemData>(*QRBand1, "QRSysData1", 116, 2.5, 36, 4.5);
  QRSysData1->kind = report::SystemDataKind::DateTime;
  QRSysData1->font.size = 8;
  QRLabel6 = &Coloca<report::Label>(*QRBand1, "QRLabel6", 160, 2.5, 10, 4.5);
  QRLabel6->caption = "Pag.:";
  QRLabel6->font.size = 8;
  QRSysData2 = &Coloca<report::SystemData>(*QRBand1, "QRSysData2", 170, 2.5, 20, 4.5);
  QRSysData2->kind = report::SystemDataKind::PageNumber;
  QRSysData2->alignment = report::Align::Right;
  QRSysData2->font.size = 8;

  // The lambdas call virtual methods, so a descendant's override runs without binding the event
  // again.
  QuickRep1.before_print = [this](report::Report& r) { QuickRep1BeforePrint(r); };
  QRBand2->before_print = [this](report::Band& b, bool& print) { QRBand2BeforePrint(b, print); };
}

void TF_Relatorio_Default5::QuickRep1BeforePrint(report::Report&) { CarregaLogotipo(); }

void TF_Relatorio_Default5::QRBand2BeforePrint(report::Band&, bool&) { CarregaLogotipo(); }

void CarregaLogotipo(report::Image& imagem) {
  if (!imagem.visible || imagem.tag != 0) return;
  // Marked before the attempt, so a source that throws is not asked again at each page header.
  imagem.tag = 1;
  try {
    // A throw comes before the assignment and leaves the old picture; a null result does replace
    // it.
    if (fonte_logotipo) imagem.picture = fonte_logotipo();
  } catch (...) {
    // A report without the logo is still the report.
  }
}

// Without the `::` the name would find only this member, which takes no argument.
void TF_Relatorio_Default5::CarregaLogotipo() { ::CarregaLogotipo(*QRImage1); }

void TF_Relatorio_Default5::Preview() {
  ui::Owned<TF_VisualizaRelatorio> preview(ui::Create<TF_VisualizaRelatorio>(this));
  preview->ZoomInicial = 1;  // "Página Inteira"
  preview->Execute(QuickRep1);
}
