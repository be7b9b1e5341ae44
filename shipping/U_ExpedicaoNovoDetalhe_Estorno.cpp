// Reversal of a shipped box in reversal mode: refused on invoiced orders and
// for boxes never shipped on the order; the box gets its shelf place back
// when it is free, its item-lot rows move to the reversal history in one
// committed block, and reversal mode ends after the announced boxes. Also
// the reversal of an item shipped without a barcode, typed by its lot id.
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoManual.h"

namespace etapas {

namespace {

// The block's product for a composed box, as the composition on screen
// tells it; null otherwise, so no earlier reversal's parent is reused.
void ProdutoBloco(TF_ExpedicaoNovoDetalhe& f) {
  // The three cases are tried in order and the first match wins: the row on screen has CAPOTE 1,
  // then a barcode starting with "R" while vComposicaoCapote is set, then any visible composition
  // row. The middle case takes the product from Q_Itens, the others from Q_Composicao.
  data::Param& p = f.Q_Estorna.ParamByName("CODIGO_PRODUTO");
  // IsEmpty is asked after Active, so a closed composition counts as having no row and its fields
  // are not read.
  const bool linha = f.Q_Composicao.Active() && !f.Q_Composicao.IsEmpty();
  if (linha && f.Q_Composicao.FieldByName("CAPOTE").AsInteger() == 1)
    p.SetAsString(Texto(f.Q_Composicao, "CODIGO_PRODUTO"));
  else if (f.vComposicaoCapote && rtl::Trim(f.CodBarra).starts_with("R"))
    p.SetAsString(Texto(f.Q_Itens, "CODIGO_PRODUTO"));
  else if (f.GB_Composicao->Visible && linha)
    p.SetAsString(Texto(f.Q_Composicao, "CODIGO_PRODUTO"));
  else {
    // A null says nothing about its type, so the parameter is declared a string before it is
    // cleared.
    p.SetDataType(data::FieldType::String);
    p.Clear();
  }
}

// The reversal mode's user, date, count and reason.
void ParametrosModo(TF_ExpedicaoNovoDetalhe& f) {
  // Both reversal paths call this just before the block runs, so Q_Estorna does not keep the user,
  // date or reason of an earlier reversal.
  data::Query& q = f.Q_Estorna;
  q.ParamByName("Usuario").SetAsString(f.UsuarioEstorno);
  q.ParamByName("DataOperacao").SetAsDateTime(DataHoraServidor());
  // This is the announced number of boxes, the one ContaEstorno counts up to, not the number
  // reversed so far.
  q.ParamByName("Quantidade").SetAsFloat(f.quantidadeEstorno);
  q.ParamByName("MotivoEstorno").SetAsFloat(f.codigoMotivoEstorno);
  q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
}

// Clears the same ten parameters that the composed branch of EstornaCaixa fills. Q_Estorna is
// shared by all reversals, so a name added there must be added here too, or a plain box would be
// reversed with the previous box's composition.
void SemComposto(data::Query& q) {
  q.ParamByName("PRODUTO_COMPOSTO").SetAsInteger(0);
  for (const char* nome :
       {"ID_LOTE_ENTRADA_COMPOSTO", "ESP_MOVIMENTO_COMPOSICAO", "PESO_COMPOSICAO", "TIPO_MOVIMENTO_COMPOSTO",
        "NUMERO_CAIXA_COMPOSICAO", "ID_PARAMETRO_LOTE_COMPOSICAO", "QUANTIDADE_COMPOSICAO",
        "CODIGO_ALMOXARIFADO_COMPOSICAO", "SEQUENCIAL_PRODUTO_COMPOSICAO", "ID_LINHA_PRODUCAO_COMPOSICAO"}) {
    data::Param& p = q.ParamByName(nome);
    p.SetDataType(data::FieldType::String);
    p.Clear();
  }
}

}  // namespace

// Counts one finished reversal and leaves the mode when the count equals the announced number.
// With 3 announced, the first two calls return early and the third restores the captions, hides
// the panel and closes the manual window. It must run once per reversal, after the block has
// succeeded.
void ContaEstorno(TF_ExpedicaoNovoDetalhe& f) {
  f.quantidadeEstornada += 1;
  if (f.quantidadeEstornada != f.quantidadeEstorno) return;
  // From here on EstornaLoteSemCodigoBarras turns labels away, since it checks this flag first.
  f.Estorno = false;
  f.B_Processo->Caption = "E&stornar";
  f.Caption = "Detalhes da Expedição";
  f.pnlEstorno->Visible = false;
  f.AjustaModoEmbarque();
  // The pointer is null when there is no manual window, and then nothing has to be closed.
  if (TF_ExpedicaoNovoManual* manual = F_ExpedicaoNovoManual.get()) {
    try {
      if (manual->Showing()) {
        manual->Close();
        manual->Release();
      }
    } catch (const std::exception&) {
      // The reversal is done; the manual window's own trouble does not undo it.
    }
  }
}

// The refusals of steps 2, 4 and 6 all come before the two writes, the shelf place in step 8 and
// the block in step 10. The steps after a refusal take its condition as settled, for instance that
// the box has rows, so they rely on Recusa not returning.
void EstornaCaixa(TF_ExpedicaoNovoDetalhe& f) {
  LeituraCaixa& l = f.leitura;
  // A reference into f.leitura, not a copy: a called method that changed the number there would
  // change the box for the steps that follow.
  const std::string& caixa = l.numero_caixa;
  const double pedido = f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
  // 1.
  f.LocalizaComposicaoCaixa(caixa);
  // 2. Invoiced orders keep their boxes.
  data::Query& q = f.Q_Localiza;
  q.Close();
  // The stored text goes back in before the parameters are bound, because they belong to the text
  // in place. With no stored text the query keeps what it has.
  if (!f.SQL_Localiza.empty()) q.SQL().SetText(f.SQL_Localiza);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  q.ParamByName("CODIGO_PRODUTO").SetAsString(Texto(f.Q_Itens, "CODIGO_PRODUTO"));
  q.Open();
  if (Texto(q, "SITUACAO_PEDIDO") == "F")
    Recusa(f, "Pedido Faturado. Impossível estornar !", 28, false, false, true, false);
  // 3.
  data::Query& linhas = f.Q_NumeroCaixaEstorno;
  // The rows of this box on this order feed steps 5, 6, 7 and 9. Binding the order as well keeps
  // out a box shipped on another one.
  linhas.Close();
  linhas.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
  linhas.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  linhas.Open();
  // 4. A storage remittance read by the warehouse file is reversed by it.
  if (F_ExpedicaoNovo->Q_Parametros.FieldByName("UTILIZA_REMESSA_ARMAZENAGEM").AsInteger() == 1 &&
      !f.ArquivoImportacao) {
    // One count above zero is enough to refuse. While ArquivoImportacao is set the check is
    // skipped, so the import itself can reverse these boxes.
    f.Q_VerificaCaixasImportadas.Close();
    f.Q_VerificaCaixasImportadas.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
    f.Q_VerificaCaixasImportadas.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    f.Q_VerificaCaixasImportadas.Open();
    if (Numero(f.Q_VerificaCaixasImportadas, "CONTEM_CAIXAS_LIDAS_PEDIDO") > 0)
      Recusa(f,
             "Não foi possivel estornar a caixa: " + caixa +
                 ". Pois existem caixas expedidas pelo arquivo de remessa "
                 "armazenagem. Utilize a opção importação de "
                 "caixas !",
             18, true, false, true, false);
  }
  // 5. The block's values.
  data::Query& bloco = f.Q_Estorna;
  // The emptiness test comes first because step 6 refuses an empty result only later; until then
  // no column may be read.
  if (!linhas.IsEmpty() && Numero(linhas, "PRODUTO_COMPOSTO_ESTORNO") == 1) {
    bloco.ParamByName("PRODUTO_COMPOSTO").SetAsInteger(1);
    // The values are passed on as variants, so a null column reaches the block as null and not as
    // zero or empty text.
    bloco.ParamByName("ID_LOTE_ENTRADA_COMPOSTO").SetValue(linhas.FieldByName("ID_LOTE_ENTRADA_COMPOSTO").Value());
    bloco.ParamByName("ESP_MOVIMENTO_COMPOSICAO").SetValue(linhas.FieldByName("ESP_MOVIMENTO_COMPOSICAO").Value());
    bloco.ParamByName("PESO_COMPOSICAO").SetValue(linhas.FieldByName("PESO_COMPOSICAO").Value());
    bloco.ParamByName("TIPO_MOVIMENTO_COMPOSTO").SetValue(linhas.FieldByName("TIPO_MOVIMENTO_COMPOSTO").Value());
    bloco.ParamByName("NUMERO_CAIXA_COMPOSICAO").SetValue(linhas.FieldByName("NUMERO_CAIXA_COMPOSICAO").Value());
    bloco.ParamByName("ID_PARAMETRO_LOTE_COMPOSICAO")
        .SetValue(linhas.FieldByName("ID_PARAMETRO_LOTE_COMPOSICAO").Value());
    bloco.ParamByName("QUANTIDADE_COMPOSICAO").SetValue(linhas.FieldByName("QUANTIDADE_COMPOSICAO").Value());
    bloco.ParamByName("CODIGO_ALMOXARIFADO_COMPOSICAO")
        .SetValue(linhas.FieldByName("CODIGO_ALMOXARIFADO_COMPOSICAO").Value());
    // The one composition value whose column has another name than its parameter: it is read from
    // SEQUENCIAL_PRODUTO.
    bloco.ParamByName("SEQUENCIAL_PRODUTO_COMPOSICAO").SetValue(linhas.FieldByName("SEQUENCIAL_PRODUTO").Value());
    // The station names no production line for the source: the source lot's
    // own.
    bloco.ParamByName("ID_LINHA_PRODUCAO_COMPOSICAO")
        .SetValue(linhas.FieldByName("ID_LINHA_PRODUCAO_COMPOSICAO").Value());
  } else {
    SemComposto(bloco);
  }
  ProdutoBloco(f);
  ParametrosModo(f);
  // 6.
  if (linhas.IsEmpty()) Recusa(f, "Este produto não foi expedido !", 28, false, true, true, true);
  // 7.
  const double item = Numero(linhas, "SEQUENCIAL_ITEM_PEDIDO");
  // Item and product go into the reading as well, and the log line of step 11 takes the product
  // from there.
  l.item_pedido = item;
  l.produto_gravar = Texto(linhas, "CODIGO_PRODUTO");
  // 8. The shelf place, when it is still free.
  ConsultaEstacao prateleira("Q_PrateleiraEstorno");
  prateleira.ParamByName("NUMERO_CAIXA").SetAsString(caixa);
  prateleira.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
  prateleira.Open();
  // No row, or a row without a shelf item, means the box had no place to give back, and the
  // reversal simply goes on.
  if (!prateleira.IsEmpty() && !prateleira.FieldByName("ID_ITEM_PRATELEIRA").IsNull()) {
    // A null ID_LOTE_ENTRADA marks the place as free. It is filled again with LOTE_PRATELEIRA, the
    // lot the query gives for that place.
    if (prateleira.FieldByName("ID_LOTE_ENTRADA").IsNull()) {
      f.Q_Estorna_Prateleira.ParamByName("ID_ITEM_PRATELEIRA")
          .SetValue(prateleira.FieldByName("ID_ITEM_PRATELEIRA").Value());
      f.Q_Estorna_Prateleira.ParamByName("ID_LOTE_ENTRADA").SetValue(prateleira.FieldByName("LOTE_PRATELEIRA").Value());
      f.Q_Estorna_Prateleira.ExecSQL();
    } else {
      Diz(f, "A caixa deve ser Reprocessada antes de voltar ao estoque !", 18);
      f.FinalizaTransacao(false);
    }
  }
  // 9. Quartering made at shipping is undone with the box.
  int quarteio = 0;
  // Either parameter is enough, but the weight confirmation must be on as well; otherwise the
  // block gets QUARTEIO 0 without a lookup.
  const bool rastreia = f.Q_Parametro_Venda.FieldByName("UTILIZA_ETIQUETA_RAST").AsInteger() == 1 ||
                        f.Q_Parametros.FieldByName("UTILIZA_QUARTEIO_EXPEDICAO").AsInteger() == 1;
  if (rastreia && f.v_confirma_peso_expedicao == 1) {
    f.Q_VerificaQuarteio.Close();
    f.Q_VerificaQuarteio.ParamByName("ID_ITEM_PEDIDO_LOTE").SetValue(linhas.FieldByName("ID_ITEM_PEDIDO_LOTE").Value());
    f.Q_VerificaQuarteio.Open();
    // What counts is whether a row exists, not what it holds.
    quarteio = f.Q_VerificaQuarteio.IsEmpty() ? 0 : 1;
  }
  // 10.
  bloco.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
  // These three complete the parameters begun in step 5. The block has to run after all of them,
  // since Q_Estorna still holds the values of the last reversal until they are overwritten.
  bloco.ParamByName("NUMERO").SetAsString(caixa);
  bloco.ParamByName("QUARTEIO").SetAsInteger(quarteio);
  bloco.ExecSQL();
  // The counter stops at zero, and its caption changes only together with it: 12 becomes 11 and is
  // shown as "000011".
  if (f.contador_caixas > 0) {
    f.contador_caixas -= 1;
    f.txtContador->Caption = rtl::FormatFloat("000000", f.contador_caixas);
  }
  // 11.
  f.GravaLogItemPedido("(ESTORNO) - PRODUTO : " + l.produto_gravar +
                           " - PEDIDO : " + Texto(f.Q_Pedidos, "NUMERO_PEDIDO") + " - NUMERO CAIXA : " + caixa,
                       UsuarioAtual(), 0, item);
  l.gravou_composicao = true;
  f.SomOK();
  // Closing and opening again makes the query read the vehicle's figures after the block has run.
  // A query that was not open stays closed.
  if (F_ExpedicaoNovo->utilizaValidacaoCapacidadeCarga && f.Q_DadosVeiculo.Active()) {
    f.Q_DadosVeiculo.Close();
    f.Q_DadosVeiculo.Open();
  }
  // 12.
  ContaEstorno(f);
}

}  // namespace etapas

