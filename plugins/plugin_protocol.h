// What both plug-ins do at their boundary with the host, with what differs
// between them as parameters: each plug-in defines LibraryName and
// FourthLookupWindow below, and its own window entry point.
//
// The load-time block runs when the host first calls the library, before
// that export's own work: by then every unit's static initialization has run
// (a load-time constructor of ours would run before most of them, as they
// follow in link order). It registers the service contracts both libraries
// carry with the library's SOAP registries, then makes the core's Library
// (core/library.h) with the three lookup windows both libraries share and
// the library's own fourth one. A failed load is remembered and every export
// reports it.
//
// Run wraps an export's work: it refuses after LibExit or a failed load,
// ends a silent abort quietly (the host sees a normal return), and lets every
// other exception go to the host as the std::exception it derives from.
//
// Each plug-in compiles its own copy of this header into its own hidden
// globals. Everything runs on the host's user-interface thread.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "core/host_protocol.h"
#include "core/library.h"
#include "forms/base/U_PesquisaGlobal.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "platform/net/soap_registry.h"
#include "platform/rtl/exceptions.h"
#include "shipping/postal/WS_CEP.h"
#ifdef MORVO_HAVE_QT
#include "forms/base/qt/ReportViewerMirror.h"
#include "platform/ui/qt/qt_driver.h"
#endif

#define MORVO_EXPORT extern "C" __attribute__((visibility("default")))

namespace plugin {

// Defined by each plug-in.
const char* LibraryName();
core::SharedWindow FourthLookupWindow();

struct State {
  std::unique_ptr<core::Library> library;
  bool tried = false;
  bool exited = false;
  std::string load_error;
};

// Never destroyed: a host that skips LibExit leaves the objects to the end
// of the process instead of freeing them while static objects they use go.
inline State& TheState() {
  static State* state = new State;
  return *state;
}

inline void Load(State& s) {
  s.tried = true;
  try {
    RegistraWS_CEP();
    core::LibraryParts parts;
    parts.name = LibraryName();
    parts.lookup_windows = {core::SharedWindowOf(F_PesquisaGlobal), core::SharedWindowOf(F_PesquisaGlobal2),
                            core::SharedWindowOf(F_PesquisaGlobal5), FourthLookupWindow()};
#ifdef MORVO_HAVE_QT
    parts.screen_driver = [](ui::Application& app) -> std::unique_ptr<ui::Driver> {
      auto driver = std::make_unique<ui::qt::QtDriver>(app);
      AddReportViewerMirror(*driver);
      return driver;
    };
#endif
    s.library = std::make_unique<core::Library>(std::move(parts));
  } catch (const std::exception& e) {
    s.load_error = e.what();
  } catch (...) {
    s.load_error = "unknown error";
  }
}

template <class F>
void Run(const char* entry, F&& work) {
  State& s = TheState();
  if (s.exited) throw std::runtime_error(std::string(LibraryName()) + ": " + entry + " called after LibExit");
  if (!s.tried) Load(s);
  if (!s.library) throw std::runtime_error(std::string(LibraryName()) + " could not load: " + s.load_error);
  try {
    work();
  } catch (const rtl::EAbort&) {
    // The host would have ignored it.
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    throw std::runtime_error(std::string(LibraryName()) + ": " + entry + " failed with an unknown exception");
  }
}

// The modal flag of a window entry point: any non-zero low byte is true.
inline bool ModalFlag(int modal) { return (modal & 0xFF) != 0; }

// LibExit: frees what the load made, the registrations included;
// afterwards every export refuses.
inline void Exit() {
  State& s = TheState();
  s.library.reset();
  net::Registries().Clear();
  s.exited = true;
}

}  // namespace plugin
