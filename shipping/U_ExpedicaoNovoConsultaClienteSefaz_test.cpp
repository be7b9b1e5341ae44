/*
 * Runs the customer check through its window: a scripted operator reads and closes it, a test
 * gateway counts what the registry is asked, and the database shows what was written. Consulta
 * keeps the table's lines, colours, label and progress for the assertions. Most cases start from
 * load list 201, then narrow it, cut off the gateway or disturb a table to reach the failures.
 * Scripts go to the driver before the call that opens a modal window, since that call returns only
 * after the window has closed.
 */
#include "shipping/U_ExpedicaoNovoConsultaClienteSefaz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoLogin.h"
#include "shipping/U_SEFAZ.h"
#include "shipping/consulta_sefaz_test_support.h"

namespace {

using shipping::testing::kCnpjAtivo;
using shipping::testing::kCnpjInativo;
using shipping::testing::kCnpjRemessa;
using ui::MsgDlgType;

class ConsultaClienteSefaz : public shipping::testing::ExpedicaoComSefaz {
 protected:
  void SetUp() override {
    ExpedicaoComSefaz::SetUp();
    janela = ui::Create<TF_ExpedicaoNovoConsultaClienteSefaz>(&core::App());
  }
  void TearDown() override {
    if (janela) ui::Component::Free(janela.get());
    ExpedicaoComSefaz::TearDown();
  }
  // The check of a load list, its window read and closed by the operator.
  void Consulta(int romaneio) {
    driver->OnForm("F_ExpedicaoNovoConsultaClienteSefaz", [this](ui::Operator& op) {
      // Cleared when the window appears, so a second check replaces the lines of the first; if no
      // window opens, the old ones stay.
      linhas.clear();
      cores.clear();
      auto& r = op.Find<ui::RichEdit>("redtResultado");
      for (int i = 0; i < r.Lines().Count(); ++i) {
        linhas.push_back(r.Lines()[i]);
        cores.push_back(r.LineColor(i));
      }
      rotulo = op.Find<ui::Label>("lblConsultandoRomaneio").Caption();
      progresso = op.Find<ui::Gauge>("barraProgressoConsulta").Progress();
      op.Click("B_Sair");
    });
    janela->gerenciaConsultaClienteSefaz(romaneio);
  }

