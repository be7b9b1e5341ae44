// TF_ExpedicaoNovo: the load-list window of shipping, which the host opens
// through Ex_F_ExpedicaoNovo: made by each call into `F_ExpedicaoNovo`,
// owned by the library's application object; closing it only hides it.
//
// It lists one company's load lists of a date range, coloured by their
// shipping situation, and runs the commands of shipping on the current
// one. The station and its dialogs read the current load list, the company,
// the parameters, the weight file and the label-printer port from here.
//
// One class over several files: each command's bodies live in a
// U_ExpedicaoNovo_<concern>.cpp of its own; a handler is bound to its
// button and menu entry in the file that defines it (its Liga... routine,
// called by the constructor). Menu entries run their handler directly,
// whatever their button's state.
//
// User-interface thread only; every query runs on "Data_Base".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/variant.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "shipping/C_Form.h"

class TF_ExpedicaoNovo : public TF_Single_Form {
 public:
  explicit TF_ExpedicaoNovo(ui::Component* owner);
  ~TF_ExpedicaoNovo() override;
  std::string_view ClassName() const override { return "TF_ExpedicaoNovo"; }

  // Read by the station and the dialogs.
  std::string arquivo_balanca;   // the outside weighing program's weight file; empty: none
  std::string porta_impressora;  // the station's label-printer port
  std::string clausula_in;       // the load lists chosen for the report, "30,20,10"
  bool BalancaParametrizada = false;
  bool utilizaValidacaoCapacidadeCarga = false;
  int versao_controle_estoque = 1;

  // Tool bar.
  ui::SpeedButton* b_contar;
  ui::SpeedButton* b_imprimir;
  ui::SpeedButton* B_EncerrarRomaneio;
  ui::SpeedButton* b_fechamento;
  ui::SpeedButton* B_EstornarFechamento;
  ui::SpeedButton* B_LiberarCarga;
  // Pop-up menu (PopupMenu3, after the inherited Sair1).
  ui::MenuItem* N1;
  ui::MenuItem* Detalhes1;
  ui::MenuItem* Imprimir1;
  ui::MenuItem* EncerrarRomaneio1;
  ui::MenuItem* Fechamento1;
  ui::MenuItem* N2;
  ui::MenuItem* EstornarFechamento1;
  ui::MenuItem* N3;
  ui::MenuItem* LiberarCarga1;
  // Filter panel.
  ui::Panel* Panel1;
  ui::Label* Label1;  // "&Empresa"
  ui::DBLookupComboBox* combo_empresas;
  ui::Label* Label2;  // "Período"
  ui::MaskEdit* data_inicial;
  ui::Label* Label3;  // "a"
  ui::MaskEdit* data_final;
  ui::CheckBox* cbPendente;
  ui::CheckBox* cbProcesso;
  ui::CheckBox* cbConcluido;
  ui::RadioGroup* rdgEspecieEmbarque;  // "Misto", "Caixas", "Tendal"
  // The list.
  ui::DBGrid* DBGrid1;

  // Queries.
  data::Query Q_Empresa;
  data::DataSource DS_Empresa;
  data::Query Q_Romaneio;
  data::UpdateSql Upd_Romaneio;
  data::DataSource DS_Romaneio;
  data::Query Q_Parametros;
  data::Query Q_ParametroBalanca;
  data::Query Q_PEDIDOS_ROMANEIO;
  data::Query Q_RomaneioLog;
  data::Query Q_Funcionario;
  data::Query Q_ValidaItem;
  data::Query Q_TransacaoWebHooks;
  data::Query Q_JustificativaLiberacaoCarga;
  data::UpdateSql UPD__JustificativaLiberacaoCarga;
  data::DataSource DS_JustificativaLiberacaoCarga;
  data::Query qryRemetente;
  data::Query Q_InserirNotificacao;

  // The list and its filter.
  void FormShow(ui::Component* sender) override;
  void AtualizaRomaneio(ui::Component* sender);
  void Q_RomaneioBeforeOpen(data::DataSet& dataset);
  void Q_RomaneioAfterOpen(data::DataSet& dataset);
  void Q_RomaneioAfterScroll(data::DataSet& dataset);
  void DBGrid1DrawColumnCell(ui::Component* sender, const ui::Rect& rect, int data_col, ui::GridColumn& column,
                             ui::GridDrawState state);
  void DBGrid1TitleClick(ui::GridColumn& column);
  void b_imprimirClick(ui::Component* sender);
  // Re-reads the list and goes back to the row that was current.
  void RecarregaRomaneio();
  // PORTA_IMPRESSORA_1 of the station's scale parameters; `porta` stays as
  // it was when the station has none.
  void PortaImpressoraEstacao(std::string_view estacao, int empresa, std::string& porta);
  // No item of an order of the load list is left unshipped.
  bool ExpedicaoEncerrada(double sequencial_romaneio);

