// Entry points of the shipping plug-in.
#include "host/plugin_api.h"
#include "plugins/plugin_state.h"

namespace {
constexpr const char* kLibrary = "Brevandel_2";

// Runs when the host loads the library, before any export is called.
__attribute__((constructor)) void LoadLibrary() { plugin::Loaded() = true; }
}  // namespace

MORVO_EXPORT void DBSync(void* /*unused*/, PGconn* /*host_handle*/, void* /*unused*/) {
  plugin::RequireLoaded(kLibrary, "DBSync");
}

MORVO_EXPORT void Ex_F_ExpedicaoNovo(void* /*unused*/, int /*modal*/) {
  plugin::RequireLoaded(kLibrary, "Ex_F_ExpedicaoNovo");
}

MORVO_EXPORT void LibExit() { plugin::Loaded() = false; }
