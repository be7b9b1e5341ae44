// The load-list header window over the demo load list 101, operated by
// script: what it sets when it opens, its lookups and exits, the
// certificates and the save with the shipping document.
#include "shipping/U_ExpedicaoNovoRomaneioDetalhe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/fechamento_test_support.h"

namespace {

using ui::MsgDlgType;
using ui::Operator;

// Runs the header window over load list 101. A test seeds rows with SQL, queues the expected
// messages and window scripts, then calls Abre; the script runs inside that call while the window
// is open, so locals it captures by reference are ready to check once Abre returns. Values read
// through Campo are the list window's unsaved row, while Lacre and Certificados read the database,
// which is how the tests tell an edit from a save.
class RomaneioDetalhe : public shipping::testing::FechamentoDemo {
 protected:
  // The base fixture goes first because the updates here change rows it has seeded. Load 101
  // starts with carrier 2 and the company in country 1; country 2 is there for the plate mask test
  // to switch to.
  void SetUp() override {
    FechamentoDemo::SetUp();
    Exec(R"(
      UPDATE morvo_ven.romaneio SET uf_placa = 'SP', marca_veiculo = 'VOLVO', sequencial_transportadora = 2
       WHERE sequencial_romaneio = 101;
      INSERT INTO morvo_fis.pais (id_pais, codigo_pais, nome) VALUES (1, 55, 'Brasil'), (2, 595, 'Paraguai');
      UPDATE morvo_fis.empresa SET id_pais = 1;)");
  }
  // Opens the header of 101 for `script`; the window stays for the test.
  void Abre(std::function<void(Operator&)> script) {
    // A second opening in the same test reuses the list window and reloads it, so SQL run since
    // the last opening reaches Q_Romaneio. It has to exist before the header does, since the
    // header edits its current row.
    if (F_ExpedicaoNovo) {
      f = F_ExpedicaoNovo.get();
      f->RecarregaRomaneio();
    } else {
      f = Janela();
    }
    // AlteraRegistro edits whichever row is current, so the list must stand on 101 first.
    VaiPara(f, 101);
    // Registered before AlteraRegistro, because the window opens and the script runs within that
    // call.
    driver->OnForm("F_ExpedicaoNovoRomaneioDetalhe", std::move(script));
    F_ExpedicaoNovoRomaneioDetalhe = ui::Create<TF_ExpedicaoNovoRomaneioDetalhe>(&core::App());
    Cabecalho()->AlteraRegistro(f->Q_Romaneio);
  }
  // Closing the window does not destroy it, so a test that opens it again calls this first;
  // otherwise Abre would overwrite the reference to a form that still exists.
  void FechaCabecalho() {
    Cabecalho()->Free();
    F_ExpedicaoNovoRomaneioDetalhe = nullptr;
  }
  // Reads the list window's query, not the header's, so it still works after FechaCabecalho.
  static data::Field& Campo(const char* nome) { return F_ExpedicaoNovo->Q_Romaneio.FieldByName(nome); }
  // A null seal comes back as "-", which no test types, so "nothing written" can be told from any
  // saved value.
  std::string Lacre() {
    return Scalar("SELECT coalesce(numero_lacre, '-') FROM morvo_ven.romaneio WHERE sequencial_romaneio = 101");
  }
  // Joins the written certificates in id order, for example "CSN-001,CSN-002"; with no rows the
  // aggregate is null and becomes an empty string.
  std::string Certificados() {
    return Scalar(
        "SELECT coalesce(string_agg(certificado_sanitario_nacional, ',' ORDER BY id_romaneio_certificado), '') "
        "FROM morvo_ven.romaneio_certificado WHERE sequencial_romaneio = 101");
  }
  // Leaves without saving what the window changed.
  static void SaiSemGravar(Operator& op, const std::function<void()>& antes = {}) {
    // Opening the window already changes the row, so leaving asks about unsaved data even when the
    // script edited nothing. The caller must have queued the mrNo answer before Abre.
    if (antes) antes();
    op.Click("B_Sair");
  }

