// The library's windows on the Qt renderer, for the tests that open them on
// the host's session and drive them with Qt's own key and mouse events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "core/U_Morvo.h"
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

// The same on the demo plant's rows (database/demo), whose user's rows serve
// the test's user.
class PlantaDemoTest : public QtWindowsTest {
 protected:
  void SetUp() override {
    QtWindowsTest::SetUp();
    const char* fonte = std::getenv("MORVO_SOURCE_DIR");
    ASSERT_NE(fonte, nullptr);
    std::vector<std::filesystem::path> arquivos;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(fonte) / "database" / "demo"))
      if (e.path().extension() == ".sql") arquivos.push_back(e.path());
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& a : arquivos) {
      std::ifstream in(a);
      std::stringstream s;
      s << in.rdbuf();
      Exec(s.str());
    }
    Exec(R"(
      UPDATE morvo_rh.funcionario SET username = 'MORVO_TESTE' WHERE username = 'MORVO_DEMO';
      UPDATE morvo.direito_usuario SET usuario = 'MORVO_TESTE' WHERE usuario = 'MORVO_DEMO';
      UPDATE morvo_pcp.usuario_linha_producao SET usuario = 'MORVO_TESTE' WHERE usuario = 'MORVO_DEMO';
      INSERT INTO morvo.usuario_empresa (usuario, codigo_empresa) VALUES ('MORVO_TESTE', 1)
        ON CONFLICT DO NOTHING;)");
    // The session on the demo's company, and the server's day (the demo's
    // rows are dated by it).
    WriteRows(ConnectionRows("1"));
    Sync();
    HostExec("COMMIT");
    clock.SetNow(DataHoraServidor());
  }
};

// The message box in front, if one is.
inline QMessageBox* Caixa() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

}  // namespace qt_windows_testing
