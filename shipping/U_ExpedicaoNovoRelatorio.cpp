/*
 * Asks for product families and groups, then prints or previews a dispatch report for the load
 * lists picked in F_ExpedicaoNovo. The constructor writes the SQL texts and builds the whole
 * report tree once; each run then only rebinds data. B_VisualizaClick drives a run: it stores the
 * codes typed in the memos as rows of the CLAUSULA_IN table, opens the load lists, then the
 * queries that depend on them, and sends the report to a printer or to the preview. While the
 * report prints, band handlers reopen the dependent queries for the current load list and item,
 * and switch shading and columns. That makes the order fixed: Q_Relatorio before AbreResumo, and
 * Q_Pedido before AbreLinha.
 */
#include "shipping/U_ExpedicaoNovoRelatorio.h"

#include <memory>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/C_Relatorio_Default5.h"
#include "forms/base/U_Preview.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "shipping/C_PesquisaMultiplaSelecao.h"
#include "shipping/U_ExpedicaoNovo.h"

ui::Ref<TF_ExpedicaoNovoRelatorio> F_ExpedicaoNovoRelatorio;

namespace {

constexpr double kPolegada = 25.4;  // the criteria columns are placed in inches
constexpr double kLargura = 190;    // between A4's 10 mm margins

// Appends to the query text and does not replace it, so one statement can be put together by
// several calls. Each list entry becomes one SQL line; neighbouring literals without a comma
// between them are joined by the compiler first, so a split literal needs its own blank at the
// break.
void TextoDaConsulta(data::Query& q, std::initializer_list<const char*> linhas) {
  for (const char* l : linhas) q.SQL().Add(l);
}

// The item lines of the load list's live orders, with the family and group
// filters: shared by the items list and both summaries.
void OrigemItens(data::Query& q) {
  // The text stops inside an open WHERE, so a caller may add more AND conditions, a GROUP BY or
  // the closing parenthesis of a subselect. A filter flag of 0 makes its condition true for each
  // row; with 1 the code must be among the CLAUSULA_IN rows of key 8 (family) or 9 (group). A
  // product without a material has a null code, so it passes while the filters are off and drops
  // out once one is on. NVL on SITUACAO keeps orders with no status, which NOT IN alone would
  // reject.
  TextoDaConsulta(q, {"  FROM MORVO_VEN.PEDIDO P",
            "  JOIN MORVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = "
            "P.SEQUENCIAL_PEDIDO",
            "  JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = "
            "I.SEQUENCIAL_PRODUTO",
            "  LEFT JOIN MORVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = "
            "PR.CODIGO_MATERIAL",
            "  LEFT JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE",
            " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO", "   AND NVL(P.SITUACAO, ' ') NOT IN ('E', 'C')",
            "   AND I.ROTULO IS NULL", "   AND (:P_FILTRAR_FAMILIA = 0 OR M.CODIGO_FAMILIA IN",
            "        (SELECT CI.NUMERO FROM MORVO.CLAUSULA_IN CI WHERE CI.CHAVE = "
            "8))",
            "   AND (:P_FILTRAR_GRUPO = 0 OR M.CODIGO_GRUPO IN",
            "        (SELECT CI.NUMERO FROM MORVO.CLAUSULA_IN CI WHERE CI.CHAVE = "
            "9))"});
}

// Boxes or pieces of the product summary: `especie` is the condition on the
// product's species of volume.
void Resumo(data::Query& q, const char* especie, bool linha) {
  // Builds the statement in two levels: the inner one groups the items by product, the outer one
  // adds totals over those groups. The order of the calls below is the order of the SQL clauses.
  TextoDaConsulta(q, {"SELECT /*PRG 4400*/ X.*,"});
  // Numbers the products in the same order as the final ORDER BY, so LINHA runs 1, 0, 1, 0 down
  // the printed list and can drive the shading.
  if (linha)
    q.SQL().Add(
        "       MOD(ROW_NUMBER() OVER (ORDER BY X.DESCRICAO_PRODUTO), "
        "2) LINHA,");
  // SUM OVER () repeats the grand total on each row, so a summary band can read it from whichever
  // row is current. Quantity takes the shipped figure when it is not zero, then the ordered units,
  // and otherwise divides the ordered weight by the net weight: 100 kg at 12 kg each gives 8.33.
  // Weight is worked out the other way round, units times net weight.
  TextoDaConsulta(q, {"       SUM(X.QUANTIDADE) OVER () QUANTIDADE_ACUMULADA,", "       SUM(X.PESO) OVER () PESO_ACUMULADO",
            "  FROM (SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,",
            "               SUM(CASE WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) <> 0 "
            "THEN I.QUANTIDADE_EXPEDIDO",
            "                        WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
            "I.QUANTIDADE",
            "                        ELSE ROUND(I.QUANTIDADE / "
            "PR.PESO_LIQUIDO, 2) END) QUANTIDADE,",
            "               SUM(CASE WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN "
            "I.QUANTIDADE_PESO",
            "                        WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
            "I.QUANTIDADE * PR.PESO_LIQUIDO",
            "                        ELSE I.QUANTIDADE END) PESO"});
  OrigemItens(q);
  // Has to come after OrigemItens, whose WHERE is still open, and before the GROUP BY. The text
  // passed in must therefore start with AND.
  q.SQL().Add(especie);
  TextoDaConsulta(q, {"         GROUP BY PR.CODIGO_PRODUTO, PR.DESCRICAO) X", " ORDER BY X.DESCRICAO_PRODUTO"});
}

// Positions and sizes are in millimetres. The label is returned by reference so that a caller can
// adjust it in the same statement or keep its address; the form keeps several of these and changes
// them while printing, so the element must stay in place as long as the report exists.
report::Label& RotuloDaBanda(report::Band& band, const char* nome, std::string texto, double left, double top, double width,
                      bool negrito = false) {
  auto& l = band.Add<report::Label>();
  l.name = nome;
  l.caption = std::move(texto);
  l.left = left;
  l.top = top;
  l.width = width;
  l.height = 4.5;
  l.font.size = 8;
  l.font.bold = negrito;
  return l;
}

// Like RotuloDaBanda, but the text comes from the named column of the row source behind the band's
// report. The name must match a column alias in that query, so renaming an alias in MontaConsultas
// means changing it here too.
report::DataText& CampoDaBanda(report::Band& band, const char* nome, const char* campo, double left, double top, double width,
                        const char* formato = "") {
  auto& t = band.Add<report::DataText>();
  t.name = nome;
  t.field = campo;
  t.left = left;
  t.top = top;
  t.width = width;
  t.height = 4.5;
  t.font.size = 8;
  t.display_format = formato;
  return t;
}

// Grey rectangle across the full width, used as row shading. It starts hidden, and the
// before-print handler of its band decides row by row whether it shows.
report::Shape& Fundo(report::Band& band, const char* nome, double height) {
  auto& s = band.Add<report::Shape>();
  s.name = nome;
  s.left = 0;
  s.top = 0;
  s.width = kLargura;
  s.height = height;
  s.filled = true;
  s.fill = report::Color{0xE0, 0xE0, 0xE0};
  s.pen.width = 0;
  s.visible = false;
  return s;
}

// A subreport has its own bands and its own row source, so it can list the rows of another query
// inside the parent band. A null source is passed for the handwriting lines, which hold fixed text
// and no fields.
report::SubReport& Sub(report::Band& band, const char* nome, double top, double height, report::RowSource* fonte) {
  auto& s = band.Add<report::SubReport>();
  s.name = nome;
  s.left = 0;
  s.top = top;
  s.width = kLargura;
  s.height = height;
  s.report().source = fonte;
  return s;
}

// Lines holding nothing but blanks count as empty too. An empty memo means no filter, so this test
// decides both the captions and the filter flags.
bool MemoEmBranco(const ui::Memo& memo) { return rtl::Trim(memo.Lines().Text()).empty(); }

// A query that is closed or has no rows counts as zero, so a load list with boxes but no pieces
// still gets a general total. The row the cursor stands on does not matter, because the
// accumulated columns repeat the same total on each one.
double Acumulado(data::Query& q, const char* campo) {
  return q.Active() && !q.IsEmpty() ? q.FieldByName(campo).AsFloat() : 0;
}

}  // namespace

