#include "platform/db/testing/database_test.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>

namespace db::testing {
namespace {

// One test's set-up and tear-down run by hand, so that a single test can play
// two tests of one process, one after the other.
class OneTest : public DatabaseTest {
 public:
  void TestBody() override {}
  void Begin() { SetUp(); }
  void End() { TearDown(); }
  using DatabaseTest::Connect;
  using DatabaseTest::Exec;
  using DatabaseTest::OpenHandle;
  using DatabaseTest::Scalar;
  using DatabaseTest::ServerName;
};

TEST(DatabaseTestFixture, WhatATestWroteIsGoneForTheNextTestOfTheProcess) {
  std::string database, first_number, freight_modes, estados_size;
  Handle left_open;
  {
    OneTest first;
    first.Begin();
    ASSERT_FALSE(::testing::Test::HasFailure());
    database = first.ServerName();
    freight_modes = first.Scalar("SELECT count(*) FROM morvo_fis.modalidade_frete_nfe");
    estados_size = first.Scalar("SELECT pg_relation_size('morvo_mat.estado')");
    ASSERT_NE(freight_modes, "0");
    first_number = first.Scalar("SELECT nextval('morvo_ven.sq_recepcao_produto')");
    // An empty table that another references: emptying it takes the other along.
    first.Exec("INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome) VALUES (1, 'API')");
    first.Exec("INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso) "
               "VALUES (1, 1, 'Recurso')");
    // Rows of the template changed in place and deleted.
    first.Exec("UPDATE morvo_mat.estado SET nome = 'Changed' WHERE uf = 'AC'");
    first.Exec("DELETE FROM morvo_fis.modalidade_frete_nfe WHERE ctid = (SELECT min(ctid) FROM "
               "morvo_fis.modalidade_frete_nfe)");
    // A session the test leaves inside a transaction, holding a row lock and
    // an uncommitted row.
    left_open = first.OpenHandle();
    PGresult* r = PQexec(left_open.get(),
                         "BEGIN; INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome) VALUES (2, 'B'); "
                         "SELECT * FROM morvo_mat.estado WHERE uf = 'AL' FOR UPDATE");
    ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
    PQclear(r);
    first.End();
    ASSERT_FALSE(::testing::Test::HasFailure());
  }
  OneTest second;
  second.Begin();
  ASSERT_FALSE(::testing::Test::HasFailure());
  EXPECT_EQ(second.ServerName(), database) << "a database per process, not per test";
  EXPECT_EQ(second.Scalar("SELECT count(*) FROM morvo_mat.integracao_api"), "0");
  // Back to no pages and no size known to the planner, as in a fresh clone:
  // the next rows lie where a clone would put them, and queries without an
  // order keep the plans, and so the order, they have there.
  EXPECT_EQ(second.Scalar("SELECT pg_relation_size('morvo_mat.integracao_api') + "
                          "pg_relation_size('morvo_mat.integracao_recurso')"),
            "0");
  EXPECT_EQ(second.Scalar("SELECT string_agg(relpages || ' ' || reltuples, ', ') FROM pg_class "
                          "WHERE oid IN ('morvo_mat.integracao_api'::regclass, 'morvo_mat.integracao_recurso'::regclass)"),
            "0 -1, 0 -1");
  EXPECT_EQ(second.Scalar("SELECT pg_relation_size('morvo_mat.estado')"), estados_size);
  EXPECT_EQ(second.Scalar("SELECT count(*) FROM morvo_mat.integracao_recurso"), "0");
  EXPECT_EQ(second.Scalar("SELECT nome FROM morvo_mat.estado WHERE uf = 'AC'"), "Acre");
  EXPECT_EQ(second.Scalar("SELECT count(*) FROM morvo_fis.modalidade_frete_nfe"), freight_modes);
  EXPECT_EQ(second.Scalar("SELECT nextval('morvo_ven.sq_recepcao_produto')"), first_number);
  EXPECT_EQ(second.Scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                          "AND state LIKE 'idle in transaction%'"),
            "0");
  // The lock the ended session held is gone with it.
  second.Exec("SET lock_timeout = '1s'; UPDATE morvo_mat.estado SET nome = nome WHERE uf = 'AL'");
  second.End();
}

TEST(DatabaseTestFixture, WhatATestCreatedIsDroppedAndTheDatabaseKept) {
  std::string database;
  {
    OneTest first;
    first.Begin();
    ASSERT_FALSE(::testing::Test::HasFailure());
    database = first.ServerName();
    first.Exec(R"(
      CREATE SCHEMA sobra;
      CREATE TABLE sobra.t (id int PRIMARY KEY);
      CREATE TABLE morvo.sobra (id int REFERENCES sobra.t, texto text DEFAULT 'x');
      CREATE SEQUENCE morvo.sq_sobra;
      CREATE VIEW morvo.v_sobra AS SELECT * FROM morvo.sobra;
      CREATE TYPE morvo.tipo_sobra AS ENUM ('a', 'b');
      CREATE FUNCTION morvo.f_sobra(morvo.tipo_sobra) RETURNS int LANGUAGE sql AS $$ SELECT 1 $$;
      GRANT SELECT ON morvo.sobra TO "MORVO_USER";
      INSERT INTO sobra.t VALUES (1);
      INSERT INTO morvo.sobra VALUES (1);)");
    first.End();
    ASSERT_FALSE(::testing::Test::HasFailure());
  }
  OneTest second;
  second.Begin();
  ASSERT_FALSE(::testing::Test::HasFailure());
  EXPECT_EQ(second.ServerName(), database) << "only the test's own objects changed";
  EXPECT_EQ(second.Scalar("SELECT to_regnamespace('sobra') IS NULL AND to_regclass('morvo.sobra') IS NULL AND "
                          "to_regclass('morvo.sq_sobra') IS NULL AND to_regclass('morvo.v_sobra') IS NULL AND "
                          "to_regtype('morvo.tipo_sobra') IS NULL AND to_regproc('morvo.f_sobra') IS NULL"),
            "t");
  second.End();
}

TEST(DatabaseTestFixture, ATestThatChangedTheSchemaLeavesAFreshCloneToTheNext) {
  std::string database;
  {
    OneTest first;
    first.Begin();
    ASSERT_FALSE(::testing::Test::HasFailure());
    database = first.ServerName();
    first.Exec("CREATE TABLE morvo.sobra (id int)");
    first.Exec("CREATE OR REPLACE FUNCTION morvo.id_sessao() RETURNS text LANGUAGE sql AS $$ SELECT 'x' $$");
    first.End();
    ASSERT_FALSE(::testing::Test::HasFailure());
  }
  OneTest second;
  second.Begin();
  ASSERT_FALSE(::testing::Test::HasFailure());
  EXPECT_NE(second.ServerName(), database);
  EXPECT_EQ(second.Scalar("SELECT to_regclass('morvo.sobra') IS NULL"), "t");
  EXPECT_NE(second.Scalar("SELECT morvo.id_sessao()"), "x");
  second.End();
}

}  // namespace
}  // namespace db::testing
