/*
 * Runs the lookup on an in-memory copy of the rows: `query` is open only while Reabre copies it
 * into cdsMain, which feeds the grid. Open wraps the caller's SQL and leaves the rest to Executa,
 * which calls back into the overrides here.
 */
#include "forms/base/U_PesquisaGlobalXE.h"

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"
#include "platform/rtl/text.h"

ui::Ref<TF_PesquisaGlobalXE> F_PesquisaGlobalXE;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(ui::Component* owner)
    : TPesquisaGlobalBase(owner, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}, true) {
  SetName("F_PesquisaGlobalXE");
  B_Localiza = CriaBotao(this, "B_Localiza", ToolBar1, "&Localizar", "Localiza um registro");
  B_Localiza->Enabled = false;
  B_Tabela = CriaBotao(this, "B_Tabela", ToolBar1, "&Tabela", "");
  B_Tabela->Visible = false;

  query.SetName("query");
  cdsMain.SetName("cdsMain");
  cdsMain.ReadOnly = true;
  // Columns are rebuilt whenever cdsMain opens, so they follow the fields of the current rows.
  cdsMain.AfterOpen = [this](data::DataSet&) { MontaColunas(); };
  DataSource1.SetDataSet(&cdsMain);

  B_Localiza->OnClick = [this](ui::Component*) { Pesquisa(); };
  Word_Search->OnChange = [this](ui::Component* s) { Word_SearchChange(s); };
}

TF_PesquisaGlobalXE::~TF_PesquisaGlobalXE() {
  // cdsMain is destroyed before the base's DataSource1, so it is detached first.
  DataSource1.SetDataSet(nullptr);
  cdsMain.Close();
  query.Close();
}

rtl::Variant TF_PesquisaGlobalXE::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  // As a subquery, the caller's SQL can be filtered and sorted by its result columns, aliases
  // included.
  std::vector<std::string> linhas = {"SELECT * FROM (", SQL, ")", std::string(kClausulaWhere),
                                     std::string(kClausulaOrderBy)};
  if (!OrderField.empty()) linhas.push_back("ORDER BY " + CampoEntreAspas(rtl::Trim(OrderField)));
  return Executa(linhas, ResultField, DefaultField, DefaultOperator, Style);
}

void TF_PesquisaGlobalXE::MostraPesquisa(bool mostra) {
  TPesquisaGlobalBase::MostraPesquisa(mostra);
  B_Localiza->Visible = mostra;
}

void TF_PesquisaGlobalXE::Reabre() {
  // If the query fails to open, cdsMain stays closed, which Executa checks for.
  cdsMain.Close();
  query.Close();
  query.Open();
  try {
    cdsMain.CopyFrom(query);
  } catch (...) {
    query.Close();
    throw;
  }
  query.Close();
}

void TF_PesquisaGlobalXE::DepoisDaPesquisa() {
  const int linhas = cdsMain.RecordCount();
  cdsMain.First();
  // A single hit is accepted at once; none or several leave the window open.
  if (linhas == 1) B_OK->Click();
}

void TF_PesquisaGlobalXE::Word_SearchChange(ui::Component*) { B_Localiza->Enabled = !Word_Search->Text().empty(); }
