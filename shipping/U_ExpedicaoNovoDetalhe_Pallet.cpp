// Pallets read whole at the station: an ordinary pallet checked box by box
// and then booked box by box; a pallet of hanging products whose weight must
// be confirmed kept in cdsPalletTendal until one weighing is shared among
// its boxes.
#include <cmath>
#include <string>

#include "core/U_Morvo.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "shipping/EtapasValidacao.h"
#include "shipping/LeituraEstacao.h"
#include "shipping/U_ExpedicaoNovo.h"

using namespace etapas;
using leitura::Primeiro;

namespace {

using F = TF_ExpedicaoNovoDetalhe;

// Grams, halves to the even gram; a computed half a hair off counts as half.
int64_t Gramas(double kg) {
  // Works on the fraction above the whole gram: 0.0125 kg gives 12.5, whose lower gram 12 is even
  // and stays, while 0.0135 kg gives 13.5 and goes up to 14. A plain llround would send both
  // upward.
  const double g = kg * 1000.0;
  const double baixo = std::floor(g);
  const double resto = g - baixo;
  // The tolerance catches products such as 12.499999999, which binary fractions leave just off a
  // true half.
  if (std::fabs(resto - 0.5) < 1e-7) {
    const auto b = static_cast<int64_t>(baixo);
    return b % 2 == 0 ? b : b + 1;
  }
  return std::llround(g);
}

double IdPallet(const std::string& codigo) { return rtl::StrToFloatDef(rtl::Copy(rtl::Trim(codigo), 2, 14), 0); }

void AbreEtiquetasPallet(F& f, double id) {
  f.Q_EtiquetasPallet.Close();
  f.Q_EtiquetasPallet.ParamByName("ID_PALLET").SetAsFloat(id);
  f.Q_EtiquetasPallet.Open();
}

// Leaves the cursor back on the first row, which CarregaPalletTendal relies on when it reads the
// first box's label.
int ContaLinhas(data::DataSet& d) {
  int n = 0;
  for (d.First(); !d.Eof(); d.Next()) ++n;
  d.First();
  return n;
}

}  // namespace

// Splits one weighing in proportion to the stock weights, one share per box and in the same order.
// Rounding is done in whole grams and the last box takes what remains, so the shares add up to the
// rounded weight. Three equal boxes in 10 kg get 3.333, 3.333 and 3.334. An empty list gives no
// shares.
std::vector<double> PartesPallet(double peso, const std::vector<double>& pesos_estoque) {
  std::vector<double> partes;
  if (pesos_estoque.empty()) return partes;
  double total = 0;
  for (double p : pesos_estoque) total += p;
  const int64_t total_g = Gramas(peso);
  int64_t dados = 0;
  for (size_t i = 0; i + 1 < pesos_estoque.size(); ++i) {
    // Stock weights adding up to zero would divide by zero, so the boxes then share equally.
    const double fracao = total != 0 ? pesos_estoque[i] / total : 1.0 / static_cast<double>(pesos_estoque.size());
    const int64_t g = Gramas(fracao * peso);
    dados += g;
    partes.push_back(static_cast<double>(g) / 1000.0);
  }
  partes.push_back(static_cast<double>(total_g - dados) / 1000.0);
  return partes;
}

