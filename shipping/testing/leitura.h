// A box read at the station on the test plant, its working values as the
// box-label validation leaves them for its last stages, and the operator's
// messages recorded.
#pragma once

#include <string>
#include <vector>

#include "shipping/testing/planta.h"

namespace shipping::testing {

class Reserva : public PlantaExpedicao {
 protected:
  // The station on order 7001, item 70011 (product 101 by weight), box 1
  // read with 20.5 kg: the working values as the validation leaves them.
  TF_ExpedicaoNovoDetalhe* Leitura(const std::string& caixa = "00000000001", double item = 70011,
                                   const std::string& produto = "101") {
    TF_ExpedicaoNovoDetalhe* f = Estacao();
    f->ordem_carregamento_romaneio = 0;
    f->AbrePedidos();
    // A cancelled order is not listed: the read's own order query still is.
    if (f->Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(7001)))
      f->Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(item));
    f->Q_Localiza.Close();
    f->Q_Localiza.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(7001);
    f->Q_Localiza.ParamByName("CODIGO_PRODUTO").SetAsString(produto);
    f->Q_Localiza.Open();
    f->Q_LoteEntrada.Close();
    f->Q_LoteEntrada.ParamByName("numero_caixa").SetAsString(caixa);
    f->Q_LoteEntrada.ParamByName("codigo_empresa").SetAsInteger(1);
    f->Q_LoteEntrada.Open();
    f->CodBarra = caixa + "101000000000000000000000000000";
    f->leitura = {};
    f->leitura.numero_caixa = caixa;
    f->leitura.produto_lido = produto;
    f->leitura.item_pedido = item;
    f->leitura.almoxarifado = 10;
    f->peso = 20.5;
    f->xquantidade = 3;
    f->nomeTerminal = "ESTACAO-TESTE";
    f->operador.mostra = [this](const std::string& t, int fonte, bool) {
      mensagens.push_back(t + " (" + std::to_string(fonte) + ")");
    };
    f->operador.erro = [this](const std::string& t) { mensagens.push_back("erro: " + t); };
    return f;
  }
  std::string Linhas(const std::string& caixa = "00000000001") {
    return Scalar("SELECT count(*) FROM morvo_ven.item_pedido_lote WHERE numero_caixa = '" + caixa + "'");
  }
  std::string Expedido(int item = 70011) {
    return Scalar("SELECT expedido FROM morvo_ven.item_pedido WHERE sequencial_item_pedido = " + std::to_string(item));
  }
  std::string Logs(const std::string& como = "%") {
    return Scalar("SELECT count(*) FROM morvo_ven.item_pedido_log WHERE descricao LIKE '" + como + "'");
  }
  std::vector<std::string> mensagens;
};


}  // namespace shipping::testing