  TF_ExpedicaoNovo* f = nullptr;
};

// Load 101 comes with carrier 2 and the company default is 1, so reading 1 proves the default
// replaced a filled value rather than an empty one.
TEST_F(RomaneioDetalhe, TheCompanysCarrierReplacesTheTypedOneAndTheFreightIsSet) {
  Exec("UPDATE morvo_ven.parametros SET sequencial_transportadora = 1 WHERE codigo_empresa = 1");
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre([](Operator& op) {
    EXPECT_EQ(Campo("SEQUENCIAL_TRANSPORTADORA").AsInteger(), 1);
    EXPECT_EQ(Campo("RAZAO_SOCIAL_TRANSPORTADORA").AsString(), "Transportes Rápido Sul Ltda");
    EXPECT_EQ(Campo("FRETE").AsString(), "E");
    EXPECT_EQ(Campo("TIPO_TRANSPORTE").AsString(), "TE");
    EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe->DBRadioTransporte->ItemIndex(), 0);
    EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe->ActiveControl(), F_ExpedicaoNovoRomaneioDetalhe->DBDate_Data);
    EXPECT_FALSE(F_ExpedicaoNovoRomaneioDetalhe->B_Novo->Visible());
    EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe->Q_Pedido.RecordCount(), 1);
    EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe->Q_Pedido.FieldByName("NOME_FANTASIA_CLIENTE").AsString(), "Boa Compra");
    SaiSemGravar(op);
  });
  driver->Finish();
  // Without a default, the carrier typed before stays.
  Exec("UPDATE morvo_ven.parametros SET sequencial_transportadora = NULL");
  // Needed before the second opening, which creates a new form.
  FechaCabecalho();
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre([](Operator& op) {
    // Carrier 2 is back for two reasons: answering No discarded the 1 set by the first opening,
    // and there is no longer a default to apply again.
    EXPECT_EQ(Campo("SEQUENCIAL_TRANSPORTADORA").AsInteger(), 2);
    EXPECT_EQ(Campo("RAZAO_SOCIAL_TRANSPORTADORA").AsString(), "Frota Morvo");
    SaiSemGravar(op);
  });
  driver->Finish();
}

TEST_F(RomaneioDetalhe, TheLayoutFollowsTheContainerThePlantAndTheRights) {
  // Each statement switches on one condition checked below: a container on the load's order, its
  // number mask, the country code, the fiscal seal and plate settings, a weighing already on the
  // load, and the withdrawn right to enter pallets.
  Exec(R"(
    INSERT INTO morvo_ven.container (sequencial_pedido, numero_container) VALUES (1011, 'MSKU1234567');
    INSERT INTO morvo_ven.parametro_exportacao (codigo_empresa, mascara_numero_container)
      VALUES (1, '>LLLL0000000;0;_');
    UPDATE morvo.config_morvo SET codigo_pais_empresa = 5860;
    UPDATE morvo_ven.parametros SET utiliza_selo_fiscal = 1, solicita_placa_expedicao = 1 WHERE codigo_empresa = 1;
    UPDATE morvo_ven.romaneio SET id_pesagem = 502 WHERE sequencial_romaneio = 101;
    UPDATE morvo_rh.funcionario SET permite_inf_qtde_pallet_roman = 0;)");
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre([](Operator& op) {
    TF_ExpedicaoNovoRomaneioDetalhe& d = *F_ExpedicaoNovoRomaneioDetalhe;
    EXPECT_TRUE(d.lblContainer->Visible());
    EXPECT_TRUE(d.DBEdit12->Visible());
    EXPECT_EQ(d.Panel1->Height(), 346);
    EXPECT_EQ(Campo("NUMERO_CONTAINER").AsString(), "MSKU1234567");
    EXPECT_EQ(Campo("NUMERO_CONTAINER").EditMask(), ">LLLL0000000;0;_");
    EXPECT_TRUE(d.dbEdtLacreNavio->Visible());
    EXPECT_TRUE(d.dbEdtLacreInsp->Visible());
    EXPECT_TRUE(d.DBEdit_SeloNumero->Visible());
    // The container edit is expected at 230, which is 22 above 252.
    EXPECT_EQ(d.DBEdit11->Top(), 252 - 22);
    // The load arrives with weighing 502, so neither the edit nor its lookup can change it. In the
    // weighing test, which sets none, the same edit accepts typing.
    EXPECT_FALSE(d.DBEdit8->Enabled());
    EXPECT_FALSE(d.btn_pesagem->Enabled());
    EXPECT_EQ(d.dbEdtPlaca->Color(), ui::colors::Menu);
    // The right taken away covers pallets only; hooks stay editable.
    EXPECT_TRUE(d.DBEdit4->Enabled());
    EXPECT_FALSE(d.DBEdit7->Enabled());
    EXPECT_EQ(d.DBEdit7->Color(), ui::colors::BtnFace);
    // This test does not turn on utiliza_controle_csn; the certificate test does and finds the tab
    // visible.
    EXPECT_FALSE(d.tsCertificado->TabVisible());
    EXPECT_FALSE(d.edtPedidoCTe->Visible());  // the carrier makes no CT-e
    SaiSemGravar(op);
  });
  driver->Finish();
}

