// Closing and reopening a reception on the real server, with the webhook
// service on loopback HTTPS: the road through the inconsistencies window,
// the document the service receives before the row changes, every row of
// the failure table with what the operator sees and what stays, and the
// pallets, the document types and the resource switched off.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/table_view.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "reception/encerramento_test_support.h"

namespace {

using net::testing::JsonReply;
using net::testing::ServerReply;
using net::testing::ServerRequest;
using ui::MsgDlgType;
using ui::Operator;

// These are 36 bytes. The cut-off answer below expects "18 bytes remaining", half of them, so a
// change to this text changes that message as well.
constexpr const char* kOk = R"({"status":"OK","message":"recebido"})";

class Encerramento : public reception::testing::EncerramentoTest {
 protected:
  // Reception 7 of document type "N": boxes C1 and C2 of product 1 and C3 of
  // product 2 received; C1, C3 and C9 announced: C2 is extra, C9 missing.
  void RecepcaoComDiferencas() {
    Recepcao(7, "E", "L", "aberta", ", tipo_documento = 'N', data_recepcao = DATE '2024-03-01'");
    // Product 1 adds up to 2 + 3 = 5 units and 10.5 + 11.25 = 21.75 in weight, product 2 to 1 and
    // 9. The expected webhook document carries these sums, one item per product.
    Caixa(71, 7, 1, "C1", 2, 10.5);
    Caixa(72, 7, 1, "C2", 3, 11.25);
    Caixa(73, 7, 2, "C3", 1, 9);
    Anunciada(81, 7, 1, "C1", 10.5);
    Anunciada(82, 7, 2, "C3", 9);
    Anunciada(83, 7, 2, "C9", 8);
  }
};

// Goes the whole way in one run of the list: close with differences, justify them, close the row,
// reopen it. The two requests the service receives are compared at the end.
TEST_F(Encerramento, JustifyingEveryInconsistencyLetsTheCloseGoOnAndPostsTheDocumentBeforeTheRowChanges) {
  RecepcaoComDiferencas();
  LigaWebhook();
  std::vector<std::string> situacao_no_envio;
  servidor.SetHandler([&](const ServerRequest&) {
    // The handler reads the row while the click is still waiting for the answer, so each entry is
    // what the database held before the apply.
    situacao_no_envio.push_back(SituacaoNoBanco(7));
    return JsonReply(200, kOk);
  });
  auto* lista = Abre();
  driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
  // The scripts and expected messages are queued before ShowModal, which blocks until the list is
  // left.
  driver->OnForm("F_Recepcao_Produto_Inconsistencias", [&](Operator& op) {
    auto& janela = static_cast<TF_Recepcao_Produto_Inconsistencias&>(op.Window());
    // The two rows are C2, received but not announced, and C9, announced but not received.
    EXPECT_EQ(janela.Q_HistoricoRecepcaoProduto.RecordCount(), 2);
    // Undoing is possible only once something has been justified, so the button is checked before
    // and after.
    EXPECT_FALSE(janela.B_Desfazer->Enabled());
    op.Click("b_SelecionarTodos");
    op.Click("SpeedButton4");
    EXPECT_TRUE(janela.B_Desfazer->Enabled());
    op.Click("B_Sair");
  });
  driver->OnForm("F_Recepcao_Produto_Justificar", [&](Operator& op) {
    // One text is typed for the whole selection; the history query further down expects it on both
    // rows.
    op.Type("Memo1", "Conferido com a transportadora");
    op.Click("SpeedButton2");
  });
  driver->ExpectMessage(MsgDlgType::Information, "Processamento concluído !");
  // Reopening sends the same document with "delete", by POST too.
  driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma desfazer encerramento ?", ui::mrYes);
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Check("cbEncerrados", true);
    op.Click("B_Encerra");
    EXPECT_EQ(lista->B_Encerra->Caption(), "Desfaz En&cerrar");
    EXPECT_FALSE(lista->MainTable.FieldByName("Data Encerramento").IsNull());
    // Both rows must be marked 1 and carry the text. The two entries are identical, so the
    // aggregate needs no ORDER BY.
    EXPECT_EQ(Scalar("SELECT string_agg(justificado || ':' || justificativa, ',') FROM "
                     "morvo_ven.historico_recepcao_produto WHERE id_recepcao_produto = 7"),
              "1:Conferido com a transportadora,1:Conferido com a transportadora");
    EXPECT_NE(SituacaoNoBanco(7), "aberta");
    EXPECT_EQ(Scalar("SELECT usuario_encerramento FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = 7"),
              "MORVO_TESTE");
    // Checked before the second click: the close sent exactly one document, and the row was still
    // open when it arrived.
    ASSERT_EQ(situacao_no_envio, std::vector<std::string>{"aberta"});
    op.Click("B_Encerra");
    EXPECT_EQ(lista->B_Encerra->Caption(), "En&cerrar");
    op.Click("B_Sair");
  });
  lista->ShowModal();
  driver->Finish();
  Fecha(lista);
  EXPECT_EQ(SituacaoNoBanco(7), "aberta");
  ASSERT_EQ(situacao_no_envio.size(), 2u);
  // The same rule for the reopening: when the "delete" arrived the row was still closed in the
  // database.
  EXPECT_NE(situacao_no_envio[1], "aberta");

  const std::vector<ServerRequest> pedidos = servidor.Requests();
  ASSERT_EQ(pedidos.size(), 2u);
  // The reopening sends the same body, so one text serves both requests and only the operation is
  // swapped in the loop.
  const std::string esperado =
      R"({"documento":"RecebimentoProdutos","operacao":"insert","id_integracao":7,"dados":{"codigo_empresa":1,)"
      R"("id_recebimento":7,"tipo_recepcao":"E","tipo_documento":"N","documento":"1507","serie":"1",)"
      R"("cnpj":"11.222.333/0001-44","data":"2024-03-01 00:00:00","itens":[{"codigo_produto":"1010",)"
      R"("quantidade":5,"peso":21.75},{"codigo_produto":"1020","quantidade":1,"peso":9}]}})";
  for (size_t i = 0; i < pedidos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pedidos[i].method, "POST");
    EXPECT_EQ(pedidos[i].path, "/webhooks/recebimento-produtos");
    // Parsing and dumping evens out white space, while ordered_json keeps the keys in the order
    // they came, so the order of the fields is compared too.
    std::string corpo = nlohmann::ordered_json::parse(pedidos[i].body).dump();
    std::string quer = esperado;
    // The 6 is the length of "insert", the part of the expected text that gives way to "delete".
    if (i == 1) quer.replace(quer.find("insert"), 6, "delete");
    EXPECT_EQ(corpo, quer);
  }
  // The log must hold one row per request, both under key 7. The row with the lowest id is matched
  // against "insert" and the other against "delete", so a swapped order would give false instead
  // of true.
  EXPECT_EQ(Scalar("SELECT string_agg(chave || ':' || (json_envio LIKE '%\"operacao\":\"' || "
                   "CASE WHEN id_integracao_log = (SELECT min(id_integracao_log) FROM morvo_mat.integracao_log) "
                   "THEN 'insert' ELSE 'delete' END || '%'), ',' ORDER BY id_integracao_log) "
                   "FROM morvo_mat.integracao_log"),
            "7:true,7:true");
}

