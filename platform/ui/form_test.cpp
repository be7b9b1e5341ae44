/*
 * Checks forms and data modules from creation to destruction: event order, activation, modal and
 * modeless closing, delayed release and ownership. Most tests build a form whose handlers append a
 * line to one shared list, then compare that list with the exact sequence expected. For a modal
 * window the script is registered with the driver first, since ShowModal runs it and returns only
 * when the run has ended. Some tests also compare the driver's transcript, which records the
 * operator's actions and the windows opening and closing.
 */
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

// Form handlers reach the running test's list through this pointer. The fixture clears it in
// TearDown, so a logging form destroyed later writes nothing instead of touching a list that is
// gone.
std::vector<std::string>* g_log = nullptr;

// A window that logs its events; a descendant adds a field in its
// constructor, which the create step must already see.
class TF_Logged : public Form {
 public:
  // The name doubles as the caption, which is why transcripts show it twice, as in F_Outer
  // "F_Outer".
  explicit TF_Logged(Component* owner, const char* name = "F_Logged") : Form(owner) {
    SetName(name);
    Caption = name;
    // The handler keeps the bare pointer, so the text passed in must outlive the form; string
    // literals do.
    auto note = [this](const char* what) { return [this, what](Component*) { Log(what); }; };
    // The count is taken when the event fires, so it shows which constructors have run by then: 1
    // with E1 alone, 2 once the descendant has added E2.
    OnCreate = [this](Component*) { Log(std::string("create, fields: ") + std::to_string(ComponentCount())); };
    OnShow = note("show");
    OnHide = note("hide");
    OnActivate = note("activate");
    OnDeactivate = note("deactivate");
    OnDestroy = note("destroy");
    // Logs before answering, so a refused attempt leaves a line too.
    OnCloseQuery = [this](Component*, bool& can) {
      Log("close query");
      can = can_close;
    };
    OnClose = [this](Component*, CloseAction& a) {
      Log("close");
      // With no action set, the one proposed by the form stands.
      a = action ? *action : a;
    };
    New<Edit>(this, "E1", this);
  }
  void Log(const std::string& what) {
    if (g_log) g_log->push_back(Name() + " " + what);
  }
  bool can_close = true;
  std::optional<CloseAction> action;
};

class TF_LoggedChild : public TF_Logged {
 public:
  explicit TF_LoggedChild(Component* owner) : TF_Logged(owner, "F_Child") { New<Edit>(this, "E2", this); }
};

class FormTest : public testing::UiTest {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
};

TEST_F(FormTest, CreateRunsAfterTheWholeDescendantIsBuilt) {
  Create<TF_LoggedChild>(&app);
  EXPECT_EQ(log, (std::vector<std::string>{"F_Child create, fields: 2"}));
  auto* plain = new TF_Logged(&app);  // made with new: creates at its first show
  // Still one entry: plain new has fired no create event.
  EXPECT_EQ(log.size(), 1u);
  plain->Show();
  // Only this entry is compared, because Show appends its own lines after the create line.
  EXPECT_EQ(log[1], "F_Logged create, fields: 1");
}

TEST_F(FormTest, ExceptionInCreateReachesTheHandlerAndTheWindowStillExists) {
  struct TF_Bad : Form {
    explicit TF_Bad(Component* o) : Form(o) {
      SetName("F_Bad");
      OnCreate = [](Component*) { throw rtl::Exception("sem conexão"); };
    }
  };
  // Must be registered before Create, since the message appears during that call. The text shown
  // gains a final full stop that the exception did not have.
  driver.ExpectMessage(MsgDlgType::Error, "sem conexão.");
  auto* f = Create<TF_Bad>(&app);
  EXPECT_EQ(app.FindForm("F_Bad"), f);
  driver.Finish();
}

TEST_F(FormTest, ShowingAndHidingMoveTheActiveWindow) {
  auto* a = Create<TF_Logged>(&app, "F_A");
  auto* b = Create<TF_Logged>(&app, "F_B");
  log.clear();
  a->Show();
  b->Show();
  EXPECT_EQ(app.ActiveForm(), b);
  b->Hide();
  EXPECT_EQ(app.ActiveForm(), a);
  EXPECT_TRUE(a->Active());
  // The new form's show step comes before the old form's deactivate, and hiding F_B hands
  // activation back to F_A.
  EXPECT_EQ(log, (std::vector<std::string>{"F_A show", "F_A activate", "F_B show", "F_A deactivate", "F_B activate",
                                           "F_B hide", "F_B deactivate", "F_A activate"}));
}

