/*
 * Shows which boxes of the message's product could still ship and are dated before the message's
 * base date. FormShow collects product, company, campaign and dates from the station and the
 * load-list window, both of which must exist, fills key list 97 and opens the query that groups
 * the boxes by day. Moving through the days reopens the second query with the boxes of the
 * selected day. Both queries are built on the same candidate conditions and get the same
 * parameters, so the boxes listed agree with the day's count and weight.
 */
#include "shipping/U_MensagemExpedicaoNovoDetalheEtiqueta.h"

#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/rtl/datetime.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

// The candidate boxes: live, unbooked, not expired, not blocked, not
// leftovers that may not ship, of the campaign's key list or outside it.
constexpr const char* kCandidatas = R"(
  FROM MORVO_PCP.LOTE_ENTRADA LE
  JOIN MORVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
  JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
  LEFT JOIN MORVO_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = LE.ID_PARAMETRO_LOTE
 WHERE PR.CODIGO_PRODUTO = :codigo_produto
   AND A.CODIGO_EMPRESA = :codigo_empresa
   AND NVL(LE.EXPEDIDO, 0) = 0
   AND NVL(LE.CANCELADO, 0) = 0
   AND LE.ID_ITEM_PEDIDO_LOTE IS NULL
   AND TRUNC(LE.DATA_VALIDADE) >= TRUNC(SYSDATE)
   AND TRUNC(CASE WHEN :tipo_data = 'P' THEN NVL(LE.DATA_IMPRESSA, LE.DATA_PRODUCAO) ELSE LE.DATA_VALIDADE END)
       >= TRUNC(CAST(:data_criterio AS DATE))
   AND TRUNC(CASE WHEN :tipo_data = 'P' THEN NVL(LE.DATA_IMPRESSA, LE.DATA_PRODUCAO) ELSE LE.DATA_VALIDADE END)
       < TRUNC(CAST(:data_producao_vencimento AS DATE))
   AND ((NVL(CAST(:id_campanha_fifo AS NUMBER), 0) <= 0
         AND LE.ID_LOTE_ENTRADA NOT IN (SELECT C.NUMERO FROM MORVO.CLAUSULA_IN C
                                         WHERE C.CHAVE = 97 AND C.NUMERO IS NOT NULL))
     OR (NVL(CAST(:id_campanha_fifo AS NUMBER), 0) > 0
         AND LE.ID_LOTE_ENTRADA IN (SELECT C.NUMERO FROM MORVO.CLAUSULA_IN C WHERE C.CHAVE = 97)))
   AND NVL((SELECT H.BLOQUEADO FROM MORVO_PCP.HIST_BLOQUEIO_LOTE_ENTRADA H
             WHERE H.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
             ORDER BY H.DATA_OPERACAO DESC, H.ID_HIST_BLOQUEIO_LOTE_ENTRADA DESC
             FETCH FIRST 1 ROWS ONLY), 0) <> 1
   AND ((NVL(PL.SOBRA_PRODUCAO, 0) = 0 AND NVL(PL.PERMITI_EXPEDIR_SOBRA, 0) = 0)
     OR (PL.SOBRA_PRODUCAO = 1 AND PL.PERMITI_EXPEDIR_SOBRA = 1))
   AND (CAST(:incluir_devolucao_peps AS NUMBER) = 1 OR LE.ID_ITEM_LOTE_DEVOLUCAO IS NULL)
)";

// The day a box is judged by: with tipo_data 'P' the print date, or the production date where that
// is null; otherwise the expiry date. It repeats the expression inside kCandidatas and must change
// together with it, or the days shown would no longer match the filter.
std::string Data() {
  return "TRUNC(CASE WHEN :tipo_data = 'P' THEN NVL(LE.DATA_IMPRESSA, LE.DATA_PRODUCAO) ELSE LE.DATA_VALIDADE END)";
}

// Sets only database and text; FormShow binds the parameters before anything is opened.
void Prepara(data::Query& q, const std::string& sql) {
  q.SetDatabaseName(core::kDataBase);
  q.SQL().SetText(sql);
}

ui::DBGrid* Grade(TF_MensagemExpedicaoNovoDetalheEtiqueta* f, const char* nome, data::DataSource* fonte) {
  auto* g = ui::New<ui::DBGrid>(f, nome, f);
  g->SetDataSource(fonte);
  g->ReadOnly = true;
  return g;
}

}  // namespace