// Each row of the failure table: what the operator sees, what the database
// and the list's cache hold afterwards.
TEST_F(Encerramento, EveryFailureOfTheCloseEndsWithItsMessageAndLeavesWhatTheTableSays) {
  // One case is one way for Encerra to stop. prepara changes the common reception, espera queues
  // the dialogs, and the last three fields are compared after a single click.
  struct Caso {
    const char* nome;
    std::function<void()> prepara;  // after the reception exists
    std::function<void()> espera;   // queues what the operator sees
    // The list's "Data Encerramento": "aberta" or "encerrada"; a change the
    // service refused is given back.
    const char* cache;
    // Only rows with justificado = 0 are counted, so a history row that is already justified still
    // gives "0".
    const char* historico;          // rows of the history afterwards
    // The query falls back to 'I' when pallet 5 does not exist, which is why cases without pallets
    // also expect "I".
    const char* pallet;             // situation of pallet 5 afterwards
  };
  const std::string falha_webhook = "Erro ao comunicar com o WebHooks \r";
  // The cases follow the order of the steps in Encerra, and each one has to get past the earlier
  // steps to reach its own failure.
  const std::vector<Caso> casos = {
      {"confirmation declined", [] {},
       [&] { driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrNo); }, "aberta", "0",
       "I"},
      {"pallets not closed",
       [&] {
         // Pallet 5 holds both products, pallet 6 one.
         Pallet(5, "I");
         Pallet(6, "I");
         // Boxes 71 and 73 are of products 1 and 2, so pallet 5 gives two rows and pallet 6 one.
         // That is where the repeated number in "5, 5, 6" comes from.
         Exec(
             "UPDATE morvo_ven.item_recepcao_produto SET id_pallet = 5 WHERE id_item_recepcao_produto IN (71, 73);"
             "UPDATE morvo_ven.item_recepcao_produto SET id_pallet = 6 WHERE id_item_recepcao_produto = 72");
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
         driver->ExpectMessage(MsgDlgType::Confirmation,
                               "Antes de Encerrar a Recepção é necessário Encerrar os seguintes Pallets: 5, 5, 6."
                               "\r\rDeseja encerrá-los agora ?",
                               ui::mrNo);
       },
       "aberta", "0", "I"},
      {"unjustified inconsistencies after the window",
       [&] { Exec("UPDATE morvo_ven.recepcao_produto SET tipo_documento = 'R'"); },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
         // Leaving without justifying keeps both rows, C2 and C9, at 0. No further message is
         // queued because PermiteEncerrar just returns.
         driver->OnForm("F_Recepcao_Produto_Inconsistencias", [](Operator& op) { op.Click("B_Sair"); });
       },
       "aberta", "2", "I"},
      {"incomplete labels",
       [&] {
         Pallet(5, "I");
         // Box 73 is marked incomplete and its product 2 is set to use the label update, the two
         // flags the check asks for. Type "R" makes the close pass through the inconsistency check
         // first.
         Exec(
             "UPDATE morvo_ven.item_recepcao_produto SET id_pallet = 5 WHERE id_item_recepcao_produto = 71;"
             "UPDATE morvo_ven.item_recepcao_produto SET incompleta = 1 WHERE id_item_recepcao_produto = 73;"
             "UPDATE morvo_ven.produto SET utiliza_atualizacao_etq_recp = 1 WHERE sequencial_produto = 2;"
             "UPDATE morvo_ven.recepcao_produto SET tipo_documento = 'R'");
         Exec(
             "INSERT INTO morvo_ven.historico_recepcao_produto (id_historico_recepcao_produto, "
             "id_recepcao_produto, id_item_recepcao_produto, justificado) VALUES (900, 7, 72, 1)");
         // C9 leaves the announcement and C2 enters it, so the announced boxes are C1, C2 and C3,
         // just as received. With nothing to justify, the close reaches the labels without opening
         // the window.
         Exec(
             "DELETE FROM morvo_ven.consistencia_item_recepcao WHERE numero_caixa = 'C9';"
             "INSERT INTO morvo_ven.consistencia_item_recepcao (id_consistencia_item_recepcao, numero_nota_saida, "
             "serie, codigo_empresa_destino, sequencial_produto, numero_caixa) VALUES (84, 1507, '1', 1, 1, 'C2')");
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
         // Answered with Yes, so pallet 5 is already closed when the labels stop the close. This
         // is the one case that expects "C".
         driver->ExpectMessage(MsgDlgType::Confirmation,
                               "Antes de Encerrar a Recepção é necessário Encerrar os seguintes Pallets: 5."
                               "\r\rDeseja encerrá-los agora ?",
                               ui::mrYes);
         driver->ExpectMessage(
             MsgDlgType::Warning,
             "Operação não permitida! Existem existe(m) etiqueta(s) incompleta(s) para esta Recepção. Verifique!");
       },
       "aberta", "0", "C"},
      {"outside integration fails",
       [&] {
         // Only the API is registered, without its RECEPCAOPRODUTO resource. The integration
         // reports that and the close ends before the header is edited.
         Exec(
             "INSERT INTO morvo_mat.integracao_api (id_integracao_api, nome, url) VALUES (2, 'Protheus', "
             "'https://127.0.0.1:1/protheus')");
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
         driver->ExpectMessage(MsgDlgType::Information,
                               "Recurso (RECEPCAOPRODUTO) não lozalizado no Console de Integração. Por favor "
                               "verifique.");
       },
       "aberta", "0", "I"},
      {"header validation fails", [&] { Exec("UPDATE morvo_ven.entidade SET ativa = 0 WHERE id_entidade = 1001"); },
       [&] {
         // The one case whose cache expects "encerrada": the list still shows the closing date,
         // while the database row is open as in the other cases.
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
         driver->ExpectMessage(MsgDlgType::Error,
                               "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de "
                               "Entidades! ");
       },
       "encerrada", "0", "I"},
      {"webhook error answer",
       [&] {
         LigaWebhook();
         servidor.SetHandler([](const ServerRequest&) {
           // The HTTP status is 200 on purpose: the refusal is in the body's status, and its
           // message is what the operator reads after the prefix.
           return JsonReply(200, R"({"status":"Erro","message":"Produto 1010 sem cadastro"})");
         });
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
         driver->ExpectMessage(MsgDlgType::Error, falha_webhook + "Produto 1010 sem cadastro");
       },
       "aberta", "0", "I"},
      {"webhook answer cut off",
       [&] {
         LigaWebhook();
         servidor.SetHandler([](const ServerRequest&) {
           ServerReply r = JsonReply(200, kOk);
           // The transfer ends halfway through the announced length, 18 of the 36 bytes. A partial
           // answer must count as a refusal and the change is given back.
           r.cut_short = true;
           return r;
         });
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
         driver->ExpectMessage(MsgDlgType::Error,
                               falha_webhook + "HTTP request failed: transfer closed with 18 bytes remaining to read");
       },
       "aberta", "0", "I"},
      {"connection lost during the apply",
       [&] {
         // The session dies inside the header's UPDATE, after the document went out.
         LigaWebhook();
         servidor.SetHandler([](const ServerRequest&) { return JsonReply(200, kOk); });
         // The trigger ends its own session in the middle of the UPDATE; the sleep holds the
         // function there until the termination takes effect. SECURITY DEFINER makes it run with
         // the rights of its creator instead of those of the session's user.
         Exec(
             "CREATE FUNCTION morvo_ven.teste_derruba_sessao() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS "
             "$$\n"
             "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NEW; END $$;\n"
             "CREATE TRIGGER teste_derruba_sessao BEFORE UPDATE ON morvo_ven.recepcao_produto\n"
             "  FOR EACH ROW EXECUTE FUNCTION morvo_ven.teste_derruba_sessao();");
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
         // Two reports are expected: AplicaCabecalho(true) shows the message itself and then
         // throws again, which brings up F_Erro.
         driver->ExpectMessage(MsgDlgType::Error,
                               "server closed the connection unexpectedly\n\tThis probably means the server "
                               "terminated abnormally\n\tbefore or while processing the request.");
         driver->OnForm("F_Erro", [](Operator& op) { op.CloseWindow(); });
       },
       "aberta", "0", "I"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts from empty tables, with boxes deleted before their reception, and the two
    // flags that earlier cases changed are put back.
    Exec(
        "DELETE FROM morvo_mat.integracao_log; DELETE FROM morvo_mat.integracao_recurso;"
        "DELETE FROM morvo_mat.integracao_api; DELETE FROM morvo_ven.historico_recepcao_produto;"
        "DELETE FROM morvo_ven.consistencia_item_recepcao; DELETE FROM morvo_ven.item_recepcao_produto;"
        "DELETE FROM morvo_pcp.pallet; DELETE FROM morvo_ven.recepcao_produto;"
        "UPDATE morvo_ven.entidade SET ativa = 1 WHERE id_entidade = 1001;"
        "UPDATE morvo_ven.produto SET utiliza_atualizacao_etq_recp = 0");
    RecepcaoComDiferencas();
    // Type "P" passes without history or window, so most cases go straight to the step they test.
    // prepara runs after this and can set "R" where the inconsistencies matter.
    Exec("UPDATE morvo_ven.recepcao_produto SET tipo_documento = 'P'");
    c.prepara();
    c.espera();
    EXPECT_EQ(UmClique("En&cerrar"), c.cache);
    // The same for all the cases, whatever the cache shows: the database row is never closed.
    EXPECT_EQ(SituacaoNoBanco(7), "aberta");
    EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.historico_recepcao_produto WHERE justificado = 0"), c.historico);
    EXPECT_EQ(Scalar("SELECT coalesce(max(situacao), 'I') FROM morvo_pcp.pallet WHERE id_pallet = 5"), c.pallet);
  }
}

}  // namespace

