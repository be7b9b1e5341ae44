/*
 * Drives an application against scripted and recording drivers, so dialogs are answered without a
 * user. The tests cover how Dispatch sorts exceptions, when posted and synchronized calls run,
 * what message boxes ask of the driver, and how a script that does not fit is reported. Where a
 * test swaps the driver, the application keeps only a pointer to it, so lifetimes matter.
 */
#include "platform/ui/application.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

class ApplicationTest : public testing::UiTest {};

TEST_F(ApplicationTest, DispatchHandsErrorsToTheHandlerAndAbortsEndQuietly) {
  std::vector<std::string> handled;
  app.OnException = [&](Component*, const std::exception& e) { handled.push_back(e.what()); };
  int after = 0;
  app.Dispatch(nullptr, [] { rtl::Abort(); });
  app.Dispatch(nullptr, [] { throw rtl::EDatabaseError("ORA-00942"); });
  // An int is no std::exception, so it reaches the handler as "Unknown exception". The abort
  // before it leaves no entry, which is why three failures give two.
  app.Dispatch(nullptr, [] { throw 42; });
  app.Dispatch(nullptr, [&] { ++after; });
  EXPECT_EQ(handled, (std::vector<std::string>{"ORA-00942", "Unknown exception"}));
  EXPECT_EQ(after, 1);
  // A DriverFailure passes through even though OnException is set, so a broken script cannot be
  // swallowed by the program's handler.
  EXPECT_THROW(app.Dispatch(nullptr, [] { throw DriverFailure("script"); }), DriverFailure);
}

TEST_F(ApplicationTest, AFailingHandlerFallsBackToTheErrorBox) {
  app.OnException = [](Component*, const std::exception&) { throw rtl::Exception("handler failed"); };
  // The box shows the handler's own error, not "original", and ShowException adds the final dot.
  driver.ExpectMessage(MsgDlgType::Error, "handler failed.");
  app.Dispatch(nullptr, [] { throw rtl::Exception("original"); });
  // An abort raised inside the handler ends the matter without a box.
  app.OnException = [](Component*, const std::exception&) { rtl::Abort(); };
  app.Dispatch(nullptr, [] { throw rtl::Exception("quiet"); });
  driver.Finish();
}

TEST_F(ApplicationTest, PostedCallsRunAsEventsOfTheirOwn) {
  std::vector<std::string> log, handled;
  app.OnException = [&](Component*, const std::exception& e) { handled.push_back(e.what()); };
  app.Dispatch(nullptr, [&] {
    app.Post([&] { log.push_back("posted"); });
    app.Post([] { throw rtl::Exception("in a posted call"); });
    log.push_back("event");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"event"}));
  // Both posts wait for this pass. The second one throws, and its error goes to the handler
  // instead of out of ProcessMessages.
  app.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"event", "posted"}));
  EXPECT_EQ(handled, (std::vector<std::string>{"in a posted call"}));
}

TEST_F(ApplicationTest, CursorChangesAreVisible) {
  std::vector<Cursor> seen;
  app.AddChangeListener([&](Component&, std::string_view p) {
    if (p == "Cursor") seen.push_back(app.Cursor);
  });
  app.Cursor = Cursor::HourGlass;
  // Assigning the value already held must give no notice: three assignments, two entries.
  app.Cursor = Cursor::HourGlass;
  app.Cursor = Cursor::Default;
  EXPECT_EQ(seen, (std::vector<Cursor>{Cursor::HourGlass, Cursor::Default}));
}

class LabelJob : public rtl::Thread {
 public:
  LabelJob(Label* label, std::atomic<bool>& done) : rtl::Thread(true), label_(label), done_(done) {}
  // Joins before label_ and done_ go away, since Execute still uses them on the other thread.
  ~LabelJob() override { WaitFor(); }

 protected:
  void Execute() override {
    // The caption is set by the thread that runs the loop; done_ follows only after Synchronize
    // returns.
    Synchronize([this] { label_->Caption = "impresso"; });
    done_ = true;
  }

 private:
  Label* label_;
  std::atomic<bool>& done_;
};

TEST_F(ApplicationTest, WorkerThreadsReachWindowsThroughTheLoop) {
  auto* form = Create<Form>(&app);
  auto* label = New<Label>(form, "L_Status", form);
  std::atomic<bool> done{false};
  LabelJob job(label, done);
  job.Start();
  EXPECT_TRUE(app.Loop().RunUntil([&] { return label->Caption() == "impresso"; }, 60000));
  // The caption can be seen before the worker has set done, so the flag is read only after the
  // join.
  job.WaitFor();
  EXPECT_TRUE(done);
}

// Records what a message box asks for.
class RecordingDriver : public NoDriver {
 public:
  int Message(const MessageRequest& r) override {
    last = r;
    return answer;
  }
  bool Input(const InputRequest&, std::string& value) override {
    // Without an input the query counts as cancelled and value stays untouched.
    if (!input) return false;
    value = *input;
    return true;
  }
  MessageRequest last;
  int answer = mrOk;
  std::optional<std::string> input;
};

