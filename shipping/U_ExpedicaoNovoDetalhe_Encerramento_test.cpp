// Closing an order item by hand, opening manual shipping and switching to
// reversal mode, on the test plant through the scripted driver.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "shipping/U_ExpedicaoNovoDetalheQtdeEstorno.h"
#include "shipping/U_ExpedicaoNovoManual.h"
#include "shipping/U_Verifica_Senha.h"
#include "shipping/testing/planta.h"

namespace {

using ui::MsgDlgType;
using ui::Operator;

// Error boxes without a title are noted rather than matched: a lost
// connection's text is the client library's.
class AnotaErros : public ui::ScriptedDriver {
 public:
  using ScriptedDriver::ScriptedDriver;
  // An Error box with no caption is stored and answered mrOk, as if the operator had closed it.
  // Titled errors and boxes of other types still go to the scripted matching. A stored box fails
  // nothing by itself, so a test using this driver has to look at `erros`.
  int Message(const ui::MessageRequest& r) override {
    if (r.type == MsgDlgType::Error && r.caption.empty()) {
      erros.push_back(r.text);
      return ui::mrOk;
    }
    return ScriptedDriver::Message(r);
  }
  std::vector<std::string> erros;
};

// The tests work on order 7001 and its item 70011. The usual sequence is to prepare the rows with
// Exec, open the lists with NoItem, script the dialogs, and click last, because the click runs the
// whole exchange with those dialogs before it returns.
class EncerraItem : public shipping::testing::PlantaExpedicao {
 protected:
  // The order row is located before the item list is opened, so the items are opened with that
  // order current. A failed Locate marks the test as failed without stopping it, and the form is
  // still returned.
  TF_ExpedicaoNovoDetalhe* NoItem(double item = 70011, double pedido = 7001) {
    TF_ExpedicaoNovoDetalhe* f = PlantaExpedicao::Estacao();
    f->ordem_carregamento_romaneio = 0;
    f->AbrePedidos();
    EXPECT_TRUE(f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(pedido)));
    f->AbreItensPedido();
    EXPECT_TRUE(f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item)));
    return f;
  }
  // Registers what the operator will do once the password window opens, so it has to come before
  // the click. The user name is captured by value because the handler runs after this call has
  // returned.
  void Senha(ui::ScriptedDriver& d, const std::string& usuario) {
    d.OnForm("F_Verifica_Senha", [this, usuario](Operator& op) {
      op.Type("Usuario", usuario);
      op.Type("Senha", Password(usuario));
      op.Press(ui::VK_RETURN);
    });
  }
  void Cancela(ui::ScriptedDriver& d, const char* form) {
    d.OnForm(form, [](Operator& op) { op.Press(ui::VK_ESCAPE); });
  }
  // Reads the table and not the form's list, so a stale screen cannot hide a wrong result. The
  // value comes back as text: "0" is open, "1" is closed.
  std::string Expedido() {
    return Scalar("SELECT expedido FROM morvo_ven.item_pedido WHERE sequencial_item_pedido = 70011");
  }
  // User names in id order with a space between them, so two rows of one user read "MORVO_TESTE
  // MORVO_TESTE". string_agg over no rows is NULL, which coalesce turns into an empty string.
  std::string Logs() {
    return Scalar(
        "SELECT coalesce(string_agg(username, ' ' ORDER BY id_item_pedido_log), '') "
        "FROM morvo_ven.item_pedido_log");
  }
  // Item 70011 ordered 1000 kg with `expedido` kg shipped, open again.
  void Item(double expedido) {
    // std::to_string writes six decimals, so 979.999 enters the statement as 979.999000 and a case
    // one gram off a bound stays off it. The UPDATE names quantidade_peso, so a trigger on that
    // column fires here as well.
    Exec(
        "DELETE FROM morvo_ven.item_pedido_log; UPDATE morvo_ven.item_pedido SET quantidade = 1000, "
        "quantidade_original = 1000, expedido = 0, modo_embarque = 'L', quantidade_peso = " +
        std::to_string(expedido) + " WHERE sequencial_item_pedido = 70011");
  }
  // With `desativar` at 1 the item's weight is not held to the tolerance; with 0 it is. The loops
  // that call this again clear both tables first, product rows before containers.
  void Container(int desativar) {
    Exec("INSERT INTO morvo_ven.container (sequencial_pedido, numero_container) VALUES (7001, 'MSKU1')");
    Exec(
        "INSERT INTO morvo_ven.container_produto (sequencial_pedido, numero_container, sequencial_item_pedido, "
        "desativar_tolerancia_expedicao) VALUES (7001, 'MSKU1', 70011, " +
        std::to_string(desativar) + ")");
  }
};

