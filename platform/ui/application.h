// The application object: one per library (each plug-in makes its own), the
// owner of the forms and shared windows and the home of what the library's
// windows share: the exception handler, the event dispatcher, the event
// loop, the driver, the cursor and the clipboard.
//
// Current(): the application made last that still exists, in this library.
// Components find their application there; make one before any form.
//
// Dispatch: every event that starts outside the program (a key, a click, a
// timer, a posted call) runs through Dispatch. An rtl::EAbort ends it
// quietly; any other exception goes to HandleException; a DriverFailure goes
// on to the caller (it is the test's, not the program's). After an event
// that started at the level of the innermost modal run, a modal result set
// during it ends that run (Form::ShowModal).
//
// HandleException: OnException when set, else ShowException: an error
// message box with the exception's message (a final '.' added when the text
// does not end in one), as the original runtime did.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/event_loop.h"
#include "platform/io/sound.h"
#include "platform/ui/component.h"
#include "platform/ui/driver.h"
#include "platform/ui/graphics.h"

namespace ui {

class Form;
class GridLocalizer;

// Text clipboard of the application.
class Clipboard {
 public:
  void SetAsText(std::string text) {
    text_ = std::move(text);
    has_text_ = true;
  }
  const std::string& AsText() const { return text_; }
  bool HasText() const { return has_text_; }
  void Clear() {
    text_.clear();
    has_text_ = false;
  }

 private:
  std::string text_;
  bool has_text_ = false;
};

class Application : public Component {
 public:
  // The loop runs on rtl::DefaultClock() as it is when the application is
  // made (tests set a virtual clock first).
  Application();
  ~Application() override;
  std::string_view ClassName() const override { return "Application"; }

  static Application& Current();  // throws rtl::Exception when there is none
  static Application* CurrentOrNull();

  Property<std::string> Title{this, "Title"};
  Property<ui::Cursor> Cursor{this, "Cursor", ui::Cursor::Default};  // the screen's cursor
  // The ALSA output of the media players and the beep (a setting of the
  // library's).
  Property<std::string> SoundDevice{this, "SoundDevice", "default"};

  std::function<void(Component* sender, const std::exception& e)> OnException;
  void HandleException(Component* sender, const std::exception& e);
  void ShowException(const std::exception& e);
  void Dispatch(Component* sender, const std::function<void()>& fn);

  // One pass of the event loop: posted calls, worker threads' Synchronize
  // calls, due timers, ready devices, forms waiting to be released.
  void ProcessMessages();
  // Lets ms of the loop's clock pass, running what falls due.
  void RunFor(int64_t ms);
  // Queues fn to run as an event of its own, after the current one.
  void Post(std::function<void()> fn);

  io::EventLoop& Loop();
  // Null goes back to the application's own loop. The loop must outlive
  // its use; timers made before the change stay on the old loop.
  void SetLoop(io::EventLoop* loop);

  ui::Driver& Driver();
  void SetDriver(ui::Driver* driver);  // null: the default, which refuses

  ui::Clipboard& Clipboard() { return clipboard_; }

  // The system beep on SoundDevice; returns at once. BeepOutput is its
  // player (null before the first beep), for waiting on it.
  void Beep();
  io::SoundPlayer* BeepOutput() const { return beep_.get(); }

  // Every existing form, in creation order.
  const std::vector<Form*>& Forms() const { return forms_; }
  Form* FindForm(std::string_view name) const;
  Form* ActiveForm() const;  // the shown form on top
  Form* ModalForm() const;   // the innermost running modal form

  // The grid pack's localizer that is active, if any.
  GridLocalizer* Localizer() const;
  void SetLocalizer(GridLocalizer* localizer);

  // Every property change of every component of the library.
  int AddGlobalChangeListener(ChangeListener fn);
  void RemoveGlobalChangeListener(int id);
  void ComponentChanged(Component& c, std::string_view property);

 private:
  friend class Form;
  void FormCreated(Form* f);
  void FormGone(Form* f);
  void FormShown(Form* f);
  void FormHidden(Form* f);
  void PushModal(Form* f);
  void PopModal(Form* f);
  void AfterEvent(int depth);

  Application* previous_ = nullptr;
  std::unique_ptr<io::PollEventLoop> own_loop_;
  io::EventLoop* loop_ = nullptr;
  NoDriver no_driver_;
  ui::Driver* driver_ = nullptr;
  ui::Clipboard clipboard_;
  std::unique_ptr<io::SoundPlayer> beep_;
  std::vector<Form*> forms_;
  std::vector<Form*> shown_;  // visible forms, the active one last
  struct ModalRun {
    Form* form;
    int depth;
  };
  std::vector<ModalRun> modal_;
  int depth_ = 0;
  Ref<GridLocalizer> localizer_;
  std::vector<std::pair<int, ChangeListener>> global_listeners_;
  int next_listener_ = 1;
};

}  // namespace ui
