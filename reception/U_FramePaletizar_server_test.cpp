// The palletizing frame on the real server, embedded in a small window as
// the reception windows embed it; pallet labels go to "LPT1", mapped to a
// file of the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/U_Morvo.h"
#include "devices/U_GeraEtiquetaProducao.h"
#include "platform/data/database.h"
#include "platform/io/path_map.h"
#include "platform/ui/keys.h"
#include "reception/U_EnderecamentoPallet.h"
#include "reception/U_FramePaletizar.h"
#include "reception/reception_test_support.h"

namespace {

// Binary mode keeps the carriage return and line feed that the label comparisons include. An
// unreadable file gives the same empty text as an empty one.
std::string LerEtiqueta(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The smallest possible host: it owns the frame, so freeing the window frees the frame, and it
// sets neither reader callback.
class TF_JanelaPaletes : public ui::Form {
 public:
  explicit TF_JanelaPaletes(ui::Component* owner) : ui::Form(owner) {
    SetName("F_JanelaPaletes");
    F_FramePaletizar1 = ui::New<TF_FramePaletizar>(this, "F_FramePaletizar1", this);
  }
  std::string_view ClassName() const override { return "TF_JanelaPaletes"; }
  TF_FramePaletizar* F_FramePaletizar1;
};

// Gives each test a fresh folder, a printer file, one active pallet layout and a window holding
// the frame. Tests change the database behind the frame's back with Exec and then reload the list,
// since the frame reads situations and box counts from its loaded rows.
class FramePaletizar : public reception::testing::RecepcaoTest {
 protected:
  void SetUp() override {
    RecepcaoTest::SetUp();
    // The process number in the folder name keeps test programs running at the same time from
    // sharing a printer file.
    pasta = std::filesystem::temp_directory_path() / ("morvo-paletes-" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    etiqueta = (pasta / "lpt1.prn").string();
    std::ofstream(etiqueta) << "";  // the device is there; a port is never made
    // Starts from the current map and adds one device, so the mappings already in place stay.
    io::PathMap map = io::CurrentPathMap();
    map.SetDevice("LPT1", etiqueta);
    io::SetPathMap(std::move(map));
    // Capacity 40 is the base of the remaining counts below. Layout 7 prints the pallet's number
    // and situation, so pallet 5 once closed gives "^XA^FDP5 C^FS^XZ"; the letter shows which
    // situation the label job read. The dismantling flag of 1 reaches new pallets once
    // PrepararFrame has loaded it.
    Exec(R"(
      UPDATE morvo_ven.produto SET quantidade_caixa_pallet = 40;
      INSERT INTO morvo_ven.layout_exp (id_layout_exp, descricao, novo_layout, sql, layout_etiqueta, ativo)
        VALUES (7, 'Pallet', 1, 'SELECT ID_PALLET, SITUACAO FROM MORVO_PCP.PALLET WHERE ID_PALLET = :ID_PALLET',
                '^XA^FDP<<ID_PALLET>> <<SITUACAO>>^FS^XZ', 1);
      UPDATE morvo_pcp.parametros SET layout_pallet_homogeneo = 7, desmontar_pallet_ler_etq_exp = 1
       WHERE codigo_empresa = 1;)");
    // Two receptions with the same settings, so that a test can tell a limit by reception from a
    // limit by product.
    Recepcao(10, "N", "L", "aberta");
    Recepcao(11, "N", "L", "aberta");
    janela = ui::Create<TF_JanelaPaletes>(&library->App());
    frame = janela->F_FramePaletizar1;
    frame->porta_impressora = "LPT1";
  }
  void TearDown() override {
    // Label jobs run on their own thread and may still be writing to the printer file. They are
    // waited for before the window, the folder and the base fixture's database go away.
    AguardarTrabalhosEtiqueta(0);
    ui::Component::Free(janela);
    // The error code version does not throw when the folder cannot be removed, so the base
    // TearDown still runs.
    std::error_code e;
    std::filesystem::remove_all(pasta, e);
    RecepcaoTest::TearDown();
  }

  // `caixas` box rows on the pallet.
  void Caixas(double pallet, int caixas) {
    // The counter goes on between calls, so boxes of several pallets in one test get different
    // keys. The box number is the same 'CX' for them all, which does not matter because the frame
    // counts rows.
    for (int i = 0; i < caixas; ++i)
      Exec(
          "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, "
          "codigo_empresa, numero_caixa, id_pallet) "
          "VALUES (" +
          std::to_string(proxima_caixa++) + ", 1, 'CX', " + std::to_string(static_cast<long>(pallet)) + ")");
  }
  // Reception switch 1 and return switch 0, so the third value is taken as the reception's key.
  void Preparar(double produto = 1, double recepcao = 10) { frame->PrepararFrame(1, produto, 1, 0, recepcao, "R"); }
  void Atualizar(double produto = 1, double recepcao = 10) { frame->AtualizaGridPallet(produto, 1, 0, recepcao); }
  std::string Linha(const char* campo) { return frame->Q_Pallet.FieldByName(campo).AsString(); }
  // The frame's queries use this same database, so a transaction begun here is the caller's
  // transaction that NovoPallet finds open.
  data::Database& Sessao() { return core::Databases().Get(core::kDataBase); }

  std::filesystem::path pasta;
  std::string etiqueta;
  int proxima_caixa = 1;
  TF_JanelaPaletes* janela = nullptr;
  TF_FramePaletizar* frame = nullptr;
};

// The table starts without pallets, so RetornaPallet has to fall through to NovoPallet and commit
// by itself. In the expected row the lot given as 0 is stored as null, the four tares add up to
// 0.000, and the final true stands for the columns that are to be NULL and the opening date that
// is to be set.
TEST_F(FramePaletizar, ANewPalletIsOpenNumberedByTheSequenceWithTheStationsName) {
  Preparar();
  const double id = frame->RetornaPallet(1, 1, 10, 0);
  const std::string esperado = Scalar("SELECT last_value FROM morvo_pcp.sq_pallet");
  EXPECT_EQ(std::to_string(static_cast<long>(id)), esperado);
  // Committed: another session sees it.
  EXPECT_EQ(Scalar("SELECT sequencial_produto || '|' || situacao || '|' || "
                   "codigo_almoxarifado || '|' || tipo || '|' ||"
                   " tara_pallet + tara_rack + tara_strech + tara_cantoneira || '|' "
                   "|| id_recepcao_produto || '|' ||"
                   " coalesce(id_lote_devolucao::text, 'null') || '|' || origem || "
                   "'|' || nome_terminal || '|' ||"
                   " usuario_abertura || '|' || desmontar_automatico || '|' ||"
                   " (codigo_cliente IS NULL AND id_camara IS NULL AND "
                   "id_ordem_venda IS NULL"
                   "  AND id_destino_abate IS NULL AND data_abertura IS NOT NULL)"
                   " FROM morvo_pcp.pallet WHERE id_pallet = " +
                   esperado),
            "1|I|1|N|0.000|10|null|R|" + NomeTerminal() + "|" + UsuarioAtual() + "|1|true");
  // The next box goes to the same pallet.
  EXPECT_EQ(frame->RetornaPallet(1, 1, 10, 0), id);
}

// Four open pallets differ by one limit at a time: a and b share everything, outra has another
// reception and outro_produto another product. Each search must pass over pallets with higher
// numbers that lie outside its limits.
TEST_F(FramePaletizar, TwoOpenPalletsGiveTheHigherAndOtherReceptionsAreNotLooked) {
  Preparar();
  const double a = frame->NovoPallet(1, 1, 10, 0, "R");
  const double b = frame->NovoPallet(1, 1, 10, 0, "R");
  const double outra = frame->NovoPallet(1, 1, 11, 0, "R");
  const double outro_produto = frame->NovoPallet(2, 1, 10, 0, "R");
  ASSERT_LT(a, b);
  EXPECT_EQ(frame->RetornaPallet(1, 1, 10, 0), b);
  EXPECT_EQ(frame->RetornaPallet(1, 1, 11, 0), outra);
  EXPECT_EQ(frame->RetornaPallet(2, 1, 10, 0), outro_produto);
  // Neither a reception nor a return lot: the previous search's limits.
  EXPECT_EQ(frame->RetornaPallet(2, 1, 0, 0), outro_produto);
  // The limit to reception 10 is still in force from the earlier search. Without it the answer
  // would be outra, the highest open pallet of product 1, which belongs to reception 11.
  EXPECT_EQ(frame->RetornaPallet(1, 1, 0, 0), b);
  // A return lot's pallet is its own.
  const double lote = frame->RetornaPallet(1, 1, 0, 55);
  // A number above the highest so far proves that a new pallet was opened and no reception's
  // pallet was taken.
  EXPECT_GT(lote, outro_produto);
  EXPECT_EQ(Scalar("SELECT coalesce(id_recepcao_produto::text, 'null') || '|' "
                   "|| id_lote_devolucao "
                   "FROM morvo_pcp.pallet WHERE id_pallet = " +
                   std::to_string(static_cast<long>(lote))),
            "null|55");
}

// Checks the counts first, with both pallets open, then the order. The full pallet with 40 of 40
// boxes shows 0 left and stays in the list as open, because filling it does not close it.
TEST_F(FramePaletizar, AFullPalletShowsNothingLeftAndOnceClosedComesAfterTheOpenOnes) {
  Preparar();
  const double cheio = frame->NovoPallet(1, 1, 10, 0, "R");
  Caixas(cheio, 40);
  const double novo = frame->NovoPallet(1, 1, 10, 0, "R");
  Caixas(novo, 3);
  Atualizar();
  ASSERT_EQ(frame->Q_Pallet.RecordCount(), 2);
  frame->Q_Pallet.First();
  EXPECT_EQ(frame->Q_Pallet.FieldByName("ID_PALLET").AsFloat(), novo);
  // Capacity 40 less the 3 boxes of this pallet.
  EXPECT_EQ(Linha("RESTANTE"), "37");
  frame->Q_Pallet.Next();
  EXPECT_EQ(frame->Q_Pallet.FieldByName("ID_PALLET").AsFloat(), cheio);
  EXPECT_EQ(Linha("CAPACIDADE") + "/" + Linha("ETIQUETAS_PALLET") + "/" + Linha("RESTANTE"), "40/40/0");
  // Neither pallet has an address, so the outer joins leave both texts empty and the rows still
  // appear.
  EXPECT_EQ(Linha("CAMARA") + Linha("ENDERECO"), "");

  Exec("UPDATE morvo_pcp.pallet SET situacao = 'C' WHERE id_pallet = " + std::to_string(static_cast<long>(cheio)));
  // The newer pallet closed too: the open one still comes first.
  const double fechado_novo = frame->NovoPallet(1, 1, 10, 0, "R");
  Exec("UPDATE morvo_pcp.pallet SET situacao = 'C' WHERE id_pallet = " +
       std::to_string(static_cast<long>(fechado_novo)));
  Atualizar();
  std::vector<double> ordem;
  for (frame->Q_Pallet.First(); !frame->Q_Pallet.Eof(); frame->Q_Pallet.Next())
    ordem.push_back(frame->Q_Pallet.FieldByName("ID_PALLET").AsFloat());
  // By number alone fechado_novo would come first. The open pallet leads because of its situation,
  // and the two closed ones follow with the higher number first.
  EXPECT_EQ(ordem, (std::vector<double>{novo, fechado_novo, cheio}));
}

// Covers the three states of the list: no row, an open row and a closed row.
TEST_F(FramePaletizar, TheButtonsFollowTheCurrentRow) {
  Preparar();
  Atualizar();
  EXPECT_FALSE(frame->btnEncerrarPallet->Enabled());
  EXPECT_FALSE(frame->btnEnderecarPallet->Enabled());
  EXPECT_FALSE(frame->btnEtiquetaPallet->Enabled());
  // The closed pallet is created first and so gets the lower number. After the reload the open one
  // is the current row and the closed one is next.
  const double fechado = frame->NovoPallet(1, 1, 10, 0, "R");
  Exec("UPDATE morvo_pcp.pallet SET situacao = 'C' WHERE id_pallet = " + std::to_string(static_cast<long>(fechado)));
  frame->NovoPallet(1, 1, 10, 0, "R");
  Atualizar();
  EXPECT_TRUE(frame->btnEncerrarPallet->Enabled());
  EXPECT_TRUE(frame->btnEnderecarPallet->Enabled());
  EXPECT_FALSE(frame->btnEtiquetaPallet->Enabled());
  // No reload here: the move alone has to switch the buttons through the scroll handler.
  frame->Q_Pallet.Next();  // the closed one
  EXPECT_FALSE(frame->btnEncerrarPallet->Enabled());
  EXPECT_TRUE(frame->btnEtiquetaPallet->Enabled());
}

// The error is the one message the driver is told to expect, so the refusal has to come before the
// question about closing.
TEST_F(FramePaletizar, ClosingAnEmptyPalletIsRefusedAndLeavesItOpen) {
  Preparar();
  const double id = frame->NovoPallet(1, 1, 10, 0, "R");
  Atualizar();
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Atenção! Não é possível encerrar um pallet que ainda "
                        "não começou a ser produzido!");
  frame->btnEncerrarPallet->Click();
  driver->Finish();
  EXPECT_EQ(Scalar("SELECT situacao FROM morvo_pcp.pallet WHERE id_pallet = " + std::to_string(static_cast<long>(id))),
            "I");
}

// Answers the same question twice on one pallet, first No and then Yes, so the second half also
// shows that the No left it ready to be closed.
TEST_F(FramePaletizar, ClosingWithYesPrintsTheLayoutsLabelNoChangesNothing) {
  Preparar();
  const double id = frame->NovoPallet(1, 1, 10, 0, "R");
  const std::string n = std::to_string(static_cast<long>(id));
  Caixas(id, 2);
  Atualizar();
  const std::string pergunta = "Deseja encerrar o Pallet: " + n + " e emitir a etiqueta do mesmo?";

  driver->ExpectMessage(ui::MsgDlgType::Confirmation, pergunta, ui::mrNo);
  frame->btnEncerrarPallet->Click();
  // Waiting after the No as well makes the empty file meaningful: a job started by mistake would
  // have finished writing by now.
  AguardarTrabalhosEtiqueta(0);
  EXPECT_EQ(Scalar("SELECT situacao FROM morvo_pcp.pallet WHERE id_pallet = " + n), "I");
  EXPECT_EQ(LerEtiqueta(etiqueta), "");

  driver->ExpectMessage(ui::MsgDlgType::Confirmation, pergunta, ui::mrYes);
  frame->btnEncerrarPallet->Click();
  AguardarTrabalhosEtiqueta(0);
  driver->Finish();
  EXPECT_EQ(Scalar("SELECT situacao FROM morvo_pcp.pallet WHERE id_pallet = " + n), "C");
  // The 'C' shows that the pallet was already closed when the job read it. The template has no
  // line end, so the final carriage return and line feed come from the printing.
  EXPECT_EQ(LerEtiqueta(etiqueta), "^XA^FDP" + n + " C^FS^XZ\r\n");
}

TEST_F(FramePaletizar, TheLabelIsRefusedOnAnOpenPalletAndPrintedAgainForAClosedOne) {
  Preparar();
  const double id = frame->NovoPallet(1, 1, 10, 0, "R");
  const std::string n = std::to_string(static_cast<long>(id));
  Atualizar();
  driver->ExpectMessage(ui::MsgDlgType::Error,
                        "Atenção! Somente é possível realizar a Impressão de "
                        "Pallets Completos/Encerrados.");
  // The label button is disabled for this open row, yet Click() still runs the handler, so the
  // handler's own test is what refuses.
  frame->btnEtiquetaPallet->Click();
  AguardarTrabalhosEtiqueta(0);
  EXPECT_EQ(LerEtiqueta(etiqueta), "");

  Exec("UPDATE morvo_pcp.pallet SET situacao = 'C' WHERE id_pallet = " + n);
  // The handler looks at the loaded row, not at the table, so without this reload it would still
  // see 'I' and refuse.
  Atualizar();
  frame->btnEtiquetaPallet->Click();
  AguardarTrabalhosEtiqueta(0);
  driver->Finish();
  EXPECT_EQ(LerEtiqueta(etiqueta), "^XA^FDP" + n + " C^FS^XZ\r\n");
}

// Three ways to have no usable layout: no number set, number 99 with no layout behind it, and
// layout 7 switched off. The first two find no row and leave the number in the message empty; the
// third finds its row and names 7.
TEST_F(FramePaletizar, WithoutAPalletLayoutTheInactiveMessageHasAnEmptyNumber) {
  struct Caso {
    const char* parametros;
    const char* mensagem;
  } casos[] = {
      {"UPDATE morvo_pcp.parametros SET layout_pallet_homogeneo = NULL",
       "O Layout () encontra-se inativo! Por favor, verifique! "},
      {"UPDATE morvo_pcp.parametros SET layout_pallet_homogeneo = 99",
       "O Layout () encontra-se inativo! Por favor, verifique! "},
      {"UPDATE morvo_pcp.parametros SET layout_pallet_homogeneo = 7; UPDATE "
       "morvo_ven.layout_exp SET ativo = 0",
       "O Layout (7) encontra-se inativo! Por favor, verifique! "},
  };
  const double id = frame->NovoPallet(1, 1, 10, 0, "R");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.parametros);
    Exec(c.parametros);
    // The layout number is read by PrepararFrame and kept, so each change of the parameters needs
    // a new call before printing.
    Preparar();
    driver->ExpectMessage(ui::MsgDlgType::Error, c.mensagem);
    // Called directly, since the layout is refused before anything about the pallet itself is
    // looked at. The list and the buttons play no part.
    frame->ImprimeEtiquetaPallet(id, 1, "LPT1");
    AguardarTrabalhosEtiqueta(0);
    driver->Finish();
    EXPECT_EQ(LerEtiqueta(etiqueta), "");
  }
}

