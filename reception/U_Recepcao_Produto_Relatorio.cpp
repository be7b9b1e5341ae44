// The reception report of the list's current row ("Recepção de Produtos"):
// the header, one group per product or material with every item's weight in
// sixteen columns and the group's totals, the reception's totals; shown in
// the preview, after which the reception counts as printed.
#include <string>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/C_Relatorio_Default5.h"
#include "forms/base/U_PesquisaGlobalBase.h"
#include "forms/base/U_Preview.h"
#include "platform/rtl/format.h"
#include "reception/Relatorio_Pecas.h"
#include "reception/U_Recepcao_Produto.h"

namespace {

// The part after the semicolon formats negative values. With a decimal comma, 31.75 prints as
// 31,750.
constexpr const char* kFormatoPeso = "#,0.000;-#,0.000";
constexpr const char* kFormatoQuantidade = "0,;-0,";
// A4 is 210 mm wide; less the two side margins of 6.35 this leaves 197.3 mm, so it must change
// together with page.margins.
constexpr double kLargura = 210 - 2 * 6.35;

void PreparaConsulta(data::Query& q, const char* nome) {
  q.SetName(nome);
  q.SetDatabase(BaseDasPesquisas());
  q.SetDatabaseName(core::kDataBase);
}

// The three helpers below pass this one style, so a change here reaches all the texts they make;
// an element that needs another size sets its font afterwards.
constexpr reception::EstiloRelatorio kEstilo{4.5, 8};

// Returns the new label by reference so that the caller can name it, align it or keep its address
// for the print handlers.
report::Label& Rotulo(report::Band& band, std::string texto, double left, double top, double width,
                      bool negrito = true) {
  return reception::Rotulo(band, kEstilo, std::move(texto), left, top, width, negrito);
}

report::DataText& TextoDoCampo(report::Band& band, const char* campo, report::RowSource* fonte, double left, double top,
                        double width, const char* formato = "") {
  return reception::Texto(band, kEstilo, campo, fonte, left, top, width, formato);
}

report::CalcText& Soma(report::Band& band, const char* campo, report::CalcKind tipo, double left, double top,
                       double width, const char* formato) {
  return reception::Soma(band, kEstilo, campo, tipo, left, top, width, formato);
}

}  // namespace

