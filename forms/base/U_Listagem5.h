// TF_Listagem5: a listing built at run time from the columns of a grid,
// on the page report of TF_Relatorio_Default5 (its two lines left out).
//
// CriaRelatorio puts, for each column in grid order, a bold title into the
// column header ColumnHeaderBand1 and the column's field into the detail
// DetailBand1, as wide as the column (grid pixels, 96 to the inch), each 10
// pixels to the right of the last one (the first at 1). Numbers are
// right-aligned; in the grid pack's views text and date-and-time fields too,
// as those views showed them. A column that ends beyond a portrait page
// turns the page to landscape once (the footer's date and page number move
// to its right edge); a column that still does not fit is left out, and the
// columns after it are still tried. The data grid and the plain table view
// give every column, the banded view only its visible ones. A grid without
// a dataset builds nothing.
//
// The listing reads the grid's dataset, which must outlive it; freeing the
// listing right after its preview is the common use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/base/C_Relatorio_Default5.h"
#include "forms/base/DataSetReportSource.h"
#include "platform/data/dataset.h"
#include "platform/ui/db_grid.h"

// One column of a run-time listing: the title over the field's text, as
// wide as the grid's column (grid pixels).
struct ColunaListagem {
  std::string titulo;
  std::string campo;
  int largura;
  report::Align alinhamento_titulo = report::Align::Left;
  report::Align alinhamento_dado = report::Align::Left;
};

// The layout of the listings: for each column in order, a bold title in
// `cabecalho` and the field's text in `detalhe`, 10 pixels to the right of
// the band's right-most printable (the first at 1). A column that ends
// beyond a portrait page turns `relatorio` to landscape once and moves the
// printables of `rodape` 328 pixels right; a column that still does not fit
// is left out and the columns after it are still tried.
void MontaColunasListagem(report::Report& relatorio, report::Band& cabecalho, report::Band& detalhe,
                          const std::vector<ColunaListagem>& colunas, const std::vector<report::Printable*>& rodape);

class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  explicit TF_Listagem5(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_Listagem5"; }

  report::Band* ColumnHeaderBand1;
  report::Band* DetailBand1;

  void CriaRelatorio(ui::DBGrid& Grid);
  void CriaRelatorio(ui::DBTableView& cxGridTV);
  void CriaRelatorio(ui::DBBandedTableView& cxGridBDTV);

 private:
  void Monta(data::DataSet* dataset, std::vector<ColunaListagem> colunas, bool grade_dados);

  DataSetReportSource fonte_;
};
