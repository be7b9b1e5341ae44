// Closing the shipping of load lists, closing a load and reversing that
// closing, on the demo load lists with the dialogs answered by script.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "platform/ui/keys.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_Login_Aprovacao.h"
#include "shipping/fechamento_test_support.h"
#include "shipping/testing/outra_estacao.h"

namespace {

using ui::MsgDlgType;

// The tests read results straight from the database through the short text helpers below, so one
// comparison covers several columns. Window scripts and expected messages are registered before
// the click, because the handlers open their windows modally and return only when those are
// closed.
class Fechamento : public shipping::testing::FechamentoDemo {
 protected:
  // The demo data must be there first, since this only adjusts it. Afterwards 102 is a load
  // waiting for its closing and 103 is one closed three days ago, so the tests start from log
  // "false/- false/-" for 102 and "true/MORVO_TESTE false/-" for 103.
  void SetUp() override {
    FechamentoDemo::SetUp();
    // 102 shipped but for its item; its header has the UF and brand its
    // weighing 502 keeps fixed. 103 is sealed, with its weighing 501 weighed.
    Exec(R"(
      UPDATE morvo_ven.romaneio SET uf_placa = 'SP', marca_veiculo = 'VOLVO', quantidade_gancho = 0
       WHERE sequencial_romaneio = 102;
      UPDATE morvo_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 1021;
      INSERT INTO morvo_ven.romaneio_log (id_romaneio_log, sequencial_romaneio, data_inicio, usuario_inicio) VALUES
        (1, 102, current_date, 'MORVO_TESTE'), (2, 103, current_date - 3, 'MORVO_TESTE');
      UPDATE morvo_ven.item_pedido_lote SET pedido_similar = 1 WHERE sequencial_item_pedido IN (10311, 10312);
      UPDATE morvo_ven.romaneio_log SET data_termino = current_date - 3, usuario_termino = 'MORVO_TESTE'
       WHERE sequencial_romaneio = 103;)");
  }

