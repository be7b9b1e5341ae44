/*
 * Runs the list window for product receptions: it builds the SQL and the controls, filters the
 * list by company, state, period and type, and opens one of two detail forms on the chosen row. A
 * filter change goes through AtualizaGrid, which closes and reopens MainTable; MainTableBeforeOpen
 * then copies the controls into the query parameters, and MainTableAfterScroll sets the buttons
 * for the current row. New and changed records are handed to detalhe_ or, for stock returns, to
 * retorno_, both working on this window's MainTable. FormCreate must have made those two forms,
 * and FormShow must have opened Q_Empresa, before the list is used. The flags Encerrou and
 * vLoginConectou carry the closed state and the password result between methods.
 */
#include "reception/U_Recepcao_Produto.h"

#include <cmath>

#include "core/U_Login.h"
#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/Bases5.h"
#include "forms/base/U_PesquisaGlobalBase.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/graphics.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"
#include "reception/U_RecepcaoProdutoDetalheRetornoEstoque.h"
#include "reception/Auxiliares.h"

// Read by the login hook set at the end of the constructor, which answers null while this
// reference is empty.
ui::Ref<TF_Recepcao_Produto> F_Recepcao_Produto;

namespace {

void Prepara(data::Query& q, std::string_view nome) {
  q.SetName(std::string(nome));
  q.SetDatabase(BaseDasPesquisas());
  q.SetDatabaseName(core::kDataBase);
}

// The reception types of the radio group, by index.
struct TipoRadio {
  // The code is the value stored in TIPO_RECEPCAO and compared by the list query; the title is
  // only shown.
  const char* codigo;
  const char* titulo;
};
// The order matters: B_NovoClick and B_AlteraClick test for index 1 to pick the stock return form,
// so "N" must stay second. Moving it would open the wrong detail form without any error.
constexpr TipoRadio kTipos[] = {
    {"E", "Transferência Produto"},    {"N", "Retorno Estoque (NFe Cancelada)"},
    {"X", "Transferência Triangular"}, {"C", "Compra de Produtos"},
    {"R", "Produto Rastreado"},        {"A", "Retorno de Armazenagem"},
};

using reception::auxiliar::kSemPermissao;
constexpr const char* kEncerradaSoVer = "Recepção Encerrada !!!\rSerá possível somente visualizar os dados.";

}  // namespace

