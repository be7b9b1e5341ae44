/*
 * Creates the dispatch report window, holds it in an owning guard and shows it modally.
 */
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoRelatorio.h"

void TF_ExpedicaoNovo::AbreRelatorioExpedicao() {
  F_ExpedicaoNovoRelatorio = ui::Create<TF_ExpedicaoNovoRelatorio>(nullptr);
  ui::Owned<TF_ExpedicaoNovoRelatorio> relatorio(F_ExpedicaoNovoRelatorio.get());
  relatorio->ShowModal();
}
