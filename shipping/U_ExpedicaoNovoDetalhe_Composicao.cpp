// Composed products: whether the box's product belongs to the item's
// composition and its line still needs boxes, the booking and the closing
// of the item when the composition is complete, and the composed-product
// stage of the validation.
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace {

using etapas::Numero;

}  // namespace

// Runs its checks in order, and the first that fails reports through recusa and returns false
// before anything is booked. With grava false it stops after the checks; with grava true it also
// books the box through validaPedidoCliente. The parent code comes from leitura.produto_lido and
// the item from leitura.item_pedido, so both must be set before the call.
bool TF_ExpedicaoNovoDetalhe::validaComposicaoProduto(std::string_view codigo_filho, bool grava) {
  const std::string filho(codigo_filho);
  auto recusa = [this](const std::string& texto, int fonte, bool quebra) {
    RecusaLeitura({[&] {
                     if (operador.mostra) operador.mostra(texto, fonte, quebra);
                   },
                   true, true, true, false});
    return false;
  };
  const rtl::Variant empresa = F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").Value();
  Q_ValidaComposicao.Close();
  Q_ValidaComposicao.ParamByName("CODIGO_PAI").SetAsString(leitura.produto_lido);
  Q_ValidaComposicao.ParamByName("CODIGO_FILHO").SetAsString(filho);
  Q_ValidaComposicao.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  Q_ValidaComposicao.Open();
  // The parent's own code passes here even without a composition row, so Q_ExisteCompo decides on
  // it: for kit 110, child 101 stops here and child 110 at the next check.
  if (Q_ValidaComposicao.IsEmpty() && filho != leitura.produto_lido)
    return recusa("O produto " + filho + " não está cadastrado como composição do produto " + leitura.produto_lido +
                      " em almoxarifados da empresa " + empresa.AsString() + " !",
                  19, true);
  Q_ExisteCompo.Close();
  Q_ExisteCompo.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(leitura.item_pedido);
  Q_ExisteCompo.ParamByName("CODIGO_FILHO").SetAsString(filho);
  Q_ExisteCompo.Open();
  if (Q_ExisteCompo.FieldByName("EXISTE").AsInteger() == 0)
    return recusa("Este produto não é uma composição do produto selecionado !", 18, false);
  // Shows the item's figures first, so a refusal for a closed item leaves them on display; once
  // that check passes, the part line's figures replace them.
  if (operador.define_dados)
    operador.define_dados(CodBarra, "0", Numero(Q_Localiza, "QUANTIDADE_PEDIDO"), Numero(Q_Localiza, "PESADO"),
                          Numero(Q_Localiza, "QUANTIDADE_MINIMA"), Numero(Q_Localiza, "QUANTIDADE_MAXIMA"));
  Q_LocalizaItem.Close();
  Q_LocalizaItem.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(leitura.item_pedido);
  Q_LocalizaItem.Open();
  if (Q_LocalizaItem.FieldByName("EXPEDIDO").AsInteger() != 0 && !ArquivoImportacao)
    return recusa("A quantidade total desse produto já foi atingida !", 20, false);
  Q_LocalizaCompo.Close();
  Q_LocalizaCompo.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(leitura.item_pedido);
  Q_LocalizaCompo.ParamByName("CODIGO_FILHO").SetAsString(filho);
  Q_LocalizaCompo.Open();
  const double pedida = Numero(Q_LocalizaCompo, "QUANTIDADE_PEDIDO");
  const double expedida = Numero(Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO");
  if (operador.define_dados) operador.define_dados(CodBarra, "0", pedida, expedida, pedida, pedida);
  // Looks at the row Q_Composicao currently stands on, not at one searched by filho. A closed or
  // empty query counts as not shipped.
  const bool linha_expedida = Q_Composicao.Active() && !Q_Composicao.IsEmpty() &&
                              Q_Composicao.FieldByName("EXPEDIDO").AsInteger() != 0;
  // The quantity test is strict: with 10 ordered, 10 shipped still passes and 11 is refused. An
  // import skips that test, but a row already marked as shipped refuses the box even then.
  if ((expedida > pedida && !ArquivoImportacao) || linha_expedida)
    return recusa("A quantidade total desta composiçao de produto já foi atingida !", 18, false);
  const data::Field& validade = Q_LocalizaItem.FieldByName("DATA_VALIDADE");
  // Only the days are compared, so a box produced on the very day of DATA_VALIDADE passes whatever
  // its hour. A null date sets no limit.
  if (!validade.IsNull() && rtl::DateOf(validade.AsDateTime()) > rtl::DateOf(leitura.data_producao))
    return recusa("Data produção deve ser igual ou maior que " + rtl::FormatDateTime("dd/mm/yyyy", validade.AsDateTime()) +
                      " !",
                  20, false);
  if (grava) {
    // The quantities are read before this box's row is written: the box that
    // completes a line does not close the item.
    const bool por_partes = !Q_ValidaComposicao.IsEmpty() &&
                            Q_ValidaComposicao.FieldByName("ROMANEIO_COMPOSICAO").AsInteger() == 1;
    // Stays false when the walk below finds no rows, so the box is booked and the item left open.
    bool encerra = false;
    Q_CapoteDaComposicao.Close();
    // The parts to walk come from the current row of Q_Itens, their quantities from
    // leitura.item_pedido; both must stand for the same item.
    Q_CapoteDaComposicao.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Itens.FieldByName("SEQUENCIAL_PRODUTO").Value());
    Q_CapoteDaComposicao.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    Q_CapoteDaComposicao.Open();
    // Without por_partes the first row alone decides. With it, the walk goes on until a row is
    // incomplete, so the item closes only if every row is complete: 10 of 10 and then 0 of 5
    // leaves it open.
    for (; !Q_CapoteDaComposicao.Eof(); Q_CapoteDaComposicao.Next()) {
      // Only the child changes on each pass; the item number bound before the quantity check stays
      // in force.
      Q_LocalizaCompo.Close();
      Q_LocalizaCompo.ParamByName("CODIGO_FILHO").SetAsString(Q_CapoteDaComposicao.FieldByName("CODIGO_PRODUTO").AsString());
      Q_LocalizaCompo.Open();
      encerra = Numero(Q_LocalizaCompo, "QUANTIDADE_EXPEDIDO") >= Numero(Q_LocalizaCompo, "QUANTIDADE_PEDIDO");
      if (!encerra || !por_partes) break;
    }
    validaPedidoCliente(true, encerra);
    leitura.gravou_composicao = true;
  }
  return true;
}

