// The older record editor on the real server: read-only mode and the
// states it gives back, saving and deleting in a transaction, the close
// question.
#include "shipping/C_DetailGrid2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/U_Erro.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "shipping/shipping_test_support.h"

namespace {

using ui::Component;
using ui::Operator;

// A speed button of a class of its own: the older editor's read-only mode
// leaves it alone.
class BotaoProprio : public ui::SpeedButton {
 public:
  using SpeedButton::SpeedButton;
  std::string_view ClassName() const override { return "BotaoProprio"; }
};

// An editor over the test table with one control for each read-only case: a button already
// disabled, a button of another class and a grid. Its controls are made after the base's
// constructor, since two of them sit on the ToolBar1 made there.
class TF_CabecalhoTeste : public TF_DetailGrid2 {
 public:
  TF_CabecalhoTeste(Component* owner, data::DataSource* fonte) : TF_DetailGrid2(owner) {
    SetName("F_CabecalhoTeste");
    E_Codigo = ui::New<ui::DBEdit>(this, "E_Codigo", this);
    E_Codigo->SetDataSource(fonte);
    E_Codigo->SetDataField("CODIGO");
    E_Nome = ui::New<ui::DBEdit>(this, "E_Nome", this);
    E_Nome->SetDataSource(fonte);
    E_Nome->SetDataField("NOME");
    B_Extra = ui::New<ui::SpeedButton>(this, "B_Extra", ToolBar1);
    B_Extra->Enabled = false;  // kept disabled by the descendant
    B_Proprio = ui::New<BotaoProprio>(this, "B_Proprio", ToolBar1);
    G_Itens = ui::New<ui::DBGrid>(this, "G_Itens", this);
    G_Itens->SetDataSource(fonte);
    // Set in the constructor, before the create event, so a test can see that FormCreate leaves it
    // alone.
    FirstTabField = E_Nome;
  }
  void FormShow(Component* s) override {
    TF_DetailGrid2::FormShow(s);
    // Counts the runs of the show handler, which read-only mode unhooks while the window is
    // active.
    ++mostrou;
  }
  ui::DBEdit* E_Codigo;
  ui::DBEdit* E_Nome;
  ui::SpeedButton* B_Extra;
  BotaoProprio* B_Proprio;
  ui::DBGrid* G_Itens;
  int mostrou = 0;
};

class DetailGrid2 : public shipping::testing::ExpedicaoNoServidor {
 protected:
  // Each call makes a new editor on the fixture's data source; the test that asked for it frees
  // it.
  TF_CabecalhoTeste* Editor() { return ui::Create<TF_CabecalhoTeste>(&core::App(), &fonte); }
};

// Checks the whole window in one of its two modes. B_Extra must be disabled in both, because
// giving states back must not enable what the descendant had disabled. B_Proprio must be enabled
// in both, because its class is not exactly the speed button's. Leaving stays possible in both
// through B_Sair and Sair1. OnShow is empty in read-only mode and set otherwise.
void EsperaEstados(TF_CabecalhoTeste& e, bool somente_leitura) {
  for (ui::MenuItem* m : {e.Novo1, e.Grava1, e.Adiciona1, e.Modifica1, e.Exclui1}) {
    SCOPED_TRACE(m->Name());
    EXPECT_EQ(m->Enabled(), !somente_leitura);
  }
  EXPECT_EQ(e.B_Grava->Enabled(), !somente_leitura);
  EXPECT_EQ(e.B_Novo->Enabled(), !somente_leitura);
  EXPECT_EQ(e.G_Itens->ReadOnly(), somente_leitura);
  EXPECT_FALSE(e.B_Extra->Enabled());
  EXPECT_TRUE(e.B_Proprio->Enabled());
  EXPECT_TRUE(e.B_Sair->Enabled());
  EXPECT_TRUE(e.Sair1->Enabled());
  EXPECT_EQ(static_cast<bool>(e.OnShow), !somente_leitura);
}

TEST_F(DetailGrid2, ComponentsTextsAndTranslations) {
  // Language 3 takes the third text of each entry, so Novo1, with "&Novo", "&Nuevo" and "&New",
  // must read "&New".
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(3);
  auto* e = Editor();
  EXPECT_EQ(e->B_Novo->Hint(), "Grava e insere um novo registro");
  EXPECT_EQ(e->B_Grava->Hint(), "Grava e fecha a tela");
  EXPECT_EQ(e->B_Sair->Hint(), "Fechar a tela");
  EXPECT_EQ(e->B_Novo->Caption(), "&Novo");  // only the menu is translated
  EXPECT_EQ(e->Novo1->Caption(), "&New");
  EXPECT_EQ(e->Sair1->Caption(), "E&xit");
  EXPECT_EQ(e->Adiciona1->Caption(), "&Adds");
  EXPECT_EQ(e->Exclui1->Caption(), "&Delete");
  // Grava1 and Modifica1 have no entry in the editor's text table, so they keep their Portuguese
  // captions in any language.
  EXPECT_EQ(e->Grava1->Caption(), "&Grava");
  EXPECT_EQ(e->Modifica1->Caption(), "&Modifica");
  EXPECT_EQ(e->Modifica1->ShortCut(), ui::MakeShortCut(ui::VK_RETURN, ui::ssAlt));
  EXPECT_EQ(e->Grava1->ShortCut(), ui::MakeShortCut('S', ui::ssCtrl));
  EXPECT_EQ(e->Exclui1->ShortCut(), ui::MakeShortCut(ui::VK_DELETE, ui::ssCtrl));
  EXPECT_EQ(e->FindComponent("siLang_F_DetailGrid5"), nullptr);
  EXPECT_EQ(e->FindComponent("ToolButton1"), nullptr);
  EXPECT_EQ(e->FirstTabField, e->E_Nome);  // the create event leaves it
  e->Free();
}

TEST_F(DetailGrid2, ReadOnlyEditsDisableEverythingButLeavingAndANewRowGivesItBack) {
  Direitos(1, 1, 0);  // the insert right is not the editor's to apply
  caixas->Open();
  auto* e = Editor();
  // Twice on the same editor: the first activation unhooks OnShow, so unless it is given back
  // before the second, mostrou would stop at 1 instead of reaching 2.
  for (int vez = 0; vez < 2; ++vez) {
    driver->OnForm("F_CabecalhoTeste", [&](Operator& op) {
      SCOPED_TRACE(vez);
      EsperaEstados(*e, true);
      op.Type("E_Nome", "Mudou");
      op.Press(ui::VK_ESCAPE);  // no question: nothing can be saved
    });
    e->AlteraRegistro(*caixas);
    // The typing did not reach the row: the dataset never stayed in Edit and the name is the
    // stored one.
    EXPECT_EQ(caixas->State(), data::DataSetState::Browse);
    EXPECT_EQ(caixas->FieldByName("NOME").AsString(), "Costela");
  }
  // The show handler ran before each activation took it away.
  EXPECT_EQ(e->mostrou, 2);
  Direitos(0, 0, 0);
  driver->OnForm("F_CabecalhoTeste", [&](Operator& op) {
    EsperaEstados(*e, false);
    EXPECT_EQ(e->ActiveControl(), e->E_Nome);
    op.Press(ui::VK_ESCAPE);
  });
  // The same editor now opens with editing allowed. Nothing is typed into the new row, so Esc
  // closes without the question and no row is added.
  e->NovoRegistro(*caixas);
  driver->Finish();
  EXPECT_EQ(e->mostrou, 3);
  // No control state is still held from the read-only rounds; all were given back.
  EXPECT_EQ(e->SavedCount(), 0);
  EXPECT_EQ(Nomes(), "1=Costela,2=Picanha,3=Fraldinha");
  e->Free();
}

// Code 2 already belongs to Picanha, so the server refuses the row. The save must roll back, keep
// the window open with the typed values and not report a commit, so that the user can correct the
// entry and try again.
TEST_F(DetailGrid2, AFailedSaveRollsBackAndLeavesTheRowInEdit) {
  caixas->Open();
  auto* e = Editor();
  bool commit = false;
  e->OnCommit = [&](bool) { commit = true; };
  driver->OnForm("F_CabecalhoTeste", [&](Operator& op) {
    op.Type("E_Codigo", "2");  // already there
    op.Type("E_Nome", "Repetida");
    op.Click("B_Grava");
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(caixas->State(), data::DataSetState::Edit);
    EXPECT_EQ(caixas->FieldByName("NOME").AsString(), "Repetida");
    EXPECT_FALSE(Database1().InTransaction());
    op.Press(ui::VK_ESCAPE);
  });
  // The steps are all set up before NovoRegistro, which returns only when the window closes. They
  // follow the order of events: the click on B_Grava brings up F_Erro, and the later Esc brings up
  // the question.
  driver->OnForm("F_Erro", [&](Operator& op) { op.Click("SpeedButton1"); });
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  e->NovoRegistro(*caixas);
  driver->Finish();
  EXPECT_FALSE(commit);
  EXPECT_NE(F_Erro->MensagemTecnica().find("teste_caixa"), std::string::npos) << F_Erro->MensagemTecnica();
  // Answering No also drops the cached change; if it stayed pending, a later save could send the
  // refused row again.
  EXPECT_FALSE(caixas->UpdatesPending());
  EXPECT_EQ(Nomes(), "1=Costela,2=Picanha,3=Fraldinha");
  e->Free();
}

TEST_F(DetailGrid2, SavingFinishesTheEntryOfTheFocusedEdit) {
  caixas->Open();
  auto* e = Editor();
  int saidas = 0;
  e->E_Nome->OnExit = [&](Component*) { ++saidas; };
  driver->OnForm("F_CabecalhoTeste", [&](Operator& op) {
    op.Focus("E_Nome");
    op.Type("Maminha");
    // The shortcut saves without moving the focus, so only the saving itself can finish the entry
    // in E_Nome. No Esc follows, because a successful save closes the window.
    op.Press('S', ui::ssCtrl);
  });
  e->AlteraRegistro(*caixas);
  driver->Finish();
  // Exactly one exit: finishing the entry runs the handler, and closing the window must not run it
  // a second time.
  EXPECT_EQ(saidas, 1);
  EXPECT_EQ(Nomes(), "1=Maminha,2=Picanha,3=Fraldinha");
  e->Free();
}

TEST_F(DetailGrid2, DeletingAsksOnceAndNoLeavesTheDatabaseAsItWas) {
  caixas->Open();
  auto* e = Editor();
  std::vector<bool> commits;
  // Keeps the argument of each commit, so the test sees both how many there were and that the one
  // for a deletion passes true.
  e->OnCommit = [&](bool exclusao) { commits.push_back(exclusao); };
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir registro?", ui::mrNo);
  e->ExcluiRegistro(*caixas);
  driver->Finish();
  // After No there is neither a commit nor a pending change, and the three rows are still there.
  EXPECT_TRUE(commits.empty());
  EXPECT_EQ(caixas->RecordCount(), 3);
  EXPECT_FALSE(caixas->UpdatesPending());
  EXPECT_EQ(Nomes(), "1=Costela,2=Picanha,3=Fraldinha");

  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Deseja excluir registro?", ui::mrYes);
  e->ExcluiRegistro(*caixas);
  driver->Finish();
  EXPECT_EQ(commits, std::vector<bool>{true});
  EXPECT_EQ(Nomes(), "2=Picanha,3=Fraldinha");
  EXPECT_FALSE(Database1().InTransaction());
  e->Free();
}

TEST_F(DetailGrid2, TheCloseQuestion) {
  struct Caso {
    int resposta;
    bool fica_aberta;
    const char* nomes;
  };
  // Yes stores the typed name and closes, No drops it and closes, and Cancel stores nothing but
  // keeps the window open with the typed name still in the row.
  for (const Caso& c : std::vector<Caso>{{ui::mrYes, false, "1=Alcatra,2=Picanha,3=Fraldinha"},
                                         {ui::mrNo, false, "1=Costela,2=Picanha,3=Fraldinha"},
                                         {ui::mrCancel, true, "1=Costela,2=Picanha,3=Fraldinha"}}) {
    SCOPED_TRACE(c.resposta);
    caixas->Open();
    auto* e = Editor();
    driver->OnForm("F_CabecalhoTeste", [&](Operator& op) {
      op.Type("E_Nome", "Alcatra");
      op.Press(ui::VK_ESCAPE);
      EXPECT_EQ(e->Visible(), c.fica_aberta);
      if (c.fica_aberta) {
        EXPECT_EQ(caixas->FieldByName("NOME").AsString(), "Alcatra");
        // Only after Cancel does the test have to get out by itself. With the edit dropped, the
        // second Esc finds nothing changed and closes without asking again; just one question is
        // expected per case.
        e->Cancela();
        caixas->Cancel();
        op.Press(ui::VK_ESCAPE);
      }
    });
    driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", c.resposta);
    e->AlteraRegistro(*caixas);
    driver->Finish();
    EXPECT_EQ(Nomes(), c.nomes);
    EXPECT_FALSE(caixas->UpdatesPending());
    e->Free();
    caixas->Close();
    // The Yes case has stored "Alcatra" in row 1. The name is put back with the query closed, so
    // that the next case opens on "Costela" again.
    Exec("UPDATE morvo.teste_caixa SET nome = 'Costela' WHERE codigo = 1");
  }
}

TEST_F(DetailGrid2, ConsultingDisablesSavingAndEnablesItAfterwards) {
  caixas->Open();
  auto* e = Editor();
  // Disabled beforehand to show that consulting does not give back the earlier state: B_Novo ends
  // up enabled all the same.
  e->B_Novo->Enabled = false;
  driver->OnForm("F_CabecalhoTeste", [&](Operator& op) {
    for (const char* n : {"B_Grava", "B_Novo", "Grava1", "Novo1"}) {
      SCOPED_TRACE(n);
      // The names beginning with B_ are controls, while Grava1 and Novo1 are menu items that the
      // search for a control does not find, hence the second search.
      EXPECT_FALSE(op.Window().Find<ui::Control>(n) ? op.Window().Find<ui::Control>(n)->Enabled()
                                                    : op.Window().Find<ui::MenuItem>(n)->Enabled());
    }
    op.Press(ui::VK_ESCAPE);
  });
  e->ConsultaRegistro(*caixas);
  driver->Finish();
  EXPECT_TRUE(e->B_Grava->Enabled());
  EXPECT_TRUE(e->B_Novo->Enabled());
  EXPECT_TRUE(e->Grava1->Enabled());
  EXPECT_TRUE(e->Novo1->Enabled());
  e->Free();
}

}  // namespace
