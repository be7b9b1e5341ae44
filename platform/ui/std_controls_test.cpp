/*
 * Drives the everyday controls through a real form, both by code (property assignments, Click) and
 * as a person would (UserClick, UserKey, UserSelect). Handlers append to a log or a local list,
 * and each test compares that record with the exact events expected, so an extra event fails as
 * surely as a missing one. The order of steps inside a test matters, because later expectations
 * build on the state and the log left by earlier ones.
 */
#include "platform/ui/std_controls.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

// Gives each test a fresh form, a first edit that can hold the focus, and an empty log for
// handlers to fill.
class ControlsTest : public testing::UiTest {
 protected:
  void SetUp() override {
    form = Create<Form>(&app);
    form->SetName("F_Controls");
    first = New<Edit>(form, "E_First", form);
  }
  Form* form;
  Edit* first;
  std::vector<std::string> log;
};

TEST_F(ControlsTest, CheckBoxFiresOnEveryChangeOfStateByCodeOrClick) {
  auto* cb = New<CheckBox>(form, "cbGancheira", form);
  cb->OnClick = [&](Component*) { log.push_back(std::string("click ") + (cb->Checked ? "on" : "off")); };
  form->Show();
  cb->Checked = true;   // code
  cb->Checked = true;   // no change, no event
  cb->Click();          // the handler alone, as code calls it
  EXPECT_TRUE(cb->Checked);
  // The click turns the box off and also focuses it, which is what lets the Space sent to the form
  // turn it on again.
  cb->UserClick();      // a person
  form->UserKey(VK_SPACE);
  EXPECT_EQ(log, (std::vector<std::string>{"click on", "click on", "click off", "click on"}));
  EXPECT_TRUE(cb->Focused());
  cb->AllowGrayed = true;
  // Starting from Unchecked, three toggles go through Grayed and Checked and come back to
  // Unchecked.
  cb->Checked = false;
  std::vector<CheckState> states;
  for (int i = 0; i < 3; ++i) {
    cb->Toggle();
    states.push_back(cb->State);
  }
  EXPECT_EQ(states, (std::vector<CheckState>{CheckState::Grayed, CheckState::Checked, CheckState::Unchecked}));
}

TEST_F(ControlsTest, RadioButtonsOfAParentExcludeEachOther) {
  auto* a = New<RadioButton>(form, "RadioMaiuscula", form);
  auto* b = New<RadioButton>(form, "RadioMinuscula", form);
  auto* panel = New<Panel>(form, "P", form);
  auto* c = New<RadioButton>(form, "RadioOutro", panel);
  // The name is logged only by the button whose OnClick runs, so the log also shows that a stays
  // silent when b unchecks it.
  for (RadioButton* r : {a, b, c}) r->OnClick = [&](Component* s) { log.push_back(s->Name()); };
  a->Checked = true;
  c->Checked = true;
  form->Show();
  b->UserClick();
  EXPECT_FALSE(a->Checked);
  EXPECT_TRUE(b->Checked);
  EXPECT_TRUE(c->Checked);  // another parent
  EXPECT_EQ(log, (std::vector<std::string>{"RadioMaiuscula", "RadioOutro", "RadioMinuscula"}));
}

TEST_F(ControlsTest, RadioGroupKeepsValuesAndPerButtonEnabling) {
  auto* rg = New<RadioGroup>(form, "rgFormaEntrada", form);
  const char* items[] = {"Leitor", "Balança", "Manual", "Peso Padrão", "Arquivo"};
  const char* codes[] = {"L", "B", "M", "P", "A"};
  for (int i = 0; i < 5; ++i) {
    rg->Items().Add(items[i]);
    // Values are matched to items by index, so "M" belongs to item 2, "Manual".
    rg->SetItemValue(i, rtl::Variant(codes[i]));
  }
  rg->Columns = 5;
  std::vector<int> changes;
  rg->OnChange = [&](Component*) { changes.push_back(rg->ItemIndex); };
  rg->SetValue(rtl::Variant("M"));
  EXPECT_EQ(rg->ItemIndex, 2);
  EXPECT_EQ(rg->Value().AsString(), "M");
  // No item has the value "X", so the choice is cleared, and that counts as a change too.
  rg->SetValue(rtl::Variant("X"));
  EXPECT_EQ(rg->ItemIndex, -1);
  EXPECT_TRUE(rg->Value().IsNull());
  rg->SetButtonEnabled(1, false);
  form->Show();
  EXPECT_FALSE(rg->UserSelect(1));
  EXPECT_TRUE(rg->UserSelect(0));
  EXPECT_TRUE(rg->Focused());
  // From 0, Right passes over disabled choice 1 and lands on 2; Left then returns to 0 the same
  // way.
  form->UserKey(VK_RIGHT);  // skips the disabled choice
  EXPECT_EQ(rg->ItemIndex, 2);
  form->UserKey(VK_LEFT);
  EXPECT_EQ(rg->ItemIndex, 0);
  // In order: SetValue "M", SetValue "X", the click on 0, Right, Left. The refused click on choice
  // 1 adds nothing.
  EXPECT_EQ(changes, (std::vector<int>{2, -1, 0, 2, 0}));
  // With five items the valid indexes are 0 to 4, so 9 ends as -1 rather than as an error or the
  // last item.
  rg->ItemIndex = 9;
  EXPECT_EQ(rg->ItemIndex, -1);
  rg->ItemIndex = 4;
  // Deleting the chosen item must not leave ItemIndex pointing past the end of the list.
  rg->Items().Delete(4);
  EXPECT_EQ(rg->ItemIndex, -1);
}