// Settles two codes before weighing the decision: produto_gravar, the part to book, and
// produto_lido, which turns from the code read into the item's product. Reading 113 for item 110,
// where 113 is a part of 112, gives 112 and 110. The weight then decides whether the box is booked
// directly or the operator is asked.
void TF_ExpedicaoNovoDetalhe::DecisaoProdutoComposto() {
  leitura.gravou_composicao = true;
  // Keeps the code read before produto_lido is overwritten further down.
  leitura.produto_gravar = leitura.produto_lido;
  const std::string produto_item = Q_Itens.FieldByName("CODIGO_PRODUTO").AsString();
  // Weighed without labels, the item's own product stands for its first part.
  if (rbEmbarqueBalanca->Checked && !CheckBox_LerEtiqueta->Checked && Edit_Carcaca->Text().empty() &&
      F_ExpedicaoNovo && F_ExpedicaoNovo->versao_controle_estoque == 1 && leitura.produto_lido == produto_item) {
    Q_PrimeiraParteComposicao.Close();
    Q_PrimeiraParteComposicao.ParamByName("CODIGO_PRODUTO").SetAsString(produto_item);
    Q_PrimeiraParteComposicao.Open();
    if (!Q_PrimeiraParteComposicao.IsEmpty())
      leitura.produto_gravar = Q_PrimeiraParteComposicao.FieldByName("CODIGO_PRODUTO").AsString();
  }
  // A part of a part is booked as its line.
  Q_LinhaIntermediaria.Close();
  Q_LinhaIntermediaria.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_LinhaIntermediaria.ParamByName("CODIGO_PRODUTO").SetAsString(leitura.produto_gravar);
  Q_LinhaIntermediaria.Open();
  if (!Q_LinhaIntermediaria.IsEmpty())
    leitura.produto_gravar = Q_LinhaIntermediaria.FieldByName("CODIGO_PRODUTO").AsString();
  leitura.produto_lido = produto_item;
  // Comes last so that the lot's product overrides both substitutions above.
  if (vExpedidoPesandoCapoteSemEtiqueta && Q_LoteEntrada.Active() && !Q_LoteEntrada.IsEmpty())
    leitura.produto_gravar = Q_LoteEntrada.FieldByName("CODIGO_PRODUTO").AsString();
  Q_LocalizaItem.Close();
  Q_LocalizaItem.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value());
  Q_LocalizaItem.Open();
  // validaComposicaoProduto reads this number and produto_lido, so both are set before it is
  // called.
  leitura.item_pedido = Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsFloat();
  const std::string padrao = vComposicaoCapote ? leitura.produto_lido : leitura.produto_gravar;
  VerificaCapacidade();
  VerificaLimitesPeso(padrao);
  const double peso_bruto = Numero(Q_ValidaPesoProduto, "PESO_BRUTO");
  // A quantity of zero or less counts as one, otherwise the band would collapse to zero or below.
  const double base = peso_bruto * (xquantidade <= 0 ? 1 : xquantidade);
  // The allowance is a percentage on top of the base: 25 gross, quantity 2 and 10 percent give 55.
  // A box exactly on the band is still within it.
  const double faixa = (1 + Q_Parametro_Venda.FieldByName("peso_maximo_expedicao").AsFloat() / 100) * base;
  const bool desliga = F_ExpedicaoNovo && !F_ExpedicaoNovo->arquivo_balanca.empty();
  if (peso > faixa) {
    if (Q_LocalizaItem.FieldByName("EXPEDIDO").AsInteger() != 0 && !ArquivoImportacao) {
      RecusaLeitura({[&] {
                       if (operador.mostra) operador.mostra("A quantidade total desse produto já foi atingida !", 20, false);
                     },
                     true, true, true, true});
    }
    if (desliga) {
      b_Liga->StateOn = false;
      b_Liga->Enabled = false;
    }
    // Checks only, because the booking depends on the operator's answer.
    if (validaComposicaoProduto(leitura.produto_gravar, false)) {
      // Without a handler the answer is 0, which ends the read.
      const uint8_t r = operador.opcao_peso ? operador.opcao_peso() : 0;
      const std::string numero_pedido = Q_Localiza.FieldByName("NUMERO_PEDIDO").AsString();
      if (r == 0) {
        CodBarra.clear();
        // Raises EAbort, so nothing is booked and FinalizaLeitura below is not reached.
        rtl::Abort();
      }
      if (r == 1) {
        // The closing's log goes before the block, so that both stay or go together.
        GravaLogItemPedido("(ENCERRAMENTO) - PRODUTO : " + Q_Itens.FieldByName("CODIGO_PRODUTO").AsString() +
                               " - PEDIDO : " + numero_pedido,
                           UsuarioAtual(), 0, leitura.item_pedido);
        // Closes the item without booking the box.
        validaPedidoCliente(false, true);
        FinalizaTransacao(false);
      } else {
        // The shipped quantity was read before this box is booked, hence the plus one: of 15 parts
        // ordered, the box after 14 closes the item and the box after 13 does not.
        validaPedidoCliente(true, Numero(Q_LocalizaItem, "QUANTIDADE_PEDIDO") <=
                                      Numero(Q_LocalizaItem, "QUANTIDADE_EXPEDIDO") + 1);
        GravaLogItemPedido("(PESO FORA DA FAIXA) - PRODUTO : " + leitura.produto_lido + " - PEDIDO : " + numero_pedido +
                               " - PESO_MEDIO : " + rtl::FloatToStr(peso_bruto) + " - PESO : " + rtl::FloatToStr(peso),
                           UsuarioAtual(), 0, leitura.item_pedido);
        FinalizaTransacao(true);
      }
    }
  } else {
    // The result is not needed: a refusal has already been reported, and the read is finished
    // either way.
    validaComposicaoProduto(leitura.produto_gravar, true);
  }
  FinalizaLeitura();
}
