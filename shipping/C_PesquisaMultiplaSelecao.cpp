/*
 * Runs one multiple-selection lookup per Open. The caller's SQL is wrapped so that each row starts
 * with a SEL of 0, the base window shows and marks the rows, and the chosen values are collected
 * before the query closes.
 */
#include "shipping/C_PesquisaMultiplaSelecao.h"

#include <vector>

#include "forms/base/SqlTexto.h"
#include "platform/rtl/text.h"

TF_PesquisaMultiplaSelecao::TF_PesquisaMultiplaSelecao(ui::Component* owner)
    : TPesquisaMultipla(owner, "QueryConsulta"), QueryConsulta(Consulta()) {
  SetName("F_PesquisaMultiplaSelecao");
}

std::unique_ptr<data::StringList> TF_PesquisaMultiplaSelecao::Open(const std::string& SQL, int ResultField,
                                                                   int DefaultField, int DefaultOperator,
                                                                   const std::string& OrderField) {
  std::vector<std::string> linhas = {
      "SELECT 0 SEL, V.* FROM (",   "SELECT * FROM (", SQL, ")) V", std::string(kClausulaWhere),
      std::string(kClausulaOrderBy)};
  // Stands after the marker, trimmed and quoted: "  NOME " becomes ORDER BY V."NOME".
  if (!OrderField.empty()) linhas.push_back("ORDER BY V." + CampoEntreAspas(rtl::Trim(OrderField)));
  Monta(linhas);
  std::unique_ptr<data::StringList> resultado;
  try {
    B_Localiza->Visible = true;
    Panel1->Visible = true;
    Pesquisar1->Enabled = true;

    ComboBox1->Items().Clear();
    for (int i = 0; i < QueryConsulta.FieldCount(); ++i) ComboBox1->Items().Add(QueryConsulta.Fields(i).FieldName());
    LigaColunas(0);
    AjustaAoConteudo();
    // DefaultField needs no shift while SEL holds place 0: in SEL, CODIGO, NOME, 2 is NOME. SEL is
    // then removed, as it is no column to search.
    EscolheColuna(DefaultField, {QueryConsulta.Fields(0).FieldName()});
    ComboBox2->ItemIndex = DefaultOperator - 1;
    foca_palavra_ = true;

    if (ShowModal() == ui::mrOk) resultado = Marcados(ResultField, true);
  } catch (...) {
    QueryConsulta.Close();
    throw;
  }
  QueryConsulta.Close();
  return resultado;
}
