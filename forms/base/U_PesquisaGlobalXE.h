// Lookup window XE: lookup 5 over an in-memory copy of its query's rows.
// The SQL text steps act on `query`; reading the rows again closes
// `cdsMain` and fills it anew from `query` (the provider's fetch).
//
// `query` runs on the connection that the data module Global_Library
// provides: whoever makes that module pins `query` to its database
// (SetDatabase). The library never makes it, and no window opens this
// lookup.
//
// Made at load into `F_PesquisaGlobalXE`, owned by the library's application
// object, and freed by LibExit.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/U_PesquisaGlobalBase.h"
#include "platform/data/mem_dataset.h"

class TF_PesquisaGlobalXE : public TPesquisaGlobalBase {
 public:
  explicit TF_PesquisaGlobalXE(ui::Component* owner);
  ~TF_PesquisaGlobalXE() override;
  std::string_view ClassName() const override { return "TF_PesquisaGlobalXE"; }

  ui::SpeedButton* B_Localiza;
  ui::SpeedButton* B_Tabela;
  data::Query query;
  data::MemDataSet cdsMain;

  // As lookup 5's Open.
  rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                    const std::string& OrderField);

  virtual void Word_SearchChange(ui::Component* sender);

 protected:
  data::Query& Consulta() override { return query; }
  data::DataSet& Linhas() override { return cdsMain; }
  void Reabre() override;
  void DepoisDaPesquisa() override;
  void MostraPesquisa(bool mostra) override;
};

extern ui::Ref<TF_PesquisaGlobalXE> F_PesquisaGlobalXE;
