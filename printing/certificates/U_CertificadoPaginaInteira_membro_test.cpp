// The engine's member settings that no certificate uses: the page set-up
// before the edibility check, and the edibility query's tag.
#include "printing/certificates/U_CertificadoPaginaInteira.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "printing/certificates/U_CertificadoGelvado.h"
#include "printing/testing/certificado_servidor_test.h"

namespace {

class MembroPaginaInteiraTest : public printing_testing::CertificadoServidorTest {
 protected:
  void Roda(const MembroPaginaInteira& m) {
    TF_CertificadoInspecao* variavel = &j;
    RunPaginaInteira(variavel, m);
  }
  MembroPaginaInteira Membro() {
    MembroPaginaInteira m;
    m.comestivel = &LayoutGelvadoComestivel();
    m.nao_comestivel = &LayoutGelvadoNaoComestivel();
    m.prepara_antes_comestivel = true;
    m.prepara_pagina = [this](host::ReportComponent& rd) {
      passos.push_back("pagina");
      rd.TamanhoQteLinhas(48);
    };
    return m;
  }
  std::vector<std::string> passos;
};

TEST_F(MembroPaginaInteiraTest, ThePageIsSetUpBeforeTheEdibilityCheckAndStaysAfterItsAbort) {
  Exec("INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente) VALUES (600, 1, 1001)");
  Linha(600, kComestivel, "PRODUTO 1");
  driver->ExpectMessage(ui::MsgDlgType::Error, "Não há produtos para imprimir!");
  EXPECT_THROW(Roda(Membro()), rtl::EAbort);
  driver->Finish();
  EXPECT_EQ(passos, std::vector<std::string>{"pagina"});
  EXPECT_EQ(j.rd1.linhas, 48);
  EXPECT_TRUE(j.rd1.impressoes.empty());
}

// The tag follows the SELECT word: a tag that comments out the rest of its
// line leaves no column list, and the server says so.
TEST_F(MembroPaginaInteiraTest, TheEdibilityQueryCarriesTheMembersTag) {
  Pedido(501, 1001, {kComestivel});
  Linha(501, kComestivel, "PRODUTO 1");
  MembroPaginaInteira m = Membro();
  m.tag_comestivel = "/*PRG# 1*/";
  Roda(m);
  EXPECT_EQ(j.rd1.Texto(1, 16, 8), "PRODUTO 1");
  m.tag_comestivel = "--";
  j.relatorio.First();
  EXPECT_ANY_THROW(Roda(m));
}

}  // namespace