TF_MensagemExpedicaoNovoDetalheEtiqueta::TF_MensagemExpedicaoNovoDetalheEtiqueta(ui::Component* owner)
    : TF_DetailGrid5(owner),
      qryEtiqueta(core::Databases()),
      qryEtiquetaDetalhe(core::Databases()),
      Q_ExisteCriterio(core::Databases()) {
  SetName("F_MensagemExpedicaoNovoDetalheEtiqueta");
  Caption = "Detalhes das Etiquetas";
  FormStyle = ui::FormStyle::StayOnTop;
  Width = 620;
  Height = 420;
  // Only the close button acts.
  B_Novo->Visible = false;
  B_Grava->Visible = false;
  Novo1->Visible = false;
  Grava1->Visible = false;

  // One row per day, oldest first: three boxes of 10.5 on one day show as 3 labels and a total
  // weight of 31.5.
  Prepara(qryEtiqueta, "SELECT /*PRG #7843*/ " + Data() + " DATA, COUNT(*) ETIQUETAS, SUM(LE.PESO) PESO_TOTAL" +
                           kCandidatas + " GROUP BY " + Data() + " ORDER BY 1");
  // The same candidates narrowed to one day; :data is the one parameter FormShow leaves to
  // qryEtiquetaAfterScroll.
  Prepara(qryEtiquetaDetalhe, "SELECT /*PRG #7843*/ LE.NUMERO_CAIXA, LE.PESO" + std::string(kCandidatas) + "   AND " +
                                  Data() + " = TRUNC(CAST(:data AS DATE)) ORDER BY LE.NUMERO_CAIXA");
  Prepara(
      Q_ExisteCriterio,
      "SELECT /*PRG #7843*/ C.ID_CRITERIO_EXPEDICAO, C.CRITERIO, C.DATA_INICIAL FROM MORVO_VEN.CRITERIO_EXPEDICAO C "
      "WHERE C.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO ORDER BY C.ID_CRITERIO_EXPEDICAO");
  dsEtiqueta.SetDataSet(&qryEtiqueta);
  dsEtiquetaDetalhe.SetDataSet(&qryEtiquetaDetalhe);

  lblObservacao = ui::New<ui::Label>(this, "lblObservacao", this);
  lblObservacao->Align = ui::Align::Bottom;
  lblObservacao->Caption = "*Não estão sendo consideradas etiquetas com Data Validade vencida";
  grdData = Grade(this, "grdData", &dsEtiqueta);
  grdData->Align = ui::Align::Left;
  grdData->Width = 320;
  grdData->AddColumn("DATA", "Data", 90);
  grdData->AddColumn("ETIQUETAS", "Qtde Etiqueta", 90);
  grdData->AddColumn("PESO_TOTAL", "Peso Total", 100);
  Splitter1 = ui::New<ui::Panel>(this, "Splitter1", this);
  Splitter1->Align = ui::Align::Left;
  Splitter1->Width = 4;
  grdEtiqueta = Grade(this, "grdEtiqueta", &dsEtiquetaDetalhe);
  grdEtiqueta->Align = ui::Align::Client;
  grdEtiqueta->AddColumn("NUMERO_CAIXA", "Etiqueta", 140);
  grdEtiqueta->AddColumn("PESO", "Peso", 90);

  // The display format is set after each opening, when the query's fields are there to receive it.
  qryEtiqueta.AfterOpen = [](data::DataSet& d) { d.FieldByName("PESO_TOTAL").SetDisplayFormat(",0.000"); };
  // Ties the two grids together: each move in the days grid reloads the boxes grid.
  qryEtiqueta.AfterScroll = [this](data::DataSet& d) { qryEtiquetaAfterScroll(d); };
  qryEtiquetaDetalhe.AfterOpen = [](data::DataSet& d) { d.FieldByName("PESO").SetDisplayFormat(",0.000"); };
}

