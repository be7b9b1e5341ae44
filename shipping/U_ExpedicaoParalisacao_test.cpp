/*
 * Runs the stoppage window from the station's button against a test database. The window is modal,
 * so each test registers the operator's steps with driver->OnForm before clicking B_Paralisacao;
 * the click comes back once the window has closed. Windows opened from inside it get their steps
 * registered within the outer script. Errors raised meanwhile gather in erros, and the rows
 * written are read back through Paralisacoes().
 */
#include "shipping/U_ExpedicaoParalisacao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/library.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_MotivoParalisacao.h"
#include "shipping/U_MotivoParalisacaoDetalhe.h"
#include "shipping/testing/planta.h"

namespace {

using ::testing::HasSubstr;

// The station of the test plant on load list 700, with two reasons.
class Paralisacao : public shipping::testing::PlantaExpedicao {
 protected:
  void SetUp() override {
    PlantaExpedicao::SetUp();
    // The reasons get fixed codes 1 and 2, past the sequence, so setval moves it to 2 and the next
    // code drawn is 3. Without it a new reason would collide with these.
    Exec(R"(
      INSERT INTO morvo_pcp.motivo_paralisacao VALUES (1, 'FALTA DE PALLET', NULL), (2, 'CHUVA', 'DOCA ABERTA');
      SELECT setval('morvo_pcp.sq_motivo_paralisacao', 2);)");
    HostExec("COMMIT");
    estacao = Estacao();
    estacao->AbrePedidos();
    // The order is read only after AbrePedidos, which gives the station a current one.
    pedido = estacao->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsInteger();
    // Collects the messages as text, so a test can expect either a given error or none.
    core::App().OnException = [this](ui::Component*, const std::exception& e) { erros += e.what(); };
    // Owned by the application and not by the fixture, so it may already exist from an earlier
    // test.
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(&core::App());
  }
  void TearDown() override {
    // The handler captures this fixture and has to go before the fixture does.
    core::App().OnException = nullptr;
    PlantaExpedicao::TearDown();
  }
  // Gives one entry per stoppage: 2/700/MORVO_TESTE/aberta is reason 2 on load list 700 with no
  // end date. The coalesce matters because a null operand makes the whole concatenation null, and
  // string_agg would then skip the row. With no stoppages the tests expect an empty string.
  std::string Paralisacoes() {
    return Scalar(
        "SELECT string_agg(id_motivo_paralisacao || '/' || sequencial_romaneio || '/' || usuario || '/' || "
        "coalesce(data_final::text, 'aberta'), ',' ORDER BY id_paralisacao) FROM morvo_pcp.paralisacao");
  }

