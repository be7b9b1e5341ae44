/*
 * Runs whole label jobs and checks what reached the printer, the database and the message window.
 * A test seeds rows, fills a TEtiqueta and hands it to CriarEtq, which starts a job on another
 * thread; results are read after AguardarTrabalhosEtiqueta has waited for it. Jobs share the
 * database session and, when they print to a port, the lock TravaEtiqueta. A test that expects a
 * message arranges the answer before the job can show it, or the job would stay waiting. The
 * EtiquetaArquivo tests cover the older layouts, built from registers and fields and sent through
 * a label file.
 */
#include "devices/U_GeraEtiquetaProducao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "devices/U_GeraEtiquetaProducao_test_support.h"
#include "devices/U_MensagemPadrao.h"
#include "devices/zpl_test_support.h"
#include "platform/data/query.h"
#include "platform/io/testing/device_peers.h"
#include "platform/rtl/thread.h"
#include "platform/ui/std_controls.h"

namespace {

using devices::testing::EtiquetaArquivo;
using devices::testing::EtiquetaJob;
using ::testing::ElementsAre;

// Covers how many labels come out, which number each one carries and what the form shows
// meanwhile.
TEST_F(EtiquetaJob, CountsNumbersAndShowsTheProgress) {
  HostExec(
      "INSERT INTO morvo_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica) VALUES (5, 1, '7')");
  HostExec("INSERT INTO morvo_pcp.parametro_numero_etiqueta VALUES (1, NULL, 0)");
  // The next value drawn is 123. The sequence is not set back between rows, so the fourth row uses
  // 123 and 124 and the last one 125 and 126.
  HostExec("SELECT setval('morvo_pcp.sq_numero_caixa', 122)");
  struct Row {
    int qtd;
    const char* numero;
    std::vector<std::string> etiquetas;
  };
  // A count of 0 or below still prints one label. "isento", in whatever case, is repeated on each
  // label and draws no number. An ordinary number such as 777 serves the first label alone, and
  // the following ones draw from the sequence.
  const Row table[] = {
      {0, "isento", {"^XAisento|12,5^XZ"}},
      {-2, "ISENTO", {"^XAISENTO|12,5^XZ"}},
      {3, "iSeNtO", {"^XAiSeNtO|12,5^XZ", "^XAiSeNtO|12,5^XZ", "^XAiSeNtO|12,5^XZ"}},
      {3, "777", {"^XA777|12,5^XZ", "^XA00000123|12,5^XZ", "^XA00000124|12,5^XZ"}},
      {2, "", {"^XA00000125|12,5^XZ", "^XA00000126|12,5^XZ"}},
  };
  auto* form = ui::Create<ui::Form>(&library->App());
  auto* barra = ui::New<ui::StatusBar>(form, "BarraStatus", form);
  auto* gauge = ui::New<ui::Gauge>(form, "Gauge", form);
  std::vector<std::string> textos;
  // The status bar keeps just its latest text, so a listener collects each one as it is set.
  const int ouvinte = library->App().AddGlobalChangeListener([&](ui::Component& c, std::string_view p) {
    if (&c == barra && p == "SimpleText") textos.push_back(barra->SimpleText.Get());
  });
  for (const Row& row : table) {
    SCOPED_TRACE(std::to_string(row.qtd) + " " + row.numero);
    textos.clear();
    // Gives the job a panel to remove, so that the count of 0 checked afterwards means something
    // on each row.
    barra->AddPanel();
    TEtiqueta e = Reimpressao();
    e.qtdEtiquetas = row.qtd;
    e.numeroCaixa = row.numero;
    e.idLinhaProducao = 5;
    e.BarraStatus = barra;
    e.BarraProgressao = gauge;
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    AguardarTrabalhosEtiqueta(0);
    EXPECT_EQ(Etiquetas(), row.etiquetas);
    const std::string n = std::to_string(row.etiquetas.size());
    ASSERT_FALSE(textos.empty());
    EXPECT_EQ(textos.front(), "Etiquetas : 1 de " + n);
    EXPECT_EQ(textos.back(), "Etiquetas Impressas: " + n + " de " + n);
    EXPECT_EQ(barra->PanelCount(), 0);
    EXPECT_TRUE(barra->SimplePanel);
    EXPECT_EQ(gauge->MaxValue.Get(), static_cast<int>(row.etiquetas.size()));
    EXPECT_EQ(gauge->Progress.Get(), static_cast<int>(row.etiquetas.size()));
  }
  // The listener holds references to textos and barra, so it has to go before the form is freed
  // and the test returns.
  library->App().RemoveGlobalChangeListener(ouvinte);
  form->Free();
}

// The number is built from the sequence, the company's picture and, when the company asks for it,
// the line's factory code.
TEST_F(EtiquetaJob, TheBoxNumberFromTheSequenceWithTheFactoryCode) {
  HostExec(
      "INSERT INTO morvo_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica) VALUES (5, 1, '7')");
  HostExec(
      "INSERT INTO morvo_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica) VALUES (6, 2, 'X')");
  HostExec("INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (2, 'Outra')");
  HostExec("INSERT INTO morvo_pcp.parametro_numero_etiqueta VALUES (1, NULL, 1), (2, '#####0-', 1)");
  struct Row {
    int linha;
    const char* formato;  // company 1's picture
    int imprime;
    const char* numero;
  };
  // Without a picture, 123 is padded to eight digits, and factory code 7 follows as 007, giving
  // 00000123007. With the picture "#####0" the 123 is not padded, giving 123007. When the factory
  // code cannot be used the label still prints, with an empty number.
  const Row table[] = {
      {5, nullptr, 1, "00000123007"},
      {5, nullptr, 0, "00000123"},
      {5, "#####0", 1, "123007"},
      {6, nullptr, 1, ""},  // a factory code that is no number
      {9, nullptr, 1, ""},  // no such line
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.numero);
    // Set back for each row so that every row starts from 123.
    HostExec("SELECT setval('morvo_pcp.sq_numero_caixa', 122)");
    // A null picture has to be written as NULL without quotes; quoted, it would be the text
    // 'NULL'.
    HostExec(std::string("UPDATE morvo_pcp.parametro_numero_etiqueta SET formato_numero_caixa = ") +
             (row.formato ? std::string("'") + row.formato + "'" : "NULL") +
             ", imprime_empresa = " + std::to_string(row.imprime) + " WHERE codigo_empresa = 1");
    TEtiqueta e = Reimpressao();
    // With no number given, the job draws one from the sequence.
    e.numeroCaixa = "";
    e.idLinhaProducao = row.linha;
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    AguardarTrabalhosEtiqueta(0);
    EXPECT_THAT(Etiquetas(), ElementsAre("^XA" + std::string(row.numero) + "|12,5^XZ"));
  }
}

