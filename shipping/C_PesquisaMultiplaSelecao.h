// TF_PesquisaMultiplaSelecao: finds rows of any query by a search word and
// hands back the keys of the ticked ones. The shipping report creates it to
// choose product families and groups; the caller frees the window and the
// list.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shipping/C_PesquisaMultipla.h"

class TF_PesquisaMultiplaSelecao : public TPesquisaMultipla {
 public:
  explicit TF_PesquisaMultiplaSelecao(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_PesquisaMultiplaSelecao"; }

  data::Query& QueryConsulta;

  // Not read by the window.
  int ResultField = 0;
  bool WordSearch = false;
  ui::Form* TableForm = nullptr;

  // The caller's SQL under "SELECT 0 SEL, V.* FROM (SELECT * FROM ( ... )) V"
  // with both markers, ordered by OrderField when given, else as the caller's
  // query orders. ResultField and DefaultField count the caller's columns
  // from 1 (SEL is 0); DefaultOperator from 1. With OK: column ResultField of
  // the only row when the search left one, else of every ticked row in the
  // grid's order; otherwise nothing.
  std::unique_ptr<data::StringList> Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                         const std::string& OrderField);
};
