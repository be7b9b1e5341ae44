// Entry points of the shipping plug-in.
#include "host/plugin_api.h"
#include "plugins/plugin_protocol.h"
#include "shipping/C_PesquisaGlobal5Report.h"
#include "shipping/U_ExpedicaoNovo.h"

const char* plugin::LibraryName() { return "Brevandel_2"; }
core::SharedWindow plugin::FourthLookupWindow() { return core::SharedWindowOf(F_PesquisaGlobal5Report); }

// The connection is taken from the second argument; the outer two are ignored.
MORVO_EXPORT void DBSync(void* /*unused*/, PGconn* host_handle, void* /*unused*/) {
  plugin::Run("DBSync", [&] { core::DBSync(host_handle); });
}

// modal goes through ModalFlag before AbreJanela receives it with the window variable; the first
// argument is ignored.
MORVO_EXPORT void Ex_F_ExpedicaoNovo(void* /*unused*/, int modal) {
  plugin::Run("Ex_F_ExpedicaoNovo", [&] { core::AbreJanela(F_ExpedicaoNovo, plugin::ModalFlag(modal)); });
}

MORVO_EXPORT void LibExit() { plugin::Exit(); }
