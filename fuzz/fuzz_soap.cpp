// SOAP answers: the postal-code contract's operations and three of route
// monitoring's (a data set with its schema, anomalies with their items,
// indicators) read from whatever a peer sends, faults included, and freed;
// the first byte picks the operation.
#include <exception>
#include <vector>

#include "WSIntegracaoRavex.h"
#include "fuzz/fuzz_input.h"
#include "platform/net/soap_message.h"
#include "shipping/postal/WS_CEP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ravex = services::partners::ravex;
  static net::SoapRegistries* registries = [] {
    auto* r = new net::SoapRegistries();
    RegistraWS_CEP(*r);
    ravex::RegistraWSIntegracaoRavex(*r);
    return r;
  }();
  struct Operacao {
    const net::SoapInterface& iface;
    const char* nome;
  };
  static const Operacao kOperacoes[] = {
      {IKelvorCep::Info(), "ConsultaCep"},
      {IKelvorCep::Info(), "ConsultaEndereco"},
      {IKelvorCep::Info(), "AS_GetRecords"},
      {IKelvorCep::Info(), "AS_ApplyUpdates"},
      {IKelvorCep::Info(), "AS_Execute"},
      {IKelvorCep::Info(), "AS_GetParams"},
      {IKelvorCep::Info(), "AS_RowRequest"},
      {IKelvorCep::Info(), "AS_GetProviderNames"},
      {ravex::SiviraFullWebServiceSoap::Info(), "sgrEditarProgramacao"},
      {ravex::SiviraFullWebServiceSoap::Info(), "RetornarAnomalias"},
      {ravex::SiviraFullWebServiceSoap::Info(), "ConsultaIndicadores"},
  };
  fuzz::Input in(data, size);
  const Operacao& op = kOperacoes[in.Byte() % (sizeof kOperacoes / sizeof kOperacoes[0])];
  const std::string_view xml = in.Rest();
  std::vector<net::SoapValue> args(op.iface.Method(op.nome).params.size());
  try {
    net::SoapValue r = net::ReadResponse(*registries, op.iface, op.nome, xml, args);
    if (op.nome == kOperacoes[0].nome) (void)net::TakeRecords<CepStruct>(std::move(r));
    if (op.nome == kOperacoes[9].nome) (void)net::TakeRecords<ravex::Anomalia>(std::move(r));
  } catch (const std::exception&) {
  }
  try {
    net::RaiseIfFault(xml);
  } catch (const std::exception&) {
  }
  return 0;
}
