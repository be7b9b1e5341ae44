/*
 * One query feeds the whole window: its window sums repeat the same totals on each row, so the
 * grid and the three total texts share a single data source. The constructor only prepares the
 * query; its parameter has to be set and the query opened from outside. Opening it runs
 * Q_Item_Pedido_LoteAfterOpen, which combines the average just fetched with the station's current
 * Q_Itens row to fill the two remaining labels. Those labels are computed at that moment only, so
 * a later change in the station shows after the query is opened again.
 */
#include "shipping/U_ExpedicaoNovoDetalheItens.h"

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/format.h"
#include "platform/ui/graphics.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

// A closed dataset, a missing field and a null all read as 0, which CalculaRestanteItem takes as
// "no average" or "nothing remaining".
double NumeroDoItem(const data::DataSet& d, std::string_view campo) {
  if (!d.Active()) return 0;
  const data::Field* f = d.FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0;
}

ui::Label* RotuloDosItens(ui::Form* f, std::string_view nome, std::string_view texto, int left, int top) {
  auto* l = ui::New<ui::Label>(f, nome, f);
  l->Caption = std::string(texto);
  l->Left = left;
  l->Top = top;
  return l;
}

ui::DBText* Total(ui::Form* f, std::string_view nome, data::DataSource* fonte, std::string_view campo, int left,
                  int top) {
  auto* t = ui::New<ui::DBText>(f, nome, f);
  t->Left = left;
  t->Top = top;
  t->Width = 90;
  t->SetDataSource(fonte);
  t->SetDataField(std::string(campo));
  return t;
}

}  // namespace

RestanteItem CalculaRestanteItem(double restante, std::string_view tipo_unidade, double media_peso_unidade) {
  RestanteItem r;
  // With 10 units remaining and an average of 12.5, the quantity is 10 and the weight 125. An
  // average of 0 gives a weight of 0 here.
  if (tipo_unidade == "U") {
    r.quantidade = restante;
    r.peso = restante * media_peso_unidade;
  } else {
    r.peso = restante;
    // With 100 remaining by weight and an average of 12.5, this gives 8 boxes. The test on the
    // average avoids a division by zero, and the quantity is then 100. Any unit other than "U", an
    // empty one included, takes this branch.
    r.quantidade = media_peso_unidade != 0 ? restante / media_peso_unidade : restante;
  }
  return r;
}

TF_ExpedicaoNovoDetalheItens::TF_ExpedicaoNovoDetalheItens(ui::Component* owner)
    : TF_Single_Form(owner), Q_Item_Pedido_Lote(core::Databases()) {
  SetName("F_ExpedicaoNovoDetalheItens");
  Caption = "Detalhes Itens Expedidos";
  Width = 720;
  Height = 480;

  Label1 = RotuloDosItens(this, "Label1", "Produto", 8, 44);
  lblProduto = RotuloDosItens(this, "lblProduto", "", 60, 44);
  // Read once, while the window is built: the caption stays blank without an open station query
  // and does not follow the station to another item.
  if (F_ExpedicaoNovoDetalhe && F_ExpedicaoNovoDetalhe->Q_Itens.Active())
    lblProduto->Caption = F_ExpedicaoNovoDetalhe->Q_Itens.FieldByName("CODIGO_DESCRICAO_PRODUTO").AsString();

  Q_Item_Pedido_Lote.SetDatabaseName(core::kDataBase);
  auto& s = Q_Item_Pedido_Lote.SQL();
  s.Add("SELECT /*PRG #7843*/ L.ID_ITEM_PEDIDO_LOTE, L.QUANTIDADE, L.PESO, L.NUMERO_CAIXA, L.DATA_PRODUCAO,");
  s.Add("       L.ID_LOTE, P.CODIGO_PRODUTO, L.ID_ITEM_RECEPCAO_PRODUTO,");
  // An empty OVER () sums the whole result and puts it on each row, so the total texts show the
  // same figures whichever grid row is current.
  s.Add("       SUM(L.PESO) OVER () PESO_TOTAL, SUM(L.QUANTIDADE) OVER () QUANTIDADE_UNIDADE,");
  // The average is total weight over total quantity, not a mean of the row averages: rows of 25
  // for 2 units and 15 for 2 units give 40 / 4 = 10. NVL also catches a sum that is null because
  // no row has a quantity, so the division never meets zero.
  s.Add("       CASE WHEN NVL(SUM(L.QUANTIDADE) OVER (), 0) = 0 THEN 0");
  s.Add("            ELSE SUM(L.PESO) OVER () / SUM(L.QUANTIDADE) OVER () END MEDIA_PESO_UNIDADE");
  s.Add("  FROM MORVO_VEN.ITEM_PEDIDO_LOTE L");
  // The outer join keeps a booking whose product row is missing; an inner one would drop it from
  // both the list and the totals.
  s.Add("  LEFT JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO");
  s.Add(" WHERE L.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO");
  s.Add(" ORDER BY L.ID_ITEM_PEDIDO_LOTE DESC");
  Q_Item_Pedido_Lote.AfterOpen = [this](data::DataSet& d) { Q_Item_Pedido_LoteAfterOpen(d); };
  DS_Item_Pedido_Lote.SetDataSet(&Q_Item_Pedido_Lote);

  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->Left = 8;
  DBGrid1->Top = 64;
  DBGrid1->Width = 700;
  DBGrid1->Height = 320;
  DBGrid1->ReadOnly = true;
  DBGrid1->SetDataSource(&DS_Item_Pedido_Lote);
  DBGrid1->AddColumn("QUANTIDADE", "Qtde", 50);
  DBGrid1->AddColumn("PESO", "Peso", 80);
  DBGrid1->AddColumn("NUMERO_CAIXA", "Número Caixa", 120);
  DBGrid1->AddColumn("DATA_PRODUCAO", "Data Produção", 90);
  DBGrid1->AddColumn("ID_LOTE", "Código Barra", 220);
  DBGrid1->AddColumn("CODIGO_PRODUTO", "Produto", 70);
  DBGrid1->OnDrawColumnCell = [this](ui::Component* s, const ui::Rect& r, int col, ui::GridColumn& c,
                                     ui::GridDrawState st) { DBGrid1DrawColumnCell(s, r, col, c, st); };

  Label2 = RotuloDosItens(this, "Label2", "Quantidade Total", 8, 392);
  DBText_Quantidade = Total(this, "DBText_Quantidade", &DS_Item_Pedido_Lote, "QUANTIDADE_UNIDADE", 8, 408);
  Label3 = RotuloDosItens(this, "Label3", "Peso Total", 130, 392);
  DBText_Peso = Total(this, "DBText_Peso", &DS_Item_Pedido_Lote, "PESO_TOTAL", 130, 408);
  Label4 = RotuloDosItens(this, "Label4", "Peso Médio", 250, 392);
  DBText_Media = Total(this, "DBText_Media", &DS_Item_Pedido_Lote, "MEDIA_PESO_UNIDADE", 250, 408);
  Label5 = RotuloDosItens(this, "Label5", "Quantidade Restante", 370, 392);
  L_Quantidade_Restante = RotuloDosItens(this, "L_Quantidade_Restante", "", 370, 408);
  Label6 = RotuloDosItens(this, "Label6", "Peso Restante", 500, 392);
  L_Peso_Restante = RotuloDosItens(this, "L_Peso_Restante", "", 500, 408);
}

