// The host's certificate window on the real server and the demo load list
// 970: what its steps before a printing call leave in the queries, the key
// list and the working fields.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/print_certificate_window.h"
#include "platform/db/testing/database_test.h"

namespace {

// Gives each test the demo load list and a window attached to a connection of its own, separate
// from the one Exec writes through. The window works inside a transaction that SetUp opens.
class CertificateWindowTest : public db::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    const std::string demo = std::string(std::getenv("MORVO_SOURCE_DIR")) + "/database/demo/";
    // The METODO_C test updates this config_morvo row; without it that UPDATE would match nothing
    // and the window would keep its default behaviour.
    Exec(R"(
      INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Morvo Ltda');
      INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);)");
    for (const char* f : {"040_demo_romaneio.sql", "070_demo_certificado.sql"}) {
      std::ifstream in(demo + f);
      std::stringstream s;
      s << in.rdbuf();
      Exec(s.str());
    }
    handle_ = OpenHandle();
    // HostScalar reads on this same handle, so it sees the window's rows even while they are
    // uncommitted. Closing the handle discards whatever was not committed.
    PQclear(PQexec(handle_.get(), "BEGIN"));
    w_.Attach(handle_.get());
  }
  void TearDown() override {
    // The window is a member and outlives this method, so it is detached before its connection
    // closes.
    w_.Attach(nullptr);
    handle_.reset();
    DatabaseTest::TearDown();
  }
  // An error, an empty result and a NULL all come back as an empty string. The value is copied
  // before PQclear frees the result that holds it.
  std::string HostScalar(const std::string& sql) {
    PGresult* r = PQexec(handle_.get(), sql.c_str());
    std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
  }

  db::testing::Handle handle_;
  host::CertificateWindow w_{[](const std::string&) {}};
};

TEST_F(CertificateWindowTest, TheStepsBeforeTheCallOnTwoOrders) {
  host::CertificateRequest r;
  r.romaneio = 970;
  // Chosen with 9702 first, yet the report rows below come with 9701 first: the order of choice
  // does not decide the order of printing.
  r.pedidos = {9702, 9701};
  r.numero_documento = 4711;
  r.deslocamento_coluna = 5;
  r.variante_formulario = 1;
  w_.Prepara(r, 1);
  EXPECT_EQ(HostScalar("SELECT string_agg(numero::text, ',' ORDER BY numero) FROM morvo.clausula_in WHERE chave = 0"),
            "9701,9702");
  host::DataQuery& q = w_.Q_Relatorio();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.Inner().FieldCount(), 30);
  struct Row {
    int pedido, produto;
    const char* descricao;
    // Within order 9701 product 102 comes before 101, so the rows do not follow the product
    // number; here the descriptions are in alphabetical order.
    const char* notas;
  } rows[] = {{9701, 102, "Costela congelada", "41001"}, {9701, 101, "Picanha resfriada", "41001"},
              {9702, 101, "Picanha resfriada", "41002"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.descricao);
    // An ASSERT, because reading fields past the last row would only add misleading failures.
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), row.pedido);
    EXPECT_EQ(q.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), row.produto);
    EXPECT_STREQ(q.FieldByName("DESCRICAO").AsString(), row.descricao);
    EXPECT_STREQ(q.FieldByName("NOTAS").AsString(), row.notas);
    EXPECT_STREQ(q.FieldByName("CONSIGNATARIO").AsString(), "DIVERSOS");
    EXPECT_STREQ(q.FieldByName("DESTINO").AsString(), "DIVERSOS");
    EXPECT_STREQ(q.FieldByName("PLACAS").AsString(), "ABC1D23/XYZ9876");
    EXPECT_STREQ(q.FieldByName("SIF").AsString(), "1234");
    q.Next();
  }
  EXPECT_TRUE(q.Eof());
  // The batches' S.I.F. numbers, the company's and the other plant's.
  host::Query& sif = w_.Q_SIF();
  // Each number is followed by a space, including the last, hence the trailing space in the
  // expected text.
  std::string sifs;
  for (sif.First(); !sif.Eof(); sif.Next()) sifs += std::string(sif.FieldByName("SIF").AsString()) + " ";
  EXPECT_EQ(sifs, "1234 5678 ");
  EXPECT_STREQ(w_.Q_Empresa().FieldByName("CIDADE").AsString(), "Chapecó");
  EXPECT_EQ(w_.Q_Verifica_Imprime_Dados().FieldByName("IMPRIME_DADOS_CERTIFICADO").AsInteger(), 0);
  // The working fields: the comparison values from the first row (not METODO_C).
  EXPECT_EQ(w_.NumeroDocumento, 4711);
  EXPECT_EQ(w_.QuantidadePedidos, 2);
  EXPECT_EQ(w_.DeslocamentoColuna, 5);
  EXPECT_EQ(w_.VarianteFormulario, 1);
  EXPECT_FALSE(w_.ImprimeDiversos);
  EXPECT_FALSE(w_.DiversosVerificado);
  EXPECT_STREQ(w_.ConsignatarioInicial(), "DIVERSOS");
  EXPECT_STREQ(w_.ConsignatarioPrimeiraLinha(), "");
  // The sum is 1981.45. EXPECT_DOUBLE_EQ accepts the tiny rounding difference that adding the
  // weights in another order can give.
  EXPECT_DOUBLE_EQ(w_.TotalPesoGuia, 1030.25 + 310.4 + 640.8);
  EXPECT_DOUBLE_EQ(w_.TotalQuantidadeGuia, 77);
  EXPECT_EQ(w_.DBGrid2().SelectedCount(), 2);
  EXPECT_STREQ(w_.DBMemo1().Text(), "");  // the first chosen order, 9702, has none
}

TEST_F(CertificateWindowTest, UnderMetodoCTheFirstRowsValuesGoToTheFirstLineFields) {
  // Has to run before Prepara, which fills the fields checked below.
  Exec("UPDATE morvo.config_morvo SET calculo_faturamento = 'METODO_C'");
  host::CertificateRequest r;
  r.romaneio = 970;
  r.pedidos = {9701};
  w_.Prepara(r, 1);
  // The reverse of the test above: there ConsignatarioInicial held the value and
  // ConsignatarioPrimeiraLinha was empty. The consignee is also a real name here, not "DIVERSOS".
  EXPECT_STREQ(w_.ConsignatarioPrimeiraLinha(), "Supermercados Boa Compra Ltda");
  EXPECT_STREQ(w_.DestinoPrimeiraLinha(), "Curitiba - PR");
  EXPECT_STREQ(w_.ConsignatarioInicial(), "");
  EXPECT_STREQ(w_.DBMemo1().Text(), "Produto mantido entre 0 e 4 graus.");
}

TEST_F(CertificateWindowTest, AnOrderOffTheLoadListIsRefused) {
  host::CertificateRequest r;
  r.romaneio = 970;
  // 9701 is on load list 970 and 1011 is not: a single foreign order refuses the whole request,
  // and the message names that order.
  r.pedidos = {9701, 1011};
  try {
    w_.Prepara(r, 1);
    // Reached only if Prepara accepted the orders. An exception of a type other than runtime_error
    // passes the catch below and is reported by GoogleTest as a failure.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the order 1011 is not on the load list 970");
  }
}

}  // namespace