// Creates the controls, connects their events and then sets up the queries and the report without
// opening any data. B_Imprime is used here but not created here, so the base constructor must
// already have made it.
TF_ExpedicaoNovoRelatorio::TF_ExpedicaoNovoRelatorio(ui::Component* owner)
    : TF_Print_Form(owner),
      Q_Relatorio(core::Databases()),
      Q_Pedido(core::Databases()),
      Q_Observacao(core::Databases()),
      Q_CriterioExpedicao(core::Databases()),
      Q_ProdutoCaixa(core::Databases()),
      Q_ProdutoPeca(core::Databases()) {
  SetName("F_ExpedicaoNovoRelatorio");
  Caption = "Relatório Expedição";
  Width = 430;
  Height = 260;

  Label1 = ui::New<ui::Label>(this, "Label1", this);
  Label1->Caption = "Família";
  MemoFamilia = ui::New<ui::Memo>(this, "MemoFamilia", this);
  btnFamilia = ui::New<ui::SpeedButton>(this, "btnFamilia", this);
  btnFamilia->Hint = "Pesquisa Famílias (F3)";
  lblFamilia = ui::New<ui::Label>(this, "lblFamilia", this);
  lblFamilia->Caption = "<Todas>";
  Label2 = ui::New<ui::Label>(this, "Label2", this);
  Label2->Caption = "Grupo";
  MemoGrupo = ui::New<ui::Memo>(this, "MemoGrupo", this);
  btngrupo = ui::New<ui::SpeedButton>(this, "btngrupo", this);
  btngrupo->Hint = "Pesquisa Grupos (F3)";
  lblGrupo = ui::New<ui::Label>(this, "lblGrupo", this);
  lblGrupo->Caption = "<Todas>";
  CheckBox1 = ui::New<ui::CheckBox>(this, "CheckBox1", this);
  CheckBox1->Caption = "Imprime Critério Expedição";
  ckbImprimeLinhasObservacao = ui::New<ui::CheckBox>(this, "ckbImprimeLinhasObservacao", this);
  ckbImprimeLinhasObservacao->Caption = "Imprime Linhas para Observação por Pedido";

  btnFamilia->OnClick = [this](ui::Component* s) { btnFamiliaClick(s); };
  btngrupo->OnClick = [this](ui::Component* s) { btngrupoClick(s); };
  MemoFamilia->OnExit = [this](ui::Component* s) { MemoFamiliaExit(s); };
  MemoFamilia->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { MemoFamiliaKeyDown(s, k, sh); };
  MemoGrupo->OnExit = [this](ui::Component* s) { MemoGrupoExit(s); };
  MemoGrupo->OnKeyDown = [this](ui::Component* s, uint16_t& k, ui::ShiftState sh) { MemoGrupoKeyDown(s, k, sh); };
  // One handler behind both report buttons.
  B_Imprime->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };

  // Has to have run before FormCreate, which takes its copy of the load list statement from
  // Q_Relatorio.
  MontaConsultas();
  MontaRelatorio();
}

TF_ExpedicaoNovoRelatorio::~TF_ExpedicaoNovoRelatorio() = default;