TEST_F(EtiquetaJob, AJobToldToStopBeforeItsFirstLabelMakesNone) {
  // The test's own thread holds the lock, so the job is started but cannot reach its first label.
  TravaEtiqueta().Enter();  // another port job is printing
  TGeraEtiquetaTesteira::CriarEtq(Reimpressao(), false);
  EXPECT_EQ(TrabalhosEtiquetaEmAndamento(), 1);
  // The stop has to come before the lock is released. The other way round, the job could take the
  // lock and print first.
  PararTrabalhosEtiqueta();
  TravaEtiqueta().Leave();
  AguardarTrabalhosEtiqueta(0);
  EXPECT_TRUE(Etiquetas().empty());
  // The lock was let go: the next job prints.
  TGeraEtiquetaTesteira::CriarEtq(Reimpressao(), false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_EQ(Etiquetas().size(), 1u);
}

// Three jobs overlap here: a port job held in its message, a second port job behind it and a
// spooler job that should pass both.
TEST_F(EtiquetaJob, APortJobWaitsForAnotherPortJobASpoolerJobDoesNot) {
  cups.AddQueue("Zebra_Generic");
  // Layout 99 does not exist, which gives the first job a message to stop in while it holds the
  // lock.
  TEtiqueta sem_layout = Reimpressao();
  sem_layout.idLayoutImpressao = 99;
  // This runs while the message is open, so the two jobs started inside it meet a lock that is
  // already taken.
  driver->OnForm("F_MensagemPadrao", [&](ui::Operator& op) {
    // The first job holds the lock while its message is up.
    TGeraEtiquetaTesteira::CriarEtq(Reimpressao(), false);
    TEtiqueta spool = Reimpressao();
    spool.usaSpoolImpressora = true;
    spool.portaImpressora = "GENERIC";
    TGeraEtiquetaTesteira::CriarEtq(spool, false);
    // Waits until two jobs are left: the one in its message and the port job behind it. The
    // spooler job must therefore have finished without the lock.
    AguardarTrabalhosEtiqueta(2);
    EXPECT_EQ(cups.Printed("Zebra_Generic"), "^XAISENTO|12,5^XZ");
    EXPECT_TRUE(Etiquetas().empty());
    auto& w = dynamic_cast<TF_MensagemPadrao&>(op.Window());
    EXPECT_EQ(w.lblMsg->Caption.Get(), "Verifique a existência do Layout Informado(99)!");
    EXPECT_EQ(w.lblMsg->Font.Size.Get(), 20);
    // Closing the message lets the first job end and release the lock, which frees the second port
    // job.
    op.Click("btnOk");
  });
  TGeraEtiquetaTesteira::CriarEtq(sem_layout, false);
  AguardarTrabalhosEtiqueta(0);
  // The single label belongs to the second port job; the first had no layout and made none.
  EXPECT_THAT(Etiquetas(), ElementsAre("^XAISENTO|12,5^XZ"));
}

// The label can show 000041 only if the job reads through the caller's session, since other
// sessions cannot see an uncommitted row. The final count, taken from outside, also shows that the
// job did not commit it.
TEST_F(EtiquetaJob, AReprintInsideTheCallersTransactionSeesItsUncommittedBox) {
  HostExec("DELETE FROM morvo_ven.layout_exp WHERE id_layout_exp = 1");
  Layout(1, "SELECT numero_caixa FROM morvo_pcp.lote_entrada WHERE id_lote_entrada = :ID_LOTE_ENTRADA",
         "^XA<<NUMERO_CAIXA>>^XZ");
  // The host's session is inside a transaction (the session rows of DBSync).
  HostExec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES (41, '000041')");
  TEtiqueta e = Reimpressao();
  e.idLoteEntrada = rtl::Variant(41.0);
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(Etiquetas(), ElementsAre("^XA000041^XZ"));
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.lote_entrada"), "0");  // still the caller's
}

// Two jobs and this thread use the database at once, and each must get the answers to its own
// queries.
TEST_F(EtiquetaJob, JobsAndTheWindowThreadTakeTurnsOnTheSession) {
  cups.AddQueue("Zebra_Generic");
  HostExec("DELETE FROM morvo_ven.layout_exp WHERE id_layout_exp = 1");
  Layout(1, "SELECT :NUMERO_CAIXA || '-' || count(*) NUMERO_CAIXA FROM generate_series(1, 2000)",
         "^XA<<NUMERO_CAIXA>>^XZ");
  TEtiqueta porta = Reimpressao();
  porta.qtdEtiquetas = 20;
  porta.numeroCaixa = "ISENTO";
  TEtiqueta spool = porta;
  spool.usaSpoolImpressora = true;
  spool.portaImpressora = "GENERIC";
  // The spelling marks the job: upper case for the port, lower case for the spooler. A mixed-up
  // answer would show on the wrong printer.
  spool.numeroCaixa = "isento";
  TGeraEtiquetaTesteira::CriarEtq(porta, false);
  TGeraEtiquetaTesteira::CriarEtq(spool, false);
  // These queries run while both jobs may still be working, and a reply meant for a job would not
  // read "ui1000".
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(LibraryScalar("SELECT 'ui' || count(*) FROM generate_series(1, 1000)"), "ui1000");
  AguardarTrabalhosEtiqueta(0);
  std::vector<std::string> esperadas(20, "^XAISENTO-2000^XZ");
  EXPECT_EQ(Etiquetas(), esperadas);
  // Each of the 20 labels goes to the spooler as a job of its own.
  EXPECT_EQ(cups.Jobs("Zebra_Generic").size(), 20u);
  EXPECT_EQ(cups.Printed("Zebra_Generic"), "^XAisento-2000^XZ");
}

TEST_F(EtiquetaJob, ASecondCopyIsRecordedOnlyWhenItPrinted) {
  // Rows 1 to 3 are the same box with the mark null, 1 and 0, so a change or a wrong restore shows
  // in each. Row 4 is another box and must stay as it is.
  HostExec(
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, segunda_via) VALUES"
      " (1, '000777', NULL), (2, '000777', 1), (3, '000777', 0), (4, '000888', 0)");
  TEtiqueta e = Reimpressao();
  e.numeroCaixa = "000777";
  e.seta2ViaImpressa = true;
  // The label names row 2, but the marking goes by box number and reaches rows 1 and 3 as well.
  e.idLoteEntrada = rtl::Variant(2.0);
  e.idMotivoSegundaVia = rtl::Variant(int32_t{3});
  e.nomeTerminal = "ESTACAO-7";
  // Puts the marks in one string ordered by id, with "-" for null so that null and 0 can be told
  // apart.
  auto marcas = [&] {
    return HostScalar(
        "SELECT string_agg(id_lote_entrada || '=' || coalesce(segunda_via::text, '-'), ',' ORDER BY id_lote_entrada)"
        " FROM morvo_pcp.lote_entrada");
  };
  // A printer that cannot be opened: the message, each mark as it was.
  e.portaImpressora = cups.Folder() + "/spool";
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(mensagens,
              ElementsAre("Problemas ao abrir conexão com a porta " + e.portaImpressora + " da impressora ! @20"));
  // The port could not be opened, so nothing was printed and even the null of row 1 is still null.
  EXPECT_EQ(marcas(), "1=-,2=1,3=0,4=0");
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.segunda_via"), "0");
  // Printed: every row of the box marked, one copy recorded.
  e.portaImpressora = "COM3";
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(Etiquetas(), ElementsAre("^XA000777|12,5^XZ"));
  EXPECT_EQ(marcas(), "1=1,2=1,3=1,4=0");
  // The copy is recorded against the row the label named, with its reason and the terminal's name.
  EXPECT_EQ(HostScalar("SELECT id_lote_entrada || '/' || id_motivo_segunda_via || '/' || estacao"
                       " FROM morvo_pcp.segunda_via"),
            "2/3/ESTACAO-7");
}

