// Lookup window 2: lookup 5 without an order argument, its operators in
// another order ("Contendo" first), a search button that never closes the
// window and no ROWID handling.
//
// Made at load into `F_PesquisaGlobal2`, owned by the library's application
// object, and freed by LibExit; reused by every caller.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/U_PesquisaGlobalBase.h"

class TF_PesquisaGlobal2 : public TPesquisaGlobalBase {
 public:
  explicit TF_PesquisaGlobal2(ui::Component* owner);
  ~TF_PesquisaGlobal2() override;
  std::string_view ClassName() const override { return "TF_PesquisaGlobal2"; }

  ui::SpeedButton* B_Pesquisa;
  data::Query Query;

  // As lookup 5's Open, without OrderField.
  rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
  // The same over a text with named parameters, each bound to its value (a
  // name the text does not hold is an error, and nothing is shown). The
  // values stay bound while the operator searches.
  rtl::Variant Open(const std::string& SQL, const ValoresPesquisa& Valores, int ResultField, int DefaultField,
                    int DefaultOperator, pgStyle Style);

  void FormShow(ui::Component* sender) override;

 protected:
  data::Query& Consulta() override { return Query; }
  data::DataSet& Linhas() override { return Query; }
  void Reabre() override;
  void MostraPesquisa(bool mostra) override;
};

extern ui::Ref<TF_PesquisaGlobal2> F_PesquisaGlobal2;