// Stops at the open parenthesis; the test appends the range, such as "980,000 a 1.020,000", and
// the rest of the sentence.
constexpr const char* kForaDaFaixa = "A quantidade Expedida está fora da margem de tolerância aceitável(";

// With 1000 kg ordered, 20 kg either way gives 980 to 1020, and 2 % of 1000 is the same 20 kg, so
// both kinds share their bounds. Without an export row the margin is zero, and 999.999 is already
// refused. Without a container, or with its switch at 1, the weight is not compared, so 0 and 5000
// kg both close.
TEST_F(EncerraItem, TheToleranceClosesInsideItsBoundsBothInclusiveAndNamesThemOutside) {
  struct Caso {
    const char* nome;
    const char* tipo;  // empty: no export row
    double quilos, percentual;
    int container;  // -1: none, else its switch
    double expedido;
    const char* faixa;  // empty: closes
  };
  const std::vector<Caso> casos = {
      {"20 kg, lower bound", "P", 20, 0, 0, 980, ""},
      {"20 kg, upper bound", "P", 20, 0, 0, 1020, ""},
      {"20 kg, just below", "P", 20, 0, 0, 979.999, "980,000 a 1.020,000"},
      {"20 kg, just above", "P", 20, 0, 0, 1020.001, "980,000 a 1.020,000"},
      {"2 %, lower bound", "%", 0, 2, 0, 980, ""},
      {"2 %, upper bound", "%", 0, 2, 0, 1020, ""},
      {"2 %, just above", "%", 0, 2, 0, 1020.001, "980,000 a 1.020,000"},
      {"no container, nothing shipped", "P", 20, 0, -1, 0, ""},
      {"no container, far above", "P", 20, 0, -1, 5000, ""},
      {"tolerance switched off", "P", 20, 0, 1, 0, ""},
      {"no export row, the ordered weight", "", 0, 0, 0, 1000, ""},
      {"no export row, a gram less", "", 0, 0, 0, 999.999, "1.000,000 a 1.000,000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clears what the case before left; otherwise a "no container" case would still find the
    // previous container, and a "no export row" case the previous margin.
    Exec(
        "DELETE FROM morvo_ven.container_produto; DELETE FROM morvo_ven.container; "
        "DELETE FROM morvo_ven.parametro_exportacao");
    if (*c.tipo)
      Exec(
          "INSERT INTO morvo_ven.parametro_exportacao (codigo_empresa, percent_tolerancia_expedicao, "
          "peso_tolerancia_expedicao, tipo_tolerancia_expedicao) VALUES (1, " +
          std::to_string(c.percentual) + ", " + std::to_string(c.quilos) + ", '" + c.tipo + "')");
    if (c.container >= 0) Container(c.container);
    Item(c.expedido);
    AnotaErros d(library->App());
    TF_ExpedicaoNovoDetalhe* f = NoItem();
    Senha(d, kUser);
    if (*c.faixa) d.ExpectMessage(MsgDlgType::Warning, std::string(kForaDaFaixa) + c.faixa + "), por favor verifique!");
    f->B_Encerra->Click();
    d.Finish();
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(d.erros.empty()) << d.erros.front();
    EXPECT_EQ(Expedido(), *c.faixa ? "0" : "1");
    // The same user operates and approves here, hence the name twice. A refusal must leave no row
    // at all.
    EXPECT_EQ(Logs(), *c.faixa ? "" : "MORVO_TESTE MORVO_TESTE");
    EXPECT_EQ(F_Verifica_Senha.get(), nullptr);
  }
}

// The first case breaks three rules at once (invoiced, embark mode, weight) and the second the
// last two. One message is scripted per case, so its text shows which check comes first.
TEST_F(EncerraItem, AnInvoicedOrderIsRefusedBeforeTheEmbarkModeAndBothBeforeTheTolerance) {
  Container(0);
  struct Caso {
    const char* situacao;
    const char* modo;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"F", "B", "O pedido selecionado já se encontra faturado, por favor verifique!"},
      {"A", "B", "A Forma de Expedição do item selecionado está setado como \"Sem Leitor\", por favor verifique!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    Item(5000);  // far outside the tolerance
    // The first case leaves the order at 'F'. It goes back to 'A' before NoItem reads the lists,
    // so both cases start from the same screen.
    Exec("UPDATE morvo_ven.pedido SET situacao = 'A' WHERE sequencial_pedido = 7001");
    TF_ExpedicaoNovoDetalhe* f = NoItem();
    // The lists were read before the order and the item changed.
    Exec(std::string("UPDATE morvo_ven.pedido SET situacao = '") + c.situacao +
         "' WHERE sequencial_pedido = 7001; UPDATE morvo_ven.item_pedido SET modo_embarque = '" + c.modo +
         "' WHERE sequencial_item_pedido = 70011");
    Senha(*driver, kUser);
    driver->ExpectMessage(MsgDlgType::Warning, c.mensagem);
    // Calls the handler directly, so the button's own state has no part in the result.
    f->B_EncerraClick(f->B_Encerra);
    driver->Finish();
    EXPECT_EQ(Expedido(), "0");
    EXPECT_EQ(Logs(), "");
  }
}

// MORVO_TESTE2 approves what MORVO_TESTE closes, so the two log rows can be told apart. The right
// has to be granted here, since the same user is refused without it in the test for the missing
// right.
TEST_F(EncerraItem, AClosingWritesTwoLogRowsTheApproverFirstAndRefreshesTheLists) {
  Exec("UPDATE morvo_rh.funcionario SET encerrar_item_expedicao = 1 WHERE username = 'MORVO_TESTE2'");
  // One box of 20.5 kg is what the recomputation finds, which gives the PESO_TOTAL of 20.5 and the
  // single label expected at the end.
  Lote(70011, 1, 101, 1, 20.5);
  Item(20.5);
  TF_ExpedicaoNovoDetalhe* f = NoItem();
  f->v_forma_faturamento = "P";
  Senha(*driver, kUser2);
  f->Encerra1->Click();
  driver->Finish();
  EXPECT_EQ(Expedido(), "1");
  EXPECT_EQ(Scalar("SELECT string_agg(username || ' ' || liberacao || ' ' || descricao, ' | ' ORDER BY "
                   "id_item_pedido_log) FROM morvo_ven.item_pedido_log"),
            "MORVO_TESTE2 0 (ENCERRAMENTO) - PRODUTO : 101 - PEDIDO : P-7001 | "
            "MORVO_TESTE 0 (ENCERRAMENTO) - PRODUTO : 101 - PEDIDO : P-7001");
  // The block recomputed the item; the lists show it, on the same rows.
  EXPECT_EQ(f->Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 7001);
  // Read without a new Locate, so the refresh itself has to return to the row the operator was on.
  EXPECT_EQ(f->Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsInteger(), 70011);
  EXPECT_EQ(f->Q_Itens.FieldByName("EXPEDIDO").AsInteger(), 1);
  EXPECT_EQ(f->Q_Itens.FieldByName("PESO_TOTAL").AsFloat(), 20.5);
  EXPECT_EQ(f->Q_Totalizacao_Romaneio.FieldByName("QUANTIDADE_ETIQUETA").AsInteger(), 1);
}

// In a session that has not set the flag, current_setting with true yields NULL instead of an
// error. Item fires the trigger too, but string_agg leaves such a NULL out, so the closing's value
// stands alone. The trigger function runs with the rights of whoever updates the item, hence the
// GRANT on the note table.
TEST_F(EncerraItem, AnItemInATriangularExportIsClosedWithTheFlagSetForTheRecomputation) {
  // The recomputation reads the flag; a trigger notes what it saw.
  Exec(
      "CREATE TABLE morvo_ven.visto (valor text);"
      "CREATE FUNCTION morvo_ven.anota() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "INSERT INTO morvo_ven.visto VALUES (current_setting('morvo.recepcao_triangular', true)); RETURN NEW; END $$;"
      "CREATE TRIGGER anota AFTER UPDATE OF quantidade_peso ON morvo_ven.item_pedido FOR EACH ROW "
      "EXECUTE FUNCTION morvo_ven.anota(); GRANT ALL ON morvo_ven.visto TO \"MORVO_USER\"");
  for (const char* tipo : {"X", "N"}) {
    SCOPED_TRACE(tipo);
    Exec("DELETE FROM morvo_ven.visto; DELETE FROM morvo_ven.recepcao_produto");
    Exec(std::string("INSERT INTO morvo_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, tipo_recepcao, "
                     "sequencial_pedido_export_local) VALUES (1, 1, '") +
         tipo + "', 7001)");
    Exec("DELETE FROM morvo_ven.container_produto; DELETE FROM morvo_ven.container");
    // The tolerance is switched off because nothing has been shipped, and 0 of 1000 kg must still
    // close.
    Container(1);
    Item(0);
    TF_ExpedicaoNovoDetalhe* f = NoItem();
    Senha(*driver, kUser);
    f->B_Encerra->Click();
    driver->Finish();
    EXPECT_EQ(Expedido(), "1");
    // The exact match also shows that the closing updated the weight once; two updates under the
    // flag would read "1 1".
    EXPECT_EQ(Scalar("SELECT string_agg(valor, ' ') FROM morvo_ven.visto"), *tipo == 'X' ? "1" : "0");
  }
}

TEST_F(EncerraItem, NoRightWarnsAndStopsAFileFedScaleACancelledDialogChangesNothing) {
  Item(1000);
  TF_ExpedicaoNovoDetalhe* f = NoItem();
  F_ExpedicaoNovo->arquivo_balanca = "C:\\BALANCA\\PESO.TXT";
  // Both properties are turned on first, so finding them off afterwards is the refusal's doing.
  f->b_Liga->Enabled = true;
  f->b_Liga->StateOn = true;
  Senha(*driver, kUser2);
  driver->ExpectMessage(MsgDlgType::Warning, "Usuário não tem permissão para executar essa operação!");
  f->B_Encerra->Click();
  driver->Finish();
  EXPECT_FALSE(f->b_Liga->Enabled);
  EXPECT_FALSE(f->b_Liga->StateOn);
  EXPECT_EQ(Expedido(), "0");
  EXPECT_EQ(Logs(), "");
  EXPECT_EQ(F_Verifica_Senha.get(), nullptr);

  // No warning is scripted this time: leaving the password window with Escape ends the closing
  // without a message.
  Cancela(*driver, "F_Verifica_Senha");
  f->B_Encerra->Click();
  driver->Finish();
  EXPECT_EQ(Expedido(), "0");
  EXPECT_EQ(Logs(), "");
  EXPECT_EQ(F_Verifica_Senha.get(), nullptr);
}

// A raised exception keeps the session alive, while terminating the backend takes it away in the
// middle of the transaction. The server undoes the open work in both cases, so EXPEDIDO must read
// 0 again and the log stay empty.
TEST_F(EncerraItem, AKilledConnectionOrAFailingStatementInsideTheBlockLeavesItemAndLogUnchanged) {
  struct Caso {
    const char* nome;
    const char* corpo;
    const char* texto;  // part of the error box; empty: any
  };
  const Caso casos[] = {
      {"failing", "RAISE EXCEPTION 'recomputação recusada';", "recomputação recusada"},
      {"killed", "PERFORM pg_terminate_backend(pg_backend_pid());", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Item(1000);
    // The recomputation of the item fails after EXPEDIDO was already set.
    Exec(std::string("CREATE OR REPLACE FUNCTION morvo_ven.falha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN ") +
         c.corpo +
         " RETURN NEW; END $$; DROP TRIGGER IF EXISTS falha ON morvo_ven.item_pedido;"
         "CREATE TRIGGER falha AFTER UPDATE OF quantidade_peso ON morvo_ven.item_pedido FOR EACH ROW "
         "EXECUTE FUNCTION morvo_ven.falha()");
    AnotaErros d(library->App());
    TF_ExpedicaoNovoDetalhe* f = NoItem();
    Senha(d, kUser);
    f->B_Encerra->Click();
    d.Finish();
    // ASSERT and not EXPECT, because the next line reads erros[0].
    ASSERT_EQ(d.erros.size(), 1u);
    // An empty search text is found at position 0, so the killed case accepts whatever the box
    // says.
    EXPECT_NE(d.erros[0].find(c.texto), std::string::npos) << d.erros[0];
    EXPECT_EQ(Expedido(), "0");
    EXPECT_EQ(Logs(), "");
    EXPECT_EQ(F_Verifica_Senha.get(), nullptr);
    // Item updates quantidade_peso itself, so the trigger has to be gone before the next pass
    // prepares its row.
    Exec("DROP TRIGGER falha ON morvo_ven.item_pedido");
  }
}

// ---- Manual shipping ----

TEST_F(EncerraItem, ManualShippingNeedsTheRightAndIsCaptionedByTheMode) {
  // The right is changed in the table while the same form stays open, and the next attempt follows
  // the new value, so it must be looked up at the click and not kept from when the form opened.
  Exec("UPDATE morvo_rh.funcionario SET codbar_manual_expedicao = 0 WHERE username = 'MORVO_TESTE'");
  TF_ExpedicaoNovoDetalhe* f = NoItem();
  driver->ExpectMessage(MsgDlgType::Information,
                        "Atenção! O Usuário não tem permissão para informar Manualmente o Código de Barras");
  f->B_ManualClick(f->B_Manual);
  driver->Finish();
  EXPECT_EQ(F_ExpedicaoNovoManual.get(), nullptr);

  Exec("UPDATE morvo_rh.funcionario SET codbar_manual_expedicao = 1 WHERE username = 'MORVO_TESTE'");
  for (bool estorno : {false, true}) {
    SCOPED_TRACE(estorno);
    f->Estorno = estorno;
    // Starts from 0 so that the 1 seen inside the window can only have been set on the way in.
    f->NumEdit4->SetValue(0);
    // The handler runs while the click is still waiting on the modal window, which makes it the
    // place to see ExpedicaoManual true; after the click it must be false again.
    driver->OnForm("F_ExpedicaoNovoManual", [f, estorno](Operator& op) {
      EXPECT_EQ(op.Window().Caption(), estorno ? "Estorno Manual" : "Expedição Manual");
      EXPECT_TRUE(f->ExpedicaoManual);
      EXPECT_EQ(f->NumEdit4->Value(), 1);
      op.CloseWindow();
    });
    f->Manual1->Click();
    driver->Finish();
    EXPECT_FALSE(f->ExpedicaoManual);
    EXPECT_EQ(F_ExpedicaoNovoManual.get(), nullptr);
  }
}

TEST_F(EncerraItem, ASerialReaderDiscardsNullsWhileTheManualWindowIsOpenAndIsClearedAfter) {
  Exec("UPDATE morvo_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = 'COM8'");
  TF_ExpedicaoNovoDetalhe* f = NoItem();
  // The query still holds the row read before the reader type was changed, so it is reopened to
  // bring in the serial reader.
  F_ExpedicaoNovo->Q_ParametroBalanca.Close();
  F_ExpedicaoNovo->Q_ParametroBalanca.Open();
  // Starts false, so the true inside the window and the false after it are both changes made by
  // the click.
  f->ComPortLeitor->DiscardNull = false;
  driver->OnForm("F_ExpedicaoNovoManual", [f](Operator& op) {
    EXPECT_TRUE(f->ComPortLeitor->DiscardNull);
    op.CloseWindow();
  });
  f->B_Manual->Enabled = true;
  f->B_Manual->Click();
  driver->Finish();
  EXPECT_FALSE(f->ComPortLeitor->DiscardNull);
}

// ---- Reversal mode ----

class Estorno : public EncerraItem {
 protected:
  // The ids are inserted out of order, and by description 3 would come before 1. A list that
  // starts with 1 is therefore sorted by id, and the inactive 2 must not appear between 1 and 3.
  void SetUp() override {
    EncerraItem::SetUp();
    Exec(
        "INSERT INTO morvo_ven.motivo_estorno_expedicao (id_motivo_estorno_expedicao, descricao, ativo) VALUES "
        "(3, 'Caixa trocada', 1), (1, 'Leitura em dobro', 1), (2, 'Antigo', 0)");
  }
  // `resposta` is the button the operator presses on the confirmation; mrNo keeps the current
  // mode.
  void Pergunta(const char* modo, int resposta) {
    driver->ExpectMessage(MsgDlgType::Warning, std::string("Deseja realmente passar para o modo \"") + modo + "\" ?",
                          resposta);
  }
  // `n` boxes shipped on the load list.
  void Expedidas(int n) {
    for (int i = 1; i <= n; ++i) Lote(70011, i, 101, 1, 20);
  }
};

// Answering No does not leave the screen as it was: the label list is emptied and the quantity
// field returns from 3 to 1 before the mode is left alone. The embark mode is applied again just
// for stock control version 1.
TEST_F(Estorno, NoStillEmptiesTheListAndWithVersionOneReappliesTheEmbarkMode) {
  for (int versao : {1, 2}) {
    SCOPED_TRACE(versao);
    TF_ExpedicaoNovoDetalhe* f = NoItem();
    F_ExpedicaoNovo->versao_controle_estoque = versao;
    for (const char* caixa : {"00000000001", "00000000002"})
      f->ListaEtiquetaRastreabilidade->push_back(
          std::make_unique<TProdutoGancheira>(TProdutoGancheira{101, "101", caixa, 50, 10}));
    // A plain pointer to a box the list owns. Once the list is emptied it would point at freed
    // memory, so it must be null afterwards.
    f->vPProdutoGancheira = f->ListaEtiquetaRastreabilidade->back().get();
    f->B_UltimaEtiqueta->Enabled = true;  // the reader mode's click disables it
    f->NumEdit4->SetValue(3);
    Pergunta("ESTORNO", ui::mrNo);
    f->B_Processo->Click();
    driver->Finish();
    EXPECT_TRUE(f->ListaEtiquetaRastreabilidade->empty());
    EXPECT_EQ(f->vPProdutoGancheira, nullptr);
    EXPECT_EQ(f->B_UltimaEtiqueta->Enabled, versao != 1);
    EXPECT_EQ(f->NumEdit4->Value(), 1);
    EXPECT_FALSE(f->Estorno);
    EXPECT_EQ(f->Caption(), "Detalhes da Expedição");
  }
}

// The user name and password are valid; what is missing is the reversal right. No quantity window
// is scripted, since the refusal has to come before it.
TEST_F(Estorno, WithoutTheRightTheErrorBoxAndTheModeStaysShipping) {
  Expedidas(2);
  TF_ExpedicaoNovoDetalhe* f = NoItem();
  Pergunta("ESTORNO", ui::mrYes);
  Senha(*driver, kUser);
  driver->ExpectMessage(MsgDlgType::Error, "O Usuário não tem permissão para efetuar a operação de Estorno!");
  f->Estornar1->Click();
  driver->Finish();
  EXPECT_FALSE(f->Estorno);
  EXPECT_FALSE(f->pnlEstorno->Visible);
  EXPECT_EQ(F_Verifica_Senha.get(), nullptr);
  EXPECT_EQ(F_ExpedicaoNovoDetalheQtdeEstorno.get(), nullptr);
}

TEST_F(Estorno, TheQuantityDialogRefusesAndStaysOpenUntilAQuantityAndAMotiveAreRight) {
  Exec("UPDATE morvo_rh.funcionario SET permite_estorno_expedicao = 1 WHERE username = 'MORVO_TESTE2'");
  Expedidas(5);
  TF_ExpedicaoNovoDetalhe* f = NoItem();
  Pergunta("ESTORNO", ui::mrYes);
  Senha(*driver, kUser2);
  driver->OnForm("F_ExpedicaoNovoDetalheQtdeEstorno", [this](Operator& op) {
    EXPECT_EQ(op.Window().Caption(), "Quantidade para Estorno");
    auto& motivo = op.Find<ui::DBLookupComboBox>("cmbMotivoEstorno");
    EXPECT_EQ(motivo.KeyValue().AsInteger(), 1);  // the first active motive
    // Five boxes are shipped, so 6 is above the limit and 0 below the minimum, while 5, the limit
    // itself, is accepted further down. After a refusal the window must still be running.
    for (const char* refusada : {"6", "0"}) {
      op.Type("edtQuantidadeEstorno", refusada);
      op.Click("SpeedButton2");
      EXPECT_TRUE(op.Window().ModalRunning());
    }
    // Index 1 is the second entry of the list of active motives 1 and 3, so the form must end up
    // with motive 3.
    op.Select("cmbMotivoEstorno", 1);
    op.Type("edtQuantidadeEstorno", "5");
    op.Press(ui::VK_RETURN);
  });
  driver->ExpectMessage(MsgDlgType::Information,
                        "A Quantidade Informada Excede a quantidade Total de Etiquetas expedidas!");
  driver->ExpectMessage(MsgDlgType::Information, "A Quantidade Informada deve ser maior que zero!");
  f->B_Processo->Click();
  driver->Finish();
  EXPECT_TRUE(f->Estorno);
  EXPECT_EQ(f->Caption(), "Detalhes do Estorno");
  EXPECT_EQ(f->B_Processo->Caption(), "E&xpedir");
  EXPECT_TRUE(f->pnlEstorno->Visible);
  EXPECT_EQ(f->UsuarioEstorno, kUser2);
  EXPECT_EQ(f->quantidadeEstorno, 5);
  EXPECT_EQ(f->quantidadeEstornada, 0);
  EXPECT_EQ(f->codigoMotivoEstorno, 3);
  EXPECT_EQ(F_ExpedicaoNovoDetalheQtdeEstorno.get(), nullptr);

  // Back to shipping without further checks; the run's values stay.
  Pergunta("EXPEDIÇÃO", ui::mrYes);
  // No password or quantity window is scripted for the way back; the confirmation is enough.
  f->B_Processo->Click();
  driver->Finish();
  EXPECT_FALSE(f->Estorno);
  EXPECT_EQ(f->Caption(), "Detalhes da Expedição");
  EXPECT_EQ(f->B_Processo->Caption(), "E&stornar");
  EXPECT_FALSE(f->pnlEstorno->Visible);
  EXPECT_EQ(f->quantidadeEstorno, 5);
  EXPECT_EQ(f->codigoMotivoEstorno, 3);
}

TEST_F(Estorno, AMissingMotiveIsRefusedAndACancelledDialogChangesNothing) {
  Exec("UPDATE morvo_rh.funcionario SET permite_estorno_expedicao = 1 WHERE username = 'MORVO_TESTE'");
  // With no active motive the list is empty and nothing can be preselected, so a valid quantity of
  // 5 is still refused.
  Exec("UPDATE morvo_ven.motivo_estorno_expedicao SET ativo = 0");
  Expedidas(5);
  TF_ExpedicaoNovoDetalhe* f = NoItem();
  // A leftover from an earlier run. It makes the reset visible: after the cancel the field reads 0
  // and neither 9 nor the 5 typed in the window.
  f->quantidadeEstorno = 9;
  Pergunta("ESTORNO", ui::mrYes);
  Senha(*driver, kUser);
  driver->OnForm("F_ExpedicaoNovoDetalheQtdeEstorno", [](Operator& op) {
    op.Type("edtQuantidadeEstorno", "5");
    op.Click("SpeedButton2");
    EXPECT_TRUE(op.Window().ModalRunning());
    op.Click("SpeedButton1");
  });
  driver->ExpectMessage(MsgDlgType::Information, "Motivo do estorno não informado!");
  f->B_Processo->Click();
  driver->Finish();
  EXPECT_FALSE(f->Estorno);
  EXPECT_EQ(f->Caption(), "Detalhes da Expedição");
  EXPECT_EQ(f->quantidadeEstorno, 0);  // reset by the authorisation
  EXPECT_TRUE(f->UsuarioEstorno.empty());
}

}  // namespace