TEST_F(RomaneioDetalhe, ThePlateMasksFollowTheCountryAndTheCustomers) {
  struct Caso {
    const char* nome;
    const char* sql;
    const char* mascara;
  };
  // The cases share one database and build on each other, so their order matters. The third turns
  // the customer's type back to 'J', leaving the company's country as the reason for its empty
  // mask.
  const Caso casos[] = {
      {"a company in Brazil", nullptr, ">LLL-9A99;0;_"},
      {"a customer from abroad",
       "INSERT INTO morvo_ven.entidade (id_entidade, nome, tipo_entidade) VALUES "
       "(1001, 'Boa Compra', 'E'); UPDATE morvo_fin.cliente SET id_entidade = 1001 "
       "WHERE codigo_cliente = 1001",
       ""},
      {"a company abroad",
       "UPDATE morvo_ven.entidade SET tipo_entidade = 'J'; UPDATE morvo_fis.empresa SET id_pais = 2", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.sql) Exec(c.sql);
    std::vector<std::string> mascaras;
    driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
    Abre([&](Operator& op) {
      // Masks are collected while the window is open, since freeing it clears them.
      for (const char* p : {"PLACA_VEICULO", "PLACA_CARRETA", "PLACA_CARRETA2"})
        mascaras.push_back(Campo(p).EditMask());
      SaiSemGravar(op);
    });
    // Compares all three plates with three copies of the expected mask, so one plate treated
    // differently fails the case.
    EXPECT_EQ(mascaras, std::vector<std::string>(3, c.mascara));
    // Cleared with the window: the list's fields outlive it.
    FechaCabecalho();
    EXPECT_EQ(Campo("PLACA_VEICULO").EditMask(), "");
  }
  driver->Finish();
}

TEST_F(RomaneioDetalhe, TheFreightModesFollowTheInvoiceLayout) {
  struct Caso {
    const char* versao;
    std::vector<int> modos;
  };
  // Modes 3 and 4 are offered for "4.00" but not for "3.10"; a missing version gets the same short
  // list as "3.10".
  const Caso casos[] = {{"4.00", {0, 1, 2, 3, 4, 9}}, {"3.10", {0, 1, 2, 9}}, {nullptr, {0, 1, 2, 9}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.versao ? c.versao : "(none)");
    // Quotes a version but writes a bare NULL for the null case, which would otherwise be stored
    // as text.
    Exec(std::string("UPDATE morvo_ven.parametros SET versao_xml_nfe = ") +
         (c.versao ? std::string("'") + c.versao + "'" : "NULL"));
    std::vector<int> modos;
    // -1 is not one of the modes, so a script that never ran cannot pass as having chosen mode 0.
    int escolhido = -1;
    driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
    Abre([&](Operator& op) {
      for (const rtl::Variant& k : F_ExpedicaoNovoRomaneioDetalhe->dblkModalidadeFrete->Keys())
        modos.push_back(k.AsInteger());
      escolhido = Campo("CODIGO_MODALIDADE_FRETE").AsInteger();
      SaiSemGravar(op);
    });
    EXPECT_EQ(modos, c.modos);
    EXPECT_EQ(escolhido, 0);  // the first mode offered, for a row without one
    FechaCabecalho();
  }
  driver->Finish();
}