// Three close attempts get one step further each time: the first stops at the query, the second at
// the close step, the third hides the form. That gives three "close query" lines but only two
// "close" lines.
TEST_F(FormTest, ModalRunEndsOnlyWhenCloseQueryAndCloseAllowIt) {
  auto* f = Create<TF_Logged>(&app);
  f->can_close = false;
  driver.OnForm("F_Logged", [&](Operator& op) {
    op.CloseWindow();  // refused
    EXPECT_TRUE(f->ModalRunning());
    EXPECT_EQ(f->ModalResult, mrNone);
    f->can_close = true;
    f->action = CloseAction::None;
    op.CloseWindow();  // refused by the close step
    EXPECT_TRUE(f->ModalRunning());
    f->action.reset();
    op.CloseWindow();
    // The run counts as ended as soon as the close is accepted, while the script is still
    // executing and before ShowModal returns.
    EXPECT_FALSE(f->ModalRunning());
  });
  log.clear();
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(log, (std::vector<std::string>{"F_Logged show", "F_Logged activate", "F_Logged close query",
                                           "F_Logged close query", "F_Logged close", "F_Logged close query",
                                           "F_Logged close", "F_Logged hide", "F_Logged deactivate"}));
  driver.Finish();
}

TEST_F(FormTest, CloseActionFreeReleasesTheWindowAfterTheRun) {
  auto* f = Create<TF_Logged>(&app);
  f->action = CloseAction::Free;
  Ref<Form> ref(f);
  driver.OnForm("F_Logged", [](Operator& op) { op.CloseWindow(); });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  // CloseAction::Free only posts the release, so the caller can still use the form after
  // ShowModal. The next pass of the event loop destroys it and empties the Ref.
  EXPECT_TRUE(ref);  // released, not yet freed
  app.ProcessMessages();
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.back(), "F_Logged destroy");
  EXPECT_EQ(app.FindForm("F_Logged"), nullptr);
}

TEST_F(FormTest, CloseOfAModelessWindowFollowsTheCloseAction) {
  struct Row {
    std::optional<CloseAction> action;
    bool visible, alive;
    ui::WindowState state;
  };
  // The visible and state values of the Free row are not compared, because that form is gone
  // before the checks.
  const Row rows[] = {
      {std::nullopt, false, true, ui::WindowState::Normal},
      {CloseAction::None, true, true, ui::WindowState::Normal},
      {CloseAction::Minimize, true, true, ui::WindowState::Minimized},
      {CloseAction::Free, true, false, ui::WindowState::Normal},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.action.value_or(CloseAction::Hide)));
    auto* f = Create<TF_Logged>(&app);
    f->action = r.action;
    Ref<Form> ref(f);
    f->Show();
    f->Close();
    // Lets a posted release take effect; without it the Free row would still find the form alive.
    app.ProcessMessages();
    ASSERT_EQ(static_cast<bool>(ref), r.alive);
    if (ref) {
      EXPECT_EQ(f->Visible, r.visible);
      EXPECT_EQ(f->WindowState, r.state);
      // Frees the survivor so that the next row's form can take the name F_Logged instead of
      // F_Logged_1.
      f->Free();
    }
  }
}

TEST_F(FormTest, ModalResultOfAButtonEndsTheRunAndNestedRunsStack) {
  auto* outer = Create<TF_Logged>(&app, "F_Outer");
  auto* inner = Create<TF_Logged>(&app, "F_Inner");
  auto* open = New<Button>(outer, "B_Abre", outer);
  auto* yes = New<Button>(inner, "B_Sim", inner);
  yes->ModalResult = mrYes;
  int inner_result = -1;
  // The inner run happens inside the outer script's click, so op.Click returns only after F_Inner
  // has closed and F_Outer is active again.
  open->OnClick = [&](Component*) { inner_result = inner->ShowModal(); };
  driver.OnForm("F_Outer", [&](Operator& op) {
    op.Click("B_Abre");
    EXPECT_EQ(app.ActiveForm(), outer);
    op.CloseWindow();
  });
  driver.OnForm("F_Inner", [&](Operator& op) {
    EXPECT_EQ(app.ModalForm(), inner);
    op.Click("B_Sim");
  });
  EXPECT_EQ(outer->ShowModal(), mrCancel);
  EXPECT_EQ(inner_result, mrYes);
  // Lines of a nested run are indented two more spaces than those of the run around it.
  EXPECT_EQ(driver.Transcript(),
            "show modal F_Outer \"F_Outer\" (Form)\n"
            "  click B_Abre\n"
            "  show modal F_Inner \"F_Inner\" (Form)\n"
            "    click B_Sim\n"
            "  end modal F_Inner: Yes\n"
            "  close window\n"
            "end modal F_Outer: Cancel\n");
  driver.Finish();
}

