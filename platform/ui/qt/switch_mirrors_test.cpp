// The plant-panel controls on screen: the switch shows its state and a click
// turns the model's switch over; the lamp shows its colour only when lit; a
// click on either arrow of a spin button reaches the model as that arrow.
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <vector>

#include "platform/ui/qt/qt_test_support.h"
#include "platform/ui/switches.h"

namespace ui::qt {
namespace {

using testing::PixelsOf;
using testing::QtUiTest;

// Builds a small form per test and collects what the model's handlers report in log, so a test can
// compare the whole sequence of events at once.
class SwitchMirrorsTest : public QtUiTest {
 protected:
  Form* NewForm() {
    auto* f = Create<Form>(&app);
    f->SetName("F_Painel");
    f->Width = 300;
    f->Height = 200;
    return f;
  }
  // The form is passed twice, as owner and as parent. The bounds are set before the form is shown.
  template <class T>
  T* Place(Form* f, const char* name, int left, int top, int width, int height) {
    auto* c = New<T>(f, name, f);
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = height;
    return c;
  }
  std::vector<std::string> log;
};

TEST_F(SwitchMirrorsTest, TheSwitchShowsItsStateAndAClickTurnsItOver) {
  Form* f = NewForm();
  auto* s = Place<Switch>(f, "b_Liga", 8, 8, 80, 25);
  s->OnOn = [&](Component*) { log.push_back("on"); };
  s->OnOff = [&](Component*) { log.push_back("off"); };
  f->Show();
  // Events are processed after Show and after each change, before the widget is looked at, so the
  // mirror has had its turn to copy the model.
  driver.ProcessEvents();
  auto* button = qobject_cast<QPushButton*>(WidgetOf(*s));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isChecked());
  Click(*s);
  driver.ProcessEvents();
  EXPECT_TRUE(s->StateOn);
  EXPECT_TRUE(button->isChecked());
  // Setting StateOn from code fires OnOff as well: the "off" in the expected log comes from this
  // line, not from a click.
  s->StateOn = false;
  s->Enabled = false;
  driver.ProcessEvents();
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(button->isEnabled());
  Click(*s);  // disabled: nothing
  driver.ProcessEvents();
  // "on" is the first click and "off" the assignment; the click on the disabled switch adds no
  // third entry.
  EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));
}

TEST_F(SwitchMirrorsTest, TheLampShowsItsColourOnlyWhenLit) {
  Form* f = NewForm();
  auto* l = Place<Lamp>(f, "LedConfirma", 8, 8, 20, 20);
  f->Show();
  driver.ProcessEvents();
  QWidget* w = WidgetOf(*l);
  ASSERT_NE(w, nullptr);
  const QColor lime(0, 255, 0);
  // Lit has not been set yet, so the disc is painted grey and no lime pixel may appear.
  EXPECT_EQ(PixelsOf(w, lime), 0);
  l->Lit = true;
  driver.ProcessEvents();
  // No LitColor was set, so this also pins lime as the default. A 20 by 20 lamp has a disc 18
  // wide, about 254 pixels, so 50 leaves ample room for the outline and its smoothed edge.
  EXPECT_GT(PixelsOf(w, lime), 50);
  // The colour changes while the lamp is lit, so the old lime has to vanish as well as the red
  // appear.
  l->LitColor = colors::Red;
  driver.ProcessEvents();
  EXPECT_EQ(PixelsOf(w, lime), 0);
  EXPECT_GT(PixelsOf(w, QColor(255, 0, 0)), 50);
}

TEST_F(SwitchMirrorsTest, EachArrowOfASpinButtonReachesTheModel) {
  Form* f = NewForm();
  auto* b = Place<SpinButton>(f, "SpnArquivoArmazem", 8, 8, 20, 40);
  b->OnUpClick = [&](Component*) { log.push_back("up"); };
  b->OnDownClick = [&](Component*) { log.push_back("down"); };
  f->Show();
  driver.ProcessEvents();
  QWidget* w = WidgetOf(*b);
  ASSERT_NE(w, nullptr);
  const auto arrows = w->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  // The arrows are told apart by their arrow type, so the test does not depend on the order in
  // which findChildren returns them.
  QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
  QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];
  Click(down);
  driver.ProcessEvents();
  Click(up);
  driver.ProcessEvents();
  // Each click must arrive once and as its own direction; a mirror that sent both the same way
  // would log one word twice.
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
}  // namespace ui::qt
