/*
 * Turns a value of the bank-slip enumerations into the text of its identifier by indexing a
 * constant table. The overload chosen by the argument's type passes its own table to one shared
 * lookup, which checks the range. The value is the index, so a table must list its names in the
 * order of the enumeration. The views returned point at string literals and stay valid for the
 * whole run.
 */
#include "billing/gbTipos.h"

#include <array>

namespace {

// N is deduced from the table, so one body serves every size. The negative test comes before the
// cast to size_t, where a negative number would turn into a huge one. With N = 3, value 2 finds
// the last name and 3 gives an empty view.
template <size_t N>
std::string_view Nome(const std::array<std::string_view, N>& nomes, int valor) {
  return valor >= 0 && static_cast<size_t>(valor) < N ? nomes[static_cast<size_t>(valor)] : std::string_view();
}

// clang-format off
constexpr std::array<std::string_view, 3> kNomesTLayoutArquivo = {
    "laCNAB240", "laCNAB400", "laOutro",
};
// Stops the build when the table's declared size and the enumeration's count drift apart. It sees
// neither order nor missing text: a list with fewer names than its size still compiles, filled up
// with empty views, which the NomeValor test looks for.
static_assert(kNomesTLayoutArquivo.size() == kTotalTLayoutArquivo);

constexpr std::array<std::string_view, 5> kNomesTTipoMovimento = {
    "tmRemessa", "tmRetorno", "tmRemessaTeste", "tmRetornoTeste", "tmOutro",
};
static_assert(kNomesTTipoMovimento.size() == kTotalTTipoMovimento);

constexpr std::array<std::string_view, 3> kNomesTTipoInscricao = {
    "tiPessoaFisica", "tiPessoaJuridica", "tiOutro",
};
static_assert(kNomesTTipoInscricao.size() == kTotalTTipoInscricao);

// There is no catch-all entry here, so 2 is already out of range and gives an empty view.
constexpr std::array<std::string_view, 2> kNomesTAceiteDocumento = {
    "adSim", "adNao",
};
static_assert(kNomesTAceiteDocumento.size() == kTotalTAceiteDocumento);

// The text is the bare identifier without its type, so only the prefix tells aSim here from tSim
// and adSim in the neighbouring tables.
constexpr std::array<std::string_view, 2> kNomesTImprimeComprovanteEntrega = {
    "aSim", "aNao",
};
static_assert(kNomesTImprimeComprovanteEntrega.size() == kTotalTImprimeComprovanteEntrega);

constexpr std::array<std::string_view, 2> kNomesTImprimeFichaRegistro = {
    "tSim", "tNao",
};
static_assert(kNomesTImprimeFichaRegistro.size() == kTotalTImprimeFichaRegistro);

constexpr std::array<std::string_view, 4> kNomesTEmissaoBoleto = {
    "ebBancoEmite", "ebClienteEmite", "ebBancoReemite", "ebBancoNaoReemite",
};
static_assert(kNomesTEmissaoBoleto.size() == kTotalTEmissaoBoleto);

// Position decides the match: edAluguel is 0, edRecibo 27 and edWarrant 30. A name inserted here
// needs its enumerator at the same place, or the values after it get a neighbour's name.
constexpr std::array<std::string_view, 31> kNomesTEspecieDocumento = {
    "edAluguel", "edApoliceSeguro", "edCheque", "edContrato", "edContribuicaoConfederativa", "edCosseguros",
    "edDividaAtivaEstado", "edDividaAtivaMunicipio", "edDividaAtivaUniao", "edDuplicataMercantil",
    "edDuplicataMercantialIndicacao", "edDuplicataRural", "edDuplicataServico", "edDuplicataServicoIndicacao",
    "edFatura", "edLetraCambio", "edMensalidadeEscolar", "edNotaCreditoComercial", "edNotaCreditoExportacao",
    "edNotaCreditoIndustrial", "edNotaCreditoRural", "edNotaDebito", "edNotaPromissoria", "edNotaPromissoriaRural",
    "edNotaSeguro", "edOutros", "edParcelaConsorcio", "edRecibo", "edTriplicataMercantil", "edTriplicataServico",
    "edWarrant",
};
static_assert(kNomesTEspecieDocumento.size() == kTotalTEspecieDocumento);

// Commands fill 0 to 13 and returns 14 to 70, so toRetornoLiquidado is found at 17. The lines
// break at other places than in the header, so compare the two lists name by name.
constexpr std::array<std::string_view, 71> kNomesTTipoOcorrencia = {
    "toRemessaRegistrar", "toRemessaBaixar", "toRemessaDebitarEmConta", "toRemessaConcederAbatimento",
    "toRemessaCancelarAbatimento", "toRemessaConcederDesconto", "toRemessaCancelarDesconto",
    "toRemessaAlterarVencimento", "toRemessaProtestar", "toRemessaCancelarInstrucaoProtesto",
    "toRemessaDispensarJuros", "toRemessaAlterarNomeEnderecoSacado", "toRemessaAlterarNumeroControle",
    "toRemessaOutrasOcorrencias", "toRetornoRegistroConfirmado", "toRetornoRegistroRecusado",
    "toRetornoComandoRecusado", "toRetornoLiquidado", "toRetornoLiquidadoEmCartorio",
    "toRetornoLiquidadoParcialmente", "toRetornoLiquidadoSaldoRestante", "toRetornoLiquidadoSemRegistro",
    "toRetornoLiquidadoPorConta", "toRetornoBaixaSolicitada", "toRetornoBaixado", "toRetornoBaixadoPorDevolucao",
    "toRetornoBaixadoFrancoPagamento", "toRetornoBaixaPorProtesto", "toRetornoRecebimentoInstrucaoBaixar",
    "toRetornoBaixaOuLiquidacaoEstornada", "toRetornoTituloEmSer", "toRetornoRecebimentoInstrucaoConcederAbatimento",
    "toRetornoAbatimentoConcedido", "toRetornoRecebimentoInstrucaoCancelarAbatimento", "toRetornoAbatimentoCancelado",
    "toRetornoRecebimentoInstrucaoConcederDesconto", "toRetornoDescontoConcedido",
    "toRetornoRecebimentoInstrucaoCancelarDesconto", "toRetornoDescontoCancelado",
    "toRetornoRecebimentoInstrucaoAlterarDados", "toRetornoDadosAlterados",
    "toRetornoRecebimentoInstrucaoAlterarVencimento", "toRetornoVencimentoAlterado",
    "toRetornoAlteracaoDadosNovaEntrada", "toRetornoAlteracaoDadosBaixa", "toRetornoRecebimentoInstrucaoProtestar",
    "toRetornoProtestado", "toRetornoRecebimentoInstrucaoSustarProtesto", "toRetornoProtestoSustado",
    "toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente", "toRetornoDebitoEmConta",
    "toRetornoRecebimentoInstrucaoAlterarNomeSacado", "toRetornoNomeSacadoAlterado",
    "toRetornoRecebimentoInstrucaoAlterarEnderecoSacado", "toRetornoEnderecoSacadoAlterado",
    "toRetornoEncaminhadoACartorio", "toRetornoRetiradoDeCartorio", "toRetornoRecebimentoInstrucaoDispensarJuros",
    "toRetornoJurosDispensados", "toRetornoManutencaoTituloVencido",
    "toRetornoRecebimentoInstrucaoAlterarTipoCobranca", "toRetornoTipoCobrancaAlterado", "toRetornoDespesasProtesto",
    "toRetornoDespesasSustacaoProtesto", "toRetornoDebitoCustasAntecipadas", "toRetornoCustasCartorioDistribuidor",
    "toRetornoCustasEdital", "toRetornoProtestoOuSustacaoEstornado", "toRetornoDebitoTarifas",
    "toRetornoAcertoDepositaria", "toRetornoOutrasOcorrencias",
};
static_assert(kNomesTTipoOcorrencia.size() == kTotalTTipoOcorrencia);

// clang-format on

}  // namespace

