// ScriptedDriver: the driver of tests. For each modal form, by name, a
// script acts as the operator (Operator: types, presses keys, clicks, picks
// rows) and must end the modal run; message boxes and dialogs take queued
// answers in order. Everything shown and done is written to a transcript, a
// readable account of the run:
//
//   show modal F_Pedido "Pedido" (TF_Pedido)
//     type "12" into E_Numero
//     press Enter
//     message warning "Pedido não encontrado!" [OK] -> OK
//     click B_Sair
//   end modal F_Pedido: Cancel
//
// A modal form without a script, a message or dialog without a queued
// answer, an answer that does not fit, or an operator action that a person
// could not do (no such control, hidden, disabled, the window already
// closed) fails with DriverFailure naming it, followed by the transcript so
// far. The first failure is kept: Finish() throws it again (in case the
// program swallowed it), or reports scripts and answers left unused.
//
// Construction installs the driver in the application; destruction puts
// back the driver it replaced (drivers nest like scopes).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/component.h"
#include "platform/ui/driver.h"
#include "platform/ui/keys.h"

namespace ui {

class Application;
class Control;
class Form;
class ScriptedDriver;

class Operator {
 public:
  Operator(ScriptedDriver& driver, Form& form);

  Form& Window() const;
  // A component of the window by name (frames' components included).
  Component& Find(std::string_view name) const;
  template <class T>
  T& Find(std::string_view name) const {
    auto* t = dynamic_cast<T*>(&Find(name));
    if (!t) FailNotA(name);
    return *t;
  }

  void Click(std::string_view name);
  void DoubleClick(std::string_view name);
  void Focus(std::string_view name);  // clicks into a control; its entry rules apply
  // Focuses the control, selects its text and types (so the text replaces
  // what was there); fails when the control does not take the focus.
  void Type(std::string_view name, std::string_view text);
  void Type(std::string_view text);  // into the focused control, as it is
  void Press(uint16_t key, ShiftState shift = 0);
  // An item of a combo box, list box or radio group, a page of a page control.
  void Select(std::string_view name, int index);
  void Check(std::string_view name, bool checked);
  // Data grid, grid control or table view: a click on the row (in the
  // selected column of a data grid), on a cell, on a title, on a tick box.
  // PickRow also takes a control grid (a click on that record's panel).
  void PickRow(std::string_view grid, int row);
  void PickCell(std::string_view grid, int row, int column);
  void ClickTitle(std::string_view grid, int column);
  void Tick(std::string_view grid, int row, int column);
  // Picks a menu item of an opened pop-up menu.
  void ChooseMenu(std::string_view item);
  void CloseWindow();
  // Lets virtual time pass: timers fire, posted calls run.
  void Wait(int64_t ms);
  // Runs the loop (descriptors, timers, posted calls) until the component's
  // property reads `text`, for at most ms of the loop's clock; past that it
  // fails with what the property read. The property is one its
  // GetTextProperty gives (Caption, Text, Hint ...), or Visible, Enabled or
  // Checked ("true"/"false"), or a data grid's RecordCount (its dataset's
  // rows, "0" when closed); a component that is gone reads "".
  void WaitUntil(std::string_view name, std::string_view property, std::string_view text, int64_t ms);
  void Note(std::string_view text);

 private:
  void Alive() const;
  void Usable(const Control& c, std::string_view name) const;
  [[noreturn]] void FailNotA(std::string_view name) const;
  ScriptedDriver* driver_;
  Ref<Form> form_;
  std::string form_name_;
};

class ScriptedDriver : public Driver {
 public:
  using Script = std::function<void(Operator&)>;

  explicit ScriptedDriver(Application& app);
  ~ScriptedDriver() override;
  ScriptedDriver(const ScriptedDriver&) = delete;
  ScriptedDriver& operator=(const ScriptedDriver&) = delete;

  // One script per modal run, in order, for the form of that name (which
  // also serves its second windows, F_X_1 ...).
  void OnForm(std::string form_name, Script script);
  // The next message must be of this type and text; `answer` is the
  // modal result of the button pressed and must be one of its buttons.
  void ExpectMessage(MsgDlgType type, std::string text, int answer = mrOk);
  void AnswerInput(std::string text);
  void CancelInput();
  void AnswerFile(std::string path);
  void CancelFile();
  void AnswerPrint(bool ok);

  // Acts on a form shown modelessly.
  Operator Operate(Form& form);

  const std::vector<std::string>& Lines() const { return lines_; }
  std::string Transcript() const;
  void Finish();
  // Whether a step failed, and the report of the first failure. A failure
  // inside a window a worker thread opened through Synchronize reaches that
  // thread, which may swallow it; the run's owner asks here.
  bool Failed() const { return failed_; }
  const std::string& FailureReport() const { return failure_; }

  void RunModal(Form& form) override;
  void FormShown(Form& form) override;
  void FormHidden(Form& form) override;
  int Message(const MessageRequest& request) override;
  bool Input(const InputRequest& request, std::string& value) override;
  bool FileDialog(FileDialogRequest& request) override;
  bool PrintDialog(PrintDialogRequest& request) override;

 protected:
  // The first failure is also written to stderr as it happens: a test that
  // does not catch it sees only that a DriverFailure left it, which is no
  // std::exception. A driver whose failure reaches someone who shows it
  // turns this off.
  bool echo_failure_ = true;

 private:
  friend class Operator;
  struct Expected {
    MsgDlgType type;
    std::string text;
    int answer;
  };
  void Log(std::string line);
  void LogAt(int depth, std::string line);
  [[noreturn]] void Fail(const std::string& what);

  Ref<Application> app_;
  Driver* previous_;
  std::map<std::string, std::deque<Script>> scripts_;
  std::deque<Expected> messages_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<std::optional<std::string>> files_;
  std::deque<bool> prints_;
  std::vector<std::string> lines_;
  std::map<const Form*, int> shown_at_;
  int depth_ = 0;
  bool failed_ = false;
  std::string failure_;
};

// The text in double quotes with line breaks and quotes escaped.
std::string Quote(std::string_view text);

}  // namespace ui
