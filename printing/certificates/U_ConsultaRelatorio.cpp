/*
 * Builds the SQL behind the certificates and the guide and reopens a query with it. Texto
 * assembles the three forms from shared pieces, and its flags steer both the select list and the
 * GROUP BY, which have to change together. The statement takes its orders from MORVO.CLAUSULA_IN
 * under key 0, so GravaPedidosSelecionados has to run before a query is reopened.
 */
#include "printing/certificates/U_ConsultaRelatorio.h"

#include "core/U_Morvo.h"

namespace {

// The rebuilt statement's two variants and the Kestrova guide's: one row per
// invoice (or, for the guide, per order), product and composition entry.
enum class Forma { A, B, Kestrova };

// The weight of a row: split by the composition's percentage when it has one.
constexpr const char* kPeso =
    "CASE WHEN SUM(ITEM.PESO) = 0 THEN 0\n"
    "                    WHEN NVL(C.PERCENTUAL, 0) = 0 THEN SUM(ITEM.PESO)\n"
    "                    ELSE SUM(ITEM.PESO) * C.PERCENTUAL / 100 END";

// The inner SELECT groups and sums; the outer one compares the lowest and highest values that it
// leaves and adds what needs finished rows.
std::string Texto(Forma f) {
  const bool b = f == Forma::B, k = f == Forma::Kestrova;
  std::string s = "SELECT X.*,\n";
  // The guide's invoice range, the same on every row.
  if (k)
    s += "       CASE WHEN X.NOTA_INI = X.NOTA_FIM THEN TO_CHAR(X.NOTA_INI)\n"
         "            ELSE TO_CHAR(X.NOTA_INI) || ' a ' || TO_CHAR(X.NOTA_FIM) END NOTAS,\n";
  // Equal lowest and highest values mean that the group has a single one, which is shown;
  // otherwise the text is 'DIVERSOS'. A group whose consignee names are all null also gives
  // 'DIVERSOS', since null = null is not true in SQL.
  s += "       CASE WHEN X.CONSIGNATARIO_INI = X.CONSIGNATARIO_FIM THEN X.CONSIGNATARIO_INI ELSE 'DIVERSOS' END "
       "CONSIGNATARIO,\n"
       "       CASE WHEN X.DESTINO_INI = X.DESTINO_FIM THEN X.DESTINO_INI ELSE 'DIVERSOS' END DESTINO,\n"
       "       CASE WHEN X.ENDERECO_DESTINO_INI = X.ENDERECO_DESTINO_FIM THEN X.ENDERECO_DESTINO_INI ELSE 'DIVERSOS' "
       "END ENDERECO_DESTINO";
  // Counts the finished rows of an invoice, so a product with three distinct composition entries
  // counts three times.
  if (b) s += ",\n       COUNT(*) OVER (PARTITION BY X.NOTAS) QTDE_ITEM_NOTA";
  // The composition's description comes first, then the product's certificate text, then its
  // billing text.
  s += "\n  FROM (SELECT NVL(C.DESCRICAO, NVL(PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO)) DESCRICAO,\n"
       "               PROD.ESPECIE_VOLUME NATUREZA_VOLUME,\n"
       "               EMPRESA.CIDADE || ' - ' || EMPRESA.UF PONTO_EMBARQUE,\n"
       "               EMPRESA.CIDADE CIDADE,\n"
       "               EMPRESA.ENDERECO || ' ' || EMPRESA.NUMERO ENDERECO_ORIGEM,\n"
       "               EMPRESA.RAZAO_SOCIAL REMETENTE,\n"
       "               MAX(NVL(NOTA.MARCA, ' ')) MARCA,\n"
       "               MIN(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_INI,\n"
       "               MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM,\n"
       "               EMPRESA.ESTABELECIMENTO_ORIGEM ESTABELECIMENTO_ORIGEM,\n"
       "               EMPRESA.RAZAO_SOCIAL EMBARCADOR,\n"
       "               SUBSTR(MORVO_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO), 1, 100) || ' PLACA: ' ||\n"
       "                 ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE,\n"
       "               ROMANEIO.PLACA_VEICULO PLACA_VEICULO,\n"
       "               MIN(CLIENTE.CIDADE || ' - ' || CLIENTE.UF) DESTINO_INI,\n"
       "               MAX(CLIENTE.CIDADE || ' - ' || CLIENTE.UF) DESTINO_FIM,\n"
       "               MIN(CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO) ENDERECO_DESTINO_INI,\n"
       "               MAX(CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO) ENDERECO_DESTINO_FIM,\n"
       "               TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE,\n"
       "               ROMANEIO.NUMERO_LACRE NUMERO_LACRE,\n";
  // The inner MIN and MAX work per group and the outer ones over all groups. Invoices 101 to 103
  // thus give '101 a 103' on every row, and a lone 101 gives '101'.
  s += k ? "               MIN(MIN(NOTA.NOTA_SAIDA)) OVER () NOTA_INI,\n"
           "               MAX(MAX(NOTA.NOTA_SAIDA)) OVER () NOTA_FIM,\n"
         : "               NOTA.NOTA_SAIDA NOTAS,\n";
  // A composition quantity multiplies the items: 10 with a quantity of 3 give 30. Null or zero
  // leaves 10.
  s += "               CASE WHEN NVL(C.QUANTIDADE, 0) = 0 THEN SUM(ITEM.QUANTIDADE)\n"
       "                    ELSE SUM(ITEM.QUANTIDADE) * C.QUANTIDADE END QUANTIDADE,\n"
       "               ";
  // The same expression serves the row and, inside SUM(...) OVER (), the whole result, so the
  // total matches the sum of the rows. A weight of 200 at 25 percent counts as 50 in both.
  s += kPeso;
  // QUANTIDADE_TOTAL is the number of rows after grouping, not a sum of QUANTIDADE.
  s += " PESO,\n"
       "               COUNT(*) OVER () QUANTIDADE_TOTAL,\n"
       "               SUM(";
  s += kPeso;
  s += ") OVER () PESO_TOTAL,\n"
       "               NOTA.DATA_EMISSAO DATA_EMISSAO,\n";
  // The guide names the plant's S.I.F., the certificates the product's.
  s += k ? "               EMPRESA.SIF SIF,\n"
           "               PROD.SEQUENCIAL_PRODUTO SEQUENCIAL_PRODUTO,\n"
           "               PED.SEQUENCIAL_PEDIDO SEQUENCIAL_PEDIDO,\n"
           "               PROD.CODIGO_PRODUTO CODIGO_PRODUTO"
         : "               PROD.SIF SIF,\n"
           "               PROD.CODIGO_PRODUTO CODIGO_PRODUTO,\n"
           "               PED.SEQUENCIAL_PEDIDO SEQUENCIAL_PEDIDO";
  // Selected outside an aggregate, so the GROUP BY below must name it under the same flag.
  if (b) s += ",\n               PED.OBSERVACAO_CERTIFICADO OBSERVACAO_CERTIFICADO";
  // The LEFT JOIN binds tighter than the commas and its ON sees ITEM and C alone, so ITEM must
  // stay next to it. It keeps products without a composition, with C's columns null.
  s += "\n          FROM MORVO_MAT.NOTA_SAIDA NOTA, MORVO_FIN.CLIENTE CLIENTE, MORVO_FIS.EMPRESA EMPRESA,\n"
       "               MORVO_VEN.ROMANEIO ROMANEIO, MORVO_VEN.PRODUTO PROD, MORVO_VEN.PEDIDO PED,\n"
       "               MORVO_VEN.ITEM_SAIDA_PRODUTO ITEM\n"
       "               LEFT JOIN MORVO_VEN.COMPOSICAO_CERTIFICADO C ON ITEM.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO\n"
       "         WHERE NOTA.CODIGO_CLIENTE = CLIENTE.CODIGO_CLIENTE\n"
       "           AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA\n"
       "           AND NOTA.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO\n"
       "           AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\n"
       "           AND NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO\n"
       "           AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO\n"
       "           AND PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO\n"
       "           AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVO.CLAUSULA_IN WHERE CHAVE = 0)\n"
       "           AND NOTA.SITUACAO IN ('G', 'I')\n"
       "         GROUP BY PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO, PROD.ESPECIE_VOLUME, ";
  if (k) s += "PROD.SEQUENCIAL_PRODUTO, ";
  s += "PROD.CODIGO_PRODUTO,\n"
       "                  EMPRESA.CIDADE || ' - ' || EMPRESA.UF, EMPRESA.CIDADE, EMPRESA.ENDERECO || ' ' || "
       "EMPRESA.NUMERO,\n"
       "                  EMPRESA.RAZAO_SOCIAL, EMPRESA.ESTABELECIMENTO_ORIGEM, EMPRESA.RAZAO_SOCIAL,\n"
       "                  ROMANEIO.NUMERO_LACRE, ROMANEIO.DATA_SAIDA, ROMANEIO.CODIGO_VEICULO, "
       "ROMANEIO.PLACA_VEICULO,\n"
       "                  NOTA.DATA_EMISSAO, ";
  // The guide sums an order's invoices into one row.
  if (!k) s += "NOTA.NOTA_SAIDA, ";
  s += "PED.SEQUENCIAL_PEDIDO, ";
  if (b) s += "PED.OBSERVACAO_CERTIFICADO, ";
  s += k ? "EMPRESA.SIF,\n" : "PROD.SIF,\n";
  // These columns stand outside the sums in the CASE expressions, so they have to be grouped.
  // Entries that differ in one of them become separate rows.
  s += "                  C.QUANTIDADE, C.PERCENTUAL, C.DESCRICAO) X\n";
  // The guide's inner SELECT has no NOTAS column, so it cannot be sorted by X.NOTAS.
  s += k ? " ORDER BY X.CODIGO_PRODUTO" : " ORDER BY X.NOTAS, X.CODIGO_PRODUTO";
  return s;
}

// The text is replaced while the query is closed; opening it runs the new statement, and the
// earlier rows and position are lost.
void Reabre(host::Query& q, const std::string& texto) {
  q.Close();
  q.SetSQLText(texto.c_str());
  q.Open();
}

}  // namespace

