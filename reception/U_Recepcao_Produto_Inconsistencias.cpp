/*
 * Shows the inconsistency rows of one reception in a grid, filters them, and has a database
 * package justify the ticked ones or undo the reception's justifications. The constructor writes
 * the query and builds the controls, FormCreate saves the query text, and FormShow fills the
 * search lists and opens the rows through B_PesquisaClick. The reception is the current row of the
 * list window's MainTable, read again at each search and undo, so that row must not move while
 * this window is up. A justification sends the row ids through key list 1 and the text as a
 * parameter. Both actions then reopen the query here and the one in the list window.
 */
#include "reception/U_Recepcao_Produto_Inconsistencias.h"

#include <memory>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "forms/base/Bases5.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_column.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Justificar.h"

ui::Ref<TF_Recepcao_Produto_Inconsistencias> F_Recepcao_Produto_Inconsistencias;

namespace {

// The searchable columns in the grid's order: the column of the condition,
// its text form (dates as the session shows them) and whether it compares
// as a number with the comparison operators.
struct CampoPesquisa {
  // Used where numerico is set and the operator is a comparison; the other searches read
  // como_texto. TO_NUMBER makes product 900 smaller than 1020, while as text '900' would sort
  // after '1020'.
  const char* coluna;
  const char* como_texto;
  bool numerico;
};
// The position is the key: B_PesquisaClick indexes this table with the ItemIndex of cmbCampo,
// which FormShow fills in the same order. An entry added or moved here must be added or moved
// there too.
constexpr CampoPesquisa kCampos[] = {
    {"TO_NUMBER(CODIGO_PRODUTO)", "CODIGO_PRODUTO", true},
    {"DATA_PRODUCAO_TRANSFERIDO", "TO_CHAR(DATA_PRODUCAO_TRANSFERIDO, 'DD/MM/YYYY')", false},
    {"NUMERO_CAIXA_TRANSFERIDO", "NUMERO_CAIXA_TRANSFERIDO", false},
    {"PESO_TRANSFERIDO", "TO_CHAR(PESO_TRANSFERIDO)", true},
    {"DATA_PRODUCAO_LIDO", "TO_CHAR(DATA_PRODUCAO_LIDO, 'DD/MM/YYYY')", false},
    {"NUMERO_CAIXA_LIDO", "NUMERO_CAIXA_LIDO", false},
    {"PESO_LIDO", "TO_CHAR(PESO_LIDO)", true},
    {"SITUACAO", "SITUACAO", false},
};

// The first three are LIKE searches and the rest are SQL operators copied into the condition as
// they stand. B_PesquisaClick tells the groups apart by index (above 2 is a comparison), and
// MontaCondicao knows the first three by their text.
constexpr const char* kOperadores[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
// Must stay a single line and the last one of the query: B_PesquisaClick inserts its WHERE at
// Count() - 1, which is just before this line.
constexpr const char* kOrdem = "ORDER BY PRODUTO_DESC";
// 6956042 in the window pack's blue-green-red order.
constexpr ui::Color kAzulEscuro = 0x0A246A;
// Written red-green-blue like the one above, where 6956042 is 6A240A in hexadecimal and turns into
// 0A246A once its outer bytes are swapped.
constexpr ui::Color kAzulClaro = 0xA6CAF0;

}  // namespace

// Builds the query and the controls but opens nothing; the first Open comes from FormShow. The
// list window is kept as a plain pointer and not owned, so it has to outlive this window.
TF_Recepcao_Produto_Inconsistencias::TF_Recepcao_Produto_Inconsistencias(ui::Component* owner,
                                                                         TF_Recepcao_Produto* lista)
    : TF_Single_Form5(owner), Q_HistoricoRecepcaoProduto(core::Databases()), lista_(lista) {
  SetName("F_Recepcao_Produto_Inconsistencias");
  Caption = "Inconsistências Recepção Produto";
  Width = 1000;
  Height = 560;

  data::Query& q = Q_HistoricoRecepcaoProduto;
  q.SetName("Q_HistoricoRecepcaoProduto");
  q.SetDatabaseName(core::kDataBase);
  // SELECIONADO is a constant in a union, with no table column behind it. Cached updates let the
  // grid and Marca post a tick to it without a database write.
  q.SetCachedUpdates(true);
  UPD_HistoricoRecepcaoProduto.SetName("UPD_HistoricoRecepcaoProduto");
  q.SetUpdateObject(&UPD_HistoricoRecepcaoProduto);
  data::StringList& s = q.SQL();
  // The outer select lets a search condition name the aliases, such as SITUACAO or PESO_LIDO, and
  // apply to both halves of the union at once.
  s.Add("SELECT /*PRG# 7789*/ * FROM (");
  // Every type but the stock return: the box announced by the transfer document.
  s.Add("SELECT 0 SELECIONADO, H.ID_HISTORICO_RECEPCAO_PRODUTO, H.JUSTIFICADO,");
  s.Add("       PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO PRODUTO_DESC, PR.CODIGO_PRODUTO,");
  // In both halves the _TRANSFERIDO columns come from ITEM_RECEPCAO_PRODUTO, the received box. The
  // _LIDO columns hold the other side, whose table depends on the reception type.
  s.Add("       I.DATA_PRODUCAO DATA_PRODUCAO_TRANSFERIDO, I.NUMERO_CAIXA NUMERO_CAIXA_TRANSFERIDO,");
  s.Add("       I.PESO PESO_TRANSFERIDO,");
  s.Add("       C.DATA_PRODUCAO DATA_PRODUCAO_LIDO, C.NUMERO_CAIXA NUMERO_CAIXA_LIDO, C.PESO PESO_LIDO,");
  // A history row may point to one side only: just the announced box gives FALTOU, just the
  // received box gives SOBROU. With both present this half leaves SITUACAO null.
  s.Add("       CASE WHEN C.ID_CONSISTENCIA_ITEM_RECEPCAO IS NOT NULL AND I.ID_ITEM_RECEPCAO_PRODUTO IS NULL");
  s.Add("            THEN 'FALTOU'");
  s.Add("            WHEN I.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND C.ID_CONSISTENCIA_ITEM_RECEPCAO IS NULL");
  s.Add("            THEN 'SOBROU' END SITUACAO,");
  s.Add("       H.JUSTIFICATIVA, H.DATA_JUSTIFICATIVA,");
  // COUNT of a column skips nulls, so this is the number of justified rows in the whole reception,
  // repeated on each row. It does not shrink when a search narrows the list, and HabilitaDesfazer
  // can read it from whichever row is current.
  s.Add("       (SELECT COUNT(H2.DATA_JUSTIFICATIVA) FROM MORVO_VEN.HISTORICO_RECEPCAO_PRODUTO H2");
  s.Add("         WHERE H2.ID_RECEPCAO_PRODUTO = :id_recepcao_produto) QUANTIDADE_JUSTIFICADO");
  s.Add("  FROM MORVO_VEN.HISTORICO_RECEPCAO_PRODUTO H");
  s.Add("  JOIN MORVO_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = H.ID_RECEPCAO_PRODUTO");
  // Left joins here and below keep a history row whose received or announced box is absent; an
  // inner join would drop the very rows that are FALTOU or SOBROU.
  s.Add("  LEFT JOIN MORVO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = H.ID_ITEM_RECEPCAO_PRODUTO");
  s.Add("  LEFT JOIN MORVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C");
  s.Add("         ON C.ID_CONSISTENCIA_ITEM_RECEPCAO = H.ID_CONSISTENCIA_ITEM_RECEPCAO");
  // Either side can be missing, so the product comes from the received box if there is one and
  // otherwise from the announced box.
  s.Add("  LEFT JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = NVL(I.SEQUENCIAL_PRODUTO, C.SEQUENCIAL_PRODUTO)");
  s.Add(" WHERE H.ID_RECEPCAO_PRODUTO = :id_recepcao_produto AND RP.TIPO_RECEPCAO <> 'N'");
  // The halves exclude each other by TIPO_RECEPCAO, so ALL adds no duplicates. UNION pairs columns
  // by position: a column added to one half needs its partner at the same place in the other.
  s.Add("UNION ALL");
  // The stock return: the box shipped on the returned invoice.
  s.Add("SELECT 0 SELECIONADO, H.ID_HISTORICO_RECEPCAO_PRODUTO, H.JUSTIFICADO,");
  s.Add("       PR.CODIGO_PRODUTO || ' - ' || PR.DESCRICAO PRODUTO_DESC, PR.CODIGO_PRODUTO,");
  s.Add("       I.DATA_PRODUCAO DATA_PRODUCAO_TRANSFERIDO, I.NUMERO_CAIXA NUMERO_CAIXA_TRANSFERIDO,");
  s.Add("       I.PESO PESO_TRANSFERIDO,");
  // The shipped box is spread over two tables: date and number come from the entry lot, the weight
  // from the order item's lot.
  s.Add("       LE.DATA_PRODUCAO DATA_PRODUCAO_LIDO, LE.NUMERO_CAIXA NUMERO_CAIXA_LIDO, IPL.PESO PESO_LIDO,");
  s.Add("       CASE WHEN IPL.ID_ITEM_PEDIDO_LOTE IS NOT NULL AND I.ID_ITEM_RECEPCAO_PRODUTO IS NULL THEN 'FALTOU'");
  s.Add("            WHEN I.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND IPL.ID_ITEM_PEDIDO_LOTE IS NULL THEN 'SOBROU'");
  // Reached when neither test above holds, as with a box found on both sides: shipped at 10 and
  // received at 10.4, it shows as a weight difference.
  s.Add("            ELSE 'DIFERENÇA PESO' END SITUACAO,");
  s.Add("       H.JUSTIFICATIVA, H.DATA_JUSTIFICATIVA,");
  s.Add("       (SELECT COUNT(H2.DATA_JUSTIFICATIVA) FROM MORVO_VEN.HISTORICO_RECEPCAO_PRODUTO H2");
  s.Add("         WHERE H2.ID_RECEPCAO_PRODUTO = :id_recepcao_produto) QUANTIDADE_JUSTIFICADO");
  s.Add("  FROM MORVO_VEN.HISTORICO_RECEPCAO_PRODUTO H");
  s.Add("  JOIN MORVO_VEN.RECEPCAO_PRODUTO RP ON RP.ID_RECEPCAO_PRODUTO = H.ID_RECEPCAO_PRODUTO");
  s.Add("  LEFT JOIN MORVO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = H.ID_ITEM_RECEPCAO_PRODUTO");
  s.Add("  LEFT JOIN MORVO_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.ID_ITEM_PEDIDO_LOTE = H.ID_ITEM_PEDIDO_LOTE");
  s.Add("  LEFT JOIN MORVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO");
  s.Add("  LEFT JOIN MORVO_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA");
  // ITEM_PEDIDO_LOTE is tied to its product through ITEM_PEDIDO, which is why that table is joined
  // although no other column of it is selected.
  s.Add("  LEFT JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = NVL(I.SEQUENCIAL_PRODUTO, IP.SEQUENCIAL_PRODUTO)");
  s.Add(" WHERE H.ID_RECEPCAO_PRODUTO = :id_recepcao_produto AND RP.TIPO_RECEPCAO = 'N'");
  s.Add(") X");
  s.Add(kOrdem);
  DS_HistoricoRecepcaoProduto.SetDataSet(&q);
  // The query is reopened by each search, justification and undo, so the three decimals are set
  // again after each open: 11.25 shows as 11,250 in a session with a decimal comma.
  q.AfterOpen = [](data::DataSet& d) {
    for (const char* peso : {"PESO_TRANSFERIDO", "PESO_LIDO"}) d.FieldByName(peso).SetDisplayFormat("0.000");
  };

  SpeedButton4 = CriaBotao(this, "SpeedButton4", ToolBar1, "&Justificar", "Justificar");
  SpeedButton4->OnClick = [this](ui::Component* c) { SpeedButton4Click(c); };
  B_Desfazer = CriaBotao(this, "B_Desfazer", ToolBar1, "&Desfazer", "Desfazer Justificativas");
  B_Desfazer->OnClick = [this](ui::Component* c) { B_DesfazerClick(c); };

  pnlPesquisa = ui::New<ui::Panel>(this, "pnlPesquisa", this);
  pnlPesquisa->Align = ui::Align::Top;
  pnlPesquisa->Height = 48;
  cmbCampo = ui::New<ui::ComboBox>(this, "cmbCampo", pnlPesquisa);
  cmbCampo->Style = ui::ComboStyle::DropDownList;
  cmbCampo->Width = 260;
  cmbOperador = ui::New<ui::ComboBox>(this, "cmbOperador", pnlPesquisa);
  cmbOperador->Style = ui::ComboStyle::DropDownList;
  for (const char* o : kOperadores) cmbOperador->Items().Add(o);
  edtPesquisa = ui::New<ui::Edit>(this, "edtPesquisa", pnlPesquisa);
  edtPesquisa->Width = 260;
  edtPesquisa->OnExit = [this](ui::Component* c) { edtPesquisaExit(c); };
  auto rotulo = [this](const char* nome, const char* titulo, ui::WinControl* controle) {
    auto* l = ui::New<ui::Label>(this, nome, pnlPesquisa);
    l->Caption = titulo;
    l->SetFocusControl(controle);
  };
  rotulo("lblCampo", "&Campo", cmbCampo);
  rotulo("lblOperador", "&Operador", cmbOperador);
  rotulo("lblPesquisa", "Co&nteúdo", edtPesquisa);
  B_Pesquisa = ui::New<ui::SpeedButton>(this, "B_Pesquisa", pnlPesquisa);
  B_Pesquisa->Caption = "&Pesquisar";
  B_Pesquisa->OnClick = [this](ui::Component* c) { B_PesquisaClick(c); };

  cxGrid1 = ui::New<ui::GridControl>(this, "cxGrid1", this);
  cxGrid1->Align = ui::Align::Client;
  auto* v = ui::New<ui::DBBandedTableView>(this, "cxGrid1DBBandedTableView1");
  cxGrid1DBBandedTableView1 = v;
  v->ShowGroupByBox = false;
  // The band numbers are positions, 0 to 3, and the coluna calls below refer to them. FormShow
  // rewrites the captions of bands 1 and 2 by reception type.
  v->AddBand("");
  v->AddBand("Caixas Transferidas");
  v->AddBand("Caixas Lidas");
  v->AddBand("");
  cxGrid1->SetView(v);
  v->SetDataSource(&DS_HistoricoRecepcaoProduto);
  // Names each column component after its field and makes it read-only; SELECIONADO is the one
  // opened for editing afterwards.
  auto coluna = [this, v](const char* campo, const char* titulo, int banda, int largura) {
    return ui::AddReadOnlyColumn(this, v, std::string("cxGrid1DBBandedTableView1") + campo, campo, titulo, largura,
                                 banda);
  };
  cxGrid1DBBandedTableView1SELECIONADO = coluna("SELECIONADO", "", 0, 24);
  cxGrid1DBBandedTableView1SELECIONADO->CheckBox = true;
  // The values must agree with the query's constant 0 and with Marcado, which takes 1 as ticked.
  cxGrid1DBBandedTableView1SELECIONADO->CheckedValue = rtl::Variant(1);
  cxGrid1DBBandedTableView1SELECIONADO->UncheckedValue = rtl::Variant(0);
  // SpeedButton4Click reads the ticks from the row source, so a tick has to be posted there and
  // not wait in the cell.
  cxGrid1DBBandedTableView1SELECIONADO->ImmediatePost = true;
  cxGrid1DBBandedTableView1SELECIONADO->Editing = true;
  cxGrid1DBBandedTableView1CODIGO_PRODUTO = coluna("CODIGO_PRODUTO", "Código Produto", 0, 80);
  // Hidden, yet its caption is still the first entry of the search field list.
  cxGrid1DBBandedTableView1CODIGO_PRODUTO->Visible = false;
  cxGrid1DBBandedTableView1PRODUTO_DESC = coluna("PRODUTO_DESC", "Produto", 0, 200);
  cxGrid1DBBandedTableView1PRODUTO_DESC->Visible = false;
  // Grouping puts product header rows among the data rows of Rows(), so a loop over them must skip
  // those with group set.
  cxGrid1DBBandedTableView1PRODUTO_DESC->GroupIndex = 0;
  cxGrid1DBBandedTableView1PRODUTO_DESC->SortOrder = ui::SortOrder::Ascending;
  cxGrid1DBBandedTableView1DATA_PRODUCAO_TRANSFERIDO = coluna("DATA_PRODUCAO_TRANSFERIDO", "Data Produção", 1, 90);
  cxGrid1DBBandedTableView1NUMERO_CAIXA_TRANSFERIDO = coluna("NUMERO_CAIXA_TRANSFERIDO", "Caixa", 1, 140);
  cxGrid1DBBandedTableView1PESO_TRANSFERIDO = coluna("PESO_TRANSFERIDO", "Peso", 1, 70);
  cxGrid1DBBandedTableView1DATA_PRODUCAO_LIDO = coluna("DATA_PRODUCAO_LIDO", "Data Produção", 2, 90);
  cxGrid1DBBandedTableView1NUMERO_CAIXA_LIDO = coluna("NUMERO_CAIXA_LIDO", "Caixa", 2, 140);
  cxGrid1DBBandedTableView1PESO_LIDO = coluna("PESO_LIDO", "Peso", 2, 70);
  cxGrid1DBBandedTableView1SITUACAO = coluna("SITUACAO", "Situação", 3, 110);
  cxGrid1DBBandedTableView1JUSTIFICATIVA = coluna("JUSTIFICATIVA", "Justificativa", 3, 220);
  cxGrid1DBBandedTableView1JUSTIFICADO = coluna("JUSTIFICADO", "Justificado", 3, 40);
  cxGrid1DBBandedTableView1JUSTIFICADO->Visible = false;
  cxGrid1DBBandedTableView1ID_HISTORICO_RECEPCAO_PRODUTO = coluna("ID_HISTORICO_RECEPCAO_PRODUTO", "Id", 3, 40);
  // Not displayed; SpeedButton4Click reads this field to know which history rows were ticked.
  cxGrid1DBBandedTableView1ID_HISTORICO_RECEPCAO_PRODUTO->Visible = false;
  cxGrid1DBBandedTableView1DATA_JUSTIFICATIVA = coluna("DATA_JUSTIFICATIVA", "Data Justificativa", 3, 90);
  cxGrid1DBBandedTableView1DATA_JUSTIFICATIVA->Visible = false;
  v->OnCustomDrawCell = [this](ui::TableView* tv, int r, ui::TableViewColumn* c, ui::CellStyle& st) {
    cxGrid1DBBandedTableView1CustomDrawCell(tv, r, c, st);
  };

  Panel2 = ui::New<ui::Panel>(this, "Panel2", this);
  Panel2->Align = ui::Align::Bottom;
  Panel2->Height = 34;
  auto botao = [this](const char* nome, const char* dica) {
    auto* b = ui::New<ui::SpeedButton>(this, nome, Panel2);
    b->Hint = dica;
    b->ShowHint = true;
    return b;
  };
  b_SelecionarTodos = botao("b_SelecionarTodos", "Selecionar Todos");
  b_SelecionarTodos->OnClick = [this](ui::Component* c) { b_SelecionarTodosClick(c); };
  b_DesmarcarTodos = botao("b_DesmarcarTodos", "Desmarcar Todos");
  b_DesmarcarTodos->OnClick = [this](ui::Component* c) { b_DesmarcarTodosClick(c); };
  b_InverterSelecao = botao("b_InverterSelecao", "Inverter Seleção");
  b_InverterSelecao->OnClick = [this](ui::Component* c) { b_InverterSelecaoClick(c); };
}

// Members are destroyed before the base class part, while the view was created with this window as
// its owner. Unlinking view, data source and query first keeps the view from pointing at a
// destroyed source.
TF_Recepcao_Produto_Inconsistencias::~TF_Recepcao_Produto_Inconsistencias() {
  cxGrid1DBBandedTableView1->SetDataSource(nullptr);
  DS_HistoricoRecepcaoProduto.SetDataSet(nullptr);
}

// The query text is saved here, after the constructor has written it and before a search can add a
// condition. The justification dialog is created once and reused for as long as this window lives.
void TF_Recepcao_Produto_Inconsistencias::FormCreate(ui::Component* sender) {
  TF_Single_Form5::FormCreate(sender);
  F_Recepcao_Produto_Justificar = ui::Create<TF_Recepcao_Produto_Justificar>(this);
  sqlInconsistencias = Q_HistoricoRecepcaoProduto.SQL().Text();
}

void TF_Recepcao_Produto_Inconsistencias::FormDestroy(ui::Component* sender) {
  TF_Single_Form5::FormDestroy(sender);
  if (F_Recepcao_Produto_Justificar) {
    F_Recepcao_Produto_Justificar->Free();
    F_Recepcao_Produto_Justificar = nullptr;
  }
}

// The order matters: band captions first, because the search entries quote them; then the search
// text is cleared and the unfiltered list opened; then HabilitaDesfazer, which needs the open
// query.
void TF_Recepcao_Produto_Inconsistencias::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  const bool retorno = lista_->MainTable.FieldByName("Tipo Recepção").AsString() == "N";
  ui::BandedTableView& v = *cxGrid1DBBandedTableView1;
  v.Bands(1).caption = retorno ? "Caixas Recepcionadas" : "Caixas Transferidas";
  v.Bands(2).caption = retorno ? "Caixas Expedidas" : "Caixas Lidas";
  // Emptied first so that showing the window again does not double the entries and shift them
  // against kCampos.
  cmbCampo->Items().Clear();
  cmbCampo->Items().Add(cxGrid1DBBandedTableView1CODIGO_PRODUTO->Caption());
  // Date, box and weight have the same captions in both bands, so the band name is appended: for a
  // stock return, entry 2 reads "Caixa - Caixas Recepcionadas".
  for (ui::TableViewColumn* c :
       {cxGrid1DBBandedTableView1DATA_PRODUCAO_TRANSFERIDO, cxGrid1DBBandedTableView1NUMERO_CAIXA_TRANSFERIDO,
        cxGrid1DBBandedTableView1PESO_TRANSFERIDO, cxGrid1DBBandedTableView1DATA_PRODUCAO_LIDO,
        cxGrid1DBBandedTableView1NUMERO_CAIXA_LIDO, cxGrid1DBBandedTableView1PESO_LIDO})
    cmbCampo->Items().Add(c->Caption() + " - " + v.Bands(c->BandIndex()).caption);
  cmbCampo->Items().Add(cxGrid1DBBandedTableView1SITUACAO->Caption());
  Q_HistoricoRecepcaoProduto.SQL().SetText(sqlInconsistencias);
  edtPesquisa->Clear();
  B_PesquisaClick(this);
  HabilitaDesfazer();
  // The search starts on the received box number (entry 2 of kCampos) with "Contendo" (entry 0 of
  // kOperadores).
  cmbCampo->ItemIndex = 2;
  cmbOperador->ItemIndex = 0;
}

