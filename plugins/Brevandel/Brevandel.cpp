// Entry points of the product-reception plug-in.
#include "forms/base/U_PesquisaGlobalXE.h"
#include "host/plugin_api.h"
#include "plugins/plugin_protocol.h"
#include "reception/U_Recepcao_Produto.h"

const char* plugin::LibraryName() { return "Brevandel"; }
core::SharedWindow plugin::FourthLookupWindow() { return core::SharedWindowOf(F_PesquisaGlobalXE); }

MORVO_EXPORT void DBSync(void* /*unused*/, PGconn* host_handle, void* /*unused*/) {
  plugin::Run("DBSync", [&] { core::DBSync(host_handle); });
}

MORVO_EXPORT void Ex_F_Recepcao_Produto(void* /*unused*/, int modal) {
  plugin::Run("Ex_F_Recepcao_Produto", [&] { core::AbreJanela(F_Recepcao_Produto, plugin::ModalFlag(modal)); });
}

MORVO_EXPORT void LibExit() { plugin::Exit(); }
