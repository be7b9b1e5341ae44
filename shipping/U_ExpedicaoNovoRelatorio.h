// TF_ExpedicaoNovoRelatorio: the shipping report. For every load list
// chosen in the load-list window (its `clausula_in`), an A4 page with the
// load list's heading, the item lines of its orders in loading order
// (optionally with their shipping criteria and handwriting lines), and a
// product summary split into boxes and pieces. The operator may keep only
// product families and groups chosen in multi-select lookups (key lists 8
// and 9 of MORVO.CLAUSULA_IN, cleared and refilled on every run).
//
// The load-list window makes it without owner into `F_ExpedicaoNovoRelatorio`,
// shows it modally and releases it; it reads `F_ExpedicaoNovo` while it runs.
// The chosen load lists reach the database as bound numbers: a list that
// holds anything but numbers is refused with a message, an empty list gives
// an empty report. User-interface thread only; every query runs on "Data_Base".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/base/DataSetReportSource.h"
#include "platform/data/query.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/edits.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_Print_Form.h"

class TF_ExpedicaoNovoRelatorio : public TF_Print_Form {
 public:
  explicit TF_ExpedicaoNovoRelatorio(ui::Component* owner);
  ~TF_ExpedicaoNovoRelatorio() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovoRelatorio"; }

  // Criteria.
  ui::Label* Label1;  // "Família"
  ui::Memo* MemoFamilia;
  ui::SpeedButton* btnFamilia;
  ui::Label* lblFamilia;
  ui::Label* Label2;  // "Grupo"
  ui::Memo* MemoGrupo;
  ui::SpeedButton* btngrupo;
  ui::Label* lblGrupo;
  ui::CheckBox* CheckBox1;  // "Imprime Critério Expedição"
  ui::CheckBox* ckbImprimeLinhasObservacao;

  data::Query Q_Relatorio;
  data::Query Q_Pedido;
  data::Query Q_Observacao;
  data::Query Q_CriterioExpedicao;
  data::Query Q_ProdutoCaixa;
  data::Query Q_ProdutoPeca;

  report::Report ppReport1;
  // Page header.
  report::Label* ppLabel12;
  report::Label* ppLbl_Empresa;
  report::Image* ppImage1;
  report::Label* pplblFamilia;
  report::Label* pplblGrupo;
  // The load list's group and its (empty) detail.
  report::Group* ppGroup1;
  report::Band* ppDetailBand1;
  // Items, by order.
  report::SubReport* ppSubReportItens;
  report::Band* ppDetailBand5;
  report::Shape* ppShapeFundoItens;
  report::DataText* ppDBOrdemCarregamento;
  report::DataText* ppDBCodigoCliente;
  report::DataText* ppDBNomeFantasia;
  // Criteria of an item line.
  report::SubReport* ppSubReportCriterio;
  report::Label *ppLblDataInicial, *ppLblDataFinal, *ppLblNumeroLote, *ppLblQuantidade, *ppLblQualidade,
      *ppLblClassificacao;
  report::DataText *ppDBDataInicial, *ppDBDataFinal, *ppDBNumeroLote, *ppDBQuantidade, *ppDBQualidade,
      *ppDBClassificacao;
  // The order's footer: its observation and the handwriting lines.
  report::SubReport* ppSubReportObservacao;
  report::SubReport* ppSubReportLinhas;
  // Summary: boxes and pieces.
  report::SubReport* ppSubReportCaixa;
  report::Band* ppDetailBand3;
  report::Shape* ppbgFundoLinha;
  report::SubReport* ppSubReportPeca;
  report::Band* ppSummaryBand3;
  report::Label* pplbl_QuantidadeGeral;
  report::Label* pplbl_PesoGeral;

  // Where "&Imprime" sends the report; null: the CUPS client's default
  // destination. A caller's spooler must outlive the window.
  report::PrintSpooler* Impressora = nullptr;

  void FormCreate(ui::Component* sender) override;
  void btnFamiliaClick(ui::Component* sender);
  void btngrupoClick(ui::Component* sender);
  void MemoFamiliaExit(ui::Component* sender);
  void MemoFamiliaKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  void MemoGrupoExit(ui::Component* sender);
  void MemoGrupoKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // Both report buttons: previews from B_Visualiza, prints from B_Imprime.
  void B_VisualizaClick(ui::Component* sender) override;

  void ppReport1BeforePrint(report::Report& sender);
  void ppHeaderBand1BeforePrint(report::Band& sender, bool& print);
  void ppDetailBand1AfterPrint();
  void ppDetailBand5BeforePrint(report::Band& sender, bool& print);
  void ppDetailBand3BeforePrint(report::Band& sender, bool& print);
  void ppSummaryBand3BeforePrint(report::Band& sender, bool& print);

  // The numbers of a comma-separated list of load lists; anything but a
  // number throws rtl::Exception naming it. Blanks around an entry are
  // dropped; an empty text gives no numbers.
  static std::vector<double> RomaneiosSelecionados(std::string_view clausula);

 private:
  void MontaConsultas();
  void MontaRelatorio();
  // Every non-blank line of the memo as a whole number into the key list.
  static void GravaLinhas(int chave, const ui::Memo& memo);
  // The caption: `todos` for a blank memo, else the aggregated "code -
  // name" list of key list `chave` from `tabela`.
  static void Legenda(report::Label& rotulo, const ui::Memo& memo, std::string_view tabela, std::string_view codigo,
                      int chave, std::string_view todos);
  // Observation and criteria of the current item line.
  void AbreLinha();
  void AbreResumo();
  void ColunasCriterio(std::string_view criterio);

  double carregamento = 0;
  std::string v_sql_relatorio;
  double v_pedido_anterior = 0;
  int filtrar_familia_ = 0, filtrar_grupo_ = 0;

  DataSetReportSource fonte_relatorio_{&Q_Relatorio};
  DataSetReportSource fonte_pedido_{&Q_Pedido};
  DataSetReportSource fonte_observacao_{&Q_Observacao};
  DataSetReportSource fonte_criterio_{&Q_CriterioExpedicao};
  DataSetReportSource fonte_caixa_{&Q_ProdutoCaixa};
  DataSetReportSource fonte_peca_{&Q_ProdutoPeca};
};

extern ui::Ref<TF_ExpedicaoNovoRelatorio> F_ExpedicaoNovoRelatorio;
