// The pure rules of the confirmation of a weighing (B_ConfirmaClick): its
// refusals with their font sizes, the route a confirmation takes, and the
// split of one net weight over the boxes of a traceability weighing.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shipping {

// Every refusal of a confirmation, in the order they are checked.
enum class RecusaConfirma {
  SemCodigo,              // nothing read at a traceability station, or version 2 without code
  CodigoInvalido,         // the code is no box
  SemMovimentoProducao,   // production parameters without `producao`
  SefazCliente,           // customer blocked at SEFAZ
  SefazRemessa,           // remittance customer blocked
  PedidoAberto,           // order not closed
  SemDataProducao,        //
  SemTara,                // a zero tare is refused, never taken as none
  TaraProdutoNegativa,    //
  SemLote,                //
  SemProduto,             //
  SemQuantidade,          //
  SemPeso,                //
  FatorAcimaDeUm,         // traceability route only
  SemCodigoComEtiqueta,   // version 2, no code, a product with labels
  EtiquetasIncompletas,   // the animal's labels window closed before all were read
  EnderecoInvalido,       // the warehouse address has no warehouse
  LinhaSemEndereco,       // the production line has no warehouse address
  SemMovimentoEstorno,    // production parameters without `estorno_entrada`
  LayoutInativo,          // the quartering layout is inactive
  CaixaDeGancheira,       // the box belongs to a hook rack
};

struct RecusaPesagem {
  RecusaConfirma recusa;
  std::string_view mensagem;  // the layout refusal: the text after the layout number
  int tamanho;                // font size of the operator message
  bool quebra;                // the message is wrapped
  bool campo_carcaca;         // the carcass field is cleared and focused (under its condition)
};

// The table, in the order of the enumeration.
const std::vector<RecusaPesagem>& RecusasConfirma();
const RecusaPesagem& Recusa(RecusaConfirma recusa);
// The message as shown; `layout` only for the inactive layout.
std::string MensagemRecusa(RecusaConfirma recusa, std::string_view layout = {});

// What decides the route of a confirmation.
struct CondicoesRota {
  bool estorno = false;                // reversal mode
  bool modo_balanca = false;           // weighing mode selected
  bool utiliza_etiqueta_rast = false;  // sales parameter UTILIZA_ETIQUETA_RAST = 1
  bool painel_visivel = false;         // traceability panel shown
  bool versao2 = false;                // stock-control version 2
  bool confirma_peso = false;          // v_confirma_peso_expedicao = 1
};

enum class RotaConfirma {
  Rastreabilidade,  // the traceability route
  EtiquetaLida,     // reversal or reading mode: the label routine with no box number, then the end
  Simples,          // weighing mode without traceability
};

// `exige_todas` asks whether the product demands all its traceability labels
// (it hides the panel when it does); it is asked only when the panel is
// hidden and everything else points to traceability.
RotaConfirma RotaDaConfirmacao(const CondicoesRota& c, const std::function<bool()>& exige_todas);

// The net weight of one traceability weighing over its boxes by their
// percentages: every box but the first truncated to whole grams, the first
// taking the difference, in exact decimals (ten-thousandths of a kilogram),
// so the parts add up to the net weight exactly.
std::vector<double> PartesRastreabilidade(double liquido, const std::vector<double>& percentuais);

}  // namespace shipping
