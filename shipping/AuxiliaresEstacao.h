// Helpers of the load-list window and the station that several shipping
// files use alike, taken as those of Auxiliares.h are.
#pragma once

#include <string>

#include "core/U_Morvo.h"
#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

namespace shipping::auxiliar {

// The company of the load-list window's company row.
inline int Empresa() { return F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").AsInteger(); }

// That company, or the session's when no load-list window is open.
inline int EmpresaOuAtual() {
  return F_ExpedicaoNovo ? F_ExpedicaoNovo->Q_Empresa.FieldByName("codigo_empresa").AsInteger()
                         : EmpresaAtual().AsInteger();
}

// A reader setting of the scale parameters; empty when unset.
inline std::string ColunaLeitor(const char* coluna) {
  const data::DataSet& p = F_ExpedicaoNovo->Q_ParametroBalanca;
  if (!p.Active() || p.IsEmpty() || p.FieldByName(coluna).IsNull()) return "";
  return p.FieldByName(coluna).AsString();
}

// A sales parameter of the station's product, 0 when unset.
inline int ParametroVenda(const TF_ExpedicaoNovoDetalhe& f, const char* coluna) {
  const data::DataSet& p = f.Q_Parametro_Venda;
  if (!p.Active() || p.IsEmpty()) return 0;
  const data::Field* c = p.FindField(coluna);
  return c && !c->IsNull() ? c->AsInteger() : 0;
}

// A weight file's switch off and disabled (on and enabled with `liga`) when
// the station has one.
inline void DesligaArquivo(TF_ExpedicaoNovoDetalhe* f, bool liga = false) {
  if (F_ExpedicaoNovo->arquivo_balanca.empty()) return;
  f->b_Liga->Enabled = liga;
  f->b_Liga->StateOn = liga;
}

}  // namespace shipping::auxiliar