  TF_ExpedicaoNovoDetalhe* estacao = nullptr;
  int pedido = 0;
  std::string erros;
};

// The clock moves on an hour between showing and saving, so an insert that took the time at saving
// would miss the expected start by that hour.
TEST_F(Paralisacao, TheStationOpensItForTheCurrentOrderAndSavingRecordsTheStartShown) {
  std::string inicio;
  driver->OnForm("F_ExpedicaoParalisacao", [&](ui::Operator& op) {
    auto& f = static_cast<TF_ExpedicaoParalisacao&>(op.Window());
    EXPECT_EQ(f.Caption(), "Paralisação");
    EXPECT_EQ(f.Owner(), estacao);
    EXPECT_EQ(f.vSequencialPedido, pedido);
    EXPECT_FALSE(f.B_Novo->Visible());
    EXPECT_EQ(f.DBText1->Caption(), "700");
    EXPECT_EQ(f.DBText2->Caption(), std::to_string(pedido));
    EXPECT_EQ(f.DBText5->Caption(), "MORVO_TESTE");
    // Kept as text for the comparison at the end, where to_char has to write the date in this same
    // day-first form.
    inicio = f.Q_Paralisacao.FieldByName("DATA").AsString();
    EXPECT_EQ(Paralisacoes(), "");  // nothing is written before saving
    op.Type("NumEdit1", "2");
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(f.Label6->Caption(), "CHUVA");
    // Saved an hour after the window showed.
    AdiantaRelogio(1);
    op.Click("B_Grava");
  });
  estacao->B_Paralisacao->Click();
  driver->Finish();
  EXPECT_EQ(erros, "");
  EXPECT_EQ(Paralisacoes(), "2/700/MORVO_TESTE/aberta");
  // The start is the time read when the window opened.
  EXPECT_EQ(Scalar("SELECT to_char(data_inicial, 'DD/MM/YYYY HH24:MI:SS') FROM morvo_pcp.paralisacao"), inicio);
  // The station has released the window by now, and the global reference reads null with it.
  EXPECT_EQ(F_ExpedicaoParalisacao.get(), nullptr);
}

// Saves twice from one window: code 99 is refused by the database, then code 1 goes through. The
// single row at the end shows that the refused attempt left nothing behind. Enter is not pressed
// after the last entry, as saving reads NumEdit1 itself and does not need the description.
TEST_F(Paralisacao, ACodeWithoutReasonShowsNothingAndTheInsertErrorKeepsTheWindow) {
  driver->OnForm("F_ExpedicaoParalisacao", [&](ui::Operator& op) {
    auto& f = static_cast<TF_ExpedicaoParalisacao&>(op.Window());
    op.Type("NumEdit1", "1");
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(f.Label6->Caption(), "FALTA DE PALLET");
    op.Type("NumEdit1", "99");
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(f.Label6->Caption(), "");
    op.Click("B_Grava");
    // The database refused the reason: still open, with its values.
    EXPECT_THAT(erros, HasSubstr("motivo_paralisacao"));
    EXPECT_EQ(f.NumEdit1->Value(), 99);
    EXPECT_EQ(f.DBText1->Caption(), "700");
    op.Type("NumEdit1", "1");
    op.Click("B_Grava");
  });
  estacao->B_Paralisacao->Click();
  driver->Finish();
  EXPECT_EQ(Paralisacoes(), "1/700/MORVO_TESTE/aberta");
}

TEST_F(Paralisacao, AReasonSearchedFillsTheCode) {
  driver->OnForm("F_ExpedicaoParalisacao", [&](ui::Operator& op) {
    auto& f = static_cast<TF_ExpedicaoParalisacao&>(op.Window());
    // Registered before F3 is pressed, because the search runs modally inside that key press.
    driver->OnForm("F_PesquisaGlobal2", [](ui::Operator& pesquisa) {
      pesquisa.Focus("DBGrid1");
      pesquisa.PickRow("DBGrid1", 1);
      pesquisa.Press(ui::VK_RETURN);
    });
    op.Focus("NumEdit1");
    op.Press(ui::VK_F3);
    EXPECT_EQ(f.NumEdit1->Value(), 2);
    EXPECT_EQ(f.Label6->Caption(), "CHUVA");
    // Closed without saving: choosing a reason must not write a stoppage, hence the empty list at
    // the end.
    op.CloseWindow();
  });
  estacao->B_Paralisacao->Click();
  driver->Finish();
  EXPECT_EQ(Paralisacoes(), "");
}

// Follows the sequence through two openings of the editor. It stands at 2, the cancelled record
// uses up 3 and the saved one gets 4, so the final list has no reason 3.
TEST_F(Paralisacao, ANewReasonTakesItsCodeOnShowAndTheListRefreshes) {
  driver->OnForm("F_ExpedicaoParalisacao", [&](ui::Operator& op) {
    driver->OnForm("F_MotivoParalisacao", [&](ui::Operator& lista) {
      auto& l = static_cast<TF_MotivoParalisacao&>(lista.Window());
      EXPECT_EQ(l.Caption(), "Motivos para Paralisação do Embarque");
      EXPECT_EQ(l.Q_MotivoParalisacao.RecordCount(), 2);
      // Cancelled: the code drawn is used up.
      driver->OnForm("F_MotivoParalisacaoDetalhe", [this](ui::Operator& editor) {
        auto& e = static_cast<TF_MotivoParalisacaoDetalhe&>(editor.Window());
        EXPECT_EQ(e.DBText1->Caption(), "3");
        // The script has typed nothing, yet the question comes: a fresh record already counts as
        // changed. Answering no discards it.
        driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
        editor.CloseWindow();
      });
      lista.Click("B_Novo");
      driver->OnForm("F_MotivoParalisacaoDetalhe", [this](ui::Operator& editor) {
        auto& e = static_cast<TF_MotivoParalisacaoDetalhe&>(editor.Window());
        EXPECT_EQ(e.Caption(), "Motivo Paralisação Detalhe");
        EXPECT_EQ(e.DBText1->Caption(), "4");
        editor.Type("DBEdit1", "quebra da empilhadeira");
        editor.Click("B_Grava");  // saves and closes
      });
      lista.Click("B_Novo");
      // The list was not reopened, so the third row shows that it reread its data after the editor
      // saved.
      EXPECT_EQ(l.Q_MotivoParalisacao.RecordCount(), 3);
      lista.Click("B_Sair");
    });
    op.Focus("NumEdit1");
    op.Press(ui::VK_F4);
    // The list window is released as soon as it closes, while the stoppage window is still open.
    EXPECT_EQ(F_MotivoParalisacao.get(), nullptr);
    op.Type("NumEdit1", "4");
    op.Press(ui::VK_RETURN);
    // Typed in small letters, the description is stored in capitals.
    EXPECT_EQ(static_cast<TF_ExpedicaoParalisacao&>(op.Window()).Label6->Caption(), "QUEBRA DA EMPILHADEIRA");
    op.CloseWindow();
  });
  estacao->B_Paralisacao->Click();
  driver->Finish();
  EXPECT_EQ(erros, "");
  EXPECT_EQ(Scalar("SELECT string_agg(id_motivo_paralisacao || '=' || descricao_motivo, ',' ORDER BY 1) "
                   "FROM morvo_pcp.motivo_paralisacao"),
            "1=FALTA DE PALLET,2=CHUVA,4=QUEBRA DA EMPILHADEIRA");
}

}  // namespace
