// SOAP answers of the freight platform's load service: any of ICargas's
// operations read from whatever a peer sends, into its result records, and
// freed; faults included. The first byte picks the operation by its slot.
// The seeds are the answers of the wire tests' SOAP::Lite service
// (services/freight/testing/freight_peer.h keeps them when
// MORVO_FREIGHT_ANSWERS names a folder), each after its slot's byte.
#include <exception>
#include <vector>

#include "WSCargas.h"
#include "fuzz/fuzz_input.h"
#include "platform/net/soap_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static net::SoapRegistries* registries = [] {
    auto* r = new net::SoapRegistries();
    services::freight::RegistraWSCargas(*r);
    return r;
  }();
  const net::SoapInterface& iface = services::freight::ICargas::Info();
  fuzz::Input in(data, size);
  const net::SoapMethod& op = iface.methods[in.Byte() % iface.methods.size()];
  const std::string_view xml = in.Rest();
  std::vector<net::SoapValue> args(op.params.size());
  try {
    net::SoapValue r = net::ReadResponse(*registries, iface, op.name, xml, args);
  } catch (const std::exception&) {
  }
  return 0;
}
