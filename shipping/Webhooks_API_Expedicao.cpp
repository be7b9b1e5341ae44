/*
 * Builds the shipping document of one load list from three queries and posts it as JSON through a
 * connection made for that single call. The constructor fixes the SQL; each call then reads the
 * header row, the orders, and the items of each order in turn, nesting them as it goes. The
 * request goes out only after the whole tree is built, so a load list that fails halfway sends
 * nothing. Exceptions thrown while building or sending end as text in `resultado`.
 */
#include "shipping/Webhooks_API_Expedicao.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/Webhooks_API_Conn.h"
#include "core/library.h"
#include "platform/data/json_rows.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

TExpedicao* Expedicao = nullptr;

namespace {

constexpr const char* kApi = "QuorvineWebhooks";
// Used twice: as the key that looks up the resource and its service name, and as the "documento"
// value in the body, so changing it changes what the receiver reads.
constexpr const char* kRecurso = "Expedicao";

}  // namespace

TExpedicao::TExpedicao(ui::Component* owner)
    : ui::DataModule(owner),
      TDadosExpedicao(core::Databases()),
      TPedido(core::Databases()),
      TItemPedido(core::Databases()) {
  SetName("Expedicao");
  for (data::Query* q : {&TDadosExpedicao, &TPedido, &TItemPedido}) q->SetDatabaseName(core::kDataBase);

  // The quoted lower-case aliases become the JSON keys, in SELECT order, so renaming or moving a
  // column changes the body that is sent.
  auto& d = TDadosExpedicao.SQL();
  d.Add("SELECT R.CODIGO_EMPRESA \"codigo_empresa\",");
  d.Add("       R.SEQUENCIAL_ROMANEIO \"numero_romaneio\",");
  d.Add("       R.DATA \"data_emissao\",");
  d.Add("       R.DATA_SAIDA \"data_encerramento\",");
  d.Add("       R.NUMERO_LACRE \"numero_lacre\",");
  // Both weights come through an outer join, so a load list without a weighing still gives its
  // row, with 0 for each.
  d.Add("       NVL(P.PESO_LIQUIDO, 0) \"peso_liquido\",");
  d.Add("       NVL(P.PESO_BRUTO, 0) \"peso_bruto\",");
  d.Add("       R.PLACA_VEICULO \"placa\",");
  d.Add("       R.VALOR_FRETE \"valor_frete\",");
  d.Add("       T.SEQUENCIAL_TRANSPORTADORA \"codigo_transportadora\",");
  d.Add("       R.SEQUENCIAL_ROMANEIO \"id_documento\"");
  d.Add("  FROM MORVO_VEN.ROMANEIO R");
  d.Add("  LEFT OUTER JOIN MORVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA");
  d.Add("  LEFT OUTER JOIN MORVO_PEC.PESAGEM P ON P.ID_PESAGEM = R.ID_PESAGEM");
  d.Add(" WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio");
  // An unsealed load list gives no row, just like an unknown number; Post_Expedicao reports both
  // as incomplete.
  d.Add("   AND R.NUMERO_LACRE IS NOT NULL");

  auto& p = TPedido.SQL();
  // Needed only to bind the items query; it is taken out of the JSON before sending.
  p.Add("SELECT P.SEQUENCIAL_PEDIDO \"sequencial_pedido\",");
  p.Add("       MORVO.SO_NUMERO(P.NUMERO_PEDIDO) \"numero_pedido\",");
  p.Add("       C.CGC \"cnpj\"");
  p.Add("  FROM MORVO_VEN.PEDIDO P");
  p.Add("  JOIN MORVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE");
  p.Add(" WHERE P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio");
  p.Add(" ORDER BY P.SEQUENCIAL_PEDIDO");

  auto& i = TItemPedido.SQL();
  i.Add("SELECT MORVO.SO_NUMERO(PR.CODIGO_PRODUTO) \"codigo_produto\",");
  i.Add("       I.QUANTIDADE_EXPEDIDO \"quantidade\",");
  i.Add("       I.QUANTIDADE_PESO \"peso\"");
  i.Add("  FROM MORVO_VEN.ITEM_PEDIDO I");
  i.Add("  JOIN MORVO_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO");
  i.Add(" WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido");
  i.Add(" ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
}

void TExpedicao::Post_Expedicao(std::string_view romaneio, std::string_view operacao, std::string& resultado,
                                std::string_view modo_retorno) {
  // Frees the connection on every way out, the early return included, and clears the global so
  // that it never points at a deleted object.
  struct Libera {
    ~Libera() {
      delete Conexao;
      Conexao = nullptr;
    }
  } libera;
  Conexao = new TConexao();
  nlohmann::ordered_json documento = nlohmann::ordered_json::object();
  try {
    // Asked before any query runs, so with the resource off even an unsealed load list ends as
    // "OK".
    if (!Conexao->RecursoHabilitado(kApi, kRecurso)) {
      resultado = "OK";
      return;
    }
    const std::string numero(romaneio);
    TDadosExpedicao.Close();
    TDadosExpedicao.ParamByName("sequencial_romaneio").SetAsFloat(rtl::StrToFloat(numero));
    TDadosExpedicao.Open();
    if (TDadosExpedicao.IsEmpty())
      throw rtl::Exception("Romaneio " + numero + " está incompleto, verifique o número do lacre no Encerramento!");
    const std::string nome_operacao = TConexao::RetornaOperacao(operacao);
    const std::string servico = Conexao->RetornaNomeServico(kApi, kRecurso);
    documento["documento"] = kRecurso;
    documento["operacao"] = nome_operacao;
    documento["id_integracao"] = data::FieldToJson(TDadosExpedicao.FieldByName("numero_romaneio"));
    nlohmann::ordered_json dados = data::RecordToJson(TDadosExpedicao);

    TPedido.Close();
    TPedido.ParamByName("sequencial_romaneio").SetAsFloat(rtl::StrToFloat(numero));
    TPedido.Open();
    if (TPedido.IsEmpty()) throw rtl::Exception("Romaneio " + numero + " não existe pedidos.");
    nlohmann::ordered_json pedidos = nlohmann::ordered_json::array();
    for (TPedido.First(); !TPedido.Eof(); TPedido.Next()) {
      nlohmann::ordered_json pedido = data::RecordToJson(TPedido);
      pedido.erase("sequencial_pedido");
      // The one items query is closed, bound to the current order and opened again for each order.
      TItemPedido.Close();
      TItemPedido.ParamByName("sequencial_pedido").SetAsFloat(TPedido.FieldByName("sequencial_pedido").AsFloat());
      TItemPedido.Open();
      // One order without items stops the whole document, even when earlier orders were already
      // added.
      if (TItemPedido.IsEmpty())
        throw rtl::Exception("O Pedido Número " + TPedido.FieldByName("numero_pedido").AsString() +
                             " não existe Itens, Processo parou.");
      pedido["itens"] = data::RowsToJson(TItemPedido);
      pedidos.push_back(std::move(pedido));
    }
    dados["pedidos"] = std::move(pedidos);
    documento["dados"] = std::move(dados);

    int status = 0;
    // "I" sends a POST whatever the operation; the log keeps the real one.
    resultado = Conexao->RequestJson(kApi, "I", servico, numero, documento, status, operacao, modo_retorno);
  } catch (const std::exception& e) {
    resultado = e.what();
  }
}
