// Entry points of the product-reception plug-in.
#include "forms/base/U_PesquisaGlobalXE.h"
#include "host/plugin_api.h"
#include "host/print_request.h"
#include "plugins/plugin_protocol.h"
#include "printing/certificates/U_CertificadoAvulso.h"
#include "printing/certificates/U_CertificadoBrascio.h"
#include "printing/certificates/U_CertificadoDaplio.h"
#include "printing/certificates/U_CertificadoFormularios.h"
#include "printing/certificates/U_CertificadoGelvado.h"
#include "printing/certificates/U_CertificadoKestrova.h"
#include "printing/certificates/U_CertificadoTranzo.h"
#include "printing/certificates/U_CertificadoYarrick.h"
#include "printing/certificates/U_CertificadoZentro.h"
#include "printing/guides/U_GuiaTransitoAvulsa.h"
#include "printing/guides/U_GuiaTransitoPaginaInteira.h"
#include "printing/guides/U_GuiaTransitoDurmela.h"
#include "printing/guides/U_GuiaTransitoPlumette.h"
#include "printing/guides/U_GuiaTransitoTranzo.h"
#include "printing/guides/U_GuiaTransitoCompacta.h"
#include "printing/guides/U_GuiaTransitoMolduraPropria.h"
#include "printing/guides/U_GuiaTransitoKestrova.h"
#include "reception/U_Recepcao_Produto.h"

// Each plug-in defines this function for itself, so the two definitions cannot be linked into one
// binary.
const char* plugin::LibraryName() { return "Brevandel"; }
// Differs per library: this one hands over F_PesquisaGlobalXE, while Brevandel_2 hands over
// F_PesquisaGlobal5Report.
core::SharedWindow plugin::FourthLookupWindow() { return core::SharedWindowOf(F_PesquisaGlobalXE); }

// Arguments go by position: the connection is the second, and the unnamed ones keep it there.
MORVO_EXPORT void DBSync(void* /*unused*/, PGconn* host_handle, void* /*unused*/) {
  // The lambda captures host_handle by reference, which holds only until this export returns.
  plugin::Run("DBSync", [&] { core::DBSync(host_handle); });
}

// The name given to Run repeats the export's and is typed by hand here, so a rename must change
// both; the printing macro derives it with #EXPORT.
MORVO_EXPORT void Ex_F_Recepcao_Produto(void* /*unused*/, int modal) {
  plugin::Run("Ex_F_Recepcao_Produto", [&] { core::AbreJanela(F_Recepcao_Produto, plugin::ModalFlag(modal)); });
}

// A printing export hands the host's window variable to its layout routine.
#define MORVO_PRINTING_EXPORT(WINDOW, EXPORT, ROUTINE) \
  MORVO_EXPORT void EXPORT(WINDOW** janela) { plugin::Run(#EXPORT, [&] { ROUTINE(*janela); }); }
#include "plugins/Brevandel/printing_avulso.inc"
#include "plugins/Brevandel/printing_compacto.inc"
#include "plugins/Brevandel/printing_pagina_inteira.inc"
#include "plugins/Brevandel/printing_medio.inc"
#include "plugins/Brevandel/printing_guias_pagina_inteira.inc"
#include "plugins/Brevandel/printing_guias_medias.inc"
#include "plugins/Brevandel/printing_guias_compactas.inc"
#undef MORVO_PRINTING_EXPORT

// Not wrapped in plugin::Run, unlike DBSync and the window export. The unload steps run last to
// first, so the field map is freed before the SOAP registries are emptied.
MORVO_EXPORT void LibExit() { plugin::Exit(); }
