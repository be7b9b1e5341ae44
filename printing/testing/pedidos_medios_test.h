// The orders of the rebuilt report statement's layouts on the real server,
// over a fixture that holds a medium window `m`: orders of company 1 with
// one invoice each, products "PRODUTO 1xx" coded in their order, two load
// lists with their trucks; Q_Relatorio runs on the server.
#pragma once

#include <cstdint>
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/variant.h"

namespace printing_testing {

template <class Base>
class PedidosMedios : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    this->Exec(R"(
      UPDATE morvo_fin.cliente SET cidade = 'Londrina' WHERE codigo_cliente = 1002;
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao_certificado, especie_volume)
        SELECT g, 'P' || g, 'PRODUTO ' || g, 'CAIXAS' FROM generate_series(101, 130) g;
      INSERT INTO morvo_fro.equipamento (codigo_equipamento, descricao, numero_placa) VALUES
        (7, 'TRUCK', 'ABC1D23'), (8, 'CARRETA', 'DEF4G56');
      INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, codigo_veiculo, data_saida, placa_veiculo,
                                      numero_lacre) VALUES
        (500, 1, 7, TIMESTAMP '2024-02-20 14:35:00', 'ABC1D23', 'L-77'),
        (501, 1, 8, TIMESTAMP '2024-02-20 16:00:00', 'DEF4G56', 'L-88');)");
    this->m.NoServidor();
    this->m.empresa.linhas[0]["NOME_EMPRESA"] = "EMPRESA DA JANELA";
  }

  // Order `pedido` of `cliente` on load list `romaneio`, invoiced as
  // 9000 + pedido with `produtos` products from 101, each 1 unit of 100.5 kg;
  // a row of Q_Pedidos, selected when `escolhido`.
  void Pedido(int pedido, int cliente, int romaneio, int produtos, const std::string& obs, bool escolhido = true) {
    const std::string p = std::to_string(pedido);
    this->Exec(
        "INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, "
        "sequencial_romaneio, observacao_certificado) VALUES (" +
        p + ", '" + p + "', 1, " + std::to_string(cliente) + ", " + std::to_string(romaneio) + ", '" + obs + "')");
    this->Exec(
        "INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, "
        "sequencial_pedido, codigo_cliente, sequencial_romaneio, situacao, data_emissao) VALUES (" +
        p + ", 1, " + std::to_string(9000 + pedido) + ", '1', " + p + ", " + std::to_string(cliente) + ", " +
        std::to_string(romaneio) + ", 'G', DATE '2024-02-20')");
    this->Exec("INSERT INTO morvo_ven.item_saida_produto SELECT " + p + " * 1000 + g, " + p + ", g, 1, 100.5 " +
               "FROM generate_series(101, " + std::to_string(100 + produtos) + ") g");
    if (escolhido) this->m.grade.marcas.push_back(static_cast<int64_t>(this->m.pedidos.linhas.size()));
    this->m.pedidos.linhas.push_back({{"SEQUENCIAL_PEDIDO", p}, {"OBSERVACAO_CERTIFICADO", obs}});
  }
  // Key 0 as the host writes it before the call: the selected orders.
  void ChaveDoHost() {
    LimpaClausulaIn(0);
    for (int64_t marca : this->m.grade.marcas)
      GravaClausulaIn(
          0, rtl::Variant(std::stod(this->m.pedidos.linhas[static_cast<size_t>(marca)]["SEQUENCIAL_PEDIDO"])));
  }
  std::string Chave0() {
    return this->HostScalar(
        "SELECT string_agg(numero::text, ',' ORDER BY numero) FROM morvo.clausula_in WHERE chave = 0");
  }
};

}  // namespace printing_testing
