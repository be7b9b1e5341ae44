// The reception list window, which the host opens through
// Ex_F_Recepcao_Produto: made by each call into `F_Recepcao_Produto`, owned
// by the library's application object. It lists one company's receptions
// by status, period and type, and owns the reception header: the detail
// window edits MainTable's current row, and every post of that row passes
// the header validation of MainTableBeforePost, which refuses (message, then
// a silent abort, the row left in edit) before anything is written.
//
// The password dialog reports a successful check in `vLoginConectou`.
// User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/C_EntryGrid5.h"
#include "forms/base/DataSetReportSource.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/report/report.h"
#include "platform/rtl/variant.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

class TF_Recepcao_Produto_Detalhe;
class TF_RecepcaoProdutoDetalheRetornoEstoque;

// The form's own layer over the list base.
class TCF_Recepcao_Produto : public TF_EntryGrid5 {
 public:
  explicit TCF_Recepcao_Produto(ui::Component* owner) : TF_EntryGrid5(owner) {}
  std::string_view ClassName() const override { return "TCF_Recepcao_Produto"; }
};

class TF_Recepcao_Produto : public TCF_Recepcao_Produto {
 public:
  explicit TF_Recepcao_Produto(ui::Component* owner);
  ~TF_Recepcao_Produto() override;
  std::string_view ClassName() const override { return "TF_Recepcao_Produto"; }

  data::Query Q_Empresa;
  data::DataSource DS_Empresa;
  data::Query Q_Parametros;
  data::Query Q_HistoricoRecepcaoProduto;
  data::Query Q_NotaEntradaParametro;

  ui::DBLookupComboBox* DBLookupComboBox1;
  ui::CheckBox* cbAbertos;
  ui::CheckBox* cbEncerrados;
  ui::CheckBox* CheckBox2;
  ui::CheckBox* cbPeriodo;
  ui::DateEdit* cxDateEdit1;
  ui::DateEdit* cxDateEdit2;
  ui::RadioGroup* rgTipoRecepcao;
  ui::DBGrid* DBGrid1;
  ui::SpeedButton* B_Imprime;
  ui::SpeedButton* B_Encerra;
  ui::SpeedButton* B_RelDivergencias;
  ui::MenuItem* Localiza1;
  ui::MenuItem* Imprime2;
  ui::MenuItem* N3;
  ui::MenuItem* Encerrar1;
  ui::MenuItem* RelatrioDivergncia1;

 private:
  double V_IMPRIME_RECEPCAO_PRODUTO = 0;

 public:
  int VERSAO_CONTROLE_ESTOQUE = 0;
  bool Encerrou = false;
  bool vLoginConectou = false;

 private:
  bool vDevolucaoSaidaBoletim = false;

 public:
  rtl::Variant codigoPaisEmpresa;

  void FormCreate(ui::Component* sender) override;
  void FormShow(ui::Component* sender) override;
  void FormClose(ui::Component* sender, ui::CloseAction& action) override;
  void B_NovoClick(ui::Component* sender);
  void B_AlteraClick(ui::Component* sender) override;
  void B_ExcluiClick(ui::Component* sender) override;
  void AtualizaGrid(ui::Component* sender);
  void cbPeriodoClick(ui::Component* sender);
  void rgTipoRecepcaoPropertiesChange(ui::Component* sender);
  void DBGrid1DrawColumnCell(ui::Component* sender, const ui::Rect& rect, int data_col, ui::GridColumn& column,
                             ui::GridDrawState state);
  void MainTableBeforeOpen(data::DataSet& dataset);
  void MainTableAfterOpen(data::DataSet& dataset) override;
  void MainTableAfterScroll(data::DataSet& dataset);
  void MainTableAfterInsert(data::DataSet& dataset);
  void MainTableAfterEdit(data::DataSet& dataset);
  void MainTableBeforeDelete(data::DataSet& dataset);

  // ---- Header validation (U_Recepcao_Produto_Validacao.cpp) ----
  void MainTableBeforePost(data::DataSet& dataset);
  void validarNotaEntrada();
  void consistencia(const std::string& p_serie, const std::string& p_tipo_documento, double p_entidade,
                    double p_codigo_empresa, double p_numero_nota_saida, double p_sequencial_romaneio);

