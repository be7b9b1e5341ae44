// The checks of a label before it is recorded or printed: the production
// order and its item, the lot, pieces and weights, the stock horizon, the
// yield settings, the traced balance and the balance open for return.
#include <cmath>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "devices/U_EtiquetaZPL.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_GeraEtiquetaProducao_interno.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

using etiqueta_interno::Consulta;
using etiqueta_interno::Vincular;

namespace {

using data::FieldType;

// Ids held as variants go through here so that they bind as Float; keys that are already plain
// numbers, such as sequencialProduto, use SetAsFloat directly.
void VinculaNumero(data::Query& q, const char* nome, const rtl::Variant& v) { Vincular(q, nome, FieldType::Float, v); }

std::string Dia(rtl::DateTime d) { return rtl::FormatDateTime("dd/mm/yyyy", d); }
// A null id must not break the text of a message, so it turns into an empty string there.
std::string TextoOuVazio(const rtl::Variant& v) { return v.IsNullOrEmpty() ? "" : v.AsString(); }
// SQL gives NULL for a SUM without rows or a product with a NULL factor. The checks below count
// that as 0.
double Flutuante(const data::Field& f) { return f.IsNull() ? 0 : f.AsFloat(); }

// The carcass weighings of item I from the slaughter lots bought for its
// order's day and company, when the order's line slaughters ("M").
constexpr const char* kCarcacasDoItem = R"((SELECT COUNT(*) FROM MORVO_PEC.CARCACA_PESAGEM CP
                  JOIN MORVO_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = CP.ID_REGISTRO_ABATE
                  JOIN MORVO_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
                  JOIN MORVO_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO
                  JOIN MORVO_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = I.ID_TABELA_PCP
                  JOIN MORVO_PCP.LINHA_PRODUCAO LT ON LT.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO
)";
// Kept apart from the joins so that a further join can be put between the two pieces. It relies on
// the aliases OC, T, LT, CP and I, and leaves the subquery's parenthesis open: whoever appends it
// must add any extra conditions and then close it.
constexpr const char* kCarcacasCondicao =
    R"(                 WHERE OC.DATA_ABATE = T.DATA_PROGRAMACAO AND OC.CODIGO_EMPRESA = T.CODIGO_EMPRESA
                   AND LT.TIPO_PROCESSO = 'M' AND CP.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP
)";

