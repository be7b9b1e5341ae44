// The list window and the record editor on the real server, through the
// loaded library: a sample list of boxes with its editor inserts, changes
// and deletes rows; the rights, the read-only edit, the close question and
// the transaction of saving and deleting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/U_Erro.h"
#include "core/core_test_support.h"
#include "forms/base/C_DetailGrid5.h"
#include "forms/base/C_EntryGrid5.h"
#include "forms/base/U_FiltroGlobal2.h"
#include "forms/base/testing/lista_caixas.h"
#include "platform/data/database.h"
#include "platform/rtl/text.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

namespace {

using ui::Component;
using ui::Operator;

// Sample editor with both edits and the grid on one data source. What is typed goes into the same
// query the tests pass as the record to edit, so they can check it there.
class TF_EditorCaixa : public TF_DetailGrid5 {
 public:
  // The caller keeps ownership of `fonte`. It must be linked to the same query later given to
  // NovoRegistro or AlteraRegistro, or the controls would show another record than the one edited.
  TF_EditorCaixa(Component* owner, data::DataSource* fonte) : TF_DetailGrid5(owner) {
    SetName("F_EditorCaixa");
    E_Codigo = ui::New<ui::DBEdit>(this, "E_Codigo", this);
    E_Codigo->SetDataSource(fonte);
    E_Codigo->SetDataField("CODIGO");
    E_Nome = ui::New<ui::DBEdit>(this, "E_Nome", this);
    E_Nome->SetDataSource(fonte);
    E_Nome->SetDataField("NOME");
    // A button the descendant keeps disabled: it must stay so after a
    // read-only edit gives the states back.
    B_Extra = ui::New<ui::SpeedButton>(this, "B_Extra", ToolBar1);
    B_Extra->Enabled = false;
    G_Itens = ui::New<ui::DBGrid>(this, "G_Itens", this);
    G_Itens->SetDataSource(fonte);
    SetActiveControl(E_Codigo);
  }
  ui::DBEdit* E_Codigo;
  ui::DBEdit* E_Nome;
  ui::SpeedButton* B_Extra;
  ui::DBGrid* G_Itens;
};

// The list under test, over the table that SetUp creates. It works on its own MainTable, not on
// the fixture's `caixas`, which serves the tests that drive the editor directly.
class TF_ListaCaixas : public forms_base_testing::ListaCaixas<TF_EditorCaixa> {
 public:
  explicit TF_ListaCaixas(Component* owner) : ListaCaixas(owner, "MORVO.TESTE_LISTA") {}
};

// Starts each test with two rows, 1=Costela and 2=Picanha, and with a closed cached-updates query
// over them. Tests of the editor alone open `caixas` themselves; tests of the list leave it
// closed.
class ListasNoServidor : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    Exec(R"(
      CREATE TABLE morvo.teste_lista (codigo numeric(9) PRIMARY KEY, nome varchar(30));
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.teste_lista TO "MORVO_USER";
      INSERT INTO morvo.teste_lista VALUES (1, 'Costela'), (2, 'Picanha');)");
    WriteRows({{"*BDE*LANGUAGE", "1", 1}});
    Sync();
    HostExec("COMMIT");
    caixas = std::make_unique<data::Query>(core::Databases());
    caixas->SetDatabaseName(core::kDataBase);
    caixas->SQL().Add("SELECT CODIGO, NOME FROM MORVO.TESTE_LISTA ORDER BY CODIGO");
    caixas->SetCachedUpdates(true);
    upd.InsertSQL().Add("INSERT INTO MORVO.TESTE_LISTA (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    // The row is found by the CODIGO it had when read, and only NOME is written. A new CODIGO
    // typed over an existing record would therefore not reach the table.
    upd.ModifySQL().Add("UPDATE MORVO.TESTE_LISTA SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    upd.DeleteSQL().Add("DELETE FROM MORVO.TESTE_LISTA WHERE CODIGO = :OLD_CODIGO");
    caixas->SetUpdateObject(&upd);
    fonte.SetDataSet(caixas.get());
  }
  void TearDown() override {
    // The order matters: the source lets go of the query before the query is destroyed, and the
    // query is closed and gone before the base tears down the session it was opened on.
    fonte.SetDataSet(nullptr);
    if (caixas) caixas->Close();
    caixas.reset();
    HostSessionTest::TearDown();
  }
  // Takes denials, not grants: 1 withholds the right, so (0, 1, 0) is a user who may insert and
  // delete but not change. The old row goes first, so the user has just one.
  void Direitos(int no_insert, int no_update, int no_delete) {
    Exec("DELETE FROM morvo.direito_usuario WHERE usuario = 'MORVO_TESTE'");
    Exec("INSERT INTO morvo.direito_usuario VALUES ('MORVO_TESTE', " + std::to_string(no_insert) + ", " +
         std::to_string(no_update) + ", " + std::to_string(no_delete) + ")");
  }
  // Reads the table outside the editor's transaction, so it shows committed rows only, as
  // "1=Costela,2=Picanha". Tests use it both for the final result and for what others see before a
  // commit.
  std::string Nomes() { return Scalar("SELECT string_agg(codigo || '=' || nome, ',' ORDER BY codigo) FROM morvo.teste_lista"); }

  std::unique_ptr<data::Query> caixas;
  data::UpdateSql upd;
  data::DataSource fonte;
};

// Each click that opens a modal window returns only when that window has closed, so the checks
// after it see the finished work. The two editor handlers further down are used in turn: the first
// answers B_Novo, the second B_Altera.
TEST_F(ListasNoServidor, TheSampleListInsertsChangesAndDeletesRows) {
  auto* lista = ui::Create<TF_ListaCaixas>(&core::App());
  driver->OnForm("F_ListaCaixas", [&](Operator& op) {
    EXPECT_TRUE(lista->B_Exclui->Enabled());
    op.Click("B_Novo");
    // The new row stands where the cursor was, at the top.
    op.PickRow("G_Lista", 1);
    // Rows count from 0 here: Acem is row 0 after the insert and Costela row 1, so the change and
    // the delete that follow both hit code 1.
    EXPECT_EQ(lista->MainTable.FieldByName("NOME").AsString(), "Costela");
    op.Click("B_Altera");
    EXPECT_EQ(Nomes(), "1=Maminha,2=Picanha,3=Acem");
    op.Click("B_Exclui");
    op.Click("B_Sair");
  });
  driver->OnForm("F_EditorCaixa", [&](Operator& op) {
    op.Type("E_Codigo", "3");
    op.Type("E_Nome", "Acem");
    op.Click("B_Grava");
  });
  driver->OnForm("F_EditorCaixa", [&](Operator& op) {
    op.Type("E_Nome", "Maminha");
    op.Click("B_Grava");
  });
  // Answers the question of B_Exclui. Code 1, by now Maminha, goes, which leaves 2 and 3.
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir registro?", ui::mrYes);
  lista->ShowModal();
  driver->Finish();
  EXPECT_EQ(Nomes(), "2=Picanha,3=Acem");
  EXPECT_FALSE(Database1().InTransaction());
  lista->Free();
}

// B_Exclui needs both a row and the right: of the four combinations only no_delete 0 with rows
// enables it. B_Altera follows the rows alone, and B_Novo stays enabled on an empty list.
TEST_F(ListasNoServidor, TheDeleteRightNeverEnablesExclui) {
  struct Caso {
    int no_delete;
    bool com_linhas;
    bool exclui;
  };
  for (const Caso& c : std::vector<Caso>{{1, true, false}, {1, false, false}, {0, true, true}, {0, false, false}}) {
    SCOPED_TRACE(::testing::Message() << "no_delete " << c.no_delete << " rows " << c.com_linhas);
    Direitos(0, 0, c.no_delete);
    // Emptied before the list is shown, because the buttons are set from what MainTable holds once
    // it opens.
    if (!c.com_linhas) Exec("DELETE FROM morvo.teste_lista");
    auto* lista = ui::Create<TF_ListaCaixas>(&core::App());
    driver->OnForm("F_ListaCaixas", [&](Operator& op) {
      EXPECT_EQ(lista->B_Exclui->Enabled(), c.exclui);
      EXPECT_EQ(lista->Exclui1->Enabled(), c.exclui);
      EXPECT_EQ(lista->B_Altera->Enabled(), c.com_linhas);
      EXPECT_TRUE(lista->B_Novo->Enabled());
      // Alt+F4 is the shortcut of Sair1, which clicks B_Sair, so this closes the list through the
      // menu.
      op.Press(ui::VK_F4, ui::ssAlt);
    });
    lista->ShowModal();
    driver->Finish();
    lista->Free();
    // Puts the two rows back whichever case ran; the delete comes first so that codes 1 and 2 do
    // not collide with rows still there.
    Exec("DELETE FROM morvo.teste_lista; INSERT INTO morvo.teste_lista VALUES (1, 'Costela'), (2, 'Picanha')");
  }
}

// Every control the read-only mode touches, with the state it must have.
void EsperaEstados(TF_EditorCaixa& e, bool somente_leitura, bool novo) {
  EXPECT_EQ(e.B_Grava->Enabled(), !somente_leitura);
  EXPECT_EQ(e.Grava1->Enabled(), !somente_leitura);
  // `novo` is the state expected outside read-only mode; in read-only mode B_Novo and Novo1 must
  // be disabled whatever it says.
  EXPECT_EQ(e.B_Novo->Enabled(), novo && !somente_leitura);
  EXPECT_EQ(e.Novo1->Enabled(), novo && !somente_leitura);
  EXPECT_EQ(e.Adiciona1->Enabled(), !somente_leitura);
  EXPECT_EQ(e.Exclui1->Enabled(), !somente_leitura);
  EXPECT_EQ(e.G_Itens->ReadOnly(), somente_leitura);
  // Disabled in both modes: a restore that simply enabled every button, instead of giving back the
  // kept state, would fail here.
  EXPECT_FALSE(e.B_Extra->Enabled());
  // The way out stays enabled in both modes, or a read-only window could not be left by its own
  // button or menu.
  EXPECT_TRUE(e.B_Sair->Enabled());
  EXPECT_TRUE(e.Sair1->Enabled());
}

// The second read-only edit is the point. If it saved the states without first giving back those
// of the first, it would keep "disabled" as the original state, and the new record would then open
// with B_Grava disabled.
TEST_F(ListasNoServidor, TwoReadOnlyEditsThenANewRecordGiveEveryStateBack) {
  Direitos(0, 1, 0);
  caixas->Open();
  auto* e = ui::Create<TF_EditorCaixa>(&core::App(), &fonte);
  for (int vez = 0; vez < 2; ++vez) {
    driver->OnForm("F_EditorCaixa", [&](Operator& op) {
      SCOPED_TRACE(vez);
      EsperaEstados(*e, true, true);
      // The edits themselves are not made read-only, so the typing is accepted; it must be dropped
      // on closing.
      op.Type("E_Nome", "Mudou");
      op.Press(ui::VK_ESCAPE);  // no question: nothing can be saved
    });
    e->AlteraRegistro(*caixas);
    // The edit left open by the typing is cancelled when the window closes, so the record is back
    // in browse with its old name.
    EXPECT_EQ(caixas->State(), data::DataSetState::Browse);
    EXPECT_EQ(caixas->FieldByName("NOME").AsString(), "Costela");
  }
  driver->OnForm("F_EditorCaixa", [&](Operator& op) {
    EsperaEstados(*e, false, true);
    op.Press(ui::VK_ESCAPE);
  });
  e->NovoRegistro(*caixas);
  driver->Finish();
  // Nothing may stay saved once the states are given back, or a later call would restore them a
  // second time.
  EXPECT_EQ(e->SavedCount(), 0);
  EXPECT_EQ(Nomes(), "1=Costela,2=Picanha");
  e->Free();
}

// The editor does not test the insert right (the list disables its own
// B_Novo): for a user who may not insert, its B_Novo and Novo1 stay enabled.
TEST_F(ListasNoServidor, TheEditorLeavesTheInsertRightToTheList) {
  Direitos(1, 0, 0);
  caixas->Open();
  auto* e = ui::Create<TF_EditorCaixa>(&core::App(), &fonte);
  driver->OnForm("F_EditorCaixa", [&](Operator& op) {
    EsperaEstados(*e, false, true);
    op.Press(ui::VK_ESCAPE);
  });
  e->AlteraRegistro(*caixas);
  driver->OnForm("F_EditorCaixa", [&](Operator& op) {
    EsperaEstados(*e, false, true);
    op.Press(ui::VK_ESCAPE);
  });
  e->NovoRegistro(*caixas);
  driver->Finish();
  e->Free();
}

// A delete the database refuses, from the list's B_Exclui: rolled back, the
// record kept in the list and the table, the error in F_Erro.
TEST_F(ListasNoServidor, AFailedDeleteRollsBackKeepsTheRecordAndShowsTheError) {
  // The item row refers to code 1, the record the list opens on, so the foreign key makes the
  // server refuse its delete.
  Exec(R"(
    CREATE TABLE morvo.teste_lista_item (codigo numeric(9) REFERENCES morvo.teste_lista (codigo));
    GRANT SELECT ON morvo.teste_lista_item TO "MORVO_USER";
    INSERT INTO morvo.teste_lista_item VALUES (1);)");
  auto* lista = ui::Create<TF_ListaCaixas>(&core::App());
  bool chamou = false;
  lista->Editor->OnCommit = [&](bool) { chamou = true; };
  // By the time the click on B_Exclui returns, the question and F_Erro have both been answered by
  // the handlers set below, so these checks see the state after the rollback.
  driver->OnForm("F_ListaCaixas", [&](Operator& op) {
    op.Click("B_Exclui");
    EXPECT_FALSE(Database1().InTransaction());
    EXPECT_FALSE(lista->MainTable.UpdatesPending());
    EXPECT_EQ(lista->MainTable.RecordCount(), 2);
    // The cached delete was dropped, not just left unapplied: record 1 can be found in the list
    // again.
    EXPECT_TRUE(lista->MainTable.Locate("CODIGO", rtl::Variant(1)));
    op.Click("B_Sair");
  });
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir registro?", ui::mrYes);
  driver->OnForm("F_Erro", [&](Operator& op) { op.Click("SpeedButton1"); });
  lista->ShowModal();
  driver->Finish();
  // The apply fails before OnCommit is reached, so a caller's extra work is not run for a delete
  // that did not happen.
  EXPECT_FALSE(chamou);
  // The name of the referring table shows that the error displayed is the foreign key's and not
  // some later one.
  EXPECT_NE(F_Erro->MensagemTecnica().find("teste_lista_item"), std::string::npos) << F_Erro->MensagemTecnica();
  EXPECT_EQ(Nomes(), "1=Costela,2=Picanha");
  lista->Free();
}

// The list's filter button: its criteria go into the dialog and, on OK,
// back into the list, which reopens with them; a cancelled dialog leaves them
// as they were; they last from one use to the next.
TEST_F(ListasNoServidor, TheFilterButtonCarriesTheCriteriaToTheDialogAndBack) {
  auto* lista = ui::Create<TF_ListaCaixas>(&core::App());
  // Walks the list's own MainTable and leaves it at the end; two rows give "1 2 ", with a space
  // after each code.
  auto codigos = [&] {
    std::string c;
    for (lista->MainTable.First(); !lista->MainTable.Eof(); lista->MainTable.Next())
      c += lista->MainTable.FieldByName("CODIGO").AsString() + " ";
    return c;
  };
  auto criterios = [](data::DataSet& q) {
    // The criteria columns are fixed-width CHAR, so values are trimmed before they are joined; a
    // single criterion reads "CODIGO IGUAL 2;".
    std::string c;
    for (q.First(); !q.Eof(); q.Next())
      c += rtl::Trim(q.FieldByName("CAMPO").AsString()) + " " + rtl::Trim(q.FieldByName("OPERADOR").AsString()) + " " +
           rtl::Trim(q.FieldByName("VALOR1").AsString()) + ";";
    return c;
  };
  // Looked up on each call, since the dialog exists only while a click on B_Filtro is running.
  // Call it only from a handler of that dialog.
  auto dialogo = [] { return dynamic_cast<TF_FiltroGlobal2*>(core::App().FindForm("F_FiltroGlobal2")); };
  driver->OnForm("F_ListaCaixas", [&](Operator& op) {
    EXPECT_EQ(codigos(), "1 2 ");
    op.Click("B_Filtro");
    EXPECT_EQ(codigos(), "2 ");
    EXPECT_EQ(criterios(lista->Q_Criterio_Filtro2), "CODIGO IGUAL 2;");
    op.Click("B_Filtro");  // cancelled
    EXPECT_EQ(codigos(), "2 ");
    EXPECT_EQ(criterios(lista->Q_Criterio_Filtro2), "CODIGO IGUAL 2;");
    op.Click("B_Filtro");
    EXPECT_EQ(codigos(), "1 2 ");
    EXPECT_EQ(criterios(lista->Q_Criterio_Filtro2), "");
    op.Click("B_Sair");
  });
  // The three dialog handlers answer the three clicks on B_Filtro in order: add a criterion and
  // accept, delete it but cancel, delete it and accept.
  driver->OnForm("F_FiltroGlobal2", [&](Operator& op) {
    EXPECT_EQ(criterios(dialogo()->Q_Criterio), "");
    op.Click("nbInsert");
    // Only the value is typed; the field CODIGO and the operator IGUAL are what the inserted row
    // already holds.
    op.Type("DBEdit1", "2");
    op.Click("B_OK");
  });
  driver->OnForm("F_FiltroGlobal2", [&](Operator& op) {
    EXPECT_EQ(criterios(dialogo()->Q_Criterio), "CODIGO IGUAL 2;");
    // Deletes from the dialog's copy only. As the dialog is then cancelled, the list's criteria
    // must still hold the row, which the next handler checks.
    op.Click("nbDelete");
    op.Click("B_Cancela");
  });
  driver->OnForm("F_FiltroGlobal2", [&](Operator& op) {
    EXPECT_EQ(criterios(dialogo()->Q_Criterio), "CODIGO IGUAL 2;");
    op.Click("nbDelete");
    op.Click("B_OK");
  });
  lista->ShowModal();
  driver->Finish();
  EXPECT_EQ(core::App().FindForm("F_FiltroGlobal2"), nullptr);  // released after each use
  lista->Free();
}

TEST_F(ListasNoServidor, DeletingWithoutAskingAndAnswerNoDoesNothing) {
  caixas->Open();
  auto* e = ui::Create<TF_EditorCaixa>(&core::App(), &fonte);
  bool chamou = false;
  e->OnCommit = [&](bool) { chamou = true; };
  // With `ask` false no message is expected, and the answer given decides alone. mrNo must leave
  // the query, its cache and the table untouched.
  e->ExcluiRegistro(*caixas, false, ui::mrNo);
  driver->Finish();
  EXPECT_FALSE(chamou);
  EXPECT_EQ(caixas->RecordCount(), 2);
  EXPECT_FALSE(caixas->UpdatesPending());
  EXPECT_EQ(Nomes(), "1=Costela,2=Picanha");
  e->Free();
}

// The first Escape is answered Cancel and must leave the window open with the record still in
// edit; the second is answered Yes, which saves and closes.
TEST_F(ListasNoServidor, CancelOnTheCloseQuestionKeepsTheChanges) {
  caixas->Open();
  auto* e = ui::Create<TF_EditorCaixa>(&core::App(), &fonte);
  driver->OnForm("F_EditorCaixa", [&](Operator& op) {
    op.Type("E_Nome", "Fraldinha");
    op.Press(ui::VK_ESCAPE);
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(caixas->State(), data::DataSetState::Edit);
    // The field holds the new name as well as the control, so the answer Cancel undid neither.
    EXPECT_EQ(caixas->FieldByName("NOME").AsString(), "Fraldinha");
    EXPECT_EQ(e->E_Nome->Text(), "Fraldinha");
    op.Press(ui::VK_ESCAPE);
  });
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrCancel);
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrYes);
  e->AlteraRegistro(*caixas);
  driver->Finish();
  EXPECT_EQ(Nomes(), "1=Fraldinha,2=Picanha");
  e->Free();
}

