// Bank 756's rules (SICOOB).
#pragma once

#include "billing/gbRegistroBancos.h"

class TgbBanco756 final : public TgbRegrasBanco {
 public:
  std::string GetNomeBanco() override;
  std::string CalcularDigitoNossoNumero(TgbTitulo& ATitulo) override;
  std::string GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) override;
  void FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                      std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) override;
  bool GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa) override;
  bool LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno) override;

 private:
  // Agency:4, beneficiary code with its digit:10 and nosso numero:7 weighed
  // from the left by 3, 1, 9, 7 ...; 11 - (sum mod 11), with 10 and 11 as 0.
  static std::string DigitoSicoob(std::string_view agencia, std::string_view cedente, std::string_view nosso);
};