  // The checks of a load-list header before it is posted.
  void Q_RomaneioBeforePost(data::DataSet& dataset);

  // Start of shipping at the station: its checks in order, the first that
  // fails shows its message and ends the command silently.
  void b_contarClick(ui::Component* sender);
  // Stops the command with a warning when the station has neither a weight
  // file nor scale parameters.
  void PossuiBalancaParametrizada();
  // An order of the load list is of a category that needs the truck weighed.
  bool ExigeConferenciaPesagem(double sequencial_romaneio);

  // Closing of the load list and its reversal.
  void B_EncerrarRomaneioClick(ui::Component* sender);
  void b_fechamentoClick(ui::Component* sender);
  void B_EstornarFechamentoClick(ui::Component* sender);
  // Posts the shipping document when the webhook resource is configured;
  // any failure raises "Erro ao comunicar com o WebHooks \r" + its reason.
  void EnviaWebhookExpedicao(std::string_view sequencial_romaneio, std::string_view operacao);

  // Release of a load above the vehicle's capacity, for the group's master
  // (a load list without master is its own).
  void B_LiberarCargaClick(ui::Component* sender);
  bool liberacaoCargaMaxima();
  bool possuiLiberacaoCargaMaxima();
  bool possuiPesagemCadastrada();
  void GravaNotificacaoLiberacaoCarga(std::string_view motivo, std::string_view placa, double restante, double tara,
                                      double carregado, double capacidade);

  // Header checks and closing of the load list.
  // Whether the weighing may be bound to the load list: `erro` empty when it
  // may, else one or more lines, each ended by "\r\n" but the category's.
  void ValidaPesagemRomaneio(std::string& erro, double sequencial_romaneio, double id_pesagem);
  // The carrier exists and its CGC's digits are no company's of the group.
  bool TransportadoraTerceira(const rtl::Variant& sequencial_transportadora);
  // The entity (ID_ENTIDADE of `tabela` by `chave`) of someone named on the
  // header is active; else the error "Atenção! " + quem + " encontra-se
  // inativada no Sistema. ..." and the silent stop.
  void VerificaEntidadeAtiva(std::string_view tabela, std::string_view chave, const rtl::Variant& codigo,
                             std::string_view quem);
  struct Veiculo {
    bool encontrado = false;
    std::string descricao;  // MORVO_FRO.DESCRICAO_EQUIPAMENTO, 30 characters
    std::string numero_placa;
    std::string ativo_inativo;
  };
  Veiculo LeVeiculo(const rtl::Variant& codigo_veiculo);
  // The CT-e order may go with the carrier: it exists, that carrier issues
  // it, it is neither closed nor cancelled and has a balance. Else its
  // message, the focus on `foco` when it can take it, and the silent stop.
  void ValidaPedidoCTe(const rtl::Variant& id_cte_pedido, const rtl::Variant& transportadora, ui::WinControl* foco);

 private:
  // The master of the current load list (itself without one) and the
  // master's weighing (Null when none).
  struct Mestre {
    double sequencial_romaneio = 0;
    rtl::Variant id_pesagem;
  };
  Mestre MestreAtual();

  // Each command file binds its handlers to its button and menu entry.
  void LigaLiberacaoCarga();
  // Start of shipping: Q_ValidaItem and the "&Detalhes" command.
  void LigaInicioExpedicao();

  // Header checks and closing of the load list.
  void LigaValidaCabecalho();
  void LigaFechamento();
  // The rows selected in the list; none: the message, focus and the silent stop.
  std::vector<data::Bookmark> Selecionados();
  // Calls `cada` on each of `marcadas`, walking the list from the first row
  // with its after-scroll handler detached and the grid frozen; ends on the
  // first row, the handler back, also when `cada` fails.
  void PercorreSelecionados(const std::vector<data::Bookmark>& marcadas, const std::function<void()>& cada);
  // Calls a package routine of the load list or order in an anonymous block.
  void ExecutaRotina(std::string_view rotina, double chave);
  // The closing or its reversal to the outside system (operation "I" or "D"
  // as 0 or 2): the load list's resource, then its reclassification.
  bool IntegraFechamento(const std::string& romaneio, int operacao);
  // The reversal's steps after the lookup, for the chosen load list.
  void EstornaFechamento(double romaneio);
  // ---- The shipping report (U_ExpedicaoNovo_Relatorio.cpp) ----
  // The report window over `clausula_in`, shown modally and released.
  void AbreRelatorioExpedicao();
};

extern ui::Ref<TF_ExpedicaoNovo> F_ExpedicaoNovo;
