// The booking decision of a plain product: the product against the order
// (substitutes), the sales-order contract, the item's criteria, today's
// production, the weight limits and the vehicle's capacity, then whether
// the box is booked and the item closed.
#include <string>

#include "core/U_Morvo.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

using etapas::Texto;
using etapas::Numero;

// Decides what becomes of one box read against an order item: refused, booked, and the item left
// open or closed. DecisaoProdutoSimples applies its rules in a fixed order to the data in leitura
// and to the form's queries, and hands the weight limits and the vehicle's load to the two
// Verifica methods. A refusal ends the read by an exception, so a later rule can take the earlier
// ones as passed. Questions go out through the operador callbacks, and AtualizaAposLeitura brings
// the grid and the totals up to date afterwards.
constexpr const char* kFechoLimite =
    "Verifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de Tolerância nos Parâmetros de "
    "Vendas, aba \"Expedição\"";

// The substitutes of the item's product, for the operator to pick from.
constexpr const char* kSubstitutos =
    "SELECT P.CODIGO_PRODUTO \"Produto\", P.DESCRICAO \"Descricao\" FROM MORVO_VEN.GRUPO_PRODUTO G "
    "JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = G.PRODUTO_SUBSTITUIDO "
    "WHERE G.SEQUENCIAL_PRODUTO = :PRODUTO_ITEM";

}  // namespace

