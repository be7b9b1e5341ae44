/*
 * Holds one dlopen handle and turns export names into typed calls. DBSync, OpenWindow and LibExit
 * look their symbol up through Require, so a missing export throws before any call. LibExit must
 * come while the object lives, because the destructor only unloads.
 */
#include "host/plugin_library.h"

#include <cctype>

#include <dlfcn.h>

#include <stdexcept>

namespace host {

bool IsWindowEntry(const std::string& name) {
  // "Ex_" alone is refused, and the case-sensitive match also refuses "ex_" names.
  if (name.size() <= 3 || name.compare(0, 3, "Ex_") != 0) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
  // RTLD_LOCAL: nothing of one plug-in may resolve symbols of another.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* err = dlerror();
    throw std::runtime_error("cannot load " + path + ": " + (err ? err : "unknown error"));
  }
}

PluginLibrary::~PluginLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* PluginLibrary::Find(const std::string& name) const {
  dlerror();
  return dlsym(handle_, name.c_str());
}

void* PluginLibrary::Require(const std::string& name) const {
  void* sym = Find(name);
  if (sym == nullptr) {
    throw std::runtime_error(path_ + " has no entry point " + name);
  }
  return sym;
}

void PluginLibrary::DBSync(PGconn* handle) const {
  reinterpret_cast<DBSyncFn>(Require(kDBSync))(nullptr, handle, nullptr);
}

PluginLibrary::CallEnd PluginLibrary::OpenWindow(const std::string& entry, bool modal) const {
  // The cast below cannot check the export's real signature, so the name is tested first.
  if (!IsWindowEntry(entry)) throw std::runtime_error(entry + " is not an entry point that opens a window");
  auto fn = reinterpret_cast<WindowEntryFn>(Require(entry));
  // Only the silent abort becomes a result; other exceptions pass through to the caller.
  try {
    fn(nullptr, modal ? 1 : 0);
  } catch (const SilentAbort&) {
    return CallEnd::Aborted;
  }
  return CallEnd::Done;
}

void PluginLibrary::LibExit() const { reinterpret_cast<LibExitFn>(Require(kLibExit))(); }

}  // namespace host
