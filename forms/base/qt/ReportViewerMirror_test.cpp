/*
 * Drives a report viewer and its Qt widget together in one window and checks that both agree on
 * page, zoom, scroll offsets and size. The fixture registers the mirror, fills a row source and
 * hands the report to the viewer without running it; ShowPrepared runs it and shows the window. A
 * test then changes one side, through the viewer's methods or through wheel, bar and window
 * events, and reads the other. After a change made on the viewer, Refresh or Settle has to run
 * before the widget is read.
 */
#include "forms/base/qt/ReportViewerMirror.h"

#include <QScrollBar>
#include <QStyle>
#include <string>

#include "forms/base/ReportViewer.h"
#include "forms/base/qt/report_viewer_test_support.h"
#include "platform/report/report.h"
#include "platform/report/row_source.h"
#include "platform/report/testing/lsan_suppressions.h"
#include "platform/ui/qt/qt_test_support.h"

namespace {

using rtl::Variant;

// A window that is all viewer, over a report of several pages.
class TF_Visor : public ui::Form {
 public:
  explicit TF_Visor(ui::Component* owner) : ui::Form(owner) {
    SetName("F_Visor");
    Caption = "Visor";
    Width = 640;
    Height = 480;
    Viewer = ui::New<ReportViewer>(this, "Viewer", this);
    // Filling the window makes the widget's size equal the window's, which the resize test
    // compares directly.
    Viewer->Align = ui::Align::Client;
  }
  ReportViewer* Viewer;
};

class ReportViewerMirrorTest : public ui::qt::testing::QtUiTest {
 protected:
  ReportViewerMirrorTest() {
    // Registered before any window is shown: View() finds a ReportViewerWidget only if the driver
    // made the viewer's widget with this mirror.
    AddReportViewerMirror(driver);
    // Enough rows for more than two pages, which the page test asserts before it turns to the last
    // one.
    for (int i = 1; i <= 120; ++i) rows.AddRow({Variant(i), Variant("Caixa " + std::to_string(i))});
    relatorio.title = "Caixas";
    relatorio.source = &rows;
    report::Label& titulo = relatorio.PageHeader().Add<report::Label>();
    titulo.caption = "Relação de Caixas";
    titulo.width = 100;
    report::SystemData& pagina = relatorio.PageHeader().Add<report::SystemData>();
    pagina.kind = report::SystemDataKind::PageNumber;
    pagina.left = 150;
    report::DataText& nome = relatorio.Detail().Add<report::DataText>();
    nome.field = "NOME";
    nome.width = 60;
    form = ui::Create<TF_Visor>(&app);
    form->Viewer->SetReport(&relatorio);
  }
  ~ReportViewerMirrorTest() override {
    // The viewer was given the address of relatorio, so the form goes here, before the members are
    // destroyed.
    if (form) form->Free();
  }

  // Shows the window with the report run into the viewer.
  void ShowPrepared() {
    form->Viewer->PrintToScreen();
    form->Show();
    Settle();
  }
  void Settle() {
    // Events handled in one round can post others, as when a resize changes the bars and so the
    // room; the further rounds take those before the refresh.
    for (int i = 0; i < 3; ++i) driver.ProcessEvents();
    driver.Refresh();
  }
  // Null when the viewer's widget is not of this class. The helpers below dereference the result
  // unchecked, so they need a window already shown.
  ReportViewerWidget* View() const { return dynamic_cast<ReportViewerWidget*>(WidgetOf(*form->Viewer)); }
  QImage Grab() const { return report_viewer_testing::Grab(*View()); }
  void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    report_viewer_testing::Wheel(*View(), delta, mods);
  }
  ::testing::AssertionResult ShowsCurrentPage() const { return report_viewer_testing::ShowsCurrentPage(*View()); }
  int Extent() const { return View()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, View()); }

  // Declared before relatorio, which keeps a pointer to it: members are destroyed in reverse
  // order, so the rows outlast the report.
  report::MemoryRowSource rows{{"NUMERO", "NOME"}};
  report::Report relatorio;
  ui::Ref<TF_Visor> form;
};

TEST_F(ReportViewerMirrorTest, WithoutPagesOnlyTheBackgroundShows) {
  form->Show();
  Settle();
  ASSERT_NE(View(), nullptr);
  EXPECT_TRUE(View()->PageRect().isEmpty());
  EXPECT_FALSE(View()->VertBar()->isVisible());
  const QImage shot = Grab();
  const QRgb background = shot.pixel(0, 0);
  EXPECT_EQ(qRed(background), qBlue(background)) << "grey";
  EXPECT_LT(qGray(background), 200);
  for (int y = 0; y < shot.height(); y += 5)
    for (int x = 0; x < shot.width(); x += 5) ASSERT_EQ(shot.pixel(x, y), background) << x << "," << y;
}

