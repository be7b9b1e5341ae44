// TF_MotivoParalisacao: the list of stoppage reasons, edited through
// cached updates (upd_MotivoParalisacao, by the old id) in the reason
// editor. The stoppage window makes it without owner, shows it modally and
// releases it. User-interface thread only.
#pragma once

#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/ui/db_grid.h"
#include "shipping/C_EntryGrid2.h"

class TF_MotivoParalisacao : public TF_EntryGrid2 {
 public:
  explicit TF_MotivoParalisacao(ui::Component* owner);
  ~TF_MotivoParalisacao() override;
  std::string_view ClassName() const override { return "TF_MotivoParalisacao"; }

  ui::DBGrid* DBGrid1;
  data::Query Q_MotivoParalisacao;
  data::UpdateSql upd_MotivoParalisacao;
  data::DataSource DS_Motivo_Paralisacao;

  void FormCreate(ui::Component* sender) override;
  // One handler for B_Novo, B_Altera and B_Exclui: a reason editor owned by
  // the list, on a new, the current or (deleting) the current row.
  void B_NovoClick(ui::Component* sender);
  void DBGrid1DblClick(ui::Component* sender);
};

extern ui::Ref<TF_MotivoParalisacao> F_MotivoParalisacao;
