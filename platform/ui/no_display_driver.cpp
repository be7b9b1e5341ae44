/*
 * Answers each request to run a window modally, or to show a message or dialog, by throwing
 * DriverFailure with a text that names it. The overrides only word that name; Refuse builds the
 * report and throws.
 */
#include "platform/ui/no_display_driver.h"

#include "platform/ui/form.h"
#include "platform/ui/scripted_driver.h"

namespace ui {

void NoDisplayDriver::Refuse(const std::string& what) const {
  std::string report = "cannot show " + what + ": there is no display";
  if (!hint_.empty()) report += " (" + hint_ + ")";
  throw DriverFailure(report);
}

void NoDisplayDriver::RunModal(Form& form) {
  Refuse("the window " + form.Name() + " " + Quote(form.Caption()));
}

// No value is returned because Refuse is declared noreturn; this holds for the bool overrides too.
int NoDisplayDriver::Message(const MessageRequest& r) {
  Refuse(std::string("the ") + MsgDlgTypeName(r.type) + " " + Quote(r.text));
}

bool NoDisplayDriver::Input(const InputRequest& r, std::string&) { Refuse("the question " + Quote(r.prompt)); }

bool NoDisplayDriver::FileDialog(FileDialogRequest& r) {
  Refuse(std::string(r.save ? "a save" : "an open") + " file dialog");
}

bool NoDisplayDriver::PrintDialog(PrintDialogRequest&) { Refuse("a print dialog"); }

}  // namespace ui