TEST_F(RomaneioDetalhe, AVehiclesDefaultDriverFillsOnlyAnEmptyDriver) {
  // Clearing the load's vehicle and plate makes the values read later come from the exit of
  // edt_veiculo. Vehicle 1 has default driver 1; vehicle 2 exists but is inactive, so it fails
  // differently from the unknown code 9.
  Exec(R"(
    UPDATE morvo_fro.equipamento SET uf_placa = 'PR';
    INSERT INTO morvo_fro.equipamento (codigo_equipamento, descricao, numero_placa, ativo_inativo, uf_placa)
      VALUES (2, 'Carreta antiga', 'old-0001', 'I', 'SC');
    INSERT INTO morvo_ven.parametro_equipamento (codigo_equipamento, codigo_motorista) VALUES (1, 1);
    UPDATE morvo_ven.romaneio SET codigo_veiculo = NULL, placa_veiculo = NULL WHERE sequencial_romaneio = 101;)");
  // Listed in the order the script provokes them: code 9, code 2, then leaving.
  driver->ExpectMessage(MsgDlgType::Warning, "Atenção! Veículo não localizado. Verifique!");
  driver->ExpectMessage(MsgDlgType::Warning, "Atenção! Veículo encontra-se Inativo no sistema. Verifique!");
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre([](Operator& op) {
    op.Type("edt_veiculo", "1");
    // The lookup runs on the edit's exit, so typing alone fills nothing; moving the focus triggers
    // it.
    op.Focus("DBEdit6");
    EXPECT_EQ(Campo("CODIGO_MOTORISTA").AsInteger(), 1);
    EXPECT_EQ(Campo("MOTORISTA_NOME").AsString(), "Ana");
    EXPECT_EQ(Campo("PLACA_VEICULO").AsString(), "abc 1d23");
    EXPECT_EQ(Campo("VEICULO_DESCRICAO").AsString(), "Caminhão baú refrigerado - abc");
    // Another driver set stays.
    Campo("CODIGO_MOTORISTA").SetAsInteger(2);
    // Typing the same vehicle again repeats the exit with driver 2 in place, and the default
    // driver 1 must not overwrite it.
    op.Type("edt_veiculo", "1");
    op.Focus("DBEdit6");
    EXPECT_EQ(Campo("CODIGO_MOTORISTA").AsInteger(), 2);
    // Unknown and inactive vehicles stop the exit, which keeps the focus.
    op.Type("edt_veiculo", "9");
    op.Focus("DBEdit6");
    EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe->ActiveControl(), F_ExpedicaoNovoRomaneioDetalhe->edt_veiculo);
    op.Type("edt_veiculo", "2");
    op.Focus("DBEdit6");
    // Vehicle 2 is still in the edit and would be refused again on the way out, holding the focus,
    // so the handler is detached before B_Sair is clicked.
    SaiSemGravar(op, [] { F_ExpedicaoNovoRomaneioDetalhe->edt_veiculo->OnExit = nullptr; });
  });
  driver->Finish();
}

