// Jobs that record their boxes: the box row and what goes with it, the
// slaughter-lot links, the shelf position, the slaughter record, and the
// undo of a label that did not print.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "devices/U_GeraEtiquetaProducao_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Sets up jobs that record new boxes. The tests start a label with CriarEtq, wait for the job to
// end and then compare the tables with expected text. HostExec and HostScalar work in the caller's
// transaction, while Scalar sees only what has been committed.
class EtiquetaCaixa : public devices::testing::EtiquetaJob {
 protected:
  void SetUp() override {
    EtiquetaJob::SetUp();
    // After setval to 500 the next value drawn is 501, so the first box of every test has key 501
    // and the expected texts can name it.
    HostExec("SELECT setval('morvo_pcp.sq_lote_entrada', 500)");
  }
  // A job of new boxes, as a production station asks for them.
  TEtiqueta Producao() {
    TEtiqueta e = Reimpressao();
    // Turns a label that only prints into one that also records its box.
    e.geraLoteEntrada = true;
    e.numeroCaixa = "000900";
    e.sequencialProduto = 30;
    e.qtdPC = 4;
    // The three dates carry a time on purpose, so that the tests can see it dropped when the row
    // is stored.
    e.dataProducao = rtl::EncodeDateTime(2026, 3, 1, 10, 30, 0);
    e.dataValidade = rtl::EncodeDateTime(2026, 6, 1, 8, 0, 0);
    e.dataImpressa = rtl::EncodeDateTime(2026, 3, 2, 9, 0, 0);
    e.idLinhaProducao = 5;
    e.nomeTerminal = "ESTACAO-1";
    return e;
  }
  // Reads columns of one box in the caller's transaction, so rows not yet committed are found. By
  // default that is the first box, 501.
  std::string Box(const std::string& colunas, const std::string& onde = "id_lote_entrada = 501") {
    return HostScalar("SELECT " + colunas + " FROM morvo_pcp.lote_entrada WHERE " + onde);
  }
};

// Checks which columns turn 0 into null. One number feeds the standard weight, process and
// container, and one variant feeds the two origin ids.
TEST_F(EtiquetaCaixa, TheBoxRowWithZeroIdsAsNulls) {
  struct Row {
    const char* nome;
    double zero_ou_valor;
    rtl::Variant origem;
    const char* esperado;
  };
  // A 0 and a null variant both read back as "-" in all five columns, while 7 and 8 are stored as
  // given; the weight column shows 7 as 7.000.
  const Row table[] = {
      {"zeros", 0, rtl::Variant(0.0), "-|-|-|-|-"},
      {"null origin", 0, rtl::Variant::Null(), "-|-|-|-|-"},
      {"values", 7, rtl::Variant(8.0), "7.000|7|7|8|8"},
  };
  // The three rows of the table use keys 501, 502 and 503, so each pass reads its own box.
  int id = 501;
  for (const Row& row : table) {
    SCOPED_TRACE(row.nome);
    TEtiqueta e = Producao();
    e.pesoPadraoReal = row.zero_ou_valor;
    e.idProcesso = row.zero_ou_valor;
    e.idRecipienteIndustrial = row.zero_ou_valor;
    e.idRecepcaoOrigem = row.origem;
    e.idRastreioOrigem = row.origem;
    e.idTabelaPcp = rtl::Variant::Null();
    // Text in a numeric field: the variant "3" goes through the numeric binding and reads back as
    // 3.
    e.tipoEmbalagem = rtl::Variant(std::string("3"));
    TGeraEtiquetaTesteira::CriarEtq(e, false);
    // The job has to finish before its results are read; the checks after this line depend on it.
    AguardarTrabalhosEtiqueta(0);
    EXPECT_THAT(Etiquetas(), ElementsAre("^XA000900|12,5^XZ"));
    const std::string onde = "id_lote_entrada = " + std::to_string(id++);
    // concat_ws leaves nulls out, which would shift the columns, so each one is replaced by "-"
    // first.
    EXPECT_EQ(Box("concat_ws('|', coalesce(peso_padrao_real::text, '-'), coalesce(id_processo::text, '-'),"
                  " coalesce(id_recipiente_industrial::text, '-'), coalesce(id_recepcao_origem::text, '-'),"
                  " coalesce(id_rastreio_origem::text, '-'))",
                  onde),
              row.esperado);
    // The dates without their time, production set by the job.
    EXPECT_EQ(
        Box("concat_ws('|', numero_caixa, data_producao::text, data_validade::text, data_impressa::text, producao,"
            " quantidade, peso, tipo_embalagem, coalesce(id_tabela_pcp::text, '-'), utiliza_processo_producao,"
            " nome_terminal)",
            onde),
        "000900|2026-03-01 00:00:00|2026-06-01 00:00:00|2026-03-02 00:00:00|1|4|12.500|3|-|0|ESTACAO-1");
  }
  // Recorded in the caller's transaction, not committed by the job.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.lote_entrada"), "0");
}