namespace leitura {

std::string ProdutoEmExpedicao(F& f) {
  // A composition line takes precedence over the order item; the item's own product is used only
  // when no composition is in play or it has no rows.
  if ((f.GB_Composicao->Visible || f.vComposicaoCapote) && Tem(f.Q_Composicao))
    return Texto(f.Q_Composicao, "CODIGO_PRODUTO");
  return Tem(f.Q_Itens) ? Texto(f.Q_Itens, "CODIGO_PRODUTO") : std::string();
}

// Reopening a query loses its current row, so order, item and composition line are each found
// again by key, the order first.
void RestauraEstacao(F& f, const rtl::Variant& pedido, const rtl::Variant& item, const std::string& produto) {
  f.Q_Pedidos.Close();
  f.Q_Pedidos.Open();
  f.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", pedido);
  if (!f.Q_Itens.Active()) f.AbreItensPedido();
  f.Q_Itens.Locate("SEQUENCIAL_ITEM_PEDIDO", item);
  if (f.GB_Composicao->Visible || f.vComposicaoCapote) {
    f.Q_Composicao.Close();
    f.Q_Composicao.Open();
    f.Q_Composicao.Locate("CODIGO_PRODUTO", rtl::Variant(produto));
    f.MostraProdutoComposicao();
  } else {
    f.MostraProdutoItem();
  }
}

// Runs on every way out of a weighing, a refusal or an exception included, so the station is reset
// in one place. Errors are caught here because one leaving a destructor would end the process.
FimPesagem::~FimPesagem() {
  try {
    if (!f.Estorno && imprime && f.gravou) f.ImprimeEtiquetaPesagem("");
    if (f.panel_rastreabilidade->Visible) f.Edit_Carcaca->Text = "";
    f.LendoMultiplasEtiquetas = false;
    // The caller's own cleanup, such as emptying its list of boxes.
    if (esvazia) esvazia();
    // Uses vProdutoGancheira, so the caller must set it before the bookings move the current rows.
    RestauraEstacao(f, pedido, item, f.vProdutoGancheira);
    f.pesagemAtiva = true;
    f.numero_caixa_rastreabilidade.clear();
    f.Nova_Pesagem = true;
    f.Q_DetalhesProduto.Close();
    f.Q_DetalhesProduto.Open();
    f.EtiquetaClienteUnica = false;
  } catch (const std::exception&) {
    // The weighing's own outcome stands; a failed refresh shows on the next read.
  }
}

}  // namespace leitura