// The counterpart of the first test: with a transaction already open, the frame must neither
// commit the new pallet nor end the transaction.
TEST_F(FramePaletizar, APalletOpenedInsideTheCallersTransactionGoesWithItsRollback) {
  Preparar();
  data::Database& db = Sessao();
  db.StartTransaction();
  const double id = frame->RetornaPallet(1, 1, 10, 0);
  EXPECT_TRUE(db.InTransaction());  // not committed by the frame
  // The count is 1 before any commit, so this query runs inside the open transaction. Scalar below
  // reads from another session and finds nothing once the rollback is done.
  EXPECT_EQ(
      HostScalar("SELECT count(*) FROM morvo_pcp.pallet WHERE id_pallet = " + std::to_string(static_cast<long>(id))),
      "1");
  db.Rollback();
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.pallet"), "0");
}

// Two docks receiving one truck fill the same pallet. The open pallet a recording chose
// stays locked until that recording ends, so the other dock's choice waits for it and
// then sees the pallet as the first left it (closed once full): boxes counted on both
// sides never take a pallet past its capacity.
TEST_F(FramePaletizar, TheChosenPalletStaysLockedUntilTheRecordingEnds) {
  // Capacity 3 with 2 boxes on the pallet leaves room for exactly one more, so the box recorded
  // below is the one that fills it.
  Exec("UPDATE morvo_ven.produto SET quantidade_caixa_pallet = 3");
  Preparar();
  data::Database& db = Sessao();
  // Opened before the transaction begins, so the frame commits it at once and the other session
  // can see the row it will try to lock.
  const double p = frame->NovoPallet(1, 1, 10, 0, "R");
  const std::string id = std::to_string(static_cast<long>(p));
  Caixas(p, 2);
  // NOWAIT turns a held lock into an immediate error. A plain FOR UPDATE would wait for a commit
  // that this same thread has yet to make, and the test would hang.
  const std::string outra_doca = "SELECT id_pallet FROM morvo_pcp.pallet WHERE id_pallet = " + id + " FOR UPDATE NOWAIT";

  db.StartTransaction();
  EXPECT_EQ(frame->RetornaPallet(1, 1, 10, 0), p);
  // The other dock's session may not take the row while this recording runs.
  EXPECT_THROW(Scalar(outra_doca), std::exception);
  // The third box fills it and the recording closes it.
  HostExec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, codigo_empresa, numero_caixa, id_pallet) VALUES (90, 1, "
           "'CX', " + id + ")");
  // Box and closing belong to the same transaction, so the other dock sees either both or neither.
  HostExec("UPDATE morvo_pcp.pallet SET situacao = 'C' WHERE id_pallet = " + id);
  db.Commit();
  // The same statement that failed a moment ago now gets the row, which shows that the commit
  // released the lock.
  EXPECT_EQ(Scalar(outra_doca), id);
  // The next box, at either dock, goes to a new pallet.
  EXPECT_GT(frame->RetornaPallet(1, 1, 10, 0), p);
  // The fullest pallet holds 3 boxes, the capacity. The new pallet has no box rows and so does not
  // appear in the grouping.
  EXPECT_EQ(Scalar("SELECT max(n) FROM (SELECT count(*) n FROM morvo_pcp.lote_entrada GROUP BY id_pallet) x"), "3");
}

}  // namespace

