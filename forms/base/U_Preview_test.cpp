/*
 * Runs the preview window with a scripted operator and checks its texts, paging, scrolling, zoom,
 * printing and failure. The fixture builds a sixty-row report, counts its runs in execucoes and
 * gives the viewer a test spooler that keeps the print jobs. Expectations inside a script are
 * checked while the window is open, those after it once Execute has returned. The scripts end by
 * closing the window, and steps within one script build on the page, scroll and zoom that the
 * steps before left.
 */
#include "forms/base/U_Preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/base/Figuras.h"
#include "forms/base/relatorios_test_support.h"
#include "platform/report/report.h"
#include "platform/report/row_source.h"

namespace {

using rtl::Variant;

class PreviewTest : public relatorios::testing::RelatorioTest {
 protected:
  void SetUp() override {
    // Sixty rows fill three pages, a count the paging, scrolling and printing tests rely on.
    // "Caixa 60", the last row, is later looked for in the printed text to show that the job
    // reaches the end of the report.
    for (int i = 1; i <= 60; ++i) linhas.AddRow({Variant(i), Variant("Caixa " + std::to_string(i))});
    relatorio.title = "Caixas";
    relatorio.source = &linhas;
    report::Label& titulo = relatorio.PageHeader().Add<report::Label>();
    titulo.caption = "Relação de Caixas";
    titulo.width = 100;
    report::DataText& nome = relatorio.Detail().Add<report::DataText>();
    nome.field = "NOME";
    nome.width = 60;
    // Counts the runs of the report, so a test can tell a new run from pages shown again.
    relatorio.before_print = [this](report::Report&) { ++execucoes; };
    preview = ui::Create<TF_Preview>(&app);
    // Set before any script runs, so that print jobs land in the fixture's spooler, where the
    // tests read them back.
    preview->ppViewer1->SetSpooler(&spooler);
  }
  // The window is freed here, before the fixture's members are destroyed, so the report, rows and
  // spooler it was given are still there while it goes.
  void TearDown() override { ui::Component::Free(preview.get()); }
  // Previews the report with `script` as the operator.
  void Visualiza(ui::ScriptedDriver::Script script) {
    // The script has to be registered first: Execute is modal and returns only when the script has
    // closed the window.
    driver.OnForm("F_Preview", std::move(script));
    preview->Execute(relatorio);
    driver.Finish();
  }