// An empty number must stop the job before a key is drawn or a row is written.
TEST_F(EtiquetaCaixa, ABoxWithoutNumberIsNotRecorded) {
  // No box-number setting for the line's company: the number comes out empty.
  HostExec(
      "INSERT INTO morvo_pcp.linha_producao (id_linha_producao, codigo_empresa, codigo_fabrica) VALUES (5, 1, '7')");
  TEtiqueta e = Producao();
  e.numeroCaixa = "";
  // Two labels are asked for but only one message appears, because the failure ends the job and
  // not just the first label.
  e.qtdEtiquetas = 2;
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_THAT(mensagens[0], StartsWith("Problemas ao gerar Etiqueta Testeira! \rNúmero da caixa não gerado!"));
  // The suffix is the code 12 that GravarLoteEntrada passes with its message.
  EXPECT_THAT(mensagens[0], ::testing::EndsWith(" @12"));
  EXPECT_TRUE(Etiquetas().empty());
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada"), "0");
}

// The list belongs to the job as a whole: the first box takes it and the second finds none.
TEST_F(EtiquetaCaixa, SlaughterLotsAreLinkedToTheFirstBoxOnly) {
  TEtiqueta e = Producao();
  e.numeroCaixa = "ISENTO";
  e.qtdEtiquetas = 2;
  e.atualizaLoteAbate = 1;
  auto lote = [](double id, double pecas) {
    auto l = std::make_unique<TLoteAbate>();
    l->idLoteAbate = rtl::Variant(id);
    l->quantidadePeca = rtl::Variant(pecas);
    return l;
  };
  // Allocated with new and not deleted here, since GravarLotesAbate takes ownership and frees it.
  e.listaLoteAbate = new TListaLoteAbate;
  e.listaLoteAbate->itens.emplace_back("10", lote(10, 3));
  e.listaLoteAbate->itens.emplace_back("11", lote(11, 1));
  e.listaLoteAbate->itens.emplace_back("10", lote(10, 2));  // added to the first link
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_EQ(Etiquetas().size(), 2u);
  // Lot 10 comes twice, with 3 and then 2 pieces, and ends as one link of 5; lot 11 keeps its 1.
  // Both links belong to box 501.
  EXPECT_EQ(HostScalar("SELECT string_agg(id_lote_entrada || ':' || id_lote_abate || '=' || quantidade_peca, ','"
                       " ORDER BY id_lote_abate) FROM morvo_pcp.lote_entrada_lote_abate"),
            "501:10=5,501:11=1");
  // The second box was recorded all the same, so the lack of links for 502 comes from the list
  // already being taken.
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada"), "2");
  // A key was taken for every entry.
  EXPECT_EQ(HostScalar("SELECT last_value FROM morvo_pcp.sq_lote_entrada_lote_abate"), "3");
}