// The enumerations are unscoped, so a value converts to the int parameter without a cast. The
// reverse does not hold: a plain int matches none of the overloads.
std::string_view NomeValor(TLayoutArquivo v) { return Nome(kNomesTLayoutArquivo, v); }
std::string_view NomeValor(TTipoMovimento v) { return Nome(kNomesTTipoMovimento, v); }
std::string_view NomeValor(TTipoInscricao v) { return Nome(kNomesTTipoInscricao, v); }
std::string_view NomeValor(TAceiteDocumento v) { return Nome(kNomesTAceiteDocumento, v); }
std::string_view NomeValor(TImprimeComprovanteEntrega v) { return Nome(kNomesTImprimeComprovanteEntrega, v); }
std::string_view NomeValor(TImprimeFichaRegistro v) { return Nome(kNomesTImprimeFichaRegistro, v); }
std::string_view NomeValor(TEmissaoBoleto v) { return Nome(kNomesTEmissaoBoleto, v); }
std::string_view NomeValor(TEspecieDocumento v) { return Nome(kNomesTEspecieDocumento, v); }
// A value of 71, one past the last name, gives an empty view and no error, so a caller that prints
// it shows nothing.
std::string_view NomeValor(TTipoOcorrencia v) { return Nome(kNomesTTipoOcorrencia, v); }
