/*
 * Checks the report statements by running them over a small set of inserted invoices. The code
 * under test works on j.relatorio, which keeps the statement's text in sql; Le copies that text
 * into a data::Query on core::kDataBase, opens it and reads the rows into Saida records, and
 * Confere compares them with the expected ones. Key 0 of the key list decides which orders count:
 * SetUp fills it with orders 1 and 2, and a test that needs other orders clears it before running
 * the statement. The query stays open after Le, so a test can rewind it and look at further
 * columns.
 */
#include "printing/certificates/U_ConsultaRelatorio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "core/U_Morvo.h"
#include "core/library.h"
#include "platform/data/query.h"
#include "printing/testing/certificado_servidor_test.h"

namespace {

using printing_testing::CertificadoServidorTest;

// Two orders of one load list, each invoiced; product 11 is certified as two
// compositions (60 % with factor 2, 40 % without one), 12 and 13 as
// themselves. A third order is left out of key 0 and a cancelled invoice of
// the first order must not count.
class ConsultaRelatorioTest : public CertificadoServidorTest {
 protected:
  // The base SetUp goes first: the UPDATEs below change rows that must already exist, and an
  // UPDATE that matches no row changes nothing and raises no error.
  void SetUp() override {
    CertificadoServidorTest::SetUp();
    // The last three values of an item row are product, quantity and weight, so invoice 9001
    // carries product 11 with 10 and 250.5. Invoices 2 and 4 share number 9002 and order 2 but
    // differ in series, customer and town, which forces merged rows. Invoice 3 is the cancelled
    // one (situacao 'C'); its large figures, 99 and 999, would show at once in a sum that took
    // them in.
    Exec(R"(
      UPDATE morvo_fis.empresa SET endereco = 'Rua A', numero = '100', estabelecimento_origem = 'EST 1234'
       WHERE codigo_empresa = 1;
      UPDATE morvo_fin.cliente SET cidade = 'Londrina', endereco = 'Av. B', numero = '7' WHERE codigo_cliente = 1002;
      UPDATE morvo_fin.cliente SET endereco = 'Rua C', numero = '9' WHERE codigo_cliente = 1001;
      UPDATE morvo_ven.produto SET descricao_certificado = 'PICANHA CERT', especie_volume = 'CXS', sif = 1234
       WHERE sequencial_produto = 11;
      UPDATE morvo_ven.produto SET descricao_certificado = 'FARINHA CERT', especie_volume = 'SCS'
       WHERE sequencial_produto = 12;
      UPDATE morvo_ven.produto SET descricao_faturamento = 'SEBO BOVINO', especie_volume = 'TBS'
       WHERE sequencial_produto = 13;
      INSERT INTO morvo_ven.composicao_certificado VALUES
        (1, 11, 'PICANHA A', 2, 60), (2, 11, 'PICANHA B', NULL, 40);
      INSERT INTO morvo_fro.equipamento (codigo_equipamento, descricao, numero_placa) VALUES (7, 'TRUCK BAU', 'ABC1D23');
      INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, codigo_veiculo, data_saida, placa_veiculo,
                                      numero_lacre)
        VALUES (500, 1, 7, TIMESTAMP '2024-02-20 14:35:10', 'ABC1D23', 'L-77');
      INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                                    sequencial_romaneio, observacao_certificado) VALUES
        (1, '1', 1, 1001, 500, 'OBS P1'), (2, '2', 1, 1002, 500, 'OBS P2'), (3, '3', 1, 1001, 500, 'OBS P3');
      INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido,
                                        codigo_cliente, sequencial_romaneio, situacao, data_emissao, marca) VALUES
        (1, 1, 9001, '1', 1, 1001, 500, 'G', DATE '2024-02-20', 'MORVO'),
        (2, 1, 9002, '1', 2, 1002, 500, 'I', DATE '2024-02-21', NULL),
        (3, 1, 9003, '1', 1, 1001, 500, 'C', DATE '2024-02-20', 'MORVO'),
        (4, 1, 9002, '2', 2, 1001, 500, 'G', DATE '2024-02-21', 'ZETA'),
        (5, 1, 9004, '1', 3, 1001, 500, 'G', DATE '2024-02-20', 'MORVO');
      INSERT INTO morvo_ven.item_saida_produto VALUES
        (101, 1, 11, 10, 250.5), (102, 1, 13, 4, 100), (103, 1, 12, 1, 10),
        (201, 2, 13, 3, 0), (202, 2, 11, 2, 10), (301, 3, 11, 99, 999), (401, 4, 11, 5, 50), (501, 5, 11, 1, 1);)");
    // GravaClausulaIn adds to the list, so it is emptied before orders 1 and 2 go in. Order 3
    // stays out, and with it invoice 9004.
    LimpaClausulaIn(0);
    GravaClausulaIn(0, rtl::Variant(1.0));
    GravaClausulaIn(0, rtl::Variant(2.0));
  }

  // One result row, reduced to the columns that differ between the rows under test. The member
  // order matters, because the expected rows are written as brace lists in this order.
  struct Saida {
    std::string notas, codigo, descricao;
    double quantidade, peso;
    std::string consignatario, destino, marca;
    std::string pedido = "";  // compared when expected
  };

  // Runs what RefazConsultaRelatorio left in Q_Relatorio and reads it back.
  std::vector<Saida> Roda(VarianteConsultaRelatorio variante, data::Query& q) {
    // This leaves the statement's text in j.relatorio.sql; the rows come from q, which Le opens
    // with the same text.
    RefazConsultaRelatorio(j, variante);
    return Le(q);
  }
  // Runs the statement Q_Relatorio holds.
  std::vector<Saida> Le(data::Query& q) {
    q.SetDatabaseName(core::kDataBase);
    q.SQL().SetText(j.relatorio.sql);
    q.Open();
    std::vector<Saida> out;
    // Reading runs to the end of the result and leaves q open there, so a caller that wants more
    // columns must call First again.
    for (q.First(); !q.Eof(); q.Next())
      out.push_back({q.FieldByName("NOTAS").AsString(), q.FieldByName("CODIGO_PRODUTO").AsString(),
                     q.FieldByName("DESCRICAO").AsString(), q.FieldByName("QUANTIDADE").AsFloat(),
                     q.FieldByName("PESO").AsFloat(), q.FieldByName("CONSIGNATARIO").AsString(),
                     q.FieldByName("DESTINO").AsString(), q.FieldByName("MARCA").AsString(),
                     q.FieldByName("SEQUENCIAL_PEDIDO").AsString()});
    return out;
  }

  static void Confere(const std::vector<Saida>& rows, const std::vector<Saida>& esperado) {
    // A different row count ends this function, since the loop indexes both lists alike. A fatal
    // assertion returns from Confere alone; the calling test goes on.
    ASSERT_EQ(rows.size(), esperado.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      const Saida& r = rows[i];
      const Saida& e = esperado[i];
      EXPECT_EQ(r.notas, e.notas);
      EXPECT_EQ(r.codigo, e.codigo);
      EXPECT_EQ(r.descricao, e.descricao);
      // Quantities and weights are products of factors and percentages, such as 250.5 * 60 %, so
      // they are compared with a tolerance.
      EXPECT_NEAR(r.quantidade, e.quantidade, 1e-9);
      EXPECT_NEAR(r.peso, e.peso, 1e-9);
      EXPECT_EQ(r.consignatario, e.consignatario);
      EXPECT_EQ(r.destino, e.destino);
      EXPECT_EQ(r.marca, e.marca);
      // An expected row without an order number leaves the order unchecked; the rows of the first
      // test are written that way.
      if (!e.pedido.empty()) EXPECT_EQ(r.pedido, e.pedido);
    }
  }
};

