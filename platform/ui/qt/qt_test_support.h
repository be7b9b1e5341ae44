// Shared set-up of the renderer's tests: operator steps on a Qt driver's
// windows, and a fixture with a virtual clock, an application on it and the
// Qt driver.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/qt_driver.h"

namespace ui::qt::testing {

// How many pixels of the widget's picture on screen are `colour`.
inline int PixelsOf(QWidget* w, QColor colour) {
  const QImage shot = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y) == colour;
  return n;
}

// Where the tests write their pictures: the test's build folder, which ctest
// names (MORVO_QT_SHOT_DIR); a path that reaches no compiler keeps one build
// of the tests good for every checkout.
inline std::string ShotDir() {
  const char* d = std::getenv("MORVO_QT_SHOT_DIR");
  return d && *d ? d : ".";
}

// Gives a control its place on the window.
inline void Place(Control* c, int left, int top, int width, int height) {
  c->Left = left;
  c->Top = top;
  c->Width = width;
  c->Height = height;
}

// Operator steps on the windows of a Qt driver, one per turn of Qt's loop,
// each queued before the one before it runs and run once the window in
// front is active and Qt's focus stands where the model's is: a step that
// opens a modal window finds the next step running inside that window's
// loop. A watchdog fails a test whose steps never end its windows, and ends
// them. The fixture starts the steps once its driver exists and stops them
// before the driver goes.
class QtSteps {
 public:
  // An operator step, or a wait for something that happens on its own
  // (a posted call, a worker thread): the steps behind it wait their turn.
  struct Step {
    template <class F>
    Step(F f) : fn(std::move(f)) {}  // NOLINT: steps read as lambdas
    std::function<void()> fn;
    std::function<bool()> until;
  };
  static Step Until(std::function<bool()> condition) {
    Step s{std::function<void()>()};
    s.until = std::move(condition);
    return s;
  }
  // Queues steps; they run once Qt's loop runs (a modal run).
  void Steps(std::deque<Step> steps) {
    for (auto& s : steps) steps_.push_back(std::move(s));
    QTimer::singleShot(0, [this] { Next(); });
  }

  QWidget* WidgetOf(const Control& c) const { return driver_->WidgetOf(c); }
  QWidget* WindowOf(const Form& f) const { return driver_->WindowOf(f); }
  // Where Qt sends the keys a person types on the form.
  QWidget* KeyTarget(const Form& f) const {
    QWidget* window = WindowOf(f);
    QWidget* focus = QApplication::focusWidget();
    return focus && window && focus->window() == window ? focus : window;
  }
  // Letters outside ASCII arrive as the key events a keyboard layout sends.
  void Type(const Form& f, const QString& text) {
    for (QChar ch : text) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(KeyTarget(f), ch.toLatin1());
        continue;
      }
      const int key = ch.toUpper().unicode();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(KeyTarget(f), &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(KeyTarget(f), &release);
    }
  }
  void Type(const Form& f, const std::string& utf8) { Type(f, QString::fromStdString(utf8)); }
  void Type(const Form& f, const char* utf8) { Type(f, QString::fromUtf8(utf8)); }
  void Press(const Form& f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(KeyTarget(f), key, mods);
  }
  void Click(QWidget* w, QPoint at = QPoint()) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
  }
  void Click(const Control& c) {
    SCOPED_TRACE(c.Name());
    Click(WidgetOf(c));
  }
  // Whether Qt's keyboard focus is where the model's is.
  bool QtFocusOn(const Control& c) const {
    QWidget* w = WidgetOf(c);
    return w && w->hasFocus();
  }
  // Writes the window's picture beside the test's build files.
  std::string Shot(const Form& f, const std::string& name) {
    driver_->Refresh();
    QWidget* w = WindowOf(f);
    const std::string path = ShotDir() + "/" + name + ".png";
    EXPECT_TRUE(w && w->grab().save(QString::fromStdString(path))) << path;
    return path;
  }

 protected:
  void StartSteps(QtDriver& driver, Application& app) {
    driver_ = &driver;
    app_ = &app;
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      if (!timed_out_) ADD_FAILURE() << "the test's steps did not end its windows";
      timed_out_ = true;
      watchdog_.start(100);
      steps_.clear();
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
      driver_->Abort("the test's steps did not end the window");
    });
    watchdog_.start(20000);
  }
  void StopSteps() {
    watchdog_.stop();
    steps_.clear();
    if (driver_) driver_->ProcessEvents();
  }

 private:
  void Next() {
    if (steps_.empty()) return;
    QWidget* front = QApplication::activeModalWidget();
    if (!front && app_->ActiveForm()) front = WindowOf(*app_->ActiveForm());
    // On a real display the window manager's activation and the focus
    // arrive as events some time after the show: the first turns spin at
    // once, later ones give the server time. Offscreen a window is active at
    // once, or not again after a pop-up closed: no waiting there.
    const int spins = QGuiApplication::platformName() == "offscreen" ? 100 : 300;
    if (front && !Settled(front) && spins_ < spins) {
      ++spins_;
      QTimer::singleShot(spins_ < 100 ? 0 : 5, [this] { Next(); });
      return;
    }
    spins_ = 0;
    if (steps_.front().until && !steps_.front().until()) {
      if (++waits_ < 100000) {
        QTimer::singleShot(0, [this] { Next(); });
        return;
      }
      ADD_FAILURE() << "a step waited in vain";
    }
    waits_ = 0;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (!steps_.empty()) QTimer::singleShot(0, [this] { Next(); });
    try {
      if (step.fn) step.fn();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "a step threw: " << e.what();
    }
  }

  // The window in front is active and, when it is the model's active form,
  // Qt's focus stands where the model's is (an open pop-up keeps the keys).
  bool Settled(QWidget* front) const {
    if (!front->isActiveWindow()) return false;
    if (QApplication::activePopupWidget()) return true;
    const Form* form = app_->ActiveForm();
    if (!form || WindowOf(*form) != front || !form->ActiveControl()) return true;
    QWidget* w = WidgetOf(*form->ActiveControl());
    QWidget* focus = QApplication::focusWidget();
    return !w || !w->isVisible() || (focus && (focus == w || w->isAncestorOf(focus)));
  }

  QtDriver* driver_ = nullptr;
  Application* app_ = nullptr;
  std::deque<Step> steps_;
  int waits_ = 0;
  int spins_ = 0;
  bool timed_out_ = false;
  QTimer watchdog_;
};

// A virtual clock, an application on it and the Qt driver, with operator
// steps on its windows.
class QtUiTest : public ::testing::Test, public QtSteps {
 public:
  struct DefaultClockScope {
    explicit DefaultClockScope(rtl::Clock* c) { rtl::SetDefaultClock(c); }
    ~DefaultClockScope() { rtl::SetDefaultClock(nullptr); }
  };

  QtUiTest() { StartSteps(driver, app); }
  ~QtUiTest() override { StopSteps(); }

  rtl::VirtualClock clock{rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0)};
  DefaultClockScope clock_scope{&clock};
  Application app;
  QtDriver driver{app};
};

}  // namespace ui::qt::testing
