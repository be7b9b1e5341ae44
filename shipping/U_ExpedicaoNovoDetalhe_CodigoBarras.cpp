// Barcode layouts: the fields of the layout of a label length.
#include <string>

#include "shipping/U_ExpedicaoNovoDetalhe.h"

void TF_ExpedicaoNovoDetalhe::LocalizaParametros(std::string_view coluna_relacionada, double campo_chave) {
  Q_ParametoCodigoBarras.Close();
  Q_ParametoCodigoBarras.ParamByName("campo_chave").SetAsFloat(campo_chave);
  // An empty name is bound as null: all fields of the layout.
  Q_ParametoCodigoBarras.ParamByName("coluna_relacionada").SetAsString(std::string(coluna_relacionada));
  Q_ParametoCodigoBarras.Open();
}