TEST_F(ConsultaRelatorioTest, SplitsByCompositionPerInvoiceAndProduct) {
  data::Query q(core::Databases());
  std::vector<Saida> rows = Roda(VarianteConsultaRelatorio::A, q);
  // The order is by invoice and product; the split rows of one product tie.
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LE(std::tie(rows[i - 1].notas, rows[i - 1].codigo), std::tie(rows[i].notas, rows[i].codigo)) << i;
  // The statement leaves the order of PICANHA A and PICANHA B within one invoice open. Sorting by
  // description as well makes the comparison below independent of it; the statement's own order
  // was checked just before and would be hidden by sorting earlier.
  std::stable_sort(rows.begin(), rows.end(), [](const Saida& a, const Saida& b) {
    return std::tie(a.notas, a.codigo, a.descricao) < std::tie(b.notas, b.codigo, b.descricao);
  });
  const std::string boa = "Supermercados Boa Compra Ltda", sao_jorge = "Açougue São Jorge Ltda";
  // Product 11 splits by composition: on 9001 entry A gives 10 * 2 = 20 and 250.5 * 0.6 = 150.3,
  // entry B, whose null factor counts as 1, gives 10 and 100.2. On 9002 the two invoices add up
  // first, 2 + 5 = 7 and 10 + 50 = 60, so A gives 14 and 36, B 7 and 24. Product 13 stands on
  // invoice 2 alone, so it keeps that customer and town, and its null brand comes out as one
  // blank.
  const std::vector<Saida> esperado = {
      {"9001", "11", "PICANHA A", 20, 150.3, boa, "Curitiba - PR", "MORVO"},
      {"9001", "11", "PICANHA B", 10, 100.2, boa, "Curitiba - PR", "MORVO"},
      {"9001", "12", "FARINHA CERT", 1, 10, boa, "Curitiba - PR", "MORVO"},
      {"9001", "13", "SEBO BOVINO", 4, 100, boa, "Curitiba - PR", "MORVO"},
      // Two invoices of one number to two customers in two towns.
      {"9002", "11", "PICANHA A", 14, 36, "DIVERSOS", "DIVERSOS", "ZETA"},
      {"9002", "11", "PICANHA B", 7, 24, "DIVERSOS", "DIVERSOS", "ZETA"},
      {"9002", "13", "SEBO BOVINO", 3, 0, sao_jorge, "Londrina - PR", " "},
  };
  Confere(rows, esperado);
  // The columns every row carries alike.
  q.First();
  // QUANTIDADE_TOTAL is the number of result rows, here 7, and not the sum of the quantities,
  // which would be 59.
  EXPECT_EQ(q.FieldByName("QUANTIDADE_TOTAL").AsFloat(), 7);
  // The seven weights add up: 150.3 + 100.2 + 10 + 100 + 36 + 24 + 0 = 420.5.
  EXPECT_NEAR(q.FieldByName("PESO_TOTAL").AsFloat(), 420.5, 1e-9);
  EXPECT_EQ(q.FieldByName("HORA_LACRE").AsString(), "14:35");
  EXPECT_EQ(q.FieldByName("MEIO_TRANSPORTE").AsString(), "TRUCK BAU - ABC1D23 PLACA: ABC1D23");
  EXPECT_EQ(q.FieldByName("PLACA_VEICULO").AsString(), "ABC1D23");
  EXPECT_EQ(q.FieldByName("NUMERO_LACRE").AsString(), "L-77");
  EXPECT_EQ(q.FieldByName("PONTO_EMBARQUE").AsString(), "Chapecó - SC");
  EXPECT_EQ(q.FieldByName("CIDADE").AsString(), "Chapecó");
  EXPECT_EQ(q.FieldByName("ENDERECO_ORIGEM").AsString(), "Rua A 100");
  // The current row is one of invoice 9001, so destination address, order and emission date are
  // those of customer 1001 and order 1.
  EXPECT_EQ(q.FieldByName("ENDERECO_DESTINO").AsString(), "Rua C 9");
  EXPECT_EQ(q.FieldByName("REMETENTE").AsString(), "Frigorífico Morvo Ltda");
  EXPECT_EQ(q.FieldByName("EMBARCADOR").AsString(), "Frigorífico Morvo Ltda");
  EXPECT_EQ(q.FieldByName("ESTABELECIMENTO_ORIGEM").AsString(), "EST 1234");
  EXPECT_EQ(q.FieldByName("SEQUENCIAL_PEDIDO").AsString(), "1");
  EXPECT_EQ(q.FieldByName("DATA_EMISSAO").AsDateTime().value, rtl::EncodeDate(2024, 2, 20).value);
  // Variant A must not have the two columns that variant B adds.
  EXPECT_FALSE(q.FindField("OBSERVACAO_CERTIFICADO"));
  EXPECT_FALSE(q.FindField("QTDE_ITEM_NOTA"));
}

