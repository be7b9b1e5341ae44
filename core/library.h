// The plug-in library as a whole: what it creates when the host loads it and
// frees at LibExit, shared by both plug-ins. A plug-in describes what is its
// own (its name and its lookup windows) in LibraryParts; everything else is
// the same for both.
//
// A Library owns the library's application object (the owner of every
// window and of the data module), its database registry (where every query
// finds "Data_Base") and the driver its windows run through. There is one
// per plug-in; App() and Databases() reach the one that exists. Each plug-in
// links its own copy of this code, so two plug-ins in one process have two
// libraries that share nothing.
//
// Single-threaded: made, used and destroyed on the host's user-interface
// thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/database.h"
#include "platform/ui/application.h"
#include "platform/ui/component.h"
#include "platform/ui/driver.h"

namespace core {

// The database name every query of the system runs on.
inline constexpr const char* kDataBase = "Data_Base";

// Environment the host uses to choose how the library's windows run: a
// window script to play (ui/script_file_driver.h) and the file its
// transcript is appended to. Without a script nothing can answer a modal
// window, which then fails with a message saying so.
inline constexpr const char* kScriptVariable = "MORVO_UI_SCRIPT";
inline constexpr const char* kTranscriptVariable = "MORVO_UI_TRANSCRIPT";
// Without a script the windows go on screen when a display is there (DISPLAY
// or WAYLAND_DISPLAY), unless MORVO_UI is "none"; MORVO_UI=qt asks for the
// screen even without one of those (an offscreen Qt platform, say).
inline constexpr const char* kUiVariable = "MORVO_UI";

// One of the windows made at load: `create` makes it owned by `owner` into
// its global; `release` clears the global and hands the window back.
struct SharedWindow {
  std::function<void(ui::Component* owner)> create;
  std::function<ui::Component*()> release;
};

// The shared window of class T held in the global `window`.
template <class T>
SharedWindow SharedWindowOf(ui::Ref<T>& window) {
  return SharedWindow{[&window](ui::Component* owner) { window = ui::Create<T>(owner); },
                      [&window]() -> ui::Component* {
                        T* w = window.get();
                        window = nullptr;
                        return w;
                      }};
}

struct LibraryParts {
  std::string name;                          // "Brevandel": in messages and transcripts
  std::vector<SharedWindow> lookup_windows;  // made first, in this order
  // Choose the driver from the environment (plug-ins); tests install their own.
  bool driver_from_environment = true;
  // Makes the driver that shows the windows on screen; the plug-ins link the
  // renderer and set it, so the core and its tests never need it. Empty: no
  // screen, the windows run as without a display.
  std::function<std::unique_ptr<ui::Driver>(ui::Application& app)> screen_driver;
};

class Library {
 public:
  // The load sequence: the folder and device map from the settings
  // (PathMapSettings) handed to platform/io, the lookup windows in order, the error window F_Erro
  // and the data module DataModule_Library, each owned by the application
  // object, then the short date format "dd/mm/yyyy". Throws what making them
  // throws, and rtl::Exception when a library exists already or the window
  // script cannot be read.
  explicit Library(LibraryParts parts);
  // LibExit: for the lookup windows in order, F_Erro and DataModule_Library,
  // clears the global and frees the object; then the windows still open go
  // with the application object; the transcript, when asked for, is written;
  // the folder and device map goes back to its defaults.
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  static Library* Current();  // null when none exists

  const std::string& Name() const { return parts_.name; }
  ui::Application& App() { return *app_; }
  data::DatabaseRegistry& Databases() { return databases_; }
  // The window script's first failure, on whatever thread the step ran
  // (a worker's Synchronize call included), given once; "" while none failed,
  // once it was given, or when no script plays.
  std::string TakeScriptFailure();
  // The script's failure the last unload saw (a job's window shown while the
  // exit steps waited for it), taken once; "" when none.
  static std::string TakeUnloadFailure();

 private:
  void FreeSharedWindows();
  void ChooseDriver();

  LibraryParts parts_;
  data::DatabaseRegistry databases_;
  std::unique_ptr<ui::Application> app_;
  std::unique_ptr<ui::Driver> driver_;
  std::string transcript_;  // where the script's transcript goes; "" for nowhere
  bool failure_taken_ = false;
};

// The current library's application object and database registry; throw
// rtl::Exception when no library exists.
ui::Application& App();
data::DatabaseRegistry& Databases();

// A step that LibExit runs first, while everything the library made still
// exists (the label jobs are stopped there). Steps are kept for the life of
// the library's code, so register each once (at static initialisation).
void AddLibExitStep(std::function<void()> step);

}  // namespace core
