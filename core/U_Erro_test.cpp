// The error window on the host's session, driven as the operator meets it:
// translated messages, the raw message when translating fails, the copy of
// technical information, Enter and OK; and the accounting-inconsistency road.
#include "core/U_Erro.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/U_Morvo.h"
#include "core/U_ProcessarContabilizacaoInconsistencia.h"
#include "core/core_test_support.h"
#include "forms/base/Figuras.h"
#include "platform/report/picture.h"
#include "platform/report/report_test_util.h"
#include "platform/report/testing/lsan_suppressions.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"


namespace core {
namespace {

using ui::Operator;

// The tests drive F_Erro by script: each registers what the operator will do with OnForm, raises a
// fault with Falha, and looks at the window's state afterwards.
class ErroTest : public testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    Sync();
    // The COMMIT comes last, so that no transaction left open by the steps above reaches into the
    // test body.
    HostExec("COMMIT");
  }
  // An exception escaping an event, as the application meets it.
  void Falha(const std::string& mensagem) {
    // The exception is thrown inside the dispatched call, so it takes the application's own
    // handler and does not reach the test. The window is modal, so this returns after it has
    // closed; the script for it must be registered beforehand.
    App().Dispatch(nullptr, [&] { throw rtl::Exception(mensagem); });
  }
  // Matches a part of a line in the driver's record, so callers need not know the whole line.
  bool Contem(const std::string& linha) const {
    for (const std::string& l : driver->Lines())
      if (l.find(linha) != std::string::npos) return true;
    return false;
  }
};

// The cases cover three kinds of message: a broken unique constraint, whose name is kept in the
// text; an application error, which loses its ORA-20001 prefix and its stack line; and a
// PostgreSQL not-null error, from which the column name is taken.
TEST_F(ErroTest, ShowsTheTextTheDatabaseMakesOfTheMessage) {
  struct Caso {
    std::string bruta;
    std::string exibida;
  } casos[] = {
      {"ORA-00001: unique constraint (MORVO.PK_CAIXA) violated",
       "Registro já cadastrado: já existe um registro com esta chave (MORVO.PK_CAIXA)."},
      {"ORA-20001: Caixa já expedida\nORA-06512: at line 3", "Caixa já expedida"},
      {"ERROR: null value in column \"peso\" violates not-null constraint",
       "Campo obrigatório não informado: peso."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.bruta);
    // Registered anew in each round, because one script serves one showing. The captured c is
    // still alive when the script runs, since Falha runs it within the same round.
    driver->OnForm("F_Erro", [&](Operator& op) {
      EXPECT_EQ(op.Find<ui::Memo>("Memo1").Text(), c.exibida);
      op.Click("SpeedButton1");
    });
    Falha(c.bruta);
    // The raw text must survive the translation: in the second case Memo1 showed "Caixa já
    // expedida", while this still holds the ORA-06512 line as well.
    EXPECT_EQ(F_Erro->MensagemTecnica(), c.bruta);
    EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
    // The window is hidden, not freed, so the same instance serves the next case.
    EXPECT_FALSE(F_Erro->Visible());
  }
  driver->Finish();
}

TEST_F(ErroTest, TheWindowCarriesItsBackgroundAndIcon) {
  // Premultiplied 0xAARRGGBB: the channel of a pixel, as drawn.
  auto canal = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
  // The background drawn at the window's size, so stretching keeps it sharp:
  // opaque, a darker border, light inside.
  const auto fundo = report::Picture::FromBytes(F_Erro->Image1->Picture());
  ASSERT_EQ(fundo->Width(), F_Erro->Width());
  ASSERT_EQ(fundo->Height(), F_Erro->Height());
  // One sample on the left edge at half height, one in the centre of the window.
  const uint32_t borda = fundo->Pixel(0, fundo->Height() / 2);
  const uint32_t meio = fundo->Pixel(fundo->Width() / 2, fundo->Height() / 2);
  EXPECT_EQ(canal(borda, 24), 255);
  EXPECT_EQ(canal(meio, 24), 255);
  // The three colour channels are summed, so the limits are averages: the border stays under 480,
  // an average of 160, and the middle goes over 645, an average of 215. Both pixels were found
  // opaque above, so premultiplying has not darkened them.
  EXPECT_LT(canal(borda, 16) + canal(borda, 8) + canal(borda, 0), 3 * 160);
  EXPECT_GT(canal(meio, 16) + canal(meio, 8) + canal(meio, 0), 3 * 215);
  EXPECT_TRUE(F_Erro->Image1->Stretch());
  EXPECT_EQ(F_Erro->Image1->Align(), ui::Align::Client);
  // The icon: a red ring round a white middle, transparent corners.
  const auto icone = report::Picture::FromBytes(F_Erro->Image2->Picture());
  ASSERT_EQ(icone->Width(), kTamanhoIconeErro);
  ASSERT_EQ(icone->Height(), kTamanhoIconeErro);
  // Shifting by 24 leaves the alpha alone; zero means that the corner lets the background through.
  EXPECT_EQ(icone->Pixel(0, 0) >> 24, 0u);
  // Both samples lie in column 16: the centre, and a point eleven pixels above it on the ring.
  const uint32_t centro = icone->Pixel(16, 16), anel = icone->Pixel(16, 5);
  EXPECT_GT(canal(centro, 16) + canal(centro, 8) + canal(centro, 0), 3 * 230);
  // Red needs both limits: a white pixel would pass the one on the red channel and fail the one on
  // green, and a dark pixel would do the opposite.
  EXPECT_GT(canal(anel, 16), 150);
  EXPECT_LT(canal(anel, 8), 120);
  EXPECT_EQ(F_Erro->Image2->Width(), kTamanhoIconeErro);
  EXPECT_EQ(F_Erro->Image2->Height(), kTamanhoIconeErro);
}

