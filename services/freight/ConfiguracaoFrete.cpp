/*
 * Reads the five freight settings, refuses malformed ones with an exception, and registers the
 * SOAP units with the values that passed. The registration functions without arguments read and
 * check the settings anew on each call, then use the shared registries. Registration itself runs
 * only when BeginUnit returns true for the unit's name. Because the settings are read first, a bad
 * value throws before the unit is begun.
 */
#include "services/freight/ConfiguracaoFrete.h"

#include <string_view>

#include "WSCargas.h"
#include "WSCTe.h"
#include "WSMDFe.h"
#include "WSNFe.h"
#include "core/settings.h"
#include "platform/net/soap_registry.h"
#include "platform/rtl/exceptions.h"

namespace services::freight {
namespace {

// Plain ASCII ranges keep the answer independent of the locale; a byte of an accented letter is
// not a letter here.
bool Letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digito(char c) { return c >= '0' && c <= '9'; }

void Exige(bool ok, const char* chave, const char* regra) {
  if (!ok) throw rtl::Exception(std::string("[freight] ") + chave + " must be " + regra);
}

}  // namespace

// Checks form only: a scheme, a colon and at least one more character. "urn:x" passes; "http:",
// ":x" and "1a:b" fail. An empty text has no colon, so the test returns before s[0] is read.
bool UriAbsoluta(std::string_view s) {
  const size_t dois_pontos = s.find(':');
  if (dois_pontos == std::string_view::npos || dois_pontos == 0 || dois_pontos + 1 == s.size() || !Letra(s[0]))
    return false;
  for (size_t i = 1; i < dois_pontos; ++i) {
    const char c = s[i];
    if (!Letra(c) && !Digito(c) && c != '+' && c != '-' && c != '.') return false;
  }
  for (const char c : s) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// Nothing is checked here, so a configuration filled in by hand needs ValidaConfiguracaoFrete
// first.
net::SoapSettings ConfiguracaoFrete::Settings() const {
  return {{"service-ns", service_namespace},
          {"contract-base", data_contract_base},
          {"arrays-base", arrays_base},
          {"rest-customer", rest_customer},
          {"message-ns", message_namespace}};
}

// Stops at the first rule broken, so the exception names one key even if several are wrong.
void ValidaConfiguracaoFrete(const ConfiguracaoFrete& c) {
  // UriAbsoluta comes first because it is false for an empty text, on which back() would be
  // undefined.
  Exige(UriAbsoluta(c.service_namespace) && c.service_namespace.back() == '/', "SERVICE_NAMESPACE",
        "an absolute URI ending in \"/\"");
  Exige(UriAbsoluta(c.data_contract_base) && c.data_contract_base.back() != '/', "DATA_CONTRACT_BASE",
        "an absolute URI without a final \"/\"");
  Exige(UriAbsoluta(c.arrays_base) && c.arrays_base.back() != '/', "ARRAYS_BASE",
        "an absolute URI without a final \"/\"");
  // Starting from non-empty matters, as the loop never runs on an empty text and would leave it
  // accepted. "abc1" passes, "a/b" does not.
  bool segmento = !c.rest_customer.empty();
  for (const char ch : c.rest_customer) segmento = segmento && (Letra(ch) || Digito(ch));
  Exige(segmento, "REST_CUSTOMER", "one segment of letters and digits");
  Exige(UriAbsoluta(c.message_namespace), "MESSAGE_NAMESPACE", "an absolute URI");
}

ConfiguracaoFrete LeConfiguracaoFrete() {
  ConfiguracaoFrete c;
  c.service_namespace = core::ReadSettingOr(kSecaoFrete, "SERVICE_NAMESPACE", kServiceNamespacePadrao);
  c.data_contract_base = core::ReadSettingOr(kSecaoFrete, "DATA_CONTRACT_BASE", kDataContractBasePadrao);
  c.arrays_base = core::ReadSettingOr(kSecaoFrete, "ARRAYS_BASE", kArraysBasePadrao);
  c.rest_customer = core::ReadSettingOr(kSecaoFrete, "REST_CUSTOMER", kRestCustomerPadrao);
  c.message_namespace = core::ReadSettingOr(kSecaoFrete, "MESSAGE_NAMESPACE", kMessageNamespacePadrao);
  // The defaults passed above go through the same rules as configured values.
  ValidaConfiguracaoFrete(c);
  return c;
}

void RegistraWSCargas() {
  const net::SoapSettings settings = LeConfiguracaoFrete().Settings();
  // The guard sits in this form only; calling the two-argument RegistraWSCargas directly skips it,
  // unlike the three units below, whose two-argument forms hold it.
  if (net::Registries().BeginUnit("WSCargas")) RegistraWSCargas(net::Registries(), settings);
}

void RegistraWSNFe(net::SoapRegistries& registries, const net::SoapSettings& settings) {
  if (registries.BeginUnit("WSNFe")) nfe::RegistraWSNFe(registries, settings);
}

void RegistraWSCTe(net::SoapRegistries& registries, const net::SoapSettings& settings) {
  if (registries.BeginUnit("WSCTe")) cte::RegistraWSCTe(registries, settings);
}

void RegistraWSMDFe(net::SoapRegistries& registries, const net::SoapSettings& settings) {
  if (registries.BeginUnit("WSMDFe")) mdfe::RegistraWSMDFe(registries, settings);
}

void RegistraWSNFe() { RegistraWSNFe(net::Registries(), LeConfiguracaoFrete().Settings()); }
void RegistraWSCTe() { RegistraWSCTe(net::Registries(), LeConfiguracaoFrete().Settings()); }
void RegistraWSMDFe() { RegistraWSMDFe(net::Registries(), LeConfiguracaoFrete().Settings()); }

}  // namespace services::freight