TEST_F(ApplicationTest, MessageBoxFlagsGiveKindButtonsAndDefault) {
  RecordingDriver rec;
  app.SetDriver(&rec);
  struct Row {
    unsigned flags;
    MsgDlgType type;
    MsgDlgButtons buttons;
    int default_result;
  };
  // No icon flag gives Custom. MB_DEFBUTTON2 on yes/no picks the second button, so the default is
  // mrNo.
  const Row rows[] = {
      {MB_OK | MB_ICONINFORMATION, MsgDlgType::Information, mbOK, mrOk},
      {MB_OK | MB_ICONWARNING, MsgDlgType::Warning, mbOK, mrOk},
      {MB_OK | MB_ICONERROR, MsgDlgType::Error, mbOK, mrOk},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, MsgDlgType::Confirmation, mbYesNo, mrNo},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, MsgDlgType::Custom, mbYesNoCancel, mrCancel},
      {MB_OKCANCEL | MB_DEFBUTTON3, MsgDlgType::Custom, mbOKCancel, mrOk},  // no third button: the first
      {MB_RETRYCANCEL, MsgDlgType::Custom, mbRetryCancel, mrRetry},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags);
    // The driver answers with the expected default, so the check on the return value shows that
    // MessageBox passes the driver's answer back.
    rec.answer = r.default_result;
    EXPECT_EQ(MessageBox("Recepção Encerrada !!!", ".:: Informação ::.", r.flags), r.default_result);
    EXPECT_EQ(rec.last.type, r.type);
    EXPECT_EQ(rec.last.buttons, r.buttons);
    EXPECT_EQ(rec.last.default_result, r.default_result);
    EXPECT_EQ(rec.last.caption, ".:: Informação ::.");
  }
  ShowMessage("Aplicando configurações! ");
  EXPECT_EQ(rec.last.type, MsgDlgType::Custom);
  // The text arrives unchanged, trailing space included; only ShowException adds a dot.
  EXPECT_EQ(rec.last.text, "Aplicando configurações! ");

  std::string value = "proposto";
  EXPECT_FALSE(InputQuery("Recepção Manual - Código de Barras", "Código de Barras:", value));
  EXPECT_EQ(value, "proposto");
  // A cancelled InputBox returns the default it was given, where InputQuery returns false.
  EXPECT_EQ(InputBox("c", "p", "padrão"), "padrão");
  rec.input = "7891234";
  EXPECT_TRUE(InputQuery("c", "p", value));
  EXPECT_EQ(value, "7891234");
  // rec dies with this test body, so the application must point to the fixture's driver again
  // first.
  app.SetDriver(&driver);
}

TEST_F(ApplicationTest, ScriptedAnswersMustFitTheDialog) {
  auto form = Owned<OpenDialog>(new OpenDialog(&app));
  // File answers are used up in order: the first Execute gets the path, the second the cancel,
  // which leaves FileName as it was.
  driver.AnswerFile("/tmp/recepcao.xls");
  driver.CancelFile();
  form->FileName = "proposto.xls";
  EXPECT_TRUE(form->Execute());
  EXPECT_EQ(form->FileName(), "/tmp/recepcao.xls");
  EXPECT_FALSE(form->Execute());
  EXPECT_EQ(form->FileName(), "/tmp/recepcao.xls");
  PrintDialog print(nullptr);
  driver.AnswerPrint(true);
  EXPECT_TRUE(print.Execute());

  // mrOk is not among the yes/no buttons, so the scripted answer is refused. MessageDlg is called
  // outside Dispatch here and throws straight to the test.
  driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrOk);  // not a button of it
  EXPECT_THROW(MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo), DriverFailure);
  ScriptedDriver second(app);
  second.ExpectMessage(MsgDlgType::Warning, "Informe o Romaneio antes!");
  try {
    MessageDlg("Informe o Pedido Exportação antes!", MsgDlgType::Warning, mbOK);
    FAIL();
  } catch (const DriverFailure& e) {
    EXPECT_NE(std::string(e.what()).find("expected warning \"Informe o Romaneio antes!\""), std::string::npos);
  }
  ScriptedDriver third(app);
  // Three different kinds of script are left unused, and Finish must name all of them in one
  // failure; the form name comes back in lower case.
  third.ExpectMessage(MsgDlgType::Information, "nunca");
  third.OnForm("F_Nunca", [](Operator&) {});
  third.AnswerInput("x");
  try {
    third.Finish();
    FAIL();
  } catch (const DriverFailure& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("1 script(s) for f_nunca never ran"), std::string::npos) << what;
    EXPECT_NE(what.find("message information \"nunca\" never shown"), std::string::npos) << what;
    EXPECT_NE(what.find("1 input answer(s) never asked for"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace ui