// Notes, at each OnCommit, whether a transaction is running and what another connection sees. The
// change must be applied but not yet committed: code 5 is missing for others during the save and
// still there during the delete.
TEST_F(ListasNoServidor, OnCommitRunsInsideTheTransactionOfSavingAndDeleting) {
  caixas->Open();
  auto* e = ui::Create<TF_EditorCaixa>(&core::App(), &fonte);
  std::vector<std::string> visto;
  e->OnCommit = [&](bool exclusao) {
    visto.push_back(std::string(exclusao ? "exclui" : "grava") + (Database1().InTransaction() ? " em transação" : "") +
                    " outros veem " + Nomes());
  };
  driver->OnForm("F_EditorCaixa", [&](Operator& op) {
    op.Type("E_Codigo", "5");
    op.Type("E_Nome", "Cupim");
    op.Click("B_Grava");
  });
  e->NovoRegistro(*caixas);
  // ExcluiRegistro deletes the current record, so the test stops here if code 5 is not found
  // rather than delete another row.
  ASSERT_TRUE(caixas->Locate("CODIGO", rtl::Variant(5)));
  e->ExcluiRegistro(*caixas, false, ui::mrYes);
  driver->Finish();
  EXPECT_EQ(visto, (std::vector<std::string>{"grava em transação outros veem 1=Costela,2=Picanha",
                                             "exclui em transação outros veem 1=Costela,2=Picanha,5=Cupim"}));
  EXPECT_FALSE(Database1().InTransaction());
  EXPECT_EQ(Nomes(), "1=Costela,2=Picanha");
  e->Free();
}