  // The header window of 102 completed by the operator and saved.
  void GravaCabecalho(const char* lacre) {
    // The script runs later, when the window opens, so it holds its own copy of the text instead
    // of the caller's pointer.
    const std::string l = lacre;
    driver->OnForm("F_ExpedicaoNovoRomaneioDetalhe", [l](ui::Operator& op) {
      op.Type("DBEdit6", l);
      op.Type("DBEdit2", "1");
      op.Click("B_Grava");
    });
  }
  // The window with concluded load lists shown too.
  TF_ExpedicaoNovo* JanelaComConcluidos() {
    // Needed by the tests that mark 102's last item as shipped: 102 then counts as CONCLUIDO, and
    // the test has to find it in the list.
    TF_ExpedicaoNovo* f = Janela();
    f->cbConcluido->Checked = true;
    return f;
  }
  // The seal, or "-" when the load is open.
  std::string Lacre(int romaneio) {
    return Scalar("SELECT coalesce(numero_lacre, '-') FROM morvo_ven.romaneio WHERE sequencial_romaneio = " +
                  std::to_string(romaneio));
  }
  // Two halves, the closing and its undoing, each as "date set/user". A closing later reversed
  // reads "true/MORVO_TESTE true/MORVO_TESTE", one still standing "true/MORVO_TESTE false/-".
  std::string Log(int romaneio) {
    return Scalar(
        "SELECT (data_termino IS NOT NULL) || '/' || coalesce(usuario_termino, '-') || ' ' || "
        "(data_desfazer_termino IS NOT NULL) || '/' || coalesce(usuario_desfazer_termino, '-') "
        "FROM morvo_ven.romaneio_log WHERE sequencial_romaneio = " +
        std::to_string(romaneio));
  }
  // The similar-order mark of lots 1 to 4, "1=0 2=1 3=1 4=0" after SetUp. The limit keeps out lot
  // 5, which one test adds.
  std::string Similares() {
    return Scalar(
        "SELECT string_agg(id_item_pedido_lote || '=' || pedido_similar, ' ' ORDER BY id_item_pedido_lote) "
        "FROM morvo_ven.item_pedido_lote WHERE id_item_pedido_lote <= 4");
  }
  // Gross weight, net weight, and whether the date of the gross weight is null. Weighing 501
  // starts as "21300.000/11500.000/true" and is "0.000/0.000/true" once reset.
  std::string Pesagem(int id) {
    return Scalar(
        "SELECT coalesce(peso_bruto::text, '-') || '/' || coalesce(peso_liquido::text, '-') || '/' || "
        "(data_peso_bruto IS NULL) FROM morvo_pec.pesagem WHERE id_pesagem = " +
        std::to_string(id));
  }
  // Gives "order:order shipped/item shipped" per item. "1021:1/0" is an order marked as shipped
  // whose item is not. Cancelled orders are left out.
  std::string Expedidos(int romaneio) {
    return Scalar(
        "SELECT string_agg(p.sequencial_pedido || ':' || p.expedido || '/' || i.expedido, ' ' "
        "ORDER BY i.sequencial_item_pedido) FROM morvo_ven.pedido p JOIN morvo_ven.item_pedido i "
        "ON i.sequencial_pedido = p.sequencial_pedido WHERE p.situacao <> 'C' AND p.sequencial_romaneio = " +
        std::to_string(romaneio));
  }
  // The reversal's questions: the confirmation, then, when answered Yes and
  // the list's truck weighing is closed, the weighing's.
  void Confirma(int estorno, std::optional<int> pesagem = std::nullopt) {
    driver->ExpectMessage(MsgDlgType::Confirmation, "Deseja estornar o fechamento do Romaneio Selecionado? ", estorno);
    // Without a value the second question is not expected, as after a No to the first or for a
    // weighing without gross weight.
    if (pesagem)
      driver->ExpectMessage(MsgDlgType::Confirmation,
                            "Este Romaneio já possui uma Pesagem Balanção fechada! Ao estornar o fechamento do "
                            "Romaneio será necessário pesar o caminhão novamente antes do Faturamento! Deseja continuar?",
                            *pesagem);
  }
  // The reversal's lookup shows the sealed lists; the first is picked.
  void EscolheNaPesquisa(std::string* linhas = nullptr) {
    driver->OnForm("F_PesquisaGlobal2", [linhas](ui::Operator& op) {
      auto& f = *F_PesquisaGlobal2;
      // The lookup has to open on its first search column with "=" preselected, as the arguments
      // of the reversal's call ask for.
      EXPECT_EQ(f.ComboBox1->ItemIndex(), 0);
      EXPECT_EQ(f.ComboBox2->Items()[f.ComboBox2->ItemIndex()], "=");
      std::string s;
      // Collects the first column, the load list's number, each followed by a space: one row found
      // gives "103 ".
      for (f.Query.First(); !f.Query.Eof(); f.Query.Next()) s += f.Query.Fields(0).AsString() + " ";
      if (linhas) *linhas = s;
      // With nothing to pick the script cancels, and the handler gets a null choice.
      if (f.Query.IsEmpty()) {
        op.Click("B_Cancela");
        return;
      }
      // The loop above left the query at its end, so it goes back to the first row before OK takes
      // the current one.
      f.Query.First();
      op.Click("B_OK");
    });
  }
};

// Takes two lists through the closing and back, using both the menu entry and the button, and then
// checks the refusal of a user without the right.
TEST_F(Fechamento, ClosingTheShippingOfTwoListsAndUndoingIt) {
  TF_ExpedicaoNovo* f = JanelaComConcluidos();
  // 109, shipped by hand: the button is disabled and its handler does nothing.
  f->B_EncerrarRomaneioClick(f->B_EncerrarRomaneio);
  // Without a selection.
  VaiPara(f, 101);
  driver->ExpectMessage(MsgDlgType::Information, "ATENÇÃO: É necessário selecionar o(s) romaneio(s) !");
  EXPECT_THROW(f->B_EncerrarRomaneioClick(f->B_EncerrarRomaneio), rtl::EAbort);
  // 101 and 107 selected, closed together.
  VaiPara(f, 101);
  // Ctrl-click adds the row to the selection, so 101 is still selected when 107 joins it.
  f->DBGrid1->UserCellClick(f->DBGrid1->Row(), 0, ui::ssCtrl);
  VaiPara(f, 107);
  f->DBGrid1->UserCellClick(f->DBGrid1->Row(), 0, ui::ssCtrl);
  ASSERT_EQ(f->B_EncerrarRomaneio->Caption(), "Encerrar &Romaneio");
  driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma Encerramento do(s) Romaneio(s) selecionado(s)?",
                        ui::mrCancel);
  // The question is cancelled, so both lists must still read 0/0 below.
  f->EncerrarRomaneio1->Click();
  EXPECT_EQ(Expedidos(101) + " " + Expedidos(107), "1011:0/0 1071:0/0");
  driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma Encerramento do(s) Romaneio(s) selecionado(s)?");
  f->B_EncerrarRomaneio->Click();
  EXPECT_EQ(Expedidos(101) + " " + Expedidos(107), "1011:1/1 1071:1/1");
  EXPECT_EQ(Expedidos(102), "1021:1/0");  // not selected
  // The walk moves through the rows of Q_Romaneio, and its scroll handler must be in place again
  // afterwards.
  EXPECT_TRUE(static_cast<bool>(f->Q_Romaneio.AfterScroll));
  EXPECT_EQ(f->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger(), 109);  // the list re-read

