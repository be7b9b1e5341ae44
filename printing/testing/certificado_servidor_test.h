// Layout tests on the real server: a loaded library on the host's session,
// two companies (1 under S.I.F. 1234, 2 under 5555), two customers, an
// edible and an inedible product, and the fake certificate window whose
// report rows the tests build. Orders, invoices and batches come from the
// helpers, stamped batches are read back as "id:type:number".
#pragma once

#include <string>
#include <vector>

#include "core/core_test_support.h"
#include "printing/testing/janela_certificado_fake.h"

namespace printing_testing {

class CertificadoServidorTest : public core::testing::HostSessionTest {
 protected:
  static constexpr int kComestivel = 11, kNaoComestivel = 12;

  void SetUp() override {
    HostSessionTest::SetUp();
    Exec(R"(
      INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social, cidade, uf, sif) VALUES
        (1, 'Frigorífico Morvo Ltda', 'Chapecó', 'SC', 1234), (2, 'Morvo Sul S.A.', 'Lages', 'SC', 5555),
        (3, 'Terceira Empresa Ltda', 'Joaçaba', 'SC', NULL);
      INSERT INTO morvo.usuario_empresa VALUES ('MORVO_TESTE', 1);
      INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);
      INSERT INTO morvo_fin.cliente (codigo_cliente, razao_social, cidade, uf) VALUES
        (1001, 'Supermercados Boa Compra Ltda', 'Curitiba', 'PR'), (1002, 'Açougue São Jorge Ltda', 'Curitiba', 'PR');
      INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, comestivel, natureza_volume)
        VALUES (11, '11', 'PICANHA RESFRIADA', 1, 'CAIXAS'), (12, '12', 'FARINHA DE OSSO', 0, 'SACOS'),
               (13, '13', 'SEBO', NULL, 'TAMBORES');)");
    WriteRows(ConnectionRows("1"));
    Sync();
    HostExec("COMMIT");
  }

  // An order of company 1 with one invoice and one item per product; each
  // item gets a batch under S.I.F. 1234 and one under 5555 (ids from
  // pedido * 100 + produto * 10 + 1 and + 2).
  void Pedido(int pedido, int cliente, const std::vector<int>& produtos) {
    Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente) VALUES (" +
         std::to_string(pedido) + ", '" + std::to_string(pedido) + "', 1, " + std::to_string(cliente) + ")");
    Exec("INSERT INTO morvo_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie, "
         "sequencial_pedido, situacao, data_emissao) VALUES (" +
         std::to_string(pedido) + ", 1, " + std::to_string(pedido + 9000) + ", '1', " + std::to_string(pedido) +
         ", 'G', DATE '2024-02-20')");
    for (int produto : produtos) {
      const std::string item = std::to_string(pedido * 100 + produto);
      Exec("INSERT INTO morvo_ven.item_saida_produto VALUES (" + item + ", " + std::to_string(pedido) + ", " +
           std::to_string(produto) + ", 10, 250.5)");
      Exec("INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto) "
           "VALUES (" + item + ", " + std::to_string(pedido) + ", " + std::to_string(produto) + ")");
      for (const auto& [fim, sif] : {std::pair{1, "1234"}, std::pair{2, "5555"}}) {
        const std::string id = std::to_string((pedido * 100 + produto) * 10 + fim);
        Exec("INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) VALUES (" + id +
             ", " + item + ")");
        Exec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, codigo_sif, id_item_pedido_lote) "
             "VALUES (" + id + ", 1, '" + sif + "', " + id + ")");
      }
    }
  }

  // A report row as the host's statement gives it.
  void Linha(int pedido, int produto, const std::string& descricao, const std::string& obs = "",
             const std::string& notas = "9001") {
    j.relatorio.linhas.push_back({{"SEQUENCIAL_PEDIDO", std::to_string(pedido)},
                                  {"SEQUENCIAL_PRODUTO", std::to_string(produto)},
                                  {"DESCRICAO", descricao},
                                  {"PESO", "100.5"},
                                  {"QUANTIDADE", "1"},
                                  {"NATUREZA_VOLUME", "CAIXAS"},
                                  {"CONSIGNATARIO", "Supermercados Boa Compra Ltda"},
                                  {"DESTINO", "Curitiba - PR"},
                                  {"EMBARCADOR", "Frigorífico Morvo Ltda"},
                                  {"REMETENTE", "Frigorífico Morvo Ltda"},
                                  {"DATA_EMISSAO", "45342"},  // 2024-02-20
                                  {"OBSERVACAO_CERTIFICADO", obs},
                                  {"NOTAS", notas},
                                  {"PONTO_EMBARQUE", "Chapecó - SC"},
                                  {"MARCA", "MORVO"},
                                  {"ESTABELECIMENTO_ORIGEM", ""},
                                  {"SIF", "1234"},
                                  {"PLACA_VEICULO", "ABC1D23"},
                                  {"PLACAS", "ABC1D23/XYZ9876"},
                                  {"NUMERO_LACRE", "L-77"},
                                  {"CODIGO_EMPRESA", "1"}});
  }

  // `n` rows "PRODUTO i" of order `pedido` (501 edible, else inedible), the
  // invoices "NFi"; the first row's observation `primeira`, the last's
  // `ultima` (one row: `primeira`).
  void Linhas(int n, const std::string& primeira, const std::string& ultima, int pedido = 501) {
    for (int i = 1; i <= n; ++i) {
      const std::string obs = i == 1 ? primeira : (i == n ? ultima : "");
      Linha(pedido, pedido == 501 ? kComestivel : kNaoComestivel, "PRODUTO " + std::to_string(i), obs,
            "NF" + std::to_string(i));
    }
    j.relatorio.First();
  }

  // The stamped batches, "id:type:number", by id.
  std::vector<std::string> Carimbos() {
    std::vector<std::string> out;
    const std::string all = Scalar(
        "SELECT string_agg(id_lote_entrada || ':' || tipo_documento || ':' || numero_documento, ' ' ORDER BY "
        "id_lote_entrada) FROM morvo_pcp.lote_entrada WHERE tipo_documento IS NOT NULL");
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find(' ', start);
      if (end == std::string::npos) end = all.size();
      out.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }

  // Each body line of a page at `coluna`: P product, x fill, o observation,
  // e an empty observation line, . nothing, ! more than one print.
  static std::string Corpo(const RelatorioGravado& r, int pagina, int primeira, int linhas, int coluna) {
    std::string out;
    for (int l = primeira; l < primeira + linhas; ++l) {
      const auto em = r.Em(pagina, l, coluna);
      if (em.empty()) {
        out += '.';
      } else if (em.size() > 1) {
        out += '!';
      } else if (em[0].texto.rfind("PRODUTO", 0) == 0) {
        out += 'P';
      } else if (em[0].texto == std::string(120, 'x')) {
        out += 'x';
      } else {
        out += em[0].texto.empty() ? 'e' : 'o';
      }
    }
    return out;
  }

  void Imprime(void (*rotina)(TF_CertificadoInspecao*&)) {
    TF_CertificadoInspecao* variavel = &j;
    rotina(variavel);
  }

  JanelaCertificadoFake j;
};

}  // namespace printing_testing