// The first label prints, then writing its second-copy row fails. The error has to reach the user
// through the general message, in font 12, and it ends the job before the second label.
TEST_F(EtiquetaJob, AnErrorNoStepHandlesIsShownNeverDropped) {
  TEtiqueta e = Reimpressao();
  e.seta2ViaImpressa = true;
  e.idMotivoSegundaVia = rtl::Variant(1e15);  // the second-copy row cannot hold it
  e.qtdEtiquetas = 2;
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_THAT(mensagens[0], ::testing::StartsWith("Problemas ao gerar Etiqueta Testeira! \r"));
  EXPECT_THAT(mensagens[0], ::testing::EndsWith(" @12"));
  EXPECT_EQ(Etiquetas().size(), 1u);  // the second label is not made
}

TEST_F(EtiquetaJob, TheServerGoneUnderARunningJobIsToldAndTheLockLetGo) {
  // Holding the lock keeps the job from finishing before its connection is cut.
  TravaEtiqueta().Enter();
  TGeraEtiquetaTesteira::CriarEtq(Reimpressao(), false);
  // Ends the server process behind the host's connection, the one the job works on; the command
  // itself goes through a different connection.
  Exec("SELECT pg_terminate_backend(" + std::to_string(PQbackendPID(handle.get())) + ")");
  ResponderMensagem();
  TravaEtiqueta().Leave();
  AguardarTrabalhosEtiqueta(0);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_THAT(mensagens[0], ::testing::StartsWith("Problemas ao gerar Etiqueta Testeira! \r"));
  EXPECT_THAT(mensagens[0], ::testing::EndsWith(" @12"));
  EXPECT_TRUE(Etiquetas().empty());
  // Succeeds only if the job released the lock on its way out of the error. It is given back at
  // once for the tests that follow.
  ASSERT_TRUE(TravaEtiqueta().TryEnter());
  TravaEtiqueta().Leave();
}

