/*
 * Checks the switch, spin button and lamp on a form, logging events to prove both their order and
 * their absence when a click is refused.
 */
#include "platform/ui/switches.h"

#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

class SwitchesTest : public testing::UiTest {
 protected:
  void SetUp() override {
    form = Create<Form>(&app);
    form->SetName("F_Painel");
  }
  Form* form;
  std::vector<std::string> log;
};

TEST_F(SwitchesTest, TheSwitchFiresOnOrOffAtEveryChangeByCodeOrClick) {
  auto* s = New<Switch>(form, "b_Liga", form);
  s->OnOn = [&](Component*) { log.push_back("on"); };
  s->OnOff = [&](Component*) { log.push_back("off"); };
  // Logs the state as OnClick sees it, which shows that the click handler runs before the switch
  // turns over.
  s->OnClick = [&](Component*) { log.push_back(std::string("click ") + (s->StateOn ? "on" : "off")); };
  form->Show();
  s->StateOn = true;  // code
  s->StateOn = true;  // no change, no event
  EXPECT_TRUE(s->UserClick());
  EXPECT_FALSE(s->StateOn);
  s->Enabled = false;
  EXPECT_FALSE(s->UserClick());  // a disabled switch ignores the operator...
  s->StateOn = true;             // ...but not the program
  // The first "on" comes from code; the click gives "click on", then "off"; the last "on" is code
  // turning the disabled switch. The repeated assignment and the refused click leave no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"on", "click on", "off", "on"}));
}

TEST_F(SwitchesTest, ASpinButtonClicksOnlyWhileShowingAndEnabled) {
  auto* b = New<SpinButton>(form, "SpnArquivoArmazem", form);
  b->OnUpClick = [&](Component*) { log.push_back("up"); };
  b->OnDownClick = [&](Component*) { log.push_back("down"); };
  EXPECT_FALSE(b->UserUpClick());  // the form is not shown yet
  form->Show();
  EXPECT_TRUE(b->UserUpClick());
  EXPECT_TRUE(b->UserDownClick());
  b->Enabled = false;
  EXPECT_FALSE(b->UserDownClick());
  // One entry per accepted click; the two refused ones, before Show and after disabling, fired
  // nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"up", "down"}));

  auto* l = New<Lamp>(form, "LedConfirma", form);
  EXPECT_FALSE(l->Lit);
  l->Lit = true;
  EXPECT_TRUE(l->Lit);
}

}  // namespace
}  // namespace ui