  // Starts a new selection for the undoing instead of adding to the earlier one.
  f->DBGrid1->SelectedRows().Clear();
  VaiPara(f, 101);
  f->DBGrid1->UserCellClick(f->DBGrid1->Row(), 0, ui::ssCtrl);
  // The caption follows the current row: 101 is shipped now, so the same button offers the
  // undoing, and the handler chooses its routine by that text.
  EXPECT_EQ(f->B_EncerrarRomaneio->Caption(), "Desfazer Encerramento");
  VaiPara(f, 107);
  f->DBGrid1->UserCellClick(f->DBGrid1->Row(), 0, ui::ssCtrl);
  driver->ExpectMessage(MsgDlgType::Confirmation,
                        "Confirma a ação Desfazer Encerramento do(s) Romaneio(s) selecionado(s)?");
  f->B_EncerrarRomaneio->Click();
  EXPECT_EQ(Expedidos(101) + " " + Expedidos(107), "1011:0/0 1071:0/0");

  // Without the right: its error, and nothing is asked.
  Exec("UPDATE morvo_rh.funcionario SET permite_encerrar_romaneio_exp = 0");
  // The update above has no WHERE, so the right is gone for the user of the test whatever the
  // record.
  VaiPara(f, 101);
  driver->ExpectMessage(MsgDlgType::Error,
                        "OPERAÇÃO NÃO PERMITIDA! O usuário (MORVO_TESTE) não possui permissão para esta operação. "
                        "Por favor verifique.");
  EXPECT_THROW(f->B_EncerrarRomaneioClick(f->B_EncerrarRomaneio), rtl::EAbort);
  driver->Finish();
}

// Three lists are selected and the middle one fails: 108 stays closed and 101 is never reached.
// This fixes both the order of the walk and the lack of a common rollback.
TEST_F(Fechamento, AFailingListStopsTheWalkAndTheOnesBeforeStayClosed) {
  TF_ExpedicaoNovo* f = Janela();
  // Selected in the order in which the list shows them, from the highest number down.
  for (int r : {108, 107, 101}) {
    VaiPara(f, r);
    f->DBGrid1->UserCellClick(f->DBGrid1->Row(), 0, ui::ssCtrl);
  }
  // 107 disappears under the list: the package refuses it.
  Exec(
      "UPDATE morvo_ven.pedido SET sequencial_romaneio = 1107 WHERE sequencial_romaneio = 107;"
      "UPDATE morvo_ven.romaneio SET sequencial_romaneio = 1107 WHERE sequencial_romaneio = 107");
  driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma Encerramento do(s) Romaneio(s) selecionado(s)?");
  EXPECT_THROW(f->B_EncerrarRomaneioClick(f->B_EncerrarRomaneio), std::exception);
  EXPECT_EQ(Expedidos(108) + " " + Expedidos(101), "1081:1/1 1011:0/0");
  // The scroll handler must also come back when the walk ends by an exception.
  EXPECT_TRUE(static_cast<bool>(f->Q_Romaneio.AfterScroll));
  driver->Finish();
}