TEST_F(ReportViewerMirrorTest, ThePageIsTheViewersCurrentPageOnGreyWithAShadow) {
  ShowPrepared();
  ReportViewer& v = *form->Viewer;
  ASSERT_GT(v.PageCount(), 2);
  ASSERT_EQ(v.ZoomSetting(), ZoomType::PageWidth);
  const QRect page = View()->PageRect();
  EXPECT_EQ(page.left(), ReportViewer::kMargin);
  EXPECT_EQ(page.top(), ReportViewer::kMargin);
  EXPECT_EQ(page.width() + 2 * ReportViewer::kMargin, View()->Room().width()) << "page width";
  EXPECT_TRUE(ShowsCurrentPage());
  const QImage shot = Grab();
  // Counts only the part of the page inside the room; a page fitted to the width runs on below the
  // window.
  const report_viewer_testing::Ink ink =
      report_viewer_testing::InkOf(shot, page.intersected(QRect(QPoint(0, 0), View()->Room())));
  EXPECT_GT(ink.dark, 100) << "text";
  EXPECT_GT(ink.white, ink.total * 8 / 10) << "paper";
  EXPECT_LT(qGray(shot.pixel(2, 2)), 200) << "background";
  // QRect::right() is the last pixel inside the page, so right() + 2 is the second pixel beyond it
  // and left() - 1 the first before it. Going 20 pixels down keeps clear of the corner.
  EXPECT_EQ(qGray(shot.pixel(page.right() + 2, page.top() + 20)), 0x40) << "shadow";
  EXPECT_EQ(qGray(shot.pixel(page.left() - 1, page.top() + 20)), 0x20) << "border";
  Shot(*form, "report_viewer_page");

  v.LastPage();
  driver.Refresh();
  EXPECT_TRUE(ShowsCurrentPage());
  EXPECT_NE(Grab(), shot);
}

TEST_F(ReportViewerMirrorTest, ARepaintRendersNothingNewAPageOrZoomDoes) {
  ShowPrepared();
  ReportViewer& v = *form->Viewer;
  // Makes sure the current page is already kept, so that the count read next is a steady base for
  // the exact differences below.
  View()->repaint();
  const int renders = View()->Renders();
  EXPECT_GE(renders, 1);
  View()->repaint();
  // Moves the offset only; document, page and scale, which make up the cache key, stay as they
  // were.
  v.ScrollVert(3);
  driver.Refresh();
  View()->repaint();
  EXPECT_EQ(View()->Renders(), renders) << "scrolling keeps the page";
  v.NextPage();
  driver.Refresh();
  View()->repaint();
  EXPECT_EQ(View()->Renders(), renders + 1);
  v.SetZoomPercentage(50);
  Settle();
  View()->repaint();
  EXPECT_EQ(View()->Renders(), renders + 2);
  EXPECT_TRUE(ShowsCurrentPage());
  // The report run again: the same page number at the same zoom is a new page.
  rows.AddRow({Variant(121), Variant("Caixa 121")});
  // If page and scale come out as before, only the document part of the cache key can tell this
  // run from the last.
  v.PrintToScreen();
  Settle();
  View()->repaint();
  EXPECT_EQ(View()->Renders(), renders + 3);
  EXPECT_TRUE(ShowsCurrentPage());
}

TEST_F(ReportViewerMirrorTest, TheWheelScrollsThroughTheViewer) {
  ShowPrepared();
  ReportViewer& v = *form->Viewer;
  // Makes the page larger than the room both ways, so that both offsets have somewhere to go.
  v.SetZoomPercentage(150);
  Settle();
  ASSERT_GT(v.MaxVertScroll(), 0);
  ASSERT_GT(v.MaxHorzScroll(), 0);
  EXPECT_TRUE(View()->VertBar()->isVisible());
  EXPECT_TRUE(View()->HorzBar()->isVisible());
  // Read from Qt so that the expected offsets follow the setting in force. A delta of 120 is one
  // notch and moves this many steps.
  const int lines = QApplication::wheelScrollLines();
  struct Row {
    const char* name;
    int delta;
    Qt::KeyboardModifiers mods;
    // Offsets add up from row to row, so the order matters. With 3 lines a notch, the rows expect
    // 3, 9, 9, 12, 9, 9 and 0 steps down, and 3 steps across from the Shift row on.
    int vert, horz;  // expected offsets after the turn
  } rows[] = {
      {"towards oneself goes down", -120, Qt::NoModifier, lines * ReportViewer::kScrollStep, 0},
      {"two notches more", -240, Qt::NoModifier, 3 * lines * ReportViewer::kScrollStep, 0},
      {"half a notch waits for the other half", -60, Qt::NoModifier, 3 * lines * ReportViewer::kScrollStep, 0},
      {"the other half", -60, Qt::NoModifier, 4 * lines * ReportViewer::kScrollStep, 0},
      {"away from oneself goes up", 120, Qt::NoModifier, 3 * lines * ReportViewer::kScrollStep, 0},
      {"with Shift across", -120, Qt::ShiftModifier, 3 * lines * ReportViewer::kScrollStep,
       lines * ReportViewer::kScrollStep},
      {"far up stops at the top", 120 * 100, Qt::NoModifier, 0, lines * ReportViewer::kScrollStep},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Wheel(r.delta, r.mods);
    EXPECT_EQ(v.VertScroll(), r.vert);
    EXPECT_EQ(v.HorzScroll(), r.horz);
    // No Settle comes first: the wheel event is sent synchronously, and the bar must match the
    // viewer by the time it returns.
    EXPECT_EQ(View()->VertBar()->value(), v.VertScroll());
    EXPECT_EQ(View()->HorzBar()->value(), v.HorzScroll());
  }
  EXPECT_TRUE(ShowsCurrentPage());
  Shot(*form, "report_viewer_zoomed");
}

