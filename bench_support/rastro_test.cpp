// The one floor of the benchmarks on the real server: the statements a
// session sent, read back from its protocol trace, sent again without the
// session's statement savepoints, in the operation's round trips; a floor
// that sends other statements than its operation marks the run failed.
#include "bench_support/rastro.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/session.h"
#include "platform/db/testing/database_test.h"

namespace {

class Piso : public db::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    Exec(
        "CREATE TABLE morvo.piso_teste (id numeric(9) PRIMARY KEY, nome varchar(20));"
        "GRANT SELECT, INSERT, DELETE ON morvo.piso_teste TO \"MORVO_USER\"");
    handle_ = OpenHandle();
    rastro_.Abre(handle_.get());
    sessao_ = db::Session::Adopt(handle_.get());
  }
  void TearDown() override {
    sessao_.reset();
    rastro_.Fecha();
    handle_.reset();
    bench::PisoErrado() = false;
    DatabaseTest::TearDown();
  }
  // One operation: two inserts and a count in a transaction.
  void Opera() {
    sessao_->StartTransaction();
    for (int id : {1, 2})
      sessao_->Execute("INSERT INTO MORVO.PISO_TESTE (ID, NOME) VALUES (:ID, :NOME)",
                       {{"ID", rtl::Variant(id)}, {"NOME", rtl::Variant(std::string("caixa"))}});
    sessao_->Execute("SELECT COUNT(*) N FROM MORVO.PISO_TESTE");
    sessao_->Commit();
  }
  // The operation traced once its statements are prepared; its rows taken away.
  std::vector<Envio> Tracada() {
    Opera();
    Exec("DELETE FROM morvo.piso_teste");
    PQuntrace(handle_.get());
    std::vector<Envio> envios = rastro_.Captura(handle_.get(), [&] { Opera(); });
    Exec("DELETE FROM morvo.piso_teste");
    return envios;
  }

  db::testing::Handle handle_;
  RastroSessao rastro_;
  std::unique_ptr<db::Session> sessao_;
};

TEST_F(Piso, SendsTheOperationsStatementsWithoutTheirSavepointsInTheirRoundTrips) {
  const std::vector<Envio> envios = Tracada();
  const std::vector<Envio> sem = bench::SemSavepoints(envios);
  ASSERT_EQ(sem.size(), 5u);
  EXPECT_EQ(envios.size(), sem.size() + 6) << "each statement of the transaction in its savepoint";
  EXPECT_EQ(sem[0].sql.rfind("BEGIN", 0), 0u) << sem[0].sql;
  EXPECT_EQ(sem[4].sql, "COMMIT");
  EXPECT_EQ(sem[1].sql, sem[2].sql);
  EXPECT_EQ(sem[2].valores[0], "2");
  for (const Envio& e : sem) EXPECT_FALSE(e.analisada_aqui) << "prepared before the trace: " << e.sql;
  for (size_t k = 1; k < sem.size(); ++k) {
    SCOPED_TRACE(sem[k].sql);
    EXPECT_GT(sem[k].viagem, sem[k - 1].viagem) << "one round trip each";
  }

  bench::Piso p;
  EXPECT_TRUE(p.Confere(rastro_, handle_.get(), envios));
  EXPECT_EQ(p.instrucoes_operacao, 5u);
  EXPECT_EQ(p.instrucoes_piso, 5u);
  EXPECT_EQ(p.recusados, 0);
  EXPECT_FALSE(bench::PisoErrado());
  EXPECT_EQ(Scalar("SELECT string_agg(id || nome, ',' ORDER BY id) FROM morvo.piso_teste"), "1caixa,2caixa");
  Exec("DELETE FROM morvo.piso_teste");
  EXPECT_GT(p.Envia(handle_.get(), envios), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.piso_teste"), "2");
}

TEST_F(Piso, AFloorThatSendsOtherStatementsFailsTheRun) {
  const std::vector<Envio> envios = Tracada();
  bench::Piso p;
  EXPECT_FALSE(p.Confere(rastro_, handle_.get(), envios, [&] { PQclear(PQexec(handle_.get(), "SELECT 1")); }));
  EXPECT_EQ(p.instrucoes_piso, 6u);
  EXPECT_TRUE(bench::PisoErrado());
}

TEST_F(Piso, AStatementPreparedWhileTheTraceWasOffIsReadFromTheServer) {
  Tracada();
  // A statement the session prepares untraced, then runs traced.
  sessao_->Execute("SELECT NOME FROM MORVO.PISO_TESTE WHERE ID = :ID", {{"ID", rtl::Variant(7)}});
  const std::vector<Envio> envios = rastro_.Captura(handle_.get(), [&] {
    sessao_->Execute("SELECT NOME FROM MORVO.PISO_TESTE WHERE ID = :ID", {{"ID", rtl::Variant(7)}});
  });
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_EQ(envios[0].sql, "SELECT NOME FROM MORVO.PISO_TESTE WHERE ID = $1");
  EXPECT_EQ(envios[0].tipos.size(), 1u);
  bench::Piso p;
  EXPECT_TRUE(p.Confere(rastro_, handle_.get(), envios));
}

TEST_F(Piso, AStatementWithANewTextAtEveryRunIsParsedInTheFloorsOwnTime) {
  int n = 0;
  const auto nova = [&] {
    sessao_->Execute("SELECT COUNT(*) X" + std::to_string(++n) + " FROM MORVO.PISO_TESTE WHERE ID = :ID",
                     {{"ID", rtl::Variant(7)}});
  };
  // The session's statement cache full: the next new text frees its oldest.
  for (int k = 0; k < 300; ++k) nova();
  PQuntrace(handle_.get());
  const std::vector<Envio> envios = rastro_.Captura(handle_.get(), nova);
  size_t analisadas = 0, liberadas = 0;
  for (const Envio& e : envios) {
    analisadas += e.analisada_aqui;
    liberadas += !e.preparada && e.sql.rfind("DEALLOCATE ", 0) == 0;
  }
  EXPECT_EQ(analisadas, 1u);
  EXPECT_EQ(liberadas, 1u);

  bench::Piso p;
  p.analisa_novas = true;
  EXPECT_TRUE(p.Confere(rastro_, handle_.get(), envios));
  EXPECT_EQ(p.instrucoes_operacao, 1u) << "the cache's DEALLOCATE is the session's, not the floor's";
  EXPECT_EQ(p.instrucoes_piso, 1u);
  EXPECT_GT(p.Envia(handle_.get(), envios), 0);
  EXPECT_EQ(p.recusados, 0);
  EXPECT_FALSE(bench::PisoErrado());
  // Parsed unnamed at each send: the floor kept no statement of its own.
  PGresult* r = PQexec(handle_.get(), "SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'bench_piso_%'");
  EXPECT_STREQ(PQgetvalue(r, 0, 0), "0");
  PQclear(r);
}

}  // namespace
