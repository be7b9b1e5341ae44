// The library's windows on the Qt renderer, for the tests that open them on
// the host's session and drive them with Qt's own key and mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/core_test_support.h"
#include "forms/base/qt/ReportViewerMirror.h"
#include "platform/ui/qt/qt_driver.h"

namespace qt_windows_testing {

// The loaded library on the host's session, its windows on the Qt driver.
// Steps run one per turn of Qt's loop, each once the window in front is
// active, so a step finds the modal window its caller opened.
class QtWindowsTest : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    WriteRows(ConnectionRows(""));
    Sync();
    HostExec("COMMIT");
    driver.reset();
    qt = std::make_unique<ui::qt::QtDriver>(library->App());
    AddReportViewerMirror(*qt);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the steps did not end the window";
      steps_.clear();
      qt->Abort("the steps did not end the window");
    });
    watchdog_.start(20000);
  }
  void TearDown() override {
    watchdog_.stop();
    steps_.clear();
    qt->ProcessEvents();
    qt.reset();
    HostSessionTest::TearDown();
  }

  void Steps(std::deque<std::function<void()>> steps) {
    for (auto& s : steps) steps_.push_back(std::move(s));
    QTimer::singleShot(0, [this] { Next(); });
  }

  QWidget* Widget(const ui::Control& c) const { return qt->WidgetOf(c); }
  QWidget* KeyTarget(const ui::Form& f) const {
    QWidget* window = qt->WindowOf(f);
    QWidget* focus = QApplication::focusWidget();
    return focus && window && focus->window() == window ? focus : window;
  }
  void Type(const ui::Form& f, const std::string& text) {
    for (char ch : text) QTest::keyClick(KeyTarget(f), ch);
  }
  void Press(const ui::Form& f, Qt::Key key) { QTest::keyClick(KeyTarget(f), key); }
  void Click(const ui::Control& c) {
    QWidget* w = Widget(c);
    ASSERT_NE(w, nullptr) << c.Name();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  }
  void Shot(const ui::Form& f, const std::string& name) {
    qt->Refresh();
    QWidget* w = qt->WindowOf(f);
    const std::string path = std::string(MORVO_SHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(w && w->grab().save(QString::fromStdString(path))) << path;
  }

  std::unique_ptr<ui::qt::QtDriver> qt;

 private:
  void Next() {
    if (steps_.empty()) return;
    QWidget* front = QApplication::activeModalWidget();
    if (!front && library->App().ActiveForm()) front = qt->WindowOf(*library->App().ActiveForm());
    // On a real display the window manager's activation and the focus
    // arrive as events some time after the show: the first turns spin at
    // once (offscreen they are never needed), later ones give the server time.
    if (front && !Settled(front) && spins_ < 300) {
      ++spins_;
      QTimer::singleShot(spins_ < 100 ? 0 : 5, [this] { Next(); });
      return;
    }
    spins_ = 0;
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    if (!steps_.empty()) QTimer::singleShot(0, [this] { Next(); });
    try {
      step();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "a step threw: " << e.what();
    }
  }

  // The window in front is active and, when it is the model's active form,
  // Qt's focus stands where the model's is.
  bool Settled(QWidget* front) const {
    if (!front->isActiveWindow()) return false;
    const ui::Form* form = library->App().ActiveForm();
    if (!form || qt->WindowOf(*form) != front || !form->ActiveControl()) return true;
    QWidget* w = qt->WidgetOf(*form->ActiveControl());
    QWidget* focus = QApplication::focusWidget();
    return !w || !w->isVisible() || (focus && (focus == w || w->isAncestorOf(focus)));
  }

  std::deque<std::function<void()>> steps_;
  int spins_ = 0;
  QTimer watchdog_;
};

}  // namespace qt_windows_testing