TEST_F(ListasNoServidor, AFailedSaveRollsBackKeepsTheRecordInEditAndShowsTheError) {
  caixas->Open();
  auto* e = ui::Create<TF_EditorCaixa>(&core::App(), &fonte);
  // Code 2 breaks the primary key while the cache is being applied, which comes before OnCommit,
  // so this must not run.
  e->OnCommit = [&](bool) { FAIL() << "no commit step after a failed apply"; };
  driver->OnForm("F_EditorCaixa", [&](Operator& op) {
    op.Type("E_Codigo", "2");  // already there
    op.Type("E_Nome", "Repetida");
    op.Click("B_Grava");
    EXPECT_TRUE(e->Visible());
    // The record began as an insert but was posted to the cache before the apply failed, so after
    // the rollback it is back in edit, with the typed values kept for another try.
    EXPECT_EQ(caixas->State(), data::DataSetState::Edit);
    EXPECT_EQ(caixas->FieldByName("NOME").AsString(), "Repetida");
    EXPECT_FALSE(Database1().InTransaction());
    // Leaves without saving: the question is answered No, and the pending row must then be gone
    // from the cache too.
    op.Press(ui::VK_ESCAPE);
  });
  driver->OnForm("F_Erro", [&](Operator& op) { op.Click("SpeedButton1"); });
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  e->NovoRegistro(*caixas);
  driver->Finish();
  EXPECT_NE(F_Erro->MensagemTecnica().find("teste_lista"), std::string::npos) << F_Erro->MensagemTecnica();
  EXPECT_FALSE(caixas->UpdatesPending());
  EXPECT_EQ(Nomes(), "1=Costela,2=Picanha");
  e->Free();
}

