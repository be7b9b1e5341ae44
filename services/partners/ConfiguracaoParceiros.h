// The partner services' namespaces as this installation writes them, and the
// partner contracts' registration when a library loads.
//
// Section [partners] of the settings file (core/settings.h); a key that is
// missing or empty takes the default below:
//   PAMCARD_NAMESPACE    the freight-payment service's namespace: a scheme and
//                        a host ("http://host"), nothing after the host
//   SAFETRACE_NAMESPACE  the meat-reading service's namespace without its
//                        path "/": a scheme and a host, nothing after it
//   RAVEX_NAMESPACE      the route and delivery monitoring service's
//                        namespace without its path "/sivirafull/Service.asmx":
//                        a scheme and a host, nothing after it
// The NF-e data query, route planning and risk management contracts use the
// default service namespace and the data-contract base of [freight].
//
// No partner unit stores a credential, address or time-out: the caller's
// user and password are parameters of each call.
#pragma once

#include <string>

#include "platform/net/soap_contract.h"

namespace services::partners {

inline constexpr const char* kSecaoParceiros = "partners";
inline constexpr const char* kPamcardNamespacePadrao = "http://pamcard.invalid";
inline constexpr const char* kSafetraceNamespacePadrao = "http://safetrace.invalid";
inline constexpr const char* kRavexNamespacePadrao = "http://ravex.invalid";

struct ConfiguracaoParceiros {
  std::string pamcard_namespace = kPamcardNamespacePadrao;
  std::string safetrace_namespace = kSafetraceNamespacePadrao;
  std::string ravex_namespace = kRavexNamespacePadrao;

  // The values as the contract units' settings.
  net::SoapSettings Settings() const;
};

// Throws rtl::Exception for the first value that breaks its rule; the
// message names the key and the rule, never the value.
void ValidaConfiguracaoParceiros(const ConfiguracaoParceiros& configuracao);

// [partners] of the settings file, checked; the defaults when MORVO_SETTINGS
// is not set.
ConfiguracaoParceiros LeConfiguracaoParceiros();

// One unit's registrations, once per load: a unit that has registered since
// `registries` were last cleared registers nothing (SoapRegistries::BeginUnit).
// `settings` holds the [freight] and [partners] values together.
void RegistraWSIntegracaoRavex(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraInvoiceCareServices1(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraWSIntegracaoSafeTrace(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraWS_MDE(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraU_RoterizacaoVisilogWS(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraApisulLog(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraWS_PamCard(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraU_AverbacaoSeguroATM(net::SoapRegistries& registries, const net::SoapSettings& settings);

// The load steps: the same into the library's registries under [freight]
// and [partners]. Nothing is registered when a value is refused.
void RegistraWSIntegracaoRavex();
void RegistraInvoiceCareServices1();
void RegistraWSIntegracaoSafeTrace();
void RegistraWS_MDE();
void RegistraU_RoterizacaoVisilogWS();
void RegistraApisulLog();
void RegistraWS_PamCard();
void RegistraU_AverbacaoSeguroATM();

}  // namespace services::partners