TEST_F(ConsultaRelatorioTest, VariantBCarriesTheOrderObservationAndTheInvoiceRowCount) {
  data::Query q(core::Databases());
  // The returned rows are not needed here; the call puts variant B in and leaves q open for the
  // loop below.
  Roda(VarianteConsultaRelatorio::B, q);
  std::vector<std::tuple<std::string, std::string, int>> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.emplace_back(q.FieldByName("NOTAS").AsString(), q.FieldByName("OBSERVACAO_CERTIFICADO").AsString(),
                      static_cast<int>(q.FieldByName("QTDE_ITEM_NOTA").AsFloat()));
  // The count is per invoice number over the split rows: 9001 has products 12 and 13 plus two
  // entries of product 11, so 4; 9002 has product 13 plus two entries, so 3, although two invoices
  // bear that number.
  const std::vector<std::tuple<std::string, std::string, int>> esperado = {
      {"9001", "OBS P1", 4}, {"9001", "OBS P1", 4}, {"9001", "OBS P1", 4}, {"9001", "OBS P1", 4},
      {"9002", "OBS P2", 3}, {"9002", "OBS P2", 3}, {"9002", "OBS P2", 3},
  };
  EXPECT_EQ(rows, esperado);
}

TEST_F(ConsultaRelatorioTest, TheQueryKeepsTheStatementAndAnEmptyKeyGivesNoRow) {
  // A different statement stands in the query beforehand, so the comparison below proves that it
  // was replaced.
  j.relatorio.sql = "SELECT 1 FROM DUAL";
  // Removes the orders SetUp put in. With no key the statement must still run and give an empty
  // result, not fall back to all orders.
  LimpaClausulaIn(0);
  data::Query q(core::Databases());
  EXPECT_TRUE(Roda(VarianteConsultaRelatorio::A, q).empty());
  EXPECT_EQ(j.relatorio.sql, TextoConsultaRelatorio(VarianteConsultaRelatorio::A));
  // The text must do without the "(+)" outer join notation.
  EXPECT_EQ(j.relatorio.sql.find("(+)"), std::string::npos);
}

