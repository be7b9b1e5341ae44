/*
 * Turns the visible columns of a data grid into a printable listing. The constructor restyles the
 * inherited title and footer and sets up the two bands; CriaRelatorio then describes the columns
 * and lets MontaColunasListagem place them there.
 */
#include "shipping/U_Listagem.h"

#include <vector>

#include "forms/base/U_Listagem5.h"

TF_Listagem* F_Listagem = nullptr;

namespace {

report::Align Alinhamento(ui::Alignment a) {
  switch (a) {
    case ui::Alignment::Right:
      return report::Align::Right;
    case ui::Alignment::Center:
      return report::Align::Center;
    default:
      return report::Align::Left;
  }
}

}  // namespace

TF_Listagem::TF_Listagem(ui::Component* owner) : TF_Relatorio_Default(owner) {
  SetName("F_Listagem");
  QuickRep1.name = "F_Listagem";
  QRLabel1->font.size = 14;
  for (report::TextPrintable* p :
       std::vector<report::TextPrintable*>{QRLabel4, QRLabel5, QRSysData1, QRLabel6, QRSysData2})
    p->font.size = 10;
  QRShape1->visible = false;
  QRShape2->visible = false;
  ColumnHeaderBand1 = &QuickRep1.ColumnHeader();
  ColumnHeaderBand1->name = "ColumnHeaderBand1";
  ColumnHeaderBand1->height = 6;
  DetailBand1 = &QuickRep1.Detail();
  DetailBand1->name = "DetailBand1";
  DetailBand1->height = 5;
}

void TF_Listagem::CriaRelatorio(ui::DBGrid& Grid) {
  data::DataSet* dataset = Grid.GetDataSet();
  if (!dataset) return;
  fonte_.SetDataSet(dataset);
  // The report keeps the address of a member, so it can be prepared only while this listing lives.
  QuickRep1.source = &fonte_;
  std::vector<ColunaListagem> colunas;
  for (int i = 0; i < Grid.ColumnCount(); ++i) {
    const ui::GridColumn& c = Grid.Columns(i);
    if (!c.Visible()) continue;
    colunas.push_back(
        {c.TitleCaption(), c.FieldName(), c.Width(), Alinhamento(c.TitleAlignment()), Alinhamento(c.Alignment())});
  }
  // The four footer items go along because a change to landscape has to move them to the right.
  MontaColunasListagem(QuickRep1, *ColumnHeaderBand1, *DetailBand1, colunas,
                       {QRLabel5, QRSysData1, QRLabel6, QRSysData2});
}