// Only texts, controls and handlers are set up here; the company and parameter queries are first
// opened in FormShow, once a company can be chosen.
TF_Recepcao_Produto::TF_Recepcao_Produto(ui::Component* owner) : TCF_Recepcao_Produto(owner) {
  SetName("F_Recepcao_Produto");
  Caption = "Recepção de Produto";

  Prepara(Q_Empresa, "Q_Empresa");
  Q_Empresa.SQL().Add("SELECT /*PRG #314*/ E.CODIGO_EMPRESA,");
  // The mask '09' gives two digits after a blank for the sign, so company 5 is shown as "( 05)
  // NAME". Because ORDER BY 2 sorts on this label, the list runs by company code and not by name.
  Q_Empresa.SQL().Add("       '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL");
  Q_Empresa.SQL().Add("  FROM MORVO_FIS.EMPRESA E");
  // The database function decides which companies the user sees. As EmpresaEscolhida reads from
  // this query, it also limits which company the list can be opened for.
  Q_Empresa.SQL().Add(" WHERE MORVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1");
  Q_Empresa.SQL().Add(" ORDER BY 2");
  DS_Empresa.SetDataSet(&Q_Empresa);

  Prepara(Q_Parametros, "Q_Parametros");
  Q_Parametros.SQL().Add(
      "SELECT /*PRG #314*/ P.SOLICITA_PLACA_RECEPCAO, P.PALLETIZA_AUTOMATICO_RECEPCAO, P.ID_PALLET_RECEPCAO_PRODUTO,");
  Q_Parametros.SQL().Add(
      "       P.ID_LAYOUT_TESTEIRA_RECEPCAO, P.ID_LAYOUT_TENDAL_RECEPCAO, P.UTILIZA_DATA_ABATE_RECEPCAO,");
  Q_Parametros.SQL().Add(
      "       P.UTILIZA_DATA_VALIDADE_RECEPCAO, P.UTILIZA_NUMERO_LOTE_RECEPCAO, P.OBRIGA_DATA_VALIDADE_RECEPCAO,");
  Q_Parametros.SQL().Add(
      "       P.OBRIGA_NUMERO_LOTE_RECEPCAO, P.OBRIGA_SIF_COMPRA_PRODUTOS, P.SOLICITA_SIF_COMPRA_PRODUTOS,");
  Q_Parametros.SQL().Add("       P.UTILIZA_LEITURA_ETQ_FORNECEDOR, P.TARA_RECEPCAO, P.ARREDONDA_PESO_GANCHEIRA,");
  Q_Parametros.SQL().Add(
      "       P.CONFIRMAR_PESO_TRANSFERENCIA, P.OBRIG_INF_TRANSP_RECEPCAO, P.UTILIZA_ALMOX_PADRAO_RECEPCAO,");
  Q_Parametros.SQL().Add(
      "       P.ALMOXARIFADO_PADRAO_RECEPCAO, P.VALIDA_DOC_REC_TRANSF_PRODUTO, P.UTILIZA_TRANSF_PROD_RASTREADO,");
  Q_Parametros.SQL().Add("       P.ATIVA_CONTROLE_LOG_ETIQUETA, P.EXIGE_RECEPCAO_CANCELAMENTO");
  Q_Parametros.SQL().Add("  FROM MORVO_VEN.PARAMETROS P");
  // The company is bound by ReabreDaEmpresa, which finds the parameter by this exact name; the
  // mask query below needs the same name for the same reason.
  Q_Parametros.SQL().Add(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");

  Prepara(Q_HistoricoRecepcaoProduto, "Q_HistoricoRecepcaoProduto");
  Q_HistoricoRecepcaoProduto.SQL().Add("SELECT /*PRG #314*/ count(1) QUANTIDADE");
  Q_HistoricoRecepcaoProduto.SQL().Add("  FROM MORVO_VEN.HISTORICO_RECEPCAO_PRODUTO H");
  Q_HistoricoRecepcaoProduto.SQL().Add(" WHERE H.JUSTIFICADO = 0 AND H.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");

  Prepara(Q_NotaEntradaParametro, "Q_NotaEntradaParametro");
  Q_NotaEntradaParametro.SQL().Add("SELECT /*PRG #314*/ T.MASCARA_NUMERO_DOCUMENTO");
  Q_NotaEntradaParametro.SQL().Add(
      "  FROM MORVO_MAT.NOTA_ENTRADA_PARAMETROS T WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA");

  // The list: the header with what it points to; "documento" is the invoice,
  // else the load list.
  data::StringList& s = MainTable.SQL();
  // The wrapping SELECT is needed because a column alias such as "Número Nota Entrada" cannot be
  // used beside its own definition. Both numbers become text: invoice 123 gives '123', and a row
  // with no invoice but load list 45 gives '45'.
  s.Add(
      "SELECT /*PRG #314*/ X.*, NVL(TO_CHAR(X.\"Número Nota Entrada\"), TO_CHAR(X.NUMERO_ROMANEIO)) DOCUMENTO FROM (");
  s.Add("SELECT R.ID_RECEPCAO_PRODUTO, R.CODIGO_EMPRESA \"Código Empresa\", R.ID_ENTIDADE,");
  s.Add("       E.CODIGO_ENTIDADE \"Código Entidade\", E.NOME \"Nome Entidade\", R.SERIE \"Série\",");
  s.Add("       R.DATA_RECEPCAO \"Data Recepção\", R.TIPO_RECEPCAO \"Tipo Recepção\",");
  // This must agree with kTipos for the types offered there. 'D' and 'M' have no radio button, so
  // rows of those types never pass the TIPO_RECEPCAO filter below.
  s.Add("       DECODE(R.TIPO_RECEPCAO, 'E', 'Transferência Produto', 'D', 'Devolução', 'M', 'Entrada Material',");
  s.Add(
      "              'X', 'Transferência Triangular', 'C', 'Compra de Produtos', 'N', 'Retorno Estoque (NFe "
      "Cancelada)',");
  s.Add("              'R', 'Produto Rastreado', 'A', 'Retorno de Armazenagem') \"Descrição Tipo Recepção\",");
  s.Add(
      "       R.CODIGO_MOTIVO_DEVOLUCAO_VENDA \"Código Motivo Devolução\", MD.DESCRICAO \"Descrição Motivo "
      "Devolução\",");
  s.Add("       R.FORMA_ENTRADA \"Forma Entrada\",");
  s.Add("       DECODE(R.FORMA_ENTRADA, 'L', 'Leitor', 'B', 'Balança', 'M', 'Manual', 'P', 'Peso Padrão',");
  s.Add("              'A', 'Arquivo') \"Descrição Forma Entrada\",");
  s.Add("       R.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO \"Número Pedido\",");
  s.Add("       R.ANO_ORDEM_COMPRA \"Ano Ordem Compra\", R.NUMERO_ORDEM_COMPRA \"Número Ordem Compra\",");
  // Year 2024 and number 17 give "2024-17". Oracle treats NULL as empty text when joining strings,
  // so a reception without a purchase order shows a lone "-".
  s.Add("       R.ANO_ORDEM_COMPRA || '-' || R.NUMERO_ORDEM_COMPRA \"Ordem Compra\",");
  s.Add("       R.NUMERO_NOTA_ENTRADA \"Número Nota Entrada\", R.SEQUENCIAL_NOTA_ENTRADA,");
  s.Add("       R.DATA_ENCERRAMENTO \"Data Encerramento\", R.USUARIO_ENCERRAMENTO \"Usuário Encerramento\",");
  s.Add("       R.DATA_DESFAZ_ENCERRAMENTO \"Data Desfaz Encerramento\",");
  s.Add("       R.USUARIO_DESFAZ_ENCERRAMENTO \"Usuario Desfaz Encerramento\",");
  s.Add("       TO_CHAR(R.DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI') DATA_HORA_ENCERRAMENTO,");
  s.Add("       R.HORA_INICIO, TO_CHAR(R.HORA_INICIO, 'DD/MM/YYYY HH24:MI') DATA_HORA_INICIO, R.USUARIO_INICIO,");
  s.Add("       R.SEQUENCIAL_TRANSPORTADORA, T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, R.PLACA_VEICULO,");
  s.Add("       R.NUMERO_ROMANEIO, R.TIPO_DOCUMENTO, R.OBSERVACAO, R.SEQUENCIAL_PEDIDO_EXPORTACAO,");
  s.Add("       R.SEQUENCIAL_PEDIDO_EXPORT_LOCAL, R.ID_ORDEM_VENDA,");
  s.Add("       R.CODIGO_ALMOXARIFADO \"Código Almoxarifado\", A.DESCRICAO \"Descrição Almoxarifado\",");
  s.Add("       R.ID_DESTINO_RECEPCAO_PRODUTO, D.CODIGO_DESTINO, D.DESCRICAO DESCRICAO_DESTINO_RECEPCAO,");
  s.Add("       R.ID_PECUARISTA, PE.CODIGO_PECUARISTA, EP.NOME \"Nome Pecuarista\",");
  s.Add("       R.SEQUENCIAL_NOTA_SAIDA, NS.SERIE SERIE_NOTA_SAIDA, NS.NOTA_SAIDA,");
  s.Add("       R.ID_PESAGEM, R.ID_DESTINO_ABATE, DA.PROCEDENCIA, R.CERTIFICADO_SANITARIO,");
  s.Add("       R.SEQUENCIAL_PEDIDO_VENDA, EC.NOME DESCRICAO_PEDIDO_VENDA,");
  s.Add("       R.ID_CATEGORIA_RECEPCAO_PRODUTO, CR.CODIGO_CATEGORIA, CR.DESCRICAO DESCRICAO_CATEGORIA,");
  s.Add("       R.ORIGEM, DECODE(R.ORIGEM, 'A', 'Automático', 'M', 'Manual') DESC_ORIGEM, R.IMPRESSO,");
  s.Add("       R.DATA_FIM_PROCESSO");
  s.Add("  FROM MORVO_VEN.RECEPCAO_PRODUTO R");
  // This is the one inner join: a reception without a matching entity drops out of the list. The
  // other joins are LEFT because what they point to is optional, and turning one into an inner
  // join would hide rows.
  s.Add("  JOIN MORVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE");
  s.Add("  LEFT JOIN MORVO_PEC.PECUARISTA PE ON PE.ID_PECUARISTA = R.ID_PECUARISTA");
  // ENTIDADE is joined three times under different aliases: E for the reception's own entity, EP
  // for the name of the rancher and EC for the name of the sales order's customer.
  s.Add("  LEFT JOIN MORVO_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = PE.ID_ENTIDADE");
  s.Add("  LEFT JOIN MORVO_VEN.MOTIVO_DEVOLUCAO_VENDA MD");
  s.Add("         ON MD.CODIGO_MOTIVO_DEVOLUCAO_VENDA = R.CODIGO_MOTIVO_DEVOLUCAO_VENDA");
  s.Add("  LEFT JOIN MORVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO");
  s.Add("  LEFT JOIN MORVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA");
  s.Add("  LEFT JOIN MORVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = R.CODIGO_ALMOXARIFADO");
  s.Add("  LEFT JOIN MORVO_VEN.DESTINO_RECEPCAO_PRODUTO D");
  s.Add("         ON D.ID_DESTINO_RECEPCAO_PRODUTO = R.ID_DESTINO_RECEPCAO_PRODUTO");
  s.Add("  LEFT JOIN MORVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA");
  s.Add("  LEFT JOIN MORVO_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = R.ID_DESTINO_ABATE");
  s.Add("  LEFT JOIN MORVO_VEN.CATEGORIA_RECEPCAO_PRODUTO CR");
  s.Add("         ON CR.ID_CATEGORIA_RECEPCAO_PRODUTO = R.ID_CATEGORIA_RECEPCAO_PRODUTO");
  s.Add("  LEFT JOIN MORVO_VEN.PEDIDO PV ON PV.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO_VENDA");
  s.Add("  LEFT JOIN MORVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PV.CODIGO_CLIENTE");
  s.Add("  LEFT JOIN MORVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = CL.ID_ENTIDADE");
  s.Add(" WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // The three boxes are joined by OR and split the rows by two dates: no closing date is open, a
  // closing date alone is closed, both dates is finished. With no box ticked nothing is listed.
  s.Add("   AND ((:ABERTOS = 1 AND R.DATA_ENCERRAMENTO IS NULL)");
  s.Add("     OR (:ENCERRADOS = 1 AND R.DATA_ENCERRAMENTO IS NOT NULL AND R.DATA_FIM_PROCESSO IS NULL)");
  s.Add("     OR (:FINALIZADOS = 1 AND R.DATA_FIM_PROCESSO IS NOT NULL AND R.DATA_ENCERRAMENTO IS NOT NULL))");
  // With PERIODO at 0 the dates play no part. With 1 both ends are included, but a NULL date makes
  // BETWEEN fail for every row.
  s.Add("   AND ((:PERIODO = 1 AND R.DATA_RECEPCAO BETWEEN :DATA_INICIAL AND :DATA_FINAL) OR :PERIODO = 0)");
  // A key of 0 compares the id with itself and so lets every row through, while a key of 57 would
  // leave only reception 57. MainTableBeforeOpen sets 0 on each open.
  s.Add("   AND R.ID_RECEPCAO_PRODUTO = DECODE(:CHAVE, 0, R.ID_RECEPCAO_PRODUTO, :CHAVE)");
  s.Add("   AND R.TIPO_RECEPCAO = :TIPO_RECEPCAO");
  s.Add(") X");
  s.Add("ORDER BY X.ID_RECEPCAO_PRODUTO DESC");

  // Every column but those written once, or outside this system.
  static constexpr const char* kColunas[][2] = {
      {"CODIGO_EMPRESA", ":\"Código Empresa\""},
      {"ID_ENTIDADE",
       "(SELECT E.ID_ENTIDADE FROM MORVO_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = :\"Código Entidade\")"},
      {"SERIE", ":\"Série\""},
      {"DATA_RECEPCAO", ":\"Data Recepção\""},
      {"TIPO_RECEPCAO", ":\"Tipo Recepção\""},
      {"CODIGO_MOTIVO_DEVOLUCAO_VENDA", ":\"Código Motivo Devolução\""},
      {"FORMA_ENTRADA", ":\"Forma Entrada\""},
      {"SEQUENCIAL_PEDIDO",
       "(SELECT P.SEQUENCIAL_PEDIDO FROM MORVO_VEN.PEDIDO P WHERE P.NUMERO_PEDIDO = :\"Número Pedido\")"},
      {"ANO_ORDEM_COMPRA", ":\"Ano Ordem Compra\""},
      {"NUMERO_ORDEM_COMPRA", ":\"Número Ordem Compra\""},
      {"NUMERO_NOTA_ENTRADA", ":\"Número Nota Entrada\""},
      {"SEQUENCIAL_NOTA_ENTRADA", ":SEQUENCIAL_NOTA_ENTRADA"},
      {"DATA_ENCERRAMENTO", ":\"Data Encerramento\""},
      {"USUARIO_ENCERRAMENTO", ":\"Usuário Encerramento\""},
      {"DATA_DESFAZ_ENCERRAMENTO", ":\"Data Desfaz Encerramento\""},
      {"USUARIO_DESFAZ_ENCERRAMENTO", ":\"Usuario Desfaz Encerramento\""},
      {"SEQUENCIAL_TRANSPORTADORA", ":SEQUENCIAL_TRANSPORTADORA"},
      {"PLACA_VEICULO", ":PLACA_VEICULO"},
      {"NUMERO_ROMANEIO", ":NUMERO_ROMANEIO"},
      {"TIPO_DOCUMENTO", ":TIPO_DOCUMENTO"},
      {"OBSERVACAO", ":OBSERVACAO"},
      {"SEQUENCIAL_PEDIDO_EXPORTACAO", ":SEQUENCIAL_PEDIDO_EXPORTACAO"},
      {"SEQUENCIAL_PEDIDO_EXPORT_LOCAL", ":SEQUENCIAL_PEDIDO_EXPORT_LOCAL"},
      {"ID_ORDEM_VENDA", ":ID_ORDEM_VENDA"},
      {"CODIGO_ALMOXARIFADO", ":\"Código Almoxarifado\""},
      {"ID_DESTINO_RECEPCAO_PRODUTO", ":ID_DESTINO_RECEPCAO_PRODUTO"},
      {"ID_PECUARISTA", ":ID_PECUARISTA"},
      {"SEQUENCIAL_NOTA_SAIDA", ":SEQUENCIAL_NOTA_SAIDA"},
      {"ID_PESAGEM", ":ID_PESAGEM"},
      {"ID_DESTINO_ABATE", ":ID_DESTINO_ABATE"},
      {"CERTIFICADO_SANITARIO", ":CERTIFICADO_SANITARIO"},
      {"SEQUENCIAL_PEDIDO_VENDA", ":SEQUENCIAL_PEDIDO_VENDA"},
      {"ID_CATEGORIA_RECEPCAO_PRODUTO", ":ID_CATEGORIA_RECEPCAO_PRODUTO"},
  };
  // The column list starts with the key, so each further column can simply be preceded by a comma;
  // the SET list starts empty and needs the test for its first entry. The key is left out of SET,
  // so an update never changes it. Parameter names must match the aliases of the list query,
  // accents and blanks included, and a subquery turns a typed entity code or order number into its
  // internal key, or into NULL if none matches.
  std::string sets, colunas = "ID_RECEPCAO_PRODUTO", valores = ":ID_RECEPCAO_PRODUTO";
  for (const auto& [coluna, valor] : kColunas) {
    sets += std::string(sets.empty() ? "" : ",\n       ") + coluna + " = " + valor;
    colunas += std::string(", ") + coluna;
    valores += std::string(", ") + valor;
  }
  UPD_MainTable.ModifySQL().Add("UPDATE /*PRG #314*/ MORVO_VEN.RECEPCAO_PRODUTO");
  // IMPRESSO is added by hand because it belongs to the update only and so is not in the shared
  // column table.
  UPD_MainTable.ModifySQL().Add("   SET " + sets + ", IMPRESSO = :IMPRESSO");
  UPD_MainTable.ModifySQL().Add(" WHERE ID_RECEPCAO_PRODUTO = :OLD_ID_RECEPCAO_PRODUTO");
  UPD_MainTable.InsertSQL().Add("INSERT /*PRG #314*/ INTO MORVO_VEN.RECEPCAO_PRODUTO");
  // These three are written at insert and are missing from the UPDATE, so later edits cannot alter
  // who started the reception, when, or how it came about. The start time comes from SYSDATE, the
  // database clock, and not from the workstation.
  UPD_MainTable.InsertSQL().Add("  (" + colunas + ", HORA_INICIO, USUARIO_INICIO, ORIGEM)");
  UPD_MainTable.InsertSQL().Add("VALUES (" + valores + ", SYSDATE, :USUARIO_INICIO, :ORIGEM)");
  UPD_MainTable.DeleteSQL().Add(
      "DELETE /*PRG #314*/ FROM MORVO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :OLD_ID_RECEPCAO_PRODUTO");

  // The handlers take the data set as an argument, but the methods work on the MainTable member
  // directly, so they suit no other data set.
  MainTable.BeforeOpen = [this](data::DataSet& d) { MainTableBeforeOpen(d); };
  MainTable.AfterScroll = [this](data::DataSet& d) { MainTableAfterScroll(d); };
  MainTable.AfterInsert = [this](data::DataSet& d) { MainTableAfterInsert(d); };
  MainTable.AfterEdit = [this](data::DataSet& d) { MainTableAfterEdit(d); };
  MainTable.BeforePost = [this](data::DataSet& d) { MainTableBeforePost(d); };
  MainTable.BeforeDelete = [this](data::DataSet& d) { MainTableBeforeDelete(d); };

  // Filters.
  DBLookupComboBox1 = ui::New<ui::DBLookupComboBox>(this, "DBLookupComboBox1", this);
  DBLookupComboBox1->SetListSource(&DS_Empresa);
  DBLookupComboBox1->KeyField = "CODIGO_EMPRESA";
  DBLookupComboBox1->ListField = "RAZAO_SOCIAL";
  DBLookupComboBox1->Width = 320;
  // The text colours double as a legend for the grid: blue for open, black for closed and green
  // for finished, as painted in DBGrid1DrawColumnCell. Checked is set before OnClick is assigned
  // further down, so building the boxes does not run the query.
  auto caixa = [this](std::string_view nome, std::string_view titulo, ui::Color cor, bool marcada) {
    auto* c = ui::New<ui::CheckBox>(this, nome, this);
    c->Caption = std::string(titulo);
    c->Font.Color = cor;
    c->Checked = marcada;
    return c;
  };
  cbAbertos = caixa("cbAbertos", "Abertos", ui::colors::Blue, true);
  cbEncerrados = caixa("cbEncerrados", "Recepção Encerrada", ui::colors::Black, false);
  CheckBox2 = caixa("CheckBox2", "Processo Finalizado", ui::colors::Green, false);
  cbPeriodo = caixa("cbPeriodo", "Período", ui::colors::WindowText, false);
  cxDateEdit1 = ui::New<ui::DateEdit>(this, "cxDateEdit1", this);
  // Both date editors stay off until cbPeriodo is ticked; cbPeriodoClick switches them together.
  cxDateEdit1->Enabled = false;
  cxDateEdit2 = ui::New<ui::DateEdit>(this, "cxDateEdit2", this);
  cxDateEdit2->Enabled = false;
  rgTipoRecepcao = ui::New<ui::RadioGroup>(this, "rgTipoRecepcao", this);
  rgTipoRecepcao->Columns = 3;
  rgTipoRecepcao->Width = 660;
  rgTipoRecepcao->Height = 64;
  for (int i = 0; i < static_cast<int>(std::size(kTipos)); ++i) {
    rgTipoRecepcao->Items().Add(kTipos[i].titulo);
    // Storing the code as the item's value lets rgTipoRecepcao->Value() go straight into the query
    // parameter and into a new record, with no lookup by index.
    rgTipoRecepcao->SetItemValue(i, std::string(kTipos[i].codigo));
  }
  // The first type is chosen before OnChange is connected, so this does not press B_Localiza while
  // the window is still being built.
  rgTipoRecepcao->ItemIndex = 0;

  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
  DBGrid1->SetDataSource(&DS_MainTable);
  DBGrid1->ReadOnly = true;
  DBGrid1->Width = 1000;
  DBGrid1->Height = 320;
  // The first entry of each pair is a field name of MainTable and must match the alias in the list
  // query letter for letter; the second is the heading.
  static constexpr const char* kColunasGrade[][2] = {
      {"ID_RECEPCAO_PRODUTO", "Código"},
      {"DESC_ORIGEM", "Origem"},
      {"DOCUMENTO", "Documento"},
      {"Série", "Série"},
      {"Código Entidade", "Entidade"},
      {"Nome Entidade", "Nome Entidade"},
      {"Data Recepção", "Data"},
      {"Descrição Tipo Recepção", "Tipo Recepção"},
      {"Descrição Forma Entrada", "Forma Entrada"},
      {"Ordem Compra", "Ordem Compra"},
      {"Número Pedido", "Pedido"},
      {"Código Empresa", "Empresa"},
      {"Data Encerramento", "Data Encerramento"},
      {"Usuário Encerramento", "Usuário Encerramento"},
      {"RAZAO_SOCIAL_TRANSPORTADORA", "Transportadora"},
      {"PLACA_VEICULO", "Placa Veículo"},
  };
  for (const auto& [campo, titulo] : kColunasGrade) DBGrid1->AddColumn(campo, titulo, 100);
  DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { CliqueTitulo(c); };
  DBGrid1->OnDrawColumnCell = [this](ui::Component* s, const ui::Rect& r, int col, ui::GridColumn& c,
                                     ui::GridDrawState st) { DBGrid1DrawColumnCell(s, r, col, c, st); };
  Grid = DBGrid1;

  // Tool bar: the base's print is replaced by the reception's own buttons.
  B_Print->Visible = false;
  B_Print->Enabled = false;
  Imprime1->Visible = false;
  Imprime1->Enabled = false;
  B_Pesquisa_Principal->Enabled = false;
  B_Imprime = CriaBotao(this, "B_Imprime", ToolBar1, "&Imprime", "Imprime Recepção");
  B_Encerra = CriaBotao(this, "B_Encerra", ToolBar1, "En&cerrar", "Encerra a Recepção de Produto");
  B_RelDivergencias =
      CriaBotao(this, "B_RelDivergencias", ToolBar1, "&Relatório Divergência", "Imprime Relatório de Divergências");
  Localiza1 = CriaItem(this, PopupMenu1, "Localiza1", "Localiza", 0);
  Localiza1->OnClick = [this](ui::Component* s) { AtualizaGrid(s); };
  Imprime2 = CriaItem(this, PopupMenu1, "Imprime2", "Imprime", 0);
  N3 = CriaItem(this, PopupMenu1, "N3", "-", 0);
  Encerrar1 = CriaItem(this, PopupMenu1, "Encerrar1", "Encerrar", 0);
  RelatrioDivergncia1 = CriaItem(this, PopupMenu1, "RelatrioDivergncia1", "Relatório Divergência", 0);

  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Localiza->OnClick = [this](ui::Component* s) { AtualizaGrid(s); };
  // Company, state boxes and type requery at once. The period box does not, because its dates
  // still have to be typed; the user then starts the search with B_Localiza.
  DBLookupComboBox1->OnCloseUp = [this](ui::Component* s) { AtualizaGrid(s); };
  cbAbertos->OnClick = [this](ui::Component* s) { AtualizaGrid(s); };
  cbEncerrados->OnClick = [this](ui::Component* s) { AtualizaGrid(s); };
  CheckBox2->OnClick = [this](ui::Component* s) { AtualizaGrid(s); };
  cbPeriodo->OnClick = [this](ui::Component* s) { cbPeriodoClick(s); };
  rgTipoRecepcao->OnChange = [this](ui::Component* s) { rgTipoRecepcaoPropertiesChange(s); };
  DBGrid1->OnDblClick = [this](ui::Component* s) { B_AlteraClick(s); };
  MontaEncerramento();

  // The password dialog lives below reception; it reports a successful check
  // into the list window through this hook.
  LoginConectouRecepcao = [] { return F_Recepcao_Produto ? &F_Recepcao_Produto->vLoginConectou : nullptr; };
}

// The data source is detached first, so that the lookup combo is no longer tied to the query when
// it closes.
TF_Recepcao_Produto::~TF_Recepcao_Produto() {
  DS_Empresa.SetDataSet(nullptr);
  Q_Empresa.Close();
}

// Takes the company from the current row of Q_Empresa, not from the combo's own value. Without a
// row it returns Null, and since a comparison with NULL is never true in SQL, the list then comes
// back empty.
rtl::Variant TF_Recepcao_Produto::EmpresaEscolhida() const {
  if (!Q_Empresa.Active() || Q_Empresa.IsEmpty()) return rtl::Variant::Null();
  return Q_Empresa.FieldByName("CODIGO_EMPRESA").Value();
}

// The query must be closed and rebound because a new parameter value only counts at the next open.
// Only queries with a CODIGO_EMPRESA parameter may be passed.
void TF_Recepcao_Produto::ReabreDaEmpresa(data::Query& q) {
  q.Close();
  q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaEscolhida());
  q.Open();
}

// Both detail forms are created once and reused for each record, which is why the click handlers
// must set their enabled states again every time. The globals point to the same objects as the
// members.
void TF_Recepcao_Produto::FormCreate(ui::Component* sender) {
  TCF_Recepcao_Produto::FormCreate(sender);
  detalhe_ = ui::Create<TF_Recepcao_Produto_Detalhe>(this, this);
  F_Recepcao_Produto_Detalhe = detalhe_;
  retorno_ = ui::Create<TF_RecepcaoProdutoDetalheRetornoEstoque>(this, this);
  F_RecepcaoProdutoDetalheRetornoEstoque = retorno_;
}

void TF_Recepcao_Produto::FormShow(ui::Component* sender) {
  // The companies must be loaded before a key is selected, and the selection must stand before
  // ReabreDaEmpresa is called below.
  Q_Empresa.Open();
  DBLookupComboBox1->SetKeyValue(EmpresaAtual());
  TCF_Recepcao_Produto::FormShow(sender);
  codigoPaisEmpresa = LeConfiguracao("CODIGO_PAIS_EMPRESA");
  ReabreDaEmpresa(Q_NotaEntradaParametro);
  // Called by hand so that the buttons and captions fit the current row, or the lack of one, when
  // the window appears.
  MainTableAfterScroll(MainTable);
  const rtl::Variant versao = LeConfiguracao("VERSAO_CONTROLE_ESTOQUE");
  VERSAO_CONTROLE_ESTOQUE = versao.IsNullOrEmpty() ? 0 : versao.AsInteger();
  data::Query q(core::Databases());
  q.SetDatabaseName(core::kDataBase);
  q.SQL().Add(" SELECT /*PRG #314*/ F.IMPRIME_RECEPCAO_PRODUTO  ");
  q.SQL().Add("   FROM MORVO_RH.FUNCIONARIO F  WHERE F.USERNAME = USER");
  q.Open();
  // A user with no employee row counts as 0, which means no printing. MainTableAfterScroll checks
  // this value again on each row, otherwise moving to a closed reception would turn the button
  // back on.
  V_IMPRIME_RECEPCAO_PRODUTO = q.IsEmpty() ? 0 : q.Fields(0).AsFloat();
  q.Close();
  if (V_IMPRIME_RECEPCAO_PRODUTO == 0) B_Imprime->Enabled = false;
  ReabreDaEmpresa(Q_Parametros);
  const rtl::Variant boletim = LeConfiguracao("devolucao_saida_boletim");
  // Only the value 1 switches this on; a missing or empty setting counts as off.
  vDevolucaoSaidaBoletim = !boletim.IsNullOrEmpty() && boletim.AsDouble() == 1;
}

void TF_Recepcao_Produto::FormClose(ui::Component* sender, ui::CloseAction& action) {
  if (detalhe_) {
    // Each global is cleared before its form is freed, so nobody can reach a destroyed form
    // through it. Setting the member to null makes a second close skip the block.
    F_Recepcao_Produto_Detalhe = nullptr;
    detalhe_->Free();
    detalhe_ = nullptr;
  }
  if (retorno_) {
    F_RecepcaoProdutoDetalheRetornoEstoque = nullptr;
    retorno_->Free();
    retorno_ = nullptr;
  }
  TCF_Recepcao_Produto::FormClose(sender, action);
}

void TF_Recepcao_Produto::AtualizaGrid(ui::Component*) {
  // The mask query has to be reopened before MainTable, because MainTableAfterOpen reads the mask
  // from it. In the other order the list would be formatted with the mask of the previously chosen
  // company.
  ReabreDaEmpresa(Q_NotaEntradaParametro);
  MainTable.Close();
  MainTable.Open();
  ReabreDaEmpresa(Q_Parametros);
}

void TF_Recepcao_Produto::cbPeriodoClick(ui::Component*) {
  cxDateEdit1->Enabled = cbPeriodo->Checked();
  cxDateEdit2->Enabled = cbPeriodo->Checked();
  // Both dates are emptied on every click, when ticking as well as when unticking, so an old
  // period is never carried over.
  cxDateEdit1->SetValue(rtl::Variant::Null());
  cxDateEdit2->SetValue(rtl::Variant::Null());
}

// Goes through the button so that changing the type and pressing B_Localiza share one path,
// AtualizaGrid.
void TF_Recepcao_Produto::rgTipoRecepcaoPropertiesChange(ui::Component*) { B_Localiza->Click(); }

void TF_Recepcao_Produto::MainTableBeforeOpen(data::DataSet&) {
  auto hoje = [](data::Param& p) {
    // Gives a date parameter that is still empty today's date, so it has a date even when no
    // period is used. Dropping the fraction removes the time: 45000.75 becomes 45000, midnight of
    // the same day.
    if (p.IsNull()) p.SetValue(rtl::DateTime{std::floor(rtl::Now().value)});
  };
  hoje(MainTable.ParamByName("DATA_INICIAL"));
  hoje(MainTable.ParamByName("DATA_FINAL"));
  MainTable.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaEscolhida());
  MainTable.ParamByName("ABERTOS").SetValue(cbAbertos->Checked() ? 1 : 0);
  MainTable.ParamByName("ENCERRADOS").SetValue(cbEncerrados->Checked() ? 1 : 0);
  MainTable.ParamByName("FINALIZADOS").SetValue(CheckBox2->Checked() ? 1 : 0);
  MainTable.ParamByName("PERIODO").SetValue(cbPeriodo->Checked() ? 1 : 0);
  MainTable.ParamByName("TIPO_RECEPCAO").SetValue(rgTipoRecepcao->Value());
  // Runs after the default above and replaces it with the editors' values, so an editor left empty
  // puts Null back and the period then matches no row.
  if (cbPeriodo->Checked()) {
    MainTable.ParamByName("DATA_INICIAL").SetValue(cxDateEdit1->Value());
    MainTable.ParamByName("DATA_FINAL").SetValue(cxDateEdit2->Value());
  }
  MainTable.ParamByName("CHAVE").SetValue(0);
}

