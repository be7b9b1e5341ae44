// The freight platform's namespaces as this installation writes them, and
// the load contract's registration when a library loads.
//
// Section [freight] of the settings file (core/settings.h); a key that is
// missing or empty takes the default below:
//   SERVICE_NAMESPACE   the load service's own namespace, under which ICargas
//                       and its SOAPActions are registered: an absolute URI
//                       ending in "/"
//   DATA_CONTRACT_BASE  the base of the platform's data-contract namespaces
//                       (base + "/2004/07/" + dotted name): an absolute URI
//                       without a final "/"
//   ARRAYS_BASE         the base of the serialization framework's arrays
//                       namespace: an absolute URI without a final "/"
//   REST_CUSTOMER       the last segment of the customer REST namespace: one
//                       segment of letters and digits
//   MESSAGE_NAMESPACE   the namespace of stream message bodies (the fiscal
//                       contracts' uploads): an absolute URI
// The fiscal-document contracts read the same values.
#pragma once

#include <string>
#include <string_view>

#include "platform/net/soap_contract.h"

namespace services::freight {

inline constexpr const char* kSecaoFrete = "freight";
inline constexpr const char* kServiceNamespacePadrao = "http://tempuri.org/";
inline constexpr const char* kDataContractBasePadrao = "http://schemas.datacontract.org";
inline constexpr const char* kArraysBasePadrao = "http://schemas.microsoft.com";
inline constexpr const char* kRestCustomerPadrao = "Cliente";
inline constexpr const char* kMessageNamespacePadrao = "http://schemas.microsoft.com/Message";

// A scheme, ":" and something after it, without spaces or control characters.
bool UriAbsoluta(std::string_view s);

struct ConfiguracaoFrete {
  std::string service_namespace = kServiceNamespacePadrao;
  std::string data_contract_base = kDataContractBasePadrao;
  std::string arrays_base = kArraysBasePadrao;
  std::string rest_customer = kRestCustomerPadrao;
  std::string message_namespace = kMessageNamespacePadrao;

  // The values as the contract units' settings.
  net::SoapSettings Settings() const;
};

// Throws rtl::Exception for the first value that breaks its rule; the
// message names the key and the rule, never the value.
void ValidaConfiguracaoFrete(const ConfiguracaoFrete& configuracao);

// [freight] of the settings file, checked; the defaults when MORVO_SETTINGS
// is not set. Throws rtl::Exception as ValidaConfiguracaoFrete, or when the
// settings file is refused.
ConfiguracaoFrete LeConfiguracaoFrete();

// The load step: registers the load contract (ICargas, then its types) with
// the library's registries (net::Registries()) under the namespaces of
// [freight]. Nothing is registered when a value is refused.
void RegistraWSCargas();

// The fiscal-document contracts' registrations (interface, then types), once
// per load: a unit that has registered since `registries` were last cleared
// registers nothing (SoapRegistries::BeginUnit).
void RegistraWSNFe(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraWSCTe(net::SoapRegistries& registries, const net::SoapSettings& settings);
void RegistraWSMDFe(net::SoapRegistries& registries, const net::SoapSettings& settings);

// The load steps: the same into the library's registries under [freight].
void RegistraWSNFe();
void RegistraWSCTe();
void RegistraWSMDFe();

}  // namespace services::freight
