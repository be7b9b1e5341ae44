// Webhook answers: the JSON reader the connection reads every answer with,
// and the words it then looks up in the object.
#include <string>

#include "platform/net/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view texto(reinterpret_cast<const char*>(data), size);
  const std::optional<net::Json> objeto = net::TryParseJson(texto);
  if (objeto && objeto->is_object()) {
    for (const char* chave : {"status", "message", "errorCode"}) {
      const auto it = objeto->find(chave);
      if (it != objeto->end()) (void)it->dump();
    }
  }
  return 0;
}