// Covers two optional extras of a box: the caller's internal labels get its key, and a row of
// automatic production is written.
TEST_F(EtiquetaCaixa, InternalLabelsAndTheAutomaticProductionRow) {
  HostExec("INSERT INTO morvo_pcp.etiqueta_interna VALUES (71, NULL), (72, NULL), (73, NULL)");
  data::Query internas(core::Databases());
  internas.SetDatabaseName(core::kDataBase);
  // The job reads the field named ID, hence the alias. Label 73 is kept out of the query to show
  // that only the selected ones are linked.
  internas.SQL().Add("SELECT id_etiqueta_interna ID FROM morvo_pcp.etiqueta_interna WHERE id_etiqueta_interna < 73");
  internas.Open();
  TEtiqueta e = Producao();
  e.Q_EtiquetaInterna = &internas;
  e.geraProducaoAutomatica = true;
  e.PreEtiquetasLeitura = "ABC";
  e.PreEtiquetaQtdePecas = 4;
  e.PreEtiquetaID = 88;
  e.idTabelaPcp = rtl::Variant(9.0);
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_EQ(HostScalar("SELECT string_agg(id_etiqueta_interna || '=' || coalesce(id_lote_entrada::text, '-'), ','"
                       " ORDER BY id_etiqueta_interna) FROM morvo_pcp.etiqueta_interna"),
            "71=501,72=501,73=-");
  // The job closes the caller's query and opens it again, so it must still be active afterwards.
  EXPECT_TRUE(internas.Active());
  // The text column joins "ABC", 4 pieces as 04 and 12.5 times 1000 as 12500g. The production date
  // has lost its 10:30.
  EXPECT_EQ(HostScalar("SELECT concat_ws('|', id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao::text,"
                       " string_plc, mensagem_erro, id_tabela_pcp, origem_automatica, usuario_criacao = session_user,"
                       " data_criacao IS NOT NULL) FROM morvo_pcp.producao_automatica"),
            "5|88|501|2026-03-01 00:00:00|ABC%04%12500g|Gerado Lote Entrada (Saída de Produção)|9|0|t|t");
}

// Follows five boxes, one after another, through the choice of position: empty shelves, next
// order, a full shelf, a loose shelf and an unknown kind.
TEST_F(EtiquetaCaixa, TheBoxTakesTheNextShelfPosition) {
  // Two product shelves (corridor 2 before corridor 1's second number) and a
  // loose one.
  HostExec(
      "INSERT INTO morvo_pcp.prateleira VALUES (1, 1, 2, 30), (2, 2, 1, 30), (3, 1, 1, NULL);"
      "INSERT INTO morvo_pcp.item_prateleira VALUES"
      " (11, 1, 1, NULL), (12, 1, 2, NULL), (21, 2, 1, NULL), (22, 2, 2, NULL), (31, 3, 1, NULL), (32, 3, 2, NULL)");
  // A box already recorded with the same number: the new box is shelved.
  HostExec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES (40, '000900')");
  // Lists every position with its box, or "-" when free, so that a wrong placement shows as well
  // as a missing one.
  auto ocupacao = [&] {
    return HostScalar(
        "SELECT string_agg(id_item_prateleira || '=' || coalesce(id_lote_entrada::text, '-'), ','"
        " ORDER BY id_item_prateleira) FROM morvo_pcp.item_prateleira");
  };
  TEtiqueta e = Producao();
  e.atualizaPrateleira = true;
  e.tipoPrateleira = "P";
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  // Nothing occupied: the first position with order 1, by corridor.
  EXPECT_EQ(ocupacao(), "11=-,12=-,21=501,22=-,31=-,32=-");
  // Committed at the end of the step.
  EXPECT_EQ(Scalar("SELECT id_lote_entrada FROM morvo_pcp.item_prateleira WHERE id_item_prateleira = 21"), "501");
  // Next: one more than the highest order occupied.
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  // The highest occupied order is 1, so order 2 is wanted. Positions 12 and 22 both have it, and
  // 22 wins by the same sorting, although 11 is still empty.
  EXPECT_EQ(ocupacao(), "11=-,12=-,21=501,22=502,31=-,32=-");
  // Shelf 2's last position is taken: full, so each number's lowest empty order.
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  // Position 22 is the last of its shelf and now holds a box, so the other rule applies. Shelf 2
  // has nothing empty and shelf 1 offers its lowest empty order, which is position 11.
  EXPECT_EQ(ocupacao(), "11=503,12=-,21=501,22=502,31=-,32=-");
  // Loose shelves, and a kind that writes nothing.
  e.tipoPrateleira = "A";
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  e.tipoPrateleira = "X";
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  // The loose shelf starts again from order 1 with box 504, because product shelves do not count
  // for it. Kind "X" prints its label but takes no position.
  EXPECT_EQ(ocupacao(), "11=503,12=-,21=501,22=502,31=504,32=-");
  EXPECT_EQ(Etiquetas().size(), 5u);
}