// Fixes the SQL of the six queries. Apart from Q_Relatorio, whose text is completed on each run,
// only parameters change afterwards, in AbreResumo and AbreLinha.
void TF_ExpedicaoNovoRelatorio::MontaConsultas() {
  for (data::Query* q : {&Q_Relatorio, &Q_Pedido, &Q_Observacao, &Q_CriterioExpedicao, &Q_ProdutoCaixa, &Q_ProdutoPeca})
    q->SetDatabaseName(core::kDataBase);

  // One row per load list, left without a WHERE because B_VisualizaClick appends it. The inner
  // join to A drops lists that have no orders at all. PEDIDO counts orders outside status E and C,
  // while the representative columns look at all orders. With representatives 7 and 9 in one list,
  // QUANTIDADE_AGENTE is 2, the code becomes 0 and the trade name DIVERSOS, yet city and UF still
  // come from the lowest code, 7. DATA_HORA_SAIDA takes the weighing date, failing that the latest
  // invoice date, failing that the latest lot date.
  TextoDaConsulta(Q_Relatorio, {"SELECT /*PRG 4400*/ R.SEQUENCIAL_ROMANEIO, SUBSTR(R.OBSERVACOES, 1, "
                      "200) OBSERVACOES,",
                      "       TRUNC(R.DATA) DATA, R.DATA_SAIDA,",
                      "       "
                      "SUBSTR(MORVO_VEN.PKG_ROMANEIO.CONCATENA_AGENTE(R.SEQUENCIAL_ROMANEIO), "
                      "1, 250) AGENTE,",
                      "       A.CODIGO_AGENTE, A.QUANTIDADE_AGENTE, A.PEDIDO, "
                      "R.PLACA_VEICULO,",
                      "       R.CODIGO_ENTREGADOR, R.CODIGO_ENTREGADOR2, R.CODIGO_MOTORISTA,",
                      "       NVL((SELECT MAX(PS.DATA_PESO_BRUTO) FROM MORVO_PEC.PESAGEM PS "
                      "WHERE PS.ID_PESAGEM = R.ID_PESAGEM),",
                      "           NVL((SELECT MAX(NVL(NF.DATA_AUTORIZACAO, "
                      "NF.DATA_CONTINGENCIA))",
                      "                  FROM MORVO_VEN.PEDIDO P2",
                      "                  JOIN MORVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO "
                      "= P2.SEQUENCIAL_PEDIDO",
                      "                  JOIN MORVO_NFE.NFE NF ON NF.SEQUENCIAL_NOTA_SAIDA = "
                      "NS.SEQUENCIAL_NOTA_SAIDA",
                      "                 WHERE P2.SEQUENCIAL_ROMANEIO = "
                      "R.SEQUENCIAL_ROMANEIO),",
                      "               (SELECT MAX(L.DATA)",
                      "                  FROM MORVO_VEN.PEDIDO P3",
                      "                  JOIN MORVO_VEN.ITEM_PEDIDO I3 ON "
                      "I3.SEQUENCIAL_PEDIDO = P3.SEQUENCIAL_PEDIDO",
                      "                  JOIN MORVO_VEN.ITEM_PEDIDO_LOTE L ON "
                      "L.SEQUENCIAL_ITEM_PEDIDO = I3.SEQUENCIAL_ITEM_PEDIDO",
                      "                 WHERE P3.SEQUENCIAL_ROMANEIO = "
                      "R.SEQUENCIAL_ROMANEIO))) DATA_HORA_SAIDA,",
                      "       T.RAZAO_SOCIAL TRANSPORTADORA, REP.NOME NOME_AGENTE,",
                      "       CASE WHEN A.QUANTIDADE_AGENTE = 1 THEN A.CODIGO_AGENTE ELSE 0 "
                      "END CODIGO_REPRESENTANTE,",
                      "       CASE WHEN A.QUANTIDADE_AGENTE = 1 THEN REP.NOME_FANTASIA ELSE "
                      "'DIVERSOS' END NOME_FANTASIA,",
                      "       REP.CIDADE CIDADE_AGENTE, REP.UF UF_AGENTE, TRIM(USER) USUARIO,",
                      "       E1.NOME NOME_ENTREGADOR1, E2.NOME NOME_ENTREGADOR2, MO.NOME "
                      "NOME_MOTORISTA",
                      "  FROM MORVO_VEN.ROMANEIO R",
                      "  JOIN (SELECT P.SEQUENCIAL_ROMANEIO, MIN(P.CODIGO_REPRESENTANTE) "
                      "CODIGO_AGENTE,",
                      "               COUNT(DISTINCT P.CODIGO_REPRESENTANTE) "
                      "QUANTIDADE_AGENTE,",
                      "               SUM(CASE WHEN NVL(P.SITUACAO, ' ') NOT IN ('E', 'C') "
                      "THEN 1 ELSE 0 END) PEDIDO",
                      "          FROM MORVO_VEN.PEDIDO P",
                      "         GROUP BY P.SEQUENCIAL_ROMANEIO) A ON A.SEQUENCIAL_ROMANEIO = "
                      "R.SEQUENCIAL_ROMANEIO",
                      "  LEFT JOIN MORVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = "
                      "A.CODIGO_AGENTE",
                      "  LEFT JOIN MORVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA "
                      "= R.SEQUENCIAL_TRANSPORTADORA",
                      "  LEFT JOIN MORVO_RH.FUNCIONARIO E1 ON E1.ID_FUNCIONARIO = "
                      "R.CODIGO_ENTREGADOR",
                      "  LEFT JOIN MORVO_RH.FUNCIONARIO E2 ON E2.ID_FUNCIONARIO = "
                      "R.CODIGO_ENTREGADOR2",
                      "  LEFT JOIN MORVO_RH.FUNCIONARIO MO ON MO.ID_FUNCIONARIO = "
                      "R.CODIGO_MOTORISTA"});

  // One row per item. The lowest loading order gets the suffix FUNDO and the highest PORTA: orders
  // 1, 2 and 3 print as "1 - FUNDO", "2" and "3 - PORTA", and a single order gets FUNDO because
  // that branch is tested first. The window functions sit outside the subselect, so they see only
  // the rows left by the family and group filters. Weight is turned into whole units by rounding
  // up: 100 kg at 12 kg gives 8.33 + 0.4999, so 9, while 96 kg gives 8.4999, so 8. The product
  // summary keeps two decimals instead, so the two need not add up.
  TextoDaConsulta(Q_Pedido, {"SELECT /*PRG 4400*/ X.*,",
                   "       MIN(X.ORDEM_CARREGAMENTO) OVER () FUNDO, "
                   "MAX(X.ORDEM_CARREGAMENTO) OVER () PORTA,",
                   "       X.ORDEM_CARREGAMENTO ||",
                   "       CASE WHEN X.ORDEM_CARREGAMENTO = MIN(X.ORDEM_CARREGAMENTO) OVER "
                   "() THEN ' - FUNDO'",
                   "            WHEN X.ORDEM_CARREGAMENTO = MAX(X.ORDEM_CARREGAMENTO) OVER "
                   "() THEN ' - PORTA'",
                   "       END DESCRICAO_ORDEM_CARREGAMENTO",
                   "  FROM (SELECT P.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO,",
                   "               CASE WHEN I.MODO_EMBARQUE = 'L' THEN I.EXPEDIDO",
                   "                    WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN 1 "
                   "ELSE 0 END EXPEDIDO,",
                   "               CASE WHEN I.MODO_EMBARQUE = 'B' THEN '(S/LEITOR)' END "
                   "TIPO_EMBARQUE,",
                   "               P.ORDEM_CARREGAMENTO, P.CODIGO_CLIENTE, C.RAZAO_SOCIAL "
                   "RAZAO_SOCIAL_CLIENTE,",
                   "               C.NOME_FANTASIA NOME_FANTAZIA, PR.CODIGO_PRODUTO, "
                   "PR.DESCRICAO DESCRICAO_PRODUTO,",
                   "               CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'UN' ELSE "
                   "'KG' END CODIGO_UNIDADE_MEDIDA,",
                   "               CASE WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN "
                   "I.QUANTIDADE_EXPEDIDO",
                   "                    WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE",
                   "                    ELSE ROUND(I.QUANTIDADE / PR.PESO_LIQUIDO + "
                   "0.4999) END QUANTIDADE,",
                   "               CASE WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN "
                   "I.QUANTIDADE_PESO",
                   "                    WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE "
                   "* PR.PESO_LIQUIDO",
                   "                    ELSE I.QUANTIDADE END PESO,",
                   "               REPLACE(P.OBSERVACAO, CHR(13), '') "
                   "OBSERVACAO_EXPEDICAO,",
                   "               C.RAZAO_SOCIAL ORDEM_CLIENTE"});
  OrigemItens(Q_Pedido);
  // Closes the subselect that OrigemItens left open. Loading order comes first in the sort because
  // ppDetailBand5BeforePrint compares each row with the one before it to decide when the customer
  // is printed again.
  TextoDaConsulta(Q_Pedido, {"       ) X",
                   " ORDER BY X.ORDEM_CARREGAMENTO, "
                   "X.ORDEM_CLIENTE, X.SEQUENCIAL_ITEM_PEDIDO"});

  // Reads the observation of a single order again as a row source of its own for the order's
  // footer. Carriage returns are stripped, which leaves the line feeds as the line breaks.
  TextoDaConsulta(Q_Observacao, {"SELECT /*PRG 4400*/ REPLACE(P.OBSERVACAO, CHR(13), '') "
                       "OBSERVACAO_EXPEDICAO",
                       "  FROM MORVO_VEN.PEDIDO P", " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});

  // The outer joins keep a criterion that has no quality or classification. The sort makes the
  // first row predictable, which matters because its CRITERIO picks the column layout for the
  // whole item.
  TextoDaConsulta(
      Q_CriterioExpedicao,
      {"SELECT /*PRG# 271*/ CE.ID_CRITERIO_EXPEDICAO, "
       "CE.SEQUENCIAL_ITEM_PEDIDO, CE.DATA_INICIAL, CE.DATA_FINAL,",
       "       CE.QUANTIDADE, CE.USUARIO, CE.AUTOMATICO, CE.NUMERO_LOTE, "
       "CE.CRITERIO,",
       "       CE.ID_QUALIDADE_CARCACA, QC.DESCRICAO DESC_QUALIDADE,",
       "       CE.ID_CLASSIFICACAO_PESAGEM, CP.DESCRICAO DESC_CLASSIFICACAO", "  FROM MORVO_VEN.CRITERIO_EXPEDICAO CE",
       "  LEFT JOIN MORVO_PEC.QUALIDADE_CARCACA QC ON QC.ID_QUALIDADE_CARCACA "
       "= CE.ID_QUALIDADE_CARCACA",
       "  LEFT JOIN MORVO_PEC.CLASSIFICACAO_PESAGEM CP",
       "         ON CP.ID_CLASSIFICACAO_PESAGEM = CE.ID_CLASSIFICACAO_PESAGEM",
       " WHERE CE.SEQUENCIAL_ITEM_PEDIDO = :sequencial_item_pedido", " ORDER BY CE.ID_CRITERIO_EXPEDICAO"});

  // Boxes are whatever is not PC, including products with no species. NVL is needed for those: a
  // null compared with PC is neither equal nor different, and such products would vanish from both
  // summaries. Together the two conditions put each product in exactly one of them.
  Resumo(Q_ProdutoCaixa, "   AND NVL(PR.ESPECIE_VOLUME, ' ') <> 'PC'", true);
  // The pieces list has no shaded rows, so it leaves the LINHA column out.
  Resumo(Q_ProdutoPeca, "   AND PR.ESPECIE_VOLUME = 'PC'", false);
}

// Builds the report as a tree: load lists at the top, their items as a subreport in the group
// footer, the criteria inside each item, the observation in each order's footer, and both product
// summaries after the items. Elements that the handlers or B_VisualizaClick change later are kept
// in members; the rest are set here for good.
void TF_ExpedicaoNovoRelatorio::MontaRelatorio() {
  report::Report& r = ppReport1;
  r.name = "ppReport1";
  r.title = "Relatório Expedição";
  r.page.paper = report::kA4;
  r.page.orientation = report::Orientation::Portrait;
  r.page.margins = {10, 10, 10, 10};
  // The report holds only the address of the source, so fonte_relatorio_ and the other sources
  // given to subreports must live as long as ppReport1.
  r.source = &fonte_relatorio_;
  r.before_print = [this](report::Report& s) { ppReport1BeforePrint(s); };

  report::Band& cabecalho = r.PageHeader();
  cabecalho.name = "ppHeaderBand1";
  cabecalho.height = 26;
  cabecalho.before_print = [this](report::Band& b, bool& p) { ppHeaderBand1BeforePrint(b, p); };
  ppImage1 = &cabecalho.Add<report::Image>();
  ppImage1->name = "ppImage1";
  ppImage1->width = 30;
  ppImage1->height = 14;
  ppImage1->fit = report::PictureFit::Proportional;
  ppLabel12 = &RotuloDaBanda(cabecalho, "ppLabel12", "Expedição", 35, 0, 155, true);
  ppLabel12->font.size = 12;
  ppLabel12->height = 7;
  RotuloDaBanda(cabecalho, "ppLabelEmpresa", "Empresa:", 35, 8, 20, true);
  ppLbl_Empresa = &RotuloDaBanda(cabecalho, "ppLbl_Empresa", "", 55, 8, 135);
  RotuloDaBanda(cabecalho, "ppLabelFamilia", "Família:", 35, 13, 20, true);
  // The captions for family and group are empty until Legenda fills them at the start of a run.
  pplblFamilia = &RotuloDaBanda(cabecalho, "pplblFamilia", "", 55, 13, 135);
  RotuloDaBanda(cabecalho, "ppLabelGrupo", "Grupo:", 35, 18, 20, true);
  pplblGrupo = &RotuloDaBanda(cabecalho, "pplblGrupo", "", 55, 18, 135);

  // One load list per page.
  ppGroup1 = &r.AddGroup("SEQUENCIAL_ROMANEIO");
  ppGroup1->name = "ppGroup1";
  ppGroup1->new_page = true;
  report::Band& gh = ppGroup1->Header();
  gh.height = 30;
  RotuloDaBanda(gh, "ppLblRomaneio", "Romaneio:", 0, 1, 18, true);
  CampoDaBanda(gh, "ppDBRomaneio", "SEQUENCIAL_ROMANEIO", 18, 1, 25);
  RotuloDaBanda(gh, "ppLblData", "Data:", 45, 1, 10, true);
  CampoDaBanda(gh, "ppDBData", "DATA_SAIDA", 55, 1, 25, "dd/mm/yyyy");
  RotuloDaBanda(gh, "ppLblPedidos", "Pedidos:", 85, 1, 15, true);
  CampoDaBanda(gh, "ppDBPedidos", "PEDIDO", 100, 1, 15);
  RotuloDaBanda(gh, "ppLblHoraSaida", "Hora Saída:", 140, 1, 20, true);
  CampoDaBanda(gh, "ppDBHoraSaida", "DATA_HORA_SAIDA", 160, 1, 30, "h:nn:ss");
  RotuloDaBanda(gh, "ppLblAgente", "Agente:", 0, 6, 18, true);
  CampoDaBanda(gh, "ppDBAgente", "AGENTE", 18, 6, 110);
  RotuloDaBanda(gh, "ppLblUF", "UF:", 130, 6, 8, true);
  CampoDaBanda(gh, "ppDBUF", "UF_AGENTE", 138, 6, 10);
  RotuloDaBanda(gh, "ppLblCidade", "Cidade:", 150, 6, 13, true);
  CampoDaBanda(gh, "ppDBCidade", "CIDADE_AGENTE", 163, 6, 27);
  RotuloDaBanda(gh, "ppLblPlaca", "Placa:", 0, 11, 18, true);
  CampoDaBanda(gh, "ppDBPlaca", "PLACA_VEICULO", 18, 11, 30);
  RotuloDaBanda(gh, "ppLblMotorista", "Motorista:", 50, 11, 18, true);
  CampoDaBanda(gh, "ppDBMotorista", "NOME_MOTORISTA", 68, 11, 60);
  RotuloDaBanda(gh, "ppLblEntregador1", "Entregador 1:", 0, 16, 22, true);
  CampoDaBanda(gh, "ppDBEntregador1", "NOME_ENTREGADOR1", 22, 16, 70);
  RotuloDaBanda(gh, "ppLblEntregador2", "Entregador 2:", 95, 16, 22, true);
  CampoDaBanda(gh, "ppDBEntregador2", "NOME_ENTREGADOR2", 117, 16, 73);
  RotuloDaBanda(gh, "ppLblTransportadora", "Transportadora:", 0, 21, 25, true);
  CampoDaBanda(gh, "ppDBTransportadora", "TRANSPORTADORA", 25, 21, 165);
  RotuloDaBanda(gh, "ppLblObservacoes", "Observação:", 0, 26, 20, true);
  auto& obs = gh.Add<report::Memo>();
  obs.name = "ppDBObservacoes";
  obs.field = "OBSERVACOES";
  obs.left = 20;
  obs.top = 26;
  obs.width = 170;
  obs.height = 4.5;
  obs.font.size = 8;

  // Prints nothing and exists for its event. It comes between the group header and the group
  // footer, which is the moment to reload the item queries for the current load list, before the
  // footer below prints them.
  ppDetailBand1 = &r.Detail();
  ppDetailBand1->name = "ppDetailBand1";
  ppDetailBand1->height = 0;
  // The band is empty: what follows it is the same as after it.
  ppDetailBand1->before_print = [this](report::Band&, bool&) { ppDetailBand1AfterPrint(); };

  // The items, by order.
  report::Band& gf = ppGroup1->Footer();
  gf.height = 10;
  // The items sit in the group footer and not in the detail band, so that they print after the
  // detail event has bound Q_Pedido to this load list.
  ppSubReportItens = &Sub(gf, "ppSubReportItens", 0, 10, &fonte_pedido_);
  report::Report& itens = ppSubReportItens->report();
  report::Band& titulos = itens.ColumnHeader();
  titulos.height = 6;
  RotuloDaBanda(titulos, "ppLblCarreg", "Carreg.", 0, 1, 20, true);
  RotuloDaBanda(titulos, "ppLblCliente", "Cliente", 20, 1, 14, true);
  RotuloDaBanda(titulos, "ppLblNomeFantasia", "Nome Fantasia", 34, 1, 36, true);
  RotuloDaBanda(titulos, "ppLblProduto", "Produto", 70, 1, 14, true);
  RotuloDaBanda(titulos, "ppLblDescricao", "Descrição", 84, 1, 56, true);
  RotuloDaBanda(titulos, "ppLblQtde", "Qtde", 140, 1, 14, true).alignment = report::Align::Right;
  RotuloDaBanda(titulos, "ppLblPedido", "Pedido", 154, 1, 14, true);
  RotuloDaBanda(titulos, "ppLblPeso", "Peso", 168, 1, 22, true).alignment = report::Align::Right;
  // Breaks on the order number, which gives each order a heading and, further down, a footer for
  // its observation.
  report::Group& porPedido = itens.AddGroup("SEQUENCIAL_PEDIDO");
  porPedido.name = "ppGroupPedido";
  porPedido.Header().height = 5;
  RotuloDaBanda(porPedido.Header(), "ppLblNumeroPedido", "Pedido:", 0, 0.5, 14, true);
  CampoDaBanda(porPedido.Header(), "ppDBNumeroPedido", "SEQUENCIAL_PEDIDO", 14, 0.5, 30);

  ppDetailBand5 = &itens.Detail();
  ppDetailBand5->name = "ppDetailBand5";
  ppDetailBand5->height = 5;
  ppDetailBand5->before_print = [this](report::Band& b, bool& p) { ppDetailBand5BeforePrint(b, p); };
  // Added before the fields of the band so that it lies behind them.
  ppShapeFundoItens = &Fundo(*ppDetailBand5, "ppShapeFundoItens", 5);
  ppDBOrdemCarregamento = &CampoDaBanda(*ppDetailBand5, "ppDBOrdemCarregamento", "DESCRICAO_ORDEM_CARREGAMENTO", 0, 0.3, 20);
  ppDBCodigoCliente = &CampoDaBanda(*ppDetailBand5, "ppDBCodigoCliente", "CODIGO_CLIENTE", 20, 0.3, 14);
  ppDBNomeFantasia = &CampoDaBanda(*ppDetailBand5, "ppDBNomeFantasia", "NOME_FANTAZIA", 34, 0.3, 36);
  CampoDaBanda(*ppDetailBand5, "ppDBCodigoProduto", "CODIGO_PRODUTO", 70, 0.3, 14);
  auto& descricao = ppDetailBand5->Add<report::Memo>();
  descricao.name = "ppDBDescricaoProduto";
  descricao.field = "DESCRICAO_PRODUTO";
  descricao.left = 84;
  descricao.top = 0.3;
  descricao.width = 56;
  descricao.height = 4.5;
  descricao.font.size = 8;
  CampoDaBanda(*ppDetailBand5, "ppDBQuantidade", "QUANTIDADE", 140, 0.3, 14).alignment = report::Align::Right;
  CampoDaBanda(*ppDetailBand5, "ppDBTipoEmbarque", "TIPO_EMBARQUE", 154, 0.3, 14);
  CampoDaBanda(*ppDetailBand5, "ppDBPeso", "PESO", 168, 0.3, 22, "#,##0.00").alignment = report::Align::Right;

  // Its criteria.
  ppSubReportCriterio = &Sub(*ppDetailBand5, "ppSubReportCriterio", 5, 5, &fonte_criterio_);
  report::Report& criterio = ppSubReportCriterio->report();
  report::Band& ct = criterio.Title();
  ct.height = 10;
  RotuloDaBanda(ct, "ppLblCriterios", "Critérios de Expedição", 5, 0, 60, true);
  // The headings all start at the left edge, one on top of the other. ColunasCriterio shows those
  // that suit the criterion and moves them to their places before the subreport prints, so their
  // pointers are kept.
  auto titulo = [&ct](const char* nome, const char* texto) -> report::Label* {
    return &RotuloDaBanda(ct, nome, texto, 0, 5, 25, true);
  };
  ppLblDataInicial = titulo("ppLblDataInicial", "Data Inicial");
  ppLblDataFinal = titulo("ppLblDataFinal", "Data Final");
  ppLblNumeroLote = titulo("ppLblNumeroLote", "Número do Lote");
  ppLblQuantidade = titulo("ppLblQuantidade", "Quantidade");
  ppLblQualidade = titulo("ppLblQualidade", "Qualidade");
  ppLblClassificacao = titulo("ppLblClassificacao", "Classificação");
  report::Band& cd = criterio.Detail();
  cd.height = 4.5;
  // These values share the left edge as well, for the same reason as their headings.
  ppDBDataInicial = &CampoDaBanda(cd, "ppDBDataInicial", "DATA_INICIAL", 0, 0, 25, "dd/mm/yyyy");
  ppDBDataFinal = &CampoDaBanda(cd, "ppDBDataFinal", "DATA_FINAL", 0, 0, 25, "dd/mm/yyyy");
  ppDBNumeroLote = &CampoDaBanda(cd, "ppDBNumeroLote", "NUMERO_LOTE", 0, 0, 25);
  ppDBQuantidade = &CampoDaBanda(cd, "ppDBQuantidadeCriterio", "QUANTIDADE", 0, 0, 25);
  ppDBQualidade = &CampoDaBanda(cd, "ppDBQualidade", "DESC_QUALIDADE", 0, 0, 25);
  ppDBClassificacao = &CampoDaBanda(cd, "ppDBClassificacao", "DESC_CLASSIFICACAO", 0, 0, 25);

  // The order's footer: observation, and within it the handwriting lines.
  report::Band& pf = porPedido.Footer();
  pf.height = 5;
  ppSubReportObservacao = &Sub(pf, "ppSubReportObservacao", 0, 5, &fonte_observacao_);
  report::Report& observacao = ppSubReportObservacao->report();
  report::Band& od = observacao.Detail();
  od.height = 5;
  RotuloDaBanda(od, "ppLblObservacao", "Observação:", 0, 0.3, 20, true);
  auto& texto_obs = od.Add<report::Memo>();
  texto_obs.name = "ppDBObservacao";
  texto_obs.field = "OBSERVACAO_EXPEDICAO";
  texto_obs.left = 20;
  texto_obs.top = 0.3;
  texto_obs.width = 170;
  texto_obs.height = 4.5;
  texto_obs.font.size = 8;
  // Nested in the observation subreport, so the lines need both switches: the check box for this
  // subreport and an order with an observation for its parent.
  ppSubReportLinhas = &Sub(observacao.Summary(), "ppSubReportLinhas", 0, 10, nullptr);
  observacao.Summary().height = 10;
  report::Band& linhas = ppSubReportLinhas->report().Detail();
  linhas.height = 10;
  RotuloDaBanda(linhas, "ppLblHoraChegada", "Hora Chegada:     _____:_____:_____", 0, 1, 90);
  RotuloDaBanda(linhas, "ppLblHoraSaidaLinha", "Hora Saída:     _____:_____:_____", 95, 1, 90);

  // Summary of the items: boxes, then pieces with the general totals.
  report::Band& is = itens.Summary();
  is.height = 20;
  RotuloDaBanda(is, "ppLblResumo", "Resumo por Produto", 0, 2, 80, true).font.size = 10;
  ppSubReportCaixa = &Sub(is, "ppSubReportCaixa", 8, 5, &fonte_caixa_);
  ppSubReportPeca = &Sub(is, "ppSubReportPeca", 14, 5, &fonte_peca_);
  // The box list grows with its rows. Without this the pieces would stay at 14 mm, just 1 mm below
  // the 5 mm the box list is given here, and a longer list would run into them.
  ppSubReportPeca->shift_relative_to = ppSubReportCaixa;
  // The general totals print also without pieces.
  ppSubReportPeca->report().print_if_empty = true;
  // Gives both summaries the same columns. The total fields can sit in the summary band because
  // the accumulated columns are on each row. The band is returned so that the pieces can add the
  // general total to it; the call for the boxes ignores it.
  auto resumo = [](report::Report& rr, const char* especie, const char* total) -> report::Band& {
    report::Band& t = rr.ColumnHeader();
    t.height = 5;
    RotuloDaBanda(t, especie, especie, 0, 0.3, 16, true);
    RotuloDaBanda(t, "ppLblProdutoResumo", "Produto", 16, 0.3, 16, true);
    RotuloDaBanda(t, "ppLblDescricaoResumo", "Descrição", 32, 0.3, 90, true);
    RotuloDaBanda(t, "ppLblTotalUnidades", "Total (Unidades)", 122, 0.3, 32, true).alignment = report::Align::Right;
    RotuloDaBanda(t, "ppLblTotalQuilos", "Total (Quilos)", 156, 0.3, 34, true).alignment = report::Align::Right;
    report::Band& d = rr.Detail();
    d.height = 4.5;
    CampoDaBanda(d, "ppDBProdutoResumo", "CODIGO_PRODUTO", 16, 0, 16);
    CampoDaBanda(d, "ppDBDescricaoResumo", "DESCRICAO_PRODUTO", 32, 0, 90);
    CampoDaBanda(d, "ppDBQuantidadeResumo", "QUANTIDADE", 122, 0, 32, "#,##0.00").alignment = report::Align::Right;
    CampoDaBanda(d, "ppDBPesoResumo", "PESO", 156, 0, 34, "#,##0.00").alignment = report::Align::Right;
    report::Band& s = rr.Summary();
    s.height = 5;
    RotuloDaBanda(s, total, total, 32, 0.3, 90, true);
    CampoDaBanda(s, "ppDBQuantidadeAcumulada", "QUANTIDADE_ACUMULADA", 122, 0.3, 32, "#,##0.00").alignment =
        report::Align::Right;
    CampoDaBanda(s, "ppDBPesoAcumulado", "PESO_ACUMULADO", 156, 0.3, 34, "#,##0.00").alignment = report::Align::Right;
    return s;
  };
  resumo(ppSubReportCaixa->report(), "Caixa", "Total Caixas");
  ppDetailBand3 = &ppSubReportCaixa->report().Detail();
  ppDetailBand3->name = "ppDetailBand3";
  ppbgFundoLinha = &Fundo(*ppDetailBand3, "ppbgFundoLinha", 4.5);
  // The fields of this band were already added by resumo, so the rectangle comes last and would
  // cover them if it were not sent to the back.
  ppDetailBand3->SendToBack(ppbgFundoLinha);
  ppDetailBand3->before_print = [this](report::Band& b, bool& p) { ppDetailBand3BeforePrint(b, p); };
  ppSummaryBand3 = &resumo(ppSubReportPeca->report(), "Peça", "Total Peças");
  ppSummaryBand3->name = "ppSummaryBand3";
  // Twice the height set by resumo, to make room for the general total at 5.3 mm under the pieces'
  // own total.
  ppSummaryBand3->height = 10;
  RotuloDaBanda(*ppSummaryBand3, "ppLblTotalGeral", "Total Geral", 32, 5.3, 90, true);
  // A label and not a field, because the figure adds up two queries and no single column holds it.
  // ppSummaryBand3BeforePrint fills it in.
  pplbl_QuantidadeGeral = &RotuloDaBanda(*ppSummaryBand3, "pplbl_QuantidadeGeral", "", 122, 5.3, 32, true);
  pplbl_QuantidadeGeral->alignment = report::Align::Right;
  pplbl_PesoGeral = &RotuloDaBanda(*ppSummaryBand3, "pplbl_PesoGeral", "", 156, 5.3, 34, true);
  pplbl_PesoGeral->alignment = report::Align::Right;
  ppSummaryBand3->before_print = [this](report::Band& b, bool& p) { ppSummaryBand3BeforePrint(b, p); };

  // Page footer.
  report::Band& rodape = r.PageFooter();
  rodape.name = "ppFooterBand1";
  rodape.height = 16;
  // The two lines start where their labels end: 0 + 20 mm for the driver and 98 + 22 mm for the
  // plate.
  auto& assinatura = rodape.Add<report::Line>();
  assinatura.left = 20;
  assinatura.top = 4;
  assinatura.width = 70;
  assinatura.height = 0;
  auto& placa = rodape.Add<report::Line>();
  placa.left = 120;
  placa.top = 4;
  placa.width = 70;
  placa.height = 0;
  RotuloDaBanda(rodape, "ppLblMotoristaAssinatura", "Motorista:", 0, 0, 20, true);
  RotuloDaBanda(rodape, "ppLblPlacaVeiculo", "Placa Veículo", 98, 0, 22, true);
  RotuloDaBanda(rodape, "ppLblSoftware", "QUORVINE Software", 0, 10, 40);
  auto& emissao = rodape.Add<report::SystemData>();
  emissao.name = "ppSystemVariable1";
  emissao.kind = report::SystemDataKind::DateTime;
  emissao.display_format = "dd/mm/yyyy hh:mm";
  emissao.left = 45;
  emissao.top = 10;
  emissao.width = 35;
  emissao.height = 4.5;
  emissao.font.size = 8;
  auto& paginas = rodape.Add<report::SystemData>();
  paginas.name = "ppSystemVariable2";
  paginas.kind = report::SystemDataKind::PageOfPages;
  paginas.left = 85;
  paginas.top = 10;
  paginas.width = 35;
  paginas.height = 4.5;
  paginas.font.size = 8;
  // USUARIO comes from USER in Q_Relatorio, so this is the name of the database session's user.
  CampoDaBanda(rodape, "ppDBUsuario", "USUARIO", 130, 10, 60).alignment = report::Align::Right;
}

void TF_ExpedicaoNovoRelatorio::FormCreate(ui::Component* sender) {
  TF_Print_Form::FormCreate(sender);
  // Keeps the statement as MontaConsultas wrote it. Each run appends its own WHERE and ORDER BY,
  // so the next one has to start again from this copy.
  v_sql_relatorio = Q_Relatorio.SQL().Text();
  // Starts from a value that differs from a real order number, so the first item printed counts as
  // the start of a new order.
  v_pedido_anterior = 0;
}

// Offers only families that have at least one material of type P. The chosen codes are added below
// those already in the memo, so nothing typed before is lost and a code picked twice is listed
// twice. When the search returns no list the memo stays as it is.
void TF_ExpedicaoNovoRelatorio::btnFamiliaClick(ui::Component*) {
  MemoFamilia->SetFocus();
  ui::Owned<TF_PesquisaMultiplaSelecao> pesquisa(ui::Create<TF_PesquisaMultiplaSelecao>(this));
  const std::unique_ptr<data::StringList> codigos = pesquisa->Open(
      "SELECT F.CODIGO_FAMILIA \"Código\", F.NOME \"Nome\" FROM "
      "MORVO_MAT.FAMILIA F"
      " WHERE EXISTS (SELECT 1 FROM MORVO_MAT.MATERIAL M"
      " WHERE M.CODIGO_FAMILIA = F.CODIGO_FAMILIA AND M.TIPO_MATERIAL = 'P')"
      " ORDER BY F.CODIGO_FAMILIA",
      1, 2, 3, "");
  if (!codigos) return;
  for (int i = 0; i < codigos->Count(); ++i) MemoFamilia->Lines().Add((*codigos)[i]);
}

// The group search is limited to the families in the memo, and its SQL finds them through
// CLAUSULA_IN under key 8. The key is therefore cleared and filled again first; otherwise a family
// since removed from the memo would still bring up its groups.
void TF_ExpedicaoNovoRelatorio::btngrupoClick(ui::Component*) {
  LimpaClausulaIn(8);
  if (MemoEmBranco(*MemoFamilia)) {
    ui::MessageDlg("Atenção! Informe a Família", ui::MsgDlgType::Warning, ui::mbOK);
    return;
  }
  // Must come before the search opens, since the statement below reads these rows.
  GravaLinhas(8, *MemoFamilia);
  MemoGrupo->SetFocus();
  ui::Owned<TF_PesquisaMultiplaSelecao> pesquisa(ui::Create<TF_PesquisaMultiplaSelecao>(this));
  const std::unique_ptr<data::StringList> codigos = pesquisa->Open(
      "SELECT G.CODIGO_GRUPO \"Grupo\", G.NOME \"Descrição "
      "Grupo\", F.CODIGO_FAMILIA \"Família\","
      " F.NOME \"Descrição Família\""
      " FROM MORVO_MAT.GRUPO G JOIN MORVO_MAT.FAMILIA F ON "
      "F.CODIGO_FAMILIA = G.CODIGO_FAMILIA"
      " WHERE G.CODIGO_FAMILIA IN (SELECT CI.NUMERO FROM "
      "MORVO.CLAUSULA_IN CI WHERE CI.CHAVE = 8)"
      " ORDER BY F.CODIGO_FAMILIA, G.CODIGO_GRUPO",
      1, 2, 3, "");
  if (!codigos) return;
  // Adds to the memo as the family search does, without replacing earlier codes.
  for (int i = 0; i < codigos->Count(); ++i) MemoGrupo->Lines().Add((*codigos)[i]);
}

// Groups are picked within families, so with no family left the groups are dropped as well.
// B_VisualizaClick does the same clearing again before it stores the codes.
void TF_ExpedicaoNovoRelatorio::MemoFamiliaExit(ui::Component*) {
  if (MemoEmBranco(*MemoFamilia)) {
    lblFamilia->Caption = "< Todas > ";
    MemoGrupo->Lines().Clear();
  } else {
    lblFamilia->Caption = "";
  }
}

void TF_ExpedicaoNovoRelatorio::MemoFamiliaKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) btnFamilia->Click();
}

