// The order-item stage of a read box: the item it is booked on, first-in
// first-out shipping by production or validity date with its alert and
// block thresholds, the boxes a FIFO campaign keeps for its own orders, and
// the pallet a product line may demand.
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/SqlEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"

// Looks the warehouse up by its code and says yes only for a TERCEIROS value of exactly 1. A null
// or empty value counts as no, so Fifo goes on with its checks.
bool TF_ExpedicaoNovoDetalhe::AlmoxarifadoTerceiro(double codigo_almoxarifado) {
  const rtl::Variant terceiros =
      BuscaValor("MORVO_MAT.ALMOXARIFADO", "TERCEIROS", "CODIGO_ALMOXARIFADO", "", rtl::Variant(codigo_almoxarifado));
  return !terceiros.IsNullOrEmpty() && terceiros.AsInteger() == 1;
}

// Decides whether the box may leave on this order although campaigns in force may hold stock of
// the product. An order item that already belongs to a campaign passes at once. Otherwise each
// campaign is tried in turn, the first one that claims the box shows the message and returns
// false, and with no campaign in force the box passes.
bool TF_ExpedicaoNovoDetalhe::ValidaCampanhaFifo(std::string_view numero_caixa, double produto, double item,
                                                 double pedido, double empresa) {
  ConsultaEstacao campanha_item("Q_CampanhaItemPedido");
  campanha_item.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  campanha_item.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto);
  campanha_item.Open();
  if (campanha_item.FieldByName("ID_CAMPANHA_FIFO").AsFloat() > 0) return true;
  Q_CampanhaFIFO_Vigente.Close();
  Q_CampanhaFIFO_Vigente.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto);
  Q_CampanhaFIFO_Vigente.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
  Q_CampanhaFIFO_Vigente.Open();
  Q_CampanhaFIFO_Vigente.Last();
  Q_CampanhaFIFO_Vigente.First();
  for (; !Q_CampanhaFIFO_Vigente.Eof(); Q_CampanhaFIFO_Vigente.Next()) {
    const std::string texto =
        "Esta etiqueta não pode ser expedida neste pedido!\r A mesma "
        "encontra-se reservada para venda da campanha: \r" +
        etapas::Texto(Q_CampanhaFIFO_Vigente, "ID_CAMPANHA_FIFO") + "-" +
        etapas::Texto(Q_CampanhaFIFO_Vigente, "DESCRICAO") + "\r";
    // The query is closed and bound again on each turn, because its answer depends on the campaign
    // the loop stands on.
    Q_ItemCampanhaFifo.Close();
    Q_ItemCampanhaFifo.ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(produto);
    Q_ItemCampanhaFifo.ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa);
    Q_ItemCampanhaFifo.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
    Q_ItemCampanhaFifo.ParamByName("NUMERO_CAIXA").SetAsString(std::string(numero_caixa));
    Q_ItemCampanhaFifo.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    Q_ItemCampanhaFifo.ParamByName("ID_CAMPANHA_FIFO")
        .SetValue(Q_CampanhaFIFO_Vigente.FieldByName("ID_CAMPANHA_FIFO").Value());
    Q_ItemCampanhaFifo.Open();
    // Both conditions are needed: the campaign query must return a row for this box, and the
    // reserved quantity must reach the box count of that row. With 10 reserved, a count of 10
    // refuses the box and a count of 11 lets this campaign pass.
    if (!Q_ItemCampanhaFifo.IsEmpty() && etapas::Numero(Q_CampanhaFIFO_Vigente, "QUANTIDADE_RESERVADA") >=
                                             etapas::Numero(Q_ItemCampanhaFifo, "QUANTIDADE_CAIXAS")) {
      etapas::Diz(*this, texto, 16, true);
      etapas::Desliga(*this);
      return false;
    }
  }
  return true;
}