TEST_F(ReportViewerMirrorTest, TheBarsFollowTheViewerAndMoveItInItsSteps) {
  ShowPrepared();
  ReportViewer& v = *form->Viewer;
  QScrollBar* bar = View()->VertBar();
  ASSERT_TRUE(bar->isVisible()) << "a page width page is taller than the window";
  EXPECT_FALSE(View()->HorzBar()->isVisible());
  EXPECT_EQ(bar->maximum(), v.MaxVertScroll());
  EXPECT_EQ(v.Width(), View()->width() - Extent()) << "the bar takes its room from the page";

  v.ScrollVert(4);
  driver.Refresh();
  EXPECT_EQ(bar->value(), 4 * ReportViewer::kScrollStep);
  EXPECT_TRUE(ShowsCurrentPage());

  // The arrow at the bottom of the bar, clicked.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 3));
  Settle();
  EXPECT_EQ(v.VertScroll(), 5 * ReportViewer::kScrollStep);
  EXPECT_EQ(bar->value(), v.VertScroll());

  struct Row {
    const char* name;
    // Each target starts from the offset the row before left. Landing two steps on from 47 pixels
    // holds for a step of 19 to 31 pixels. One pixel back from step 7 must give step 6, where
    // plain rounding would stay at 7. The end need not be a whole number of steps.
    int target;
    int expected;
  } rows[] = {
      {"a drag goes to the nearest step", 5 * ReportViewer::kScrollStep + 47, 7 * ReportViewer::kScrollStep},
      {"a pixel moves one step", 7 * ReportViewer::kScrollStep - 1, 6 * ReportViewer::kScrollStep},
      {"the end", v.MaxVertScroll(), v.MaxVertScroll()},
      {"the top", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    bar->setValue(r.target);
    EXPECT_EQ(v.VertScroll(), r.expected);
    // The bar must come back to the viewer's offset and not rest on the raw target it was set to.
    EXPECT_EQ(bar->value(), v.VertScroll());
  }
}

TEST_F(ReportViewerMirrorTest, TheViewerTakesTheWidgetsSizeAndPageWidthFitsAgain) {
  ShowPrepared();
  ReportViewer& v = *form->Viewer;
  QWidget* window = WindowOf(*form);
  // Wider, then narrower and taller, then back to the starting size, so a fit left over from an
  // earlier size would show.
  for (const QSize size : {QSize(900, 600), QSize(500, 700), QSize(640, 480)}) {
    SCOPED_TRACE(size.width());
    window->resize(size);
    Settle();
    EXPECT_EQ(View()->size(), size) << "the viewer fills the window";
    // Compared with Room() and not with a fixed bar width, since whether a bar shows depends on
    // the size.
    EXPECT_EQ(v.Width(), View()->Room().width());
    EXPECT_EQ(v.Height(), View()->Room().height());
    EXPECT_EQ(View()->PageRect().width() + 2 * ReportViewer::kMargin, View()->Room().width());
    EXPECT_TRUE(ShowsCurrentPage());
  }
}

TEST_F(ReportViewerMirrorTest, AWholePageStandsInTheMiddleWithoutBars) {
  ShowPrepared();
  ReportViewer& v = *form->Viewer;
  v.SetZoomSetting(ZoomType::WholePage);
  // The bar shown for the page width has to go first; that enlarges the room, and the page is
  // fitted to it again.
  Settle();
  EXPECT_FALSE(View()->VertBar()->isVisible()) << "the bar goes with the page that fits";
  EXPECT_FALSE(View()->HorzBar()->isVisible());
  EXPECT_EQ(v.Width(), View()->width());
  EXPECT_EQ(v.Height(), View()->height());
  const QRect page = View()->PageRect();
  EXPECT_EQ(page.top(), ReportViewer::kMargin);
  EXPECT_EQ(page.height() + 2 * ReportViewer::kMargin, v.Height());
  // The right gap needs the - 1 because right() is still inside the page. An odd remainder cannot
  // be halved evenly: 101 spare pixels give 50 and 51, hence the tolerance of one.
  EXPECT_LE(std::abs(page.left() - (View()->width() - page.right() - 1)), 1) << "centred";
  EXPECT_TRUE(ShowsCurrentPage());
  Shot(*form, "report_viewer_whole_page");
}

}  // namespace