void TF_ExpedicaoNovoRelatorio::MemoGrupoExit(ui::Component*) {
  lblGrupo->Caption = MemoEmBranco(*MemoGrupo) ? "< Todos >" : "";
}

// Goes through the button, so F3 meets the same demand for a family as a click does.
void TF_ExpedicaoNovoRelatorio::MemoGrupoKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  if (key == ui::VK_F3) btngrupo->Click();
}

// Turns the comma-separated selection into numbers that can be bound as parameters. "101, 102"
// gives 101 and 102, and a blank selection gives an empty vector. Anything else between commas
// stops the run with an exception: "12a", "-5" and "101,,102" are all refused.
std::vector<double> TF_ExpedicaoNovoRelatorio::RomaneiosSelecionados(std::string_view clausula) {
  std::vector<double> numeros;
  if (rtl::Trim(clausula).empty()) return numeros;
  size_t inicio = 0;
  for (;;) {
    const size_t fim = clausula.find(',', inicio);
    // At the last item find returns npos, and substr takes that as "up to the end". After a
    // trailing comma, as in "101,", inicio equals the length, which substr accepts; the piece is
    // then empty and is rejected below.
    const std::string item = rtl::Trim(clausula.substr(inicio, fim == std::string_view::npos ? fim : fim - inicio));
    bool valido = !item.empty();
    // Digits only, so StrToFloat never meets a sign, an exponent or a decimal separator.
    for (char c : item) valido = valido && c >= '0' && c <= '9';
    if (!valido) throw rtl::Exception("Romaneio inválido na seleção: \"" + item + "\".");
    numeros.push_back(rtl::StrToFloat(item));
    if (fim == std::string_view::npos) break;
    inicio = fim + 1;
  }
  return numeros;
}