namespace {

// Neither reader callback is set, so this also runs the handler with both functions empty.
TEST_F(FramePaletizar, F7OpensTheAddressingWindowOwnedByTheFrameAndFreesIt) {
  Preparar();
  // The form's script is registered before the click because ShowModal does not return until the
  // window has closed.
  driver->OnForm("F_EnderecamentoPallet", [this](ui::Operator& op) {
    EXPECT_EQ(op.Window().Owner(), frame);
    EXPECT_EQ(F_EnderecamentoPallet.get(), &op.Window());
    op.Press(ui::VK_F1);
  });
  // A station without parameters is told on the addressing window's banner.
  driver->OnForm("F_ImpressaoEtiquetasMensagem", [](ui::Operator& op) { op.Click("SpeedButton1"); });
  frame->btnEnderecarPallet->Click();
  driver->Finish();
  // The shared reference must be empty once the handler returns; a stale one would point at a
  // freed window.
  EXPECT_FALSE(F_EnderecamentoPallet);
}

// The first check runs without the file and the next with it. Had the first attempt created the
// file, the port would seem to exist from then on.
TEST_F(FramePaletizar, APrinterPortIsTestedByOpeningItForReading) {
  std::filesystem::remove(etiqueta);
  EXPECT_FALSE(frame->TestaPortaImpressao("LPT1"));  // the file is not there yet
  std::ofstream(etiqueta) << "";
  EXPECT_TRUE(frame->TestaPortaImpressao("LPT1"));
  EXPECT_FALSE(frame->TestaPortaImpressao(""));
  // The folder does not exist, so the answer is false whether mapping or opening the path fails.
  EXPECT_FALSE(frame->TestaPortaImpressao((pasta / "nada" / "x.prn").string()));
}

// Two records of layout 7: the first holds a constant of length 6, the second a value field with
// its blanks removed and a field of kind 'U'.
TEST_F(FramePaletizar, TheLayoutsFieldsBecomeTheColumnsOfTheFormattedQuery) {
  Exec(R"(
    INSERT INTO morvo_ven.layout_exp_registro VALUES (70, 7, 1, 1), (71, 7, 2, 0);
    INSERT INTO morvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato,
        tamanho, conteudo, elimina_espaco_vazio) VALUES
      (1, 70, 1, 'C', NULL, 6, 'PAL', 0), (2, 71, 1, 'V', NULL, 0, 'DESCRICAO', 1),
      (3, 71, 2, 'U', NULL, 0, 'DESCRICAO', 0);)");
  // The statement is opened first because GeraSQLFormatado hands Q_SQL to the column builder,
  // which takes the column types from it.
  frame->Q_SQL.SQL().Add("SELECT DESCRICAO FROM MORVO_VEN.PRODUTO");
  frame->Q_SQL.Open();
  frame->Q_Campos.ParamByName("ID_LAYOUT").SetAsFloat(7);
  frame->Q_Campos.Open();
  for (; !frame->Q_Campos.Eof(); frame->Q_Campos.Next()) frame->GeraSQLFormatado();
  // Length 6 becomes the RPAD and the blank-removal flag the TRIM; X1 and X2 carry the record
  // orders. The kind 'U' field adds neither a column nor a comma.
  EXPECT_EQ(frame->TempSQL, "SELECT  RPAD('PAL', 6) AS X1, \r TRIM(\"DESCRICAO\") AS X2");
  // The order of the last record handled, not a count of columns.
  EXPECT_EQ(frame->campo, 2);
}

}  // namespace