// Fills the SQL of the three queries, wires their events and lays out ppReport; no query is opened
// here. It must run before the first print, because the handlers use the element pointers set here
// without creating them, and just once per form, because each SQL line is appended to what the
// query already holds.
void TF_Recepcao_Produto::MontaRelatorioRecepcao() {
  PreparaConsulta(Q_RRecepcao, "Q_RRecepcao");
  data::StringList& r = Q_RRecepcao.SQL();
  // One row per distinct product or material of the reception, with the header columns repeated on
  // each. These rows drive the groups; the single weights come from Q_RItemRecepcao.
  r.Add("SELECT /*PRG #314*/ DISTINCT RP.ID_RECEPCAO_PRODUTO,");
  r.Add("       '(' || RP.CODIGO_EMPRESA || ') ' || EM.RAZAO_SOCIAL EMPRESA,");
  r.Add("       DECODE(RP.TIPO_RECEPCAO, 'E', 'Entrada Produtos', 'D', 'Devolução', 'M', 'Entrada Materiais', '')");
  r.Add("         TIPO_RECEPCAO,");
  r.Add("       E.CODIGO_ENTIDADE || ' - ' || E.NOME ENTIDADE, PE.NUMERO_PEDIDO, RP.PLACA_VEICULO,");
  // The DECODE keeps a missing carrier null. Oracle joins null as empty text, so the plain
  // concatenation would print a lone " - ". The purchase order, return reason and warehouse
  // columns do the same.
  r.Add("       DECODE(T.SEQUENCIAL_TRANSPORTADORA, NULL, NULL,");
  r.Add("              T.SEQUENCIAL_TRANSPORTADORA || ' - ' || T.RAZAO_SOCIAL) TRANSPORTADORA,");
  // Cuts the note to 500 characters, then drops the line breaks at its end, so that a note closed
  // with several of them leaves no blank lines in the memo.
  r.Add("       MORVO.RETIRA_ENTER_FINAL(SUBSTR(RP.OBSERVACAO, 1, 500)) OBSERVACAO,");
  r.Add("       RP.NUMERO_NOTA_ENTRADA, RP.SERIE,");
  r.Add("       DECODE(RP.NUMERO_ORDEM_COMPRA, NULL, NULL, RP.ANO_ORDEM_COMPRA || '-' || RP.NUMERO_ORDEM_COMPRA)");
  r.Add("         ORDEM_COMPRA,");
  r.Add("       RP.DATA_RECEPCAO,");
  r.Add("       DECODE(MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA, NULL, NULL,");
  r.Add("              MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA || ' - ' || MD.DESCRICAO) MOTIVO_DEVOLUCAO,");
  r.Add("       DECODE(RP.CODIGO_ALMOXARIFADO, NULL, NULL, RP.CODIGO_ALMOXARIFADO || ' - ' ||");
  r.Add("              SUBSTR(MORVO_MAT.DESCRICAO_ALMOXARIFADO(RP.CODIGO_ALMOXARIFADO), 1, 40)) ALMOXARIFADO,");
  // GRUPO is the key the report breaks on: product 5 gives P5 and material 5 gives M5. For a
  // reception without items both parts are null, and so is GRUPO, which the group bands test
  // before printing.
  r.Add("       IT.ORIGEM, IT.ORIGEM || IT.SEQUENCIAL_PRODUTO GRUPO, IT.PRODUTO, IT.SEQUENCIAL_PRODUTO,");
  r.Add("       IT.ESPECIE_VOLUME, IT.CODIGO_UNIDADE_MEDIDA, USER USUARIO");
  r.Add("  FROM MORVO_VEN.RECEPCAO_PRODUTO RP");
  // The entity and the company are inner joins, so a reception lacking either returns no row. The
  // order, carrier and return reason are left joins, so their absence just leaves fields empty.
  r.Add("  JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = RP.ID_ENTIDADE");
  r.Add("  JOIN MORVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = RP.CODIGO_EMPRESA");
  r.Add("  LEFT JOIN MORVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO");
  r.Add("  LEFT JOIN MORVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = RP.SEQUENCIAL_TRANSPORTADORA");
  r.Add("  LEFT JOIN MORVO_VEN.MOTIVO_DEVOLUCAO_VENDA MD");
  r.Add("         ON MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA = RP.CODIGO_MOTIVO_DEVOLUCAO_VENDA");
  // Products and materials apart: a material's code may equal a product's number.
  r.Add("  LEFT JOIN (SELECT 'P' ORIGEM, I.ID_RECEPCAO_PRODUTO, PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO PRODUTO,");
  r.Add("                    PR.SEQUENCIAL_PRODUTO, PR.ESPECIE_VOLUME, PR.CODIGO_UNIDADE_MEDIDA");
  r.Add("               FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I");
  r.Add("               JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
  // UNION drops duplicates, so three boxes of one product already shrink to one row here.
  r.Add("             UNION");
  r.Add("             SELECT 'M' ORIGEM, IM.ID_RECEPCAO_PRODUTO, M.CODIGO_MATERIAL || ' - ' || M.NOME PRODUTO,");
  // The material's code travels in SEQUENCIAL_PRODUTO, from where Q_RItemRecepcaoBeforeOpen hands
  // it on as CHAVE_MATERIA. The single blank stands in for the volume kind, which this half does
  // not read from MATERIAL.
  r.Add("                    M.CODIGO_MATERIAL SEQUENCIAL_PRODUTO, ' ' ESPECIE_VOLUME, M.CODIGO_UNIDADE_MEDIDA");
  r.Add("               FROM MORVO_VEN.ITEM_RECEPCAO_MATERIAL IM");
  r.Add("               JOIN MORVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IM.CODIGO_MATERIAL) IT");
  // As a left join this keeps one row, with null item columns, for a reception without items, so
  // the header still has data to print.
  r.Add("         ON IT.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO");
  r.Add(" WHERE RP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  // Descending puts P before M, hence products before materials. Within each, the order is that of
  // the text "code - description", not of the numeric code.
  r.Add(" ORDER BY IT.ORIGEM DESC, IT.PRODUTO");
  Q_RRecepcao.BeforeOpen = [this](data::DataSet& d) { Q_RRecepcaoBeforeOpen(d); };

  PreparaConsulta(Q_RItemRecepcao, "Q_RItemRecepcao");
  data::StringList& i = Q_RItemRecepcao.SQL();
  i.Add("SELECT /*PRG #314*/ X.* FROM (");
  // Each item counts as one box, so summing this constant 1 gives the number of boxes.
  i.Add("SELECT I.ID_ITEM_RECEPCAO_PRODUTO ID_ITEM, 1 QUANTIDADE_CAIXA, NVL(I.PESO, 0) PESO,");
  i.Add("       NVL(I.QUANTIDADE, 0) QUANTIDADE_PECA,");
  // The split is strict on the lower side: with a standard of 10, a box of 9.5 is below, while 10
  // and 12.25 are above. A null standard counts as 0, which puts items of zero or positive weight
  // above. Each item fills one pair of columns and leaves 0 in the other, so above plus below
  // equals the total.
  i.Add("       CASE WHEN NVL(I.PESO, 0) < NVL(PR.PESO_LIQUIDO, 0) THEN NVL(I.QUANTIDADE, 0) ELSE 0 END QTDE_ABAIXO,");
  i.Add("       CASE WHEN NVL(I.PESO, 0) < NVL(PR.PESO_LIQUIDO, 0) THEN NVL(I.PESO, 0) ELSE 0 END PESO_ABAIXO,");
  i.Add("       CASE WHEN NVL(I.PESO, 0) >= NVL(PR.PESO_LIQUIDO, 0) THEN NVL(I.QUANTIDADE, 0) ELSE 0 END QTDE_ACIMA,");
  i.Add("       CASE WHEN NVL(I.PESO, 0) >= NVL(PR.PESO_LIQUIDO, 0) THEN NVL(I.PESO, 0) ELSE 0 END PESO_ACIMA");
  i.Add("  FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I");
  i.Add("  JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO");
  i.Add(" WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND I.SEQUENCIAL_PRODUTO = :CHAVE_MATERIA");
  // Switches this half off for a material's group; the other half tests for 'M'. Without the two
  // tests, product 5 and material 5 of one reception would mix their items.
  i.Add("   AND :ORIGEM = 'P'");
  i.Add("UNION ALL");
  i.Add("SELECT IM.ID_ITEM_RECEPCAO_MATERIAL ID_ITEM, 1 QUANTIDADE_CAIXA, NVL(IM.PESO, 0) PESO,");
  i.Add("       NVL(IM.QUANTIDADE, 0) QUANTIDADE_PECA,");
  i.Add("       CASE WHEN NVL(IM.PESO, 0) < NVL(M.PESO_LIQUIDO, 0) THEN NVL(IM.QUANTIDADE, 0) ELSE 0 END QTDE_ABAIXO,");
  i.Add("       CASE WHEN NVL(IM.PESO, 0) < NVL(M.PESO_LIQUIDO, 0) THEN NVL(IM.PESO, 0) ELSE 0 END PESO_ABAIXO,");
  i.Add("       CASE WHEN NVL(IM.PESO, 0) >= NVL(M.PESO_LIQUIDO, 0) THEN NVL(IM.QUANTIDADE, 0) ELSE 0 END QTDE_ACIMA,");
  i.Add("       CASE WHEN NVL(IM.PESO, 0) >= NVL(M.PESO_LIQUIDO, 0) THEN NVL(IM.PESO, 0) ELSE 0 END PESO_ACIMA");
  i.Add("  FROM MORVO_VEN.ITEM_RECEPCAO_MATERIAL IM");
  i.Add("  JOIN MORVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IM.CODIGO_MATERIAL");
  i.Add(" WHERE IM.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND IM.CODIGO_MATERIAL = :CHAVE_MATERIA");
  i.Add("   AND :ORIGEM = 'M'");
  i.Add(") X ORDER BY X.ID_ITEM");
  Q_RItemRecepcao.BeforeOpen = [this](data::DataSet& d) { Q_RItemRecepcaoBeforeOpen(d); };

  PreparaConsulta(Q_TotalRecepcao, "Q_TotalRecepcao");
  data::StringList& t = Q_TotalRecepcao.SQL();
  // An aggregate without GROUP BY returns one row even when there are no items, so the summary
  // handler finds zeros instead of an empty result.
  t.Add("SELECT /*PRG #314*/ COUNT(1) T_QUANTIDADE_CAIXA, NVL(SUM(X.PESO), 0) T_PESO,");
  t.Add("       NVL(SUM(X.QUANTIDADE), 0) T_QUANTIDADE_PECA,");
  // The DECODE avoids a division by zero when there are no boxes. Otherwise it divides the weight
  // by the boxes: 88.75 / 6 = 14.7917, printed as 14,792.
  t.Add("       DECODE(COUNT(1), 0, 0, NVL(SUM(X.PESO), 0) / COUNT(1)) M_CAIXA");
  t.Add("  FROM (SELECT I.PESO, I.QUANTIDADE FROM MORVO_VEN.ITEM_RECEPCAO_PRODUTO I");
  t.Add("         WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  // UNION ALL is essential here: the rows carry just weight and quantity, so a plain UNION would
  // merge two boxes of 10 kg with equal quantities and lower the totals.
  t.Add("        UNION ALL");
  t.Add("        SELECT IM.PESO, IM.QUANTIDADE FROM MORVO_VEN.ITEM_RECEPCAO_MATERIAL IM");
  t.Add("         WHERE IM.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO) X");
  Q_TotalRecepcao.BeforeOpen = [this](data::DataSet& d) { Q_TotalRecepcaoBeforeOpen(d); };

  report::Report& rel = ppReport;
  rel.name = "ppReport";
  rel.title = "Recepção de Produtos";
  rel.page.paper = report::kA4;
  rel.page.orientation = report::Orientation::Portrait;
  rel.page.margins = {6.35, 6.35, 6.35, 6.35};
  // No detail band is defined on this report: each source row is one group, and the items print in
  // the sub-report of the group's footer.
  rel.source = &rrecepcao_;
  rel.print_if_empty = true;
  rel.before_print = [this](report::Report& r) { ppReportBeforePrint(r); };
  rel.after_print = [this](report::Report& r) { ppReportAfterPrint(r); };

  report::Band& cab = rel.PageHeader();
  cab.name = "ppHeaderBand1";
  cab.height = 62;
  cab.before_print = [this](report::Band& b, bool&) { ppHeaderBandBeforePrint(b); };
  auto& logo = cab.Add<report::Image>();
  logo.name = "ppImageLogo";
  logo.left = 0;
  logo.top = 0;
  logo.width = 30;
  logo.height = 14;
  logo.fit = report::PictureFit::Proportional;
  ppImageLogo = &logo;
  // Starts without the reception's number; ppHeaderBandBeforePrint sets the full title at print
  // time.
  ppLabelTitulo = &Rotulo(cab, "Recepção de Produtos - ", 34, 3, kLargura - 34);
  ppLabelTitulo->name = "ppLabelTitulo";
  ppLabelTitulo->font.size = 12;
  ppLabelTitulo->height = 7;
  ppLabelTitulo->alignment = report::Align::Center;
  // Label, field, left, top, width of each header line.
  struct Linha {
    const char* rotulo;
    const char* campo;
    double left, top, width;
    const char* formato;
  };
  const Linha linhas[] = {
      {"Código :", "ID_RECEPCAO_PRODUTO", 0, 16, 60, ""},
      {"Série :", "SERIE", 100, 16, 60, ""},
      {"Empresa :", "EMPRESA", 0, 21, 160, ""},
      {"Tipo Recepção :", "TIPO_RECEPCAO", 0, 26, 60, ""},
      {"Entidade :", "ENTIDADE", 100, 26, 95, ""},
      {"Pedido :", "NUMERO_PEDIDO", 0, 31, 60, ""},
      {"Documento Entrada :", "NUMERO_NOTA_ENTRADA", 100, 31, 60, ""},
      {"Ordem Compra :", "ORDEM_COMPRA", 0, 36, 60, ""},
      {"Data Recepção :", "DATA_RECEPCAO", 100, 36, 60, "dd/mm/yyyy"},
      {"Motivo Devolução :", "MOTIVO_DEVOLUCAO", 0, 41, 70, ""},
      {"Almoxarifado :", "ALMOXARIFADO", 100, 41, 95, ""},
      {"Transportadora :", "TRANSPORTADORA", 0, 46, 70, ""},
  };
  // Each value starts 30 mm after its label. In the left column a value 70 wide ends at 30 + 70 =
  // 100, exactly where the right column begins, so it has no room to grow.
  for (const Linha& l : linhas) {
    Rotulo(cab, l.rotulo, l.left, l.top, 30);
    TextoDoCampo(cab, l.campo, &rrecepcao_, l.left + 30, l.top, l.width, l.formato);
  }
  // The plate stays out of the table above because the header handler needs pointers to both its
  // label and its value, to hide the pair when there is no plate.
  ppLabelPlaca = &Rotulo(cab, "Placa Veículo :", 100, 46, 30);
  ppLabelPlaca->name = "ppLabelPlaca";
  ppDBTextPlaca = &TextoDoCampo(cab, "PLACA_VEICULO", &rrecepcao_, 130, 46, 40);
  Rotulo(cab, "Observações :", 0, 51, 30);
  auto& obs = cab.Add<report::Memo>();
  obs.name = "ppDBMemoObservacao";
  obs.field = "OBSERVACAO";
  obs.source = &rrecepcao_;
  obs.left = 30;
  obs.top = 51;
  obs.width = kLargura - 30;
  obs.height = 9;
  obs.font.size = 8;

  // A change of GRUPO between rows starts a new group. It is used instead of SEQUENCIAL_PRODUTO
  // because that number alone cannot tell a product from a material.
  report::Group& grupo = rel.AddGroup("GRUPO");
  grupo.name = "ppGroup1";
  report::Band& gcab = grupo.Header();
  gcab.name = "ppGroupHeaderBand1";
  gcab.height = 6;
  // With no items GRUPO is null and the band is suppressed, so an empty reception shows no
  // "Produto :" line.
  gcab.before_print = [this](report::Band&, bool& imprime) { imprime = !Q_RRecepcao.FieldByName("GRUPO").IsNull(); };
  Rotulo(gcab, "Produto :", 0, 1, 20);
  TextoDoCampo(gcab, "PRODUTO", &rrecepcao_, 20, 1, 150).font.bold = true;

  report::Band& grod = grupo.Footer();
  grod.name = "ppGroupFooterBand1";
  grod.height = 8;
  // The item query is reopened here, before the sub-report in this band prints, so that it lists
  // the weights of the group being closed. The null test comes first because without a group there
  // is no key to query with.
  grod.before_print = [this](report::Band& b, bool& imprime) {
    imprime = !Q_RRecepcao.FieldByName("GRUPO").IsNull();
    if (imprime) ppGroupFooterBandBeforePrint(b);
  };
  auto& sub = grod.Add<report::SubReport>();
  sub.name = "ppSubReport1";
  sub.left = 0;
  sub.top = 1;
  sub.width = kLargura;
  sub.height = 5;
  ppSubReport1 = &sub;
  report::Report& filho = sub.report();
  filho.name = "ppChildReport1";
  filho.source = &ritem_;
  filho.columns = 16;
  report::Band& det = filho.Detail();
  det.name = "ppDetailBand2";
  det.height = 4;
  // 197.3 / 16 gives about 12.33 mm per column: the weight takes the first 9.83 and the dash
  // starts at 10.13. More columns would need a smaller font for the weights.
  const double coluna = kLargura / 16;
  // PESO gets no source of its own and so follows the child report's rows. The unit fields in the
  // summary below name rrecepcao_, because the item query has no unit column.
  auto& peso = TextoDoCampo(det, "PESO", nullptr, 0, 0, coluna - 2.5, "#,0.000;-#,0.000 -");
  peso.alignment = report::Align::Right;
  peso.font.size = 7;
  Rotulo(det, "-", coluna - 2.2, 0, 2, false).font.size = 7;

  // The group's totals under its weights.
  report::Band& tot = filho.Summary();
  tot.name = "ppSummaryBand2";
  tot.height = 15;
  Rotulo(tot, "Total do Produto:", 0, 1, 30);
  Soma(tot, "QUANTIDADE_CAIXA", report::CalcKind::Sum, 30, 1, 15, kFormatoQuantidade);
  Rotulo(tot, "Cx", 46, 1, 6, false);
  Soma(tot, "QUANTIDADE_PECA", report::CalcKind::Sum, 52, 1, 15, kFormatoQuantidade);
  Rotulo(tot, "Peças", 68, 1, 12, false);
  Soma(tot, "PESO", report::CalcKind::Sum, 80, 1, 25, kFormatoPeso);
  TextoDoCampo(tot, "CODIGO_UNIDADE_MEDIDA", &rrecepcao_, 106, 1, 10);
  Rotulo(tot, "Média Cx:", 120, 1, 18);
  // An average over the rows is an average per box, since each item is one box: 31.75 over 3 items
  // gives 10.583.
  Soma(tot, "PESO", report::CalcKind::Average, 138, 1, 25, kFormatoPeso).name = "CalcMediaPeso";
  TextoDoCampo(tot, "CODIGO_UNIDADE_MEDIDA", &rrecepcao_, 164, 1, 10);
  Rotulo(tot, "Acima Peso Líquido:", 0, 6, 35);
  Soma(tot, "QTDE_ACIMA", report::CalcKind::Sum, 35, 6, 15, kFormatoQuantidade);
  Rotulo(tot, "Peças", 51, 6, 12, false);
  Soma(tot, "PESO_ACIMA", report::CalcKind::Sum, 63, 6, 25, kFormatoPeso);
  Rotulo(tot, "Abaixo Peso Líquido", 100, 6, 35);
  Soma(tot, "QTDE_ABAIXO", report::CalcKind::Sum, 135, 6, 15, kFormatoQuantidade);
  Rotulo(tot, "Peças", 151, 6, 12, false);
  Soma(tot, "PESO_ABAIXO", report::CalcKind::Sum, 163, 6, 25, kFormatoPeso);

  report::Band& resumo = rel.Summary();
  resumo.name = "ppSummaryBand1";
  resumo.height = 8;
  resumo.before_print = [this](report::Band& b, bool&) { ppSummaryBandBeforePrint(b); };
  Rotulo(resumo, "Total Geral:", 0, 2, 25);
  // The grand totals come from Q_TotalRecepcao, which is no row source of the report, so these
  // labels start empty and ppSummaryBandBeforePrint writes their captions.
  ppLabelTotalCaixas = &Rotulo(resumo, "", 25, 2, 15, false);
  ppLabelTotalCaixas->name = "ppLabelTotalCaixas";
  ppLabelTotalCaixas->alignment = report::Align::Right;
  Rotulo(resumo, "Cx", 41, 2, 6, false);
  ppLabelTotalPecas = &Rotulo(resumo, "", 47, 2, 15, false);
  ppLabelTotalPecas->name = "ppLabelTotalPecas";
  ppLabelTotalPecas->alignment = report::Align::Right;
  Rotulo(resumo, "Peças", 63, 2, 12, false);
  ppLabelTotalPeso = &Rotulo(resumo, "", 75, 2, 25, false);
  ppLabelTotalPeso->name = "ppLabelTotalPeso";
  ppLabelTotalPeso->alignment = report::Align::Right;
  // The unit and the volume kind are read from the source row current when the summary prints, the
  // last group's. The weight beside them adds up all groups.
  TextoDoCampo(resumo, "CODIGO_UNIDADE_MEDIDA", &rrecepcao_, 101, 2, 8);
  TextoDoCampo(resumo, "ESPECIE_VOLUME", &rrecepcao_, 109, 2, 20);
  Rotulo(resumo, "Média Cx:", 130, 2, 18);
  ppLabelMediaCaixa = &Rotulo(resumo, "", 148, 2, 20, false);
  ppLabelMediaCaixa->name = "ppLabelMediaCaixa";
  ppLabelMediaCaixa->alignment = report::Align::Right;
  TextoDoCampo(resumo, "CODIGO_UNIDADE_MEDIDA", &rrecepcao_, 169, 2, 8);
  TextoDoCampo(resumo, "ESPECIE_VOLUME", &rrecepcao_, 177, 2, 20);

  report::Band& rod = rel.PageFooter();
  rod.name = "ppFooterBand1";
  rod.height = 7;
  Rotulo(rod, "Morvo - Sistemas Corporativos", 0, 2, 60, false);
  Rotulo(rod, "Emissão:", 70, 2, 15, false);
  reception::DadoDoSistema(rod, kEstilo, report::SystemDataKind::Date, 85, 2, 25);
  Rotulo(rod, "Pag.:", 112, 2, 10, false);
  reception::DadoDoSistema(rod, kEstilo, report::SystemDataKind::PageNumber, 122, 2, 10);
  Rotulo(rod, "Usuário:", 140, 2, 15, false);
  // This is the database user of the session, selected as USER in the main query.
  TextoDoCampo(rod, "USUARIO", &rrecepcao_, 155, 2, 40);
}

// The reception's key is read from the list's current row at each opening, so no caller has to set
// it; MainTable must be open and on the wanted row.
void TF_Recepcao_Produto::Q_RRecepcaoBeforeOpen(data::DataSet&) {
  Q_RRecepcao.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
}

void TF_Recepcao_Produto::Q_RItemRecepcaoBeforeOpen(data::DataSet&) {
  Q_RItemRecepcao.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  // The key and origin come from the group row the report stands on. While Q_RRecepcao is closed
  // both parameters keep what they had, which is why B_ImprimeClick opens that query first.
  if (Q_RRecepcao.Active()) {
    Q_RItemRecepcao.ParamByName("CHAVE_MATERIA").SetValue(Q_RRecepcao.FieldByName("SEQUENCIAL_PRODUTO").Value());
    Q_RItemRecepcao.ParamByName("ORIGEM").SetValue(Q_RRecepcao.FieldByName("ORIGEM").Value());
  }
}

void TF_Recepcao_Produto::Q_TotalRecepcaoBeforeOpen(data::DataSet&) {
  Q_TotalRecepcao.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
}

void TF_Recepcao_Produto::ppReportBeforePrint(report::Report&) {
  if (ppImageLogo && ppImageLogo->visible) CarregaLogotipo(*ppImageLogo);
}

void TF_Recepcao_Produto::ppHeaderBandBeforePrint(report::Band&) {
  ppLabelTitulo->caption = "Recepção de Produtos - " + MainTable.FieldByName("ID_RECEPCAO_PRODUTO").AsString();
  // Tests Active before reading the field. A null plate reads as empty text, so it hides the label
  // and the value together.
  const bool placa = Q_RRecepcao.Active() && !Q_RRecepcao.FieldByName("PLACA_VEICULO").AsString().empty();
  ppLabelPlaca->visible = placa;
  ppDBTextPlaca->visible = placa;
}

void TF_Recepcao_Produto::ppGroupFooterBandBeforePrint(report::Band&) {
  if (!Q_RRecepcao.Active()) return;
  // An open query would keep the rows of the parameters it was opened with. Closing and opening it
  // fires Q_RItemRecepcaoBeforeOpen, which binds the current group: first P1, then P2, then M5.
  Q_RItemRecepcao.Close();
  Q_RItemRecepcao.Open();
}

void TF_Recepcao_Produto::ppSummaryBandBeforePrint(report::Band&) {
  // Queried afresh before the captions are written. This is where the query gets opened;
  // B_ImprimeClick just closes it at the end.
  Q_TotalRecepcao.Close();
  Q_TotalRecepcao.Open();
  auto valor = [this](const char* campo) { return Q_TotalRecepcao.FieldByName(campo).AsFloat(); };
  ppLabelTotalCaixas->caption = rtl::FormatFloat(kFormatoQuantidade, valor("T_QUANTIDADE_CAIXA"));
  ppLabelTotalPecas->caption = rtl::FormatFloat(kFormatoQuantidade, valor("T_QUANTIDADE_PECA"));
  ppLabelTotalPeso->caption = rtl::FormatFloat(kFormatoPeso, valor("T_PESO"));
  ppLabelMediaCaixa->caption = rtl::FormatFloat(kFormatoPeso, valor("M_CAIXA"));
}

// Uses a query of its own, so neither MainTable nor the report's queries move. When opening the
// report's queries fails, the preview is never started and IMPRESSO keeps its value.
void TF_Recepcao_Produto::ppReportAfterPrint(report::Report&) {
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add("UPDATE /*PRG #314*/ MORVO_VEN.RECEPCAO_PRODUTO SET IMPRESSO = 1");
  q.SQL().Add(" WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  q.ExecSQL();
}

// F_Preview points to the window just while Execute runs. Both exits clear it before freeing the
// window, so the global is not left pointing to a released form; an exception goes on to the
// caller after that.
void TF_Recepcao_Produto::Visualiza(report::Report& relatorio) {
  auto* preview = ui::Create<TF_Preview>(this);
  F_Preview = preview;
  try {
    preview->Execute(relatorio);
  } catch (...) {
    F_Preview = nullptr;
    preview->Free();
    throw;
  }
  F_Preview = nullptr;
  preview->Free();
}

void TF_Recepcao_Produto::B_ImprimeClick(ui::Component*) {
  // Without a current row there is no key to bind, so the button does nothing.
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  try {
    // Closing first makes the openings read current data. Q_RRecepcao must open before
    // Q_RItemRecepcao, whose parameters come from its row.
    Q_RRecepcao.Close();
    Q_RItemRecepcao.Close();
    Q_RRecepcao.Open();
    Q_RItemRecepcao.Open();
    Visualiza(ppReport);
  } catch (...) {
    // Both paths close the three queries, here before passing the exception on, so the next print
    // starts from closed queries.
    Q_RRecepcao.Close();
    Q_RItemRecepcao.Close();
    Q_TotalRecepcao.Close();
    throw;
  }
  Q_RRecepcao.Close();
  Q_RItemRecepcao.Close();
  Q_TotalRecepcao.Close();
}
