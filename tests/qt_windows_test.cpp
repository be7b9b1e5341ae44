// The library's windows on screen: the error window, lookup 5, the login
// dialog and the preview opened through the Qt renderer on the host's
// session, driven with Qt's own key and mouse events, with a picture of each
// written beside the test's build files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/U_Erro.h"
#include "core/U_Login.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "forms/base/U_Preview.h"
#include "forms/base/qt/ReportViewerMirror.h"
#include "forms/base/qt/report_viewer_test_support.h"
#include "platform/report/report.h"
#include "platform/report/row_source.h"
#include "platform/report/testing/lsan_suppressions.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "platform/ui/qt/qt_driver.h"
#include "tests/qt_windows_test_support.h"

namespace {

using qt_windows_testing::QtWindowsTest;
using rtl::Variant;

// Steps takes the operator's actions before Translate is called. They run while Translate holds
// the window open modally, so the checks after the call see a window that has already closed. Both
// ways of closing have to give the same mrOk.
TEST_F(QtWindowsTest, ErrorWindowShowsTheTranslatedTextAndEndsWithEnterOrItsButton) {
  struct Caso {
    const char* nome;
    bool enter;  // Enter (the "Fechar" short-cut) or a click on SpeedButton1
  } casos[] = {{"erro", true}, {"erro_botao", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TF_Erro& f = *F_Erro;
    Steps({[&] {
             EXPECT_TRUE(f.Modal());
             // The memo has just the sentence meant for the operator: the "ORA-20001: " prefix and
             // the whole ORA-06512 line are gone.
             EXPECT_EQ(f.Memo1->Text(), "Caixa já expedida");
             // Both cases show the same window, so one picture is enough.
             if (c.enter) Shot(f, "qt_windows_erro");
           },
           [&] {
             if (c.enter)
               Press(f, Qt::Key_Return);
             else
               Click(*f.SpeedButton1);
           }});
    f.Translate(nullptr, rtl::Exception("ORA-20001: Caixa já expedida\nORA-06512: at line 3"));
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
    EXPECT_FALSE(f.Visible());
    // The translation must not lose the database's own text, so the full message with both lines
    // stays readable here.
    EXPECT_EQ(f.MensagemTecnica(), "ORA-20001: Caixa já expedida\nORA-06512: at line 3");
  }
}

// Opens lookup 5 on a small product table. The registry has to point at the databases while the
// window lives, so it is set before the window is created and cleared after the window is freed.
class Pesquisa5NaTela : public QtWindowsTest {
 protected:
  void SetUp() override {
    QtWindowsTest::SetUp();
    // The names are picked to sit close together: "Picanha" and "Pica-pau" share four letters, so
    // "pican" is the shortest start that leaves just row 2, and "costela fina" differs from
    // "Costela" in case as well.
    Exec(R"(
      CREATE TABLE morvo.teste_produto (codigo numeric(9) PRIMARY KEY, nome varchar(30));
      GRANT SELECT ON morvo.teste_produto TO "MORVO_USER";
      INSERT INTO morvo.teste_produto VALUES
        (1, 'Costela'), (2, 'Picanha'), (3, 'Pica-pau'), (4, 'Fraldinha'), (5, 'costela fina');)");
    // The test library makes no lookup windows of its own.
    DefineRegistroPesquisas(&core::Databases());
    pesquisa = ui::Create<TF_PesquisaGlobal5>(&core::App());
  }
  void TearDown() override {
    // Goes before the base TearDown, which drops the Qt driver and then the host session, so the
    // window is freed while both still exist.
    ui::Component::Free(pesquisa.get());
    DefineRegistroPesquisas(nullptr);
    QtWindowsTest::TearDown();
  }
  // Blocks until the window closes, so the steps must be queued first. It gives the CODIGO of the
  // row found, 2 for Picanha, or a null Variant after Escape.
  Variant Abre() {
    return pesquisa->Open("SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO", 1, 2, 1, pgWordSearch, "");
  }
  ui::Ref<TF_PesquisaGlobal5> pesquisa;
};

TEST_F(Pesquisa5NaTela, TypedSearchWithEnterHandsBackTheOneRowFound) {
  TF_PesquisaGlobal5& f = *pesquisa;
  Steps({[&] {
           EXPECT_EQ(f.ActiveControl(), f.Word_Search);
           EXPECT_TRUE(QtFocusOn(*f.Word_Search));
           // The search button stays disabled until there is text to search for; the next step
           // finds it enabled after "pican".
           EXPECT_FALSE(f.B_Localiza->Enabled());
           Type(f, "pican");
         },
         [&] {
           EXPECT_EQ(f.Word_Search->Text(), "pican");
           EXPECT_TRUE(f.B_Localiza->Enabled());
           Shot(f, "qt_windows_pesquisa5");
           Press(f, Qt::Key_Return);  // "Iniciado", upper case: PICANHA only
         }});
  EXPECT_EQ(Abre().AsInteger(), 2);
  // The lookup must not leave its query open once it has handed back the value.
  EXPECT_FALSE(f.Query.Active());
  EXPECT_FALSE(f.Visible());
}

TEST_F(Pesquisa5NaTela, EscapeHandsBackNothing) {
  TF_PesquisaGlobal5& f = *pesquisa;
  Steps({[&] { Press(f, Qt::Key_Escape); }});
  EXPECT_TRUE(Abre().IsNull());
  EXPECT_FALSE(f.Visible());
}

// The login dialog is created with janela as its owner, so TearDown frees janela alone. The global
// F_Login is cleared first, so that it doesn't point at a freed dialog.
class LoginNaTela : public QtWindowsTest {
 protected:
  void SetUp() override {
    QtWindowsTest::SetUp();
    janela = ui::Create<core::testing::TF_Janela>(&library->App());
    F_Login = ui::Create<TF_Login>(janela.get());
    F_Login->Edit1->Enabled = false;  // as the callers do
  }
  void TearDown() override {
    F_Login = nullptr;
    // janela is still empty if SetUp stopped before creating it.
    if (janela) janela->Free();
    QtWindowsTest::TearDown();
  }
  ui::Ref<core::testing::TF_Janela> janela;
};

TEST_F(LoginNaTela, TypedPasswordWithEnterIsAccepted) {
  TF_Login& f = *F_Login;
  const std::string senha = Password(kUser);
  Steps({[&] {
           EXPECT_EQ(f.Edit1->Text(), "MORVO_TESTE");
           // Edit1 is disabled and can't take the focus, so the dialog has to start in the
           // password field, where Type sends its keys.
           EXPECT_EQ(f.ActiveControl(), f.Edit2);
           EXPECT_TRUE(QtFocusOn(*f.Edit2));
           Type(f, senha);
         },
         [&] {
           EXPECT_EQ(f.Edit2->Text(), senha);
           Shot(f, "qt_windows_login");
           Press(f, Qt::Key_Return);
         }});
  f.ShowModal();
  EXPECT_EQ(f.MrResult, TF_Login::kAceito);
  EXPECT_TRUE(f.conectou);
  EXPECT_EQ(f.current_user, "MORVO_TESTE");
  EXPECT_FALSE(f.Visible());
}

TEST_F(LoginNaTela, EscapeCancels) {
  TF_Login& f = *F_Login;
  // A password is already typed when Escape comes, so this also shows that cancelling drops what
  // was entered without connecting.
  Steps({[&] { Type(f, "errada"); }, [&] { Press(f, Qt::Key_Escape); }});
  f.ShowModal();
  EXPECT_EQ(f.MrResult, TF_Login::kCancelado);
  EXPECT_FALSE(f.conectou);
  EXPECT_FALSE(f.Visible());
}

// Builds a two-column report in memory and opens it in the preview. Each test queues its steps and
// then calls Execute, which returns when the window closes.
class PreviewNaTela : public QtWindowsTest {
 protected:
  void SetUp() override {
    QtWindowsTest::SetUp();
    // Eighty rows are enough to fill more than two pages, which the first test checks, so the last
    // page is not simply the one after the first.
    for (int i = 1; i <= 80; ++i) linhas.AddRow({Variant(i), Variant("Caixa " + std::to_string(i))});
    relatorio.title = "Caixas";
    relatorio.source = &linhas;
    // Positions run across the page: the title covers 0 to 100 and the page count 140 to 190,
    // while below them the number covers 0 to 20 and the name 30 to 90, so nothing overlaps.
    report::Label& titulo = relatorio.PageHeader().Add<report::Label>();
    titulo.caption = "Relação de Caixas";
    titulo.width = 100;
    report::SystemData& pagina = relatorio.PageHeader().Add<report::SystemData>();
    pagina.kind = report::SystemDataKind::PageOfPages;
    pagina.left = 140;
    pagina.width = 50;
    report::DataText& numero = relatorio.Detail().Add<report::DataText>();
    numero.field = "NUMERO";
    numero.width = 20;
    report::DataText& nome = relatorio.Detail().Add<report::DataText>();
    nome.field = "NOME";
    nome.left = 30;
    nome.width = 60;
    preview = ui::Create<TF_Preview>(&library->App());
  }
  void TearDown() override {
    ui::Component::Free(preview.get());
    QtWindowsTest::TearDown();
  }
  // Throws when the viewer's widget is missing or of another type, so callers can use the
  // reference without checking it.
  ReportViewerWidget& Page() {
    auto* w = dynamic_cast<ReportViewerWidget*>(Widget(*preview->ppViewer1));
    if (!w) throw std::runtime_error("the viewer has no page widget");
    return *w;
  }

  // relatorio keeps a pointer to linhas. Members are destroyed in reverse order, so linhas has to
  // stay declared before relatorio to outlive it.
  report::MemoryRowSource linhas{{"NUMERO", "NOME"}};
  report::Report relatorio;
  ui::Ref<TF_Preview> preview;
};

TEST_F(PreviewNaTela, ShowsTheFirstPageAndClosesWithSair) {
  TF_Preview& p = *preview;
  Steps({[&] {
           EXPECT_TRUE(p.Modal());
           EXPECT_EQ(p.NumEdit1->Text(), "1");
           EXPECT_GT(p.ppViewer1->PageCount(), 2);
           Shot(p, "qt_windows_preview");
           // The page, where the window shows it: paper with text on it,
           // the grey around it.
           QWidget* window = qt->WindowOf(p);
           ASSERT_NE(window, nullptr);
           const QImage shot = report_viewer_testing::Grab(*window);
           // The page can be larger than the part on screen, so it is cut to the visible room
           // first and then moved from the page widget's coordinates to the window's, which are
           // those of the picture.
           QRect page = Page().PageRect().intersected(QRect(QPoint(0, 0), Page().Room()));
           page.moveTopLeft(Page().mapTo(window, page.topLeft()));
           ASSERT_FALSE(page.isEmpty());
           const report_viewer_testing::Ink ink = report_viewer_testing::InkOf(shot, page);
           // Paper is mostly white even with text on it, so over 80 percent of the sampled pixels
           // must be white; the dark count below then rules out a blank sheet.
           EXPECT_GT(ink.white, ink.total * 8 / 10) << "paper";
           EXPECT_GT(ink.dark, 200) << "text";
           // Two pixels in from the widget's corner lies in the margin, outside the paper; white
           // would give a grey value of 255.
           const QPoint grey = Page().mapTo(window, QPoint(2, 2));
           EXPECT_LT(qGray(shot.pixel(grey)), 200);
           EXPECT_TRUE(report_viewer_testing::ShowsCurrentPage(Page()));
           Click(*p.B_Sair);
         }});
  p.Execute(relatorio);
  EXPECT_FALSE(p.Visible());
}

TEST_F(PreviewNaTela, KeysInThePageFieldAndTheWheelChangeTheDrawnPage) {
  TF_Preview& p = *preview;
  ReportViewer& v = *p.ppViewer1;
  // Lives outside the steps because the later ones compare their own pictures with it.
  QImage primeira;
  Steps({[&] {
           ASSERT_TRUE(QtFocusOn(*p.NumEdit1));
           primeira = report_viewer_testing::Grab(Page());
           Press(p, Qt::Key_PageDown);  // at the top of the page: ten steps down
           EXPECT_EQ(v.AbsolutePageNo(), 1);
           EXPECT_EQ(v.VertScroll(), 10 * ReportViewer::kScrollStep);
           EXPECT_TRUE(report_viewer_testing::ShowsCurrentPage(Page()));
           EXPECT_NE(report_viewer_testing::Grab(Page()), primeira);
         },
         [&] {
           Press(p, Qt::Key_End, Qt::ControlModifier);
           EXPECT_EQ(v.AbsolutePageNo(), v.PageCount());
           EXPECT_EQ(p.NumEdit1->Text(), std::to_string(v.PageCount()));
           // Changing page goes back to the top, although the step before had scrolled down.
           EXPECT_EQ(v.VertScroll(), 0);
           EXPECT_TRUE(report_viewer_testing::ShowsCurrentPage(Page()));
           EXPECT_NE(report_viewer_testing::Grab(Page()), primeira);
           Shot(p, "qt_windows_preview_ultima");
         },
         [&] {
           Press(p, Qt::Key_Home, Qt::ControlModifier);
           EXPECT_EQ(v.AbsolutePageNo(), 1);
           // Compares whole pictures, so the scroll position has to be back at the top as well as
           // the page number at 1.
           EXPECT_EQ(report_viewer_testing::Grab(Page()), primeira) << "the first page as it was";
         },
         [&] {
           // The wheel over the page, towards oneself: down; the keys stay
           // with the page field.
           report_viewer_testing::Wheel(Page(), -120);
           // A delta of 120 is one notch of an ordinary wheel, and Qt says how many lines that
           // scrolls: with a setting of 3, the page moves 3 * kScrollStep.
           EXPECT_EQ(v.VertScroll(), QApplication::wheelScrollLines() * ReportViewer::kScrollStep);
           EXPECT_EQ(Page().VertBar()->value(), v.VertScroll());
           EXPECT_TRUE(report_viewer_testing::ShowsCurrentPage(Page()));
           EXPECT_TRUE(Widget(*p.NumEdit1)->hasFocus());
           Press(p, Qt::Key_Escape);
         }});
  p.Execute(relatorio);
  EXPECT_FALSE(p.Visible());
}

TEST_F(PreviewNaTela, AResizedWindowFitsThePageWidthAgain) {
  TF_Preview& p = *preview;
  ReportViewer& v = *p.ppViewer1;
  double antes = 0;
  Steps({[&] {
           ASSERT_EQ(v.ZoomSetting(), ZoomType::PageWidth);
           antes = v.Scale();
           QWidget* window = qt->WindowOf(p);
           // A maximized window would not keep the new size, so it goes back to normal first.
           window->showNormal();
           // Half the width plus 100 is narrower for a window wider than 200: 1000 becomes 600.
           // The checks wait for the next step, when the resize has reached the viewer.
           window->resize(window->width() / 2 + 100, window->height() - 50);
         },
         [&] {
           EXPECT_EQ(v.Width(), Page().Room().width());
           EXPECT_EQ(v.Height(), Page().Room().height());
           EXPECT_LT(v.Scale(), antes);
           // Fitting to the width leaves one margin on either side, so paper plus two margins
           // fills the room exactly.
           EXPECT_EQ(Page().PageRect().width() + 2 * ReportViewer::kMargin, Page().Room().width());
           EXPECT_TRUE(report_viewer_testing::ShowsCurrentPage(Page()));
           Shot(p, "qt_windows_preview_estreita");
           Click(*p.B_Sair);
         }});
  p.Execute(relatorio);
  EXPECT_FALSE(p.Visible());
}

}  // namespace