void TF_Recepcao_Produto::MainTableAfterOpen(data::DataSet& dataset) {
  TCF_Recepcao_Produto::MainTableAfterOpen(dataset);
  // The mask applies only when the configured country code has this value; with any other code, or
  // none, the fields keep their plain form.
  if (codigoPaisEmpresa.IsNullOrEmpty() || codigoPaisEmpresa.AsDouble() != 5860) return;
  if (!Q_NotaEntradaParametro.Active() || Q_NotaEntradaParametro.IsEmpty()) return;
  const std::string mascara = Q_NotaEntradaParametro.FieldByName("MASCARA_NUMERO_DOCUMENTO").AsString();
  // The fields are looked up after opening, when the result's columns are available. DOCUMENTO
  // gets no edit mask because it is computed by the query and not written back.
  MainTable.FieldByName("Número Nota Entrada").SetDisplayFormat(mascara);
  MainTable.FieldByName("DOCUMENTO").SetDisplayFormat(mascara);
  MainTable.FieldByName("Número Nota Entrada").SetEditMask(mascara);
}

// Sets the buttons from two dates of the current row. An open row offers closing and no printing;
// a closed one offers reopening and, if the user may print, printing; a finished one keeps the
// reopening caption but with the button disabled. An empty list disables closing and printing.
void TF_Recepcao_Produto::MainTableAfterScroll(data::DataSet&) {
  const bool linhas = MainTable.Active() && !MainTable.IsEmpty();
  B_Encerra->Enabled = linhas;
  const bool encerrada = linhas && !MainTable.FieldByName("Data Encerramento").IsNull();
  if (!encerrada) {
    B_Encerra->Caption = "En&cerrar";
    Encerrar1->Caption = "Encerrar";
  } else {
    B_Encerra->Caption = "Desfaz En&cerrar";
    Encerrar1->Caption = "Desfaz Encerrar";
    // A finished process cannot be reopened.
    B_Encerra->Enabled = MainTable.FieldByName("DATA_FIM_PROCESSO").IsNull();
  }
  B_Imprime->Enabled = encerrada;
  if (V_IMPRIME_RECEPCAO_PRODUTO == 0) B_Imprime->Enabled = false;
}