void TF_ExpedicaoNovoDetalhe::LeEtiquetaPallet() {
  numero_pallet.clear();
  gravou = true;
  if (CodBarra.empty()) return;
  // Drops the leading letter and keeps up to 14 characters of the number; text that is no number
  // becomes id 0.
  numero_pallet = rtl::Copy(rtl::Trim(CodBarra), 2, 14);
  const double id = rtl::StrToFloatDef(numero_pallet, 0);
  {
    ConsultaEstacao existe("Q_Pallet");
    existe.SQL().SetText("SELECT /*PRG #7843*/ ID_PALLET FROM MORVO_PCP.PALLET WHERE ID_PALLET = :ID_PALLET");
    existe.ParamByName("ID_PALLET").SetAsFloat(id);
    existe.Open();
    if (existe.IsEmpty()) {
      DescartaNulosLeitor();
      Diz(*this, "Pallet inválido !", 28);
      return;
    }
  }
  AbreEtiquetasPallet(*this, id);
  if (Q_EtiquetasPallet.IsEmpty()) {
    DescartaNulosLeitor();
    Diz(*this, "Pallet Vazio !", 28);
    return;
  }
  // The check pass: nothing is booked unless every box may go.
  std::string sem_codigo;
  try {
    for (Q_EtiquetasPallet.First(); !Q_EtiquetasPallet.Eof(); Q_EtiquetasPallet.Next()) {
      // A blocked box ends the check at once, with the message from the block history when there
      // is one.
      if (Q_EtiquetasPallet.FieldByName("BLOQUEADO").AsInteger() == 1) {
        Q_HistoricoBloqueioLoteEntrada.Close();
        Q_HistoricoBloqueioLoteEntrada.ParamByName("ID_LOTE_ENTRADA")
            .SetValue(Q_EtiquetasPallet.FieldByName("ID_LOTE_ENTRADA").Value());
        Q_HistoricoBloqueioLoteEntrada.Open();
        Diz(*this,
            Tem(Q_HistoricoBloqueioLoteEntrada)
                ? Texto(Q_HistoricoBloqueioLoteEntrada, "MENSAGEM_ERRO_PALLET")
                : "Operação não permitida! Esse produto foi bloqueado pelo processo de Bloqueio Produção dentro "
                  "deste Pallet! Verifique!",
            20, true);
        gravou = false;
        return;
      }
      if (!Q_EtiquetasPallet.FieldByName("CODIGO_SIF").IsNull()) {
        Q_VerificaSIF.Close();
        Q_VerificaSIF.ParamByName("CODIGO_SIF").SetValue(Q_EtiquetasPallet.FieldByName("CODIGO_SIF").Value());
        Q_VerificaSIF.ParamByName("CODIGO_CLIENTE").SetValue(Q_Pedidos.FieldByName("CODIGO_CLIENTE").Value());
        Q_VerificaSIF.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value());
        Q_VerificaSIF.ParamByName("SEQUENCIAL_PRODUTO")
            .SetValue(Q_EtiquetasPallet.FieldByName("SEQUENCIAL_PRODUTO").Value());
        Q_VerificaSIF.Open();
        // A row with its SIF filled in means a refusal for this client. The loop goes on, so later
        // boxes are still checked and reported.
        if (Tem(Q_VerificaSIF) && !Q_VerificaSIF.FieldByName("CODIGO_SIF").IsNull()) {
          gravou = false;
          Diz(*this,
              "Não é permitido enviar produtos do SIF " + Texto(Q_EtiquetasPallet, "CODIGO_SIF") + " para o cliente " +
                  Texto(Q_VerificaSIF, "CLIENTE") + "!",
              20, true);
        }
      }
      // Codes are gathered rather than shown here, so that one message after the loop names them
      // all.
      if (Q_EtiquetasPallet.FieldByName("PRODUTO_SEM_ETIQUETA").AsInteger() == 1) {
        sem_codigo += (sem_codigo.empty() ? "" : ", ") + Texto(Q_EtiquetasPallet, "CODIGO_PRODUTO");
        gravou = false;
      }
      // SetaItemPedido reports a refusal through vErro, so a value left from an earlier box must
      // be cleared first.
      vErro = false;
      CodBarra = Texto(Q_EtiquetasPallet, "CODIGO_BARRA");
      SetaItemPedido(CodBarra);
      if (vErro) {
        gravou = false;
        break;
      }
    }
  } catch (const rtl::EAbort&) {
    // A product outside the order, told by the item choice: the pallet gives up.
    gravou = false;
  }
  if (!sem_codigo.empty())
    Diz(*this,
        "O produto " + sem_codigo +
            " contido no Pallet esta parametrizado com Forma de Movimentação Sem Código de Barras, o Pallet não pode "
            "ser expedido.",
        20, true);
  // Any refusal in the check pass has cleared gravou, so no box of the pallet is booked.
  if (!gravou) return;
  // The booking pass: each box booked or refused on its own.
  for (Q_EtiquetasPallet.First(); !Q_EtiquetasPallet.Eof(); Q_EtiquetasPallet.Next()) {
    CodBarra = Texto(Q_EtiquetasPallet, "CODIGO_BARRA");
    // An abort skips only this box; other exceptions still leave the method.
    try {
      validaEtiquetaCaixa();
    } catch (const rtl::EAbort&) {
    }
  }
}

// Returns true only when cdsPalletTendal is filled and waiting for a weighing. On false the list
// is empty or, if the label does not qualify at the first test, untouched.
bool TF_ExpedicaoNovoDetalhe::CarregaPalletTendal() {
  if (Primeiro(rtl::Trim(CodBarra)) != 'P' || v_confirma_peso_expedicao != 1 || Estorno) return false;
  cdsPalletTendal.EmptyDataSet();
  const double id = rtl::StrToFloatDef(rtl::Copy(rtl::Trim(CodBarra), 2, rtl::Length(rtl::Trim(CodBarra))), 0);
  AbreEtiquetasPallet(*this, id);
  if (Q_EtiquetasPallet.IsEmpty()) {
    Diz(*this, "Pallet não Encontrado ou Desmontado!", 28);
    etapas::Desliga(*this);
    CodBarra.clear();
    FinalizaTransacao(false);
    if (Edit_Carcaca->CanFocus()) Edit_Carcaca->SetFocus();
    return false;
  }
  Q_ValidaPalletTendal.Close();
  Q_ValidaPalletTendal.ParamByName("ID_PALLET").SetAsFloat(id);
  Q_ValidaPalletTendal.Open();
  const int caixas = ContaLinhas(Q_EtiquetasPallet);
  // Every box must be counted by the validation query too; with 10 boxes and a QTDE of 9 the
  // pallet is not taken here and CodBarra keeps its label.
  if (caixas != Q_ValidaPalletTendal.FieldByName("QTDE").AsInteger()) return false;
  NumEdit4->SetValue(caixas);
  CodBarra = rtl::Trim(Texto(Q_EtiquetasPallet, "CODIGO_BARRA"));
  for (Q_EtiquetasPallet.First(); !Q_EtiquetasPallet.Eof(); Q_EtiquetasPallet.Next()) {
    cdsPalletTendal.Append();
    cdsPalletTendal.FieldByName("CODIGO_PRODUTO").SetAsString(Texto(Q_EtiquetasPallet, "CODIGO_PRODUTO"));
    cdsPalletTendal.FieldByName("CODBAR_ETIQUETA").SetAsString(Texto(Q_EtiquetasPallet, "CODIGO_BARRA"));
    // This stock weight is the basis on which PesaPalletTendal later divides the weighing.
    cdsPalletTendal.FieldByName("PESO_LOTE_ENTRADA").SetAsFloat(Numero(Q_EtiquetasPallet, "PESO"));
    cdsPalletTendal.FieldByName("PESO_TOTAL").SetAsFloat(Numero(Q_EtiquetasPallet, "PESO_TOTAL"));
    cdsPalletTendal.Post();
  }
  return true;
}