// Item 10211 of order 1021 is still unshipped after SetUp, although the order itself is marked as
// shipped. The check goes by the items, and its message carries SEQUENCIAL_PEDIDO.
TEST_F(Fechamento, AnOpenItemRefusesTheClosingByTheOrdersInternalNumber) {
  TF_ExpedicaoNovo* f = Janela();
  VaiPara(f, 102);
  driver->ExpectMessage(MsgDlgType::Warning,
                        "Atenção! Operação não permitida!\rA Expedição do pedido 1021 não foi encerrada!");
  EXPECT_THROW(f->b_fechamentoClick(f->b_fechamento), rtl::EAbort);
  driver->Finish();
}

// With its one open item cancelled, 102 passes the check for unshipped items. The refused approval
// must then leave the log, the links and the seal as SetUp made them.
TEST_F(Fechamento, AnOnlyCancelledItemLeadsToTheApprovalAndCancellingItChangesNothing) {
  Exec("UPDATE morvo_ven.item_pedido SET rotulo = 'CANCELADO' WHERE sequencial_item_pedido = 10211");
  TF_ExpedicaoNovo* f = Janela();
  VaiPara(f, 102);
  EXPECT_FALSE(f->b_fechamento->Enabled());  // not every item shipped: only the menu entry leads here
  RecusaAprovacao();
  f->Fechamento1->Click();
  // The approval window was opened and released again; the header window was never reached.
  EXPECT_EQ(F_Login_Aprovacao, nullptr);
  EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe, nullptr);
  EXPECT_EQ(Log(102), "false/- false/-");
  EXPECT_EQ(Similares(), "1=0 2=1 3=1 4=0");
  EXPECT_EQ(Lacre(102), "-");
  driver->Finish();
}

// Leaving the header window unsaved does not stop the closing's next steps. The links are updated
// and the log is ended, but without a seal the load stays open and remains in the list.
TEST_F(Fechamento, CancellingTheHeaderStillUpdatesTheLinksAndEndsTheLog) {
  Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 10211");
  TF_ExpedicaoNovo* f = JanelaComConcluidos();
  VaiPara(f, 102);
  Aprova();
  driver->OnForm("F_ExpedicaoNovoRomaneioDetalhe", [](ui::Operator& op) {
    // The approver's name must arrive in the header window.
    EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe->usuario, "MORVO_TESTE");
    op.Click("B_Sair");
  });
  // The window changed FRETE and TIPO_TRANSPORTE: the base asks.
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  f->b_fechamento->Click();
  EXPECT_EQ(Lacre(102), "-");
  EXPECT_EQ(Log(102), "true/MORVO_TESTE false/-");
  // Lot 1 went from 0 to 1, which shows that the link routine ran although the header was not
  // saved.
  EXPECT_EQ(Similares(), "1=1 2=1 3=1 4=0");
  EXPECT_EQ(Lista(f), "109:PENDENTE 108:PENDENTE 107:PENDENTE 106:PROCESSO 104:CONCLUIDO 102:CONCLUIDO 101:PENDENTE");
  driver->Finish();
}

// The seal is saved and the row of 102 disappears from the window without a new reading, while the
// database keeps the load list.
TEST_F(Fechamento, WithoutTheIntegrationAClosedListLeavesTheListAtOnce) {
  Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 10211");
  ComWebhook();
  TF_ExpedicaoNovo* f = JanelaComConcluidos();
  VaiPara(f, 102);
  Aprova();
  GravaCabecalho("L-500");
  f->b_fechamento->Click();
  EXPECT_EQ(Lacre(102), "L-500");
  EXPECT_EQ(Log(102), "true/MORVO_TESTE false/-");
  EXPECT_EQ(Lista(f), "109:PENDENTE 108:PENDENTE 107:PENDENTE 106:PROCESSO 104:CONCLUIDO 101:PENDENTE");
  // The one post comes from saving the header. A closing that succeeds sends nothing more to the
  // webhook service.
  ASSERT_EQ(servidor.Requests().size(), 1u);
  EXPECT_NE(servidor.Requests()[0].body.find(R"("operacao":"insert","id_integracao":102)"), std::string::npos);
  EXPECT_EQ(F_ExpedicaoNovoRomaneioDetalhe, nullptr);
  driver->Finish();
}

