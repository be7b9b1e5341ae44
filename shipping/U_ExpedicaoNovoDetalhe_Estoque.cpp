// The stock stage of a read box: the stock lot's rules (returns, SIF,
// leftovers, cancelled, return store, blocks, shelf order) or, for a box
// without one, its product by EAN; then the box's pieces, weight, dates
// and delivery limit, which every later stage uses.
#include <cmath>
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/U_ExpedicaoNovo.h"

namespace etapas {

namespace {

// Refusals of this stage: message, rollback and the end of the read.
[[noreturn]] void RecusaEstoque(TF_ExpedicaoNovoDetalhe& f, const std::string& texto, int fonte, bool quebra, bool desliga,
                         bool limpa) {
  // Recusa has to leave by an exception, because this function is declared noreturn and its
  // callers carry on without a return after a refusal.
  etapas::Recusa(f, texto, fonte, quebra, desliga, true, limpa);
}

// Ends without a rollback: `gravou` false only.
[[noreturn]] void SemDesfazer(TF_ExpedicaoNovoDetalhe& f, const std::string& texto, int fonte) {
  // Cleared before the message, so the read already counts as not saved while the box is on
  // screen. Encerrada then ends the read.
  f.gravou = false;
  Diz(f, texto, fonte, true);
  throw Encerrada{};
}

// Gives `sem_numero` for text that is not a whole number after trimming: " 90 " is 90, while an
// empty or lettered field takes the fallback. The value must fit an int, as the cast does not
// check it.
int InteiroOu(const std::string& s, int sem_numero) {
  int64_t v = 0;
  return rtl::TryStrToInt(rtl::Trim(s), v) ? static_cast<int>(v) : sem_numero;
}

// The stock lot's rules.
void ComLote(TF_ExpedicaoNovoDetalhe& f, double& dias_validade) {
  // Expects a lot row to be present. The cancelled, return store and block checks come before the
  // reading is filled in, so a box refused by them leaves no product or store behind from this
  // function. The shelf order comes last.
  data::Query& lote = f.Q_LoteEntrada;
  LeituraCaixa& l = f.leitura;
  if (Numero(lote, "CANCELADO") == 1)
    RecusaEstoque(f,
           "Esta etiqueta está cancelada no sistema. Será necessário fazer o "
           "reprocessamento desta caixa!",
           20, true, false, false);
  // A store number of 0 means that no return store is set. Without the test for 0, a lot whose own
  // store reads 0 would be taken for a returned box.
  const double devolucao = f.Q_Parametro_Venda.FieldByName("ALMOXARIFADO_DEVOLUCAO").AsFloat();
  if (Numero(lote, "CODIGO_ALMOXARIFADO") == devolucao && devolucao != 0 &&
      f.Q_Parametro_Venda.FieldByName("DEVOLUCAO").AsInteger() == 1)
    SemDesfazer(f,
                "Operação não Permitida! Etiqueta se Encontra no Almoxarifado "
                "Devolução: \"" +
                    Texto(f.Q_Parametro_Venda, "DESCRICAO") + "\"." + "\r" +
                    " É Necessário Finalizar o Controle de Qualidade para "
                    "Transferir esta Etiqueta para o Almoxarifado "
                    "de Produção!",
                18);
  f.Q_LoteEntradaBloqueio.Close();
  f.Q_LoteEntradaBloqueio.ParamByName("NUMERO_CAIXA").SetAsString(l.numero_caixa);
  f.Q_LoteEntradaBloqueio.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
  f.Q_LoteEntradaBloqueio.Open();
  if (!f.Q_LoteEntradaBloqueio.IsEmpty()) {
    // The transaction is ended before the history is read and the message shown, so it is not held
    // open while the operator reads the box.
    f.FinalizaTransacao(false);
    f.Q_HistoricoBloqueioLoteEntrada.Close();
    f.Q_HistoricoBloqueioLoteEntrada.ParamByName("ID_LOTE_ENTRADA")
        .SetValue(f.Q_LoteEntradaBloqueio.FieldByName("ID_LOTE_ENTRADA").Value());
    f.Q_HistoricoBloqueioLoteEntrada.Open();
    // The blocking history supplies its own text when it has a row; the general sentence is for a
    // block without one.
    Diz(f,
        f.Q_HistoricoBloqueioLoteEntrada.IsEmpty() ? "Operação não permitida! Esse produto foi bloqueado pelo "
                                                     "processo de Bloqueio Produção! Verifique!"
                                                   : Texto(f.Q_HistoricoBloqueioLoteEntrada, "MENSAGEM_ERRO"),
        20, true);
    throw Encerrada{};
  }
  // Pieces follow the lot just when it is set to count them: a QUANTIDADE of 12 gives 12 with the
  // setting at 1, otherwise 1. Zero or less becomes 1, so a box counts for at least one piece.
  f.xquantidade = Numero(lote, "APURACAO_QUANTIDADE_EXPEDIDA") == 1 ? Numero(lote, "QUANTIDADE") : 1;
  if (f.xquantidade <= 0) f.xquantidade = 1;
  l.produto_lido = Texto(lote, "CODIGO_PRODUTO");
  dias_validade = Numero(lote, "DIAS_VALIDADE");
  l.almoxarifado = Numero(lote, "CODIGO_ALMOXARIFADO");
  // Boxes on shelves leave by validity date.
  f.Q_UtilizaPrateleira.Close();
  f.Q_UtilizaPrateleira.ParamByName("NUMERO_CAIXA").SetAsString(l.numero_caixa);
  f.Q_UtilizaPrateleira.Open();
  // A box that is not on a shelf has no order to keep; prateleira_verificada is left as it was.
  if (f.Q_UtilizaPrateleira.IsEmpty()) return;
  f.Q_VerificaPrateleira.Close();
  f.Q_VerificaPrateleira.ParamByName("NUMERO_CAIXA").SetAsString(l.numero_caixa);
  f.Q_VerificaPrateleira.Open();
  if (Tem(f.Q_VerificaPrateleira) && !f.Q_VerificaPrateleira.FieldByName("MENOR_DATA_VALIDADE").IsNull()) {
    const std::string caixa = Texto(f.Q_VerificaPrateleira, "CAIXA");
    const std::string prateleira = Texto(f.Q_VerificaPrateleira, "PRATELEIRA");
    // Compares whole days, and strictly. A shelf box valid until the 10th holds back one valid
    // until the 12th, but two boxes of the same day pass whatever their times.
    if (rtl::DateOf(f.Q_VerificaPrateleira.FieldByName("MENOR_DATA_VALIDADE").AsDateTime()) <
        rtl::DateOf(lote.FieldByName("DATA_VALIDADE").AsDateTime()))
      RecusaEstoque(f,
             "Esta Etiqueta não pode ser expedida porque existe caixa com data "
             "de validade menor.\r\n\r\nVerifique a "
             "caixa " +
                 caixa + " em " + prateleira + " !",
             20, true, true, true);
    l.prateleira_verificada = true;
    // The other box is not valid for less time, so this is just a notice and the read goes on.
    if (caixa != l.numero_caixa)
      Diz(f, "A caixa " + caixa + " em " + prateleira + " foi produzida anteriormente. Verifique!", 14);
    return;
  }
  // No shelf box with a validity date was found to compare with, so the check counts as done.
  l.prateleira_verificada = true;
}

// A box without a stock lot: its product by the label's EAN.
void SemLote(TF_ExpedicaoNovoDetalhe& f, double& dias_validade) {
  // `recusada` is set just before a refusal. If the refusal itself fails with some other
  // exception, that one is passed on instead of being reported as an invalid product code.
  LeituraCaixa& l = f.leitura;
  bool recusada = false;
  try {
    const std::string ean = rtl::Trim(CampoEtiqueta(f, "EAN13"));
    data::Query& p = f.Q_LocalizaProduto;
    bool achou = false;
    // An empty code would match every product.
    if (!ean.empty())
      for (const std::string& padrao : {"%" + Literal(ean), Literal(ean) + "%"}) {
        // Tries codes ending in the label's EAN first, then codes starting with it: 789 is
        // searched as %789 and then 789%. The first pattern that finds a row wins, and the row the
        // query stands on supplies the product.
        p.Close();
        p.ParamByName("codigo_ean").SetAsString(padrao);
        p.Open();
        if (!p.IsEmpty()) {
          achou = true;
          break;
        }
      }
    if (!achou) {
      recusada = true;
      RecusaEstoque(f, "É necessário informar o Código EAN no Cadastro de Produtos !", 18, false, true, true);
    }
    l.produto_lido = Texto(p, "CODIGO_PRODUTO");
    dias_validade = Numero(p, "DIAS_VALIDADE");
    f.v_sexo_produto = Texto(p, "SEXO");
    // A missing lot may mean that the box was reversed, so this is asked before the stock check,
    // whose message would not name the day and the user.
    f.Q_VerificaEstorno.Close();
    f.Q_VerificaEstorno.ParamByName("NUMERO_CAIXA").SetAsString(l.numero_caixa);
    f.Q_VerificaEstorno.Open();
    if (!f.Q_VerificaEstorno.IsEmpty()) {
      recusada = true;
      RecusaEstoque(f,
             "Caixa Estornada no dia " + Texto(f.Q_VerificaEstorno, "DATA_ESTORNO") + " por " +
                 Texto(f.Q_VerificaEstorno, "USUARIO_ESTORNO"),
             14, false, true, true);
    }
    data::Query& detalhes = f.Q_DetalhesProduto;
    const bool tendal = Tem(detalhes) && Numero(detalhes, "PERMITE_TENDAL") != 0;
    const bool sem_etiqueta = Tem(detalhes) && Numero(detalhes, "PRODUTO_SEM_ETIQUETA") != 0;
    // The box must be in stock just in reader mode; products allowed in the tendal or marked as
    // having no label are exempt.
    if (f.rbEmbarqueLeitor->Checked && !tendal && !sem_etiqueta) {
      f.Q_VerificaLoteEntrada.Close();
      f.Q_VerificaLoteEntrada.ParamByName("NUMERO_CAIXA").SetAsString(l.numero_caixa);
      f.Q_VerificaLoteEntrada.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
      f.Q_VerificaLoteEntrada.Open();
      if (f.Q_VerificaLoteEntrada.IsEmpty()) {
        recusada = true;
        RecusaEstoque(f, "Etiqueta não Localizada no Estoque!", 21, false, true, true);
      }
    }
  } catch (const Encerrada&) {
    // A finished refusal has already shown its message, so it passes through unchanged and is not
    // reported a second time.
    throw;
  } catch (const std::exception&) {
    if (recusada) throw;
    // Failures of the queries or field reads above end here, shown to the operator as an invalid
    // product code.
    RecusaEstoque(f, "Código do produto inválido !", 28, false, true, true);
  }
}

}  // namespace

// The steps depend on their order. Step 5 supplies the shelf life used by 12 and 13, step 6 may
// rewrite the weight read by 7 and 9, and step 11 gives the date from which 12 works out the
// validity. A refusal leaves by exception, so a later step can rely on the earlier ones having
// passed.
void EstoqueDatas(TF_ExpedicaoNovoDetalhe& f) {
  data::Query& lote = f.Q_LoteEntrada;
  data::Query& venda = f.Q_Parametro_Venda;
  LeituraCaixa& l = f.leitura;
  // Taken once for steps 1 to 6. Step 6 may reopen the lot query, so the steps after it ask
  // Tem(lote) again.
  const bool com_lote = Tem(lote);
  const std::string etiqueta = rtl::Trim(f.CodBarra);
  // 1. An open return.
  if (com_lote && !lote.FieldByName("ID_ITEM_LOTE_DEVOLUCAO").IsNull() && Numero(lote, "LIBERADO") == 0) {
    const std::string texto =
        "Operação não permitida! Esta etiqueta é de origem \"Devolução\" e a "
        "mesma encontra-se em aberto! É necessário "
        "concluir a Devolução para efetuar a saida desta etiqueta!";
    // With the setting at 0 a single open return stops the box. Otherwise one open process is let
    // through and the count below refuses from two upwards.
    if (venda.FieldByName("EXPEDIR_COM_UMA_DEV_PENDENTE").AsInteger() == 0) SemDesfazer(f, texto, 20);
    f.Q_LoteEntradaDevolucao.Close();
    f.Q_LoteEntradaDevolucao.ParamByName("NUMERO_CAIXA").SetAsString(l.numero_caixa);
    f.Q_LoteEntradaDevolucao.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
    f.Q_LoteEntradaDevolucao.Open();
    if (Numero(f.Q_LoteEntradaDevolucao, "PROECESSOS_ABERTOS") > 1) SemDesfazer(f, texto, 20);
  }
  // 2. The lot's SIF restricted for the customer.
  if (com_lote && !Texto(lote, "CODIGO_SIF").empty()) {
    f.Q_VerificaSIF.Close();
    f.Q_VerificaSIF.ParamByName("CODIGO_CLIENTE").SetValue(f.Q_Pedidos.FieldByName("CODIGO_CLIENTE").Value());
    f.Q_VerificaSIF.ParamByName("SEQUENCIAL_PRODUTO").SetValue(lote.FieldByName("SEQUENCIAL_PRODUTO").Value());
    f.Q_VerificaSIF.ParamByName("CODIGO_SIF").SetAsString(Texto(lote, "CODIGO_SIF"));
    f.Q_VerificaSIF.ParamByName("SEQUENCIAL_PEDIDO").SetValue(f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
    f.Q_VerificaSIF.Open();
    // The query answers with the restricted SIF for this customer, product and order; no row, or a
    // row without a code, means no restriction.
    if (Tem(f.Q_VerificaSIF) && !Texto(f.Q_VerificaSIF, "CODIGO_SIF").empty())
      SemDesfazer(f,
                  "Não é permitido enviar produtos do SIF " + Texto(f.Q_VerificaSIF, "CODIGO_SIF") +
                      " para o cliente " + Texto(f.Q_VerificaSIF, "CLIENTE") + "!",
                  20);
  }
  // 3. Production leftovers.
  if (com_lote && Numero(lote, "SOBRA_PRODUCAO") == 1 && Numero(lote, "PERMITI_EXPEDIR_SOBRA") == 0)
    RecusaEstoque(f,
           "Não é possível expedir este produto, ele foi produzido como "
           "\"Sobra de Produção\", só pode ser lido na "
           "Entrada da Desossa!",
           20, true, false, false);
  // 4.
  f.LeuProdutoCompostoBalanca = com_lote && Numero(lote, "PRODUTO_COMPOSTO") == 1;
  // 5. Product, pieces and stock rules.
  double dias_validade = 0;
  // A product without a label takes its data from the product details even when a lot was found.
  // ComLote is then not run, and within this stage only ComLote sets the pieces and the store.
  const bool sem_etiqueta = Tem(f.Q_DetalhesProduto) && Numero(f.Q_DetalhesProduto, "PRODUTO_SEM_ETIQUETA") == 1;
  if (!sem_etiqueta) {
    if (com_lote)
      ComLote(f, dias_validade);
    else
      SemLote(f, dias_validade);
  } else {
    l.produto_lido = Texto(f.Q_DetalhesProduto, "CODIGO_PRODUTO");
    dias_validade = Numero(f.Q_DetalhesProduto, "DIAS_VALIDADE");
    f.v_sexo_produto = Texto(f.Q_DetalhesProduto, "SEXO");
  }
  // 6. Confirmed weight of hanging products.
  if (com_lote && f.origemOp == "T" && f.v_confirma_peso_expedicao == 1 && !f.cbLeituraDePallets->Checked &&
      !f.vLendoPalletTendal) {
    // Stores the stabilised scale weight on the lot, then reopens the query; without that, steps 7
    // and 9 would still see the old PESO_EXPEDIDO.
    f.setarPesoExpedidoLoteEntrada(lote.FieldByName("ID_LOTE_ENTRADA").AsInteger(), f.peso_liquido_estabilizado);
    lote.Close();
    lote.Open();
  }
  // In these three modes steps 7 and 9 leave f.peso as it was on entry.
  const bool por_lote_fora = f.pesandoGancheira || f.LendoMultiplasEtiquetas || f.vLendoPalletTendal;
  // 7. Net weight.
  if (!por_lote_fora) {
    // The shipped weight wins when it is above zero: PESO 20.5 with PESO_EXPEDIDO 0 gives 20.5,
    // with 20.1 it gives 20.1. For a labelled product step 9 sets the weight again, so this value
    // lasts for cold shrink and products without a label.
    if (Tem(lote))
      f.peso = Numero(lote, "PESO_EXPEDIDO") <= 0 || f.vExpedidoPesandoCapoteSemEtiqueta
                   ? Numero(lote, "PESO")
                   : Numero(lote, "PESO_EXPEDIDO");
    else
      f.peso = sem_etiqueta ? f.peso_liquido_estabilizado : 0;
  }
  // 8. Cold shrink keeps the confirmed weight.
  const bool quebra_frio = f.utiliza_quebra_frio != 0 && f.origemOp == "T" && f.v_confirma_peso_expedicao != 0 &&
                           Tem(lote) && rtl::Pos("R", Texto(lote, "NUMERO_CAIXA")) == 0;
  // 9. Weight of a labelled product.
  if (!quebra_frio && !por_lote_fora && !sem_etiqueta) {
    if (Tem(lote)) {
      f.peso = Numero(lote, "PESO_EXPEDIDO") > 0 ? Numero(lote, "PESO_EXPEDIDO") : Numero(lote, "PESO");
      // Gross is the chosen net weight plus the lot's tare, so it follows PESO_EXPEDIDO when that
      // one was taken.
      f.vPesoBrutoLE = f.peso + Numero(lote, "TARA_TOTAL");
      if (f.peso == 0) {
        f.FinalizaTransacao(false);
        Diz(f, "Peso do produto deve ser maior que zero !", 26);
        Desliga(f);
        throw Encerrada{};
      }
    } else {
      // A missing or unreadable factory counts as 0 and takes the normal scale. A label layout
      // without a decimals field means two decimals; a field that is there but unreadable means
      // none.
      const int fabrica = InteiroOu(CampoEtiqueta(f, "CODIGO_FABRICA"), 0);
      const int decimais =
          PosicaoCampo(f, "NUMERO_DECIMAIS") != 0 ? InteiroOu(CampoEtiqueta(f, "NUMERO_DECIMAIS"), 0) : 2;
      double liquido = 0;
      // With two decimals a printed 2050 becomes 20.5. For factory 90 with one or two decimals the
      // net effect is a division by ten, so 205 becomes 20.5. The result of the parse is kept,
      // because unreadable text must be refused below and not pass as a weight.
      const bool numero = rtl::TryStrToFloat(rtl::Trim(CampoEtiqueta(f, "PESO_LIQUIDO")), liquido);
      // Factory 90 prints its weights in another scale.
      f.peso =
          fabrica == 90 && (decimais == 1 || decimais == 2) ? liquido / 1000 * 100 : liquido / std::pow(10.0, decimais);
      if (!numero || f.peso == 0) RecusaEstoque(f, "Peso do produto deve ser maior que zero !", 26, false, true, true);
    }
  }
  // 10. Cold shrink needs the scale mode.
  if (f.utiliza_quebra_frio == 1 && F_ExpedicaoNovo->versao_controle_estoque == 1 && f.rbEmbarqueLeitor->Checked &&
      f.origemOp == "T" && etiqueta.starts_with("R"))
    RecusaEstoque(f,
           "É Necessário informar o Modo de Embarque Balança, para Utilizar a "
           "Quebra Frio!",
           14, false, true, true);
  // 11. Production date.
  if (Tem(lote)) {
    l.data_producao = f.DataProducaoInformada(lote.FieldByName("DATA_IMPRESSA").AsDateTime());
  } else {
    // Position 0 means that the label layout has no production date; the server's current day is
    // used instead.
    const int p = PosicaoCampo(f, "DATA_PRODUCAO");
    if (p != 0) {
      const std::string d = rtl::Copy(etiqueta, p, 6);
      // YYMMDD; a two-digit year falls in this century, as the short date
      // format takes it.
      rtl::DateTime data{};
      // 240315 is 15 March 2024. A part that is not a number counts as 1, so 24AB15 becomes 15
      // January 2024, while a numeric month 13 is refused as an invalid date.
      if (!rtl::TryEncodeDate(2000 + InteiroOu(rtl::Copy(d, 1, 2), 1), InteiroOu(rtl::Copy(d, 3, 2), 1),
                              InteiroOu(rtl::Copy(d, 5, 2), 1), data))
        RecusaEstoque(f, "Data inválida !", 28, false, true, true);
      l.data_producao = data;
    } else {
      l.data_producao = rtl::DateOf(DataHoraServidor());
    }
  }
  // 12. Today, validity and lot.
  const rtl::DateTime hoje = rtl::DateOf(DataHoraServidor());
  // The lot's own validity wins. Otherwise the shelf life in days is added to the production date:
  // 15 March 2024 plus 30 days is 14 April 2024.
  l.data_validade = Tem(lote) && !lote.FieldByName("DATA_VALIDADE").IsNull()
                        ? lote.FieldByName("DATA_VALIDADE").AsDateTime()
                        : l.data_producao + dias_validade;
  // Emptied for a box without a lot, so the number of an earlier read does not stay behind.
  l.numero_lote = Tem(lote) ? Texto(lote, "NUMERO_LOTE") : "";
  // 13. Delivery limit.
  if (venda.FieldByName("TRAVA_DATA_VALIDADE_EXPEDICAO").AsInteger() == 1) {
    if (dias_validade < 1) RecusaEstoque(f, "Produto não possui dias de validade!", 25, false, true, true);
    const double limite = venda.FieldByName("LIMITE_DIAS_ENTREGA").AsFloat();
    // With a limit of 30 days and validity on 14 April, the last day to ship is 15 March; on the
    // 16th the box is refused. A product whose whole shelf life is shorter than the limit could
    // not meet it, so it is not held to it.
    if (dias_validade >= limite && rtl::DateOf(l.data_validade) - limite < hoje) {
      // Reset first, so a release found for an earlier box does not carry over to this one.
      f.vPermiteLiberarProdutoVencido = false;
      f.Q_Cliente.Close();
      f.Q_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(f.Q_Pedidos.FieldByName("CODIGO_CLIENTE").Value());
      f.Q_Cliente.Open();
      // Two things are needed to ship past the limit: the customer must allow it, and a release
      // must exist for this order and product. The customer's permission alone still ends in the
      // refusal below.
      if (Numero(f.Q_Cliente, "PERMITE_EXPEDIR_PROD_VENCIDO") == 1) {
        f.Q_LiberacaoProdutoVencido.Close();
        f.Q_LiberacaoProdutoVencido.ParamByName("SEQUENCIAL_PEDIDO")
            .SetValue(f.Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
        f.Q_LiberacaoProdutoVencido.ParamByName("CODIGO_PRODUTO").SetAsString(l.produto_lido);
        f.Q_LiberacaoProdutoVencido.Open();
        f.vPermiteLiberarProdutoVencido = !f.Q_LiberacaoProdutoVencido.IsEmpty();
      }
      if (!f.vPermiteLiberarProdutoVencido)
        RecusaEstoque(f,
               "Data Validade " + rtl::DateToStr(l.data_validade) + " atingiu o prazo de entrega " +
                   rtl::DateToStr(hoje + limite) + " !",
               17, false, true, true);
    }
  }
}

}  // namespace etapas
