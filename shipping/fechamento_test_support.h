// The closing of the demo load lists: the user's rights to close and
// reverse, an active carrier, the lookup windows, the approval dialog
// answered with the session user's password, and the webhook service on a
// loopback HTTPS server (configured only when a test asks for it).
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "forms/base/U_PesquisaGlobal.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/net/testing/https_server.h"
#include "platform/ui/keys.h"
#include "shipping/U_ExpedicaoNovoRomaneioDetalhe.h"
#include "shipping/expedicao_test_support.h"

namespace shipping::testing {

// SetUp and TearDown mirror each other around process-wide state: the window pointers, the lookup
// registry and the settings file. The Com... and Recusa... methods change the outside services for
// one test and have to run before the action under test.
class FechamentoDemo : public ExpedicaoDemo {
 protected:
  void SetUp() override {
    ExpedicaoDemo::SetUp();
    // The process id in the name keeps test programs running at the same time from overwriting
    // each other's file.
    settings_ = ::testing::TempDir() + "fechamento_" + std::to_string(getpid()) + ".ini";
    // Copies the base fixture's settings and adds the CA of the loopback server, without which its
    // certificate could not be verified. The stream is a temporary, so the file is written and
    // closed before the next line.
    std::ofstream(settings_) << Arquivo(SettingsFile()) << "\n[webhooks]\nCA_BUNDLE=" << servidor.CaFile() << "\n";
    chmod(settings_.c_str(), 0600);
    setenv("MORVO_SETTINGS", settings_.c_str(), 1);
    // The default answer accepts each post. The server gets no webhook traffic until ComWebhook
    // stores its address in the database.
    servidor.SetHandler([](const net::testing::ServerRequest&) {
      return net::testing::JsonReply(200, R"({"status":"OK","message":"ok"})");
    });
    // The UPDATE of transportadora has no WHERE clause, so it must come before the INSERT of
    // carrier 2; in the other order that carrier would end up with entity 950 instead of 951. The
    // UPDATE of pesagem likewise gives every weighing to company 1 with today's date. Entity 900
    // is the one the base fixture assigned to the user MORVO_TESTE.
    Exec(R"(
      UPDATE morvo_rh.funcionario SET permite_encerrar_romaneio_exp = 1, permite_estorno_fech_expedicao = 1,
             alterar_nota_saida = 1, permite_inf_qtde_ganchos_roman = 1, permite_inf_qtde_pallet_roman = 1
       WHERE username = 'MORVO_TESTE';
      INSERT INTO morvo_ven.entidade (id_entidade, nome, ativa) VALUES
        (900, 'Ana', 1), (950, 'Transportes Rápido Sul Ltda', 1), (951, 'Frota Morvo', 1);
      UPDATE morvo_ven.transportadora SET id_entidade = 950;
      INSERT INTO morvo_ven.transportadora (sequencial_transportadora, razao_social, id_entidade)
        VALUES (2, 'Frota Morvo', 951);
      UPDATE morvo_pec.pesagem SET codigo_empresa = 1, data_criacao = current_date;)");
    // The lookup windows are created after the registry is set and freed before TearDown unsets
    // it, so they do not outlive it.
    DefineRegistroPesquisas(&core::Databases());
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(&core::App());
    F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(&core::App());
    F_PesquisaGlobal5 = ui::Create<TF_PesquisaGlobal5>(&core::App());
  }
  void TearDown() override {
    // The header window exists only if the test opened it, hence the check. The global pointers
    // are set to null after the free so that the next test does not meet a dead window.
    if (F_ExpedicaoNovoRomaneioDetalhe) ui::Component::Free(F_ExpedicaoNovoRomaneioDetalhe.get());
    F_ExpedicaoNovoRomaneioDetalhe = nullptr;
    // The casts bring three different window classes to their common base, so one loop can free
    // them.
    for (ui::Form* f : {static_cast<ui::Form*>(F_PesquisaGlobal.get()), static_cast<ui::Form*>(F_PesquisaGlobal2.get()),
                        static_cast<ui::Form*>(F_PesquisaGlobal5.get())})
      if (f) ui::Component::Free(f);
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal2 = nullptr;
    F_PesquisaGlobal5 = nullptr;
    DefineRegistroPesquisas(nullptr);
    std::remove(settings_.c_str());
    ExpedicaoDemo::TearDown();
  }

