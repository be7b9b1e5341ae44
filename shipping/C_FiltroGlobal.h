// TF_FiltroGlobal: the expression filter of the older list window. The user
// writes a selection criterion as SQL text (the operator buttons append
// comparisons of the list's fields) and picks a sort order; OK wraps the
// list's first SQL (SQL_MAINTABLE) as a subquery with the criterion, the
// caller's extra condition and the order, and first tries that statement on
// the list's database with "1 = 0" added, so a criterion the database
// refuses never reaches the list.
//
// The criterion is SQL by design, on a list the user may see; it runs as
// one statement inside the wrapping SELECT, on the list's session, with the
// list's own parameters bound by name. What the operator buttons append is
// formatted by the field's kind: texts quoted, dates checked and written as
// TO_DATE, anything else only when it reads as a number.
//
// Made by the list window for one filtering and freed afterwards.
// User-interface thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/field_type.h"
#include "platform/data/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/list_box.h"
#include "platform/ui/std_controls.h"

class TF_FiltroGlobal : public ui::Form {
 public:
  explicit TF_FiltroGlobal(ui::Component* owner);
  ~TF_FiltroGlobal() override;
  std::string_view ClassName() const override { return "TF_FiltroGlobal"; }

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::PageControl* PageControl1;
  ui::TabSheet* TabSheet1;  // "Critério de Seleção"
  ui::Label* Label1;
  ui::ListBox* ListFieldWhere;
  ui::Label* Label2;
  ui::Memo* MemoWhere;
  ui::SpeedButton* SpeedButton1;  // "&Limpar"
  ui::SpeedButton* SpeedButton2;  // "&Restaurar"
  ui::GroupBox* GroupBox1;        // "Operadores"
  ui::SpeedButton* SpeedButton3;
  ui::SpeedButton* SpeedButton6;
  ui::SpeedButton* SpeedButton14;
  ui::SpeedButton* SpeedButton16;
  ui::SpeedButton* SpeedButton13;
  ui::SpeedButton* SpeedButton15;
  ui::SpeedButton* SpeedButton7;
  ui::SpeedButton* SpeedButton11;
  ui::SpeedButton* SpeedButton10;
  ui::SpeedButton* SpeedButton12;
  ui::SpeedButton* SpeedButton9;
  ui::SpeedButton* SpeedButton8;
  ui::SpeedButton* SpeedButton4;
  ui::SpeedButton* SpeedButton5;
  ui::TabSheet* TabSheet2;  // "Classificação"
  ui::Label* Label3;
  ui::ListBox* ListFieldOrder;
  ui::SpeedButton* B_adiciona;
  ui::SpeedButton* B_Remove;
  ui::Label* Label4;
  ui::ListBox* ListFieldOrderSelect;
  ui::CheckBox* ckDesc;
  data::Query Query1;  // only tries the statement

  // One of the list query's params as it was when the dialog opened.
  struct ValorParametro {
    rtl::Variant valor;
    std::string nome;
    data::FieldType tipo = data::FieldType::Unknown;
  };

  std::string SQLCommand;     // not used
  std::string ResultCommand;  // the statement OK built
  std::vector<ValorParametro> ParametersValues;
  int ParametersCount = 0;
  std::string Valor;           // not used
  std::string SQL_MAINTABLE;   // the list's SQL as first shown; set by the caller
  std::string CONDICAO_EXTRA;  // the caller's condition, joined to the criterion

  // Prepares the dialog for the list query and returns the statement to
  // apply: shown modally, ResultCommand on OK and the query's SQL text as it
  // stands when cancelled; with Oculto the current criterion is applied at
  // once, and a statement the database refuses gives the SQL text back too.
  std::string Filtro(data::Query& MainTable, bool Oculto);
  // One comparison: asks the value (an input box captioned `titulo`) and
  // gives " "field" op value"; "" when the value is empty. Without a field
  // chosen: "Selecione um campo disponível!" and "". An invalid value:
  // its message, then a silent abort.
  std::string Expressao(std::string_view titulo, std::string_view operador);
  // A pattern: 1 starts with, 2 contains, 3 ends with; "" for an empty
  // value. Without a field chosen it raises "Nenhum campo foi selecionado !".
  std::string ExpressaoLike(int opcao);
  // The order clause of the chosen sort list: its comma text with each
  // quoted "NAME desc" turned into "NAME" desc.
  std::string ClausulaOrdem() const;

  virtual void B_OKClick(ui::Component* sender);
  virtual void B_CancelaClick(ui::Component* sender);
  virtual void B_adicionaClick(ui::Component* sender);
  virtual void B_RemoveClick(ui::Component* sender);
  virtual void SpeedButton1Click(ui::Component* sender);
  virtual void SpeedButton2Click(ui::Component* sender);
  virtual void SpeedButton12Click(ui::Component* sender);  // "Período"
  virtual void ListFieldOrderDblClick(ui::Component* sender);
  virtual void ListFieldOrderSelectDblClick(ui::Component* sender);
  virtual void ListFieldWhereDblClick(ui::Component* sender);

 private:
  // Builds ResultCommand and tries it; false when the database refused it
  // (the message shown only when `mostra_erro`).
  bool MontaEConfere(bool mostra_erro);
  // The field chosen in ListFieldWhere; "" when none.
  std::string CampoEscolhido() const;
  // A typed value as the chosen field's kind writes it in SQL.
  std::string FormataValor(const std::string& campo, const std::string& valor) const;
  void Acrescenta(const std::string& texto);

  data::Query* MTable = nullptr;
  std::string StrWhere;
};

// The global the list window creates the dialog into.
extern TF_FiltroGlobal* F_FiltroGlobal;
