// The reception list on the real server with a webhook service on loopback
// HTTPS (a CA made by the test) and helpers for receptions with boxes,
// announced boxes, pallets and history rows.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/testing/https_server.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/reception_test_support.h"

namespace reception::testing {

class EncerramentoTest : public RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    pasta_ = std::filesystem::path(::testing::TempDir()) / ("encerramento_" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta_);
    const std::string arquivo = (pasta_ / "settings.ini").string();
    std::ofstream(arquivo) << "[database]\nROLE_PASSWORD=" << RolePassword()
                           << "\n[webhooks]\nCA_BUNDLE=" << servidor.CaFile() << "\n";
    chmod(arquivo.c_str(), 0600);
    setenv("MORVO_SETTINGS", arquivo.c_str(), 1);
    Exec(R"(
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido,
                                     codigo_unidade_medida, especie_volume) VALUES
        (3, '1030', 'Alcatra', 10, 'KG', 'CAIXA')
        ON CONFLICT DO NOTHING;
      UPDATE morvo_ven.produto SET peso_liquido = 10, codigo_unidade_medida = 'KG', especie_volume = 'CAIXA';)");
  }
  void TearDown() override {
    RecepcaoTest::TearDown();
    std::filesystem::remove_all(pasta_);
  }

  // The webhook API and its resource for receptions.
  void LigaWebhook() {
    Exec(
        "INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES (1, "
        "'QuorvineWebhooks', '" +
        servidor.Url("/webhooks") +
        "', 'morvo', 'segredo');"
        "INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso, "
        "stored_procedure) VALUES (10, 1, 'RecebimentoProdutos', 'recebimento-produtos');");
  }

  // A received box of the reception.
  void Caixa(int id, int recepcao, int produto, const std::string& caixa, double pecas, double peso,
             const std::string& pallet = "NULL") {
    Exec(
        "INSERT INTO morvo_ven.item_recepcao_produto (id_item_recepcao_produto, id_recepcao_produto, "
        "sequencial_produto, numero_caixa, quantidade, peso, id_pallet, data_producao) VALUES (" +
        std::to_string(id) + ", " + std::to_string(recepcao) + ", " + std::to_string(produto) + ", '" + caixa + "', " +
        std::to_string(pecas) + ", " + std::to_string(peso) + ", " + pallet + ", DATE '2024-02-27')");
  }
  // A box the transfer document of reception `recepcao` announced.
  void Anunciada(int id, int recepcao, int produto, const std::string& caixa, double peso) {
    Exec(
        "INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, "
        "serie, codigo_empresa_destino, sequencial_produto, numero_caixa, peso, data_producao) VALUES (" +
        std::to_string(id) + ", " + std::to_string(1500 + recepcao) + ", '1', 1, " + std::to_string(produto) + ", '" +
        caixa + "', " + std::to_string(peso) + ", DATE '2024-02-26')");
  }
  void Pallet(int id, const std::string& situacao) {
    Exec("INSERT INTO morvo_pcp.pallet (id_pallet, situacao) VALUES (" + std::to_string(id) + ", '" + situacao + "')");
  }

  TF_Recepcao_Produto* Abre() {
    auto* lista = ui::Create<TF_Recepcao_Produto>(&core::App());
    F_Recepcao_Produto = lista;
    return lista;
  }
  void Fecha(TF_Recepcao_Produto* lista) {
    lista->Free();
    F_Recepcao_Produto = nullptr;
  }
  // One click of B_Encerra in the list of open and closed receptions, whose
  // caption must read `legenda` before and after; the operator then closes
  // the window. Returns what the list's cache holds as "Data Encerramento"
  // right after the click: "aberta" or "encerrada".
  std::string UmClique(const std::string& legenda) {
    auto* lista = Abre();
    std::string cache;
    driver->OnForm("F_Recepcao_Produto", [&](ui::Operator& op) {
      op.Check("cbEncerrados", true);
      EXPECT_EQ(lista->B_Encerra->Caption(), legenda);
      op.Click("B_Encerra");
      cache = lista->MainTable.FieldByName("Data Encerramento").IsNull() ? "aberta" : "encerrada";
      EXPECT_EQ(lista->B_Encerra->Caption(), legenda);
      if (lista->MainTable.State() != data::DataSetState::Browse) lista->MainTable.Cancel();
      op.CloseWindow();
    });
    try {
      lista->ShowModal();
    } catch (const std::exception&) {
      // A lost session fails the window's own closing steps too.
    }
    driver->Finish();
    Fecha(lista);
    return cache;
  }
  std::string SituacaoNoBanco(int id) {
    return Scalar(
        "SELECT coalesce(to_char(data_encerramento, 'YYYY'), 'aberta') FROM morvo_ven.recepcao_produto "
        "WHERE id_recepcao_produto = " +
        std::to_string(id));
  }

  net::testing::HttpsServer servidor;

 private:
  std::filesystem::path pasta_;
};

}  // namespace reception::testing
