// The tare check of a recording: a typed tare must be the product's own,
// compared to the cent, unless the tare field is fixed or out of use.
#include <cstdint>
#include <string>

#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "shipping/EtapasValidacao.h"

namespace {

// Hundredths of `v`, halves to the even hundredth, in exact decimals.
int64_t CentesimosTara(double v) {
  const int64_t s = rtl::Currency::FromDouble(v).Scaled();  // ten-thousandths
  int64_t q = s / 100;
  const int64_t r = s % 100;
  const int64_t meio = r < 0 ? -r : r;
  if (meio > 50 || (meio == 50 && q % 2 != 0)) q += s < 0 ? -1 : 1;
  return q;
}

}  // namespace

bool TF_ExpedicaoNovoDetalhe::validaTaraProduto(double tara_digitada) {
  if (!NumEdit2->Enabled || !NumEdit2->CanFocus() || chktarafixa->Checked) return true;
  const std::string codigo =
      Q_DetalhesProduto.Active() && !Q_DetalhesProduto.IsEmpty() ? Q_DetalhesProduto.FieldByName("CODIGO_PRODUTO").AsString()
                                                                  : std::string();
  const double esperada = CalculaTaraProduto(codigo, static_cast<int>(NumEdit4->Value()));
  if (CentesimosTara(esperada) == CentesimosTara(tara_digitada)) return true;
  etapas::Diz(*this, "Atenção! A Tara informada para o Produto esta incorreta! A Tara correta é: " + rtl::FloatToStr(esperada),
              18, true);
  vErro = true;
  FinalizaTransacao(false);
  return false;
}
