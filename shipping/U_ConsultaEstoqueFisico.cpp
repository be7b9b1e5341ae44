/*
 * Shows what stock of one product a warehouse held at a base date, in a read-only grid. The
 * constructor fixes the SQL text, the grid and the links between them but opens nothing. FormShow
 * then turns the public fields nAlmoxarifado, nProduto and dData_Base into captions and query
 * parameters, so the caller has to fill them before the window is shown.
 */
#include "shipping/U_ConsultaEstoqueFisico.h"

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/table_column.h"

TF_ConsultaEstoqueFisico::TF_ConsultaEstoqueFisico(ui::Component* owner)
    : TF_Consult_Form5(owner), Q_Estoque(core::Databases()) {
  SetName("F_ConsultaEstoqueFisico");
  Caption = "Consulta Estoque Físico";
  Width = 720;
  Height = 460;
  auto rotulo = [this](const char* nome, const char* texto, int left, int top) {
    auto* l = ui::New<ui::Label>(this, nome, this);
    l->Caption = texto;
    l->Left = left;
    l->Top = top;
    return l;
  };
  Label1 = rotulo("Label1", "Almoxarifado", 8, 48);
  lblAlmoxarifado = rotulo("lblAlmoxarifado", "", 100, 48);
  Label2 = rotulo("Label2", "Produto", 8, 68);
  lblProduto = rotulo("lblProduto", "", 100, 68);
  Label3 = rotulo("Label3", "Data Base", 8, 88);
  lblDataBase = rotulo("lblDataBase", "", 100, 88);

  Q_Estoque.SetDatabaseName(core::kDataBase);
  // The outer joins keep labels without chamber or address, which NVL gathers under 'NENHUMA' and
  // 'NENHUM'. With base date 10/03, a label dated 05/03 counts if it has no exit date or left on
  // 12/03, but not if it left on 08/03. Both flags must also be zero or null.
  auto& s = Q_Estoque.SQL();
  s.Add("SELECT /*PRG #7843*/ NVL(C.DESCRICAO, 'NENHUMA') CAMARA, NVL(E.DESCRICAO, 'NENHUM') ENDERECO,");
  s.Add("       TRUNC(V.DATA_PRODUCAO) DATA_PRODUCAO, V.CODIGO_SIF SIF, COUNT(1) CX, SUM(V.PESO) KG");
  s.Add("  FROM MORVO.V_POSICAO_ETIQUETA V");
  s.Add("  LEFT JOIN MORVO_MAT.CAMARA C ON C.ID_CAMARA = V.ID_CAMARA");
  s.Add("  LEFT JOIN MORVO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = V.ID_ENDERECO_ALMOXARIFADO");
  s.Add(" WHERE V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
  s.Add("   AND V.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO");
  s.Add("   AND NVL(V.CANCELADO, 0) = 0 AND NVL(V.EXPEDIDO, 0) = 0");
  s.Add("   AND V.DATA_ETIQUETA <= :DATA_BASE");
  s.Add("   AND (V.DATA_SAIDA IS NULL OR V.DATA_SAIDA > :DATA_BASE)");
  s.Add(" GROUP BY NVL(C.DESCRICAO, 'NENHUMA'), NVL(E.DESCRICAO, 'NENHUM'), TRUNC(V.DATA_PRODUCAO), V.CODIGO_SIF");
  s.Add(" ORDER BY 1, 2, 3");
  Q_Estoque.AfterOpen = [](data::DataSet& d) {
    d.FieldByName("CX").SetDisplayFormat("#####");
    d.FieldByName("KG").SetDisplayFormat("##,###,##0.000");
  };
  DS_Estoque.SetDataSet(&Q_Estoque);

  cxGrid1 = ui::New<ui::GridControl>(this, "cxGrid1", this);
  cxGrid1->Left = 8;
  cxGrid1->Top = 112;
  cxGrid1->Width = 700;
  cxGrid1->Height = 300;
  auto* v = ui::New<ui::DBBandedTableView>(this, "cxGrid1DBBandedTableView1");
  cxGrid1DBBandedTableView1 = v;
  // The order of these two calls gives the band numbers used below: 0 holds the grouping columns,
  // 1 the totals.
  v->AddBand("");
  v->AddBand("Estoque");
  cxGrid1->SetView(v);
  v->SetDataSource(&DS_Estoque);
  auto coluna = [this, v](const char* campo, const char* titulo, int banda, int largura) {
    ui::AddReadOnlyColumn(this, v, std::string("cxGrid1DBBandedTableView1") + campo, campo, titulo, largura, banda);
  };
  coluna("CAMARA", "Câmara", 0, 160);
  coluna("ENDERECO", "Endereço", 0, 160);
  coluna("DATA_PRODUCAO", "Data Produção", 0, 100);
  coluna("SIF", "SIF", 0, 80);
  coluna("CX", "CX", 1, 70);
  coluna("KG", "KG", 1, 110);
}

void TF_ConsultaEstoqueFisico::FormShow(ui::Component* sender) {
  TF_Consult_Form5::FormShow(sender);
  // The code is held as a double; the "0" mask prints it without decimals, 12 rather than 12.000.
  const std::string almoxarifado = rtl::FormatFloat("0", nAlmoxarifado);
  lblAlmoxarifado->Caption =
      almoxarifado + " - " +
      BuscaValor("MORVO_MAT.ALMOXARIFADO", "DESCRICAO", "CODIGO_ALMOXARIFADO", "", rtl::Variant(nAlmoxarifado))
          .AsString();
  const std::string codigo =
      BuscaValor("MORVO_VEN.PRODUTO", "CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "", rtl::Variant(nProduto)).AsString();
  const std::string descricao =
      BuscaValor("MORVO_VEN.PRODUTO", "DESCRICAO", "SEQUENCIAL_PRODUTO", "", rtl::Variant(nProduto)).AsString();
  // Copy counts from 1, so this keeps the first 150 characters of code and description together.
  lblProduto->Caption = rtl::Copy(codigo + " - " + descricao, 1, 150);
  lblDataBase->Caption = rtl::FormatDateTime("dd/mm/yyyy", dData_Base);
  // Closed first, so that a window shown again runs the query with the new parameters.
  Q_Estoque.Close();
  Q_Estoque.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(nProduto);
  Q_Estoque.ParamByName("CODIGO_ALMOXARIFADO").SetAsFloat(nAlmoxarifado);
  Q_Estoque.ParamByName("DATA_BASE").SetValue(rtl::Variant(dData_Base));
  Q_Estoque.Open();
}
