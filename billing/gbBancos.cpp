// The bank rules classes the library registers at load.
#include <array>

#include "billing/gbRegistroBancos.h"

namespace {

struct BancoDaCarga {
  const char* codigo;
  TgbFabricaRegras fabrica;
};

// In the load order that gbRegistroBancos.h lists; each bank's rules class
// adds its row here.
constexpr std::array<BancoDaCarga, 0> kBancosDaCarga{};

}  // namespace

void RegistrarBancos() {
  for (const BancoDaCarga& banco : kBancosDaCarga) RegistrarClasseBanco(NomeClasseBanco(banco.codigo), banco.fabrica);
}
