#include "platform/ui/qt/qt_driver.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/edits.h"
#include "platform/ui/qt/qt_test_support.h"
#include "platform/ui/std_controls.h"

namespace ui::qt {
namespace {

using testing::QtUiTest;

class QtDriverTest : public QtUiTest {};

TEST_F(QtDriverTest, ModalRunEndsWithTheButtonsResult) {
  auto* f = Create<Form>(&app);
  f->SetName("F_Dialogo");
  f->Caption = "Diálogo";
  auto* e = New<Edit>(f, "E_Nome", f);
  auto* ok = New<Button>(f, "B_OK", f);
  ok->Caption = "&OK";
  ok->ModalResult = mrOk;
  Steps({
      [&] {
        EXPECT_TRUE(QtFocusOn(*e));
        Type(*f, "Ana");
        EXPECT_EQ(e->Text(), "Ana");
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*e))->text(), "Ana");
        Shot(*f, "smoke");
        Click(*ok);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  f->Free();
}

}  // namespace
}  // namespace ui::qt
