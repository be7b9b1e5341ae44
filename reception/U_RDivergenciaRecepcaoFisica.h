// EST11: the divergences of a physical reception, the items of its entry
// invoice beside what was received, line by line, from the database's
// divergence function. The reception list makes the window (never shown)
// for one run of its report and releases it afterwards.
#pragma once

#include <string_view>

#include "forms/base/C_Print_Form5.h"
#include "forms/base/DataSetReportSource.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/report/report.h"
#include "platform/ui/db_controls.h"

class TF_Recepcao_Produto;

class TF_RDivergenciaRecepcaoFisica : public TF_Print_Form5 {
 public:
  TF_RDivergenciaRecepcaoFisica(ui::Component* owner, TF_Recepcao_Produto* lista);
  ~TF_RDivergenciaRecepcaoFisica() override;
  std::string_view ClassName() const override { return "TF_RDivergenciaRecepcaoFisica"; }

  data::Query Q_Empresa;
  data::DataSource DS_Empresa;
  data::Query Q_Relatorio;
  ui::DBLookupComboBox* lkpEmpresa;
  report::Report ppReport1;
  report::Image* ppImage1 = nullptr;
  report::Label* ppLabelEmpresa = nullptr;
  report::Label* ppLabelRecepcao = nullptr;
  report::Label* ppLabelUsuario = nullptr;

  void ppReport1BeforePrint(report::Report& sender);

 private:
  void MontaRelatorio();

  TF_Recepcao_Produto* lista_;
  DataSetReportSource linhas_{&Q_Relatorio};
};

extern ui::Ref<TF_RDivergenciaRecepcaoFisica> F_RDivergenciaRecepcaoFisica;
