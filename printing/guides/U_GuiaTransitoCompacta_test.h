// The compact guides' tests on the real server: the compact layouts'
// fixture on a virtual clock of 7 March 2026, report rows with distinct
// shipping point, sender and shipper, and the prints of a run as sorted
// "line,column,font:text" keys.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "printing/testing/certificado_compacto_test.h"

namespace printing_testing {

struct ItemEsperado {
  int linha, coluna;
  std::string texto;
  int fonte = 64;
};

class GuiaCompactaTest : public CertificadoCompactoTest {
 protected:
  void SetUp() override {
    CertificadoCompactoTest::SetUp();
    rtl::SetDefaultClock(&relogio_);
  }
  void TearDown() override {
    rtl::SetDefaultClock(nullptr);
    CertificadoCompactoTest::TearDown();
  }
  void MetodoC(bool m) {
    Exec(std::string("UPDATE morvo.config_morvo SET calculo_faturamento = ") + (m ? "'METODO_C'" : "NULL"));
  }
  void Curto(bool curto) {
    j.imprime_dados.linhas[0]["IMPRIME_DADOS_CERTIFICADO"] = curto ? "1" : "0";
  }
  void LinhasGuia(int n, int pedido = 501) {
    Linhas(n, pedido);
    for (auto& l : j.relatorio.linhas) {
      l["PONTO_EMBARQUE"] = "PONTO";
      l["REMETENTE"] = "REM";
      l["EMBARCADOR"] = "EMB";
    }
  }
  static std::string Chave(int linha, int coluna, int fonte, const std::string& texto) {
    return std::to_string(linha) + "," + std::to_string(coluna) + "," + std::to_string(fonte) + ":" + texto;
  }
  // The prints of a page with a text, sorted.
  std::vector<std::string> Impressos(int pagina = 1) const {
    std::vector<std::string> out;
    for (const auto& i : j.rd1.impressoes)
      if (i.pagina == pagina && !i.texto.empty()) out.push_back(Chave(i.linha, i.coluna, i.fonte, i.texto));
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<std::string> Esperados(const std::vector<const std::vector<ItemEsperado>*>& listas, int d) {
    std::vector<std::string> out;
    for (const auto* lista : listas)
      for (const ItemEsperado& i : *lista) out.push_back(Chave(i.linha, i.coluna + d, i.fonte, i.texto));
    std::sort(out.begin(), out.end());
    return out;
  }

  rtl::VirtualClock relogio_{rtl::EncodeDateTime(2026, 3, 7, 10, 0, 0)};
};

}  // namespace printing_testing
