/*
 * Packs each dialog call into a request, hands it to the current application's driver and turns
 * the answer into a modal result, a flag or text. The message functions all end in Ask, while the
 * input, file and print dialogs call the driver directly. On cancel, the caller's text and the
 * dialog's properties keep their values.
 */
#include "platform/ui/dialogs.h"

#include "platform/ui/application.h"

namespace ui {
namespace {

int Ask(MessageRequest r) { return Application::Current().Driver().Message(r); }

}  // namespace

// The help context is accepted but not passed on.
int MessageDlg(std::string_view text, MsgDlgType type, MsgDlgButtons buttons, int) {
  return MessageDlgCaption("", text, type, buttons);
}

int MessageDlgCaption(std::string_view caption, std::string_view text, MsgDlgType type, MsgDlgButtons buttons) {
  MessageRequest r;
  r.type = type;
  r.caption = std::string(caption);
  r.text = std::string(text);
  r.buttons = buttons;
  return Ask(std::move(r));
}

void ShowMessage(std::string_view text) { MessageDlg(text, MsgDlgType::Custom, mbOK); }

// Each hex digit of the flags is a separate choice: 0x124 gives set 4 (Yes, No), the question icon
// and the second button, mrNo, as default. kSets and kOrder share one index and must stay in step.
int MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  static const MsgDlgButtons kSets[] = {mbOK, mbOKCancel, mbAbortRetryIgnore, mbYesNoCancel, mbYesNo, mbRetryCancel};
  static const int kOrder[][3] = {{mrOk}, {mrOk, mrCancel}, {mrAbort, mrRetry, mrIgnore},
                                  {mrYes, mrNo, mrCancel}, {mrYes, mrNo}, {mrRetry, mrCancel}};
  unsigned set = flags & 0xF;
  if (set > 5) set = 0;
  MessageRequest r;
  switch (flags & 0xF0) {
    case MB_ICONERROR: r.type = MsgDlgType::Error; break;
    case MB_ICONQUESTION: r.type = MsgDlgType::Confirmation; break;
    case MB_ICONWARNING: r.type = MsgDlgType::Warning; break;
    case MB_ICONINFORMATION: r.type = MsgDlgType::Information; break;
    default: r.type = MsgDlgType::Custom; break;
  }
  r.caption = std::string(caption);
  r.text = std::string(text);
  r.buttons = kSets[set];
  unsigned def = (flags >> 8) & 0xF;
  if (def > 2) def = 0;
  // Unfilled places in kOrder are zero, so a default beyond the set's last button falls back to
  // the first: MB_OK with MB_DEFBUTTON2 gives mrOk.
  r.default_result = kOrder[set][def] ? kOrder[set][def] : kOrder[set][0];
  return Ask(std::move(r));
}

bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) {
  InputRequest r;
  r.caption = std::string(caption);
  r.prompt = std::string(prompt);
  // The driver writes to a copy, so text typed before a cancel does not reach the caller.
  std::string typed = value;
  if (!Application::Current().Driver().Input(r, typed)) return false;
  value = std::move(typed);
  return true;
}

std::string InputBox(std::string_view caption, std::string_view prompt, std::string_view def) {
  std::string value(def);
  if (!InputQuery(caption, prompt, value)) return std::string(def);
  return value;
}

bool OpenDialog::Execute() {
  FileDialogRequest r;
  r.save = save_;
  r.title = Title();
  r.filter = Filter();
  r.default_ext = DefaultExt();
  r.initial_dir = InitialDir();
  r.file_name = FileName();
  // The driver changes the request in place; only the file name is copied back.
  if (!Application::Current().Driver().FileDialog(r)) return false;
  FileName = r.file_name;
  return true;
}

bool PrintDialog::Execute() {
  PrintDialogRequest r;
  r.copies = Copies();
  r.from_page = FromPage();
  r.to_page = ToPage();
  r.printer = PrinterName();
  if (!Application::Current().Driver().PrintDialog(r)) return false;
  Copies = r.copies;
  FromPage = r.from_page;
  ToPage = r.to_page;
  PrinterName = r.printer;
  return true;
}

}  // namespace ui
