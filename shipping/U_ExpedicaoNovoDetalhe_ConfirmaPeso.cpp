// Whether the weight of the product being shipped must be confirmed.
#include <string>

#include "shipping/U_ExpedicaoNovo.h"
#include "shipping/U_ExpedicaoNovoDetalhe.h"

void TF_ExpedicaoNovoDetalhe::DefineConfirmaPesoExpedicao(std::string_view codigo_produto) {
  v_confirma_peso_expedicao = 0;
  // Without a scale there is nothing to confirm a weight on.
  if (!qryBalanca.Active() || qryBalanca.IsEmpty()) return;
  const data::DataSet& parametros = F_ExpedicaoNovo->Q_Parametros;
  if (!parametros.Active() || parametros.IsEmpty() ||
      parametros.FieldByName("CONFIRMA_PESO_EXPEDICAO_TENDAL").AsFloat() == 0)
    return;
  Q_ParametroExpedicaoTendal.Close();
  Q_ParametroExpedicaoTendal.ParamByName("CODIGO_EMPRESA")
      .SetValue(F_ExpedicaoNovo->Q_Empresa.FieldByName("CODIGO_EMPRESA").Value());
  Q_ParametroExpedicaoTendal.ParamByName("CODIGO_PRODUTO").SetAsString(std::string(codigo_produto));
  Q_ParametroExpedicaoTendal.Open();
  if (!Q_ParametroExpedicaoTendal.IsEmpty() &&
      Q_ParametroExpedicaoTendal.FieldByName("TIPO_CLASSIFICACAO").AsString() == "CCO" &&
      Q_ParametroExpedicaoTendal.FieldByName("LISTADO").AsInteger() == 0)
    v_confirma_peso_expedicao = 1;
  Q_ParametroExpedicaoTendal.Close();
}