// Passes at once without a load-list window or with its capacity switch off. Otherwise true means
// that the truck has a weighing and a tare above zero, and that the load fits, is released or was
// accepted. Failures leave by exception, so callers need not test the result.
bool TF_ExpedicaoNovoDetalhe::VerificaCapacidade() {
  if (!F_ExpedicaoNovo || !F_ExpedicaoNovo->utilizaValidacaoCapacidadeCarga) return true;
  auto recusa = [this](const std::string& texto) {
    RecusaLeitura({[&] {
      if (operador.mostra) operador.mostra(texto, 28, true);
    }});
  };
  if (!F_ExpedicaoNovo->possuiPesagemCadastrada())
    recusa("ATENÇÃO! Pesagem Balanção não foi informado no Romaneio !\rPor favor verifique.");
  if (!Q_DadosVeiculo.Active()) {
    Q_DadosVeiculo.ParamByName("SEQUENCIAL_ROMANEIO")
        .SetValue(F_ExpedicaoNovo->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").Value());
    Q_DadosVeiculo.Open();
  }
  if (Numero(Q_DadosVeiculo, "TARA_KG") <= 0)
    recusa("ATENÇÃO! A Tara do Veículo está com valor igual a Zero!\rPor favor verifique.");
  const double capacidade = Numero(Q_DadosVeiculo, "CAPACIDADE_CARGA");
  const double tolerancia = F_ExpedicaoNovo->Q_Parametros.FieldByName("PERCENTUAL_TOLERANCIA_CARGA").AsFloat();
  // The tolerance is a percentage on top of the capacity: 20 with 5 % gives 20 + 5 * 20 / 100 =
  // 21. With nothing loaded yet, a box of 21 passes and one of 21.5 needs a release or an answer.
  if (Numero(Q_DadosVeiculo, "CARREGADO_CARGA") + peso > capacidade + tolerancia * capacidade / 100 &&
      !F_ExpedicaoNovo->possuiLiberacaoCargaMaxima()) {
    // Without a callback the answer is 0, which ends the read. Answer 3 goes on only if
    // liberacaoCargaMaxima grants the release; other answers let the box through.
    const uint8_t r = operador.carga_maxima ? operador.carga_maxima() : 0;
    if (r == 0 || (r == 3 && !F_ExpedicaoNovo->liberacaoCargaMaxima())) {
      CodBarra.clear();
      FinalizaTransacao(false);
      rtl::Abort();
    }
  }
  return true;
}

// Leaves Q_ValidaPesoProduto open on this product. DecisaoProdutoSimples reads PESO_BRUTO from it
// for its weight band, so this call has to come before that.
bool TF_ExpedicaoNovoDetalhe::VerificaLimitesPeso(std::string_view codigo_produto) {
  auto recusa = [this](const std::string& texto, int fonte, bool quebra, bool limpa) {
    RecusaLeitura({[&] {
                     if (operador.mostra) operador.mostra(texto, fonte, quebra);
                   },
                   true, true, limpa, true});
  };
  Q_ValidaPesoProduto.Close();
  Q_ValidaPesoProduto.ParamByName("CODIGO_PRODUTO").SetAsString(std::string(codigo_produto));
  Q_ValidaPesoProduto.Open();
  Q_PesoMinimo.Close();
  Q_PesoMinimo.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
  Q_PesoMinimo.ParamByName("CODIGO_PRODUTO").SetAsString(std::string(codigo_produto));
  Q_PesoMinimo.Open();
  // A piece count of 0 or less is taken as 1; otherwise the standard weight, and every limit
  // derived from it, would drop to zero or below.
  const double base = Numero(Q_ValidaPesoProduto, "PESO_BRUTO") * (xquantidade <= 0 ? 1 : xquantidade);
  // The upper percentage is added to the standard, the lower one is a share of it. For 25 kg with
  // 200 and 90, the limits are (1 + 2) * 25 = 75 and 0.9 * 25 = 22.5.
  const double limite = (1 + Q_Parametro_Venda.FieldByName("peso_limite_expedicao").AsFloat() / 100) * base;
  const double inferior = Q_Parametro_Venda.FieldByName("peso_minimo_expedicao").AsFloat() / 100 * base;
  if (Q_ValidaPesoProduto.FieldByName("VALIDAR_LIMITE_PESO").AsInteger() != 1) {
    // This minimum counts for products whose own limits are not switched on, and only with the
    // load list's parameter set. A minimum of 20.6 refuses a box of 20.5.
    const double minimo = Numero(Q_PesoMinimo, "PESO_MINIMO_EXPEDICAO");
    if (F_ExpedicaoNovo && F_ExpedicaoNovo->Q_Parametros.FieldByName("utiliza_peso_minimo").AsInteger() == 1 &&
        minimo > peso && minimo > 0)
      recusa("O PESO MÍNIMO PARA ESTE PRODUTO É " + rtl::FormatFloat("######0.00", minimo) + " KG!", 18, false, false);
  } else {
    const bool liquido = Texto(Q_ValidaPesoProduto, "TIPO_LIMITE_PESO") == "L";
    const double valor = liquido ? peso : vPesoBrutoLE;
    const std::string tipo = liquido ? "Liquido" : "Bruto";
    const std::string fim = " KG \r\nestipulado no cadastro de produtos!";
    std::string texto;
    // A null limit leaves that side unchecked, and a weight equal to a limit passes.
    const data::Field& maximo = Q_ValidaPesoProduto.FieldByName("PESO_EXPED_MAXIMO");
    const data::Field& minimo = Q_ValidaPesoProduto.FieldByName("PESO_EXPED_MINIMO");
    if (!maximo.IsNull() && maximo.AsFloat() < valor)
      texto = "Produto com Peso " + tipo + " acima do limite de " + rtl::FormatFloat("######0.00", maximo.AsFloat()) + fim;
    if (!minimo.IsNull() && minimo.AsFloat() > valor)
      texto = "Produto com Peso " + tipo + " abaixo do limite de " + rtl::FormatFloat("######0.00", minimo.AsFloat()) + fim;
    if (!texto.empty()) recusa(texto, 18, true, false);
  }
  if (peso > limite)
    recusa("PESO INVÁLIDO !\rAcima do Limite de " + rtl::FormatFloat("######0.00", limite) + "." + "\r" + kFechoLimite,
           19, true, true);
  // A lot that may ship leftovers is spared the lower limit but not the upper one, which has been
  // checked by now.
  const bool sobra = Q_LoteEntrada.Active() && !Q_LoteEntrada.IsEmpty() &&
                     Q_LoteEntrada.FieldByName("PERMITI_EXPEDIR_SOBRA").AsInteger() != 0;
  if (peso < inferior && !sobra)
    recusa("PESO INVÁLIDO !\rAbaixo do Limite de " + rtl::FormatFloat("######0.00", inferior) + "." + "\r" +
               kFechoLimite,
           19, true, true);
  return true;
}

// Expects leitura filled, the parameters open and Q_Localiza on the item to be booked. The order
// of the steps matters: step 9 opens the query behind the weight band, and step 10 either returns
// or aborts, so step 11 sees weights within the band. In validaPedidoCliente the first argument
// says whether the box is booked, the second whether the item is closed.
void TF_ExpedicaoNovoDetalhe::DecisaoProdutoSimples() {
  auto diz = [this](const std::string& texto, int fonte, bool quebra) {
    if (operador.mostra) operador.mostra(texto, fonte, quebra);
  };
  // Refusals: the message, the rollback and the end of the read.
  auto recusa = [&](const std::string& texto, int fonte, bool quebra, bool desliga = false, bool limpa = false) {
    // The rules below have no return after a refusal; they rely on this call leaving by exception.
    RecusaLeitura({[&] { diz(texto, fonte, quebra); }, desliga, true, limpa, true});
  };
  // Both dates lose their time of day, so a box produced at noon today counts as today's and not
  // as dated later than today.
  const rtl::DateTime hoje = rtl::DateOf(DataHoraServidor());
  const rtl::DateTime producao = rtl::DateOf(leitura.data_producao);

  // 1. The product against the order.
  if (!leitura.item_encontrado) {
    Q_Verifica.Close();
    Q_Verifica.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
    Q_Verifica.ParamByName("CODIGO_PRODUTO").SetAsString(leitura.produto_lido);
    Q_Verifica.Open();
    if (Q_Verifica.IsEmpty()) {
      if (!(operador.troca_produto && operador.troca_produto())) {
        CodBarra.clear();
        FinalizaTransacao(false);
        rtl::Abort();
      }
      // Single reads must pick the substitute from the list; with several labels or a pallet, the
      // operator's yes is enough.
      if (!LendoMultiplasEtiquetas && !vLendoPalletTendal) {
        const double produto_item = Q_Itens.FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
        std::string escolha;
        if (operador.pesquisa_substituto) {
          escolha = operador.pesquisa_substituto(kSubstitutos, produto_item);
        } else if (F_PesquisaGlobal2) {
          escolha = F_PesquisaGlobal2
                        ->Open(kSubstitutos, {{"PRODUTO_ITEM", rtl::Variant(produto_item)}}, 0, 0, 0, pgWordSearch)
                        .AsString();
        }
        if (escolha.empty()) {
          CodBarra.clear();
          rtl::Abort();
        }
        // The pick has to be the very product in the box: picking 113 for a box of 111 ends the
        // read.
        if (escolha != leitura.produto_lido) {
          CodBarra.clear();
          if (operador.diferenca_produto) operador.diferenca_produto();
          rtl::Abort();
        }
        leitura.produto_gravar = leitura.produto_lido;
        leitura.produto_substituido = true;
      }
    }
  }

  // 2. The sales-order contract.
  Q_ItemPedidoCriterio.Close();
  // Steps 2 to 5 use the item on which the grid stands, while the criteria rows of step 6 and the
  // date in step 11 come from the item being booked.
  Q_ItemPedidoCriterio.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_ItemPedidoCriterio.Open();
  if (Q_ItemPedidoCriterio.FieldByName("DESATIVAR_CONTRATO").AsInteger() == 0) {
    const double ov_lote = Q_LoteEntrada.Active() && !Q_LoteEntrada.IsEmpty()
                               ? Q_LoteEntrada.FieldByName("ID_ORDEM_VENDA").AsFloat()
                               : 0;
    const data::Field& ov_item = Q_Itens.FieldByName("ID_ORDEM_VENDA");
    if (contrato_exportacao == "C")
      recusa(std::string("Sistema de validação de Ordem de Venda está com problemas de parametrização!") + "\r" +
                 "Entre em contato com o suporte do sistema com urgência." + "\r" +
                 "Parâmetro \"Contrato Exportação\" deve ser igual a \"O\"",
             20, true);
    // An item and a lot both without a sales order pass. Here 0 stands for a lot without one, so
    // an item of order 600 compares 600 with 0 and is refused by the second test.
    if (ov_item.IsNull() && ov_lote != 0)
      recusa("Etiqueta não pode ser expedida pois pertence a Ordem de Venda " + rtl::FloatToStr(ov_lote), 20, true);
    if (!ov_item.IsNull() && ov_item.AsFloat() != ov_lote) {
      const std::string x = ov_lote == 0 ? "Etiqueta lida foi produzida SEM CONTRATO"
                                         : "Etiqueta lida foi produzida para a O.V. " + rtl::FloatToStr(ov_lote);
      recusa("Etiqueta não pertence a Ordem Venda " + ov_item.AsString() + " - " + Texto(Q_Itens, "DESCRICAO_DESTINO") +
                 "\r" + "\r" + x.substr(0, 60),
             20, true);
    }
  }
  // 3. Criteria by production order are gone.
  if (!Q_ItemPedidoCriterio.FieldByName("ID_TABELA_PCP").IsNull())
    recusa("Critério de expedição usado no item é obsoleto! (Ordem de Produção)", 26, true);
  // 4. The item's minimum weight.
  const data::Field& minimo_item = Q_ItemPedidoCriterio.FieldByName("PESO_MINIMO_EXPEDICAO");
  if (!minimo_item.IsNull() && minimo_item.AsFloat() > peso)
    recusa("Peso(" + rtl::FormatFloat("0.000", peso) + ") inferior ao Peso Mínimo(" +
               rtl::FormatFloat("0.000", minimo_item.AsFloat()) + ") especificado no Pedido!",
           25, true);
  // 5. The item's fixed date.
  const data::Field& fixada = Q_ItemPedidoCriterio.FieldByName("DATA_VALIDADE");
  // The production date keeps its time here, so a date fixed at midnight still admits a box made
  // later on that day.
  if (!fixada.IsNull() && fixada.AsDateTime() > leitura.data_producao)
    recusa("Data de Produção(" + rtl::DateToStr(leitura.data_producao) + ") da Etiqueta não permitida !" + "\r" +
               "Foi fixado no Pedido datas à partir de " + rtl::DateToStr(fixada.AsDateTime()),
           25, true);
  // 6-7. Shipping criteria and today's production.
  const bool producao_hoje_permitida =
      Q_ItemPedidoCriterio.FieldByName("PERMITE_CARREGAR_PRODUCAO_DIA").AsInteger() != 0 || vProdutoTerceiroManual != 0;
  Q_ExisteCriterio.Close();
  Q_ExisteCriterio.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(leitura.item_pedido);
  Q_ExisteCriterio.Open();
  if (!Q_ExisteCriterio.IsEmpty()) {
    Q_Criterio.Close();
    Q_Criterio.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(leitura.item_pedido);
    Q_Criterio.ParamByName("DATA_PRODUCAO").SetAsDateTime(leitura.data_producao);
    Q_Criterio.ParamByName("DATA_VALIDADE").SetAsDateTime(leitura.data_validade);
    Q_Criterio.ParamByName("NUMERO_LOTE").SetAsString(leitura.numero_lote);
    Q_Criterio.Open();
    const std::string criterio = Texto(Q_ExisteCriterio, "CRITERIO");
    if (!Q_Criterio.IsEmpty()) {
      // The box being read is counted in: with one shipped, a quota of 1 gives 2 > 1 and refuses,
      // while a quota of 2 passes. A fitting row also settles the date, so the ban on today's
      // production is not consulted.
      if (Numero(Q_ItemPedidoCriterio, "QUANTIDADE_EXPEDIDO") + 1 > Numero(Q_Criterio, "QUANTIDADE")) {
        const std::string c = Texto(Q_Criterio, "CRITERIO");
        const std::string texto = c == "P"   ? "Caixas excedidas na Data de Produção " + rtl::DateToStr(leitura.data_producao) + "!"
                                  : c == "V" ? "Caixas excedidas na Data de Validade " + rtl::DateToStr(leitura.data_validade) + "!"
                                             : "Caixas excedidas no Número de Lote " + leitura.numero_lote + "!";
        recusa(texto, 20, false, false, true);
      }
    } else if (criterio == "P") {
      // Outside the criterion's dates, a box passes only if it was made today and today's
      // production is allowed. Letters other than P, V and L have no rule in this chain.
      if (producao != hoje)
        recusa("Produto com Data de Produção fora da especificação dos critérios do pedido!", 15, true, true, true);
      if (!producao_hoje_permitida)
        recusa("Data de Produção da caixa fora do \"Critério de Expedição\" e não está permitido carregar produtos "
               "produzidos hoje !",
               26, true, false, true);
    } else if (criterio == "V") {
      recusa("Produto com Data de Validade fora da especificação dos critérios do pedido!", 15, true, true, true);
    } else if (criterio == "L") {
      recusa("Produto com Número de Lote fora da especificação dos critérios do pedido!", 15, true, true, true);
    }
  } else if (!producao_hoje_permitida && producao == hoje) {
    recusa("Não carregar produtos produzidos hoje !", 28, false);
  }
  // 8. Production dated after today.
  if (Q_Parametro_Venda.FieldByName("validar_producao_expedicao").AsInteger() == 1 && producao > hoje)
    recusa("Etiqueta com data de produção maior que a data do dia!", 20, false, true, true);
  // 9. The product's weight limits.
  VerificaLimitesPeso(leitura.produto_lido);
  const double peso_bruto = Numero(Q_ValidaPesoProduto, "PESO_BRUTO");
  const double base = peso_bruto * (xquantidade <= 0 ? 1 : xquantidade);
  // For 25 kg and 100 % the band ends at 50. Step 9 has already refused what exceeds the hard
  // limit, so step 10 asks about weights in between, such as 60 under a limit of 75.
  const double faixa = (1 + Q_Parametro_Venda.FieldByName("peso_maximo_expedicao").AsFloat() / 100) * base;

  const bool unidade = Texto(Q_Localiza, "TIPO_UNIDADE_MEDIDA") == "U";
  // What this box adds to the item: its weight, or for unit items either the label's pieces or 1.
  const double incremento =
      !unidade ? peso : (Q_Localiza.FieldByName("APURACAO_QUANTIDADE_EXPEDIDA").AsInteger() != 0 ? xquantidade : 1);
  const double pedida = Numero(Q_Localiza, "QUANTIDADE_PEDIDO"), pesado = Numero(Q_Localiza, "PESADO");
  const std::string numero_pedido = Texto(Q_Localiza, "NUMERO_PEDIDO");
  const bool expedido = Q_Localiza.FieldByName("EXPEDIDO").AsInteger() != 0;
  // 10. Above the upper band.
  if (peso > faixa) {
    if (expedido) {
      LiberaItemExpedido(true);
      return;
    }
    // 0, which is also the answer without a callback, ends the read; 1 rejects the box and closes
    // the item; other answers accept the weight.
    const uint8_t r = operador.opcao_peso ? operador.opcao_peso() : 0;
    if (r == 0) {
      CodBarra.clear();
      rtl::Abort();
    }
    if (r == 1) {
      // The closing's log goes before the block, so that both stay or go together.
      GravaLogItemPedido("(ENCERRAMENTO) - PRODUTO : " + Texto(Q_Itens, "CODIGO_PRODUTO") + " - PEDIDO : " + numero_pedido,
                         UsuarioAtual(), 0, leitura.item_pedido);
      validaPedidoCliente(false, true);
      FinalizaTransacao(false);
      AtualizaAposLeitura();
      return;
    }
    // An accepted box closes the item once the order is filled: 50 + 60 closes an order of 100, 30
    // + 60 does not.
    validaPedidoCliente(true, pedida <= pesado + incremento);
    GravaLogItemPedido("(PESO FORA DA FAIXA) - PRODUTO : " + leitura.produto_lido + " - PEDIDO : " + numero_pedido +
                           " - PESO_MEDIO : " + rtl::FloatToStr(peso_bruto) + " - PESO : " + rtl::FloatToStr(peso),
                       UsuarioAtual(), 0, leitura.item_pedido);
    FinalizaTransacao(true);
    FinalizaLeitura();
    return;
  }
  // 11. Within the band.
  if (operador.define_dados)
    operador.define_dados(CodBarra, unidade || Texto(Q_Localiza, "TIPO_UNIDADE_MEDIDA") != "P" ? "0.00" : ",0.000",
                          pedida, pesado, Numero(Q_Localiza, "QUANTIDADE_MINIMA"), Numero(Q_Localiza, "QUANTIDADE_MAXIMA"));
  if (expedido) {
    LiberaItemExpedido(false);
    return;
  }
  const data::Field& validade_item = Q_Localiza.FieldByName("DATA_VALIDADE");
  if (!validade_item.IsNull() && rtl::DateOf(validade_item.AsDateTime()) > producao)
    recusa("Data produção deve ser igual ou maior que " + rtl::FormatDateTime("dd/mm/yyyy", validade_item.AsDateTime()) +
               " !",
           20, false, true, true);
  // Placed after the refusals, so that no load release is asked for a box that another rule turns
  // away.
  VerificaCapacidade();
  auto limite = [&](bool peso_item) {
    // 1 rejects the box and closes the item, 2 books and closes, and anything else, or no
    // callback, does neither.
    const uint8_t r = operador.limite_maximo ? operador.limite_maximo(peso_item) : 0;
    if (r == 1) {
      validaPedidoCliente(false, true);
      FinalizaTransacao(false);
    } else if (r == 2) {
      validaPedidoCliente(true, true);
      FinalizaTransacao(true);
    } else {
      validaPedidoCliente(false, false);
      FinalizaTransacao(false);
    }
  };
  if (!unidade) {
    const double total = pesado + peso;
    const double minima = Numero(Q_Localiza, "QUANTIDADE_MINIMA"), maxima = Numero(Q_Localiza, "QUANTIDADE_MAXIMA");
    // With 100 ordered and a maximum of 125, a total of 125 closes unasked and 125.001 goes to
    // limite. Between the minimum and the ordered quantity the box is booked whatever the operator
    // answers; the answer decides the closing alone.
    if (total < minima)
      validaPedidoCliente(true, false);
    else if (total >= pedida && total <= maxima)
      validaPedidoCliente(true, true);
    else if (total >= minima && total < pedida)
      validaPedidoCliente(true, operador.encerrar_item && operador.encerrar_item());
    else
      limite(true);
  } else {
    const double total = pesado + incremento;
    // The piece that completes the order closes the item without a question.
    if (total <= pedida)
      validaPedidoCliente(true, total == pedida);
    else if (Numero(Q_Localiza, "RESTANTE") < xquantidade)
      limite(false);
  }
  CodBarra.clear();
  FinalizaLeitura();
}

// CodigoComposicao is set before the items are reopened and cleared at the end, so its value lasts
// for the refresh alone. Reads of several labels or a pallet skip the grid part but still update
// the totals.
void TF_ExpedicaoNovoDetalhe::AtualizaAposLeitura() {
  if (!GB_Composicao->Visible && !vComposicaoCapote && Q_Pedidos.Active())
    AtualizaPedidoExpedido(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
  if (leitura.gravou_composicao) CodigoComposicao = leitura.produto_gravar;
  if (!LendoMultiplasEtiquetas && !vLendoPalletTendal && Q_Pedidos.Active() && !Q_Pedidos.IsEmpty()) {
    AbreItensPedido();
    if (Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(leitura.item_pedido))) {
      // An item with nothing left is marked shipped here, if the booking did not.
      if (Q_Itens.FieldByName("RESTANTE").AsFloat() <= 0 && Q_Itens.FieldByName("EXPEDIDO").AsInteger() == 0)
        MarcaItemExpedido(leitura.item_pedido);
      if (Q_Itens.FieldByName("EXPEDIDO").AsInteger() == 1) {
        if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
        Q_Itens.First();
      }
    } else {
      // The item is not in the reopened list, so the scroll handler is called directly for the row
      // on which the grid stands.
      if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
      Q_ItensAfterScroll(Q_Itens);
    }
  }
  CodigoComposicao.clear();
  AtualizaTotalizacaoRomaneio();
}
