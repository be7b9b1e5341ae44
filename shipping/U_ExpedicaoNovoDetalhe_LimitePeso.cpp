// The weight and quantity limits of a weighed product without label: the
// order's minimum, the product's own limits, the three bands of the sales
// parameters, the operator's answers, the release of a shipped item and the
// booking of the new box on its item.
#include <cstdint>
#include <string>

#include "core/U_Morvo.h"
#include "platform/data/database.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "shipping/SqlEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

// Weights, quantities and percentages in ten-thousandths, exactly as the
// decimals they were typed as; a band is a fraction over 10^14.
using DecimalLimite = __int128;
// The scale follows from FaixaDe: the factor carries 10^6 and the two figures 10^4 each, so their
// product is over 10^14. A change to one of these scales must be carried into this constant and
// into the 10^10 of the comparisons.
constexpr DecimalLimite kEscalaFaixa = DecimalLimite(100000000) * 1000000;  // 10^14

// Rounding to a whole number of ten-thousandths here lets every later comparison run on integers;
// 18.515 becomes 185150.
DecimalLimite EscalaLimite(double v) { return rtl::Currency::FromDouble(v).Scaled(); }

// A band kept as an unrounded product, so that only Mostra rounds and no decision depends on the
// figure shown.
struct FaixaPeso {
  DecimalLimite fracao = 0;  // over 10^14
  // `peso` in ten-thousandths against the band.
  bool Abaixo(DecimalLimite peso) const { return peso * 10000000000LL < fracao; }
  // The factor 10^10 lifts a weight from ten-thousandths to the scale of the band. The comparison
  // is strict, as in Abaixo, so a weight equal to the band is neither above nor below it: 12 kg
  // gives 120000 × 10^10, the same number as a band of 12.
  bool Acima(DecimalLimite peso) const { return peso * 10000000000LL > fracao; }
  // The band in hundredths, halves away from zero, to be shown.
  double Mostra() const {
    // Half a hundredth is added before the division truncates. A band of 18.515 is
    // 1851500000000000; adding 500000000000 and dividing by 10^12 gives 1852, shown as 18.52.
    const DecimalLimite centesimos = (fracao + kEscalaFaixa / 200) / (kEscalaFaixa / 100);
    return static_cast<double>(static_cast<int64_t>(centesimos)) / 100.0;
  }
};

// pct / 100 (+ 1 with `soma_um`) × G × q.
FaixaPeso FaixaDe(double percentual, bool soma_um, DecimalLimite g, DecimalLimite q) {
  // The percentage in ten-thousandths, read over 10^6, is already divided by 100: 20 % becomes
  // 200000, and with the added whole 1200000, that is 1.2. With G = 10 and q = 1 the band is
  // 1200000 × 100000 × 10000 = 12 × 10^14.
  const DecimalLimite fator = EscalaLimite(percentual) + (soma_um ? 1000000 : 0);  // over 10^6
  return {fator * g * q};
}

constexpr const char* kFechoFaixa =
    "Verifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de Tolerância nos Parâmetros de "
    "Vendas, aba \"Expedição\"";

double NumeroLimite(data::Query& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }
std::string TextoLimite(data::Query& q, const char* nome) { return q.FieldByName(nome).AsString(); }
// The Active test comes first, so a query that was never opened counts as one without a row.
bool TemLinhaLimite(data::Query& q) { return q.Active() && !q.IsEmpty(); }

// Swaps the text of Q_Localiza and opens it for the order and product. Every text passed must have
// both parameters. The text stays in the query, so a later Close and Open runs whichever search
// was used last.
void AbreLocalizaLimite(TF_ExpedicaoNovoDetalhe& f, const std::string& texto, double pedido, const std::string& produto) {
  data::Query& q = f.Q_Localiza;
  q.Close();
  q.SQL().SetText(texto);
  q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
  q.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
  q.Open();
}

// The weighing's pending rows undone; the transaction goes on for what the
// recording does next.
void DesfazCaixaSemEtiqueta(TF_ExpedicaoNovoDetalhe& f) {
  data::Database* base = f.Q_Itens.GetDatabase();
  // Without an open transaction nothing is pending, and none is started.
  if (!base || !base->InTransaction()) return;
  base->Rollback();
  base->StartTransaction();
}