void TF_Recepcao_Produto::DBGrid1DrawColumnCell(ui::Component*, const ui::Rect& rect, int data_col,
                                                ui::GridColumn& column, ui::GridDrawState state) {
  ui::GridCanvas& canvas = DBGrid1->Canvas();
  // The fields are read through DrawingField because the row being painted is usually not the
  // current row of MainTable.
  auto campo = [this](std::string_view nome) { return DBGrid1->DrawingField(nome); };
  data::Field* encerramento = campo("Data Encerramento");
  data::Field* fim = campo("DATA_FIM_PROCESSO");
  data::Field* impresso = campo("IMPRESSO");
  if (encerramento && fim && impresso) {
    // The order of the tests decides the colour. The focused selection wins, then finished rows
    // turn green and open rows blue; what remains is closed but unfinished, black while IMPRESSO
    // is 0 and green once it is 1. A null IMPRESSO leaves the colour unchanged.
    if ((state & ui::gdSelected) && (state & ui::gdFocused)) {
      canvas.font_color = ui::colors::White;
    } else if (!encerramento->IsNull() && !fim->IsNull()) {
      canvas.font_color = ui::colors::Green;
    } else if (encerramento->IsNull()) {
      canvas.font_color = ui::colors::Blue;
    } else if (!impresso->IsNull() && impresso->AsFloat() == 0) {
      canvas.font_color = ui::colors::Black;
    } else if (!impresso->IsNull() && impresso->AsFloat() == 1) {
      canvas.font_color = ui::colors::Green;
    }
  }
  // Must come last, since the cell is drawn with the font colour set above.
  DBGrid1->DefaultDrawColumnCell(rect, data_col, column, state);
}

