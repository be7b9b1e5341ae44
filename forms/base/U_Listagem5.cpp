/*
 * Turns the columns of a grid or view into a printed listing. Each CriaRelatorio reduces its
 * control to the same plain list of title, field name and width; Monta gives that list its
 * alignments and binds the report to the dataset through fonte_. MontaColunasListagem then lays
 * the columns out from left to right. It places each one after what the header band already holds,
 * so a column taken out again leaves its room to the next.
 */
#include "forms/base/U_Listagem5.h"

namespace {

// How far the footer's date and page number move when the page turns.
constexpr double kDeslocamentoPaisagem = 328;  // pixels
// Tolerance of the fit test, for widths that came from pixels.
constexpr double kFolga = 1e-6;

// A column whose name matches no field has no type to go by and stays left-aligned. grade_dados
// tells the data grid from the views: a String field goes left when it is true and right when it
// is false.
bool AlinhaADireita(const data::Field* field, bool grade_dados) {
  if (!field) return false;
  switch (field->DataType()) {
    case data::FieldType::Smallint:
    case data::FieldType::Integer:
    case data::FieldType::Word:
    case data::FieldType::Float:
    case data::FieldType::Currency:
    case data::FieldType::BCD:
    case data::FieldType::Largeint: return true;
    case data::FieldType::String:
    case data::FieldType::DateTime: return !grade_dados;
    default: return false;
  }
}

}  // namespace

TF_Listagem5::TF_Listagem5(ui::Component* owner) : TF_Relatorio_Default5(owner) {
  SetName("F_Listagem5");
  QRShape1->visible = false;
  QRShape2->visible = false;
  ColumnHeaderBand1 = &QuickRep1.ColumnHeader();
  ColumnHeaderBand1->name = "ColumnHeaderBand1";
  ColumnHeaderBand1->height = 6;
  DetailBand1 = &QuickRep1.Detail();
  DetailBand1->name = "DetailBand1";
  DetailBand1->height = 5;
}

void TF_Listagem5::CriaRelatorio(ui::DBGrid& Grid) {
  std::vector<ColunaListagem> colunas;
  for (int i = 0; i < Grid.ColumnCount(); ++i) {
    const ui::GridColumn& c = Grid.Columns(i);
    colunas.push_back({c.TitleCaption(), c.FieldName(), c.Width()});
  }
  Monta(Grid.GetDataSet(), colunas, true);
}

void TF_Listagem5::CriaRelatorio(ui::DBTableView& cxGridTV) {
  std::vector<ColunaListagem> colunas;
  for (int i = 0; i < cxGridTV.ColumnCount(); ++i) {
    const ui::TableViewColumn& c = *cxGridTV.Columns(i);
    colunas.push_back({c.Caption(), c.FieldName(), c.Width()});
  }
  Monta(cxGridTV.GetDataSet(), colunas, false);
}

void TF_Listagem5::CriaRelatorio(ui::DBBandedTableView& cxGridBDTV) {
  std::vector<ColunaListagem> colunas;
  for (const ui::TableViewColumn* c : cxGridBDTV.VisibleColumns())
    colunas.push_back({c->Caption(), c->FieldName(), c->Width()});
  Monta(cxGridBDTV.GetDataSet(), colunas, false);
}

// Returns before the report gets a source when there is no dataset. colunas is taken by value
// because the alignments are written into it before the layout reads them.
void TF_Listagem5::Monta(data::DataSet* dataset, std::vector<ColunaListagem> colunas, bool grade_dados) {
  if (!dataset) return;
  fonte_.SetDataSet(dataset);
  QuickRep1.source = &fonte_;
  for (ColunaListagem& coluna : colunas) {
    const report::Align a =
        AlinhaADireita(dataset->FindField(coluna.campo), grade_dados) ? report::Align::Right : report::Align::Left;
    coluna.alinhamento_titulo = coluna.alinhamento_dado = a;
  }
  MontaColunasListagem(QuickRep1, *ColumnHeaderBand1, *DetailBand1, colunas,
                       {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
}

void MontaColunasListagem(report::Report& relatorio, report::Band& cabecalho, report::Band& detalhe,
                          const std::vector<ColunaListagem>& colunas, const std::vector<report::Printable*>& rodape) {
  for (const ColunaListagem& coluna : colunas) {
    const double left =
        cabecalho.Printables().empty() ? report::PixelsToMm(1) : cabecalho.ContentRight() + report::PixelsToMm(10);
    report::Label& titulo = cabecalho.Add<report::Label>();
    titulo.caption = coluna.titulo;
    titulo.auto_size = false;
    titulo.left = left;
    titulo.top = 0.5;
    titulo.width = report::PixelsToMm(coluna.largura);
    titulo.height = 4.5;
    titulo.font.bold = true;
    titulo.transparent = true;
    titulo.alignment = coluna.alinhamento_titulo;

    report::DataText& dado = detalhe.Add<report::DataText>();
    dado.field = coluna.campo;
    dado.auto_size = false;
    dado.left = titulo.left;
    dado.top = 0.25;
    dado.width = titulo.width;
    dado.height = 4.5;
    dado.alignment = coluna.alinhamento_dado;

    const auto fora = [&] { return dado.left + dado.width > relatorio.PrintableWidth() + kFolga; };
    // The page never turns back. A first column 1100 pixels wide ends at 1101, beyond a landscape
    // A4 page with 10 mm margins (about 1047), so it is dropped, yet the page stays landscape and
    // the footer stays moved.
    if (fora() && relatorio.page.orientation == report::Orientation::Portrait) {
      relatorio.page.orientation = report::Orientation::Landscape;
      for (report::Printable* p : rodape) p->left += report::PixelsToMm(kDeslocamentoPaisagem);
    }
    // Measured again because the printable width follows the orientation that may just have
    // changed. Title and value are removed together: a title left behind would push the next
    // column right and break the pairing of the two bands by position.
    if (fora()) {
      cabecalho.Remove(&titulo);
      detalhe.Remove(&dado);
    }
  }
}