  // Declared before relatorio, which keeps its address as source; members are destroyed in reverse
  // order, so the rows outlast the report.
  report::MemoryRowSource linhas{{"NUMERO", "NOME"}};
  report::Report relatorio;
  int execucoes = 0;
  relatorios::testing::SpoolerDeTeste spooler;
  ui::Ref<TF_Preview> preview;
};

TEST_F(PreviewTest, ComponentsAndTexts) {
  TF_Preview& p = *preview;
  EXPECT_EQ(p.Caption(), "Visualização");
  EXPECT_EQ(p.WindowState(), ui::WindowState::Maximized);
  EXPECT_EQ(p.Position(), ui::FormPosition::ScreenCenter);
  EXPECT_EQ(p.B_Sair->Caption(), "&Sair");
  EXPECT_EQ(p.B_Sair->Hint(), "Fechar a janela");
  EXPECT_EQ(p.B_Imprime->Caption(), "&Imprime");
  EXPECT_EQ(p.B_Imprime->Hint(), "Imprimir o relatório");
  EXPECT_EQ(p.GB_Paginacao->Caption(), "Paginação");
  EXPECT_EQ(p.B_PrimeiraPagina->Hint(), "Primeira página");
  EXPECT_EQ(p.B_PaginaAnterior->Hint(), "Página anterior");
  EXPECT_EQ(p.B_ProximaPagina->Hint(), "Próxima página");
  EXPECT_EQ(p.B_UltimaPagina->Hint(), "Última página");
  EXPECT_EQ(p.NumEdit1->Hint(), "Ir para a página ...");
  EXPECT_EQ(p.NumEdit1->Text(), "1");
  EXPECT_EQ(p.NumEdit1->Decimals(), 0);
  EXPECT_EQ(p.GB_Zoom->Caption(), "Zoom");
  // The order matters as much as the texts, because the other tests choose entries by index: 1 is
  // the whole page, 8 is 150%.
  EXPECT_EQ(p.AdrockComboBox1->Items().Text(),
            "Largura da Página\r\nPágina Inteira\r\nTamanho Normal\r\n10%\r\n25%\r\n50%\r\n75%\r\n100%\r\n150%\r\n");
  EXPECT_EQ(p.L_Status->Caption(), "...");
  struct Item {
    ui::MenuItem* item;
    const char* titulo;
    const char* atalho;
  };
  for (const Item& i : {Item{p.Imprime1, "Imprime", "Ctrl+P"}, Item{p.IrParaPagina1, "Ir para página ...", "Ctrl+G"},
                        Item{p.Zoom1, "Zoom", "Ctrl+Z"}, Item{p.Sair1, "Sair", "Esc"}}) {
    SCOPED_TRACE(i.titulo);
    EXPECT_EQ(i.item->Caption(), i.titulo);
    EXPECT_EQ(ui::ShortCutToText(i.item->ShortCut), i.atalho);
  }
}

TEST_F(PreviewTest, TheButtonsCarryTheirOwnPictures) {
  TF_Preview& p = *preview;
  struct Botao {
    ui::SpeedButton* botao;
    std::string figura;
    ui::ButtonLayout disposicao;
  };
  // The tool bar shows captions: the two captioned buttons' pictures stand
  // above them; the page buttons are pictures alone.
  for (const Botao& b : {Botao{p.B_Sair, FiguraSair(), ui::ButtonLayout::GlyphTop},
                         Botao{p.B_Imprime, FiguraImprime(), ui::ButtonLayout::GlyphTop},
                         Botao{p.B_PrimeiraPagina, FiguraPrimeiraPagina(), ui::ButtonLayout::GlyphLeft},
                         Botao{p.B_PaginaAnterior, FiguraPaginaAnterior(), ui::ButtonLayout::GlyphLeft},
                         Botao{p.B_ProximaPagina, FiguraProximaPagina(), ui::ButtonLayout::GlyphLeft},
                         Botao{p.B_UltimaPagina, FiguraUltimaPagina(), ui::ButtonLayout::GlyphLeft}}) {
    SCOPED_TRACE(b.botao->Name());
    // Checked apart from the comparison below, since a missing picture and a button without one
    // would compare equal as two empty strings.
    EXPECT_FALSE(b.figura.empty());
    EXPECT_EQ(b.botao->Glyph(), b.figura);
    EXPECT_EQ(b.botao->Layout(), b.disposicao);
  }
}

TEST_F(PreviewTest, TheReportRunsOnceWhenThePageFieldFirstGetsTheFocus) {
  const std::string png = pasta.File("pagina.png");
  Visualiza([&](ui::Operator& op) {
    TF_Preview& p = *preview;
    // The script starts with the window already open and the page field focused, so the report has
    // run by its first line.
    EXPECT_TRUE(p.Executed());
    EXPECT_EQ(execucoes, 1);
    EXPECT_EQ(p.ActiveControl(), p.NumEdit1);
    EXPECT_EQ(p.AdrockComboBox1->Text(), "Largura da Página");
    EXPECT_EQ(p.ppViewer1->ZoomSetting(), ZoomType::PageWidth);
    EXPECT_EQ(p.ppViewer1->PageCount(), 3);
    EXPECT_EQ(p.NumEdit1->Text(), "1");
    EXPECT_EQ(p.L_Status->Caption(), "Página 1 de 3");
    // The page fills the viewer's width.
    const report::PageImage imagem = p.ppViewer1->CurrentPageImage();
    // The margin is left free on both the left and the right, hence twice kMargin.
    EXPECT_EQ(imagem.width, p.ppViewer1->Width() - 2 * ReportViewer::kMargin);
    p.ppViewer1->WriteCurrentPagePng(png);
    op.Select("AdrockComboBox1", 1);  // the focus goes back to the page field
    // Moves the focus out of the page field and back in, so its enter handler is called again; the
    // count below must still be 1.
    op.Focus("AdrockComboBox1");
    op.Focus("NumEdit1");
    EXPECT_EQ(execucoes, 1);
    op.Press(ui::VK_ESCAPE);
  });
  // A PNG file starts with one non-letter byte followed by the letters PNG, so the name is read
  // from offset 1.
  EXPECT_EQ(relatorios::testing::LeArquivo(png).substr(1, 3), "PNG");
  // A second Execute runs it again.
  Visualiza([&](ui::Operator& op) {
    EXPECT_EQ(execucoes, 2);
    // The first preview left the list on entry 1. Showing the window again puts it back to
    // ZoomInicial, which is 0 here.
    EXPECT_EQ(preview->AdrockComboBox1->Text(), "Largura da Página");
    op.Click("B_Sair");
  });
}

TEST_F(PreviewTest, PagingButtonsAndThePageField) {
  Visualiza([&](ui::Operator& op) {
    TF_Preview& p = *preview;
    struct Passo {
      const char* botao;
      int pagina;
    };
    // Each step starts on the page where the one before ended. Next on page 3 and previous on page
    // 1 stay where they are, and the field follows the viewer every time.
    for (const Passo& passo : {Passo{"B_ProximaPagina", 2}, Passo{"B_UltimaPagina", 3}, Passo{"B_ProximaPagina", 3},
                               Passo{"B_PaginaAnterior", 2}, Passo{"B_PrimeiraPagina", 1},
                               Passo{"B_PaginaAnterior", 1}}) {
      SCOPED_TRACE(passo.botao);
      op.Click(passo.botao);
      EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), passo.pagina);
      EXPECT_EQ(p.NumEdit1->Text(), std::to_string(passo.pagina));
    }
    op.Type("NumEdit1", "3");
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
    EXPECT_EQ(p.L_Status->Caption(), "Página 3 de 3");
    op.Type("NumEdit1", "2");
    op.Focus("AdrockComboBox1");  // leaving the field goes there too
    EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 2);
    // The report has three pages, so 9 is brought down to 3 and the field is rewritten to match.
    // Coming from page 2, this shows a move to the last page, not a refused entry.
    op.Type("NumEdit1", "9");
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
    EXPECT_EQ(p.NumEdit1->Text(), "3");
    op.Press(ui::VK_ESCAPE);
  });
}