// Stores one row per non-blank line under the given key. It does not clear the key, so the caller
// has to call LimpaClausulaIn first or codes from an earlier run would still take part.
void TF_ExpedicaoNovoRelatorio::GravaLinhas(int chave, const ui::Memo& memo) {
  for (int i = 0; i < memo.Lines().Count(); ++i) {
    const std::string linha = rtl::Trim(memo.Lines()[i]);
    if (!linha.empty()) GravaClausulaIn(chave, rtl::Variant(static_cast<int>(rtl::StrToInt(linha))));
  }
}

void TF_ExpedicaoNovoRelatorio::Legenda(report::Label& rotulo, const ui::Memo& memo, std::string_view tabela,
                                        std::string_view codigo, int chave, std::string_view todos) {
  if (MemoEmBranco(memo)) {
    rotulo.caption = std::string(todos);
    return;
  }
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  // Joins the entries with commas, in the form "1 - NAME,2 - NAME", in no guaranteed order. The
  // table and column names become part of the SQL text because identifiers cannot be bound, so
  // callers should pass fixed names only; the key is bound.
  q.SQL().Add("SELECT WM_CONCAT(T." + std::string(codigo) + " || ' - ' || T.NOME) LEGENDA");
  q.SQL().Add("  FROM " + std::string(tabela) + " T");
  q.SQL().Add(" WHERE T." + std::string(codigo) +
              " IN (SELECT CI.NUMERO FROM MORVO.CLAUSULA_IN CI WHERE CI.CHAVE = :CHAVE)");
  q.ParamByName("CHAVE").SetAsInteger(chave);
  // An aggregate without GROUP BY returns one row even when no code matches, holding a null, so
  // the null test below is the one that catches unknown codes.
  q.Open();
  // No row leaves the caption as it was.
  if (!q.IsEmpty() && !q.Fields(0).IsNull()) rotulo.caption = q.Fields(0).AsString();
}

