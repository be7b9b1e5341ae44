// The enumerations of the bank-slip model. Their value names are part of the
// interface: the bank rules and the layouts test them, and the collection
// report prints a text per occurrence; NomeValor gives each value's name
// ("" for a value outside the enumeration).
#pragma once

#include <string_view>

// clang-format off
enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };

// Values number themselves from 0 in the order written, and that number indexes the name table, so
// moving an entry here means moving its name too.
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// The enumerations are unscoped and share one namespace, so the prefix is what keeps tiOutro apart
// from tmOutro and laOutro.
enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };

// Yes is 0 and no is 1, so do not use the value as a condition: adSim converts to false and adNao
// to true.
enum TAceiteDocumento { adSim, adNao };

// The order is again yes, then no, but this is a type of its own: adSim cannot be assigned to it
// without a cast.
enum TImprimeComprovanteEntrega { aSim, aNao };

enum TImprimeFichaRegistro { tSim, tNao };

// No value stands for unknown, and zero-initialised storage reads as ebBancoEmite.
enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

// The test pins edRecibo at 27 and the count at 31, so an insertion before edRecibo fails there
// until both numbers are changed.
enum TEspecieDocumento {
  edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
  edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
  edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico, edDuplicataServicoIndicacao, edFatura,
  edLetraCambio, edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao, edNotaCreditoIndustrial,
  edNotaCreditoRural, edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural, edNotaSeguro, edOutros,
  edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico, edWarrant,
};

// Ordinals 0 to 13 are remittance commands, 14 to 70 return occurrences.
enum TTipoOcorrencia {
  toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
  toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto, toRemessaAlterarVencimento,
  toRemessaProtestar, toRemessaCancelarInstrucaoProtesto, toRemessaDispensarJuros,
  toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle, toRemessaOutrasOcorrencias,
  // The returns start here. One more command above would push toRetornoRegistroConfirmado from 14
  // to 15 and shift every value after it.
  toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado, toRetornoLiquidado,
  toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante,
  toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada, toRetornoBaixado,
  toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
  toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
  // The received instruction (31) and the granted rebate (32) are separate values, so code that
  // tests for one does not match the other.
  toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
  toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
  toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
  toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
  toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados, toRetornoRecebimentoInstrucaoAlterarVencimento,
  toRetornoVencimentoAlterado, toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa,
  toRetornoRecebimentoInstrucaoProtestar, toRetornoProtestado, toRetornoRecebimentoInstrucaoSustarProtesto,
  toRetornoProtestoSustado, toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
  toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
  toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
  toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio, toRetornoRecebimentoInstrucaoDispensarJuros,
  toRetornoJurosDispensados, toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
  toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto,
  toRetornoDebitoCustasAntecipadas, toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
  toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas, toRetornoAcertoDepositaria,
  // This must stay last, because the total is computed from it. A value added after it would lie
  // outside both the total and the name table and get an empty name.
  toRetornoOutrasOcorrencias,
};
// clang-format on

// How many values each enumeration has, for walking them.
inline constexpr int kTotalTLayoutArquivo = laOutro + 1;
// Derived from the last enumerator: tmOutro is 4, so the total is 5. The name table is checked
// against it at compile time, so a value added before the last breaks the build until the table
// grows too.
inline constexpr int kTotalTTipoMovimento = tmOutro + 1;
inline constexpr int kTotalTTipoInscricao = tiOutro + 1;
inline constexpr int kTotalTAceiteDocumento = adNao + 1;
inline constexpr int kTotalTImprimeComprovanteEntrega = aNao + 1;
inline constexpr int kTotalTImprimeFichaRegistro = tNao + 1;
inline constexpr int kTotalTEmissaoBoleto = ebBancoNaoReemite + 1;
inline constexpr int kTotalTEspecieDocumento = edWarrant + 1;
inline constexpr int kTotalTTipoOcorrencia = toRetornoOutrasOcorrencias + 1;

// The argument's type selects the table, so a loop counter has to be cast to the enumeration
// first.
std::string_view NomeValor(TLayoutArquivo);
std::string_view NomeValor(TTipoMovimento);
std::string_view NomeValor(TTipoInscricao);
std::string_view NomeValor(TAceiteDocumento);
std::string_view NomeValor(TImprimeComprovanteEntrega);
std::string_view NomeValor(TImprimeFichaRegistro);
std::string_view NomeValor(TEmissaoBoleto);
std::string_view NomeValor(TEspecieDocumento);
std::string_view NomeValor(TTipoOcorrencia);
