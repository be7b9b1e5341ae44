/*
 * Checks that the enumerations' values have distinct names and that chosen values keep their names
 * and ordinals. A shared template walks from 0 to the total and then compares a few milestones
 * exactly, because a table in the wrong order would still hold distinct, non-empty names.
 */
#include "billing/gbTipos.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

template <class E>
void ConfereNomes(int total, std::initializer_list<std::pair<E, const char*>> marcos) {
  // Starts empty for each enumeration, since names need to differ only within one.
  std::set<std::string_view> vistos;
  for (int i = 0; i < total; ++i) {
    SCOPED_TRACE(i);
    const std::string_view nome = NomeValor(static_cast<E>(i));
    EXPECT_FALSE(nome.empty());
    // insert reports false when the name is already in the set, which catches a name entered
    // twice.
    EXPECT_TRUE(vistos.insert(nome).second) << nome;
  }
  for (const auto& [valor, nome] : marcos) EXPECT_EQ(NomeValor(valor), nome);
}

TEST(NomeValor, EveryValueOfEveryEnumerationHasItsName) {
  ConfereNomes<TLayoutArquivo>(kTotalTLayoutArquivo, {{laCNAB240, "laCNAB240"}, {laOutro, "laOutro"}});
  ConfereNomes<TTipoMovimento>(kTotalTTipoMovimento, {{tmRemessa, "tmRemessa"}, {tmOutro, "tmOutro"}});
  ConfereNomes<TTipoInscricao>(kTotalTTipoInscricao, {{tiPessoaJuridica, "tiPessoaJuridica"}});
  ConfereNomes<TAceiteDocumento>(kTotalTAceiteDocumento, {{adSim, "adSim"}, {adNao, "adNao"}});
  ConfereNomes<TImprimeComprovanteEntrega>(kTotalTImprimeComprovanteEntrega, {{aSim, "aSim"}, {aNao, "aNao"}});
  ConfereNomes<TImprimeFichaRegistro>(kTotalTImprimeFichaRegistro, {{tSim, "tSim"}, {tNao, "tNao"}});
  ConfereNomes<TEmissaoBoleto>(kTotalTEmissaoBoleto, {{ebBancoNaoReemite, "ebBancoNaoReemite"}});
  ConfereNomes<TEspecieDocumento>(kTotalTEspecieDocumento,
                                  {{edAluguel, "edAluguel"},
                                   {edDuplicataMercantialIndicacao, "edDuplicataMercantialIndicacao"},
                                   {edRecibo, "edRecibo"},
                                   {edWarrant, "edWarrant"}});
  // Two milestones sit on either side of the border between commands and returns, so a shift there
  // shows as a wrong name.
  ConfereNomes<TTipoOcorrencia>(kTotalTTipoOcorrencia, {{toRemessaOutrasOcorrencias, "toRemessaOutrasOcorrencias"},
                                                        {toRetornoRegistroConfirmado, "toRetornoRegistroConfirmado"},
                                                        {toRetornoOutrasOcorrencias, "toRetornoOutrasOcorrencias"}});
}

// The numbers are written out, not derived from the enumerators, so an insertion that keeps tables
// and totals in step still fails here.
TEST(NomeValor, OrdinalsAreTheModelsOwn) {
  EXPECT_EQ(kTotalTEspecieDocumento, 31);
  EXPECT_EQ(kTotalTTipoOcorrencia, 71);
  EXPECT_EQ(edRecibo, 27);
  EXPECT_EQ(toRemessaOutrasOcorrencias, 13);  // the last remittance command
  EXPECT_EQ(toRetornoRegistroConfirmado, 14);
}

}  // namespace