TEST_F(PreviewTest, KeysInThePageFieldScrollAndTurnPages) {
  Visualiza([&](ui::Operator& op) {
    ReportViewer& v = *preview->ppViewer1;
    const int passo = ReportViewer::kScrollStep;
    const int fim = v.MaxVertScroll();
    // The table needs room to scroll: Page Down from step 1 must reach step 11 without meeting the
    // bottom, and Page Up from the bottom must stop short of the top.
    ASSERT_GT(fim, 20 * passo);
    struct Tecla {
      const char* nome;
      uint16_t tecla;
      ui::ShiftState shift;
      int pagina;
      int rolagem;  // -1: the bottom of the page
    };
    // The rows form one walk, each starting where the last ended, so their order can't change.
    // From the top, Down gives step 1, Page Down adds ten for 11, Up takes one off for 10, and End
    // goes to the bottom. Only from there does Page Down turn to the top of page 2, and Page Up
    // from that top returns to the bottom of page 1.
    const Tecla tabela[] = {
        {"Down", ui::VK_DOWN, 0, 1, passo},
        {"PgDn", ui::VK_NEXT, 0, 1, 11 * passo},
        {"Up", ui::VK_UP, 0, 1, 10 * passo},
        {"End", ui::VK_END, 0, 1, -1},
        {"PgDn at the bottom", ui::VK_NEXT, 0, 2, 0},
        {"PgUp at the top", ui::VK_PRIOR, 0, 1, -1},
        {"PgUp", ui::VK_PRIOR, 0, 1, fim - 10 * passo},
        {"Home", ui::VK_HOME, 0, 1, 0},
        {"Up at the top", ui::VK_UP, 0, 1, 0},
        {"PgUp on the first page's top", ui::VK_PRIOR, 0, 1, 0},
        {"Ctrl+End", ui::VK_END, ui::ssCtrl, 3, 0},
        {"End on the last page", ui::VK_END, 0, 3, -1},
        {"PgDn on the last page's bottom", ui::VK_NEXT, 0, 3, -1},
        {"Ctrl+Home", ui::VK_HOME, ui::ssCtrl, 1, 0},
    };
    for (const Tecla& t : tabela) {
      SCOPED_TRACE(t.nome);
      op.Press(t.tecla, t.shift);
      EXPECT_EQ(v.AbsolutePageNo(), t.pagina);
      // fim was measured on page 1 but serves page 3 as well, as pages of one size at one zoom
      // have the same scroll range.
      EXPECT_EQ(v.VertScroll(), t.rolagem < 0 ? fim : t.rolagem);
      // The arrows must scroll the page without moving the focus, or the next key of the table
      // would go to another control.
      EXPECT_EQ(preview->ActiveControl(), preview->NumEdit1);
    }
    // Sideways only when the page is wider than the viewer.
    op.Press(ui::VK_RIGHT);
    EXPECT_EQ(v.HorzScroll(), 0);
    // Choosing a zoom sends the focus back to the page field, which is why the arrow keys that
    // follow still scroll the page.
    op.Select("AdrockComboBox1", 8);  // 150%
    op.Press(ui::VK_RIGHT);
    EXPECT_EQ(v.HorzScroll(), passo);
    op.Press(ui::VK_LEFT);
    EXPECT_EQ(v.HorzScroll(), 0);
    op.Press(ui::VK_ESCAPE);
  });
}

