#include "core/library.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "core/U_DataModule_Library.h"
#include "core/U_Erro.h"
#include "core/U_Morvo.h"
#include "core/settings.h"
#include "forms/base/C_Relatorio_Default5.h"
#include "forms/base/U_PesquisaGlobalBase.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/thread.h"
#include "platform/ui/no_display_driver.h"
#include "platform/ui/script_file_driver.h"

namespace core {
namespace {

// Per library by construction: each plug-in links its own copy.
Library*& CurrentSlot() {
  static Library* current = nullptr;
  return current;
}

std::vector<std::function<void()>>& ExitSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

std::string& UnloadFailure() {
  static std::string failure;
  return failure;
}

template <class T>
void FreeGlobal(ui::Ref<T>& global) {
  T* object = global.get();
  global = nullptr;
  ui::Component::Free(object);
}

}  // namespace

Library* Library::Current() { return CurrentSlot(); }

Library::Library(LibraryParts parts) : parts_(std::move(parts)) {
  if (CurrentSlot()) throw rtl::Exception(parts_.name + ": the library is loaded already");
  CurrentSlot() = this;
  try {
    // Windows names of folders and devices, for everything the library opens.
    io::SetPathMap(PathMapSettings());
    app_ = std::make_unique<ui::Application>();
    try {
      app_->SoundDevice = ReadSettingOr(kSoundSection, "DEVICE", "default");
    } catch (const rtl::Exception&) {
      // A refused settings file is reported when the session is taken over.
    }
    if (parts_.driver_from_environment) ChooseDriver();
    // The grid pack needs nothing set up before its first window.
    for (SharedWindow& w : parts_.lookup_windows) w.create(app_.get());
    F_Erro = ui::Create<TF_Erro>(app_.get());
    DataModule_Library = ui::Create<TDataModule_Library>(app_.get());
    // The page reports and the lookups sit below core; they get the company
    // logo and the library's databases from here.
    DefineFonteLogotipo(&LogotipoEmpresa);
    DefineRegistroPesquisas(&databases_);
    // The whole of the format settings as at a first load: a library used
    // again after LibExit keeps nothing its first use changed.
    rtl::DefaultFormatSettings() = rtl::FormatSettings{};
    rtl::DefaultFormatSettings().short_date_format = "dd/mm/yyyy";
  } catch (...) {
    try {
      FreeSharedWindows();
    } catch (...) {
    }
    app_.reset();
    driver_.reset();
    io::ResetPathMap();
    CurrentSlot() = nullptr;
    throw;
  }
}

Library::~Library() {
  std::exception_ptr failure;
  for (auto& step : ExitSteps()) {
    try {
      step();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  // A job that freed itself may still be returning from its thread.
  rtl::JoinEndedThreads();
  try {
    FreeSharedWindows();
  } catch (...) {
    failure = std::current_exception();
  }
  // The grid pack's localizer went with the data module. Windows still open
  // (modeless ones) go with the application object, while the driver that
  // shows them still exists.
  try {
    app_.reset();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  UnloadFailure() = TakeScriptFailure();
  if (auto* script = dynamic_cast<ui::ScriptFileDriver*>(driver_.get()); script && !transcript_.empty()) {
    try {
      script->SaveTranscript(transcript_, parts_.name);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", parts_.name.c_str(), e.what());
    }
  }
  driver_.reset();
  io::ResetPathMap();
  CurrentSlot() = nullptr;
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: while unloading: %s\n", parts_.name.c_str(), e.what());
    } catch (...) {
    }
  }
}

std::string Library::TakeUnloadFailure() { return std::exchange(UnloadFailure(), std::string()); }

std::string Library::TakeScriptFailure() {
  const auto* script = dynamic_cast<const ui::ScriptedDriver*>(driver_.get());
  if (!script || !script->Failed() || failure_taken_) return {};
  failure_taken_ = true;
  return script->FailureReport();
}

void Library::FreeSharedWindows() {
  DefineFonteLogotipo(nullptr);
  DefineRegistroPesquisas(nullptr);
  for (SharedWindow& w : parts_.lookup_windows) ui::Component::Free(w.release());
  FreeGlobal(F_Erro);
  FreeGlobal(DataModule_Library);
}

void Library::ChooseDriver() {
  const char* script = std::getenv(kScriptVariable);
  if (script && *script) {
    driver_ = std::make_unique<ui::ScriptFileDriver>(*app_, std::string(script));
    if (const char* t = std::getenv(kTranscriptVariable)) transcript_ = t;
    return;
  }
  const char* ui_choice = std::getenv(kUiVariable);
  const std::string choice = ui_choice ? ui_choice : "";
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  const bool display = set("DISPLAY") || set("WAYLAND_DISPLAY");
  if (parts_.screen_driver && (choice == "qt" || (display && choice != "none"))) {
    // The driver installs itself in the application (and makes Qt's
    // application object when the host has none).
    driver_ = parts_.screen_driver(*app_);
    return;
  }
  driver_ = std::make_unique<ui::NoDisplayDriver>(std::string("no window renderer here; set ") + kScriptVariable +
                                                  " to a window script to play the windows from it");
  app_->SetDriver(driver_.get());
}

void AddLibExitStep(std::function<void()> step) { ExitSteps().push_back(std::move(step)); }

ui::Application& App() {
  Library* l = Library::Current();
  if (!l) throw rtl::Exception("The library is not loaded");
  return l->App();
}

data::DatabaseRegistry& Databases() {
  Library* l = Library::Current();
  if (!l) throw rtl::Exception("The library is not loaded");
  return l->Databases();
}

}  // namespace core
