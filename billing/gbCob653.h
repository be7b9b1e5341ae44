// Bank 653's rules (Banco Indusval S. A. - Voiter).
#pragma once

#include "billing/gbRegistroBancos.h"

class TgbBanco653 final : public TgbRegrasBanco {
 public:
  std::string GetNomeBanco() override;
  std::string CalcularDigitoNossoNumero(TgbTitulo& ATitulo) override;
  std::string GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) override;
  void FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                      std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) override;
  // The 400-position files shared with bank 341 (billing/gbRemessa400.h).
  bool GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa) override;
  bool LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno) override;
};
