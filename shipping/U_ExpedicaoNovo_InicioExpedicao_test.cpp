// The start of shipping as a table of cases: each case sets its data on a
// fresh database, runs "&Detalhes" on one load list with the operator's
// dialogs scripted, and names the message the first failing check shows
// (none when every check passes).
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_driver.h"
#include "shipping/U_ExpedicaoLogin.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"
#include "shipping/testing/outra_estacao.h"
#include "shipping/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "shipping/U_ExpedicaoPlaca.h"
#include "shipping/consulta_sefaz_test_support.h"

namespace {

using ui::MsgDlgType;

// Declared ahead because Roteiro takes the fixture by reference, and the table's type needs
// Roteiro before the fixture is defined.
class InicioExpedicao;
using Roteiro = std::function<void(InicioExpedicao&)>;

// Passa means the station window opens and closes normally, Recusa that the command ends with
// rtl::EAbort, and Erro that some other exception comes out of it.
enum class Fim { Passa, Recusa, Erro };

// One row of the table. The last two members have defaults, so a case that checks nothing in the
// database simply leaves them out.
struct Caso {
  const char* nome;
  const char* sql;  // the case's data, before the window opens
  int romaneio;
  Roteiro dialogos;  // the operator's dialogs and answers
  // Has no effect when mensagem is "", because no message is expected then; such rows still need a
  // value to keep the later members in place.
  MsgDlgType tipo;
  const char* mensagem;  // the message shown; "" for none
  Fim fim;
  const char* sql_depois = "";  // a value read afterwards...
  const char* depois = "";      // ...and what it must be
};

// A failing case is named by its name, not its bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// Also used by the case of the unreleased load list: with both faults present, only the message of
// the earlier check may appear.
constexpr const char* kSemBalanca = "DELETE FROM morvo_pcp.parametro_balanca;";
constexpr const char* kEstoqueOnLine = "UPDATE morvo.config_morvo SET estoque_on_line = 1;";
// The exit adjustment movement is left null on purpose: these parameters pass only while the
// weight confirmation is off.
constexpr const char* kParametrosPcp =
    "UPDATE morvo.config_morvo SET estoque_on_line = 1;"
    "INSERT INTO morvo_pcp.parametros (codigo_empresa, expedicao, estorno_expedicao, "
    "tp_mov_expedicao_ajuste_saida, tp_mov_expedicao_ajuste_entda) VALUES (1, 10, 11, NULL, 13);";
// The truck of 101 must be weighed: its order's category asks for it.
constexpr const char* kPesagem =
    "UPDATE morvo_ven.parametros SET solicita_placa_expedicao = 1, peso_maximo_balancao = 100, "
    "peso_minimo_balancao = 50 WHERE codigo_empresa = 1;"
    "INSERT INTO morvo_ven.categoria_pedido (id_categoria_pedido, descricao, obriga_conferencia_pesagem) "
    "VALUES (4, 'Conferida', 1);"
    "UPDATE morvo_ven.pedido SET id_categoria_pedido = 4 WHERE sequencial_pedido = 1011;"
    "INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, data_criacao, tara) VALUES "
    "(601, 1, 'ABC 1D23', localtimestamp, 9000);";

// The messages are written out in full here instead of being shared with the command, so a change
// of wording there fails the cases.
const char* const kNaoLiberado =
    "Este Romaneio não está liberado para começar a Expedir! Efeturar a liberação para Expedição na tela de "
    "Cadastro Romaneio ou no cadastro de Pedido botão \"Gerar Romaneio\"!";
// The name in quotes is what NomeTerminal() has to return under the fixture.
const char* const kSemBalancaMsg =
    "A balança não está parametrizada para a estação \"ESTACAO-TESTE\".\rAcesse o programa \"Parâmetros de "
    "Produção\" e cadastre a balança dessa estação para continuar.";
const char* const kSemPcp =
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar os parâmetros de produção para empresa "
    "selecionada!";
// The command builds this text from two constants around the parameter's name, so this one and the
// next also check that the pieces join correctly.
const char* const kSemSaida =
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro \"Saída\" no cadastro de "
    "parâmetros produção, aba \"Estoque\" grupo \"Expedição\".";
const char* const kSemEstorno =
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro \"Entrada/Estorno\" no "
    "cadastro de parâmetros produção, aba \"Estoque\" grupo \"Expedição\".";
const char* const kSemAjuste =
    "Não Existe espécie de Movimentação Cadastrada nos Parâmetros da Produção aba Estoque/Tipos de Movimento/"
    "Expedição para o controle de Quebra de Peso!";
const char* const kSemSenha = "Para expedir/estornar o Romaneio selecionado, é necessário digitar a senha!";
const char* const kSemPesagem = "Para expedir/estornar o Romaneio selecionado, é necessário pesar o Caminhão!";
const char* const kSemEntrada = "Atenção! Para expedir é necessário pesar a Entrada do Caminhão!";
const char* const kDivergente =
    "Atenção! O Caminhão encontra-se com diferença de peso fora do limite de tolerância e necessita ser liberado "
    "para prosseguimento da expedição!";
// The only expected text that is a question. Its cases set the answer through Responde, and the
// answer decides whether the start goes on.
const char* const kPergunta =
    "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio para Expedição?";

// The parameter interface serves the table; the TEST_F cases below share the same helpers and must
// not call GetParam(), which has no value there. The dialogs are modal and run inside
// b_contarClick, so each helper has to register its script before the command is called.
class InicioExpedicao : public shipping::testing::ExpedicaoComSefaz, public ::testing::WithParamInterface<Caso> {
 public:
  // The customer check's window, closed once it has run.
  void FechaConsulta() {
    driver->OnForm("F_ExpedicaoNovoConsultaClienteSefaz", [](ui::Operator& op) { op.Click("B_Sair"); });
  }
  // False does not type a wrong password: it leaves the dialog with Escape, so Conectou stays
  // false and the command refuses.
  void Senha(bool certa) {
    driver->OnForm("F_ExpedicaoLogin", [certa, s = Password(kUser)](ui::Operator& op) {
      if (!certa) return op.Press(ui::VK_ESCAPE);
      op.Type("Senha", s);
      op.Press(ui::VK_RETURN);
    });
  }
  // The argument selects the script: "" cancels the dialog, "=" accepts the plate already offered,
  // and other text is typed as the plate.
  void Placa(const std::string& digitada) {
    driver->OnForm("F_ExpedicaoPlaca", [digitada](ui::Operator& op) {
      if (digitada.empty()) return op.Click("B_Cancela");
      // The plate of the weighing the load list has is offered.
      if (digitada == "=") {
        // Proves that the command filled the field from the weighing already bound to the load
        // list; nothing is typed before Return.
        EXPECT_EQ(op.Find<ui::MaskEdit>("MaskEdit1").Text(), "ABC 1D23");
        return op.Press(ui::VK_RETURN);
      }
      op.Type("MaskEdit1", digitada);
      op.Press(ui::VK_RETURN);
    });
  }
  // The orders cannot be consulted then, which makes qtdeNaoConsultado positive and brings up the
  // question.
  void SemGateway() { Gateway(net::testing::RefusedPort()); }
  void Dados(const char* sql) { Exec(sql); }
  // Must be called from the case's script: the test reads the answer right after the script has
  // run, when it registers the expected message.
  void Responde(int resposta) { resposta_ = resposta; }
  int Resposta() const { return resposta_; }