void TF_ExpedicaoNovoDetalhe::PesaPalletTendal(double peso_pallet) {
  FinalizaTransacao(false);
  vProdutoGancheira = leitura::ProdutoEmExpedicao(*this);
  const bool imprime = cbImprimeEtqAut->Checked;
  // Order and item are kept as values, since the rows may have moved by the time the station is
  // restored.
  const rtl::Variant pedido = Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").Value();
  const rtl::Variant item = Q_Itens.FieldByName("SEQUENCIAL_ITEM_PEDIDO").Value();
  vLendoPalletTendal = true;
  EtiquetaClienteUnica = false;
  numero_caixa_rastreabilidade.clear();
  std::vector<double> pesos;
  for (cdsPalletTendal.First(); !cdsPalletTendal.Eof(); cdsPalletTendal.Next())
    pesos.push_back(cdsPalletTendal.FieldByName("PESO_LOTE_ENTRADA").AsFloat());
  const std::vector<double> partes = PartesPallet(peso_pallet, pesos);

  // Declared before the loop so that a break or an exception also empties the list and sets the
  // box count back to 1.
  leitura::FimPesagem fim{*this, imprime, pedido, item, [this] {
                            vLendoPalletTendal = false;
                            cdsPalletTendal.EmptyDataSet();
                            NumEdit4->SetValue(1);
                          }};

  // Counts in step with the list, because partes was built from the same rows in the same order.
  size_t n = 0;
  for (cdsPalletTendal.First(); !cdsPalletTendal.Eof(); cdsPalletTendal.Next(), ++n) {
    EtiquetaClienteUnica = n > 0;
    CodBarra = cdsPalletTendal.FieldByName("CODBAR_ETIQUETA").AsString();
    peso = partes[n];
    // peso is a member shared with the booking; this local copy keeps the box's share for the
    // stock lot update below.
    const double parte = partes[n];
    if (Primeiro(CodBarra) != 'R') {
      leitura::LocalizaLayout(*this);
      validaEtiquetaCaixa();
    } else {
      v_expediu_quarteio = false;
      numero_caixa_rastreabilidade = CodBarra;
      FinalizaTransacao(true);
      vEmpresaEtiqueta = CodigoFabrica();
      B_Confirma->Enabled = true;
      gerou_quarteio = true;
      CodBarra = numero_caixa_rastreabilidade;
      if (gravou) validaEtiquetaCaixa();
      if (gravou && v_confirma_peso_expedicao == 1 && Tem(Q_LoteEntrada))
        setarPesoExpedidoLoteEntrada(Q_LoteEntrada.FieldByName("ID_LOTE_ENTRADA").AsInteger(), parte);
    }
    // The first refused box ends the loop, and its share is not spread over the others.
    if (!gravou) break;
    CodBarra.clear();
  }
}