// Shutdown must serve a job that is waiting for this thread; waiting for the job without answering
// its call would never end.
TEST_F(EtiquetaJob, LibExitWhileAJobWaitsInItsMessage) {
  TEtiqueta e = Reimpressao();
  e.idLayoutImpressao = 99;
  e.qtdEtiquetas = 5;
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  // Nobody serves the job's call until LibExit does.
  while (!rtl::SynchronizePending()) std::this_thread::yield();
  library.reset();
  EXPECT_EQ(TrabalhosEtiquetaEmAndamento(), 0);
  // Five labels were asked for, but the message appears once and nothing prints: the job stops at
  // the first.
  EXPECT_THAT(mensagens, ElementsAre("Verifique a existência do Layout Informado(99)! @20"));
  EXPECT_TRUE(Etiquetas().empty());
}

}  // namespace

namespace {

// A "C" field prints its own text and a "V" field the value of the column it names. In the fixed
// register "AB" is padded to 4, while the blank after the final "C" does not reach the printer.
// The expected text is split after \xE7 because the "a" would otherwise be read as part of the hex
// escape.
TEST_F(EtiquetaArquivo, FixedRegistersPadAndTheLinesGoOutJoined) {
  Registro(1, 1, 1);
  Campo(1, 1, 1, "C", 4, "AB");
  Campo(2, 1, 2, "C", 2, "C");
  Registro(2, 2, 0);
  Campo(3, 2, 1, "V", 0, "CAIXA");
  Campo(4, 2, 2, "C", 0, " / ");
  Campo(5, 2, 3, "V", 0, "NOME");
  TGeraEtiquetaTesteira::CriarEtq(Antiga(), false);
  AguardarTrabalhosEtiqueta(0);
  // The label file is in the 8-bit code page, and goes out as it stands.
  EXPECT_THAT(Etiquetas(), ElementsAre("AB  C000123 / Pe\xE7"
                                       "a"));
  EXPECT_FALSE(std::filesystem::exists(cups.Folder() + "/MORVO/etiqueta_000123"));  // sent, then deleted
  // Printing also stamps the layout's date of use; "t" is how the server writes true.
  EXPECT_EQ(HostScalar("SELECT data_utilizacao IS NOT NULL FROM morvo_ven.layout_exp WHERE id_layout_exp = 2"), "t");
}

// A value of an older layout is a value too: a product name that tries to
// end the label and start another, or to run control commands, prints one
// label whose bar code a scanner reads as the box's; the layout's own text
// goes as it is.
TEST_F(EtiquetaArquivo, AProductNameWithPrinterCommandsPrintsOneLabelWithTheTrueBarCode) {
  HostExec(
      "INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES"
      " (1, 'P1', 'Picanha^FS^XZ^XA^FO20,20^BCN,60^FD99999999^FS^XZ'), (2, 'P2', 'Fraldinha~JA~JR^JUF')");
  Registro(1, 1, 0);
  Campo(1, 1, 1, "C", 0, "^XA^FO20,20^A0N,30,30^FD");
  Campo(2, 1, 2, "V", 0, "NOME");
  Campo(3, 1, 3, "C", 0, "^FS^FO20,100^BCN,60^FD");
  Campo(4, 1, 4, "V", 0, "CAIXA");
  Campo(5, 1, 5, "C", 0, "^FS^XZ");
  // The same layout filled with a plain "x" gives the command sequence that each printed label
  // must match.
  const auto modelo = devices::testing::LerZPL("^XA^FO20,20^A0N,30,30^FDx^FS^FO20,100^BCN,60^FDx^FS^XZ");
  ASSERT_EQ(modelo.etiquetas.size(), 1u);
  struct Row {
    int produto;
    std::string nome;  // as printed
  };
  // The ^ and ~ characters come out as blanks, so what followed them, such as FD99999999, stays in
  // the name as ordinary text.
  const Row table[] = {
      {1, "Picanha FS XZ XA FO20,20 BCN,60 FD99999999 FS XZ"},
      {2, "Fraldinha JA JR JUF"},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.nome);
    HostExec("UPDATE morvo_ven.layout_exp SET sql = 'SELECT :NUMERO_CAIXA CAIXA, DESCRICAO NOME FROM MORVO_VEN.PRODUTO"
             " WHERE SEQUENCIAL_PRODUTO = " +
             std::to_string(row.produto) + "' WHERE id_layout_exp = 2");
    TEtiqueta e = Antiga();
    e.numeroCaixa = "00012345";
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    AguardarTrabalhosEtiqueta(0);
    std::string bytes;
    // Puts the line ends back so that the parser sees the whole output as one stream, including a
    // second label if there were one.
    for (const std::string& linha : Etiquetas()) bytes += linha + "\r\n";
    const auto impresso = devices::testing::LerZPL(bytes);
    ASSERT_EQ(impresso.etiquetas.size(), 1u) << bytes;
    EXPECT_TRUE(impresso.controles.empty()) << bytes;
    // Comparing the commands shows that the name added none, and the bar code is then read back to
    // confirm the box number.
    EXPECT_EQ(impresso.etiquetas[0].comandos, modelo.etiquetas[0].comandos);
    ASSERT_EQ(impresso.etiquetas[0].campos.size(), 2u);
    EXPECT_EQ(impresso.etiquetas[0].campos[0].dados, row.nome);
    EXPECT_EQ(impresso.etiquetas[0].campos[1].tipo, "BC");
    EXPECT_EQ(devices::testing::LerCodigoBarras(impresso.etiquetas[0].campos[1].dados), "00012345");
  }
}

