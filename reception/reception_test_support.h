// The reception windows on the real server: a host's session on a fresh test
// database with two companies, entities, the test user's companies and the
// configuration row.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/core_test_support.h"

namespace reception::testing {

class RecepcaoTest : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    // The windows keep files in the current folder (the printer port): each
    // test has a folder of its own.
    char pasta[] = "/tmp/morvo-recepcao-XXXXXX";
    ASSERT_NE(mkdtemp(pasta), nullptr);
    pasta_ = pasta;
    anterior_ = std::filesystem::current_path();
    std::filesystem::current_path(pasta_);
    Exec(R"(
      INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, cgc) VALUES
        (1, 'Frigorífico Morvo Ltda', '12.345.678/0001-90'), (2, 'Morvo Sul S.A.', '98.765.432/0001-10'),
        (3, 'Empresa Alheia Ltda', NULL);
      INSERT INTO morvo.usuario_empresa VALUES ('MORVO_TESTE', 1), ('MORVO_TESTE', 2);
      INSERT INTO morvo_ven.entidade (id_entidade, codigo_entidade, nome, cpf_cnpj, ativa) VALUES
        (1001, 1001, 'Boa Compra Ltda', '11.222.333/0001-44', 1),
        (1002, 1002, 'Morvo Sul S.A.', '98.765.432/0001-10', 1),
        (1004, 1004, 'Comercial Antiga Ltda', NULL, 0);
      INSERT INTO morvo.config_morvo (id_config_morvo, codigo_pais_empresa, versao_controle_estoque,
                                      devolucao_saida_boletim, tipo_documento_recepcao)
        VALUES (1, 1058, 1, 0, 'P');
      INSERT INTO morvo_ven.parametros (codigo_empresa) VALUES (1), (2);
      INSERT INTO morvo_pcp.parametros (codigo_empresa, tara_gancheira) VALUES (1, 2.5), (2, 0);
      INSERT INTO morvo_mat.nota_entrada_parametros VALUES (1, '000000', 'O');
      INSERT INTO morvo_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa) VALUES (1, 'Câmara', 1);
      INSERT INTO morvo_ven.produto VALUES (1, 1010, 'Costela'), (2, 1020, 'Picanha');
      INSERT INTO morvo_rh.funcionario (id_funcionario, nome, username, peso_manual) VALUES (1, 'Teste', 'MORVO_TESTE', 1);)");
    WriteRows(ConnectionRows("1"));
    Sync();
    HostExec("COMMIT");
  }

  void TearDown() override {
    std::filesystem::current_path(anterior_);
    std::error_code e;
    std::filesystem::remove_all(pasta_, e);
    HostSessionTest::TearDown();
  }

  // A reception row; `extra` is a list of ", column = value" for an UPDATE.
  void Recepcao(int id, const std::string& tipo, const std::string& forma, const std::string& situacao,
                const std::string& extra = "") {
    std::string encerramento = "NULL", fim = "NULL", impresso = "0";
    if (situacao != "aberta") encerramento = "current_date::timestamp";
    if (situacao == "finalizada") fim = "current_date::timestamp";
    if (situacao == "impressa") impresso = "1";
    Exec(
        "INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, id_entidade, serie, "
        "data_recepcao, tipo_recepcao, forma_entrada, numero_nota_entrada, tipo_documento, codigo_almoxarifado, "
        "data_encerramento, data_fim_processo, impresso, origem, hora_inicio) VALUES (" +
        std::to_string(id) + ", 1, 1001, '1', current_date::timestamp, '" + tipo + "', '" + forma + "', " +
        std::to_string(1500 + id) + ", 'N', 1, " + encerramento + ", " + fim + ", " + impresso +
        ", 'M', localtimestamp(0))");
    if (!extra.empty())
      Exec("UPDATE morvo_ven.recepcao_produto SET id_recepcao_produto = id_recepcao_produto" + extra +
           " WHERE id_recepcao_produto = " + std::to_string(id));
  }

 private:
  std::string pasta_;
  std::filesystem::path anterior_;
};

}  // namespace reception::testing
