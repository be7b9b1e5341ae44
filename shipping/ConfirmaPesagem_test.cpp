// The pure rules of a weighing's confirmation: the refusal table, the route
// as a table of flags, and the traceability split in exact decimals.
#include "shipping/ConfirmaPesagem.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using shipping::RecusaConfirma;
using shipping::RotaConfirma;

// Each row is matched by position with the table in the code, so a refusal inserted, removed or
// moved there needs the same change here, in the same place.
TEST(RecusasConfirma, EachRefusalHasItsSizeAndCarcassStepInTheOrderChecked) {
  struct Linha {
    RecusaConfirma recusa;
    int tamanho;
    bool carcaca;
  };
  const Linha esperado[] = {
      {RecusaConfirma::SemCodigo, 28, true},           {RecusaConfirma::CodigoInvalido, 28, true},
      {RecusaConfirma::SemMovimentoProducao, 12, false}, {RecusaConfirma::SefazCliente, 14, true},
      {RecusaConfirma::SefazRemessa, 12, true},        {RecusaConfirma::PedidoAberto, 14, true},
      {RecusaConfirma::SemDataProducao, 28, true},     {RecusaConfirma::SemTara, 28, true},
      {RecusaConfirma::TaraProdutoNegativa, 28, true}, {RecusaConfirma::SemLote, 28, true},
      {RecusaConfirma::SemProduto, 28, true},          {RecusaConfirma::SemQuantidade, 28, true},
      {RecusaConfirma::SemPeso, 26, true},             {RecusaConfirma::FatorAcimaDeUm, 25, true},
      {RecusaConfirma::SemCodigoComEtiqueta, 21, false}, {RecusaConfirma::EtiquetasIncompletas, 15, false},
      {RecusaConfirma::EnderecoInvalido, 20, false},   {RecusaConfirma::LinhaSemEndereco, 12, false},
      {RecusaConfirma::SemMovimentoEstorno, 12, false}, {RecusaConfirma::LayoutInativo, 10, false},
      {RecusaConfirma::CaixaDeGancheira, 10, false},
  };
  // Both tables are indexed by the same i below. A shorter table in the code would be read past
  // its end, so a size difference stops the test here.
  ASSERT_EQ(shipping::RecusasConfirma().size(), std::size(esperado));
  for (size_t i = 0; i < std::size(esperado); ++i) {
    const shipping::RecusaPesagem& r = shipping::RecusasConfirma()[i];
    // The trace puts the refusal's own message into a failure, which would otherwise show just
    // numbers.
    SCOPED_TRACE(std::string(r.mensagem));
    EXPECT_EQ(r.recusa, esperado[i].recusa) << "the table is indexed by the enumeration";
    EXPECT_EQ(r.tamanho, esperado[i].tamanho);
    EXPECT_EQ(r.campo_carcaca, esperado[i].carcaca);
    // `quebra` is compared on every row, so FatorAcimaDeUm must have it and setting it on another
    // refusal fails too.
    EXPECT_EQ(r.quebra, esperado[i].recusa == RecusaConfirma::FatorAcimaDeUm);
  }
  // This is the row with `quebra` set, and its text carries bare carriage returns around the
  // quoted part. They are compared like any other character, so replacing them with line feeds
  // fails.
  EXPECT_EQ(shipping::MensagemRecusa(RecusaConfirma::FatorAcimaDeUm),
            "Não é permitido gerar \r\"Etiqueta Rastreabilidade\"\rcom fatores maiores do que 1 !");
  // The second argument lands between the parentheses: "7" gives "Layout (7)".
  EXPECT_EQ(shipping::MensagemRecusa(RecusaConfirma::LayoutInativo, "7"),
            "Layout (7) parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar o Layout no "
            "cadastro de Parâmetros de Produção!");
}

