/*
 * Describes a SOAP postal-code service to the library and calls it. Static descriptors give the
 * record, its array and the operations; RegistraWS_CEP enters them in a registry, which has to
 * happen before GetIKelvorCep can make a client. Each operation packs its arguments by position,
 * sends them through Chama and copies the changed ones back to the caller's references. The
 * settings supply the address, CA file and time-outs where the caller gives no address or client
 * of its own.
 */
#include "shipping/postal/WS_CEP.h"

#include <fmt/format.h>

#include <charconv>

#include "core/settings.h"
#include "platform/net/errors.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace {

using net::ParamDir;
using net::SoapValue;

// The tables below store the addresses of these functions and not the descriptors themselves, so a
// descriptor is built when it is first asked for. They return the base type because a pointer to a
// function returning SoapClass& would not convert.
const net::SoapType& Cep() { return CepStruct::Info(); }
const net::SoapType& CepArray() { return CepStructArrayInfo(); }

rtl::Variant VariantOf(const SoapValue& v) { return v.IsNull() ? rtl::Variant::Null() : v.AsVariant(); }
// A null integer counts as 0, so an output count that comes back null reads 0 and does not keep
// the caller's old value.
int IntegerOf(const SoapValue& v) { return v.IsNull() ? 0 : v.Integer(); }

}  // namespace

// Every operation passes through here. The call updates args in place, which is how var and out
// parameters come back. Only the size error is translated; other exceptions pass unchanged. As the
// wrappers copy results after this returns, a failed call leaves the caller's variables untouched.
net::SoapValue IKelvorCep::Chama(std::string_view operacao, std::vector<net::SoapValue>& args) {
  try {
    return rio_->Invoke(operacao, args);
  } catch (const net::AnswerTooLarge&) {
    // Nothing past the limit was read or kept.
    throw rtl::Exception(fmt::format(
        "A resposta do serviço de CEP passou do limite de {} bytes; a consulta foi interrompida.", rio_->AnswerLimit()));
  }
}

CepStruct::CepStruct() : net::Remotable(Info()) {}

const net::SoapClass& CepStruct::Info() {
  // The order of the members is the index used by the getters and setters in the header: cod_munic
  // is 0, bairro is 5. Moving a line here without changing those indexes would swap values without
  // any error, as all six are strings. The lambda makes the empty record that is then filled from
  // an answer.
  static const net::SoapClass c("CepStruct", nullptr,
                                {{"cod_munic", &net::XsString},
                                 {"cep", &net::XsString},
                                 {"endereco", &net::XsString},
                                 {"uf", &net::XsString},
                                 {"nome_munic", &net::XsString},
                                 {"bairro", &net::XsString}},
                                [] { return std::make_unique<CepStruct>(); });
  return c;
}

const net::SoapArray& CepStructArrayInfo() {
  static const net::SoapArray a("CepStructArray", &Cep);
  return a;
}

const net::SoapInterface& IKelvorCep::Info() {
  using net::XsInteger;
  using net::XsString;
  using net::XsVariant;
  // The names and positions must match the wrappers below, which look an operation up by its name
  // and fill its parameters by index. Parameters without a direction are plain inputs, and a null
  // result type marks an operation that returns nothing.
  static const net::SoapInterface i{
      "IKelvorCep",
      {{"AS_ApplyUpdates",
        {{"ProviderName", &XsString},
         {"Delta", &XsVariant},
         {"MaxErrors", &XsInteger},
         {"OwnerData", &XsVariant, ParamDir::Var},
         {"ErrorCount", &XsInteger, ParamDir::Out}},
        &XsVariant},
       {"AS_GetRecords",
        {{"ProviderName", &XsString},
         {"Count", &XsInteger},
         {"Options", &XsInteger},
         {"CommandText", &XsString},
         {"Params", &XsVariant, ParamDir::Var},
         {"OwnerData", &XsVariant, ParamDir::Var},
         {"RecsOut", &XsInteger, ParamDir::Out}},
        &XsVariant},
       {"AS_DataRequest", {{"ProviderName", &XsString}, {"Data", &XsVariant}}, &XsVariant},
       {"AS_GetProviderNames", {}, &XsVariant},
       {"AS_GetParams", {{"ProviderName", &XsString}, {"OwnerData", &XsVariant, ParamDir::Var}}, &XsVariant},
       {"AS_RowRequest",
        {{"ProviderName", &XsString},
         {"Row", &XsVariant},
         {"RequestType", &XsInteger},
         {"OwnerData", &XsVariant, ParamDir::Var}},
        &XsVariant},
       {"AS_Execute",
        {{"ProviderName", &XsString},
         {"CommandText", &XsString},
         {"Params", &XsVariant, ParamDir::Var},
         {"OwnerData", &XsVariant, ParamDir::Var}},
        nullptr},
       {"ConsultaCep", {{"pHashAut", &XsString}, {"cep", &XsString}, {"pInfo", &XsString}}, &CepArray},
       {"ConsultaEndereco",
        {{"pHashAut", &XsString},
         {"endereco", &XsString},
         {"bairro", &XsString},
         {"nome_munic", &XsString},
         {"uf", &XsString},
         {"limit", &XsInteger},
         {"pInfo", &XsString}},
        &CepArray}}};
  return i;
}