TEST_F(RomaneioDetalhe, TheSecondDeliverersLookupOpensOnceAndF3OpensIt) {
  int vezes = 0;
  // The two scripts serve two openings in turn: the button's, which searches "an" and accepts Ana,
  // and F3's, which cancels. If one click opened the lookup twice, it would use up the script
  // meant for F3.
  driver->OnForm("F_PesquisaGlobal", [&](Operator& op) {
    ++vezes;
    op.Type("Word_Search", "an");
    op.Click("B_Pesquisa");
    op.Click("B_OK");
  });
  driver->OnForm("F_PesquisaGlobal", [&](Operator& op) {
    ++vezes;
    op.Click("B_Cancela");
  });
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre([](Operator& op) {
    op.Click("b_entregador2");
    EXPECT_EQ(Campo("CODIGO_ENTREGADOR2").AsInteger(), 1);
    EXPECT_EQ(Campo("ENTREGADOR_NOME2").AsString(), "Ana");
    EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe->ActiveControl(), F_ExpedicaoNovoRomaneioDetalhe->DBE_Entregador2);
    // Moves on to the first deliverer's edit, because F3 opens the lookup of the edit that has the
    // focus.
    op.Focus("DBEdit6");
    op.Focus("DBEditEntregador");
    op.Press(ui::VK_F3);  // cancelled: nothing changes
    EXPECT_TRUE(Campo("CODIGO_ENTREGADOR").IsNull());
    SaiSemGravar(op);
  });
  EXPECT_EQ(vezes, 2);
  driver->Finish();
}

TEST_F(RomaneioDetalhe, AWeighingWithErrorsShowsThemAndKeepsTheField) {
  // Weighing 503 is dated with current_date, so the test does not depend on the day it runs. Code
  // 999 has no row and gives the error case.
  Exec(R"(
    INSERT INTO morvo_pec.categoria_pesagem (id_categoria_pesagem, descricao, confere_faturamento) VALUES (1, 'Expedição', 1);
    INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, uf_placa, tara, id_categoria_pesagem, data_criacao)
      VALUES (503, 1, 'QWE1234', 'MG', 7000, 1, current_date);)");
  driver->ExpectMessage(MsgDlgType::Warning, "A Pesagem informada não está cadastrada!\r\n");
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre([](Operator& op) {
    op.Type("DBEdit8", "999");
    op.Focus("DBEdit6");
    EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe->ActiveControl(), F_ExpedicaoNovoRomaneioDetalhe->DBEdit8);
    // The refused number stays in the field for the user to correct; it is not cleared.
    EXPECT_EQ(Campo("ID_PESAGEM").AsInteger(), 999);
    // A weighing that may be used brings its plate and UF.
    op.Type("DBEdit8", "503");
    op.Focus("DBEdit6");
    EXPECT_EQ(Campo("PLACA_VEICULO").AsString(), "QWE1234");
    EXPECT_EQ(Campo("UF_PLACA").AsString(), "MG");
    // Once the weighing has supplied the plate and UF, they are locked so that they cannot drift
    // from it.
    EXPECT_FALSE(F_ExpedicaoNovoRomaneioDetalhe->dbEdtPlaca->Enabled());
    EXPECT_FALSE(F_ExpedicaoNovoRomaneioDetalhe->cmbUF->Enabled());
    SaiSemGravar(op);
  });
  driver->Finish();
}

