/*
 * Wraps the caller's SELECT in an outer one and leaves the search, the columns and the modal run
 * to TPesquisaGlobalBase. Both Open forms end in Executa, which gets the text as separate lines
 * with the two marker lines last; the base reaches Query through Consulta, Linhas and Reabre.
 */
#include "forms/base/U_PesquisaGlobal2.h"

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"

ui::Ref<TF_PesquisaGlobal2> F_PesquisaGlobal2;

// The list order numbers the operators from 1: DefaultOperator 3 is Finalizado here and Contendo
// in TF_PesquisaGlobal5.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(ui::Component* owner)
    : TPesquisaGlobalBase(owner, {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}, false) {
  SetName("F_PesquisaGlobal2");
  KeyPreview = true;
  Localizar1->Caption = "&Localizar";
  B_Pesquisa = CriaBotao(this, "B_Pesquisa", ToolBar1, "&Pesquisar", "");

  Query.SetName("Query");
  Query.SetDatabaseName("Data_Base");
  Query.AfterOpen = [this](data::DataSet&) { MontaColunas(); };
  DataSource1.SetDataSet(&Query);

  B_Pesquisa->OnClick = [this](ui::Component*) { Pesquisa(); };
}

TF_PesquisaGlobal2::~TF_PesquisaGlobal2() {
  // DataSource1 lives in the base class and outlasts Query, so it must drop its pointer before
  // Query is destroyed.
  DataSource1.SetDataSet(nullptr);
  Query.Close();
}

rtl::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style) {
  return Open(SQL, {}, ResultField, DefaultField, DefaultOperator, Style);
}

rtl::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, const ValoresPesquisa& Valores, int ResultField,
                                      int DefaultField, int DefaultOperator, pgStyle Style) {
  Query.SetDatabase(BaseDasPesquisas());
  return Executa({"SELECT * FROM (", SQL, ")", std::string(kClausulaWhere), std::string(kClausulaOrderBy)},
                 ResultField, DefaultField, DefaultOperator, Style, Valores);
}

void TF_PesquisaGlobal2::MostraPesquisa(bool mostra) {
  TPesquisaGlobalBase::MostraPesquisa(mostra);
  B_Pesquisa->Visible = mostra;
}

void TF_PesquisaGlobal2::FormShow(ui::Component*) {
  if (Tag == 1 && Word_Search->CanFocus()) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  } else {
    SetActiveControl(DBGrid1);
  }
}

void TF_PesquisaGlobal2::Reabre() {
  Query.Close();
  Query.Open();
}