// Two stations closing one load list: the other one sealed it after this
// station read the list. This station's header save finds the seal changed:
// it writes nothing, posts nothing, and says so; the other's seal stays.
TEST_F(Fechamento, AListSealedMeanwhileAtAnotherStationIsNeitherSealedNorPostedAgain) {
  Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 10211");
  ComWebhook();
  TF_ExpedicaoNovo* f = JanelaComConcluidos();
  VaiPara(f, 102);
  // Done after the window has read 102, so the row it holds still has no seal while the database
  // already has one.
  Exec("UPDATE morvo_ven.romaneio SET numero_lacre = 'L-400' WHERE sequencial_romaneio = 102");
  Aprova();
  driver->OnForm("F_ExpedicaoNovoRomaneioDetalhe", [](ui::Operator& op) {
    op.Type("DBEdit6", "L-500");
    op.Type("DBEdit2", "1");
    op.Click("B_Grava");
    // The failed save leaves the header window open with its changes, so the script has to leave
    // it itself and answer the question about unsaved data.
    op.Click("B_Sair");
  });
  std::string erro;
  driver->OnForm("F_Erro", [&erro](ui::Operator& op) {
    erro = op.Find<ui::Memo>("Memo1").Text();
    op.CloseWindow();
  });
  driver->ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", ui::mrNo);
  f->b_fechamento->Click();
  EXPECT_EQ(erro, "Update failed");
  EXPECT_EQ(Lacre(102), "L-400");
  // The save failed before its post, so the service hears nothing of the second seal.
  EXPECT_EQ(servidor.Requests().size(), 0u);
  driver->Finish();
}

// The same list is closed twice, first accepted and then refused by the outside system. The
// accepted closing keeps its seal, while the refused one loses it again.
TEST_F(Fechamento, TheIntegrationTakesTheClosingOrItsRefusalOpensTheListAgain) {
  Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 10211");
  ComIntegracao();
  TF_ExpedicaoNovo* f = JanelaComConcluidos();
  VaiPara(f, 102);
  Aprova();
  GravaCabecalho("L-501");
  f->b_fechamento->Click();
  EXPECT_EQ(Integracoes(), "ROMANEIO/102/I, RECLASSIFICACAO:EX/102/I");
  EXPECT_EQ(Lacre(102), "L-501");

  // Refused: the seal goes, without the header checks (which would want a seal).
  Exec(
      "UPDATE morvo_ven.romaneio SET numero_lacre = NULL WHERE sequencial_romaneio = 102;"
      "INSERT INTO morvo_mat.teste_recusa VALUES ('102')");
  // The seal was removed directly in the database, so the window has to read the row again before
  // a new closing can start from it.
  f->RecarregaRomaneio();
  VaiPara(f, 102);
  Aprova();
  GravaCabecalho("L-502");
  driver->ExpectMessage(MsgDlgType::Information, "ORA-20020: Romaneio 102 recusado pelo ERP");
  f->b_fechamento->Click();
  EXPECT_EQ(Lacre(102), "-");
  // Unchanged from the first closing: the refused one added no entry, and its reclassification was
  // not sent.
  EXPECT_EQ(Integracoes(), "ROMANEIO/102/I, RECLASSIFICACAO:EX/102/I");
  // The row is still there and current, unlike after a closing without the integration, which
  // takes it out of the list.
  EXPECT_EQ(f->Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger(), 102);
  // A cleared seal left in the cache would be sent again with the next save.
  EXPECT_FALSE(f->Q_Romaneio.UpdatesPending());
  driver->Finish();
}

