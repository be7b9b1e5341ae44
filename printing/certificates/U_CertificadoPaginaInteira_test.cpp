// The engine's hooks and data on members of the tests' own: column base,
// continuation text, a frame item of its own, page set-up, its own cut,
// stamping once for the first row, the frame's kind, an item's column, the
// header values, the observation's form and a member without a sender.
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

// Which frame is being printed, an item's own column, the header values
// after the first row, the observation's form and a member without a sender.
using I = ItemMoldura;

const LayoutPaginaInteira kPequeno{
    {10, 3, 20},
    {8, 40, 60, 80, 8, 8},
    {{I::Remetente, 20, 30}, {I::Embarcador, 21, 30}, {I::NumeroLacre, 22, 30}},
};

class MotorPaginaInteira : public printing_testing::CertificadoServidorTest {
 protected:
  void SetUp() override {
    CertificadoServidorTest::SetUp();
    Pedido(501, 1001, {kComestivel});
  }
  void Executa(const MembroPaginaInteira& m) {
    TF_CertificadoInspecao* variavel = &j;
    RunPaginaInteira(variavel, m);
  }
  MembroPaginaInteira Membro() {
    MembroPaginaInteira m;
    m.comestivel = m.nao_comestivel = &kPequeno;
    return m;
  }
};

TEST_F(MotorPaginaInteira, EachFrameKnowsItsKindAndAnItemMayTakeItsOwnColumn) {
  MembroPaginaInteira m = Membro();
  std::vector<TipoMoldura> tipos;
  m.antes_moldura = [&](ExecucaoPaginaInteira& x) { tipos.push_back(x.moldura); };
  m.coluna_moldura = [](ExecucaoPaginaInteira& x, const PosicaoMoldura& p) {
    return p.item == I::NumeroLacre && x.moldura == TipoMoldura::Final ? 35 : p.coluna;
  };
  // Two lines of observation, b = 2: row 1 and the observation, then three
  // rows, then a page for the last row's observation.
  Linhas(4, std::string(30, 'a'), std::string(30, 'a'));
  Executa(m);
  EXPECT_EQ(tipos, (std::vector<TipoMoldura>{TipoMoldura::PaginaCheia, TipoMoldura::QuebraFinal, TipoMoldura::Final}));
  EXPECT_EQ(j.rd1.Texto(1, 22, 30), "L-77");
  EXPECT_EQ(j.rd1.Texto(2, 22, 30), "L-77");
  EXPECT_EQ(j.rd1.Texto(3, 22, 35), "L-77");
  EXPECT_EQ(j.rd1.Texto(3, 22, 30), "<none>");
}

TEST_F(MotorPaginaInteira, HeaderValuesOfTheFirstRowMayBeChangedOnce) {
  MembroPaginaInteira m = Membro();
  std::vector<std::string> descricoes;
  m.valores_iniciais = [&](ExecucaoPaginaInteira& x) {
    descricoes.push_back(x.Janela().Q_Relatorio().FieldByName("DESCRICAO").AsString());
    x.embarcador += " (1)";
  };
  Linhas(4, "", "");
  Executa(m);
  EXPECT_EQ(descricoes, std::vector<std::string>{"PRODUTO 1"});
  EXPECT_EQ(j.rd1.Texto(1, 21, 30), "Frigorífico Morvo Ltda (1)");
  EXPECT_EQ(j.rd1.Texto(2, 21, 30), "Frigorífico Morvo Ltda (1)");
}

TEST_F(MotorPaginaInteira, TheObservationsFormAndAMemberWithoutASender) {
  MembroPaginaInteira m = Membro();
  m.observacao = VarianteObservacao::A2;
  m.le_remetente = false;
  j.memo.Define("MEMO  ");
  j.remetente.texto = "REM";
  Linhas(1, "OBS", "OBS");
  j.relatorio.linhas[0].erase("REMETENTE");
  Executa(m);
  EXPECT_EQ(j.rd1.Texto(1, 12, 8), "MEMO   OBS");
  EXPECT_EQ(j.rd1.Texto(1, 20, 30), "");
}

}  // namespace
