/*
 * Builds the wrapped query text for a lookup that can finish by itself. The search button and
 * Enter in the word field both start the inherited Pesquisa; DepoisDaPesquisa looks at the rows
 * found and, when there is exactly one, clicks B_OK as the operator would. The text ends with the
 * two marker lines, and a starting order is added as one more line after them.
 */
#include "forms/base/U_PesquisaGlobal5.h"

#include "forms/base/Bases5.h"
#include "forms/base/SqlTexto.h"
#include "platform/rtl/text.h"

ui::Ref<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(ui::Component* owner)
    : TPesquisaGlobalBase(owner, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}, true) {
  SetName("F_PesquisaGlobal5");
  B_Localiza = CriaBotao(this, "B_Localiza", ToolBar1, "&Localizar", "Localiza um registro");
  // Starts off because no word is typed yet; Word_SearchChange switches it with the text.
  B_Localiza->Enabled = false;
  B_Tabela = CriaBotao(this, "B_Tabela", ToolBar1, "&Tabela", "");
  B_Tabela->Visible = false;

  Query.SetName("Query");
  Query.SetDatabaseName("Data_Base");
  Query.AfterOpen = [this](data::DataSet&) { MontaColunas(); };
  DataSource1.SetDataSet(&Query);

  B_Localiza->OnClick = [this](ui::Component*) { Pesquisa(); };
  Word_Search->OnChange = [this](ui::Component* s) { Word_SearchChange(s); };
  Word_Search->OnKeyDown = [this](ui::Component* s, uint16_t& key, ui::ShiftState shift) {
    Word_SearchKeyDown(s, key, shift);
  };
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
  DataSource1.SetDataSet(nullptr);
  Query.Close();
}

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  return Open(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField, {});
}

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style, const std::string& OrderField,
                                      const ValoresParametros& Valores) {
  Query.SetDatabase(BaseDasPesquisas());
  std::vector<std::string> linhas = {"SELECT * FROM (", SQL, ")", std::string(kClausulaWhere),
                                     std::string(kClausulaOrderBy)};
  // Quoted as one name, so OrderField must be a single column: NOME becomes ORDER BY "NOME".
  if (!OrderField.empty()) linhas.push_back("ORDER BY " + CampoEntreAspas(rtl::Trim(OrderField)));
  return Executa(linhas, ResultField, DefaultField, DefaultOperator, Style, Valores);
}

void TF_PesquisaGlobal5::MostraPesquisa(bool mostra) {
  TPesquisaGlobalBase::MostraPesquisa(mostra);
  B_Localiza->Visible = mostra;
}

void TF_PesquisaGlobal5::Reabre() {
  Query.Close();
  Query.Open();
}

void TF_PesquisaGlobal5::DepoisDaPesquisa() {
  Query.First();
  int linhas = 0;
  // Stops at two, which is enough to tell one row from several without walking through them all.
  // With no rows the window stays open on the empty grid.
  while (!Query.Eof() && linhas < 2) {
    ++linhas;
    Query.Next();
  }
  if (linhas == 1) {
    Query.First();
    B_OK->Click();
  } else if (linhas >= 2) {
    Query.First();
  }
}

void TF_PesquisaGlobal5::Word_SearchChange(ui::Component*) { B_Localiza->Enabled = !Word_Search->Text().empty(); }

void TF_PesquisaGlobal5::Word_SearchKeyDown(ui::Component*, uint16_t& key, ui::ShiftState) {
  // Enter calls Pesquisa without looking at B_Localiza, so an empty word gets there too.
  if (key == ui::VK_RETURN) Pesquisa();
}
