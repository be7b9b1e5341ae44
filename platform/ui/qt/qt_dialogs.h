// The message box, input box and common dialogs as Qt dialogs (private to
// the renderer). Each runs its own nested loop and returns what the person
// chose.
#pragma once

#include <string>

#include "platform/ui/driver.h"

namespace ui::qt {

// The modal result of the button chosen; closing the box answers as its
// cancel button (Cancel, else No, else OK), as the original runtime's did.
int RunMessageBox(const MessageRequest& request, const std::string& app_title);
bool RunInputBox(const InputRequest& request, std::string& value);
bool RunFileDialog(FileDialogRequest& request);
bool RunPrintDialog(PrintDialogRequest& request);

// "Planilhas|*.xls|Todos|*.*" as Qt's "Planilhas (*.xls);;Todos (*.*)".
std::string QtFileFilter(const std::string& filter);

}  // namespace ui::qt
