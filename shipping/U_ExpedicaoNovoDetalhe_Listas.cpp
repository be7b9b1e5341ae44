// The station's three linked lists (orders of the load list, items of the
// current order, composition lines of the current item), their formats and
// colours, the load-list totals and vehicle figures, and the small
// look-ups the other station routines call after a read.
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
#include "shipping/Auxiliares.h"
#include "shipping/AuxiliaresEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

// Flags and quantities arrive as doubles; zero and negative values both count as "no".
bool Maior(double v) { return v > 0; }

using shipping::auxiliar::Empresa;

// The scale radio button is the single source for the embark mode: whenever it is not checked, the
// station is treated as being in reader mode.
bool ModoBalanca(const TF_ExpedicaoNovoDetalhe* f) { return f->rbEmbarqueBalanca->Checked; }

// Without the main window the answer is false, so callers fall back to the behaviour of the other
// versions.
bool VersaoDois() { return F_ExpedicaoNovo && F_ExpedicaoNovo->versao_controle_estoque == 2; }

// The product field's exit event: bound by the product field's own work.
void SaiProduto(TF_ExpedicaoNovoDetalhe* f) {
  // Callers put the code in NumEdit3 first and call this last, because the handler receives the
  // field itself and works from what it then holds. With no handler bound nothing happens.
  if (f->NumEdit3->OnExit) f->NumEdit3->OnExit(f->NumEdit3);
}

using shipping::auxiliar::NumeroOuZero;

}  // namespace

// One "B" in either status is enough. The comparison is exact, so an empty status leaves the order
// unblocked.
bool PedidoBloqueado(std::string_view situacao_sefaz_expedicao, std::string_view situacao_sefaz_remessa) {
  return situacao_sefaz_expedicao == "B" || situacao_sefaz_remessa == "B";
}

// The order of the tests is the priority, and the first match wins. An order with expedido 1,
// liberado 0 and tem_item_lote 3 is green, not blue; with liberado 1 it takes the Default colour,
// which Pinta later turns into the window text colour. A blocked order is red whatever its
// shipping state, unless it is the marked line.
CorLinha CorLinhaPedido(const LinhaPedidoCor& l, bool marcada) {
  CorLinha c;
  if (marcada)
    c.texto = ui::colors::White;
  else if (PedidoBloqueado(l.situacao_sefaz_expedicao, l.situacao_sefaz_remessa))
    c.texto = ui::colors::Red;
  else if (l.expedido == 1 && l.liberado == 0)
    c.texto = ui::colors::Green;
  else if (l.expedido == 1)
    c.texto = ui::colors::Default;
  else if (Maior(l.tem_item_lote))
    c.texto = ui::colors::Blue;
  else
    c.texto = ui::colors::Black;
  return c;
}

// Same priority scheme as the orders, but the released state reads differently: expedido 1 with a
// non-zero liberado is maroon here, and expedido 1 with liberado 0 is green. The block comes from
// the order, so it reddens the order's item lines together, apart from the marked one.
CorLinha CorLinhaItem(const LinhaItemCor& l, bool marcada) {
  CorLinha c;
  if (marcada)
    c.texto = ui::colors::White;
  else if (l.pedido_bloqueado)
    c.texto = ui::colors::Red;
  else if (l.expedido == 1 && l.liberado != 0)
    c.texto = ui::colors::Maroon;
  else if (l.expedido == 1)
    c.texto = ui::colors::Green;
  else if (l.tem_item_lote != 0)
    c.texto = ui::colors::Blue;
  else
    c.texto = ui::colors::Black;
  // The background is decided apart from the text colour, so an item with a composition keeps its
  // tint even when it is marked, blocked or shipped.
  if (Maior(l.composicao)) c.fundo = ui::colors::InfoBk;
  return c;
}

// Progress is judged by quantities, not by a flag. With 10 ordered, 4 shipped gives blue, 10 or 12
// shipped gives green, and 0 shipped gives black. The partial test must come before the plain
// non-zero test, or blue would never be reached.
CorLinha CorLinhaComposicao(const LinhaComposicaoCor& l, bool marcada) {
  CorLinha c;
  if (marcada)
    c.texto = ui::colors::White;
  else if (l.pedido_bloqueado)
    c.texto = ui::colors::Red;
  else if (l.quantidade_expedido != 0 && l.quantidade_pedido > l.quantidade_expedido)
    c.texto = ui::colors::Blue;
  else if (l.quantidade_expedido != 0)
    c.texto = ui::colors::Green;
  else
    c.texto = ui::colors::Black;
  return c;
}

