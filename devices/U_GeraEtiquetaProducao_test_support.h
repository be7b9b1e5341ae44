// Fixtures of the label-job tests: jobs printing a ZPL layout to a
// pseudo-terminal mapped as "COM3" or to the private scheduler, and jobs of
// older layouts written as label files.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/U_GeraEtiquetaProducao.h"
#include "devices/U_MensagemPadrao.h"
#include "devices/devices_test_support.h"
#include "platform/data/query.h"
#include "platform/io/testing/device_peers.h"
#include "platform/ui/std_controls.h"

namespace devices::testing {

// Jobs of the label thread printing a ZPL layout to a pseudo-terminal mapped
// as "COM3", or as raw jobs on the private scheduler; messages answered by
// the scripted operator and their sound played into a file.
class EtiquetaJob : public devices::testing::ImpressaoTest {
 protected:
  void SetUp() override {
    ImpressaoTest::SetUp();
    library->App().SoundDevice = "file:FILE=" + cups.Folder() + "/som.raw,FORMAT=raw";
    pty.MapAs("COM3");
    HostExec(
        "INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorifico') ON CONFLICT DO "
        "NOTHING");
    Layout(1, "SELECT :NUMERO_CAIXA NUMERO_CAIXA, :PESO PESO FROM DUAL", "^XA<<NUMERO_CAIXA>>|<<PESO>>^XZ");
  }
  void TearDown() override {
    AguardarTrabalhosEtiqueta(0);
    ImpressaoTest::TearDown();
  }

  void Layout(int id, const std::string& sql, const std::string& zpl) {
    HostExec("INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta) VALUES (" +
             std::to_string(id) + ", 'Caixa', 1, $q$" + sql + "$q$, $q$" + zpl + "$q$)");
  }
  // A one-label print-only job, as the reception reprint builds it.
  TEtiqueta Reimpressao() {
    TEtiqueta e;
    e.imprimeTesteira = true;
    e.qtdEtiquetas = 1;
    e.idLayoutImpressao = 1;
    e.portaImpressora = "COM3";
    e.numeroCaixa = "ISENTO";
    e.pesoLiquido = 12.5;
    return e;
  }
  // The labels the printer got, one per "^XA...^XZ\r\n".
  std::vector<std::string> Etiquetas() {
    std::string bytes = pty.ReadAvailable();
    std::vector<std::string> labels;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
      labels.push_back(bytes.substr(at, end - at));
    return labels;
  }
  // Answers the next message with Ok and keeps its text and font size.
  void ResponderMensagem() {
    driver->OnForm("F_MensagemPadrao", [this](ui::Operator& op) {
      auto& w = dynamic_cast<TF_MensagemPadrao&>(op.Window());
      mensagens.push_back(w.lblMsg->Caption.Get() + " @" + std::to_string(w.lblMsg->Font.Size.Get()));
      op.Click("btnOk");
    });
  }

  std::string LibraryScalar(const std::string& sql) {
    data::Query q(core::Databases());
    q.SetDatabaseName(core::kDataBase);
    q.SQL().Add(sql);
    q.Open();
    return q.Fields(0).AsString();
  }

  io::testing::PtyPair pty;
  std::vector<std::string> mensagens;
};

// Older layouts: registers of fields, written as a label file and sent.
class EtiquetaArquivo : public EtiquetaJob {
 protected:
  void SetUp() override {
    EtiquetaJob::SetUp();
    const char* t = getenv("TMPDIR");
    if (t) tmpdir_antes = t;
    setenv("TMPDIR", cups.Folder().c_str(), 1);
    HostExec(
        "INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, ativo) VALUES"
        " (2, 'Antiga', NULL, 'SELECT :NUMERO_CAIXA CAIXA, ''Peça'' NOME FROM DUAL', 1)");
  }
  void TearDown() override {
    if (tmpdir_antes.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", tmpdir_antes.c_str(), 1);
    EtiquetaJob::TearDown();
  }
  void Registro(int id, int ordem, int fixo) {
    HostExec("INSERT INTO morvo_ven.layout_exp_registro VALUES (" + std::to_string(id) + ", 2, " +
             std::to_string(ordem) + ", " + std::to_string(fixo) + ")");
  }
  void Campo(int id, int registro, int ordem, const char* tipo, int tamanho, const char* conteudo, int elimina = 0,
             const char* formato = "") {
    HostExec(
        "INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo,"
        " tamanho, conteudo, elimina_espaco_vazio, formato) VALUES (" +
        std::to_string(id) + ", " + std::to_string(registro) + ", " + std::to_string(ordem) + ", '" + tipo + "', " +
        std::to_string(tamanho) + ", '" + conteudo + "', " + std::to_string(elimina) + ", '" + formato + "')");
  }
  TEtiqueta Antiga() {
    TEtiqueta e = Reimpressao();
    e.idLayoutImpressao = 2;
    e.numeroCaixa = "000123";
    return e;
  }
  std::string tmpdir_antes;
};

}  // namespace devices::testing