TEST_F(ErroTest, EnterClosesTheWindowThroughFechar) {
  // The key is pressed while the window shows a memo, which could take Enter for itself; the
  // short-cut of Fechar1 has to win.
  driver->OnForm("F_Erro", [](Operator& op) { op.Press(ui::VK_RETURN); });
  Falha("ORA-20001: falhou");
  driver->Finish();
  EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
  EXPECT_EQ(F_Erro->Memo1->Text(), "falhou") << "Enter is Fechar's, not a new line in the memo";
  // The driver's record confirms that the modal run itself ended with OK, besides the ModalResult
  // left on the form.
  EXPECT_TRUE(Contem("end modal F_Erro: OK"));
}

// The five parts are the first heading, the displayed text, an empty line, the second heading and
// the raw message. Each ends in CR LF, but the line break inside the raw message stays a bare LF,
// so the raw text must be copied as it came.
TEST_F(ErroTest, TheClipboardHoldsTheFivePartsInOrder) {
  driver->OnForm("F_Erro", [](Operator& op) {
    // Copying must leave the window open, or the next menu choice would have no window to act on.
    op.ChooseMenu("Copiarinformaestcnicas1");
    op.ChooseMenu("Fechar1");
  });
  Falha("ORA-20001: Lote fechado\nORA-06512: at \"MORVO.PKG_LOTE\", line 12");
  driver->Finish();
  const ui::Clipboard& clip = App().Clipboard();
  ASSERT_TRUE(clip.HasText());
  EXPECT_EQ(clip.AsText(),
            "****** Mensagem Exibida ******\r\n"
            "Lote fechado\r\n"
            "\r\n"
            "****** Mensagem Técnica ******\r\n"
            "ORA-20001: Lote fechado\nORA-06512: at \"MORVO.PKG_LOTE\", line 12\r\n");
}

TEST_F(ErroTest, ALostConnectionShowsTheRawMessage) {
  // The process id is read from the host's handle, so the session ended on the next line is the
  // one the window would use to translate the message.
  const int pid = PQbackendPID(handle.get());
  Exec("SELECT pg_terminate_backend(" + std::to_string(pid) + ")");
  // With that session gone the database cannot reword anything, so the displayed text and the
  // technical message are expected to be the same string.
  const std::string bruta = "server closed the connection unexpectedly";
  driver->OnForm("F_Erro", [&](Operator& op) {
    EXPECT_EQ(op.Find<ui::Memo>("Memo1").Text(), bruta);
    op.Click("SpeedButton1");
  });
  Falha(bruta);
  driver->Finish();  // no second error box
  EXPECT_EQ(F_Erro->MensagemTecnica(), bruta);
}

// Prints to a list instead of a queue.
class ImpressoraDeTeste : public report::PrintSpooler {
 public:
  // The file size is read during the call, so the list does not depend on the file staying on
  // disk; a file that is missing throws here. The number returned counts from 1, as the job has
  // already been added.
  int Submit(const std::string& printer, const std::string& file, const std::string& title, int copies) override {
    trabalhos.push_back({printer, title, copies, std::filesystem::file_size(file)});
    return static_cast<int>(trabalhos.size());
  }
  struct Trabalho {
    std::string printer, title;
    int copies;
    uintmax_t bytes;
  };
  std::vector<Trabalho> trabalhos;
};