rtl::Variant IKelvorCep::AS_ApplyUpdates(const std::string& ProviderName, const rtl::Variant& Delta, int MaxErrors,
                                         rtl::Variant& OwnerData, int& ErrorCount) {
  // The last, empty value holds the place of the out parameter ErrorCount, so that the answer can
  // be read from args[4].
  auto args = net::SoapValues(SoapValue(ProviderName), SoapValue(Delta), SoapValue(int32_t{MaxErrors}),
                              SoapValue(OwnerData), SoapValue());
  SoapValue r = Chama("AS_ApplyUpdates", args);
  OwnerData = VariantOf(args[3]);
  ErrorCount = IntegerOf(args[4]);
  return VariantOf(r);
}

rtl::Variant IKelvorCep::AS_GetRecords(const std::string& ProviderName, int Count, int Options,
                                       const std::string& CommandText, rtl::Variant& Params, rtl::Variant& OwnerData,
                                       int& RecsOut) {
  // Seven values for seven parameters. Params, OwnerData and RecsOut sit at positions 4, 5 and 6,
  // which the lines after the call rely on.
  auto args = net::SoapValues(SoapValue(ProviderName), SoapValue(int32_t{Count}), SoapValue(int32_t{Options}),
                              SoapValue(CommandText), SoapValue(Params), SoapValue(OwnerData), SoapValue());
  SoapValue r = Chama("AS_GetRecords", args);
  Params = VariantOf(args[4]);
  OwnerData = VariantOf(args[5]);
  RecsOut = IntegerOf(args[6]);
  return VariantOf(r);
}

rtl::Variant IKelvorCep::AS_DataRequest(const std::string& ProviderName, const rtl::Variant& Data) {
  auto args = net::SoapValues(SoapValue(ProviderName), SoapValue(Data));
  return VariantOf(Chama("AS_DataRequest", args));
}

rtl::Variant IKelvorCep::AS_GetProviderNames() {
  // Chama takes its arguments by non-const reference, so even an empty list needs a named
  // variable.
  std::vector<SoapValue> args;
  return VariantOf(Chama("AS_GetProviderNames", args));
}

rtl::Variant IKelvorCep::AS_GetParams(const std::string& ProviderName, rtl::Variant& OwnerData) {
  auto args = net::SoapValues(SoapValue(ProviderName), SoapValue(OwnerData));
  SoapValue r = Chama("AS_GetParams", args);
  OwnerData = VariantOf(args[1]);
  return VariantOf(r);
}

rtl::Variant IKelvorCep::AS_RowRequest(const std::string& ProviderName, const rtl::Variant& Row, int RequestType,
                                       rtl::Variant& OwnerData) {
  auto args =
      net::SoapValues(SoapValue(ProviderName), SoapValue(Row), SoapValue(int32_t{RequestType}), SoapValue(OwnerData));
  SoapValue r = Chama("AS_RowRequest", args);
  OwnerData = VariantOf(args[3]);
  return VariantOf(r);
}

void IKelvorCep::AS_Execute(const std::string& ProviderName, const std::string& CommandText, rtl::Variant& Params,
                            rtl::Variant& OwnerData) {
  auto args = net::SoapValues(SoapValue(ProviderName), SoapValue(CommandText), SoapValue(Params), SoapValue(OwnerData));
  // The operation has no result, so the returned value is dropped; the changed arguments are still
  // copied back.
  Chama("AS_Execute", args);
  Params = VariantOf(args[2]);
  OwnerData = VariantOf(args[3]);
}

// The authentication value and the identification text come from the caller and are not read from
// the settings here. An answer with an empty return element gives an empty vector.
CepStructArray IKelvorCep::ConsultaCep(const std::string& pHashAut, const std::string& cep, const std::string& pInfo) {
  auto args = net::SoapValues(SoapValue(pHashAut), SoapValue(cep), SoapValue(pInfo));
  return net::TakeRecords<CepStruct>(Chama("ConsultaCep", args));
}

