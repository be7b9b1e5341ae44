/*
 * Holds the decisions of a weighing confirmation as functions of their arguments, apart from the
 * window that asks for them. Refusals sit in one constant table that Recusa indexes by enumerator
 * and MensagemRecusa turns into the text shown. The route is picked by the first rule that
 * matches, and the weight split works on scaled integers so that no rounding is lost between the
 * boxes.
 */
#include "shipping/ConfirmaPesagem.h"

#include "platform/rtl/currency.h"

namespace shipping {

const std::vector<RecusaPesagem>& RecusasConfirma() {
  using R = RecusaConfirma;
  // Row n must belong to enumerator n, because Recusa looks rows up by position and never compares
  // the `recusa` field: a row added or moved here without the same change in the enum shows the
  // wrong message. The table is built on the first call and lives until the program ends, so
  // references to its rows stay valid.
  static const std::vector<RecusaPesagem> tabela = {
      {R::SemCodigo, "Informe o Código de Barras!", 28, false, true},
      {R::CodigoInvalido, "Código de Barras inválido!", 28, false, true},
      {R::SemMovimentoProducao,
       "Informe o Tipo de Movimento de Produção no Cadastro de Parâmetros de Produção!! !", 12, false, false},
      {R::SefazCliente, "Cliente com Restrição na Sefaz! Não é possível expedir este pedido!", 14, false, true},
      {R::SefazRemessa, "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido!", 12,
       false, true},
      {R::PedidoAberto, "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14, false, true},
      {R::SemDataProducao, "Informe a Data de Produção !", 28, false, true},
      {R::SemTara, "Informe a Tara !", 28, false, true},
      {R::TaraProdutoNegativa,
       "Valor da tara do produto não pode ser menor que zero! Verifique no cadastro do produto as embalagens "
       "cadastradas, embalagem individual e coletiva.",
       28, false, true},
      {R::SemLote, "Informe o Lote !", 28, false, true},
      {R::SemProduto, "Informe o produto !", 28, false, true},
      {R::SemQuantidade, "Informe a quantidade !", 28, false, true},
      {R::SemPeso, "Informe o Peso da Balança !", 26, false, true},
      {R::FatorAcimaDeUm, "Não é permitido gerar \r\"Etiqueta Rastreabilidade\"\rcom fatores maiores do que 1 !", 25,
       true, true},
      {R::SemCodigoComEtiqueta, "É Necessário Informar o Código de Barras!", 21, false, false},
      {R::EtiquetasIncompletas, "Atenção! É necessário ler todas as etiquetas da rastreabilidade deste animal!", 15,
       false, false},
      {R::EnderecoInvalido, "Endereço do Almoxarifado Inválido!!", 20, false, false},
      {R::LinhaSemEndereco, "É necessário informar o Endereço do Almoxarifado na Linha de Produção!!", 12, false,
       false},
      {R::SemMovimentoEstorno,
       "Informe o Tipo de Movimento de Estorno de Entrada no Cadastro de Parâmetros de Produção!!", 12, false, false},
      {R::LayoutInativo,
       ") parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar o Layout no cadastro de "
       "Parâmetros de Produção!",
       10, false, false},
      {R::CaixaDeGancheira,
       "Atenção! Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta da gancheira!", 10,
       false, false},
  };
  return tabela;
}

// at() throws std::out_of_range for an enumerator that has no row.
const RecusaPesagem& Recusa(RecusaConfirma recusa) { return RecusasConfirma().at(static_cast<size_t>(recusa)); }

std::string MensagemRecusa(RecusaConfirma recusa, std::string_view layout) {
  const RecusaPesagem& r = Recusa(recusa);
  // The stored text starts with the closing parenthesis, so layout "7" gives "Layout (7)
  // parametrizado...".
  if (recusa == RecusaConfirma::LayoutInativo) return "Layout (" + std::string(layout) + std::string(r.mensagem);
  return std::string(r.mensagem);
}

RotaConfirma RotaDaConfirmacao(const CondicoesRota& c, const std::function<bool()>& exige_todas) {
  const bool pesagem_rastreada = !c.estorno && c.modo_balanca && c.utiliza_etiqueta_rast;
  // The order inside the condition matters: exige_todas can hide the panel, so it is called last,
  // and not at all when the panel is visible. An empty function counts as "no".
  if (pesagem_rastreada && (c.painel_visivel || (exige_todas && exige_todas()))) return RotaConfirma::Rastreabilidade;
  // Tested before the reversal rule, so version 2 with weight confirmation takes the traceability
  // route even in a reversal or outside weighing mode.
  if (c.versao2 && c.confirma_peso) return RotaConfirma::Rastreabilidade;
  if (c.estorno || !c.modo_balanca) return RotaConfirma::EtiquetaLida;
  return RotaConfirma::Simples;
}

// Example: 10.001 kg over 33.33, 33.33 and 33.34 %. The second box gets 333300 * 100010 / 10^7 =
// 3333 g and the third 3334 g; the first takes the remaining 3.334 kg.
std::vector<double> PartesRastreabilidade(double liquido, const std::vector<double>& percentuais) {
  // Weight and percentages in ten-thousandths: the grams of a share are
  // pct * net / 10^7, truncated.
  const __int128 total = rtl::Currency::FromDouble(liquido).Scaled();
  std::vector<double> partes(percentuais.size(), 0.0);
  __int128 soma = 0;  // ten-thousandths
  // Starts at 1: the first percentage is never read, so percentages that do not add up to 100
  // change only the first box's share.
  for (size_t i = 1; i < percentuais.size(); ++i) {
    const __int128 p = rtl::Currency::FromDouble(percentuais[i]).Scaled();
    // The product of two scaled 64-bit values can exceed 64 bits, hence the 128-bit type.
    const __int128 gramas = p * total / 10000000;  // toward zero, as the truncation does
    soma += gramas * 10;
    partes[i] = rtl::Currency::FromScaled(static_cast<int64_t>(gramas * 10)).ToDouble();
  }
  // Any fraction of a gram in the net weight also lands here. A single box gets the whole weight,
  // and an empty list returns an empty result.
  if (!partes.empty()) partes[0] = rtl::Currency::FromScaled(static_cast<int64_t>(total - soma)).ToDouble();
  return partes;
}

}  // namespace shipping
