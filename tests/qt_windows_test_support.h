// The library's windows on the Qt renderer, for the tests that open them on
// the host's session and drive them with Qt's own key and mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <memory>

#include "core/core_test_support.h"
#include "forms/base/qt/ReportViewerMirror.h"
#include "platform/ui/qt/qt_driver.h"
#include "platform/ui/qt/qt_test_support.h"

namespace qt_windows_testing {

// The loaded library on the host's session, its windows on the Qt driver,
// with the renderer tests' operator steps.
class QtWindowsTest : public core::testing::HostSessionTest, public ui::qt::testing::QtSteps {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    WriteRows(ConnectionRows(""));
    Sync();
    HostExec("COMMIT");
    driver.reset();
    qt = std::make_unique<ui::qt::QtDriver>(library->App());
    AddReportViewerMirror(*qt);
    StartSteps(*qt, library->App());
  }
  void TearDown() override {
    StopSteps();
    qt.reset();
    HostSessionTest::TearDown();
  }

  QWidget* Widget(const ui::Control& c) const { return WidgetOf(c); }

  std::unique_ptr<ui::qt::QtDriver> qt;
};

// The message box in front, if one is.
inline QMessageBox* Caixa() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

}  // namespace qt_windows_testing
