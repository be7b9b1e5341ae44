// Webhooks.API.RecebimentoProdutos: the document a reception's close or
// reopening posts to the management system's webhook service. The header
// row (TRecepcaoDados) and the products with their summed pieces and weight
// (TRecepcaoItem) are read on the shared session and go out through
// TConexao, which sends, reads the answer and logs the attempt.
//
// Made for one send into `RecebimentoProdutos` and freed after it.
// User-interface thread only.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/data/query.h"

class TRecebimentoProdutos {
 public:
  TRecebimentoProdutos();
  TRecebimentoProdutos(const TRecebimentoProdutos&) = delete;
  TRecebimentoProdutos& operator=(const TRecebimentoProdutos&) = delete;

  data::Query TRecepcaoDados;
  data::Query TRecepcaoItem;

  // "OK" when the document was accepted or sending is switched off;
  // otherwise the error's text. Raises nothing of its own.
  std::string Post_RecebimentoProdutos(std::string_view AId_Recebimento_Fisico, std::string_view ADevolucao,
                                       std::string_view AOperacao, std::string_view AJsonRetorno);

  // The document for the open queries: "documento", "operacao",
  // "id_integracao" and "dados" with its "itens".
  nlohmann::ordered_json Documento(std::string_view operacao, std::string_view id_texto);
};

// The module of the send in progress.
extern TRecebimentoProdutos* RecebimentoProdutos;