// Pieces that the raw material entered into the order still allows for the
// item: heads in times the item's factor, less what the order's boxes of the
// product, of its group and of its composition already took.
const std::string& PecasPossiveis() {
  // Built on the first call and reused afterwards. E is heads in, F the item's factor, S1 the
  // product's own boxes, S2 those of other products in its group, S3 those tied to it by
  // composition. S2 first divides each quantity by that item's own factor (NULL or 0 counts as 1)
  // to get heads, then F turns them into pieces of this item. With E = 10, F = 2, S1 = 5, S2 = 3
  // and S3 = 4 the balance is 20 - (5 + 6 + 4) = 5. A NULL factor makes the whole balance NULL.
  static const std::string sql =
      std::string(R"(SELECT ROUND(X.E * X.F - (X.S1 + ROUND(X.S2 * X.F, 2) + X.S3), 2) SALDO
  FROM (SELECT I.FATOR_RASTREABILIDADE_DESOSSA F,
               (SELECT NVL(SUM(LE.QUANTIDADE), 0) FROM MORVO_PCP.LOTE_ENTRADA LE
                 WHERE LE.ID_TABELA_PCP = I.ID_TABELA_PCP AND LE.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) S1,
               (SELECT NVL(SUM(LE.QUANTIDADE / CASE WHEN NVL(I2.FATOR_RASTREABILIDADE_DESOSSA, 0) = 0 THEN 1
                                                     ELSE I2.FATOR_RASTREABILIDADE_DESOSSA END), 0)
                  FROM MORVO_PCP.LOTE_ENTRADA LE
                  JOIN MORVO_VEN.PRODUTO P2 ON P2.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
                  LEFT JOIN MORVO_PCP.ITEM_TABELA_PCP I2 ON I2.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP
                 WHERE LE.ID_TABELA_PCP = I.ID_TABELA_PCP AND P2.ID_GRUPO = P.ID_GRUPO
                   AND P2.CODIGO_PRODUTO <> P.CODIGO_PRODUTO) S2,
               (SELECT NVL(MAX(G.TOTAL), 0)
                  FROM (SELECT SUM(LE.QUANTIDADE) TOTAL FROM MORVO_PCP.LOTE_ENTRADA LE
                          JOIN MORVO_VEN.PRODUTO P3 ON P3.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
                         WHERE LE.ID_TABELA_PCP = I.ID_TABELA_PCP
                           AND P3.ID_GRUPO IN (SELECT C.ID_GRUPO_COMPOSICAO FROM MORVO_PCP.FAMILIA_COMPOSICAO_PRODUTO C
                                                WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)
                         GROUP BY LE.SEQUENCIAL_PRODUTO) G)
             + (SELECT NVL(SUM(LE.QUANTIDADE), 0) FROM MORVO_PCP.LOTE_ENTRADA LE
                 WHERE LE.ID_TABELA_PCP = I.ID_TABELA_PCP
                   AND LE.SEQUENCIAL_PRODUTO IN (SELECT C.SEQUENCIAL_PRODUTO_COMPOSICAO
                                                   FROM MORVO_PCP.FAMILIA_COMPOSICAO_PRODUTO C
                                                  WHERE C.ID_GRUPO = P.ID_GRUPO)) S3,
               (SELECT COUNT(*) FROM MORVO_PEC.PESAGEM_DESOSSA PD
                  JOIN MORVO_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
                  JOIN MORVO_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = OP.ID_LINHA_PRODUCAO
                  JOIN MORVO_PCP.GRUPO_MATERIA_PRIMA GM ON GM.ID_GRUPO = P.ID_GRUPO
                                                        AND GM.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
                 WHERE OP.ID_TABELA_PCP = I.ID_TABELA_PCP AND L.TIPO_PROCESSO = 'D')
             + (SELECT COUNT(*) FROM MORVO_PEC.PESAGEM_DESOSSA PD
                  JOIN MORVO_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO
                  JOIN MORVO_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = OP.ID_LINHA_PRODUCAO
                 WHERE OP.ID_TABELA_PCP = I.ID_TABELA_PCP AND L.TIPO_PROCESSO = 'D'
                   AND NOT EXISTS (SELECT 1 FROM MORVO_PCP.GRUPO_MATERIA_PRIMA GM
                                    WHERE GM.ID_GRUPO = P.ID_GRUPO AND GM.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO))
             + )") +
      kCarcacasDoItem + R"(                  JOIN MORVO_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA
                  JOIN MORVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = OV.ID_DESTINO_ABATE
)" + kCarcacasCondicao +
      R"(                   AND ((D.MODELO_RASTREABILIDADE = 'N' AND RA.RESULTADO_CLASSIFICACAO IN ('EX', 'NR'))
                     OR (D.MODELO_RASTREABILIDADE IN ('S', 'B') AND RA.RESULTADO_CLASSIFICACAO = 'EX')))
             + )" +
      kCarcacasDoItem + R"(                  CROSS JOIN MORVO_PEC.DESTINO_ABATE D
)" + kCarcacasCondicao +
      R"(                   AND I.ID_ORDEM_VENDA IS NULL AND D.MERCADO_INTERNO = 1 AND D.TIPO_DESTINO = 'D') E
          FROM MORVO_PCP.ITEM_TABELA_PCP I
          JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
         WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO AND I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP) X)";
  return sql;
}

