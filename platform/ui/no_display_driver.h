// NoDisplayDriver: the driver of a library that runs where nobody can answer
// it: no display to draw on and no script to play. Modeless windows show (a
// renderer could draw them later; nothing waits on them); every modal run,
// message box and dialog fails at once with DriverFailure, naming what could
// not be shown and followed by the hint the caller gives (how to run with a
// script instead), so a program ends with a clear message instead of hanging.
#pragma once

#include <string>

#include "platform/ui/driver.h"

namespace ui {

class NoDisplayDriver : public Driver {
 public:
  explicit NoDisplayDriver(std::string hint = {}) : hint_(std::move(hint)) {}

  void RunModal(Form& form) override;
  int Message(const MessageRequest& request) override;
  bool Input(const InputRequest& request, std::string& value) override;
  bool FileDialog(FileDialogRequest& request) override;
  bool PrintDialog(PrintDialogRequest& request) override;

 private:
  [[noreturn]] void Refuse(const std::string& what) const;
  std::string hint_;
};

}  // namespace ui