TEST(RotaDaConfirmacao, TheFlagsChooseTheRouteAndTheAllLabelsCheckOnlyWhenItMatters) {
  struct Linha {
    const char* caso;
    // The cases name just the flags they set and the rest take the defaults of CondicoesRota.
    // C++20 wants such names in the order of declaration, so reordering the fields of that struct
    // stops this table from compiling.
    shipping::CondicoesRota c;
    // The answer the all-labels check would give. It is also true in some rows where the check
    // must not be asked, so that a needless question cannot be mistaken for a harmless one.
    bool exige;
    RotaConfirma rota;
    bool pergunta;  // the all-labels check was asked
  };
  using C = shipping::CondicoesRota;
  // Version 2 together with weight confirmation gives Rastreabilidade even in reversal, while
  // either one alone gives Simples in weighing mode. Apart from that pair, reversal or the absence
  // of weighing mode gives EtiquetaLida. In weighing mode with the traceability parameter, a
  // visible panel settles the route and without it the answer of the check decides.
  const Linha casos[] = {
      {"panel shown", C{.modo_balanca = true, .utiliza_etiqueta_rast = true, .painel_visivel = true}, false,
       RotaConfirma::Rastreabilidade, false},
      {"all labels demanded", C{.modo_balanca = true, .utiliza_etiqueta_rast = true}, true,
       RotaConfirma::Rastreabilidade, true},
      {"traceability without the panel", C{.modo_balanca = true, .utiliza_etiqueta_rast = true}, false,
       RotaConfirma::Simples, true},
      {"no traceability parameter", C{.modo_balanca = true, .painel_visivel = true}, true, RotaConfirma::Simples,
       false},
      {"reversal", C{.estorno = true, .modo_balanca = true, .utiliza_etiqueta_rast = true, .painel_visivel = true},
       true, RotaConfirma::EtiquetaLida, false},
      {"reading mode", C{.utiliza_etiqueta_rast = true, .painel_visivel = true}, true, RotaConfirma::EtiquetaLida,
       false},
      {"version 2 weight confirmation", C{.modo_balanca = true, .versao2 = true, .confirma_peso = true}, false,
       RotaConfirma::Rastreabilidade, false},
      {"version 2 confirmation even in reversal", C{.estorno = true, .versao2 = true, .confirma_peso = true}, false,
       RotaConfirma::Rastreabilidade, false},
      {"version 2 without confirmation", C{.modo_balanca = true, .versao2 = true}, false, RotaConfirma::Simples,
       false},
      {"confirmation without version 2", C{.modo_balanca = true, .confirma_peso = true}, false,
       RotaConfirma::Simples, false},
  };
  for (const Linha& l : casos) {
    SCOPED_TRACE(l.caso);
    int perguntas = 0;
    // The check is handed over as a callable, so the route can be chosen without running it. The
    // lambda counts its calls besides answering.
    EXPECT_EQ(shipping::RotaDaConfirmacao(l.c,
                                          [&] {
                                            ++perguntas;
                                            return l.exige;
                                          }),
              l.rota);
    // The count is tested apart from the route: a right route reached by asking needlessly, or by
    // asking twice, still fails.
    EXPECT_EQ(perguntas, l.pergunta ? 1 : 0);
  }
}

TEST(PartesRastreabilidade, AllButTheFirstTruncateToGramsAndTheFirstTakesTheDifference) {
  struct Linha {
    double liquido;
    std::vector<double> percentuais, partes;
  };
  // For 10.0005 split 60/40, the second part is 4.0002 cut to 4.000 and the first takes 10.0005 -
  // 4.000 = 6.0005, keeping the ten-thousandths. For 7.3459 split 50/25/25, each quarter is
  // 1.836475 cut to 1.836, leaving 3.6739. The 91/9 pair is repeated in reverse because the place
  // in the list, not the size of the share, decides which part takes the difference.
  const Linha casos[] = {
      {10.0005, {60, 40}, {6.0005, 4.0}},
      // 1.54068 kg is cut to 1.540, where rounding would give 1.541.
      {2.5678, {40, 60}, {1.0278, 1.54}},
      // A binary truncation gives the 9 % line 0.899 kg.
      {10, {91, 9}, {9.1, 0.9}},
      {10, {9, 91}, {0.9, 9.1}},
      {1, {33.33, 33.33, 33.34}, {0.334, 0.333, 0.333}},
      {7.3459, {50, 25, 25}, {3.6739, 1.836, 1.836}},
      {12.345, {100}, {12.345}},
      {0, {60, 40}, {0, 0}},
  };
  for (const Linha& l : casos) {
    SCOPED_TRACE(testing::PrintToString(l.percentuais) + " of " + std::to_string(l.liquido));
    const std::vector<double> partes = shipping::PartesRastreabilidade(l.liquido, l.percentuais);
    // The loop below indexes the expected parts by the size of the result, so the sizes must agree
    // first.
    ASSERT_EQ(partes.size(), l.partes.size());
    for (size_t i = 0; i < partes.size(); ++i) EXPECT_DOUBLE_EQ(partes[i], l.partes[i]) << "entry " << i;
    // The parts add up to the net weight, to the ten-thousandth.
    const double soma = std::accumulate(partes.begin(), partes.end(), 0.0);
    // Adding doubles can leave a tiny binary residue, hence a tolerance, yet one far below the
    // ten-thousandth that must not get lost.
    EXPECT_NEAR(soma, l.liquido, 1e-9);
  }
  // Without percentages there is no first part to take the difference, so the weight is not shared
  // out at all.
  EXPECT_TRUE(shipping::PartesRastreabilidade(10, {}).empty());
}

}  // namespace