void TF_MensagemExpedicaoNovoDetalheEtiqueta::FormShow(ui::Component* sender) {
  TF_DetailGrid5::FormShow(sender);
  TF_ExpedicaoNovoDetalhe& estacao = *F_ExpedicaoNovoDetalhe;
  // The order's item of the message's product, and its campaign.
  ConsultaEstacao item("Q_ItemDetalheEtiqueta");
  item.ParamByName("SEQUENCIAL_PEDIDO").SetValue(estacao.Q_Pedidos.FieldByName("sequencial_pedido").Value());
  item.ParamByName("CODIGO_PRODUTO").SetAsString(estacao.codigo_produto_msg);
  item.Open();
  // Without a matching order item both values are 0, and a campaign of 0 makes kCandidatas leave
  // out the boxes on key list 97 instead of requiring them.
  const double sequencial_item = item.IsEmpty() ? 0 : item.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat();
  const double campanha = item.IsEmpty() ? 0 : item.FieldByName("ID_CAMPANHA_FIFO").AsFloat();
  Q_ExisteCriterio.Close();
  Q_ExisteCriterio.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(sequencial_item);
  Q_ExisteCriterio.Open();
  const rtl::Variant empresa = F_ExpedicaoNovo->Q_Romaneio.FieldByName("codigo_empresa").Value();
  // Key list 97: the campaign's boxes of the product.
  ConsultaEstacao fifo("etiquetas_campanha_fifo");
  fifo.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  fifo.ParamByName("CODIGO_PRODUTO").SetAsString(estacao.codigo_produto_msg);
  fifo.ParamByName("ID_CAMPANHA_FIFO").SetAsFloat(campanha);
  // Has to run before either query opens, because kCandidatas reads the list: a campaign above 0
  // keeps only the boxes on it.
  fifo.ExecSQL();
  // The earliest date a box may have. Without a criterion for the item it stays at 1 January 1899,
  // early enough not to hold back real boxes; otherwise it is the start date of the first
  // criterion, without its time.
  rtl::DateTime criterio{};
  rtl::TryEncodeDate(1899, 1, 1, criterio);
  if (!Q_ExisteCriterio.IsEmpty() && !Q_ExisteCriterio.FieldByName("DATA_INICIAL").IsNull())
    criterio = rtl::DateOf(Q_ExisteCriterio.FieldByName("DATA_INICIAL").AsDateTime());
  // Decides which date counts: 'P' when the line has habilita_peps 1, and 'V', the expiry date,
  // also when the line query is closed or empty.
  const bool producao = estacao.Q_Linha.Active() && !estacao.Q_Linha.IsEmpty() &&
                        estacao.Q_Linha.FieldByName("habilita_peps").AsInteger() == 1;
  // Both queries get identical values so that they select the same boxes; the detail query is only
  // prepared here.
  for (data::Query* q : {&qryEtiqueta, &qryEtiquetaDetalhe}) {
    q->Close();
    q->ParamByName("codigo_produto").SetAsString(estacao.codigo_produto_msg);
    q->ParamByName("codigo_empresa").SetValue(empresa);
    q->ParamByName("tipo_data").SetAsString(producao ? "P" : "V");
    q->ParamByName("incluir_devolucao_peps")
        .SetAsInteger(F_ExpedicaoNovo->Q_Parametros.FieldByName("INCLUIR_DEVOLUCAO_PEPS").AsInteger());
    // The comparison is strict and by whole days: with a base date of 10 March the latest day
    // listed is 9 March.
    q->ParamByName("data_producao_vencimento").SetAsDateTime(estacao.data_base_msg);
    q->ParamByName("id_campanha_fifo").SetAsFloat(campanha);
    q->ParamByName("data_criterio").SetAsDateTime(criterio);
  }
  // Comes last, because opening positions the query on its first day and so fires AfterScroll,
  // which opens the detail query with the parameters set above.
  qryEtiqueta.Open();
}

void TF_MensagemExpedicaoNovoDetalheEtiqueta::qryEtiquetaAfterScroll(data::DataSet&) {
  // Closing comes before the test, so the boxes of an earlier day do not stay on screen when there
  // are no days to show.
  qryEtiquetaDetalhe.Close();
  if (qryEtiqueta.IsEmpty()) return;
  qryEtiquetaDetalhe.ParamByName("data").SetAsDateTime(qryEtiqueta.FieldByName("DATA").AsDateTime());
  qryEtiquetaDetalhe.Open();
}
