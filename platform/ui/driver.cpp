/*
 * Ties message-box buttons to their modal results and names through one table, which the lookups
 * scan in either direction. It also holds the driver that answers modal forms and dialogs by
 * throwing DriverFailure, with the form's name or the message text in the report where there is
 * one.
 */
#include "platform/ui/driver.h"

#include "platform/ui/form.h"

namespace ui {

namespace {

struct ButtonName {
  MsgDlgButtons button;
  int result;
  const char* name;
};

// The order here is the order in which ButtonsText lists the names.
const ButtonName kButtons[] = {
    {mbYes, mrYes, "Yes"},         {mbNo, mrNo, "No"},         {mbOK, mrOk, "OK"},
    {mbCancel, mrCancel, "Cancel"}, {mbAbort, mrAbort, "Abort"}, {mbRetry, mrRetry, "Retry"},
    {mbIgnore, mrIgnore, "Ignore"}, {mbAll, mrAll, "All"},       {mbNoToAll, mrNoToAll, "No to All"},
    {mbYesToAll, mrYesToAll, "Yes to All"}, {mbHelp, mrNone, "Help"}, {mbClose, mrClose, "Close"},
};

}  // namespace

const char* MsgDlgTypeName(MsgDlgType t) {
  switch (t) {
    case MsgDlgType::Warning: return "warning";
    case MsgDlgType::Error: return "error";
    case MsgDlgType::Information: return "information";
    case MsgDlgType::Confirmation: return "confirmation";
    case MsgDlgType::Custom: break;
  }
  return "message";
}

// Matches one whole value, so a combination such as mbYesNo finds nothing and gives mrNone.
int ButtonResult(MsgDlgButtons single) {
  for (const ButtonName& b : kButtons)
    if (b.button == single) return b.result;
  return mrNone;
}

std::string ButtonsText(MsgDlgButtons set) {
  std::string out = "[";
  for (const ButtonName& b : kButtons) {
    if (!(set & b.button)) continue;
    // A length above 1 means a name already follows the bracket; an empty set comes out as "[]".
    if (out.size() > 1) out += ", ";
    out += b.name;
  }
  return out + "]";
}

std::string ModalResultName(int result) {
  // Tested before the table because Help also carries mrNone and would otherwise lend it its name.
  if (result == mrNone) return "None";
  for (const ButtonName& b : kButtons)
    if (b.result == result) return b.name;
  return std::to_string(result);
}

Driver::~Driver() = default;

void NoDriver::RunModal(Form& form) {
  throw DriverFailure("no driver to run the modal form " + form.Name());
}

int NoDriver::Message(const MessageRequest& r) {
  throw DriverFailure(std::string("no driver to show the ") + MsgDlgTypeName(r.type) + " \"" + r.text + "\"");
}

bool NoDriver::Input(const InputRequest& r, std::string&) {
  throw DriverFailure("no driver to ask \"" + r.prompt + "\"");
}

bool NoDriver::FileDialog(FileDialogRequest&) { throw DriverFailure("no driver to show a file dialog"); }

bool NoDriver::PrintDialog(PrintDialogRequest&) { throw DriverFailure("no driver to show a print dialog"); }

}  // namespace ui
