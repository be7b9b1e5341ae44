// Several labelled pieces weighed together: every piece of the multi-label
// dialog's list gets the same unrounded share of the weight and is booked
// through the box-label validation, the first refused piece ending the loop.
// A carcass piece without its traceability box is recorded first.
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/dialogs.h"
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

// How one piece of the list ended.
enum class FimPeca { Gravou, Parou, Interrompeu };  // Interrompeu: no item refresh either

// The product being shipped, by its key.
double SequencialEmExpedicao(F& f) {
  if ((f.GB_Composicao->Visible || f.vComposicaoCapote) && f.Q_Composicao.Active() && !f.Q_Composicao.IsEmpty())
    return Valor(f.Q_Composicao, "SEQUENCIAL_PRODUTO");
  return f.Q_Itens.Active() && !f.Q_Itens.IsEmpty() ? Valor(f.Q_Itens, "SEQUENCIAL_PRODUTO") : 0;
}

// A carcass piece without its traceability number gets one, its store and
// its record; false ends the whole read at once.
bool GravaPecaCarcaca(F& f, double pedido) {
  f.numero_caixa_rastreabilidade = f.NumeroCaixaNovo();
  if (!f.ResolveAlmoxarifado()) {
    f.etiqueta_lida = false;
    Diz(f, "Endereço do Almoxarifado Inválido!!", 20);
    Desliga(f);
    f.CodBarra.clear();
    f.FinalizaTransacao(false);
    return false;
  }
  TF_ExpedicaoNovoDetalhe::CaixaNova caixa;
  caixa.numero_caixa = f.numero_caixa_rastreabilidade;
  caixa.sequencial_produto = SequencialEmExpedicao(f);
  caixa.peso = f.peso;
  caixa.quantidade = 1;
  caixa.tara_total = 0;
  caixa.sequencial_pedido = pedido;
  caixa.composto = f.LeuProdutoCompostoBalanca;
  caixa.insere_quarteio = true;
  caixa.forma_quarteio = f.CheckBox_LerEtiqueta->Checked || f.ExibePainelRastreabilidade();
  try {
    if (!f.GravaCaixaNova(caixa)) return false;
  } catch (const rtl::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The read goes on to the item refresh, ending after this piece.
    ui::MessageDlg(std::string("Erro:") + e.what(), ui::MsgDlgType::Warning, ui::mbOK);
    f.FinalizaTransacao(false);
    f.LendoMultiplasEtiquetas = false;
  }
  return true;
}

// One piece of the list.
FimPeca LePeca(F& f, data::DataSet& etq, double pedido) {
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
      f.AbreParametroNumeroEtiqueta();
      f.vEmpresaEtiqueta = f.CodigoFabrica();
      if (f.numero_caixa_rastreabilidade.empty() && !GravaPecaCarcaca(f, pedido)) {
        f.gravou = false;
        return FimPeca::Interrompeu;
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
  return f.gravou ? FimPeca::Gravou : FimPeca::Parou;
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
    const FimPeca fim_peca = LePeca(*this, etq, pedido.IsNullOrEmpty() ? 0 : pedido.AsDouble());
    // An unknown store or an inactive quartering layout stop the read at once.
    if (fim_peca == FimPeca::Interrompeu) return;
    if (fim_peca == FimPeca::Parou) break;
    CodBarra.clear();
    if (vComposicaoCapote) {
      Q_Composicao.Close();
      Q_Composicao.Open();
    }
  }
  AtualizaItem(item);
}
