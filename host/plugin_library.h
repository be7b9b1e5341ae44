// A plug-in loaded into the host's process.
//
// Loading runs the library's initialisation; the destructor unloads it with
// dlclose and runs nothing else, so the caller calls LibExit first, as the
// host protocol asks. Loading the same file again afterwards gives a fresh
// copy of the library. Errors (missing file, missing export) throw
// std::runtime_error with dlerror's text.
#pragma once

#include <string>

#include "host/plugin_api.h"

namespace host {

// The entry points that open a window, taking (unused, modal flag): the
// plug-ins' own two, and any export named as they are ("Ex_" and a name);
// the printing entry points begin with "ex_" and take other arguments.
inline constexpr const char* kWindowEntries[] = {"Ex_F_Recepcao_Produto", "Ex_F_ExpedicaoNovo"};
bool IsWindowEntry(const std::string& name);

class PluginLibrary {
 public:
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& path() const { return path_; }

  // The address of an export, or nullptr when the library has none of that name.
  void* Find(const std::string& name) const;
  // The address of an export; throws when the library lacks it.
  void* Require(const std::string& name) const;

  // How a call ended: Done, or Aborted when the plug-in ended it with the
  // silent abort (nothing to show, and for a printing entry point nothing to
  // print or preview). Other errors throw what the plug-in threw.
  enum class CallEnd { Done, Aborted };

  void DBSync(PGconn* handle) const;
  // Throws std::runtime_error, calling nothing, when `entry` is no window
  // entry point: another kind of export takes other arguments.
  CallEnd OpenWindow(const std::string& entry, bool modal) const;
  void LibExit() const;

 private:
  std::string path_;
  void* handle_ = nullptr;
};

}  // namespace host
