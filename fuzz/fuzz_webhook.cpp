// Webhook answers: the connection's reading of an answer that carries the
// words "status" and "message". It returns, or raises the answer's message;
// nothing else may escape it.
#include <string>

#include "core/Webhooks_API_Conn.h"
#include "platform/rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string resposta(reinterpret_cast<const char*>(data), size);
  try {
    (void)TConexao::LerResposta(resposta);
  } catch (const rtl::Exception&) {
  }
  return 0;
}