// Per production run of the order: the weight of its deboning weighings of
// the product's return piece type, less what was already returned; the
// largest first.
constexpr const char* kSaldoRetorno = R"(SELECT OP.ID_ORDEM_PRODUCAO,
       NVL((SELECT SUM(PD.PESO) FROM MORVO_PEC.PESAGEM_DESOSSA PD
              JOIN MORVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = PD.SEQUENCIAL_PRODUTO
             WHERE PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO
               AND PR.TIPO_PECA IN (SELECT PPR.TIPO_PECA_RETORNO FROM MORVO_PCP.PARAMETROS_PRODUTO_RETORNO PPR
                                      JOIN MORVO_PCP.PARAMETROS PA ON PA.ID_PARAMETROS = PPR.ID_PARAMETROS
                                     WHERE PPR.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
                                       AND PA.CODIGO_EMPRESA = T.CODIGO_EMPRESA)), 0)
     - NVL((SELECT SUM(R.PESO_RETORNO) FROM MORVO_PEC.ENTRADA_DESOSSA_RETORNO R
             WHERE R.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO), 0) SALDO
  FROM MORVO_PCP.ORDEM_PRODUCAO OP
  JOIN MORVO_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = OP.ID_TABELA_PCP
 WHERE OP.ID_TABELA_PCP = :ID_TABELA_PCP
 ORDER BY SALDO DESC)";

}  // namespace

// Neither throws nor ends the caller: the checks go on after it, and they test validouEtq
// themselves so that a later one does not replace the first message. The flag is only cleared
// here, so it has to be true already when ValidarEtiqueta starts.
void TGeraEtiquetaTesteira::Reprovar(const std::string& texto, int tamanhoFonte) {
  validouEtq = false;
  Mensagem(texto, tamanhoFonte);
}

