// TF_DetailGrid2: the shipping library's older record editor, a modal
// dialog over the current row of a caller's query (the load-list header at
// closing, the stoppage editors). Its saving, deleting, read-only mode,
// close question and entry finishing are those of TF_DetailGrid5, with the
// older editor's differences:
// - Grava itself finishes the entry of the focused control first, and
//   finishing leaves controls that show no field alone;
// - the editor does not look at the insert right;
// - read-only mode takes speed buttons, menu items and DBGrids of exactly
//   those classes, and has no limit on how many it keeps;
// - ConsultaRegistro enables B_Grava, B_Novo and their items afterwards;
// - the questions are the fixed Portuguese texts; siLang_F_DetailGrid2
//   translates the menu captions only;
// - FormCreate does not choose FirstTabField, and a failure of FormShow's
//   focusing is ignored.
//
// Key preview is on; Enter as in TFilter. Handlers are virtual; a
// descendant's override calls the base's first. User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/C_DetailGrid5.h"

class TF_DetailGrid2 : public TF_DetailGrid5 {
 public:
  explicit TF_DetailGrid2(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_DetailGrid2"; }

  ui::TextTable* siLang_F_DetailGrid2;

  // Asks "Deseja excluir registro?" and deletes the current row on Yes.
  void ExcluiRegistro(data::Query& query);

  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;

  void AfterConstruction() override;

 protected:
  ui::Control* CurrentComponent = nullptr;  // for descendants

 private:
  static Variante Antigo();
  bool idioma_ligado_ = false;
};
