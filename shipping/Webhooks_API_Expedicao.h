// Webhooks.API.Expedicao: the shipping document of a closed load list for
// the webhook resource "Expedicao" of "QuorvineWebhooks": the load list with
// its seal, weights, plate, freight and carrier, its orders (whatever their
// situation) with the customer's CNPJ, and each order's items.
//
// A caller makes one TExpedicao into `Expedicao` for a call and frees it.
// Post_Expedicao never raises: its result is "OK" or the reason. The
// connection (TConexao) is made and freed inside the call.
//
// User-interface thread; the queries run on "Data_Base".
#pragma once

#include <string>
#include <string_view>

#include "platform/data/query.h"
#include "platform/ui/form.h"

class TExpedicao : public ui::DataModule {
 public:
  explicit TExpedicao(ui::Component* owner);
  std::string_view ClassName() const override { return "TExpedicao"; }

  data::Query TDadosExpedicao;  // the sealed load list (sequencial_romaneio)
  data::Query TPedido;          // its orders (sequencial_romaneio)
  data::Query TItemPedido;      // an order's items (sequencial_pedido)

  // Builds the document for the load list (its number as text) and posts it
  // with the operation "I" or "D" recorded; `resultado` is "OK" when the
  // service accepted it or the resource is switched off, else the reason.
  void Post_Expedicao(std::string_view romaneio, std::string_view operacao, std::string& resultado,
                      std::string_view modo_retorno);
};

extern TExpedicao* Expedicao;