void TF_Recepcao_Produto::B_NovoClick(ui::Component*) {
  if (rgTipoRecepcao->ItemIndex() == 1) {
    retorno_->NovoRegistro(MainTable);
    return;
  }
  // The same form may last have shown a closed reception, for which B_AlteraClick disabled these
  // controls, so they are enabled again before a new record starts.
  detalhe_->ativo = false;
  detalhe_->b_Detalhe->Enabled = true;
  detalhe_->GroupBoxPesagem->Enabled = true;
  detalhe_->Panel1->Enabled = true;
  detalhe_->btnEstornar->Enabled = true;
  detalhe_->NovoRegistro(MainTable);
}

// Shows the login dialog and tells whether the password was accepted. The dialog reports success
// by setting vLoginConectou through the hook from the constructor; closing it without a successful
// check leaves the flag false.
bool TF_Recepcao_Produto::ConfirmaSenha() {
  auto* login = ui::Create<TF_Login>(this);
  F_Login = login;
  bool verificada = false;
  try {
    login->Edit1->Enabled = false;
    // Cleared before the dialog opens, otherwise a success from an earlier call would count for
    // this one.
    vLoginConectou = false;
    login->ShowModal();
    verificada = vLoginConectou;
  } catch (...) {
    // On an exception the global is cleared and the dialog freed just as on the normal path, and
    // then the error is passed on to the caller.
    F_Login = nullptr;
    login->Free();
    throw;
  }
  F_Login = nullptr;
  login->Free();
  return verificada;
}

