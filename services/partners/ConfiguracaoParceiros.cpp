/*
 * Loads the partner namespaces from the settings, checks them and registers each partner's
 * contract unit in a set of SOAP registries. Each unit has two overloads. The one with arguments
 * goes through Unidade, where BeginUnit decides whether the unit still has to register; the one
 * without supplies the library's registries and the merged [freight] and [partners] values. Those
 * values are computed as an argument of the call, so a refused one throws before BeginUnit is
 * reached.
 */
#include "services/partners/ConfiguracaoParceiros.h"

#include <string_view>

#include "ApisulLog.h"
#include "InvoiceCareServices1.h"
#include "U_AverbacaoSeguroATM.h"
#include "U_RoterizacaoVisilogWS.h"
#include "WSIntegracaoRavex.h"
#include "WSIntegracaoSafeTrace.h"
#include "WS_MDE.h"
#include "WS_PamCard.h"
#include "core/settings.h"
#include "platform/net/soap_registry.h"
#include "platform/rtl/exceptions.h"
#include "services/freight/ConfiguracaoFrete.h"

namespace services::partners {
namespace {

// "scheme://host": an absolute URI with a host and nothing after it.
bool EsquemaEHost(std::string_view s) {
  const size_t barras = s.find("://");
  if (!freight::UriAbsoluta(s) || barras == std::string_view::npos || barras + 3 == s.size()) return false;
  return s.find_first_of("/?#", barras + 3) == std::string_view::npos;
}

void Exige(bool ok, const char* chave, const char* regra) {
  if (!ok) throw rtl::Exception(std::string("[partners] ") + chave + " must be " + regra);
}

// [freight]'s values and [partners]', read and checked before anything registers.
net::SoapSettings Configuracao() {
  net::SoapSettings settings = freight::LeConfiguracaoFrete().Settings();
  // merge adds only keys that are not there yet, so on a duplicate the [freight] value would stay.
  settings.merge(LeConfiguracaoParceiros().Settings());
  return settings;
}

// The unit's function is a template argument, and the parameter type selects the overload that
// takes registries and settings.
template <void (*Registra)(net::SoapRegistries&, const net::SoapSettings&)>
void Unidade(net::SoapRegistries& registries, const net::SoapSettings& settings, const char* unit) {
  if (registries.BeginUnit(unit)) Registra(registries, settings);
}

}  // namespace

net::SoapSettings ConfiguracaoParceiros::Settings() const {
  return {{"pamcard-ns", pamcard_namespace}, {"safetrace-ns", safetrace_namespace}, {"ravex-ns", ravex_namespace}};
}

void ValidaConfiguracaoParceiros(const ConfiguracaoParceiros& c) {
  Exige(EsquemaEHost(c.pamcard_namespace), "PAMCARD_NAMESPACE", "a scheme and a host, nothing after the host");
  Exige(EsquemaEHost(c.safetrace_namespace), "SAFETRACE_NAMESPACE", "a scheme and a host, nothing after the host");
  Exige(EsquemaEHost(c.ravex_namespace), "RAVEX_NAMESPACE", "a scheme and a host, nothing after the host");
}

ConfiguracaoParceiros LeConfiguracaoParceiros() {
  ConfiguracaoParceiros c;
  c.pamcard_namespace = core::ReadSettingOr(kSecaoParceiros, "PAMCARD_NAMESPACE", kPamcardNamespacePadrao);
  c.safetrace_namespace = core::ReadSettingOr(kSecaoParceiros, "SAFETRACE_NAMESPACE", kSafetraceNamespacePadrao);
  c.ravex_namespace = core::ReadSettingOr(kSecaoParceiros, "RAVEX_NAMESPACE", kRavexNamespacePadrao);
  // All three values are checked whichever unit is loading, so a bad namespace for one partner
  // stops the others' load steps too.
  ValidaConfiguracaoParceiros(c);
  return c;
}

void RegistraWSIntegracaoRavex(net::SoapRegistries& r, const net::SoapSettings& s) {
  // The ravex:: qualifier matters: unqualified, the name would find this wrapper and call it again
  // without end. The same holds for the wrappers below.
  Unidade<&ravex::RegistraWSIntegracaoRavex>(r, s, "WSIntegracaoRavex");
}
void RegistraInvoiceCareServices1(net::SoapRegistries& r, const net::SoapSettings& s) {
  Unidade<&invoicecare::RegistraInvoiceCareServices1>(r, s, "InvoiceCareServices1");
}
void RegistraWSIntegracaoSafeTrace(net::SoapRegistries& r, const net::SoapSettings& s) {
  Unidade<&safetrace::RegistraWSIntegracaoSafeTrace>(r, s, "WSIntegracaoSafeTrace");
}
void RegistraWS_MDE(net::SoapRegistries& r, const net::SoapSettings& s) {
  Unidade<&mde::RegistraWS_MDE>(r, s, "WS_MDE");
}
void RegistraU_RoterizacaoVisilogWS(net::SoapRegistries& r, const net::SoapSettings& s) {
  Unidade<&visilog::RegistraU_RoterizacaoVisilogWS>(r, s, "U_RoterizacaoVisilogWS");
}
void RegistraApisulLog(net::SoapRegistries& r, const net::SoapSettings& s) {
  Unidade<&apisul::RegistraApisulLog>(r, s, "ApisulLog");
}
void RegistraWS_PamCard(net::SoapRegistries& r, const net::SoapSettings& s) {
  Unidade<&pamcard::RegistraWS_PamCard>(r, s, "WS_PamCard");
}
void RegistraU_AverbacaoSeguroATM(net::SoapRegistries& r, const net::SoapSettings& s) {
  Unidade<&atm::RegistraU_AverbacaoSeguroATM>(r, s, "U_AverbacaoSeguroATM");
}

// The settings are read and checked on every call, even when the unit has already registered and
// BeginUnit then turns it away.
void RegistraWSIntegracaoRavex() { RegistraWSIntegracaoRavex(net::Registries(), Configuracao()); }
void RegistraInvoiceCareServices1() { RegistraInvoiceCareServices1(net::Registries(), Configuracao()); }
void RegistraWSIntegracaoSafeTrace() { RegistraWSIntegracaoSafeTrace(net::Registries(), Configuracao()); }
void RegistraWS_MDE() { RegistraWS_MDE(net::Registries(), Configuracao()); }
void RegistraU_RoterizacaoVisilogWS() { RegistraU_RoterizacaoVisilogWS(net::Registries(), Configuracao()); }
void RegistraApisulLog() { RegistraApisulLog(net::Registries(), Configuracao()); }
void RegistraWS_PamCard() { RegistraWS_PamCard(net::Registries(), Configuracao()); }
void RegistraU_AverbacaoSeguroATM() { RegistraU_AverbacaoSeguroATM(net::Registries(), Configuracao()); }

}  // namespace services::partners