// Leaves its verdict in validouEtq and the reason in the message shown. Cheap tests and queries
// run in a fixed order, and a step guarded by validouEtq is skipped once one has failed. Database
// errors are not treated alike: some checks refuse the label, others let it pass, so look at each
// handler before moving code between them. The one write to the database comes last.
void TGeraEtiquetaTesteira::ValidarEtiqueta() {
  TEtiqueta& e = etiqueta;
  // Read once, so that the stock horizon and the expiry check work from the same instant.
  const rtl::DateTime agora = DataHoraServidor();
  // A return of raw material is measured by its own fields: pesoRetornoMateriaPrima in place of
  // pesoLiquido, and qtdEtiquetas as the count of labels.
  const bool retorno = e.etiquetaRetornoMateriaPrima;
  // The item concluded by the generic order's check, once the label passed.
  bool concluirItem = false;

  if (e.validaPcPrdRastreabilidade) {
    try {
      auto q = Consulta(dataBaseNameThread, PecasPossiveis());
      q->ParamByName("CODIGO_PRODUTO").SetAsString(e.codigoProduto);
      VinculaNumero(*q, "ID_ITEM_TABELA_PCP", e.idItemTabelaPcp);
      q->Open();
      // No row for this product and item, or a NULL balance, gives 0, so a quantity above zero is
      // then refused.
      const double possivel = q->IsEmpty() ? 0 : Flutuante(q->Fields(0));
      // The value is already copied, so the query is released before a message can be shown. The
      // later checks follow the same order; a field read after the reset would use a destroyed
      // query.
      q.reset();
      // The quantity is a parameter because a return may be refused for its labels or for its
      // pieces, and the text has to quote the number that failed.
      auto mensagem = [&](int quantidade) {
        return "Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (" + std::to_string(quantidade) +
               ") ultrapassou a quantidade restante possível(" + rtl::FloatToStr(possivel) +
               ") em Relação a Matéria Prima que Entrou na Produção!";
      };
      // A return that passes on its labels still goes through the test on pieces. With 5 possible,
      // 3 labels and 8 pieces, the first test passes and the second refuses, quoting 8. A quantity
      // equal to the balance passes.
      if (retorno && possivel < e.qtdEtiquetas)
        Reprovar(mensagem(e.qtdEtiquetas), 18);
      else if (possivel < e.qtdPC)
        Reprovar(mensagem(e.qtdPC), 18);
    } catch (const std::exception&) {
      // Without a balance the label is refused, here with no message of its own.
      validouEtq = false;
    }
  }

  // Reprocessing screens check none of these, the factory code included.
  const bool reprocesso = e.operacaoProcessoTela == "RE" || e.operacaoProcessoTela == "RP";
  // Lines of origin "T" are checked for the factory code alone. The order, lot, product, pieces,
  // weight and item situation are asked for only in the other branch.
  if (!reprocesso && e.origemProcessoLinha == "T") {
    if (validouEtq && e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.empty())
      Reprovar("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha código => " +
                   rtl::FloatToStr(e.idLinhaProducao),
               20);
  } else if (!reprocesso) {
    // Fetches the key column by its own value, so a result means that the row exists. An order or
    // lot that is filled in but not recorded therefore counts as missing.
    auto busca = [](const char* tabela, const char* campo, const rtl::Variant& chave) {
      try {
        return BuscaValor(tabela, campo, campo, "", chave);
      } catch (const std::exception&) {
        // An error reads as "not found", so a failed lookup refuses the label with the same
        // message as an absent order or lot.
        return rtl::Variant::Null();
      }
    };
    const rtl::Variant ordem = busca("MORVO_PCP.TABELA_PCP", "ID_TABELA_PCP", e.idTabelaPcp);
    const rtl::Variant lote = busca("MORVO_PCP.PARAMETRO_LOTE", "Numero_Lote", rtl::Variant(e.numeroLote));
    // From here on the order of the tests decides which message the operator sees, since each one
    // runs only while the label is still valid.
    if (validouEtq && ordem.IsNullOrEmpty()) Reprovar("Ordem de Produção não informada!\rÉ necessário Informar!", 24);
    if (validouEtq && lote.IsNullOrEmpty()) Reprovar("Informe o Lote!", 35);
    // A code made only of blanks counts as empty.
    if (validouEtq && rtl::Trim(e.codigoProduto).empty()) Reprovar("Informe o Produto!", 35);
    if (validouEtq && e.qtdPC == 0) Reprovar("Informe a Quantidade de Peças!", 35);
    if (validouEtq && e.validaTara && e.tara < 0) Reprovar("Tara inválida, não pode ser negativa!", 30);
    if (validouEtq && e.validaPeso && e.pesoLiquido == 0) Reprovar("Peso inválido!\rPeso 0(zerado)!", 30);
    // Both limits are inclusive: with a minimum of 10 and a maximum of 12, boxes of 10 and 12
    // pieces pass, while 9 and 13 are refused.
    if (validouEtq && e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
      Reprovar("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: " +
                   std::to_string(e.qtdPcMinima) + " )",
               20);
    if (validouEtq && e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
      Reprovar("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: " +
                   std::to_string(e.qtdPcMaxima) + " )",
               20);
    if (validouEtq) {
      try {
        // The join to the product ties the item to the code on the label. If the two do not match
        // there is no row, and this check has nothing to refuse.
        auto q = Consulta(dataBaseNameThread,
                          "SELECT I.SITUACAO, I.QUANTIDADE_PRODUZIDA FROM MORVO_PCP.ITEM_TABELA_PCP I"
                          "  JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                          " WHERE I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
        VinculaNumero(*q, "ID_ITEM_TABELA_PCP", e.idItemTabelaPcp);
        q->ParamByName("CODIGO_PRODUTO").SetAsString(e.codigoProduto);
        q->Open();
        if (!q->IsEmpty()) {
          const std::string situacao = q->Fields(0).AsString();
          const double produzida = Flutuante(q->Fields(1));
          q.reset();
          // The situation is tested before the quantity, so a paused or concluded item gets its
          // own message even when manual production was also entered.
          if (situacao == "P")
            Reprovar("Item em Pausa!", 35);
          else if (situacao == "C")
            Reprovar("Item já concluído!", 35);
          else if (produzida > 0)
            Reprovar("Operação não permitida! Já existe lançamento de produção manual para este produto " +
                         e.codigoProduto + " e OP " + TextoOuVazio(e.idTabelaPcp) + " !",
                     18);
        }
      } catch (const std::exception& erro) {
        // Unlike the generic order's check below, an error here refuses the label and shows the
        // exception's own text.
        Reprovar(erro.what(), 12);
      }
    }
    if (validouEtq && e.OrdemProducaoGenerica) {
      try {
        // PRODUZIR is the planned quantity plus its tolerance in percent: 1000 with a tolerance of
        // 5 gives 1050. The inner join to LOTE_ENTRADA means that an item without entries yields
        // no row, so its first label is not compared with the plan.
        auto q = Consulta(dataBaseNameThread,
                          "SELECT COUNT(LE.ID_LOTE_ENTRADA) QTD, SUM(LE.PESO) PESO, I.SITUACAO,"
                          "       I.QUANTIDADE_PRODUZIR + I.QUANTIDADE_PRODUZIR * NVL(I.TOLERANCIA, 0) / 100 PRODUZIR"
                          "  FROM MORVO_PCP.ITEM_TABELA_PCP I"
                          "  JOIN MORVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                          "  JOIN MORVO_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_TABELA_PCP = I.ID_ITEM_TABELA_PCP"
                          " WHERE I.ID_TABELA_PCP = :ID_TABELA_PCP AND I.ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP"
                          "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"
                          " GROUP BY I.SITUACAO, I.QUANTIDADE_PRODUZIR, I.TOLERANCIA");
        VinculaNumero(*q, "ID_TABELA_PCP", e.idTabelaPcp);
        VinculaNumero(*q, "ID_ITEM_TABELA_PCP", e.idItemTabelaPcp);
        q->ParamByName("CODIGO_PRODUTO").SetAsString(e.codigoProduto);
        q->Open();
        if (!q->IsEmpty() && q->FieldByName("SITUACAO").AsString() == "A") {
          // Unit "U" is counted in entries; any other unit is compared by weight.
          const bool peso = e.unidadeMedidaProduto != "U";
          // The label being checked is not among the entries summed by the query, so its own share
          // is added: its weight, or one box, or the number of labels in a return.
          const double total =
              peso ? Flutuante(q->FieldByName("PESO")) + (retorno ? e.pesoRetornoMateriaPrima : e.pesoLiquido)
                   : Flutuante(q->FieldByName("QTD")) + (retorno ? e.qtdEtiquetas : 1);
          const double produzir = Flutuante(q->FieldByName("PRODUZIR"));
          q.reset();
          // Reaching the plan exactly is still within it. With 1050 allowed and 1030 entered, a
          // label of 20 changes nothing, while one of 25 makes 1055: a return is refused, but a
          // production label goes through and marks the item to be concluded.
          if (produzir < total) {
            if (retorno)
              Reprovar("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!", 35);
            else
              concluirItem = true;
          }
        }
      } catch (const std::exception&) {
      }
    }
    if (validouEtq && e.validaIdiomaProduto) {
      rtl::Variant descricao;
      try {
        // Only a whole number reaches the condition's text.
        const double idioma = e.idIdioma.AsDouble();
        // Thrown only to reach the handler below, so an id such as 1.5 ends in the same message as
        // a language without a description.
        if (idioma != std::trunc(idioma)) throw rtl::Exception("idioma");
        descricao =
            BuscaValor("MORVO_VEN.PRODUTO_PCP", "DESCRICAO", "SEQUENCIAL_PRODUTO",
                       "ID_IDIOMA = " + rtl::IntToStr(static_cast<int64_t>(idioma)), rtl::Variant(e.sequencialProduto));
      } catch (const std::exception&) {
        descricao = rtl::Variant::Null();
      }
      // A row whose description is empty is refused just like a missing row.
      if (descricao.IsNullOrEmpty()) Reprovar("Idioma não cadastrado para o produto selecionado!", 20);
    }
    // Both ends of the range are allowed; only a net weight outside it is refused.
    if (validouEtq && e.validaPesoMinimoMaximo && (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo))
      Reprovar("Peso inválido!\rDeve estar entre " + rtl::FormatFloat("0.000 Kg", e.pesoMinimo) + " e " +
                   rtl::FormatFloat("0.000 Kg", e.pesoMaximo),
               23);
  }

  // This check and the ones after it stand outside the branches above, so they also apply to
  // reprocessing screens and to lines of origin "T", subject to their own conditions.
  if (validouEtq && e.validarDataValidade) {
    try {
      auto q = Consulta(dataBaseNameThread,
                        "SELECT NVL(PM.DIAS_FUTUROS_ESTOQUE, 0) FROM MORVO_VEN.PRODUTO P"
                        "  JOIN MORVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = P.CODIGO_ALMOXARIFADO"
                        "  JOIN MORVO_MAT.PARAMETRO_MATERIAIS PM ON PM.CODIGO_EMPRESA = A.CODIGO_EMPRESA"
                        " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
      q->ParamByName("CODIGO_PRODUTO").SetAsString(e.codigoProduto);
      q->Open();
      // Without a materials parameter for the product's warehouse company no limit applies. A row
      // with a NULL setting is different: it counts as 0 days, which makes today the last
      // production date allowed.
      if (!q->IsEmpty()) {
        const double dias = Flutuante(q->Fields(0));
        q.reset();
        // Both sides are cut to whole days, so the hour plays no part. On 10 March at 15:00 with 5
        // days the limit is 15 March: production at 22:00 on the 15th passes, on the 16th it is
        // refused.
        const rtl::DateTime limite{std::trunc(agora.value) + dias};
        if (limite.value < std::trunc(e.dataProducao.value))
          Reprovar(
              "Data de Produção(" + Dia(e.dataProducao) + ") inválida!!" + "\r" +
                  "A maior data possível setada nos parâmetros de Materiais (parâmetro \"Dias Futuro Estoque\") é " +
                  Dia(limite) + "." + "\r" + "Altere o parâmetro ou modifique a data de produção na Ordem de Produção.",
              20);
      }
    } catch (const std::exception&) {
    }
  }

  // Here the time of day does count, unlike in the horizon check: an expiry held as midnight of
  // the current day is already past.
  if (validouEtq && e.dataValidade.value < agora.value)
    Reprovar("Data de Validade(" + Dia(e.dataValidade) + ") inválida!!", 20);

  // The order started by production control; errors pass.
  auto ordemIniciada = [&] {
    try {
      auto q = Consulta(dataBaseNameThread,
                        "SELECT SUBSTR(MORVO_PCP.PKG_HISTORICO_HORAS_TABELA_PCP.SITUACAO_TABELA_PCP(:ID_TABELA_PCP),"
                        " 1, 30) SITUACAO FROM DUAL");
      VinculaNumero(*q, "ID_TABELA_PCP", e.idTabelaPcp);
      q->Open();
      // A SELECT from DUAL without conditions returns one row, so the field is read without
      // testing for an empty result.
      return q->Fields(0).AsString() == "Iniciada";
    } catch (const std::exception&) {
      return true;
    }
  };
  // ordemIniciada stands last so that its query runs only when the other conditions hold. Only
  // "RE" is exempt here; "RP" is still checked.
  if (validouEtq && e.utilizaRendimento && e.origemProcessoLinha == "D" && e.operacaoProcessoTela != "RE" &&
      !ordemIniciada())
    Reprovar("Ordem de Produção não Iniciada pelo Controle de Produção!", 25);

  if (validouEtq && e.utilizaRendimento && e.origemProcessoLinha == "D" && e.producao == 1) {
    try {
      // Follows the product through its group and family to the family's raw materials, and on to
      // products that carry one of those materials. A gap at any step of that chain gives a count
      // of 0, which is read as no yield setting.
      auto q = Consulta(dataBaseNameThread,
                        "SELECT COUNT(*) FROM MORVO_VEN.PRODUTO P"
                        "  JOIN MORVO_PCP.GRUPO G ON G.ID_GRUPO = P.ID_GRUPO"
                        "  JOIN MORVO_PCP.FAMILIA F ON F.ID_FAMILIA = G.ID_FAMILIA"
                        "  JOIN MORVO_PCP.FAMILIA_MATERIA_PRIMA FM ON FM.ID_FAMILIA = F.ID_FAMILIA"
                        "  JOIN MORVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = FM.CODIGO_MATERIAL"
                        "  JOIN MORVO_VEN.PRODUTO PM ON PM.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
                        " WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
      q->ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(e.sequencialProduto);
      q->Open();
      const bool tem = Flutuante(q->Fields(0)) > 0;
      q.reset();
      if (!tem)
        Reprovar("Rendimento ativado!!!\rProduto " + rtl::Trim(e.codigoProduto) +
                     " não possui \"parâmetro de rendimento\" cadastrado." + "\r" + "Processo abortado!",
                 25);
    } catch (const std::exception&) {
    }
  }

  if (validouEtq && !e.idRastreioOrigem.IsNullOrEmpty()) {
    // This call is outside any try block, so an exception raised by it would leave the method
    // instead of becoming a refusal.
    const TRastreioOrigem r = SaldoItemRastreado(e.idRastreioOrigem.AsDouble());
    // Only balances kept in kilograms can be compared with the label's weight; other units pass. A
    // weight equal to the balance is accepted: with 100 left, 100 passes and 100.5 is refused.
    if (rtl::UpperCase(r.unidadeMedida) == "KG" &&
        (retorno ? r.saldoProduzir < e.pesoRetornoMateriaPrima : e.pesoLiquido > r.saldoProduzir))
      Reprovar("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: " +
                   rtl::FormatFloat("#####0.00", r.pesoRecepcionado) + " Kg, Quantidade Produzida " +
                   rtl::FormatFloat("#####0.00", r.pesoProduzido) + " Kg. Ordem de Recebimento " +
                   rtl::FloatToStr(r.idOrdemRecebimento) + " de " + Dia(r.dataRecebimento) +
                   " ID. Rastreio: " + TextoOuVazio(e.idRastreioOrigem),
               18);
  }

  // A return needs a started order even where yield is not used. If the earlier test of the same
  // condition already refused the label, validouEtq keeps the message from appearing twice.
  if (validouEtq && retorno && !ordemIniciada())
    Reprovar("Ordem de Produção não Iniciada pelo Controle de Produção!", 25);

  // Whether or not an earlier check failed.
  if (retorno) {
    try {
      auto q = Consulta(dataBaseNameThread, kSaldoRetorno);
      q->ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(e.sequencialProduto);
      VinculaNumero(*q, "ID_TABELA_PCP", e.idTabelaPcp);
      q->Open();
      // An order without production runs gives no row, and the return is not refused here.
      if (!q->IsEmpty()) {
        // Only the first row is read, and the query's descending order makes it the largest
        // balance. A single run must cover the whole return: runs of 60 and 50 do not allow a
        // return of 100.
        const double saldo = Flutuante(q->FieldByName("SALDO"));
        q.reset();
        // The message quotes the shortage, not the balance: a return of 120 against 80 asks for
        // 40.000 Kg more.
        if (saldo < e.pesoRetornoMateriaPrima)
          Reprovar(
              "Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é necessário que exista ao "
              "menos " +
                  rtl::FormatFloat("#,##0.000", e.pesoRetornoMateriaPrima - saldo) +
                  "Kg lançados na Entrada da Produção !",
              25);
      }
    } catch (const std::exception&) {
    }
  }

  // Done last because the checks after the generic order's can still refuse the label, and the
  // item must not be closed by a refused one. Once the situation is "C", the next label for the
  // item stops at the concluded item check.
  if (validouEtq && concluirItem) {
    try {
      // If this fails the label stays valid and the item stays open; the next label that exceeds
      // the plan tries again.
      auto u = Consulta(dataBaseNameThread,
                        "UPDATE MORVO_PCP.ITEM_TABELA_PCP SET SITUACAO = 'C'"
                        " WHERE ID_ITEM_TABELA_PCP = :ID_ITEM_TABELA_PCP AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");
      VinculaNumero(*u, "ID_ITEM_TABELA_PCP", e.idItemTabelaPcp);
      u->ParamByName("SEQUENCIAL_PRODUTO").SetAsFloat(e.sequencialProduto);
      u->ExecSQL();
    } catch (const std::exception&) {
    }
  }
}
