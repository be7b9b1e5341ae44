// The renderer's tests share one QApplication on the offscreen platform, so
// they run without a display.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/report/testing/lsan_suppressions.h"

namespace {

QtMessageHandler g_default_handler = nullptr;

// The offscreen platform says what it cannot do (raise a window, grab the
// keyboard) at every turn; nothing of that matters without a screen.
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support") || message.startsWith("QStandardPaths: XDG_RUNTIME_DIR"))
    return;
  if (g_default_handler) g_default_handler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  g_default_handler = qInstallMessageHandler(QuietOffscreen);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication qt(argc, argv);
  return RUN_ALL_TESTS();
}