  ui::Ref<TF_ExpedicaoNovoConsultaClienteSefaz> janela;
  std::vector<std::string> linhas;
  std::vector<ui::Color> cores;
  std::string rotulo;
  int progresso = 0;
};

TEST_F(ConsultaClienteSefaz, ALoadListWithoutOrdersToCheckOpensNoWindow) {
  // Set beforehand to prove that the call resets it even when it opens no window.
  janela->bloqueado = true;
  janela->gerenciaConsultaClienteSefaz(202);  // only a category that asks for nothing
  EXPECT_FALSE(janela->bloqueado);
  EXPECT_EQ(janela->qtdeNaoConsultado, 0);
  janela->gerenciaConsultaClienteSefaz(999);  // no orders at all
  driver->Finish();
  EXPECT_TRUE(gateway.Pedidos().empty());
  EXPECT_EQ(Ocorrencias(), "");
  EXPECT_EQ(Situacoes(202), "2021:-/-");
}

TEST_F(ConsultaClienteSefaz, EveryRoadOfTheCheckWritesItsRowsAndItsLine) {
  Consulta(201);
  driver->Finish();

  std::string esperado = shipping::testing::Arquivo(std::string(std::getenv("MORVO_SOURCE_DIR")) +
                                                    "/shipping/testdata/consulta_cliente_sefaz.txt");
  std::string obtido;
  for (const std::string& l : linhas) obtido += l + "\n";
  EXPECT_EQ(obtido, esperado);
  const ui::Color r = ui::colors::Red, g = ui::colors::Green, k = ui::colors::Black;
  // Three heading lines, seven rows and the closing border. The reds are 2013, whose customer was
  // already blocked, and 2014, found inactive.
  EXPECT_EQ(cores, (std::vector<ui::Color>{k, k, k, g, g, r, r, g, g, g, k}));
  EXPECT_EQ(rotulo, "Consultando o Romaneio... 201");
  // Rows are counted, not orders: 2016 has two, one for each of its customers, and 2017 has none.
  EXPECT_EQ(progresso, 7);

  EXPECT_TRUE(janela->bloqueado);
  EXPECT_EQ(janela->sMsg, "2003\r2004");
  EXPECT_EQ(janela->qtdeNaoConsultado, 0);
  // The person and the blocked customer are never asked about; the second
  // order of the same customer is answered from the day's cache.
  EXPECT_EQ(gateway.Pedidos().size(), 4u);
  EXPECT_EQ(gateway.PedidosDe(kCnpjAtivo), 1);
  EXPECT_EQ(gateway.PedidosDe(kCnpjInativo), 1);
  EXPECT_EQ(gateway.PedidosDe(kCnpjRemessa), 1);

  const std::string hoje = rtl::FormatDateTime("ddmmyyyy", DataHoraServidor());
  const std::string h = "Consulta Automática Sefaz|";
  // Five occurrences against four requests: 2001 comes back for order 2016, because an answer from
  // the cache is recorded too.
  EXPECT_EQ(Ocorrencias(), "2001:" + h + kCnpjAtivo + hoje + ".xml|true|Z0|MORVO_TESTE\n" +  //
                               "2004:" + h + kCnpjInativo + hoje + ".xml|true|Z0|MORVO_TESTE\n" + "2005:" + h +
                               "55666777000188" + hoje + ".xml|true|Z0|MORVO_TESTE\n" + "2001:" + h + kCnpjAtivo +
                               hoje + ".xml|true|Z0|MORVO_TESTE\n" + "2006:" + h + kCnpjRemessa + hoje +
                               ".xml|true|Z0|MORVO_TESTE");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_fin.ocorrencia_cliente WHERE codigo_cliente = 2004 "
                   "AND arquivo LIKE '%<xNome>EMPORIO INATIVO LTDA</xNome>%'"),
            "1");
  EXPECT_EQ(Scalar("SELECT string_agg(codigo_cliente || ' ' || motivo || ' ' || tipo || ' ' || usuario || ' ' || "
                   "tipo_motivo, ',') FROM morvo_fin.historico_bloqueio_cliente WHERE id_historico_bloqueio < 900"),
            "2004 NEGATIVADO - INATIVO NA SEFAZ B MORVO_TESTE 7");
  // A dash is a situation never written: 2013 stopped at the block, while 2016 has both columns
  // filled by its two rows.
  EXPECT_EQ(Situacoes(), "2011:H/- 2012:H/- 2013:-/- 2014:B/- 2015:H/- 2016:H/H 2017:-/-");

  // Checked again, the customer blocked now is not asked about any more.
  Consulta(201);
  driver->Finish();
  // Index 6 is the fourth row after the three heading lines. The block written by the first check
  // now stops this customer before the registry.
  EXPECT_EQ(linhas[6], "|    2014|    2004-Empório Inativo       | NAO CONSULTADO  |     SIM    |");
  EXPECT_EQ(gateway.PedidosDe(kCnpjInativo), 1);
}

TEST_F(ConsultaClienteSefaz, AGatewayOutageLeavesTheOrdersNotConsultedAndTheRightDecides) {
  Gateway(net::testing::RefusedPort());
  // Keeps one order that needs the registry, 2011, and one that does not, 2012, which ends as "H"
  // despite the outage. Two rows and four frame lines make the six expected below.
  Exec("DELETE FROM morvo_ven.pedido WHERE sequencial_romaneio = 201 AND sequencial_pedido NOT IN (2011, 2012)");
  Consulta(201);
  driver->Finish();
  ASSERT_EQ(linhas.size(), 6u);
  EXPECT_EQ(linhas[3], "|    2011|    2001-Mercado Ativo         | NAO CONSULTADO  |     NÃO    |");
  EXPECT_EQ(cores[3], ui::colors::Black);
  EXPECT_FALSE(janela->bloqueado);
  EXPECT_EQ(janela->qtdeNaoConsultado, 1);
  EXPECT_EQ(Situacoes(), "2011:N/- 2012:H/-");
  EXPECT_EQ(Ocorrencias(),
            "2001:Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na "
            "Internet.|-|false|Z0|MORVO_TESTE");

  // The right to release them, then the password again.
  driver->ExpectMessage(MsgDlgType::Warning, "Usuário sem permissão para Liberar Romaneio");
  // Without the right the call warns and aborts before any login window. Once the right is
  // granted, the password typed gives true and Escape gives false.
  EXPECT_THROW(janela->validarPedidosSemConsulta(), rtl::EAbort);
  Exec("UPDATE morvo_rh.funcionario SET libera_pedido_sem_sintegra = 1 WHERE username = 'MORVO_TESTE'");
  driver->OnForm("F_ExpedicaoLogin", [s = Password(kUser)](ui::Operator& op) {
    op.Type("Senha", s);
    op.Press(ui::VK_RETURN);
  });
  EXPECT_TRUE(janela->validarPedidosSemConsulta());
  driver->OnForm("F_ExpedicaoLogin", [](ui::Operator& op) { op.Press(ui::VK_ESCAPE); });
  EXPECT_FALSE(janela->validarPedidosSemConsulta());
  driver->Finish();
  // The login window is released with the call, which empties the global reference.
  EXPECT_FALSE(F_ExpedicaoLogin);
}

