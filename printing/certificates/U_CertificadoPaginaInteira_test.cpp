// The engine's member hooks on a small member of its own: which frame is
// being printed, an item's own column, the header values after the first
// row, the observation's form and a member without a sender.
#include "printing/certificates/U_CertificadoPaginaInteira.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/testing/certificado_servidor_test.h"

namespace {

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
