// TF_SelecionarBalanca: the operator chooses which of the station's scales
// is its default one.
//
// setarParametros before ShowModal; afterwards bbalancaSelecionada tells
// whether a scale was confirmed, with its parameters in pparametroPeriferico
// and its address's index in iindiceBalancaSeleciona. Confirming marks the
// chosen item as the station's only default scale. Queries run on
// "Data_Base" of the current library.
#pragma once

#include <string>
#include <string_view>

#include "devices/Rotinas.h"
#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_controls.h"

class TF_SelecionarBalanca : public TF_Single_Form5 {
 public:
  explicit TF_SelecionarBalanca(ui::Component* owner);
  ~TF_SelecionarBalanca() override;
  std::string_view ClassName() const override { return "TF_SelecionarBalanca"; }

  ui::SpeedButton* spSelecionar;
  ui::SpeedButton* spCancelar;
  ui::Label* lblBalanca;
  ui::DBLookupComboBox* cmbBalanca;
  data::Query qryBalanca;
  data::DataSource dsBalanca;

  void setarParametros(int codigoEmpresa, std::string_view nomeEstacao, int idParametroBalancaItem);
  void spSelecionarClick(ui::Component* sender);
  void spCancelarClick(ui::Component* sender);

  // What the caller reads after the window closed.
  int iindiceBalancaSeleciona = 0;
  bool bbalancaSelecionada = false;
  TParametrizacaoPeriferico pparametroPeriferico;

 private:
  int icodigoEmpresa = 0;
  std::string snomeEstacao;
  int iidParametroBalancaItem = 0;
};
