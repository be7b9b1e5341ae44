// The subsystems' work when a library loads and unloads, as explicit steps
// in the order the original units initialised, instead of static
// constructors whose order across files nothing guarantees.
//
// The load block (plugin_protocol.h) runs every load step, first to last,
// before it makes the core's Library; an error stops the load and the
// library refuses every export. LibExit runs the unload steps, last to
// first, after the Library is gone. A step may run again after LibExit
// (the library then starts fresh): each load step builds what is not there
// and registers what is not registered.
//
// Both plug-ins run the same list, each on its own copy of the subsystems.
#pragma once

#include <span>

#include "billing/CamposPlugBoleto.h"
#include "billing/gbRegistroBancos.h"
#include "platform/net/soap_registry.h"
#include "services/freight/ConfiguracaoFrete.h"
#include "services/partners/ConfiguracaoParceiros.h"
#include "shipping/postal/WS_CEP.h"

namespace plugin {

// Every contract registers into the library's SOAP registries; they are
// emptied once, when the first step to register into them is undone.
inline void LiberaRegistrosSoap() { net::Registries().Clear(); }

struct LoadStep {
  const char* name;
  void (*load)();
  void (*unload)();  // null: nothing to undo
};

// Route monitoring and meat reading, then the banks; the freight and fiscal
// contracts, the partner contracts, then the field map, then insurance
// endorsement.
inline constexpr LoadStep kLoadSteps[] = {
    {"postal-code contract registrations", &RegistraWS_CEP, &LiberaRegistrosSoap},
    {"route and delivery monitoring contract registrations", &services::partners::RegistraWSIntegracaoRavex, nullptr},
    {"meat reading contract registrations", &services::partners::RegistraWSIntegracaoSafeTrace, nullptr},
    {"bank rules registrations", &RegistrarBancos, nullptr},
    {"freight load contract registrations", &services::freight::RegistraWSCargas, nullptr},
    {"NF-e contract registrations", &services::freight::RegistraWSNFe, nullptr},
    {"CT-e contract registrations", &services::freight::RegistraWSCTe, nullptr},
    {"MDF-e contract registrations", &services::freight::RegistraWSMDFe, nullptr},
    {"NF-e data query contract registrations", &services::partners::RegistraInvoiceCareServices1, nullptr},
    {"addressed NF-e contract registrations", &services::partners::RegistraWS_MDE, nullptr},
    {"route planning contract registrations", &services::partners::RegistraU_RoterizacaoVisilogWS, nullptr},
    {"risk management contract registrations", &services::partners::RegistraApisulLog, nullptr},
    {"freight payment contract registrations", &services::partners::RegistraWS_PamCard, nullptr},
    {"registration-service field map", &CriarCamposPlugBoleto, &LiberarCamposPlugBoleto},
    {"insurance endorsement contract registrations", &services::partners::RegistraU_AverbacaoSeguroATM, nullptr},
};

inline void RunLoadSteps(std::span<const LoadStep> steps = kLoadSteps) {
  for (const LoadStep& step : steps) step.load();
}

inline void RunUnloadSteps(std::span<const LoadStep> steps = kLoadSteps) {
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    if (it->unload) it->unload();
}

}  // namespace plugin
