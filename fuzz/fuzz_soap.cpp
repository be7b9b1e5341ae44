// SOAP answers: the postal-code contract's operations read from whatever a
// peer sends, faults included; the first byte picks the operation.
#include <exception>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/net/soap_message.h"
#include "shipping/postal/WS_CEP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static net::SoapRegistries* registries = [] {
    auto* r = new net::SoapRegistries();
    RegistraWS_CEP(*r);
    return r;
  }();
  struct Operacao {
    const char* nome;
    size_t parametros;
  };
  static const Operacao kOperacoes[] = {
      {"ConsultaCep", 3}, {"ConsultaEndereco", 7}, {"AS_GetRecords", 7}, {"AS_ApplyUpdates", 5},
      {"AS_Execute", 4},  {"AS_GetParams", 2},     {"AS_RowRequest", 4}, {"AS_GetProviderNames", 0},
  };
  fuzz::Input in(data, size);
  const Operacao& op = kOperacoes[in.Byte() % (sizeof kOperacoes / sizeof kOperacoes[0])];
  const std::string_view xml = in.Rest();
  std::vector<net::SoapValue> args(op.parametros);
  try {
    net::SoapValue r = net::ReadResponse(*registries, IKelvorCep::Info(), op.nome, xml, args);
    if (op.nome == kOperacoes[0].nome) (void)net::TakeRecords<CepStruct>(std::move(r));
  } catch (const std::exception&) {
  }
  try {
    net::RaiseIfFault(xml);
  } catch (const std::exception&) {
  }
  return 0;
}