TEST_F(ListasNoServidor, TitleClicksTextsAndPrintWithoutAGrid) {
  // Language 2 is the second text of each entry, the Spanish one. It is set before the list is
  // created, so the captions must be right from the start.
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
  auto* lista = ui::Create<TF_ListaCaixas>(&core::App());
  EXPECT_EQ(lista->B_Altera->Caption(), "&Edita");
  EXPECT_EQ(lista->Sair1->Caption(), "&Salir");
  EXPECT_EQ(lista->siLang_F_EntryGrid5->GetText("IDS_0"), "Listado");
  EXPECT_EQ(lista->Editor->siLang_F_DetailGrid5->GetText("IDS_1"), "Desea gravar el registro?");
  // The dispatcher is shared by the whole library, so the first language is set again before going
  // on.
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
  lista->Grid = nullptr;
  // A text with the WHERE marker but no ORDER BY marker gets only the order.
  lista->MainTable.SQL().Clear();
  lista->MainTable.SQL().Add("SELECT CODIGO, NOME FROM MORVO.TESTE_LISTA");
  lista->MainTable.SQL().Add("/* Clausula WHERE */");
  driver->OnForm("F_ListaCaixas", [&](Operator& op) {
    // Columns count from 0, so 1 is NOME. Ordered by it, Costela comes before Picanha and is the
    // first record.
    op.ClickTitle("G_Lista", 1);
    EXPECT_EQ(lista->MainTable.FieldByName("NOME").AsString(), "Costela");
    op.Click("B_Print");  // no grid set: no listing
    op.Click("B_Sair");
  });
  lista->ShowModal();
  driver->Finish();
  // The missing ORDER BY marker is added together with the clause, after the WHERE marker, which
  // stays as it was.
  EXPECT_EQ(lista->MainTable.SQL().Text(),
            "SELECT CODIGO, NOME FROM MORVO.TESTE_LISTA\r\n/* Clausula WHERE */\r\n/* Clausula ORDER BY */\r\n"
            "ORDER BY \"NOME\"\r\n");
  lista->Free();
}

}  // namespace