// The items re-read on the one the box went to; an item with nothing left
// is marked shipped, and a shipped one sends the grid to its first row.
void AtualizaItensSemEtiqueta(TF_ExpedicaoNovoDetalhe& f, double item) {
  if (TemLinhaLimite(f.Q_Pedidos)) {
    f.AbreItensPedido();
    if (f.Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item))) {
      // The test looks at what is left, not at whether this box was booked: an item of 100 kg with
      // 100.001 already weighed is marked even when the box was refused.
      if (NumeroLimite(f.Q_Itens, "RESTANTE") <= 0 && f.Q_Itens.FieldByName("EXPEDIDO").AsInteger() == 0)
        f.MarcaItemExpedido(item);
      if (f.Q_Itens.FieldByName("EXPEDIDO").AsInteger() == 1) f.Q_Itens.First();
    }
  }
  // The load-list totals are refreshed even when no order is open or the item is not found.
  f.AtualizaTotalizacaoRomaneio();
}

}  // namespace

// Books, refuses or closes by the two flags, with the figures ValidaPesoProdutoSemEtiqueta left in
// pesagemSemEtiqueta, so that record must be filled first. With `aceita` false and `encerra` true
// the item is closed without taking the box.
void TF_ExpedicaoNovoDetalhe::GravaItemPedidoLote(bool aceita, bool encerra) {
  const PesagemSemEtiqueta& p = pesagemSemEtiqueta;
  // The item is taken again from the current row of Q_Localiza, since the release may have
  // reopened the query; 0 stands for no row.
  leitura.item_pedido = TemLinhaLimite(Q_Localiza) ? NumeroLimite(Q_Localiza, "SEQUENCIAL_ITEM_PEDIDO") : 0;
  leitura.almoxarifado = p.codigo_almoxarifado;
  LinhaItemLote linha;
  linha.aceita = aceita;
  linha.encerra = encerra;
  linha.id_lote = linha.numero_caixa = p.numero_caixa;
  linha.peso = p.peso;
  linha.quantidade = p.quantidade;
  linha.data_producao = p.data_producao;
  linha.codigo_produto = p.codigo_produto;
  // A weighed box is never an imported one.
  const bool importacao = ArquivoImportacao;
  // The flag is lowered only while the row is written and put back on both ways out, because the
  // caller still reads it afterwards to decide on the login and on the end of the transaction.
  ArquivoImportacao = false;
  try {
    GravaLinhaItemLote(linha);
  } catch (...) {
    ArquivoImportacao = importacao;
    throw;
  }
  ArquivoImportacao = importacao;
}