// The header's save posted "insert" before the outside system refused the
// closing: the list is open again, and the webhook service is told so by a
// "delete", logged as every post. When the service refuses that "delete" the
// list is open again all the same, as the refusal wants, and the failed post
// is shown.
TEST_F(Fechamento, ARefusedClosingAfterTheHeadersInsertPostsTheDelete) {
  Exec("UPDATE morvo_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 10211");
  ComWebhook();
  ComIntegracao();
  Exec("INSERT INTO morvo_mat.teste_recusa VALUES ('102')");
  TF_ExpedicaoNovo* f = JanelaComConcluidos();
  // The first round accepts both posts, the second refuses the "delete". Both must end with the
  // seal gone.
  for (bool recusa_delete : {false, true}) {
    SCOPED_TRACE(recusa_delete);
    // The server keeps its requests over both rounds, so each round looks only at those after this
    // count.
    const size_t antes = servidor.Requests().size();
    Exec("DELETE FROM morvo_mat.integracao_log");
    // A refusal is an answer with HTTP status 200 whose body says ERRO, so it has to be recognised
    // by the body.
    servidor.SetHandler([recusa_delete](const net::testing::ServerRequest& r) {
      return recusa_delete && r.body.find(R"("operacao":"delete")") != std::string::npos
                 ? net::testing::JsonReply(200, R"({"status":"ERRO","message":"Romaneio recusado"})")
                 : net::testing::JsonReply(200, R"({"status":"OK","message":"recebido"})");
    });
    // The round before cleared the seal, and this one starts from a fresh reading of the list.
    f->RecarregaRomaneio();
    VaiPara(f, 102);
    Aprova();
    GravaCabecalho("L-502");
    driver->ExpectMessage(MsgDlgType::Information, "ORA-20020: Romaneio 102 recusado pelo ERP");
    std::string erro;
    // In the second round the error of the failed post comes out of the click, after the seal has
    // been cleared.
    try {
      f->b_fechamento->Click();
    } catch (const std::exception& e) {
      erro = e.what();
    }
    driver->Finish();
    // The refusal of the closing itself is only a message; the error text appears when the service
    // refuses the "delete" as well.
    EXPECT_EQ(erro, recusa_delete ? "Erro ao comunicar com o WebHooks \rRomaneio recusado" : "");
    EXPECT_EQ(Lacre(102), "-");
    std::string operacoes;
    const std::vector<net::testing::ServerRequest> pedidos = servidor.Requests();
    for (size_t i = antes; i < pedidos.size(); ++i)
      operacoes += nlohmann::ordered_json::parse(pedidos[i].body)["operacao"].get<std::string>() + " ";
    EXPECT_EQ(operacoes, "insert delete ");
    // The insert's and the delete's documents, each logged under the list.
    EXPECT_EQ(Scalar("SELECT string_agg(DISTINCT chave || ' ' || (json_envio LIKE '%\"operacao\":\"delete\"%'), ', ') "
                     "FROM morvo_mat.integracao_log"),
              "102 false, 102 true");
  }
}

// Two stations reversing one closing: the other station has cleared the seal
// and holds the load list, not yet committed. This station's reversal waits
// for it and then finds nothing to reverse: no second "delete", the weighing
// and the log as the other left them.
TEST_F(Fechamento, AClosingReversedMeanwhileAtAnotherStationIsNeitherReversedNorPostedAgain) {
  ComWebhook();
  // A connection of its own, because a row lock holds back only other sessions.
  auto outra = Connect();
  // Held until this station's reversal waits on the row (bounded: without the lock
  // it posts first and waits only at its own update).
  shipping::testing::OutraEstacao estacao(
      *outra, {"UPDATE MORVO_VEN.ROMANEIO SET NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = 103"},
      [this](const std::string& sql) { return Scalar(sql); }, std::chrono::seconds(5));
  // Waits until the other station holds the row. Its change is not committed yet, so the lookup
  // below still finds 103 sealed.
  estacao.Pronta();
  TF_ExpedicaoNovo* f = Janela();
  Aprova();
  EscolheNaPesquisa();
  // Both questions still appear, because they come before the reversal tries to lock the row.
  Confirma(ui::mrYes, ui::mrYes);
  f->B_EstornarFechamento->Click();
  estacao.Fim();
  EXPECT_EQ(estacao.Falha(), "");
  // The post comes after the lock and the check of the seal, so nothing may have been sent.
  EXPECT_EQ(servidor.Requests().size(), 0u);
  EXPECT_EQ(Lacre(103), "-");
  EXPECT_NE(Pesagem(501), "0.000/0.000/true");
  // The other station cleared only the seal, so an undoing recorded in the log could come only
  // from this one.
  EXPECT_EQ(Log(103), "true/MORVO_TESTE false/-");
  driver->Finish();
}