namespace {

class EncerramentoTipos : public reception::testing::EncerramentoTest {};

TEST_F(EncerramentoTipos, LeavingARowUnjustifiedEndsTheCloseSilently) {
  Recepcao(7, "E", "L", "aberta", ", tipo_documento = 'R'");
  Caixa(71, 7, 1, "C1", 2, 10.5);
  // C1 was received and not announced, C9 announced and not received. One box on each side gives
  // the two unjustified rows counted at the end.
  Anunciada(81, 7, 1, "C9", 10.5);
  auto* lista = Abre();
  driver->ExpectMessage(ui::MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
  driver->OnForm("F_Recepcao_Produto_Inconsistencias", [](ui::Operator& op) { op.Click("B_Sair"); });
  driver->OnForm("F_Recepcao_Produto", [&](ui::Operator& op) {
    op.Click("B_Encerra");
    // The unchanged caption shows that the row still counts as open, so the next click would close
    // it and not reopen it.
    EXPECT_EQ(lista->B_Encerra->Caption(), "En&cerrar");
    op.Click("B_Sair");
  });
  lista->ShowModal();
  driver->Finish();
  Fecha(lista);
  EXPECT_EQ(SituacaoNoBanco(7), "aberta");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.historico_recepcao_produto WHERE justificado = 0"), "2");
}

}  // namespace

namespace {

using ui::MsgDlgType;
using ui::Operator;

// Reopening: the closed invoice, a refused document and a lost connection.
TEST_F(EncerramentoTipos, EveryFailureOfTheReopeningLeavesTheClosedRow) {
  // No pallet or history here: the reopening does not touch them, so the cache and the database
  // row are enough.
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    std::function<void()> espera;
    const char* cache;  // the list's "Data Encerramento" afterwards
  };
  const std::vector<Caso> casos = {
      {"invoice already closed",
       [&] {
         // The invoice is looked up only for type "N". It has to match the reception's number
         // 1507, series 1 and, through entity 1001, supplier 1. The check also wants
         // RECEPCAO_FISICA to be "O", which is not set here and so must come from the fixture.
         Exec(
             "UPDATE morvo_ven.recepcao_produto SET tipo_documento = 'N';"
             "INSERT INTO morvo_mat.fornecedor (codigo_fornecedor, id_entidade) VALUES (1, 1001);"
             "INSERT INTO morvo_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, nota_entrada, serie, "
             "codigo_fornecedor, situacao) VALUES (1, 1, 1507, '1', 1, 'F')");
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma desfazer encerramento ?", ui::mrYes);
         driver->ExpectMessage(MsgDlgType::Warning,
                               "Não é possível desfazer o Encerramento, pois a Nota de Entrada já esta Fechada!");
       },
       "encerrada"},
      {"webhook refuses the delete",
       [&] {
         LigaWebhook();
         servidor.SetHandler(
             [](const ServerRequest&) { return JsonReply(200, R"({"status":"Erro","message":"Já faturada"})"); });
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma desfazer encerramento ?", ui::mrYes);
         driver->ExpectMessage(MsgDlgType::Error, "Erro ao comunicar com o WebHooks \rJá faturada");
       },
       "encerrada"},
      {"connection lost during the apply",
       [&] {
         // The same trigger as in the test of the close, and last in the list for the same reason:
         // it stays in place after the case.
         Exec(
             "CREATE FUNCTION morvo_ven.teste_derruba_sessao() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
             "AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NEW; END $$;"
             "CREATE TRIGGER teste_derruba_sessao BEFORE UPDATE ON morvo_ven.recepcao_produto"
             "  FOR EACH ROW EXECUTE FUNCTION morvo_ven.teste_derruba_sessao();");
       },
       [&] {
         driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma desfazer encerramento ?", ui::mrYes);
         // Only F_Erro is expected, without a dialog before it, because the reopening calls
         // AplicaCabecalho(false).
         driver->OnForm("F_Erro", [](Operator& op) { op.CloseWindow(); });
       },
       "encerrada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(
        "DELETE FROM morvo_mat.integracao_log; DELETE FROM morvo_mat.integracao_recurso;"
        "DELETE FROM morvo_mat.integracao_api;"
        "DELETE FROM morvo_mat.nota_entrada; DELETE FROM morvo_mat.fornecedor;"
        "DELETE FROM morvo_ven.item_recepcao_produto; DELETE FROM morvo_ven.recepcao_produto");
    // The row starts as closed and printed, so the check after the click can also tell whether the
    // reset of IMPRESSO was written.
    Recepcao(7, "E", "L", "encerrada", ", impresso = 1, usuario_encerramento = 'MORVO_TESTE'");
    Caixa(71, 7, 1, "C1", 2, 10.5);
    c.prepara();
    c.espera();
    EXPECT_EQ(UmClique("Desfaz En&cerrar"), c.cache);
    // The closing date must still be there and the printed mark still 1; "t" is how PostgreSQL
    // writes true.
    EXPECT_EQ(Scalar("SELECT to_char(data_encerramento, 'YYYY') IS NOT NULL AND impresso = 1 "
                     "FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = 7"),
              "t");
  }
}

// A close or reopening the service refused is given back in the list's cache:
// saving another reception of the list afterwards writes only that one, and
// the refused row keeps what the database holds, with one request sent.
TEST_F(EncerramentoTipos, ARefusedChangeIsNotWrittenByTheNextSaveOfTheList) {
  struct Caso {
    const char* nome;
    const char* situacao;  // of reception 900 before
    const char* legenda;
    const char* pergunta;
  };
  // Both directions run through the same steps; only the starting state, the caption and the
  // question differ.
  const std::vector<Caso> casos = {
      {"close", "aberta", "En&cerrar", "Confirma encerramento ?"},
      {"reopening", "encerrada", "Desfaz En&cerrar", "Confirma desfazer encerramento ?"},
  };
  LigaWebhook();
  servidor.SetHandler(
      [](const ServerRequest&) { return JsonReply(200, R"({"status":"Erro","message":"recusado"})"); });
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The server keeps the requests of the earlier case, so the count is taken before and the test
    // looks for exactly one more.
    const size_t pedidos = servidor.Requests().size();
    Exec("DELETE FROM morvo_mat.integracao_log; DELETE FROM morvo_ven.item_recepcao_produto;"
         "DELETE FROM morvo_ven.recepcao_produto");
    Recepcao(900, "E", "L", c.situacao, ", tipo_documento = 'P', data_recepcao = current_date + 1");
    Caixa(9001, 900, 1, "C1", 2, 10.5);
    Recepcao(901, "E", "L", "aberta", ", tipo_documento = 'P'");
    const std::string antes = SituacaoNoBanco(900);
    auto* lista = Abre();
    driver->ExpectMessage(MsgDlgType::Confirmation, c.pergunta, ui::mrYes);
    driver->ExpectMessage(MsgDlgType::Error, "Erro ao comunicar com o WebHooks \rrecusado");
    driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
      op.Check("cbEncerrados", true);
      ASSERT_TRUE(lista->MainTable.Locate("ID_RECEPCAO_PRODUTO", 900));
      op.Click("B_Encerra");
      // After the refusal the field must be back to its starting state: null for the close, filled
      // for the reopening.
      EXPECT_EQ(lista->MainTable.FieldByName("Data Encerramento").IsNull(), std::string(c.situacao) == "aberta");
      EXPECT_EQ(lista->B_Encerra->Caption(), c.legenda);
      // Moves to the other reception and saves it. That save applies what is pending in the list,
      // so a refused change still logged for 900 would be written here.
      ASSERT_TRUE(lista->MainTable.Locate("ID_RECEPCAO_PRODUTO", 901));
      op.Click("B_Altera");
      op.Click("B_Sair");
    });
    driver->OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
      op.Type("DBEdit10", "ABC1D23");
      op.Click("B_Grava");
    });
    lista->ShowModal();
    driver->Finish();
    Fecha(lista);
    EXPECT_EQ(Scalar("SELECT placa_veiculo FROM morvo_ven.recepcao_produto WHERE id_recepcao_produto = 901"), "ABC1D23");
    // Compared with the state read before the click, which serves both the open and the closed
    // start.
    EXPECT_EQ(SituacaoNoBanco(900), antes);
    // The one request is the refused one; saving 901 sends no document of its own.
    EXPECT_EQ(servidor.Requests().size(), pedidos + 1);
  }
}

