// TF_ExpedicaoNovoJustificativaLiberacaoCarga: the justification of a
// release of a load above the vehicle's capacity. It shows the release row
// the load-list window is inserting (DS_JustificativaLiberacaoCarga of
// F_ExpedicaoNovo) and the vehicle data of the load list's group; the
// justification memo writes MOTIVO_LIBERACAO of that row. OK only with a
// justification of at least 20 characters.
#pragma once

#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/std_controls.h"

class TF_ExpedicaoNovoJustificativaLiberacaoCarga : public TF_Single_Form5 {
 public:
  explicit TF_ExpedicaoNovoJustificativaLiberacaoCarga(ui::Component* owner);
  ~TF_ExpedicaoNovoJustificativaLiberacaoCarga() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoJustificativaLiberacaoCarga"; }

  ui::SpeedButton* B_Confirmar;
  ui::DBText* dbCodigo;
  ui::DBText* dbRomaneio;
  ui::DBText* dbUsuario;
  ui::DBText* dbData;
  ui::DBMemo* mmMotivo;
  ui::DBText* dbPlaca;
  ui::DBText* dbTara;
  ui::DBText* dbCapacidade;
  ui::DBText* dbCarregado;
  ui::DBText* dbRestante;

  // The group's master, its weighing, its vehicle and the weight shipped on
  // the group (parameter SEQUENCIAL_ROMANEIO: any load list of the group).
  data::Query Q_DadosVeiculo;
  data::DataSource DS_DadosVeiculo;

  void FormShow(ui::Component* sender) override;
  void Q_DadosVeiculoAfterOpen(data::DataSet& dataset);
  void B_ConfirmarClick(ui::Component* sender);
  void B_SairClick(ui::Component* sender) override;  // closes with Cancel
};

extern ui::Ref<TF_ExpedicaoNovoJustificativaLiberacaoCarga> F_ExpedicaoNovoJustificativaLiberacaoCarga;