// A label stopped by its checks must leave no box, no link and no shelf position, although all
// three are asked for.
TEST_F(EtiquetaCaixa, ALabelThatFailsItsChecksRecordsNothing) {
  TEtiqueta e = Producao();
  e.validaTesteira = true;
  e.atualizaPrateleira = true;
  e.tipoPrateleira = "P";
  e.atualizaLoteAbate = 1;
  // The list is there so that the missing links prove something: GravarLotesAbate has work to do
  // but must not start for a label that did not pass.
  e.listaLoteAbate = new TListaLoteAbate;
  e.listaLoteAbate->itens.emplace_back("10", std::make_unique<TLoteAbate>());
  HostExec(
      "INSERT INTO morvo_pcp.prateleira VALUES (1, 1, 1, 30); INSERT INTO morvo_pcp.item_prateleira VALUES"
      " (11, 1, 1, NULL)");
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);  // no production order
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(mensagens, ElementsAre("Ordem de Produção não informada!\rÉ necessário Informar! @24"));
  EXPECT_TRUE(Etiquetas().empty());
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada"), "0");
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada_lote_abate"), "0");
  // Position 11 was free and fits product 30, so only the failed check can have kept it empty.
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.item_prateleira WHERE id_lote_entrada IS NOT NULL"), "0");
}

// Labels of older layouts that the printer refuses: cancelled and undone.
class CancelamentoCaixa : public devices::testing::EtiquetaArquivo {
 protected:
  // Prepares a layout with one field, the box number, and a trigger that copies each deleted box
  // into public.apagadas with the cancelling flag and motive as they stand at that moment. This is
  // how the tests see values that are reset right after the delete. The grant is needed because
  // the trigger function runs with the rights of the user who deletes.
  void SetUp() override {
    EtiquetaArquivo::SetUp();
    Registro(1, 1, 0);
    Campo(1, 1, 1, "V", 0, "CAIXA");
    HostExec("SELECT setval('morvo_pcp.sq_lote_entrada', 500)");
    // What the package's variables say while a box row goes.
    Exec(R"(
      CREATE TABLE public.apagadas (id numeric, cancelando numeric, motivo text);
      GRANT INSERT, SELECT ON public.apagadas TO "MORVO_USER";
      CREATE FUNCTION public.anota_apagada() RETURNS trigger LANGUAGE plpgsql AS $$
      BEGIN
        INSERT INTO public.apagadas VALUES (OLD.id_lote_entrada,
          morvo_pcp.pkg_lote_entrada__v_cancelando_impressao(),
          morvo_pcp.pkg_lote_entrada__v_motivo_nao_impressao());
        RETURN OLD;
      END $$;
      CREATE TRIGGER anota_apagada AFTER DELETE ON morvo_pcp.lote_entrada
        FOR EACH ROW EXECUTE FUNCTION public.anota_apagada();)");
  }
  // A label that uses every branch of the undo: it records a box, replaces box 40 and takes a
  // shelf position of product 30.
  TEtiqueta Reprocesso() {
    TEtiqueta e = Antiga();
    e.geraLoteEntrada = true;
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = rtl::Variant(40.0);
    e.atualizaPrateleira = true;
    e.tipoPrateleira = "P";
    e.sequencialProduto = 30;
    e.pesoLiquido = 12.5;
    return e;
  }
};

