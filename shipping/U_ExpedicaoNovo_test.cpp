/*
 * Drives the load list window and its dialogs against database rows, then checks what the grid
 * shows and what the tables hold. A test usually changes settings or rows with Exec, opens the
 * window with Janela, moves to a load with VaiPara and compares Lista or a Scalar query. Messages
 * and modal dialogs are announced to the driver before the call that raises them, because that
 * call returns only once they are answered; Finish closes the script. The LiberacaoCarga tests add
 * the release of an overweight load, which passes through a password dialog, a justification
 * dialog, a log row and a queued mail.
 */
#include "shipping/U_ExpedicaoNovo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/U_DataModule_Library.h"
#include "core/U_Morvo.h"
#include "platform/io/ini_file.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoNovoJustificativaLiberacaoCarga.h"
#include "shipping/U_ExpedicaoNovoRelatorio.h"
#include "shipping/U_Verifica_Senha.h"
#include "shipping/expedicao_test_support.h"

namespace {

using ::testing::HasSubstr;
using ui::MsgDlgType;

using ExpedicaoNovo = shipping::testing::ExpedicaoDemo;

TEST_F(ExpedicaoNovo, TheListFollowsTheSituationBoxesAndTheBillingMode) {
  TF_ExpedicaoNovo* f = Janela();
  // Sealed 103 leaves with billing "R"; 105 has an order refused by the tax
  // registry; 108's order of unknown tax state stays; 107 is at 23:59:59
  // of the end date; 104, all orders cancelled, is concluded.
  EXPECT_EQ(Lista(f), "109:PENDENTE 108:PENDENTE 107:PENDENTE 106:PROCESSO 102:PROCESSO 101:PENDENTE");
  struct Caso {
    bool pendente, processo, concluido;
    const char* forma;
    const char* lista;
  };
  // The first two cases tick the same box and differ only in the billing mode: 103 is listed as
  // concluded under "P" and is absent under "R".
  const Caso casos[] = {
      {false, false, true, "R", "104:CONCLUIDO"},
      {false, false, true, "P", "104:CONCLUIDO 103:CONCLUIDO"},
      {false, true, false, "R", "106:PROCESSO 102:PROCESSO"},
      {true, false, false, "R", "109:PENDENTE 108:PENDENTE 107:PENDENTE 101:PENDENTE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.pendente << c.processo << c.concluido << c.forma);
    Exec(std::string("UPDATE morvo.config_morvo SET forma_faturamento = '") + c.forma + "'");
    // Each box refreshes the list: the ticked ones first, so that one always is.
    for (bool marcar : {true, false}) {
      // From the second case to the third, the first pass ticks Em Processo and the second unticks
      // Concluído. In the other order no box would be ticked for a moment and the refresh would
      // abort.
      if (c.pendente == marcar) f->cbPendente->Checked = marcar;
      if (c.processo == marcar) f->cbProcesso->Checked = marcar;
      if (c.concluido == marcar) f->cbConcluido->Checked = marcar;
    }
    // The billing mode was changed by SQL behind the window's back. Between the first two cases no
    // box changes state, so an explicit refresh makes sure the list is read under the new mode.
    f->AtualizaRomaneio(f->cbConcluido);
    EXPECT_EQ(Lista(f), c.lista);
  }

  // None ticked: the error, and the list closes.
  driver->ExpectMessage(MsgDlgType::Error, "Selecione uma opção (Pendente,Em Processo,Concluído)!");
  // The last case left only Pendente ticked, so this one change empties the selection.
  EXPECT_THROW(f->cbPendente->Checked = false, rtl::EAbort);
  EXPECT_EQ(Lista(f), "(fechada)");
  driver->Finish();
}

TEST_F(ExpedicaoNovo, TheDatesOfTheFilter) {
  TF_ExpedicaoNovo* f = Janela();
  // Typed through the mask: the bars stand, an empty edit is all blanks.
  EXPECT_EQ(f->data_inicial->Text(), rtl::DateToStr(rtl::Date() - 15));
  // Assigning an empty text does not give an empty string back: the mask returns two blanks, a
  // bar, two blanks, a bar and four blanks. Code that tests for an empty date has to compare with
  // that.
  f->data_inicial->Text = "";
  f->data_final->Text = "";
  EXPECT_EQ(f->data_inicial->Text(), "  /  /    ");
  EXPECT_EQ(f->data_final->DisplayText(), "  /  /    ");
  // Both empty.
  driver->ExpectMessage(MsgDlgType::Error, "Data Inicial e Data Final não podem ser nulas !");
  EXPECT_THROW(f->AtualizaRomaneio(f->data_final), rtl::EAbort);
  // One without the other is no date: the conversion error goes on, nothing opens.
  f->Q_Romaneio.Close();
  // The start date is still blank from above, so only the end is a date. The list was closed first
  // so that finding it inactive afterwards proves that the failure came before the query was
  // opened.
  f->data_final->Text = rtl::DateToStr(rtl::Date());
  EXPECT_THROW(f->AtualizaRomaneio(f->data_final), rtl::EConvertError);
  EXPECT_FALSE(f->Q_Romaneio.Active());
  // Half a date typed is no date either.
  f->data_inicial->SetFocus();
  // Four keystrokes fill day and month, and the mask supplies the bars; the year stays blank, so
  // the conversion fails as it does for an empty edit.
  f->UserText("0112");
  EXPECT_EQ(f->data_inicial->Text(), "01/12/    ");
  EXPECT_THROW(f->AtualizaRomaneio(f->data_final), rtl::EConvertError);
  EXPECT_FALSE(f->Q_Romaneio.Active());
  // The start after the end.
  f->data_inicial->Text = rtl::DateToStr(rtl::Date() + 1);
  driver->ExpectMessage(MsgDlgType::Error, "Data inicial não pode ser maior que a final !");
  EXPECT_THROW(f->AtualizaRomaneio(f->data_final), rtl::EAbort);
  EXPECT_FALSE(f->Q_Romaneio.Active());
  // A day before the last list's: it is gone.
  f->data_inicial->Text = rtl::DateToStr(rtl::Date() - 15);
  // Load 107 lies at 23:59:59 of today, so it drops out once the end is yesterday. Together with
  // the first test this pins the upper limit: the whole end day is included, and nothing of the
  // day after it.
  f->data_final->Text = rtl::DateToStr(rtl::Date() - 1);
  f->AtualizaRomaneio(f->data_final);
  EXPECT_EQ(Lista(f), "109:PENDENTE 108:PENDENTE 106:PROCESSO 102:PROCESSO 101:PENDENTE");
  driver->Finish();
}

TEST_F(ExpedicaoNovo, ColoursOfTheRows) {
  // Billing mode "P" keeps the sealed load 103 in the list, and the Concluído box below brings in
  // both green rows.
  Exec("UPDATE morvo.config_morvo SET forma_faturamento = 'P'");
  TF_ExpedicaoNovo* f = Janela();
  f->cbConcluido->Checked = true;
  struct Caso {
    int romaneio;
    ui::Color cor;
  };
  // The colour follows the situation: concluded is green, pending black and in process blue.
  const Caso casos[] = {{104, ui::colors::Green},
                        {103, ui::colors::Green},
                        {101, ui::colors::Black},
                        {102, ui::colors::Blue},
                        {106, ui::colors::Blue}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.romaneio);
    VaiPara(f, c.romaneio);
    const int linha = f->DBGrid1->Row();
    // The current row is moved off the cell being checked, to row 1 if the cell is in row 0 and to
    // row 0 otherwise, so that the highlight of the current row cannot decide the colour.
    f->DBGrid1->SetRow(linha == 0 ? 1 : 0);
    EXPECT_EQ(f->DBGrid1->DrawCell(linha, 0).font_color, c.cor);
    f->DBGrid1->UserCellClick(linha, 0, ui::ssCtrl);  // among the selected rows: white
    f->DBGrid1->SetRow(linha == 0 ? 1 : 0);
    EXPECT_EQ(f->DBGrid1->DrawCell(linha, 0).font_color, ui::colors::White);
    // Without this the row would stay selected, and its white would carry over into the cases that
    // follow.
    f->DBGrid1->SelectedRows().Clear();
  }
}

TEST_F(ExpedicaoNovo, WhatTheStationReadsFromTheWindow) {
  {
    TF_ExpedicaoNovo* f = Janela();
    EXPECT_EQ(f->porta_impressora, "LPT1");  // the station's scale parameters
    EXPECT_TRUE(f->BalancaParametrizada);
    EXPECT_TRUE(f->utilizaValidacaoCapacidadeCarga);
    EXPECT_TRUE(f->B_LiberarCarga->Visible());
    EXPECT_TRUE(f->rdgEspecieEmbarque->Visible());
    EXPECT_EQ(f->versao_controle_estoque, 1);
    EXPECT_TRUE(f->b_fechamento->Visible());
    EXPECT_EQ(f->Q_Parametros.FieldByName("ASSUNTO").AsString(), "Liberação de carga acima da capacidade");
    EXPECT_EQ(f->Q_Parametros.FieldByName("PERCENTUAL_TOLERANCIA_CARGA").AsFloat(), 5);
    EXPECT_EQ(f->Q_ParametroBalanca.FieldByName("ROTINA").AsString(), "F");
    EXPECT_EQ(f->Q_ParametroBalanca.FieldByName("ID_PARAMETRO_BALANCA_ITEM").AsInteger(), 0);
    // The companies the user may work with, as "(01) name".
    EXPECT_EQ(f->Q_Empresa.RecordCount(), 2);
    EXPECT_EQ(f->combo_empresas->Text(), "(01) Frigorífico Morvo Ltda");
    // The first window is freed before the settings change, so the second one has to read them
    // afresh when it is created.
    ui::Component::Free(f);
  }
  std::filesystem::create_directories(Pasta());
  // The station's own file wins over the scale parameters: with COM7 written here the second
  // window no longer reports LPT1. The folder has to exist before the file is written.
  io::IniFile ini(Pasta() + "PORT.INI");
  ini.WriteString("F_ExpedicaoNovo", "PORT", "COM7");
  // Three settings change together, so the checks below describe their combined effect and do not
  // tell which setting hides which control.
  Exec(
      "UPDATE morvo.config_morvo SET versao_controle_estoque = 2, utiliza_validacao_carga_exped = 0, "
      "forma_faturamento = 'P'");
  TF_ExpedicaoNovo* f = Janela();
  EXPECT_EQ(f->porta_impressora, "COM7");
  EXPECT_FALSE(f->rdgEspecieEmbarque->Visible());
  // Even while hidden, the group keeps its first option selected, so code that reads the index
  // still gets 0 and not -1.
  EXPECT_EQ(f->rdgEspecieEmbarque->ItemIndex(), 0);
  EXPECT_FALSE(f->B_LiberarCarga->Visible());
  EXPECT_FALSE(f->LiberarCarga1->Visible());
  EXPECT_FALSE(f->b_fechamento->Visible());
  // Only the closing button disappears; the Fechamento1 item remains visible.
  EXPECT_TRUE(f->Fechamento1->Visible());
}

TEST_F(ExpedicaoNovo, TheCommandsFollowTheCurrentRow) {
  // Runs before the window opens, so the first list already sees the items of order 1071 as
  // shipped.
  Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_pedido = 1071");
  TF_ExpedicaoNovo* f = Janela();
  // With the two boxes ticked by default, this lists all three situations, so the loads below can
  // be reached whatever situation their items give them.
  f->cbConcluido->Checked = true;
  VaiPara(f, 109);  // shipped by hand
  EXPECT_FALSE(f->B_EncerrarRomaneio->Enabled());
  EXPECT_EQ(f->B_EncerrarRomaneio->Caption(), "Encerrar &Romaneio");
  EXPECT_FALSE(f->b_fechamento->Enabled());
  VaiPara(f, 107);  // every item shipped
  EXPECT_TRUE(f->B_EncerrarRomaneio->Enabled());
  // One button serves both directions: its caption and hint turn to undoing once the load is
  // closed, and ExpedicaoEncerrada gives the same answer for the load's number.
  EXPECT_EQ(f->B_EncerrarRomaneio->Caption(), "Desfazer Encerramento");
  EXPECT_EQ(f->B_EncerrarRomaneio->Hint(), "Desfaz o Encerramento da Expedição do Romaneio Selecionado");
  EXPECT_TRUE(f->b_fechamento->Enabled());
  EXPECT_TRUE(f->ExpedicaoEncerrada(107));
  EXPECT_FALSE(f->ExpedicaoEncerrada(101));

  // The release: 106 is a child of 103, whose weighing has none yet.
  VaiPara(f, 106);
  EXPECT_TRUE(f->possuiPesagemCadastrada());
  EXPECT_FALSE(f->possuiLiberacaoCargaMaxima());
  EXPECT_TRUE(f->B_LiberarCarga->Enabled());
  // The row names the master 103 and its weighing 501, not 106. The child must still count as
  // released, which shows that the lookup goes through the group's master.
  Exec(
      "INSERT INTO morvo_ven.log_permissao_carga_exp (id_log_permissao_carga_exp, id_pesagem, "
      "sequencial_romaneio, usuario, motivo_liberacao) VALUES (1, 501, 103, 'ANA', 'antes')");
  // The reload has to return to load 106; the release checks read the current row and would
  // otherwise speak of another load.
  f->RecarregaRomaneio();
  EXPECT_EQ(f->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger(), 106);
  EXPECT_TRUE(f->possuiLiberacaoCargaMaxima());
  EXPECT_FALSE(f->B_LiberarCarga->Enabled());
  VaiPara(f, 101);
  EXPECT_FALSE(f->possuiPesagemCadastrada());
}

TEST_F(ExpedicaoNovo, PrintingCollectsTheSelectedLoadLists) {
  TF_ExpedicaoNovo* f = Janela();
  driver->ExpectMessage(MsgDlgType::Information, "ATENÇÃO: É necessário selecionar o(s) romaneio(s) !");
  EXPECT_THROW(f->b_imprimirClick(f->b_imprimir), rtl::EAbort);
  // The abort comes before any number is collected, so the clause stays empty.
  EXPECT_EQ(f->clausula_in, "");
  // The list runs 109, 108, 107, 106, 102, 101 from row 0, so row 4 is 102. The clicks go 102,
  // 109, 107 on purpose: the clause must come out in list order, as 109,107,102.
  f->DBGrid1->UserCellClick(4, 0, ui::ssCtrl);  // 102
  f->DBGrid1->UserCellClick(0, 0, ui::ssCtrl);  // 109
  f->DBGrid1->UserCellClick(2, 0, ui::ssCtrl);  // 107
  bool aberto = false;
  // This script runs while the report window is open, inside b_imprimirClick. The flag proves that
  // it ran at all, since its checks would otherwise be skipped in silence.
  driver->OnForm("F_ExpedicaoNovoRelatorio", [&](ui::Operator& op) {
    aberto = true;
    // The grid stands on the first row again while the report window is open.
    EXPECT_EQ(f->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger(), 109);
    EXPECT_TRUE(static_cast<bool>(f->Q_Romaneio.AfterScroll));
    op.Click("B_Sair");
  });
  f->b_imprimirClick(f->b_imprimir);
  EXPECT_TRUE(aberto);
  EXPECT_EQ(F_ExpedicaoNovoRelatorio.get(), nullptr);
  EXPECT_EQ(f->clausula_in, "109,107,102");
  EXPECT_EQ(f->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger(), 109);
  // The scroll handler must still be attached after the selected rows were visited, as it was
  // while the report was open; otherwise later row changes would go unnoticed by the window.
  EXPECT_TRUE(static_cast<bool>(f->Q_Romaneio.AfterScroll));
  driver->Finish();
}

TEST_F(ExpedicaoNovo, HeaderWritesAndTheSealGoesBackOnDelete) {
  Exec("UPDATE morvo.config_morvo SET forma_faturamento = 'P'");
  TF_ExpedicaoNovo* f = Janela();
  f->cbConcluido->Checked = true;
  VaiPara(f, 101);
  f->Q_Romaneio.Edit();
  f->Q_Romaneio.FieldByName("CODIGO_MODALIDADE_FRETE").SetAsInteger(9);  // no carrier: the checks pass
  f->Q_Romaneio.FieldByName("NUMERO_LACRE").SetAsString("LC-9");
  f->Q_Romaneio.FieldByName("HORARIO_LACRE").SetAsDateTime(rtl::EncodeDateTime(2024, 3, 1, 10, 30, 0));
  f->Q_Romaneio.FieldByName("QUANTIDADE_PALLET").SetAsInteger(3);
  // The edit goes through three stages, Post, ApplyUpdates and CommitUpdates. The check after them
  // reads the table itself and not the query's own copy.
  f->Q_Romaneio.Post();
  f->Q_Romaneio.ApplyUpdates();
  f->Q_Romaneio.CommitUpdates();
  EXPECT_EQ(Scalar("SELECT numero_lacre || ' ' || to_char(horario_lacre, 'HH24:MI') || ' ' || quantidade_pallet "
                   "FROM morvo_ven.romaneio WHERE sequencial_romaneio = 101"),
            "LC-9 10:30 3");
  // Delete writes the old seal back and removes nothing.
  VaiPara(f, 103);
  f->Q_Romaneio.Delete();
  f->Q_Romaneio.ApplyUpdates();
  // The count and the seal are joined in one text. Had the row been removed, max would be NULL and
  // so would the whole text, and "1 LC-2231" could not match.
  EXPECT_EQ(Scalar("SELECT count(*) || ' ' || max(numero_lacre) FROM morvo_ven.romaneio "
                   "WHERE sequencial_romaneio = 103"),
            "1 LC-2231");
}

TEST_F(ExpedicaoNovo, ATitleClickSortsTheListByThatColumn) {
  TF_ExpedicaoNovo* f = Janela();
  // From the default descending order the click gives ascending numbers, and a second click on the
  // same title does not reverse them.
  f->DBGrid1->UserTitleClick(1);  // "Romaneio"
  EXPECT_EQ(Lista(f), "101:PENDENTE 102:PROCESSO 106:PROCESSO 107:PENDENTE 108:PENDENTE 109:PENDENTE");
  f->DBGrid1->UserTitleClick(1);  // ascending again
  EXPECT_EQ(Lista(f), "101:PENDENTE 102:PROCESSO 106:PROCESSO 107:PENDENTE 108:PENDENTE 109:PENDENTE");
}

TEST_F(ExpedicaoNovo, TheJustificationDialogFollowsTheSessionsLanguage) {
  TF_ExpedicaoNovo* f = Janela();
  struct Caso {
    int idioma;
    const char* sair;
    const char* dica;
  };
  // The second language first, then the first: the later pass also shows that a change back takes
  // effect, and the dispatcher is not left on the Spanish texts.
  for (const Caso& c : {Caso{2, "&Salir", "Cerrar la pantalla"}, Caso{1, "&Sair", "Fechar a tela"}}) {
    SCOPED_TRACE(c.idioma);
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(c.idioma);
    // Created after the language is set and freed at the end of each pass, so no dialog outlives
    // the language it was built under.
    ui::Owned<TF_ExpedicaoNovoJustificativaLiberacaoCarga> d(
        ui::Create<TF_ExpedicaoNovoJustificativaLiberacaoCarga>(nullptr));
    EXPECT_EQ(d->B_Sair->Caption(), c.sair);
    EXPECT_EQ(d->B_Sair->Hint(), c.dica);
    EXPECT_EQ(d->B_Confirmar->Caption(), "&Confirmar");
  }
  EXPECT_NE(f, nullptr);
}

// The release of a load above the vehicle's capacity, with the password and
// justification dialogs answered by script.
class LiberacaoCarga : public ExpedicaoNovo {
 protected:
  // The supervisor's password dialog, then the justification typed.
  void Libera(const std::string& usuario, const std::string& motivo) {
    // The scripts run only when the dialogs open, long after this method has returned, so the
    // password is fetched now and all texts are captured by value. Libera must therefore be called
    // before the action that asks for the release.
    const std::string senha = Password(usuario);
    driver->OnForm("F_Verifica_Senha", [usuario, senha](ui::Operator& op) {
      op.Type("Usuario", usuario);
      op.Type("Senha", senha);
      op.Press(ui::VK_RETURN);
    });
    driver->OnForm("F_ExpedicaoNovoJustificativaLiberacaoCarga", [motivo](ui::Operator& op) {
      op.Type("mmMotivo", motivo);
      op.Click("B_Confirmar");
    });
  }
  std::string Liberacoes() {
    // Gives one entry per release, such as "102/502 MORVO_TESTE Carga extra urgente!": load,
    // weighing, user and reason. With no rows string_agg yields NULL, which coalesce turns into an
    // empty text, so comparing with "" means nothing was logged.
    return Scalar(
        "SELECT coalesce(string_agg(sequencial_romaneio || '/' || id_pesagem || ' ' || usuario || ' ' || "
        "motivo_liberacao, ', ' ORDER BY id_log_permissao_carga_exp), '') "
        "FROM morvo_ven.log_permissao_carga_exp");
  }
  std::string Notificacoes() {
    // The entry is built with ||, so a NULL in any of these columns makes it NULL and string_agg
    // leaves that notification out.
    return Scalar(
        "SELECT coalesce(string_agg(remetente || ' > ' || destinatario || ' [' || assunto || '] ' || "
        "mensagem || ' #' || chave || '/' || codigo_empresa || ' ' || tipo || enviado || ' ' || "
        "usuario_criacao, E'\n' ORDER BY id_notificacao), '') FROM morvo.notificacao");
  }
  // The two reasons stand on either side of the limit of 20 characters: this one has 19, and the
  // exclamation mark of the next makes it 20.
  static constexpr const char* k19 = "Carga extra urgente";
  static constexpr const char* k20 = "Carga extra urgente!";
};

TEST_F(LiberacaoCarga, TwentyCharactersReleaseTheGroupsMasterAndQueueTheMail) {
  // Adds a placeholder in lower case to the end of the template, which must come out as (12080,25)
  // in the mail.
  Exec("UPDATE morvo.auto_texto SET mensagem = mensagem || ' (<peso_romaneio>)' WHERE id_auto_texto = 7");
  TF_ExpedicaoNovo* f = Janela();
  VaiPara(f, 106);  // a child of 103, whose weighing 501 is of the vehicle "abc 1d23"
  const std::string senha = Password(kUser);
  driver->OnForm("F_Verifica_Senha", [senha](ui::Operator& op) {
    op.Type("Usuario", "MORVO_TESTE");
    op.Type("Senha", senha);
    op.Press(ui::VK_RETURN);
  });
  driver->OnForm("F_ExpedicaoNovoJustificativaLiberacaoCarga", [](ui::Operator& op) {
    EXPECT_EQ(op.Find<ui::Label>("dbPlaca").Caption(), "abc 1d23");
    EXPECT_EQ(op.Find<ui::Label>("dbCapacidade").Caption(), "12.000,0");
    // The labels round to one decimal: 12080.25 shows as 12.080,3, and 12000 - 12080.25 = -80.25
    // shows as -80,3. The mail further down keeps both decimals.
    EXPECT_EQ(op.Find<ui::Label>("dbCarregado").Caption(), "12.080,3");
    EXPECT_EQ(op.Find<ui::Label>("dbRestante").Caption(), "-80,3");
    EXPECT_EQ(op.Find<ui::Label>("dbUsuario").Caption(), "MORVO_TESTE");
    EXPECT_THAT(op.Find<ui::Label>("dbRomaneio").Caption(), HasSubstr("106 - Data Saída: "));
    op.Type("mmMotivo", k19);
    // The warning this click raises is announced below the script, which is early enough because
    // nothing opens before liberacaoCargaMaxima is called.
    op.Click("B_Confirmar");  // 19 characters: refused, the dialog stays
    op.Type("mmMotivo", k20);
    op.Click("B_Confirmar");
  });
  driver->ExpectMessage(MsgDlgType::Warning,
                        "ATENÇÃO! O Motivo da Liberação deverá conter no mínimo 20 caracteres. Por favor verifique.");
  EXPECT_TRUE(f->liberacaoCargaMaxima());
  driver->Finish();
  // The dialog was opened on 106, yet the log row carries 103/501, the master and its weighing.
  // The mail, by contrast, keeps 106 as its key.
  EXPECT_EQ(Liberacoes(), std::string("103/501 MORVO_TESTE ") + k20);
  // The process's default sender, not the user's own address; every
  // placeholder, the lower-case one too.
  EXPECT_EQ(Notificacoes(),
            "expedicao@morvo.example > logistica@morvo.example [Liberação de carga acima da capacidade] "
            "Placa abc 1d23: capacidade 12000 kg, carregado 12080,25 kg, restante -80,25 kg, tara 9800 kg. "
            "Motivo: Carga extra urgente! (12080,25) #106/1 E0 MORVO_TESTE");
  EXPECT_FALSE(F_Verifica_Senha);
  EXPECT_FALSE(F_ExpedicaoNovoJustificativaLiberacaoCarga);
  // Given once: the next call asks nothing.
  EXPECT_TRUE(f->liberacaoCargaMaxima());
  VaiPara(f, 106);
  EXPECT_TRUE(f->possuiLiberacaoCargaMaxima());
}

TEST_F(LiberacaoCarga, APlateWithoutVehicleStillReleasesTheMastersWeighing) {
  // A template id of 0 turns the mail off while the release itself is still logged.
  Exec("UPDATE morvo_ven.parametros SET id_auto_texto_exped_logistica = 0");
  TF_ExpedicaoNovo* f = Janela();
  VaiPara(f, 102);  // weighing 502 of a plate no vehicle has
  Libera(kUser, k20);
  // Goes through the button's handler instead of calling liberacaoCargaMaxima, so the state of the
  // button and of the row is covered as well.
  f->B_LiberarCargaClick(f->B_LiberarCarga);
  driver->Finish();
  EXPECT_EQ(Liberacoes(), std::string("102/502 MORVO_TESTE ") + k20);
  EXPECT_EQ(Notificacoes(), "");  // no text template: no mail
  VaiPara(f, 102);
  EXPECT_TRUE(f->possuiLiberacaoCargaMaxima());
  EXPECT_FALSE(f->B_LiberarCarga->Enabled());
  EXPECT_EQ(f->Q_Romaneio.FieldByName("POSSUI_LIBERACAO_CARGA").AsInteger(), 1);
}

TEST_F(LiberacaoCarga, RefusalsWriteNothing) {
  TF_ExpedicaoNovo* f = Janela();
  VaiPara(f, 102);
  // A supervisor without the right.
  const std::string senha = Password("MORVO_TESTE2");
  // Name and password belong together here, so the refusal comes from the missing right and not
  // from the login. No justification script is queued, since that dialog must not open.
  driver->OnForm("F_Verifica_Senha", [senha](ui::Operator& op) {
    op.Type("Usuario", "MORVO_TESTE2");
    op.Type("Senha", senha);
    op.Press(ui::VK_RETURN);
  });
  driver->ExpectMessage(MsgDlgType::Error,
                        "ATENÇÃO! O Usuário MORVO_TESTE2 não possui permissão para Liberação de Carga Máxima na "
                        "Expedição. Por favor verifique.");
  EXPECT_FALSE(f->liberacaoCargaMaxima());
  // The password dialog cancelled.
  driver->OnForm("F_Verifica_Senha", [](ui::Operator& op) { op.Press(ui::VK_ESCAPE); });
  EXPECT_FALSE(f->liberacaoCargaMaxima());
  // The justification dialog left.
  driver->OnForm("F_Verifica_Senha", [s = Password(kUser)](ui::Operator& op) {
    // Only the password is typed; the script relies on the user name the dialog already holds.
    op.Type("Senha", s);
    op.Press(ui::VK_RETURN);
  });
  driver->OnForm("F_ExpedicaoNovoJustificativaLiberacaoCarga", [](ui::Operator& op) {
    // The reason is long enough to be accepted, so leaving by B_Sair is the only cause of the
    // refusal.
    op.Type("mmMotivo", k20);
    op.Click("B_Sair");
  });
  EXPECT_FALSE(f->liberacaoCargaMaxima());
  driver->Finish();
  EXPECT_EQ(Liberacoes(), "");
  EXPECT_EQ(Notificacoes(), "");
  // The typed reason must not stay behind as a pending change in the query, where a later write
  // could pick it up.
  EXPECT_FALSE(f->Q_JustificativaLiberacaoCarga.Modified());
}

TEST_F(LiberacaoCarga, WithoutASenderTheReleaseStaysAndNoMailIsQueued) {
  Exec("UPDATE morvo.processo_notificacao SET remetente_default = NULL");
  // With the process's default sender gone as well, neither source of a sender address is left.
  Exec("DELETE FROM morvo_ven.entidade_email");
  TF_ExpedicaoNovo* f = Janela();
  VaiPara(f, 102);
  Libera(kUser, k20);
  driver->ExpectMessage(MsgDlgType::Warning,
                        "Email do Remetente não configurado para envio das Divergências de Carga, verifique as "
                        "configurações no \"Notify\"!");
  // The sender is looked up only after the release has been written. The abort therefore stops the
  // mail but not the release, and the log row checked below remains.
  EXPECT_THROW(f->liberacaoCargaMaxima(), rtl::EAbort);
  driver->Finish();
  EXPECT_EQ(Liberacoes(), std::string("102/502 MORVO_TESTE ") + k20);
  EXPECT_EQ(Notificacoes(), "");
  EXPECT_FALSE(F_ExpedicaoNovoJustificativaLiberacaoCarga);

  // Without the process's sender the user's own address is taken.
  Exec("INSERT INTO morvo_ven.entidade_email (id_entidade_email, id_entidade, email) VALUES (2, 900, 'ana@x.example')");
  // The earlier release has to go first: with it in place the call would return at once, without
  // dialogs and without a mail.
  Exec("DELETE FROM morvo_ven.log_permissao_carga_exp");
  VaiPara(f, 102);
  Libera(kUser, k20);
  EXPECT_TRUE(f->liberacaoCargaMaxima());
  driver->Finish();
  EXPECT_THAT(Notificacoes(), ::testing::StartsWith("ana@x.example > "));
}

// A trigger makes the server end its own session before the row is inserted, so the transaction
// can never be committed and the server discards it.
TEST_F(LiberacaoCarga, AConnectionLostWhileTheReleaseIsWrittenLeavesNoRow) {
  // The session dies inside the insert.
  Exec(R"(
    CREATE FUNCTION morvo_ven.teste_derruba() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$
    BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;
    CREATE TRIGGER teste_derruba BEFORE INSERT ON morvo_ven.log_permissao_carga_exp
      FOR EACH ROW EXECUTE FUNCTION morvo_ven.teste_derruba();)");
  TF_ExpedicaoNovo* f = Janela();
  VaiPara(f, 102);
  Libera(kUser, k20);
  // Any exception will do, because what matters is that the loss reaches the caller instead of
  // being reported as a release.
  EXPECT_ANY_THROW(f->liberacaoCargaMaxima());
  driver->Finish();
  EXPECT_EQ(Liberacoes(), "");
  EXPECT_EQ(Notificacoes(), "");
  // Both dialogs had been answered before the connection broke, and their global pointers must be
  // cleared on the way out through the exception too.
  EXPECT_FALSE(F_Verifica_Senha);
  EXPECT_FALSE(F_ExpedicaoNovoJustificativaLiberacaoCarga);
}

}  // namespace