TEST_F(PreviewTest, TheZoomListSetsTheViewersZoomAndGoesBackToThePageField) {
  Visualiza([&](ui::Operator& op) {
    ReportViewer& v = *preview->ppViewer1;
    struct Zoom {
      int item;
      ZoomType tipo;
      int percentual;
    };
    // Entries 2 and 7 both mean 100 percent. Entry 0 comes last because the window opens on it:
    // chosen first, it would change nothing. A percentage of 0 skips the scale check, as the
    // fitted zooms take their scale from the viewer's size.
    const Zoom tabela[] = {{1, ZoomType::WholePage, 0},   {2, ZoomType::Percentage, 100},
                           {3, ZoomType::Percentage, 10}, {4, ZoomType::Percentage, 25},
                           {5, ZoomType::Percentage, 50}, {6, ZoomType::Percentage, 75},
                           {7, ZoomType::Percentage, 100}, {8, ZoomType::Percentage, 150},
                           {0, ZoomType::PageWidth, 0}};
    for (const Zoom& z : tabela) {
      SCOPED_TRACE(z.item);
      op.Select("AdrockComboBox1", z.item);
      EXPECT_EQ(v.ZoomSetting(), z.tipo);
      if (z.percentual) {
        EXPECT_DOUBLE_EQ(v.Scale(), z.percentual / 100.0);
      }
      EXPECT_EQ(preview->ActiveControl(), preview->NumEdit1);
    }
    op.Select("AdrockComboBox1", 1);
    // The whole page fits the viewer.
    const report::PageImage inteira = v.CurrentPageImage();
    EXPECT_LE(inteira.height, v.Height() - 2 * ReportViewer::kMargin);
    EXPECT_EQ(v.MaxVertScroll(), 0);
    // The shortcuts of the menu entries only move the focus: Ctrl+Z to the zoom list, Ctrl+G to
    // the page field.
    op.Press('Z', ui::ssCtrl);
    EXPECT_EQ(preview->ActiveControl(), preview->AdrockComboBox1);
    op.Press('G', ui::ssCtrl);
    EXPECT_EQ(preview->ActiveControl(), preview->NumEdit1);
    op.Press(ui::VK_ESCAPE);
  });
}

TEST_F(PreviewTest, PrintingAsksThePrintDialogAndSendsTheReport) {
  // One answer for each of the three print requests below, used in order: the first cancels, the
  // other two print, so two jobs are left.
  driver.AnswerPrint(false);
  driver.AnswerPrint(true);
  driver.AnswerPrint(true);
  Visualiza([&](ui::Operator& op) {
    op.Click("B_Imprime");  // cancelled
    EXPECT_TRUE(spooler.trabalhos.empty());
    op.Click("B_Imprime");
    op.Press('P', ui::ssCtrl);
    op.Click("B_Sair");
  });
  // An assertion that stops the test, because the lines below index into the list.
  ASSERT_EQ(spooler.trabalhos.size(), 2u);
  EXPECT_EQ(spooler.trabalhos[0].paginas, 3);
  EXPECT_EQ(spooler.trabalhos[0].titulo, "Caixas");
  EXPECT_EQ(spooler.trabalhos[0].copias, 1);
  EXPECT_NE(spooler.trabalhos[0].texto.find("Caixa 60"), std::string::npos);
  EXPECT_EQ(execucoes, 1);  // the pages on the screen are the ones printed
}

TEST_F(PreviewTest, ThePrintDialogOffersTheReportsOwnPrinter) {
  relatorio.printer = "Expedicao";
  // The answer accepts the dialog without naming a printer, so the name found in the job is the
  // one the report brought along.
  driver.AnswerPrint(true);
  Visualiza([&](ui::Operator& op) {
    op.Click("B_Imprime");
    op.Click("B_Sair");
  });
  ASSERT_EQ(spooler.trabalhos.size(), 1u);
  EXPECT_EQ(spooler.trabalhos[0].impressora, "Expedicao");
}

TEST_F(PreviewTest, AReportThatFailsEndsThePreviewWithItsError) {
  // Takes the place of the counting handler and fails as the report starts, which happens inside
  // the modal call when the page field gets the focus.
  relatorio.before_print = [](report::Report&) { throw rtl::Exception("Falhou"); };
  // Visualiza isn't used here, since the test has to catch what Execute throws.
  driver.OnForm("F_Preview", [](ui::Operator& op) { op.Press(ui::VK_ESCAPE); });
  try {
    preview->Execute(relatorio);
    FAIL() << "no error";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "Falhou");
  }
  // After the error the window must be closed and the viewer empty, with no half-made pages kept.
  EXPECT_FALSE(preview->Visible());
  EXPECT_EQ(preview->ppViewer1->PageCount(), 0);
}

}  // namespace