// The accounting road, with the recording and clearing steps of the
// database counted in a table of the test's own.
class InconsistenciaTest : public ErroTest {
 protected:
  // The package's two functions are replaced by ones that log their calls. The first moves the
  // waiting rows into the real table, as an accounting run would leave them; the second logs how
  // many rows it finds and deletes none itself, so "zera:3" proves that three rows were still
  // there when clearing began.
  void SetUp() override {
    ErroTest::SetUp();
    // The functions run with the caller's rights, hence the grants to the two roles, and their
    // search path holds just pg_catalog, hence the schema before each table name. Company 1 must
    // exist, because Pendente files its rows under it.
    Exec(R"(
      CREATE TABLE morvo_fis.teste_chamada (rotina text, linhas int);
      GRANT INSERT ON morvo_fis.teste_chamada TO "MORVO_USER", "MORVO_TESTE";
      CREATE TABLE morvo_fis.teste_pendente (LIKE morvo_fis.inconsistencia_contabilizacao INCLUDING DEFAULTS);
      GRANT SELECT, DELETE ON morvo_fis.teste_pendente TO "MORVO_USER", "MORVO_TESTE";
      CREATE OR REPLACE FUNCTION morvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
      LANGUAGE plpgsql SET search_path = pg_catalog AS $$
      BEGIN
        INSERT INTO morvo_fis.inconsistencia_contabilizacao
          (codigo_empresa, data, chave, especie, documento, descricao_erro)
          SELECT codigo_empresa, data, chave, especie, documento, descricao_erro FROM morvo_fis.teste_pendente;
        DELETE FROM morvo_fis.teste_pendente;
        INSERT INTO morvo_fis.teste_chamada VALUES ('grava', NULL);
      END $$;
      CREATE OR REPLACE FUNCTION morvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
      LANGUAGE plpgsql SET search_path = pg_catalog AS $$
      BEGIN
        INSERT INTO morvo_fis.teste_chamada
          SELECT 'zera', count(*) FROM morvo_fis.inconsistencia_contabilizacao;
      END $$;
      INSERT INTO morvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico Morvo Ltda');)");
  }
  // Puts a row in the waiting table, where the window cannot see it until the recording function
  // moves it. The key is built from the kind: "NFE" gives "NF-NFE".
  void Pendente(const std::string& data,  // yyyy-mm-dd
                const std::string& especie, const std::string& descricao) {
    Exec("INSERT INTO morvo_fis.teste_pendente (codigo_empresa, data, chave, especie, documento, descricao_erro) "
         "VALUES (1, '" + data + "', 'NF-' || '" + especie + "', '" + especie +
         "', '000123', '" + descricao + "')");
  }
  // Joins the logged calls into one string. The recording call logs no row count, and its null is
  // written as "-", so a run over three rows reads "grava:-,zera:3".
  std::string Chamadas() { return Scalar("SELECT string_agg(rotina || ':' || coalesce(linhas::text, '-'), ',') "
                                         "FROM morvo_fis.teste_chamada"); }
  std::string Restantes() { return Scalar("SELECT count(*) FROM morvo_fis.inconsistencia_contabilizacao"); }
};

// With nothing waiting, recording adds no row and clearing finds none, yet both calls must be
// logged.
TEST_F(InconsistenciaTest, AnEmptyTableOpensNoWindowAndStillClears) {
  Falha("ORA-20999: CTB_ONLINE");  // no script: any window would fail the driver
  driver->Finish();
  EXPECT_EQ(Chamadas(), "grava:-,zera:0");
  EXPECT_FALSE(F_ProcessarContabilizacaoInconsistencia);
  EXPECT_TRUE(F_Erro->MensagemTecnica().empty()) << "the raw message is not shown";
}

TEST_F(InconsistenciaTest, RowsAreListedPrintedAndClearedAfterwards) {
  // The rows go in as NFE, NFS, CTE and must come out as CTE, NFS, NFE: two share 1 March and are
  // ordered by kind, and the one of 2 March comes last.
  Pendente("2024-03-02", "NFE", "Conta contábil não encontrada para o produto 77");
  // Longer than the list shows: of these 300 letters 250 are expected in the cell.
  Pendente("2024-03-01", "NFS", std::string(300, 'x'));
  Pendente("2024-03-01", "CTE", "Centro de custo inativo");
  ImpressoraDeTeste impressora;
  // Today by the server's clock, not by the test machine's. The period expected below runs from
  // today to today although the rows are dated March 2024, so it does not come from the rows.
  const std::string hoje = rtl::DateToStr(DataHoraServidor());
  driver->OnForm("F_ProcessarContabilizacaoInconsistencia", [&](Operator& op) {
    auto& janela = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia&>(op.Window());
    EXPECT_EQ(janela.Caption(), "Inconsistências Contábeis");
    EXPECT_EQ(janela.B_Imprime->Hint(), "Imprimir o relatório");
    // The company was stored as "Frigorífico Morvo Ltda"; the capitals are expected for the
    // unaccented letters, while "í" stays as it is.
    EXPECT_EQ(janela.EmpresaContabil(), "FRIGORíFICO MORVO LTDA");
    EXPECT_EQ(janela.PeriodoContabil(), hoje + " a " + hoje);
    ui::DBTableView& view = *janela.cxGrid1DBTableView1;
    EXPECT_EQ(view.FooterText(*janela.cxGrid1DBTableView1CODIGO_EMPRESA), "Total:3");
    std::vector<std::string> titulos, especies;
    for (ui::TableViewColumn* c : view.VisibleColumns()) titulos.push_back(c->Caption());
    EXPECT_EQ(titulos, (std::vector<std::string>{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    // Compares the text as drawn in the cells, in the order in which the view lists its rows.
    for (const ui::ViewRow& r : view.Rows()) especies.push_back(view.DrawCell(r.record, *janela.cxGrid1DBTableView1ESPECIE).text);
    EXPECT_EQ(especies, (std::vector<std::string>{"CTE", "NFS", "NFE"})) << "by date, then kind";
    EXPECT_EQ(view.DrawCell(1, *janela.cxGrid1DBTableView1DESCRICAO).text, std::string(250, 'x'));

    report::Document doc = janela.Relatorio.Prepare();
    // An ASSERT, because the checks below index page 0.
    ASSERT_EQ(doc.pages.size(), 1u);
    for (const char* texto : {"Relação Inconsistências Contabilização", "Empresa:", "Período:", "Descrição",
                              "Morvo - Sistemas Corporativos - RB", "Emissão:", "Pag.:", "1",
                              "FRIGORíFICO MORVO LTDA", "Centro de custo inativo"}) {
      SCOPED_TRACE(texto);
      EXPECT_TRUE(report::testing::FindText(doc.pages[0], texto));
    }
    EXPECT_TRUE(report::testing::FindText(doc.pages[0], hoje + " a " + hoje));
    // A4 upright, in millimetres.
    EXPECT_EQ(doc.pages[0].width, 210);
    EXPECT_EQ(doc.pages[0].height, 297);

    // Replaced before the click, so the job lands in the test's list. The object is declared
    // outside the script and so outlives the window that points to it.
    janela.Impressora = &impressora;
    op.Click("B_Imprime");
    EXPECT_EQ(Restantes(), "3") << "cleared only after the window";
    op.Press(ui::VK_ESCAPE);
  });
  // Here the marker stands in the middle of a longer message, so it must be found anywhere in the
  // text.
  Falha("ORA-06510: PL/SQL: unhandled user-defined exception CTB_ONLINE\nORA-06512: at line 7");
  driver->Finish();
  ASSERT_EQ(impressora.trabalhos.size(), 1u);
  EXPECT_EQ(impressora.trabalhos[0].printer, "");
  EXPECT_EQ(impressora.trabalhos[0].copies, 1);
  EXPECT_GT(impressora.trabalhos[0].bytes, 0u);
  // The count of three shows that clearing began with all the rows in place, after the window had
  // shown and printed them; the table is empty once the handler is done.
  EXPECT_EQ(Chamadas(), "grava:-,zera:3");
  EXPECT_EQ(Restantes(), "0");
  EXPECT_FALSE(F_ProcessarContabilizacaoInconsistencia);
}

TEST_F(InconsistenciaTest, AFailureWhileShowingStillClearsAndGoesOnAsAnError) {
  Pendente("2024-03-01", "NFE", "Conta contábil não encontrada");
  // Throwing from the script makes the error come out of the modal showing itself, after the rows
  // were recorded and before they are cleared.
  driver->OnForm("F_ProcessarContabilizacaoInconsistencia",
                 [](Operator&) { throw rtl::Exception("Falha ao desenhar a janela"); });
  // The handler's own failure reaches the runtime's box.
  driver->ExpectMessage(ui::MsgDlgType::Error, "Falha ao desenhar a janela.");
  Falha("CTB_ONLINE");
  driver->Finish();
  // The one waiting row was recorded and was still there when clearing began, so the error did not
  // skip that step.
  EXPECT_EQ(Chamadas(), "grava:-,zera:1");
  EXPECT_EQ(Restantes(), "0");
  // The reference must be empty on this path too, as it is after an ordinary closing.
  EXPECT_FALSE(F_ProcessarContabilizacaoInconsistencia);
}

}  // namespace
}  // namespace core