 private:
  // The answer that fits the plain messages, which have an OK button alone.
  int resposta_ = ui::mrOk;
};

TEST_P(InicioExpedicao, TheFirstFailingCheckDecides) {
  const Caso& c = GetParam();
  // Every case gets load list 203, released but without orders, to show that the customer check is
  // skipped when there is nobody to consult.
  Exec(std::string("INSERT INTO morvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, local_expedicao, "
                   "expedido) VALUES (203, 1, localtimestamp, 'L', 1);") +
       c.sql);
  // Runs after the case's SQL, so data a script adds comes second: the items of weighing 601 are
  // inserted by the case before kPesaEPara inserts the weighing itself.
  if (c.dialogos) c.dialogos(*this);
  TF_ExpedicaoNovo* f = Janela();
  f->cbConcluido->Checked = true;
  VaiPara(f, c.romaneio);
  // An empty text registers no expectation at all, so a case that passes declares that no message
  // belongs to it.
  if (*c.mensagem) driver->ExpectMessage(c.tipo, c.mensagem, Resposta());
  switch (c.fim) {
    case Fim::Passa:
      // Every check passed: the station opens, and the operator leaves it.
      driver->OnForm("F_ExpedicaoNovoDetalhe", [](ui::Operator& op) { op.Click("B_Sair"); });
      EXPECT_NO_THROW(f->b_contarClick(f->b_contar));
      EXPECT_FALSE(F_ExpedicaoNovoDetalhe) << "released when it closes";
      break;
    case Fim::Recusa:
      // The type matters: a refusal has to be the silent EAbort, not just any exception.
      EXPECT_THROW(f->b_contarClick(f->b_contar), rtl::EAbort);
      break;
    case Fim::Erro:
      // A failure inside a check must neither let the start go on nor look like a refusal. EAbort
      // is therefore caught ahead of the general handler, which accepts the error. The case for it
      // renames a table away so that the customer check fails.
      try {
        f->b_contarClick(f->b_contar);
        ADD_FAILURE() << "the start went on";
      } catch (const rtl::EAbort&) {
        ADD_FAILURE() << "a silent end instead of the error";
      } catch (const std::exception&) {
      }
      break;
  }
  driver->Finish();
  // Both sides are compared as text, so a numeric result is written in the table as "600" or "0".
  if (*c.sql_depois) EXPECT_EQ(Scalar(c.sql_depois), c.depois);
  // Holds for every outcome, refusals and errors included: whichever way the command ended, its
  // dialogs must have been freed and their globals emptied.
  EXPECT_FALSE(F_ExpedicaoLogin);
  EXPECT_FALSE(F_ExpedicaoPlaca);
  EXPECT_FALSE(F_ExpedicaoNovoConsultaClienteSefaz);
}

// The truck weighed (weighing 601 of "ABC 1D23") and the plate typed; the
// customer check closed when the start gets that far.
const Roteiro kPesaEPara = [](InicioExpedicao& t) {
  // Sets limits of 100 above and 50 below and makes order 1011 need a weighing. In the refused
  // cases, item 2 with a null entry and an exit of 9500 lacks its entry weight. In the divergent
  // one, item 2 differs by 50 and is within limits, but item 1 goes from 9000 to 8900, a
  // difference of -100 under -50, with only blanks as its justification.
  t.Dados(kPesagem);
  t.Placa("ABC1D23");
};
const Roteiro kPesaEContinua = [](InicioExpedicao& t) {
  // In the fleet type case the upper limit is 500, so 9400 against 9000 passes although the
  // company's 100 would refuse it. The fleet type's lower limit is 0, so the company's 50 applies
  // and 8900 is divergent, but "Chuva" justifies it. Item 1 has no entry weight, yet it is not the
  // latest item and so does not stop the start.
  kPesaEPara(t);
  t.FechaConsulta();
};

// The rows follow the order of the checks. Two of them settle which weighing is bound. Of 597 to
// 601, 599 is four days old, 598 has a zero tare and 597 is cancelled; 600 is older than 601 and
// is expected. Of 602 to 605, 604 has a gross weight and 605 belongs to load list 102; 602 and 603
// were made together, and 603 has the higher id.
const Caso kCasos[] = {
    {"NotReleasedIsRefusedBeforeTheScaleIsLookedAt", kSemBalanca, 104, nullptr, MsgDlgType::Information, kNaoLiberado,
     Fim::Recusa},
    {"NoScaleAndNoWeightFile", kSemBalanca, 101, nullptr, MsgDlgType::Warning, kSemBalancaMsg, Fim::Recusa},
    {"AWeightFileAlonePassesTheScaleCheck",
     "DELETE FROM morvo_pcp.parametro_balanca;"
     "UPDATE morvo.config_morvo SET arquivo_balanca_expedicao = '/tmp/peso.txt', estoque_on_line = 1;",
     101, nullptr, MsgDlgType::Warning, kSemPcp, Fim::Recusa},
    {"StockOffLineWithVersion1ReadsNoProductionParameters", "", 101, [](InicioExpedicao& t) { t.FechaConsulta(); },
     MsgDlgType::Information, "", Fim::Passa,
     "SELECT situacao_sefaz_expedicao FROM morvo_ven.pedido WHERE sequencial_pedido = 1011", "H"},
    {"StockVersion2NeedsTheProductionParameters", "UPDATE morvo.config_morvo SET versao_controle_estoque = 2;", 101,
     nullptr, MsgDlgType::Warning, kSemPcp, Fim::Recusa},
    {"NoShippingMovement",
     "UPDATE morvo.config_morvo SET estoque_on_line = 1;"
     "INSERT INTO morvo_pcp.parametros (codigo_empresa, estorno_expedicao) VALUES (1, 11);",
     101, nullptr, MsgDlgType::Warning, kSemSaida, Fim::Recusa},
    {"NoReversalMovement",
     "UPDATE morvo.config_morvo SET estoque_on_line = 1;"
     "INSERT INTO morvo_pcp.parametros (codigo_empresa, expedicao) VALUES (1, 10);",
     101, nullptr, MsgDlgType::Warning, kSemEstorno, Fim::Recusa},
    {"WeightLossControlWithoutItsMovements",
     "UPDATE morvo.config_morvo SET estoque_on_line = 1;"
     "UPDATE morvo_ven.parametros SET confirma_peso_expedicao_tendal = 1;"
     "INSERT INTO morvo_pcp.parametros (codigo_empresa, expedicao, estorno_expedicao, "
     "tp_mov_expedicao_ajuste_saida, tp_mov_expedicao_ajuste_entda) VALUES (1, 10, 11, NULL, 13);",
     101, nullptr, MsgDlgType::Information, kSemAjuste, Fim::Recusa},
    {"MissingMovementsWithoutWeightLossControlPass", kParametrosPcp, 101, [](InicioExpedicao& t) { t.FechaConsulta(); },
     MsgDlgType::Information, "", Fim::Passa},
    {"WeightLossControlWithBothMovementsPasses",
     "UPDATE morvo.config_morvo SET estoque_on_line = 1;"
     "UPDATE morvo_ven.parametros SET confirma_peso_expedicao_tendal = 1;"
     "INSERT INTO morvo_pcp.parametros (codigo_empresa, expedicao, estorno_expedicao, "
     "tp_mov_expedicao_ajuste_saida, tp_mov_expedicao_ajuste_entda) VALUES (1, 10, 11, 12, 13);",
     101, [](InicioExpedicao& t) { t.FechaConsulta(); }, MsgDlgType::Information, "", Fim::Passa},
    {"ReLoginRefused", "UPDATE morvo.config_morvo SET solicita_senha_expedicao = 1;", 101,
     [](InicioExpedicao& t) { t.Senha(false); }, MsgDlgType::Information, kSemSenha, Fim::Recusa},
    {"ReLoginAccepted", "UPDATE morvo.config_morvo SET solicita_senha_expedicao = 1;", 101,
     [](InicioExpedicao& t) {
       // The login comes from the password check and the customer window only after it, so
       // reaching the second one shows that the accepted password let the start continue.
       t.Senha(true);
       t.FechaConsulta();
     },
     MsgDlgType::Information, "", Fim::Passa},
    {"NoUsableWeighingForThePlate", kPesagem, 101, [](InicioExpedicao& t) { t.Placa("XYZ9E87"); },
     MsgDlgType::Information, kSemPesagem, Fim::Recusa,
     "SELECT coalesce(id_pesagem::text, '-') FROM morvo_ven.romaneio WHERE sequencial_romaneio = 101", "-"},
    {"ThePlateDialogCancelled", kPesagem, 101, [](InicioExpedicao& t) { t.Placa(""); }, MsgDlgType::Information,
     kSemPesagem, Fim::Recusa},
    {"OfTwoUsableWeighingsTheFirstMade",
     "INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, data_criacao, tara) VALUES "
     "(600, 1, 'ABC 1D23', localtimestamp - interval '1 day', 9100),"
     "(599, 1, 'ABC 1D23', localtimestamp - interval '4 days', 9100),"
     "(598, 1, 'ABC 1D23', localtimestamp - interval '2 days', 0),"
     "(597, 1, 'ABC 1D23', localtimestamp - interval '2 days', 9000);"
     "UPDATE morvo_pec.pesagem SET cancelado = 1 WHERE id_pesagem = 597;",
     101,
     kPesaEContinua,
     MsgDlgType::Information, "", Fim::Passa,
     "SELECT id_pesagem FROM morvo_ven.romaneio WHERE sequencial_romaneio = 101", "600"},
    {"OfTwoMadeTogetherTheHigherId",
     "INSERT INTO morvo_pec.pesagem (id_pesagem, codigo_empresa, placa, data_criacao, tara, peso_bruto) VALUES "
     "(602, 1, 'ABC 1D23', localtimestamp, 9100, NULL), (603, 1, 'ABC 1D23', localtimestamp, 9100, 0),"
     "(604, 1, 'ABC 1D23', localtimestamp, 9100, 21000), (605, 1, 'ABC 1D23', localtimestamp, 9100, NULL);"
     "UPDATE morvo_ven.romaneio SET id_pesagem = 605 WHERE sequencial_romaneio = 102;",
     101,
     kPesaEContinua,
     MsgDlgType::Information, "", Fim::Passa,
     "SELECT id_pesagem FROM morvo_ven.romaneio WHERE sequencial_romaneio = 101", "603"},
    {"ThePlateOfTheBoundWeighingIsOffered", "", 101,
     [](InicioExpedicao& t) {
       t.Dados(kPesagem);
       // Comes after kPesagem, which creates weighing 601. With the load list already bound to it,
       // the plate dialog must open with that weighing's plate filled in.
       t.Dados("UPDATE morvo_ven.romaneio SET id_pesagem = 601 WHERE sequencial_romaneio = 101");
       t.Placa("=");
       t.FechaConsulta();
     },
     MsgDlgType::Information, "", Fim::Passa,
     "SELECT id_pesagem FROM morvo_ven.romaneio WHERE sequencial_romaneio = 101", "601"},
    {"TheLatestItemWithAnExitButNoEntryWeight",
     "INSERT INTO morvo_pec.pesagem_item (id_pesagem_item, id_pesagem, peso_entrada, peso_saida) VALUES "
     "(1, 601, 9000, 9050), (2, 601, NULL, 9500);",
     101,
     kPesaEPara,
     MsgDlgType::Warning, kSemEntrada, Fim::Recusa,
     "SELECT id_pesagem FROM morvo_ven.romaneio WHERE sequencial_romaneio = 101", "601"},
    {"ADivergentItemWithABlankJustification",
     "INSERT INTO morvo_pec.pesagem_item (id_pesagem_item, id_pesagem, peso_entrada, peso_saida, justificativa) "
     "VALUES (1, 601, 9000, 8900, '   '), (2, 601, 9000, 9050, NULL);",
     101,
     kPesaEPara,
     MsgDlgType::Warning, kDivergente, Fim::Recusa},
    {"JustifiedOrWithinTheFleetTypesLimitsPasses",
     "INSERT INTO morvo_fro.tipo_frota (codigo_tipo, descricao, peso_maximo_frota_balancao, "
     "peso_minimo_frota_balancao) VALUES (1, 'Truck', 500, 0);"
     "INSERT INTO morvo_fro.equipamento (codigo_equipamento, descricao, numero_placa, codigo_tipo) VALUES "
     "(9, 'Truck', 'ABC 1D23', 1);"
     "INSERT INTO morvo_pec.pesagem_item (id_pesagem_item, id_pesagem, peso_entrada, peso_saida, justificativa) "
     "VALUES (2, 601, 9000, 8900, 'Chuva'), (3, 601, 9000, 9400, NULL), (1, 601, 0, 9000, NULL);",
     101,
     kPesaEContinua,
     MsgDlgType::Warning, "", Fim::Passa},
    {"ALoadListWithoutOrdersSkipsTheCustomerCheck", "", 203, nullptr, MsgDlgType::Information, "", Fim::Passa,
     "SELECT count(*) FROM morvo_fin.ocorrencia_cliente", "0"},
    {"ABlockedCustomerRefusesWithItsCodes", "", 201, [](InicioExpedicao& t) { t.FechaConsulta(); }, MsgDlgType::Error,
     "OPERAÇÃO NÃO PERMITIDA! O Romaneio (201) possui Cliente(s) Bloqueado(s). \r2003\r2004", Fim::Recusa},
    {"ARegistryOutageAsksAndNoStops", "", 101,
     [](InicioExpedicao& t) {
       t.SemGateway();
       t.FechaConsulta();
       // No ends the command with EAbort and no further message. The order is then expected at
       // "N", where the case with a working gateway expects "H".
       t.Responde(ui::mrNo);
     },
     MsgDlgType::Confirmation, kPergunta, Fim::Recusa,
     "SELECT situacao_sefaz_expedicao FROM morvo_ven.pedido WHERE sequencial_pedido = 1011", "N"},
    {"ARegistryOutageReleasedByAUserWithTheRight",
     "UPDATE morvo_rh.funcionario SET libera_pedido_sem_sintegra = 1 WHERE username = 'MORVO_TESTE';", 101,
     [](InicioExpedicao& t) {
       t.SemGateway();
       t.FechaConsulta();
       t.Responde(ui::mrYes);
       // This login is not the one of the password check, whose setting the case leaves alone. It
       // is asked for after the Yes, while the orders without an answer are being validated, and
       // the case's SQL has given the user the right to release them.
       t.Senha(true);
     },
     MsgDlgType::Confirmation, kPergunta, Fim::Passa},
    {"ACheckEndedByAnErrorStopsTheStart",
     "ALTER TABLE morvo_fin.historico_bloqueio_cliente RENAME TO historico_bloqueio_fora;", 101, nullptr,
     MsgDlgType::Information, "", Fim::Erro},
};

// The grid's double click and the menu entry run the same command.
TEST_F(InicioExpedicao, TheGridsDoubleClickAndTheMenuEntryStartItToo) {
  TF_ExpedicaoNovo* f = Janela();
  f->cbConcluido->Checked = true;
  VaiPara(f, 108);  // not released
  // Expected twice because the command runs twice below, once for each way of starting it.
  driver->ExpectMessage(MsgDlgType::Information, kNaoLiberado);
  driver->ExpectMessage(MsgDlgType::Information, kNaoLiberado);
  // The double click stands for a user's action, so the EAbort does not come out of it and the
  // result only tells that it was handled. Click() on the menu entry lets the exception through to
  // the caller.
  EXPECT_TRUE(f->DBGrid1->UserDblClick());
  EXPECT_THROW(f->Detalhes1->Click(), rtl::EAbort);
  driver->Finish();
}

// Two stations starting one load list at once: the other station has locked
// the load list and written its start's log row, not yet committed; this one
// waits for it and then writes no second row.
TEST_F(InicioExpedicao, TwoStationsStartingOneLoadListAtOnceLogItsStartOnce) {
  // The other station needs a connection of its own: a row lock does not hold back the session
  // that owns it.
  auto outra = Connect();
  // Held until this station's start waits on the lock (bounded: without the lock
  // it never waits, and the row it wrote shows).
  shipping::testing::OutraEstacao estacao(
      *outra,
      {"SELECT SEQUENCIAL_ROMANEIO FROM MORVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 101 FOR UPDATE",
       "INSERT INTO MORVO_VEN.ROMANEIO_LOG (ID_ROMANEIO_LOG, SEQUENCIAL_ROMANEIO, DATA_INICIO, USUARIO_INICIO) "
       "VALUES (MORVO_VEN.SQ_ROMANEIO_LOG.NEXTVAL, 101, SYSDATE, USER)"},
      [this](const std::string& sql) { return Scalar(sql); }, std::chrono::seconds(5));
  // Has to come before this station starts. If the other one did not yet hold the lock, this one
  // could go first and would never have to wait.
  estacao.Pronta();
  FechaConsulta();
  TF_ExpedicaoNovo* f = Janela();
  f->cbConcluido->Checked = true;
  VaiPara(f, 101);
  driver->OnForm("F_ExpedicaoNovoDetalhe", [](ui::Operator& op) { op.Click("B_Sair"); });
  // The start stops at its FOR UPDATE until the other station ends its transaction. It then opens
  // the log query, finds that station's row and skips its own insert.
  EXPECT_NO_THROW(f->b_contarClick(f->b_contar));
  estacao.Fim();
  driver->Finish();
  // Checked along with the count, because a single row would also be there if the other station
  // had failed and this one had written it.
  EXPECT_EQ(estacao.Falha(), "");
  // Two would mean that both stations logged the start.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_ven.romaneio_log WHERE sequencial_romaneio = 101"), "1");
}

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Casos, InicioExpedicao, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

}  // namespace