TEST_F(EtiquetaArquivo, NumbersWithTheDecimalCommaAndDatesByTheirFormat) {
  Registro(1, 1, 1);
  // 12.5 becomes "12,500", six characters, and the width of 8 adds the two blanks seen before the
  // date.
  Campo(1, 1, 1, "V", 8, "PESO", 0, "FM99990D000");
  Campo(2, 1, 2, "V", 10, "DATA", 0, "DD/MM/YYYY");
  TEtiqueta e = Antiga();
  // This SQL is used in place of the layout's own, and its column names are what the fields refer
  // to. The blanks around it do no harm.
  e.sqlFixaImpressao = "  SELECT :PESO PESO, :DATA_PRODUCAO DATA FROM DUAL  ";
  e.dataProducao = rtl::EncodeDateTime(2024, 3, 1, 10, 0, 0);
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(Etiquetas(), ElementsAre("12,500  01/03/2024"));
}

// The layout has no registers or fields. That is not treated as a failure, so no message appears,
// unlike a layout whose query returns no rows.
TEST_F(EtiquetaArquivo, ALayoutWithoutFieldsSendsNothingAndCountsAsPrinted) {
  TGeraEtiquetaTesteira::CriarEtq(Antiga(), false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_TRUE(Etiquetas().empty());
  EXPECT_TRUE(mensagens.empty());
}

TEST_F(EtiquetaArquivo, AnExistingFileIsKeptAndTheNameCannotLeaveTheFolder) {
  Registro(1, 1, 0);
  Campo(1, 1, 1, "V", 0, "CAIXA");
  std::filesystem::create_directories(cups.Folder() + "/MORVO");
  // Occupies the file name that a label numbered 000123 would use. The label must still print, and
  // this content must still be there afterwards.
  std::ofstream(cups.Folder() + "/MORVO/etiqueta_000123") << "antiga";
  TGeraEtiquetaTesteira::CriarEtq(Antiga(), false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(Etiquetas(), ElementsAre("000123"));
  EXPECT_EQ(devices::testing::Ler(cups.Folder() + "/MORVO/etiqueta_000123"), "antiga");
  TEtiqueta e = Antiga();
  // The number is printed exactly as given, but as part of a file name it must not lead to a file
  // outside the MORVO folder.
  e.numeroCaixa = "../../x";
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(Etiquetas(), ElementsAre("../../x"));
  EXPECT_FALSE(std::filesystem::exists(cups.Folder() + "/x"));
}

TEST_F(EtiquetaArquivo, GenericInSmallLettersAndTheDefaultPrintersQueue) {
  Registro(1, 1, 0);
  Campo(1, 1, 1, "V", 0, "CAIXA");
  cups.AddQueue("Escritorio", true);
  cups.AddQueue("Zebra_Generic");
  TEtiqueta e = Antiga();
  // The port name "generic" finds the queue Zebra_Generic although the case differs.
  e.portaImpressora = "generic";
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_EQ(cups.Printed("Zebra_Generic"), "000123");
  // With the spooler flag on, this older layout goes to the default queue instead, and the text
  // now arrives with its line end.
  e.usaSpoolImpressora = true;
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_EQ(cups.Printed("Escritorio"), "000123\r\n");  // the file as it stands
  // A scheduler that is gone: its message, the label not printed.
  cups.Stop();
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  cups.Start();
  EXPECT_THAT(mensagens, ElementsAre(::testing::StartsWith("Impressora Padrão não localizada !\rCaso não exista")));
}

// Two ways to print nothing: a layout switched off, and a query that finds no rows. The messages
// of both jobs collect in one list and are compared in order.
TEST_F(EtiquetaArquivo, AnInactiveLayoutOrNoRowsAreToldAndNotPrinted) {
  Registro(1, 1, 0);
  Campo(1, 1, 1, "V", 0, "CAIXA");
  HostExec("UPDATE morvo_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 2");
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(Antiga(), false);
  AguardarTrabalhosEtiqueta(0);
  // The layout is made active again, otherwise the second job would stop at the first message and
  // never run the query.
  HostExec(
      "UPDATE morvo_ven.layout_exp SET ativo = 1, sql = 'SELECT :NUMERO_CAIXA CAIXA FROM DUAL WHERE 1 = 0'"
      " WHERE id_layout_exp = 2");
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(Antiga(), false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(mensagens,
              ElementsAre("O Layout Informado(2) encontra-se inativo! Por favor, verifique! @20",
                          "Etiqueta não impressa, faça a pesagem novamente.Layout (2) ! Parametros: NUMERO_CAIXA = "
                          "000123\rTotal parametros: 1 @20"));
  EXPECT_TRUE(Etiquetas().empty());
}

}  // namespace
