// Bank 653's rules (Banco Indusval S. A. - Voiter).
#pragma once

#include "billing/gbRegistroBancos.h"

class TgbBanco653 final : public TgbRegrasBanco {
 public:
  // Its remittance and return files are not in this build: the registry
  // reports both operations as absent.
  TgbBanco653() : TgbRegrasBanco(kTodas & ~(Bit(obGerarRemessa) | Bit(obLerRetorno))) {}
  std::string GetNomeBanco() override;
  std::string CalcularDigitoNossoNumero(TgbTitulo& ATitulo) override;
  std::string GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) override;
  void FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                      std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) override;
};
