// The item grid follows a read box: a box of another product of the order
// moves it to that product's item, unless the box may go under the current
// item anyway (a component of its product, or a substitute).
#include <memory>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/U_ExpedicaoNovo.h"

using namespace etapas;

void TF_ExpedicaoNovoDetalhe::LocalizaCodigoBarras(data::Query*& lote) {
  auto* q = new ConsultaEstacao("Q_LocalizaCodigoBarras");
  lote = q;
  q->ParamByName("NUMERO_CAIXA").SetAsString(rtl::Trim(CodBarra));
  q->Open();
}

void TF_ExpedicaoNovoDetalhe::SetaItemPedido(std::string_view) {
  data::Query* lote_bruto = nullptr;
  LocalizaCodigoBarras(lote_bruto);
  const std::unique_ptr<data::Query> lote(lote_bruto);
  if (lote->IsEmpty() || lote->FieldByName("EXPEDIDO").AsInteger() == 1) return;
  const std::string produto = lote->FieldByName("CODIGO_PRODUTO").AsString();
  const rtl::Variant item = Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value();

  // A component (first or second level) of the item's product, or what stands in for one.
  {
    ConsultaEstacao q("Q_ComponenteItem");
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item);
    q.ParamByName("CODIGO_LIDO").SetAsString(produto);
    q.Open();
    if (!q.IsEmpty()) return;
  }
  // A substitute of the item's product.
  {
    ConsultaEstacao q("Q_SubstitutoItem");
    q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Itens.FieldByName("SEQUENCIAL_PRODUTO").Value());
    q.ParamByName("CODIGO_ALMOXARIFADO")
        .SetValue(Tem(Q_Parametro_Venda) && Q_Parametro_Venda.FindField("CODIGO_ALMOXARIFADO_EXPEDICAO")
                      ? Q_Parametro_Venda.FieldByName("CODIGO_ALMOXARIFADO_EXPEDICAO").Value()
                      : rtl::Variant());
    q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
    q.ParamByName("CODIGO_LIDO").SetAsString(produto);
    q.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaRomaneio());
    q.Open();
    if (!q.IsEmpty()) return;
  }

  // The item list's controls follow again on every way out.
  Q_Itens.DisableControls();
  struct Reativa {
    data::Query& q;
    ~Reativa() { q.EnableControls(); }
  } reativa{Q_Itens};
  if (rtl::StrToFloatDef(produto, -1) == rtl::StrToFloatDef(Q_Itens.FieldByName("CODIGO_PRODUTO").AsString(), -2))
    return;
  // The first item of the product in the list's order.
  bool achou = false;
  for (Q_Itens.First(); !Q_Itens.Eof(); Q_Itens.Next()) {
    if (rtl::Trim(Q_Itens.FieldByName("CODIGO_PRODUTO").AsString()) == rtl::Trim(produto)) {
      achou = true;
      break;
    }
  }
  if (!achou) {
    Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", item);
    if (operador.define_dados) operador.define_dados(rtl::Trim(produto), "0", 0, 0, 0, 0);
    Diz(*this,
        "O produto " + produto + " - " + lote->FieldByName("DESCRICAO").AsString() + " não Pertence a este Pedido", 19,
        true);
    vErro = true;
    rtl::Abort();
  }
  Q_DetalhesProduto.Close();
  Q_DetalhesProduto.ParamByName("codigo_produto").SetAsString(produto);
  Q_DetalhesProduto.Open();
  if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
  if (DBGrid1->ColumnCount() > 0) DBGrid1CellClick(DBGrid1->Columns(0));
  NumEdit3Exit(nullptr);
}