TEST_F(RomaneioDetalhe, EnterOnTheCertificateAppendsARowAndAnEmptyRowIsNotWritten) {
  // No question about unsaved data is queued here, because this script ends by saving.
  Exec("UPDATE morvo_ven.parametros SET utiliza_controle_csn = 1");
  driver->ExpectMessage(MsgDlgType::Warning, "Não existe nenhum registro para ser excluído!");
  std::string escritos[3];
  Abre([&](Operator& op) {
    TF_ExpedicaoNovoRomaneioDetalhe& d = *F_ExpedicaoNovoRomaneioDetalhe;
    EXPECT_TRUE(d.tsCertificado->TabVisible());
    op.Select("PageControl1", 1);
    op.Focus("DBGrid2");
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(d.Q_Certificado.State(), data::DataSetState::Insert);
    d.Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL").SetAsString("CSN-001");
    op.Press(ui::VK_RETURN);  // posts it, written at once, and appends the next
    EXPECT_EQ(d.Q_Certificado.State(), data::DataSetState::Insert);
    // Read from the database in mid-script, since the later steps delete this row again.
    escritos[0] = Certificados();
    op.Press(ui::VK_RETURN);  // the empty row is dropped, not posted
    EXPECT_EQ(d.Q_Certificado.State(), data::DataSetState::Browse);
    EXPECT_EQ(d.Q_Certificado.RecordCount(), 1);
    op.Click("btn_excluir");  // deleted at once
    escritos[1] = Certificados();
    // The grid is now empty, so this second click brings up the warning queued at the start.
    op.Click("btn_excluir");
    op.Click("btn_Adiciona");
    d.Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL").SetAsString("CSN-003");
    // The save refuses a load without a seal, so one is typed even though the test is about
    // certificates.
    op.Type("DBEdit6", "L-9");
    op.Click("B_Grava");  // saves the header and posts the row still inserted
  });
  EXPECT_EQ(escritos[0], "CSN-001");
  EXPECT_EQ(escritos[1], "");
  EXPECT_EQ(Certificados(), "CSN-003");
  EXPECT_EQ(Lacre(), "L-9");
  driver->Finish();
}

TEST_F(RomaneioDetalhe, ARefusedWebhookRollsTheWholeSaveBackAndTheWindowStays) {
  // Sets up the webhook resource and makes the server refuse the post, so the failure comes after
  // the row has been posted inside the transaction.
  ComWebhook();
  WebhookRecusa();
  bool aberta = false;
  driver->OnForm("F_Erro", [](Operator& op) {
    EXPECT_NE(op.Find<ui::Memo>("Memo1").Text().find("Erro ao comunicar com o WebHooks"), std::string::npos);
    op.CloseWindow();
  });
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre([&](Operator& op) {
    op.Type("DBEdit6", "L-10");
    op.Click("B_Grava");
    aberta = F_ExpedicaoNovoRomaneioDetalhe->ModalRunning();
    // The rollback undoes the database only: the typed seal is still in the row, which is back in
    // edit, so the user can try again.
    EXPECT_EQ(Campo("NUMERO_LACRE").AsString(), "L-10");
    EXPECT_EQ(F_ExpedicaoNovo->Q_Romaneio.State(), data::DataSetState::Edit);
    SaiSemGravar(op);
  });
  EXPECT_TRUE(aberta);
  EXPECT_EQ(Lacre(), "-");
  // Exactly one request shows that the server was really reached and that the refused post was not
  // repeated.
  EXPECT_EQ(servidor.Requests().size(), 1u);
  driver->Finish();
}

TEST_F(RomaneioDetalhe, WithoutTheWebhookResourceTheHeaderSavesWithNoPost) {
  // No message is queued: a successful save closes the window without asking about changes.
  Abre([](Operator& op) {
    op.Type("DBEdit6", "L-11");
    op.Click("B_Grava");
  });
  EXPECT_EQ(Lacre(), "L-11");
  EXPECT_TRUE(servidor.Requests().empty());
  driver->Finish();
}

// The seal check stops the save before anything is written. The row stays in edit, so leaving
// still asks about the changes made on opening.
TEST_F(RomaneioDetalhe, ARefusedCheckKeepsTheWindowOpenWithNothingWritten) {
  driver->ExpectMessage(MsgDlgType::Error, "É necessário digitar o Lacre !");
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  Abre([](Operator& op) {
    op.Click("B_Grava");  // no seal
    EXPECT_TRUE(F_ExpedicaoNovoRomaneioDetalhe->ModalRunning());
    EXPECT_EQ(F_ExpedicaoNovo->Q_Romaneio.State(), data::DataSetState::Edit);
    SaiSemGravar(op);
  });
  EXPECT_EQ(Lacre(), "-");
  driver->Finish();
}

}  // namespace
