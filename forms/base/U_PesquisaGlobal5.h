// Lookup window 5: the rows of the caller's query, narrowed by a word search
// over one of its columns and ordered by a title click; hands back one
// column of the chosen row. Every reception window uses it.
//
// Made at load into `F_PesquisaGlobal5`, owned by the library's application
// object, and freed by LibExit; reused by every caller, its query closed
// after each use. User-interface thread only, one use at a time (modal).
#pragma once

#include <string>
#include <string_view>

#include "forms/base/U_PesquisaGlobalBase.h"

class TF_PesquisaGlobal5 : public TPesquisaGlobalBase {
 public:
  explicit TF_PesquisaGlobal5(ui::Component* owner);
  ~TF_PesquisaGlobal5() override;
  std::string_view ClassName() const override { return "TF_PesquisaGlobal5"; }

  ui::SpeedButton* B_Localiza;
  ui::SpeedButton* B_Tabela;
  data::Query Query;

  // The caller's SQL wrapped as "SELECT * FROM ( ... )" with both markers,
  // ordered by OrderField when given. ResultField, DefaultField and
  // DefaultOperator count from 1. Returns column ResultField of the row
  // chosen with OK, or null (cancelled, or no row). An error of the caller's
  // SQL goes on to the caller before the window shows.
  rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                    const std::string& OrderField);
  // The same with values for parameters the SQL names (kept through the
  // searches and title clicks).
  rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                    const std::string& OrderField, const ValoresParametros& Valores);

  virtual void Word_SearchChange(ui::Component* sender);
  virtual void Word_SearchKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);

 protected:
  data::Query& Consulta() override { return Query; }
  data::DataSet& Linhas() override { return Query; }
  void Reabre() override;
  // One row found closes the window with it; more stand on the first.
  void DepoisDaPesquisa() override;
  void MostraPesquisa(bool mostra) override;
};

extern ui::Ref<TF_PesquisaGlobal5> F_PesquisaGlobal5;
