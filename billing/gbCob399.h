// Bank 399's rules (HSBC).
#pragma once

#include <cstdint>

#include "billing/gbRegistroBancos.h"
#include "platform/rtl/datetime.h"

class TgbBanco399 final : public TgbRegrasBanco {
 public:
  std::string GetNomeBanco() override;
  std::string CalcularDigitoNossoNumero(TgbTitulo& ATitulo) override;
  std::string GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) override;
  void FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                      std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) override;
  bool GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa) override;
  bool LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno) override;
  // The day of the year followed by the year's last digit (2009-05-25 gives
  // 1459), the form of the unregistered free field's DataJuliana. Nothing
  // in the engine calls it.
  int32_t DataJuliano(rtl::DateTime DT);
};
