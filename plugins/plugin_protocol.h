// What both plug-ins do at their boundary with the host, with what differs
// between them as parameters: each plug-in defines LibraryName and
// FourthLookupWindow below, and its own window entry point.
//
// The load block runs when the host first calls the library, before that
// export's own work: by then every unit's static initialization has run (a
// load-time constructor of ours would run before most of them, as they follow
// in link order). It runs the subsystems' load steps (load_steps.h), then
// makes the core's Library (core/library.h) with the three lookup windows both
// libraries share and the library's own fourth one. A failed load is
// remembered and every export reports it.
//
// LibExit frees what the load block made; the next export runs the load block
// again, so a host that calls the library after LibExit, or unloads and loads
// it again, finds it as at its first load. dlclose really unloads the code:
// the load block first pins the libraries beneath the plug-in (GLib and
// fontconfig cannot be unloaded safely, and Qt's application object may serve
// the other plug-in still).
//
// Run wraps an export's work: a silent abort crosses to the host as
// host::SilentAbort; every other exception goes to the host as the
// std::exception it derives from.
//
// Each plug-in compiles its own copy of this header into its own hidden
// globals. Everything runs on the host's user-interface thread.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/host_protocol.h"
#include "core/library.h"
#include "forms/base/U_PesquisaGlobal.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "forms/base/U_PesquisaGlobal5.h"
#include "host/plugin_api.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/driver.h"
#include "plugins/load_steps.h"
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
  // Freed by LibExit; a host that unloads without LibExit leaves it, rather
  // than have it freed while static objects it uses go.
  core::Library* library = nullptr;
  bool loaded = false;  // the load block ran since the last LibExit
  std::string load_error;
};

inline State& TheState() {
  static State state;
  return state;
}

// Marks every library this one needs as never to be unloaded, so dlclose
// takes only the plug-in's own code.
inline void PinDependencies() {
  static const char here = 0;
  Dl_info info;
  link_map* self = nullptr;
  if (!dladdr1(&here, &info, reinterpret_cast<void**>(&self), RTLD_DL_LINKMAP) || !self) return;
  const char* strings = nullptr;
  for (const ElfW(Dyn)* d = self->l_ld; d->d_tag != DT_NULL; ++d)
    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
  if (!strings) return;
  // The loader relocates the address in place; a read-only table keeps it
  // relative to the library's base.
  if (reinterpret_cast<ElfW(Addr)>(strings) < self->l_addr) strings += self->l_addr;
  for (const ElfW(Dyn)* d = self->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag != DT_NEEDED) continue;
    if (void* h = dlopen(strings + d->d_un.d_val, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
  }
}

inline void Load(State& s) {
  s.loaded = true;
  s.load_error.clear();
  PinDependencies();
  try {
    RunLoadSteps();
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
    s.library = new core::Library(std::move(parts));
  } catch (const std::exception& e) {
    s.load_error = e.what();
  } catch (...) {
    s.load_error = "unknown error";
  }
}

template <class F>
void Run(const char* entry, F&& work) {
  State& s = TheState();
  if (!s.loaded) Load(s);
  if (!s.library) throw std::runtime_error(std::string(LibraryName()) + " could not load: " + s.load_error);
  try {
    work();
    // A script step that failed on a worker's call was swallowed there.
    if (const std::string falha = s.library->TakeScriptFailure(); !falha.empty()) throw std::runtime_error(falha);
  } catch (const rtl::EAbort&) {
    throw host::SilentAbort();
  } catch (const std::exception&) {
    throw;
  } catch (const ui::DriverFailure& e) {
    // The window script does not fit (or nothing can show the window): the
    // host reads it as any other error, once.
    if (s.library) s.library->TakeScriptFailure();
    throw std::runtime_error(e.what());
  } catch (...) {
    throw std::runtime_error(std::string(LibraryName()) + ": " + entry + " failed with an unknown exception");
  }
}

// The modal flag of a window entry point: any non-zero low byte is true.
inline bool ModalFlag(int modal) { return (modal & 0xFF) != 0; }

// LibExit: frees what the load block made (the Library, then the unload
// steps); the next export runs it again.
inline void Exit() {
  // A host whose hand-over failed before the load block ran still ends with
  // LibExit and dlclose: the libraries beneath stay, as after a load, or
  // what their own set-up made at dlopen is lost with their code.
  PinDependencies();
  State& s = TheState();
  core::Library* library = s.library;
  s.library = nullptr;
  s.loaded = false;
  delete library;
  RunUnloadSteps();
  // A window a job opened while the library waited for it failed the script.
  if (const std::string falha = core::Library::TakeUnloadFailure(); !falha.empty()) throw std::runtime_error(falha);
}

}  // namespace plugin
