// TF_MotivoParalisacaoDetalhe: the editor of one stoppage reason, on the
// reason list's data source (F_MotivoParalisacao must exist). A new reason
// takes its code from MORVO_PCP.SQ_MOTIVO_PARALISACAO when the editor
// shows, so a cancelled one still uses a number; closing re-reads the list.
#pragma once

#include <string_view>

#include "platform/ui/db_controls.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_DetailGrid2.h"

class TF_MotivoParalisacaoDetalhe : public TF_DetailGrid2 {
 public:
  explicit TF_MotivoParalisacaoDetalhe(ui::Component* owner);
  std::string_view ClassName() const override { return "TF_MotivoParalisacaoDetalhe"; }

  ui::Label* Label1;  // "Código"
  ui::DBText* DBText1;
  ui::Label* Label2;  // "Descrição"
  ui::DBEdit* DBEdit1;
  ui::Label* Label3;  // "Observação"
  ui::DBEdit* DBEdit2;

  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void FormClose(ui::Component* sender, ui::CloseAction& action) override;
};

extern ui::Ref<TF_MotivoParalisacaoDetalhe> F_MotivoParalisacaoDetalhe;
