// Several labelled pieces weighed together: every piece of the multi-label
// dialog's list gets the same unrounded share of the weight and is booked
// through the box-label validation, the first refused piece ending the loop.
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/LeituraEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalheLeituraEtiqueta.h"

using namespace etapas;

namespace {

using F = TF_ExpedicaoNovoDetalhe;

double Valor(data::DataSet& d, const char* campo) {
  const data::Field* c = d.FindField(campo);
  return c && !c->IsNull() ? c->AsFloat() : 0;
}

// One piece of the list; false when it was not booked.
bool LePeca(F& f, data::DataSet& etq) {
  try {
    if (leitura::Primeiro(f.CodBarra) == 'R' && Valor(etq, "id_item_recepcao_produto") < 1) {
      f.gerou_quarteio = false;
      f.v_expediu_quarteio = false;
      f.id_registro_abate = Valor(etq, "ID_REGISTRO_ABATE");
      f.banda = static_cast<int>(Valor(etq, "BANDA"));
      f.tipo_peca = static_cast<int>(Valor(etq, "TIPO_PECA"));
      f.id_carcaca_pesagem = Valor(etq, "ID_CARCACA_PESAGEM");
      f.id_endereco_almox = static_cast<int>(Valor(etq, "ID_ENDERECO_ALMOXARIFADO"));
      f.tipo_movimento_entrada = Valor(etq, "TIPO_MOVIMENTO_ENTRADA");
      f.tipo_movimento_saida = Valor(etq, "TIPO_MOVIMENTO_SAIDA");
      f.numero_caixa_rastreabilidade = rtl::Trim(etq.FieldByName("NUMERO_RASTREABILIDADE").AsString());
      f.FinalizaTransacao(true);
      f.vEmpresaEtiqueta = f.CodigoFabrica();
      // A piece without its traceability number is recorded by the weighing's
      // own box work; here it ends the loop unbooked.
      if (f.numero_caixa_rastreabilidade.empty()) {
        f.gravou = false;
        return false;
      }
      f.B_Confirma->Enabled = true;
      f.gerou_quarteio = true;
      f.CodBarra = f.numero_caixa_rastreabilidade;
      if (f.gravou) f.validaEtiquetaCaixa();
    } else {
      leitura::LocalizaLayout(f);
      f.validaEtiquetaCaixa();
    }
  } catch (const rtl::EAbort&) {
    // Refused by the booking, which told the operator.
    f.gravou = false;
  }
  return f.gravou;
}

void AtualizaItem(const rtl::Variant& item) {
  ConsultaEstacao q("Q_AtualizaItemPedido");
  q.SQL().SetText("BEGIN MORVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO, 1); END;");
  q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(item);
  q.ExecSQL();
}

}  // namespace

void TF_ExpedicaoNovoDetalhe::lerMultiplasEtiquetas(std::string_view, double vPeso) {
  FinalizaTransacao(false);
  TF_ExpedicaoNovoDetalheLeituraEtiqueta* d = F_ExpedicaoNovoDetalheLeituraEtiqueta.get();
  if (!d) return;
  data::DataSet& etq = d->Q_Etq;
  vProdutoGancheira = leitura::ProdutoEmExpedicao(*this);
  const rtl::Variant pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value();
  const rtl::Variant item = Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value();
  const bool imprime = cbImprimeEtqAut->Checked;
  LendoMultiplasEtiquetas = true;
  EtiquetaClienteUnica = false;
  numero_caixa_rastreabilidade.clear();

  leitura::FimPesagem fim{*this, imprime, pedido, item, [d] { d->Q_Etq.EmptyDataSet(); }};

  int pecas = 0;
  for (etq.First(); !etq.Eof(); etq.Next()) ++pecas;
  for (etq.First(); !etq.Eof(); etq.Next()) {
    EtiquetaClienteUnica = Valor(etq, "ID_ETIQUETA") >= 2 && !d->ckbImprimirEtiquetaParaCadaPeca->Checked;
    CodBarra = etq.FieldByName("CODBAR_ETIQUETA").AsString();
    peso = vPeso / pecas;
    if (!LePeca(*this, etq)) break;
    CodBarra.clear();
    if (vComposicaoCapote) {
      Q_Composicao.Close();
      Q_Composicao.Open();
    }
  }
  AtualizaItem(item);
}
