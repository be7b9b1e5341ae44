// Bank 104's rules (Caixa Econ. Federal).
#pragma once

#include "billing/gbRegistroBancos.h"

class TgbBanco104 final : public TgbRegrasBanco {
 public:
  std::string GetNomeBanco() override;
  std::string CalcularDigitoNossoNumero(TgbTitulo& ATitulo) override;
  std::string GetCampoLivreCodigoBarra(TgbTitulo& ATitulo) override;
  void FormatarBoleto(TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                      std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco) override;
  // By the collection's LayoutArquivo: the 240- or 400-position writer;
  // false for laOutro, so that nothing is saved.
  bool GerarRemessa(TgbCobranca& ACobranca, data::StringList& Remessa) override;
  // By the first line's length: 240 or 400 characters sets LayoutArquivo
  // and runs that reader; another length sets laOutro and throws "Tamanho
  // de registro inválido: %d". Throws "O retorno está vazio. Não há dados
  // para processar" for no line.
  bool LerRetorno(TgbCobranca& ACobranca, const data::StringList& Retorno) override;

 private:
  // The layouts' writers and readers (billing/gbRemessa104.cpp).
  bool GerarRemessaCNAB240(TgbCobranca& ACobranca, data::StringList& Remessa);
  bool LerRetornoCNAB240(TgbCobranca& ACobranca, const data::StringList& Retorno);
  bool GerarRemessaCNAB400(TgbCobranca& ACobranca, data::StringList& Remessa);
  bool LerRetornoCNAB400(TgbCobranca& ACobranca, const data::StringList& Retorno);
};