// Runs the checks from the hardest refusal to the mildest question, and the first that applies
// ends the routine: the order's minimum, the product's limits, the limit band, the lower band, the
// upper band, then the item's own quantities. The box's lot is expected to be pending in the open
// transaction, so that a refusal can undo it. Above the upper band and within the bands the path
// splits again on whether the item is already shipped; a shipped one needs a release first.
void TF_ExpedicaoNovoDetalhe::ValidaPesoProdutoSemEtiqueta(std::string_view codigo_produto,
                                                           std::string_view numero_caixa, double sequencial_pedido,
                                                           double peso_liquido, double quantidade,
                                                           double codigo_almoxarifado, rtl::DateTime data_producao) {
  const std::string produto(codigo_produto);
  // The record is read after this assignment by GravaItemPedidoLote, so it holds its own strings
  // rather than the caller's views.
  pesagemSemEtiqueta = {produto, std::string(numero_caixa), peso_liquido, quantidade, codigo_almoxarifado,
                        data_producao};
  // The release's log and the booking read the box as the read in progress.
  leitura = {};
  leitura.numero_caixa = pesagemSemEtiqueta.numero_caixa;
  leitura.produto_lido = produto;
  leitura.almoxarifado = codigo_almoxarifado;
  leitura.data_producao = data_producao;
  // Shows a text to the operator; a station without the `mostra` callback carries on silently.
  auto diz = [this](const std::string& texto, int fonte, bool quebra) {
    if (operador.mostra) operador.mostra(texto, fonte, quebra);
  };
  const DecimalLimite peso_exato = EscalaLimite(peso_liquido);

  // 1. The order item.
  const bool composicao = GB_Composicao->Visible;
  // The text is chosen anew for each weighing, because an earlier one may have left the search for
  // similar products in Q_Localiza.
  const std::string proprio = SQL_Localiza.empty() ? std::string(*shipping::SqlEstacao("Q_Localiza")) : SQL_Localiza;
  if (composicao) {
    Q_LocalizaCompo.Close();
    Q_LocalizaCompo.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
    Q_LocalizaCompo.ParamByName("CODIGO_FILHO").SetAsString("0");
    Q_LocalizaCompo.Open();
    // The figures of the child weighed.
    Q_LocalizaCompo.Locate("CODIGO_PRODUTO", rtl::Variant(produto));
  }
  // With the composition group visible the item query is bound to the grid
  // item (its BeforeOpen): the composition item of this child.
  AbreLocalizaLimite(*this, proprio, sequencial_pedido, produto);
  // Similar products are searched only when the product itself has no row in the order.
  if (Q_Localiza.IsEmpty())
    AbreLocalizaLimite(*this, std::string(*shipping::SqlEstacao("Q_LocalizaSimilares")), sequencial_pedido, produto);
  leitura.item_pedido = TemLinhaLimite(Q_Localiza) ? NumeroLimite(Q_Localiza, "SEQUENCIAL_ITEM_PEDIDO") : 0;

  // 2. The order's minimum weight per box.
  Q_ItemPedidoCriterio.Close();
  Q_ItemPedidoCriterio.ParamByName("SEQUENCIAL_ITEM_PEDIDO")
      .SetValue(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_ItemPedidoCriterio.Open();
  const data::Field& minimo_pedido = Q_ItemPedidoCriterio.FieldByName("PESO_MINIMO_EXPEDICAO");
  // A null minimum means no check, and an equal weight passes: with a minimum of 10.5, 10.499 is
  // refused and 10.5 goes on. This refusal leaves both the scale and the code read as they are.
  if (!minimo_pedido.IsNull() && EscalaLimite(minimo_pedido.AsFloat()) > peso_exato) {
    diz("Peso(" + rtl::FormatFloat("0.000", peso_liquido) + ") inferior ao Peso Mínimo(" +
            rtl::FormatFloat("0.000", minimo_pedido.AsFloat()) + ") especificado no Pedido!",
        25, true);
    FinalizaTransacao(false);
    return;
  }

  // 3. The bands.
  Q_ValidaPesoProduto.Close();
  Q_ValidaPesoProduto.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
  Q_ValidaPesoProduto.Open();
  const double peso_bruto = NumeroLimite(Q_ValidaPesoProduto, "PESO_BRUTO");
  const DecimalLimite g = EscalaLimite(peso_bruto);
  // A quantity of zero or less counts as one piece, which keeps the bands from falling to zero or
  // below through the quantity.
  const DecimalLimite q = EscalaLimite(quantidade <= 0 ? 1 : quantidade);
  // The upper and limit percentages are added to the whole, while the lower one is a plain share.
  // With G = 10, q = 1 and 20, 80 and 50 %, the bands are 12, 8 and 15.
  const FaixaPeso superior = FaixaDe(Q_Parametro_Venda.FieldByName("peso_maximo_expedicao").AsFloat(), true, g, q);
  const FaixaPeso inferior = FaixaDe(Q_Parametro_Venda.FieldByName("peso_minimo_expedicao").AsFloat(), false, g, q);
  const FaixaPeso limite = FaixaDe(Q_Parametro_Venda.FieldByName("peso_limite_expedicao").AsFloat(), true, g, q);

  // 4. The product's own limits.
  auto recusa_produto = [&](const std::string& texto, bool quebra) {
    diz(texto, 18, quebra);
    DesligaArquivoBalanca();
    FinalizaTransacao(false);
  };
  // The two checks exclude each other: a product that validates its own limits is never held
  // against the minimum found by Q_PesoMinimo.
  if (Q_ValidaPesoProduto.FieldByName("VALIDAR_LIMITE_PESO").AsInteger() != 1) {
    Q_PesoMinimo.Close();
    Q_PesoMinimo.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(sequencial_pedido);
    Q_PesoMinimo.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
    Q_PesoMinimo.Open();
    const DecimalLimite minimo = EscalaLimite(NumeroLimite(Q_PesoMinimo, "PESO_MINIMO_EXPEDICAO"));
    // The check needs the main window and its switch. The test for a minimum above zero matters
    // when the weight is negative, which a minimum of 0 would otherwise exceed.
    if (F_ExpedicaoNovo && F_ExpedicaoNovo->Q_Parametros.FieldByName("utiliza_peso_minimo").AsInteger() == 1 &&
        minimo > peso_exato && minimo > 0) {
      recusa_produto("O PESO MÍNIMO PARA ESTE PRODUTO É " +
                         rtl::FormatFloat("######0.00", NumeroLimite(Q_PesoMinimo, "PESO_MINIMO_EXPEDICAO")) + " KG!",
                     false);
      return;
    }
  } else {
    // Only "L" selects the net weight; any other value, an empty one included, compares the
    // stabilised gross weight.
    const bool liquido = TextoLimite(Q_ValidaPesoProduto, "TIPO_LIMITE_PESO") == "L";
    const DecimalLimite valor = liquido ? peso_exato : EscalaLimite(peso_bruto_estabilizado);
    const std::string tipo = liquido ? "Liquido" : "Bruto";
    const std::string fim = " KG \r\nestipulado no cadastro de produtos!";
    const data::Field& maximo = Q_ValidaPesoProduto.FieldByName("PESO_EXPED_MAXIMO");
    const data::Field& minimo = Q_ValidaPesoProduto.FieldByName("PESO_EXPED_MINIMO");
    std::string texto;
    // A null limit is skipped and an equal weight passes. Both tests run, so with a minimum of 11
    // and a maximum of 9 a weight of 10 fails both and the lower-limit text replaces this one.
    if (!maximo.IsNull() && valor > EscalaLimite(maximo.AsFloat()))
      texto = "Produto com Peso " + tipo + " acima do limite de " + rtl::FormatFloat("######0.00", maximo.AsFloat()) + fim;
    if (!minimo.IsNull() && valor < EscalaLimite(minimo.AsFloat()))
      texto = "Produto com Peso " + tipo + " abaixo do limite de " + rtl::FormatFloat("######0.00", minimo.AsFloat()) + fim;
    if (!texto.empty()) {
      recusa_produto(texto, true);
      return;
    }
  }

  // 5-6. The limit band and the lower band.
  auto recusa_faixa = [&](const std::string& texto) {
    diz(texto, 19, true);
    DesligaArquivoBalanca();
    FinalizaTransacao(false);
    CodBarra.clear();
  };
  // This comes before the upper band, since a weight beyond the limit is refused without asking.
  // With no gross weight the band is 0 and any positive weight lands here, hence the other text.
  if (limite.Acima(peso_exato)) {
    recusa_faixa(g != 0 ? "PESO INVÁLIDO !\rAcima do Limite de " + rtl::FormatFloat("######0.00", limite.Mostra()) +
                              "." + "\r" + kFechoFaixa
                        : std::string("Peso Bruto não informado no Cadastro de Produtos.\r") + kFechoFaixa);
    return;
  }
  // The leftover permission belongs to the current row of Q_LoteEntrada; it lifts only the lower
  // band.
  const bool sobra =
      TemLinhaLimite(Q_LoteEntrada) && Q_LoteEntrada.FieldByName("PERMITI_EXPEDIR_SOBRA").AsInteger() != 0;
  if (inferior.Abaixo(peso_exato) && !sobra) {
    recusa_faixa("PESO INVÁLIDO !\rAbaixo do Limite de " + rtl::FormatFloat("######0.00", inferior.Mostra()) + "." +
                 "\r" + kFechoFaixa);
    return;
  }

  // The item's figures.
  const bool unidade = TextoLimite(Q_Localiza, "TIPO_UNIDADE_MEDIDA") == "U";
  const bool expedido = Q_Localiza.FieldByName("EXPEDIDO").AsInteger() != 0;
  const std::string numero_pedido = TextoLimite(Q_Localiza, "NUMERO_PEDIDO");
  // What this box adds to the item: its weight, or for a unit item the pieces in `xquantidade`
  // when the item counts pieces, otherwise one.
  const double parcela = !unidade ? peso_liquido
                                  : (Q_Localiza.FieldByName("APURACAO_QUANTIDADE_EXPEDIDA").AsInteger() != 0 ? xquantidade
                                                                                                             : 1);
  const DecimalLimite s = EscalaLimite(parcela);
  const DecimalLimite pedida = EscalaLimite(NumeroLimite(Q_Localiza, "QUANTIDADE_PEDIDO"));
  const DecimalLimite pesado = EscalaLimite(NumeroLimite(Q_Localiza, "PESADO"));
  // Whether this box completes what was ordered: a composition by its child's figures.
  auto completa = [&] {
    if (composicao)
      return EscalaLimite(NumeroLimite(Q_LocalizaCompo, "QUANTIDADE_PEDIDO")) <=
             EscalaLimite(NumeroLimite(Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO")) + s;
    // An exact fit completes the item: 90 weighed plus 10 reaches 100 ordered.
    return pedida <= pesado + s;
  };
  // The item number is read when the refresh runs, not here, because a booking may set it again in
  // between.
  auto atualiza = [this] { AtualizaItensSemEtiqueta(*this, leitura.item_pedido); };
  // The box refused while the item is closed: the closing and its log commit together.
  auto encerra_sem_caixa = [&](bool encerra, bool registra) {
    // The rollback has to come first; placed later it would also undo the closing and its log.
    DesfazCaixaSemEtiqueta(*this);
    if (registra)
      GravaLogItemPedido("(ENCERRAMENTO) - PRODUTO : " + TextoLimite(Q_Itens, "CODIGO_PRODUTO") +
                             " - PEDIDO : " + numero_pedido,
                         UsuarioAtual(), 0, leitura.item_pedido);
    GravaItemPedidoLote(false, encerra);
    FinalizaTransacao(false);
  };
  // The release of a box onto an item already shipped: the order's checks,
  // then the supervisor unless a warehouse file is being imported; false ends.
  auto libera = [&] {
    // Q_Localiza is read again after the operator's answer, so the booking that follows uses the
    // row as it then stands.
    Q_Localiza.Close();
    Q_Localiza.Open();
    if (!VerificaPedido(true)) return false;
    DesligaArquivoBalanca();
    return ArquivoImportacao || LoginSupervisor(true);
  };

  // 7. Above the upper band.
  if (superior.Acima(peso_exato)) {
    if (!expedido) {
      // Answer 1 refuses the box and closes the item, 3 takes it, and anything else, a missing
      // callback included, drops it.
      const uint8_t r = operador.opcao_peso ? operador.opcao_peso() : 0;
      if (r == 1) {
        // A composition closes only if the child's shipped figure already covers its order. The
        // box is left out of the sum because it is being refused.
        const bool encerra = !composicao || EscalaLimite(NumeroLimite(Q_LocalizaCompo, "QUANTIDADE_PEDIDO")) <=
                                                EscalaLimite(NumeroLimite(Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO"));
        encerra_sem_caixa(encerra, true);
        atualiza();
      } else if (r == 3) {
        GravaItemPedidoLote(true, completa());
        GravaLogItemPedido("(PESO FORA DA FAIXA) - PRODUTO : " + produto + " - PEDIDO : " + numero_pedido +
                               " - PESO_MEDIO : " + rtl::FloatToStr(peso_bruto) +
                               " - PESO : " + rtl::FloatToStr(peso_liquido),
                           UsuarioAtual(), 0, leitura.item_pedido);
        FinalizaTransacao(true);
        atualiza();
      } else {
        // Dropping the box changes nothing on the item, so there is no refresh on this path.
        DesfazCaixaSemEtiqueta(*this);
        CodBarra.clear();
      }
      return;
    }
    // An import skips the question; otherwise a missing callback counts as a refusal.
    if (!ArquivoImportacao && !(operador.liberacao && operador.liberacao())) {
      FinalizaTransacao(false);
      CodBarra.clear();
      atualiza();
      return;
    }
    if (!libera()) return;
    const uint8_t r = operador.opcao_peso ? operador.opcao_peso() : 0;
    if (r == 1) {
      // No closing entry is written here, in contrast to the item not yet shipped.
      encerra_sem_caixa(true, false);
    } else if (r == 3) {
      GravaItemPedidoLote(true, true);
      FinalizaTransacao(true);
    } else {
      DesfazCaixaSemEtiqueta(*this);
      return;
    }
    FinalizaTransacao(false);
    CodBarra.clear();
    atualiza();
    return;
  }

  // 8. Within the bands.
  if (operador.define_dados)
    operador.define_dados(CodBarra, TextoLimite(Q_Localiza, "TIPO_UNIDADE_MEDIDA") != "P" ? "0.00" : ",0.000",
                          NumeroLimite(Q_Localiza, "QUANTIDADE_PEDIDO"), NumeroLimite(Q_Localiza, "PESADO"),
                          NumeroLimite(Q_Localiza, "QUANTIDADE_MINIMA"), NumeroLimite(Q_Localiza, "QUANTIDADE_MAXIMA"));
  if (!expedido) {
    // Answer 2 books the box and closes the item, 1 closes it without the box, and anything else
    // refuses the box and leaves the item open.
    auto acima_maximo = [&](bool em_peso) {
      const uint8_t r = operador.limite_maximo ? operador.limite_maximo(em_peso) : 0;
      if (r == 2) {
        GravaItemPedidoLote(true, true);
        FinalizaTransacao(true);
      } else {
        encerra_sem_caixa(r == 1, false);
      }
    };
    if (!unidade) {
      const DecimalLimite total = pesado + peso_exato;
      const DecimalLimite minima = EscalaLimite(NumeroLimite(Q_Localiza, "QUANTIDADE_MINIMA"));
      const DecimalLimite maxima = EscalaLimite(NumeroLimite(Q_Localiza, "QUANTIDADE_MAXIMA"));
      // For 100 ordered with a range of 90 to 110, a total of 10 books and stays open, 95 asks
      // whether to close, 100 to 110 books and closes, and 110.5 goes to the question about the
      // maximum.
      if (total < minima)
        GravaItemPedidoLote(true, false);
      else if (total >= pedida && total <= maxima)
        GravaItemPedidoLote(true, true);
      else if (total >= minima && total < pedida)
        GravaItemPedidoLote(true, operador.encerrar_item && operador.encerrar_item());
      else
        acima_maximo(true);
    } else if (pedida >= pesado + s) {
      // The box still fits: with 10 units ordered, 5 + 1 leaves the item open and 9 + 1 closes it.
      GravaItemPedidoLote(true, completa());
    } else if (EscalaLimite(NumeroLimite(Q_Localiza, "RESTANTE")) < EscalaLimite(xquantidade)) {
      acima_maximo(false);
    } else {
      // Reached when the item is over its order yet the pieces do not exceed what is left, so
      // there is nothing to ask.
      DesfazCaixaSemEtiqueta(*this);
    }
    CodBarra.clear();
    atualiza();
    return;
  }
  if (!ArquivoImportacao && !(operador.liberacao && operador.liberacao())) {
    DesfazCaixaSemEtiqueta(*this);
    CodBarra.clear();
    atualiza();
    return;
  }
  if (!libera()) return;
  // The item was already shipped, so it is booked as closed whatever its figures are.
  GravaItemPedidoLote(true, true);
  if (ArquivoImportacao) FinalizaTransacao(true);
  CodBarra.clear();
  atualiza();
}