// Runs the report for both buttons. F_ExpedicaoNovo must exist, since the selection and the
// company name are read from it.
void TF_ExpedicaoNovoRelatorio::B_VisualizaClick(ui::Component* sender) {
  TF_Print_Form::B_VisualizaClick(sender);
  // Read first, so that an invalid selection throws before the stored codes or the queries have
  // been touched.
  const std::vector<double> romaneios = RomaneiosSelecionados(F_ExpedicaoNovo->clausula_in);
  ppLbl_Empresa->caption = "Empresa: " + F_ExpedicaoNovo->Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString();

  LimpaClausulaIn(8);
  LimpaClausulaIn(9);
  // Has to precede the storing of the groups, or groups would be filtered without any family.
  if (MemoEmBranco(*MemoFamilia)) MemoGrupo->Lines().Clear();
  GravaLinhas(8, *MemoFamilia);
  GravaLinhas(9, *MemoGrupo);

  // Both captions read the rows stored just above, so these calls cannot move further up.
  Legenda(*pplblFamilia, *MemoFamilia, "MORVO_MAT.FAMILIA", "CODIGO_FAMILIA", 8, "< Todas > ");
  Legenda(*pplblGrupo, *MemoGrupo, "MORVO_MAT.GRUPO", "CODIGO_GRUPO", 9, "< Todos > ");
  // The flags use the same blank test as GravaLinhas, line by line in effect: a memo that sets a
  // flag to 1 has at least one non-blank line, so the filter it turns on has a row to compare
  // with.
  filtrar_familia_ = MemoEmBranco(*MemoFamilia) ? 0 : 1;
  filtrar_grupo_ = MemoEmBranco(*MemoGrupo) ? 0 : 1;

  // The chosen load lists as bound numbers; none keeps no row.
  Q_Relatorio.Close();
  Q_Relatorio.SQL().SetText(v_sql_relatorio);
  if (romaneios.empty()) {
    Q_Relatorio.SQL().Add(" WHERE 1 = 0");
  } else {
    std::string lista;
    // Numbers the parameters from 1: two load lists give ":ROMANEIO_1, :ROMANEIO_2". The loop that
    // binds the values must build the same names.
    for (size_t i = 0; i < romaneios.size(); ++i) lista += (i ? ", :ROMANEIO_" : ":ROMANEIO_") + std::to_string(i + 1);
    Q_Relatorio.SQL().Add(" WHERE R.SEQUENCIAL_ROMANEIO IN (" + lista + ")");
  }
  Q_Relatorio.SQL().Add("ORDER BY SEQUENCIAL_ROMANEIO");
  for (size_t i = 0; i < romaneios.size(); ++i)
    Q_Relatorio.ParamByName("ROMANEIO_" + std::to_string(i + 1)).SetAsFloat(romaneios[i]);
  Q_Relatorio.Open();
  // Each step reads the current row of the one before: AbreResumo takes the load list from
  // Q_Relatorio, and AbreLinha takes the order and item from Q_Pedido.
  AbreResumo();
  AbreLinha();

  // Only the print button goes straight to a printer; any other sender ends up in the preview.
  if (sender == B_Imprime) {
    const report::Document documento = ppReport1.Prepare();
    report::PrintJob trabalho;  // "Printer": the default destination
    // A printer set in Impressora takes precedence. Otherwise a CUPS spooler is created just for
    // this job.
    if (Impressora) {
      report::PrintDocument(documento, trabalho, *Impressora);
    } else {
      report::CupsSpooler cups;
      report::PrintDocument(documento, trabalho, cups);
    }
    return;
  }
  // The preview receives the report itself and not a prepared document, so the queries opened
  // above must stay open while it is on screen.
  ui::Owned<TF_Preview> preview(ui::Create<TF_Preview>(this));
  preview->Execute(ppReport1);
}