CepStructArray IKelvorCep::ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                            const std::string& bairro, const std::string& nome_munic,
                                            const std::string& uf, int limit, const std::string& pInfo) {
  // The limit is sent to the service and not applied again to what comes back.
  auto args = net::SoapValues(SoapValue(pHashAut), SoapValue(endereco), SoapValue(bairro), SoapValue(nome_munic),
                              SoapValue(uf), SoapValue(int32_t{limit}), SoapValue(pInfo));
  return net::TakeRecords<CepStruct>(Chama("ConsultaEndereco", args));
}

void RegistraWS_CEP(net::SoapRegistries& r) {
  r.RegisterInterface(IKelvorCep::Info(), kCepNamespace, "utf-8");
  // The placeholder is filled with the operation's name for each call, so ConsultaCep is sent as
  // "urn:U_Kelvor-IKelvorCep#ConsultaCep".
  r.RegisterDefaultSOAPAction(IKelvorCep::Info(), std::string(kCepNamespace) + "#%operationName%");
  r.RegisterXSClass(CepStruct::Info(), kCepTypesNamespace, "CepStruct");
  r.RegisterXSInfo(CepStructArrayInfo(), kCepTypesNamespace, "CepStructArray");
}

void RegistraWS_CEP() { RegistraWS_CEP(net::Registries()); }

ConfiguracaoCep LeConfiguracaoCep() {
  ConfiguracaoCep c;
  c.host = core::ReadSetting("cep", "HOST");
  c.hash_aut = core::ReadSetting("cep", "HASH_AUT");
  c.info = core::ReadSetting("cep", "INFO");
  c.ca_bundle = core::ReadOptionalSetting("cep", "CA_BUNDLE");
  // A missing or empty value keeps the default of 30000.
  if (const std::string t = core::ReadOptionalSetting("cep", "TIMEOUT_MS"); !t.empty()) {
    int ms = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), ms);
    // The whole text must be one positive number. "3000ms" stops at the "m", so end is not the end
    // of the text; "-5" parses but is not above 0; "99999999999" sets ec because it does not fit
    // an int.
    if (ec != std::errc() || end != t.data() + t.size() || ms <= 0)
      throw rtl::Exception("TIMEOUT_MS of [cep] in the settings file is not a number of milliseconds: " + t);
    c.timeout_ms = ms;
  }
  return c;
}

std::shared_ptr<IKelvorCep> GetIKelvorCep(bool UseWSDL, const std::string& Addr,
                                          std::shared_ptr<net::SoapClient> HTTPRIO) {
  net::SoapRegistries& registries = net::Registries();
  // Checked before any setting is read, so a missing registration is reported as such even when
  // the settings file is absent too.
  if (!registries.FindInterface(IKelvorCep::Info())) throw rtl::Exception("the interface IKelvorCep is not registered");
  std::string addr = Addr;
  // A caller that passes both an address and a client needs no [cep] settings at all. If one of
  // them is missing, the whole section is read, and a missing required key throws even if its
  // value would not be used.
  if (addr.empty() || !HTTPRIO) {
    const ConfiguracaoCep c = LeConfiguracaoCep();
    if (!HTTPRIO) {
      net::ClientOptions options;
      options.ca_bundle = c.ca_bundle;
      options.timeout_ms = c.timeout_ms;
      // One setting bounds both the connection and the call.
      options.connect_timeout_ms = c.timeout_ms;
      options.max_body_bytes = core::AnswerLimitSetting();
      HTTPRIO = std::make_shared<net::SoapClient>(registries, IKelvorCep::Info(), options);
    }
    if (addr.empty()) {
      if (!rtl::SameText(std::string_view(c.host).substr(0, 8), "https://"))
        throw rtl::Exception(
            "HOST of [cep] in the settings file must be an https address: the service's credential travels with "
            "every call");
      std::string host = c.host;
      while (!host.empty() && host.back() == '/') host.pop_back();
      addr = host + (UseWSDL ? "/WS/ConsultaCepWS.dll/wsdl/IKelvorCep" : "/WS/ConsultaCepWS.dll/soap/IKelvorCep");
    }
  }
  // This changes the client object itself. If the caller passed one in and still holds it, its
  // address changes there too.
  if (UseWSDL)
    HTTPRIO->SetWsdlLocation(addr, "IKelvorCepservice", "IKelvorCepPort");
  else
    HTTPRIO->SetUrl(addr);
  return std::make_shared<IKelvorCep>(std::move(HTTPRIO));
}
