// The reception windows on the real server: a host's session on a fresh test
// database with two companies, entities, the test user's companies and the
// configuration row.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/core_test_support.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/io/path_map.h"
#include "platform/io/testing/device_peers.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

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
    if (pesquisa_) {
      F_PesquisaGlobal5->Free();
      F_PesquisaGlobal5 = nullptr;
      DefineRegistroPesquisas(nullptr);
    }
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

  // A barcode layout of that length with its fields (name, position, digits).
  void LayoutCodigoBarras(int id, int comprimento, const std::vector<std::tuple<std::string, int, int>>& campos) {
    Exec("INSERT INTO morvo_pcp.parametro_codigo_barras (id_parametro_codigo_barras, campo_chave) VALUES (" +
         std::to_string(id) + ", " + std::to_string(comprimento) + ")");
    for (const auto& [nome, posicao, digitos] : campos)
      Exec(
          "INSERT INTO morvo_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras, "
          "id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos) VALUES (" +
          std::to_string(++campos_layout_) + ", " + std::to_string(id) + ", '" + nome + "', " +
          std::to_string(posicao) + ", " + std::to_string(digitos) + ")");
  }

  // This station ("LEITOR-01") reads labels through a serial reader on COM4,
  // which is `leitor`; no other COM port is mapped. SemEstacao undoes it.
  void EstacaoLeitorSerial(io::testing::PtyPair& leitor) {
    setenv("ClientName", "LEITOR-01", 1);
    io::PathMap map = io::CurrentPathMap();
    for (int i = 1; i <= 20; ++i) map.RemoveDevice("COM" + std::to_string(i));
    io::SetPathMap(std::move(map));
    leitor.MapAs("COM4");
    Exec(
        "INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, porta_leitor, "
        "tipo_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, "
        "controle_fluxo_leitor, utiliza_rfid) VALUES (1, 'LEITOR-01', 1, 'COM4', 'S', 9600, 8, 1, 'Nenhum', "
        "'Nenhum', 0)");
  }
  void SemEstacao() {
    unsetenv("ClientName");
    io::ResetPathMap();
  }

  // The shared lookup window, which the plug-in makes when it loads.
  void AbrePesquisa() {
    DefineRegistroPesquisas(&core::Databases());
    F_PesquisaGlobal5 = ui::Create<TF_PesquisaGlobal5>(&core::App());
    pesquisa_ = true;
  }

  using NoDetalheScript = std::function<void(ui::Operator&, TF_Recepcao_Produto&, TF_Recepcao_Produto_Detalhe&)>;
  // A new list on the type filter `filtro` opens reception 5 (B_Altera), or a
  // new one (B_Novo), after `na_lista`; `no_detalhe` runs in the detail
  // window, which is then left with the header's changes dropped. The
  // dialogs the opening shows are the caller's to expect.
  void NoDetalhe(int filtro, bool novo, const NoDetalheScript& no_detalhe,
                 const std::function<void(ui::Operator&)>& na_lista = nullptr) {
    auto* lista = ui::Create<TF_Recepcao_Produto>(&core::App());
    F_Recepcao_Produto = lista;
    driver->OnForm("F_Recepcao_Produto", [&](ui::Operator& op) {
      op.Select("rgTipoRecepcao", filtro);
      if (na_lista) na_lista(op);
      op.Click(novo ? "B_Novo" : "B_Altera");
      op.Click("B_Sair");
    });
    driver->OnForm("F_Recepcao_Produto_Detalhe", [&](ui::Operator& op) {
      no_detalhe(op, *lista, *lista->detalhe());
      if (lista->MainTable.State() != data::DataSetState::Browse) lista->MainTable.Cancel();
      lista->MainTable.CancelUpdates();
      op.Click("B_Sair");
    });
    lista->ShowModal();
    driver->Finish();
    lista->Free();
    F_Recepcao_Produto = nullptr;
  }

 private:
  int campos_layout_ = 0;
  bool pesquisa_ = false;
  std::string pasta_;
  std::filesystem::path anterior_;
};

// A scale frame: STX, "E" stable (or "I" not), the weight digits, ETX.
inline std::string Quadro(const std::string& gramas, char estavel = 'E') {
  return std::string("\x02") + estavel + gramas + "\x03";
}

}  // namespace reception::testing
