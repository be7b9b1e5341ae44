// Shared set-up of the shipping tests on the server: a loaded library, a
// host's session handed over, and a small table of boxes with a cached
// query over it.
#pragma once

#include <memory>
#include <string>

#include "core/core_test_support.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"

namespace shipping::testing {

// Gives each test three boxes in a table and a query over them that holds edits back as cached
// updates, with an update object to write them and a data source on top. SetUp prepares the base
// session first, then the table, then the wiring; TearDown undoes these in reverse.
class ExpedicaoNoServidor : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    Exec(R"(
      CREATE TABLE morvo.teste_caixa (codigo numeric(9) PRIMARY KEY, nome varchar(30), ativo numeric(1));
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.teste_caixa TO "MORVO_USER";
      INSERT INTO morvo.teste_caixa VALUES (1, 'Costela', 1), (2, 'Picanha', 1), (3, 'Fraldinha', 0);)");
    WriteRows(ConnectionRows(""));
    Sync();
    HostExec("COMMIT");
    caixas = std::make_unique<data::Query>(core::Databases());
    caixas->SetDatabaseName(core::kDataBase);
    caixas->SQL().Add("SELECT CODIGO, NOME FROM MORVO.TESTE_CAIXA ORDER BY CODIGO");
    caixas->SetCachedUpdates(true);
    // ATIVO is left out, so a box inserted through the query has it null; the update writes NOME
    // alone and finds its row by the old CODIGO.
    upd.InsertSQL().Add("INSERT INTO MORVO.TESTE_CAIXA (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    upd.ModifySQL().Add("UPDATE MORVO.TESTE_CAIXA SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    upd.DeleteSQL().Add("DELETE FROM MORVO.TESTE_CAIXA WHERE CODIGO = :OLD_CODIGO");
    caixas->SetUpdateObject(&upd);
    fonte.SetDataSet(caixas.get());
  }
  void TearDown() override {
    // The source is detached while the query still exists; the null check covers a SetUp that
    // ended before creating it.
    fonte.SetDataSet(nullptr);
    if (caixas) caixas->Close();
    caixas.reset();
    HostSessionTest::TearDown();
  }
  void Direitos(int no_insert, int no_update, int no_delete) {
    Exec("DELETE FROM morvo.direito_usuario WHERE usuario = 'MORVO_TESTE'");
    Exec("INSERT INTO morvo.direito_usuario VALUES ('MORVO_TESTE', " + std::to_string(no_insert) + ", " +
         std::to_string(no_update) + ", " + std::to_string(no_delete) + ")");
  }
  // After SetUp this gives "1=Costela,2=Picanha,3=Fraldinha"; a row whose nome is null drops out
  // of the list.
  std::string Nomes() {
    return Scalar("SELECT string_agg(codigo || '=' || nome, ',' ORDER BY codigo) FROM morvo.teste_caixa");
  }

  std::unique_ptr<data::Query> caixas;
  data::UpdateSql upd;
  data::DataSource fonte;
};

}  // namespace shipping::testing