void TF_Recepcao_Produto::B_AlteraClick(ui::Component* sender) {
  TCF_Recepcao_Produto::B_AlteraClick(sender);
  if (!MainTable.Active() || MainTable.IsEmpty()) return;
  // The closing date is read again from the database instead of from the grid, because another
  // user may have closed the reception since the list was loaded. The inner block destroys the
  // query before a detail form opens.
  Encerrou = false;
  {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add(
        " SELECT /*PRG #314*/ R.DATA_ENCERRAMENTO    FROM MORVO_VEN.RECEPCAO_PRODUTO R   WHERE "
        "R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
    q.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
    q.Open();
    // A reception that is no longer found counts as not closed.
    Encerrou = !q.IsEmpty() && !q.Fields(0).IsNull();
  }
  if (rgTipoRecepcao->ItemIndex() == 1) {
    AlteraRetorno();
    return;
  }
  TF_Recepcao_Produto_Detalhe& d = *detalhe_;
  d.ativo = false;
  if (Encerrou) {
    // A closed reception can still be looked at: b_Detalhe stays enabled while the weighing box,
    // the main panel and btnEstornar are disabled. The active control is cleared so that focus is
    // not left inside a disabled panel.
    d.b_Detalhe->Enabled = true;
    d.GroupBoxPesagem->Enabled = false;
    d.Panel1->Enabled = false;
    d.SetActiveControl(nullptr);
    d.btnEstornar->Enabled = false;
    ui::MessageBox(kEncerradaSoVer, ".:: Informação ::.", ui::MB_ICONINFORMATION);
    d.ConsultaRegistro(MainTable);
    return;
  }
  const std::string forma = MainTable.FieldByName("Forma Entrada").AsString();
  // Receptions entered by reader (L) or scale (B) can be changed without a password. The other
  // entry forms, such as manual (M), go on to ConfirmaSenha below.
  if (forma == "L" || forma == "B") {
    if (MainTable.FieldByName("Tipo Recepção").AsString() != "R") {
      d.Panel1->Enabled = true;
      d.GroupBoxPesagem->Enabled = true;
      d.b_Detalhe->Enabled = true;
    }
    d.AlteraRegistro(MainTable);
    return;
  }
  if (!ConfirmaSenha()) {
    ui::MessageDlg(kSemPermissao, ui::MsgDlgType::Error, ui::mbOK);
    return;
  }
  d.Panel1->Enabled = true;
  d.GroupBoxPesagem->Enabled = true;
  d.b_Detalhe->Enabled = true;
  d.AlteraRegistro(MainTable);
}

// The stock return side of B_AlteraClick, which must have set Encerrou just before. Unlike the
// other types, an open return asks for the password whatever its entry form.
void TF_Recepcao_Produto::AlteraRetorno() {
  TF_RecepcaoProdutoDetalheRetornoEstoque& r = *retorno_;
  r.vAtivo = false;
  if (Encerrou) {
    r.FirstTabField = nullptr;
    r.b_Detalhe->Enabled = true;
    for (ui::Control* c : std::initializer_list<ui::Control*>{r.gbPesagem, r.pnlDadosRecepcao, r.pnlTopoCodBar,
                                                              r.btnEstornar})
      c->Enabled = false;
    r.SetActiveControl(nullptr);
    ui::MessageBox(kEncerradaSoVer, ".:: Informação ::.", ui::MB_ICONINFORMATION);
    r.ConsultaRegistro(MainTable);
    return;
  }
  if (!ConfirmaSenha()) {
    ui::MessageDlg(kSemPermissao, ui::MsgDlgType::Error, ui::mbOK);
    return;
  }
  // Enables again what an earlier view of a closed return disabled, as the form is reused.
  for (ui::Control* c : std::initializer_list<ui::Control*>{r.pnlDadosRecepcao, r.pnlTopoCodBar, r.gbPesagem,
                                                            r.b_Detalhe, r.btnEstornar})
    c->Enabled = true;
  r.AlteraRegistro(MainTable);
}

void TF_Recepcao_Produto::B_ExcluiClick(ui::Component* sender) {
  TCF_Recepcao_Produto::B_ExcluiClick(sender);
  detalhe_->ativo = false;
  detalhe_->ExcluiRegistro(MainTable, true, 0);
}

void TF_Recepcao_Produto::MainTableBeforeDelete(data::DataSet&) {
  // OldValue is the date before any unsaved change, so emptying the field in the current edit does
  // not open the way to deletion. The message comes first because Abort cancels the delete without
  // showing anything itself.
  if (!MainTable.FieldByName("Data Encerramento").OldValue().IsNullOrEmpty()) {
    ui::MessageDlg("Não é permitido excluir uma recepção já encerrada!", ui::MsgDlgType::Error, ui::mbOK);
    rtl::Abort();
  }
}

void TF_Recepcao_Produto::MainTableAfterInsert(data::DataSet&) {
  // The key is drawn at once and not at posting, so it is known while the record is still being
  // filled in. A cancelled insert therefore leaves a gap in the numbering.
  MainTable.FieldByName("ID_RECEPCAO_PRODUTO").SetAsFloat(ProximoValorSequencia("morvo_ven.SQ_RECEPCAO_PRODUTO"));
  // The day comes from the server, so a wrong workstation clock has no effect, and the time is cut
  // off because the period filter compares whole days.
  MainTable.FieldByName("Data Recepção").SetAsDateTime(rtl::DateTime{std::floor(DataHoraServidor().value)});
  MainTable.FieldByName("Tipo Recepção").SetValue(rgTipoRecepcao->Value());
  const int i = rgTipoRecepcao->ItemIndex();
  // The query computes this text with DECODE, so a row not yet read back has none; it is filled
  // from the radio button instead. With nothing selected the index is negative and the text stays
  // empty.
  MainTable.FieldByName("Descrição Tipo Recepção").SetAsString(i >= 0 ? rgTipoRecepcao->Items()[i] : "");
  // Reader is the starting entry form. If it is kept, B_AlteraClick later lets the reception be
  // changed without a password.
  MainTable.FieldByName("Forma Entrada").SetAsString("L");
  MainTable.FieldByName("IMPRESSO").SetAsInteger(0);
  MainTable.FieldByName("ORIGEM").SetAsString("M");
  MainTable.FieldByName("Código Empresa").SetValue(EmpresaEscolhida());
  detalhe_->AdrockDBDateTimeEdit1->Enabled = true;
  MainTable.FieldByName("USUARIO_INICIO").SetAsString(UsuarioAtual());
  MainTable.FieldByName("TIPO_DOCUMENTO").SetAsString(LeConfiguracao("tipo_documento_recepcao").AsString());
  // The flag may still be true from a closed reception viewed earlier, and a new one is always
  // open.
  Encerrou = false;
}

// The date editor can be used only while a reception is being created: MainTableAfterInsert
// enables it and editing an existing record disables it again.
void TF_Recepcao_Produto::MainTableAfterEdit(data::DataSet&) { detalhe_->AdrockDBDateTimeEdit1->Enabled = false; }