TEST_F(ControlsTest, SpeedButtonsInAGroupStayDownOneAtATime) {
  auto* a = New<SpeedButton>(form, "SB_A", form);
  auto* b = New<SpeedButton>(form, "SB_B", form);
  // Both buttons need the same non-zero GroupIndex; it is what makes pressing b release a.
  a->GroupIndex = 1;
  b->GroupIndex = 1;
  form->Show();
  first->SetFocus();
  a->UserClick();
  EXPECT_TRUE(a->Down);
  b->UserClick();
  EXPECT_FALSE(a->Down);
  EXPECT_TRUE(b->Down);
  b->UserClick();  // without AllowAllUp it stays down
  EXPECT_TRUE(b->Down);
  b->AllowAllUp = true;
  b->UserClick();
  EXPECT_FALSE(b->Down);
  EXPECT_TRUE(first->Focused());  // none of it moved the focus
}

TEST_F(ControlsTest, ButtonSetsTheModalResultBeforeItsHandler) {
  auto* b = New<Button>(form, "B_OK", form);
  b->ModalResult = mrOk;
  int seen = -1;
  b->OnClick = [&](Component*) { seen = form->ModalResult; };
  // The click is scripted beforehand because ShowModal does not return until the form has its
  // modal result.
  driver.OnForm("F_Controls", [](Operator& op) { op.Click("B_OK"); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(seen, mrOk);
}

TEST_F(ControlsTest, PageControlShowsOnePageAndMayRefuseToChange) {
  auto* pc = New<PageControl>(form, "PageControl1", form);
  auto* p1 = New<TabSheet>(form, "TabSheet1", pc);
  auto* p2 = New<TabSheet>(form, "TabSheet2", pc);
  p2->Caption = "&Materiais";
  auto* on_p2 = New<Edit>(form, "E_Material", p2);
  form->Show();
  // No code chose a page: the first sheet added is the active one.
  EXPECT_EQ(pc->ActivePage(), p1);
  EXPECT_TRUE(p1->Visible);
  EXPECT_FALSE(p2->Visible);
  EXPECT_FALSE(on_p2->CanFocus());  // on the page behind
  bool allow = false;
  pc->OnChanging = [&](Component*, bool& ok) { ok = allow; };
  pc->OnChange = [&](Component*) { log.push_back("change"); };
  // True here does not mean the page changed: OnChanging refuses, and the index stays 0.
  EXPECT_TRUE(pc->UserSelect(1));
  EXPECT_EQ(pc->ActivePageIndex(), 0);
  allow = true;
  form->UserKey('M', ssAlt);  // the page's accelerator
  EXPECT_EQ(pc->ActivePage(), p2);
  EXPECT_TRUE(on_p2->CanFocus());
  EXPECT_EQ(log, (std::vector<std::string>{"change"}));
  pc->SetActivePageIndex(0);  // code: no events
  EXPECT_EQ(log.size(), 1u);
  // Freeing the active sheet takes it out of the page control, and the remaining sheet becomes
  // active.
  p1->Free();
  EXPECT_EQ(pc->PageCount(), 1);
  EXPECT_EQ(pc->ActivePage(), p2);
}

TEST_F(ControlsTest, GaugeStatusBarAndImageHoldTheirValues) {
  auto* g = New<Gauge>(form, "Gauge1", form);
  struct Row {
    int min, max, progress, percent;
  };
  // The rows cover the edges: 2 of 3 is 66.6 and rounds down to 66, progress below the minimum
  // gives 0, above the maximum gives 100, and an empty range (5..5) gives 0 instead of dividing by
  // zero.
  for (const Row& r : {Row{0, 100, 42, 42}, Row{0, 3, 2, 66}, Row{10, 20, 5, 0}, Row{0, 10, 99, 100}, Row{5, 5, 5, 0}}) {
    g->MinValue = r.min;
    g->MaxValue = r.max;
    g->Progress = r.progress;
    EXPECT_EQ(g->PercentDone(), r.percent) << r.min << ".." << r.max << " at " << r.progress;
  }
  auto* sb = New<StatusBar>(form, "StatusBar1", form);
  sb->AddPanel().Text = "Etiqueta:";
  sb->AddPanel();
  // The index in the property path counts from 0, so this reaches the second panel added.
  EXPECT_TRUE(sb->SetTextProperty("Panels[1].Text", "0001234"));
  EXPECT_EQ(sb->Panels(1).Text(), "0001234");
  EXPECT_EQ(sb->Align, ui::Align::Bottom);

  auto* img = New<Image>(form, "Image1", form);
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("ui_image_" + std::to_string(getpid()) + ".bmp")).string();
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // LoadFromFile reads them.
  std::ofstream(path, std::ios::binary) << "BM\x01\x02";
  img->LoadFromFile(path);
  EXPECT_EQ(img->Picture(), "BM\x01\x02");
  std::filesystem::remove(path);
  EXPECT_THROW(img->LoadFromFile(path), rtl::Exception);
  img->Clear();
  EXPECT_FALSE(img->HasPicture());
}

}  // namespace
}  // namespace ui