TEST_F(ConsultaClienteSefaz, AWriteKilledOnOneRowMarksItAndTheNextRowIsStillChecked) {
  // The server cancels the statement that writes the occurrence of 2004.
  Exec(R"(
    CREATE FUNCTION morvo_fin.teste_cancela() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$
    BEGIN
      IF NEW.codigo_cliente = 2004 THEN
        PERFORM pg_cancel_backend(pg_backend_pid());
        PERFORM pg_sleep(5);
      END IF;
      RETURN NEW;
    END $$;
    CREATE TRIGGER teste_cancela BEFORE INSERT ON morvo_fin.ocorrencia_cliente
      FOR EACH ROW EXECUTE FUNCTION morvo_fin.teste_cancela();)");
  Consulta(201);
  driver->Finish();
  ASSERT_EQ(linhas.size(), 11u);
  EXPECT_EQ(linhas[6], "***ERRO NA CONSULTA A SEFAZ***");
  EXPECT_EQ(cores[6], ui::colors::Red);
  EXPECT_EQ(linhas[7], "|    2015|    2005-                      | ISENTO          |     NÃO    |");
  // 2004 is absent because its row failed before the customer was added to the blocked list.
  EXPECT_EQ(janela->sMsg, "2003");
  // Nothing more was written for that row.
  EXPECT_EQ(Situacoes(), "2011:H/- 2012:H/- 2013:-/- 2014:-/- 2015:H/- 2016:H/H 2017:-/-");
  // These four rows were there before the check; none was added.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_fin.historico_bloqueio_cliente"), "4");
}

TEST_F(ConsultaClienteSefaz, ACheckEndedByAnErrorRaisesItAndRunsOnce) {
  // The block-state lookup fails: the check ends, its window closes and the error goes on.
  Exec("ALTER TABLE morvo_fin.historico_bloqueio_cliente RENAME TO historico_bloqueio_fora");
  // The lookup runs outside the per-row handler, so its failure ends the loop on the first row,
  // before any query or occurrence.
  EXPECT_ANY_THROW(janela->gerenciaConsultaClienteSefaz(201));
  driver->Finish();
  EXPECT_EQ(Ocorrencias(), "");
  EXPECT_FALSE(janela->Visible());
  Exec("ALTER TABLE morvo_fin.historico_bloqueio_fora RENAME TO historico_bloqueio_cliente");

  // Another activation of the window, as an error window closing over it
  // gives, does not run the check again.
  Exec("DELETE FROM morvo_ven.pedido WHERE sequencial_romaneio = 201 AND sequencial_pedido <> 2011");
  driver->OnForm("F_ExpedicaoNovoConsultaClienteSefaz", [this](ui::Operator& op) {
    janela->FormActivate(janela.get());
    janela->FormActivate(janela.get());
    op.Click("B_Sair");
  });
  janela->gerenciaConsultaClienteSefaz(201);
  driver->Finish();
  // This count is the telling one: a second run could be answered from the cache without a new
  // request, but would still add an occurrence.
  EXPECT_EQ(std::stoi(Scalar("SELECT count(*) FROM morvo_fin.ocorrencia_cliente")), 1);
  EXPECT_EQ(gateway.Pedidos().size(), 1u);
}

}  // namespace
