// Message boxes, the input box and the common dialogs. Every one goes
// through the current application's driver, which shows it to a person or
// answers it from a test script.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/component.h"
#include "platform/ui/driver.h"
#include "platform/ui/form.h"

namespace ui {

// A message box of the given kind and buttons; returns the modal result of
// the button chosen (mrYes, mrOk ...).
int MessageDlg(std::string_view text, MsgDlgType type, MsgDlgButtons buttons, int help_context = 0);
// The same with a caption of its own.
int MessageDlgCaption(std::string_view caption, std::string_view text, MsgDlgType type, MsgDlgButtons buttons);
// A plain message with OK.
void ShowMessage(std::string_view text);

// The system's message box: flags are a button set plus an icon plus a
// default button; the answer is one of the ID values (equal to the modal
// results). No icon gives a plain message.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = mrOk;
constexpr int IDCANCEL = mrCancel;
constexpr int IDABORT = mrAbort;
constexpr int IDRETRY = mrRetry;
constexpr int IDIGNORE = mrIgnore;
constexpr int IDYES = mrYes;
constexpr int IDNO = mrNo;
int MessageBox(std::string_view text, std::string_view caption, unsigned flags);

// True when the person confirmed; `value` holds the proposed text going in
// and the typed text coming out (unchanged on cancel).
bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value);
// The typed text, or `def` on cancel.
std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def);

class OpenDialog : public Component {
 public:
  explicit OpenDialog(Component* owner) : Component(owner) {}
  std::string_view ClassName() const override { return "OpenDialog"; }
  Property<std::string> Title{this, "Title"};
  Property<std::string> Filter{this, "Filter"};
  Property<std::string> DefaultExt{this, "DefaultExt"};
  Property<std::string> InitialDir{this, "InitialDir"};
  Property<std::string> FileName{this, "FileName"};
  // True with FileName set to the chosen file.
  virtual bool Execute();

 protected:
  bool save_ = false;
};

class SaveDialog : public OpenDialog {
 public:
  explicit SaveDialog(Component* owner) : OpenDialog(owner) { save_ = true; }
  std::string_view ClassName() const override { return "SaveDialog"; }
};

class PrintDialog : public Component {
 public:
  explicit PrintDialog(Component* owner) : Component(owner) {}
  std::string_view ClassName() const override { return "PrintDialog"; }
  Property<int> Copies{this, "Copies", 1};
  Property<int> FromPage{this, "FromPage", 0};
  Property<int> ToPage{this, "ToPage", 0};
  Property<std::string> PrinterName{this, "PrinterName"};
  bool Execute();
};

}  // namespace ui
