// TF_FiltroGlobal2: the criteria filter of the list windows. The user lists
// criteria (connector, column, operator, one or two values); OK turns them
// into the condition between the list query's markers, tries it on the
// database first and, when the database takes it, reopens the list's query.
//
// Values reach the database only as bound parameters (:CRITERIO_1 ...),
// typed by the criterion's column; a column reaches the text only when it is
// one of the list query's own fields, quoted. Criteria join in order without
// parentheses, so the database's precedence applies (AND before OR).
//
// Made by a list window for one use and freed afterwards; the list copies
// its kept criteria into Q_Criterio before and back after an OK.
// User-interface thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TF_FiltroGlobal2 : public ui::Form {
 public:
  explicit TF_FiltroGlobal2(ui::Component* owner);
  ~TF_FiltroGlobal2() override;
  std::string_view ClassName() const override { return "TF_FiltroGlobal2"; }

  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_OK;
  ui::SpeedButton* B_Cancela;
  ui::Label* Label_Titulo;  // "Critério de Seleção"
  ui::Label* Label_Campo;
  ui::Label* Label_Operador;
  ui::Label* Label_Valor;
  ui::Panel* DBNavigator1;  // insert and delete only; deleting asks nothing
  ui::SpeedButton* nbInsert;
  ui::SpeedButton* nbDelete;
  ui::DBCtrlGrid* DBCtrlGrid1;
  ui::DBComboBox* DBComboBox3;  // connector
  ui::DBComboBox* DBComboBox1;  // column
  ui::DBComboBox* DBComboBox2;  // operator
  ui::DBEdit* DBEdit1;
  ui::DBEdit* DBEdit2;
  // The criteria: CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2, only in memory.
  data::MemDataSet Q_Criterio;
  data::DataSource DS_Criterio;
  data::Query QryTeste;

  bool OK = false;             // the last use applied a filter
  std::string CampoDefault;    // the list query's first column
  std::vector<rtl::Variant> ParametersValues;  // the list query's own params, by position

  // Runs the dialog for MTable; afterwards OK says whether it was filtered.
  // Cancel, a rejected condition ("Erro no Critério de Seleção!") and an
  // invalid date ("Data Inválida!") leave MTable as it was. An error when
  // MTable reopens with a condition the test accepted goes on to the caller.
  void Filtro(data::Query& MTable);

  virtual void FormKeyPress(ui::Component* sender, char32_t& key);
  virtual void B_OK1Click(ui::Component* sender);
  virtual void B_Cancela1Click(ui::Component* sender);
  virtual void Q_CriterioAfterInsert(data::DataSet& dataset);
  virtual void DBEdit1Click(ui::Component* sender);
  virtual void DBEdit2Click(ui::Component* sender);
  virtual void DBComboBox2Change(ui::Component* sender);
};

