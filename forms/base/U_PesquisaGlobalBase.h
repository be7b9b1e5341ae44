// What lookups 2, 5 and XE share: the word-search panel over the query's
// columns, the read-only grid, OK / Cancel, the window's pop-up menu, the
// word search itself and the title click. Each lookup adds its own search
// button and says where its rows come from.
//
// The search puts the typed value into SQL only as the bound parameter
// :PESQUISA_VALOR; the column comes from ComboBox1, whose items are the
// query's own field names, and is written quoted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

inline constexpr std::string_view kParametroPesquisa = "PESQUISA_VALOR";

// The comparison part of a search condition and the value of its parameter.
struct Comparacao {
  std::string sql;    // "LIKE :PESQUISA_VALOR", "= :PESQUISA_VALOR" ...
  std::string valor;  // the trimmed value, with the "%" of the LIKE words
};
// "Contendo", "Iniciado", "Finalizado" give LIKE; "=", "<", "<=", ">",
// ">=", "<>" themselves. Throws rtl::Exception for any other operator.
Comparacao Predicado(std::string_view operador, std::string_view valor);

// The search row of the lookups: Panel1 on `form` holding the word
// Word_Search (its pop-up menu, named `nome_menu`, has Localizar1 with Enter),
// the column ComboBox1, the operator ComboBox2 with `operadores`, and the
// letter-case choice RadioMaiuscula (checked), RadioMinuscula, RadioIdentico.
// The components are the form's.
struct PainelPesquisa {
  ui::Panel* Panel1;
  ui::Edit* Word_Search;
  ui::PopupMenu* Menu;
  ui::MenuItem* Localizar1;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
};
PainelPesquisa CriaPainelPesquisa(ui::Form* form, std::initializer_list<const char*> operadores,
                                  std::string_view nome_menu);

// The search condition the row asks for: the line "WHERE " + the chosen
// column (quoted; in Upper() or Lower() with the word in capitals or small
// letters, as the radio buttons say; alone with the word as typed) + the
// comparison, and the parameter's value. Nothing while no column or no
// operator is chosen.
std::optional<Comparacao> CondicaoPesquisa(const PainelPesquisa& painel);

// The database the lookups' queries run on: "Data_Base" of this registry.
// The library hands its registry over when it loads; without one the
// queries fail to open with "Database 'Data_Base' not found".
void DefineRegistroPesquisas(data::DatabaseRegistry* registro);
data::Database* BaseDasPesquisas();

// Values for named parameters (":NAME") of a lookup's text, bound as such.
using ValoresPesquisa = std::vector<std::pair<std::string, rtl::Variant>>;

class TPesquisaGlobalBase : public ui::Form {
 public:
  std::string_view ClassName() const override { return "TPesquisaGlobalBase"; }

  ui::Panel* Panel1;
  ui::Edit* Word_Search;
  ui::PopupMenu* PopupPalavra;
  ui::MenuItem* Localizar1;
  ui::ComboBox* ComboBox1;
  ui::ComboBox* ComboBox2;
  ui::RadioButton* RadioMaiuscula;
  ui::RadioButton* RadioMinuscula;
  ui::RadioButton* RadioIdentico;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::ToolButton* ToolButton1;  // divider
  data::DataSource DataSource1;
  ui::DBGrid* DBGrid1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Pesquisar1;
  ui::MenuItem* OK1;
  ui::MenuItem* Cancela1;

  virtual void B_OKClick(ui::Component* sender);
  virtual void B_CancelaClick(ui::Component* sender);
  virtual void DBGrid1DblClick(ui::Component* sender);
  virtual void DBGrid1TitleClick(ui::GridColumn& column);
  // The search: the condition replaced, the rows read again.
  virtual void Pesquisa();
  virtual void FormShow(ui::Component* sender);

 protected:
  // `operadores`: ComboBox2's items in order; `esconde_rowid`: a ROWID column
  // is neither shown nor offered.
  TPesquisaGlobalBase(ui::Component* owner, std::initializer_list<const char*> operadores, bool esconde_rowid);
  ~TPesquisaGlobalBase() override;

  // The query whose text the searches rewrite, and the rows the grid shows.
  virtual data::Query& Consulta() = 0;
  virtual data::DataSet& Linhas() = 0;
  // Reads the rows again after the text changed.
  virtual void Reabre() = 0;
  // After the search has read the rows.
  virtual void DepoisDaPesquisa() {}

  // Open's shared steps: text, rows, the search panel, the modal run and
  // the result. `linhas_texto` is the full SQL text; `valores` go to its
  // parameters of those names before the rows are read.
  rtl::Variant Executa(const std::vector<std::string>& linhas_texto, int ResultField, int DefaultField,
                       int DefaultOperator, pgStyle Style, const ValoresPesquisa& valores = {});
  // Shows or hides what belongs to the word search.
  virtual void MostraPesquisa(bool mostra);
  PainelPesquisa Painel() const;
  // The grid's columns from the rows' fields (after every open).
  void MontaColunas();

  bool esconde_rowid_;
};
