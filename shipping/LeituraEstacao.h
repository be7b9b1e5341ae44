// What the station's pallet, hook and multiple-label reads share.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shipping/U_ExpedicaoNovoDetalhe.h"

// The shares of a hanging pallet's weighing by its boxes' stock weights: each
// but the last rounded to grams (halves to the even gram), the last taking
// the difference, so that they add up to `peso`. Boxes without stock weight
// share it equally.
std::vector<double> PartesPallet(double peso, const std::vector<double>& pesos_estoque);

namespace leitura {

// The first character, upper-cased; 0 for an empty text.
inline char Primeiro(std::string_view s) {
  const char c = s.empty() ? '\0' : s[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The product being shipped: the composition line's when the composition is
// shown, else the order item's.
std::string ProdutoEmExpedicao(TF_ExpedicaoNovoDetalhe& f);
// After a weighing of several boxes: the orders re-read on the same order, the
// items on the same item, and the product shown again.
void RestauraEstacao(TF_ExpedicaoNovoDetalhe& f, const rtl::Variant& pedido, const rtl::Variant& item,
                     const std::string& produto);
// The end of a weighing of several boxes, on every way out: the weighing's
// label printed when it was asked for and something was booked, the waiting
// list emptied (`esvazia`), the window put back on the same order and item,
// ready for the next weighing.
struct FimPesagem {
  TF_ExpedicaoNovoDetalhe& f;
  bool imprime;
  rtl::Variant pedido, item;
  std::function<void()> esvazia;
  ~FimPesagem();
};
// Q_LoteEntrada opened on the trimmed `CodBarra` of the load list's company,
// and `origemOp` taken from it.
void AbreLoteEntradaLida(TF_ExpedicaoNovoDetalhe& f);
// A multiple-label read applies to `CodBarra` (the product's setting, not in
// reversal, more than one piece).
bool LeituraMultiplas(TF_ExpedicaoNovoDetalhe& f);
// `CodBarra` handed to the multi-label dialog (its list emptied, counts and
// product set, the label entered) and the dialog shown without waiting.
void EntregaDialogoMultiplas(TF_ExpedicaoNovoDetalhe& f);
// Labels of a multiple-label or hanging-pallet read wait for the weighing.
bool EtiquetasAguardando(TF_ExpedicaoNovoDetalhe& f);
// A live composed box of a third party read: LeuProdutoCompostoBalanca and its values.
void CompostoTerceiro(TF_ExpedicaoNovoDetalhe& f);
// The whole barcode layout of `CodBarra`'s length; true when there is one.
bool LocalizaLayout(TF_ExpedicaoNovoDetalhe& f);
// The not-parametrized message of the last layout look-up, and the switch-off.
void MensagemSemLayout(TF_ExpedicaoNovoDetalhe& f);

}  // namespace leitura
