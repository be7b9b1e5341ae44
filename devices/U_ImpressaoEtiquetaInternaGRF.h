// The GRF picture packages of label layouts: the operator chooses the
// packages (pre-selected from the layouts in key list 99) and the printer
// port, then the files of those packages, and sends them to the printer;
// every file sent is logged and committed at once.
//
// The caller clears key list 99, writes the layouts into it, creates the
// selection window into F_ImpressaoEtiquetaInternaGRF and shows it
// modally; the sending window reaches the selection window's queries
// through that global. User-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "forms/base/C_Single_Form5.h"
#include "platform/data/data_source.h"
#include "platform/data/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/table_view.h"

class TF_ImpressaoEtiquetaInternaGRF : public TF_Single_Form5 {
 public:
  explicit TF_ImpressaoEtiquetaInternaGRF(ui::Component* owner);
  ~TF_ImpressaoEtiquetaInternaGRF() override;
  std::string_view ClassName() const override { return "TF_ImpressaoEtiquetaInternaGRF"; }

  ui::SpeedButton* btnConfirmar;  // "&Arquivos"
  ui::SpeedButton* btnPorta;
  ui::PageControl* PageControl1;
  ui::TabSheet* tabPacotes;
  ui::TabSheet* tabLayoutsUtilizados;
  ui::GridControl* grdGRF;
  ui::DBTableView* grdGRFDBTableView1;
  ui::TableViewColumn* grdGRFDBTableView1SELECIONADO;
  ui::TableViewColumn* grdGRFDBTableView1ID_PACOTE_GRF;
  ui::TableViewColumn* grdGRFDBTableView1DESCRICAO;
  ui::SpeedButton* b_SelecionarTodos;
  ui::SpeedButton* b_DesmarcarTodos;
  ui::SpeedButton* b_InverterSelecao;
  ui::GridControl* cxGridLayout;
  ui::DBTableView* cxGridLayoutDBTableView1;
  ui::TableViewColumn* cxGridLayoutDBTableView1ID_LAYOUT_EXP;
  ui::TableViewColumn* cxGridLayoutDBTableView1DESCRICAO;

  data::Query Q_Grf;
  data::DataSource DS_Grf;
  data::Query Q_Layout;
  data::DataSource DS_Layout;
  data::Query Q_ExpGRF;
  data::Query Q_GrfItem;
  data::DataSource DS_GrfItem;

  void FormShow(ui::Component* sender) override;
  void btnPortaClick(ui::Component* sender);
  void btnConfirmarClick(ui::Component* sender);
  void b_SelecionarTodosClick(ui::Component* sender);
  void b_DesmarcarTodosClick(ui::Component* sender);
  void b_InverterSelecaoClick(ui::Component* sender);
  // Clears key list 99, then closes (the close box keeps the list).
  void B_SairClick(ui::Component* sender) override;

 private:
  // Sets SELECIONADO of every package row through `valor` (old value in).
  template <class F>
  void MarcaPacotes(F valor);
};

extern ui::Ref<TF_ImpressaoEtiquetaInternaGRF> F_ImpressaoEtiquetaInternaGRF;

class TF_ImpressaoEtiquetaInternaGRF_Enviar : public TF_Single_Form5 {
 public:
  explicit TF_ImpressaoEtiquetaInternaGRF_Enviar(ui::Component* owner);
  ~TF_ImpressaoEtiquetaInternaGRF_Enviar() override;
  std::string_view ClassName() const override { return "TF_ImpressaoEtiquetaInternaGRF_Enviar"; }

  ui::SpeedButton* btnConfirmar;  // "&Enviar"
  ui::GridControl* grdGRFItem;
  ui::DBTableView* grdGRFItemDBTableView1;
  ui::TableViewColumn* grdGRFItemDBTableView1SELECIONADO;
  ui::TableViewColumn* grdGRFItemDBTableView1NOME_ARQUIVO;
  ui::TableViewColumn* grdGRFItemDBTableView1ID_ARQUIVOS_GRF;
  ui::TableViewColumn* grdGRFItemDBTableView1DESCRICAO_PACOTE;
  ui::TableViewColumn* grdGRFItemDBTableView1STATUS;
  ui::Memo* Memo1;
  data::Query Q_ArqGRF;

  std::string sPorta;  // the printer port

  // Sends every file ticked, in the grid's order; a file that fails is
  // marked "Falhou" with its reason in Memo1 and the others still go.
  void btnConfirmarClick(ui::Component* sender);
};