std::string TextoConsultaRelatorio(VarianteConsultaRelatorio variante) {
  // Whatever is not B gives form A.
  return Texto(variante == VarianteConsultaRelatorio::B ? Forma::B : Forma::A);
}

std::string TextoRelatorioKestrova() {
  // One line: each line break and the indent after it become one blank.
  const std::string texto = Texto(Forma::Kestrova);
  std::string s;
  for (size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '\n') {
      s += texto[i];
      continue;
    }
    // The blank is written before the indent is skipped, so words on two lines stay apart even
    // without an indent: "X.*,\n       CASE" becomes "X.*, CASE". Blanks elsewhere, such as those
    // in ' a ', are kept.
    s += ' ';
    while (i + 1 < texto.size() && texto[i + 1] == ' ') ++i;
  }
  return s;
}

void ReabreRelatorioKestrova(host::Query& q) { Reabre(q, TextoRelatorioKestrova()); }

void RefazConsultaRelatorio(TF_CertificadoInspecao& j, VarianteConsultaRelatorio variante) {
  Reabre(j.Q_Relatorio(), TextoConsultaRelatorio(variante));
}

void GravaPedidosSelecionados(TF_CertificadoInspecao& j) {
  // Clearing first keeps an earlier selection out. With nothing selected the list stays empty and
  // the statement finds no orders.
  LimpaClausulaIn(0);
  host::DBGrid& grade = j.DBGrid2();
  for (int32_t i = 0; i < grade.SelectedCount(); ++i) {
    // The field below is read from the current row, so the query has to move to each bookmark
    // first. It is not moved back and ends on the last selected order.
    j.Q_Pedidos().GotoBookmark(grade.SelectedBookmark(i));
    GravaClausulaIn(0, rtl::Variant(j.Q_Pedidos().FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
  }
}