namespace etapas {

namespace {

// Leaves Q_Linha open on the product's line; Fifo reads its mode and thresholds from it, and
// Pallet its pallet rule.
void AbreLinha(TF_ExpedicaoNovoDetalhe& f, const std::string& produto) {
  f.Q_Linha.Close();
  f.Q_Linha.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
  f.Q_Linha.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
  f.Q_Linha.Open();
}

// Swaps the query's text before binding, so any SQL given here must take both SEQUENCIAL_PEDIDO
// and CODIGO_PRODUTO. The result stays open in Q_Localiza, where EscolheItem reads it.
void AbreLocaliza(TF_ExpedicaoNovoDetalhe& f, const std::string& texto) {
  data::Query& q = f.Q_Localiza;
  q.Close();
  q.SQL().SetText(texto);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
  q.ParamByName("CODIGO_PRODUTO").SetAsString(f.leitura.produto_lido);
  q.Open();
}

// 1. The order item.
void EscolheItem(TF_ExpedicaoNovoDetalhe& f) {
  // Settles leitura.item_pedido and leaves Q_ExisteCriterio and Q_Linha open for the FIFO step. A
  // composition uses the form's own search alone; otherwise the search with similar products comes
  // first and the own search is the fallback.
  LeituraCaixa& l = f.leitura;
  data::Query& q = f.Q_Localiza;
  const bool composicao = f.GB_Composicao->Visible || f.vComposicaoCapote;
  // A search text set on the form takes precedence over the station's.
  const std::string proprio =
      f.SQL_Localiza.empty() ? std::string(*shipping::SqlEstacao("Q_Localiza")) : f.SQL_Localiza;
  if (composicao) {
    AbreLocaliza(f, proprio);
  } else {
    const std::string similares(*shipping::SqlEstacao("Q_LocalizaSimilares"));
    AbreLocaliza(f, similares);
    // With several candidate rows, the cursor goes to the item selected in the grid, so that the
    // comparison below is made against that row.
    if (q.RecordCount() > 1 && Tem(f.Q_Itens))
      q.Locate("SEQUENCIAL_ITEM_PEDIDO", f.Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
    // The selected item is preferred only while it still has something left to ship; with RESTANTE
    // at 0 the box may go to another item of the order.
    bool achou = !q.IsEmpty() && Tem(f.Q_Itens) && Numero(f.Q_Itens, "RESTANTE") > 0 &&
                 Numero(q, "SEQUENCIAL_ITEM_PEDIDO") == Numero(f.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    if (!achou) {
      // Running the search again drops the position set by Locate, so the first row the query
      // returns becomes the item.
      AbreLocaliza(f, similares);
      achou = !q.IsEmpty();
    }
    if (!achou) AbreLocaliza(f, proprio);
    if (achou) {
      // Set only when the similar search found a row. An item found by the fallback search still
      // gives item_pedido below, but neither raises this flag nor hands its quantities to the
      // operator callback.
      l.item_encontrado = true;
      if (f.operador.define_dados)
        f.operador.define_dados(f.CodBarra, "0.00", Numero(q, "QUANTIDADE_PEDIDO"), Numero(q, "PESADO"),
                                Numero(q, "QUANTIDADE_MINIMA"), Numero(q, "QUANTIDADE_MAXIMA"));
    }
  }
  // Zero stands for no item found; the criterion query and the campaign check then run with that
  // zero.
  l.item_pedido = q.IsEmpty() ? 0 : Numero(q, "SEQUENCIAL_ITEM_PEDIDO");
  f.Q_ExisteCriterio.Close();
  f.Q_ExisteCriterio.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(l.item_pedido);
  f.Q_ExisteCriterio.Open();
  // In a composition the line rules come from the selected order item's product, not from the box
  // that was read.
  AbreLinha(f, composicao ? Texto(f.Q_Itens, "CODIGO_PRODUTO") : l.produto_lido);
}

// The campaign check: false refuses the box.
void Campanha(TF_ExpedicaoNovoDetalhe& f, bool desliga) {
  // The product is that of the selected Q_Itens row, while the item is the one EscolheItem settled
  // on. The desliga flag is only handed on to Encerra when the campaign refuses.
  const double pedido = f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  if (!f.ValidaCampanhaFifo(f.leitura.numero_caixa, f.Q_Itens.FieldByName("SEQUENCIAL_PRODUTO").AsFloat(),
                            f.leitura.item_pedido, pedido, EmpresaRomaneio().AsDouble()))
    Encerra(f, desliga, true, true);
}

// Gives both oldest-date queries the company of the load open on the main form.
rtl::Variant EmpresaCarga() { return F_ExpedicaoNovo->Q_Romaneio.FieldByName("CODIGO_EMPRESA").Value(); }

// 2. FIFO.
void Fifo(TF_ExpedicaoNovoDetalhe& f) {
  // Each exemption is tested before any stock query runs. A third-party warehouse or a release for
  // this order and product ends the step outright, whereas the other exemptions still go through
  // the campaign check.
  LeituraCaixa& l = f.leitura;
  // A box with no warehouse of its own takes the production line's when shipping from the scale,
  // so the third-party test has a code to work on.
  double almoxarifado = l.almoxarifado;
  if (almoxarifado == 0 && f.rbEmbarqueBalanca->Checked && Tem(f.Q_LinhaProducao) &&
      !f.Q_LinhaProducao.FieldByName("codigo_almoxarifado_producao").IsNull())
    almoxarifado = f.Q_LinhaProducao.FieldByName("codigo_almoxarifado_producao").AsFloat();
  if (f.AlmoxarifadoTerceiro(almoxarifado)) return;
  // Mode 1 compares production dates and mode 2 validity dates; any other value turns FIFO off for
  // the line.
  const int modo = f.Q_Linha.FieldByName("HABILITA_PEPS").AsInteger();
  if ((modo != 1 && modo != 2) || f.rbEmbarqueBalanca->Checked) return Campanha(f, true);
  f.Q_Cliente.Close();
  f.Q_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(f.Q_Pedidos.FieldByName("CODIGO_CLIENTE").Value());
  f.Q_Cliente.Open();
  if (Numero(f.Q_Cliente, "ISENTA_PEPS") != 0) return Campanha(f, true);
  f.Q_Liberacao.Close();
  f.Q_Liberacao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
  f.Q_Liberacao.ParamByName("CODIGO_PRODUTO").SetAsString(l.produto_lido);
  f.Q_Liberacao.Open();
  if (!f.Q_Liberacao.IsEmpty()) return;
  // Both thresholds are counted in days between the box read and the oldest one in stock, and
  // reaching the number is enough to trigger it.
  const int alerta = f.Q_Linha.FieldByName("DIAS_ALERTA_PEPS").AsInteger();
  const int bloqueio = f.Q_Linha.FieldByName("DIAS_BLOQUEIO_PEPS").AsInteger();
  const rtl::Variant devolucao = F_ExpedicaoNovo->Q_Parametros.FieldByName("INCLUIR_DEVOLUCAO_PEPS").Value();
  const std::string mensagem =
      "Etiqueta lida não atende o critério de PEPS.\r "
      "Existem etiquetas produzidas com data de ";
  if (modo == 2) {
    data::Query& q = f.Q_MenorDataValidade;
    q.Close();
    q.ParamByName("codigo_produto").SetAsString(l.produto_lido);
    q.ParamByName("codigo_empresa").SetValue(EmpresaCarga());
    q.ParamByName("incluir_devolucao_peps").SetValue(devolucao.IsNullOrEmpty() ? rtl::Variant(0) : devolucao);
    q.Open();
    // Only a strictly earlier validity in stock counts against the box; an equal date, or no date
    // at all, leaves just the campaign check.
    if (q.IsEmpty() || q.FieldByName("MENOR_DATA_VALIDADE").IsNull() ||
        !(q.FieldByName("MENOR_DATA_VALIDADE").AsDateTime() < l.data_validade))
      return Campanha(f, true);
    // The product and date are put on the form before either message below is raised.
    f.codigo_produto_msg = l.produto_lido;
    f.data_base_msg = l.data_validade;
    const double dias = rtl::DateOf(l.data_validade).value - q.FieldByName("MENOR_DATA_VALIDADE").AsDateTime().value;
    const std::string texto = mensagem + "Validade mais antiga disponível no estoque.";
    // With alert 5 and block 10, a box valid to 20 March is refused if the oldest in stock is
    // valid to 10 March, and only warned about if that is 12 March.
    if (dias >= bloqueio) Recusa(f, texto, 16, true, true, true, true, true);
    if (dias >= alerta) Diz(f, texto, 16, true, true);
    return;
  }
  ConsultaEstacao campanha_item("Q_CampanhaItemPedido");
  campanha_item.ParamByName("SEQUENCIAL_PEDIDO").SetValue(f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
  // The reading carries the product's code, but this query wants its sequential number, hence the
  // lookup.
  campanha_item.ParamByName("SEQUENCIAL_PRODUTO")
      .SetValue(
          BuscaValor("MORVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", rtl::Variant(l.produto_lido)));
  campanha_item.Open();
  data::Query& q = f.Q_MenorDataProducao;
  q.Close();
  q.ParamByName("codigo_produto").SetAsString(l.produto_lido);
  q.ParamByName("incluir_devolucao_peps").SetValue(devolucao.IsNullOrEmpty() ? rtl::Variant(0) : devolucao);
  q.ParamByName("codigo_empresa").SetValue(EmpresaCarga());
  // Without a criterion date the query gets 1 January 1899, earlier than any real production date.
  // Otherwise it gets the item's DATA_INICIAL without the time, which relies on EscolheItem having
  // opened Q_ExisteCriterio for this item.
  rtl::DateTime inicio{};
  rtl::TryEncodeDate(1899, 1, 1, inicio);
  if (Tem(f.Q_ExisteCriterio) && !f.Q_ExisteCriterio.FieldByName("DATA_INICIAL").IsNull())
    inicio = rtl::DateOf(f.Q_ExisteCriterio.FieldByName("DATA_INICIAL").AsDateTime());
  q.ParamByName("data_criterio").SetAsDateTime(inicio);
  q.ParamByName("id_campanha_fifo").SetAsFloat(campanha_item.FieldByName("ID_CAMPANHA_FIFO").AsFloat());
  q.Open();
  // Times are dropped on both sides, so a box made at 16:00 is not held back by one made at 08:00
  // the same day.
  if (q.IsEmpty() || q.FieldByName("MENOR_DATA_PRODUCAO").IsNull() ||
      !(rtl::DateOf(q.FieldByName("MENOR_DATA_PRODUCAO").AsDateTime()) < rtl::DateOf(l.data_producao)))
    return Campanha(f, false);
  f.codigo_produto_msg = l.produto_lido;
  f.data_base_msg = l.data_producao;
  const double dias =
      rtl::DateOf(l.data_producao).value - rtl::DateOf(q.FieldByName("MENOR_DATA_PRODUCAO").AsDateTime()).value;
  const std::string texto = mensagem + "Produção mais antiga disponível no estoque.";
  // With alert 5 and block 10, a box made on 20 March is refused against one of 10 March (10
  // days), warned about against 12 March (8 days), and goes on to the campaign check against 18
  // March (2 days).
  if (dias >= bloqueio) Recusa(f, texto, 16, true, true, true, true, true);
  if (dias >= alerta) {
    Diz(f, texto + "\r\nAlerta!", 16, true, true);
    return;
  }
  Campanha(f, false);
}

// 3. The pallet a product line demands.
void Pallet(TF_ExpedicaoNovoDetalhe& f) {
  LeituraCaixa& l = f.leitura;
  // Opened again for the product read, since in a composition EscolheItem left Q_Linha on the
  // order item's product.
  AbreLinha(f, l.produto_lido);
  if (f.Q_Linha.FieldByName("VALIDA_PALLETIZACAO_EXPEDICAO").AsInteger() != 1) return;
  const std::string obriga = "\rA linha desse produto obriga a montagem de pallet!";
  // The pallet search needs the box's entry lot. Without one the transaction is ended first, then
  // the operator is told, and the exception leaves the stage before the lot is read below.
  if (!Tem(f.Q_LoteEntrada)) {
    f.FinalizaTransacao(false);
    Diz(f, "Foi obtida a Etiqueta " + l.numero_caixa + " porém ela não está Palletizada!" + obriga, 20, true);
    throw Encerrada{};
  }
  f.Q_CaixaPalletizada.Close();
  f.Q_CaixaPalletizada.ParamByName("ID_LOTE_ENTRADA").SetValue(f.Q_LoteEntrada.FieldByName("ID_LOTE_ENTRADA").Value());
  f.Q_CaixaPalletizada.Open();
  if (f.Q_CaixaPalletizada.IsEmpty())
    Recusa(f, "A Etiqueta " + l.numero_caixa + " não está Palletizada!" + obriga, 20, true, false, true, false);
  // Operation 2 means the box was taken off its pallet and 3 that the pallet was dismantled; other
  // values pass as palletized.
  const int operacao = f.Q_CaixaPalletizada.FieldByName("OPERACAO").AsInteger();
  const std::string pallet = Texto(f.Q_CaixaPalletizada, "ID_PALLET");
  if (operacao == 2)
    Recusa(f,
           "A Etiqueta " + l.numero_caixa + " foi retirada do Pallet " + pallet +
               " e neste momento não está Palletizada!" + obriga,
           20, true, false, true, false);
  if (operacao == 3)
    Recusa(f, "A Etiqueta " + l.numero_caixa + " pertence ao Pallet " + pallet + " desmontado!" + obriga, 20, true,
           false, true, false);
}

}  // namespace

// The order matters: Fifo depends on the item, line and criterion that EscolheItem leaves behind,
// and Pallet then reopens the line for itself. The composition grid moves to the product read only
// after all three steps have returned.
void ItemFifoPallet(TF_ExpedicaoNovoDetalhe& f) {
  EscolheItem(f);
  Fifo(f);
  Pallet(f);
  if ((f.GB_Composicao->Visible || f.vComposicaoCapote) && f.Q_Composicao.Active())
    f.Q_Composicao.Locate("CODIGO_PRODUTO", rtl::Variant(f.leitura.produto_lido));
}

}  // namespace etapas
