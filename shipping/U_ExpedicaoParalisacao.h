// TF_ExpedicaoParalisacao: records a stoppage of loading for the load list
// of the order `vSequencialPedido`, with a reason code. Its start is the
// server's clock when the window opened (Q_Paralisacao is read at show);
// saving inserts the row through one block that commits, then closes. The
// reason code is not checked here: the table's constraints decide, and an
// error keeps the window open with its values.
//
// Made by the station's "&Paralização" command, owned by the station,
// shown modally and released. User-interface thread only.
#pragma once

#include <string_view>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_DetailGrid2.h"

class TF_ExpedicaoParalisacao : public TF_DetailGrid2 {
 public:
  explicit TF_ExpedicaoParalisacao(ui::Component* owner);
  ~TF_ExpedicaoParalisacao() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoParalisacao"; }

  double vSequencialPedido = 0;  // set by the opener before showing

  ui::Label* Label1;  // "Romaneio"
  ui::DBText* DBText1;
  ui::Label* Label2;  // "Pedido"
  ui::DBText* DBText2;
  ui::Label* Label3;  // "Data"
  ui::DBText* DBText3;
  ui::Label* Label5;  // "Usuário"
  ui::DBText* DBText5;
  ui::Label* Label4;  // "Motivo"
  ui::NumEdit* NumEdit1;
  ui::SpeedButton* b_motivo;
  ui::SpeedButton* b_CadastroMotivo;
  ui::Label* Label6;  // the reason's description

  data::Query Q_Paralisacao;
  data::DataSource DS_Paralisacao;
  data::Query Q_InsereDados;

  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void B_GravaClick(ui::Component* sender) override;
  void NumEdit1Exit(ui::Component* sender);
  void NumEdit1KeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void b_motivoClick(ui::Component* sender);
  void b_CadastroMotivoClick(ui::Component* sender);
};

extern ui::Ref<TF_ExpedicaoParalisacao> F_ExpedicaoParalisacao;