// A closed or empty query disables the button before a field is read. With two of four rows
// justified the count is 2 and the button is enabled. Call it after reopening the query, or it
// judges by the old count.
void TF_Recepcao_Produto_Inconsistencias::HabilitaDesfazer() {
  data::Query& q = Q_HistoricoRecepcaoProduto;
  B_Desfazer->Enabled = q.Active() && !q.IsEmpty() && q.FieldByName("QUANTIDADE_JUSTIFICADO").AsFloat() > 0;
}

// The list window has a query of its own with the same name. It is reread after a justification or
// an undo, since the package has changed the history rows behind it.
void TF_Recepcao_Produto_Inconsistencias::ReabreContagemDaLista() {
  lista_->Q_HistoricoRecepcaoProduto.Close();
  lista_->Q_HistoricoRecepcaoProduto.ParamByName("ID_RECEPCAO_PRODUTO")
      .SetValue(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  lista_->Q_HistoricoRecepcaoProduto.Open();
}

// Walks the whole dataset, so rows inside collapsed groups are reached too. The rule returns the
// new value, 0 or 1, or a negative number to leave the row alone.
void TF_Recepcao_Produto_Inconsistencias::Marca(int (*regra)(const rtl::Variant& atual)) {
  data::Query& q = Q_HistoricoRecepcaoProduto;
  if (!q.Active()) return;
  cxGrid1DBBandedTableView1->BeginUpdate();
  q.DisableControls();
  try {
    for (q.First(); !q.Eof(); q.Next()) {
      const rtl::Variant atual = q.FieldByName("SELECIONADO").Value();
      const int novo = regra(atual);
      // A row left alone is never put in edit, so it adds nothing to the update cache.
      if (novo < 0) continue;
      if (q.State() != data::DataSetState::Edit) q.Edit();
      q.FieldByName("SELECIONADO").SetAsInteger(novo);
      q.Post();
    }
  } catch (...) {
    q.EnableControls();
    cxGrid1DBBandedTableView1->EndUpdate();
    throw;
  }
  q.EnableControls();
  cxGrid1DBBandedTableView1->EndUpdate();
}

namespace {
// A null mark counts as not ticked and is tested first, before the conversion to a number.
bool Marcado(const rtl::Variant& v) { return !v.IsNullOrEmpty() && v.AsDouble() == 1; }
}  // namespace

void TF_Recepcao_Produto_Inconsistencias::b_SelecionarTodosClick(ui::Component*) {
  // Turns 0 into 1; rows already ticked and rows with a null mark stay as they are.
  Marca([](const rtl::Variant& v) { return !v.IsNullOrEmpty() && v.AsDouble() == 0 ? 1 : -1; });
}

void TF_Recepcao_Produto_Inconsistencias::b_DesmarcarTodosClick(ui::Component*) {
  Marca([](const rtl::Variant& v) { return Marcado(v) ? 0 : -1; });
}

void TF_Recepcao_Produto_Inconsistencias::b_InverterSelecaoClick(ui::Component*) {
  // Never returns -1, so each row is written: 1 becomes 0, while 0 and null become 1.
  Marca([](const rtl::Variant& v) { return Marcado(v) ? 0 : 1; });
}

// Asks for the text first and looks at the ticks afterwards; leaving the dialog without OK changes
// nothing. The ticked ids are then written to key list 1, the package is run, and both windows are
// refreshed.
void TF_Recepcao_Produto_Inconsistencias::SpeedButton4Click(ui::Component*) {
  SetActiveControl(nullptr);
  if (F_Recepcao_Produto_Justificar->ShowModal() != ui::mrOk) return;
  // Key list 1 still holds the ids of the previous run; left there, they would be justified again
  // along with the new ones.
  LimpaClausulaIn(1);
  ui::DBBandedTableView& v = *cxGrid1DBBandedTableView1;
  // Rows() leaves out the rows of collapsed groups, so a tick inside one would be missed without
  // this.
  v.ExpandAll();
  int marcadas = 0;
  for (const ui::ViewRow& linha : v.Rows()) {
    if (linha.group) continue;
    if (!Marcado(v.Source()->Value(linha.record, "SELECIONADO"))) continue;
    GravaClausulaIn(1, rtl::Variant(v.Source()->Value(linha.record, "ID_HISTORICO_RECEPCAO_PRODUTO").AsDouble()));
    ++marcadas;
  }
  if (marcadas == 0) {
    ui::MessageDlg("ATENÇÃO: É necessário selecionar a(s) caixa(s) que deseja justificar.", ui::MsgDlgType::Error,
                   ui::mbOK);
    if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
    // Leaves the handler by exception, so the package is not called; key list 1 has already been
    // emptied by then.
    rtl::Abort();
  }
  data::Query bloco(core::Databases());
  bloco.SetDatabaseName(core::kDataBase);
  bloco.SQL().Add(" BEGIN   ");
  // The text is the only argument; the rows to justify are those whose ids are in key list 1. The
  // COMMIT is part of the block, so the change is permanent once ExecSQL returns.
  bloco.SQL().Add("   morvo_ven.pkg_historico_recepcao_produto.justificar(:p_justificativa); ");
  bloco.SQL().Add("   COMMIT; ");
  bloco.SQL().Add(" END; ");
  bloco.ParamByName("p_justificativa").SetAsString(F_Recepcao_Produto_Justificar->Memo1->Text());
  bloco.ExecSQL();
  // Reopens with the text and parameters of the last search, so a filter stays in force. The rows
  // come back with SELECIONADO 0, which clears the ticks.
  Q_HistoricoRecepcaoProduto.Close();
  Q_HistoricoRecepcaoProduto.Open();
  ReabreContagemDaLista();
  HabilitaDesfazer();
  ui::MessageDlg("Processamento concluído !", ui::MsgDlgType::Information, ui::mbOK);
}

// Works on the reception as a whole: neither the ticks nor an active search limit it, and no
// confirmation is asked. The block commits by itself, as the one for justifying does.
void TF_Recepcao_Produto_Inconsistencias::B_DesfazerClick(ui::Component*) {
  data::Query bloco(core::Databases());
  bloco.SetDatabaseName(core::kDataBase);
  bloco.SQL().Add("BEGIN ");
  bloco.SQL().Add("  morvo_ven.pkg_historico_recepcao_produto.desfazer_justificar(:p_id_recepcao_produto); ");
  bloco.SQL().Add("  COMMIT; ");
  bloco.SQL().Add("END; ");
  bloco.ParamByName("p_id_recepcao_produto").SetValue(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  bloco.ExecSQL();
  Q_HistoricoRecepcaoProduto.Close();
  Q_HistoricoRecepcaoProduto.Open();
  ReabreContagemDaLista();
  HabilitaDesfazer();
}

// Receives the bind name, never the typed value, so what the operator types does not become part
// of the SQL text. "Iniciado" with ":pParametro" gives LIKE ( :pParametro ||'%'); an operator such
// as "<=" is placed before the name.
std::string TF_Recepcao_Produto_Inconsistencias::MontaCondicao(const std::string& operador,
                                                               const std::string& parametro) {
  if (operador == "Contendo") return "LIKE ('%'|| " + parametro + " ||'%')";
  if (operador == "Iniciado") return "LIKE ( " + parametro + " ||'%')";
  if (operador == "Finalizado") return "LIKE ('%'|| " + parametro + " )";
  return operador + " " + rtl::Trim(parametro);
}

// Rebuilds the statement from the saved text, adds at most one condition, binds and opens. A
// failed number conversion leaves by exception before Open, so the list stays closed until a later
// search succeeds.
void TF_Recepcao_Produto_Inconsistencias::B_PesquisaClick(ui::Component*) {
  data::Query& q = Q_HistoricoRecepcaoProduto;
  q.Close();
  // Starting from the saved text drops the WHERE of the previous search; without it a second
  // condition would be added on top of the first.
  q.SQL().SetText(sqlInconsistencias);
  const std::string texto = rtl::Trim(edtPesquisa->Text());
  const int campo = cmbCampo->ItemIndex();
  const int operador = cmbOperador->ItemIndex();
  // Blank text, or no field or operator chosen, is not an error: the full list is opened. FormShow
  // relies on this for its first load.
  if (!texto.empty() && campo >= 0 && campo < static_cast<int>(std::size(kCampos)) && operador >= 0) {
    const CampoPesquisa& c = kCampos[campo];
    const std::string op = kOperadores[operador];
    // Upper-cased so that "faltou" finds FALTOU; the column side is compared as stored. Outer
    // spaces are kept for a text search and trimmed only for a number.
    const std::string valor = rtl::AnsiUpperCase(edtPesquisa->Text());
    // Both parts are needed. Weight with "=" and 11,25 gives PESO_TRANSFERIDO = :pParametro bound
    // as a number, while weight with "Contendo" searches the TO_CHAR form with LIKE and binds
    // text.
    const bool numero = c.numerico && operador > 2;
    const std::string condicao = numero
                                     ? std::string(c.coluna) + " " + MontaCondicao(op, ":pParametro")
                                     : std::string("NVL(") + c.como_texto + ",'')" + MontaCondicao(op, ":pParametro");
    // The condition restricts the whole list: a WHERE of the outer select.
    q.SQL().Insert(q.SQL().Count() - 1, " WHERE " + condicao);
    if (numero)  // a text that is not a number ends here with the conversion error
      q.ParamByName("pParametro").SetAsFloat(rtl::StrToFloat(rtl::Trim(valor)));
    else
      q.ParamByName("pParametro").SetAsString(valor);
  }
  q.ParamByName("id_recepcao_produto").SetValue(lista_->MainTable.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  q.Open();
}

// Leaving the search box reopens the list even if the text has not changed, so ticks set before
// that are gone.
void TF_Recepcao_Produto_Inconsistencias::edtPesquisaExit(ui::Component* sender) { B_PesquisaClick(sender); }

// Later rules override earlier ones. SITUACAO is red on light blue, the focused row is white on
// dark blue in all its cells, and a justified row turns grey.
void TF_Recepcao_Produto_Inconsistencias::cxGrid1DBBandedTableView1CustomDrawCell(ui::TableView* view, int record,
                                                                                  ui::TableViewColumn* column,
                                                                                  ui::CellStyle& style) {
  if (column == cxGrid1DBBandedTableView1SITUACAO) {
    style.font_color = ui::colors::Red;
    style.brush_color = kAzulClaro;
  }
  if (record == view->FocusedRecordIndex()) {
    style.font_color = ui::colors::White;
    style.brush_color = kAzulEscuro;
    return;
  }
  // Changes the font alone, so the SITUACAO cell of a justified row is grey but keeps its light
  // blue background. The focused row has already returned and stays white.
  if (!view->Source()->Value(record, "DATA_JUSTIFICATIVA").IsNullOrEmpty()) style.font_color = ui::colors::Gray;
}
