// The load-list window's tests on the server: the demo load lists of
// company 1 on a fresh database, a station "ESTACAO-TESTE" of that company,
// the virtual clock on the server's day and a temporary folder of the
// test's own for PORT.INI.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/U_Morvo.h"
#include "core/core_test_support.h"
#include "shipping/U_ExpedicaoNovo.h"

namespace shipping::testing {

inline std::string Arquivo(const std::string& caminho) {
  std::ifstream in(caminho);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The window over the demo load lists, on a station of its own, with a
// temporary folder of the test's own for PORT.INI.
class ExpedicaoDemo : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    Exec(R"(
      INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES
        (1, 'Frigorífico Morvo Ltda'), (2, 'Morvo Alimentos do Sul S.A.'), (3, 'Outra Empresa Ltda');
      INSERT INTO morvo.config_morvo (id_config_morvo) VALUES (1);
      INSERT INTO morvo_rh.funcionario (id_funcionario, nome, username, permite_liberar_carga_exp, id_entidade)
        VALUES (1, 'Ana', 'MORVO_TESTE', 1, 900), (2, 'Rui', 'MORVO_TESTE2', 0, NULL);
      INSERT INTO morvo_ven.entidade_email (id_entidade_email, id_entidade, email)
        VALUES (1, 900, 'ana@morvo.example');
      INSERT INTO morvo_pcp.parametro_balanca (id_parametro_balanca, estacao, codigo_empresa, porta_impressora_1)
        VALUES (1, 'ESTACAO-TESTE', 1, 'LPT1');)");
    const char* fonte = std::getenv("MORVO_SOURCE_DIR");
    ASSERT_NE(fonte, nullptr);
    Exec(Arquivo(std::string(fonte) + "/database/demo/040_demo_romaneio.sql"));
    WriteRows(ConnectionRows(""));
    Sync();
    HostExec("COMMIT");
    clock.SetNow(DataHoraServidor());

    char pasta[] = "/tmp/morvo-expedicao-XXXXXX";
    ASSERT_NE(mkdtemp(pasta), nullptr);
    temp_ = pasta;
    if (const char* t = std::getenv("TMPDIR")) old_tmpdir_ = t;
    setenv("TMPDIR", temp_.c_str(), 1);
    setenv("ClientName", "ESTACAO-TESTE", 1);
  }
  void TearDown() override {
    if (F_ExpedicaoNovo) ui::Component::Free(F_ExpedicaoNovo.get());
    F_ExpedicaoNovo = nullptr;
    unsetenv("ClientName");
    if (old_tmpdir_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    std::error_code e;
    std::filesystem::remove_all(temp_, e);
    HostSessionTest::TearDown();
  }

  TF_ExpedicaoNovo* Janela() {
    F_ExpedicaoNovo = ui::Create<TF_ExpedicaoNovo>(&core::App());
    F_ExpedicaoNovo->Show();
    return F_ExpedicaoNovo.get();
  }
  // "numero:SITUACAO" of the rows in the list's order.
  static std::string Lista(TF_ExpedicaoNovo* f) {
    if (!f->Q_Romaneio.Active()) return "(fechada)";
    std::string s;
    for (f->Q_Romaneio.First(); !f->Q_Romaneio.Eof(); f->Q_Romaneio.Next())
      s += (s.empty() ? "" : " ") + f->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsString() + ":" +
           f->Q_Romaneio.FieldByName("SITUACAO").AsString();
    return s;
  }
  void VaiPara(TF_ExpedicaoNovo* f, int romaneio) {
    ASSERT_TRUE(f->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", rtl::Variant(romaneio)));
  }
  std::string Pasta() const { return temp_ + "/QUORVINE/"; }

 private:
  std::string temp_;
  std::string old_tmpdir_;
};

}  // namespace shipping::testing