// The Kestrova guide's statement over the same fixtures: one row per
// product and order, summed over the order's invoices (order 2's two invoices
// of product 11 make one row per composition entry, order 1's two of product
// 12 one row), the cancelled invoice left out, the invoice range of the whole
// result on every row.
TEST_F(ConsultaRelatorioTest, KestrovaRowsPerProductAndOrderWithTheInvoiceRange) {
  // Order 1 has a second invoice, 8999, with product 12 again.
  Exec(R"(
    UPDATE morvo_fis.empresa SET sif = 4321 WHERE codigo_empresa = 1;
    INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, sequencial_pedido,
                                      codigo_cliente, sequencial_romaneio, situacao, data_emissao, marca) VALUES
      (6, 1, 8999, '1', 1, 1001, 500, 'I', DATE '2024-02-20', 'MORVO');
    INSERT INTO morvo_ven.item_saida_produto VALUES (601, 6, 12, 2, 5);)");
  const std::string boa = "Supermercados Boa Compra Ltda", sao_jorge = "Açougue São Jorge Ltda";
  const std::string curitiba = "Curitiba - PR";
  // The rows by product code, then order and description; NOTAS is the
  // case's range on every row.
  const Saida p1a{"", "11", "PICANHA A", 20, 150.3, boa, curitiba, "MORVO", "1"},
      p1b{"", "11", "PICANHA B", 10, 100.2, boa, curitiba, "MORVO", "1"},
      f1{"", "12", "FARINHA CERT", 3, 15, boa, curitiba, "MORVO", "1"},
      s1{"", "13", "SEBO BOVINO", 4, 100, boa, curitiba, "MORVO", "1"};
  // The expected weight total and row count are derived from linhas, so a case states just its
  // keys, range and rows.
  struct Caso {
    const char* nome;
    std::vector<double> chave;  // key 0
    std::string notas;
    std::vector<Saida> linhas;
  };
  // The rows of a case stand in the order the test sorts into: product code, order, description.
  // For order 3 alone, quantity 1 and weight 1 split into 2 and 0.6 for entry A and 1 and 0.4 for
  // entry B.
  const Caso casos[] = {
      {"two orders",
       {1, 2},
       "8999 a 9002",
       {p1a, p1b,
        // Invoices 9002 to two customers in two towns, summed.
        {"", "11", "PICANHA A", 14, 36, "DIVERSOS", "DIVERSOS", "ZETA", "2"},
        {"", "11", "PICANHA B", 7, 24, "DIVERSOS", "DIVERSOS", "ZETA", "2"}, f1, s1,
        {"", "13", "SEBO BOVINO", 3, 0, sao_jorge, "Londrina - PR", " ", "2"}}},
      // Its cancelled invoice 9003 neither counts nor widens the range.
      {"one order", {1}, "8999 a 9001", {p1a, p1b, f1, s1}},
      {"the third order alone", {3}, "9004",
       {{"", "11", "PICANHA A", 2, 0.6, boa, curitiba, "MORVO", "3"},
        {"", "11", "PICANHA B", 1, 0.4, boa, curitiba, "MORVO", "3"}}},
      {"no order", {}, "", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts from an empty list; otherwise the orders of SetUp or of the case before
    // would still count.
    LimpaClausulaIn(0);
    for (double pedido : c.chave) GravaClausulaIn(0, rtl::Variant(pedido));
    // Put back in each round, so that every case shows the statement being replaced again.
    j.relatorio.sql = "SELECT 1 FROM DUAL";
    ReabreRelatorioKestrova(j.relatorio);
    EXPECT_EQ(j.relatorio.sql, TextoRelatorioKestrova());
    data::Query q(core::Databases());
    std::vector<Saida> rows = Le(q);
    std::vector<std::string> codigos;
    for (const Saida& r : rows) codigos.push_back(r.codigo);
    // The order by product code is checked on the rows as they came, before the sort below settles
    // ties between orders and composition entries.
    EXPECT_TRUE(std::is_sorted(codigos.begin(), codigos.end()));
    std::stable_sort(rows.begin(), rows.end(), [](const Saida& a, const Saida& b) {
      return std::tie(a.codigo, a.pedido, a.descricao) < std::tie(b.codigo, b.pedido, b.descricao);
    });
    // A copy, because the range is written into each row. For two orders the weights add up to
    // 425.5, the 420.5 of the certificate plus the 5 of invoice 8999.
    std::vector<Saida> esperado = c.linhas;
    double total = 0;
    for (Saida& e : esperado) {
      e.notas = c.notas;
      total += e.peso;
    }
    Confere(rows, esperado);
    // Alike on every row: the plant's S.I.F. and the totals of the result.
    for (q.First(); !q.Eof(); q.Next()) {
      EXPECT_EQ(q.FieldByName("SIF").AsString(), "4321");
      EXPECT_EQ(q.FieldByName("SEQUENCIAL_PRODUTO").AsString(), q.FieldByName("CODIGO_PRODUTO").AsString());
      // As in the certificates' statement, this total counts rows: 7 for two orders, 4 for order
      // 1, 2 for order 3.
      EXPECT_EQ(q.FieldByName("QUANTIDADE_TOTAL").AsFloat(), static_cast<double>(c.linhas.size()));
      EXPECT_NEAR(q.FieldByName("PESO_TOTAL").AsFloat(), total, 1e-9);
    }
    // The case without orders has no row to read these columns from.
    if (!rows.empty()) {
      q.First();
      EXPECT_EQ(q.FieldByName("MEIO_TRANSPORTE").AsString(), "TRUCK BAU - ABC1D23 PLACA: ABC1D23");
      EXPECT_EQ(q.FieldByName("PONTO_EMBARQUE").AsString(), "Chapecó - SC");
      EXPECT_EQ(q.FieldByName("CIDADE").AsString(), "Chapecó");
      EXPECT_EQ(q.FieldByName("REMETENTE").AsString(), "Frigorífico Morvo Ltda");
      EXPECT_EQ(q.FieldByName("ESTABELECIMENTO_ORIGEM").AsString(), "EST 1234");
      EXPECT_EQ(q.FieldByName("NUMERO_LACRE").AsString(), "L-77");
      EXPECT_EQ(q.FieldByName("HORA_LACRE").AsString(), "14:35");
    }
  }
  // One line, nothing to bind, no certificate observation.
  EXPECT_EQ(TextoRelatorioKestrova().find('\n'), std::string::npos);
  EXPECT_EQ(TextoRelatorioKestrova().find("OBSERVACAO_CERTIFICADO"), std::string::npos);
}

}  // namespace
