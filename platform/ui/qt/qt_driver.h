// QtDriver: the windows on screen, through Qt 6 Widgets.
//
// The driver of an application whose operator is a person at a display.
// Every shown form becomes a top-level Qt window and each of its controls a
// widget that follows the model's properties through the change
// notifications; what the person does goes back into the model as operator
// input (Form::UserKey, Control::UserClick, ...), so the model's rules decide:
// the focus moves where the model moves it (an exit step that refuses keeps
// it), keys go through key preview, short-cuts, accelerators, Enter and Esc
// exactly as in tests with the scripted driver. Qt never acts on its own:
// no Qt focus changes, short-cuts or editing reach the model except as such
// input.
//
// A modal run shows the form and runs a nested Qt loop until the model ends
// the run. Message boxes, input boxes and file and print dialogs are Qt
// dialogs. The application's event loop (timers, posted calls, descriptor
// watches, worker threads' Synchronize calls) runs inside Qt's while the
// driver exists; on a virtual clock only what is due now runs.
//
// Failures: a DriverFailure raised by operator input (a scripted driver
// nested inside, a test's own check) ends every modal run of this driver and
// goes on from the outermost RunModal, or from ProcessEvents when no modal
// run is open. Exceptions never cross Qt's event loop.
//
// Lifetime: needs a QApplication; when there is none the driver makes one
// (and frees it when it goes). Construction installs the driver in the
// application, destruction puts back the one it replaced. The application
// must outlive the driver. Everything runs on the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/driver.h"

class QWidget;

namespace ui {
class Application;
class Control;
}  // namespace ui

namespace ui::qt {

class Mirror;

class QtDriver : public Driver {
 public:
  explicit QtDriver(Application& app);
  ~QtDriver() override;
  QtDriver(const QtDriver&) = delete;
  QtDriver& operator=(const QtDriver&) = delete;

  void RunModal(Form& form) override;
  void FormShown(Form& form) override;
  void FormHidden(Form& form) override;
  int Message(const MessageRequest& request) override;
  bool Input(const InputRequest& request, std::string& value) override;
  bool FileDialog(FileDialogRequest& request) override;
  bool PrintDialog(PrintDialogRequest& request) override;

  // The window of a shown form; null when the form is not shown.
  QWidget* WindowOf(const Form& form) const;
  // The widget of a control on a shown form; null when none.
  QWidget* WidgetOf(const Control& control) const;

  // Brings the windows up to date with the model now (they also follow on
  // their own at the next pass of Qt's loop).
  void Refresh();
  // Runs Qt's pending events and the application loop's due work, then
  // rethrows a failure kept from input outside any modal run.
  void ProcessEvents();
  // Ends every modal run with DriverFailure(why) (the person quits, a
  // test's watchdog).
  void Abort(const std::string& why);

  // Makes the mirror of a control kind the built-in ones do not know, or
  // null to leave it to them; factories added later are asked first.
  using MirrorFactory = std::function<std::unique_ptr<Mirror>(Control& control)>;
  void AddMirrorFactory(MirrorFactory factory);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui::qt