// Binds the item list and both summaries to the current load list. The three take the same
// parameters because all of them contain OrigemItens. With no load list they are bound to 0 but
// opened all the same, as AbreLinha reads from Q_Pedido right afterwards.
void TF_ExpedicaoNovoRelatorio::AbreResumo() {
  const double romaneio = Q_Relatorio.IsEmpty() ? 0 : Q_Relatorio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
  for (data::Query* q : {&Q_Pedido, &Q_ProdutoCaixa, &Q_ProdutoPeca}) {
    // Closed first, because the new parameter values take effect only when the query is opened
    // again.
    q->Close();
    q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q->ParamByName("P_FILTRAR_FAMILIA").SetAsInteger(filtrar_familia_);
    q->ParamByName("P_FILTRAR_GRUPO").SetAsInteger(filtrar_grupo_);
    q->Open();
  }
}

// Loads the observation and criteria that belong to the current row of Q_Pedido. They do not
// follow the cursor by themselves, so this has to be called again for each item row.
void TF_ExpedicaoNovoRelatorio::AbreLinha() {
  Q_Observacao.Close();
  Q_Observacao.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Q_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  Q_Observacao.Open();
  Q_CriterioExpedicao.Close();
  Q_CriterioExpedicao.ParamByName("sequencial_item_pedido")
      .SetAsFloat(Q_Pedido.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat());
  Q_CriterioExpedicao.Open();
}

