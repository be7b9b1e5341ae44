// What one plug-in keeps between its exports. Each plug-in compiles its own
// copy of this header into its own hidden globals.
#pragma once

#include <stdexcept>
#include <string>

#define MORVO_EXPORT extern "C" __attribute__((visibility("default")))

namespace plugin {

// Set by the load-time constructor, cleared by LibExit. An export called after
// LibExit has nothing left to work on and says so instead of touching freed
// objects.
inline bool& Loaded() {
  static bool loaded = false;
  return loaded;
}

inline void RequireLoaded(const char* library, const char* entry) {
  if (!Loaded()) {
    throw std::runtime_error(std::string(library) + ": " + entry +
                             " called after LibExit");
  }
}

}  // namespace plugin
