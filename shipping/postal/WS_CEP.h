// The postal-code service's contract: the invokable interface IKelvorCep,
// its record CepStruct and array CepStructArray, the registration of all
// of it with the library's SOAP registries, and GetIKelvorCep, which makes
// a client. Both libraries register the contract when they load; only the
// shipping library calls the service (U_CEP).
//
// The service's address and the values sent with every call are settings
// of the deployment, section [cep] of the settings file (core/settings.h):
//   HOST        the service's scheme, host and port ("https://cep.example");
//               an https address, as the credential travels with every call
//   HASH_AUT    the caller's authentication value (pHashAut), a credential:
//               never logged, shown or put into an error text
//   INFO        the installation's identification text (pInfo)
//   CA_BUNDLE   optional: PEM file of the CAs that vouch for the service
//   TIMEOUT_MS  optional: the time a call may take, 30000 when not set
// An answer is bounded by MAX_ANSWER_BYTES of [webhooks], as every answer
// from outside (core::AnswerLimitSetting).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap_client.h"
#include "platform/rtl/variant.h"

inline constexpr const char* kCepNamespace = "urn:U_Kelvor-IKelvorCep";
inline constexpr const char* kCepTypesNamespace = "urn:ActionWebService";

class CepStruct : public net::Remotable {
 public:
  CepStruct();
  static const net::SoapClass& Info();

  std::string cod_munic() const { return StringOf(0); }  // the municipality's IBGE code
  std::string cep() const { return StringOf(1); }        // eight digits
  std::string endereco() const { return StringOf(2); }
  std::string uf() const { return StringOf(3); }
  std::string nome_munic() const { return StringOf(4); }
  std::string bairro() const { return StringOf(5); }
  void set_cod_munic(std::string v) { Set(0, std::move(v)); }
  void set_cep(std::string v) { Set(1, std::move(v)); }
  void set_endereco(std::string v) { Set(2, std::move(v)); }
  void set_uf(std::string v) { Set(3, std::move(v)); }
  void set_nome_munic(std::string v) { Set(4, std::move(v)); }
  void set_bairro(std::string v) { Set(5, std::move(v)); }
};

using CepStructArray = std::vector<std::unique_ptr<CepStruct>>;
const net::SoapArray& CepStructArrayInfo();

// A client of the service. The seven provider operations are part of the
// contract; nothing in the system calls them.
class IKelvorCep {
 public:
  static const net::SoapInterface& Info();
  explicit IKelvorCep(std::shared_ptr<net::SoapClient> rio) : rio_(std::move(rio)) {}

  rtl::Variant AS_ApplyUpdates(const std::string& ProviderName, const rtl::Variant& Delta, int MaxErrors,
                               rtl::Variant& OwnerData, int& ErrorCount);
  rtl::Variant AS_GetRecords(const std::string& ProviderName, int Count, int Options, const std::string& CommandText,
                             rtl::Variant& Params, rtl::Variant& OwnerData, int& RecsOut);
  rtl::Variant AS_DataRequest(const std::string& ProviderName, const rtl::Variant& Data);
  rtl::Variant AS_GetProviderNames();
  rtl::Variant AS_GetParams(const std::string& ProviderName, rtl::Variant& OwnerData);
  rtl::Variant AS_RowRequest(const std::string& ProviderName, const rtl::Variant& Row, int RequestType,
                             rtl::Variant& OwnerData);
  void AS_Execute(const std::string& ProviderName, const std::string& CommandText, rtl::Variant& Params,
                  rtl::Variant& OwnerData);
  CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo);
  CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco, const std::string& bairro,
                                  const std::string& nome_munic, const std::string& uf, int limit,
                                  const std::string& pInfo);

  net::SoapClient& RIO() { return *rio_; }

 private:
  // An answer past the client's limit ends the call with the service's own error.
  net::SoapValue Chama(std::string_view operacao, std::vector<net::SoapValue>& args);

  std::shared_ptr<net::SoapClient> rio_;
};

// The unit's initialization: registers the contract with the library's
// registries (net::Registries()), or with `registries`.
void RegistraWS_CEP();
void RegistraWS_CEP(net::SoapRegistries& registries);

// A client on the library's registries. With HTTPRIO none a new
// client object is made (with the settings' CA file and time-out). UseWSDL:
// the address is the port "IKelvorCepPort" of the service
// "IKelvorCepservice" in the WSDL at Addr; otherwise Addr is the service's
// URL. An empty Addr takes the configured HOST with the path of the SOAP
// endpoint or of the WSDL. Throws rtl::Exception when the contract is not
// registered or the settings are missing or unusable.
std::shared_ptr<IKelvorCep> GetIKelvorCep(bool UseWSDL = false, const std::string& Addr = "",
                                          std::shared_ptr<net::SoapClient> HTTPRIO = nullptr);

// The settings of [cep]; throws rtl::Exception naming a missing key (never
// a value).
struct ConfiguracaoCep {
  std::string host;
  std::string hash_aut;
  std::string info;
  std::string ca_bundle;
  int timeout_ms = 30000;
};
ConfiguracaoCep LeConfiguracaoCep();