// The complete reversal with the integration and the webhook service switched on: seal, weighing,
// links and log change together, and both outside systems are told.
TEST_F(Fechamento, TheReversalTakesEverythingBack) {
  ComWebhook();
  ComIntegracao();
  TF_ExpedicaoNovo* f = Janela();
  Aprova();
  std::string linhas;
  EscolheNaPesquisa(&linhas);
  Confirma(ui::mrYes, ui::mrYes);
  f->B_EstornarFechamento->Click();
  // Of the demo lists, 103 is the one that is sealed and has no invoiced order.
  EXPECT_EQ(linhas, "103 ");
  EXPECT_EQ(Lacre(103), "-");
  EXPECT_EQ(Pesagem(501), "0.000/0.000/true");
  // Lots 2 and 3, marked in SetUp, are back to 0.
  EXPECT_EQ(Similares(), "1=0 2=0 3=0 4=0");
  // The end of the closing stays in the log, with the undoing beside it.
  EXPECT_EQ(Log(103), "true/MORVO_TESTE true/MORVO_TESTE");
  EXPECT_EQ(Integracoes(), "ROMANEIO/103/D, RECLASSIFICACAO:EX/103/D");
  ASSERT_EQ(servidor.Requests().size(), 1u);
  EXPECT_NE(servidor.Requests()[0].body.find(R"("operacao":"delete","id_integracao":103)"), std::string::npos);
  EXPECT_EQ(F_Login_Aprovacao, nullptr);
  driver->Finish();
}

// Reversals that fail at different steps. Each test sets up one failure and then calls Tenta,
// which expects 103 to be exactly as SetUp left it.
class EstornoFalho : public Fechamento {
 protected:
  // `aviso`: an information box after the questions.
  void Tenta(const char* erro, const char* aviso = nullptr) {
    TF_ExpedicaoNovo* f = Janela();
    Aprova();
    EscolheNaPesquisa();
    Confirma(ui::mrYes, ui::mrYes);
    if (aviso) driver->ExpectMessage(MsgDlgType::Information, aviso);
    try {
      f->B_EstornarFechamentoClick(f->B_EstornarFechamento);
      // Without this a reversal that wrongly succeeded would go unnoticed until the state is
      // compared.
      if (erro) ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(erro ? erro : "(none)"), std::string::npos) << e.what();
    }
    // These four values are the state after SetUp. Any step not rolled back shows in one of them.
    EXPECT_EQ(Lacre(103), "LC-2231");
    EXPECT_EQ(Pesagem(501), "21300.000/11500.000/true");
    EXPECT_EQ(Similares(), "1=0 2=1 3=1 4=0");
    EXPECT_EQ(Log(103), "true/MORVO_TESTE false/-");
    EXPECT_EQ(F_Login_Aprovacao, nullptr);
    driver->Finish();
  }
};

// The post comes after the weighing's reset, so the unchanged weight shows that the rollback
// reached back before it.
TEST_F(EstornoFalho, ARefusedWebhookLeavesAllAsItWas) {
  ComWebhook();
  WebhookRecusa();
  Tenta("Erro ao comunicar com o WebHooks \rRomaneio recusado");
  // The refused post was really sent, once, and was not repeated.
  EXPECT_EQ(servidor.Requests().size(), 1u);
}

// Order 1033 is the highest number on load list 103, so it is processed last. The trigger rejects
// the change of its lot 5, when the weighing, the seal and the links of the orders before it have
// already been changed.
TEST_F(EstornoFalho, AFailingSecondOrderLeavesAllAsItWas) {
  Exec(R"(
    INSERT INTO morvo_ven.pedido (sequencial_pedido, codigo_empresa, numero_pedido, sequencial_romaneio,
                                  codigo_cliente, situacao, expedido) VALUES (1033, 1, '000461', 103, 1002, 'A', 1);
    INSERT INTO morvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade,
                                       quantidade_expedido, expedido) VALUES (10331, 1033, '101', 1, 1, 1);
    INSERT INTO morvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa, quantidade)
      VALUES (5, 10331, 900005, 1);
    CREATE FUNCTION morvo_ven.teste_lote_preso() RETURNS trigger LANGUAGE plpgsql AS $$
      BEGIN RAISE EXCEPTION 'ORA-20030: Lote preso'; END $$;
    CREATE TRIGGER teste_lote_preso BEFORE UPDATE ON morvo_ven.item_pedido_lote
      FOR EACH ROW WHEN (OLD.id_item_pedido_lote = 5) EXECUTE FUNCTION morvo_ven.teste_lote_preso();)");
  Tenta("Lote preso");
}