// Only the exact text "Peso" selects three decimals; another unit, or an empty one, gets two. So
// 12.5 is shown with the decimals 500 for weight and 50 otherwise.
std::string FormataQuantidade(double valor, std::string_view tipo_unidade) {
  return rtl::FormatFloat(tipo_unidade == "Peso" ? ",0.000" : ",0.00", valor);
}

// Wires the datasets and grids to this form. It has to run before the lists are first opened,
// since the formats, the parameters filled at opening and the order-to-item-to-composition chain
// all hang on these events. The handlers capture the form by pointer and so must not fire after it
// is destroyed.
void TF_ExpedicaoNovoDetalhe::LigaListas() {
  // Until the embark place is filtered, items of every place are listed.
  Q_Itens.ParamByName("LOCAL").Clear();
  Q_Pedidos.AfterScroll = [this](data::DataSet& d) { Q_PedidosAfterScroll(d); };
  Q_Itens.AfterOpen = [this](data::DataSet& d) { Q_ItensAfterOpen(d); };
  Q_Itens.AfterScroll = [this](data::DataSet& d) { Q_ItensAfterScroll(d); };
  Q_Composicao.AfterOpen = [this](data::DataSet& d) { Q_ComposicaoAfterOpen(d); };
  // Shares the handler of Q_Composicao, which therefore looks its fields up in a way that
  // tolerates absent ones.
  Q_VerificaComposicao.AfterOpen = [this](data::DataSet& d) { Q_ComposicaoAfterOpen(d); };
  Q_Composicao.AfterScroll = [this](data::DataSet& d) { Q_ComposicaoAfterScroll(d); };
  Q_Totalizacao_Romaneio.AfterOpen = [this](data::DataSet& d) { Q_Totalizacao_RomaneioAfterOpen(d); };
  Q_DadosVeiculo.AfterOpen = [this](data::DataSet& d) { Q_DadosVeiculoAfterOpen(d); };
  Q_LoteEntrada.AfterOpen = [this](data::DataSet& d) { Q_LoteEntradaAfterOpen(d); };
  Q_DetalhesProduto.AfterOpen = [this](data::DataSet& d) { Q_DetalhesProdutoAfterOpen(d); };
  // These three BeforeOpen handlers run on opening, so a routine that opens one of the queries
  // need not do the preparation itself.
  Q_Localiza.BeforeOpen = [this](data::DataSet& d) { Q_LocalizaBeforeOpen(d); };
  Q_MenorDataProducao.BeforeOpen = [this](data::DataSet& d) { Q_MenorDataProducaoBeforeOpen(d); };
  Q_MenorDataValidade.BeforeOpen = [this](data::DataSet& d) { Q_MenorDataValidadeBeforeOpen(d); };
  // Turns a drawing method into a grid handler. The form and the method pointer are captured by
  // copy, because the handler outlives this call.
  auto desenho = [](auto metodo, TF_ExpedicaoNovoDetalhe* f) {
    return [f, metodo](ui::Component* s, const ui::Rect& r, int col, ui::GridColumn& c, ui::GridDrawState st) {
      (f->*metodo)(s, r, col, c, st);
    };
  };
  // The grid numbers do not follow the hierarchy: DBGrid2 shows the orders, DBGrid1 the items and
  // DBGrid3 the composition lines.
  DBGrid1->OnDrawColumnCell = desenho(&TF_ExpedicaoNovoDetalhe::DBGrid1DrawColumnCell, this);
  DBGrid2->OnDrawColumnCell = desenho(&TF_ExpedicaoNovoDetalhe::DBGrid2DrawColumnCell, this);
  DBGrid3->OnDrawColumnCell = desenho(&TF_ExpedicaoNovoDetalhe::DBGrid3DrawColumnCell, this);
  DBGrid1->OnCellClick = [this](ui::GridColumn& c) { DBGrid1CellClick(c); };
  DBGrid3->OnCellClick = [this](ui::GridColumn& c) { DBGrid3CellClick(c); };
  DBGrid1->OnDblClick = [this](ui::Component* s) { DBGrid1DblClick(s); };
}