// Resets the loading order, so that a second run does not hide the customer on its first item, and
// reads the check box once for the whole run.
void TF_ExpedicaoNovoRelatorio::ppReport1BeforePrint(report::Report&) {
  carregamento = 0;
  ppSubReportLinhas->visible = ckbImprimeLinhasObservacao->Checked();
}

void TF_ExpedicaoNovoRelatorio::ppHeaderBand1BeforePrint(report::Band&, bool&) {
  CarregaLogotipo(*ppImage1);
  // Taken from the current row of Q_Relatorio. Since ppGroup1 starts each load list on a new page,
  // the title changes along with the list.
  ppLabel12->caption = "Expedição - Romaneio: " + Q_Relatorio.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
}

// Despite its name it is attached to the before-print event of the empty detail band. Clearing
// carregamento matters between lists: if one ends on loading order 3 and the next begins with 3,
// the customer would otherwise not be printed again.
void TF_ExpedicaoNovoRelatorio::ppDetailBand1AfterPrint() {
  AbreResumo();
  carregamento = 0;
}

void TF_ExpedicaoNovoRelatorio::ppDetailBand5BeforePrint(report::Band&, bool&) {
  const double pedido = Q_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  // Comes before the visibility tests below, which look at the criteria of this item and not of
  // the one before.
  AbreLinha();

  // The first line of an order is shaded, the others alternate.
  if (pedido != v_pedido_anterior) ppShapeFundoItens->visible = false;
  // Flips the shading on each item, after the line above has forced it off for a new order. An
  // order with three items prints shaded, plain, shaded, and the next order starts shaded again
  // whatever came before.
  ppShapeFundoItens->visible = !ppShapeFundoItens->visible;
  v_pedido_anterior = pedido;

  // The observation belongs to the order and is the same on all its items, so the value set by the
  // last item is right for the order's footer.
  ppSubReportObservacao->visible = !Q_Pedido.FieldByName("OBSERVACAO_EXPEDICAO").IsNull();
  ppSubReportCriterio->visible = CheckBox1->Checked() && !Q_CriterioExpedicao.IsEmpty();
  // The first criterion decides the columns, and any further criteria of the item print in the
  // same layout.
  if (ppSubReportCriterio->visible) ColunasCriterio(Q_CriterioExpedicao.FieldByName("CRITERIO").AsString());

  // A loading order shows its customer once.
  const double ordem = Q_Pedido.FieldByName("ORDEM_CARREGAMENTO").AsFloat();
  // Compared with the previous row's loading order, so rows with 1, 1, 2 show the customer on the
  // first and third. The order is stored only after the comparison.
  const bool nova = ordem != carregamento;
  ppDBOrdemCarregamento->visible = nova;
  ppDBCodigoCliente->visible = nova;
  ppDBNomeFantasia->visible = nova;
  carregamento = ordem;
}

// Arranges the criteria columns for one of three cases. P and V show start date, end date and
// quantity; C shows quantity, classification and quality; any other value shows lot number and
// quantity. Every column is set on each call, so nothing is left over from the previous item's
// layout.
void TF_ExpedicaoNovoRelatorio::ColunasCriterio(std::string_view criterio) {
  struct ColunaDoRelatorio {
    report::Label* titulo;
    report::DataText* valor;
    double esquerda_titulo, esquerda_valor;  // inches; < 0: hidden
  };
  // The two cases exclude each other, and the quantity column, shown in all three layouts, moves
  // accordingly: 1.9063 inches beside the dates, 0.0729 for C and 1.1042 beside the lot number.
  const bool datas = criterio == "P" || criterio == "V";
  const bool classe = criterio == "C";
  const ColunaDoRelatorio colunas[] = {
      {ppLblDataInicial, ppDBDataInicial, datas ? 0.0729 : -1, datas ? 0.0729 : -1},
      {ppLblDataFinal, ppDBDataFinal, datas ? 1.1042 : -1, datas ? 1.1042 : -1},
      {ppLblQuantidade, ppDBQuantidade,
       datas    ? 1.9063
       : classe ? 0.0729
                : 1.1042,
       datas    ? 1.8646
       : classe ? 0.0312
                : 1.0625},
      {ppLblClassificacao, ppDBClassificacao, classe ? 1.1042 : -1, classe ? 1.1042 : -1},
      {ppLblQualidade, ppDBQualidade, classe ? 1.9063 : -1, classe ? 1.9063 : -1},
      {ppLblNumeroLote, ppDBNumeroLote, !datas && !classe ? 0.0729 : -1, !datas && !classe ? 0.0729 : -1},
  };
  for (const ColunaDoRelatorio& c : colunas) {
    // The sign of the heading's position decides for heading and value together, so both numbers
    // of a hidden column are given as -1.
    c.titulo->visible = c.valor->visible = c.esquerda_titulo >= 0;
    if (c.esquerda_titulo >= 0) {
      // Converts to the report's millimetres: 1.1042 × 25.4 is about 28.05. A hidden column keeps
      // its old position, which does no harm because each visible one is placed again here.
      c.titulo->left = c.esquerda_titulo * kPolegada;
      c.valor->left = c.esquerda_valor * kPolegada;
    }
  }
}

void TF_ExpedicaoNovoRelatorio::ppDetailBand3BeforePrint(report::Band&, bool&) {
  // LINHA alternates between 1 and 0, so the first, third and fifth products are shaded.
  ppbgFundoLinha->visible = Q_ProdutoCaixa.FieldByName("LINHA").AsInteger() == 1;
}

// Adds boxes and pieces for the last line of the report's summary. Both queries were opened
// together by AbreResumo, so the two totals belong to the same load list and the same filters.
void TF_ExpedicaoNovoRelatorio::ppSummaryBand3BeforePrint(report::Band&, bool&) {
  pplbl_QuantidadeGeral->caption = rtl::FormatFloat(
      "0.00", Acumulado(Q_ProdutoCaixa, "QUANTIDADE_ACUMULADA") + Acumulado(Q_ProdutoPeca, "QUANTIDADE_ACUMULADA"));
  pplbl_PesoGeral->caption = rtl::FormatFloat(
      ",0.000", Acumulado(Q_ProdutoCaixa, "PESO_ACUMULADO") + Acumulado(Q_ProdutoPeca, "PESO_ACUMULADO"));
}