// Runs the same label twice, once printed and once refused, and compares boxes, account rows and
// shelf positions after each run.
TEST_F(CancelamentoCaixa, ARefusedLabelIsUndoneAndOnlyItsAccountRowGoes) {
  // Box 40 has no warehouse of its own, so the account row must take 77 from material 3. Account
  // row 1000 is the trap: an undo that removed the highest key of box 40 would delete it instead
  // of the row written by the label.
  HostExec(
      "INSERT INTO morvo_mat.material (codigo_material, codigo_almoxarifado) VALUES (3, 77);"
      "INSERT INTO morvo_ven.produto (sequencial_produto, codigo_produto, codigo_material) VALUES (30, 'P30', 3);"
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, tipo_movimento,"
      " especie_movimento, data_producao, reprocessamento, cancelado)"
      " VALUES (40, '000040', 30, 9.5, 1, 'PRD', '2026-02-01', 0, 0);"
      // An account row of the replaced box made today with a higher key.
      "INSERT INTO morvo_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, entrada_saida)"
      " VALUES (1000, 40, 'E');"
      "INSERT INTO morvo_pcp.prateleira VALUES (1, 1, 1, 30);"
      "INSERT INTO morvo_pcp.item_prateleira VALUES (11, 1, 1, NULL), (12, 1, 2, NULL)");
  // Gives three parts separated by "|": each box with its reprocessing and cancelled marks, the
  // account rows with their direction, and the shelf positions.
  auto estado = [&] {
    return HostScalar(
        "SELECT concat_ws('|', (SELECT string_agg(id_lote_entrada || ':' || coalesce(reprocessamento::text, '-') || "
        "'/' "
        "|| coalesce(cancelado::text, '-'), ',' ORDER BY id_lote_entrada) FROM morvo_pcp.lote_entrada),"
        " (SELECT string_agg(id_conta_corrente_lote || ':' || entrada_saida, ',' ORDER BY id_conta_corrente_lote)"
        "    FROM morvo_pcp.conta_corrente_lote),"
        " (SELECT string_agg(coalesce(id_lote_entrada::text, '-'), ',' ORDER BY id_item_prateleira) FROM "
        "morvo_pcp.item_prateleira))");
  };
  // Printed: the replaced box leaves stock through the account.
  TGeraEtiquetaTesteira::CriarEtq(Reprocesso(), false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(Etiquetas(), ElementsAre("000123"));
  // Box 40 is marked 1/1 and has left stock through row 1, box 501 is recorded and stands on the
  // first position, and row 1000 is untouched.
  EXPECT_EQ(estado(), "40:1/1,501:1/-|1:S,1000:E|501,-");
  EXPECT_EQ(HostScalar("SELECT concat_ws('|', sequencial_produto, codigo_almoxarifado, numero_caixa, peso,"
                       " id_lote_origem, tipo_movimento, especie_movimento, entrada_saida, quantidade)"
                       " FROM morvo_pcp.conta_corrente_lote WHERE id_conta_corrente_lote = 1"),
            "30|77|000040|9.500|40|1|PRD|S|0");
  // Puts box 40, the account and the shelf back as they were, so that the second run starts from
  // the same state. Box 501 stays, and the next box is 502.
  HostExec(
      "UPDATE morvo_pcp.lote_entrada SET reprocessamento = 0, cancelado = 0 WHERE id_lote_entrada = 40;"
      "DELETE FROM morvo_pcp.conta_corrente_lote WHERE id_conta_corrente_lote = 1;"
      "UPDATE morvo_pcp.item_prateleira SET id_lote_entrada = NULL");
  // A port that cannot be opened: the message, the label cancelled once with
  // the printer's motive, everything this label did undone and committed.
  // (A device that is there but takes no writing: a folder.)
  TEtiqueta e = Reprocesso();
  // LPT4 is pointed at a folder, which exists but cannot be written as a device, so the failure
  // comes when the port is opened, after the box has been recorded.
  io::PathMap map = io::CurrentPathMap();
  map.SetDevice("LPT4", cups.Folder() + "/spool");
  io::SetPathMap(std::move(map));
  e.portaImpressora = "LPT4";
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(mensagens, ElementsAre("Problemas ao abrir a porta LPT4 da impressora ! @20"));
  // Box 502 is gone, the marks of box 40 are back at 0, its new account row is deleted and both
  // positions are free. Row 1000 remains.
  EXPECT_EQ(estado(), "40:0/0,501:1/-|1000:E|-,-");
  // One single entry shows that the label was cancelled once. The flag was 1 during the delete,
  // and the motive is the printer's.
  EXPECT_EQ(Scalar("SELECT string_agg(id || ':' || cancelando || ':' || motivo, ',') FROM public.apagadas"),
            "502:1:04-Falha na impressão");
  // Read through the other connection: the test has not committed anything itself, so the row is
  // visible there because the undo ended with a COMMIT.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.conta_corrente_lote WHERE id_conta_corrente_lote = 1000"), "1");
  // The flag is session state and must be back at 0, or the next ordinary delete would count as a
  // cancellation.
  EXPECT_EQ(HostScalar("SELECT morvo_pcp.pkg_lote_entrada__v_cancelando_impressao()"), "0");
}

// A second copy that the scheduler cannot take: the new box is deleted and the second-copy marks
// return to what they were.
TEST_F(CancelamentoCaixa, ASchedulerThatRefusesCancelsTheLabelAndRestoresTheMarks) {
  // Two boxes share the number but differ in their mark, one null and one 1, so restoring both to
  // the same value would fail the test.
  HostExec(
      "INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, segunda_via) VALUES"
      " (1, '000123', NULL), (2, '000123', 1)");
  cups.AddQueue("Escritorio", true);
  // The queue is added while the scheduler runs, and the scheduler is then stopped, so the job
  // finds nobody to answer.
  cups.Stop();
  TEtiqueta e = Antiga();
  e.geraLoteEntrada = true;
  e.seta2ViaImpressa = true;
  e.usaSpoolImpressora = true;
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  // Started again before the checks, so a failed expectation does not leave it stopped.
  cups.Start();
  EXPECT_THAT(mensagens, ElementsAre(StartsWith("Impressora Padrão não localizada !")));
  // Each box has its own earlier mark again, null for 1 and 1 for 2, and box 501 is no longer
  // listed.
  EXPECT_EQ(HostScalar("SELECT string_agg(id_lote_entrada || '=' || coalesce(segunda_via::text, '-'), ','"
                       " ORDER BY id_lote_entrada) FROM morvo_pcp.lote_entrada"),
            "1=-,2=1");
  EXPECT_EQ(Scalar("SELECT string_agg(id || ':' || motivo, ',') FROM public.apagadas"), "501:04-Falha na impressão");
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.segunda_via"), "0");
}

// Contrasts the two ways a step can fail: links stop the whole job with a message, while a shelf
// cancels the label silently and lets the job continue.
TEST_F(CancelamentoCaixa, FailedLinksEndTheJobAFailedShelfOnlyCancels) {
  // Links that cannot be written: the message, the box cancelled with "06-", no label.
  TEtiqueta e = Antiga();
  e.geraLoteEntrada = true;
  e.qtdEtiquetas = 2;
  e.numeroCaixa = "ISENTO";
  e.atualizaLoteAbate = 1;
  e.listaLoteAbate = new TListaLoteAbate;
  // The entry has a lot object but no lot id, so it is not skipped and its link fails in the
  // database.
  e.listaLoteAbate->itens.emplace_back("sem lote", std::make_unique<TLoteAbate>());
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_THAT(mensagens[0], StartsWith("Problemas ao gerar Etiqueta Testeira! \r"));
  EXPECT_THAT(mensagens[0], ::testing::EndsWith(" @12"));
  EXPECT_TRUE(Etiquetas().empty());
  // The motive is cut at 42 characters: 3 for "06-" and 39 for the fixed text up to and including
  // the line break. The database's own error text after that is not compared.
  EXPECT_EQ(Scalar("SELECT string_agg(id || ':' || left(motivo, 42), ',') FROM public.apagadas"),
            "501:06-Problemas ao gerar Etiqueta Testeira! \r");
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada"), "0");
  // A shelf that refuses the box: cancelled with "01-" and no message; the
  // pass goes on.
  Exec(R"(
    CREATE FUNCTION public.recusa() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN RAISE EXCEPTION 'prateleira bloqueada'; END $$;
    CREATE TRIGGER recusa BEFORE UPDATE ON morvo_pcp.item_prateleira FOR EACH ROW EXECUTE FUNCTION public.recusa();
    INSERT INTO morvo_pcp.prateleira VALUES (1, 1, 1, 30);
    INSERT INTO morvo_pcp.item_prateleira VALUES (11, 1, 1, NULL);)");
  TEtiqueta p = Antiga();
  p.geraLoteEntrada = true;
  p.atualizaPrateleira = true;
  p.tipoPrateleira = "P";
  p.sequencialProduto = 30;
  mensagens.clear();
  TGeraEtiquetaTesteira::CriarEtq(p, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_TRUE(mensagens.empty());
  // The label still comes out, since AlocarPrateleira reports false and throws nothing.
  EXPECT_THAT(Etiquetas(), ElementsAre("000123"));
  // Key 501 was used up by the first job, although its box was deleted, so this box is 502.
  EXPECT_THAT(Scalar("SELECT motivo FROM public.apagadas WHERE id = 502"), StartsWith("01-"));
  EXPECT_THAT(Scalar("SELECT motivo FROM public.apagadas WHERE id = 502"),
              ::testing::HasSubstr("prateleira bloqueada"));
}

// A job that records nothing has nothing to undo, so CancelarEtiqueta must not reach its COMMIT.
TEST_F(CancelamentoCaixa, APrintOnlyJobWhosePrintFailsChangesNothing) {
  // The caller's uncommitted work stays the caller's.
  HostExec("INSERT INTO morvo_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES (1, '000123')");
  TEtiqueta e = Antiga();
  e.portaImpressora = cups.Folder() + "/spool";  // a path, no port
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_THAT(mensagens,
              ElementsAre("Problemas ao abrir conexão com a porta " + e.portaImpressora + " da impressora ! @20"));
  // The caller still sees its row and the other connection does not, which proves that the
  // transaction is still open.
  EXPECT_EQ(HostScalar("SELECT count(*) FROM morvo_pcp.lote_entrada"), "1");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_pcp.lote_entrada"), "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM public.apagadas"), "0");
}

// Runs one label three times, unsent, sent and as a second copy, and checks after each which
// records were marked.
TEST_F(CancelamentoCaixa, TheSlaughterRecordIsMarkedOnlyOnceItsLabelWentOut) {
  // Records 1 and 2 share the first four badge characters, day and company. The others differ in
  // one point each: 3 in the day, 4 in the company, 5 in the badge.
  HostExec(
      "INSERT INTO morvo_pec.registro_abate (id_registro_abate, codigo_empresa, cracha, data_abate, imprimiu) VALUES"
      " (1, 1, '1234A', '2026-03-01', NULL), (2, 1, '1234B', '2026-03-01', NULL), (3, 1, '1234A', '2026-03-02', NULL),"
      " (4, 2, '1234A', '2026-03-01', NULL), (5, 1, '9999A', '2026-03-01', NULL)");
  // Shows for each record the printed mark, the second-copy mark and whether the copy was noted
  // under the current database user.
  auto marcas = [&] {
    return HostScalar(
        "SELECT string_agg(id_registro_abate || '=' || coalesce(imprimiu::text, '-') || '/' ||"
        " coalesce(segunda_via::text, '-') || '/' || coalesce(usuario_segunda_via = session_user, false), ',' ORDER BY "
        "id_registro_abate)"
        " FROM morvo_pec.registro_abate");
  };
  TEtiqueta e = Antiga();
  e.setaImpressaoClassificacaoFinalRastreabilidade = true;
  // No record has this whole badge, so a match can come only from the first four characters.
  e.cracha = "1234Z";
  e.dataAbate = rtl::Variant(rtl::EncodeDateTime(2026, 3, 1, 0, 0, 0));
  e.codigoEmpresa = rtl::Variant(1.0);
  // Not sent: nothing marked.
  e.portaImpressora = cups.Folder() + "/spool";
  ResponderMensagem();
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  EXPECT_EQ(marcas(), "1=-/-/false,2=-/-/false,3=-/-/false,4=-/-/false,5=-/-/false");
  // Sent: the animal's records of that day and company.
  e.portaImpressora = "COM3";
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  // Only 1 and 2 are marked as printed; the second-copy columns stay empty because this was a
  // first print.
  EXPECT_EQ(marcas(), "1=1/-/false,2=1/-/false,3=-/-/false,4=-/-/false,5=-/-/false");
  // A second copy marks the printed records as copied.
  e.seta2ViaImpressa = true;
  TGeraEtiquetaTesteira::CriarEtq(e, false);
  AguardarTrabalhosEtiqueta(0);
  // Both records were already printed, so the first update finds them and the fallback to a first
  // print does not run.
  EXPECT_EQ(marcas(), "1=1/1/true,2=1/1/true,3=-/-/false,4=-/-/false,5=-/-/false");
  // Three jobs but two labels, since the first one was never sent.
  EXPECT_EQ(Etiquetas().size(), 2u);
}

}  // namespace