// Needs Q_Romaneio of the main window positioned on the wanted load list, as its key is the
// query's parameter. The sort order is written into the SQL text, since a column name cannot be
// passed as a parameter; the query is closed before its text changes.
void TF_ExpedicaoNovoDetalhe::AbrePedidos() {
  Q_Pedidos.Close();
  // The marker stays when the setting is neither 0 nor 1: the text then
  // fails to open, as it always did.
  if (ordem_carregamento_romaneio == 0)
    SubstituiNoSQL(Q_Pedidos, "/*FILTRO*/", "PE.ORDEM_CARREGAMENTO");
  else if (ordem_carregamento_romaneio == 1)
    SubstituiNoSQL(Q_Pedidos, "/*FILTRO*/", "PE.ORDEM_CARREGAMENTO DESC");
  Q_Pedidos.ParamByName("SEQUENCIAL_ROMANEIO")
      .SetValue(F_ExpedicaoNovo->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value());
  Q_Pedidos.Open();
}

// Head of the chain: selecting an order reloads its items, then shows a product, then sets the
// buttons by the order's status. The items must come first, because their own scroll event sets
// GB_Composicao and vComposicaoCapote, which the product step tests.
void TF_ExpedicaoNovoDetalhe::Q_PedidosAfterScroll(data::DataSet& pedidos) {
  vRemessaArmazenagem = pedidos.FieldByName("REMESSA_ARMAZENAGEM").AsInteger();
  const data::DataSet& parametros = F_ExpedicaoNovo->Q_Parametros;
  // The panel needs a loaded parameter row with the setting at 1, and an order whose
  // REMESSA_ARMAZENAGEM is 0.
  pnlArquivoArmazem->Visible = parametros.Active() && !parametros.IsEmpty() &&
                               parametros.FieldByName("UTILIZA_REMESSA_ARMAZENAGEM").AsInteger() == 1 &&
                               vRemessaArmazenagem == 0;

  // A reversal opens the items without the category check and leaves both embark mode buttons as
  // they are.
  if (Estorno) {
    AbreItensPedido();
  } else if (CategoriaGeraConsistencia(NumeroOuZero(pedidos.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO"))) &&
             !ExisteEmpresaCNPJ(pedidos.FieldByName("CGC").AsString())) {
    ui::MessageDlg(
        "A categoria do pedido está marcada para gerar as consistências de entrada e não existe empresa "
        "\r\ncadastrada para o cliente do pedido. \r\nO pedido " +
            pedidos.FieldByName("NUMERO_PEDIDO").AsString() + " não será expedido.",
        ui::MsgDlgType::Error, ui::mbOK);
    // Closing the items keeps those of the previously selected order from staying on screen under
    // a refused one. The two embark modes stay locked until an accepted order passes through the
    // branch below.
    Q_Itens.Close();
    rbEmbarqueLeitor->Enabled = false;
    rbEmbarqueBalanca->Enabled = false;
    return;
  } else {
    AbreItensPedido();
    rbEmbarqueLeitor->Enabled = true;
    rbEmbarqueBalanca->Enabled = true;
  }

  // For an item with a composition the part is the product to show; otherwise it is the item
  // itself. The item branch sets the product directly, without the mode and focus conditions of
  // MostraProdutoItem.
  if (GB_Composicao->Visible || vComposicaoCapote) {
    MostraProdutoComposicao();
  } else if (Q_Itens.Active()) {
    Label18->Caption = Q_Itens.FieldByName("DESCRICAO_PRODUTO").AsString();
    NumEdit3->SetValue(NumeroOuZero(Q_Itens.FieldByName("CODIGO_PRODUTO")));
    SaiProduto(this);
  }

  // Only an order in situation "A" can be worked on; any other value, including an empty one,
  // turns the entry controls off.
  if (pedidos.FieldByName("SITUACAO").AsString() != "A") {
    for (ui::Control* c : std::initializer_list<ui::Control*>{AdrockGroupBox1, cbLeituraDePallets, B_Confirma,
                                                              EditCodBarra, B_Encerra, B_Manual})
      c->Enabled = false;
  } else {
    AdrockGroupBox1->Enabled = true;
    cbLeituraDePallets->Enabled = true;
    // In scale mode the confirm button stays off even for an open order.
    B_Confirma->Enabled = !ModoBalanca(this);
    // The right can only switch the field on here; without it the field keeps its present state.
    if (LePermissaoCodBarManual()) EditCodBarra->Enabled = true;
    B_Encerra->Enabled = V_ENCERRAR_ITEM_EXPEDICAO != 0;
    // Manual entry follows the user's right, as when the window is shown.
    const int manual = PermissaoExpedicaoManual();
    // A negative answer leaves the button untouched, 1 enables it, and other values disable it.
    if (manual >= 0) B_Manual->Enabled = manual == 1;
  }

  // Billing can be released for an order that has something shipped but is not itself marked as
  // shipped: ITENS_EXPEDIDO 3 with EXPEDIDO 0 enables the button, while EXPEDIDO 1 disables it.
  if (!Estorno && panel_liberarfaturamento->Visible)
    b_liberar_faturamento->Enabled =
        NumeroOuZero(pedidos.FieldByName("ITENS_EXPEDIDO")) != 0 && NumeroOuZero(pedidos.FieldByName("EXPEDIDO")) == 0;
}

// Columns whose unit is fixed get a plain display format: three decimals for weights, none for
// unit counts. The columns whose unit changes from row to row get a text handler instead.
void TF_ExpedicaoNovoDetalhe::Q_ItensAfterOpen(data::DataSet& itens) {
  for (const char* nome : {"PESO_TOTAL", "QUANTIDADE_GERAL_PESO", "TOTAL_PESADO_PESO", "PESO_TOTAL_GERAL"})
    itens.FieldByName(nome).SetDisplayFormat(",0.000");
  for (const char* nome : {"QUANTIDADE_GERAL_UNIDADE", "TOTAL_PESADO_UND"})
    itens.FieldByName(nome).SetDisplayFormat(",0");
  // The text is built on request from TIPO_UNIDADE of the row then being read, so one column can
  // mix two and three decimals. The handler holds a reference to the dataset, which must live as
  // long as its fields do.
  for (const char* nome : {"QUANTIDADE_PEDIDO", "QUANTIDADE_ORIGINAL", "PESADO", "RESTANTE"})
    itens.FieldByName(nome).OnGetText = [&itens](data::Field& f, std::string& texto, bool) {
      // With no rows there is no unit to read, so the cell is blank rather than a formatted zero.
      texto = itens.IsEmpty() ? "" : FormataQuantidade(NumeroOuZero(f), itens.FieldByName("TIPO_UNIDADE").AsString());
    };
}

// Second link of the chain: reloads the composition for the new item and decides which product the
// station shows. The bound controls are frozen meanwhile, and they are released on the error path
// too, because each DisableControls needs its matching EnableControls.
void TF_ExpedicaoNovoDetalhe::Q_ItensAfterScroll(data::DataSet& itens) {
  itens.DisableControls();
  try {
    MostraProdutoItem();
    b_detalhe->Enabled = Maior(NumeroOuZero(itens.FieldByName("TEM_ITEM_LOTE")));
    // The visibility of this box doubles as state: the order scroll and Q_LocalizaBeforeOpen read
    // it to know whether the current item has a composition.
    GB_Composicao->Visible = Maior(NumeroOuZero(itens.FieldByName("COMPOSICAO")));
    vComposicaoCapote = Maior(NumeroOuZero(itens.FieldByName("CAPOTE")));
    // Closed for every item, so that lines of the previous one cannot linger. It is reopened in
    // this block only for a composition or capote item, and not while several labels or a pallet
    // are being read.
    Q_Composicao.Close();
    if ((GB_Composicao->Visible || vComposicaoCapote) && !LendoMultiplasEtiquetas && !vLendoPalletTendal) {
      Q_Composicao.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
      Q_Composicao.ParamByName("CODIGO_EMPRESA").SetAsInteger(Empresa());
      Q_Composicao.Open();
      // A remembered part code brings the cursor back to that line after the reload. It also makes
      // MostraProdutoComposicao leave the product alone while the cursor moves.
      if (!CodigoComposicao.empty()) {
        if (ModoBalanca(this) && GB_Composicao->Visible && DBGrid3->Enabled && DBGrid3->CanFocus()) {
          // Taking the focus is a convenience; a failure here must not stop the item from loading.
          try {
            DBGrid3->SetFocus();
          } catch (const std::exception&) {
          }
        }
        Q_Composicao.Locate("CODIGO_PRODUTO", rtl::Variant(CodigoComposicao));
        // If the line reached is already shipped, there is nothing left to do on it and the cursor
        // goes back to the top.
        if (Q_Composicao.FieldByName("EXPEDIDO").AsInteger() == 1) Q_Composicao.First();
      }
    }
  } catch (...) {
    itens.EnableControls();
    throw;
  }
  itens.EnableControls();
  vComposicaoCapote = Maior(NumeroOuZero(itens.FieldByName("CAPOTE")));
  // The product is set here once more without the conditions of the MostraProduto methods, so
  // label and code match the new item even when those methods returned early.
  if (GB_Composicao->Visible || vComposicaoCapote) {
    if (!Q_Composicao.Active()) Q_Composicao.Open();
    Label18->Caption = Q_Composicao.FieldByName("DESCRICAO_PRODUTO").AsString();
    NumEdit3->SetValue(NumeroOuZero(Q_Composicao.FieldByName("CODIGO_PRODUTO")));
  } else {
    Label18->Caption = itens.FieldByName("DESCRICAO_PRODUTO").AsString();
    NumEdit3->SetValue(NumeroOuZero(itens.FieldByName("CODIGO_PRODUTO")));
  }
  SaiProduto(this);
}

// Serves two queries. FindField yields null for a column the query lacks, and that column is then
// skipped.
void TF_ExpedicaoNovoDetalhe::Q_ComposicaoAfterOpen(data::DataSet& composicao) {
  for (const char* nome : {"QUANTIDADE_PEDIDO", "QUANTIDADE_EXPEDIDO", "QUANTIDADE_RESTANTE"})
    if (data::Field* f = composicao.FindField(nome)) f->SetDisplayFormat(",0");
  if (data::Field* f = composicao.FindField("TOTAL_PESO")) f->SetDisplayFormat(",0.000");
}

void TF_ExpedicaoNovoDetalhe::Q_ComposicaoAfterScroll(data::DataSet&) { MostraProdutoComposicao(); }

void TF_ExpedicaoNovoDetalhe::Q_Totalizacao_RomaneioAfterOpen(data::DataSet& totais) {
  totais.FieldByName("PESO_LIQUIDO_TOTAL_ROMANEIO").SetDisplayFormat(",0.000");
  totais.FieldByName("PESO_BRUTO_TOTAL_ROMANEIO").SetDisplayFormat(",0.000");
  totais.FieldByName("QUANTIDADE_TOTAL_ROMANEIO").SetDisplayFormat(",0");
}

void TF_ExpedicaoNovoDetalhe::Q_DadosVeiculoAfterOpen(data::DataSet& veiculo) {
  for (const char* nome : {"CAPACIDADE_CARGA", "CARREGADO_CARGA", "RESTANTE_CARGA"})
    veiculo.FieldByName(nome).SetDisplayFormat(",0.0");
  gbCapacidadeVeiculo->Caption = "Placa " + veiculo.FieldByName("NUMERO_PLACA").AsString();
}

void TF_ExpedicaoNovoDetalhe::Q_DetalhesProdutoAfterOpen(data::DataSet& produto) {
  // The call is made for an unknown product as well, with an empty code.
  DefineConfirmaPesoExpedicao(produto.IsEmpty() ? "" : produto.FieldByName("CODIGO_PRODUTO").AsString());
}

// The lot's production date is copied only while the date field is locked. When the field is
// enabled the date belongs to the operator and is not overwritten.
void TF_ExpedicaoNovoDetalhe::Q_LoteEntradaAfterOpen(data::DataSet& lote) {
  if (!lote.IsEmpty() && !AdrockDateTimeEdit1->Enabled)
    AdrockDateTimeEdit1->SetValue(lote.FieldByName("DATA_PRODUCAO").Value());
}

// A query text without this parameter is left alone. Otherwise the search is tied to the current
// item when that item has a composition, and the parameter is 0 in the other cases, including
// closed or empty items.
void TF_ExpedicaoNovoDetalhe::Q_LocalizaBeforeOpen(data::DataSet&) {
  if (!ExisteParametro(Q_Localiza, "Sequencial_Item_Pedido")) return;
  data::Param& p = Q_Localiza.ParamByName("Sequencial_Item_Pedido");
  if (GB_Composicao->Visible && Q_Itens.Active() && !Q_Itens.IsEmpty())
    p.SetValue(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  else
    p.SetAsFloat(0);
}

namespace {

// Key list 97 prepared for the query's product: the boxes of `campanha`
// (none for 0).
void PreparaCampanhaFifo(data::Query& q, const rtl::Variant& campanha) {
  // The company and product are copied from the query about to open, so its callers must set both
  // parameters before calling Open. A null campaign is passed on as 0.
  ConsultaEstacao fifo("etiquetas_campanha_fifo");
  fifo.ParamByName("CODIGO_EMPRESA").SetValue(q.ParamByName("codigo_empresa").Value());
  fifo.ParamByName("CODIGO_PRODUTO").SetAsString(q.ParamByName("codigo_produto").Value().AsString());
  fifo.ParamByName("ID_CAMPANHA_FIFO").SetValue(campanha.IsNull() ? rtl::Variant(0) : campanha);
  fifo.ExecSQL();
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::Q_MenorDataProducaoBeforeOpen(data::DataSet&) {
  // Here the campaign comes from the query's own parameter; the expiry date query below has its
  // list prepared with campaign 0 instead.
  PreparaCampanhaFifo(Q_MenorDataProducao, Q_MenorDataProducao.ParamByName("id_campanha_fifo").Value());
}

void TF_ExpedicaoNovoDetalhe::Q_MenorDataValidadeBeforeOpen(data::DataSet&) {
  PreparaCampanhaFifo(Q_MenorDataValidade, rtl::Variant(0));
}

namespace {

// Both bits are required, so the selected row of a grid without the focus keeps its status colour
// instead of turning white.
bool Marcada(ui::GridDrawState state) { return (state & ui::gdSelected) && (state & ui::gdFocused); }

// Has to run before DefaultDrawColumnCell, which paints with the canvas colours. Default means "no
// colour of its own": text falls back to the window text colour, and the background is left as the
// grid set it.
void Pinta(ui::DBGrid* g, const CorLinha& cor) {
  g->Canvas().font_color = cor.texto == ui::colors::Default ? ui::colors::WindowText : cor.texto;
  if (cor.fundo != ui::colors::Default) g->Canvas().brush_color = cor.fundo;
}

// A column the grid cannot supply counts as 0, which the colour rules read as "not set".
double ValorDaGrade(ui::DBGrid* g, const char* nome) {
  data::Field* f = g->DrawingField(nome);
  return f ? NumeroOuZero(*f) : 0;
}

}  // namespace

// The block is a property of the order, so the item and composition grids take it from the current
// row of Q_Pedidos. A closed or empty order list means not blocked.
bool TF_ExpedicaoNovoDetalhe::PedidoAtualBloqueado() {
  return Q_Pedidos.Active() && !Q_Pedidos.IsEmpty() &&
         PedidoBloqueado(Q_Pedidos.FieldByName("SITUACAO_SEFAZ_EXPEDICAO").AsString(),
                         Q_Pedidos.FieldByName("SITUACAO_SEFAZ_REMESSA").AsString());
}

// Collects the values of the row being drawn, lets CorLinhaPedido choose, and only then has the
// grid paint the cell. The other two drawing methods follow the same pattern but ask
// PedidoAtualBloqueado for the block.
void TF_ExpedicaoNovoDetalhe::DBGrid2DrawColumnCell(ui::Component*, const ui::Rect& rect, int data_col,
                                                    ui::GridColumn& column, ui::GridDrawState state) {
  LinhaPedidoCor l;
  if (data::Field* f = DBGrid2->DrawingField("SITUACAO_SEFAZ_EXPEDICAO")) l.situacao_sefaz_expedicao = f->AsString();
  if (data::Field* f = DBGrid2->DrawingField("SITUACAO_SEFAZ_REMESSA")) l.situacao_sefaz_remessa = f->AsString();
  l.expedido = ValorDaGrade(DBGrid2, "EXPEDIDO");
  l.liberado = ValorDaGrade(DBGrid2, "LIBERADO");
  l.tem_item_lote = ValorDaGrade(DBGrid2, "TEM_ITEM_LOTE");
  Pinta(DBGrid2, CorLinhaPedido(l, Marcada(state)));
  DBGrid2->DefaultDrawColumnCell(rect, data_col, column, state);
}

void TF_ExpedicaoNovoDetalhe::DBGrid1DrawColumnCell(ui::Component*, const ui::Rect& rect, int data_col,
                                                    ui::GridColumn& column, ui::GridDrawState state) {
  LinhaItemCor l;
  l.pedido_bloqueado = PedidoAtualBloqueado();
  l.expedido = ValorDaGrade(DBGrid1, "EXPEDIDO");
  l.liberado = ValorDaGrade(DBGrid1, "LIBERADO");
  l.tem_item_lote = ValorDaGrade(DBGrid1, "TEM_ITEM_LOTE");
  l.composicao = ValorDaGrade(DBGrid1, "COMPOSICAO");
  Pinta(DBGrid1, CorLinhaItem(l, Marcada(state)));
  DBGrid1->DefaultDrawColumnCell(rect, data_col, column, state);
}

void TF_ExpedicaoNovoDetalhe::DBGrid3DrawColumnCell(ui::Component*, const ui::Rect& rect, int data_col,
                                                    ui::GridColumn& column, ui::GridDrawState state) {
  LinhaComposicaoCor l;
  l.pedido_bloqueado = PedidoAtualBloqueado();
  l.quantidade_pedido = ValorDaGrade(DBGrid3, "QUANTIDADE_PEDIDO");
  l.quantidade_expedido = ValorDaGrade(DBGrid3, "QUANTIDADE_EXPEDIDO");
  Pinta(DBGrid3, CorLinhaComposicao(l, Marcada(state)));
  DBGrid3->DefaultDrawColumnCell(rect, data_col, column, state);
}

void TF_ExpedicaoNovoDetalhe::DBGrid1CellClick(ui::GridColumn&) { MostraProdutoItem(); }

void TF_ExpedicaoNovoDetalhe::DBGrid3CellClick(ui::GridColumn&) { MostraProdutoComposicao(); }

void TF_ExpedicaoNovoDetalhe::DBGrid1DblClick(ui::Component*) { b_detalhe->Click(); }

// While several labels or a pallet are being read the items are not reopened, so the cursor and
// the open lines stay put; the load-list totals are refreshed in either case.
void TF_ExpedicaoNovoDetalhe::AbreItensPedido() {
  if (!LendoMultiplasEtiquetas && !vLendoPalletTendal) {
    Q_Itens.Close();
    Q_Itens.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
    Q_Itens.ParamByName("codigo_empresa").SetAsInteger(Empresa());
    const rtl::Variant filtra = LeConfiguracao("FILTRA_TIPO_EMBARQUE_EXPEDICAO");
    // With the filter off, LOCAL is not touched and keeps its last value, which is the null set in
    // LigaListas if nothing else changed it.
    if (!filtra.IsNull() && filtra.AsInteger() == 1) {
      data::Param& local = Q_Itens.ParamByName("LOCAL");
      // Scale mode lists place 2 and reader mode place 1. In version 2 the reader lists every
      // place, through a null parameter.
      if (ModoBalanca(this)) {
        local.SetAsInteger(2);
      } else if (VersaoDois()) {
        local.Clear();
        // A null carries no value to take a type from, so the type is named explicitly.
        local.SetDataType(data::FieldType::String);
      } else {
        local.SetAsInteger(1);
      }
    }
    Q_Itens.Open();
  }
  AtualizaTotalizacaoRomaneio();
}

void TF_ExpedicaoNovoDetalhe::AtualizaTotalizacaoRomaneio() {
  Q_Totalizacao_Romaneio.Close();
  const data::DataSet& parametros = F_ExpedicaoNovo->Q_Parametros;
  // Without a loaded parameter row the totals are asked for with the gross weight setting at 0.
  const int bruto = parametros.Active() && !parametros.IsEmpty()
                        ? parametros.FieldByName("IMPRIME_PESO_BRUTO_ROMANEIO").AsInteger()
                        : 0;
  Q_Totalizacao_Romaneio.ParamByName("imprime_peso_bruto_romaneio").SetAsInteger(bruto);
  Q_Totalizacao_Romaneio.ParamByName("sequencial_romaneio")
      .SetValue(F_ExpedicaoNovo->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value());
  Q_Totalizacao_Romaneio.Open();
}

// Does nothing while Edit_Carcaca holds more than blanks. Otherwise the orders are reread with the
// parameters they already have, and the cursor is put back by key because reopening loses the
// position. If that order now reads as shipped, the station moves on to the next one and sounds
// the order signal.
void TF_ExpedicaoNovoDetalhe::AtualizaPedidoExpedido(double sequencial_pedido) {
  if (!rtl::Trim(Edit_Carcaca->Text()).empty()) return;
  Q_Pedidos.Close();
  Q_Pedidos.Open();
  Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(sequencial_pedido));
  if (Q_Pedidos.FieldByName("EXPEDIDO").AsInteger() == 1) {
    Q_Pedidos.Next();
    SomPedido();
  }
}

// Moves the composition cursor to the part a box belongs to, within the current item. The part
// code is copied out before the look-up query is closed. A box that is not found leaves the cursor
// where it was.
void TF_ExpedicaoNovoDetalhe::LocalizaComposicaoCaixa(std::string_view numero_caixa) {
  if (!Q_Itens.Active() || Q_Itens.IsEmpty()) return;
  Q_ComposicaoCaixa.Close();
  Q_ComposicaoCaixa.ParamByName("SEQUENCIAL_ITEM_PEDIDO")
      .SetValue(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_ComposicaoCaixa.ParamByName("NUMERO_CAIXA").SetAsString(std::string(numero_caixa));
  Q_ComposicaoCaixa.Open();
  const std::string parte =
      Q_ComposicaoCaixa.IsEmpty() ? "" : Q_ComposicaoCaixa.FieldByName("CODIGO_PRODUTO").AsString();
  Q_ComposicaoCaixa.Close();
  if (!parte.empty() && Q_Composicao.Active() && !Q_Composicao.IsEmpty())
    Q_Composicao.Locate("CODIGO_PRODUTO", rtl::Variant(parte));
}

// Offers the current item's product to the station, in scale mode or version 2 only.
void TF_ExpedicaoNovoDetalhe::MostraProdutoItem() {
  if (!ModoBalanca(this) && !VersaoDois()) return;
  // When the user is not in the item grid and a product is already loaded, that product stays;
  // otherwise a mere scroll would replace it.
  if (!DBGrid1->Focused() && Q_DetalhesProduto.Active() && !Q_DetalhesProduto.IsEmpty()) return;
  if (!Q_Itens.Active() || Q_Itens.IsEmpty()) return;
  const std::string descricao = Q_Itens.FieldByName("DESCRICAO_PRODUTO").AsString();
  if (rtl::Trim(descricao).empty()) return;
  Label18->Caption = descricao;
  NumEdit3->SetValue(NumeroOuZero(Q_Itens.FieldByName("CODIGO_PRODUTO")));
  SaiProduto(this);
}

void TF_ExpedicaoNovoDetalhe::MostraProdutoComposicao() {
  // A capote item shows the item's own description, and the code in NumEdit3 is left unchanged.
  if (vComposicaoCapote) {
    if (Q_Itens.Active()) Label18->Caption = Q_Itens.FieldByName("DESCRICAO_PRODUTO").AsString();
    return;
  }
  if (!ModoBalanca(this) && !VersaoDois()) return;
  // A remembered part code, or a composition grid that cannot take the focus, means the line under
  // the cursor was not picked by the user, so the product is kept.
  if (!DBGrid3->CanFocus() || !CodigoComposicao.empty()) return;
  if (!Q_Composicao.Active() || Q_Composicao.IsEmpty()) return;
  Label18->Caption = Q_Composicao.FieldByName("DESCRICAO_PRODUTO").AsString();
  NumEdit3->SetValue(NumeroOuZero(Q_Composicao.FieldByName("CODIGO_PRODUTO")));
  SaiProduto(this);
}

// A category that is not found, such as 0 for an order without one, counts as not generating
// consistencies. The answer is copied before the query is closed.
bool TF_ExpedicaoNovoDetalhe::CategoriaGeraConsistencia(double categoria) {
  Q_CategoriaPedido.Close();
  Q_CategoriaPedido.ParamByName("ID_CATEGORIA_PEDIDO").SetAsFloat(categoria);
  Q_CategoriaPedido.Open();
  const bool gera =
      !Q_CategoriaPedido.IsEmpty() && Q_CategoriaPedido.FieldByName("GERA_CONSISTENCIA_ENTRADA").AsInteger() != 0;
  Q_CategoriaPedido.Close();
  return gera;
}

// The query returns a count, so the test is on QUANTIDADE and not on whether there are rows.
bool TF_ExpedicaoNovoDetalhe::ExisteEmpresaCNPJ(std::string_view cnpj) {
  Q_EmpresaCNPJ.Close();
  Q_EmpresaCNPJ.ParamByName("CNPJ").SetAsString(std::string(cnpj));
  Q_EmpresaCNPJ.Open();
  const bool existe = Q_EmpresaCNPJ.FieldByName("QUANTIDADE").AsInteger() > 0;
  Q_EmpresaCNPJ.Close();
  return existe;
}
