// The driver: what runs modal forms and answers dialogs on behalf of a
// person. Tests use ScriptedDriver; a graphical front end supplies its own.
// Without one, the application's default driver refuses every modal form
// and dialog with DriverFailure.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace ui {

class Form;

// Modal results (also the answers of message boxes).
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;
constexpr int mrNoToAll = 9;
constexpr int mrYesToAll = 10;
constexpr int mrClose = 11;
// "OK", "Cancel", "Yes", ... ("None" for mrNone, the number otherwise).
std::string ModalResultName(int result);


// A driver's own failure (a test script that does not fit what the program
// did). It is not an error of the program, so it is no std::exception: the
// program's own handlers never see it, the dispatcher lets it through, and
// it reaches the test (or the plug-in's boundary, which hands its text to the
// host).
class DriverFailure {
 public:
  explicit DriverFailure(std::string report) : report_(std::move(report)) {}
  const char* what() const noexcept { return report_.c_str(); }

 private:
  std::string report_;
};

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };
const char* MsgDlgTypeName(MsgDlgType);  // "warning", "error", "information", "confirmation", "message"

// Buttons of a message box, as a set.
using MsgDlgButtons = unsigned;
constexpr MsgDlgButtons mbYes = 1u << 0;
constexpr MsgDlgButtons mbNo = 1u << 1;
constexpr MsgDlgButtons mbOK = 1u << 2;
constexpr MsgDlgButtons mbCancel = 1u << 3;
constexpr MsgDlgButtons mbAbort = 1u << 4;
constexpr MsgDlgButtons mbRetry = 1u << 5;
constexpr MsgDlgButtons mbIgnore = 1u << 6;
constexpr MsgDlgButtons mbAll = 1u << 7;
constexpr MsgDlgButtons mbNoToAll = 1u << 8;
constexpr MsgDlgButtons mbYesToAll = 1u << 9;
constexpr MsgDlgButtons mbHelp = 1u << 10;
constexpr MsgDlgButtons mbClose = 1u << 11;
constexpr MsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr MsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr MsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr MsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;
constexpr MsgDlgButtons mbRetryCancel = mbRetry | mbCancel;
// The modal result a button gives (mbYes -> mrYes ...); mrNone for mbHelp.
int ButtonResult(MsgDlgButtons single_button);
// "[Yes, No, Cancel]"
std::string ButtonsText(MsgDlgButtons);

struct MessageRequest {
  MsgDlgType type = MsgDlgType::Information;
  std::string caption;  // empty: the application's title
  std::string text;
  MsgDlgButtons buttons = mbOK;
  int default_result = 0;  // the result of the default button; 0 for the first
};

struct InputRequest {
  std::string caption;
  std::string prompt;
  bool password = false;
};

struct FileDialogRequest {
  bool save = false;  // open or save
  std::string title;
  std::string filter;  // "Planilhas|*.xls|Todos|*.*"
  std::string default_ext;
  std::string initial_dir;
  std::string file_name;  // in: the proposed name; out: the chosen one
};

struct PrintDialogRequest {
  int copies = 1;
  int from_page = 0;
  int to_page = 0;
  std::string printer;  // in: the current printer; out: the chosen one
};

class Driver {
 public:
  virtual ~Driver();
  // Runs `form`, already shown, until its modal run has ended
  // (form.ModalRunning() false).
  virtual void RunModal(Form& form) = 0;
  virtual void FormShown(Form&) {}   // every show, modal or not
  virtual void FormHidden(Form&) {}  // every hide
  // The modal result of the button the person chose.
  virtual int Message(const MessageRequest& request) = 0;
  // True with the typed text in `value` (which holds the proposed text).
  virtual bool Input(const InputRequest& request, std::string& value) = 0;
  virtual bool FileDialog(FileDialogRequest& request) = 0;
  virtual bool PrintDialog(PrintDialogRequest& request) = 0;
};

// The driver of an application that has none: every call fails.
class NoDriver : public Driver {
 public:
  void RunModal(Form& form) override;
  int Message(const MessageRequest& request) override;
  bool Input(const InputRequest& request, std::string& value) override;
  bool FileDialog(FileDialogRequest& request) override;
  bool PrintDialog(PrintDialogRequest& request) override;
};

}  // namespace ui