// The outside system refuses with a message and no exception, so this covers the explicit rollback
// of the reversal and not its catch block.
TEST_F(EstornoFalho, ARefusedIntegrationLeavesAllAsItWas) {
  ComIntegracao();
  Exec("INSERT INTO morvo_mat.teste_recusa VALUES ('103')");
  Tenta(nullptr, "ORA-20020: Romaneio 103 recusado pelo ERP");
}

// The missing gross weight counts as 0, so the weighing is neither asked about nor reset: its net
// weight of 11500 survives the reversal.
TEST_F(Fechamento, AWeighingWithoutGrossWeightAsksNoSecondQuestion) {
  Exec("UPDATE morvo_pec.pesagem SET peso_bruto = NULL WHERE id_pesagem = 501");
  TF_ExpedicaoNovo* f = Janela();
  Aprova();
  EscolheNaPesquisa();
  Confirma(ui::mrYes);
  f->B_EstornarFechamento->Click();
  EXPECT_EQ(Lacre(103), "-");
  EXPECT_EQ(Pesagem(501), "-/11500.000/true");
  driver->Finish();
}

// Walks through the ways in which a reversal ends without effect, in one window and on the same
// load list. Each step leaves 103 sealed, so the next one can pick it again.
TEST_F(Fechamento, TheReversalsRefusals) {
  TF_ExpedicaoNovo* f = Janela();
  // An invoiced order hides the list from the lookup.
  Exec("UPDATE morvo_ven.pedido SET data_faturamento = current_date WHERE sequencial_pedido = 1032");
  Aprova();
  std::string linhas = "(nada)";
  EscolheNaPesquisa(&linhas);
  // No confirmation is expected here: the empty lookup is cancelled, and without a choice the
  // handler asks nothing.
  f->B_EstornarFechamento->Click();
  EXPECT_EQ(linhas, "");
  Exec("UPDATE morvo_ven.pedido SET data_faturamento = NULL");

  // Answered No: nothing.
  Aprova();
  EscolheNaPesquisa();
  Confirma(ui::mrNo);
  f->B_EstornarFechamento->Click();
  // The weighing question answered No: nothing.
  Aprova();
  EscolheNaPesquisa();
  Confirma(ui::mrYes, ui::mrNo);
  f->B_EstornarFechamento->Click();
  EXPECT_EQ(Lacre(103), "LC-2231");
  EXPECT_EQ(Pesagem(501), "21300.000/11500.000/true");

  // A closed audit.
  Exec(
      "INSERT INTO morvo_pec.pesagem_auditoria (id_pesagem_auditoria, sequencial_romaneio, situacao) VALUES "
      "(1, 103, 'F'), (2, 103, 'A')");
  // Audit 2 is open, but audit 1 has the lower id and is closed, so the reversal is refused.
  Aprova();
  EscolheNaPesquisa();
  Confirma(ui::mrYes);
  driver->ExpectMessage(MsgDlgType::Error,
                        "OPERAÇÃO NÃO PERMITIDA! O Romaneio possui Auditoria Fechada. Por favor verifique.");
  // The abort passes through the handler, and the approval window must be released all the same.
  EXPECT_THROW(f->B_EstornarFechamentoClick(f->B_EstornarFechamento), rtl::EAbort);
  EXPECT_EQ(F_Login_Aprovacao, nullptr);

  // The approval cancelled, or the right to change invoices missing.
  RecusaAprovacao();
  driver->ExpectMessage(MsgDlgType::Information, "Usuário sem permissão para esta operação!");
  f->B_EstornarFechamento->Click();
  Exec("UPDATE morvo_rh.funcionario SET alterar_nota_saida = 0");
  // The approval succeeds this time, but the right to change invoices is missing. The message is
  // the same as for a cancelled approval.
  Aprova();
  driver->ExpectMessage(MsgDlgType::Information, "Usuário sem permissão para esta operação!");
  f->B_EstornarFechamento->Click();
  // Without the right to reverse nothing is asked.
  Exec("UPDATE morvo_rh.funcionario SET permite_estorno_fech_expedicao = 0");
  // No approval is scripted here, because this right is checked before the approval window opens.
  driver->ExpectMessage(MsgDlgType::Information, "Usuário não possui permissão para estornar o fechamento !");
  EXPECT_THROW(f->B_EstornarFechamentoClick(f->B_EstornarFechamento), rtl::EAbort);
  EXPECT_EQ(Lacre(103), "LC-2231");
  driver->Finish();
}

}  // namespace
