// The compact layouts' tests on the real server: the server fixture of the
// certificate layouts with the selected orders under key 0, report rows
// that carry the compact layouts' columns, and a page's item block read
// back as one character per line.
#pragma once

#include <string>
#include <vector>

#include "printing/testing/certificado_servidor_test.h"

namespace printing_testing {

class CertificadoCompactoTest : public CertificadoServidorTest {
 protected:
  static constexpr int kOutroValor = 14;  // COMESTIVEL 2

  void SetUp() override {
    CertificadoServidorTest::SetUp();
    Exec("INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao, comestivel, "
         "natureza_volume) VALUES (14, '14', 'MIUDOS', 2, 'CAIXAS')");
    Pedido(501, 1001, {kComestivel});
    Pedido(502, 1002, {kNaoComestivel});
    Pedido(504, 1001, {kOutroValor});
    Chave0({501});
  }

  // The orders of the print run, as the host writes them.
  void Chave0(const std::vector<int>& pedidos) {
    HostExec("DELETE FROM morvo.clausula_in WHERE chave = 0");
    for (int p : pedidos) HostExec("INSERT INTO morvo.clausula_in (chave, numero) VALUES (0, " + std::to_string(p) + ")");
  }

  // `n` rows "PRODUTO i" of the order, invoices "NFi".
  void Linhas(int n, int pedido = 501) {
    const int produto = pedido == 501 ? kComestivel : pedido == 502 ? kNaoComestivel : kOutroValor;
    for (int i = 1; i <= n; ++i) {
      Linha(pedido, produto, "PRODUTO " + std::to_string(i), "", "NF" + std::to_string(i));
      auto& l = j.relatorio.linhas.back();
      l["PLACA_VEICULO"] = "ABC1D23";
      l["MEIO_TRANSPORTE"] = "RODOVIARIO - PLACA: ABC1D23";
      l["CIDADE"] = "Chapecó";
      l["PRODUCAO_VALIDADE_PRODUTO"] = "";
      l["HORA_LACRE"] = "14:30";
    }
    j.relatorio.First();
  }

  void Reinicia() {
    j = JanelaCertificadoFake();
  }

  // One character per line from `primeira` to `ultima` at a column: P an
  // item, * a fill line, o any other text, . nothing, ! several.
  static std::string Corpo(const RelatorioGravado& r, int pagina, int primeira, int ultima, int coluna) {
    std::string out;
    for (int l = primeira; l <= ultima; ++l) {
      const auto em = r.Em(pagina, l, coluna);
      if (em.empty()) {
        out += '.';
      } else if (em.size() > 1) {
        out += '!';
      } else if (em[0].texto.rfind("PRODUTO", 0) == 0) {
        out += 'P';
      } else if (em[0].texto.find_first_not_of('*') == std::string::npos) {
        out += '*';
      } else {
        out += 'o';
      }
    }
    return out;
  }
  static std::string Rep(int n, char c) { return std::string(static_cast<size_t>(n), c); }
};

}  // namespace printing_testing