  // ---- Closing, reopening and the reports (U_Recepcao_Produto_Encerramento.cpp,
  //      U_Recepcao_Produto_Relatorio.cpp) ----
  // Closes or reopens the current reception, by the button's caption.
  void B_EncerraClick(ui::Component* sender);
  // Document types "N" and "R": regenerates the history and tells whether no
  // unjustified row is left; other types: true.
  bool VerificaSeExisteJustificativa(double v_id_recepcao);
  // "ENCERRAR": no unjustified row left (types "N" and "R"); "DESFAZER": true.
  bool PermiteEncerrar(const std::string& v_operacao, double v_id_recepcao);
  // A warning and a silent abort when a box of a product that updates its
  // labels at reception is still incomplete.
  void VerificaEtiquetasIncompletas(double v_id_recepcao);
  // Posts the reception's document ("I" close, "D" reopen) when the webhook
  // resource exists; raises "Erro ao comunicar com o WebHooks" + the
  // answer when it was not accepted.
  void EnviaWebhookRecepcao(const std::string& id_recepcao, const std::string& operacao);

  data::Query Q_RRecepcao;
  data::Query Q_RItemRecepcao;
  data::Query Q_TotalRecepcao;
  report::Report ppReport;
  // The reception report's printables the events fill.
  report::Label* ppLabelTitulo = nullptr;
  report::Label* ppLabelPlaca = nullptr;
  report::DataText* ppDBTextPlaca = nullptr;
  report::Image* ppImageLogo = nullptr;
  report::SubReport* ppSubReport1 = nullptr;
  report::Label* ppLabelTotalCaixas = nullptr;
  report::Label* ppLabelTotalPecas = nullptr;
  report::Label* ppLabelTotalPeso = nullptr;
  report::Label* ppLabelMediaCaixa = nullptr;
  report::Label* ppLabelUsuario = nullptr;

  // The reception report of the current row in the preview; IMPRESSO := 1
  // once it printed.
  void B_ImprimeClick(ui::Component* sender);
  // The divergence report of the current row in the preview.
  void B_RelDivergenciasClick(ui::Component* sender);
  void ppReportBeforePrint(report::Report& sender);
  void ppReportAfterPrint(report::Report& sender);
  void ppHeaderBandBeforePrint(report::Band& sender);
  void ppSummaryBandBeforePrint(report::Band& sender);
  void ppGroupFooterBandBeforePrint(report::Band& sender);
  void Q_RRecepcaoBeforeOpen(data::DataSet& dataset);
  void Q_RItemRecepcaoBeforeOpen(data::DataSet& dataset);
  void Q_TotalRecepcaoBeforeOpen(data::DataSet& dataset);

  TF_Recepcao_Produto_Detalhe* detalhe() const { return detalhe_; }
  TF_RecepcaoProdutoDetalheRetornoEstoque* retorno() const { return retorno_; }
  // The company chosen in Q_Empresa (Null when none).
  rtl::Variant EmpresaEscolhida() const;

 private:
  // The password re-check of a change request; true when verified.
  bool ConfirmaSenha();
  // Change on the stock-return window: view when closed, else after the password.
  void AlteraRetorno();
  // Reopens a companion query for the chosen company.
  void ReabreDaEmpresa(data::Query& q);

  TF_Recepcao_Produto_Detalhe* detalhe_ = nullptr;
  TF_RecepcaoProdutoDetalheRetornoEstoque* retorno_ = nullptr;

  // ---- Closing, reopening and the reports ----
  void MontaEncerramento();
  void MontaRelatorioRecepcao();
  void Encerra(double id, const std::string& id_texto);
  void DesfazEncerramento(double id, const std::string& id_texto);
  // Applies and commits the header's cached change; on failure discards it.
  void AplicaCabecalho(bool mostra_erro);
  // Gives the current row's refused change back (the caption follows).
  void DesfazNoCache();
  void MantemLinhaAtual();
  // The report in a preview window owned by the list, released afterwards.
  void Visualiza(report::Report& relatorio);
  DataSetReportSource rrecepcao_{&Q_RRecepcao};
  DataSetReportSource ritem_{&Q_RItemRecepcao};
};

extern ui::Ref<TF_Recepcao_Produto> F_Recepcao_Produto;
