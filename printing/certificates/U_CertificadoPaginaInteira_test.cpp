// The engine's hooks and data on a member of the tests' own: column base,
// continuation text, a frame item of its own, page set-up, its own cut and
// stamping once for the first row.
#include "printing/certificates/U_CertificadoPaginaInteira.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "printing/certificates/U_CertificadoGelvado.h"
#include "printing/testing/certificado_servidor_test.h"

namespace {

class Membro : public printing_testing::CertificadoServidorTest {
 protected:
  void SetUp() override {
    CertificadoServidorTest::SetUp();
    Pedido(501, 1001, {kComestivel, 13});
    layout_ = LayoutGelvadoComestivel();
    layout_.geometria.coluna_base = 2;
    layout_.geometria.linhas_corpo = 2;  // lines 16 and 17
    layout_.geometria.largura_observacao = 3;
    membro_.comestivel = &layout_;
    membro_.nao_comestivel = &layout_;
    membro_.carimbo = CarimboPaginaInteira::PrimeiraLinha;
    membro_.continua = Posicao{34, 120};
    membro_.prepara_pagina = [](host::ReportComponent& rd) { rd.TamanhoQteColunas(155); };
    membro_.item_moldura = [](ExecucaoPaginaInteira& e,
                              ItemMoldura item) -> std::optional<std::optional<std::string>> {
      if (item == ItemMoldura::Veiculo) return std::optional<std::string>("PLACA " + std::to_string(e.peso_pagina));
      if (item == ItemMoldura::Vias) return std::optional<std::string>();  // never printed
      return std::nullopt;
    };
    membro_.peca_observacao = [](std::string& texto, int n) {
      std::string l = texto.substr(0, static_cast<size_t>(n));
      texto.erase(0, static_cast<size_t>(n));
      for (char& c : l) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return l;
    };
  }
  static void Roda(TF_CertificadoInspecao*& j) { RunPaginaInteira(j, membro_); }

  LayoutPaginaInteira layout_;
  static MembroPaginaInteira membro_;
};
MembroPaginaInteira Membro::membro_;

TEST_F(Membro, HooksAndDataOfAMember) {
  Linha(501, kComestivel, "PRODUTO 1");
  Linha(501, 13, "PRODUTO 2");
  Linha(501, 13, "PRODUTO 3", "abc");
  j.vias.valor = 2;
  j.relatorio.First();
  Imprime(Roda);
  EXPECT_EQ(j.rd1.colunas, 155);
  ASSERT_EQ(j.rd1.pagina, 2);
  // Two rows a page, every column moved by the base, "CONTINUA..." at the break.
  EXPECT_EQ(j.rd1.Texto(1, 16, 10), "PRODUTO 1");
  EXPECT_EQ(j.rd1.Texto(1, 17, 10), "PRODUTO 2");
  EXPECT_EQ(j.rd1.Texto(1, 34, 122), "CONTINUA...");
  EXPECT_EQ(j.rd1.Texto(1, 43, 38), "PLACA " + std::to_string(201.0));
  EXPECT_EQ(j.rd1.Texto(1, 47, 101), "<none>");
  EXPECT_EQ(j.rd1.Texto(2, 16, 10), "PRODUTO 3");
  // The last row's observation in the member's own cut, one line reserved.
  EXPECT_EQ(j.rd1.Texto(2, 17, 10), "ABC");
  EXPECT_EQ(j.rd1.Texto(2, 34, 122), "<none>");
  // Stamped once, for the first row's order and product only.
  EXPECT_EQ(Carimbos(), std::vector<std::string>{"501111:C:0"});
}

}  // namespace