TEST_F(FormTest, ScriptsThatDoNotFitTheWindowFail) {
  auto* f = Create<TF_Logged>(&app);
  // Runs one script under a driver of its own and expects ShowModal to throw a DriverFailure
  // containing the text. The same form serves every case, so a failed run must leave it neither
  // modal nor visible.
  auto expect_failure = [&](ScriptedDriver::Script script, const std::string& text) {
    ScriptedDriver d(app);
    d.OnForm("F_Logged", std::move(script));
    try {
      f->ShowModal();
      ADD_FAILURE() << "expected: " << text;
    } catch (const DriverFailure& e) {
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
    EXPECT_FALSE(f->ModalRunning());
    EXPECT_FALSE(f->Visible);
  };
  expect_failure([](Operator&) {}, "the script for F_Logged ended with the window still open");
  expect_failure([](Operator& op) { op.Click("B_Nada"); }, "there is no component named B_Nada on F_Logged");
  expect_failure(
      [&](Operator& op) {
        f->Find<Edit>("E1")->Enabled = false;
        op.Type("E1", "x");
      },
      "cannot use E1: it is disabled");
  // The previous script left E1 disabled, and the form is reused.
  f->Find<Edit>("E1")->Enabled = true;
  expect_failure(
      [](Operator& op) {
        op.CloseWindow();
        op.Press(VK_RETURN);
      },
      "the window F_Logged is no longer open");
  expect_failure([](Operator& op) { op.Select("E1", 0); }, "E1 on F_Logged is not the kind of control");
}

TEST_F(FormTest, WithoutADriverModalWindowsAndMessagesFail) {
  Application bare;  // no scripted driver on this one
  auto* f = Create<Form>(&bare);
  f->SetName("F_X");
  EXPECT_THROW(f->ShowModal(), DriverFailure);
  EXPECT_FALSE(f->Visible);
  EXPECT_THROW(MessageDlg("x", MsgDlgType::Information, mbOK), DriverFailure);
}

TEST_F(FormTest, ModelessWindowIsOperatedAndClosedThroughTheDriver) {
  auto* f = Create<TF_Logged>(&app, "F_Lista");
  f->Show();
  // A modeless window has no run to wait for, so the test operates it directly and Show has
  // already returned.
  Operator op = driver.Operate(*f);
  op.Type("E1", "abc");
  op.CloseWindow();
  EXPECT_FALSE(f->Visible);
  EXPECT_EQ(f->Find<Edit>("E1")->Text(), "abc");
  EXPECT_THROW(op.Press(VK_RETURN), DriverFailure);  // the window is closed
  // The refused key press leaves no line, and modeless actions are not indented.
  EXPECT_EQ(driver.Transcript(),
            "show F_Lista \"F_Lista\" (Form)\n"
            "type \"abc\" into E1\n"
            "close window\n"
            "hide F_Lista\n");
}

TEST_F(FormTest, DataModuleRunsItsCreateAndDestroySteps) {
  struct TDataModule_Test : DataModule {
    explicit TDataModule_Test(Component* o) : DataModule(o) {
      SetName("DataModule_Test");
      // These handlers use g_log without a null check, so both modules must be freed before
      // TearDown.
      OnCreate = [](Component*) { g_log->push_back("data module create"); };
      OnDestroy = [](Component*) { g_log->push_back("data module destroy"); };
    }
  };
  auto* dm = Create<TDataModule_Test>(&app);
  auto* second = Create<TDataModule_Test>(&app);
  EXPECT_EQ(second->Name(), "DataModule_Test_1");
  dm->Free();
  second->Free();
  EXPECT_EQ(log, (std::vector<std::string>{"data module create", "data module create", "data module destroy",
                                           "data module destroy"}));
}

TEST_F(FormTest, OwnerFreesItsWindowsWithTheirDestroyStep) {
  {
    Application local;
    auto* owner = Create<TF_Logged>(&local, "F_Owner");
    Create<TF_Logged>(owner, "F_Owned");
    log.clear();
  }
  // Compared after the block because the events come from the destruction of the local
  // application. The owner's destroy step runs before that of the form it owns.
  EXPECT_EQ(log, (std::vector<std::string>{"F_Owner destroy", "F_Owned destroy"}));
}

}  // namespace
}  // namespace ui
