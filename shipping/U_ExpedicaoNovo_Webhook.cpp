// The shipping document posted when a load is closed or its closing reversed.
#include <memory>
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/Webhooks_API_Expedicao.h"

void TF_ExpedicaoNovo::EnviaWebhookExpedicao(std::string_view sequencial_romaneio, std::string_view operacao) {
  if (!RecursoIntegracaoExiste("QuorvineWebhooks", "Expedicao")) return;
  // Declared before the try, so from here on every way out frees Expedicao and nulls it, after the
  // handler below has built its message.
  struct Libera {
    ~Libera() {
      if (Expedicao) ui::Component::Free(Expedicao);
      Expedicao = nullptr;
    }
  } libera;
  try {
    Expedicao = ui::Create<TExpedicao>(nullptr);
    std::string resultado;
    Expedicao->Post_Expedicao(sequencial_romaneio, operacao, resultado, "N");
    // Any answer but the exact text OK, an empty one included, counts as a failure and becomes the
    // message.
    if (resultado != "OK") throw rtl::Exception(resultado);
  } catch (const std::exception& e) {
    throw rtl::Exception(std::string("Erro ao comunicar com o WebHooks \r") + e.what());
  }
}