// Returns true only after a completed reversal. Outside reversal mode, for an id not found on the
// current order and for an invoiced order it returns false, and only the last of these shows a
// message here.
bool TF_ExpedicaoNovoDetalhe::EstornaLoteSemCodigoBarras(std::string_view etiqueta) {
  // Only in reversal mode, and only items of the current order.
  if (!Estorno) return false;
  // The trimmed text is both the search key and the number written to the log.
  const std::string chave = rtl::Trim(etiqueta);
  Q_ItemPedidoLoteSemCodBarra.Close();
  Q_ItemPedidoLoteSemCodBarra.ParamByName("ID_LOTE").SetAsString(chave);
  Q_ItemPedidoLoteSemCodBarra.ParamByName("SEQUENCIAL_PEDIDO")
      .SetValue(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_ItemPedidoLoteSemCodBarra.Open();
  if (Q_ItemPedidoLoteSemCodBarra.IsEmpty()) return false;
  if (etapas::Texto(Q_ItemPedidoLoteSemCodBarra, "SITUACAO_PEDIDO") == "F") {
    etapas::Diz(*this, "Pedido Faturado. Impossível estornar !", 28);
    return false;
  }
  const double item = etapas::Numero(Q_ItemPedidoLoteSemCodBarra, "SEQUENCIAL_ITEM_PEDIDO");
  // EstornaCaixa uses the same query, so the composition of a box reversed earlier must be cleared
  // before this item is sent.
  etapas::SemComposto(Q_Estorna);
  Q_Estorna.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(item);
  Q_Estorna.ParamByName("NUMERO").SetAsString(etapas::Texto(Q_ItemPedidoLoteSemCodBarra, "NUMERO_CAIXA"));
  // This path makes no quartering lookup, and the zero also replaces a 1 left by an earlier box.
  Q_Estorna.ParamByName("QUARTEIO").SetAsInteger(0);
  // Must come before AbreItensPedido, because it may take the product from the row Q_Itens stands
  // on now.
  etapas::ProdutoBloco(*this);
  etapas::ParametrosModo(*this);
  Q_Estorna.ExecSQL();
  AbreItensPedido();
  // Reopening the items loses the position, so the cursor is put back on the item just reversed.
  Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item));
  GravaLogItemPedido("(ESTORNO) - PRODUTO : " + etapas::Texto(Q_ItemPedidoLoteSemCodBarra, "CODIGO_PRODUTO") +
                         " - PEDIDO : " + etapas::Texto(Q_Pedidos, "NUMERO_PEDIDO") + " - NUMERO CAIXA : " + chave,
                     UsuarioAtual(), 0, item);
  SomOK();
  etapas::ContaEstorno(*this);
  AtualizaTotalizacaoRomaneio();
  return true;
}