  // The webhook resource "Expedicao" on the loopback server.
  void ComWebhook() {
    // The url column points at the loopback server, whose CA SetUp has already put into the
    // settings file.
    Exec(fmt::format(
        "INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url, usuario, senha) VALUES\n"
        "  (1, 'QuorvineWebhooks', '{}', 'morvo', 'segredo');\n"
        "INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,\n"
        "  stored_procedure) VALUES (11, 1, 'Expedicao', 'expedicao/v2');",
        servidor.Url("/webhooks")));
  }
  // The webhook service answers every post with a refusal.
  void WebhookRecusa() {
    // The HTTP status stays 200 and the refusal is carried by "status" in the body. The new
    // handler replaces the one from SetUp for the rest of the test.
    servidor.SetHandler([](const net::testing::ServerRequest&) {
      return net::testing::JsonReply(200, R"({"status":"ERRO","message":"Romaneio recusado"})");
    });
  }
  // The outside management system: both resources call a procedure that
  // records its calls; `recusa` names a key it refuses.
  void ComIntegracao() {
    // The functions run with the caller's rights, so MORVO_USER needs the grants on both tables. A
    // key found in teste_recusa raises the error before the INSERT and leaves no record: key 201
    // gives "ORA-20020: Romaneio 201 recusado pelo ERP". The third argument of reclassifica is
    // recorded inside the recurso column. The resource rows write "pkg_teste.romaneio" where the
    // function is named pkg_teste__romaneio; change both together.
    Exec(R"(
      CREATE TABLE morvo_mat.teste_integracao (recurso text, chave text, operacao text);
      GRANT SELECT, INSERT ON morvo_mat.teste_integracao TO "MORVO_USER";
      CREATE TABLE morvo_mat.teste_recusa (chave text);
      GRANT SELECT ON morvo_mat.teste_recusa TO "MORVO_USER";
      CREATE FUNCTION morvo_mat.pkg_teste__romaneio(p_chave text, p_operacao text) RETURNS void
        LANGUAGE plpgsql AS $$
        BEGIN
          IF EXISTS (SELECT 1 FROM morvo_mat.teste_recusa WHERE chave = p_chave) THEN
            RAISE EXCEPTION 'ORA-20020: Romaneio % recusado pelo ERP', p_chave;
          END IF;
          INSERT INTO morvo_mat.teste_integracao VALUES ('ROMANEIO', p_chave, p_operacao);
        END $$;
      CREATE FUNCTION morvo_mat.pkg_teste__reclassifica(p_chave text, p_operacao text, p_extra text) RETURNS void
        LANGUAGE sql AS $$ INSERT INTO morvo_mat.teste_integracao VALUES ('RECLASSIFICACAO:' || p_extra, p_chave,
                                                                          p_operacao) $$;
      INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url) VALUES (2, 'Protheus ERP', 'https://erp.local/');
      INSERT INTO morvo_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,
        stored_procedure) VALUES (21, 2, 'ROMANEIOEXPEDICAO', 'morvo_mat.pkg_teste.romaneio'),
                                 (22, 2, 'RECLASSIFICACAO', 'morvo_mat.pkg_teste.reclassifica');)");
  }
  // Needs ComIntegracao first, since that creates the table. Each call reads
  // "recurso/chave/operacao", and no calls give an empty string.
  std::string Integracoes() {
    return Scalar(
        "SELECT coalesce(string_agg(recurso || '/' || chave || '/' || operacao, ', '), '') "
        "FROM morvo_mat.teste_integracao");
  }

  // The approval dialog: the session user's password and Enter; or Esc.
  void Aprova() {
    // The password is read now and captured by value, because the handler runs later, when the
    // dialog opens and this function has already returned.
    const std::string senha = Password(kUser);
    driver->OnForm("F_Login_Aprovacao", [senha](ui::Operator& op) {
      op.Type("Senha", senha);
      op.Press(ui::VK_RETURN);
    });
  }
  void RecusaAprovacao() {
    driver->OnForm("F_Login_Aprovacao", [](ui::Operator& op) { op.Press(ui::VK_ESCAPE); });
  }
  // Null until the test has opened the header window.
  TF_ExpedicaoNovoRomaneioDetalhe* Cabecalho() { return F_ExpedicaoNovoRomaneioDetalhe.get(); }
  // Index of a UF in the header's combo.
  static int UF(const char* uf) { return F_ExpedicaoNovoRomaneioDetalhe->cmbUF->Items().IndexOf(uf); }

  net::testing::HttpsServer servidor;

 private:
  std::string settings_;
};

}  // namespace shipping::testing