TEST_F(EncerramentoTipos, WithoutTheWebhookResourceNothingIsSentAndTheCloseGoesOn) {
  Recepcao(7, "E", "L", "aberta", ", tipo_documento = 'P'");
  Caixa(71, 7, 1, "C1", 2, 10.5);
  // The API is there, the receptions' resource is not.
  LigaWebhook();
  // RecursoIntegracaoExiste then finds no resource and EnviaWebhookRecepcao returns at once, which
  // both operations treat as success.
  Exec("DELETE FROM morvo_mat.integracao_recurso");
  auto* lista = Abre();
  driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
  driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma desfazer encerramento ?", ui::mrYes);
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Check("cbEncerrados", true);
    op.Click("B_Encerra");
    // Read between the two clicks, since the reopening that follows would hide a close that was
    // not written.
    EXPECT_NE(SituacaoNoBanco(7), "aberta");
    op.Click("B_Encerra");
    EXPECT_EQ(SituacaoNoBanco(7), "aberta");
    op.Click("B_Sair");
  });
  lista->ShowModal();
  driver->Finish();
  Fecha(lista);
  EXPECT_TRUE(servidor.Requests().empty());
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_mat.integracao_log"), "0");
}

// Document type "P": no history and no window; both pallets are closed on Yes.
TEST_F(EncerramentoTipos, TypePClosesWithoutHistoryAndClosesEveryOpenPalletOnYes) {
  Recepcao(7, "E", "L", "aberta", ", tipo_documento = 'P'");
  Pallet(5, "I");
  Pallet(6, "I");
  Pallet(8, "I");  // of another reception
  Pallet(9, "C");  // closed already: not asked about
  // Boxes 71 and 72 put products 1 and 2 on pallet 5, and box 73 puts one product on pallet 6,
  // hence "5, 5, 6" in the question. Pallet 8 holds no box of reception 7.
  Caixa(71, 7, 1, "C1", 2, 10.5, "5");
  Caixa(72, 7, 2, "C2", 2, 10.5, "5");
  Caixa(73, 7, 1, "C3", 2, 10.5, "6");
  Caixa(74, 7, 1, "C4", 2, 10.5, "9");
  // A difference in the boxes: with type "N" or "R" it would open the inconsistencies window. Type
  // "P" skips that step, so the history must still be empty at the end.
  Anunciada(81, 7, 1, "C9", 10.5);
  auto* lista = Abre();
  driver->ExpectMessage(MsgDlgType::Confirmation, "Confirma encerramento ?", ui::mrYes);
  driver->ExpectMessage(MsgDlgType::Confirmation,
                        "Antes de Encerrar a Recepção é necessário Encerrar os seguintes Pallets: 5, 5, 6."
                        "\r\rDeseja encerrá-los agora ?",
                        ui::mrYes);
  driver->OnForm("F_Recepcao_Produto", [&](Operator& op) {
    op.Check("cbEncerrados", true);
    op.Click("B_Encerra");
    op.Click("B_Sair");
  });
  lista->ShowModal();
  driver->Finish();
  Fecha(lista);
  EXPECT_NE(SituacaoNoBanco(7), "aberta");
  EXPECT_EQ(Scalar("SELECT string_agg(id_pallet || situacao, ',' ORDER BY id_pallet) FROM morvo_pcp.pallet"),
            "5C,6C,8I,9C");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.historico_recepcao_produto"), "0");
}

}  // namespace