void TF_ExpedicaoNovoDetalheItens::Q_Item_Pedido_LoteAfterOpen(data::DataSet& d) {
  for (const char* campo : {"PESO", "PESO_TOTAL", "MEDIA_PESO_UNIDADE"})
    d.FieldByName(campo).SetDisplayFormat(",0.000");
  d.FieldByName("QUANTIDADE_UNIDADE").SetDisplayFormat("0");
  // Without a current station item these defaults go through the by-weight branch, and both labels
  // show zero.
  double restante = 0;
  std::string unidade;
  if (F_ExpedicaoNovoDetalhe && F_ExpedicaoNovoDetalhe->Q_Itens.Active() &&
      !F_ExpedicaoNovoDetalhe->Q_Itens.IsEmpty()) {
    const data::DataSet& item = F_ExpedicaoNovoDetalhe->Q_Itens;
    restante = NumeroDoItem(item, "RESTANTE");
    unidade = item.FieldByName("TIPO_UNIDADE_MEDIDA").AsString();
  }
  const RestanteItem r = CalculaRestanteItem(restante, unidade, NumeroDoItem(d, "MEDIA_PESO_UNIDADE"));
  // The quantity is shown without decimals, so 100 remaining at an average of 12 (8.33 boxes)
  // reads as 8.
  L_Quantidade_Restante->Caption = rtl::FormatFloat("0", r.quantidade);
  L_Peso_Restante->Caption = rtl::FormatFloat(",0.000", r.peso);
}

void TF_ExpedicaoNovoDetalheItens::DBGrid1DrawColumnCell(ui::Component*, const ui::Rect& rect, int data_col,
                                                         ui::GridColumn& column, ui::GridDrawState state) {
  // White keeps the text readable on the highlight. A cell selected while the grid lacks focus
  // falls to the other branch and keeps its row's colour.
  if ((state & ui::gdSelected) && (state & ui::gdFocused)) {
    DBGrid1->Canvas().font_color = ui::colors::White;
  } else {
    // This field belongs to the row being painted. It is not a grid column, so it has to stay in
    // the query's SELECT for the blue rows to work.
    const data::Field* recepcao = DBGrid1->DrawingField("ID_ITEM_RECEPCAO_PRODUTO");
    DBGrid1->Canvas().font_color = recepcao && !recepcao->IsNull() ? ui::colors::Blue : ui::colors::Black;
  }
  // The default drawing uses the canvas colour, so the colour has to be chosen before this call.
  DBGrid1->DefaultDrawColumnCell(rect, data_col, column, state);
}
