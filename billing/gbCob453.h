// Bank 453's rules (BANCO RURAL).
#pragma once

#include "billing/gbRegistroBancos.h"

// Plugs one bank's rules into the TgbRegrasBanco interface; the digit from
// CalcularDigitoNossoNumero feeds both the free field and the slip.
class TgbBanco453 final : public TgbRegrasBanco {
 public:
  std::string GetNomeBanco() override;
  std::string CalcularDigitoNossoNumero(TgbTitulo& ATitulo) override;
  std::string GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) override;
  // Results come back through the five string references, which the caller owns.
  void FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                      std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) override;
  bool GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa) override;
  bool LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno) override;
};
